// The tone list, its texts and the conversion of typed tones back to codes.

#include <gtest/gtest.h>

#include "codec/tone.h"

namespace veloran::codec {
namespace {

TEST(ToneList, CodesAndTexts) {
    const auto list = ToneList("OFF");
    ASSERT_EQ(list.size(), 283u);
    struct Case {
        int Code;
        std::string_view Text;
    };
    const Case cases[] = {{0, "OFF"},   {1, "67.0"},   {13, "100.0"}, {50, "254.1"}, {51, "017N"},
                          {52, "023N"}, {166, "765N"}, {167, "017I"}, {282, "765I"}};
    for (const auto& c : cases) {
        EXPECT_EQ(list[static_cast<std::size_t>(c.Code)], c.Text) << c.Code;
        EXPECT_EQ(ToneCodeToText(c.Code, "OFF"), c.Text) << c.Code;
    }
    // An inverted code names the same octal code as the normal code 116 below it.
    for (int code = kFirstDcsInverted; code < kToneCount; ++code) {
        EXPECT_EQ(list[code].substr(0, 3), list[code - 116].substr(0, 3)) << code;
    }
}

TEST(ToneList, OutOfRangeCodesShowTheOffText) {
    for (int code : {-1, 283, 1000}) {
        EXPECT_EQ(ToneCodeToText(code, "Off"), "Off") << code;
    }
}

TEST(ToneTable, DcsEntriesCarryTheLeadingD) {
    const auto& table = ToneTable();
    ASSERT_EQ(table.size(), 282u);
    EXPECT_EQ(table[0], "67.0");
    EXPECT_EQ(table[50], "D017N");
    EXPECT_EQ(table[281], "D765I");
}

TEST(ToneTextToCode, ExactMatchesAfterNumberFormatting) {
    struct Case {
        std::string_view Text;
        int Code;
    };
    const Case cases[] = {
        {"254.1", 50}, {"D765I", 282}, {"D023", 0},   {"107.2", 15},  {"107.20", 15},
        {"67", 1},     {"67.04", 1},   {"023N", 0},   {"d023n", 0},   {"D023N", 52},
        {"", 0},       {"68.0", 0},    {"D017N", 51}, {"D017I", 167},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToneTextToCode(c.Text), c.Code) << c.Text;
    }
    // Every CTCSS text reads back as its own code.
    for (int code = 1; code <= kCtcssCount; ++code) {
        EXPECT_EQ(ToneTextToCode(ToneCodeToText(code, "")), code);
    }
}

}  // namespace
}  // namespace veloran::codec
