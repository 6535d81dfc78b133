// The tool on several radios at once, end to end: the real driver and serial ports, talking
// through pseudo-terminals to simulated radios served on the same event loop (or, for Ctrl+C and
// `sim --count`, the tool's own process).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QProcess>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_app.h"
#include "cli/tool_test_support.h"
#include "common/test_paths.h"
#include "link/memory_map.h"
#include "link/sim_radio.h"
#include "model/data_file.h"
#include "model/document.h"
#include "platform/qt_app.h"
#include "platform/sim_pty.h"
#include "shell/new_document.h"

namespace veloran::cli {
namespace {

namespace fs = std::filesystem;
using link::SimFault;
using link::SimFaultRule;
using link::SimRequest;
using tooltest::NoTerminalInput;
using tooltest::ToolRun;
using veloran::testing::RunUntil;

// Reads the whole file as bytes; a path that cannot be opened gives an empty string, so a report
// that was never written fails the JSON parse or the text searches that follow.
std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// The last line of a text that ends with a line end.
std::string LastLine(const std::string& text) {
    // Trailing line ends are skipped first, so for "a\nFailed: p\n" end is 10 (the 'p'), start is
    // 1 and the result is the 9 characters "Failed: p"; a one-line text has no earlier '\n' and
    // starts at 0.
    const std::size_t end = text.find_last_not_of('\n');
    const std::size_t start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1,
                       end - (start == std::string::npos ? 0 : start + 1) + 1);
}

// Fixture of three simulated radios, each served on its own pseudo-terminal. SetUp resets the
// radios and gives each one memory that differs from the document. A test then sets faults and
// identities and calls OpenLines, which fills ports; OnEveryPort, the report checks and the
// expected file names all go by those ports in index order.
class SeveralRadiosTest : public tooltest::SimRadioToolTest {
  protected:
    // Sizes radios, ports and m_lines, and gives the number of entries expected in every report.
    static constexpr std::size_t kRadios = 3;

    SeveralRadiosTest() : SimRadioToolTest("veloran-several-") {}

    // Rebuilds every radio from scratch, so a case that reruns TearDown and SetUp starts without
    // the previous case's faults or identity.
    void SetUp() override {
        SimRadioToolTest::SetUp();
        fs::create_directories(Dir() / "out");
        for (auto& radio : radios) {
            radio = link::SimRadio();
            HoldTheDocument(radio);
            // The same 0x1200 bytes that HoldsTheDocument compares get a fill byte, so a radio
            // counts as holding the document only after a write has replaced them.
            std::fill(radio.Mem.begin(), radio.Mem.begin() + 0x1200, 0x5A);
        }
    }

    /// Opens the radios' lines (after the test has given them their faults).
    void OpenLines(bool paced = false) {
        // A new peer and line per radio; ports[i] is only valid after this, so the arguments must
        // be built after OpenLines.
        for (std::size_t i = 0; i < kRadios; ++i) {
            m_lines[i] =
                std::make_unique<platform::SimPty>(platform::SimRadioPeer(radios[i], paced));
            // The same flag goes to the peer and the line, so pacing applies on both sides of the
            // link.
            m_lines[i]->SetPaced(paced);
            ASSERT_TRUE(m_lines[i]->Open());
            ports[i] = m_lines[i]->SlavePath().toStdString();
        }
    }

    // The lines are closed before the base teardown; the reruns in the table-driven tests then
    // reopen them through OpenLines.
    void TearDown() override {
        for (auto& line : m_lines) {
            line.reset();
        }
        SimRadioToolTest::TearDown();
    }

    /// args with --port for every radio.
    std::vector<std::string> OnEveryPort(std::vector<std::string> args) const {
        // One --port pair per radio, in index order; the tests expect report entry i to name
        // ports[i].
        for (const std::string& port : ports) {
            args.push_back("--port");
            args.push_back(port);
        }
        return args;
    }

    /// True when the radio holds the document written (the identity area is the radio's own).
    bool HoldsTheDocument(const link::SimRadio& radio) const {
        // Only the first 0x1200 bytes are compared, the range SetUp overwrote.
        return std::equal(radio.Mem.begin(), radio.Mem.begin() + 0x1200, docImage.begin());
    }

    // The refusal tests use this to show that no radio's EntryCount moved from zero.
    bool NothingTouched() const {
        return std::all_of(radios.begin(), radios.end(),
                           [](const link::SimRadio& radio) { return radio.EntryCount() == 0; });
    }

    std::array<link::SimRadio, kRadios> radios;
    std::array<std::string, kRadios> ports;

  private:
    std::array<std::unique_ptr<platform::SimPty>, kRadios> m_lines;
};

// Only the third radio is made to fail, in a different way in each case; the first two must still
// end up holding the document and out of programming mode, and the exit status must follow that
// radio's result.
TEST_F(SeveralRadiosTest, OneFaultyRadioLeavesTheOthersWrittenAndTheReportNamesItsReason) {
    struct Case {
        const char* Name;
        std::optional<SimFaultRule> Fault;
        std::uint8_t BandCode;
        const char* Result;  // the third radio's result in the report
        const char* Says;    // in its message
        int Status;
    };
    const Case cases[] = {
        // The report states what happened, not the failure prompt's question.
        {"silent on a block", SimFaultRule{SimFault::Silent, SimRequest::Write, 0x0100, -1}, 0,
         "partly-written", "did not answer at block 0x0100", 3},
        {"unplugged mid-write", SimFaultRule{SimFault::HangUp, SimRequest::Write, 0x0400, 1}, 0,
         "partly-written", "", 3},
        // A write refuses a radio of another band outright (no question to answer).
        {"wrong band", std::nullopt, 8, "failed", "band", 1},
        {"flipped byte under verify", SimFaultRule{SimFault::Flip, SimRequest::Any, 0x0043, 1}, 0,
         "failed", "0x0043", 1},
    };
    // Every case after the first gets a fresh fixture; the first uses the one gtest set up.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        if (&c != &cases[0]) {
            TearDown();
            SetUp();
        }
        // Faults and the band are given before OpenLines, as the peers are made there.
        if (c.Fault) {
            radios[2].AddFault(*c.Fault);
        }
        radios[2].Identity.BandCode = c.BandCode;
        OpenLines();
        const fs::path report = Dir() / "report.json";
        const ToolRun run = Tool(OnEveryPort(
            {"write", DocFile().string(), "--yes", "--no-backup", "--report", report.string()}));

        EXPECT_EQ(run.Status, c.Status) << run.Out << run.Err;
        EXPECT_TRUE(HoldsTheDocument(radios[0]));
        EXPECT_TRUE(HoldsTheDocument(radios[1]));
        EXPECT_FALSE(HoldsTheDocument(radios[2]));
        EXPECT_FALSE(radios[0].InProgrammingMode()) << "the healthy radios were left";
        EXPECT_FALSE(radios[1].InProgrammingMode());
        // The JSON report is an array with one object per radio, in the order of the ports.
        const nlohmann::json json = nlohmann::json::parse(FileText(report));
        ASSERT_EQ(json.size(), kRadios);
        for (std::size_t i = 0; i < kRadios; ++i) {
            EXPECT_EQ(json[i]["port"], ports[i]);
        }
        EXPECT_EQ(json[0]["result"], "ok");
        EXPECT_EQ(json[1]["result"], "ok");
        EXPECT_EQ(json[2]["result"], c.Result);
        const std::string message = json[2]["message"];
        EXPECT_NE(message.find(c.Says), std::string::npos) << message;
        // Each message has to be a single-line statement: no '?' and no line end.
        EXPECT_EQ(message.find('?'), std::string::npos)
            << "a statement, not a question: " << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        // The exit status follows the report: 3 when a radio is partly written, else 1.
        const bool partly = json[2]["result"] == "partly-written";
        // Partly-written maps to 3 and failed to 1; together with the check above, this ties the
        // table's status to the report's result.
        EXPECT_EQ(run.Status, partly ? 3 : 1);
        // The last stdout line names only the failed port.
        EXPECT_EQ(LastLine(run.Out), "Failed: " + ports[2]) << run.Out;
    }
}

// Reads all three radios into one folder and checks that there is one data file and one non-empty
// .log trace per port, a CSV with a header and one row each, and the plain progress lines.
TEST_F(SeveralRadiosTest, HealthyRadiosAreReadIntoOneFileEachAndTracedOnePerPort) {
    OpenLines();
    fs::create_directories(Dir() / "traces");
    // An existing file of the same name is never overwritten.
    const ToolRun run = Tool(
        OnEveryPort({"read", "-o", (Dir() / "out").string(), "--yes", "--no-backup", "--trace",
                     (Dir() / "traces").string(), "--report", (Dir() / "report.csv").string()}));
    ASSERT_EQ(run.Status, 0) << run.Out << run.Err;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(Dir() / "out")) {
        files.push_back(entry.path());
    }
    ASSERT_EQ(files.size(), kRadios);
    std::size_t traces = 0;
    for (const auto& entry : fs::directory_iterator(Dir() / "traces")) {
        EXPECT_EQ(entry.path().extension(), ".log");
        EXPECT_FALSE(FileText(entry.path()).empty());
        ++traces;
    }
    EXPECT_EQ(traces, kRadios);
    for (std::size_t i = 0; i < kRadios; ++i) {
        // A port such as "/dev/pts/5" gives the prefix "pts-5-", which is how each output file is
        // matched to its radio.
        const std::string device = "pts-" + ports[i].substr(std::string("/dev/pts/").size()) + "-";
        EXPECT_TRUE(std::any_of(files.begin(), files.end(), [&](const fs::path& file) {
            return file.filename().string().starts_with(device);
        })) << ports[i];
    }
    const std::string csv = FileText(Dir() / "report.csv");
    // A header line plus kRadios rows gives 4 line ends.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + static_cast<long>(kRadios)) << csv;
    EXPECT_EQ(csv.find(",failed,"), std::string::npos);
    EXPECT_NE(run.Out.find("3 of 3"), std::string::npos) << run.Out;
    // Plain progress lines: a start, 25/50/75 % and an end for every port.
    for (const std::string& port : ports) {
        for (const std::string& line : {port + ": started", port + ": 25 %", port + ": 50 %",
                                        port + ": 75 %", port + ": OK"}) {
            EXPECT_NE(run.Err.find(line), std::string::npos) << line << "\n" << run.Err;
        }
    }
}

// Radio 1 gets either another band of the same group or an older version. The question this raises
// is answered No, so only that radio is refused and left unchanged, while radios 0 and 2 are
// written.
TEST_F(SeveralRadiosTest, AQuestionDuringAJobIsAnsweredNoAndRefusesThatRadioOnly) {
    struct Case {
        const char* Name;
        std::uint8_t BandCode;
        const char* Version;
    };
    const Case cases[] = {
        {"the band question (another band of the same group)", 1, "V200"},
        {"the radio-version question", 0, "V100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        if (&c != &cases[0]) {
            TearDown();
            SetUp();
        }
        radios[1].Identity.BandCode = c.BandCode;
        radios[1].Identity.Version = c.Version;
        // Taken before the lines open, so the comparison below covers everything the tool could
        // have written.
        const link::MemImage before = radios[1].Mem;
        OpenLines();
        const fs::path report = Dir() / "report.csv";
        const ToolRun run = Tool(OnEveryPort(
            {"write", DocFile().string(), "--yes", "--no-backup", "--report", report.string()}));
        EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
        const std::string csv = FileText(report);
        // The refused radio's CSV row begins with its port, an empty field and the model.
        EXPECT_NE(csv.find(ports[1] + ",,ZT515,"), std::string::npos) << csv;
        EXPECT_NE(csv.find(",refused,"), std::string::npos) << csv;
        EXPECT_NE(csv.find("Answered No"), std::string::npos) << csv;
        EXPECT_EQ(radios[1].Mem, before) << "nothing is written to the refused radio";
        EXPECT_TRUE(HoldsTheDocument(radios[0]));
        EXPECT_TRUE(HoldsTheDocument(radios[2]));
        EXPECT_EQ(LastLine(run.Out), "Failed: " + ports[1]) << run.Out;
    }
}

// Each case is an error the tool must find before contacting any radio: usage errors exit with 2,
// the missing confirmation and the unloadable file with 1. No case may touch a radio or leave a
// file in out.
TEST_F(SeveralRadiosTest, EveryOutputIsMadeSureOfBeforeAnyRadioIsTouched) {
    OpenLines();
    std::ofstream(Dir() / "plain-file") << "x";
    struct Case {
        const char* Name;
        std::vector<std::string> Args;
        int Status;
        bool WithPorts = true;
        bool Terminalless = false;
    };
    const std::string out = (Dir() / "out").string();
    const std::string missing = (Dir() / "missing").string();
    const std::string doc = DocFile().string();
    const Case cases[] = {
        {"read -o a file", {"read", "--yes", "-o", (Dir() / "plain-file").string()}, 2},
        {"read -o a missing folder", {"read", "--yes", "-o", missing}, 2},
        {"report of another kind", {"write", doc, "--yes", "--report", out + "/r.txt"}, 2},
        {"report in a missing folder", {"write", doc, "--yes", "--report", missing + "/r.csv"}, 2},
        {"trace that is not a folder",
         {"write", doc, "--yes", "--trace", (Dir() / "plain-file").string()},
         2},
        {"a port twice", {"info", "--port", "PLACEHOLDER"}, 2},
        {"no port", {"write", doc, "--yes"}, 2, false},
        {"no confirmation", {"write", doc}, 1, true, true},
        {"a data file that does not load", {"write", missing + "/doc.dat", "--yes"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::string> args = c.Args;
        // The only placeholder is in the "a port twice" case; OnEveryPort then adds ports[0] a
        // second time.
        std::replace(args.begin(), args.end(), std::string("PLACEHOLDER"), ports[0]);
        if (c.WithPorts) {
            args = OnEveryPort(args);
        }
        std::optional<NoTerminalInput> noTerminal;
        // Only the "no confirmation" case takes the terminal input away, so it cannot be asked for
        // and the tool fails with 1.
        if (c.Terminalless) {
            noTerminal.emplace();
        }
        const ToolRun run = Tool(args);
        EXPECT_EQ(run.Status, c.Status) << run.Out << run.Err;
        EXPECT_FALSE(run.Err.empty());
        EXPECT_TRUE(NothingTouched());
        // The one output a case names inside out must not have been created by its refusal either.
        EXPECT_FALSE(fs::exists(out + "/r.txt"));
    }
    EXPECT_TRUE(fs::is_empty(Dir() / "out"));
}

// Runs against a copy of the root that has a TestData.ini with a [Test] section; a write to
// several radios must then be refused before any radio is reached.
TEST_F(SeveralRadiosTest, FactoryTestModeRefusesAWriteToSeveralRadios) {
    OpenLines();
    const fs::path root = Dir() / "factory-root";
    fs::copy(Root(), root, fs::copy_options::recursive);
    std::ofstream(root / "V200" / "TestData.ini") << "[Test]\n";
    const ToolRun run = Tool(OnEveryPort({"write", DocFile().string(), "--yes"}), root);
    EXPECT_EQ(run.Status, 1) << run.Err;
    EXPECT_NE(run.Err.find("factory test mode"), std::string::npos) << run.Err;
    EXPECT_TRUE(NothingTouched());
}

// The tool runs as its own process, so SIGINT reaches it and not the test. Once every radio has
// taken at least 20 writes, the signal stops the job: the exit status is 3, every radio is
// reported partly written, and each radio has left programming mode exactly once.
TEST_F(SeveralRadiosTest, CtrlCStopsEveryWriteAndTheReportNamesEveryRadio) {
    OpenLines(true);  // paced at 9600 baud, as real radios are: a write takes seconds
    const fs::path report = Dir() / "report.json";
    const QString cli =
        QString::fromStdString((Root() / VELORAN_DATA_VERSION / "veloran-cli").string());
    QStringList args{"--root",   QString::fromStdString(Root().string()),
                     "write",    QString::fromStdString(DocFile().string()),
                     "--yes",    "--no-backup",
                     "--report", QString::fromStdString(report.string())};
    for (const std::string& port : ports) {
        args << "--port" << QString::fromStdString(port);
    }
    QProcess tool;
    tool.start(cli, args);
    ASSERT_TRUE(tool.waitForStarted(5000));
    // Waits for up to 20000 ms, so the interrupt lands during the writes and not before they
    // start.
    ASSERT_TRUE(RunUntil(
        [&] {
            return std::all_of(radios.begin(), radios.end(), [](const link::SimRadio& radio) {
                return radio.WriteCount() >= 20;
            });
        },
        20000));
    ::kill(static_cast<pid_t>(tool.processId()), SIGINT);
    ASSERT_TRUE(RunUntil([&] { return tool.state() == QProcess::NotRunning; }, 5000));
    const std::string err = tool.readAllStandardError().toStdString();
    const std::string out = tool.readAllStandardOutput().toStdString();
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit) << err;
    EXPECT_EQ(tool.exitCode(), 3) << out << err;
    const nlohmann::json json = nlohmann::json::parse(FileText(report));
    ASSERT_EQ(json.size(), kRadios);
    for (std::size_t i = 0; i < kRadios; ++i) {
        SCOPED_TRACE(ports[i]);
        EXPECT_EQ(json[i]["port"], ports[i]);
        EXPECT_EQ(json[i]["result"], "partly-written");
        EXPECT_NE(out.find(ports[i]), std::string::npos);
        // The leave may arrive after the process ends, so it is waited for and not read at once.
        ASSERT_TRUE(RunUntil([&] { return radios[i].LeaveCount() == 1; }, 2000));
        EXPECT_FALSE(radios[i].InProgrammingMode());
        // Fewer than 100 write requests per radio shows that the writes stopped early rather than
        // running to the end.
        EXPECT_LT(radios[i].WriteCount(), 100);
    }
}

// `sim --count 3` prints one device path per line and makes only radio 2 silent, so an info on all
// three fails just for devices[1], the second path printed.
TEST_F(SeveralRadiosTest, SimCountRunsRadiosWhoseFaultsAreTheirOwn) {
    const QString cli =
        QString::fromStdString((Root() / VELORAN_DATA_VERSION / "veloran-cli").string());
    QProcess sim;
    sim.start(cli, {"sim", "--count", "3", "--fault-on", "2:silent:times=-1"});
    ASSERT_TRUE(sim.waitForStarted(5000));
    std::vector<std::string> devices;
    ASSERT_TRUE(RunUntil(
        [&] {
            while (sim.canReadLine()) {
                devices.push_back(QString::fromUtf8(sim.readLine()).trimmed().toStdString());
            }
            // Lines are collected until all three paths have arrived, since they may come in
            // separate reads.
            return devices.size() == 3;
        },
        10000));
    EXPECT_EQ(std::set<std::string>(devices.begin(), devices.end()).size(), 3u);
    const ToolRun run =
        Tool({"info", "--json", "--port", devices[0], "--port", devices[1], "--port", devices[2]});
    // The simulator is stopped before the checks, so an ASSERT that returns early cannot leave it
    // running.
    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(5000));
    EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
    EXPECT_EQ(LastLine(run.Out), "Failed: " + devices[1]) << run.Out;
    // The JSON ends at the first "\n}\n"; taking end + 2 keeps the closing brace and drops the
    // "Failed:" line after it.
    const std::size_t end = run.Out.find("\n}\n");
    ASSERT_NE(end, std::string::npos) << run.Out;
    const nlohmann::json infos = nlohmann::json::parse(run.Out.substr(0, end + 2));
    EXPECT_TRUE(infos.contains(devices[0]));
    EXPECT_FALSE(infos.contains(devices[1]));
    EXPECT_TRUE(infos.contains(devices[2]));
    EXPECT_TRUE(infos[devices[0]].contains("SerialNo"));

    struct Usage {
        std::vector<std::string> Args;
        const char* Says;
    };
    // Each malformed `--fault-on` or `--count` must exit with status 2 and name the problem: radio
    // 4 of 3, a missing radio number, an unknown fault kind, or a count of 0.
    const Usage usages[] = {
        {{"sim", "--count", "3", "--fault-on", "4:silent"}, "from 1 to 3"},
        {{"sim", "--count", "2", "--fault-on", "silent"}, "radio number"},
        {{"sim", "--count", "2", "--fault-on", "1:bogus"}, "unknown fault"},
        {{"sim", "--count", "0"}, "--count"},
    };
    for (const Usage& usage : usages) {
        const ToolRun bad = Tool(usage.Args);
        EXPECT_EQ(bad.Status, 2) << usage.Args.back();
        EXPECT_NE((bad.Err + bad.Out).find(usage.Says), std::string::npos) << bad.Err << bad.Out;
    }
}

}  // namespace
}  // namespace veloran::cli
