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

BatchFlags Only(std::initializer_list<int> items) {
    BatchFlags flags{};
    for (int i : items) {
        flags[static_cast<std::size_t>(i)] = true;
    }
    return flags;
}

struct BatchFixture : testing::ChannelFixture {
    BatchInputs in = DefaultBatchInputs(band);
    void Range(int from, int to) {
        in.allChannels = false;
        in.rangeFrom = std::to_string(from);
        in.rangeTo = std::to_string(to);
    }
};

TEST(BatchNormalise, InputBoxes) {
    const auto band = codec::MakeBandState("400 - 470 MHz");
    struct Case {
        const char* name;
        std::string got;
        const char* expected;
    };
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
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.expected);
    }
}

TEST_F(BatchFixture, SteppedReceiveFrequencyFillsGapsAndReversedRange) {
    data = MakeData(band, {1, 2, 4});
    Range(4, 1);  // applied as 1 to 4
    in.rxStart = "435";
    in.rxStep = "12.5";
    const auto result = ApplyBatch(ctx, Only({kBatchRxFre}), in);
    EXPECT_EQ(result.first, 1);
    EXPECT_EQ(result.last, 4);
    EXPECT_EQ(result.created, 1);
    EXPECT_EQ(Ch(data, 1)->RxFre.Text(), "43500000");
    EXPECT_EQ(Ch(data, 2)->RxFre.Text(), "43501250");
    EXPECT_EQ(Ch(data, 3)->RxFre.Text(), "43502500");
    EXPECT_EQ(Ch(data, 4)->RxFre.Text(), "43503750");
    EXPECT_EQ(Ch(data, 2)->RxStep625, 1);
    EXPECT_EQ(Ch(data, 3)->RxStep625, 0);
    EXPECT_EQ(Ch(data, 5), nullptr);
}

TEST_F(BatchFixture, DecreasingFrequencyIsClampedAtLowerLimit) {
    Range(1, 3);
    in.rxStart = "400.01";
    in.rxStep = "10";
    in.rxDecreasing = true;
    ApplyBatch(ctx, Only({kBatchRxFre}), in);
    EXPECT_EQ(Ch(data, 1)->RxFre.Text(), "40001000");
    EXPECT_EQ(Ch(data, 2)->RxFre.Text(), "40000000");
    EXPECT_EQ(Ch(data, 3)->RxFre.Text(), "40000000");
    EXPECT_TRUE(reporter.shown.empty()) << "no warning in batch setting";
}

TEST_F(BatchFixture, MissingChannelsStayMissingWithoutItemZero) {
    Range(1, 5);
    in.listValues[0] = 1;
    ApplyBatch(ctx, Only({kBatchTxPower, kBatchChName}), in);
    EXPECT_EQ(data.ChCount, 2);
    EXPECT_EQ(Ch(data, 1)->TxPower, 1);
}

TEST_F(BatchFixture, TransmitModes) {
    struct Case {
        const char* name;
        BatchTxMode mode;
        const char* shift;
        bool minus;
        const char* start;
        const char* step;
        std::vector<std::pair<int, std::string>> txShift;  // channel, signed shift shown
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
        SCOPED_TRACE(c.name);
        data = MakeData(band, {});
        Range(1, 3);
        in.rxStart = "435";
        in.rxStep = "1000";
        in.txMode = c.mode;
        in.shift = c.shift;
        in.shiftMinus = c.minus;
        in.txStart = c.start;
        in.txStep = c.step;
        ApplyBatch(ctx, Only({kBatchRxFre, kBatchTxFre}), in);
        for (const auto& [n, shown] : c.txShift) {
            EXPECT_EQ(TxShow(n, true), shown) << "channel " << n;
        }
    }
}

TEST_F(BatchFixture, TransmitOnTheReceiveFrequencyLeavesNoShift) {
    struct Case {
        const char* name;
        BatchTxMode mode;
        const char* shift;
        const char* start;
    };
    const Case cases[] = {
        {"shift of zero", BatchTxMode::Shift, "0", ""},
        {"shift clamped back onto the receive frequency", BatchTxMode::Shift, "5", ""},
        {"start on the receive frequency", BatchTxMode::Start, "", "470"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        data = MakeData(band, {1});
        model::ChInfo& ch = data.ChList[static_cast<std::size_t>(model::FindChannel(data, 1))];
        ch.RxFre.Set("47000000");
        ch.TxDir = 2;
        ch.TxOffset.Set("0012500");  // an old 6.25 kHz shift
        ch.TxStep625 = 1;
        Range(1, 1);
        in.txMode = c.mode;
        in.shift = c.shift;
        in.txStart = c.start;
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
        const char* rx;
        const char* tx;
    };
    const Case cases[] = {
        {"435", "440"}, {"435", "430"},         {"435.0125", "435.00625"},
        {"400", "470"}, {"469.99375", "400.1"}, {"435.1", "445.10625"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rx) + " -> " + c.tx);
        data = MakeData(band, {1});
        SetText(1, kItemRxFre, c.rx);
        SetText(1, kItemTxFre, c.tx);
        const model::ChInfo typed = *Ch(data, 1);

        data = MakeData(band, {1});
        SetText(1, kItemRxFre, c.rx);
        Range(1, 1);
        in.txMode = BatchTxMode::Start;
        in.txStart = c.tx;
        in.txStep = "0";
        ApplyBatch(ctx, Only({kBatchTxFre}), in);
        const model::ChInfo* batched = Ch(data, 1);
        ASSERT_NE(batched, nullptr);
        EXPECT_EQ(std::string(batched->RxFre.Raw()), std::string(typed.RxFre.Raw()));
        EXPECT_EQ(batched->TxDir, typed.TxDir);
        EXPECT_EQ(std::string(batched->TxOffset.Raw()), std::string(typed.TxOffset.Raw()));
        EXPECT_EQ(batched->TxStep625, typed.TxStep625);
    }
}

TEST_F(BatchFixture, BusyLockRuleHoldsAfterEveryItemOfTheRun) {
    struct Case {
        const char* name;
        std::int16_t rxTone, txTone, reverse;  ///< the channel before
        BatchFlags flags;
        std::int16_t reverseWritten;  ///< check box of item 18
        std::int16_t busyLock;        ///< after the run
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
        SCOPED_TRACE(c.name);
        data = MakeData(band, {1});
        model::ChInfo& ch = data.ChList[static_cast<std::size_t>(model::FindChannel(data, 1))];
        ch.RxTone = c.rxTone;
        ch.TxTone = c.txTone;
        ch.Reverse = c.reverse;
        ch.BusyLock = 2;
        Range(1, 1);
        in.decodeStart = 0;
        in.decodeInterval = "0";
        in.checkValues[kBatchReverse - kBatchScanSkip] = c.reverseWritten;
        ApplyBatch(ctx, c.flags, in);
        EXPECT_EQ(ch.BusyLock, c.busyLock);
        model::ChInfo copy = ch;
        if (c.flags != Only({})) {
            EXPECT_FALSE(NormalizeBusyLock(copy)) << "the write path's rule has nothing left";
        }
    }
}

TEST_F(BatchFixture, ToneSteppingWrapsAroundBothWays) {
    data = MakeData(band, {1, 2, 3});
    Range(1, 3);
    in.decodeStart = 281;
    in.decodeInterval = "1";
    in.encodeSameAsDecode = false;
    in.encodeStart = 1;
    in.encodeInterval = "1";
    in.encodeDecreasing = true;
    ApplyBatch(ctx, Only({kBatchRxTone, kBatchTxTone}), in);
    EXPECT_EQ(Ch(data, 1)->RxTone, 281);
    EXPECT_EQ(Ch(data, 2)->RxTone, 282);
    EXPECT_EQ(Ch(data, 3)->RxTone, 0);
    EXPECT_EQ(Ch(data, 1)->TxTone, 1);
    EXPECT_EQ(Ch(data, 2)->TxTone, 0);
    EXPECT_EQ(Ch(data, 3)->TxTone, 282);
    in.decodeStart = 282;
    ApplyBatch(ctx, Only({kBatchRxTone}), in);
    EXPECT_EQ(Ch(data, 2)->RxTone, 0);
    EXPECT_EQ(Ch(data, 3)->RxTone, 1);
}

TEST_F(BatchFixture, HugeNumbersInBoxesStayInRange) {
    data = MakeData(band, {1, 2, 3});
    Range(1, 3);
    in.decodeInterval = "1e300";
    in.idStart = "9999999999";
    in.idInterval = "1e300";
    in.nameMode = BatchNameMode::Numbered;
    in.nameStart = "1e300";
    ApplyBatch(ctx, Only({kBatchRxTone, kBatchIdCode, kBatchChName}), in);
    for (int n = 1; n <= 3; ++n) {
        EXPECT_GE(Ch(data, n)->RxTone, 0);
        EXPECT_LT(Ch(data, n)->RxTone, 283);
        EXPECT_EQ(Ch(data, n)->IdCode.Text().size(), 10u);
    }
}

TEST_F(BatchFixture, RandomTonesComeFromGivenGeneratorAndEncodeFollowsDecode) {
    data = MakeData(band, {1, 2, 3});
    Range(1, 3);
    in.decodeRandom = true;
    std::vector<double> draws{0.0, 0.5, 0.9999999};
    std::size_t next = 0;
    BatchRandom rnd = [&] { return draws[next++]; };
    ApplyBatch(ctx, Only({kBatchRxTone, kBatchTxTone}), in, rnd);
    EXPECT_EQ(Ch(data, 1)->RxTone, 0);
    EXPECT_EQ(Ch(data, 2)->RxTone, 141);
    EXPECT_EQ(Ch(data, 3)->RxTone, 282);
    EXPECT_EQ(Ch(data, 3)->TxTone, 282);
    EXPECT_EQ(next, 3u);
}

TEST_F(BatchFixture, NumberedNamesAndIdCodes) {
    struct Case {
        const char* name;
        const char* text;
        const char* start;
        const char* step;
        bool decreasing;
        int from;
        std::vector<std::pair<int, std::string>> names;
    };
    const Case cases[] = {
        {"two digits", "CH", "01", "1", false, 1, {{1, "CH01"}, {2, "CH02"}}},
        {"wraps after 99", "CH", "98", "1", false, 1, {{1, "CH98"}, {2, "CH99"}, {3, "CH00"}}},
        {"four letters cut to three", "ABCD", "01", "1", false, 1, {{1, "ABC01"}}},
        {"decreasing below zero", "A", "1", "1", true, 1, {{1, "A1"}, {2, "A0"}, {3, "A9"}}},
        {"five digits leave no prefix", "XY", "00007", "5", false, 1, {{2, "00012"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        data = MakeData(band, {1, 2, 3});
        Range(c.from, 3);
        in.nameMode = BatchNameMode::Numbered;
        in.nameText = c.text;
        in.nameStart = c.start;
        in.nameStep = c.step;
        in.nameDecreasing = c.decreasing;
        ApplyBatch(ctx, Only({kBatchChName}), in);
        for (const auto& [n, name] : c.names) {
            EXPECT_EQ(NameOf(data, n), name) << "channel " << n;
        }
    }
    data = MakeData(band, {1, 2, 3});
    in.idStart = "998";
    in.idInterval = "1";
    ApplyBatch(ctx, Only({kBatchIdCode}), in);
    EXPECT_EQ(Ch(data, 1)->IdCode.Text(), "998");
    EXPECT_EQ(Ch(data, 3)->IdCode.Text(), "000");
    in.idStart = "7";
    ApplyBatch(ctx, Only({kBatchIdCode}), in);
    EXPECT_EQ(in.idStart, "000");
    EXPECT_EQ(Ch(data, 3)->IdCode.Text(), "002");
}

TEST_F(BatchFixture, BusyLockNeedsRelevantTone) {
    data = MakeData(band, {1, 2, 3});
    Range(1, 3);
    data.ChList[static_cast<std::size_t>(model::FindChannel(data, 2))].RxTone = 5;
    data.ChList[static_cast<std::size_t>(model::FindChannel(data, 3))].TxTone = 5;
    data.ChList[static_cast<std::size_t>(model::FindChannel(data, 3))].Reverse = 1;
    in.listValues[kBatchBusyLock - kBatchTxPower] = 2;
    ApplyBatch(ctx, Only({kBatchBusyLock}), in);
    EXPECT_EQ(Ch(data, 1)->BusyLock, 1);
    EXPECT_EQ(Ch(data, 2)->BusyLock, 2);
    EXPECT_EQ(Ch(data, 3)->BusyLock, 2) << "reverse: the encode tone counts";
}

TEST_F(BatchFixture, OptionItemsWriteTheirFields) {
    Range(1, 1);
    in.listValues = {0, 1, 3, 2, 1, 1, 5, 1};
    in.checkValues = {1, 1, 1, 1, 1, 1, 1};
    BatchFlags all;
    all.fill(false);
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

TEST_F(BatchFixture, DeleteOutsideRangeKeepsRangeAndVfo) {
    data = MakeData(band, {1, 5, 10, 11, 50, 128});
    data.RadioSetting.OptFeature.UhfCurCh = 50;
    Range(1, 10);
    in.deleteOutside = true;
    const auto result = ApplyBatch(ctx, Only({}), in);
    EXPECT_EQ(result.deleted, 3);
    EXPECT_EQ(data.ChCount, 4);
    EXPECT_NE(Ch(data, model::kVfoChNo), nullptr);
    EXPECT_NE(Ch(data, 10), nullptr);
    EXPECT_EQ(Ch(data, 11), nullptr);
    EXPECT_NE(model::FindChannel(data, data.RadioSetting.OptFeature.UhfCurCh), -1);
}

TEST_F(BatchFixture, ScanSkipOfPriorityChannelClearsPriority) {
    data.RadioSetting.OptFeature.PriorityCh = 1;
    Range(1, 1);
    in.checkValues[0] = 1;
    ApplyBatch(ctx, Only({kBatchScanSkip}), in);
    EXPECT_EQ(data.RadioSetting.OptFeature.PriorityCh, 0);
}

TEST(BatchFile, MissingShortOrWrittenFile) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("veloran_batch_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto path = dir / "BatchFun.ini";
    BatchFlags all;
    all.fill(true);
    EXPECT_EQ(ReadBatchFlags(path), all) << "missing file selects everything";
    EXPECT_FALSE(std::filesystem::exists(path));
    {
        std::ofstream out(path, std::ios::binary);
        out.write("\x01\x00", 2);
    }
    EXPECT_EQ(ReadBatchFlags(path), all) << "short file selects everything";
    BatchFlags some = Only({0, 5, 20});
    ASSERT_TRUE(WriteBatchFlags(path, some));
    EXPECT_EQ(std::filesystem::file_size(path), 21u);
    EXPECT_EQ(ReadBatchFlags(path), some);
    EXPECT_FALSE(WriteBatchFlags(dir / "none" / "BatchFun.ini", some));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace veloran::channels
