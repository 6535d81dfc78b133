// The DTMF window as a user drives it: codes typed key by key, the lists and their dependencies,
// Enter walking the controls of a page, an open channel dialog following the code memories, and
// the texts of both languages.

#include "ui/dtmf_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <memory>

#include "channel_ui_support.h"
#include "ui/channel_dialog_window.h"
#include "ui/ui_text.h"

namespace veloran::ui {
namespace {

using channels::DialogList;
using features::DtmfField;
using namespace channeltest;

constexpr int kMemoryPage = 2;

class DtmfWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        App();
        UseLanguage(1);
    }
    void TearDown() override { UseLanguage(1); }

    DtmfWindow& Open() {
        m_window = std::make_unique<DtmfWindow>(doc.ctx);
        EXPECT_TRUE(ShowActive(*m_window));
        Settle();
        return *m_window;
    }
    /// Shows the page of a code box and gives the box the focus with its text selected.
    void FocusCode(int box) {
        m_window->Pages()->setCurrentIndex(features::DtmfCodeOf(box).Page);
        QLineEdit* edit = m_window->CodeBox(box);
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        Settle();
    }
    static void TypeSymbol(char c) {
        switch (c) {
            case '*':
                Key(Qt::Key_Asterisk, "*");
                break;
            case '#':
                Key(Qt::Key_NumberSign, "#");
                break;
            default:
                Key(KeyOf(c), QString(QChar(c)));
        }
    }
    static void Choose(QComboBox* box, int index) {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    static QStringList Items(const QComboBox* box) {
        QStringList items;
        for (int i = 0; i < box->count(); ++i) {
            items << box->itemText(i);
        }
        return items;
    }
    model::Dtmf& Dtmf() { return doc.data.RadioSetting.Dtmf; }

    ChannelDoc doc{1, 2, 3};
    std::unique_ptr<DtmfWindow> m_window;
};

TEST_F(DtmfWindowTest, TypedCodesAreStoredKeyByKeyInCapitals) {
    struct Case {
        const char* Name;
        int Box;
        const char* Keys;
        const char* Stored;
    } cases[] = {
        {"PTT ID at the beginning", 0, "12ab*#", "12AB*#"},
        {"kill code", 3, "c9d", "C9D"},
        {"memory 16", features::kDtmfFirstMemoryBox + 15, "0#*A", "0#*A"},
        {"letters past D and other signs are refused", 1, "1eE+x 2", "12"},
        {"at most 16 symbols", features::kDtmfFirstMemoryBox, "0123456789ABCD*#12",
         "0123456789ABCD*#"},
    };
    auto& window = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FocusCode(c.Box);
        for (const char* k = c.Keys; *k != '\0'; ++k) {
            TypeSymbol(*k);
        }
        const model::DtmfCode& code = features::DtmfCodeRecord(Dtmf(), c.Box);
        const std::string stored = c.Stored;
        EXPECT_EQ(code.CodeLen, static_cast<int>(stored.size()));
        EXPECT_EQ(std::string(code.Code.Raw()), stored + std::string(16 - stored.size(), ' '));
        EXPECT_EQ(window.CodeBox(c.Box)->text().toStdString(), stored);
    }
    // Backspace stores at once as well; the clipboard keys change nothing.
    FocusCode(0);
    window.CodeBox(0)->end(false);
    Key(Qt::Key_Backspace, "\b");
    EXPECT_EQ(Dtmf().PttIdBot.CodeLen, 5);
    Key(Qt::Key_V, QString(QChar(22)), Qt::ControlModifier);
    Key(Qt::Key_X, QString(QChar(24)), Qt::ControlModifier);
    EXPECT_EQ(window.CodeBox(0)->text(), "12AB*");
    EXPECT_EQ(Dtmf().PttIdBot.CodeLen, 5);
}

TEST_F(DtmfWindowTest, StoredCodesAreShownAndAnOverlongLengthShowsEmpty) {
    Dtmf().StunCode.Code.Set("123456");
    Dtmf().StunCode.CodeLen = 4;
    Dtmf().DtmfMem[0].Code.Set("999");
    Dtmf().DtmfMem[0].CodeLen = 17;
    auto& window = Open();
    EXPECT_EQ(window.CodeBox(2)->text(), "1234");
    EXPECT_EQ(window.CodeBox(features::kDtmfFirstMemoryBox)->text(), "");
}

TEST_F(DtmfWindowTest, OpenChannelDialogFollowsTheCodeMemories) {
    Dtmf().DtmfMem[2].Code.Set("123");  // memory 3
    Dtmf().DtmfMem[2].CodeLen = 3;
    Dtmf().DtmfMem[4].Code.Set("55");  // memory 5
    Dtmf().DtmfMem[4].CodeLen = 2;
    doc.Mutable(1).AutoDialMem = 3;
    doc.ctx.EditRow = 1;
    ChannelDialogWindow dialog(doc.ctx);
    dialog.show();
    QComboBox* dial = dialog.List(DialogList::AutoDial);
    ASSERT_EQ(Items(dial), (QStringList{"Off", "3", "5"}));
    ASSERT_EQ(dial->currentText(), "3");

    auto& window = Open();
    // A memory typed into appears in the dialog's list; the selection stays.
    FocusCode(features::kDtmfFirstMemoryBox + 6);
    TypeSymbol('7');
    EXPECT_EQ(Items(dial), (QStringList{"Off", "3", "5", "7"}));
    EXPECT_EQ(dial->currentText(), "3");
    // Clearing the memory the dialog shows: it is gone from the list and the dialog falls back.
    FocusCode(features::kDtmfFirstMemoryBox + 2);
    Key(Qt::Key_Backspace, "\b");
    EXPECT_EQ(Dtmf().DtmfMem[2].CodeLen, 0);
    EXPECT_EQ(window.CodeBox(features::kDtmfFirstMemoryBox + 2)->text(), "");
    EXPECT_EQ(Items(dial), (QStringList{"Off", "5", "7"}));
    EXPECT_EQ(dial->currentIndex(), 0);
    EXPECT_EQ(dial->currentText(), "Off");
}

TEST_F(DtmfWindowTest, OpeningNormalisesTheListsAndSignallingDrivesItsDependants) {
    Dtmf().FirstDigitDelay = 0;  // below the list: shown as its first entry, stored back as 1
    Dtmf().AutoResetTime = 16;   // no entry 16s: shown as Off and stored back as 0
    Dtmf().DKeySet = 16;         // the last entry
    Dtmf().DtmfSignal = 1;
    doc.Mutable(2).IdCode.Set("123");
    auto& window = Open();
    EXPECT_EQ(window.List(DtmfField::FirstDigitDelay)->currentText(), "100");
    EXPECT_EQ(Dtmf().FirstDigitDelay, 1);
    EXPECT_EQ(window.List(DtmfField::AutoResetTime)->currentText(), "Off");
    EXPECT_EQ(Dtmf().AutoResetTime, 0);
    EXPECT_EQ(window.List(DtmfField::DKeySet)->currentText(), "16s");
    EXPECT_EQ(doc.Ch(2)->IdCodeLen, 3);
    EXPECT_TRUE(window.List(DtmfField::MidCode)->isEnabled());
    EXPECT_FALSE(window.List(DtmfField::AutoAnswer)->isVisibleTo(&window));

    Choose(window.List(DtmfField::DtmfSignal), 0);
    EXPECT_EQ(Dtmf().DtmfSignal, 0);
    EXPECT_FALSE(window.List(DtmfField::MidCode)->isEnabled());
    EXPECT_EQ(doc.Ch(2)->IdCodeLen, 10);

    Choose(window.List(DtmfField::StarHashTime), 3);
    EXPECT_EQ(Dtmf().StarHashTime, 3);
    Choose(window.List(DtmfField::FirstDigitDelay), 24);
    EXPECT_EQ(Dtmf().FirstDigitDelay, 25);
    window.SideTone()->click();
    EXPECT_EQ(Dtmf().DtmfSideTone, 1);
    window.SideTone()->click();
    EXPECT_EQ(Dtmf().DtmfSideTone, 0);
}

TEST_F(DtmfWindowTest, EnterWalksThePageAndSkipsDisabledLists) {
    Dtmf().DtmfSignal = 0;  // the separator code list is disabled
    auto& window = Open();
    window.Pages()->setCurrentIndex(1);
    window.Pages()->tabBar()->setFocus(Qt::TabFocusReason);
    Settle();
    Enter();
    EXPECT_TRUE(window.List(DtmfField::DtmfSignal)->hasFocus()) << "Enter on the page bar";
    Enter();
    EXPECT_TRUE(window.List(DtmfField::CallAlert)->hasFocus());
    Enter();
    EXPECT_TRUE(window.List(DtmfField::GroupCode)->hasFocus()) << "past the disabled list";
    Enter();
    Enter();
    EXPECT_TRUE(window.CodeBox(2)->hasFocus());
    Enter();
    EXPECT_TRUE(window.CodeBox(3)->hasFocus());
    // On the encoding page the check box passes the focus on to the first code box.
    window.Pages()->setCurrentIndex(0);
    window.SideTone()->setFocus(Qt::TabFocusReason);
    Enter();
    EXPECT_TRUE(window.CodeBox(0)->hasFocus());
    EXPECT_EQ(Dtmf().DtmfSideTone, 0) << "Enter does not tick the box";
    // Memory 8 is followed by memory 9 at the top of the second column.
    window.Pages()->setCurrentIndex(kMemoryPage);
    FocusCode(features::kDtmfFirstMemoryBox + 7);
    Enter();
    EXPECT_TRUE(window.CodeBox(features::kDtmfFirstMemoryBox + 8)->hasFocus());
}

TEST_F(DtmfWindowTest, HelpAndClose) {
    auto& window = Open();
    QSignalSpy help(&window, &DtmfWindow::HelpRequested);
    window.HelpButton()->click();
    ASSERT_EQ(help.count(), 1);
    EXPECT_EQ(help.at(0).at(0).toInt(), 3400);
    window.CloseButton()->click();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(DtmfWindowTest, EveryTextComesFromTheLanguageFileAndEveryFieldIsInView) {
    for (int language : {1, 2}) {
        SCOPED_TRACE(language);
        UseLanguage(language);
        auto& window = Open();
        EXPECT_EQ(window.windowTitle(), Text(18000));
        for (int page = 0; page < 3; ++page) {
            EXPECT_EQ(window.Pages()->tabText(page), Text(18002 + page));
        }
        EXPECT_EQ(window.SideTone()->text(), Text(18030));
        EXPECT_EQ(window.HelpButton()->text(), Text(9025));
        EXPECT_EQ(window.CloseButton()->text(), Text(9023));
        for (const auto& def : features::DtmfFields()) {
            QComboBox* box = window.List(def.Field);
            if (box == nullptr) {
                continue;
            }
            SCOPED_TRACE(std::string(def.Name));
            bool labelled = false;
            for (QLabel* caption : box->parentWidget()->findChildren<QLabel*>()) {
                labelled |= caption->buddy() == box && caption->text() == Text(def.LabelId);
            }
            EXPECT_TRUE(labelled);
            for (int i = 0; i < box->count(); ++i) {
                EXPECT_FALSE(box->itemText(i).isEmpty());
            }
        }
        EXPECT_EQ(window.List(DtmfField::DKeySet)->itemText(0), Text(18040));
        EXPECT_EQ(window.List(DtmfField::CallAlert)->itemText(2), Text(18045));
        for (int box = 0; box < features::kDtmfCodeBoxes; ++box) {
            bool labelled = false;
            for (QLabel* caption : window.findChildren<QLabel*>()) {
                labelled |= caption->buddy() == window.CodeBox(box) && !caption->text().isEmpty();
            }
            EXPECT_TRUE(labelled) << box;
            // A memory's label is its number alone: its box is named with the table's caption.
            if (box >= features::kDtmfFirstMemoryBox) {
                const QString number = QString::number(box - features::kDtmfFirstMemoryBox + 1);
                EXPECT_EQ(window.CodeBox(box)->accessibleName(), Text(28061).replace("%1", number))
                    << box;
            }
        }
        // The whole window, with each of its pages, fits the document area of the main window
        // at its first size (tree panel aside), title bar included.
        const QSize hint = window.sizeHint();
        EXPECT_LE(hint.width(), 820);
        EXPECT_LE(hint.height(), 580);
        window.resize(hint);
        for (int page = 0; page < 3; ++page) {
            window.Pages()->setCurrentIndex(page);
            Settle();
            for (int box = 0; box < features::kDtmfCodeBoxes; ++box) {
                QLineEdit* edit = window.CodeBox(box);
                if (edit->isVisible()) {
                    const QRect in(edit->mapTo(&window, QPoint(0, 0)), edit->size());
                    EXPECT_TRUE(window.rect().contains(in)) << box;
                }
            }
        }
    }
}

}  // namespace
}  // namespace veloran::ui
