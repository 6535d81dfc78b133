// The generic readers and writers of the radio memory layout, one encoding at a time.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "link/radio_layout.h"

namespace veloran::link::layout {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(LayoutBits, ValuesLandInTheirBitsAndLeaveTheRestOfTheByte) {
    struct Case {
        const char* Name;
        link::layout::Field Field;
        std::int64_t Value;
        std::uint8_t Before;
        std::uint8_t After;
        std::int64_t ReadBack;
    };
    // Fields read {name, byte, lowest bit, width, encoding, then three more values}: the sixth
    // multiplies and the seventh is added when storing. "plus one" stores 6 as 7 and reads 7 back
    // as 6, while 7 would need 8 and clamps to 7. "times fifteen" stores 17 as 255, and 18 as 270
    // clamps to 255, which reads back as 17. The eighth value, 1 in the last case, leaves only bit
    // 0 for the reader, so 6 reads as 0.
    const Case cases[] = {
        {"two bits in the middle", {"f", 0, 2, 2}, 2, 0x00, 0x08, 2},
        {"keeps neighbours set", {"f", 0, 2, 2}, 1, 0xFF, 0xF7, 1},
        {"too large clamps to all ones", {"f", 0, 2, 2}, 9, 0x00, 0x0C, 3},
        {"negative clamps to zero", {"f", 0, 2, 2}, -3, 0xFF, 0xF3, 0},
        {"top bit", {"f", 0, 7, 1}, 1, 0x00, 0x80, 1},
        {"whole byte", {"f", 0, 0, 8}, 255, 0x00, 0xFF, 255},
        {"plus one", {"f", 0, 0, 3, Encoding::Bits, 1, 1}, 6, 0x00, 0x07, 6},
        {"plus one clamps below the top", {"f", 0, 0, 3, Encoding::Bits, 1, 1}, 7, 0x00, 0x07, 6},
        {"times fifteen", {"f", 0, 0, 8, Encoding::Bits, 15, 0}, 17, 0x00, 255, 17},
        {"times fifteen clamps", {"f", 0, 0, 8, Encoding::Bits, 15, 0}, 18, 0x00, 255, 17},
        {"read back only bit 0", {"f", 0, 0, 8, Encoding::Bits, 1, 0, 1}, 6, 0x00, 0x06, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::array<std::uint8_t, 1> record{c.Before};
        // Only the field's bits change: with 0xFF before and 1 in bits 2-3, the byte becomes 0xF3
        // | 0x04 = 0xF7.
        WriteNumber(record, c.Field, c.Value);
        EXPECT_EQ(record[0], c.After);
        EXPECT_EQ(ReadNumber(record, c.Field), c.ReadBack);
    }
}

TEST(LayoutBits, RawBelowTheBiasReadsZero) {
    const std::array<std::uint8_t, 1> record{0x00};
    // Raw 0 less the bias of 1 would be -1; the reader stops at 0.
    EXPECT_EQ(ReadNumber(record, Field{"f", 0, 0, 3, Encoding::Bits, 1, 1}), 0);
}

TEST(LayoutUIntBE, HighByteFirstAndClampedToTheWidth) {
    struct Case {
        const char* Name;
        link::layout::Field Field;
        std::int64_t Value;
        link::layout::Bytes Bytes;
    };
    // The field starts at byte 1 with 24 bits, so bytes 1-3 hold the value high byte first and
    // byte 0 stays zero; 0x1000000 and -1 clamp to 0xFFFFFF and 0.
    const Case cases[] = {
        {"24 bits", {"f", 1, 0, 24, Encoding::UIntBE}, 0x0153EC, {0x00, 0x01, 0x53, 0xEC}},
        {"24 bits, largest", {"f", 1, 0, 24, Encoding::UIntBE}, 0xFFFFFF, {0x00, 0xFF, 0xFF, 0xFF}},
        {"24 bits, too large",
         {"f", 1, 0, 24, Encoding::UIntBE},
         0x1000000,
         {0x00, 0xFF, 0xFF, 0xFF}},
        {"16 bits", {"f", 0, 0, 16, Encoding::UIntBE}, 0x0322, {0x03, 0x22, 0x00, 0x00}},
        {"16 bits, negative", {"f", 0, 0, 16, Encoding::UIntBE}, -1, {0x00, 0x00, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::array<std::uint8_t, 4> record{};
        WriteNumber(record, c.Field, c.Value);
        EXPECT_EQ(Bytes(record.begin(), record.end()), c.Bytes);
        // The reader returns the clamped value, so it equals the written value only within 0 to
        // MaxValue.
        EXPECT_EQ(ReadNumber(record, c.Field),
                  std::clamp<std::int64_t>(c.Value, 0, MaxValue(c.Field)));
    }
}

TEST(LayoutDigits, SymbolsPackTwoPerByteHighNibbleFirst) {
    struct Case {
        const char* Name;
        std::string Symbols;
        link::layout::Bytes Bytes;
        std::string ReadBack;  // all nibbles of the field, hexadecimal
    };
    // '*' and '#' pack as E and F, hex letters of either case as their own nibble and any other
    // character as 0; symbols beyond eight nibbles are cut.
    const Case cases[] = {
        {"frequency", "43510000", {0x43, 0x51, 0x00, 0x00}, "43510000"},
        {"DTMF symbols", "12*#", {0x12, 0xEF, 0x00, 0x00}, "12EF0000"},
        {"letters of either case", "aBcD", {0xAB, 0xCD, 0x00, 0x00}, "ABCD0000"},
        {"odd count leaves the last nibble 0", "123", {0x12, 0x30, 0x00, 0x00}, "12300000"},
        {"longer than the field is cut", "0123456789", {0x01, 0x23, 0x45, 0x67}, "01234567"},
        {"other characters are 0", "1 x-", {0x10, 0x00, 0x00, 0x00}, "10000000"},
        {"empty", "", {0x00, 0x00, 0x00, 0x00}, "00000000"},
    };
    const Field field{"f", 0, 0, 32, Encoding::Digits};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::array<std::uint8_t, 4> record;
        // Starting from 0xFF shows the writer clears every nibble of the field, not only those it
        // fills.
        record.fill(0xFF);
        WriteDigits(record, field, c.Symbols);
        EXPECT_EQ(Bytes(record.begin(), record.end()), c.Bytes);
        EXPECT_EQ(ReadDigits(record, field, 8), c.ReadBack);
    }
    std::array<std::uint8_t, 4> record{0x12, 0x34, 0x56, 0x78};
    // The count limits how many nibbles are read, starting from the first high nibble.
    EXPECT_EQ(ReadDigits(record, field, 3), "123");
    EXPECT_EQ(ReadDigits(record, field, 99), "12345678");  // never past the field
    // ReadDigits spells nibbles E and F as hex letters; DtmfSymbol turns them into '*' and '#'.
    EXPECT_EQ(DtmfSymbol(0xE), '*');
    EXPECT_EQ(DtmfSymbol(0xF), '#');
    EXPECT_EQ(HexSymbol(0xF), 'F');
}

TEST(LayoutText, PaddingAndEndOfTextByEncoding) {
    // Both fields cover five bytes from byte 1, so byte 0 keeps its 0xAA throughout.
    const Field text00{"f", 1, 0, 5 * 8, Encoding::Text00};
    const Field text20{"f", 1, 0, 5 * 8, Encoding::Text20};
    std::array<std::uint8_t, 6> record;
    record.fill(0xAA);

    WriteText(record, text00, "AB");
    EXPECT_EQ(Bytes(record.begin(), record.end()), (Bytes{0xAA, 'A', 'B', 0, 0, 0}));
    // Text00 pads with zeros, and the reader drops them.
    EXPECT_EQ(ReadText(record, text00), "AB");

    WriteText(record, text20, "ABCDEFG");  // cut to the field
    EXPECT_EQ(Bytes(record.begin(), record.end()), (Bytes{0xAA, 'A', 'B', 'C', 'D', 'E'}));

    record = {0xAA, 'X', 0xFF, 'Y', 0, 'Z'};
    EXPECT_EQ(ReadText(record, text00), "X");                          // ends at FF
    // A Text20 field is read over its whole width and stops at neither FF nor NUL.
    EXPECT_EQ(ReadText(record, text20), std::string("X\xFFY\0Z", 5));  // taken as it stands
}

TEST(LayoutChecks, TablesThatSpillOrShareBitsAreCaught) {
    constexpr std::array good{Field{"a", 0, 4, 4}, Field{"b", 0, 0, 4},
                              Field{"c", 1, 0, 16, Encoding::UIntBE}};
    // These checks run at compile time, so a wrong answer stops the build; SUCCEED only gives the
    // test a runtime result.
    static_assert(FitsIn(good, 3) && !Overlaps(good));
    static_assert(!FitsIn(good, 2));  // the 16 bits run past two bytes
    constexpr std::array shared{Field{"a", 0, 3, 4}, Field{"b", 0, 0, 4}};
    // Bits 3-6 and bits 0-3 share bit 3.
    static_assert(Overlaps(shared));
    constexpr std::array spill{Field{"a", 0, 6, 3}};
    static_assert(!FitsIn(spill, 1));  // bits 6..8 leave the byte
    constexpr std::array acrossBytes{Field{"a", 0, 0, 24, Encoding::UIntBE}, Field{"b", 2, 7, 1}};
    // The 24-bit field covers bytes 0-2, so bit 7 of byte 2 is claimed twice.
    static_assert(Overlaps(acrossBytes));
    SUCCEED();
}

}  // namespace
}  // namespace veloran::link::layout
