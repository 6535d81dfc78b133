/*
 * Checks the batch editor: the normalisers that clean each dialog box, ApplyBatch writing the
 * selected items across a channel range, and the flags file that remembers which items are
 * selected. Fixture tests start from the ChannelFixture's data, context and band. They fill a
 * BatchInputs that begins as DefaultBatchInputs, pick items with a BatchFlags built by Only, run
 * ApplyBatch and read the channel fields back. A test that needs other channels replaces data with
 * MakeData before the run. Range, step and start values are passed as strings, the way the dialog
 * boxes hold them.
 */
#include "channels/batch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "channel_test_support.h"
#include "codec/tone.h"

namespace veloran::channels {
namespace {

using testing::Ch;
using testing::MakeData;
using testing::NameOf;

// Value-initialises every flag to false and then sets only the listed item indices, so Only({})
// selects nothing and Only({kBatchRxFre}) selects just the receive frequency item.
BatchFlags Only(std::initializer_list<int> items) {
    BatchFlags flags{};
    for (int i : items) {
        flags[static_cast<std::size_t>(i)] = true;
    }
    return flags;
}

// The base class is built before this member, so band is ready when DefaultBatchInputs reads it,
// and in starts with the defaults for the band under test.
struct BatchFixture : testing::ChannelFixture {
    BatchInputs in = DefaultBatchInputs(band);
    // Clearing AllChannels makes ApplyBatch use the range boxes. The from value may be above the
    // to value.
    void Range(int from, int to) {
        in.AllChannels = false;
        in.RangeFrom = std::to_string(from);
        in.RangeTo = std::to_string(to);
    }
};

TEST(BatchNormalise, InputBoxes) {
    const auto band = codec::MakeBandState("400 - 470 MHz");
    struct Case {
        const char* Name;
        std::string Got;
        const char* Expected;
    };
    // Each Got is computed while the array is built, so every normaliser runs before any check.
    // The rows show clamping (300 to 128, 5000 to 1000), truncation (12.7 to 12) and grid moves:
    // 435.0073 drops to 435.00500, while 435.00625 already sits on the 6.25 kHz grid and is kept.
    const Case cases[] = {
        {"range not numeric", NormalizeRangeBox("x"), "1"},
        {"range above", NormalizeRangeBox("300"), "128"},
        {"range below", NormalizeRangeBox("0"), "1"},
        {"range integer part", NormalizeRangeBox("12.7"), "12"},
        {"step box limit", LimitStepBox("1200"), "1000"},
        {"step box keeps", LimitStepBox("12.5"), "12.5"},
        {"step 7 kHz", NormalizeStep("7"), "5"},
        {"step 6.25 kHz", NormalizeStep("6.25"), "6.25"},
        {"step 12.5 kHz", NormalizeStep("12.5"), "12.5"},
        {"step not numeric", NormalizeStep("."), "0"},
        {"step above 1000", NormalizeStep("5000"), "1000"},
        {"step huge", NormalizeStep("1e300"), "1000"},
        {"shift huge", NormalizeShift("1e300"), "99.99500"},
        {"interval huge", NormalizeNumberBox("1e300"), "1e300"},
        {"start on 6.25 grid", NormalizeStartFre("435.00625", band), "435.00625"},
        {"start moved down", NormalizeStartFre("435.0073", band), "435.00500"},
        {"start clamped", NormalizeStartFre("480", band), "470.00000"},
        {"start not numeric", NormalizeStartFre("", band), "400.00000"},
        {"shift moved down", NormalizeShift("5.003"), "5.00000"},
        {"shift 6.25 grid", NormalizeShift("5.0125"), "5.01250"},
        {"shift not numeric", NormalizeShift("x"), "0.00000"},
        {"interval not numeric", NormalizeNumberBox(""), "0"},
        {"name step cut", NormalizeNameStep("123", "01"), "12"},
        {"id start single digit", NormalizeIdStart("7", 10), "000"},
        {"id start kept", NormalizeIdStart("12345", 10), "12345"},
        {"id start cut to length", NormalizeIdStart("12345", 3), "123"},
        {"id interval cut", NormalizeIdInterval("12345", "000"), "123"},
    };
    for (const auto& c : cases) {
        // Names the failing row, since all rows share one loop.
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Got, c.Expected);
    }
}

// Channels 1, 2 and 4 exist, so only channel 3 is created and Created is 1. A 12.5 kHz step from
// 435 MHz gives 435.00000, 435.01250, 435.02500 and 435.03750 MHz, stored as text in units of 10
// Hz. Channel 2 carries the 6.25 kHz flag, and channel 3, at 435.025 MHz, does not. Channel 5 lies
// outside the range and stays absent.
TEST_F(BatchFixture, SteppedReceiveFrequencyFillsGapsAndReversedRange) {
    data = MakeData(band, {1, 2, 4});
    Range(4, 1);  // applied as 1 to 4
    in.RxStart = "435";
    in.RxStep = "12.5";
    const auto result = ApplyBatch(ctx, Only({kBatchRxFre}), in);
    EXPECT_EQ(result.First, 1);
    EXPECT_EQ(result.Last, 4);
    EXPECT_EQ(result.Created, 1);
    EXPECT_EQ(Ch(data, 1)->RxFre.Text(), "43500000");
    EXPECT_EQ(Ch(data, 2)->RxFre.Text(), "43501250");
    EXPECT_EQ(Ch(data, 3)->RxFre.Text(), "43502500");
    EXPECT_EQ(Ch(data, 4)->RxFre.Text(), "43503750");
    EXPECT_EQ(Ch(data, 2)->RxStep625, 1);
    EXPECT_EQ(Ch(data, 3)->RxStep625, 0);
    EXPECT_EQ(Ch(data, 5), nullptr);
}

// Stepping down 10 kHz from 400.01 MHz gives 400.01 and then 400.00. The third step, 399.99, is
// below the band's 400 MHz floor and is held at 400.00. The clamp shows no message through the
// reporter.
TEST_F(BatchFixture, DecreasingFrequencyIsClampedAtLowerLimit) {
    Range(1, 3);
    in.RxStart = "400.01";
    in.RxStep = "10";
    in.RxDecreasing = true;
    ApplyBatch(ctx, Only({kBatchRxFre}), in);
    EXPECT_EQ(Ch(data, 1)->RxFre.Text(), "40001000");
    EXPECT_EQ(Ch(data, 2)->RxFre.Text(), "40000000");
    EXPECT_EQ(Ch(data, 3)->RxFre.Text(), "40000000");
    EXPECT_TRUE(reporter.Shown.empty()) << "no warning in batch setting";
}

// The default data holds channel 1 and the VFO. Without item zero among the flags, the empty rows
// 2 to 5 are not created, so ChCount stays 2 while channel 1 still takes the power value.
TEST_F(BatchFixture, MissingChannelsStayMissingWithoutItemZero) {
    Range(1, 5);
    // ListValues is indexed from kBatchTxPower, so slot 0 is the power value.
    in.ListValues[0] = 1;
    ApplyBatch(ctx, Only({kBatchTxPower, kBatchChName}), in);
    EXPECT_EQ(data.ChCount, 2);
    EXPECT_EQ(Ch(data, 1)->TxPower, 1);
}

// Receive frequencies run 435, 436 and 437 MHz at a 1000 kHz step. A +50 MHz shift from 435 would
// pass the 470 MHz band top, so it is cut to +35. The stepped start gives 440, 441 and 442 MHz,
// each 5 MHz above its receive frequency.
TEST_F(BatchFixture, TransmitModes) {
    struct Case {
        const char* Name;
        BatchTxMode Mode;
        const char* Shift;
        bool Minus;
        const char* Start;
        const char* Step;
        std::vector<std::pair<int, std::string>> TxShift;  // channel, signed shift shown
    };
    const Case cases[] = {
        {"simplex", BatchTxMode::Simplex, "", false, "", "", {{1, "0.00000"}, {2, "0.00000"}}},
        {"shift minus", BatchTxMode::Shift, "5", true, "", "", {{1, "-5.00000"}, {2, "-5.00000"}}},
        {"shift clamped into band", BatchTxMode::Shift, "50", false, "", "", {{1, "+35.00000"}}},
        {"start stepped",
         BatchTxMode::Start,
         "",
         false,
         "440",
         "1000",
         {{1, "+5.00000"}, {2, "+5.00000"}, {3, "+5.00000"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Fresh data for each case keeps channels created by an earlier case out of the next one.
        // The range in in carries over, and every field set below is overwritten.
        data = MakeData(band, {});
        Range(1, 3);
        in.RxStart = "435";
        in.RxStep = "1000";
        in.TxMode = c.Mode;
        in.Shift = c.Shift;
        in.ShiftMinus = c.Minus;
        in.TxStart = c.Start;
        in.TxStep = c.Step;
        ApplyBatch(ctx, Only({kBatchRxFre, kBatchTxFre}), in);
        for (const auto& [n, shown] : c.TxShift) {
            EXPECT_EQ(TxShow(n, true), shown) << "channel " << n;
        }
    }
}

// Channel 1 sits at the band top, 470 MHz, with an old shift carrying the 6.25 kHz flag. Each case
// lands the transmit frequency on 470 MHz: a zero shift, a 5 MHz shift that the band limit cuts
// back to nothing, or a start equal to the receive frequency. All three clear the direction, the
// offset and the flag.
TEST_F(BatchFixture, TransmitOnTheReceiveFrequencyLeavesNoShift) {
    struct Case {
        const char* Name;
        BatchTxMode Mode;
        const char* Shift;
        const char* Start;
    };
    const Case cases[] = {
        {"shift of zero", BatchTxMode::Shift, "0", ""},
        {"shift clamped back onto the receive frequency", BatchTxMode::Shift, "5", ""},
        {"start on the receive frequency", BatchTxMode::Start, "", "470"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        data = MakeData(band, {1});
        // ch refers into ChList, so the checks after the run read the stored channel itself.
        model::ChInfo& ch = data.ChList[static_cast<std::size_t>(model::FindChannel(data, 1))];
        ch.RxFre.Set("47000000");
        ch.TxDir = 2;
        ch.TxOffset.Set("0012500");  // an old 6.25 kHz shift
        ch.TxStep625 = 1;
        Range(1, 1);
        in.TxMode = c.Mode;
        in.Shift = c.Shift;
        in.TxStart = c.Start;
        ApplyBatch(ctx, Only({kBatchTxFre}), in);
        EXPECT_EQ(ch.TxDir, 0);
        EXPECT_EQ(std::string(ch.TxOffset.Raw()), "0000000");
        EXPECT_EQ(ch.TxStep625, 0);
    }
}

TEST_F(BatchFixture, TransmitFrequencyIsStoredAsTheGridStoresIt) {
    // The batch and a transmit frequency typed into the grid share the write path: the same
    // receive and transmit frequencies give the same direction, shift and grid flag.
    struct Case {
        const char* Rx;
        const char* Tx;
    };
    // The pairs cover upward and downward shifts, a 6.25 kHz offset, the whole band from 400 to
    // 470 MHz, and transmit frequencies off the 5 kHz grid.
    const Case cases[] = {
        {"435", "440"}, {"435", "430"},         {"435.0125", "435.00625"},
        {"400", "470"}, {"469.99375", "400.1"}, {"435.1", "445.10625"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Rx) + " -> " + c.Tx);
        // First pass: type both frequencies into the grid and keep a copy of the result.
        data = MakeData(band, {1});
        SetText(1, kItemRxFre, c.Rx);
        SetText(1, kItemTxFre, c.Tx);
        const model::ChInfo typed = *Ch(data, 1);

        // Second pass: the same receive frequency, with the transmit frequency written by the
        // batch in Start mode. A step of 0 gives channel 1 exactly TxStart.
        data = MakeData(band, {1});
        SetText(1, kItemRxFre, c.Rx);
        Range(1, 1);
        in.TxMode = BatchTxMode::Start;
        in.TxStart = c.Tx;
        in.TxStep = "0";
        ApplyBatch(ctx, Only({kBatchTxFre}), in);
        const model::ChInfo* batched = Ch(data, 1);
        ASSERT_NE(batched, nullptr);
        EXPECT_EQ(std::string(batched->RxFre.Raw()), std::string(typed.RxFre.Raw()));
        EXPECT_EQ(batched->TxDir, typed.TxDir);
        EXPECT_EQ(std::string(batched->TxOffset.Raw()), std::string(typed.TxOffset.Raw()));
        EXPECT_EQ(batched->TxStep625, typed.TxStep625);
    }
}

// The expected values follow one rule. Busy lock 2 stays only while the tone that counts is
// non-zero, and otherwise falls back to 1. The tone that counts is the encode tone when reverse is
// on, and the decode tone otherwise. The rule runs after any selected item, even an unrelated one,
// but with nothing selected the channel is untouched and keeps 2.
TEST_F(BatchFixture, BusyLockRuleHoldsAfterEveryItemOfTheRun) {
    struct Case {
        const char* Name;
        std::int16_t RxTone, TxTone, Reverse;  ///< the channel before
        BatchFlags Flags;
        std::int16_t ReverseWritten;  ///< check box of item 18
        std::int16_t BusyLock;        ///< after the run
    };
    const Case cases[] = {
        {"reverse written on: the missing encode tone counts", 5, 0, 0, Only({kBatchReverse}), 1,
         1},
        {"reverse written off: the decode tone counts", 0, 5, 1, Only({kBatchReverse}), 0, 1},
        {"reverse written on over an encode tone", 0, 5, 0, Only({kBatchReverse}), 1, 2},
        {"decode tone written off", 5, 5, 0, Only({kBatchRxTone}), 0, 1},
        {"an unrelated item still normalises", 0, 0, 0, Only({kBatchTxPower}), 0, 1},
        {"no item writes nothing", 0, 0, 0, Only({}), 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        data = MakeData(band, {1});
        model::ChInfo& ch = data.ChList[static_cast<std::size_t>(model::FindChannel(data, 1))];
        ch.RxTone = c.RxTone;
        ch.TxTone = c.TxTone;
        ch.Reverse = c.Reverse;
        ch.BusyLock = 2;
        Range(1, 1);
        // A decode start of 0 with an interval of 0 makes the decode tone item write tone 0.
        in.DecodeStart = 0;
        in.DecodeInterval = "0";
        // CheckValues is indexed from kBatchScanSkip.
        in.CheckValues[kBatchReverse - kBatchScanSkip] = c.ReverseWritten;
        ApplyBatch(ctx, c.Flags, in);
        EXPECT_EQ(ch.BusyLock, c.BusyLock);
        // The copy lets NormalizeBusyLock report whether it would change anything without altering
        // the checked channel. False means ApplyBatch already left the rule satisfied.
        model::ChInfo copy = ch;
        if (c.Flags != Only({})) {
            EXPECT_FALSE(NormalizeBusyLock(copy)) << "the write path's rule has nothing left";
        }
    }
}

// Tone indices run from 0 to 282. Decoding upward from 281 gives 281, 282 and then wraps to 0.
// Encoding downward from 1 gives 1, 0 and then wraps to 282. The second run starts decoding at
// 282, so channels 2 and 3 get 0 and 1.
TEST_F(BatchFixture, ToneSteppingWrapsAroundBothWays) {
    data = MakeData(band, {1, 2, 3});
    Range(1, 3);
    in.DecodeStart = 281;
    in.DecodeInterval = "1";
    in.EncodeSameAsDecode = false;
    in.EncodeStart = 1;
    in.EncodeInterval = "1";
    in.EncodeDecreasing = true;
    ApplyBatch(ctx, Only({kBatchRxTone, kBatchTxTone}), in);
    EXPECT_EQ(Ch(data, 1)->RxTone, 281);
    EXPECT_EQ(Ch(data, 2)->RxTone, 282);
    EXPECT_EQ(Ch(data, 3)->RxTone, 0);
    EXPECT_EQ(Ch(data, 1)->TxTone, 1);
    EXPECT_EQ(Ch(data, 2)->TxTone, 0);
    EXPECT_EQ(Ch(data, 3)->TxTone, 282);
    in.DecodeStart = 282;
    ApplyBatch(ctx, Only({kBatchRxTone}), in);
    EXPECT_EQ(Ch(data, 2)->RxTone, 0);
    EXPECT_EQ(Ch(data, 3)->RxTone, 1);
}

// Intervals of 1e300 and a ten-digit ID start must not push values out of range: every tone stays
// within 0 to 282, and every ID code stays ten characters long.
TEST_F(BatchFixture, HugeNumbersInBoxesStayInRange) {
    data = MakeData(band, {1, 2, 3});
    Range(1, 3);
    in.DecodeInterval = "1e300";
    in.IdStart = "9999999999";
    in.IdInterval = "1e300";
    in.NameMode = BatchNameMode::Numbered;
    in.NameStart = "1e300";
    ApplyBatch(ctx, Only({kBatchRxTone, kBatchIdCode, kBatchChName}), in);
    for (int n = 1; n <= 3; ++n) {
        EXPECT_GE(Ch(data, n)->RxTone, 0);
        EXPECT_LT(Ch(data, n)->RxTone, 283);
        EXPECT_EQ(Ch(data, n)->IdCode.Text().size(), 10u);
    }
}

// One draw is taken per channel, in range order. The results fit scaling each draw by 283 and
// dropping the fraction: 0.5 gives 141, and 0.9999999 gives 282. The encode tone follows the
// decode tone, so channel 3 also encodes 282. next ending at 3 shows the encode item takes no
// draws of its own.
TEST_F(BatchFixture, RandomTonesComeFromGivenGeneratorAndEncodeFollowsDecode) {
    data = MakeData(band, {1, 2, 3});
    Range(1, 3);
    in.DecodeRandom = true;
    std::vector<double> draws{0.0, 0.5, 0.9999999};
    std::size_t next = 0;
    // Each call hands out the next listed draw and counts it in next.
    BatchRandom rnd = [&] { return draws[next++]; };
    ApplyBatch(ctx, Only({kBatchRxTone, kBatchTxTone}), in, rnd);
    EXPECT_EQ(Ch(data, 1)->RxTone, 0);
    EXPECT_EQ(Ch(data, 2)->RxTone, 141);
    EXPECT_EQ(Ch(data, 3)->RxTone, 282);
    EXPECT_EQ(Ch(data, 3)->TxTone, 282);
    EXPECT_EQ(next, 3u);
}

// A two-digit counter wraps from 99 to 00, and a one-digit counter stepping down from 0 wraps to
// 9. A four-letter prefix is cut to three letters. A five-digit start leaves no room for the
// prefix, so channel 2 is just 00012.
TEST_F(BatchFixture, NumberedNamesAndIdCodes) {
    struct Case {
        const char* Name;
        const char* Text;
        const char* Start;
        const char* Step;
        bool Decreasing;
        int From;
        std::vector<std::pair<int, std::string>> Names;
    };
    const Case cases[] = {
        {"two digits", "CH", "01", "1", false, 1, {{1, "CH01"}, {2, "CH02"}}},
        {"wraps after 99", "CH", "98", "1", false, 1, {{1, "CH98"}, {2, "CH99"}, {3, "CH00"}}},
        {"four letters cut to three", "ABCD", "01", "1", false, 1, {{1, "ABC01"}}},
        {"decreasing below zero", "A", "1", "1", true, 1, {{1, "A1"}, {2, "A0"}, {3, "A9"}}},
        {"five digits leave no prefix", "XY", "00007", "5", false, 1, {{2, "00012"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        data = MakeData(band, {1, 2, 3});
        Range(c.From, 3);
        in.NameMode = BatchNameMode::Numbered;
        in.NameText = c.Text;
        in.NameStart = c.Start;
        in.NameStep = c.Step;
        in.NameDecreasing = c.Decreasing;
        ApplyBatch(ctx, Only({kBatchChName}), in);
        for (const auto& [n, name] : c.Names) {
            EXPECT_EQ(NameOf(data, n), name) << "channel " << n;
        }
    }
    // The range left by the last case is 1 to 3. A three-digit ID start of 998 counts 998, 999,
    // 000, wrapping within its width. A start of 7 is normalised to 000 and written back into
    // in.IdStart, so the next run counts 000, 001, 002.
    data = MakeData(band, {1, 2, 3});
    in.IdStart = "998";
    in.IdInterval = "1";
    ApplyBatch(ctx, Only({kBatchIdCode}), in);
    EXPECT_EQ(Ch(data, 1)->IdCode.Text(), "998");
    EXPECT_EQ(Ch(data, 3)->IdCode.Text(), "000");
    in.IdStart = "7";
    ApplyBatch(ctx, Only({kBatchIdCode}), in);
    EXPECT_EQ(in.IdStart, "000");
    EXPECT_EQ(Ch(data, 3)->IdCode.Text(), "002");
}

// Busy lock 2 is requested for all three channels. Channel 1 has no tone and gets 1. Channel 2 has
// a decode tone and keeps 2. Channel 3 is reversed with an encode tone and also keeps 2.
TEST_F(BatchFixture, BusyLockNeedsRelevantTone) {
    data = MakeData(band, {1, 2, 3});
    Range(1, 3);
    data.ChList[static_cast<std::size_t>(model::FindChannel(data, 2))].RxTone = 5;
    data.ChList[static_cast<std::size_t>(model::FindChannel(data, 3))].TxTone = 5;
    data.ChList[static_cast<std::size_t>(model::FindChannel(data, 3))].Reverse = 1;
    in.ListValues[kBatchBusyLock - kBatchTxPower] = 2;
    ApplyBatch(ctx, Only({kBatchBusyLock}), in);
    EXPECT_EQ(Ch(data, 1)->BusyLock, 1);
    EXPECT_EQ(Ch(data, 2)->BusyLock, 2);
    EXPECT_EQ(Ch(data, 3)->BusyLock, 2) << "reverse: the encode tone counts";
}

TEST_F(BatchFixture, OptionItemsWriteTheirFields) {
    Range(1, 1);
    // The eight list values map in order to the fields from TxPower to SignalRelation checked
    // below, so the busy lock is requested as 1.
    in.ListValues = {0, 1, 3, 2, 1, 1, 5, 1};
    // The seven check values cover scan skip through compander. The six fields summing to 6 below
    // shows that each of them was written as 1.
    in.CheckValues = {1, 1, 1, 1, 1, 1, 1};
    BatchFlags all;
    all.fill(false);
    // Selects only the items from kBatchTxPower to kBatchCompander.
    for (int i = kBatchTxPower; i <= kBatchCompander; ++i) {
        all[static_cast<std::size_t>(i)] = true;
    }
    ApplyBatch(ctx, all, in);
    const model::ChInfo* ch = Ch(data, 1);
    EXPECT_EQ(ch->TxPower, 0);
    EXPECT_EQ(ch->OptSignal, 1);
    EXPECT_EQ(ch->PttId, 3);
    EXPECT_EQ(ch->ChSpacing, 2);
    EXPECT_EQ(ch->BusyLock, 1);
    EXPECT_EQ(ch->RevTalkAround, 1);
    EXPECT_EQ(ch->AutoDialMem, 5);
    EXPECT_EQ(ch->SignalRelation, 1);
    EXPECT_EQ(ch->ScanSkip, 1);
    EXPECT_EQ(ch->VoiceEncrypt + ch->TxInhibit + ch->TalkAround + ch->Reverse + ch->Whisper +
                  ch->Compander,
              6);
}

// With range 1 to 10, channels 11, 50 and 128 are deleted, leaving 1, 5, 10 and the VFO. The
// current channel pointed at 50, and afterwards it must name a channel that still exists.
TEST_F(BatchFixture, DeleteOutsideRangeKeepsRangeAndVfo) {
    data = MakeData(band, {1, 5, 10, 11, 50, 128});
    data.RadioSetting.OptFeature.UhfCurCh = 50;
    Range(1, 10);
    in.DeleteOutside = true;
    const auto result = ApplyBatch(ctx, Only({}), in);
    EXPECT_EQ(result.Deleted, 3);
    EXPECT_EQ(data.ChCount, 4);
    EXPECT_NE(Ch(data, model::kVfoChNo), nullptr);
    EXPECT_NE(Ch(data, 10), nullptr);
    EXPECT_EQ(Ch(data, 11), nullptr);
    EXPECT_NE(model::FindChannel(data, data.RadioSetting.OptFeature.UhfCurCh), -1);
}

TEST_F(BatchFixture, ScanSkipOfPriorityChannelClearsPriority) {
    data.RadioSetting.OptFeature.PriorityCh = 1;
    Range(1, 1);
    // Slot 0 of CheckValues is scan skip. Skipping the priority channel in scans clears PriorityCh
    // to 0.
    in.CheckValues[0] = 1;
    ApplyBatch(ctx, Only({kBatchScanSkip}), in);
    EXPECT_EQ(data.RadioSetting.OptFeature.PriorityCh, 0);
}

TEST(BatchFile, MissingShortOrWrittenFile) {
    // The directory name carries the process id, so test processes running at the same time do not
    // share a file.
    const auto dir =
        std::filesystem::temp_directory_path() / ("veloran_batch_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto path = dir / "BatchFun.ini";
    BatchFlags all;
    all.fill(true);
    // A missing file reads as every item selected, and the read does not create the file.
    EXPECT_EQ(ReadBatchFlags(path), all) << "missing file selects everything";
    EXPECT_FALSE(std::filesystem::exists(path));
    {
        std::ofstream out(path, std::ios::binary);
        // Two bytes are fewer than the number of flags, so the read ignores the file's contents.
        out.write("\x01\x00", 2);
    }
    EXPECT_EQ(ReadBatchFlags(path), all) << "short file selects everything";
    BatchFlags some = Only({0, 5, 20});
    ASSERT_TRUE(WriteBatchFlags(path, some));
    // The file holds one byte per flag, 21 in all, matching index 20 as the last item Only can set
    // here.
    EXPECT_EQ(std::filesystem::file_size(path), 21u);
    EXPECT_EQ(ReadBatchFlags(path), some);
    // Writing into a directory that does not exist returns false.
    EXPECT_FALSE(WriteBatchFlags(dir / "none" / "BatchFun.ini", some));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace veloran::channels
