/*
 * Checks how channel writes change a document. SetChannelValue, reached through the fixture's
 * SetText and SetNumber, creates channels from a receive frequency, clamps entries into the band
 * with an OutOfBand warning and keeps transmit frequency and shift consistent as receive changes.
 * It also removes channels and applies the tone, busy-lock, name and priority rules.
 * RemoveChannels and the raw WriteRxFre/WriteTxFre are checked on their own, and each test reads
 * back stored text, TxShow display text and the reporter's message ids.
 */
#include "channels/channel_write.h"
#include "codec/message_ids.h"

#include <gtest/gtest.h>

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
    // Only the receive item creates a missing channel; the stored 43500500 is 435.005 MHz, so the
    // extra 0.0023 is dropped to the 5 kHz step below.
    SetText(5, kItemRxFre, "435.0073");
    const model::ChInfo* ch = Ch(data, 5);
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->RxFre.Text(), "43500500");  // moved down onto the 5 kHz grid
    EXPECT_EQ(ch->TxOffset.Text(), "0000000");
    EXPECT_EQ(ch->TxPower, 2);
    EXPECT_EQ(ch->IdCode.Text(), "000");
    // The fixture starts with the VFO and channel 1, so the new channel makes three.
    EXPECT_EQ(data.ChCount, 3);
    EXPECT_TRUE(reporter.Shown.empty());
}

TEST_F(ChannelFixture, OtherItemsOfMissingChannelStoreNothing) {
    // Compares the whole file image, so a write to any field or to the count would show.
    const auto before = model::ToFileImage(data);
    SetText(5, kItemTxFre, "440");
    SetText(5, kItemChName, "AB");
    SetNumber(5, kItemTxPower, 1);
    SetNumber(5, kItemRxTone, 3);
    EXPECT_EQ(model::ToFileImage(data), before);
}

TEST_F(ChannelFixture, OutOfBandEntryIsClampedWithWarning) {
    struct Case {
        const char* Name;
        const char* Entry;
        const char* Stored;
    };
    // 470.00001 is just above the band top and is held at 470; entries below the band or not
    // numeric go to the 400 bottom.
    const Case cases[] = {
        {"above", "470.00001", "47000000"},
        {"below", "12", "40000000"},
        {"not numeric", "abc", "40000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        reporter.Shown.clear();
        SetText(1, kItemRxFre, c.Entry);
        EXPECT_EQ(Ch(data, 1)->RxFre.Text(), c.Stored);
        EXPECT_EQ(reporter.Ids(), std::vector<int>{msg::OutOfBand});
    }
}

TEST_F(ChannelFixture, RxChangeKeepsTxWithoutUseOffsetAndKeepsShiftWithIt) {
    struct Case {
        const char* Name;
        bool UseOffset;
        const char* Tx;
        const char* Shift;
    };
    const Case cases[] = {
        {"UseOffset off", false, "440.00000", "+4.00000"},
        {"UseOffset on", true, "441.00000", "+5.00000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Reset on each pass so Rx and Tx are typed as absolute frequencies, giving a +5 MHz shift
        // before the switch.
        ctx.Habits.UseOffset = false;
        SetText(1, kItemRxFre, "435");
        SetText(1, kItemTxFre, "440");
        ASSERT_EQ(TxShow(1, true), "+5.00000");
        ctx.Habits.UseOffset = c.UseOffset;
        // With UseOffset off the Tx frequency stays at 440 and the shift shrinks to +4; with it on
        // the shift stays +5 and Tx follows to 441.
        SetText(1, kItemRxFre, "436");
        EXPECT_EQ(TxShow(1, false), c.Tx);
        EXPECT_EQ(TxShow(1, true), c.Shift);
    }
}

TEST_F(ChannelFixture, RxChangeClampsImpliedTxIntoBand) {
    ctx.Habits.UseOffset = true;
    SetText(1, kItemRxFre, "460");
    SetText(1, kItemTxFre, "+5");
    ASSERT_EQ(TxShow(1, false), "465.00000");
    reporter.Shown.clear();
    // 468 plus the kept +5 shift would be 473, above the 470 top, so Tx is held at 470, the shift
    // becomes +2 and one OutOfBand is reported.
    SetText(1, kItemRxFre, "468");
    EXPECT_EQ(TxShow(1, false), "470.00000");
    EXPECT_EQ(TxShow(1, true), "+2.00000");
    EXPECT_EQ(reporter.Ids(), std::vector<int>{msg::OutOfBand});
}

TEST_F(ChannelFixture, TypedShiftIsClampedIntoBandWithUseOffset) {
    ctx.Habits.UseOffset = true;
    SetText(1, kItemRxFre, "465");
    reporter.Shown.clear();
    // 465 + 10 = 475 exceeds the band, so the shift is cut to +5, which puts Tx exactly on 470.
    SetText(1, kItemTxFre, "+10");
    EXPECT_EQ(TxShow(1, true), "+5.00000");
    EXPECT_EQ(reporter.Ids(), std::vector<int>{msg::OutOfBand});
    // 12.5 kHz is a multiple of 6.25 kHz but not of 5 kHz, and the test expects TxStep625 to be
    // set for it.
    SetText(1, kItemTxFre, "-0.0125");
    EXPECT_EQ(TxShow(1, true), "-0.01250");
    EXPECT_EQ(Ch(data, 1)->TxStep625, 1);
}

TEST_F(ChannelFixture, TypedTxFrequencyWithoutUseOffsetSetsShiftAndClamps) {
    SetText(1, kItemRxFre, "435");
    // Without UseOffset, a Tx of 430 against Rx 435 is stored as the minus direction with a 5 MHz
    // shift.
    SetText(1, kItemTxFre, "430");
    EXPECT_EQ(TxShow(1, true), "-5.00000");
    SetText(1, kItemTxFre, "480");
    EXPECT_EQ(TxShow(1, false), "470.00000");
    // Tx equal to Rx gives direction 0, while the last magnitude stays in TxOffset: 35 MHz, from
    // the clamped 470 minus 435.
    SetText(1, kItemTxFre, "435");
    EXPECT_EQ(Ch(data, 1)->TxDir, 0);
    EXPECT_EQ(Ch(data, 1)->TxOffset.Text(), "3500000");  // magnitude kept while simplex
}

TEST_F(ChannelFixture, ClearingRxRemovesChannelOnlyAboveTwoChannelsAndNeverVfo) {
    // With only the VFO and channel 1 (ChCount 2), clearing the receive text leaves the channel in
    // place.
    SetText(1, kItemRxFre, "");
    EXPECT_NE(Ch(data, 1), nullptr) << "ChCount 2 keeps the channel";
    SetText(2, kItemRxFre, "435");
    // Channel 2 raised ChCount to 3, so clearing channel 1 now removes it and the count drops back
    // to 2.
    SetText(1, kItemRxFre, "");
    EXPECT_EQ(Ch(data, 1), nullptr);
    EXPECT_EQ(data.ChCount, 2);
    data = MakeData(band, {1, 2, 3});
    // The VFO is kept even when four entries would allow a removal.
    SetText(model::kVfoChNo, kItemRxFre, "");
    EXPECT_NE(Ch(data, model::kVfoChNo), nullptr);
}

TEST_F(ChannelFixture, RemovingCurrentChannelMovesWorkChannelToLastSlot) {
    data = MakeData(band, {1, 2, 3});
    // UhfCurCh is the working channel; removing it is expected to move it to the channel in the
    // last slot, here 3.
    data.RadioSetting.OptFeature.UhfCurCh = 2;
    SetText(2, kItemRxFre, "");
    EXPECT_EQ(data.RadioSetting.OptFeature.UhfCurCh, 3);
}

// ---- SetChannelValue: fields and dependencies -------------------------------------------------

TEST_F(ChannelFixture, ToneCopyRules) {
    struct Case {
        const char* Name;
        int RxBefore, TxBefore, Item, Value;
        int RxAfter, TxAfter;
    };
    // A tone written while both tones are 0 is copied to the other side; once either side is set,
    // only the item written changes.
    const Case cases[] = {
        {"decode onto no tones copies to encode", 0, 0, kItemRxTone, 5, 5, 5},
        {"decode with encode set leaves encode", 0, 9, kItemRxTone, 5, 5, 9},
        {"decode change with decode set leaves encode", 3, 0, kItemRxTone, 5, 5, 0},
        {"encode onto no tones copies to decode", 0, 0, kItemTxTone, 60, 60, 60},
        {"encode with decode set leaves decode", 7, 0, kItemTxTone, 60, 7, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The reference is taken on each pass; channel 1's slot does not move between cases.
        model::ChInfo& ch = data.ChList[static_cast<std::size_t>(model::FindChannel(data, 1))];
        ch.RxTone = static_cast<std::int16_t>(c.RxBefore);
        ch.TxTone = static_cast<std::int16_t>(c.TxBefore);
        SetNumber(1, c.Item, c.Value);
        EXPECT_EQ(ch.RxTone, c.RxAfter);
        EXPECT_EQ(ch.TxTone, c.TxAfter);
    }
}

TEST_F(ChannelFixture, BusyLockRules) {
    model::ChInfo& ch = data.ChList[static_cast<std::size_t>(model::FindChannel(data, 1))];
    struct Case {
        const char* Name;
        int Rx, Tx, Reverse, Busy;
        int Item, Value;  // 0: NormalizeBusyLock
        int BusyAfter;
    };
    // BusyLock 2 needs a tone on the side in use: the decode tone, or the encode tone when Reverse
    // is on. Without that tone it falls to 1. Value 1 always stays, and NormalizeBusyLock leaves 3
    // alone, but a signal-option write without a decode tone drops 3 to 1.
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
        SCOPED_TRACE(c.Name);
        ch.RxTone = static_cast<std::int16_t>(c.Rx);
        ch.TxTone = static_cast<std::int16_t>(c.Tx);
        ch.Reverse = static_cast<std::int16_t>(c.Reverse);
        ch.BusyLock = static_cast<std::int16_t>(c.Busy);
        if (c.Item == 0) {
            NormalizeBusyLock(data, 1);
        } else {
            SetNumber(1, c.Item, c.Value);
        }
        EXPECT_EQ(ch.BusyLock, c.BusyAfter);
    }
}

TEST_F(ChannelFixture, VfoNeverGetsNameOrScanSkip) {
    SetText(model::kVfoChNo, kItemChName, "AB");
    SetNumber(model::kVfoChNo, kItemScanSkip, 1);
    // Both writes are ignored for the VFO, which keeps its empty name and ScanSkip 0.
    EXPECT_EQ(Ch(data, model::kVfoChNo)->ChName.Text(), "");
    EXPECT_EQ(Ch(data, model::kVfoChNo)->ScanSkip, 0);
}

TEST_F(ChannelFixture, NameIsCutToFiveAndIdCodeTrimmed) {
    SetText(1, kItemChName, "ABCDEFG");
    // Raw holds five name bytes: longer names are cut and shorter ones padded with spaces.
    EXPECT_EQ(std::string(Ch(data, 1)->ChName.Raw()), "ABCDE");
    SetText(1, kItemChName, "AB");
    EXPECT_EQ(std::string(Ch(data, 1)->ChName.Raw()), "AB   ");
    SetText(1, kItemIdCode, "12345   ");
    // Raw is ten bytes here, and the typed text ends up padded with spaces to fill them.
    EXPECT_EQ(std::string(Ch(data, 1)->IdCode.Raw()), "12345     ");
}

TEST_F(ChannelFixture, ScanSkipOfPriorityChannelClearsPriority) {
    data.RadioSetting.OptFeature.PriorityCh = 1;
    SetNumber(1, kItemScanSkip, 1);
    // A channel skipped in scans is no longer kept as the priority channel.
    EXPECT_EQ(data.RadioSetting.OptFeature.PriorityCh, 0);
}

TEST_F(ChannelFixture, OpenFeatureScreenRebuildsInsteadOfDirectCheck) {
    int calls = 0;
    // When a feature screen callback is set, the priority check is left to it: the callback runs
    // once and PriorityCh is untouched.
    ctx.OpenFeatureScreen = [&] { ++calls; };
    data.RadioSetting.OptFeature.PriorityCh = 1;
    SetNumber(1, kItemScanSkip, 1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(data.RadioSetting.OptFeature.PriorityCh, 1);
}

TEST_F(ChannelFixture, PlainItemsStoreTheirField) {
    // Pointers to members let one loop check that each plain item writes 1 into its own int16
    // field, with no side rule altering it.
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
    for (auto [item, field] : items) {
        SCOPED_TRACE(item);
        SetNumber(1, item, 1);
        EXPECT_EQ(Ch(data, 1)->*field, 1);
    }
}

// ---- field writes ------------------------------------------------------------------------------

TEST_F(ChannelFixture, RemovedChannelsCloseUpTheirSlotsInOrder) {
    data = MakeData(band, {1, 2, 3, 4, 5});
    for (int n = 1; n <= 5; ++n) {
        Tag(data, n);
    }
    // The even channels 2 and 4 are removed, and the count removed, 2, is returned.
    EXPECT_EQ(RemoveChannels(data, [](const model::ChInfo& ch) { return ch.ChNo % 2 == 0; }), 2);
    ASSERT_EQ(data.ChCount, 4);
    std::vector<int> order;
    for (int slot = 0; slot < data.ChCount; ++slot) {
        order.push_back(data.ChList[static_cast<std::size_t>(slot)].ChNo);
    }
    // The remaining channels keep their order with no gaps, and channel 5 keeps its name as it
    // moves from slot 5 to slot 3.
    EXPECT_EQ(order, (std::vector<int>{model::kVfoChNo, 1, 3, 5}));
    EXPECT_EQ(NameOf(data, 5), "C5");
    // A predicate that matches nothing returns 0 and leaves ChCount as it was.
    EXPECT_EQ(RemoveChannels(data, [](const model::ChInfo&) { return false; }), 0);
    EXPECT_EQ(data.ChCount, 4);
}

TEST_F(ChannelFixture, TransmitWritesSetDirectionAndShiftOnTheGrid) {
    struct Case {
        const char* Name;
        const char* Tx;
        bool SignedShift;
        int Dir;
        const char* Offset;
        int Step625;
    };
    // Rx is 435: Tx 440 is a plus shift of 5 MHz (0500000) and 434.4 a minus shift of 0.6 MHz
    // (0060000). A signed shift is taken as typed, with -0.6003 dropped to 0.6 on the 5 kHz grid,
    // and an unsigned 0 is no shift.
    const Case cases[] = {
        {"frequency above", "440", false, 2, "0500000", 0},
        {"frequency below", "434.4", false, 1, "0060000", 0},
        {"shift plus on the 6.25 kHz grid", "+0.00625", true, 2, "0000625", 1},
        {"shift minus moved down onto the 5 kHz grid", "-0.6003", true, 1, "0060000", 0},
        {"unsigned shift is none", "0", true, 0, "0000000", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        data = MakeData(band, {1});
        model::ChInfo& ch = data.ChList[static_cast<std::size_t>(model::FindChannel(data, 1))];
        WriteRxFre(ch, "435", band, reporter);
        WriteTxFre(ch, c.Tx, c.SignedShift, band, reporter);
        EXPECT_EQ(ch.TxDir, c.Dir);
        EXPECT_EQ(std::string(ch.TxOffset.Raw()), c.Offset);
        EXPECT_EQ(ch.TxStep625, c.Step625);
    }
    EXPECT_TRUE(reporter.Shown.empty()) << "field writes never warn";
}

}  // namespace
}  // namespace veloran::channels
