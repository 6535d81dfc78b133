/*
 * Checks the byte frames of the radio link: building write frames and read requests, the one-byte
 * checksum, and parsing a 22-byte data frame while rejecting damaged ones. It also checks decoding
 * the identity block, the password bytes, the progress percentage and the displayed version. Each
 * test builds its input by hand and compares the result with fixed bytes or strings.
 */
#include <gtest/gtest.h>

#include <functional>

#include "link/transfer.h"

namespace veloran::link {
namespace {

TEST(FramesTest, WriteFrameOfSixteenZerosAtZeroMatchesTheWireExample) {
    const std::array<std::uint8_t, 16> zeros{};
    Bytes expected{0x57, 0x00, 0x00, 0x10};
    expected.insert(expected.end(), 16, 0x00);
    // The checksum 0x10 is the low byte of address bytes 0x00 and 0x00, length 0x10 and sixteen
    // zero data bytes; 0x06 closes the 22-byte frame.
    expected.push_back(0x10);
    expected.push_back(0x06);
    EXPECT_EQ(DataFrame(0x0000, zeros), expected);
}

TEST(FramesTest, ReadRequestCarriesAddressHighLowAndLength) {
    // A read request is four bytes with no data, checksum or closer; address 0x1420 is split high
    // byte first.
    EXPECT_EQ(ReadRequest(0x1420), (Bytes{0x52, 0x14, 0x20, 0x10}));
}

TEST(FramesTest, ChecksumSumsAddressLengthAndDataOnly) {
    std::array<std::uint8_t, 16> data{};
    data.fill(0xFF);
    // 0x14 + 0x20 + 0x10 + 16 x 0xFF = 0x44 + 0xFF0 -> low byte 0x34
    EXPECT_EQ(FrameChecksum(0x1420, data), 0x34);
}

TEST(FramesTest, ParseDataFrameAcceptsOnlyWellFormedFrames) {
    std::array<std::uint8_t, 16> data{};
    for (std::size_t i = 0; i < data.size(); ++i) {
        // Multiples of 7 make every data byte differ, so shifted or reordered data would not
        // compare equal.
        data[i] = static_cast<std::uint8_t>(i * 7);
    }
    const Bytes good = DataFrame(0x12F0, data);
    const auto parsed = ParseDataFrame(good);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->Address, 0x12F0);
    EXPECT_EQ(parsed->Data, Bytes(data.begin(), data.end()));

    struct Case {
        const char* Name;
        std::function<void(Bytes&)> Spoil;
    };
    // Offsets follow the frame layout: 0 lead, 1-2 address, 3 length, 4-19 data, 20 checksum, 21
    // closer; each case damages one of them or the size.
    const Case cases[] = {
        {"WrongLead", [](Bytes& f) { f[0] = 0x52; }},
        {"WrongChecksum", [](Bytes& f) { f[20] ^= 1; }},
        {"WrongCloser", [](Bytes& f) { f[21] = 0x0A; }},
        {"Truncated", [](Bytes& f) { f.pop_back(); }},
        {"ExtraByte", [](Bytes& f) { f.push_back(0x06); }},
        {"LengthDisagrees", [](Bytes& f) { f[3] = 0x0F; }},
        {"Empty", [](Bytes& f) { f.clear(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case spoils its own copy of the good frame, so one case's damage never carries into
        // the next.
        Bytes frame = good;
        c.Spoil(frame);
        EXPECT_FALSE(ParseDataFrame(frame));
    }
}

TEST(FramesTest, IdentityFieldsAreCutAtNulAndTrimmed) {
    std::array<std::uint8_t, 16> frame{0x50, 'Z', 'T', '5', '1', '5',  ' ',  0x00,
                                       0x0A, 'V', '2', '0', '0', 0x0D, 0x00, 0x06};
    const RadioIdentity id = ParseIdentity(frame);
    // The model bytes end in a blank before the NUL, and that blank is trimmed.
    EXPECT_EQ(id.RadioModel, "ZT515");
    EXPECT_EQ(id.RadioBandCode, 0x0A);
    EXPECT_EQ(id.RadioVersion, "V200");
    EXPECT_EQ(id.FeatureByte, 0x0D);
    // 0x0D is binary 1101; the feature bits are listed from bit 3 down to bit 0.
    EXPECT_EQ(id.RadioFeatureBits, (std::array<std::uint8_t, 4>{1, 1, 0, 1}));
}

TEST(FramesTest, RadioPasswordStopsAtFirstFfOrNul) {
    struct Case {
        const char* Name;
        std::array<std::uint8_t, 4> Bytes;
        std::string Expected;
    };
    const Case cases[] = {
        {"AllFf", {0xFF, 0xFF, 0xFF, 0xFF}, ""},
        {"LeadingNul", {0x00, 'a', 'b', 'c'}, ""},
        {"Full", {'a', 'B', '1', '2'}, "aB12"},
        {"FfEnds", {'1', '2', 0xFF, '4'}, "12"},
        {"NulEnds", {'x', 0x00, 'y', 'z'}, "x"},
        {"TrailingBlanksTrimmed", {'a', 'b', ' ', ' '}, "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::array<std::uint8_t, 16> block{};
        // The password sits in bytes 12 to 15 of the 16-byte block; the rest stays zero.
        std::copy(c.Bytes.begin(), c.Bytes.end(), block.begin() + 12);
        EXPECT_EQ(RadioPasswordOf(block), c.Expected);
    }
}

TEST(FramesTest, ProgressRoundsHalvesToEven) {
    EXPECT_EQ(ProgressPercent(0, kMemEndAddr), 0);
    EXPECT_EQ(ProgressPercent(0x12F0, kMemEndAddr), 100);  // 99.69
    EXPECT_EQ(ProgressPercent(5, 200), 2);                 // 2.5 -> 2
    EXPECT_EQ(ProgressPercent(7, 200), 4);                 // 3.5 -> 4
    EXPECT_EQ(ProgressPercent(16, kMemEndAddr), 0);        // 0.33
}

TEST(FramesTest, VersionIsShownWithAPointAfterTheSecondCharacter) {
    // The point goes after the second character; a one-character version comes back unchanged.
    EXPECT_EQ(VersionForDisplay("V100"), "V1.00");
    EXPECT_EQ(VersionForDisplay("V200"), "V2.00");
    EXPECT_EQ(VersionForDisplay("V"), "V");
}

}  // namespace
}  // namespace veloran::link
