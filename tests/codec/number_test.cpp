// Reading and writing decimal numbers: "." always, rounding as the program's formats demand.

#include <gtest/gtest.h>

#include <clocale>

#include "codec/number.h"

namespace veloran::codec {
namespace {

// A plain decimal may carry a sign, surrounding spaces, a bare leading or trailing point and an
// exponent; commas, hex, inf, nan, an empty exponent and values beyond a double's range such as
// "1e999" give no value.
TEST(ParseNumber, AcceptsOrdinaryDecimalsOnly) {
    struct Case {
        std::string_view Text;
        std::optional<double> Value;
    };
    const Case cases[] = {
        {"435.1", 435.1},
        {"+5", 5},
        {"-0.6", -0.6},
        {" 12 ", 12},
        {".5", 0.5},
        {"5.", 5},
        {"1e3", 1000},
        {"2.5E-1", 0.25},
        {"", std::nullopt},
        {" ", std::nullopt},
        {".", std::nullopt},
        {"+", std::nullopt},
        {"1,5", std::nullopt},
        {"1.2.3", std::nullopt},
        {"0x10", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1e", std::nullopt},
        {"FFFFFFFF", std::nullopt},
        {"12a", std::nullopt},
        {"--1", std::nullopt},
        {"1e999", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Text));
        auto value = ParseNumber(c.Text);
        ASSERT_EQ(value.has_value(), c.Value.has_value());
        if (value) {
            EXPECT_DOUBLE_EQ(*value, *c.Value);
        }
    }
}

// Halves round away from zero on both sides, so -2.5 gives "-3" and -0.000005 gives "-0.00001",
// while -0.000001 rounds to zero and loses its sign. MinInt pads the integer part with zeros, as
// in "05.00000" and "010", and a carry crosses the point: 99.999995 gives "100.00000".
TEST(FormatFixed, RoundsHalfAwayFromZero) {
    struct Case {
        double Value;
        int Decimals;
        int MinInt;
        std::string_view Want;
    };
    const Case cases[] = {
        {435.1, 5, 1, "435.10000"},
        {66, 5, 1, "66.00000"},
        {435.123455, 5, 1, "435.12346"},
        {435.123445, 5, 1, "435.12345"},
        {0.000005, 5, 1, "0.00001"},
        {-0.000005, 5, 1, "-0.00001"},
        {5, 5, 2, "05.00000"},
        {0.6, 5, 2, "00.60000"},
        {43512345.6, 0, 8, "43512346"},
        {6600000, 0, 8, "06600000"},
        {2.5, 0, 1, "3"},
        {-2.5, 0, 1, "-3"},
        {67.04, 1, 1, "67.0"},
        {67.05, 1, 1, "67.1"},
        {99.999995, 5, 1, "100.00000"},
        {0, 5, 1, "0.00000"},
        {-0.000001, 5, 1, "0.00000"},
        {9.5, 0, 3, "010"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatFixed(c.Value, c.Decimals, c.MinInt), c.Want)
            << c.Value << " with " << c.Decimals << " decimals";
    }
}

// Even 1e20 is written out in full digits rather than in exponent form.
TEST(ShortestText, NoTrailingZerosNoExponent) {
    EXPECT_EQ(ShortestText(400), "400");
    EXPECT_EQ(ShortestText(140.5), "140.5");
    EXPECT_EQ(ShortestText(435.00625), "435.00625");
    EXPECT_EQ(ShortestText(1e20), "100000000000000000000");
}

// The product 435.0125 * 100000 comes from floating point, yet must land on 43501250, and a value
// a hair below a tie is still rounded as the tie.
TEST(RoundHalfEven, TiesGoToTheEvenNeighbour) {
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(3.5), 4);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    EXPECT_EQ(RoundHalfEven(87002.5), 87002);
    EXPECT_EQ(RoundHalfEven(435.0125 * 100000), 43501250);
    EXPECT_EQ(RoundHalfEven(87002.49999999999), 87002);  // taken as 87002.5
}

// The locale name is copied into saved because a later setlocale call may overwrite the string it
// returned; with a decimal comma in force, formatting and parsing must still use ".".
TEST(Numbers, IgnoreTheUsersLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = previous ? previous : "C";
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr &&
        std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr) {
        GTEST_SKIP() << "no locale with a decimal comma installed";
    }
    EXPECT_EQ(FormatFixed(435.1, 5, 1), "435.10000");
    EXPECT_EQ(ParseNumber("435.1"), 435.1);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
}  // namespace veloran::codec
