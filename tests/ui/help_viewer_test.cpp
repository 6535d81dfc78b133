// The help viewer: topics, back and home, and the shipped pages with their links.

#include "ui/help_viewer.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <filesystem>
#include <string>

#include "dialog_test_support.h"
#include "shell/command_table.h"

namespace veloran::ui {
namespace {

using dialogtest::kProgramFolder;

class HelpViewerTest : public dialogtest::DialogsTest {};

TEST_F(HelpViewerTest, OpensTopicsAndNavigatesBackAndHome) {
    HelpViewer viewer;
    const QString english = QString::fromStdString((kProgramFolder / "help/english").string());
    // The topic number names the page, so topic 3400 opens 3400.html in the given language folder.
    viewer.ShowContextHelp(english, 3400);
    EXPECT_EQ(viewer.CurrentPage().fileName(), "3400.html");
    viewer.ShowContextHelp(english, 3500);
    EXPECT_EQ(viewer.CurrentPage().fileName(), "3500.html");
    // Back after two topics returns to the earlier one, so the viewer keeps a history, while Home
    // opens index.html whatever came before.
    viewer.findChild<QToolButton*>("CommandBack")->click();
    EXPECT_EQ(viewer.CurrentPage().fileName(), "3400.html");
    viewer.findChild<QToolButton*>("CommandHome")->click();
    EXPECT_EQ(viewer.CurrentPage().fileName(), "index.html");
    // A topic without a page opens the default topic.
    viewer.ShowContextHelp(english, 9999);
    EXPECT_EQ(viewer.CurrentPage().fileName(), "index.html");
}

TEST_F(HelpViewerTest, EscapeClosesTheWindowWhereverTheFocusIs) {
    const QString english = QString::fromStdString((kProgramFolder / "help/english").string());
    // Run once with focus in the text and once on a tool button, so Escape must close the window
    // from any focused child, not only from the browser.
    for (const char* focus : {"TextHelp", "CommandHome"}) {
        SCOPED_TRACE(focus);
        HelpViewer viewer;
        viewer.ShowHelpTopics(english);
        viewer.show();
        viewer.activateWindow();
        // A key click reaches the viewer only once it is the active window, so the test waits for
        // that, with a limit of 2000, before sending Escape.
        ASSERT_TRUE(uitest::RunUntil([&] { return viewer.isActiveWindow(); }, 2000));
        auto* target = viewer.findChild<QWidget*>(focus);
        target->setFocus(Qt::TabFocusReason);
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_FALSE(viewer.isVisible());
    }
}

TEST_F(HelpViewerTest, EveryTopicHasAPageInBothLanguagesWithWorkingLinks) {
    for (const char* language : {"english", "chinese"}) {
        const auto folder = kProgramFolder / "help" / language;
        for (const char* page : {"index.html", "3100.html", "3200.html", "3300.html", "3400.html",
                                 "3500.html", "3600.html"}) {
            SCOPED_TRACE(std::string(language) + "/" + page);
            EXPECT_TRUE(std::filesystem::exists(folder / page));
        }
        // Every command with a help topic has its page.
        for (const shell::CommandSpec& row : shell::CommandTable()) {
            // A HelpTopic of 0 marks a command without a help page, so it is skipped.
            if (row.HelpTopic != 0) {
                SCOPED_TRACE(std::string(language) + "/" + std::string(row.Name));
                EXPECT_TRUE(
                    std::filesystem::exists(folder / (std::to_string(row.HelpTopic) + ".html")));
            }
        }
        // Every local link of every page leads to an existing page.
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() != ".html") {
                continue;
            }
            QTextBrowser browser;
            // Links are read from the HTML the browser writes back, not from the raw file text.
            browser.setSource(QUrl::fromLocalFile(QString::fromStdString(entry.path().string())));
            const QString html = browser.toHtml();
            // Capture 1 is the path before any '#', and paths with ':' are left out, so
            // href="3400.html#keys" yields 3400.html while "http:" or "mailto:" links and a bare
            // "#top" do not match.
            static const QRegularExpression href("href=\"([^\"#:]+)(#[^\"]*)?\"");
            auto links = href.globalMatch(html);
            // Each page must have at least one local link.
            EXPECT_TRUE(links.hasNext()) << entry.path() << " links nowhere";
            while (links.hasNext()) {
                const QString target = links.next().captured(1);
                SCOPED_TRACE(entry.path().string() + " -> " + target.toStdString());
                // The target is resolved against the language folder, so a page must not link to
                // the other language's pages by a relative path that leaves it.
                EXPECT_TRUE(std::filesystem::exists(folder / target.toStdString()));
            }
        }
    }
}

}  // namespace
}  // namespace veloran::ui
