/*
 * Drives the Transfer engine through whole read, write and information transfers against a
 * SimRadio by way of the Harness. Run starts one OpKind with the document's model and band and
 * answers each question from Script in order. It records the frames in Sent, the questions in
 * Asks, Progress, Timeouts and the virtual time Now, and returns the Finished result. Tests set up
 * a radio image and fault rules, then check that result, the frames and questions, and the memory
 * left on both sides. The last tests call Start, Handle and Abort directly and inspect the Actions
 * they return.
 */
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

// The band the pattern radio reports; Doc uses it by default, so identity and document agree and
// no band question is asked.
constexpr std::uint8_t kBand = 0x0A;

/// A radio whose memory holds a different byte at every address.
SimRadio PatternRadio() {
    // 31 is odd, so within any 256 consecutive addresses no two bytes are equal, and a block
    // stored less than 256 bytes from its place breaks the comparison with Mem. SetPassword with
    // an empty string pads all four password bytes with 0xFF, which counts as unprotected, so no
    // password dialog appears.
    SimRadio radio;
    for (std::size_t i = 0; i < radio.Mem.size(); ++i) {
        radio.Mem[i] = static_cast<std::uint8_t>((i * 31 + 7) & 0xFF);
    }
    for (std::size_t i = 0; i < radio.Info.size(); ++i) {
        radio.Info[i] = static_cast<std::uint8_t>((i * 13 + 3) & 0xFF);
    }
    radio.SetPassword("");
    radio.Identity = SimIdentity{"ZT515", kBand, "V200", 0x00, 0x00};
    for (std::size_t i = 0; i < radio.TestData.size(); ++i) {
        radio.TestData[i] = static_cast<std::uint8_t>(0x40 + i);
    }
    return radio;
}

DocumentFacts Doc(std::string model = "ZT515", std::int16_t band = kBand) {
    return DocumentFacts{std::move(model), band};
}

/// An encoded document image as the caller would give it to a write.
MemImage DocumentImage() {
    // 7i+1 and the radio's 31i+7 never meet: their difference 24i+6 leaves 6 modulo 8, so it is
    // never a multiple of 256. After a write, every byte shows whether the radio took it.
    MemImage image;
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<std::uint8_t>((i * 7 + 1) & 0xFF);
    }
    return image;
}

Bytes ReadOf(std::uint16_t address) {
    return ReadRequest(address);
}
// The four-byte head of a data frame for address: command, address high and low, and length 0x10.
// CountSent with it counts every try of that block, whatever its data.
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
    h.Script = {Ok()};
    const auto& done = h.Run(OpKind::OpReadAll, Doc());
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->Success);
    EXPECT_EQ(done->Outcome, Outcome::Completed);
    ASSERT_TRUE(done->Notice);
    EXPECT_EQ(done->Notice->FirstId(), msg::ReadComplete);
    // The unprotected pattern radio brings no password question, so the confirmation is the only
    // one.
    EXPECT_EQ(h.AskedIds(), (std::vector<int>{msg::ConfirmRead}));
    EXPECT_EQ(h.Engine.Mem(), radio.Mem);
    EXPECT_EQ(h.Timeouts, 0);
    // 304 blocks of 16 bytes cover 0x0000 to 0x12FF; the one extra read is the password block.
    EXPECT_EQ(radio.ReadCount(), 1 + 304);  // password block + memory
    // The last block read is 0x12F0; 0x1300 is never requested.
    EXPECT_EQ(h.CountSent(ReadOf(0x12F0)), 1);
    EXPECT_EQ(h.CountSent(ReadOf(0x1300)), 0);
    // The transfer ends with the leave frame, which takes the radio out of programming mode.
    EXPECT_EQ(h.Sent.back(), kLeave);
    EXPECT_FALSE(radio.InProgrammingMode());
    ASSERT_FALSE(h.Progress.empty());
    // On a clean run progress starts at 0, ends at 100 and never goes back.
    EXPECT_EQ(h.Progress.front(), 0);
    EXPECT_EQ(h.Progress.back(), 100);
    EXPECT_TRUE(std::is_sorted(h.Progress.begin(), h.Progress.end()));
    EXPECT_FALSE(h.Engine.Running());
}

TEST(TransferReadTest, CancelledConfirmationSendsNothing) {
    SimRadio radio = PatternRadio();
    Harness h(radio);
    // Cancel on the confirmation ends the transfer before the entry frame.
    h.Script = {Cancel()};
    const auto& done = h.Run(OpKind::OpReadAll, Doc());
    ASSERT_TRUE(done);
    EXPECT_FALSE(done->Success);
    EXPECT_EQ(done->Outcome, Outcome::Cancelled);
    EXPECT_TRUE(h.Sent.empty());
}

TEST(TransferReadTest, ReadFillsImageWithFfBeforeReading) {
    SimRadio radio = PatternRadio();
    // Every read of 0x0010 goes unanswered; after the failure prompt is cancelled, the image shows
    // how far the read got.
    radio.AddFault(
        {.Fault = SimFault::Silent, .On = SimRequest::Read, .Address = 0x0010, .Times = -1});
    Harness h(radio);
    // 0x11 marks the image beforehand. 0xFF at 0x0010 and at the last byte 0x12FF shows the image
    // was filled with 0xFF before reading. 0x0000, read before the failure, holds the radio's
    // byte.
    h.Engine.Mem().fill(0x11);
    h.Script = {Ok(), Cancel()};
    h.Run(OpKind::OpReadAll, Doc());
    EXPECT_EQ(h.Engine.Mem()[0x0000], radio.Mem[0x0000]);
    EXPECT_EQ(h.Engine.Mem()[0x0010], 0xFF);
    EXPECT_EQ(h.Engine.Mem()[0x12FF], 0xFF);
}

TEST(TransferWriteTest, FullWriteCarriesRadioIdentityAndKeepsItsResetBit) {
    SimRadio radio = PatternRadio();
    radio.Identity = SimIdentity{"ZT515", kBand, "V200", 0x03, 0x00};
    radio.Mem[0x1203] = 0x80;  // the radio's own InitOperation bit set
    Harness h(radio);
    const MemImage image = DocumentImage();
    h.Engine.Mem() = image;
    h.Engine.Mem()[0x1203] = 0x35;  // document: bit 7 clear
    h.Script = {Ok()};
    const auto& done = h.Run(OpKind::OpWriteAll, Doc());
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->Success);
    ASSERT_TRUE(done->Notice);
    EXPECT_EQ(done->Notice->FirstId(), msg::WriteComplete);
    // Exactly the 304 memory blocks are written; the reset and password blocks are only read.
    EXPECT_EQ(radio.WriteCount(), 304);

    // The radio must end with the document image plus three changes taken from the radio itself.
    MemImage expected = image;
    // The document's 0x35 with bit 7 taken from the radio's 0x80 gives 0xB5.
    expected[0x1203] = 0xB5;
    // The radio's model, NUL-padded to seven bytes, replaces the document's at 0x12F0; its version
    // goes to 0x12F8 and the identity's 0x03 to 0x12FC.
    const Bytes model{'Z', 'T', '5', '1', '5', 0, 0};
    std::copy(model.begin(), model.end(), expected.begin() + 0x12F0);
    const Bytes version{'V', '2', '0', '0'};
    std::copy(version.begin(), version.end(), expected.begin() + 0x12F8);
    expected[0x12FC] = 0x03;
    EXPECT_EQ(radio.Mem, expected);
    EXPECT_EQ(h.Progress.back(), 100);
    // The reset block is read once, to learn the radio's bit before the blocks are written.
    EXPECT_EQ(h.CountSent(ReadOf(kResetBlockAddress)), 1);
}

TEST(TransferWriteTest, ResetBitClearInRadioStaysClear) {
    SimRadio radio = PatternRadio();
    // The radio's bit 7 is clear. The document's 0xFF must come out as 0x7F, so the bit is copied
    // whether it is set or clear.
    radio.Mem[0x1203] = 0x7F;
    Harness h(radio);
    h.Engine.Mem() = DocumentImage();
    h.Engine.Mem()[0x1203] = 0xFF;
    h.Script = {Ok()};
    ASSERT_TRUE(h.Run(OpKind::OpWriteAll, Doc())->Success);
    EXPECT_EQ(radio.Mem[0x1203], 0x7F);
}

TEST(TransferInfoTest, InfoReadTakesThirtyTwoBlocksWithoutQuestions) {
    SimRadio radio = PatternRadio();
    Harness h(radio);
    // An information read asks nothing, reports no progress and gives no notice.
    const auto& done = h.Run(OpKind::OpReadInfo, Doc());
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->Success);
    EXPECT_FALSE(done->Notice);
    EXPECT_TRUE(h.Asks.empty());
    EXPECT_TRUE(h.Progress.empty());
    EXPECT_EQ(h.Engine.Info(), radio.Info);
    // 32 blocks from 0x1400 through 0x15F0 fill the whole Info image.
    EXPECT_EQ(radio.ReadCount(), 32);
    EXPECT_EQ(h.CountSent(ReadOf(0x1400)), 1);
    EXPECT_EQ(h.CountSent(ReadOf(0x15F0)), 1);
}

TEST(TransferInfoTest, InfoReadDoesNotExamineTheIdentity) {
    SimRadio radio = PatternRadio();
    // An identity unlike the document in model, band, version and feature byte; an information
    // read still asks nothing.
    radio.Identity = SimIdentity{"OTHER", 0x77, "V999", 0x0C, 0x00};
    Harness h(radio);
    EXPECT_TRUE(h.Run(OpKind::OpReadInfo, Doc())->Success);
    EXPECT_TRUE(h.Asks.empty());
}

// ---- Echo --------------------------------------------------------------------------------------

TEST(TransferEchoTest, EchoingCableIsFoundByTheFirstEntryTimeout) {
    SimRadio radio = PatternRadio();
    radio.EchoingCable = true;
    Harness h(radio);
    h.Script = {Ok()};
    ASSERT_TRUE(h.Run(OpKind::OpReadAll, Doc())->Success);
    // The first entry waits for three bytes but gets the seven-byte echo first. The bytes taken
    // don't match the acknowledge, so the reply timer runs out. The engine then flips EchoOff to
    // false and sends the entry frame again, expecting the echo.
    EXPECT_FALSE(h.Session.EchoOff);
    EXPECT_EQ(h.Timeouts, 1);
    EXPECT_EQ(h.CountSent(kEnter), 2);
    EXPECT_EQ(h.Engine.Mem(), radio.Mem);

    // The echo setting is kept for the run: the next transfer needs no extra attempt.
    h.Script = {Ok()};
    h.Timeouts = 0;
    ASSERT_TRUE(h.Run(OpKind::OpReadAll, Doc())->Success);
    EXPECT_EQ(h.Timeouts, 0);
}

TEST(TransferEchoTest, EchoDeliveredApartFromTheReplyIsFoundToo) {
    SimRadio radio = PatternRadio();
    radio.EchoingCable = true;
    // EchoApart delivers the echo separately from the reply; the engine still finds it after one
    // timeout.
    radio.EchoApart = true;
    Harness h(radio);
    h.Script = {Ok()};
    ASSERT_TRUE(h.Run(OpKind::OpReadAll, Doc())->Success);
    EXPECT_FALSE(h.Session.EchoOff);
    EXPECT_EQ(h.Timeouts, 1);
    EXPECT_EQ(h.Engine.Mem(), radio.Mem);
}

TEST(TransferEchoTest, EchoingCableWriteAndInfoSucceed) {
    // Write and information transfers use the same entry step, so they learn the echo the same
    // way.
    for (OpKind kind : {OpKind::OpWriteAll, OpKind::OpReadInfo}) {
        SCOPED_TRACE(static_cast<int>(kind));
        SimRadio radio = PatternRadio();
        radio.EchoingCable = true;
        Harness h(radio);
        h.Engine.Mem() = DocumentImage();
        h.Script = {Ok()};
        ASSERT_TRUE(h.Run(kind, Doc())->Success);
        EXPECT_FALSE(h.Session.EchoOff);
    }
}

// ---- Faults ------------------------------------------------------------------------------------

TEST(TransferFaultTest, SingleFaultOnABlockIsRetriedAndReadCompletes) {
    struct Case {
        const char* Name;
        SimFault Fault;
        int ExpectedTimeouts;
    };
    // One hit on 0x0800 costs one timeout and one retry. A split reply is gathered up to the frame
    // length and costs nothing.
    const Case cases[] = {
        {"WrongChecksum", SimFault::WrongChecksum, 1},
        {"WrongAddress", SimFault::WrongAddress, 1},
        {"JunkBefore", SimFault::JunkBefore, 1},
        {"Silent", SimFault::Silent, 1},
        {"Slow", SimFault::Slow, 1},
        {"Split", SimFault::Split, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        SimRadio radio = PatternRadio();
        radio.AddFault({.Fault = c.Fault, .On = SimRequest::Read, .Address = 0x0800});
        Harness h(radio);
        h.Script = {Ok()};
        const auto& done = h.Run(OpKind::OpReadAll, Doc());
        ASSERT_TRUE(done);
        EXPECT_TRUE(done->Success);
        EXPECT_EQ(h.Timeouts, c.ExpectedTimeouts);
        EXPECT_EQ(h.Engine.Mem(), radio.Mem);
        // A single retried block never reaches the failure prompt.
        EXPECT_EQ(h.AskedIds(), (std::vector<int>{msg::ConfirmRead}));
    }
}

TEST(TransferFaultTest, EveryReplySplitIntoPiecesStillReads) {
    SimRadio radio = PatternRadio();
    radio.EchoingCable = true;
    // With no request kind or address, and Times -1, every reply is cut into five pieces.
    radio.AddFault({.Fault = SimFault::Split, .Times = -1, .Pieces = 5});
    Harness h(radio);
    // EchoOff preset to false makes the engine expect the echo from the first entry, so no entry
    // timeout is spent.
    h.Session.EchoOff = false;
    h.Script = {Ok()};
    ASSERT_TRUE(h.Run(OpKind::OpReadAll, Doc())->Success);
    EXPECT_EQ(h.Timeouts, 0);
    EXPECT_EQ(h.Engine.Mem(), radio.Mem);
}

TEST(TransferFaultTest, WrongChecksumThreeTimesIsRetriedThreeTimes) {
    SimRadio radio = PatternRadio();
    radio.AddFault(
        {.Fault = SimFault::WrongChecksum, .On = SimRequest::Read, .Address = 0x0100, .Times = 3});
    Harness h(radio);
    h.Script = {Ok()};
    ASSERT_TRUE(h.Run(OpKind::OpReadAll, Doc())->Success);
    // Three bad replies and then a good one: one first try plus three retries, each after its
    // reply timer runs out.
    EXPECT_EQ(h.CountSent(ReadOf(0x0100)), 4);
    EXPECT_EQ(h.Timeouts, 3);
}

TEST(TransferFaultTest, FourthBadReplyBringsFailurePromptAndOkRestartsFromFirstBlock) {
    SimRadio radio = PatternRadio();
    radio.AddFault(
        {.Fault = SimFault::WrongChecksum, .On = SimRequest::Read, .Address = 0x0100, .Times = 4});
    Harness h(radio);
    // Ok confirms; the second Ok answers the failure prompt and restarts the read with a new entry
    // frame.
    h.Script = {Ok(), Ok()};
    const auto& done = h.Run(OpKind::OpReadAll, Doc());
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->Success);
    EXPECT_EQ(h.AskedIds(), (std::vector<int>{msg::ConfirmRead, msg::CommunicationFailed}));
    // The failure prompt of a full read offers Ok and Cancel.
    EXPECT_EQ(h.Asks[1].Message.Buttons, model::Buttons::OkCancel);
    EXPECT_EQ(h.CountSent(ReadOf(0x0000)), 2);  // restarted from 0x0000
    EXPECT_EQ(h.CountSent(kEnter), 2);
    EXPECT_EQ(h.Engine.Mem(), radio.Mem);
    // The progress bar went back to 0 on the restart.
    const auto zero = std::find(h.Progress.begin() + 1, h.Progress.end(), 0);
    EXPECT_NE(zero, h.Progress.end());
}

TEST(TransferFaultTest, FailurePromptCancelLeavesAndEndsWithoutCompletion) {
    SimRadio radio = PatternRadio();
    radio.AddFault(
        {.Fault = SimFault::WrongChecksum, .On = SimRequest::Read, .Address = 0x0100, .Times = -1});
    Harness h(radio);
    // Cancel at the failure prompt still sends the leave frame, and a cancelled failure carries no
    // notice.
    h.Script = {Ok(), Cancel()};
    const auto& done = h.Run(OpKind::OpReadAll, Doc());
    ASSERT_TRUE(done);
    EXPECT_FALSE(done->Success);
    EXPECT_EQ(done->Outcome, Outcome::Cancelled);
    EXPECT_FALSE(done->Notice);
    EXPECT_EQ(h.Sent.back(), kLeave);
    EXPECT_FALSE(radio.InProgrammingMode());
}

TEST(TransferFaultTest, RepeatRequestsResendTheSameFrameWithoutUsingRetries) {
    SimRadio radio = PatternRadio();
    radio.AddFault({.Fault = SimFault::RepeatRequest,
                    .On = SimRequest::Write,
                    .Address = 0x0100,
                    .Times = 10});
    Harness h(radio);
    h.Engine.Mem() = DocumentImage();
    // After the repeats the block still has its three retries for missing replies.
    radio.AddFault(
        {.Fault = SimFault::Silent, .On = SimRequest::Write, .Address = 0x0100, .Times = 3});
    h.Script = {Ok()};
    ASSERT_TRUE(h.Run(OpKind::OpWriteAll, Doc())->Success);
    // Ten repeat requests, three silent tries and the final good one make 10 + 3 + 1 = 14 sends of
    // 0x0100. Only the silences cost timeouts, and no failure prompt is asked.
    EXPECT_EQ(h.CountSent(WriteHead(0x0100)), 14);
    EXPECT_EQ(h.Timeouts, 3);
    EXPECT_EQ(h.Asks.size(), 1u);
    EXPECT_EQ(radio.Mem[0x0100], DocumentImage()[0x0100]);
}

TEST(TransferFaultTest, EndlessRepeatRequestsAreBoundedByTheFailurePrompt) {
    SimRadio radio = PatternRadio();
    radio.AddFault({.Fault = SimFault::RepeatRequest,
                    .On = SimRequest::Write,
                    .Address = 0x0100,
                    .Times = -1});
    Harness h(radio);
    h.Engine.Mem() = DocumentImage();
    h.Script = {Ok(), Cancel()};
    const auto& done = h.Run(OpKind::OpWriteAll, Doc());
    ASSERT_TRUE(done);
    EXPECT_EQ(done->Outcome, Outcome::Cancelled);
    // The radio never stops asking, so the frame goes out once plus kMaxRepeatRequests repeats
    // before the prompt.
    EXPECT_EQ(h.CountSent(WriteHead(0x0100)), kMaxRepeatRequests + 1);
    EXPECT_EQ(h.AskedIds(), (std::vector<int>{msg::ConfirmWrite, msg::CommunicationFailed}));
}

TEST(TransferFaultTest, SilentRadioTriesEntryPerKindThenPrompts) {
    struct Case {
        const char* Name;
        OpKind Kind;
        int Entries;
        model::Buttons PromptButtons;
    };
    // Entry attempts per round: six for a full read, four for a write or an information read. The
    // information prompt offers Retry and Cancel instead of Ok and Cancel.
    const Case cases[] = {
        {"Read", OpKind::OpReadAll, 6, model::Buttons::OkCancel},
        {"Write", OpKind::OpWriteAll, 4, model::Buttons::OkCancel},
        {"Info", OpKind::OpReadInfo, 4, model::Buttons::RetryCancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        SimRadio radio = PatternRadio();
        radio.AddFault({.Fault = SimFault::Silent, .Times = -1});
        Harness h(radio);
        h.Script = {Ok(), Cancel()};
        // An information read asks no confirmation, so its only answer is the Cancel for the
        // failure prompt.
        if (c.Kind == OpKind::OpReadInfo) {
            h.Script = {Cancel()};
        }
        const auto& done = h.Run(c.Kind, Doc());
        ASSERT_TRUE(done);
        EXPECT_EQ(done->Outcome, Outcome::Cancelled);
        // Each entry attempt ends in a timeout and each repeat flips EchoOff. Starting from true,
        // 6 entries make 5 flips and 4 entries make 3, so every case ends at false.
        EXPECT_EQ(h.CountSent(kEnter), c.Entries);
        EXPECT_EQ(h.Timeouts, c.Entries);
        ASSERT_FALSE(h.Asks.empty());
        EXPECT_EQ(h.Asks.back().Message.FirstId(), msg::CommunicationFailed);
        EXPECT_EQ(h.Asks.back().Message.Buttons, c.PromptButtons);
        // The echo setting was toggled once per repeat.
        EXPECT_EQ(h.Session.EchoOff, (c.Entries - 1) % 2 == 0);
    }
}

TEST(TransferFaultTest, HundredTimeoutsRunInVirtualTime) {
    SimRadio radio = PatternRadio();
    radio.AddFault({.Fault = SimFault::Silent, .Times = -1});
    Harness h(radio);
    // One confirmation, Ok at seventeen failure prompts, then Cancel at the eighteenth: 18 rounds
    // of 6 entry timeouts each.
    h.Script = {Ok()};
    for (int i = 0; i < 17; ++i) {
        h.Script.push_back(Ok());  // failure prompt: try again
    }
    h.Script.push_back(Cancel());
    const auto& done = h.Run(OpKind::OpReadAll, Doc());
    ASSERT_TRUE(done);
    EXPECT_EQ(done->Outcome, Outcome::Cancelled);
    EXPECT_EQ(h.Timeouts, 18 * 6);
    // Time advances by the reply timer, so 108 timeouts take exactly 108 × kWaitTimerMs of virtual
    // time.
    EXPECT_EQ(h.Now, 18 * 6 * kWaitTimerMs);
}

TEST(TransferFaultTest, ASilentStepIsTriedItsNumberOfTimesThenPrompts) {
    // The identity is asked again after entering again, without toggling the echo setting; the
    // password block is asked three times; the reset block of a write prompts at once. No case
    // writes a byte to the radio.
    struct Case {
        const char* Name;
        SimFaultRule Fault;
        OpKind Kind;
        Bytes Counted;
        int Sends;
        int Entries;
        int Confirm;
    };
    const Case cases[] = {
        {"identity",
         {.Fault = SimFault::Silent, .On = SimRequest::Identify, .Times = -1},
         OpKind::OpReadAll,
         Bytes{kIdentifyFrame},
         3,
         3,
         msg::ConfirmRead},
        {"password block",
         {.Fault = SimFault::Silent,
          .On = SimRequest::Read,
          .Address = kPasswordBlockAddress,
          .Times = -1},
         OpKind::OpReadAll,
         ReadOf(kPasswordBlockAddress),
         3,
         1,
         msg::ConfirmRead},
        {"reset block",
         {.Fault = SimFault::Silent,
          .On = SimRequest::Read,
          .Address = kResetBlockAddress,
          .Times = -1},
         OpKind::OpWriteAll,
         ReadOf(kResetBlockAddress),
         1,
         1,
         msg::ConfirmWrite},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        SimRadio radio = PatternRadio();
        radio.AddFault(c.Fault);
        Harness h(radio);
        h.Script = {Ok(), Cancel()};
        h.Run(c.Kind, Doc());
        EXPECT_EQ(h.CountSent(c.Counted), c.Sends);
        EXPECT_EQ(h.CountSent(kEnter), c.Entries);
        // EchoOff stays true because the entry frame itself is answered each time.
        EXPECT_TRUE(h.Session.EchoOff);
        EXPECT_EQ(h.AskedIds(), (std::vector<int>{c.Confirm, msg::CommunicationFailed}));
        // Every failure here comes before the first data frame.
        EXPECT_EQ(radio.WriteCount(), 0);
    }
}

TEST(TransferFaultTest, HangUpMidReadEndsAfterPromptWithoutSuccess) {
    SimRadio radio = PatternRadio();
    radio.AddFault({.Fault = SimFault::HangUp, .On = SimRequest::Read, .Address = 0x0800});
    Harness h(radio);
    // Ok confirms, Ok at the first prompt tries again, Cancel at the second prompt stops.
    h.Script = {Ok(), Ok(), Cancel()};
    const auto& done = h.Run(OpKind::OpReadAll, Doc());
    ASSERT_TRUE(done);
    EXPECT_FALSE(done->Success);
    EXPECT_EQ(done->Outcome, Outcome::Cancelled);
    EXPECT_EQ(h.AskedIds(), (std::vector<int>{msg::ConfirmRead, msg::CommunicationFailed,
                                              msg::CommunicationFailed}));
    // 0x0800 gets one try and three retries before the first prompt. After Ok, the hung radio
    // answers no entry frame, so the read never reaches 0x0800 again and the second prompt comes
    // from the entry.
    EXPECT_EQ(h.CountSent(ReadOf(0x0800)), 4);
    // Blocks read before the hang-up stay in the image, while 0x0800 keeps the 0xFF fill.
    EXPECT_EQ(h.Engine.Mem()[0x07F0], radio.Mem[0x07F0]);
    EXPECT_EQ(h.Engine.Mem()[0x0800], 0xFF);
}

TEST(TransferFaultTest, HangUpMidWriteEndsWithoutSuccess) {
    SimRadio radio = PatternRadio();
    radio.AddFault({.Fault = SimFault::HangUp, .On = SimRequest::Write, .Address = 0x0400});
    Harness h(radio);
    h.Engine.Mem() = DocumentImage();
    h.Script = {Ok(), Cancel()};
    const auto& done = h.Run(OpKind::OpWriteAll, Doc());
    ASSERT_TRUE(done);
    EXPECT_FALSE(done->Success);
    // The hung-up block is tried four times, like a block that fails on a read.
    EXPECT_EQ(h.CountSent(WriteHead(0x0400)), 4);
}

TEST(TransferFaultTest, MissingLeaveAcknowledgeCountsAsSuccess) {
    for (OpKind kind : {OpKind::OpReadAll, OpKind::OpWriteAll, OpKind::OpReadInfo}) {
        SCOPED_TRACE(static_cast<int>(kind));
        SimRadio radio = PatternRadio();
        radio.AddFault({.Fault = SimFault::Silent, .On = SimRequest::Leave, .Times = -1});
        Harness h(radio);
        h.Engine.Mem() = DocumentImage();
        h.Script = {Ok()};
        const auto& done = h.Run(kind, Doc());
        ASSERT_TRUE(done);
        EXPECT_TRUE(done->Success);
        // The leave frame goes out once; its missing acknowledge costs one timeout and is not
        // retried.
        EXPECT_EQ(h.Timeouts, 1);
        EXPECT_EQ(h.CountSent(kLeave), 1);
    }
}

// ---- Late acknowledges ------------------------------------------------------------------------
//
// An acknowledge (06) names no block. Once a data frame has been sent again after its reply timer
// expired, a reply may be the late one of an earlier try; it must never be taken for a later frame.

/// The frames of a write to a radio that answers everything in time.
std::vector<Bytes> OnTimeWriteFrames(const MemImage& image) {
    // The frames a clean write sends, in order: entry, identify, reset block read, password block
    // read, one data frame per 16-byte block of image below kMemEndAddr, and leave.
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
        .Fault = SimFault::Slow, .On = SimRequest::Write, .Address = 0x0040, .DelayMs = 200};
    // Without Times a rule hits once; Times -1 makes every try of 0x0040 late.
    const SimFaultRule lateEveryTry{.Fault = SimFault::Slow,
                                    .On = SimRequest::Write,
                                    .Address = 0x0040,
                                    .Times = -1,
                                    .DelayMs = 200};
    // Either rule keeps 0x0050 from ever being acknowledged, so an acknowledge taken for 0x0050
    // could only be a late one for 0x0040.
    const SimFaultRule silent50{
        .Fault = SimFault::Silent, .On = SimRequest::Write, .Address = 0x0050, .Times = -1};
    const SimFaultRule repeat50{
        .Fault = SimFault::RepeatRequest, .On = SimRequest::Write, .Address = 0x0050, .Times = -1};
    struct Case {
        const char* Name;
        std::vector<SimFaultRule> Faults;
        bool Success;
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
        // Each case runs against both radio models, since they place a late acknowledge
        // differently relative to the next frame.
        for (bool oneAtATime : kRadioModels) {
            SCOPED_TRACE(c.Name + ModelName(oneAtATime));
            SimRadio radio = PatternRadio();
            for (const auto& fault : c.Faults) {
                radio.AddFault(fault);
            }
            // The radio's memory before the write, to check that 0x0050 and every block after it
            // keep their old bytes.
            const MemImage before = radio.Mem;
            Harness h(radio);
            h.OneRequestAtATime = oneAtATime;
            h.Engine.Mem() = DocumentImage();
            h.Script = {Ok(), Cancel()};
            const auto& done = h.Run(OpKind::OpWriteAll, Doc());
            ASSERT_TRUE(done);
            EXPECT_EQ(done->Success, c.Success);
            // With one late try and nothing else, the retry of 0x0040 is acknowledged and the
            // whole image arrives.
            if (c.Success) {
                EXPECT_EQ(h.AskedIds(), (std::vector<int>{msg::ConfirmWrite}));
                EXPECT_EQ(radio.Mem, h.Engine.Mem());
            } else {
                EXPECT_EQ(done->Outcome, Outcome::Cancelled);
                EXPECT_FALSE(done->Notice);
                EXPECT_EQ(h.AskedIds(),
                          (std::vector<int>{msg::ConfirmWrite, msg::CommunicationFailed}));
                // The radio still holds its old 0x0050 and everything after it.
                EXPECT_TRUE(std::equal(radio.Mem.begin() + 0x0050, radio.Mem.end(),
                                       before.begin() + 0x0050));
            }
        }
    }
}

TEST(TransferLateAckTest, EveryReplyLateFailsAfterTheRetriesForWriteAsForRead) {
    // Every reply to a read request, or every acknowledge of a written block, comes 500 ms late.
    struct Case {
        const char* Name;
        OpKind Kind;
        SimRequest Late;
        Bytes FailingFrame;  ///< the head of the frame sent until its retries ran out
        int Tries;
    };
    // A read fails on the password block, its first block request, after kPasswordRetries tries. A
    // write fails on its first data frame, 0x0000, after one try plus kBlockRetries retries.
    const Case cases[] = {
        {"read", OpKind::OpReadAll, SimRequest::Read, ReadOf(kPasswordBlockAddress),
         kPasswordRetries},
        {"write", OpKind::OpWriteAll, SimRequest::Write, WriteHead(0x0000), 1 + kBlockRetries},
    };
    for (const auto& c : cases) {
        for (bool oneAtATime : kRadioModels) {
            SCOPED_TRACE(c.Name + ModelName(oneAtATime));
            SimRadio radio = PatternRadio();
            radio.AddFault({.Fault = SimFault::Slow, .On = c.Late, .Times = -1, .DelayMs = 500});
            Harness h(radio);
            h.OneRequestAtATime = oneAtATime;
            h.Engine.Mem() = DocumentImage();
            h.Script = {Ok(), Cancel()};
            const auto& done = h.Run(c.Kind, Doc());
            ASSERT_TRUE(done);
            EXPECT_FALSE(done->Success);
            EXPECT_EQ(h.AskedIds(),
                      (std::vector<int>{
                          c.Kind == OpKind::OpReadAll ? msg::ConfirmRead : msg::ConfirmWrite,
                          msg::CommunicationFailed}));
            EXPECT_EQ(h.CountSent(c.FailingFrame), c.Tries);
            // No late acknowledge of 0x0000 moves the write on to 0x0010.
            EXPECT_EQ(h.CountSent(WriteHead(0x0010)), 0);
            // Virtual time: the failure comes after the retries, not after minutes.
            EXPECT_LT(h.Now, 2000);
        }
    }
}

TEST(TransferLateAckTest, TimelyWriteSendsTheSameFramesWithTheReplyTimerOnly) {
    SimRadio radio = PatternRadio();
    Harness h(radio);
    h.Engine.Mem() = DocumentImage();
    h.Script = {Ok()};
    ASSERT_TRUE(h.Run(OpKind::OpWriteAll, Doc())->Success);
    // When every reply is on time, the write sends exactly the frames of OnTimeWriteFrames, in
    // that order and with nothing extra.
    EXPECT_EQ(h.Sent, OnTimeWriteFrames(h.Engine.Mem()));
    EXPECT_EQ(h.Timeouts, 0);
    EXPECT_EQ(h.QuietWaits, 0);
    EXPECT_TRUE(
        std::all_of(h.Armed.begin(), h.Armed.end(), [](int ms) { return ms == kWaitTimerMs; }));
}

TEST(TransferLateAckTest, LostFrameIsStillRetriedAndTheWriteCompletes) {
    // The first try of 0x0040 is lost; the retry is acknowledged in time.
    SimRadio radio = PatternRadio();
    radio.AddFault({.Fault = SimFault::Silent, .On = SimRequest::Write, .Address = 0x0040});
    Harness h(radio);
    h.Engine.Mem() = DocumentImage();
    h.Script = {Ok()};
    ASSERT_TRUE(h.Run(OpKind::OpWriteAll, Doc())->Success);
    EXPECT_EQ(h.Timeouts, 1);
    // 0x0040 goes out twice, the lost try and its retry, while 0x0050 goes out once: one
    // acknowledge moves the write on by one block.
    EXPECT_EQ(h.CountSent(WriteHead(0x0040)), 2);
    EXPECT_EQ(h.CountSent(WriteHead(0x0050)), 1);
    EXPECT_EQ(radio.WriteCount(), 304);
    EXPECT_EQ(radio.Mem, h.Engine.Mem());
}

TEST(TransferInfoTest, RetryOnInformationPromptStartsAgainFromFirstInfoBlock) {
    SimRadio radio = PatternRadio();
    // Without Times the silence hits only the first read of 0x1500.
    radio.AddFault({.Fault = SimFault::Silent, .On = SimRequest::Read, .Address = 0x1500});
    Harness h(radio);
    // Retry is the only answer needed, because the information read asks no confirmation.
    h.Script = {Answered{model::Answer::Retry, {}}};
    const auto& done = h.Run(OpKind::OpReadInfo, Doc());
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->Success);
    EXPECT_EQ(h.AskedIds(), (std::vector<int>{msg::CommunicationFailed}));
    // Retry restarts from 0x1400, so both the first block and the failing one are read twice.
    EXPECT_EQ(h.CountSent(ReadOf(0x1400)), 2);
    EXPECT_EQ(h.CountSent(ReadOf(0x1500)), 2);
    EXPECT_EQ(h.Engine.Info(), radio.Info);
}

TEST(TransferInfoTest, FailedInfoBlockPromptsAtOnce) {
    SimRadio radio = PatternRadio();
    radio.AddFault({.Fault = SimFault::WrongChecksum, .On = SimRequest::Read, .Address = 0x1420});
    Harness h(radio);
    h.Script = {Cancel()};
    const auto& done = h.Run(OpKind::OpReadInfo, Doc());
    ASSERT_TRUE(done);
    EXPECT_FALSE(done->Success);
    // The block is sent once: no retry comes before the prompt.
    EXPECT_EQ(h.CountSent(ReadOf(0x1420)), 1);
    EXPECT_EQ(h.Sent.back(), kLeave);
}

// ---- Password ----------------------------------------------------------------------------------

TEST(TransferPasswordTest, UnprotectedRadioAsksForNoPassword) {
    struct Case {
        const char* Name;
        std::array<std::uint8_t, 4> Bytes;
    };
    // Four 0xFF bytes, or a NUL first byte, at Info 0x2C mean no password, whatever follows.
    const Case cases[] = {{"AllFf", {0xFF, 0xFF, 0xFF, 0xFF}},
                          {"LeadingNul", {0x00, 'a', 'b', 'c'}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        SimRadio radio = PatternRadio();
        std::copy(c.Bytes.begin(), c.Bytes.end(), radio.Info.begin() + 0x2C);
        Harness h(radio);
        h.Script = {Ok()};
        EXPECT_TRUE(h.Run(OpKind::OpReadAll, Doc())->Success);
        EXPECT_EQ(h.AskedIds(), (std::vector<int>{msg::ConfirmRead}));
    }
}

TEST(TransferPasswordTest, ProtectedRadioOutcomes) {
    struct Case {
        const char* Name;
        std::string Stored;              // ProgPassword before the transfer
        std::optional<Answered> Dialog;  // nothing: no dialog expected
        bool Success;
        std::string StoredAfter;
    };
    // The radio's password is ab12. Trailing blanks typed in are dropped before comparing and
    // storing. Whatever was typed is stored even when wrong, and Cancel leaves the stored value as
    // it was.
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
            SCOPED_TRACE(std::string(c.Name) + (kind == OpKind::OpReadAll ? " read" : " write"));
            SimRadio radio = PatternRadio();
            radio.SetPassword("ab12");
            const MemImage before = radio.Mem;
            Harness h(radio);
            // A stored password that matches skips the dialog. An empty one, or one that fails,
            // opens the dialog prefilled with the stored text.
            h.Session.ProgPassword = c.Stored;
            h.Engine.Mem() = DocumentImage();
            h.Script = {Ok()};
            if (c.Dialog) {
                h.Script.push_back(*c.Dialog);
            }
            const auto& done = h.Run(kind, Doc());
            ASSERT_TRUE(done);
            EXPECT_EQ(done->Success, c.Success);
            EXPECT_EQ(h.Session.ProgPassword, c.StoredAfter);
            std::vector<int> expected{kind == OpKind::OpReadAll ? msg::ConfirmRead
                                                                : msg::ConfirmWrite};
            // The password dialog appears in AskedIds as -2 and the literal failure message as -1.
            if (c.Dialog) {
                expected.push_back(-2);
                ASSERT_GE(h.Asks.size(), 2u);
                EXPECT_EQ(h.Asks[1].PasswordPrefill, c.Stored);
            }
            if (!c.Success) {
                expected.push_back(-1);
                EXPECT_EQ(h.Asks.back().Message.Pieces.front().Literal, "PassWord Failure!");
                EXPECT_EQ(done->Outcome, Outcome::PasswordFailure);
                EXPECT_EQ(h.Sent.back(), kLeave);
                // A refused password ends before any block is read or written, and the leave frame
                // is still sent.
                EXPECT_EQ(radio.Mem, before);  // nothing written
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
    h.Script = {Ok(), Password("pw")};
    ASSERT_TRUE(h.Run(OpKind::OpReadAll, Doc())->Success);
    // Asks is cleared but the session keeps pw, so the second read opens no dialog.
    h.Asks.clear();
    h.Script = {Ok()};
    ASSERT_TRUE(h.Run(OpKind::OpReadAll, Doc())->Success);
    EXPECT_EQ(h.AskedIds(), (std::vector<int>{msg::ConfirmRead}));
}

// ---- Radio match check and refusals ------------------------------------------------------------

struct MatchCase {
    // Name labels the trace; the other fields give the operation, factory mode, the document's
    // model and band, and the identity the radio reports.
    const char* Name;
    OpKind Kind;
    bool Factory;
    std::string DocModel;
    std::int16_t DocBand;
    SimIdentity Radio;
    std::vector<Answered> Answers;  // after the confirmation
    std::vector<int> Asked;         // after the confirmation
    bool Success;
    link::Outcome Outcome;
};

TEST(TransferMatchTest, RadioMatchCheck) {
    const SimIdentity zt515{"ZT515", kBand, "V200", 0, 0};
    const SimIdentity zt515g{"ZT515G", kBand, "V200", 0, 0};
    // A read accepts the other known model and ignores the band. A write refuses another model
    // unless in factory mode, asks when the document band is 0x0B against the radio's 0x0A, and
    // refuses 0x12 against 0x0A and 0x21 against 0x22. An unsupported version brings a Yes/No
    // question. Feature bits 0x08 and 0x04 refuse a write but not a read.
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
        SCOPED_TRACE(c.Name);
        SimRadio radio = PatternRadio();
        radio.Identity = c.Radio;
        const MemImage before = radio.Mem;
        Harness h(radio);
        h.Session.Factory.FactoryMode = c.Factory;
        h.Engine.Mem() = DocumentImage();
        h.Script = {Ok()};
        h.Script.insert(h.Script.end(), c.Answers.begin(), c.Answers.end());
        const auto& done = h.Run(c.Kind, Doc(c.DocModel, c.DocBand));
        ASSERT_TRUE(done);
        EXPECT_EQ(done->Success, c.Success);
        EXPECT_EQ(done->Outcome, c.Outcome);
        std::vector<int> asked = h.AskedIds();
        // Drops the confirmation, which every case asks first.
        asked.erase(asked.begin());
        EXPECT_EQ(asked, c.Asked);
        if (!c.Success) {
            EXPECT_EQ(h.Sent.back(), kLeave);
            EXPECT_FALSE(done->Notice);
            // Every refusal leaves the radio's memory untouched and still ends with the leave
            // frame.
            EXPECT_EQ(radio.Mem, before);
        }
        if (c.Outcome == Outcome::HandOver) {
            // Yes to the version question hands the transfer over, tagged with the radio's
            // version.
            EXPECT_EQ(done->HandOverTag, "V100");
        }
    }
}

TEST(TransferMatchTest, VersionQuestionNamesBothVersionsWithAPoint) {
    SimRadio radio = PatternRadio();
    radio.Identity.Version = "V100";
    Harness h(radio);
    h.Script = {Ok(), No()};
    h.Run(OpKind::OpReadAll, Doc());
    ASSERT_EQ(h.Asks.size(), 2u);
    const model::Message& m = h.Asks[1].Message;
    EXPECT_EQ(m.Buttons, model::Buttons::YesNo);
    std::vector<std::string> texts;
    for (const auto& piece : m.Pieces) {
        texts.push_back(piece.Id != 0 ? std::to_string(piece.Id) : piece.Literal);
    }
    // Message ids appear as their numbers and literals as text; the radio's V100 is shown as V1.00
    // after a space.
    EXPECT_EQ(texts,
              (std::vector<std::string>{"9062", "\r\n", "9060", " V1.00\r\n", "9061", " V2.00"}));
}

TEST(TransferMatchTest, VersionTableDecidesWhichRadioVersionsAreSupported) {
    SimRadio radio = PatternRadio();
    radio.Identity.Version = "V150";
    Harness h(radio);
    // The session's callback decides which radio versions are supported; V150 passes here, so no
    // version question comes.
    h.Session.IsSupportedRadioVersion = [](const std::string& v) { return v == "V150"; };
    h.Script = {Ok()};
    EXPECT_TRUE(h.Run(OpKind::OpReadAll, Doc())->Success);
}

TEST(TransferMatchTest, IdentityTurnsStickyFeatureBitsOnButNeverOff) {
    SimRadio radio = PatternRadio();
    radio.Identity.FeatureByte = 0x05;
    Harness h(radio);
    // The flags set from feature byte 0x05 are added to the one already set, and none is cleared.
    h.Session.Sticky = {1, 0, 0, 0};
    h.Script = {Ok()};
    ASSERT_TRUE(h.Run(OpKind::OpReadAll, Doc())->Success);
    EXPECT_EQ(h.Session.Sticky, (StickyFeatureBits{1, 1, 0, 1}));
    ASSERT_TRUE(h.Engine.Identity());
    EXPECT_EQ(h.Engine.Identity()->FeatureByte, 0x05);
}

// ---- Factory test mode -------------------------------------------------------------------------

TEST(TransferFactoryTest, ReadTakesTestDataBeforeTheFirstBlock) {
    SimRadio radio = PatternRadio();
    Harness h(radio);
    h.Session.Factory.FactoryMode = true;
    h.Script = {Ok()};
    ASSERT_TRUE(h.Run(OpKind::OpReadAll, Doc())->Success);
    EXPECT_EQ(h.Session.Factory.TestData, radio.TestData);
    // Frames go out in this order: password block read, then the test data read, then block
    // 0x0000.
    const auto testRead = std::find(h.Sent.begin(), h.Sent.end(), ReadOf(kTestDataAddress));
    const auto firstBlock = std::find(h.Sent.begin(), h.Sent.end(), ReadOf(0x0000));
    const auto password = std::find(h.Sent.begin(), h.Sent.end(), ReadOf(kPasswordBlockAddress));
    ASSERT_NE(testRead, h.Sent.end());
    EXPECT_LT(password, testRead);
    EXPECT_LT(testRead, firstBlock);
}

TEST(TransferFactoryTest, WriteSendsTestDataMarkedA5AndKeepsDocumentModel) {
    SimRadio radio = PatternRadio();
    radio.Identity.Model = "ZT515G";
    Harness h(radio);
    h.Session.Factory.FactoryMode = true;
    // Session test data 1..16, whose last byte the write replaces with kTestDataWrittenMark.
    for (std::size_t i = 0; i < 16; ++i) {
        h.Session.Factory.TestData[i] = static_cast<std::uint8_t>(i + 1);
    }
    MemImage image = DocumentImage();
    // The document's model at 0x12F0 differs from the radio's; in factory mode the radio gets the
    // document's model.
    const Bytes model{'Z', 'T', '5', '1', '5', 0, 0};
    std::copy(model.begin(), model.end(), image.begin() + 0x12F0);
    h.Engine.Mem() = image;
    h.Script = {Ok()};
    ASSERT_TRUE(h.Run(OpKind::OpWriteAll, Doc("ZT515"))->Success);
    EXPECT_EQ(h.Session.Factory.TestData[15], kTestDataWrittenMark);
    EXPECT_EQ(radio.TestData, h.Session.Factory.TestData);
    EXPECT_EQ(radio.TestData[0], 1);
    EXPECT_TRUE(std::equal(model.begin(), model.end(), radio.Mem.begin() + 0x12F0));
    // The test data goes out in a single frame.
    EXPECT_EQ(h.CountSent(WriteHead(kTestDataAddress)), 1);
}

TEST(TransferFactoryTest, OutsideFactoryModeNoTestDataIsMoved) {
    SimRadio radio = PatternRadio();
    Harness h(radio);
    h.Script = {Ok()};
    ASSERT_TRUE(h.Run(OpKind::OpReadAll, Doc())->Success);
    EXPECT_EQ(h.CountSent(ReadOf(kTestDataAddress)), 0);
    EXPECT_EQ(h.Session.Factory.TestData, TestDataBytes{});
}

TEST(TransferFactoryTest, MissingTestDataReplyBringsFailurePrompt) {
    SimRadio radio = PatternRadio();
    radio.AddFault({.Fault = SimFault::Silent,
                    .On = SimRequest::Read,
                    .Address = kTestDataAddress,
                    .Times = -1});
    Harness h(radio);
    h.Session.Factory.FactoryMode = true;
    h.Script = {Ok(), Cancel()};
    h.Run(OpKind::OpReadAll, Doc());
    // The test data read is not retried: one silent reply brings the prompt.
    EXPECT_EQ(h.CountSent(ReadOf(kTestDataAddress)), 1);
    EXPECT_EQ(h.AskedIds(), (std::vector<int>{msg::ConfirmRead, msg::CommunicationFailed}));
}

// ---- Engine edges ------------------------------------------------------------------------------

// ---- Cancel ------------------------------------------------------------------------------------
//
// The user cancels a running transfer (the progress window's Cancel, the tool's Ctrl+C).

/// The frames sent after the n-th (0-based) frame that starts with prefix.
std::vector<Bytes> SentAfter(const Harness& h, const Bytes& prefix, int n = 0) {
    // Because && stops before n-- on frames that don't start with prefix, n counts only matching
    // frames. The result is the frames after the match, or empty when there are fewer than n + 1
    // matches.
    for (std::size_t i = 0; i < h.Sent.size(); ++i) {
        const Bytes& frame = h.Sent[i];
        if (frame.size() >= prefix.size() &&
            std::equal(prefix.begin(), prefix.end(), frame.begin()) && n-- == 0) {
            return std::vector<Bytes>(h.Sent.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                      h.Sent.end());
        }
    }
    return {};
}

TEST(TransferCancelTest, CancelledReadLeavesAtOnceAndKeepsNothing) {
    for (bool askFirst : {false, true}) {
        SCOPED_TRACE(askFirst ? "asking first" : "at once");
        SimRadio radio = PatternRadio();
        const MemImage radioBefore = radio.Mem;
        Harness h(radio);
        h.CancelAskFirst = askFirst;
        // The user cancels once the radio has answered 40 reads, while the engine is still
        // running.
        h.CancelWhen = [&] { return radio.ReadCount() == 40 && h.Engine.Running(); };
        h.Script = {Ok()};
        const auto& done = h.Run(OpKind::OpReadAll, Doc());
        ASSERT_TRUE(done);
        EXPECT_FALSE(done->Success);
        EXPECT_EQ(done->Outcome, Outcome::UserCancelled);
        EXPECT_FALSE(done->Notice);
        EXPECT_FALSE(done->PartlyWritten);
        // A read asks nothing: nothing it could leave behind needs a warning.
        EXPECT_EQ(h.AskedIds(), (std::vector<int>{msg::ConfirmRead}));
        // Cancel sends the leave frame at once; no more reads go out and the radio keeps its
        // memory.
        EXPECT_EQ(h.Sent.back(), kLeave);
        EXPECT_EQ(h.CountSent(kLeave), 1);
        EXPECT_EQ(radio.ReadCount(), 40);
        EXPECT_EQ(radio.LeaveCount(), 1);
        EXPECT_FALSE(radio.InProgrammingMode());
        EXPECT_EQ(radio.Mem, radioBefore);
        EXPECT_FALSE(h.Engine.Running());
    }
}

TEST(TransferCancelTest, CancelledWriteStopsSendingAndSaysWhetherTheRadioIsPartlyWritten) {
    struct Case {
        const char* Name;
        bool Factory;
        /// Data frames the radio has taken when the user cancels: all but the last acknowledged.
        int CancelAtWrites;
        bool PartlyWritten;
    };
    const Case cases[] = {
        {"before any data frame", false, 0, false},
        {"after 20 blocks", false, 20, true},
        {"after the test data (factory mode)", true, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        SimRadio radio = PatternRadio();
        const MemImage radioBefore = radio.Mem;
        Harness h(radio);
        h.Session.Factory.FactoryMode = c.Factory;
        h.Engine.Mem() = DocumentImage();
        // Before any data frame: as the radio has been identified and nothing is written yet.
        h.CancelWhen = [&] {
            return h.Engine.Running() && radio.WriteCount() == c.CancelAtWrites &&
                   (c.CancelAtWrites > 0 || h.Engine.CurrentStep() == Step::ReadPasswordBlock);
        };
        h.Script = {Ok()};
        const auto& done = h.Run(OpKind::OpWriteAll, Doc());
        ASSERT_TRUE(done);
        EXPECT_FALSE(done->Success);
        EXPECT_EQ(done->Outcome, Outcome::UserCancelled);
        EXPECT_FALSE(done->Notice);
        EXPECT_EQ(done->PartlyWritten, c.PartlyWritten);
        EXPECT_EQ(h.AskedIds(), (std::vector<int>{msg::ConfirmWrite}));
        EXPECT_EQ(h.Sent.back(), kLeave);
        EXPECT_EQ(h.CountSent(kLeave), 1);
        EXPECT_EQ(radio.WriteCount(), c.CancelAtWrites);
        EXPECT_FALSE(radio.InProgrammingMode());
        // In factory mode the first data frame is the test data, so 2 writes mean one 16-byte
        // memory block; 20 writes in normal mode mean 320 bytes.
        const std::size_t blocksWritten =
            static_cast<std::size_t>((c.CancelAtWrites - (c.Factory ? 1 : 0)) * kBlockSize);
        // The written part matches the document image; everything after it still holds the radio's
        // old bytes.
        if (blocksWritten > 0) {
            EXPECT_TRUE(std::equal(radio.Mem.begin(), radio.Mem.begin() + blocksWritten,
                                   h.Engine.Mem().begin()));
        }
        EXPECT_TRUE(std::equal(radio.Mem.begin() + blocksWritten, radio.Mem.end(),
                               radioBefore.begin() + blocksWritten));
    }
}

TEST(TransferCancelTest, CancelledWriteWarnsFirstYesCancelsNoGoesOn) {
    for (bool oneAtATime : kRadioModels) {
        for (bool yes : {true, false}) {
            SCOPED_TRACE(std::string(yes ? "Yes" : "No") + ModelName(oneAtATime));
            SimRadio radio = PatternRadio();
            Harness h(radio);
            h.OneRequestAtATime = oneAtATime;
            h.Engine.Mem() = DocumentImage();
            // With CancelAskFirst, a cancel during a write first asks the CancelWrite question.
            h.CancelAskFirst = true;
            bool cancelled = false;
            // The user cancels while the frame of block 0x0200 is on its way.
            h.CancelWhen = [&] {
                // Fires once, when the last frame sent is the data frame of 0x0200; cancelled
                // stops it firing again when No sends that frame again.
                if (cancelled || h.Sent.empty() ||
                    h.Sent.back() != DataFrame(0x0200, std::span<const std::uint8_t>(h.Engine.Mem())
                                                           .subspan(0x0200, kBlockSize))) {
                    return false;
                }
                cancelled = true;
                return true;
            };
            h.Script = {Ok(), yes ? Yes() : No()};
            const auto& done = h.Run(OpKind::OpWriteAll, Doc());
            ASSERT_TRUE(done);
            ASSERT_EQ(h.Asks.size(), 2u);
            EXPECT_EQ(h.Asks[1].Question, Question::CancelWrite);
            EXPECT_EQ(h.Asks[1].Message.FirstId(), msg::CancelWriteQuestion);
            EXPECT_EQ(h.Asks[1].Message.Buttons, model::Buttons::YesNo);
            if (yes) {
                EXPECT_EQ(done->Outcome, Outcome::UserCancelled);
                EXPECT_TRUE(done->PartlyWritten);
                // After Yes, the leave frame is the only frame after the first 0x0200 frame.
                EXPECT_EQ(SentAfter(h, WriteHead(0x0200)), (std::vector<Bytes>{kLeave}));
                EXPECT_FALSE(radio.InProgrammingMode());
            } else {
                // The write goes on from the block it was at, sent again, and completes; the
                // acknowledge of the try before the question counts for no later block.
                EXPECT_TRUE(done->Success);
                EXPECT_EQ(done->Outcome, Outcome::Completed);
                EXPECT_FALSE(done->PartlyWritten);
                EXPECT_GE(h.CountSent(WriteHead(0x0200)), 2);
                EXPECT_EQ(h.CountSent(WriteHead(0x0210)), 1);
                EXPECT_EQ(radio.Mem, h.Engine.Mem());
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
            .Fault = SimFault::Silent, .On = SimRequest::Write, .Address = silentAt, .Times = -1});
        Harness h(radio);
        h.Engine.Mem() = DocumentImage();
        h.Script = {Ok(), Cancel()};
        const auto& done = h.Run(OpKind::OpWriteAll, Doc());
        ASSERT_TRUE(done);
        EXPECT_EQ(done->Outcome, Outcome::Cancelled);
        // Silent at 0x0000 means no block was acknowledged; silent at 0x0300 comes after 48
        // acknowledged blocks, since 0x300 / 16 = 48.
        EXPECT_EQ(done->PartlyWritten, silentAt != 0);
    }
}

TEST(TransferCancelTest, CancelBeforeEntryOrWhileLeavingSendsNothingMore) {
    LinkSession session;
    Transfer engine(session);
    // The confirmation is open: nothing was sent, so nothing is left.
    engine.Start(OpKind::OpWriteAll);
    // A cancel while the confirmation is open finishes at once without any Send.
    Actions actions = engine.Handle(CancelRequested{true});
    ASSERT_FALSE(actions.empty());
    const auto* finished = std::get_if<Finished>(&actions.back());
    ASSERT_NE(finished, nullptr);
    EXPECT_EQ(finished->Outcome, Outcome::UserCancelled);
    EXPECT_FALSE(finished->PartlyWritten);
    for (const auto& action : actions) {
        EXPECT_FALSE(std::holds_alternative<Send>(action));
    }
    EXPECT_FALSE(engine.Running());
    EXPECT_TRUE(engine.Handle(CancelRequested{}).empty());  // idle

    // The leave frame is out: the transfer ends as it would.
    SimRadio radio = PatternRadio();
    Harness h(radio);
    int cancels = 0;
    // Up to three cancels arrive in the Leave step. The leave frame is already out, so they change
    // nothing and the read still succeeds.
    h.CancelWhen = [&] {
        return h.Engine.CurrentStep() == Step::Leave && h.Engine.Running() && cancels++ < 3;
    };
    h.Script = {Ok()};
    const auto& done = h.Run(OpKind::OpReadAll, Doc());
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->Success);
    EXPECT_EQ(h.CountSent(kLeave), 1);
}

TEST(TransferEngineTest, EventsWhileIdleAreIgnored) {
    LinkSession session;
    Transfer engine(session);
    EXPECT_TRUE(engine.Handle(BytesReceived{{0x06}}).empty());
    EXPECT_TRUE(engine.Handle(ReplyTimerExpired{}).empty());
    // Ok is an answer with no question open.
    EXPECT_TRUE(engine.Handle(Ok()).empty());
    EXPECT_TRUE(engine.Abort().empty());
    // Start with OpIdle begins nothing.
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
    EXPECT_EQ(finished->Outcome, Outcome::Aborted);
    EXPECT_FALSE(engine.Running());
    // Abort sends no leave frame, unlike a cancel.
    for (const auto& action : actions) {
        EXPECT_FALSE(std::holds_alternative<Send>(action));
    }
}

TEST(TransferEngineTest, TimerEventWhileWaitingForAnAnswerIsIgnored) {
    LinkSession session;
    Transfer engine(session);
    const Actions start = engine.Start(OpKind::OpReadAll);
    ASSERT_TRUE(std::holds_alternative<Ask>(start.back()));
    // While the confirmation is open, a timer event or the entry acknowledge is ignored and the
    // step stays Confirm.
    EXPECT_TRUE(engine.Handle(ReplyTimerExpired{}).empty());
    EXPECT_TRUE(engine.Handle(BytesReceived{{0x5A, 0x54, 0x06}}).empty());
    EXPECT_EQ(engine.CurrentStep(), Step::Confirm);
}

TEST(TransferEngineTest, EntrySendsThresholdTimerAndFrameInThatOrder) {
    LinkSession session;
    Transfer engine(session);
    const Actions actions = engine.Start(OpKind::OpReadInfo);
    ASSERT_EQ(actions.size(), 3u);
    // A fresh session expects no echo, so the threshold is 3, the length of the entry acknowledge
    // 5A 54 06.
    EXPECT_EQ(std::get<SetReceiveThreshold>(actions[0]).Bytes, 3);
    EXPECT_EQ(std::get<ArmReplyTimer>(actions[1]).Milliseconds, kWaitTimerMs);
    EXPECT_EQ(std::get<Send>(actions[2]).Bytes, kEnter);

    // Starting again drops the running transfer and stops its timer first.
    session.EchoOff = false;
    // With EchoOff false the threshold is 10: the seven-byte echo of the entry frame plus the
    // three-byte acknowledge. The running transfer is stopped first, so StopReplyTimer comes
    // before it.
    const Actions echoed = engine.Start(OpKind::OpReadInfo);
    ASSERT_EQ(echoed.size(), 4u);
    EXPECT_TRUE(std::holds_alternative<StopReplyTimer>(echoed[0]));
    EXPECT_EQ(std::get<SetReceiveThreshold>(echoed[1]).Bytes, 10);
}

TEST(TransferEngineTest, StrayTestDataFrameIsIgnoredOutsideItsStep) {
    LinkSession session;
    Transfer engine(session);
    engine.Start(OpKind::OpReadInfo);
    // The entry acknowledge, then a sixteen-byte identity frame, move the information read to its
    // Blocks step, waiting for 0x1400.
    engine.Handle(BytesReceived{{0x5A, 0x54, 0x06}});
    std::array<std::uint8_t, 16> identity{0x50, 'Z', 'T', '5', '1', '5', 0, 0,
                                          0x0A, 'V', '2', '0', '0', 0,   0, 0x06};
    engine.Handle(BytesReceived{Bytes(identity.begin(), identity.end())});
    ASSERT_EQ(engine.CurrentStep(), Step::Blocks);
    std::array<std::uint8_t, 16> data{};
    data.fill(0x77);
    // A frame for the test data address is ignored outside the test data step and leaves the
    // session's test data unchanged.
    EXPECT_TRUE(engine.Handle(BytesReceived{DataFrame(kTestDataAddress, data)}).empty());
    EXPECT_EQ(session.Factory.TestData, TestDataBytes{});
    // A valid frame for the wrong block, 0x1410, is ignored too; only the requested 0x1400 moves
    // the read on to request 0x1410.
    EXPECT_TRUE(engine.Handle(BytesReceived{DataFrame(0x1410, data)}).empty());
    const Actions next = engine.Handle(BytesReceived{DataFrame(0x1400, data)});
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(std::get<Send>(next.back()).Bytes, ReadOf(0x1410));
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
    // At the Identify step the receive threshold drops to 1.
    EXPECT_EQ(std::get<SetReceiveThreshold>(next[0]).Bytes, 1);
}

}  // namespace
}  // namespace veloran::link
