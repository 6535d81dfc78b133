/*
 * Tests for editing the channel table through the shared fixture's ctx, data and reporter. Value
 * entries go through the fixture's SetText and SetNumber helpers and are checked by reading the
 * stored records, the file image and the reporter's message ids. Edit commands (insert, delete,
 * move, copy, cut, paste) are checked by the C<n> names that Tag puts on the records. The last
 * group checks that the confirmation callback's answer turns into habit flags and that those flags
 * are written to and read from a small binary habit file.
 */
#include "channels/channel_table.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <vector>

#include "channel_test_support.h"

namespace veloran::channels {
namespace {

using testing::Ch;
using testing::ChannelFixture;
using testing::MakeData;
using testing::NameOf;
using testing::Tag;

// ---- SetChannelValue: frequencies ------------------------------------------------------------

TEST_F(ChannelFixture, TypingFrequencyIntoMissingChannelCreatesAlignedChannel) {
    // Row 5 holds no channel, so this entry creates one: 435.0073 is moved down to 435.00500, not
    // rounded. ChCount grows from the fixture's 2 to 3, and no message is shown.
    SetText(5, kItemRxFre, "435.0073");
    const model::ChInfo* ch = Ch(data, 5);
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->RxFre.Text(), "43500500");  // moved down onto the 5 kHz grid
    EXPECT_EQ(ch->TxOffset.Text(), "0000000");
    EXPECT_EQ(ch->TxPower, 2);
    EXPECT_EQ(ch->IdCode.Text(), "000");
    EXPECT_EQ(data.ChCount, 3);
    EXPECT_TRUE(reporter.shown.empty());
}

TEST_F(ChannelFixture, OtherItemsOfMissingChannelStoreNothing) {
    // Only an RX frequency can create a channel; TX, name, power and tone entries on an empty row
    // must leave every byte of the file image unchanged.
    const auto before = model::ToFileImage(data);
    SetText(5, kItemTxFre, "440");
    SetText(5, kItemChName, "AB");
    SetNumber(5, kItemTxPower, 1);
    SetNumber(5, kItemRxTone, 3);
    EXPECT_EQ(model::ToFileImage(data), before);
}

// Entries outside 400 - 470 MHz are stored at the nearer edge, and text that does not parse goes
// to the lower edge; each case yields exactly one out-of-band message.
TEST_F(ChannelFixture, OutOfBandEntryIsClampedWithWarning) {
    struct Case {
        const char* name;
        const char* entry;
        const char* stored;
    };
    const Case cases[] = {
        {"above", "470.00001", "47000000"},
        {"below", "12", "40000000"},
        {"not numeric", "abc", "40000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case so Ids holds only the messages of this entry.
        reporter.shown.clear();
        SetText(1, kItemRxFre, c.entry);
        EXPECT_EQ(Ch(data, 1)->RxFre.Text(), c.stored);
        EXPECT_EQ(reporter.Ids(), std::vector<int>{codec::kMsgOutOfBand});
    }
}

// With UseOffset off, an RX change from 435 to 436 keeps TX at 440, so the shift becomes +4. With
// it on, the +5 shift is kept and TX follows to 441. TxShow's second argument picks the shift
// view, as the expected texts show.
TEST_F(ChannelFixture, RxChangeKeepsTxWithoutUseOffsetAndKeepsShiftWithIt) {
    struct Case {
        const char* name;
        bool useOffset;
        const char* tx;
        const char* shift;
    };
    const Case cases[] = {
        {"UseOffset off", false, "440.00000", "+4.00000"},
        {"UseOffset on", true, "441.00000", "+5.00000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case first builds the 435/440 channel with UseOffset off, so both start from
        // +5.00000.
        ctx.habits.UseOffset = false;
        SetText(1, kItemRxFre, "435");
        SetText(1, kItemTxFre, "440");
        ASSERT_EQ(TxShow(1, true), "+5.00000");
        ctx.habits.UseOffset = c.useOffset;
        SetText(1, kItemRxFre, "436");
        EXPECT_EQ(TxShow(1, false), c.tx);
        EXPECT_EQ(TxShow(1, true), c.shift);
    }
}

// RX 468 with a +5 shift would transmit on 473, above the 470 limit, so TX is clamped to
// 470.00000, the shift shrinks to +2 and one warning is shown.
TEST_F(ChannelFixture, RxChangeClampsImpliedTxIntoBand) {
    ctx.habits.UseOffset = true;
    SetText(1, kItemRxFre, "460");
    SetText(1, kItemTxFre, "+5");
    ASSERT_EQ(TxShow(1, false), "465.00000");
    reporter.shown.clear();
    SetText(1, kItemRxFre, "468");
    EXPECT_EQ(TxShow(1, false), "470.00000");
    EXPECT_EQ(TxShow(1, true), "+2.00000");
    EXPECT_EQ(reporter.Ids(), std::vector<int>{codec::kMsgOutOfBand});
}

// RX 465 plus 10 would be 475, so the shift is cut to +5. The 12.5 kHz shift that follows is kept
// as typed; it is a multiple of 6.25 kHz but not of 5 kHz, which sets TxStep625.
TEST_F(ChannelFixture, TypedShiftIsClampedIntoBandWithUseOffset) {
    ctx.habits.UseOffset = true;
    SetText(1, kItemRxFre, "465");
    reporter.shown.clear();
    SetText(1, kItemTxFre, "+10");
    EXPECT_EQ(TxShow(1, true), "+5.00000");
    EXPECT_EQ(reporter.Ids(), std::vector<int>{codec::kMsgOutOfBand});
    SetText(1, kItemTxFre, "-0.0125");
    EXPECT_EQ(TxShow(1, true), "-0.01250");
    EXPECT_EQ(Ch(data, 1)->TxStep625, 1);
}

// Without UseOffset a typed TX frequency sets the shift: 430 under 435 gives -5, and 480 is
// clamped to 470, a 35 MHz shift. Typing 435 then makes the channel simplex (TxDir 0) but keeps
// the 3500000 magnitude.
TEST_F(ChannelFixture, TypedTxFrequencyWithoutUseOffsetSetsShiftAndClamps) {
    SetText(1, kItemRxFre, "435");
    SetText(1, kItemTxFre, "430");
    EXPECT_EQ(TxShow(1, true), "-5.00000");
    SetText(1, kItemTxFre, "480");
    EXPECT_EQ(TxShow(1, false), "470.00000");
    SetText(1, kItemTxFre, "435");
    EXPECT_EQ(Ch(data, 1)->TxDir, 0);
    EXPECT_EQ(Ch(data, 1)->TxOffset.Text(), "3500000");  // magnitude kept while simplex
}

// Clearing RX removes a channel only while ChCount is above two. With channel 1 and the VFO (count
// 2) channel 1 stays; once channel 2 exists it is removed. The VFO stays even in a four-record
// table.
TEST_F(ChannelFixture, ClearingRxRemovesChannelOnlyAboveTwoChannelsAndNeverVfo) {
    SetText(1, kItemRxFre, "");
    EXPECT_NE(Ch(data, 1), nullptr) << "ChCount 2 keeps the channel";
    SetText(2, kItemRxFre, "435");
    SetText(1, kItemRxFre, "");
    EXPECT_EQ(Ch(data, 1), nullptr);
    EXPECT_EQ(data.ChCount, 2);
    data = MakeData(band, {1, 2, 3});
    SetText(model::kVfoChNo, kItemRxFre, "");
    EXPECT_NE(Ch(data, model::kVfoChNo), nullptr);
}

TEST_F(ChannelFixture, RemovingCurrentChannelMovesWorkChannelToLastSlot) {
    // The current channel must not be left pointing at the removed channel 2; it is expected to
    // move to channel 3.
    data = MakeData(band, {1, 2, 3});
    data.RadioSetting.OptFeature.UhfCurCh = 2;
    SetText(2, kItemRxFre, "");
    EXPECT_EQ(data.RadioSetting.OptFeature.UhfCurCh, 3);
}

// ---- SetChannelValue: fields and dependencies -------------------------------------------------

TEST_F(ChannelFixture, ToneCopyRules) {
    // A tone set while both tones are 0 is copied to the other tone. If either tone was already
    // non-zero, the other is left untouched, even when it is 0.
    struct Case {
        const char* name;
        int rxBefore, txBefore, item, value;
        int rxAfter, txAfter;
    };
    const Case cases[] = {
        {"decode onto no tones copies to encode", 0, 0, kItemRxTone, 5, 5, 5},
        {"decode with encode set leaves encode", 0, 9, kItemRxTone, 5, 5, 9},
        {"decode change with decode set leaves encode", 3, 0, kItemRxTone, 5, 5, 0},
        {"encode onto no tones copies to decode", 0, 0, kItemTxTone, 60, 60, 60},
        {"encode with decode set leaves decode", 7, 0, kItemTxTone, 60, 7, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One reference serves every case; both tones are overwritten before each SetNumber, so
        // the cases do not leak into each other.
        model::ChInfo& ch = data.ChList[static_cast<std::size_t>(model::FindChannel(data, 1))];
        ch.RxTone = static_cast<std::int16_t>(c.rxBefore);
        ch.TxTone = static_cast<std::int16_t>(c.txBefore);
        SetNumber(1, c.item, c.value);
        EXPECT_EQ(ch.RxTone, c.rxAfter);
        EXPECT_EQ(ch.TxTone, c.txAfter);
    }
}

// Clearing the decode tone turns busy lock 2 into 1 and leaves 1. Setting the opt signal turns 3
// into 1 when no decode tone is set and keeps 2 when one is. NormalizeBusyLock turns 2 into 1 when
// the tone it looks at is 0; with Reverse set that tone is the encode tone. It leaves 3 alone.
TEST_F(ChannelFixture, BusyLockRules) {
    model::ChInfo& ch = data.ChList[static_cast<std::size_t>(model::FindChannel(data, 1))];
    struct Case {
        const char* name;
        int rx, tx, reverse, busy;
        int item, value;  // 0: NormalizeBusyLock
        int busyAfter;
    };
    const Case cases[] = {
        {"decode off drops tone lock", 5, 5, 0, 2, kItemRxTone, 0, 1},
        {"decode off keeps carrier lock", 5, 5, 0, 1, kItemRxTone, 0, 1},
        {"opt signal without decode tone drops lock 3", 0, 5, 0, 3, kItemOptSignal, 1, 1},
        {"opt signal with decode tone keeps 2", 5, 0, 0, 2, kItemOptSignal, 1, 2},
        {"normalise without decode tone", 0, 5, 0, 2, 0, 0, 1},
        {"normalise with reverse looks at encode", 5, 0, 1, 2, 0, 0, 1},
        {"normalise with reverse and encode tone keeps", 0, 5, 1, 2, 0, 0, 2},
        {"normalise leaves 3 alone", 0, 0, 0, 3, 0, 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ch.RxTone = static_cast<std::int16_t>(c.rx);
        ch.TxTone = static_cast<std::int16_t>(c.tx);
        ch.Reverse = static_cast<std::int16_t>(c.reverse);
        ch.BusyLock = static_cast<std::int16_t>(c.busy);
        // Item 0 in a case selects a direct NormalizeBusyLock call instead of an entry.
        if (c.item == 0) {
            NormalizeBusyLock(data, 1);
        } else {
            SetNumber(1, c.item, c.value);
        }
        EXPECT_EQ(ch.BusyLock, c.busyAfter);
    }
}

TEST_F(ChannelFixture, VfoNeverGetsNameOrScanSkip) {
    // Both entries are dropped for the VFO: its name stays empty and ScanSkip stays 0.
    SetText(model::kVfoChNo, kItemChName, "AB");
    SetNumber(model::kVfoChNo, kItemScanSkip, 1);
    EXPECT_EQ(Ch(data, model::kVfoChNo)->ChName.Text(), "");
    EXPECT_EQ(Ch(data, model::kVfoChNo)->ScanSkip, 0);
}

TEST_F(ChannelFixture, NameIsCutToFiveAndIdCodeTrimmed) {
    // The name field is five raw bytes: longer text is cut and shorter text is padded with spaces.
    // The ID code field is ten bytes, and the entry's trailing spaces give way to that padding.
    SetText(1, kItemChName, "ABCDEFG");
    EXPECT_EQ(std::string(Ch(data, 1)->ChName.Raw()), "ABCDE");
    SetText(1, kItemChName, "AB");
    EXPECT_EQ(std::string(Ch(data, 1)->ChName.Raw()), "AB   ");
    SetText(1, kItemIdCode, "12345   ");
    EXPECT_EQ(std::string(Ch(data, 1)->IdCode.Raw()), "12345     ");
}

// Skipping the priority channel in scans clears PriorityCh to 0 (off).
TEST_F(ChannelFixture, ScanSkipOfPriorityChannelClearsPriority) {
    data.RadioSetting.OptFeature.PriorityCh = 1;
    SetNumber(1, kItemScanSkip, 1);
    EXPECT_EQ(data.RadioSetting.OptFeature.PriorityCh, 0);
}

TEST_F(ChannelFixture, OpenFeatureScreenRebuildsInsteadOfDirectCheck) {
    int calls = 0;
    // With openFeatureScreen set, the same edit asks the screen to rebuild once and leaves
    // PriorityCh at 1 instead of clearing it directly.
    ctx.openFeatureScreen = [&] { ++calls; };
    data.RadioSetting.OptFeature.PriorityCh = 1;
    SetNumber(1, kItemScanSkip, 1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(data.RadioSetting.OptFeature.PriorityCh, 1);
}

TEST_F(ChannelFixture, PlainItemsStoreTheirField) {
    // Each item is paired with the int16 field of ChInfo it should write, as a pointer to member.
    const std::pair<int, std::int16_t model::ChInfo::*> items[] = {
        {kItemTxPower, &model::ChInfo::TxPower},
        {kItemChSpacing, &model::ChInfo::ChSpacing},
        {kItemPttId, &model::ChInfo::PttId},
        {kItemBusyLock, &model::ChInfo::BusyLock},
        {kItemRevTalkAround, &model::ChInfo::RevTalkAround},
        {kItemAutoDialMem, &model::ChInfo::AutoDialMem},
        {kItemVoiceEncrypt, &model::ChInfo::VoiceEncrypt},
        {kItemTxInhibit, &model::ChInfo::TxInhibit},
        {kItemTalkAround, &model::ChInfo::TalkAround},
        {kItemReverse, &model::ChInfo::Reverse},
        {kItemWhisper, &model::ChInfo::Whisper},
        {kItemCompander, &model::ChInfo::Compander},
        {kItemSignalRelation, &model::ChInfo::SignalRelation},
    };
    // Each item gets the value 1 on channel 1, and its paired field is then read back.
    for (auto [item, field] : items) {
        SCOPED_TRACE(item);
        SetNumber(1, item, 1);
        EXPECT_EQ(Ch(data, 1)->*field, 1);
    }
}

// ---- commands ---------------------------------------------------------------------------------

struct CommandFixture : ChannelFixture {
    // Fills all 128 memory channels at 435 MHz and tags each one, so NameOf(n) reads C<n> and
    // moved records can be followed. Both no-prompt habits are set so no confirmation interrupts
    // the commands.
    void FillAll() {
        std::initializer_list<int> none{};
        data = MakeData(band, none);
        for (int n = 1; n <= 128; ++n) {
            model::AppendChannel(data, static_cast<std::int16_t>(n), "43500000");
            Tag(data, n);
        }
        ctx.habits.DeleteNoPrompt = ctx.habits.PasteNoPrompt = true;
    }
};

// Insert at 5 empties row 5 and shifts 5..127 up one number; the record that was at 128 is
// dropped, so 128 now holds C127. The VFO survives and ChCount ends at 128.
TEST_F(CommandFixture, InsertAtFiveWithFullTableDropsLastChannel) {
    FillAll();
    InsertChannel(ctx, 5);
    EXPECT_EQ(Ch(data, 5), nullptr);
    EXPECT_EQ(NameOf(data, 4), "C4");
    EXPECT_EQ(NameOf(data, 6), "C5");
    EXPECT_EQ(NameOf(data, 128), "C127");
    EXPECT_EQ(data.ChCount, 128);
    EXPECT_NE(Ch(data, model::kVfoChNo), nullptr);
}

// Insert at 128 only empties the last row. Insert at 1 then shifts every channel up one, so C127
// reaches 128.
TEST_F(CommandFixture, InsertAtBothEnds) {
    FillAll();
    InsertChannel(ctx, 128);
    EXPECT_EQ(Ch(data, 128), nullptr);
    EXPECT_EQ(NameOf(data, 127), "C127");
    InsertChannel(ctx, 1);
    EXPECT_EQ(Ch(data, 1), nullptr);
    EXPECT_EQ(NameOf(data, 2), "C1");
    EXPECT_EQ(NameOf(data, 128), "C127");
}

// With DeleteRemoveSlot off the deleted row stays empty and its neighbours keep their numbers.
// With it on, later channels move down one and row 128 ends empty; deleting 1 brings C128 to 127.
TEST_F(CommandFixture, DeleteWithAndWithoutClosingGap) {
    struct Case {
        const char* name;
        int n;
        bool removeSlot;
        int probe;
        const char* probeName;
    };
    const Case cases[] = {
        {"gap stays", 10, false, 11, "C11"},
        {"gap closes", 10, true, 10, "C11"},
        {"gap closes at 1", 1, true, 127, "C128"},
        {"last channel", 128, true, 127, "C127"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FillAll();
        ctx.habits.DeleteRemoveSlot = c.removeSlot;
        DeleteChannel(ctx, c.n);
        EXPECT_EQ(NameOf(data, c.probe), c.probeName);
        if (c.removeSlot) {
            EXPECT_EQ(Ch(data, 128), nullptr);
        } else {
            EXPECT_EQ(Ch(data, c.n), nullptr);
        }
    }
}

// The fixture holds channel 1 and the VFO. Deleting channel 1 leaves only the VFO (ChCount 1),
// which then becomes the current channel. Deleting the VFO changes nothing.
TEST_F(CommandFixture, DeleteCanRemoveLastMemoryChannelButNeverVfo) {
    ctx.habits.DeleteNoPrompt = true;
    DeleteChannel(ctx, 1);
    EXPECT_EQ(data.ChCount, 1);
    DeleteChannel(ctx, model::kVfoChNo);
    EXPECT_EQ(data.ChCount, 1);
    EXPECT_EQ(data.RadioSetting.OptFeature.UhfCurCh, model::kVfoChNo);
}

// Moving swaps with the neighbouring row and returns the target number. Up from 1 wraps to 128 and
// down from 128 wraps to 1; both names are checked, so it must be a swap.
TEST_F(CommandFixture, MoveWrapsAtBothEnds) {
    struct Case {
        const char* name;
        bool up;
        int n, target;
    };
    const Case cases[] = {
        {"up at 1", true, 1, 128},
        {"down at 128", false, 128, 1},
        {"up at 10", true, 10, 9},
        {"down at 10", false, 10, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FillAll();
        const int t = c.up ? MoveChannelUp(ctx, c.n) : MoveChannelDown(ctx, c.n);
        EXPECT_EQ(t, c.target);
        EXPECT_EQ(NameOf(data, c.target), "C" + std::to_string(c.n));
        EXPECT_EQ(NameOf(data, c.n), "C" + std::to_string(c.target));
    }
}

// Row 2 is empty in the fixture, so moving channel 1 down relocates it and leaves row 1 empty.
TEST_F(CommandFixture, MoveIntoEmptyRowLeavesSourceEmpty) {
    MoveChannelDown(ctx, 1);
    EXPECT_EQ(Ch(data, 1), nullptr);
    EXPECT_NE(Ch(data, 2), nullptr);
}

// With PasteInsert on a programmed row, rows 7..127 shift up one number, the copy of C3 lands at 7
// and C128 is dropped.
TEST_F(CommandFixture, PasteInsertOnProgrammedChannelShiftsAndPlacesCopy) {
    FillAll();
    CopyChannel(ctx, 3);
    ctx.habits.PasteInsert = true;
    PasteChannel(ctx, 7);
    EXPECT_EQ(NameOf(data, 7), "C3");
    EXPECT_EQ(NameOf(data, 8), "C7");
    EXPECT_EQ(NameOf(data, 128), "C127");
}

// Pasting onto an empty row appends a record (ChCount 2 to 3). Pasting onto a programmed row
// overwrites it, frequency included.
TEST_F(CommandFixture, PasteOverwritesOrAppends) {
    Tag(data, 1);
    CopyChannel(ctx, 1);
    PasteChannel(ctx, 128);
    EXPECT_EQ(NameOf(data, 128), "C1");
    EXPECT_EQ(data.ChCount, 3);
    SetText(2, kItemRxFre, "450");
    PasteChannel(ctx, 2);
    EXPECT_EQ(NameOf(data, 2), "C1");
    EXPECT_EQ(Ch(data, 2)->RxFre.Text(), Ch(data, 1)->RxFre.Text());
}

// Even with prompting on and PasteInsert set, a paste onto the VFO shows nothing and inserts
// nothing. The VFO keeps no name and no ScanSkip from the copy.
TEST_F(CommandFixture, PasteOntoVfoKeepsVfoWithoutNameAndAsksNothing) {
    ctx.habits.PasteNoPrompt = false;
    ctx.habits.PasteInsert = true;
    Tag(data, 1);
    data.ChList[static_cast<std::size_t>(model::FindChannel(data, 1))].ScanSkip = 1;
    CopyChannel(ctx, 1);
    PasteChannel(ctx, model::kVfoChNo);
    EXPECT_TRUE(reporter.shown.empty());
    EXPECT_EQ(NameOf(data, model::kVfoChNo), "");
    EXPECT_EQ(Ch(data, model::kVfoChNo)->ScanSkip, 0);
    EXPECT_EQ(NameOf(data, 1), "C1") << "no insert for the VFO";
}

// The copied ID code has seven digits. After DtmfSignal is set and RefreshIdCodeLen runs, the
// pasted record takes the document's length 3 and holds 000.
TEST_F(CommandFixture, PasteTakesIdCodeLengthOfDocument) {
    SetText(1, kItemIdCode, "1234567");
    CopyChannel(ctx, 1);
    data.RadioSetting.Dtmf.DtmfSignal = 1;
    model::RefreshIdCodeLen(data);
    PasteChannel(ctx, 5);
    EXPECT_EQ(Ch(data, 5)->IdCodeLen, 3);
    EXPECT_EQ(Ch(data, 5)->IdCode.Text(), "000");
}

// With ChMark set to 1 on the clipboard record, pasting removes channel 5 instead of writing it.
// The same paste leaves the VFO record in place.
TEST_F(CommandFixture, PasteOfUnprogrammedRecordRemovesTargetButNeverVfo) {
    SetText(5, kItemRxFre, "450");
    CopyChannel(ctx, 5);
    ctx.clipboard.record.ChMark = 1;
    PasteChannel(ctx, 5);
    EXPECT_EQ(Ch(data, 5), nullptr);
    PasteChannel(ctx, model::kVfoChNo);
    EXPECT_NE(Ch(data, model::kVfoChNo), nullptr);
}

TEST_F(CommandFixture, CutCopiesThenDeletes) {
    Tag(data, 1);
    // Cut leaves a valid clipboard holding C1 and removes channel 1.
    CutChannel(ctx, 1);
    EXPECT_EQ(Ch(data, 1), nullptr);
    EXPECT_TRUE(ctx.clipboard.ClipValid);
    EXPECT_EQ(ctx.clipboard.record.ChName.Text(), "C1");
}

TEST_F(CommandFixture, CopyOfEmptyRowKeepsClipboard) {
    Tag(data, 1);
    // Copying empty row 50 does not overwrite the clipboard filled from channel 1.
    CopyChannel(ctx, 1);
    CopyChannel(ctx, 50);
    EXPECT_EQ(ctx.clipboard.record.ChName.Text(), "C1");
}

// The seven enable flags are compared as a whole, in declaration order. An empty row with a
// clipboard differs from a programmed row in its first three flags; the VFO enables only the
// second flag.
TEST_F(CommandFixture, EditCommandEnabling) {
    struct Case {
        const char* name;
        int n;
        bool clip;
        EditCommandState expected;
    };
    const Case cases[] = {
        {"programmed memory channel", 1, false, {true, true, false, true, true, true, true}},
        {"empty row with clipboard", 50, true, {false, false, true, true, true, true, true}},
        {"VFO", model::kVfoChNo, false, {false, true, false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ctx.clipboard.ClipValid = c.clip;
        EXPECT_EQ(UpdateChEditCommands(ctx, c.n), c.expected);
    }
}

// ---- confirmation prompt and habits -----------------------------------------------------------

struct PromptFixture : CommandFixture {
    // A folder per process id, so test processes running at once do not share a habit file.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("veloran_prompt_" + std::to_string(::getpid()));
    void SetUp() override {
        std::filesystem::create_directories(dir);
        // Each test points habitFile into the fresh folder, and TearDown removes the folder with
        // everything in it.
        ctx.habitFile = dir / "Habit.ini";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

// Paste answered Yes with don't-ask sets the first two flags. Paste answered No stores all off but
// still writes the file. Delete answered Yes sets the fourth flag. A cancelled delete leaves the
// habits at their defaults and writes no file.
TEST_F(PromptFixture, PromptAnswerSetsFlagsAndWritesHabits) {
    struct Case {
        const char* name;
        bool paste;
        ConfirmReply reply;
        HabitData expected;
        bool written;
    };
    const Case cases[] = {
        {"paste yes + dont ask",
         true,
         {model::Answer::Yes, true},
         {true, true, false, false, false},
         true},
        {"paste no", true, {model::Answer::No, false}, {false, false, false, false, false}, true},
        {"delete yes",
         false,
         {model::Answer::Yes, false},
         {false, false, false, true, false},
         true},
        {"delete closed", false, {model::Answer::Cancel, true}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // File and habits are reset per case, so written and the flag values reflect this case
        // alone.
        std::filesystem::remove(ctx.habitFile);
        ctx.habits = {};
        std::vector<int> asked;
        // Records which message was asked and checks it carries the prompt caption.
        ctx.confirm = [&](const model::Message& m) {
            asked.push_back(m.FirstId());
            EXPECT_EQ(m.titleId, kMsgPromptCaption);
            return c.reply;
        };
        // Row 3 is given a channel so that the paste or delete hits a programmed row and prompts.
        SetText(3, kItemRxFre, "450");
        CopyChannel(ctx, 1);
        if (c.paste) {
            PasteChannel(ctx, 3);
        } else {
            DeleteChannel(ctx, 3);
        }
        EXPECT_EQ(asked, std::vector<int>{c.paste ? kMsgPromptPaste : kMsgPromptDelete});
        EXPECT_EQ(ctx.habits, c.expected);
        EXPECT_EQ(std::filesystem::exists(ctx.habitFile), c.written);
        if (c.written) {
            EXPECT_EQ(ReadHabits(ctx.habitFile), c.expected);
        }
    }
}

TEST_F(PromptFixture, HabitFileRoundTripAndFailures) {
    // Five flags are stored as five 16-bit values, 0xFFFF for on and 0 for off: ten bytes in all.
    HabitData all{true, false, true, false, true};
    ASSERT_TRUE(WriteHabits(ctx.habitFile, all));
    EXPECT_EQ(std::filesystem::file_size(ctx.habitFile), 10u);
    EXPECT_EQ(ReadHabits(ctx.habitFile), all);
    {
        std::ifstream in(ctx.habitFile, std::ios::binary);
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(bytes,
                  (std::vector<unsigned char>{0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF}));
    }
    {
        std::ofstream out(ctx.habitFile, std::ios::binary | std::ios::trunc);
        // The first and last pairs each hold one non-zero byte; both read as on.
        out.write("\x01\x00\x00\x00\x00\x00\x00\x00\x00\x02", 10);
    }
    EXPECT_EQ(ReadHabits(ctx.habitFile), (HabitData{true, false, false, false, true}))
        << "any non-zero value is on";
    {
        std::ofstream out(ctx.habitFile, std::ios::binary | std::ios::trunc);
        // A three-byte file is shorter than the record and reads as all off.
        out.write("\xFF\xFF\xFF", 3);
    }
    EXPECT_EQ(ReadHabits(ctx.habitFile), HabitData{}) << "short file reads as all off";
    // A missing file also reads as all off, and reading it creates the file.
    std::filesystem::remove(ctx.habitFile);
    EXPECT_EQ(ReadHabits(ctx.habitFile), HabitData{});
    EXPECT_TRUE(std::filesystem::exists(ctx.habitFile)) << "missing file is created";
}

TEST_F(PromptFixture, HabitWriteKeepsBytesBeyondRecord) {
    {
        std::ofstream out(ctx.habitFile, std::ios::binary);
        // A 13-byte file: the write replaces the first ten bytes and keeps the size at 13.
        out.write("0123456789ABC", 13);
    }
    ASSERT_TRUE(WriteHabits(ctx.habitFile, HabitData{}));
    EXPECT_EQ(std::filesystem::file_size(ctx.habitFile), 13u);
}

TEST_F(PromptFixture, HabitWriteToMissingFolderFails) {
    // The write returns false when the folder does not exist; no folder is created for it.
    EXPECT_FALSE(WriteHabits(dir / "no" / "Habit.ini", HabitData{}));
}

}  // namespace
}  // namespace veloran::channels
