// The escaped form of text-field bytes: readable, plain ASCII and exactly reversible.

#include "model/text_escape.h"

#include <gtest/gtest.h>

namespace veloran::model {
namespace {

// Printable ASCII (0x20 to 0x7E) passes through unchanged except the backslash, which is doubled.
// Any other byte becomes \x followed by two uppercase hex digits, and UnescapeText reverses each
// case exactly.
TEST(TextEscape, EscapesEverythingButPrintableAscii) {
    struct Case {
        const char* Name;
        std::string Bytes;
        std::string Escaped;
    };
    const Case cases[] = {
        {"plain text", "CH-01 Base", "CH-01 Base"},
        {"backslash doubled", "a\\b", "a\\\\b"},
        {"blank memory", "\xFF\xFF\xFF", "\\xFF\\xFF\\xFF"},
        {"high bytes and controls", std::string("\x80\x7F\x01\t", 4), "\\x80\\x7F\\x01\\x09"},
        {"a backslash that looks like an escape", "\\xFF", "\\\\xFF"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(EscapeText(c.Bytes), c.Escaped);
        EXPECT_EQ(UnescapeText(c.Escaped), c.Bytes);
    }
}

TEST(TextEscape, EveryByteComesBackUnchanged) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    const std::string escaped = EscapeText(all);
    // Every escaped character must fall in the printable range.
    for (char c : escaped) {
        EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << static_cast<int>(c);
    }
    EXPECT_EQ(UnescapeText(escaped), all);
    // The decoder also accepts lowercase hex digits.
    EXPECT_EQ(UnescapeText("\\xab\\xAB"), std::string("\xAB\xAB"));
}

TEST(TextEscape, MalformedEscapesAreRefused) {
    // A trailing backslash, a \x with fewer than two hex digits, an unknown escape such as \n, and
    // an uppercase \X all make decoding fail rather than pass bytes through.
    for (const char* text : {"\\", "abc\\", "\\x", "\\xF", "\\xG0", "\\n", "\\X41", "a\\x4"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(UnescapeText(text), std::nullopt);
    }
}

}  // namespace
}  // namespace veloran::model
