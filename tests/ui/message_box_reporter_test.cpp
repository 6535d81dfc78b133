// Message boxes: texts, titles, icons, button sets and the answers they give.

#include "ui/message_box_reporter.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "codec/message_ids.h"
#include "dialog_test_support.h"
#include "ui/ui_text.h"
#include "ui_app.h"

namespace veloran::ui {
namespace {

using dialogtest::ButtonNamed;
using dialogtest::DialogsTest;
using dialogtest::FileText;
using dialogtest::kProgramFolder;
using dialogtest::PressKey;
using uitest::WhenModal;

// The message joins a numbered piece with a piece of id 0, which holds literal text, giving "Radio
// data version: V1.00". Title id 0 gives the program title. Captions are sorted, so the order of
// the buttons does not matter.
TEST_F(DialogsTest, MessageBoxCarriesTextTitleIconAndTheButtonsOfItsSet) {
    struct Case {
        const char* Name;
        model::Buttons Buttons;
        QStringList Captions;
        model::Answer Escape;
        const char* EscapeCaption;
    };
    const Case cases[] = {
        {"ok", model::Buttons::Ok, {"&OK"}, model::Answer::Ok, "&OK"},
        {"ok cancel",
         model::Buttons::OkCancel,
         {"&OK", "&Cancel"},
         model::Answer::Cancel,
         "&Cancel"},
        {"yes no", model::Buttons::YesNo, {"&Yes", "&No"}, model::Answer::No, "&No"},
        {"yes no cancel",
         model::Buttons::YesNoCancel,
         {"&Yes", "&No", "&Cancel"},
         model::Answer::Cancel,
         "&Cancel"},
        {"retry cancel",
         model::Buttons::RetryCancel,
         {"&Retry", "&Cancel"},
         model::Answer::Cancel,
         "&Cancel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const model::Message message{
            {{msg::RadioDataVersion, {}}, {0, " V1.00"}}, model::Icon::Question, c.Buttons, 0};
        auto box = MessageBoxReporter::BuildBox(message, nullptr);
        EXPECT_EQ(box->text(), "Radio data version: V1.00");
        EXPECT_EQ(box->windowTitle(), Text(msg::ProgramTitle));
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        QStringList captions;
        for (QAbstractButton* button : box->buttons()) {
            captions << button->text();
        }
        std::sort(captions.begin(), captions.end());
        QStringList expected = c.Captions;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(captions, expected);
        ASSERT_NE(box->escapeButton(), nullptr);
        EXPECT_EQ(box->escapeButton()->text(), c.EscapeCaption);
        // Nothing clicked (the box closed another way) counts as the negative answer.
        EXPECT_EQ(MessageBoxReporter::AnswerOf(*box, message), c.Escape);
    }
}

// A non-zero TitleId gives the box that title in place of the program title. OK stays the default
// button.
TEST_F(DialogsTest, MessageBoxTitleComesFromTheMessageWhenItNamesOne) {
    const model::Message message{{{msg::ModelChangeQuestion, {}}},
                                 model::Icon::Warning,
                                 model::Buttons::OkCancel,
                                 msg::TitleWarning};
    auto box = MessageBoxReporter::BuildBox(message, nullptr);
    EXPECT_EQ(box->windowTitle(), "Warning");
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_EQ(box->defaultButton()->text(), "&OK");
}

// The box must be at least as wide as the title's bold width plus four line heights.
TEST_F(DialogsTest, AShortMessageLeavesRoomForTheWholeTitle) {
    // A short text under a long title: the box is no narrower than the title in the bold face of
    // a title bar, with room for the bar's icon and buttons.
    model::Message message = model::Message::Numbered(msg::CommunicationFailed);
    message.TitleId = msg::ConfirmRead;
    auto box = MessageBoxReporter::BuildBox(message, nullptr);
    box->show();
    QFont bold = box->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const int title = metrics.horizontalAdvance(box->windowTitle());
    // If the title were too wide, the box could not grow enough, so the test stops rather than
    // check that width.
    ASSERT_LT(title + 6 * metrics.height(), 640) << "a title the box is not capped for";
    EXPECT_GE(box->width(), title + 4 * metrics.height()) << box->width() << " " << title;
    box->hide();
}

// In both languages every button needs an access key, and no two buttons of a box may share one.
// The caption must still match a language file caption once the & and any trailing bracketed key
// are removed.
TEST_F(DialogsTest, EveryButtonOfABoxHasAnAccessKeyOfItsOwnInBothLanguages) {
    const model::Buttons sets[] = {model::Buttons::Ok, model::Buttons::OkCancel,
                                   model::Buttons::YesNo, model::Buttons::YesNoCancel,
                                   model::Buttons::RetryCancel};
    for (const int language : {1, 2}) {
        shell::SetLangFile(kProgramFolder / "language" / shell::LanguageFileName(language));
        for (const model::Buttons set : sets) {
            SCOPED_TRACE(::testing::Message()
                         << "language " << language << ", set " << static_cast<int>(set));
            const model::Message message{{{msg::ConfirmRead, {}}}, model::Icon::Question, set, 0};
            auto box = MessageBoxReporter::BuildBox(message, nullptr);
            QStringList captions;
            for (const int id : {msg::ButtonOk, msg::ButtonCancel, msg::ButtonYes, msg::ButtonNo,
                                 msg::ButtonRetry}) {
                captions << FileText(language, id);
            }
            QStringList keys;
            for (QAbstractButton* button : box->buttons()) {
                const QKeySequence key = QKeySequence::mnemonic(button->text());
                EXPECT_FALSE(key.isEmpty()) << button->text().toStdString();
                keys << key.toString();
                // The caption still reads as the language file has it.
                const QString plain =
                    QString(button->text()).remove('&').remove(QRegularExpression("\\(.\\)$"));
                EXPECT_TRUE(captions.contains(plain)) << button->text().toStdString();
            }
            // After duplicates are removed, the count of keys equals the count of buttons only if
            // all keys differ.
            keys.removeDuplicates();
            EXPECT_EQ(keys.size(), box->buttons().size()) << keys.join(' ').toStdString();
        }
    }
    shell::SetLangFile(kProgramFolder / "language" / "english.ini");
}

// Alt with an access key must answer the box with that button's answer.
TEST_F(DialogsTest, AnAccessKeyAnswersTheOpenBox) {
    struct Case {
        model::Buttons Buttons;
        Qt::Key Key;
        model::Answer Answer;
    };
    const Case cases[] = {
        {model::Buttons::YesNoCancel, Qt::Key_N, model::Answer::No},
        {model::Buttons::YesNoCancel, Qt::Key_Y, model::Answer::Yes},
        {model::Buttons::YesNoCancel, Qt::Key_C, model::Answer::Cancel},
        {model::Buttons::RetryCancel, Qt::Key_R, model::Answer::Retry},
        {model::Buttons::OkCancel, Qt::Key_O, model::Answer::Ok},
    };
    MessageBoxReporter reporter;
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.Key).toString().toStdString());
        // WhenModal passes each modal widget to the callback. Returning false keeps waiting, so
        // only the active message box is answered.
        WhenModal presser([&](QWidget* modal) {
            if (qobject_cast<QMessageBox*>(modal) == nullptr || !modal->isActiveWindow()) {
                return false;
            }
            QTest::keyClick(modal, c.Key, Qt::AltModifier);
            // A key that answers nothing must not leave the test waiting.
            QTimer::singleShot(500, modal, [modal] { modal->close(); });
            return true;
        });
        EXPECT_EQ(reporter.Show(
                      model::Message::Numbered(msg::ConfirmRead, model::Icon::Question, c.Buttons)),
                  c.Answer);
        EXPECT_TRUE(presser.Done());
    }
}

// Each case clicks one button by its name and expects the matching answer. The box text seen
// before the click is checked too.
TEST_F(DialogsTest, OpenMessageBoxIsAnsweredByClickingItsButton) {
    struct Case {
        model::Buttons Buttons;
        const char* Click;
        model::Answer Answer;
    };
    const Case cases[] = {
        {model::Buttons::OkCancel, "Cancel", model::Answer::Cancel},
        {model::Buttons::OkCancel, "OK", model::Answer::Ok},
        {model::Buttons::YesNoCancel, "No", model::Answer::No},
        {model::Buttons::YesNo, "Yes", model::Answer::Yes},
        {model::Buttons::RetryCancel, "Retry", model::Answer::Retry},
    };
    MessageBoxReporter reporter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Click);
        QString seenText;
        WhenModal clicker([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box == nullptr) {
                return false;
            }
            seenText = box->text();
            ButtonNamed(box, c.Click)->click();
            return true;
        });
        EXPECT_EQ(reporter.Show(model::Message::Numbered(msg::CommunicationFailed,
                                                         model::Icon::Question, c.Buttons)),
                  c.Answer);
        EXPECT_TRUE(clicker.Done());
        EXPECT_TRUE(seenText.startsWith("Communication with the radio failed."));
    }
    // Escape gives the negative answer.
    WhenModal escaper([](QWidget* modal) {
        if (qobject_cast<QMessageBox*>(modal) == nullptr) {
            return false;
        }
        PressKey(modal, Qt::Key_Escape);
        return true;
    });
    EXPECT_EQ(reporter.Show(model::Message::Numbered(msg::ConfirmRead, model::Icon::Question,
                                                     model::Buttons::OkCancel)),
              model::Answer::Cancel);
}

// With a test hook set, Show passes the built box and the message to the hook and returns the
// hook's answer. A literal message keeps its text as given.
TEST_F(DialogsTest, TestHookAnswersInsteadOfShowing) {
    MessageBoxReporter reporter;
    std::vector<QString> texts;
    MessageBoxReporter::SetTestHook([&](QMessageBox& box, const model::Message&) {
        texts.push_back(box.text());
        return model::Answer::Retry;
    });
    EXPECT_EQ(reporter.Show(model::Message::Literal("PassWord Failure!")), model::Answer::Retry);
    EXPECT_EQ(texts, std::vector<QString>{"PassWord Failure!"});
}

}  // namespace
}  // namespace veloran::ui
