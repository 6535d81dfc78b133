// Stored and shown frequencies and shifts, band limits, clamping and grid alignment.

#include <gtest/gtest.h>

#include "codec/frequency.h"

#include "codec/message_ids.h"

namespace veloran::codec {
namespace {

// Both bands are built once for the whole file; the tests read kUhf's limits, 400 and 470, as the
// fallback and clamping values, so a change to its text changes every "400.00000" expected below.
const BandState kUhf = MakeBandState("400 - 470 MHz");
const BandState kVhf = MakeBandState("136 - 174 MHz");

// Each case sets only FreBandText on a default BandState, so a pass shows that both limits were
// overwritten from the text and that a good text reports nothing; the checks after the loop show
// MakeBandState reaching the same limits.
TEST(GetFreBand, ParsesTheLimitsOfABandText) {
    struct Case {
        std::string_view Text;
        double Low, High;
    };
    const Case cases[] = {
        {"136 - 174 MHz", 136, 174}, {"400 - 470 MHz", 400, 470}, {"66 - 88 MHz", 66, 88}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Text));
        RecordingReporter reporter;
        BandState band;
        band.FreBandText = std::string(c.Text);
        EXPECT_TRUE(GetFreBand(band, reporter));
        EXPECT_TRUE(reporter.Shown.empty());
        EXPECT_DOUBLE_EQ(band.FreLowLimit, c.Low);
        EXPECT_DOUBLE_EQ(band.FreHighLimit, c.High);
    }
    EXPECT_DOUBLE_EQ(kVhf.FreLowLimit, 136);
    EXPECT_DOUBLE_EQ(kVhf.FreHighLimit, 174);
}

// Each case must fail with the one literal message, and the expected limits show how far parsing
// got: the lower limit is written as soon as it is read, before the upper limit and its "MHz" are
// looked for.
TEST(GetFreBand, MalformedTextKeepsTheLimitsItCannotRead) {
    struct Case {
        std::string_view Text;
        double Low, High;
    };
    const Case cases[] = {
        {"", 400, 470},               // no " - "
        {" - 470 MHz", 400, 470},     // " - " at the very start
        {"136 - 174", 136, 470},      // no "MHz": the lower limit is already taken
        {"136 - MHz", 136, 470},      // "MHz" not beyond the separator
        {"abc - 174 MHz", 400, 470},  // lower limit not a number
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Text));
        BandState band;  // 400 - 470
        band.FreBandText = std::string(c.Text);
        RecordingReporter reporter;
        EXPECT_FALSE(GetFreBand(band, reporter));
        EXPECT_EQ(reporter.Literals(), std::vector<std::string>{"GetFreBand Error!"});
        EXPECT_DOUBLE_EQ(band.FreLowLimit, c.Low);
        EXPECT_DOUBLE_EQ(band.FreHighLimit, c.High);
    }
}

// Stored text is digits in units of 0.00001 MHz shown with five decimals: "43510000" / 100000 =
// 435.10000, and a seven-digit text reads the same way, giving 43.51000; empty and all-F texts
// show empty without any message.
TEST(StoredFreToShow, WorkedExamples) {
    struct Case {
        std::string_view Stored;
        std::string_view Shown;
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
        EXPECT_EQ(StoredFreToShow(c.Stored, kUhf, reporter), c.Shown) << c.Stored;
        EXPECT_TRUE(reporter.Shown.empty());
    }
}

// Spaces and a decimal point count as non-numeric too; every bad text shows the band's lower
// limit.
TEST(StoredFreToShow, NonNumericShowsTheLowerLimitAfterAMessage) {
    for (std::string_view bad : {"4351ABCD", "        ", "435.1000"}) {
        RecordingReporter reporter;
        EXPECT_EQ(StoredFreToShow(bad, kUhf, reporter), "400.00000") << bad;
        EXPECT_EQ(reporter.Literals(), std::vector<std::string>{"Not IsNumeric"}) << bad;
    }
}

// Entries below 1000 are read as MHz, scaled by 100000 and rounded half up: "435.123456" gives
// 43512345.6, stored as "43512346". Larger whole numbers act as leading stored digits, padded or
// cut to eight ("1000" gives "10000000", "123456789" gives "12345678"). Unreadable text stores the
// lower limit, and 999 is not clamped here.
TEST(ShowFreToStored, WorkedExamples) {
    struct Case {
        std::string_view Entered;
        std::string_view Stored;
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
        EXPECT_EQ(ShowFreToStored(c.Entered, kUhf), c.Stored) << c.Entered;
    }
}

// Direction 2 prefixes "+", 1 prefixes "-", 0 nothing; blank or non-numeric offsets show as zero
// with the sign kept, and six digits read like seven.
TEST(OffsetToShow, SignFollowsDirection) {
    struct Case {
        std::string_view Offset;
        int Dir;
        std::string_view Shown;
    };
    const Case cases[] = {
        {"0500000", 2, "+5.00000"},  {"0060000", 1, "-0.60000"}, {"0000000", 0, "0.00000"},
        {"0500000", 0, "5.00000"},   {"       ", 2, "+0.00000"}, {"05X0000", 1, "-0.00000"},
        {"1234567", 2, "+12.34567"}, {"500000", 2, "+5.00000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OffsetToShow(c.Offset, c.Dir), c.Shown) << c.Offset << " dir " << c.Dir;
    }
}

// Outside offset mode the shown frequency is the receive frequency moved by the signed shift,
// 435.10000 + 5.00000 = 440.10000; in offset mode the shift text itself is shown.
TEST(TxShowText, FrequencyOrSignedShift) {
    struct Case {
        const char* Name;
        std::string_view Rx, Offset;
        int Dir;
        bool UseOffset;
        std::string_view Shown;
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
        EXPECT_EQ(TxShowText(c.Rx, c.Offset, c.Dir, c.UseOffset, kUhf, reporter), c.Shown)
            << c.Name;
    }
}

// OutOfBand is reported only when warnings are asked for and the value had to move, so exactly 470
// is silent and unreadable text lands on 400 under the same rule.
TEST(CheckFreLimit, ClampsWithWarningWhenAsked) {
    struct Case {
        std::string_view Entered;
        bool Warn;
        std::string_view Shown;
        bool Warned;
    };
    const Case cases[] = {
        {"470.00001", true, "470.00000", true},   {"470", true, "470.00000", false},
        {"399.99", true, "400.00000", true},      {"399.99", false, "400.00000", false},
        {"435.123456", true, "435.12346", false}, {"abc", true, "400.00000", true},
        {"abc", false, "400.00000", false},
    };
    for (const auto& c : cases) {
        RecordingReporter reporter;
        EXPECT_EQ(FormatFreLimited(c.Entered, c.Warn, kUhf, reporter), c.Shown) << c.Entered;
        EXPECT_EQ(reporter.Ids(), c.Warned ? std::vector<int>{msg::OutOfBand} : std::vector<int>{})
            << c.Entered;
    }
}

}  // namespace
}  // namespace veloran::codec
