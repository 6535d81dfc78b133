#pragma once
// The window program's set-up shared by the tests that run the whole application: a copy of the
// laid-out installation and the environment that points the program at it.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "common/test_files.h"
#include "common/test_paths.h"
#include "model/report.h"
#include "shell/lang_text.h"
#include "ui/app_controller.h"
#include "ui_app.h"

namespace veloran::uitest {

/// Puts the settings records as the program folder ships them into program, replacing any there.
inline void CopyShippedRecords(const std::filesystem::path& program) {
    namespace fs = std::filesystem;
    const fs::path shipped = fs::path(VELORAN_SOURCE_DIR) / "resources" / "records";
    for (const char* record : {"Setting.ini", "BatchFun.ini", "Habit.ini"}) {
        fs::copy_file(shipped / record, program / record, fs::copy_options::overwrite_existing);
    }
}

/// A copy of the laid-out installation (without the executables), so that the settings the
/// program writes stay in the test's folder. The settings records come as the installation
/// ships them.
inline void CopyInstallation(const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    const fs::path buildRoot(VELORAN_BUILD_ROOT);
    fs::create_directories(to / VELORAN_DATA_VERSION);
    fs::copy(buildRoot / "Version.ini", to / "Version.ini");
    fs::copy(buildRoot / "language", to / "language", fs::copy_options::recursive);
    for (const char* folder : {"language", "Init", "PIC", "help"}) {
        fs::copy(buildRoot / VELORAN_DATA_VERSION / folder, to / VELORAN_DATA_VERSION / folder,
                 fs::copy_options::recursive);
    }
    CopyShippedRecords(to / VELORAN_DATA_VERSION);
}

/// The environment of a program installed in dir/root with its settings in dir: English, messages
/// to reporter, no serial devices. The language file is loaded (SetLangFile({}) undoes it).
inline ui::AppEnv InstalledEnv(const std::filesystem::path& dir, model::Reporter& reporter) {
    const std::filesystem::path root = dir / "root";
    CopyInstallation(root);
    ui::AppEnv env;
    env.Folders = shell::SettingsFolders{root, root / VELORAN_DATA_VERSION, dir / "config"};
    env.State.Versions = model::LoadVersionTable(root);
    env.State.CurrentLanguage = env.State.PrevLanguage = 1;
    shell::SetLangFile(env.Folders.Program / "language" / shell::LanguageFileName(1));
    env.GeometryFile = QString::fromStdString((dir / "window.ini").string());
    env.BackupFolder = dir / "backups";
    env.Reporter = &reporter;
    env.ListDevices = [] { return std::vector<platform::SerialDevice>{}; };
    return env;
}

/// Opens the first document and shows the window at width x height; whether it became the active
/// window.
inline bool ShowFirstDocument(ui::AppController& app, int width, int height) {
    app.LoadFirstDocument();
    app.Window().resize(width, height);
    app.Window().show();
    app.Window().activateWindow();
    return RunUntil([&app] { return app.Window().isActiveWindow(); }, 2000);
}

/// The base of the tests that walk every screen of the running program: an installed program in
/// the test's scratch folder with every screen able to open (no batch item chosen, a radio with
/// DTMF connected before), its first document shown at 1100 x 760. Base is ::testing::Test or
/// ::testing::TestWithParam<...>.
template <class Base = ::testing::Test>
class EveryScreenTest : public Base {
  protected:
    /// Starts the program in language (shell::kLanguageEnglish or kLanguageChinese).
    void StartApp(int language = shell::kLanguageEnglish) {
        App();
        env = InstalledEnv(dir.path(), reporter);
        env.State.CurrentLanguage = env.State.PrevLanguage = language;
        shell::SetLangFile(env.Folders.Program / "language" / shell::LanguageFileName(language));
        env.State.BatchFlags.fill(false);
        env.State.StickyFeatureBits = {0, 0, 0, 1};  // DTMF offered: every screen opens
        app = std::make_unique<ui::AppController>(env);
        ASSERT_TRUE(ShowFirstDocument(*app, 1100, 760));
    }
    void TearDown() override {
        app.reset();
        shell::SetLangFile({});
    }

    testfiles::ScratchDir dir;
    model::RecordingReporter reporter;
    ui::AppEnv env;
    std::unique_ptr<ui::AppController> app;
};

}  // namespace veloran::uitest
