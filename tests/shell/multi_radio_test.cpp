// The runner of several radio jobs, over fake jobs: results kept apart, the run's verdict, the
// sticky feature flags, the report formats and the per-port output names.

#include "shell/multi_radio.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "channels/csv_text.h"
#include "codec/message_ids.h"
#include "common/test_paths.h"
#include "link/memory_map.h"
#include "shell/multi_radio_support.h"

namespace veloran::shell {
namespace {

using namespace std::chrono_literals;

/// A job that ends when the test says so (or within Start when given an end at once).
class FakeJob final : public MultiRadioJob {
  public:
    // Counts calls to Start and Stop. The log lives outside the job, so the test can still read it
    // after the runner has taken ownership of the job.
    struct Log {
        int Starts = 0;
        int Stops = 0;
    };
    // With endAtOnce, the job reports its result from inside Start, so the runner sees it end
    // before Start returns. With throwOnStart, Start throws after it has counted the start and
    // kept the sink.
    FakeJob(Log& log, std::optional<MultiRadioResult> endAtOnce = std::nullopt,
            bool throwOnStart = false)
        : m_log(log), m_endAtOnce(std::move(endAtOnce)), m_throw(throwOnStart) {}

    void Start(MultiRadioSink& sink) override {
        ++m_log.Starts;
        // The sink is kept before the throw check. Tests use this pointer to report a running
        // job's progress and end on its behalf.
        m_sink = &sink;
        if (m_throw) {
            throw std::runtime_error("port vanished");
        }
        // Reporting Finished from within Start checks that the runner accepts an end that comes
        // before its own Start call has returned.
        if (m_endAtOnce) {
            sink.Finished(*m_endAtOnce);
        }
    }
    // Stop ends the job at once by reporting a Stopped result through the sink kept by Start. That
    // is why the runner is already Done right after StopAll.
    void Stop() override {
        ++m_log.Stops;
        MultiRadioResult stopped;
        stopped.Outcome = RadioOutcome::Stopped;
        stopped.Message = "stopped";
        m_sink->Finished(stopped);
    }

    // Public so a test can send Progress and Finished for this job after Start has run.
    MultiRadioSink* m_sink = nullptr;

  private:
    Log& m_log;
    std::optional<MultiRadioResult> m_endAtOnce;
    bool m_throw;
};

// Text lookup handed to the runner: each id becomes "<id>". The exception message id alone gets a
// " %1>" placeholder, so the thrown text shows up substituted, as "<id port vanished>".
std::string Text(int id) {
    return "<" + std::to_string(id) + (id == msg::MultiJobException ? " %1>" : ">");
}

using multitest::Ended;

// Records each observer callback as a string, in arrival order, so a test can compare the whole
// sequence of starts, progress and ends in one check.
class Recorder final : public MultiRadioObserver {
  public:
    void JobStarted(std::size_t index) override {
        Events.push_back("start " + std::to_string(index));
    }
    void JobProgress(std::size_t index, int percent) override {
        Events.push_back(std::to_string(index) + " at " + std::to_string(percent));
    }
    void JobFinished(std::size_t index, const MultiRadioResult& result) override {
        Events.push_back(std::to_string(index) + " " + std::string(OutcomeKey(result.Outcome)));
    }
    std::vector<std::string> Events;
};

struct RunnerFixture : ::testing::Test {
    // Each runner made here starts with empty sticky flags and the Text lookup. The kind defaults
    // to a write, and factory test mode is off.
    MultiRadioRunner Runner(RadioJobKind kind = RadioJobKind::Write, bool factory = false) {
        return MultiRadioRunner(kind, factory, link::StickyFeatureBits{}, Text);
    }
};

// The cases show the rules. A PartlyWritten result anywhere makes the verdict PartlyWritten, even
// next to a Failed one. Stopped and Refused count as failures. A partly written port is also named
// among the failed ports.
TEST(MultiRadioVerdict, PartlyWrittenComesBeforeAnyFailureAndEveryFailedPortIsNamed) {
    using O = RadioOutcome;
    struct Case {
        const char* Name;
        std::vector<O> Outcomes;
        MultiRadioVerdict Verdict;
        std::vector<std::string> Failed;
    };
    const Case cases[] = {
        {"all ok", {O::Ok, O::Ok, O::Ok}, MultiRadioVerdict::AllOk, {}},
        {"one failed", {O::Ok, O::Failed, O::Ok}, MultiRadioVerdict::Failed, {"p2"}},
        {"partly written ahead of failed",
         {O::Failed, O::Ok, O::PartlyWritten},
         MultiRadioVerdict::PartlyWritten,
         {"p1", "p3"}},
        {"stopped and refused fail",
         {O::Stopped, O::Refused},
         MultiRadioVerdict::Failed,
         {"p1", "p2"}},
        {"partly written alone", {O::PartlyWritten}, MultiRadioVerdict::PartlyWritten, {"p1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<MultiRadioResult> results;
        for (O outcome : c.Outcomes) {
            results.push_back(Ended(outcome));
            // Ports are named after the result count once the result is pushed, so "p2" is the
            // second outcome in the list.
            results.back().Port = "p" + std::to_string(results.size());
        }
        EXPECT_EQ(VerdictOf(results), c.Verdict);
        EXPECT_EQ(FailedPorts(results), c.Failed);
    }
}

TEST_F(RunnerFixture, OneJobsFailureOrExceptionNeitherStopsNorChangesTheOthers) {
    FakeJob::Log logs[4];
    // A fixed clock that the test moves by hand, so each job's Seconds comes out exact.
    auto clock = std::chrono::steady_clock::time_point{};
    MultiRadioRunner runner = Runner();
    runner.SetClock([&clock] { return clock; });
    Recorder recorder;
    runner.SetObserver(&recorder);
    // The raw pointer is kept to reach the job's sink after the runner owns it.
    auto* first = new FakeJob(logs[0]);
    runner.Add("/dev/ttyUSB0", "FT232R", std::unique_ptr<MultiRadioJob>(first));
    // The second job throws in Start, and the third ends at once with Failed. The last job must
    // still start.
    runner.Add("/dev/ttyUSB1", "CH340", std::make_unique<FakeJob>(logs[1], std::nullopt, true));
    runner.Add("/dev/ttyUSB2", "",
               std::make_unique<FakeJob>(logs[2], Ended(RadioOutcome::Failed, "silent")));
    auto* last = new FakeJob(logs[3]);
    runner.Add("/dev/ttyUSB3", "CP2102", std::unique_ptr<MultiRadioJob>(last));

    // Start starts the jobs in Add order. The recorded events show that a job ending or throwing
    // in Start is reported finished before the next job starts.
    ASSERT_TRUE(runner.Start());
    for (const auto& log : logs) {
        EXPECT_EQ(log.Starts, 1) << "every job starts, whatever an earlier one did";
    }
    EXPECT_FALSE(runner.Done());
    // The last job reports 40% and ends at 3 s, so its Seconds is 3.0. The first job ends at 3 + 5
    // = 8 s, giving 8.0. The third ended in Start at time 0, giving 0.0.
    clock += 3s;
    last->m_sink->Progress(40);
    MultiRadioResult ok = Ended(RadioOutcome::Ok, "done");
    ok.Model = "ZT515";
    ok.Band = "400 - 470 MHz";
    last->m_sink->Finished(ok);
    last->m_sink->Progress(90);  // after its end: not reported
    EXPECT_FALSE(runner.Done());
    clock += 5s;
    first->m_sink->Finished(Ended(RadioOutcome::Ok));
    first->m_sink->Finished(Ended(RadioOutcome::Failed));  // a second end changes nothing
    ASSERT_TRUE(runner.Done());

    // Results keep the order of Add, not the order of ending: index 3 ended before index 0.
    const std::vector<MultiRadioResult> results = runner.Results();
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[0].Port, "/dev/ttyUSB0");
    EXPECT_EQ(results[0].Description, "FT232R");
    EXPECT_EQ(results[0].Outcome, RadioOutcome::Ok);
    EXPECT_DOUBLE_EQ(results[0].Seconds, 8.0);
    EXPECT_EQ(results[1].Outcome, RadioOutcome::Failed);
    // The exception's text fills the %1 of the MultiJobException text: "<id %1>" becomes "<id port
    // vanished>". The outcome is Failed.
    EXPECT_EQ(results[1].Message, "<" + std::to_string(msg::MultiJobException) + " port vanished>");
    EXPECT_EQ(results[2].Message, "silent");
    EXPECT_DOUBLE_EQ(results[2].Seconds, 0.0);
    EXPECT_EQ(results[3].Outcome, RadioOutcome::Ok);
    EXPECT_EQ(results[3].Model, "ZT515");
    EXPECT_EQ(results[3].Port, "/dev/ttyUSB3") << "the runner names the port, not the job";
    EXPECT_DOUBLE_EQ(results[3].Seconds, 3.0);
    // Progress after a job's end and a second Finished add no events. The throwing job and the job
    // that failed at once report their end right after their own start.
    EXPECT_EQ(recorder.Events,
              (std::vector<std::string>{"start 0", "start 1", "1 failed", "start 2", "2 failed",
                                        "start 3", "3 at 40", "3 ok", "0 ok"}));
}

TEST_F(RunnerFixture, StopAllStopsOnlyTheJobsStillRunning) {
    FakeJob::Log logs[3];
    MultiRadioRunner runner = Runner();
    runner.Add("a", "", std::make_unique<FakeJob>(logs[0]));
    runner.Add("b", "", std::make_unique<FakeJob>(logs[1], Ended(RadioOutcome::Ok)));
    runner.Add("c", "", std::make_unique<FakeJob>(logs[2]));
    ASSERT_TRUE(runner.Start());
    // Only a and c are still running; b ended with Ok inside Start.
    runner.StopAll();
    EXPECT_EQ(logs[0].Stops, 1);
    EXPECT_EQ(logs[1].Stops, 0);
    EXPECT_EQ(logs[2].Stops, 1);
    ASSERT_TRUE(runner.Done());
    const auto results = runner.Results();
    // A stopped job's result is whatever its Stop reported. The job that had already ended keeps
    // its Ok.
    EXPECT_EQ(results[0].Outcome, RadioOutcome::Stopped);
    EXPECT_EQ(results[1].Outcome, RadioOutcome::Ok);
    EXPECT_EQ(results[2].Outcome, RadioOutcome::Stopped);
    // A second StopAll finds no running job, so no Stop is called again.
    runner.StopAll();
    EXPECT_EQ(logs[0].Stops, 1) << "an ended job is not stopped again";
}

TEST_F(RunnerFixture, FactoryTestModeRefusesAWriteToSeveralRadiosBeforeAnyStarts) {
    struct Case {
        RadioJobKind Kind;
        bool Refused;
    };
    // In factory test mode only a write to several radios is refused. Read and info jobs run as
    // usual.
    for (const Case& c : {Case{RadioJobKind::Write, true}, Case{RadioJobKind::Read, false},
                          Case{RadioJobKind::Info, false}}) {
        FakeJob::Log logs[2];
        MultiRadioRunner runner = Runner(c.Kind, true);
        runner.Add("a", "", std::make_unique<FakeJob>(logs[0], Ended(RadioOutcome::Ok)));
        runner.Add("b", "", std::make_unique<FakeJob>(logs[1], Ended(RadioOutcome::Ok)));
        // On refusal Start returns false. No job is started, and Done is true at once because each
        // job already holds a Refused result with the MultiFactoryRefused text.
        EXPECT_EQ(runner.Start(), !c.Refused);
        EXPECT_TRUE(runner.Done());
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(logs[i].Starts, c.Refused ? 0 : 1);
            const MultiRadioResult result = runner.Results()[static_cast<std::size_t>(i)];
            EXPECT_EQ(result.Outcome, c.Refused ? RadioOutcome::Refused : RadioOutcome::Ok);
            if (c.Refused) {
                EXPECT_EQ(result.Message, Text(msg::MultiFactoryRefused));
            }
        }
    }
}

TEST_F(RunnerFixture, EachRadiosIdentityMergesIntoTheStickyFlagsAsASingleReadDoes) {
    // One radio reports no feature byte, and the merge skips it. The others are merged in Add
    // order.
    const std::vector<std::optional<std::uint8_t>> features = {0x01, std::nullopt, 0x08, 0x06};
    // The runner starts from these flags and merges into them, so a flag set before the run stays
    // set.
    link::StickyFeatureBits start{0, 1, 0, 0};
    MultiRadioRunner runner(RadioJobKind::Read, false, start, Text);
    std::vector<FakeJob::Log> logs(features.size());
    for (std::size_t i = 0; i < features.size(); ++i) {
        runner.Add("p" + std::to_string(i), "",
                   std::make_unique<FakeJob>(logs[i], Ended(RadioOutcome::Ok, {}, features[i])));
    }
    ASSERT_TRUE(runner.Start());
    // The expected flags come from applying MergeFeatureByte to the same bytes, so the runner must
    // merge each radio exactly as a single read would.
    link::StickyFeatureBits expected = start;
    for (const auto& feature : features) {
        if (feature) {
            link::MergeFeatureByte(*feature, expected);
        }
    }
    EXPECT_EQ(runner.Sticky(), expected);
    // The literal pins the outcome in case the merge itself sets nothing: with these bytes all
    // four flags end up set.
    EXPECT_EQ(runner.Sticky(), (link::StickyFeatureBits{1, 1, 1, 1}));
}

TEST(MultiRadioProgress, MilestonesComeOnceEachInOrder) {
    struct Case {
        std::vector<int> Percents;
        std::vector<int> Passed;  // 0: none at that step
    };
    // The milestones are 25, 50 and 75, each reported once at the first percent that reaches it. A
    // jump such as 80 returns only the highest one passed, 75. A step back (30, 20) passes
    // nothing, and 100 adds no milestone of its own.
    const Case cases[] = {
        {{0, 10, 25, 26, 49, 50, 74, 75, 100}, {0, 0, 25, 0, 0, 50, 0, 75, 0}},
        {{80}, {75}},
        {{30, 20, 60}, {25, 0, 50}},
        {{100, 100}, {75, 0}},
    };
    for (const Case& c : cases) {
        ProgressMilestones milestones;
        std::vector<int> passed;
        for (int percent : c.Percents) {
            // A step that passes no new milestone gives an empty optional, recorded here as 0.
            passed.push_back(milestones.Passed(percent).value_or(0));
        }
        EXPECT_EQ(passed, c.Passed);
    }
}

TEST(MultiRadioReport, RowsCsvAndJsonHoldEveryRadioAndTheirTextsSafely) {
    MultiRadioResult ok = Ended(RadioOutcome::Ok, "Write completed successfully");
    ok.Port = "/dev/ttyUSB0";
    ok.Description = "FT232R USB UART";
    ok.Model = "ZT515";
    ok.Band = "400 - 470 MHz";
    // 8.26 s is shown rounded to one decimal: "8.3 s" in the rows and 8.3 in the JSON.
    ok.Seconds = 8.26;
    // A leading "=", a comma, quotes and a newline test CSV quoting and spreadsheet formula
    // protection at once.
    MultiRadioResult bad = Ended(RadioOutcome::PartlyWritten, "=cmd, \"quoted\"\nsecond");
    bad.Port = "/dev/pts/3";
    bad.Seconds = 2.0;
    const std::vector<MultiRadioResult> results{ok, bad};

    // Row 0 holds the translated headers, then one row per result. The third column joins model
    // and band with a space, and the outcome is translated.
    const auto rows = ReportRows(results, Text);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][0], Text(msg::MultiColumnPort));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"/dev/ttyUSB0", "FT232R USB UART",
                                                 "ZT515 400 - 470 MHz", Text(msg::MultiResultOk),
                                                 "8.3 s", "Write completed successfully"}));
    EXPECT_EQ(rows[2][3], Text(msg::MultiResultPartlyWritten));

    // Unlike the rows, the CSV header uses fixed keys such as "result", and outcomes appear as
    // keys like "partly-written".
    const channels::CsvReadResult csv = channels::ReadCsv(ReportCsv(results));
    ASSERT_EQ(csv.Records.size(), 3u);
    EXPECT_EQ(csv.Records[0].Fields[4], "result");
    EXPECT_EQ(csv.Records[2].Fields[0], "/dev/pts/3");
    EXPECT_EQ(csv.Records[2].Fields[4], "partly-written");
    // The message cell starts with a quote so it cannot begin with "="; UnprotectCsvCell returns
    // the original text.
    EXPECT_EQ(channels::UnprotectCsvCell(csv.Records[2].Fields[6]), bad.Message);
    EXPECT_EQ(csv.Records[2].Fields[6].front(), '\'') << "no formula in a spreadsheet";

    // The JSON is an array with one object per result and no header record.
    const nlohmann::json json = nlohmann::json::parse(ReportJson(results));
    ASSERT_EQ(json.size(), 2u);
    EXPECT_EQ(json[0]["band"], "400 - 470 MHz");
    EXPECT_EQ(json[0]["result"], "ok");
    EXPECT_DOUBLE_EQ(json[0]["seconds"].get<double>(), 8.3);
    EXPECT_EQ(json[1]["message"], bad.Message);

    struct Format {
        const char* File;
        std::optional<ReportFormat> Format;
    };
    // The format follows the file's extension, without regard to case or folders. A name that is
    // only "csv", with no extension, gives no format.
    for (const Format& f :
         {Format{"r.csv", ReportFormat::Csv}, Format{"a/R.JSON", ReportFormat::Json},
          Format{"r.txt", std::nullopt}, Format{"csv", std::nullopt}}) {
        EXPECT_EQ(ReportFormatOf(f.File), f.Format) << f.File;
    }
}

TEST(MultiRadioOutputs, EachPortGetsItsOwnNameThatClashesWithNothing) {
    const std::filesystem::path folder = "/out";
    // This file already exists, so the ttyUSB1 name must move on to a "-2" suffix.
    const std::vector<std::filesystem::path> existing = {"/out/ttyUSB1-20261214-101500.dat"};
    const auto exists = [&](const std::filesystem::path& path) {
        return std::find(existing.begin(), existing.end(), path) != existing.end();
    };
    // Each name is the port path after "/dev/" with slashes made dashes, then "-", the stamp and
    // the extension. "/dev/pts/3" and "/dev/pts-3" both give "pts-3", so the second gets "-2".
    // ".." becomes "port", and "COM4" stays as is.
    const auto paths = PortOutputPaths(
        folder, {"/dev/ttyUSB0", "/dev/pts/3", "/dev/pts-3", "/dev/ttyUSB1", "..", "COM4"},
        "20261214-101500", ".dat", exists);
    const std::vector<std::filesystem::path> expected = {
        "/out/ttyUSB0-20261214-101500.dat", "/out/pts-3-20261214-101500.dat",
        "/out/pts-3-20261214-101500-2.dat", "/out/ttyUSB1-20261214-101500-2.dat",
        "/out/port-20261214-101500.dat",    "/out/COM4-20261214-101500.dat"};
    EXPECT_EQ(paths, expected);
}

TEST(MultiRadioPorts, AllPortsAreTheAdaptersOfThePackagesCableRule) {
    // Reads the udev rules file shipped in the source tree, so the test follows the packaged rule
    // itself.
    std::ifstream in(std::filesystem::path(VELORAN_SOURCE_DIR) / "packaging" /
                     "70-veloran-cables.rules");
    const std::string rules{std::istreambuf_iterator<char>(in), {}};
    ASSERT_FALSE(rules.empty());
    const std::vector<UsbId> ids = CableIdsOf(rules);
    // The rule names 16 adapters; four of them are checked by vendor and product id.
    EXPECT_EQ(ids.size(), 16u);
    for (const UsbId id : {UsbId{0x1a86, 0x7523}, UsbId{0x067b, 0x23d3}, UsbId{0x10c4, 0xea60},
                           UsbId{0x0403, 0x6015}}) {
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end())
            << id.Vendor << ":" << id.Product;
    }
    // A commented-out line is not parsed, even though it holds both attributes.
    EXPECT_TRUE(CableIdsOf("# ATTRS{idVendor}==\"1234\", ATTRS{idProduct}==\"5678\"\n").empty())
        << "a comment names no adapter";

    // A port counts as a cable only when its id pair is in the rule's list. A built-in serial port
    // is left out even with a matching id, and so is a pseudo-terminal with ids 0.
    const std::vector<PortCandidate> devices = {
        {"/dev/ttyUSB0", 0x0403, 0x6001},  // FTDI: a cable
        {"/dev/ttyUSB1", 0x2341, 0x0043},  // an adapter the rule does not name
        {"/dev/ttyACM0", 0x10c4, 0xea60},  // CP210x
        {"/dev/ttyS0", 0x0403, 0x6001},    // built-in, whatever it claims
        {"/dev/pts/4", 0, 0},              // a simulated radio
    };
    // The cable ports keep the order of the device list.
    EXPECT_EQ(CablePorts(devices, ids), (std::vector<std::string>{"/dev/ttyUSB0", "/dev/ttyACM0"}));
}

}  // namespace
}  // namespace veloran::shell
