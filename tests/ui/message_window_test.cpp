/*
 * Tests the window that edits the embedded message lines. Each test clears every stored line,
 * opens a window on a data image and types into its line boxes with QTest key events. It then
 * checks both the text in the boxes and the raw 16-byte form kept in the document. The fixture
 * owns the window in a unique_ptr, so it can be dropped and reopened on an image read back from a
 * saved file. Language 1 is restored after each test because one test switches languages.
 */
#include "ui/message_window.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <string_view>

#include "channel_ui_support.h"
#include "common/test_files.h"
#include "model/data_file.h"
#include "model/document.h"
#include "ui/ui_text.h"

namespace veloran::ui {
namespace {

using namespace channeltest;

class MessageWindowTest : public ::testing::Test {
  protected:
    // App() runs before any widget is made. Every message line is set empty so the raw stored form
    // starts from a known state in each test.
    void SetUp() override {
        App();
        UseLanguage(1);
        for (auto& line : doc.Working.RadioSetting.EmbMsg.EmbMsgLine) {
            line.SetEmpty();
        }
    }
    // The window goes first, then the language is reset to 1, which undoes the switching done by
    // the language test.
    void TearDown() override {
        m_window.reset();
        UseLanguage(1);
    }

    // Open replaces any earlier window, so the fixture shows at most one window at a time.
    MessageWindow& Open(model::RadioData& data) {
        m_window = std::make_unique<MessageWindow>(data);
        EXPECT_TRUE(ShowActive(*m_window));
        Settle();
        return *m_window;
    }
    MessageWindow& Open() { return Open(doc.Working); }
    // Returns the line as stored, all 16 bytes with any NUL and padding, not the text shown in the
    // box.
    std::string_view Stored(int line) const {
        return doc.Working.RadioSetting.EmbMsg.EmbMsgLine[static_cast<std::size_t>(line)].Raw();
    }
    /// Saves the document to a file and reads it back into a fresh image.
    model::RadioData SaveAndReload() {
        doc.DocFileName = (dir / "message.dat").string();
        model::SilentReporter silent;
        EXPECT_TRUE(model::SaveDocument(doc, silent));
        // The reload goes into a separate image so a window can be reopened on what the file
        // really held.
        model::RadioData reloaded;
        model::TestData testData;
        EXPECT_EQ(model::ReadDataFile(dir / "message.dat", false, reloaded, testData),
                  model::FileError::None);
        return reloaded;
    }
    static void TypeInto(QLineEdit* box, const QString& text) {
        box->setFocus(Qt::TabFocusReason);
        // end(false) puts the cursor after the text without selecting it, so the typed keys append
        // rather than replace.
        box->end(false);
        QTest::keyClicks(box, text);
    }

    testfiles::ScratchDir dir;
    model::Document doc;
    std::unique_ptr<MessageWindow> m_window;
};

TEST_F(MessageWindowTest, LinesSurviveASaveAndReloadAsTyped) {
    auto& window = Open();
    TypeInto(window.LineBox(0), "0123456789ABCDEF");
    TypeInto(window.LineBox(1), "Hi there  ");
    EXPECT_EQ(Stored(0), std::string_view("0123456789ABCDEF")) << "16 characters, no NUL";
    // A short line is stored as its text, one NUL, then spaces up to 16 bytes: ten characters +
    // NUL + five spaces.
    EXPECT_EQ(Stored(1), std::string_view("Hi there  \0     ", 16));
    TypeInto(window.LineBox(0), "X");
    EXPECT_EQ(window.LineBox(0)->text(), "0123456789ABCDEF") << "a full line takes no more";

    model::RadioData reloaded = SaveAndReload();
    // The first window is dropped before one is opened on the reloaded image.
    m_window.reset();
    auto& again = Open(reloaded);
    EXPECT_EQ(again.LineBox(0)->text(), "0123456789ABCDEF");
    EXPECT_EQ(again.LineBox(1)->text(), "Hi there  ") << "the spaces at the end stay";
    EXPECT_EQ(again.LineBox(2)->text(), "");
}

TEST_F(MessageWindowTest, BackspaceAndEmptyingStoreTheShortForm) {
    auto& window = Open();
    TypeInto(window.LineBox(2), "0123456789ABCDEF");
    QTest::keyClick(window.LineBox(2), Qt::Key_Backspace);
    // Backspace on a full line leaves 15 characters, so the NUL now fits as the 16th byte.
    EXPECT_EQ(Stored(2), std::string_view("0123456789ABCDE\0", 16));
    window.LineBox(2)->selectAll();
    QTest::keyClick(window.LineBox(2), Qt::Key_Delete);
    // An emptied line is stored as a NUL followed by 15 spaces.
    EXPECT_EQ(Stored(2), std::string_view("\0               ", 16));
}

TEST_F(MessageWindowTest, RefusedKeysChangeNothingAndEnterMovesOn) {
    doc.Working.RadioSetting.EmbMsg.EmbMsgLine[0].SetWithNul("keep");
    auto& window = Open();
    QLineEdit* box = window.LineBox(0);
    box->setFocus(Qt::TabFocusReason);
    box->end(false);
    // The paste and cut shortcuts and the two non-ASCII characters are all refused, so the box
    // text and the stored bytes stay as set.
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
    for (const char* wide : {"\u00e9", "\u4e2d"}) {
        Key(Qt::Key_unknown, QString::fromUtf8(wide), Qt::NoModifier, box);
    }
    EXPECT_EQ(box->text(), "keep");
    EXPECT_EQ(Stored(0), std::string_view("keep\0           ", 16));
    QTest::keyClick(box, Qt::Key_Return);
    // Enter moves the focus to the next line box. From LineBox(3) it moves on to the help button
    // instead.
    EXPECT_EQ(QApplication::focusWidget(), window.LineBox(1));
    window.LineBox(3)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window.LineBox(3), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), window.HelpButton());
}

TEST_F(MessageWindowTest, TextsInBothLanguagesAndTheHelpTopic) {
    for (int language : {1, 2}) {
        SCOPED_TRACE(language);
        UseLanguage(language);
        auto& window = Open();
        EXPECT_EQ(window.windowTitle(), Text(20000));
        for (QLabel* label : window.findChildren<QLabel*>()) {
            EXPECT_FALSE(label->text().isEmpty());
        }
        EXPECT_EQ(window.HelpButton()->text(), Text(9025));
        EXPECT_EQ(window.CloseButton()->text(), Text(9023));
        QSignalSpy help(&window, &MessageWindow::HelpRequested);
        QTest::mouseClick(window.HelpButton(), Qt::LeftButton);
        ASSERT_EQ(help.count(), 1);
        // HelpRequested carries the help topic number as its first argument.
        EXPECT_EQ(help.at(0).at(0).toInt(), 3500);
        QTest::mouseClick(window.CloseButton(), Qt::LeftButton);
        EXPECT_FALSE(window.isVisible());
        m_window.reset();
    }
}

}  // namespace
}  // namespace veloran::ui
