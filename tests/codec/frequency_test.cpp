// Stored and shown frequencies and shifts, band limits, clamping and grid alignment.

#include <gtest/gtest.h>

#include "codec/frequency.h"

namespace veloran::codec {
namespace {

using model::ChInfo;
using model::RecordingReporter;

const BandState kUhf = MakeBandState("400 - 470 MHz");
const BandState kVhf = MakeBandState("136 - 174 MHz");

TEST(GetFreBand, ParsesEveryBandOfTheTable) {
    for (std::string_view text : model::BandTexts()) {
        RecordingReporter reporter;
        BandState band;
        band.FreBandText = std::string(text);
        EXPECT_TRUE(GetFreBand(band, reporter)) << text;
        EXPECT_TRUE(reporter.shown.empty());
        EXPECT_LT(band.FreLowLimit, band.FreHighLimit) << text;
    }
    EXPECT_DOUBLE_EQ(kVhf.FreLowLimit, 136);
    EXPECT_DOUBLE_EQ(kVhf.FreHighLimit, 174);
}

TEST(GetFreBand, MalformedTextKeepsTheLimitsItCannotRead) {
    struct Case {
        std::string_view text;
        double low, high;
    };
    const Case cases[] = {
        {"", 400, 470},               // no " - "
        {" - 470 MHz", 400, 470},     // " - " at the very start
        {"136 - 174", 136, 470},      // no "MHz": the lower limit is already taken
        {"136 - MHz", 136, 470},      // "MHz" not beyond the separator
        {"abc - 174 MHz", 400, 470},  // lower limit not a number
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        BandState band;  // 400 - 470
        band.FreBandText = std::string(c.text);
        RecordingReporter reporter;
        EXPECT_FALSE(GetFreBand(band, reporter));
        EXPECT_EQ(reporter.Literals(), std::vector<std::string>{"GetFreBand Error!"});
        EXPECT_DOUBLE_EQ(band.FreLowLimit, c.low);
        EXPECT_DOUBLE_EQ(band.FreHighLimit, c.high);
    }
}

TEST(StoredFreToShow, WorkedExamples) {
    struct Case {
        std::string_view stored;
        std::string_view shown;
    };
    const Case cases[] = {
        {"43510000", "435.10000"},
        {"06600000", "66.00000"},
        {"09050000", "90.50000"},
        {"4351000", "43.51000"},
        {"", ""},
        {"FFFFFFFF", ""},
        {"43500625", "435.00625"},
    };
    for (const auto& c : cases) {
        RecordingReporter reporter;
        EXPECT_EQ(StoredFreToShow(c.stored, kUhf, reporter), c.shown) << c.stored;
        EXPECT_TRUE(reporter.shown.empty());
    }
}

TEST(StoredFreToShow, NonNumericShowsTheLowerLimitAfterAMessage) {
    for (std::string_view bad : {"4351ABCD", "        ", "435.1000"}) {
        RecordingReporter reporter;
        EXPECT_EQ(StoredFreToShow(bad, kUhf, reporter), "400.00000") << bad;
        EXPECT_EQ(reporter.Literals(), std::vector<std::string>{"Not IsNumeric"}) << bad;
    }
}

TEST(ShowFreToStored, WorkedExamples) {
    struct Case {
        std::string_view entered;
        std::string_view stored;
    };
    const Case cases[] = {
        {"435.1", "43510000"},
        {"66", "06600000"},
        {"4351", "43510000"},
        {"435125", "43512500"},
        {"435.123456", "43512346"},
        {"999", "99900000"},
        {"", ""},
        {"abc", "40000000"},
        {"435.000005", "43500001"},
        {"1000", "10000000"},
        {"+4351", "43510000"},
        {"4.351e2", "43510000"},
        {"123456789", "12345678"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShowFreToStored(c.entered, kUhf), c.stored) << c.entered;
    }
}

TEST(OffsetToShow, SignFollowsDirection) {
    struct Case {
        std::string_view offset;
        int dir;
        std::string_view shown;
    };
    const Case cases[] = {
        {"0500000", 2, "+5.00000"},  {"0060000", 1, "-0.60000"}, {"0000000", 0, "0.00000"},
        {"0500000", 0, "5.00000"},   {"       ", 2, "+0.00000"}, {"05X0000", 1, "-0.00000"},
        {"1234567", 2, "+12.34567"}, {"500000", 2, "+5.00000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OffsetToShow(c.offset, c.dir), c.shown) << c.offset << " dir " << c.dir;
    }
}

TEST(TxShowText, FrequencyOrSignedShift) {
    struct Case {
        const char* name;
        std::string_view rx, offset;
        int dir;
        bool useOffset;
        std::string_view shown;
    };
    const Case cases[] = {
        {"plus shift", "43510000", "0500000", 2, false, "440.10000"},
        {"minus shift", "43510000", "0060000", 1, false, "434.50000"},
        {"magnitude ignored without direction", "43510000", "0500000", 0, false, "435.10000"},
        {"offset mode shows the shift", "43510000", "0500000", 2, true, "+5.00000"},
        {"simplex in offset mode", "43510000", "0000000", 0, true, "0.00000"},
        {"no receive frequency", "", "0500000", 2, false, ""},
    };
    for (const auto& c : cases) {
        RecordingReporter reporter;
        EXPECT_EQ(TxShowText(c.rx, c.offset, c.dir, c.useOffset, kUhf, reporter), c.shown)
            << c.name;
    }
}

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

TEST(CheckFreLimit, ClampsWithWarningWhenAsked) {
    struct Case {
        std::string_view entered;
        bool warn;
        std::string_view shown;
        bool warned;
    };
    const Case cases[] = {
        {"470.00001", true, "470.00000", true},   {"470", true, "470.00000", false},
        {"399.99", true, "400.00000", true},      {"399.99", false, "400.00000", false},
        {"435.123456", true, "435.12346", false}, {"abc", true, "400.00000", true},
        {"abc", false, "400.00000", false},
    };
    for (const auto& c : cases) {
        RecordingReporter reporter;
        EXPECT_EQ(FormatFreLimited(c.entered, c.warn, kUhf, reporter), c.shown) << c.entered;
        EXPECT_EQ(reporter.Ids(), c.warned ? std::vector<int>{9021} : std::vector<int>{})
            << c.entered;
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
}  // namespace veloran::codec
