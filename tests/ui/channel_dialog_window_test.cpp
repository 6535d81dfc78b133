/*
 * Drives the channel edit dialog through its widgets as a user would, and checks both what it
 * shows and what it stores in the shared channel document. Each test sets doc.ctx.EditRow and then
 * builds a ChannelDialogWindow over doc.ctx, so the row to edit must be chosen before the window
 * exists. Changes made in the dialog are read back through doc. Some tests also build a
 * ChannelGridWindow over the same context, to check that the two windows follow each other. Open
 * replaces the window on every call, so a test that loops over cases gets a fresh dialog for each
 * case.
 */
#include "ui/channel_dialog_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <array>
#include <memory>

#include "channel_ui_support.h"
#include "codec/message_ids.h"
#include "ui/channel_grid_window.h"

namespace veloran::ui {
namespace {

using channels::DialogCheck;
using channels::DialogList;
using namespace channeltest;

class DialogWindowTest : public ::testing::Test {
  protected:
    // Runs before every test so that the application object exists and language 1 is in use. Tests
    // that switch language put language 1 back at their end.
    void SetUp() override {
        App();
        UseLanguage(1);
    }

    // EditRow is written before the window is constructed from doc.ctx. Assigning m_window
    // destroys any dialog opened earlier, so a reference returned by an earlier Open dangles once
    // Open is called again.
    ChannelDialogWindow& Open(int row) {
        doc.ctx.EditRow = row;
        m_window = std::make_unique<ChannelDialogWindow>(doc.ctx);
        EXPECT_TRUE(ShowActive(*m_window));
        Settle();
        return *m_window;
    }
    /// Chooses an entry of a list as the user does (the list's activated signal).
    static void Choose(QComboBox* box, int index) {
        // setCurrentIndex alone emits no activated signal, and activated is the signal the dialog
        // treats as a user choice, so both steps are done.
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    // Collects the entry texts in list order, so a whole list can be compared with one
    // QStringList.
    static QStringList Items(const QComboBox* box) {
        QStringList items;
        for (int i = 0; i < box->count(); ++i) {
            items << box->itemText(i);
        }
        return items;
    }

    // Built with channels 1, 2 and 3. Other numbered rows, such as 40, start without a channel,
    // which the tests rely on.
    ChannelDoc doc{1, 2, 3};
    std::unique_ptr<ChannelDialogWindow> m_window;
};

TEST_F(DialogWindowTest, ShowsTheChannelOfTheEditRow) {
    // Mutable writes into the document before the dialog exists, so the dialog shows the name from
    // its first paint.
    doc.Mutable(2).ChName.Set("AB");
    auto& dialog = Open(2);
    EXPECT_EQ(dialog.objectName(), "FrmCHInfoEdit");
    EXPECT_EQ(dialog.windowTitle(), "Channel Edit");
    // 129 entries: the numbered channels plus the VFO, which is row 129 as
    // VfoHasNoNameAndNoScanSkip shows.
    EXPECT_EQ(dialog.Selector()->count(), 129);
    EXPECT_EQ(dialog.Selector()->currentText(), "2");
    EXPECT_EQ(dialog.RxEdit()->text(), "402.00000");
    EXPECT_EQ(dialog.TxEdit()->text(), "402.00000");
    EXPECT_EQ(dialog.TxLabel()->text(), "TX Frequency (MHz)");
    // The two-letter name is spread one character per box, and the boxes after it stay empty.
    EXPECT_EQ(dialog.NameBox(0)->text(), "A");
    EXPECT_EQ(dialog.NameBox(1)->text(), "B");
    EXPECT_EQ(dialog.NameBox(2)->text(), "");
    EXPECT_EQ(dialog.List(DialogList::Decode)->count(), 283);
    EXPECT_EQ(dialog.List(DialogList::Power)->currentText(), "High");
    EXPECT_EQ(dialog.Check(DialogCheck::ScanSkip)->text(), "Scan Skip");
}

// Row 40 has no channel, so every control except the receive field is disabled until a frequency
// exists.
TEST_F(DialogWindowTest, MissingChannelShowsOnlyTheReceiveField) {
    auto& dialog = Open(40);
    EXPECT_TRUE(dialog.RxEdit()->isEnabled());
    EXPECT_EQ(dialog.RxEdit()->text(), "");
    EXPECT_FALSE(dialog.TxEdit()->isEnabled());
    EXPECT_FALSE(dialog.NameBox(0)->isEnabled());
    EXPECT_FALSE(dialog.IdCodeEdit()->isEnabled());
    EXPECT_FALSE(dialog.List(DialogList::Power)->isEnabled());
    EXPECT_FALSE(dialog.Check(DialogCheck::Whisper)->isEnabled());
    // Typing a frequency there creates the channel.
    dialog.RxEdit()->setFocus(Qt::TabFocusReason);
    // The field refuses the x, so 435.5 is what Enter stores. Storing it creates the channel,
    // which enables the rest of the dialog; the transmit field starts equal to the receive
    // frequency.
    Type("43x5.5\r");
    ASSERT_NE(doc.Ch(40), nullptr);
    EXPECT_EQ(doc.Rx(40), "435.50000");
    EXPECT_TRUE(dialog.TxEdit()->hasFocus()) << "Enter moves on to the next field";
    EXPECT_EQ(dialog.TxEdit()->text(), "435.50000");
    EXPECT_TRUE(dialog.List(DialogList::Power)->isEnabled());
}

// The busy-lock list offers a third entry only while the relevant tone is set. Opening the dialog
// rewrites a stored value that the shortened list cannot show.
TEST_F(DialogWindowTest, BusyLockListFollowsTheRelevantTone) {
    struct Case {
        const char* Name;
        int RxTone;
        int TxTone;
        bool Reverse;
        int Stored;
        int Entries;
        int StoredAfter;
    };
    // Each row gives RxTone, TxTone, Reverse, the stored busy lock, the expected entry count, and
    // the value shown and stored afterwards. Without Reverse the receive tone decides, with
    // Reverse the transmit tone. In row 1 no tone is set, so only two entries exist and a stored 2
    // falls back to 1. In row 5 the stored 3 is beyond even a three-entry list and becomes 0.
    const Case cases[] = {
        {"no tone: busy lock 2 shows and stores 1", 0, 0, false, 2, 2, 1},
        {"decode tone offers the third entry", 5, 0, false, 2, 3, 2},
        {"reverse: the encode tone decides", 5, 0, true, 2, 2, 1},
        {"reverse with an encode tone", 0, 7, true, 2, 3, 2},
        {"the fourth entry is never offered", 5, 5, false, 3, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The same channel 1 is rewritten for every case, and Open then replaces the previous
        // dialog.
        auto& ch = doc.Mutable(1);
        ch.RxTone = static_cast<std::int16_t>(c.RxTone);
        ch.TxTone = static_cast<std::int16_t>(c.TxTone);
        ch.Reverse = c.Reverse ? 1 : 0;
        ch.BusyLock = static_cast<std::int16_t>(c.Stored);
        auto& dialog = Open(1);
        QComboBox* busy = dialog.List(DialogList::BusyLock);
        EXPECT_EQ(busy->count(), c.Entries);
        EXPECT_EQ(busy->currentIndex(), c.StoredAfter);
        EXPECT_EQ(doc.Ch(1)->BusyLock, c.StoredAfter);
    }
}

TEST_F(DialogWindowTest, LeavingTheDecodeListRebuildsTheBusyLockList) {
    auto& dialog = Open(1);
    QComboBox* decode = dialog.List(DialogList::Decode);
    QComboBox* busy = dialog.List(DialogList::BusyLock);
    // Channel 1 starts without tones, so only two busy-lock entries exist.
    ASSERT_EQ(busy->count(), 2);
    decode->setFocus(Qt::TabFocusReason);
    Choose(decode, 12);
    EXPECT_EQ(doc.Ch(1)->RxTone, 12);
    // Choosing a decode tone while both tones were off sets the encode tone to the same code.
    EXPECT_EQ(doc.Ch(1)->TxTone, 12) << "both tones were off";
    // The busy-lock list is checked only after Enter has left the decode list, which is when the
    // rebuild is expected.
    Enter();  // leaves the list
    EXPECT_EQ(busy->count(), 3);
    EXPECT_EQ(Items(busy).last(), "CTCSS/DCS");
    Choose(busy, 2);
    EXPECT_EQ(doc.Ch(1)->BusyLock, 2);
    decode->setFocus(Qt::TabFocusReason);
    // Turning the tone off again drops the stored busy lock from 2 to 1 and shrinks the list at
    // once.
    Choose(decode, 0);
    EXPECT_EQ(doc.Ch(1)->BusyLock, 1) << "busy lock 2 needs the tone";
    EXPECT_EQ(busy->count(), 2);
    EXPECT_EQ(busy->currentIndex(), 1);
}

TEST_F(DialogWindowTest, NameBoxesTakeOneCharacterEachAndMoveOn) {
    // This grid is never shown; it is used only to read the name cell back after the dialog stores
    // it.
    ChannelGridWindow grid(doc.ctx);
    auto& dialog = Open(3);
    dialog.NameBox(0)->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(dialog.NameBox(0)->hasFocus());
    Type("a");
    EXPECT_TRUE(dialog.NameBox(1)->hasFocus());
    // Only characters a channel name takes are accepted, so the focus stays on box 2 after the
    // refused key.
    Type("#");  // refused, the focus stays
    EXPECT_TRUE(dialog.NameBox(1)->hasFocus());
    Type("b");
    EXPECT_TRUE(dialog.NameBox(2)->hasFocus());
    // Moving the focus out of the name boxes stores the name. It is kept upper-cased and padded
    // with spaces to five characters, while the grid shows it trimmed.
    dialog.Check(DialogCheck::Whisper)->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(doc.Ch(3)->ChName.Raw(), "AB   ");
    EXPECT_EQ(grid.CellText(3, channels::kColName), "AB");
    EXPECT_EQ(dialog.NameBox(0)->text(), "A");
    // Past the fifth box the focus goes on to the next control.
    dialog.NameBox(4)->setFocus(Qt::TabFocusReason);
    // Boxes 3 and 4 are still empty, so they are stored as spaces between AB and 9.
    Type("9");
    EXPECT_EQ(doc.Name(3), "AB  9");
    EXPECT_FALSE(dialog.NameBox(4)->hasFocus());
    EXPECT_TRUE(dialog.IdCodeEdit()->hasFocus());
}

TEST_F(DialogWindowTest, VfoHasNoNameAndNoScanSkip) {
    // Row 129 is the VFO, which takes neither a name nor scan skip but still offers the other
    // options.
    auto& dialog = Open(129);
    EXPECT_EQ(dialog.Selector()->currentText(), "VFO");
    for (int box = 0; box < channels::kDialogNameBoxes; ++box) {
        EXPECT_FALSE(dialog.NameBox(box)->isEnabled());
        EXPECT_EQ(dialog.NameBox(box)->text(), "");
    }
    EXPECT_FALSE(dialog.Check(DialogCheck::ScanSkip)->isEnabled());
    EXPECT_TRUE(dialog.Check(DialogCheck::Whisper)->isEnabled());
}

TEST_F(DialogWindowTest, IdCodeKeepsDigitsAndFillsShortCodes) {
    struct Case {
        const char* Name;
        int DtmfSignal;
        std::string Typed;
        std::string Shown;
        std::string Stored;
    };
    // DtmfSignal feeds RefreshIdCodeLen, which sets the code length the dialog uses. With 1 a
    // fourth digit is refused, so 1234 shows 123. With 0 four digits are kept and letters are
    // dropped while typing. A one-digit code is replaced by 000 once the field is left.
    const Case cases[] = {
        {"a single digit stores 000", 0, "7", "7", "000"},
        {"letters are refused", 0, "12a34", "1234", "1234"},
        {"three digits when the length is 3", 1, "1234", "123", "123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        doc.data.RadioSetting.Dtmf.DtmfSignal = static_cast<std::int16_t>(c.DtmfSignal);
        // Must run after DtmfSignal changes and before Open, so that the new dialog sees the new
        // length.
        model::RefreshIdCodeLen(doc.data);
        auto& dialog = Open(2);
        QLineEdit* id = dialog.IdCodeEdit();
        id->setFocus(Qt::TabFocusReason);
        // Select all, then Delete, clears the code already stored for channel 2 before the case's
        // keys are typed.
        id->selectAll();
        Key(Qt::Key_Delete);
        Type(c.Typed);
        EXPECT_EQ(id->text().toStdString(), c.Shown);
        // Leaving the field is what stores and normalises the code.
        dialog.List(DialogList::Decode)->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(doc.Ch(2)->IdCode.Text(), c.Stored);
        EXPECT_EQ(id->text().toStdString(), c.Stored);
    }
}

TEST_F(DialogWindowTest, AutoDialListOffersUsedMemoriesAndStoresTheirNumbers) {
    doc.data.RadioSetting.Dtmf.DtmfMem[4].CodeLen = 3;  // memory 5
    doc.data.RadioSetting.Dtmf.DtmfMem[8].CodeLen = 2;  // memory 9
    doc.Mutable(1).AutoDialMem = 9;
    auto& dialog = Open(1);
    QComboBox* dial = dialog.List(DialogList::AutoDial);
    // Only memories with a nonzero CodeLen are offered, after Off, and each is shown by its memory
    // number: array index 4 is memory 5.
    EXPECT_EQ(Items(dial), (QStringList{"Off", "5", "9"}));
    EXPECT_EQ(dial->currentText(), "9");
    // Entry 1 stores memory number 5, not the list position.
    Choose(dial, 1);
    EXPECT_EQ(doc.Ch(1)->AutoDialMem, 5);
    Choose(dial, 0);
    EXPECT_EQ(doc.Ch(1)->AutoDialMem, 0);
}

TEST_F(DialogWindowTest, FollowsTheGridAndTheGridFollowsIt) {
    ChannelGridWindow grid(doc.ctx);
    auto& dialog = Open(1);
    grid.resize(900, 500);
    grid.show();
    Settle();
    // The grid enters a row: the dialog shows it.
    const QModelIndex cell = grid.Table()->model()->index(2, 0);
    // Model row 2 is channel 3, so the dialog switches to channel 3.
    channeltest::ClickCell(*grid.Table(), cell);
    EXPECT_EQ(dialog.Selector()->currentText(), "3");
    EXPECT_EQ(dialog.RxEdit()->text(), "403.00000");
    // A change in the dialog redraws the grid's row.
    Choose(dialog.List(DialogList::Power), 0);
    EXPECT_EQ(grid.CellText(3, channels::kColTxPower), "Low");
    // The selector picks a channel of its own and makes it the shared edit row.
    Choose(dialog.Selector(), 1);
    EXPECT_EQ(dialog.RxEdit()->text(), "402.00000");
    EXPECT_EQ(doc.ctx.EditRow, 2);
}

TEST_F(DialogWindowTest, ReceiveFieldClampsAndTransmitFieldFollowsUseOffset) {
    auto& dialog = Open(2);
    dialog.RxEdit()->setFocus(Qt::TabFocusReason);
    dialog.RxEdit()->selectAll();
    // 500 is above the band, so it is clamped to 470.00000 and one OutOfBand message is reported.
    Type("500\r");
    EXPECT_EQ(doc.Rx(2), "470.00000");
    EXPECT_EQ(doc.reporter.Ids(), std::vector<int>{msg::OutOfBand});
    EXPECT_EQ(dialog.RxEdit()->text(), "470.00000");
    ASSERT_TRUE(dialog.TxEdit()->hasFocus());
    EXPECT_EQ(dialog.TxEdit()->text(), "402.00000") << "the transmit frequency stays";
    ASSERT_EQ(dialog.TxEdit()->selectedText(), "402.00000");
    // Without UseOffset the transmit field takes no sign. The refused key neither replaces nor
    // deselects the text.
    Type("+");
    EXPECT_EQ(dialog.TxEdit()->text(), "402.00000") << "no signs without UseOffset";
    EXPECT_EQ(dialog.TxEdit()->selectedText(), "402.00000") << "a refused key keeps the selection";

    // Values set through SetChannelValue reach the open dialog without any user action.
    channels::SetChannelValue(doc.ctx, 2, channels::kItemRxFre,
                              channels::ChannelValue::OfText("435"));
    channels::SetChannelValue(doc.ctx, 2, channels::kItemTxFre,
                              channels::ChannelValue::OfText("440"));
    EXPECT_EQ(dialog.TxEdit()->text(), "440.00000");
    channels::HabitData habits = doc.ctx.Habits;
    habits.UseOffset = true;
    // With UseOffset applied through ApplyHabits, the transmit field shows the shift instead of
    // the frequency: 440 minus 435 gives +5.00000.
    channels::ApplyHabits(doc.ctx, habits);
    EXPECT_EQ(dialog.TxLabel()->text(), "TX Offset (MHz)");
    EXPECT_EQ(dialog.TxEdit()->text(), "+5.00000");
}

TEST_F(DialogWindowTest, EveryListKeepsTheWidthOfItsLongestEntry) {
    using Widest = std::array<QString, channels::kDialogListCount>;
    // The entries of every list as a full channel shows them: a decode tone (three busy-lock
    // entries) and all sixteen code memories in use.
    auto collectWidest = [this]() {
        for (auto& memory : doc.data.RadioSetting.Dtmf.DtmfMem) {
            memory.CodeLen = 3;
        }
        doc.Mutable(1).RxTone = 5;
        Widest widest;
        auto& full = Open(1);
        for (int i = 0; i < channels::kDialogListCount; ++i) {
            const QComboBox* box = full.List(static_cast<DialogList>(i));
            for (const QString& item : Items(box)) {
                if (box->fontMetrics().horizontalAdvance(item) >
                    box->fontMetrics().horizontalAdvance(widest[static_cast<std::size_t>(i)])) {
                    widest[static_cast<std::size_t>(i)] = item;
                }
            }
        }
        m_window.reset();
        return widest;
    };
    auto expectReadable = [](const ChannelDialogWindow& dialog, const Widest& widest) {
        for (int i = 0; i < channels::kDialogListCount; ++i) {
            const QComboBox* box = dialog.List(static_cast<DialogList>(i));
            SCOPED_TRACE(box->objectName().toStdString());
            // Computes the text area of the combo box as the style lays it out for a non-editable
            // box, which is narrower than the widget by its frame and arrow.
            QStyleOptionComboBox option;
            option.initFrom(box);
            option.editable = false;
            option.frame = box->hasFrame();
            const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                             QStyle::SC_ComboBoxEditField, box);
            EXPECT_GE(field.width(),
                      box->fontMetrics().horizontalAdvance(widest[static_cast<std::size_t>(i)]));
            // The list must also lie wholly inside the dialog.
            EXPECT_TRUE(dialog.rect().contains(box->geometry()));
        }
    };
    // Entry widths differ by language, so the widest entries are collected again for each
    // language.
    for (int language : {1, 2}) {
        SCOPED_TRACE(language);
        UseLanguage(language);
        const Widest widest = collectWidest();
        // Row 40 starts empty, so the sizes are checked while the lists are disabled and before
        // any channel exists.
        auto& dialog = Open(40);
        {
            SCOPED_TRACE("empty channel");
            expectReadable(dialog, widest);
        }
        dialog.RxEdit()->setFocus(Qt::TabFocusReason);
        Type("435\r");
        ASSERT_NE(doc.Ch(40), nullptr);
        Settle();
        {
            SCOPED_TRACE("frequency typed");
            expectReadable(dialog, widest);
        }
        // Positions 0 and 49 are channels 1 and 50, so switching channels must keep every list
        // wide enough.
        for (int position : {0, 49}) {
            SCOPED_TRACE("switched to " + std::to_string(position + 1));
            Choose(dialog.Selector(), position);
            Settle();
            expectReadable(dialog, widest);
        }
        // Puts row 40 back to an empty receive frequency before the next language's pass.
        channels::SetChannelValue(doc.ctx, 40, channels::kItemRxFre,
                                  channels::ChannelValue::OfText(""));
    }
    UseLanguage(1);
}

TEST_F(DialogWindowTest, ReverseAndTalkAroundBoxesFollowTheirList) {
    auto& dialog = Open(1);
    EXPECT_TRUE(dialog.Check(DialogCheck::Reverse)->isEnabled());
    EXPECT_FALSE(dialog.Check(DialogCheck::TalkAround)->isEnabled());
    // Entry 1 of this list switches the enabled box from Reverse to TalkAround; clicking the
    // enabled box stores 1.
    Choose(dialog.List(DialogList::RevTalkAround), 1);
    EXPECT_FALSE(dialog.Check(DialogCheck::Reverse)->isEnabled());
    EXPECT_TRUE(dialog.Check(DialogCheck::TalkAround)->isEnabled());
    dialog.Check(DialogCheck::TalkAround)->click();
    EXPECT_EQ(doc.Ch(1)->TalkAround, 1);
}

}  // namespace
}  // namespace veloran::ui
