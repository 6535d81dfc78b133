// The backups dialog: rows newest first in the language in force, Open by key and by button, and
// the empty folder.

#include "ui/backups_dialog.h"
#include "common/test_paths.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "codec/message_ids.h"
#include "common/test_files.h"
#include "shell/lang_text.h"
#include "shell/sample_radio.h"
#include "ui/ui_app.h"
#include "ui/ui_text.h"

namespace veloran::ui {
namespace {

namespace fs = std::filesystem;

// Each test keeps its backups in its own scratch folder. TearDown unloads the language file so the
// next test does not start in the language this one left loaded.
class BackupsDialogTest : public ::testing::Test {
  protected:
    void SetUp() override { uitest::App(); }
    void TearDown() override { shell::SetLangFile({}); }

    // Loads the language file from the build's installation rather than from a copy. 1 and 2 are
    // the two languages the tests loop over.
    static void UseLanguage(int language) {
        shell::SetLangFile(fs::path(VELORAN_BUILD_ROOT) / VELORAN_DATA_VERSION / "language" /
                           shell::LanguageFileName(language));
    }
    /// Two backups: a read at 10:15 and a written one at 11:00.
    void KeepTwo() {
        model::Document doc = shell::SampleRadioDocument();
        shell::KeepBackup(dir.path(), shell::BackupKind::Read, doc,
                          shell::BackupTime{2026, 12, 13, 10, 15, 0});
        // The second backup gets a different model name, so the rows can be told apart by their
        // model column. The newer row must show ZT515G.
        doc.CurModel = "ZT515G";
        shell::KeepBackup(dir.path(), shell::BackupKind::Written, doc,
                          shell::BackupTime{2026, 12, 13, 11, 0, 0});
    }

    testfiles::ScratchDir dir;
};

// The 11:00 written backup must come before the 10:15 read one, and the kind column is re-worded
// for each language. The last check makes sure the two kinds read differently, so a swap of Read
// and Written would not pass unseen.
TEST_F(BackupsDialogTest, ListsNewestFirstInTheLanguageInForce) {
    KeepTwo();
    for (int language : {1, 2}) {
        SCOPED_TRACE(language);
        UseLanguage(language);
        // The dialog is built after the language is loaded, so its texts come from that language's
        // file.
        BackupsDialog dialog(dir.path());
        EXPECT_EQ(dialog.windowTitle(), Text(msg::BackupsCaption));
        QTreeWidget* list = dialog.List();
        ASSERT_EQ(list->topLevelItemCount(), 2);
        EXPECT_EQ(list->headerItem()->text(1), Text(msg::BackupsKindColumn));
        EXPECT_EQ(list->topLevelItem(0)->text(0), "2026-12-13 11:00:00");
        EXPECT_EQ(list->topLevelItem(0)->text(1), Text(msg::BackupKindWritten));
        EXPECT_EQ(list->topLevelItem(0)->text(2), "ZT515G");
        EXPECT_EQ(list->topLevelItem(0)->text(3).toStdString(),
                  shell::SampleRadioDocument().Band.FreBandText);
        EXPECT_EQ(list->topLevelItem(1)->text(1), Text(msg::BackupKindRead));
        EXPECT_EQ(list->currentItem(), list->topLevelItem(0));
        EXPECT_NE(Text(msg::BackupKindRead), Text(msg::BackupKindWritten));
    }
}

TEST_F(BackupsDialogTest, EnterOnARowAndOpenChooseItCloseChoosesNothing) {
    KeepTwo();
    UseLanguage(1);
    // The expected paths rely on ListBackups giving the dialog's row order, newest at index 0.
    const auto entries = shell::ListBackups(dir.path());
    {
        BackupsDialog dialog(dir.path());
        dialog.show();
        // One Down from the preselected first row reaches the older backup, entries[1]. Enter on
        // it chooses it and accepts.
        QTest::keyClick(dialog.List(), Qt::Key_Down);
        QTest::keyClick(dialog.List(), Qt::Key_Return);
        ASSERT_TRUE(dialog.Chosen());
        EXPECT_EQ(*dialog.Chosen(), entries[1].Path);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    {
        BackupsDialog dialog(dir.path());
        dialog.show();
        // Pressing Open without moving chooses the preselected newest row, entries[0].
        QTest::mouseClick(dialog.OpenButton(), Qt::LeftButton);
        ASSERT_TRUE(dialog.Chosen());
        EXPECT_EQ(*dialog.Chosen(), entries[0].Path);
    }
    {
        BackupsDialog dialog(dir.path());
        dialog.show();
        // Escape rejects the dialog and leaves nothing chosen.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.Chosen());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
}

TEST_F(BackupsDialogTest, EmptyFolderSaysWhereBackupsGoAndOffersNoOpen) {
    UseLanguage(1);
    testfiles::WriteText(dir / "radio.dat", "not a backup");
    // The dialog is pointed at a folder that does not exist. The note must name that exact path,
    // and the hidden list leaves nothing to open.
    BackupsDialog dialog(dir / "missing");
    dialog.show();
    EXPECT_FALSE(dialog.List()->isVisible());
    EXPECT_FALSE(dialog.OpenButton()->isEnabled());
    auto* note = dialog.findChild<QLabel*>("LabelNoBackups");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().contains(QString::fromStdString((dir / "missing").string())));
}

}  // namespace
}  // namespace veloran::ui
