#include <gtest/gtest.h>

#include <algorithm>

#include "codec/message_ids.h"
#include "harness.h"

namespace veloran::link {
namespace {

using testing::Cancel;
using testing::Harness;
using testing::No;
using testing::Ok;
using testing::Password;
using testing::Yes;

constexpr std::uint8_t kBand = 0x0A;

/// A radio whose memory holds a different byte at every address.
SimRadio PatternRadio() {
    SimRadio radio;
    for (std::size_t i = 0; i < radio.mem.size(); ++i) {
        radio.mem[i] = static_cast<std::uint8_t>((i * 31 + 7) & 0xFF);
    }
    for (std::size_t i = 0; i < radio.info.size(); ++i) {
        radio.info[i] = static_cast<std::uint8_t>((i * 13 + 3) & 0xFF);
    }
    radio.SetPassword("");
    radio.identity = SimIdentity{"ZT515", kBand, "V200", 0x00, 0x00};
    for (std::size_t i = 0; i < radio.testData.size(); ++i) {
        radio.testData[i] = static_cast<std::uint8_t>(0x40 + i);
    }
    return radio;
}

DocumentFacts Doc(std::string model = "ZT515", std::int16_t band = kBand) {
    return DocumentFacts{std::move(model), band};
}

/// An encoded document image as the caller would give it to a write.
MemImage DocumentImage() {
    MemImage image;
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<std::uint8_t>((i * 7 + 1) & 0xFF);
    }
    return image;
}

Bytes ReadOf(std::uint16_t address) {
    return ReadRequest(address);
}
Bytes WriteHead(std::uint16_t address) {
    return Bytes{kDataCommand, static_cast<std::uint8_t>(address >> 8),
                 static_cast<std::uint8_t>(address & 0xFF), 0x10};
}
const Bytes kEnter(kEnterFrame.begin(), kEnterFrame.end());
const Bytes kLeave(kLeaveFrame.begin(), kLeaveFrame.end());

// ---- Main paths --------------------------------------------------------------------------------

TEST(TransferReadTest, FullReadCopiesEveryBlockAndReportsCompletion) {
    SimRadio radio = PatternRadio();
    Harness h(radio);
    h.script = {Ok()};
    const auto& done = h.Run(OpKind::OpReadAll, Doc());
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->success);
    EXPECT_EQ(done->outcome, Outcome::Completed);
    ASSERT_TRUE(done->notice);
    EXPECT_EQ(done->notice->FirstId(), msg::ReadComplete);
    EXPECT_EQ(h.AskedIds(), (std::vector<int>{msg::ConfirmRead}));
    EXPECT_EQ(h.engine.Mem(), radio.mem);
    EXPECT_EQ(h.timeouts, 0);
    EXPECT_EQ(radio.ReadCount(), 1 + 304);  // password block + memory
    EXPECT_EQ(h.CountSent(ReadOf(0x12F0)), 1);
    EXPECT_EQ(h.CountSent(ReadOf(0x1300)), 0);
    EXPECT_EQ(h.sent.back(), kLeave);
    EXPECT_FALSE(radio.InProgrammingMode());
    ASSERT_FALSE(h.progress.empty());
    EXPECT_EQ(h.progress.front(), 0);
    EXPECT_EQ(h.progress.back(), 100);
    EXPECT_TRUE(std::is_sorted(h.progress.begin(), h.progress.end()));
    EXPECT_FALSE(h.engine.Running());
}

TEST(TransferReadTest, CancelledConfirmationSendsNothing) {
    SimRadio radio = PatternRadio();
    Harness h(radio);
    h.script = {Cancel()};
    const auto& done = h.Run(OpKind::OpReadAll, Doc());
    ASSERT_TRUE(done);
    EXPECT_FALSE(done->success);
    EXPECT_EQ(done->outcome, Outcome::Cancelled);
    EXPECT_TRUE(h.sent.empty());
}

TEST(TransferReadTest, ReadFillsImageWithFfBeforeReading) {
    SimRadio radio = PatternRadio();
    radio.AddFault(
        {.fault = SimFault::Silent, .on = SimRequest::Read, .address = 0x0010, .times = -1});
    Harness h(radio);
    h.engine.Mem().fill(0x11);
    h.script = {Ok(), Cancel()};
    h.Run(OpKind::OpReadAll, Doc());
    EXPECT_EQ(h.engine.Mem()[0x0000], radio.mem[0x0000]);
    EXPECT_EQ(h.engine.Mem()[0x0010], 0xFF);
    EXPECT_EQ(h.engine.Mem()[0x12FF], 0xFF);
}

TEST(TransferWriteTest, FullWriteCarriesRadioIdentityAndKeepsItsResetBit) {
    SimRadio radio = PatternRadio();
    radio.identity = SimIdentity{"ZT515", kBand, "V200", 0x03, 0x00};
    radio.mem[0x1203] = 0x80;  // the radio's own InitOperation bit set
    Harness h(radio);
    const MemImage image = DocumentImage();
    h.engine.Mem() = image;
    h.engine.Mem()[0x1203] = 0x35;  // document: bit 7 clear
    h.script = {Ok()};
    const auto& done = h.Run(OpKind::OpWriteAll, Doc());
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->success);
    ASSERT_TRUE(done->notice);
    EXPECT_EQ(done->notice->FirstId(), msg::WriteComplete);
    EXPECT_EQ(radio.WriteCount(), 304);

    MemImage expected = image;
    expected[0x1203] = 0xB5;
    const Bytes model{'Z', 'T', '5', '1', '5', 0, 0};
    std::copy(model.begin(), model.end(), expected.begin() + 0x12F0);
    const Bytes version{'V', '2', '0', '0'};
    std::copy(version.begin(), version.end(), expected.begin() + 0x12F8);
    expected[0x12FC] = 0x03;
    EXPECT_EQ(radio.mem, expected);
    EXPECT_EQ(h.progress.back(), 100);
    EXPECT_EQ(h.CountSent(ReadOf(kResetBlockAddress)), 1);
}

TEST(TransferWriteTest, ResetBitClearInRadioStaysClear) {
    SimRadio radio = PatternRadio();
    radio.mem[0x1203] = 0x7F;
    Harness h(radio);
    h.engine.Mem() = DocumentImage();
    h.engine.Mem()[0x1203] = 0xFF;
    h.script = {Ok()};
    ASSERT_TRUE(h.Run(OpKind::OpWriteAll, Doc())->success);
    EXPECT_EQ(radio.mem[0x1203], 0x7F);
}

TEST(TransferInfoTest, InfoReadTakesThirtyTwoBlocksWithoutQuestions) {
    SimRadio radio = PatternRadio();
    Harness h(radio);
    const auto& done = h.Run(OpKind::OpReadInfo, Doc());
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->success);
    EXPECT_FALSE(done->notice);
    EXPECT_TRUE(h.asks.empty());
    EXPECT_TRUE(h.progress.empty());
    EXPECT_EQ(h.engine.Info(), radio.info);
    EXPECT_EQ(radio.ReadCount(), 32);
    EXPECT_EQ(h.CountSent(ReadOf(0x1400)), 1);
    EXPECT_EQ(h.CountSent(ReadOf(0x15F0)), 1);
}

TEST(TransferInfoTest, InfoReadDoesNotExamineTheIdentity) {
    SimRadio radio = PatternRadio();
    radio.identity = SimIdentity{"OTHER", 0x77, "V999", 0x0C, 0x00};
    Harness h(radio);
    EXPECT_TRUE(h.Run(OpKind::OpReadInfo, Doc())->success);
    EXPECT_TRUE(h.asks.empty());
}

// ---- Echo --------------------------------------------------------------------------------------

TEST(TransferEchoTest, EchoingCableIsFoundByTheFirstEntryTimeout) {
    SimRadio radio = PatternRadio();
    radio.echoingCable = true;
    Harness h(radio);
    h.script = {Ok()};
    ASSERT_TRUE(h.Run(OpKind::OpReadAll, Doc())->success);
    EXPECT_FALSE(h.session.EchoOff);
    EXPECT_EQ(h.timeouts, 1);
    EXPECT_EQ(h.CountSent(kEnter), 2);
    EXPECT_EQ(h.engine.Mem(), radio.mem);

    // The echo setting is kept for the run: the next transfer needs no extra attempt.
    h.script = {Ok()};
    h.timeouts = 0;
    ASSERT_TRUE(h.Run(OpKind::OpReadAll, Doc())->success);
    EXPECT_EQ(h.timeouts, 0);
}

TEST(TransferEchoTest, EchoDeliveredApartFromTheReplyIsFoundToo) {
    SimRadio radio = PatternRadio();
    radio.echoingCable = true;
    radio.echoApart = true;
    Harness h(radio);
    h.script = {Ok()};
    ASSERT_TRUE(h.Run(OpKind::OpReadAll, Doc())->success);
    EXPECT_FALSE(h.session.EchoOff);
    EXPECT_EQ(h.timeouts, 1);
    EXPECT_EQ(h.engine.Mem(), radio.mem);
}

TEST(TransferEchoTest, EchoingCableWriteAndInfoSucceed) {
    for (OpKind kind : {OpKind::OpWriteAll, OpKind::OpReadInfo}) {
        SCOPED_TRACE(static_cast<int>(kind));
        SimRadio radio = PatternRadio();
        radio.echoingCable = true;
        Harness h(radio);
        h.engine.Mem() = DocumentImage();
        h.script = {Ok()};
        ASSERT_TRUE(h.Run(kind, Doc())->success);
        EXPECT_FALSE(h.session.EchoOff);
    }
}

// ---- Faults ------------------------------------------------------------------------------------

TEST(TransferFaultTest, SingleFaultOnABlockIsRetriedAndReadCompletes) {
    struct Case {
        const char* name;
        SimFault fault;
        int expectedTimeouts;
    };
    const Case cases[] = {
        {"WrongChecksum", SimFault::WrongChecksum, 1},
        {"WrongAddress", SimFault::WrongAddress, 1},
        {"JunkBefore", SimFault::JunkBefore, 1},
        {"Silent", SimFault::Silent, 1},
        {"Slow", SimFault::Slow, 1},
        {"Split", SimFault::Split, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimRadio radio = PatternRadio();
        radio.AddFault({.fault = c.fault, .on = SimRequest::Read, .address = 0x0800});
        Harness h(radio);
        h.script = {Ok()};
        const auto& done = h.Run(OpKind::OpReadAll, Doc());
        ASSERT_TRUE(done);
        EXPECT_TRUE(done->success);
        EXPECT_EQ(h.timeouts, c.expectedTimeouts);
        EXPECT_EQ(h.engine.Mem(), radio.mem);
        EXPECT_EQ(h.AskedIds(), (std::vector<int>{msg::ConfirmRead}));
    }
}

TEST(TransferFaultTest, EveryReplySplitIntoPiecesStillReads) {
    SimRadio radio = PatternRadio();
    radio.echoingCable = true;
    radio.AddFault({.fault = SimFault::Split, .times = -1, .pieces = 5});
    Harness h(radio);
    h.session.EchoOff = false;
    h.script = {Ok()};
    ASSERT_TRUE(h.Run(OpKind::OpReadAll, Doc())->success);
    EXPECT_EQ(h.timeouts, 0);
    EXPECT_EQ(h.engine.Mem(), radio.mem);
}

TEST(TransferFaultTest, WrongChecksumThreeTimesIsRetriedThreeTimes) {
    SimRadio radio = PatternRadio();
    radio.AddFault(
        {.fault = SimFault::WrongChecksum, .on = SimRequest::Read, .address = 0x0100, .times = 3});
    Harness h(radio);
    h.script = {Ok()};
    ASSERT_TRUE(h.Run(OpKind::OpReadAll, Doc())->success);
    EXPECT_EQ(h.CountSent(ReadOf(0x0100)), 4);
    EXPECT_EQ(h.timeouts, 3);
}

TEST(TransferFaultTest, FourthBadReplyBringsFailurePromptAndOkRestartsFromFirstBlock) {
    SimRadio radio = PatternRadio();
    radio.AddFault(
        {.fault = SimFault::WrongChecksum, .on = SimRequest::Read, .address = 0x0100, .times = 4});
    Harness h(radio);
    h.script = {Ok(), Ok()};
    const auto& done = h.Run(OpKind::OpReadAll, Doc());
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->success);
    EXPECT_EQ(h.AskedIds(), (std::vector<int>{msg::ConfirmRead, msg::CommunicationFailed}));
    EXPECT_EQ(h.asks[1].message.buttons, model::Buttons::OkCancel);
    EXPECT_EQ(h.CountSent(ReadOf(0x0000)), 2);  // restarted from 0x0000
    EXPECT_EQ(h.CountSent(kEnter), 2);
    EXPECT_EQ(h.engine.Mem(), radio.mem);
    // The progress bar went back to 0 on the restart.
    const auto zero = std::find(h.progress.begin() + 1, h.progress.end(), 0);
    EXPECT_NE(zero, h.progress.end());
}

TEST(TransferFaultTest, FailurePromptCancelLeavesAndEndsWithoutCompletion) {
    SimRadio radio = PatternRadio();
    radio.AddFault(
        {.fault = SimFault::WrongChecksum, .on = SimRequest::Read, .address = 0x0100, .times = -1});
    Harness h(radio);
    h.script = {Ok(), Cancel()};
    const auto& done = h.Run(OpKind::OpReadAll, Doc());
    ASSERT_TRUE(done);
    EXPECT_FALSE(done->success);
    EXPECT_EQ(done->outcome, Outcome::Cancelled);
    EXPECT_FALSE(done->notice);
    EXPECT_EQ(h.sent.back(), kLeave);
    EXPECT_FALSE(radio.InProgrammingMode());
}

TEST(TransferFaultTest, RepeatRequestsResendTheSameFrameWithoutUsingRetries) {
    SimRadio radio = PatternRadio();
    radio.AddFault({.fault = SimFault::RepeatRequest,
                    .on = SimRequest::Write,
                    .address = 0x0100,
                    .times = 10});
    Harness h(radio);
    h.engine.Mem() = DocumentImage();
    // After the repeats the block still has its three retries for missing replies.
    radio.AddFault(
        {.fault = SimFault::Silent, .on = SimRequest::Write, .address = 0x0100, .times = 3});
    h.script = {Ok()};
    ASSERT_TRUE(h.Run(OpKind::OpWriteAll, Doc())->success);
    EXPECT_EQ(h.CountSent(WriteHead(0x0100)), 14);
    EXPECT_EQ(h.timeouts, 3);
    EXPECT_EQ(h.asks.size(), 1u);
    EXPECT_EQ(radio.mem[0x0100], DocumentImage()[0x0100]);
}

TEST(TransferFaultTest, EndlessRepeatRequestsAreBoundedByTheFailurePrompt) {
    SimRadio radio = PatternRadio();
    radio.AddFault({.fault = SimFault::RepeatRequest,
                    .on = SimRequest::Write,
                    .address = 0x0100,
                    .times = -1});
    Harness h(radio);
    h.engine.Mem() = DocumentImage();
    h.script = {Ok(), Cancel()};
    const auto& done = h.Run(OpKind::OpWriteAll, Doc());
    ASSERT_TRUE(done);
    EXPECT_EQ(done->outcome, Outcome::Cancelled);
    EXPECT_EQ(h.CountSent(WriteHead(0x0100)), kMaxRepeatRequests + 1);
    EXPECT_EQ(h.AskedIds(), (std::vector<int>{msg::ConfirmWrite, msg::CommunicationFailed}));
}

TEST(TransferFaultTest, SilentRadioTriesEntryPerKindThenPrompts) {
    struct Case {
        const char* name;
        OpKind kind;
        int entries;
        model::Buttons promptButtons;
    };
    const Case cases[] = {
        {"Read", OpKind::OpReadAll, 6, model::Buttons::OkCancel},
        {"Write", OpKind::OpWriteAll, 4, model::Buttons::OkCancel},
        {"Info", OpKind::OpReadInfo, 4, model::Buttons::RetryCancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimRadio radio = PatternRadio();
        radio.AddFault({.fault = SimFault::Silent, .times = -1});
        Harness h(radio);
        h.script = {Ok(), Cancel()};
        if (c.kind == OpKind::OpReadInfo) {
            h.script = {Cancel()};
        }
        const auto& done = h.Run(c.kind, Doc());
        ASSERT_TRUE(done);
        EXPECT_EQ(done->outcome, Outcome::Cancelled);
        EXPECT_EQ(h.CountSent(kEnter), c.entries);
        EXPECT_EQ(h.timeouts, c.entries);
        ASSERT_FALSE(h.asks.empty());
        EXPECT_EQ(h.asks.back().message.FirstId(), msg::CommunicationFailed);
        EXPECT_EQ(h.asks.back().message.buttons, c.promptButtons);
        // The echo setting was toggled once per repeat.
        EXPECT_EQ(h.session.EchoOff, (c.entries - 1) % 2 == 0);
    }
}

TEST(TransferFaultTest, HundredTimeoutsRunInVirtualTime) {
    SimRadio radio = PatternRadio();
    radio.AddFault({.fault = SimFault::Silent, .times = -1});
    Harness h(radio);
    h.script = {Ok()};
    for (int i = 0; i < 17; ++i) {
        h.script.push_back(Ok());  // failure prompt: try again
    }
    h.script.push_back(Cancel());
    const auto& done = h.Run(OpKind::OpReadAll, Doc());
    ASSERT_TRUE(done);
    EXPECT_EQ(done->outcome, Outcome::Cancelled);
    EXPECT_EQ(h.timeouts, 18 * 6);
    EXPECT_EQ(h.now, 18 * 6 * kWaitTimerMs);
}

TEST(TransferFaultTest, ASilentStepIsTriedItsNumberOfTimesThenPrompts) {
    // The identity is asked again after entering again, without toggling the echo setting; the
    // password block is asked three times; the reset block of a write prompts at once. No case
    // writes a byte to the radio.
    struct Case {
        const char* name;
        SimFaultRule fault;
        OpKind kind;
        Bytes counted;
        int sends;
        int entries;
        int confirm;
    };
    const Case cases[] = {
        {"identity",
         {.fault = SimFault::Silent, .on = SimRequest::Identify, .times = -1},
         OpKind::OpReadAll,
         Bytes{kIdentifyFrame},
         3,
         3,
         msg::ConfirmRead},
        {"password block",
         {.fault = SimFault::Silent,
          .on = SimRequest::Read,
          .address = kPasswordBlockAddress,
          .times = -1},
         OpKind::OpReadAll,
         ReadOf(kPasswordBlockAddress),
         3,
         1,
         msg::ConfirmRead},
        {"reset block",
         {.fault = SimFault::Silent,
          .on = SimRequest::Read,
          .address = kResetBlockAddress,
          .times = -1},
         OpKind::OpWriteAll,
         ReadOf(kResetBlockAddress),
         1,
         1,
         msg::ConfirmWrite},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimRadio radio = PatternRadio();
        radio.AddFault(c.fault);
        Harness h(radio);
        h.script = {Ok(), Cancel()};
        h.Run(c.kind, Doc());
        EXPECT_EQ(h.CountSent(c.counted), c.sends);
        EXPECT_EQ(h.CountSent(kEnter), c.entries);
        EXPECT_TRUE(h.session.EchoOff);
        EXPECT_EQ(h.AskedIds(), (std::vector<int>{c.confirm, msg::CommunicationFailed}));
        EXPECT_EQ(radio.WriteCount(), 0);
    }
}

TEST(TransferFaultTest, HangUpMidReadEndsAfterPromptWithoutSuccess) {
    SimRadio radio = PatternRadio();
    radio.AddFault({.fault = SimFault::HangUp, .on = SimRequest::Read, .address = 0x0800});
    Harness h(radio);
    h.script = {Ok(), Ok(), Cancel()};
    const auto& done = h.Run(OpKind::OpReadAll, Doc());
    ASSERT_TRUE(done);
    EXPECT_FALSE(done->success);
    EXPECT_EQ(done->outcome, Outcome::Cancelled);
    EXPECT_EQ(h.AskedIds(), (std::vector<int>{msg::ConfirmRead, msg::CommunicationFailed,
                                              msg::CommunicationFailed}));
    EXPECT_EQ(h.CountSent(ReadOf(0x0800)), 4);
    EXPECT_EQ(h.engine.Mem()[0x07F0], radio.mem[0x07F0]);
    EXPECT_EQ(h.engine.Mem()[0x0800], 0xFF);
}

TEST(TransferFaultTest, HangUpMidWriteEndsWithoutSuccess) {
    SimRadio radio = PatternRadio();
    radio.AddFault({.fault = SimFault::HangUp, .on = SimRequest::Write, .address = 0x0400});
    Harness h(radio);
    h.engine.Mem() = DocumentImage();
    h.script = {Ok(), Cancel()};
    const auto& done = h.Run(OpKind::OpWriteAll, Doc());
    ASSERT_TRUE(done);
    EXPECT_FALSE(done->success);
    EXPECT_EQ(h.CountSent(WriteHead(0x0400)), 4);
}

TEST(TransferFaultTest, MissingLeaveAcknowledgeCountsAsSuccess) {
    for (OpKind kind : {OpKind::OpReadAll, OpKind::OpWriteAll, OpKind::OpReadInfo}) {
        SCOPED_TRACE(static_cast<int>(kind));
        SimRadio radio = PatternRadio();
        radio.AddFault({.fault = SimFault::Silent, .on = SimRequest::Leave, .times = -1});
        Harness h(radio);
        h.engine.Mem() = DocumentImage();
        h.script = {Ok()};
        const auto& done = h.Run(kind, Doc());
        ASSERT_TRUE(done);
        EXPECT_TRUE(done->success);
        EXPECT_EQ(h.timeouts, 1);
        EXPECT_EQ(h.CountSent(kLeave), 1);
    }
}

// ---- Late acknowledges ------------------------------------------------------------------------
//
// An acknowledge (06) names no block. Once a data frame has been sent again after its reply timer
// expired, a reply may be the late one of an earlier try; it must never be taken for a later frame.

/// The frames of a write to a radio that answers everything in time.
std::vector<Bytes> OnTimeWriteFrames(const MemImage& image) {
    std::vector<Bytes> frames{kEnter, Bytes{kIdentifyFrame}, ReadOf(kResetBlockAddress),
                              ReadOf(kPasswordBlockAddress)};
    for (int address = 0; address < kMemEndAddr; address += kBlockSize) {
        frames.push_back(DataFrame(static_cast<std::uint16_t>(address),
                                   std::span<const std::uint8_t>(image).subspan(
                                       static_cast<std::size_t>(address), kBlockSize)));
    }
    frames.push_back(kLeave);
    return frames;
}

/// The two ways a late radio can be: answering every request on its own clock (the replies to
/// tries sent one after the other overlap), or taking a request only once its previous reply is
/// out.
constexpr bool kRadioModels[] = {false, true};

std::string ModelName(bool oneRequestAtATime) {
    return oneRequestAtATime ? ", one request at a time" : ", overlapping replies";
}

TEST(TransferLateAckTest, LateAcknowledgeOfAnEarlierTryIsNeverTakenForALaterBlock) {
    // Block 0x0040 is acknowledged 200 ms late (after its reply timer); block 0x0050 never gets
    // through (no answer, or the repeat request every time).
    const SimFaultRule lateFirstTry{
        .fault = SimFault::Slow, .on = SimRequest::Write, .address = 0x0040, .delayMs = 200};
    const SimFaultRule lateEveryTry{.fault = SimFault::Slow,
                                    .on = SimRequest::Write,
                                    .address = 0x0040,
                                    .times = -1,
                                    .delayMs = 200};
    const SimFaultRule silent50{
        .fault = SimFault::Silent, .on = SimRequest::Write, .address = 0x0050, .times = -1};
    const SimFaultRule repeat50{
        .fault = SimFault::RepeatRequest, .on = SimRequest::Write, .address = 0x0050, .times = -1};
    struct Case {
        const char* name;
        std::vector<SimFaultRule> faults;
        bool success;
    };
    const Case cases[] = {
        {"first try late, 0x0050 unanswered", {lateFirstTry, silent50}, false},
        {"every try late, 0x0050 unanswered", {lateEveryTry, silent50}, false},
        {"first try late, 0x0050 asked again", {lateFirstTry, repeat50}, false},
        {"every try late, 0x0050 asked again", {lateEveryTry, repeat50}, false},
        // One late acknowledge costs a retry but the write goes through.
        {"first try late, nothing else", {lateFirstTry}, true},
    };
    for (const auto& c : cases) {
        for (bool oneAtATime : kRadioModels) {
            SCOPED_TRACE(c.name + ModelName(oneAtATime));
            SimRadio radio = PatternRadio();
            for (const auto& fault : c.faults) {
                radio.AddFault(fault);
            }
            const MemImage before = radio.mem;
            Harness h(radio);
            h.oneRequestAtATime = oneAtATime;
            h.engine.Mem() = DocumentImage();
            h.script = {Ok(), Cancel()};
            const auto& done = h.Run(OpKind::OpWriteAll, Doc());
            ASSERT_TRUE(done);
            EXPECT_EQ(done->success, c.success);
            if (c.success) {
                EXPECT_EQ(h.AskedIds(), (std::vector<int>{msg::ConfirmWrite}));
                EXPECT_EQ(radio.mem, h.engine.Mem());
            } else {
                EXPECT_EQ(done->outcome, Outcome::Cancelled);
                EXPECT_FALSE(done->notice);
                EXPECT_EQ(h.AskedIds(),
                          (std::vector<int>{msg::ConfirmWrite, msg::CommunicationFailed}));
                // The radio still holds its old 0x0050 and everything after it.
                EXPECT_TRUE(std::equal(radio.mem.begin() + 0x0050, radio.mem.end(),
                                       before.begin() + 0x0050));
            }
        }
    }
}

TEST(TransferLateAckTest, EveryReplyLateFailsAfterTheRetriesForWriteAsForRead) {
    // Every reply to a read request, or every acknowledge of a written block, comes 500 ms late.
    struct Case {
        const char* name;
        OpKind kind;
        SimRequest late;
        Bytes failingFrame;  ///< the head of the frame sent until its retries ran out
        int tries;
    };
    const Case cases[] = {
        {"read", OpKind::OpReadAll, SimRequest::Read, ReadOf(kPasswordBlockAddress),
         kPasswordRetries},
        {"write", OpKind::OpWriteAll, SimRequest::Write, WriteHead(0x0000), 1 + kBlockRetries},
    };
    for (const auto& c : cases) {
        for (bool oneAtATime : kRadioModels) {
            SCOPED_TRACE(c.name + ModelName(oneAtATime));
            SimRadio radio = PatternRadio();
            radio.AddFault({.fault = SimFault::Slow, .on = c.late, .times = -1, .delayMs = 500});
            Harness h(radio);
            h.oneRequestAtATime = oneAtATime;
            h.engine.Mem() = DocumentImage();
            h.script = {Ok(), Cancel()};
            const auto& done = h.Run(c.kind, Doc());
            ASSERT_TRUE(done);
            EXPECT_FALSE(done->success);
            EXPECT_EQ(h.AskedIds(),
                      (std::vector<int>{
                          c.kind == OpKind::OpReadAll ? msg::ConfirmRead : msg::ConfirmWrite,
                          msg::CommunicationFailed}));
            EXPECT_EQ(h.CountSent(c.failingFrame), c.tries);
            EXPECT_EQ(h.CountSent(WriteHead(0x0010)), 0);
            // Virtual time: the failure comes after the retries, not after minutes.
            EXPECT_LT(h.now, 2000);
        }
    }
}

TEST(TransferLateAckTest, TimelyWriteSendsTheSameFramesWithTheReplyTimerOnly) {
    SimRadio radio = PatternRadio();
    Harness h(radio);
    h.engine.Mem() = DocumentImage();
    h.script = {Ok()};
    ASSERT_TRUE(h.Run(OpKind::OpWriteAll, Doc())->success);
    EXPECT_EQ(h.sent, OnTimeWriteFrames(h.engine.Mem()));
    EXPECT_EQ(h.timeouts, 0);
    EXPECT_EQ(h.quietWaits, 0);
    EXPECT_TRUE(
        std::all_of(h.armed.begin(), h.armed.end(), [](int ms) { return ms == kWaitTimerMs; }));
}

TEST(TransferLateAckTest, LostFrameIsStillRetriedAndTheWriteCompletes) {
    // The first try of 0x0040 is lost; the retry is acknowledged in time.
    SimRadio radio = PatternRadio();
    radio.AddFault({.fault = SimFault::Silent, .on = SimRequest::Write, .address = 0x0040});
    Harness h(radio);
    h.engine.Mem() = DocumentImage();
    h.script = {Ok()};
    ASSERT_TRUE(h.Run(OpKind::OpWriteAll, Doc())->success);
    EXPECT_EQ(h.timeouts, 1);
    EXPECT_EQ(h.CountSent(WriteHead(0x0040)), 2);
    EXPECT_EQ(h.CountSent(WriteHead(0x0050)), 1);
    EXPECT_EQ(radio.WriteCount(), 304);
    EXPECT_EQ(radio.mem, h.engine.Mem());
}

TEST(TransferInfoTest, RetryOnInformationPromptStartsAgainFromFirstInfoBlock) {
    SimRadio radio = PatternRadio();
    radio.AddFault({.fault = SimFault::Silent, .on = SimRequest::Read, .address = 0x1500});
    Harness h(radio);
    h.script = {Answered{model::Answer::Retry, {}}};
    const auto& done = h.Run(OpKind::OpReadInfo, Doc());
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->success);
    EXPECT_EQ(h.AskedIds(), (std::vector<int>{msg::CommunicationFailed}));
    EXPECT_EQ(h.CountSent(ReadOf(0x1400)), 2);
    EXPECT_EQ(h.CountSent(ReadOf(0x1500)), 2);
    EXPECT_EQ(h.engine.Info(), radio.info);
}

TEST(TransferInfoTest, FailedInfoBlockPromptsAtOnce) {
    SimRadio radio = PatternRadio();
    radio.AddFault({.fault = SimFault::WrongChecksum, .on = SimRequest::Read, .address = 0x1420});
    Harness h(radio);
    h.script = {Cancel()};
    const auto& done = h.Run(OpKind::OpReadInfo, Doc());
    ASSERT_TRUE(done);
    EXPECT_FALSE(done->success);
    EXPECT_EQ(h.CountSent(ReadOf(0x1420)), 1);
    EXPECT_EQ(h.sent.back(), kLeave);
}

// ---- Password ----------------------------------------------------------------------------------

TEST(TransferPasswordTest, UnprotectedRadioAsksForNoPassword) {
    struct Case {
        const char* name;
        std::array<std::uint8_t, 4> bytes;
    };
    const Case cases[] = {{"AllFf", {0xFF, 0xFF, 0xFF, 0xFF}},
                          {"LeadingNul", {0x00, 'a', 'b', 'c'}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimRadio radio = PatternRadio();
        std::copy(c.bytes.begin(), c.bytes.end(), radio.info.begin() + 0x2C);
        Harness h(radio);
        h.script = {Ok()};
        EXPECT_TRUE(h.Run(OpKind::OpReadAll, Doc())->success);
        EXPECT_EQ(h.AskedIds(), (std::vector<int>{msg::ConfirmRead}));
    }
}

TEST(TransferPasswordTest, ProtectedRadioOutcomes) {
    struct Case {
        const char* name;
        std::string stored;              // ProgPassword before the transfer
        std::optional<Answered> dialog;  // nothing: no dialog expected
        bool success;
        std::string storedAfter;
    };
    const Case cases[] = {
        {"StoredPasswordMatches", "ab12", std::nullopt, true, "ab12"},
        {"TypedPasswordMatches", "", Password("ab12"), true, "ab12"},
        {"TypedWithTrailingBlanksMatches", "", Password("ab12  "), true, "ab12"},
        {"WrongPassword", "", Password("zzzz"), false, "zzzz"},
        {"ComparisonIsCaseSensitive", "", Password("AB12"), false, "AB12"},
        {"CancelledDialog", "", Cancel(), false, ""},
        {"CancelKeepsStoredWrongPassword", "old", Cancel(), false, "old"},
    };
    for (OpKind kind : {OpKind::OpReadAll, OpKind::OpWriteAll}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (kind == OpKind::OpReadAll ? " read" : " write"));
            SimRadio radio = PatternRadio();
            radio.SetPassword("ab12");
            const MemImage before = radio.mem;
            Harness h(radio);
            h.session.ProgPassword = c.stored;
            h.engine.Mem() = DocumentImage();
            h.script = {Ok()};
            if (c.dialog) {
                h.script.push_back(*c.dialog);
            }
            const auto& done = h.Run(kind, Doc());
            ASSERT_TRUE(done);
            EXPECT_EQ(done->success, c.success);
            EXPECT_EQ(h.session.ProgPassword, c.storedAfter);
            std::vector<int> expected{kind == OpKind::OpReadAll ? msg::ConfirmRead
                                                                : msg::ConfirmWrite};
            if (c.dialog) {
                expected.push_back(-2);
                ASSERT_GE(h.asks.size(), 2u);
                EXPECT_EQ(h.asks[1].passwordPrefill, c.stored);
            }
            if (!c.success) {
                expected.push_back(-1);
                EXPECT_EQ(h.asks.back().message.pieces.front().literal, "PassWord Failure!");
                EXPECT_EQ(done->outcome, Outcome::PasswordFailure);
                EXPECT_EQ(h.sent.back(), kLeave);
                EXPECT_EQ(radio.mem, before);  // nothing written
                EXPECT_EQ(h.CountSent(ReadOf(0x0000)), 0);
            }
            EXPECT_EQ(h.AskedIds(), expected);
        }
    }
}

TEST(TransferPasswordTest, PasswordGivenOnceServesTheNextRead) {
    SimRadio radio = PatternRadio();
    radio.SetPassword("pw");
    Harness h(radio);
    h.script = {Ok(), Password("pw")};
    ASSERT_TRUE(h.Run(OpKind::OpReadAll, Doc())->success);
    h.asks.clear();
    h.script = {Ok()};
    ASSERT_TRUE(h.Run(OpKind::OpReadAll, Doc())->success);
    EXPECT_EQ(h.AskedIds(), (std::vector<int>{msg::ConfirmRead}));
}

// ---- Radio match check and refusals ------------------------------------------------------------

struct MatchCase {
    const char* name;
    OpKind kind;
    bool factory;
    std::string docModel;
    std::int16_t docBand;
    SimIdentity radio;
    std::vector<Answered> answers;  // after the confirmation
    std::vector<int> asked;         // after the confirmation
    bool success;
    Outcome outcome;
};

TEST(TransferMatchTest, RadioMatchCheck) {
    const SimIdentity zt515{"ZT515", kBand, "V200", 0, 0};
    const SimIdentity zt515g{"ZT515G", kBand, "V200", 0, 0};
    const MatchCase cases[] = {
        {"ReadOtherKnownModelProceeds",
         OpKind::OpReadAll,
         false,
         "ZT515",
         kBand,
         zt515g,
         {},
         {},
         true,
         Outcome::Completed},
        {"ReadUnknownModelRefused",
         OpKind::OpReadAll,
         false,
         "ZT515",
         kBand,
         {"ZT999", kBand, "V200", 0, 0},
         {Ok()},
         {msg::ModelMismatch},
         false,
         Outcome::ModelMismatch},
        {"ReadIgnoresBand",
         OpKind::OpReadAll,
         false,
         "ZT515",
         0x30,
         zt515,
         {},
         {},
         true,
         Outcome::Completed},
        {"WriteOtherModelRefused",
         OpKind::OpWriteAll,
         false,
         "ZT515",
         kBand,
         zt515g,
         {Ok()},
         {msg::ModelMismatch},
         false,
         Outcome::ModelMismatch},
        {"FactoryWriteOtherModelProceeds",
         OpKind::OpWriteAll,
         true,
         "ZT515",
         kBand,
         zt515g,
         {},
         {},
         true,
         Outcome::Completed},
        {"FactoryWriteReversePairProceeds",
         OpKind::OpWriteAll,
         true,
         "ZT515G",
         kBand,
         zt515,
         {},
         {},
         true,
         Outcome::Completed},
        {"WriteBandInSameGroupAskedOk",
         OpKind::OpWriteAll,
         false,
         "ZT515",
         0x0B,
         zt515,
         {Ok()},
         {msg::BandDiffers},
         true,
         Outcome::Completed},
        {"WriteBandInSameGroupAskedCancel",
         OpKind::OpWriteAll,
         false,
         "ZT515",
         0x0B,
         zt515,
         {Cancel()},
         {msg::BandDiffers},
         false,
         Outcome::BandCancelled},
        {"WriteBandInOtherGroupRefused",
         OpKind::OpWriteAll,
         false,
         "ZT515",
         0x12,
         zt515,
         {Ok()},
         {msg::BandRefused},
         false,
         Outcome::BandRefused},
        {"WriteBandGroupAboveThreeRefused",
         OpKind::OpWriteAll,
         false,
         "ZT515",
         0x21,
         {"ZT515", 0x22, "V200", 0, 0},
         {Ok()},
         {msg::BandRefused},
         false,
         Outcome::BandRefused},
        {"VersionQuestionYesHandsOver",
         OpKind::OpReadAll,
         false,
         "ZT515",
         kBand,
         {"ZT515", kBand, "V100", 0, 0},
         {Yes()},
         {msg::VersionQuestion},
         false,
         Outcome::HandOver},
        {"VersionQuestionNoRefuses",
         OpKind::OpWriteAll,
         false,
         "ZT515",
         kBand,
         {"ZT515", kBand, "V100", 0, 0},
         {No()},
         {msg::VersionQuestion},
         false,
         Outcome::VersionRefused},
        {"WriteProtectedRadioRefused",
         OpKind::OpWriteAll,
         false,
         "ZT515",
         kBand,
         {"ZT515", kBand, "V200", 0x08, 0},
         {Ok()},
         {msg::WriteProtected},
         false,
         Outcome::WriteProtected},
        {"WriteRefusingRadioRefused",
         OpKind::OpWriteAll,
         false,
         "ZT515",
         kBand,
         {"ZT515", kBand, "V200", 0x04, 0},
         {Ok()},
         {msg::WriteRefused},
         false,
         Outcome::WriteRefused},
        {"BothFeatureBitsGive9031",
         OpKind::OpWriteAll,
         false,
         "ZT515",
         kBand,
         {"ZT515", kBand, "V200", 0x0C, 0},
         {Ok()},
         {msg::WriteProtected},
         false,
         Outcome::WriteProtected},
        {"ProtectedRadioCanBeRead",
         OpKind::OpReadAll,
         false,
         "ZT515",
         kBand,
         {"ZT515", kBand, "V200", 0x0C, 0},
         {},
         {},
         true,
         Outcome::Completed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimRadio radio = PatternRadio();
        radio.identity = c.radio;
        const MemImage before = radio.mem;
        Harness h(radio);
        h.session.Factory.FactoryMode = c.factory;
        h.engine.Mem() = DocumentImage();
        h.script = {Ok()};
        h.script.insert(h.script.end(), c.answers.begin(), c.answers.end());
        const auto& done = h.Run(c.kind, Doc(c.docModel, c.docBand));
        ASSERT_TRUE(done);
        EXPECT_EQ(done->success, c.success);
        EXPECT_EQ(done->outcome, c.outcome);
        std::vector<int> asked = h.AskedIds();
        asked.erase(asked.begin());
        EXPECT_EQ(asked, c.asked);
        if (!c.success) {
            EXPECT_EQ(h.sent.back(), kLeave);
            EXPECT_FALSE(done->notice);
            EXPECT_EQ(radio.mem, before);
        }
        if (c.outcome == Outcome::HandOver) {
            EXPECT_EQ(done->handOverTag, "V100");
        }
    }
}

TEST(TransferMatchTest, VersionQuestionNamesBothVersionsWithAPoint) {
    SimRadio radio = PatternRadio();
    radio.identity.version = "V100";
    Harness h(radio);
    h.script = {Ok(), No()};
    h.Run(OpKind::OpReadAll, Doc());
    ASSERT_EQ(h.asks.size(), 2u);
    const model::Message& m = h.asks[1].message;
    EXPECT_EQ(m.buttons, model::Buttons::YesNo);
    std::vector<std::string> texts;
    for (const auto& piece : m.pieces) {
        texts.push_back(piece.id != 0 ? std::to_string(piece.id) : piece.literal);
    }
    EXPECT_EQ(texts,
              (std::vector<std::string>{"9062", "\r\n", "9060", " V1.00\r\n", "9061", " V2.00"}));
}

TEST(TransferMatchTest, VersionTableDecidesWhichRadioVersionsAreSupported) {
    SimRadio radio = PatternRadio();
    radio.identity.version = "V150";
    Harness h(radio);
    h.session.IsSupportedRadioVersion = [](const std::string& v) { return v == "V150"; };
    h.script = {Ok()};
    EXPECT_TRUE(h.Run(OpKind::OpReadAll, Doc())->success);
}

TEST(TransferMatchTest, IdentityTurnsStickyFeatureBitsOnButNeverOff) {
    SimRadio radio = PatternRadio();
    radio.identity.featureByte = 0x05;
    Harness h(radio);
    h.session.Sticky = {1, 0, 0, 0};
    h.script = {Ok()};
    ASSERT_TRUE(h.Run(OpKind::OpReadAll, Doc())->success);
    EXPECT_EQ(h.session.Sticky, (StickyFeatureBits{1, 1, 0, 1}));
    ASSERT_TRUE(h.engine.Identity());
    EXPECT_EQ(h.engine.Identity()->FeatureByte, 0x05);
}

// ---- Factory test mode -------------------------------------------------------------------------

TEST(TransferFactoryTest, ReadTakesTestDataBeforeTheFirstBlock) {
    SimRadio radio = PatternRadio();
    Harness h(radio);
    h.session.Factory.FactoryMode = true;
    h.script = {Ok()};
    ASSERT_TRUE(h.Run(OpKind::OpReadAll, Doc())->success);
    EXPECT_EQ(h.session.Factory.TestData, radio.testData);
    const auto testRead = std::find(h.sent.begin(), h.sent.end(), ReadOf(kTestDataAddress));
    const auto firstBlock = std::find(h.sent.begin(), h.sent.end(), ReadOf(0x0000));
    const auto password = std::find(h.sent.begin(), h.sent.end(), ReadOf(kPasswordBlockAddress));
    ASSERT_NE(testRead, h.sent.end());
    EXPECT_LT(password, testRead);
    EXPECT_LT(testRead, firstBlock);
}

TEST(TransferFactoryTest, WriteSendsTestDataMarkedA5AndKeepsDocumentModel) {
    SimRadio radio = PatternRadio();
    radio.identity.model = "ZT515G";
    Harness h(radio);
    h.session.Factory.FactoryMode = true;
    for (std::size_t i = 0; i < 16; ++i) {
        h.session.Factory.TestData[i] = static_cast<std::uint8_t>(i + 1);
    }
    MemImage image = DocumentImage();
    const Bytes model{'Z', 'T', '5', '1', '5', 0, 0};
    std::copy(model.begin(), model.end(), image.begin() + 0x12F0);
    h.engine.Mem() = image;
    h.script = {Ok()};
    ASSERT_TRUE(h.Run(OpKind::OpWriteAll, Doc("ZT515"))->success);
    EXPECT_EQ(h.session.Factory.TestData[15], kTestDataWrittenMark);
    EXPECT_EQ(radio.testData, h.session.Factory.TestData);
    EXPECT_EQ(radio.testData[0], 1);
    EXPECT_TRUE(std::equal(model.begin(), model.end(), radio.mem.begin() + 0x12F0));
    EXPECT_EQ(h.CountSent(WriteHead(kTestDataAddress)), 1);
}

TEST(TransferFactoryTest, OutsideFactoryModeNoTestDataIsMoved) {
    SimRadio radio = PatternRadio();
    Harness h(radio);
    h.script = {Ok()};
    ASSERT_TRUE(h.Run(OpKind::OpReadAll, Doc())->success);
    EXPECT_EQ(h.CountSent(ReadOf(kTestDataAddress)), 0);
    EXPECT_EQ(h.session.Factory.TestData, TestDataBytes{});
}

TEST(TransferFactoryTest, MissingTestDataReplyBringsFailurePrompt) {
    SimRadio radio = PatternRadio();
    radio.AddFault({.fault = SimFault::Silent,
                    .on = SimRequest::Read,
                    .address = kTestDataAddress,
                    .times = -1});
    Harness h(radio);
    h.session.Factory.FactoryMode = true;
    h.script = {Ok(), Cancel()};
    h.Run(OpKind::OpReadAll, Doc());
    EXPECT_EQ(h.CountSent(ReadOf(kTestDataAddress)), 1);
    EXPECT_EQ(h.AskedIds(), (std::vector<int>{msg::ConfirmRead, msg::CommunicationFailed}));
}

// ---- Engine edges ------------------------------------------------------------------------------

// ---- Cancel ------------------------------------------------------------------------------------
//
// The user cancels a running transfer (the progress window's Cancel, the tool's Ctrl+C).

/// The frames sent after the n-th (0-based) frame that starts with prefix.
std::vector<Bytes> SentAfter(const Harness& h, const Bytes& prefix, int n = 0) {
    for (std::size_t i = 0; i < h.sent.size(); ++i) {
        const Bytes& frame = h.sent[i];
        if (frame.size() >= prefix.size() &&
            std::equal(prefix.begin(), prefix.end(), frame.begin()) && n-- == 0) {
            return std::vector<Bytes>(h.sent.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                      h.sent.end());
        }
    }
    return {};
}

TEST(TransferCancelTest, CancelledReadLeavesAtOnceAndKeepsNothing) {
    for (bool askFirst : {false, true}) {
        SCOPED_TRACE(askFirst ? "asking first" : "at once");
        SimRadio radio = PatternRadio();
        const MemImage radioBefore = radio.mem;
        Harness h(radio);
        h.cancelAskFirst = askFirst;
        h.cancelWhen = [&] { return radio.ReadCount() == 40 && h.engine.Running(); };
        h.script = {Ok()};
        const auto& done = h.Run(OpKind::OpReadAll, Doc());
        ASSERT_TRUE(done);
        EXPECT_FALSE(done->success);
        EXPECT_EQ(done->outcome, Outcome::UserCancelled);
        EXPECT_FALSE(done->notice);
        EXPECT_FALSE(done->partlyWritten);
        // A read asks nothing: nothing it could leave behind needs a warning.
        EXPECT_EQ(h.AskedIds(), (std::vector<int>{msg::ConfirmRead}));
        EXPECT_EQ(h.sent.back(), kLeave);
        EXPECT_EQ(h.CountSent(kLeave), 1);
        EXPECT_EQ(radio.ReadCount(), 40);
        EXPECT_EQ(radio.LeaveCount(), 1);
        EXPECT_FALSE(radio.InProgrammingMode());
        EXPECT_EQ(radio.mem, radioBefore);
        EXPECT_FALSE(h.engine.Running());
    }
}

TEST(TransferCancelTest, CancelledWriteStopsSendingAndSaysWhetherTheRadioIsPartlyWritten) {
    struct Case {
        const char* name;
        bool factory;
        /// Data frames the radio has taken when the user cancels: all but the last acknowledged.
        int cancelAtWrites;
        bool partlyWritten;
    };
    const Case cases[] = {
        {"before any data frame", false, 0, false},
        {"after 20 blocks", false, 20, true},
        {"after the test data (factory mode)", true, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimRadio radio = PatternRadio();
        const MemImage radioBefore = radio.mem;
        Harness h(radio);
        h.session.Factory.FactoryMode = c.factory;
        h.engine.Mem() = DocumentImage();
        // Before any data frame: as the radio has been identified and nothing is written yet.
        h.cancelWhen = [&] {
            return h.engine.Running() && radio.WriteCount() == c.cancelAtWrites &&
                   (c.cancelAtWrites > 0 || h.engine.CurrentStep() == Step::ReadPasswordBlock);
        };
        h.script = {Ok()};
        const auto& done = h.Run(OpKind::OpWriteAll, Doc());
        ASSERT_TRUE(done);
        EXPECT_FALSE(done->success);
        EXPECT_EQ(done->outcome, Outcome::UserCancelled);
        EXPECT_FALSE(done->notice);
        EXPECT_EQ(done->partlyWritten, c.partlyWritten);
        EXPECT_EQ(h.AskedIds(), (std::vector<int>{msg::ConfirmWrite}));
        EXPECT_EQ(h.sent.back(), kLeave);
        EXPECT_EQ(h.CountSent(kLeave), 1);
        EXPECT_EQ(radio.WriteCount(), c.cancelAtWrites);
        EXPECT_FALSE(radio.InProgrammingMode());
        const std::size_t blocksWritten =
            static_cast<std::size_t>((c.cancelAtWrites - (c.factory ? 1 : 0)) * kBlockSize);
        if (blocksWritten > 0) {
            EXPECT_TRUE(std::equal(radio.mem.begin(), radio.mem.begin() + blocksWritten,
                                   h.engine.Mem().begin()));
        }
        EXPECT_TRUE(std::equal(radio.mem.begin() + blocksWritten, radio.mem.end(),
                               radioBefore.begin() + blocksWritten));
    }
}

TEST(TransferCancelTest, CancelledWriteWarnsFirstYesCancelsNoGoesOn) {
    for (bool oneAtATime : kRadioModels) {
        for (bool yes : {true, false}) {
            SCOPED_TRACE(std::string(yes ? "Yes" : "No") + ModelName(oneAtATime));
            SimRadio radio = PatternRadio();
            Harness h(radio);
            h.oneRequestAtATime = oneAtATime;
            h.engine.Mem() = DocumentImage();
            h.cancelAskFirst = true;
            bool cancelled = false;
            // The user cancels while the frame of block 0x0200 is on its way.
            h.cancelWhen = [&] {
                if (cancelled || h.sent.empty() ||
                    h.sent.back() != DataFrame(0x0200, std::span<const std::uint8_t>(h.engine.Mem())
                                                           .subspan(0x0200, kBlockSize))) {
                    return false;
                }
                cancelled = true;
                return true;
            };
            h.script = {Ok(), yes ? Yes() : No()};
            const auto& done = h.Run(OpKind::OpWriteAll, Doc());
            ASSERT_TRUE(done);
            ASSERT_EQ(h.asks.size(), 2u);
            EXPECT_EQ(h.asks[1].question, Question::CancelWrite);
            EXPECT_EQ(h.asks[1].message.FirstId(), msg::CancelWriteQuestion);
            EXPECT_EQ(h.asks[1].message.buttons, model::Buttons::YesNo);
            if (yes) {
                EXPECT_EQ(done->outcome, Outcome::UserCancelled);
                EXPECT_TRUE(done->partlyWritten);
                EXPECT_EQ(SentAfter(h, WriteHead(0x0200)), (std::vector<Bytes>{kLeave}));
                EXPECT_FALSE(radio.InProgrammingMode());
            } else {
                // The write goes on from the block it was at, sent again, and completes; the
                // acknowledge of the try before the question counts for no later block.
                EXPECT_TRUE(done->success);
                EXPECT_EQ(done->outcome, Outcome::Completed);
                EXPECT_FALSE(done->partlyWritten);
                EXPECT_GE(h.CountSent(WriteHead(0x0200)), 2);
                EXPECT_EQ(h.CountSent(WriteHead(0x0210)), 1);
                EXPECT_EQ(radio.mem, h.engine.Mem());
                EXPECT_EQ(h.CountSent(kLeave), 1);
            }
        }
    }
}

TEST(TransferCancelTest, FailedWriteSaysWhetherAnyBlockWasAcknowledged) {
    // The failure prompt answered Cancel: partly written once a block went through.
    for (std::uint16_t silentAt : {std::uint16_t{0x0000}, std::uint16_t{0x0300}}) {
        SCOPED_TRACE(silentAt);
        SimRadio radio = PatternRadio();
        radio.AddFault(SimFaultRule{
            .fault = SimFault::Silent, .on = SimRequest::Write, .address = silentAt, .times = -1});
        Harness h(radio);
        h.engine.Mem() = DocumentImage();
        h.script = {Ok(), Cancel()};
        const auto& done = h.Run(OpKind::OpWriteAll, Doc());
        ASSERT_TRUE(done);
        EXPECT_EQ(done->outcome, Outcome::Cancelled);
        EXPECT_EQ(done->partlyWritten, silentAt != 0);
    }
}

TEST(TransferCancelTest, CancelBeforeEntryOrWhileLeavingSendsNothingMore) {
    LinkSession session;
    Transfer engine(session);
    // The confirmation is open: nothing was sent, so nothing is left.
    engine.Start(OpKind::OpWriteAll);
    Actions actions = engine.Handle(CancelRequested{true});
    ASSERT_FALSE(actions.empty());
    const auto* finished = std::get_if<Finished>(&actions.back());
    ASSERT_NE(finished, nullptr);
    EXPECT_EQ(finished->outcome, Outcome::UserCancelled);
    EXPECT_FALSE(finished->partlyWritten);
    for (const auto& action : actions) {
        EXPECT_FALSE(std::holds_alternative<Send>(action));
    }
    EXPECT_FALSE(engine.Running());
    EXPECT_TRUE(engine.Handle(CancelRequested{}).empty());  // idle

    // The leave frame is out: the transfer ends as it would.
    SimRadio radio = PatternRadio();
    Harness h(radio);
    int cancels = 0;
    h.cancelWhen = [&] {
        return h.engine.CurrentStep() == Step::Leave && h.engine.Running() && cancels++ < 3;
    };
    h.script = {Ok()};
    const auto& done = h.Run(OpKind::OpReadAll, Doc());
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->success);
    EXPECT_EQ(h.CountSent(kLeave), 1);
}

TEST(TransferEngineTest, EventsWhileIdleAreIgnored) {
    LinkSession session;
    Transfer engine(session);
    EXPECT_TRUE(engine.Handle(BytesReceived{{0x06}}).empty());
    EXPECT_TRUE(engine.Handle(ReplyTimerExpired{}).empty());
    EXPECT_TRUE(engine.Handle(Ok()).empty());
    EXPECT_TRUE(engine.Abort().empty());
    EXPECT_TRUE(engine.Start(OpKind::OpIdle).empty());
}

TEST(TransferEngineTest, AbortEndsTheTransferWithoutLeaving) {
    LinkSession session;
    Transfer engine(session);
    engine.Start(OpKind::OpReadInfo);
    const Actions actions = engine.Abort();
    ASSERT_FALSE(actions.empty());
    const auto* finished = std::get_if<Finished>(&actions.back());
    ASSERT_NE(finished, nullptr);
    EXPECT_EQ(finished->outcome, Outcome::Aborted);
    EXPECT_FALSE(engine.Running());
    for (const auto& action : actions) {
        EXPECT_FALSE(std::holds_alternative<Send>(action));
    }
}

TEST(TransferEngineTest, TimerEventWhileWaitingForAnAnswerIsIgnored) {
    LinkSession session;
    Transfer engine(session);
    const Actions start = engine.Start(OpKind::OpReadAll);
    ASSERT_TRUE(std::holds_alternative<Ask>(start.back()));
    EXPECT_TRUE(engine.Handle(ReplyTimerExpired{}).empty());
    EXPECT_TRUE(engine.Handle(BytesReceived{{0x5A, 0x54, 0x06}}).empty());
    EXPECT_EQ(engine.CurrentStep(), Step::Confirm);
}

TEST(TransferEngineTest, EntrySendsThresholdTimerAndFrameInThatOrder) {
    LinkSession session;
    Transfer engine(session);
    const Actions actions = engine.Start(OpKind::OpReadInfo);
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(std::get<SetReceiveThreshold>(actions[0]).bytes, 3);
    EXPECT_EQ(std::get<ArmReplyTimer>(actions[1]).milliseconds, kWaitTimerMs);
    EXPECT_EQ(std::get<Send>(actions[2]).bytes, kEnter);

    // Starting again drops the running transfer and stops its timer first.
    session.EchoOff = false;
    const Actions echoed = engine.Start(OpKind::OpReadInfo);
    ASSERT_EQ(echoed.size(), 4u);
    EXPECT_TRUE(std::holds_alternative<StopReplyTimer>(echoed[0]));
    EXPECT_EQ(std::get<SetReceiveThreshold>(echoed[1]).bytes, 10);
}

TEST(TransferEngineTest, StrayTestDataFrameIsIgnoredOutsideItsStep) {
    LinkSession session;
    Transfer engine(session);
    engine.Start(OpKind::OpReadInfo);
    engine.Handle(BytesReceived{{0x5A, 0x54, 0x06}});
    std::array<std::uint8_t, 16> identity{0x50, 'Z', 'T', '5', '1', '5', 0, 0,
                                          0x0A, 'V', '2', '0', '0', 0,   0, 0x06};
    engine.Handle(BytesReceived{Bytes(identity.begin(), identity.end())});
    ASSERT_EQ(engine.CurrentStep(), Step::Blocks);
    std::array<std::uint8_t, 16> data{};
    data.fill(0x77);
    EXPECT_TRUE(engine.Handle(BytesReceived{DataFrame(kTestDataAddress, data)}).empty());
    EXPECT_EQ(session.Factory.TestData, TestDataBytes{});
    EXPECT_TRUE(engine.Handle(BytesReceived{DataFrame(0x1410, data)}).empty());
    const Actions next = engine.Handle(BytesReceived{DataFrame(0x1400, data)});
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(std::get<Send>(next.back()).bytes, ReadOf(0x1410));
    EXPECT_EQ(engine.Info()[0], 0x77);
}

TEST(TransferEngineTest, ExtraBytesInTheSameDeliveryAreDropped) {
    LinkSession session;
    Transfer engine(session);
    engine.Start(OpKind::OpReadInfo);
    // Junk in front: the first three bytes are taken and the reply is lost with the rest.
    EXPECT_TRUE(engine.Handle(BytesReceived{{0x00, 0x5A, 0x54, 0x06}}).empty());
    EXPECT_EQ(engine.CurrentStep(), Step::Enter);
    // The acknowledge in two pieces is gathered up to the threshold.
    EXPECT_TRUE(engine.Handle(BytesReceived{{0x5A}}).empty());
    const Actions next = engine.Handle(BytesReceived{{0x54, 0x06}});
    EXPECT_EQ(engine.CurrentStep(), Step::Identify);
    EXPECT_EQ(std::get<SetReceiveThreshold>(next[0]).bytes, 1);
}

}  // namespace
}  // namespace veloran::link
