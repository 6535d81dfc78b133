// The about window in both languages.

#include "ui/about_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include "dialog_test_support.h"
#include "shell/lang_text.h"

namespace veloran::ui {
namespace {

using dialogtest::DialogsTest;
using dialogtest::FileText;
using dialogtest::kProgramFolder;

TEST_F(DialogsTest, AboutWindowShowsItsMessages) {
    for (int language : {1, 2}) {
        shell::SetLangFile(kProgramFolder / "language" / shell::LanguageFileName(language));
        AboutDialog about;
        EXPECT_EQ(about.objectName(), "frmAbout");
        EXPECT_EQ(about.windowTitle(), FileText(language, 24000));
        auto* ok = about.findChild<QPushButton*>("cmdOK");
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), FileText(language, 24005));
        QStringList texts;
        for (auto* label : about.findChildren<QLabel*>()) {
            texts << label->text();
        }
        for (int id = 24001; id <= 24004; ++id) {
            EXPECT_TRUE(texts.contains(FileText(language, id))) << id;
        }
        // The program's version as the build names it.
        EXPECT_FALSE(FileText(language, 24006).isEmpty());
        EXPECT_TRUE(texts.contains(FileText(language, 24006) + " " + VELORAN_PROGRAM_VERSION))
            << texts.join(" | ").toStdString();
    }
    shell::SetLangFile(kProgramFolder / "language" / "english.ini");
}

}  // namespace
}  // namespace veloran::ui
