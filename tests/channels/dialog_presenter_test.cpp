/*
 * Checks ChannelDialogPresenter, the per-channel dialog that works on the row in ctx.EditRow. It
 * checks which fields, lists and check boxes are enabled for the VFO, for a missing channel and
 * for an existing one, and how list entries, name boxes, the ID code and transmit text are stored
 * into the document. It also checks how the dialog follows habit changes and selector choices.
 * Some tests build a GridPresenter on the same ctx to show that the dialog's stores appear in the
 * grid.
 */
#include "channels/dialog_presenter.h"
#include "codec/message_ids.h"

#include <gtest/gtest.h>

#include "channel_test_support.h"
#include "channels/grid_presenter.h"

namespace veloran::channels {
namespace {

using testing::Ch;

struct DialogFixture : testing::ChannelFixture {
    // Precondition: channel n exists, because the slot from FindChannel is used without a check.
    model::ChInfo& Chan(int n) {
        return data.ChList[static_cast<std::size_t>(model::FindChannel(data, n))];
    }
};

TEST_F(DialogFixture, VfoHasNoNameAndNoScanSkip) {
    ctx.EditRow = model::kVfoChNo;
    ChannelDialogPresenter dialog(ctx);
    // Selector position 128 is the VFO's entry.
    EXPECT_EQ(dialog.SelectorPosition(), 128);
    EXPECT_EQ(dialog.SelectorEntries()[128].Text, "VFO");
    for (int box = 0; box < kDialogNameBoxes; ++box) {
        EXPECT_FALSE(dialog.NameBox(box).Enabled);
    }
    EXPECT_FALSE(dialog.NameKey(0, 'A'));
    EXPECT_FALSE(dialog.Check(DialogCheck::ScanSkip).Enabled);
    EXPECT_TRUE(dialog.Check(DialogCheck::Whisper).Enabled);
}

TEST_F(DialogFixture, AllEntriesHoldWhatEveryChannelCanBeOffered) {
    // Giving every DTMF memory a code length lets the auto-dial list offer all its entries, so
    // each live list can equal AllEntries.
    for (auto& memory : data.RadioSetting.Dtmf.DtmfMem) {
        memory.CodeLen = 2;
    }
    Chan(1).RxTone = 5;  // the busy-lock list offers its third entry
    ChannelDialogPresenter dialog(ctx);
    for (int i = 0; i < kDialogListCount; ++i) {
        const auto list = static_cast<DialogList>(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(ChannelDialogPresenter::AllEntries(list), dialog.List(list).Entries);
    }
}

TEST_F(DialogFixture, MissingChannelOffersOnlyReceiveField) {
    // Channel 40 is not in the document, which holds only the VFO and channel 1.
    ctx.EditRow = 40;
    ChannelDialogPresenter dialog(ctx);
    EXPECT_TRUE(dialog.Rx().Enabled);
    EXPECT_FALSE(dialog.Tx().Enabled);
    EXPECT_FALSE(dialog.IdCode().Enabled);
    EXPECT_FALSE(dialog.List(DialogList::Power).Enabled);
    // The disabled power list is cut to a single entry.
    EXPECT_EQ(dialog.List(DialogList::Power).Entries.size(), 1u);
    EXPECT_FALSE(dialog.Check(DialogCheck::Reverse).Enabled);
    for (char c : std::string("435.0125")) {
        dialog.RxKey(static_cast<unsigned char>(c));
    }
    // Enter stores the typed text and creates channel 40; the transmit field then opens with Tx
    // equal to Rx.
    dialog.RxKey(kKeyEnter);
    ASSERT_NE(Ch(data, 40), nullptr);
    EXPECT_EQ(dialog.Rx().Text, "435.01250");
    EXPECT_TRUE(dialog.Tx().Enabled);
    EXPECT_EQ(dialog.Tx().Text, "435.01250");
}

TEST_F(DialogFixture, BusyLockListFollowsRelevantTone) {
    struct Case {
        const char* Name;
        int Rx, Tx, Reverse, Busy;
        std::size_t Offered;
        int Shown;
        int Stored;
    };
    // Offered is the busy-lock list length: two entries when the relevant tone is missing, three
    // when it is present. Building the dialog lowers a stored 2 without that tone to 1, and shows
    // a stored 3 as entry 0 and stores it as 0.
    const Case cases[] = {
        {"2 without decode tone shows and stores 1", 0, 5, 0, 2, 2, 1, 1},
        {"2 with decode tone", 5, 0, 0, 2, 3, 2, 2},
        {"reverse: encode tone counts", 5, 0, 1, 2, 2, 1, 1},
        {"reverse with encode tone", 0, 5, 1, 2, 3, 2, 2},
        {"3 is shown first and stored 0", 5, 5, 0, 3, 3, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        model::ChInfo& ch = Chan(1);
        ch.RxTone = static_cast<std::int16_t>(c.Rx);
        ch.TxTone = static_cast<std::int16_t>(c.Tx);
        ch.Reverse = static_cast<std::int16_t>(c.Reverse);
        ch.BusyLock = static_cast<std::int16_t>(c.Busy);
        ctx.EditRow = 1;
        ChannelDialogPresenter dialog(ctx);
        const auto& list = dialog.List(DialogList::BusyLock);
        EXPECT_EQ(list.Entries.size(), c.Offered);
        EXPECT_EQ(list.Selected, c.Shown);
        EXPECT_EQ(Chan(1).BusyLock, c.Stored);
    }
}

TEST_F(DialogFixture, ChoosingBusyLockAndSwitchingDecodeOff) {
    ctx.EditRow = 1;
    ChannelDialogPresenter dialog(ctx);
    // Decode entry 8 gives channel 1 a decode tone, which adds the third busy-lock entry.
    dialog.ChooseEntry(DialogList::Decode, 8);
    EXPECT_EQ(dialog.List(DialogList::BusyLock).Entries.size(), 3u);
    dialog.ChooseEntry(DialogList::BusyLock, 2);
    EXPECT_EQ(Chan(1).BusyLock, 2);
    dialog.ChooseEntry(DialogList::Decode, 0);
    // The decode-off rule applies when the list is left: it lowers BusyLock 2 to 1 and removes the
    // third entry.
    dialog.LeaveList(DialogList::Decode);
    EXPECT_EQ(Chan(1).BusyLock, 1);
    EXPECT_EQ(dialog.List(DialogList::BusyLock).Entries.size(), 2u);
    EXPECT_EQ(dialog.List(DialogList::BusyLock).Selected, 1);
}

TEST_F(DialogFixture, NameBoxesBuildPaddedName) {
    ctx.EditRow = 1;
    ChannelDialogPresenter dialog(ctx);
    GridPresenter grid(ctx);
    // Letters are upper-cased and the focus moves to the next box; '*' is refused.
    EXPECT_TRUE(dialog.NameKey(0, 'a'));
    EXPECT_EQ(dialog.FocusedNameBox(), 1);
    EXPECT_FALSE(dialog.NameKey(1, '*'));
    EXPECT_TRUE(dialog.NameKey(1, 'B'));
    // Leaving the name joins the boxes and pads the result to five characters.
    dialog.LeaveName();
    EXPECT_EQ(std::string(Chan(1).ChName.Raw()), "AB   ");
    EXPECT_EQ(grid.Cell(1, kColName).Text, "AB");
    EXPECT_EQ(dialog.NameBox(0).Text, "A");
    EXPECT_EQ(dialog.NameBox(2).Text, "");
}

TEST_F(DialogFixture, IdCodeRules) {
    ctx.EditRow = 1;
    {
        ChannelDialogPresenter dialog(ctx);
        // A single digit is not stored, so the ID code stays 000, while five digits are.
        dialog.SetIdCodeText("7");
        dialog.LeaveIdCode();
        EXPECT_EQ(Chan(1).IdCode.Text(), "000");
        dialog.SetIdCodeText("12345");
        dialog.LeaveIdCode();
        EXPECT_EQ(Chan(1).IdCode.Text(), "12345");
    }
    // With DtmfSignal 1, RefreshIdCodeLen sets the ID code length the dialog reads, here 3, so a
    // fourth digit is refused.
    data.RadioSetting.Dtmf.DtmfSignal = 1;
    model::RefreshIdCodeLen(data);
    ChannelDialogPresenter dialog(ctx);
    EXPECT_EQ(dialog.IdCode().MaxLength, 3);
    dialog.SetIdCodeText("");
    for (char c : std::string("1234")) {
        dialog.IdCodeKey(static_cast<unsigned char>(c));
    }
    EXPECT_EQ(dialog.IdCode().Text, "123");
    EXPECT_FALSE(dialog.IdCodeKey('x'));
}

TEST_F(DialogFixture, LeavingAnUntouchedIdCodeBoxStoresNothing) {
    // A new channel's "000" is followed by zero bytes; the box shows "000" and, left untouched,
    // must not write it back padded with spaces.
    ctx.EditRow = 1;
    // Only the first three bytes are digits; the rest are zero bytes, unlike the space padding a
    // typed code gets.
    Chan(1).IdCode.Bytes.fill('\0');
    Chan(1).IdCode.Bytes[0] = Chan(1).IdCode.Bytes[1] = Chan(1).IdCode.Bytes[2] = '0';
    const auto before = Chan(1).IdCode.Bytes;
    {
        ChannelDialogPresenter dialog(ctx);
        dialog.LeaveIdCode();
        EXPECT_EQ(Chan(1).IdCode.Bytes, before);
        EXPECT_TRUE(reporter.Shown.empty());
    }
    // Closing the dialog stores nothing either.
    EXPECT_EQ(Chan(1).IdCode.Bytes, before);
    ChannelDialogPresenter dialog(ctx);
    dialog.SetIdCodeText("000");
    dialog.LeaveIdCode();  // typed: stored as the box stores, padded
    EXPECT_EQ(std::string(Chan(1).IdCode.Raw()), "000       ");
}

TEST_F(DialogFixture, AutoDialListOffersUsedMemoriesOnly) {
    data.RadioSetting.Dtmf.DtmfMem[4].CodeLen = 3;   // memory 5
    data.RadioSetting.Dtmf.DtmfMem[10].CodeLen = 1;  // memory 11
    Chan(1).AutoDialMem = 9;                         // not offered
    ctx.EditRow = 1;
    ChannelDialogPresenter dialog(ctx);
    const auto& list = dialog.List(DialogList::AutoDial);
    // The list holds Off and the two memories in use. Memory 9, stored in the channel, is not
    // offered, so entry 0, Off, is shown.
    ASSERT_EQ(list.Entries.size(), 3u);
    EXPECT_EQ(list.Entries[0].MessageId, msg::GridOff);
    EXPECT_EQ(list.Entries[1].Text, "5");
    EXPECT_EQ(list.Selected, 0);
    dialog.ChooseEntry(DialogList::AutoDial, 1);
    // Entry 1 is memory 5, and the memory number, not the list index, is stored.
    EXPECT_EQ(Chan(1).AutoDialMem, 5);
    EXPECT_EQ(dialog.List(DialogList::AutoDial).Selected, 1);
    dialog.ChooseEntry(DialogList::AutoDial, 0);
    EXPECT_EQ(Chan(1).AutoDialMem, 0);
}

TEST_F(DialogFixture, ReverseAndTalkAroundEnabling) {
    ctx.EditRow = 1;
    ChannelDialogPresenter dialog(ctx);
    EXPECT_TRUE(dialog.Check(DialogCheck::Reverse).Enabled);
    EXPECT_FALSE(dialog.Check(DialogCheck::TalkAround).Enabled);
    // RevTalkAround entry 1 swaps which box is enabled: talk-around on, reverse off.
    dialog.ChooseEntry(DialogList::RevTalkAround, 1);
    EXPECT_FALSE(dialog.Check(DialogCheck::Reverse).Enabled);
    EXPECT_TRUE(dialog.Check(DialogCheck::TalkAround).Enabled);
    dialog.ClickCheck(DialogCheck::TalkAround, true);
    EXPECT_EQ(Chan(1).TalkAround, 1);
    dialog.ClickCheck(DialogCheck::Reverse, true);
    EXPECT_EQ(Chan(1).Reverse, 0) << "disabled box stores nothing";
}

TEST_F(DialogFixture, UseOffsetSwitchRewritesTransmitField) {
    SetText(1, kItemRxFre, "435");
    SetText(1, kItemTxFre, "440");
    ctx.EditRow = 1;
    ChannelDialogPresenter dialog(ctx);
    EXPECT_EQ(dialog.TxLabelId(), msg::DialogTxFrequency);
    // HabitData with only its fifth flag set switches to offset display: the open dialog redraws
    // its Tx text as a shift and relabels it.
    ApplyHabits(ctx, HabitData{false, false, false, false, true});
    EXPECT_EQ(dialog.Tx().Text, "+5.00000");
    EXPECT_EQ(dialog.TxLabelId(), msg::DialogTxOffset);
    // ReShowEditTxFre(false) redraws the same channel as an absolute frequency.
    dialog.ReShowEditTxFre(false);
    EXPECT_EQ(dialog.Tx().Text, "440.00000");
    struct Case {
        const char* Tx;
        const char* Shown;
    };
    // Typed absolute frequencies are shown as shifts from the 435 receive frequency, with 0 for
    // simplex.
    for (const Case& c : {Case{"430", "-5.00000"}, Case{"435", "0.00000"}}) {
        dialog.SetTxText(c.Tx);
        dialog.ReShowEditTxFre(true);
        EXPECT_EQ(dialog.Tx().Text, c.Shown);
    }
}

TEST_F(DialogFixture, SelectorMakesSharedEditRowAndClosingStoresTypedText) {
    SetText(7, kItemRxFre, "450");
    {
        ChannelDialogPresenter dialog(ctx);
        // Selector index 6 is channel 7; choosing it also sets the shared ctx.EditRow.
        dialog.SelectChannel(6);
        EXPECT_EQ(dialog.Channel(), 7);
        EXPECT_EQ(ctx.EditRow, 7);
        dialog.FocusTx();
        dialog.SetTxText("455");
    }
    EXPECT_EQ(TxShow(7, true), "+5.00000");
}

}  // namespace
}  // namespace veloran::channels
