/*
 * Drives LinkCheck step by step. Start sends one probe, and Received collects incoming bytes until
 * they end in the acknowledgement. Each TimerExpired sends a repeat and flips the caller's echo
 * flag until kLinkCheckRepeats repeats have passed; the next expiry fails the check and resets it.
 * The tests also cover choosing an entry in the serial port list and which ports the port dialog
 * enables.
 */
#include "link/link_check.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace veloran::link {
namespace {

// Counts how many frames a step asks to send.
int SendCount(const LinkCheckStep& step) {
    return static_cast<int>(
        std::count_if(step.Actions.begin(), step.Actions.end(),
                      [](const Action& a) { return std::holds_alternative<Send>(a); }));
}

// The acknowledgement; received bytes count as an answer only when they end with these three.
const Bytes kAck{'Z', 'T', 0x06};

TEST(LinkCheckTest, AcknowledgeEndsTheCheck) {
    bool echoOff = true;
    LinkCheck check(echoOff);
    LinkCheckStep start = check.Start();
    EXPECT_EQ(SendCount(start), 1);
    LinkCheckStep step = check.Received(kAck);
    EXPECT_TRUE(step.Answered);
    EXPECT_FALSE(check.Waiting());
    EXPECT_TRUE(check.TimerExpired().Actions.empty());  // a late timer changes nothing
}

TEST(LinkCheckTest, EchoedBytesInFrontOfTheAcknowledgeDoNotMatter) {
    Bytes echoed(kEnterFrame.begin(), kEnterFrame.end());
    echoed.insert(echoed.end(), kAck.begin(), kAck.end());
    struct Case {
        const char* Name;
        bool EchoOff;
        std::size_t FirstPiece;  ///< bytes of the first delivery; the rest follows
    };
    const Case cases[] = {
        {"one delivery, echo not expected", true, echoed.size()},
        {"echo alone first, echo not expected", true, 7},
        {"in pieces, echo expected", false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        bool echoOff = c.EchoOff;
        LinkCheck check(echoOff);
        check.Start();
        // The first piece may stop inside the echo or the acknowledgement; the check keeps the
        // bytes and matches once the rest arrives.
        bool answered = check.Received(std::span(echoed).first(c.FirstPiece)).Answered;
        if (c.FirstPiece < echoed.size()) {
            EXPECT_FALSE(answered);
            answered = check.Received(std::span(echoed).subspan(c.FirstPiece)).Answered;
        }
        EXPECT_TRUE(answered);
        // No timer expired, so the echo flag keeps its starting value.
        EXPECT_EQ(echoOff, c.EchoOff);
    }
}

TEST(LinkCheckTest, ReplyNotEndingInTheAcknowledgeIsNoAnswer) {
    bool echoOff = true;
    LinkCheck check(echoOff);
    check.Start();
    EXPECT_FALSE(check.Received(Bytes{'Z', 'T', 0x15}).Answered);
    EXPECT_TRUE(check.Waiting());
    LinkCheckStep repeat = check.TimerExpired();
    EXPECT_EQ(SendCount(repeat), 1);
    // One repeat has flipped the echo flag from its starting true.
    EXPECT_FALSE(echoOff);
}

TEST(LinkCheckTest, GivesUpAfterTheThirdRepeatAndCanBeTriedAgain) {
    bool echoOff = true;
    LinkCheck check(echoOff);
    int sends = SendCount(check.Start());
    for (int i = 0; i < kLinkCheckRepeats; ++i) {
        LinkCheckStep step = check.TimerExpired();
        EXPECT_FALSE(step.Failed);
        sends += SendCount(step);
    }
    LinkCheckStep last = check.TimerExpired();
    EXPECT_TRUE(last.Failed);
    // One probe from Start plus one for each repeat.
    EXPECT_EQ(sends, 4);
    EXPECT_EQ(check.Attempts(), 0);
    EXPECT_FALSE(echoOff);  // toggled three times
    // After failing, the check starts over from its first probe.
    EXPECT_EQ(SendCount(check.Start()), 1);
}

TEST(LinkCheckTest, PortListSelection) {
    const std::vector<std::string> ports{"COM3", "COM12", "COM20"};
    EXPECT_EQ(SelectPortEntry(ports, 12), 1u);
    EXPECT_EQ(SelectPortEntry(ports, 7), 0u);  // not listed: the first entry
    EXPECT_EQ(SelectPortEntry({}, 1), std::nullopt);
    EXPECT_EQ(PortNoOfSelection(ports, 2), 20);
    // With nothing selected the port number is 1.
    EXPECT_EQ(PortNoOfSelection(ports, std::nullopt), 1);
}

TEST(LinkCheckTest, PortDialogEnablesOnlyPortsOneToSixteen) {
    auto enabled = PortDialogChoices({"COM12", "COM20", "COM1"});
    for (int k = 1; k <= kPortDialogChoices; ++k) {
        SCOPED_TRACE(k);
        // Entry k stands for port k, so COM12 and COM1 enable theirs and COM20 enables none.
        EXPECT_EQ(enabled[static_cast<std::size_t>(k - 1)], k == 12 || k == 1);
    }
}

}  // namespace
}  // namespace veloran::link
