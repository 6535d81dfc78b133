// Verifying a write: the unconfirmed read-back, the comparison, and the simulated radio's memory
// fault that changes a byte after it was stored.

#include <gtest/gtest.h>

#include "harness.h"
#include "link/verify.h"

namespace veloran::link {
namespace {

using testing::Harness;
using testing::Ok;

// Builds a simulated radio whose identity's first two fields, "ZT515" and 0x0A, equal the
// DocumentFacts passed to every run in this file; each test builds its own, so faults and memory
// never carry over between tests.
SimRadio BlankRadio() {
    SimRadio radio;
    radio.SetPassword("");
    radio.Identity = SimIdentity{"ZT515", 0x0A, "V200", 0x00, 0x00};
    return radio;
}

// Fills every byte with (i × 7 + 1) & 0xFF, so the expected image needs no file. For example, byte
// 0x0000 is 0x01 and byte 0x0105 is (261 × 7 + 1) & 0xFF = 0x24. Because 7 is odd, any 256
// consecutive addresses hold 256 different values.
MemImage DocumentImage() {
    MemImage image;
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<std::uint8_t>((i * 7 + 1) & 0xFF);
    }
    return image;
}

/// Writes DocumentImage to radio, then reads it back unconfirmed; returns the comparison.
VerifyResult WriteAndVerify(SimRadio& radio, Harness& h) {
    // The engine's memory is what the write sends, and one Ok entry is scripted for the write run.
    h.Engine.Mem() = DocumentImage();
    h.Script = {Ok()};
    const auto& written = h.Run(OpKind::OpWriteAll, DocumentFacts{"ZT515", 0x0A});
    EXPECT_TRUE(written && written->Success);
    // This copy is taken before the read-back, because the read-back replaces the engine's memory
    // with what the radio returns.
    const MemImage sent = h.Engine.Mem();
    // Taking the ask count before the read lets the check below show that the unconfirmed run
    // added no asks.
    const std::size_t asksBefore = h.Asks.size();
    h.Unconfirmed = true;
    const auto& readBack = h.Run(OpKind::OpReadAll, DocumentFacts{"ZT515", 0x0A});
    EXPECT_TRUE(readBack && readBack->Success);
    EXPECT_EQ(h.Asks.size(), asksBefore) << "the read-back asks nothing";
    // The read-back must match the radio's stored memory byte for byte, so any fault the radio
    // applied on storing appears in the comparison.
    EXPECT_EQ(h.Engine.Mem(), radio.Mem);
    return CompareWritten(sent, h.Engine.Mem());
}

TEST(VerifyWriteTest, ReadBackOfAFaithfulRadioEqualsWhatWasSent) {
    SimRadio radio = BlankRadio();
    Harness h(radio);
    const VerifyResult result = WriteAndVerify(radio, h);
    EXPECT_TRUE(result.Equal);
    EXPECT_TRUE(result.FirstDifferences.empty());
    EXPECT_EQ(result.DifferenceCount, 0);
}

TEST(VerifyWriteTest, AByteChangedAfterItsWriteIsNamedByItsAddress) {
    struct Case {
        std::optional<std::uint16_t> FaultAddress;
        int Expected;
    };
    // Addresses 0x0000 and 0x12FF cover the first byte and a high one. Each case uses a fresh
    // radio, so only its one fault applies.
    for (const Case& c : {Case{0x0043, 0x0043}, Case{0x12FF, 0x12FF}, Case{0x0000, 0x0000}}) {
        SCOPED_TRACE(c.Expected);
        SimRadio radio = BlankRadio();
        // The Flip fault changes the byte stored at that address after its write; the next test
        // shows that it flips bit 0x01.
        radio.AddFault({.Fault = SimFault::Flip, .Address = c.FaultAddress});
        Harness h(radio);
        const VerifyResult result = WriteAndVerify(radio, h);
        EXPECT_FALSE(result.Equal);
        EXPECT_EQ(result.FirstDifferences, std::vector<int>{c.Expected});
        EXPECT_EQ(result.DifferenceCount, 1);
    }
}

TEST(VerifyWriteTest, FlipHitsOnlyTheWriteOfItsBlockAndNeverAReply) {
    SimRadio radio = BlankRadio();
    // Memory is filled with 0x11 before any write, so the first read shows whether the fault also
    // touched a reply.
    radio.Mem.fill(0x11);
    // On is Any, so the fault could match reads as well; only the stored write may change.
    radio.AddFault({.Fault = SimFault::Flip, .On = SimRequest::Any, .Address = 0x0105});
    Harness h(radio);
    h.Script = {Ok()};
    ASSERT_TRUE(h.Run(OpKind::OpReadAll, DocumentFacts{"ZT515", 0x0A}));
    EXPECT_EQ(h.Engine.Mem()[0x0105], 0x11) << "a read is answered as stored";
    const VerifyResult result = WriteAndVerify(radio, h);
    EXPECT_EQ(result.FirstDifferences, std::vector<int>{0x0105});
    // The stored byte is the document's byte with bit 0x01 flipped: 0x24 ^ 0x01 = 0x25.
    EXPECT_EQ(radio.Mem[0x0105], DocumentImage()[0x0105] ^ 0x01);
}

// Sent is all zero. Read has 0xFF at the 20 addresses 0x0200 to 0x0213 and 0x01 at 0x0010, so 21
// bytes differ. 0x0010 is set last yet listed first, so the list is ordered by address. The list
// is cut at kListedDifferences, while DifferenceCount still counts all 21.
TEST(VerifyCompareTest, ListsTheFirstDifferencesAndCountsAll) {
    MemImage sent{};
    MemImage read{};
    for (int address = 0x0200; address < 0x0200 + 20; ++address) {
        read[static_cast<std::size_t>(address)] = 0xFF;
    }
    read[0x0010] = 0x01;
    const VerifyResult result = CompareWritten(sent, read);
    EXPECT_FALSE(result.Equal);
    EXPECT_EQ(result.DifferenceCount, 21);
    ASSERT_EQ(result.FirstDifferences.size(), kListedDifferences);
    EXPECT_EQ(result.FirstDifferences.front(), 0x0010);
    EXPECT_EQ(result.FirstDifferences[1], 0x0200);
    // FirstDifferingBits holds, in the same order, the bits that differ at each listed address:
    // 0x00 against 0x01 gives 0x01.
    EXPECT_EQ(result.FirstDifferingBits.front(), 0x01);
    EXPECT_EQ(result.FirstDifferingBits[1], 0xFF);
    // Addresses print as 0x plus four hex digits joined by ", "; when the count given is larger
    // than the number of addresses listed, an ellipsis follows them.
    EXPECT_EQ(FormatAddresses({0x0043, 0x1200}, 2), "0x0043, 0x1200");
    EXPECT_EQ(FormatAddresses({0x0043}, 3), "0x0043, \u2026");
}

// The test data are compared after the image, and index i is reported as address kTestDataAddress
// + i. The shared 0xA5 at index 15 keeps the first comparison equal.
TEST(VerifyCompareTest, FactoryTestDataAreComparedAtTheirAddress) {
    const MemImage image{};
    TestDataBytes sent{};
    sent[15] = 0xA5;
    TestDataBytes read = sent;
    EXPECT_TRUE(CompareWritten(image, image, sent, read).Equal);
    read[2] = 0x07;
    const VerifyResult result = CompareWritten(image, image, sent, read);
    EXPECT_EQ(result.FirstDifferences, std::vector<int>{kTestDataAddress + 2});
}

TEST(MemoryPlaceTest, EveryAddressNamesTheChannelOrSettingAndFieldItHolds) {
    using Kind = MemoryPlace::PlaceKind;
    using Fields = std::vector<std::string>;
    // Bits holds the differing bits at Address, and PlaceOf names only the fields those bits
    // belong to. An empty Place marks an address that no channel or setting holds.
    struct Case {
        int Address;
        std::uint8_t Bits;
        MemoryPlace Place;
    };
    const std::vector<Case> cases = {
        // Channel records: channel n at 16 × (n − 1).
        {0x0000, 0xFF, {Kind::Channel, 1, Fields{"RxFre"}}},
        {0x0043, 0x01, {Kind::Channel, 5, Fields{"TxOffset"}}},
        {0x0105, 0x01, {Kind::Channel, 17, Fields{"RxTone"}}},
        {0x07FB, 0xFF, {Kind::Channel, 128, Fields{"ChName"}}},
        // A byte of several fields: those whose bits differ, all of them when every bit does.
        {0x0017, 0x01, {Kind::Channel, 2, Fields{"TxInhibit"}}},
        {0x0017, 0x06, {Kind::Channel, 2, Fields{"BusyLock", "RevTalkAround"}}},
        {0x0018, 0x30, {Kind::Channel, 2, Fields{"TxDir"}}},
        {0x0019,
         0xFF,
         {Kind::Channel, 2, Fields{"ChSpacing", "OptSignal", "Compander", "Reverse", "TxPower"}}},
        // The bitmaps: whether a channel exists, and its scan skip.
        {0x0800, 0x04, {Kind::Channel, 3, {}}},
        {0x080F, 0x80, {Kind::Channel, 128, {}}},
        {0x0811, 0x01, {Kind::Channel, 9, Fields{"ScanSkip"}}},
        // The VFO and ID codes.
        {0x0820, 0xFF, {Kind::Vfo, 0, Fields{"RxFre"}}},
        {0x082B, 0xFF, {}},  // the VFO has no name
        {0x0830, 0xFF, {Kind::Vfo, 0, Fields{"IdCode"}}},
        {0x0840, 0xFF, {Kind::Channel, 1, Fields{"IdCode"}}},
        {0x0858, 0xFF, {Kind::Channel, 2, Fields{"IdCodeLen"}}},
        {0x0859, 0xFF, {}},
        // FM memories.
        {0x1040, 0x04, {Kind::Setting, 0, Fields{"RadioFre3"}}},
        {0x1042, 0x10, {}},  // past the twentieth memory
        {0x1064, 0xFF, {Kind::Setting, 0, Fields{"RadioFre2"}}},
        {0x10AF, 0xFF, {Kind::Setting, 0, Fields{"RadioFre20"}}},
        {0x10B0, 0xFF, {Kind::Setting, 0, Fields{"PowerOnText"}}},
        // DTMF codes.
        {0x10C0, 0xFF, {Kind::Setting, 0, Fields{"PttIdBot"}}},
        {0x10F8, 0xFF, {Kind::Setting, 0, Fields{"KillCode"}}},
        {0x10C9, 0xFF, {}},
        {0x1120, 0xFF, {Kind::Setting, 0, Fields{"DtmfMem3"}}},
        // Options and DTMF settings.
        {0x1200, 0xF0, {Kind::Setting, 0, Fields{"SqlLevel"}}},
        {0x1200, 0xFF, {Kind::Setting, 0, Fields{"SqlLevel", "FreStep"}}},
        {0x1203, 0x80, {Kind::Setting, 0, Fields{"InitOperation"}}},
        {0x120F, 0xFF, {}},
        {0x1210, 0xFF, {Kind::Setting, 0, Fields{"DtmfRate"}}},
        {0x1218, 0xFF, {}},
        // Test frequencies, adjustment frequencies, the message, the model area.
        {0x1224, 0xFF, {Kind::Setting, 0, Fields{"TestFreList[0].TestRxFre"}}},
        {0x1278, 0xFF, {Kind::Setting, 0, Fields{"adjustFre[1]"}}},
        {0x12B5, 0xFF, {Kind::Setting, 0, Fields{"EmbMsgLine1"}}},
        {0x12E5, 0xFF, {}},
        {0x12F0, 0xFF, {Kind::Setting, 0, Fields{"CurModel"}}},
        {0x12F7, 0xFF, {Kind::Setting, 0, Fields{"FreBandText"}}},
        {kTestDataAddress + 3, 0xFF, {Kind::Setting, 0, Fields{"TestData[3]"}}},
        {0x1300, 0xFF, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Address);
        // For example, 0x0105 = 261 lies in channel 261 / 16 + 1 = 17, and bit 0x04 of bitmap byte
        // 0x0800 stands for channel 3.
        EXPECT_EQ(PlaceOf(c.Address, c.Bits), c.Place);
    }
}

}  // namespace
}  // namespace veloran::link
