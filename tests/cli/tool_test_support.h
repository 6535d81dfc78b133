#pragma once
// Shared pieces of the command-line tool's tests: running the tool in this process, a private
// installation for it to use as --root, and data files written and read through the core.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/cli_app.h"
#include "codec/frequency.h"
#include "common/test_files.h"
#include "common/test_paths.h"
#include "model/data_file.h"
#include "model/document.h"
#include "model/radio_data.h"
#include "model/version_table.h"
#include "platform/desktop_settings.h"
#include "shell/lang_text.h"
#include "shell/new_document.h"

namespace veloran::cli::tooltest {

namespace fs = std::filesystem;

/// What one run of the tool gave: its exit status and both output streams.
struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

/// Runs the tool with exactly these arguments.
inline ToolRun RunTool(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    ToolRun run;
    run.status = RunCli(args, out, err);
    run.out = out.str();
    run.err = err.str();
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
    env.programFolder = root / VELORAN_DATA_VERSION;
    env.areaNo = area;
    env.systemLanguageChinese = platform::SystemLanguage() == shell::kLanguageChinese;
    env.version.versions = model::LoadVersionTable(root);
    env.version.rootFolder = root;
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

}  // namespace veloran::cli::tooltest
