#pragma once
// Shared pieces of the command-line tool's tests: running the tool in this process, a private
// installation for it to use as --root, and data files written and read through the core.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/cli_app.h"
#include "codec/frequency.h"
#include "common/test_files.h"
#include "common/test_paths.h"
#include "link/memory_map.h"
#include "link/sim_radio.h"
#include "model/data_file.h"
#include "model/document.h"
#include "model/radio_data.h"
#include "model/version_table.h"
#include "platform/desktop_settings.h"
#include "platform/qt_app.h"
#include "platform/sim_pty.h"
#include "shell/lang_text.h"
#include "shell/new_document.h"

namespace veloran::cli::tooltest {

namespace fs = std::filesystem;

/// What one run of the tool gave: its exit status, both output streams and how long it took.
struct ToolRun {
    int Status = -1;
    std::string Out;
    std::string Err;
    std::int64_t ElapsedMs = 0;
};

/// Runs the tool with exactly these arguments.
inline ToolRun RunTool(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    ToolRun run;
    const auto start = std::chrono::steady_clock::now();
    run.Status = RunCli(args, out, err);
    run.ElapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    run.Out = out.str();
    run.Err = err.str();
    return run;
}

/// Runs the tool on the installation at root.
inline ToolRun RunToolAt(const fs::path& root, std::vector<std::string> args) {
    args.insert(args.begin(), {"--root", root.string()});
    return RunTool(args);
}

/// A private installation: the language files of the source tree in the program folder, the
/// version table, the Init folder, and a language choice in language/mysetup.ini (English unless
/// SetLanguage says otherwise; not a first run).
class ToolRoot {
  public:
    explicit ToolRoot(fs::path at) : m_root(std::move(at)) {
        const fs::path resources = fs::path(VELORAN_SOURCE_DIR) / "resources";
        fs::create_directories(Program() / "Init");
        fs::copy(resources / "language", Program() / "language");
        fs::copy_file(resources / "root" / "Version.ini", m_root / "Version.ini");
        SetLanguage(shell::kLanguageEnglish);
    }

    const fs::path& path() const { return m_root; }
    fs::path Program() const { return m_root / VELORAN_DATA_VERSION; }

    void SetLanguage(int language) const {
        testfiles::WriteText(
            m_root / "language" / "mysetup.ini",
            "[language]\nIsFirstRun=0\nCurrentLanguage=" + std::to_string(language) + "\n");
    }
    /// The text of message id in the installation's file of the language.
    std::string Text(int id, int language = shell::kLanguageEnglish) const {
        return shell::LangTextFromFile(Program() / "language" / shell::LanguageFileName(language),
                                       id);
    }

  private:
    fs::path m_root;
};

/// The base of the tool's test fixtures: a scratch folder per test holding a private installation
/// in "root". m_dir and m_root name the two folders.
class ToolTest : public ::testing::Test {
  protected:
    ToolRun Run(std::vector<std::string> args) const { return RunToolAt(m_root, std::move(args)); }
    fs::path Path(const std::string& name) const { return m_dir / name; }
    std::string Text(int id, int language = shell::kLanguageEnglish) const {
        return m_installation.Text(id, language);
    }
    void SetLanguage(int language) const { m_installation.SetLanguage(language); }
    fs::path Program() const { return m_installation.Program(); }

    testfiles::ScratchDir m_scratch;
    const fs::path m_dir = m_scratch.path();
    ToolRoot m_installation{m_dir / "root"};
    const fs::path m_root = m_installation.path();
};

/// A new document of the band (the default band when empty) and area, as the core builds it for
/// the installation at root.
inline model::Document CoreNewDocument(const fs::path& root, const std::string& band = {},
                                       int area = 1) {
    model::Document doc;
    if (!band.empty()) {
        doc.Band = codec::MakeBandState(band);
    }
    model::NewDocumentEnv env;
    env.ProgramFolder = root / VELORAN_DATA_VERSION;
    env.AreaNo = area;
    env.SystemLanguageChinese = platform::SystemLanguage() == shell::kLanguageChinese;
    env.Version.Versions = model::LoadVersionTable(root);
    env.Version.RootFolder = root;
    model::SilentReporter silent;
    shell::NewDocument(doc, env, silent);
    return doc;
}

/// Writes data as a data file tagged with tag (this program's data version unless given).
inline void WriteRecord(const fs::path& file, model::RadioData data,
                        std::string_view tag = model::kProgramDataVersion) {
    data.DataVersion.Set(tag);
    ASSERT_EQ(model::WriteRecordFile(file, model::ToFileImage(data)), model::FileError::None);
}

/// The image of a data file; a failed read fails the test.
inline model::RadioImage ReadImage(const fs::path& file) {
    model::RadioImage image{};
    EXPECT_EQ(model::ReadRecordFile(file, image), model::FileError::None) << file;
    return image;
}

/// The record of a data file; a failed read fails the test.
inline model::RadioData ReadRecord(const fs::path& file) {
    return model::FromFileImage(ReadImage(file));
}

/// Standard input replaced by /dev/null while the object lives: no question goes to a terminal.
class NoTerminalInput {
  public:
    NoTerminalInput() : m_saved(::dup(STDIN_FILENO)) {
        const int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, STDIN_FILENO);
        ::close(null);
    }
    ~NoTerminalInput() {
        ::dup2(m_saved, STDIN_FILENO);
        ::close(m_saved);
    }
    NoTerminalInput(const NoTerminalInput&) = delete;
    NoTerminalInput& operator=(const NoTerminalInput&) = delete;

  private:
    int m_saved;
};

/// The base of the tests of the tool on simulated radios, served through pseudo-terminals on the
/// test's event loop: the built installation as root, a scratch folder per test (prefix, process
/// and test name) that also takes the backups (XDG_DATA_HOME), and a new document saved as
/// DocFile() whose image is docImage.
class SimRadioToolTest : public ::testing::Test {
  protected:
    explicit SimRadioToolTest(std::string prefix) : m_prefix(std::move(prefix)) {}

    static void SetUpTestSuite() { veloran::testing::TestApp(); }

    void SetUp() override {
        m_dir = fs::temp_directory_path() /
                (m_prefix + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_root = VELORAN_BUILD_ROOT;
        if (const char* previous = std::getenv("XDG_DATA_HOME")) {
            m_previousDataHome = previous;
        }
        ::setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);

        model::Document doc;
        model::NewDocumentEnv env;
        env.ProgramFolder = m_root / VELORAN_DATA_VERSION;
        model::SilentReporter silent;
        shell::NewDocument(doc, env, silent);
        doc.DocFileName = DocFile().string();
        ASSERT_TRUE(model::SaveDocument(doc, silent));
        docImage.fill(0xFF);
        link::EncodeImage(doc, docImage);
    }

    void TearDown() override {
        fs::remove_all(m_dir);
        if (m_previousDataHome) {
            ::setenv("XDG_DATA_HOME", m_previousDataHome->c_str(), 1);
        } else {
            ::unsetenv("XDG_DATA_HOME");
        }
        m_previousDataHome.reset();
    }

    /// Makes radio a ZT515 of the document's band (400 - 470 MHz) holding the document's image,
    /// answering at once.
    void HoldTheDocument(link::SimRadio& radio) const {
        radio.Mem = docImage;
        radio.Identity.Model = "ZT515";
        radio.Identity.BandCode = 0;  // 400 - 470 MHz, the band of a new document
        radio.Identity.Version = VELORAN_DATA_VERSION;
        radio.TurnaroundMs = 0;
    }

    ToolRun Tool(std::vector<std::string> args, const fs::path& root = {}) const {
        return RunToolAt(root.empty() ? m_root : root, std::move(args));
    }

    fs::path Dir() const { return m_dir; }
    fs::path DocFile() const { return m_dir / "doc.dat"; }
    fs::path Root() const { return m_root; }

    link::MemImage docImage{};

  private:
    std::string m_prefix;
    fs::path m_dir;
    fs::path m_root;
    std::optional<std::string> m_previousDataHome;
};

}  // namespace veloran::cli::tooltest
