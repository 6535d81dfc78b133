// Verifying a write: the unconfirmed read-back, the comparison, and the simulated radio's memory
// fault that changes a byte after it was stored.

#include <gtest/gtest.h>

#include "harness.h"
#include "link/verify.h"

namespace veloran::link {
namespace {

using testing::Harness;
using testing::Ok;

SimRadio BlankRadio() {
    SimRadio radio;
    radio.SetPassword("");
    radio.identity = SimIdentity{"ZT515", 0x0A, "V200", 0x00, 0x00};
    return radio;
}

MemImage DocumentImage() {
    MemImage image;
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<std::uint8_t>((i * 7 + 1) & 0xFF);
    }
    return image;
}

/// Writes DocumentImage to radio, then reads it back unconfirmed; returns the comparison.
VerifyResult WriteAndVerify(SimRadio& radio, Harness& h) {
    h.engine.Mem() = DocumentImage();
    h.script = {Ok()};
    const auto& written = h.Run(OpKind::OpWriteAll, DocumentFacts{"ZT515", 0x0A});
    EXPECT_TRUE(written && written->success);
    const MemImage sent = h.engine.Mem();
    const std::size_t asksBefore = h.asks.size();
    h.unconfirmed = true;
    const auto& readBack = h.Run(OpKind::OpReadAll, DocumentFacts{"ZT515", 0x0A});
    EXPECT_TRUE(readBack && readBack->success);
    EXPECT_EQ(h.asks.size(), asksBefore) << "the read-back asks nothing";
    EXPECT_EQ(h.engine.Mem(), radio.mem);
    return CompareWritten(sent, h.engine.Mem());
}

TEST(VerifyWriteTest, ReadBackOfAFaithfulRadioEqualsWhatWasSent) {
    SimRadio radio = BlankRadio();
    Harness h(radio);
    const VerifyResult result = WriteAndVerify(radio, h);
    EXPECT_TRUE(result.equal);
    EXPECT_TRUE(result.firstDifferences.empty());
    EXPECT_EQ(result.differenceCount, 0);
}

TEST(VerifyWriteTest, AByteChangedAfterItsWriteIsNamedByItsAddress) {
    struct Case {
        std::optional<std::uint16_t> faultAddress;
        int expected;
    };
    for (const Case& c : {Case{0x0043, 0x0043}, Case{0x12FF, 0x12FF}, Case{0x0000, 0x0000}}) {
        SCOPED_TRACE(c.expected);
        SimRadio radio = BlankRadio();
        radio.AddFault({.fault = SimFault::Flip, .address = c.faultAddress});
        Harness h(radio);
        const VerifyResult result = WriteAndVerify(radio, h);
        EXPECT_FALSE(result.equal);
        EXPECT_EQ(result.firstDifferences, std::vector<int>{c.expected});
        EXPECT_EQ(result.differenceCount, 1);
    }
}

TEST(VerifyWriteTest, FlipHitsOnlyTheWriteOfItsBlockAndNeverAReply) {
    SimRadio radio = BlankRadio();
    radio.mem.fill(0x11);
    radio.AddFault({.fault = SimFault::Flip, .on = SimRequest::Any, .address = 0x0105});
    Harness h(radio);
    h.script = {Ok()};
    ASSERT_TRUE(h.Run(OpKind::OpReadAll, DocumentFacts{"ZT515", 0x0A}));
    EXPECT_EQ(h.engine.Mem()[0x0105], 0x11) << "a read is answered as stored";
    const VerifyResult result = WriteAndVerify(radio, h);
    EXPECT_EQ(result.firstDifferences, std::vector<int>{0x0105});
    EXPECT_EQ(radio.mem[0x0105], DocumentImage()[0x0105] ^ 0x01);
}

TEST(VerifyCompareTest, ListsTheFirstDifferencesAndCountsAll) {
    MemImage sent{};
    MemImage read{};
    for (int address = 0x0200; address < 0x0200 + 20; ++address) {
        read[static_cast<std::size_t>(address)] = 0xFF;
    }
    read[0x0010] = 0x01;
    const VerifyResult result = CompareWritten(sent, read);
    EXPECT_FALSE(result.equal);
    EXPECT_EQ(result.differenceCount, 21);
    ASSERT_EQ(result.firstDifferences.size(), kListedDifferences);
    EXPECT_EQ(result.firstDifferences.front(), 0x0010);
    EXPECT_EQ(result.firstDifferences[1], 0x0200);
    EXPECT_EQ(FormatAddresses({0x0043, 0x1200}, 2), "0x0043, 0x1200");
    EXPECT_EQ(FormatAddresses({0x0043}, 3), "0x0043, \u2026");
}

TEST(VerifyCompareTest, FactoryTestDataAreComparedAtTheirAddress) {
    const MemImage image{};
    TestDataBytes sent{};
    sent[15] = 0xA5;
    TestDataBytes read = sent;
    EXPECT_TRUE(CompareWritten(image, image, sent, read).equal);
    read[2] = 0x07;
    const VerifyResult result = CompareWritten(image, image, sent, read);
    EXPECT_EQ(result.firstDifferences, std::vector<int>{kTestDataAddress + 2});
}

}  // namespace
}  // namespace veloran::link
