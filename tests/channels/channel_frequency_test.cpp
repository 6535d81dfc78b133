// The frequency fields of a channel record: shift from an entered TX text, grid alignment.

#include "channels/channel_frequency.h"

#include <gtest/gtest.h>

namespace veloran::channels {
namespace {

using codec::BandState;
using codec::MakeBandState;
using model::ChInfo;
using model::RecordingReporter;

// Every case uses the 400 - 470 MHz band. Frequencies are eight digits in 10 Hz units, so 43510000
// is 435.10000 MHz; shifts are seven digits, so 0500000 is 5 MHz.
const BandState kUhf = MakeBandState("400 - 470 MHz");

// TxToOffset returns the shift magnitude and writes TxDir: 2 for above, 1 for below, 0 otherwise.
// Against RX 435.1, TX 440.1 gives 0500000 and 2, and 434.5 gives 0060000 and 1. An equal, empty
// or unparsable entry gives 0 and returns OldOffset. In offset mode a signed entry is the shift
// itself, while an unsigned 7.5 gives 0750000 with 0.
TEST(TxToOffset, ComputesShiftAndDirection) {
    struct Case {
        const char* Name;
        std::string_view Entered;
        bool OffsetMode;
        std::string_view OldOffset;
        std::uint8_t OldDir;
        std::string_view Offset;
        int Dir;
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
        SCOPED_TRACE(c.Name);
        ChInfo ch;
        ch.TxDir = c.OldDir;
        RecordingReporter reporter;
        // RX is 435.1 MHz in every case. OldDir is loaded first so the check shows TxDir is
        // overwritten, for example 2 becoming 0.
        EXPECT_EQ(TxToOffset("43510000", c.Entered, c.OffsetMode, c.OldOffset, ch, kUhf, reporter),
                  c.Offset);
        EXPECT_EQ(ch.TxDir, c.Dir);
    }
}

// Off-grid values move down, never up: 43500300 becomes 43500000 and 43500750 becomes 43500500. A
// value on the 6.25 kHz grid stays and sets RxStep625. A value on the 5 kHz grid stays with 0,
// including 43502500, which lies on both. The shift is aligned the same way whatever TxDir holds.
TEST(StepAlignChannel, MovesDownOntoTheGrids) {
    struct Case {
        std::string_view Rx, Offset;
        std::uint8_t Dir;
        std::string_view WantRx, WantOffset;
        int Rx625, Tx625;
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
        SCOPED_TRACE(std::string(c.Rx) + " " + std::string(c.Offset));
        ChInfo ch;
        ch.RxFre.Set(c.Rx);
        ch.TxOffset.Set(c.Offset);
        ch.TxDir = c.Dir;
        RecordingReporter reporter;
        StepAlignChannel(ch, kUhf, reporter);
        EXPECT_EQ(ch.RxFre.Text(), c.WantRx);
        EXPECT_EQ(ch.TxOffset.Text(), c.WantOffset);
        EXPECT_EQ(ch.TxDir, c.Dir);
        EXPECT_EQ(ch.RxStep625, c.Rx625);
        EXPECT_EQ(ch.TxStep625, c.Tx625);
        // Alignment happens silently: no message reaches the reporter.
        EXPECT_TRUE(reporter.Shown.empty());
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

// An RX text of all F, all blanks or nothing means no frequency. The off-grid shift 0500300 and
// the preset RxStep625 must then stay as they were.
TEST(StepAlignChannel, LeavesChannelsWithoutFrequencyAlone) {
    for (std::string_view rx : {"FFFFFFFF", "        ", ""}) {
        ChInfo ch;
        ch.RxFre.Set(rx);
        ch.TxOffset.Set("0500300");
        ch.RxStep625 = 1;
        // A copy taken before the call lets the shift be compared as a whole field.
        const ChInfo before = ch;
        RecordingReporter reporter;
        StepAlignChannel(ch, kUhf, reporter);
        EXPECT_EQ(ch.TxOffset, before.TxOffset) << rx;
        EXPECT_EQ(ch.RxStep625, 1) << rx;
        EXPECT_TRUE(reporter.Shown.empty());
    }
}

}  // namespace
}  // namespace veloran::channels
