/*
 * Exercises SimRadio, the simulated radio the transfer tests run against. Receive takes the bytes
 * sent to it and returns the Delivery pieces it answers with, each carrying bytes and a DelayMs.
 * The radio ignores everything until the entry frame puts it in programming mode; after that it
 * answers identify, read, write and leave frames from its Mem, Info and TestData areas. Rules
 * added with AddFault change the matching replies, chosen by request kind, address, Skip and
 * Times. The echoing cable and turnaround settings shape what comes back and when.
 */
#include <gtest/gtest.h>

#include <functional>

#include "link/sim_radio.h"
#include "link/transfer.h"

namespace veloran::link {
namespace {

// The entry frame as a vector, so it can be passed to Receive and compared with deliveries; the
// echo test shows it is the seven bytes P R O G R A M.
const Bytes kEnter(kEnterFrame.begin(), kEnterFrame.end());
const Bytes kAckOnly{kAck};

/// All bytes delivered, in order, joined.
Bytes Joined(const std::vector<Delivery>& deliveries) {
    // Split and echo faults spread one reply over several deliveries; joining them lets a check
    // compare the whole reply however it was cut.
    Bytes all;
    for (const auto& d : deliveries) {
        all.insert(all.end(), d.Bytes.begin(), d.Bytes.end());
    }
    return all;
}

// A radio already in programming mode, since read, write, identify and leave frames get no answer
// before the entry frame.
SimRadio EnteredRadio() {
    SimRadio radio;
    radio.Receive(kEnter);
    return radio;
}

TEST(SimRadioTest, OutsideProgrammingModeOnlyTheEntryFrameIsHeard) {
    SimRadio radio;
    EXPECT_TRUE(radio.Receive(Bytes{0x02}).empty());
    EXPECT_TRUE(radio.Receive(ReadRequest(0x0000)).empty());
    // The entry frame may come in pieces and after junk.
    EXPECT_TRUE(radio.Receive(Bytes{0x00, 'P', 'R', 'O'}).empty());
    // The radio matches the entry frame across the two deliveries, skipping the 0x00 in front of
    // it, and replies 5A 54 06 only once the last piece arrives.
    EXPECT_EQ(Joined(radio.Receive(Bytes{'G', 'R', 'A', 'M'})), (Bytes{0x5A, 0x54, 0x06}));
    EXPECT_TRUE(radio.InProgrammingMode());
}

TEST(SimRadioTest, IdentityFrameCarriesModelBandVersionAndFeatureByte) {
    SimRadio radio = EnteredRadio();
    radio.Identity = SimIdentity{"ZT515G", 0x0A, "V200", 0x05, 0x33};
    const Bytes identity = Joined(radio.Receive(Bytes{kIdentifyFrame}));
    // Sixteen bytes: 0x50, the model padded with NUL to seven bytes, the band 0x0A, the four
    // version characters, the two bytes 0x05 and 0x33, and 0x06 last.
    EXPECT_EQ(identity, (Bytes{0x50, 'Z', 'T', '5', '1', '5', 'G', 0x00, 0x0A, 'V', '2', '0', '0',
                               0x05, 0x33, 0x06}));
}

TEST(SimRadioTest, ReadAnswersWithAValidDataFrameFromTheRightArea) {
    SimRadio radio = EnteredRadio();
    // Each area gets one marked byte, so the reply shows which area an address reaches: 0x1420
    // lands on Info[0x20], so the info area starts at 0x1400, and 0x1FF0 lands on TestData[0].
    radio.Mem[0x12F0] = 0x11;
    radio.Info[0x20] = 0x22;
    radio.TestData[0] = 0x33;
    struct Case {
        std::uint16_t Address;
        std::uint8_t First;
    };
    // 0x1300 lies past the last memory block 0x12F0 and below the info area; it still gets a valid
    // frame, whose first byte is 0xFF.
    for (const Case c :
         {Case{0x12F0, 0x11}, Case{0x1420, 0x22}, Case{0x1FF0, 0x33}, Case{0x1300, 0xFF}}) {
        SCOPED_TRACE(c.Address);
        const auto frame = ParseDataFrame(Joined(radio.Receive(ReadRequest(c.Address))));
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->Address, c.Address);
        EXPECT_EQ(frame->Data[0], c.First);
    }
}

TEST(SimRadioTest, WriteStoresGoodFramesAndAsksToRepeatBadOnes) {
    SimRadio radio = EnteredRadio();
    std::array<std::uint8_t, 16> data{};
    data.fill(0x42);
    EXPECT_EQ(Joined(radio.Receive(DataFrame(0x0100, data))), kAckOnly);
    // Mem starts filled with 0xFF, as the untouched 0x0200 below shows, so 0x42 here proves the
    // good frame was stored.
    EXPECT_EQ(radio.Mem[0x0100], 0x42);
    Bytes bad = DataFrame(0x0200, data);
    // Byte 20 is the one after the four-byte head and the 16 data bytes; flipping it makes the
    // frame fail its check, so the radio asks for a repeat and stores nothing.
    bad[20] ^= 0xFF;
    EXPECT_EQ(Joined(radio.Receive(bad)), (Bytes{kRepeatRequest}));
    EXPECT_EQ(radio.Mem[0x0200], 0xFF);
    EXPECT_EQ(radio.WriteCount(), 1);
}

TEST(SimRadioTest, LeaveEndsProgrammingMode) {
    SimRadio radio = EnteredRadio();
    EXPECT_EQ(Joined(radio.Receive(Bytes{'E', 'N', 'D'})), kAckOnly);
    EXPECT_FALSE(radio.InProgrammingMode());
    EXPECT_EQ(radio.LeaveCount(), 1);
}

TEST(SimRadioTest, EchoingCableReturnsTheRequestInFrontOfTheReply) {
    SimRadio radio;
    radio.EchoingCable = true;
    const auto deliveries = radio.Receive(kEnter);
    ASSERT_EQ(deliveries.size(), 1u);
    // The echo and the reply arrive in one delivery, echo first.
    EXPECT_EQ(deliveries[0].Bytes, (Bytes{'P', 'R', 'O', 'G', 'R', 'A', 'M', 0x5A, 0x54, 0x06}));
    // With no reply the echo comes alone.
    radio.AddFault({.Fault = SimFault::Silent});
    // A Silent fault suppresses only the reply; the cable still hands back the one-byte identify
    // frame.
    EXPECT_EQ(Joined(radio.Receive(Bytes{kIdentifyFrame})), (Bytes{kIdentifyFrame}));
}

TEST(SimRadioTest, RepliesComeAfterWireTimeAndTurnaround) {
    SimRadio radio;
    radio.TurnaroundMs = 5;
    const auto deliveries = radio.Receive(kEnter);
    ASSERT_EQ(deliveries.size(), 1u);
    // The entry acknowledge arrives after the seven-byte request has crossed the wire, plus the
    // turnaround, plus the time the three-byte reply needs.
    EXPECT_EQ(deliveries[0].DelayMs, SimRadio::WireTimeMs(7) + 5 + SimRadio::WireTimeMs(3));
    EXPECT_EQ(SimRadio::WireTimeMs(22), 23);
}

TEST(SimRadioTest, FaultsChangeTheReplyAsDescribed) {
    std::array<std::uint8_t, 16> data{};
    // Each case reads 0x0010 from a memory filled with 0x00, so the intact reply is exactly this
    // frame.
    const Bytes good = DataFrame(0x0010, data);
    struct Case {
        const char* Name;
        SimFaultRule Rule;
        std::function<void(const std::vector<Delivery>&)> Check;
    };
    const Case cases[] = {
        {"Silent", {.Fault = SimFault::Silent}, [](const auto& d) { EXPECT_TRUE(d.empty()); }},
        {"WrongChecksum",
         {.Fault = SimFault::WrongChecksum},
         [&](const auto& d) {
             const Bytes b = Joined(d);
             EXPECT_EQ(b.size(), good.size());
             EXPECT_FALSE(ParseDataFrame(b));
         }},
        {"WrongAddress",
         {.Fault = SimFault::WrongAddress},
         [](const auto& d) {
             const auto f = ParseDataFrame(Joined(d));
             ASSERT_TRUE(f);
             // WrongAddress answers the read of 0x0010 with a frame that passes its check but
             // names 0x0020.
             EXPECT_EQ(f->Address, 0x0020);
         }},
        {"JunkBefore",
         {.Fault = SimFault::JunkBefore, .Junk = {0xAA}},
         [&](const auto& d) {
             Bytes expected{0xAA};
             expected.insert(expected.end(), good.begin(), good.end());
             EXPECT_EQ(Joined(d), expected);
         }},
        {"Split",
         {.Fault = SimFault::Split, .Pieces = 4, .GapMs = 3},
         [&](const auto& d) {
             ASSERT_EQ(d.size(), 4u);
             EXPECT_EQ(Joined(d), good);
             // The four pieces arrive at increasing times.
             EXPECT_LT(d[0].DelayMs, d[3].DelayMs);
         }},
        {"RepeatRequest",
         {.Fault = SimFault::RepeatRequest},
         [](const auto& d) { EXPECT_EQ(Joined(d), (Bytes{kRepeatRequest})); }},
        {"Slow",
         {.Fault = SimFault::Slow, .DelayMs = 400},
         [](const auto& d) {
             ASSERT_EQ(d.size(), 1u);
             EXPECT_GT(d[0].DelayMs, 400);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        SimRadio radio = EnteredRadio();
        radio.Mem.fill(0x00);
        // A fresh radio per case keeps one rule's remaining hits from reaching the next case.
        radio.AddFault(c.Rule);
        c.Check(radio.Receive(ReadRequest(0x0010)));
        // A fault that hits once leaves the next reply intact.
        EXPECT_EQ(Joined(radio.Receive(ReadRequest(0x0010))), good);
    }
}

TEST(SimRadioTest, WriteFaultsDecideWhenTheAcknowledgeComesAndWhetherTheBlockIsStored) {
    std::array<std::uint8_t, 16> data{};
    data.fill(0x42);
    struct Case {
        const char* Name;
        SimFault Fault;
        Bytes Reply;  ///< empty: none
        int MinDelayMs;
        bool Stored;
    };
    const Case cases[] = {
        {"late acknowledge", SimFault::Slow, kAckOnly, 200, true},
        {"never answered", SimFault::Silent, {}, 0, false},
        {"asked again", SimFault::RepeatRequest, Bytes{kRepeatRequest}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        SimRadio radio = EnteredRadio();
        // Times -1 makes the rule hit every write of 0x0040, not just the first; DelayMs 200 sets
        // how late the Slow case acknowledges.
        radio.AddFault({.Fault = c.Fault,
                        .On = SimRequest::Write,
                        .Address = 0x0040,
                        .Times = -1,
                        .DelayMs = 200});
        // Every try of the block is hit; other blocks are not.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const auto deliveries = radio.Receive(DataFrame(0x0040, data));
            EXPECT_EQ(Joined(deliveries), c.Reply);
            if (!deliveries.empty()) {
                // A Slow acknowledge comes more than 200 ms after the frame; the other cases only
                // need a positive delay.
                EXPECT_GT(deliveries.back().DelayMs, c.MinDelayMs);
            }
        }
        // A late acknowledge still stores the block; a silent or repeat-request reply leaves Mem
        // at its initial 0xFF.
        EXPECT_EQ(radio.Mem[0x0040], c.Stored ? 0x42 : 0xFF);
        // Block 0x0050 matches no rule, so it is stored and acknowledged normally.
        EXPECT_EQ(Joined(radio.Receive(DataFrame(0x0050, data))), kAckOnly);
        EXPECT_EQ(radio.Mem[0x0050], 0x42);
    }
}

TEST(SimRadioTest, FaultRuleHonoursAddressSkipAndTimes) {
    SimRadio radio = EnteredRadio();
    // Skip 1 lets the first matching read through, then Times 2 silences the next two; the fifth
    // read in this sequence is answered again.
    radio.AddFault({.Fault = SimFault::Silent,
                    .On = SimRequest::Read,
                    .Address = 0x0030,
                    .Times = 2,
                    .Skip = 1});
    EXPECT_FALSE(radio.Receive(ReadRequest(0x0020)).empty());  // other address
    EXPECT_FALSE(radio.Receive(ReadRequest(0x0030)).empty());  // skipped
    EXPECT_TRUE(radio.Receive(ReadRequest(0x0030)).empty());
    EXPECT_TRUE(radio.Receive(ReadRequest(0x0030)).empty());
    EXPECT_FALSE(radio.Receive(ReadRequest(0x0030)).empty());  // used up
}

TEST(SimRadioTest, HungUpRadioStaysSilentEvenWithEchoingCable) {
    SimRadio radio = EnteredRadio();
    radio.EchoingCable = true;
    radio.AddFault({.Fault = SimFault::HangUp, .On = SimRequest::Read});
    // After a HangUp hit the radio stays silent, with no echo and no answer even to a new entry
    // frame or identify frame.
    EXPECT_TRUE(radio.Receive(ReadRequest(0x0000)).empty());
    EXPECT_TRUE(radio.HungUp());
    EXPECT_TRUE(radio.Receive(kEnter).empty());
    EXPECT_TRUE(radio.Receive(Bytes{kIdentifyFrame}).empty());
}

TEST(SimRadioTest, PasswordIsStoredPaddedWithFf) {
    SimRadio radio;
    // A two-character password fills Info 0x2C and 0x2D, and the rest of the four-byte field up to
    // 0x2F is padded with 0xFF.
    radio.SetPassword("ab");
    EXPECT_EQ(radio.Info[0x2C], 'a');
    EXPECT_EQ(radio.Info[0x2D], 'b');
    EXPECT_EQ(radio.Info[0x2E], 0xFF);
    EXPECT_EQ(radio.Info[0x2F], 0xFF);
}

}  // namespace
}  // namespace veloran::link
