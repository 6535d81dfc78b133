// The about window in both languages.

#include "ui/about_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include "codec/message_ids.h"
#include "dialog_test_support.h"
#include "shell/lang_text.h"

namespace veloran::ui {
namespace {

using dialogtest::DialogsTest;
using dialogtest::FileText;
using dialogtest::kProgramFolder;

TEST_F(DialogsTest, AboutWindowShowsItsMessages) {
    // Languages 1 and 2 are each loaded from the program folder, and each text is compared with
    // what FileText reads for that language.
    for (int language : {1, 2}) {
        shell::SetLangFile(kProgramFolder / "language" / shell::LanguageFileName(language));
        AboutDialog about;
        EXPECT_EQ(about.objectName(), "frmAbout");
        EXPECT_EQ(about.windowTitle(), FileText(language, msg::AboutCaption));
        auto* ok = about.findChild<QPushButton*>("cmdOK");
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), FileText(language, msg::AboutOk));
        QStringList texts;
        for (auto* label : about.findChildren<QLabel*>()) {
            texts << label->text();
        }
        // The ids from AboutTitle to AboutDisclaimer are taken in order, and each one's text must
        // appear as one of the labels.
        for (int id = msg::AboutTitle; id <= msg::AboutDisclaimer; ++id) {
            EXPECT_TRUE(texts.contains(FileText(language, id))) << id;
        }
        // The program's version as the build names it.
        EXPECT_FALSE(FileText(language, msg::AboutVersion).isEmpty());
        // The version line is the file's text with %1 filled by the build's version; on failure
        // every label text is printed.
        EXPECT_TRUE(texts.contains(
            FileText(language, msg::AboutVersion).replace("%1", VELORAN_PROGRAM_VERSION)))
            << texts.join(" | ").toStdString();
    }
    // Loads English again so later tests in the process start from it.
    shell::SetLangFile(kProgramFolder / "language" / "english.ini");
}

}  // namespace
}  // namespace veloran::ui
