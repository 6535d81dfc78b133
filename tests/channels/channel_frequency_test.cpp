// The frequency fields of a channel record: shift from an entered TX text, grid alignment.

#include "channels/channel_frequency.h"

#include <gtest/gtest.h>

namespace veloran::channels {
namespace {

using codec::BandState;
using codec::MakeBandState;
using model::ChInfo;
using model::RecordingReporter;

const BandState kUhf = MakeBandState("400 - 470 MHz");

TEST(TxToOffset, ComputesShiftAndDirection) {
    struct Case {
        const char* name;
        std::string_view entered;
        bool offsetMode;
        std::string_view oldOffset;
        std::uint8_t oldDir;
        std::string_view offset;
        int dir;
    };
    const Case cases[] = {
        {"tx above rx", "440.1", false, "0000000", 0, "0500000", 2},
        {"tx below rx", "434.5", false, "0000000", 0, "0060000", 1},
        {"tx equal rx keeps the old magnitude", "435.1", false, "0500000", 2, "0500000", 0},
        {"signed plus", "+5", true, "0000000", 0, "0500000", 2},
        {"signed minus", "-0.6", true, "0000000", 0, "0060000", 1},
        {"unsigned in offset mode", "7.5", true, "0000000", 2, "0750000", 0},
        {"empty entry keeps magnitude", "", false, "0300000", 2, "0300000", 0},
        {"junk entry keeps magnitude", "abc", true, "0300000", 1, "0300000", 0},
        {"6.25 kHz shift", "+5.0125", true, "0000000", 0, "0501250", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChInfo ch;
        ch.TxDir = c.oldDir;
        RecordingReporter reporter;
        EXPECT_EQ(TxToOffset("43510000", c.entered, c.offsetMode, c.oldOffset, ch, kUhf, reporter),
                  c.offset);
        EXPECT_EQ(ch.TxDir, c.dir);
    }
}

TEST(StepAlignChannel, MovesDownOntoTheGrids) {
    struct Case {
        std::string_view rx, offset;
        std::uint8_t dir;
        std::string_view wantRx, wantOffset;
        int rx625, tx625;
    };
    const Case cases[] = {
        {"43501250", "0000000", 0, "43501250", "0000000", 1, 0},
        {"43500625", "0000000", 0, "43500625", "0000000", 1, 0},
        {"43500300", "0000000", 0, "43500000", "0000000", 0, 0},
        {"43500750", "0000000", 0, "43500500", "0000000", 0, 0},
        {"43502500", "0000000", 0, "43502500", "0000000", 0, 0},
        {"43500250", "0000000", 0, "43500000", "0000000", 0, 0},
        {"47000000", "0000000", 0, "47000000", "0000000", 0, 0},
        {"43510000", "0501250", 2, "43510000", "0501250", 0, 1},
        {"43510000", "0500300", 1, "43510000", "0500000", 0, 0},
        {"43510000", "0500300", 0, "43510000", "0500000", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rx) + " " + std::string(c.offset));
        ChInfo ch;
        ch.RxFre.Set(c.rx);
        ch.TxOffset.Set(c.offset);
        ch.TxDir = c.dir;
        RecordingReporter reporter;
        StepAlignChannel(ch, kUhf, reporter);
        EXPECT_EQ(ch.RxFre.Text(), c.wantRx);
        EXPECT_EQ(ch.TxOffset.Text(), c.wantOffset);
        EXPECT_EQ(ch.TxDir, c.dir);
        EXPECT_EQ(ch.RxStep625, c.rx625);
        EXPECT_EQ(ch.TxStep625, c.tx625);
        EXPECT_TRUE(reporter.shown.empty());
    }
}

TEST(StepAlignChannel, CountsTheReceiveGridFromTheLowerLimit) {
    // 66 - 88 MHz: 66.00625 is 6.25 kHz above the limit; 66.00500 is on the 5 kHz grid.
    const BandState low = MakeBandState("66 - 88 MHz");
    ChInfo ch;
    ch.RxFre.Set("06600625");
    RecordingReporter reporter;
    StepAlignChannel(ch, low, reporter);
    EXPECT_EQ(ch.RxFre.Text(), "06600625");
    EXPECT_EQ(ch.RxStep625, 1);
}

TEST(StepAlignChannel, LeavesChannelsWithoutFrequencyAlone) {
    for (std::string_view rx : {"FFFFFFFF", "        ", ""}) {
        ChInfo ch;
        ch.RxFre.Set(rx);
        ch.TxOffset.Set("0500300");
        ch.RxStep625 = 1;
        const ChInfo before = ch;
        RecordingReporter reporter;
        StepAlignChannel(ch, kUhf, reporter);
        EXPECT_EQ(ch.TxOffset, before.TxOffset) << rx;
        EXPECT_EQ(ch.RxStep625, 1) << rx;
        EXPECT_TRUE(reporter.shown.empty());
    }
}

}  // namespace
}  // namespace veloran::channels
