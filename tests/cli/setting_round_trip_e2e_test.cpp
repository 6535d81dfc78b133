// A document edited with the tool's named set on every feature screen, written to the simulated
// radio and read back, end to end through the real driver on a pseudo-terminal.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_app.h"
#include "cli/tool_test_support.h"
#include "common/test_paths.h"
#include "link/memory_map.h"
#include "link/sim_radio.h"
#include "platform/qt_app.h"
#include "platform/sim_pty.h"
#include "shell/lang_text.h"

namespace veloran::cli {
namespace {

namespace fs = std::filesystem;
using testfiles::ReadBytes;
using tooltest::ToolRun;

class SettingRoundTrip : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { veloran::testing::TestApp(); }

    void SetUp() override {
        radio.Identity.Model = "ZT515";
        radio.Identity.BandCode = 0;  // 400 - 470 MHz, the band of a new document
        radio.Identity.Version = "V200";
        radio.TurnaroundMs = 0;
        m_pty = std::make_unique<platform::SimPty>(platform::SimRadioPeer(radio, false));
        ASSERT_TRUE(m_pty->Open()) << m_pty->ErrorText().toStdString();
        port = m_pty->SlavePath().toStdString();
    }
    void TearDown() override { m_pty.reset(); }

    int Tool(std::vector<std::string> args) {
        const tooltest::ToolRun run = tooltest::RunToolAt(VELORAN_BUILD_ROOT, std::move(args));
        lastErr = run.Err;
        return run.Status;
    }
    std::string Text(int id) const {
        return shell::LangTextFromFile(
            fs::path(VELORAN_BUILD_ROOT) / "V200" / "language" / "english.ini", id);
    }
    fs::path Path(const std::string& name) const { return m_dir / name; }

    link::SimRadio radio;
    std::string port;
    std::string lastErr;

  private:
    testfiles::ScratchDir m_scratch;
    const fs::path m_dir = m_scratch.path();
    std::unique_ptr<platform::SimPty> m_pty;
};

TEST_F(SettingRoundTrip, EditedSettingsComeBackFromTheRadioByteForByte) {
    const std::string doc = Path("doc.dat").string();
    ASSERT_EQ(Tool({"new", "-o", doc}), kExitOk) << lastErr;
    // The radio starts out holding the unedited document.
    ASSERT_EQ(Tool({"encode", doc, "-o", Path("doc.mem").string()}), kExitOk) << lastErr;
    const auto mem = ReadBytes(Path("doc.mem"));
    ASSERT_EQ(mem.size(), radio.Mem.size());
    std::copy(mem.begin(), mem.end(), radio.Mem.begin());

    const std::vector<std::pair<std::string, std::string>> edits = {
        // optional features
        {"FreStep", "12.5K"},
        {"Tot", "60"},
        {"SqlLevel", "3"},
        {"VoxToneEnable", "1"},
        {"PowerOnText", "HELLO"},
        {"ChDisplayMode", Text(16041)},
        // DTMF
        {"DtmfSignal", Text(18042)},
        {"MidCode", "#"},
        {"DtmfMem3", "12AB*#"},
        {"DtmfMem16", "0123456789ABCD*#"},
        {"PttIdBot", "123"},
        {"PttIdEot", "45"},
        {"StunCode", "9A9"},
        {"KillCode", "9B9"},
        // embedded message
        {"EmbMsgLine0", "ON AIR"},
        {"EmbMsgLine3", "73 de Veloran~"},
        // FM memories
        {"RadioFre5", "87.5"},
        {"RadioFre20", "108"},
        {"RadioCurCh", "20"},
    };
    for (const auto& [name, value] : edits) {
        ASSERT_EQ(Tool({"set", doc, name, value}), kExitOk) << name << ": " << lastErr;
    }

    ASSERT_EQ(Tool({"write", "--port", port, doc, "--yes"}), kExitOk) << lastErr;
    const std::string out = Path("out.dat").string();
    ASSERT_EQ(Tool({"read", "--port", port, "-o", out, "--yes"}), kExitOk) << lastErr;
    // What came back is what the document's memory image decodes to: the same bytes as an
    // encode and decode of the edited file without the radio (the image does not carry the text
    // of an unused FM memory, so the data file itself is not the measure there).
    ASSERT_EQ(Tool({"encode", doc, "-o", Path("sent.mem").string()}), kExitOk) << lastErr;
    const std::string expected = Path("expected.dat").string();
    ASSERT_EQ(Tool({"decode", Path("sent.mem").string(), "-o", expected}), kExitOk) << lastErr;
    const auto back = ReadBytes(out);
    const auto want = ReadBytes(expected);
    ASSERT_EQ(back.size(), want.size());
    std::vector<std::size_t> differences;
    for (std::size_t i = 0; i < want.size(); ++i) {
        if (back[i] != want[i]) {
            differences.push_back(i);
        }
    }
    EXPECT_EQ(differences, std::vector<std::size_t>{});
    // And every edited setting reads back as it was set.
    for (const auto& [name, value] : edits) {
        SCOPED_TRACE(name);
        std::ostringstream shown;
        std::ostringstream err;
        RunCli({"--root", VELORAN_BUILD_ROOT, "get", out, name}, shown, err);
        EXPECT_EQ(shown.str(), (name == "RadioFre5"    ? std::string("87.50000")
                                : name == "RadioFre20" ? std::string("108.00000")
                                                       : value) +
                                   "\n")
            << name;
    }
}

}  // namespace
}  // namespace veloran::cli
