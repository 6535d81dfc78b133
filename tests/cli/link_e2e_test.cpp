// End-to-end runs of the tool's link commands: the real driver and serial port, talking through
// a pseudo-terminal to the simulated radio served on the same event loop.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_app.h"
#include "cli/tool_test_support.h"
#include "codec/message_ids.h"
#include "common/loose_references.h"
#include "common/test_files.h"
#include "common/test_paths.h"
#include "link/memory_map.h"
#include "link/sim_radio.h"
#include "link/transfer.h"
#include "model/data_file.h"
#include "model/document.h"
#include "model/file_io.h"
#include "model/text_escape.h"
#include "platform/qt_app.h"
#include "platform/serial_port.h"
#include "platform/sim_pty.h"
#include "shell/new_document.h"
#include "shell/sample_radio.h"

namespace veloran::cli {
namespace {

namespace fs = std::filesystem;
using link::SimFault;
using link::SimFaultRule;
using link::SimRequest;
using tooltest::NoTerminalInput;
using tooltest::ToolRun;
using veloran::testing::RunUntil;

// Reads the whole file as bytes. Files opened in binary mode are not converted, and the result is
// compared against earlier content.
std::vector<std::uint8_t> FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

/// Standard input replaced by a terminal on which the given lines have been typed.
class TerminalInput {
  public:
    // Standard input is saved with dup first, so the destructor can put it back.
    explicit TerminalInput(const std::string& typed) : m_saved(::dup(STDIN_FILENO)) {
        // O_NOCTTY keeps the new pseudo-terminal from becoming the test process's controlling
        // terminal.
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        ::grantpt(m_master);
        ::unlockpt(m_master);
        // The slave side is what the tool will see as a terminal on standard input.
        int slave = ::open(::ptsname(m_master), O_RDWR | O_NOCTTY);
        ::dup2(slave, STDIN_FILENO);
        ::close(slave);
        // The typed lines are written to the master before the tool runs, so they are already
        // waiting when the tool asks its questions.
        [[maybe_unused]] ssize_t n = ::write(m_master, typed.data(), typed.size());
    }
    ~TerminalInput() {
        ::dup2(m_saved, STDIN_FILENO);
        ::close(m_saved);
        ::close(m_master);
        // A run may leave std::cin at end of input or in a failed state; clearing the flags lets
        // later reads from the restored input work.
        std::cin.clear();
    }

  private:
    // The duplicate of the original standard input, restored and closed in the destructor.
    int m_saved;
    // The master side of the pseudo-terminal, closed last, once standard input no longer uses the
    // slave.
    int m_master;
};

// Connects the tool's link commands through a pseudo-terminal to radio. Tests change radio's
// memory, identity and faults before calling Read, Write or Tool.
class LinkE2eTest : public tooltest::SimRadioToolTest {
  protected:
    LinkE2eTest() : SimRadioToolTest("veloran-link-e2e-") {}

    // The base SetUp runs first. radio is then given its image before the pseudo-terminal begins
    // serving it.
    void SetUp() override {
        SimRadioToolTest::SetUp();
        // The radio holds a new document's image; a data file of the same document is written.
        HoldTheDocument(radio);
        // The pseudo-terminal's peer answers the tool's frames with radio's behaviour, and SetUp
        // fails if it cannot be opened.
        m_pty = std::make_unique<platform::SimPty>(platform::SimRadioPeer(radio, false));
        ASSERT_TRUE(m_pty->Open()) << m_pty->ErrorText().toStdString();
        // port is the slave side's device path; a test may replace it with a path that does not
        // exist.
        port = m_pty->SlavePath().toStdString();
    }

    void TearDown() override {
        // The pseudo-terminal is closed before the base fixture tears down its own state.
        m_pty.reset();
        SimRadioToolTest::TearDown();
    }

    // Extra options are placed after the fixed ones; root is only given by the factory-mode tests.
    ToolRun Read(std::vector<std::string> extra = {}, const fs::path& root = {}) {
        std::vector<std::string> args{"read", "--port", port, "-o", Out().string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return Tool(args, root);
    }

    // Writes the fixture's data file, DocFile(), to the radio on the fixture's port.
    ToolRun Write(std::vector<std::string> extra = {}, const fs::path& root = {}) {
        std::vector<std::string> args{"write", "--port", port, DocFile().string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return Tool(args, root);
    }

    fs::path Out() const { return Dir() / "out.dat"; }
    // The folder where the tool keeps its backups in these tests, under the test folder's data
    // directory.
    fs::path Backups() const { return Dir() / "data" / "veloran" / "backups"; }
    /// The backup files, in name order.
    std::vector<fs::path> BackupFiles() const {
        std::vector<fs::path> files;
        std::error_code ec;
        // The error_code form means a missing backup folder gives an empty list instead of an
        // exception.
        for (fs::directory_iterator it(Backups(), ec), end; !ec && it != end; ++it) {
            files.push_back(it->path());
        }
        // Directory order is not defined, so the files are sorted to give a stable name order.
        std::sort(files.begin(), files.end());
        return files;
    }

    /// What a complete write leaves in the radio: the document's image with the radio's own
    /// model name, version, feature byte and reset bit.
    link::MemImage ExpectedAfterWrite(const link::MemImage& before, bool factory = false) const {
        // Starts from the document's image; only the bytes the radio keeps for itself are then
        // replaced.
        link::MemImage expected = docImage;
        // In factory mode, the model name bytes stay as the document has them, because such a
        // write accepts another model.
        if (!factory) {
            // The model name takes 7 bytes and is padded with zeros; "ZT515", for example, fills 5
            // bytes followed by two 0x00.
            for (std::size_t i = 0; i < 7; ++i) {
                expected[0x12F0 + i] =
                    i < radio.Identity.Model.size() ? radio.Identity.Model[i] : 0x00;
            }
        }
        // The version takes 4 bytes and is zero-padded the same way; "V200" fills all four.
        for (std::size_t i = 0; i < 4; ++i) {
            expected[0x12F8 + i] =
                i < radio.Identity.Version.size() ? radio.Identity.Version[i] : 0x00;
        }
        expected[0x12FC] = radio.Identity.FeatureByte;
        // Bit 7 of 0x1203 keeps the value it had before the write, and the other seven bits come
        // from the document.
        expected[0x1203] = (expected[0x1203] & 0x7F) | (before[0x1203] & 0x80);
        return expected;
    }

    /// A copy of the installation with the factory marker in its program folder.
    fs::path FactoryRoot() {
        // The folder is a copy of the installation, so adding the marker file never changes Root()
        // for other tests.
        fs::path root = Dir() / "factory-root";
        fs::copy(Root(), root, fs::copy_options::recursive);
        // With TestData.ini in the V200 folder, the tool runs in factory mode.
        std::ofstream(root / "V200" / "TestData.ini") << "[Test]\n";
        return root;
    }

    // The simulated radio the pseudo-terminal serves; every test reads its counters and memory
    // directly.
    link::SimRadio radio;
    std::string port;

  private:
    std::unique_ptr<platform::SimPty> m_pty;
};

// ---- Complete transfers -------------------------------------------------------------------------

TEST_F(LinkE2eTest, FullReadSavesTheRadioAsADataFile) {
    // Sets the reset bit so the test can show that the saved file keeps it: 0x1203 lies inside the
    // range compared below.
    radio.Mem[0x1203] |= 0x80;
    ToolRun run = Read({"--yes"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // The 304 memory blocks are 16 bytes each, from 0x0000 to 0x12F0: 0x12F0 / 16 + 1 = 304.
    EXPECT_EQ(radio.ReadCount(), 1 + 304);  // password block, then every memory block
    EXPECT_EQ(radio.LeaveCount(), 1);
    ASSERT_TRUE(fs::exists(Out()));
    EXPECT_EQ(fs::file_size(Out()), model::RadioData::kSize);
    // The file holds what the radio holds: encoding it again gives the radio's image.
    model::Document doc;
    model::SilentReporter silent;
    // The file is loaded like any data file, then re-encoded to check that nothing was lost.
    ASSERT_EQ(model::LoadDocument(doc, Out(), model::VersionEnv{}, silent),
              model::LoadResult::Loaded);
    link::MemImage image{};
    link::EncodeImage(doc, image);
    // The comparison stops at 0x12F0, where the radio's model name, version and feature byte
    // begin.
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + 0x12F0, radio.Mem.begin()));
    EXPECT_NE(run.Err.find("Reading from the radio completed"), std::string::npos) << run.Err;
}

TEST_F(LinkE2eTest, FullWriteStoresTheDocumentAndKeepsTheRadiosOwnBytes) {
    // Memory is cleared to zero with only the reset bit set, so every written byte, and the kept
    // bit, can be checked.
    radio.Mem.fill(0x00);
    radio.Mem[0x1203] = 0x80;
    radio.Identity.FeatureByte = 0x03;
    radio.Identity.Version = "V200";
    link::MemImage before = radio.Mem;
    ToolRun run = Write({"--yes"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // Exactly one write per memory block, with no extra writes.
    EXPECT_EQ(radio.WriteCount(), 304);
    link::MemImage expected = ExpectedAfterWrite(before);
    for (std::size_t a = 0; a < expected.size(); ++a) {
        // ASSERT stops at the first address that differs, instead of reporting every later byte.
        ASSERT_EQ(radio.Mem[a], expected[a]) << "address " << a;
    }
}

TEST_F(LinkE2eTest, InfoPrintsTheRadiosInformationArea) {
    const std::string serial = "SN-0042";
    // The serial number is placed at offset 0x30 of the information area.
    std::copy(serial.begin(), serial.end(), radio.Info.begin() + 0x30);
    ToolRun run = Tool({"info", "--port", port, "--json"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    nlohmann::json json = nlohmann::json::parse(run.Out);
    EXPECT_EQ(json.at("SerialNo"), serial);
    // An information read makes 32 read requests, and nothing else is read.
    EXPECT_EQ(radio.ReadCount(), 32);
}

TEST_F(LinkE2eTest, EchoingCableIsFoundAfterOneEntryTimeout) {
    // An echoing cable sends each frame back to the tool. The first entry attempt times out, and
    // the second is answered.
    radio.EchoingCable = true;
    ToolRun run = Read({"--yes"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(radio.EntryCount(), 2);
    EXPECT_TRUE(fs::exists(Out()));
}

TEST_F(LinkE2eTest, SplitAndJunkyRepliesStillComplete) {
    // Twenty read replies and the identify reply reach the tool in pieces; the read must still put
    // each reply together.
    radio.AddFault(SimFaultRule{.Fault = SimFault::Split, .On = SimRequest::Read, .Times = 20});
    radio.AddFault(SimFaultRule{.Fault = SimFault::Split, .On = SimRequest::Identify});
    ToolRun run = Read({"--yes"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_TRUE(fs::exists(Out()));
}

// ---- Retries and failures -----------------------------------------------------------------------

TEST_F(LinkE2eTest, WrongChecksumIsRequestedAgainUpToThreeTimes) {
    // Three bad checksums at block 0x0100 each cost one extra request, so 1 + 304 + 3 read
    // requests are made in all.
    radio.AddFault(SimFaultRule{
        .Fault = SimFault::WrongChecksum, .On = SimRequest::Read, .Address = 0x0100, .Times = 3});
    ToolRun run = Read({"--yes"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(radio.ReadCount(), 1 + 304 + 3);
    EXPECT_TRUE(fs::exists(Out()));
}

TEST_F(LinkE2eTest, FourthWrongChecksumBringsUpTheFailurePromptAndWritesNothing) {
    // An existing output file whose bytes must not change when the read fails.
    std::ofstream(Out(), std::ios::binary) << "previous content";
    std::vector<std::uint8_t> previous = FileBytes(Out());
    radio.AddFault(SimFaultRule{
        .Fault = SimFault::WrongChecksum, .On = SimRequest::Read, .Address = 0x0100, .Times = -1});
    ToolRun run = Read({"--yes"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find("Communication with the radio failed"), std::string::npos) << run.Err;
    EXPECT_EQ(FileBytes(Out()), previous);
}

TEST_F(LinkE2eTest, RepeatRequestsResendTheFrameWithoutUsingUpRetries) {
    // Five repeat requests are more than the three retries a block gets, and still the write
    // completes.
    radio.AddFault(SimFaultRule{
        .Fault = SimFault::RepeatRequest, .On = SimRequest::Write, .Address = 0x0040, .Times = 5});
    ToolRun run = Write({"--yes"});
    ASSERT_EQ(run.Status, 0) << run.Err;  // five repeats, more than the block's three retries
    // Frames sent again after a repeat request are not counted as new block writes.
    EXPECT_EQ(radio.WriteCount(), 304);
}

TEST_F(LinkE2eTest, LateAcknowledgeIsNotTakenForABlockTheRadioNeverGot) {
    // Block 0x0040 is acknowledged late, after the reply timer (200 ms for the first try, 260 ms
    // for the second, so that no acknowledge meets a timer expiry); block 0x0050 is never
    // answered. The late acknowledges must not count for 0x0050.
    radio.Mem.fill(0x11);
    // The first try's acknowledge is delayed 200 ms and the second try's 260 ms.
    for (int delayMs : {200, 260}) {
        radio.AddFault(SimFaultRule{.Fault = SimFault::Slow,
                                    .On = SimRequest::Write,
                                    .Address = 0x0040,
                                    .DelayMs = delayMs});
    }
    // Block 0x0050 never gets an answer, so the write must fail at that block.
    radio.AddFault(SimFaultRule{
        .Fault = SimFault::Silent, .On = SimRequest::Write, .Address = 0x0050, .Times = -1});
    ToolRun run = Write({"--yes"});
    // Blocks before 0x0050 went through: the radio is partly written.
    EXPECT_EQ(run.Status, kExitPartlyWritten) << run.Err;
    EXPECT_NE(run.Err.find("Communication with the radio failed"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("partly written"), std::string::npos) << run.Err;
    EXPECT_EQ(run.Err.find("completed successfully"), std::string::npos) << run.Err;
    // Memory was filled with 0x11 beforehand, so both checks show that the failed block and
    // everything after it up to 0x12F0 were never written.
    EXPECT_EQ(radio.Mem[0x0050], 0x11);
    EXPECT_EQ(radio.Mem[0x12F0], 0x11);
}

TEST_F(LinkE2eTest, SilentRadioEndsWithTheFailurePromptAndNoFile) {
    // The radio answers nothing, including the entry frame.
    radio.AddFault(SimFaultRule{.Fault = SimFault::Silent, .On = SimRequest::Any, .Times = -1});
    ToolRun run = Read({"--yes"});
    EXPECT_EQ(run.Status, 1);
    // Six waits of about 150 ms each, with 50 ms of slack: 6 * 150 - 50 = 850 ms at the least.
    EXPECT_GE(run.ElapsedMs, 6 * 150 - 50);  // the first entry frame and five repeats
    EXPECT_NE(run.Err.find("Communication with the radio failed"), std::string::npos) << run.Err;
    // With no terminal and no way to ask, the failure prompt is answered Cancel, and the output
    // says so.
    EXPECT_NE(run.Err.find("(answered Cancel: the tool cannot ask this question)"),
              std::string::npos)
        << run.Err;
    EXPECT_FALSE(fs::exists(Out()));
}

TEST_F(LinkE2eTest, UnpluggedCableEndsTheReadWithinASecondAndWritesNothing) {
    // The hang-up happens partway through the memory read, at block 0x0800.
    radio.AddFault(
        SimFaultRule{.Fault = SimFault::HangUp, .On = SimRequest::Read, .Address = 0x0800});
    ToolRun run = Read({"--yes"});
    EXPECT_EQ(run.Status, 1);
    // The lost connection must end the run in under a second, without waiting through retries.
    EXPECT_LT(run.ElapsedMs, 1000);
    EXPECT_NE(run.Err.find("connection to the radio was lost"), std::string::npos) << run.Err;
    EXPECT_FALSE(fs::exists(Out()));
}

TEST_F(LinkE2eTest, MissingPortIsReportedWithoutTouchingTheRadio) {
    port = "/dev/veloran-no-such-port";
    ToolRun run = Read({"--yes"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find("Cannot open the communication port"), std::string::npos) << run.Err;
    // The reason and the fix follow: the device is not there.
    EXPECT_NE(run.Err.find("/dev/veloran-no-such-port: The port is not there"), std::string::npos)
        << run.Err;
    // The port cannot be opened, so no frame reaches the radio.
    EXPECT_EQ(radio.EntryCount(), 0);
    EXPECT_FALSE(fs::exists(Out()));
}

TEST_F(LinkE2eTest, PortHeldByAnotherProgramNamesTheHolder) {
    // Opening the port here makes this test process the holder that the tool must name.
    platform::SerialPort holder;
    ASSERT_TRUE(holder.Open(QString::fromStdString(port)));
    for (const char* command : {"read", "info"}) {
        SCOPED_TRACE(command);
        ToolRun run =
            std::string(command) == "read" ? Read({"--yes"}) : Tool({"info", "--port", port});
        EXPECT_EQ(run.Status, 1);
        EXPECT_NE(run.Err.find("Another program holds the port"), std::string::npos) << run.Err;
        // The holder named in the message is this test process, found by its pid.
        EXPECT_NE(run.Err.find("(process " + std::to_string(::getpid()) + ")"), std::string::npos)
            << run.Err;
    }
    EXPECT_EQ(radio.EntryCount(), 0);
}

// ---- Password -----------------------------------------------------------------------------------

TEST_F(LinkE2eTest, ProtectedRadioNeedsTheRightPassword) {
    struct Case {
        const char* Name;
        std::vector<std::string> Extra;
        int Status;
    };
    const Case cases[] = {
        {"right password", {"--password", "1234"}, 0},
        {"wrong password", {"--password", "9999"}, 1},
        {"no password", {}, 1},
    };
    // Once a password is set, a read without the right one is refused.
    radio.SetPassword("1234");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Removed before each case, so the existence check below reflects only that case's run.
        fs::remove(Out());
        std::vector<std::string> extra = c.Extra;
        extra.push_back("--yes");
        ToolRun run = Read(extra);
        EXPECT_EQ(run.Status, c.Status) << run.Err;
        EXPECT_EQ(fs::exists(Out()), c.Status == 0);
        if (c.Status != 0) {
            // The refusal text shown is the radio's own message.
            EXPECT_NE(run.Err.find("PassWord Failure!"), std::string::npos) << run.Err;
        }
    }
}

// ---- Refusals ----------------------------------------------------------------------------------

TEST_F(LinkE2eTest, RefusedWritesLeaveTheRadioUntouched) {
    struct Case {
        const char* Name;
        const char* Model;
        std::uint8_t Band;
        const char* Version;
        std::uint8_t Features;
        std::vector<std::string> Extra;
        // With a terminal, the first typed line answers the write confirmation and the second
        // answers the band question.
        const char* Typed;  ///< lines typed on the terminal; nullptr: no terminal
        int Message;        ///< message number expected on standard error
        int Status;
    };
    // clang-format off
    const Case cases[] = {
        {"other model (9012)", "ZT515G", 0, "V200", 0x00, {"--yes"}, nullptr, msg::ModelMismatch, 1},
        {"near band answered OK (9014)", "ZT515", 1, "V200", 0x00, {"--yes"}, nullptr, msg::BandDiffers, 0},
        {"near band OK on the terminal", "ZT515", 1, "V200", 0x00, {}, "y\ny\n", msg::BandDiffers, 0},
        {"near band cancelled on the terminal", "ZT515", 1, "V200", 0x00, {}, "y\nn\n", msg::BandDiffers, 1},
        {"near band without a terminal", "ZT515", 1, "V200", 0x00, {}, nullptr, msg::ConfirmWrite, 1},
        {"far band (9030)", "ZT515", 8, "V200", 0x00, {"--yes"}, nullptr, msg::BandRefused, 1},
        {"write protected (9031)", "ZT515", 0, "V200", 0x08, {"--yes"}, nullptr, msg::WriteProtected, 1},
        {"refuses this program (9032)", "ZT515", 0, "V200", 0x04, {"--yes"}, nullptr, msg::WriteRefused, 1},
        {"unsupported version", "ZT515", 0, "V100", 0x00, {"--yes"}, nullptr, msg::VersionQuestion, 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Exactly one of these is set in each pass. It is destroyed at the end of the pass, which
        // restores standard input.
        std::unique_ptr<TerminalInput> terminal;
        std::unique_ptr<NoTerminalInput> noTerminal;
        if (c.Typed != nullptr) {
            terminal = std::make_unique<TerminalInput>(c.Typed);
        } else {
            noTerminal = std::make_unique<NoTerminalInput>();
        }
        // The memory is filled with 0x11, so an untouched radio shows 0x11 at address 0.
        radio.Mem.fill(0x11);
        radio.Identity.Model = c.Model;
        radio.Identity.BandCode = c.Band;
        radio.Identity.Version = c.Version;
        radio.Identity.FeatureByte = c.Features;
        // Writes are counted from here, because earlier cases in the loop have already added to
        // the counter.
        int writesBefore = radio.WriteCount();
        ToolRun run = Write(c.Extra);
        EXPECT_EQ(run.Status, c.Status) << run.Err;
        // Maps each expected message number to a piece of its English text; the last branch covers
        // msg::VersionQuestion.
        std::string text = c.Message == msg::ModelMismatch    ? "radio model does not match"
                           : c.Message == msg::BandDiffers    ? "band of the radio differs"
                           : c.Message == msg::BandRefused    ? "cannot be written to this radio"
                           : c.Message == msg::WriteProtected ? "write protected"
                           : c.Message == msg::WriteRefused   ? "does not accept data"
                           : c.Message == msg::ConfirmWrite ? "Write the current data to the radio?"
                                                            : "not supported by this program";
        EXPECT_NE(run.Err.find(text), std::string::npos) << run.Err;
        // Only refused cases must leave the radio as it was; accepted ones write it.
        if (c.Status != 0) {
            EXPECT_EQ(radio.WriteCount(), writesBefore);
            EXPECT_EQ(radio.Mem[0], 0x11);
        }
    }
}

TEST_F(LinkE2eTest, ReadOfAnotherModelProceedsButAnUnsupportedVersionIsRefused) {
    // A read from a radio of another model still succeeds.
    radio.Identity.Model = "ZT515G";
    ToolRun run = Read({"--yes"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    // The first read's output is removed before the file for the second check is written.
    fs::remove(Out());

    radio.Identity.Version = "V100";
    // The refused read must leave this file's seven bytes exactly as they are.
    std::ofstream(Out(), std::ios::binary) << "keep me";
    run = Read({"--yes"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(FileBytes(Out()), std::vector<std::uint8_t>({'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
}

TEST_F(LinkE2eTest, ReadNotConfirmedSendsNothing) {
    // No terminal and no --yes: the confirmation is answered Cancel before any frame is sent.
    NoTerminalInput noTerminal;
    ToolRun run = Read();
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(radio.EntryCount(), 0);
    EXPECT_FALSE(fs::exists(Out()));
    EXPECT_NE(run.Err.find("(answered Cancel: --yes not given and standard input is not a "
                           "terminal)"),
              std::string::npos)
        << run.Err;
}

TEST_F(LinkE2eTest, InfoTakesYesLikeReadAndWrite) {
    // info accepts --yes, even though it has nothing to confirm.
    ToolRun run = Tool({"info", "--port", port, "--yes"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find("SerialNo: "), std::string::npos) << run.Out;
}

TEST_F(LinkE2eTest, ReadOfAFactoryBlankRadioSaysSoAndGivesADocumentThatShows) {
    // A factory-blank radio: every byte of memory and of the information area is 0xFF.
    radio.Mem.fill(0xFF);
    radio.Info.fill(0xFF);
    // The band code is the one the radio reports. The saved document takes its band from it, as
    // the message below shows.
    radio.Identity.BandCode = 8;  // 136 - 174 MHz
    ToolRun run = Read({"--yes"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // A blank radio is reported with the message below, not as a band error.
    EXPECT_EQ(run.Err.find("GetFreBand Error!"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("holds no valid model or frequency band. The data are set to this "
                           "model and band: ZT515, 136 - 174 MHz"),
              std::string::npos)
        << run.Err;

    // The saved file must still load and display, in text and in JSON.
    ToolRun text = Tool({"show", Out().string()});
    ASSERT_EQ(text.Status, 0) << text.Err;
    EXPECT_NE(text.Out.find("Model: ZT515    Band: 136 - 174 MHz"), std::string::npos) << text.Out;
    EXPECT_NE(text.Out.find("PowerOnText=\"\\xFF\\xFF"), std::string::npos) << text.Out;
    ToolRun json = Tool({"show", Out().string(), "--json"});
    ASSERT_EQ(json.Status, 0) << json.Err;
    const auto parsed = nlohmann::json::parse(json.Out);
    EXPECT_EQ(parsed["ModelInfo"]["ModelName"], "ZT515");
    EXPECT_EQ(parsed["ModelInfo"]["ModelBand"], 8);
    // The blank power-on text comes out escaped: \xFF in the text, "\\xFF" in the JSON.
    EXPECT_EQ(
        model::UnescapeText(parsed["RadioSetting"]["OptFeature"]["PowerOnText"].get<std::string>()),
        std::string(12, '\xFF'));

    ToolRun info = Tool({"info", "--port", port, "--json"});
    ASSERT_EQ(info.Status, 0) << info.Err;
    // Only checks that the information output is valid JSON, even when the information area is all
    // 0xFF.
    EXPECT_TRUE(nlohmann::json::accept(info.Out)) << info.Out;
}

TEST_F(LinkE2eTest, ReadOfTheSampleRadioGivesItsNamedChannels) {
    // A programmed memory image; its channels and message line are checked by name below.
    radio.Mem = shell::SampleRadioImage();
    ToolRun run = Read({"--yes"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    ToolRun json = Tool({"show", Out().string(), "--json"});
    ASSERT_EQ(json.Status, 0) << json.Err;
    const auto parsed = nlohmann::json::parse(json.Out);
    EXPECT_EQ(parsed["CurModel"], "ZT515");
    EXPECT_EQ(parsed["FreBandText"], "400 - 470 MHz");
    // The sample memory holds 13 used channels.
    EXPECT_EQ(parsed["ChCount"], 13);
    std::vector<std::string> names;
    for (const auto& channel : parsed["ChList"]) {
        names.push_back(channel["ChName"].get<std::string>());
    }
    EXPECT_NE(std::find(names.begin(), names.end(), "BASE"), names.end());
    EXPECT_EQ(parsed["RadioSetting"]["EmbMsg"]["EmbMsgLine"][0], "SITE RADIO 7");
}

TEST_F(LinkE2eTest, ReadSavesTheRadiosReferencesAsItHoldsThem) {
    // An empty current FM memory, a priority channel that skips scans, a missing work channel:
    // the file holds them as they are, so that writing it back changes nothing in the radio.
    radio.Mem = testimages::LooseReferencesImage();
    ToolRun run = Read({"--yes"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    model::Document doc;
    model::SilentReporter silent;
    ASSERT_EQ(model::LoadDocument(doc, Out(), model::VersionEnv{}, silent),
              model::LoadResult::Loaded);
    // The channel reference is stored as the radio holds it, without being corrected.
    EXPECT_EQ(doc.Working.RadioSetting.OptFeature.RadioCurCh, 1);
    link::MemImage image{};
    link::EncodeImage(doc, image);
    // Re-encoding the file gives the radio's bytes up to kZeroAreaEnd, so writing it back would
    // change nothing there.
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + link::kZeroAreaEnd, radio.Mem.begin()));
}

// ---- Factory test mode -------------------------------------------------------------------------

TEST_F(LinkE2eTest, FactoryModeReadsTestDataAndWritesItMarked) {
    fs::path root = FactoryRoot();
    // The test data bytes are 1, 2, 3 and so on, so each byte is different.
    for (std::size_t i = 0; i < radio.TestData.size(); ++i) {
        radio.TestData[i] = static_cast<std::uint8_t>(i + 1);
    }
    ToolRun read = Read({"--yes"}, root);
    ASSERT_EQ(read.Status, 0) << read.Err;
    // A factory-mode read adds a single request for the test data between the password block and
    // the memory.
    EXPECT_EQ(radio.ReadCount(), 1 + 1 + 304);  // password, test data, memory

    // A write in factory mode accepts the other model and marks the test data as written.
    radio.Identity.Model = "ZT515G";
    link::MemImage before = radio.Mem;
    ToolRun write = Write({"--yes"}, root);
    ASSERT_EQ(write.Status, 0) << write.Err;
    // Byte 15 of the test data is set to 0xA5 to mark that the data were written.
    EXPECT_EQ(radio.TestData[15], 0xA5);
    // The test data go as one write, followed by the 304 memory blocks.
    EXPECT_EQ(radio.WriteCount(), 1 + 304);
    link::MemImage expected = ExpectedAfterWrite(before, true);
    for (std::size_t a = 0; a < expected.size(); ++a) {
        ASSERT_EQ(radio.Mem[a], expected[a]) << "address " << a;
    }
}

TEST_F(LinkE2eTest, FactoryModeReadKeepsTheRadiosTestDataInTheCompanionFile) {
    fs::path root = FactoryRoot();
    for (std::size_t i = 0; i < radio.TestData.size(); ++i) {
        radio.TestData[i] = static_cast<std::uint8_t>(0x30 + i);
    }
    // The companion file has the output's name with the extension .ted, in the same folder.
    const fs::path companion = Out().parent_path() / "out.ted";
    // A companion file left from an earlier read is replaced, not kept.
    testfiles::WriteBytes(companion, std::vector<std::uint8_t>(16, 0xEE));
    ToolRun read = Read({"--yes"}, root);
    ASSERT_EQ(read.Status, 0) << read.Err;
    ASSERT_TRUE(fs::exists(companion));
    EXPECT_EQ(FileBytes(companion),
              std::vector<std::uint8_t>(radio.TestData.begin(), radio.TestData.end()));
}

TEST_F(LinkE2eTest, FactoryModeWriteSendsTheTestDataOfTheDocumentsCompanionFile) {
    fs::path root = FactoryRoot();
    radio.TestData.fill(0x00);
    std::vector<std::uint8_t> ted(16);
    for (std::size_t i = 0; i < ted.size(); ++i) {
        // Bytes 200 down to 185, so each differs from the radio's zeros.
        ted[i] = static_cast<std::uint8_t>(200 - i);
    }
    testfiles::WriteBytes(DocFile().parent_path() / "doc.ted", ted);
    ToolRun write = Write({"--yes"}, root);
    ASSERT_EQ(write.Status, 0) << write.Err;
    std::vector<std::uint8_t> expected = ted;
    // The marker replaces the file's last byte, so the radio holds 200..186 followed by 0xA5.
    expected[15] = 0xA5;  // marked as written
    EXPECT_EQ(std::vector<std::uint8_t>(radio.TestData.begin(), radio.TestData.end()), expected);
    // The companion file itself is left as it was.
    EXPECT_EQ(FileBytes(DocFile().parent_path() / "doc.ted"), ted);
}

// ---- Backups, verify after write, serial log ----------------------------------------------------

TEST_F(LinkE2eTest, ReadKeepsOneBackupEqualToTheFileRead) {
    ToolRun run = Read({"--yes"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const auto backups = BackupFiles();
    ASSERT_EQ(backups.size(), 1u);
    const std::string name = backups[0].filename().string();
    // The backup's name includes the action, model and band, and its bytes are the same as the
    // output file's.
    EXPECT_NE(name.find("_read_ZT515_400-470MHz.dat"), std::string::npos) << name;
    EXPECT_EQ(FileBytes(backups[0]), FileBytes(Out()));
}

TEST_F(LinkE2eTest, WriteKeepsTheDocumentWrittenAndNoBackupKeepsNothing) {
    ToolRun write = Write({"--yes"});
    ASSERT_EQ(write.Status, 0) << write.Err;
    auto backups = BackupFiles();
    ASSERT_EQ(backups.size(), 1u);
    // A write keeps the document it wrote, named with "_written_" and the model.
    EXPECT_NE(backups[0].filename().string().find("_written_ZT515_"), std::string::npos);
    EXPECT_EQ(FileBytes(backups[0]), FileBytes(DocFile()));

    // The folder is removed, so any backup made by the runs below would create it again.
    fs::remove_all(Backups());
    ASSERT_EQ(Read({"--yes", "--no-backup"}).Status, 0);
    ASSERT_EQ(Write({"--yes", "--no-backup"}).Status, 0);
    EXPECT_FALSE(fs::exists(Backups()));
}

TEST_F(LinkE2eTest, FailedReadKeepsNoBackupAndUnwritableFolderOnlyWarns) {
    radio.AddFault(SimFaultRule{
        .Fault = SimFault::WrongChecksum, .On = SimRequest::Read, .Address = 0x0100, .Times = -1});
    // A read that fails keeps no backup.
    EXPECT_EQ(Read({"--yes"}).Status, 1);
    EXPECT_TRUE(BackupFiles().empty());

    radio.ClearFaults();
    // A plain file stands where the backup folder's parent should be, so no backup folder can be
    // created.
    testfiles::WriteText(Dir() / "data" / "veloran", "a file where the folder should be");
    ToolRun run = Read({"--yes"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // The read still succeeds; the missing backup is reported but does not stop it.
    EXPECT_NE(run.Err.find("No backup copy could be kept"), std::string::npos) << run.Err;
    EXPECT_TRUE(fs::exists(Out()));
}

TEST_F(LinkE2eTest, VerifiedWriteReadsTheMemoryBackAndPasses) {
    radio.Mem.fill(0x00);
    ToolRun run = Write({"--yes", "--verify"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(radio.WriteCount(), 304);
    // The read-back is a second session: two blocks, one password block, then all 304 memory
    // blocks.
    EXPECT_EQ(radio.ReadCount(), 2 + 1 + 304);  // reset and password blocks, then the read-back
    // One entry for the write session and a second for the read-back session.
    EXPECT_EQ(radio.EntryCount(), 2);
    EXPECT_NE(run.Err.find("Verified"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("completed successfully"), std::string::npos) << run.Err;
}

TEST_F(LinkE2eTest, PlainWriteReadsTheMemoryBackAndNoVerifySkipsIt) {
    ToolRun run = Write({"--yes"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // A write without --verify still reads the memory back.
    EXPECT_EQ(radio.ReadCount(), 2 + 1 + 304) << "verified unless told not to";
    EXPECT_EQ(radio.EntryCount(), 2);
    EXPECT_NE(run.Err.find("Verified"), std::string::npos) << run.Err;

    const int readsBefore = radio.ReadCount();
    run = Write({"--yes", "--no-verify"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // With --no-verify, only the two blocks read at the start of the write session are requested.
    EXPECT_EQ(radio.ReadCount() - readsBefore, 2) << "no read-back";
    // The entry counter keeps rising from the earlier write, so 2 becomes 3 after one more
    // session.
    EXPECT_EQ(radio.EntryCount(), 3);
    EXPECT_EQ(run.Err.find("Verified"), std::string::npos) << run.Err;

    // The two options contradict each other.
    const int entriesBefore = radio.EntryCount();
    run = Write({"--yes", "--verify", "--no-verify"});
    // Conflicting options are refused before any entry frame is sent.
    EXPECT_EQ(run.Status, kExitUsage) << run.Err;
    EXPECT_EQ(radio.EntryCount(), entriesBefore);
}

TEST_F(LinkE2eTest, AByteTheRadioChangesFailsVerificationNamingItsField) {
    // 0x0043 is a byte of channel 5's transmit offset; 0x1200 holds the squelch level and the
    // frequency step, and the flipped bit 0 is the step's.
    radio.AddFault(SimFaultRule{.Fault = SimFault::Flip, .Address = 0x0043});
    radio.AddFault(SimFaultRule{.Fault = SimFault::Flip, .Address = 0x1200});
    ToolRun run = Write({"--yes", "--verify"});
    EXPECT_EQ(run.Status, 1);
    // The fields that differ are listed in address order, each with its own address.
    EXPECT_NE(run.Err.find("differs from the data sent in: channel 5, TxOffset (address 0x0043); "
                           "FreStep (address 0x1200)"),
              std::string::npos)
        << run.Err;
    EXPECT_EQ(run.Err.find("completed successfully"), std::string::npos) << run.Err;
    // A plain write verifies as well; only --no-verify lets the same radio pass unnoticed.
    struct Case {
        const char* Name;
        std::vector<std::string> Extra;
        int Status;
    };
    const Case cases[] = {
        {"plain write", {"--yes"}, kExitFailed},
        {"--no-verify", {"--yes", "--no-verify"}, kExitOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Faults are cleared and one flip is added again, so each case starts with the same single
        // fault.
        radio.ClearFaults();
        radio.AddFault(SimFaultRule{.Fault = SimFault::Flip, .Address = 0x0043});
        run = Write(c.Extra);
        EXPECT_EQ(run.Status, c.Status) << run.Err;
        // The verification message must appear exactly when the run fails.
        EXPECT_EQ(run.Err.find("differs from the data sent") != std::string::npos,
                  c.Status != kExitOk)
            << run.Err;
    }
}

/// The hex of bytes as a log line shows them (" 52 00 10 10").
std::string Hex(const std::vector<std::uint8_t>& bytes) {
    // Each byte becomes a space and two upper-case hex digits; the buffer holds those three
    // characters and the NUL.
    std::string hex;
    char buffer[4];
    for (std::uint8_t byte : bytes) {
        std::snprintf(buffer, sizeof buffer, " %02X", byte);
        hex += buffer;
    }
    return hex;
}

TEST_F(LinkE2eTest, TraceOfAReadHoldsEveryFrameInOrderAndNoPassword) {
    radio.SetPassword("Ab9Z");
    const fs::path trace = Dir() / "read.log";
    ToolRun run = Read({"--yes", "--password", "Ab9Z", "--trace", trace.string()});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::string text = testfiles::ReadText(trace);
    // The password may not appear in the log, either as text or as its four characters written in
    // hex.
    EXPECT_EQ(text.find("Ab9Z"), std::string::npos);
    EXPECT_EQ(text.find("41 62 39 5A"), std::string::npos);
    // The password block is shown masked with asterisks.
    EXPECT_NE(text.find(" ** ** ** ** **"), std::string::npos) << "the masked password block";

    // The frames a full read sends, in order.
    std::vector<std::vector<std::uint8_t>> frames{{'P', 'R', 'O', 'G', 'R', 'A', 'M'}, {0x02}};
    // The password block's read comes right after the entry frames and before the memory blocks.
    frames.push_back(link::ReadRequest(0x1420));
    // Addresses 0x0000 to 0x12F0 in steps of 16 give the 304 memory block requests.
    for (int address = 0; address <= 0x12F0; address += 16) {
        frames.push_back(link::ReadRequest(static_cast<std::uint16_t>(address)));
    }
    frames.push_back({'E', 'N', 'D'});
    std::istringstream lines(text);
    std::string line;
    std::size_t next = 0;
    long long lastMs = -1;
    while (std::getline(lines, line)) {
        // Each log line starts with its time in milliseconds, and stoll reads up to the first
        // non-digit. Times must never decrease.
        long long ms = std::stoll(line);
        EXPECT_GE(ms, lastMs) << line;
        lastMs = ms;
        const std::size_t arrow = line.find("\u2192");
        // Lines without the → arrow are not frames sent by the tool, and are skipped.
        if (arrow == std::string::npos) {
            continue;
        }
        ASSERT_LT(next, frames.size()) << "more frames than a read sends: " << line;
        // The frame's hex must come right after the arrow, followed by two spaces that separate it
        // from the text column.
        EXPECT_EQ(
            line.substr(arrow + std::string("\u2192").size()).rfind(Hex(frames[next]) + "  ", 0),
            0u)
            << line;
        ++next;
    }
    // Every frame of the read was logged; none were left out, and the list was not exceeded.
    EXPECT_EQ(next, frames.size());
}

TEST_F(LinkE2eTest, TraceIsWrittenWhenTheTransferFails) {
    radio.AddFault(
        SimFaultRule{.Fault = SimFault::Silent, .On = SimRequest::Identify, .Times = -1});
    const fs::path trace = Dir() / "failed.log";
    // Identify is never answered, so the information read fails, yet the trace file is still
    // written.
    ToolRun run = Tool({"info", "--port", port, "--trace", trace.string()});
    EXPECT_EQ(run.Status, 1);
    const std::string text = testfiles::ReadText(trace);
    EXPECT_NE(text.find("\u2192 50 52 4F 47 52 41 4D  PROGRAM"), std::string::npos) << text;
    // A reply from the radio is logged with the ← arrow.
    EXPECT_NE(text.find("\u2190 5A 54 06  ZT."), std::string::npos) << text;
}

TEST_F(LinkE2eTest, TraceOfAVerifiedWriteHoldsBothSessions) {
    const fs::path trace = Dir() / "write.log";
    ToolRun run = Write({"--yes", "--verify", "--trace", trace.string()});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::string text = testfiles::ReadText(trace);
    // The "-- verify" note marks where the read-back session starts in the log.
    const std::size_t note = text.find("-- verify");
    ASSERT_NE(note, std::string::npos);
    // The frame that carries 12 F0 10 and writes the last block comes before the note; the read of
    // the same block comes after it.
    EXPECT_NE(text.rfind("\u2192 57 12 F0 10", note), std::string::npos) << "last block written";
    EXPECT_NE(text.find("\u2192 52 12 F0 10", note), std::string::npos);
}

// ---- Outputs ------------------------------------------------------------------------------------

TEST_F(LinkE2eTest, AnOutputThatCannotBeOpenedIsRefusedBeforeTheRadioIsTouched) {
    // A plain file, so that a path below it cannot name a folder.
    testfiles::WriteText(Dir() / "a-file", "a file, not a folder");
    fs::create_directories(Dir() / "a-folder");
    const std::string missing = (Dir() / "no-such-folder" / "x.dat").string();
    const std::string missingLog = (Dir() / "no-such-folder" / "t.log").string();
    const std::string belowFile = (Dir() / "a-file" / "x.dat").string();
    const std::string folder = (Dir() / "a-folder").string();
    struct Case {
        const char* Name;
        std::vector<std::string> Args;
        std::string Path;
        const char* Reason;
    };
    const Case cases[] = {
        {"read -o into a missing folder",
         {"read", "--port", port, "--yes", "-o", missing},
         missing,
         "the folder does not exist"},
        {"read -o below a file",
         {"read", "--port", port, "--yes", "-o", belowFile},
         belowFile,
         "the folder does not exist"},
        {"read -o onto a folder",
         {"read", "--port", port, "--yes", "-o", folder},
         folder,
         "not a regular file"},
        {"read --trace into a missing folder",
         {"read", "--port", port, "--yes", "-o", Out().string(), "--trace", missingLog},
         missingLog,
         "the folder does not exist"},
        {"write --trace into a missing folder",
         {"write", "--port", port, "--yes", DocFile().string(), "--trace", missingLog},
         missingLog,
         "the folder does not exist"},
        {"write --trace onto a folder",
         {"write", "--port", port, "--yes", DocFile().string(), "--trace", folder},
         folder,
         "not a regular file"},
        {"info --trace into a missing folder",
         {"info", "--port", port, "--trace", missingLog},
         missingLog,
         "the folder does not exist"},
    };
    // Each refused case must leave the radio's memory exactly as it was.
    const link::MemImage before = radio.Mem;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ToolRun run = Tool(c.Args);
        // A bad output path is a usage error, found before the port is used.
        EXPECT_EQ(run.Status, kExitUsage) << run.Err;
        EXPECT_NE(run.Err.find("nothing was sent to the radio"), std::string::npos) << run.Err;
        EXPECT_NE(run.Err.find(c.Path + " (" + c.Reason + ")"), std::string::npos) << run.Err;
        EXPECT_EQ(radio.EntryCount(), 0) << "the radio saw no frame";
        EXPECT_EQ(radio.Mem, before);
        EXPECT_FALSE(fs::exists(Out()));
        // The tool must not create the missing folder while it checks.
        EXPECT_FALSE(fs::exists(Dir() / "no-such-folder"));
        // Nothing was read, so no backup may exist.
        EXPECT_TRUE(BackupFiles().empty());
    }
}

/// Makes every write into files of one folder fail as on a full disk, for the lifetime of the
/// object.
class FullFolder {
  public:
    explicit FullFolder(const fs::path& folder) {
        // From here on, the model code sends its file writes through this function.
        model::testing::SetWriteFunction(
            [prefix = folder.string() + "/"](int fd, const void* data, std::size_t size) {
                std::error_code ec;
                // Finds the file behind the descriptor through the /proc/self/fd link. If the link
                // cannot be read, the write goes through unchanged.
                const fs::path target = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
                // Only paths that start with the folder and a slash fail, so files in other
                // folders, such as the backup folder, are written normally.
                if (!ec && target.string().rfind(prefix, 0) == 0) {
                    errno = ENOSPC;
                    return ssize_t{-1};
                }
                // Any other descriptor is passed on to the real write.
                return ::write(fd, data, size);
            });
    }
    // Puts the normal write function back when the object goes out of scope.
    ~FullFolder() { model::testing::SetWriteFunction(nullptr); }
    // Copying is forbidden, so that only one object resets the shared write function.
    FullFolder(const FullFolder&) = delete;
    FullFolder& operator=(const FullFolder&) = delete;
};

TEST_F(LinkE2eTest, ReadWhoseOutputFailsAfterTheTransferNamesTheBackupThatHoldsTheData) {
    const fs::path folder = Dir() / "full";
    fs::create_directories(folder);
    const fs::path out = folder / "out.dat";
    FullFolder full(folder);
    ToolRun run = Tool({"read", "--port", port, "--yes", "-o", out.string()});
    EXPECT_EQ(run.Status, kExitFailed) << run.Err;
    // There is one session and no read-back, so the entry frame is counted once.
    EXPECT_EQ(radio.EntryCount(), 1);
    EXPECT_FALSE(fs::exists(out));
    const auto backups = BackupFiles();
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_NE(run.Err.find("The data read from the radio are kept in the backup file: " +
                           backups[0].string()),
              std::string::npos)
        << run.Err;
    EXPECT_EQ(run.Err.find("completed successfully"), std::string::npos) << run.Err;
    // The backup holds the radio's memory.
    model::Document doc;
    model::SilentReporter silent;
    ASSERT_EQ(model::LoadDocument(doc, backups[0], model::VersionEnv{}, silent),
              model::LoadResult::Loaded);
    link::MemImage image{};
    link::EncodeImage(doc, image);
    // The backup really holds the radio's memory, up to 0x12F0.
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + 0x12F0, radio.Mem.begin()));

    // Without a backup, the message says that the data are lost and the radio must be read again.
    run = Tool({"read", "--port", port, "--yes", "--no-backup", "-o", out.string()});
    EXPECT_EQ(run.Status, kExitFailed) << run.Err;
    EXPECT_NE(run.Err.find("No backup copy holds the data read"), std::string::npos) << run.Err;
    // The backup count is still one, left over from the first run.
    EXPECT_EQ(BackupFiles().size(), 1u);
}

// ---- Trying again -------------------------------------------------------------------------------

TEST_F(LinkE2eTest, RetriesAnswerTheFailurePromptAndStartAgainFromTheEntryFrame) {
    // The radio's first reply comes 500 ms late: a read's five entry repeats outlast it, the
    // three of a write and of an information read do not.
    struct Case {
        const char* Name;
        std::vector<std::string> Args;
        int Retries;
        int Status;
    };
    // Shared argument lists; the --retries option is appended to a copy per case.
    const std::vector<std::string> write{"write", "--port", port, "--yes", DocFile().string()};
    const std::vector<std::string> info{"info", "--port", port};
    const Case cases[] = {
        {"write", write, 0, kExitFailed},
        {"write --retries 1", write, 1, kExitOk},
        {"info", info, 0, kExitFailed},
        {"info --retries 1", info, 1, kExitOk},
        {"read --retries 1 (not needed)",
         {"read", "--port", port, "--yes", "-o", Out().string()},
         1,
         kExitOk},
    };
    radio.Mem.fill(0x11);
    const link::MemImage before = radio.Mem;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        radio.ClearFaults();
        // With no request and no count given, the rule makes the radio's first reply arrive 500 ms
        // late.
        radio.AddFault(SimFaultRule{.Fault = SimFault::Slow, .DelayMs = 500});
        std::vector<std::string> args = c.Args;
        if (c.Retries > 0) {
            args.insert(args.end(), {"--retries", std::to_string(c.Retries)});
        }
        // Counters keep rising across cases, so each case measures its own change from these
        // values.
        const int entriesBefore = radio.EntryCount();
        const int writesBefore = radio.WriteCount();
        ToolRun run = Tool(args);
        EXPECT_EQ(run.Status, c.Status) << run.Err;
        const bool prompted =
            run.Err.find("Communication with the radio failed") != std::string::npos;
        // Reads never reach the failure prompt, because their entry repeats outlast the delay.
        EXPECT_EQ(prompted, c.Args[0] != "read") << run.Err;
        if (c.Status == kExitOk && prompted) {
            EXPECT_NE(
                run.Err.find("(answered " + std::string(c.Args[0] == "info" ? "Retry" : "OK") +
                             ": --retries " + std::to_string(c.Retries) + ", try 1)"),
                std::string::npos)
                << run.Err;
            // A successful retry starts again from the entry frame, so more entry frames are
            // counted.
            EXPECT_GT(radio.EntryCount() - entriesBefore, 4) << "the entry step ran again";
        }
        if (c.Args[0] == "write") {
            // A failed write sends no blocks at all; a successful one sends all 304.
            EXPECT_EQ(radio.WriteCount() - writesBefore, c.Status == kExitOk ? 304 : 0);
        }
        // The late reply is out of the way before the next case.
        RunUntil([] { return false; }, 600);
    }
    // Only the write that succeeded changed the memory, and it wrote the whole of it.
    EXPECT_EQ(radio.Mem, ExpectedAfterWrite(before)) << "written once, whole";
}

TEST_F(LinkE2eTest, AWriteThatFailsAgainAfterARetryStillSaysPartlyWritten) {
    // The first attempt gets blocks acknowledged, then block 0x0050 is never answered; the
    // attempt after the retry is not answered at all.
    radio.Mem.fill(0x11);
    // Block 0x0050 is never answered, so the first try fails after earlier blocks were stored.
    radio.AddFault(SimFaultRule{
        .Fault = SimFault::Silent, .On = SimRequest::Write, .Address = 0x0050, .Times = -1});
    // Skip = 1 lets the first entry frame be answered and silences every later one, so the retry
    // cannot even enter.
    radio.AddFault(
        SimFaultRule{.Fault = SimFault::Silent, .On = SimRequest::Enter, .Times = -1, .Skip = 1});
    ToolRun run = Write({"--yes", "--retries", "1"});
    EXPECT_EQ(run.Status, kExitPartlyWritten) << run.Err;
    EXPECT_NE(run.Err.find("partly written"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("--retries 1, try 1"), std::string::npos) << run.Err;
    // The first block was written before the failure, so the radio counts as partly written.
    EXPECT_NE(radio.Mem[0x0000], 0x11);
    EXPECT_EQ(radio.Mem[0x0050], 0x11);
}

TEST_F(LinkE2eTest, RetriesMustBeACountFromZero) {
    // A negative count, a non-number and a fraction are all refused as usage errors, before the
    // port is used.
    for (const char* value : {"-1", "x", "1.5"}) {
        SCOPED_TRACE(value);
        ToolRun run = Write({"--yes", "--retries", value});
        EXPECT_EQ(run.Status, kExitUsage) << run.Err;
    }
    EXPECT_EQ(radio.EntryCount(), 0);
}

// ---- Ctrl+C -------------------------------------------------------------------------------------

TEST_F(LinkE2eTest, CtrlCStopsTheTransferAtOnceAndLeavesTheRadio) {
    struct Case {
        const char* Name;
        bool Write;
        int Signal;
        int Status;
        const char* Says;
    };
    // An interrupted write exits with 3 and a "partly written" message; an interrupted read exits
    // with 1 and "cancelled".
    const Case cases[] = {
        {"write, SIGINT", true, SIGINT, 3, "partly written"},
        {"read, SIGINT", false, SIGINT, 1, "cancelled"},
        {"read, SIGTERM", false, SIGTERM, 1, "cancelled"},
    };
    // Runs the built tool as a separate process, so a real signal can be sent to it.
    const fs::path root = VELORAN_BUILD_ROOT;
    const QString cli =
        QString::fromStdString((root / VELORAN_DATA_VERSION / "veloran-cli").string());
    ASSERT_TRUE(fs::exists(cli.toStdString()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A radio on a line paced at 9600 baud, as a real one is: a full transfer takes seconds.
        link::SimRadio paced;
        paced.Mem = radio.Mem;
        // The first 0x1200 bytes are set to 0x5A, so the blocks a write reached can be told apart
        // from those it did not.
        std::fill(paced.Mem.begin(), paced.Mem.begin() + 0x1200, 0x5A);
        paced.Identity = radio.Identity;
        // A 2 ms turnaround on a paced line makes a full transfer last long enough to interrupt
        // it.
        paced.TurnaroundMs = 2;
        const link::MemImage before = paced.Mem;
        platform::SimPty line(platform::SimRadioPeer(paced, true));
        line.SetPaced(true);
        ASSERT_TRUE(line.Open());
        fs::remove(Out());

        // --root points the tool at the build folder, where its program files are found.
        QStringList args{"--root", QString::fromStdString(root.string())};
        if (c.Write) {
            args << "write"
                 << "--port" << line.SlavePath() << "--yes"
                 << "--no-backup" << QString::fromStdString(DocFile().string());
        } else {
            args << "read"
                 << "--port" << line.SlavePath() << "--yes"
                 << "--no-backup"
                 << "-o" << QString::fromStdString(Out().string());
        }
        QProcess tool;
        // The tool talks to the paced radio through the slave side of this test's own
        // pseudo-terminal.
        tool.start(cli, args);
        ASSERT_TRUE(tool.waitForStarted(5000));
        // The signal is sent once 30 blocks have passed, so the transfer is surely under way.
        // RunUntil keeps the event loop turning, and that loop serves the radio.
        ASSERT_TRUE(RunUntil(
            [&] { return (c.Write ? paced.WriteCount() : paced.ReadCount()) >= 30; }, 20000));
        ::kill(static_cast<pid_t>(tool.processId()), c.Signal);
        QElapsedTimer sinceSignal;
        sinceSignal.start();
        ASSERT_TRUE(RunUntil([&] { return tool.state() == QProcess::NotRunning; }, 5000));
        const std::string err = tool.readAllStandardError().toStdString();
        // A normal exit shows that the tool handled the signal itself and was not killed by it.
        EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit) << err;
        EXPECT_EQ(tool.exitCode(), c.Status) << err;
        EXPECT_NE(err.find(c.Says), std::string::npos) << err;
        EXPECT_EQ(err.find("completed successfully"), std::string::npos) << err;
        // The tool must stop within a second of the signal, without finishing the current
        // transfer.
        EXPECT_LT(sinceSignal.elapsed(), 1000) << "stops at once";
        // The radio was told that the exchange is over and is out of programming mode.
        ASSERT_TRUE(RunUntil([&] { return paced.LeaveCount() == 1; }, 2000));
        EXPECT_FALSE(paced.InProgrammingMode());
        if (c.Write) {
            // Fewer than 100 of the 304 blocks were sent.
            EXPECT_LT(paced.WriteCount(), 100);
            EXPECT_NE(paced.Mem[0x0000], 0x5A) << "the first block is written";
            // Address 0x11F0 is in the last block set to 0x5A, and it is never reached.
            EXPECT_EQ(paced.Mem[0x11F0], 0x5A) << "the end of the memory is not";
        } else {
            EXPECT_LT(paced.ReadCount(), 100);
            EXPECT_FALSE(fs::exists(Out())) << "no output file";
            // An interrupted read changes nothing in the radio and leaves no output file.
            EXPECT_EQ(paced.Mem, before);
        }
    }
}

}  // namespace
}  // namespace veloran::cli
