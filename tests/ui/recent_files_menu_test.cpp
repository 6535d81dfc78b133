// File › Recent Files in the window, driven through its menu entries: the files opened and saved
// listed newest first, an entry opening its file as File › Open does, a file that is gone taken
// off the list, and the list kept across a restart.

#include "ui/recent_files_menu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <filesystem>
#include <memory>

#include "codec/message_ids.h"
#include "common/test_files.h"
#include "model/data_file.h"
#include "model/version_table.h"
#include "shell/lang_text.h"
#include "shell/new_document.h"
#include "ui/app_controller.h"
#include "ui/app_test_support.h"
#include "ui/ui_text.h"
#include "ui_app.h"

namespace veloran::ui {
namespace {

namespace fs = std::filesystem;
using model::Answer;
using shell::Command;
using uitest::App;

// Builds an installed environment in a scratch folder, replaces the open, save and backup dialogs
// with the paths stored in the fixture, and saves two documents that the tests open.
class RecentFilesMenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        App();
        env = uitest::InstalledEnv(dir.path(), reporter);
        // Each hook ignores the folder it is given and returns the member's value at call time, so
        // a test stores the path before it triggers the command.
        env.ChooseOpenPath = [this](const fs::path&) { return openPath; };
        env.ChooseSavePath = [this](const fs::path&) { return savePath; };
        env.ChooseBackup = [this](const fs::path&) { return backupPath; };
        // Two documents told apart by their squelch level; the second in a folder whose name
        // holds a blank, an '&' and Chinese text.
        first = SaveDocument(dir / "first_one.dat", 3);
        // This folder name holds an '&', which the menu text has to escape.
        second = SaveDocument(dir / "R&D 对讲机" / "second.dat", 5);
    }
    void TearDown() override {
        // The controller is destroyed first, while the language file is still set. SetLangFile({})
        // then leaves no language behind for the next test.
        app.reset();
        shell::SetLangFile({});
    }

    // Makes a ZT515 document in the 400 - 470 MHz band, sets the squelch level that tells it
    // apart, creates the parent folders and saves it. The path is returned even when the save
    // fails, but the EXPECT then marks the test failed.
    fs::path SaveDocument(const fs::path& path, int sqlLevel) {
        model::Document doc;
        model::SilentReporter silent;
        doc.CurModel = "ZT515";
        doc.Band.FreBandText = "400 - 470 MHz";
        // The band is derived from the text set just above before NewDocument fills the document.
        codec::GetFreBand(doc.Band, silent);
        shell::NewDocument(doc, model::NewDocumentEnv{}, silent);
        doc.Working.RadioSetting.OptFeature.SqlLevel = sqlLevel;
        doc.DocFileName = path.string();
        fs::create_directories(path.parent_path());
        EXPECT_TRUE(model::SaveDocument(doc, silent));
        return path;
    }

    // Every Start builds a new controller from the same env, so the folders holding the stored
    // recent list carry over; this is how the restart test works.
    void Start(const std::optional<fs::path>& file = std::nullopt) {
        app = std::make_unique<AppController>(env);
        app->LoadFirstDocument(file);
        app->Window().resize(900, 600);
        app->Window().show();
    }
    // The path is stored before File › Open is triggered, because the open hook returns whatever
    // openPath holds at that moment.
    void OpenThroughTheDialog(const fs::path& path) {
        openPath = path;
        app->Window().Action(Command::FileOpen)->trigger();
    }
    QMenu* Recent() { return app->Window().Submenu(Command::FileRecent); }
    /// The submenu as it opens: its entries, separators left out.
    QList<QAction*> Entries() {
        QMenu* menu = Recent();
        // Emitting aboutToShow fills the submenu as opening it would, so the entries read next are
        // current.
        emit menu->aboutToShow();
        QList<QAction*> entries;
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator()) {
                entries << action;
            }
        }
        return entries;
    }
    /// The files listed, from the entries' tooltips (each the full path), newest first.
    std::vector<fs::path> Listed() {
        std::vector<fs::path> files;
        for (QAction* action : Entries()) {
            // Only actions named mnuRecentFile… stand for files; the empty marker and the Clear
            // entry are skipped.
            if (action->objectName().startsWith("mnuRecentFile")) {
                files.emplace_back(action->toolTip().toStdString());
            }
        }
        return files;
    }
    // Returns null when no current entry has that name.
    QAction* Entry(const QString& name) {
        for (QAction* action : Entries()) {
            if (action->objectName() == name) {
                return action;
            }
        }
        return nullptr;
    }
    // The squelch level tells which document is loaded: 3 for first, 5 for second.
    int SqlLevel() { return app->Doc().Working.RadioSetting.OptFeature.SqlLevel; }
    QString Title() { return app->Window().windowTitle(); }

    testfiles::ScratchDir dir;
    AppEnv env;
    model::RecordingReporter reporter;
    std::optional<fs::path> openPath;
    std::optional<fs::path> savePath;
    std::optional<fs::path> backupPath;
    fs::path first;
    fs::path second;
    std::unique_ptr<AppController> app;
};

TEST_F(RecentFilesMenuTest, TheSubmenuFollowsOpenInTheFileMenu) {
    Start();
    QStringList names;
    for (QAction* action : app->Window().Menu("mnuFile")->actions()) {
        names << action->objectName();
    }
    ASSERT_GE(names.size(), 3);
    // Only the first three actions are checked, so entries after Recent Files may change freely.
    EXPECT_EQ(names.mid(0, 3), (QStringList{"mnuFileNew", "mnuFileOpen", "mnuFileRecent"}));
    QAction* item = app->Window().Action(Command::FileRecent);
    EXPECT_EQ(item->menu(), Recent());
    EXPECT_EQ(item->text(), Text(msg::MenuRecentFiles));
}

// With nothing opened yet, the submenu holds just the empty marker and Clear, and both are
// disabled.
TEST_F(RecentFilesMenuTest, AnEmptyListShowsOneDisabledEntryAndNothingToClear) {
    Start();
    const auto entries = Entries();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0]->objectName(), "mnuRecentEmpty");
    EXPECT_EQ(entries[0]->text(), Text(msg::MenuRecentEmpty));
    EXPECT_FALSE(entries[0]->isEnabled());
    EXPECT_EQ(entries[1]->objectName(), "mnuRecentClear");
    EXPECT_EQ(entries[1]->text(), Text(msg::MenuClearRecent));
    EXPECT_FALSE(entries[1]->isEnabled());
}

TEST_F(RecentFilesMenuTest, OpenedFilesAreListedNewestFirstAndAnEntryOpensItsFile) {
    Start();
    // first is opened, then second, so second is the newest: it is listed first and its level of 5
    // is loaded.
    OpenThroughTheDialog(first);
    OpenThroughTheDialog(second);
    ASSERT_EQ(SqlLevel(), 5);
    EXPECT_EQ(Listed(), (std::vector<fs::path>{second, first}));
    QAction* newest = Entry("mnuRecentFile1");
    ASSERT_NE(newest, nullptr);
    // The number is the access key; an '&' of the folder is doubled so that the menu shows it
    // (a long folder is cut in the middle); the tooltip gives the whole path.
    EXPECT_TRUE(newest->text().startsWith("&1 second.dat  (/")) << newest->text().toStdString();
    EXPECT_TRUE(newest->text().endsWith(QString::fromUtf8("/R&&D 对讲机)")))
        << newest->text().toStdString();
    EXPECT_EQ(newest->toolTip(), QString::fromStdString(second.string()));

    // Entry 2 is first. Opening it must show no message, load level 3, put the file name in the
    // title, open the channel grid and move first to the top.
    Entry("mnuRecentFile2")->trigger();
    EXPECT_TRUE(reporter.Shown.empty());
    EXPECT_EQ(SqlLevel(), 3);
    EXPECT_TRUE(Title().endsWith(":first_one.dat]")) << Title().toStdString();
    EXPECT_NE(app->Window().FindChildWindow(QString::fromUtf8(shell::kScreenChannelGrid.data())),
              nullptr);
    EXPECT_EQ(Listed(), (std::vector<fs::path>{first, second}));
}

TEST_F(RecentFilesMenuTest, AModifiedDocumentIsAskedAboutFirst) {
    Start();
    OpenThroughTheDialog(first);
    OpenThroughTheDialog(second);
    // Changing the level directly makes the document modified, so the next open asks about saving.
    app->Doc().Working.RadioSetting.OptFeature.SqlLevel = 9;

    // Cancel at SaveChanges keeps both the modified document and the list order.
    reporter.Answers = {Answer::Cancel};
    Entry("mnuRecentFile2")->trigger();
    EXPECT_EQ(reporter.Ids(), std::vector<int>{msg::SaveChanges});
    EXPECT_EQ(SqlLevel(), 9);
    EXPECT_EQ(Listed(), (std::vector<fs::path>{second, first}));

    // Yes saves the changes into the open file first, then opens the other one.
    reporter = {};
    // Yes answers SaveChanges, and Ok answers the ConfirmSave that follows it.
    reporter.Answers = {Answer::Yes, Answer::Ok};
    Entry("mnuRecentFile2")->trigger();
    EXPECT_EQ(reporter.Ids(), (std::vector<int>{msg::SaveChanges, msg::ConfirmSave}));
    EXPECT_EQ(SqlLevel(), 3);
    model::Document saved;
    // Reading second back from disk shows that the 9 was saved there before first was opened.
    ASSERT_EQ(model::LoadDocument(saved, second, model::VersionEnv{}, reporter),
              model::LoadResult::Loaded);
    EXPECT_EQ(saved.Working.RadioSetting.OptFeature.SqlLevel, 9);
    EXPECT_EQ(Listed(), (std::vector<fs::path>{first, second}));
}

TEST_F(RecentFilesMenuTest, AFileThatIsGoneIsNamedAndLeavesTheListButNotTheDocument) {
    Start();
    OpenThroughTheDialog(first);
    OpenThroughTheDialog(second);
    app->Doc().Working.RadioSetting.OptFeature.SqlLevel = 9;
    // The file is removed after it has been listed, so its entry now points to nothing.
    fs::remove(first);

    Entry("mnuRecentFile2")->trigger();
    ASSERT_EQ(reporter.Ids(), std::vector<int>{msg::RecentFileMissing});  // no 9006 before it
    // The message's last piece carries the missing path as its only argument.
    EXPECT_EQ(reporter.Shown[0].Pieces.back().Args, std::vector<std::string>{first.string()});
    EXPECT_EQ(SqlLevel(), 9);
    // The title keeps second with its "*", so the unsaved change is kept.
    EXPECT_TRUE(Title().endsWith(":second.dat*]")) << Title().toStdString();
    EXPECT_EQ(Listed(), std::vector<fs::path>{second});
    // The removal is stored as well, not only dropped from the menu.
    EXPECT_EQ(shell::ReadRecentFiles(env.Folders).Entries(), std::vector<fs::path>{second});
}

TEST_F(RecentFilesMenuTest, TheListSurvivesARestartAndClearEmptiesIt) {
    // A file given at start counts as opened; a file saved under a new name is listed; a backup
    // opened from File › Backups becomes untitled and is not.
    Start(first);
    // Save As under a new name puts saved_as.dat on top of first, which was opened at start.
    savePath = dir / "saved_as.dat";
    app->Window().Action(Command::FileSaveAs)->trigger();
    ASSERT_TRUE(fs::exists(dir / "saved_as.dat"));
    // File › Backups loads second's contents (level 5) as an untitled document, and second does
    // not join the list.
    backupPath = second;
    app->Window().Action(Command::FileBackups)->trigger();
    ASSERT_EQ(SqlLevel(), 5);
    ASSERT_TRUE(app->Doc().DocUntitled);
    const std::vector<fs::path> expected{dir / "saved_as.dat", first};
    EXPECT_EQ(Listed(), expected);

    // Destroying the controller and starting with no file imitates a restart, so the list must
    // come back from storage.
    app.reset();
    Start();
    EXPECT_EQ(Listed(), expected);
    QAction* clear = Entry("mnuRecentClear");
    ASSERT_NE(clear, nullptr);
    ASSERT_TRUE(clear->isEnabled());
    clear->trigger();
    // After Clear, the first entry is the empty marker again.
    EXPECT_EQ(Entries().front()->objectName(), "mnuRecentEmpty");

    app.reset();
    // A second restart shows that the cleared list was stored as well.
    Start();
    EXPECT_TRUE(Listed().empty());
}

TEST_F(RecentFilesMenuTest, EntriesAreTextedInTheLanguageInForce) {
    // Both the current and the previous language are set to 2, and its file is loaded before
    // Start, so the menus are built in that language from the start.
    env.State.CurrentLanguage = env.State.PrevLanguage = 2;
    shell::SetLangFile(env.Folders.Program / "language" / shell::LanguageFileName(2));
    Start();
    const auto entries = Entries();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0]->text(), QString::fromUtf8("（无）"));
    EXPECT_EQ(entries[1]->text(), QString::fromUtf8("清除最近使用的文件(&C)"));
    EXPECT_EQ(app->Window().Action(Command::FileRecent)->text(),
              QString::fromUtf8("最近使用的文件(&R)"));
}

}  // namespace
}  // namespace veloran::ui
