// The questions of a job on several radios, settled before the start, and the one line that
// states how the job ended.

#include "shell/settled_questions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec/message_ids.h"

namespace veloran::shell {
namespace {

/// "<id>" followed by the placeholders it fills, so that a test sees which message with what.
std::string Text(int id) {
    return "<" + std::to_string(id) + ">%1|%2";
}

model::Message Question(int id, model::Buttons buttons = model::Buttons::OkCancel) {
    return model::Message::Numbered(id, model::Icon::Question, buttons);
}

TEST(SettledQuestionsTest, AnswersAsTheRunSettledIt) {
    SettledQuestions questions(Text, std::string("1234"), 2);
    std::optional<int> block = 0x0100;
    questions.BlockAt = [&block] { return block; };

    EXPECT_EQ(questions.Show(Question(msg::ConfirmWrite)), model::Answer::Ok);
    EXPECT_EQ(questions.AskPassword(model::Message{}, ""), std::optional<std::string>("1234"));
    // The failure prompt: "try again" twice per transfer, then Cancel, and a statement of it.
    EXPECT_EQ(questions.Show(Question(msg::CommunicationFailed)), model::Answer::Ok);
    EXPECT_EQ(questions.Show(Question(msg::CommunicationFailed, model::Buttons::RetryCancel)),
              model::Answer::Retry);
    EXPECT_FALSE(questions.GaveUp());
    EXPECT_EQ(questions.Show(Question(msg::CommunicationFailed)), model::Answer::Cancel);
    EXPECT_EQ(
        questions.GaveUp(),
        std::optional<std::string>("<" + std::to_string(msg::MultiNoAnswerAtBlock) + ">0x0100|3"));
    // A new transfer has the whole retries again; before the blocks there is no block to name.
    questions.NewTransfer();
    block.reset();
    EXPECT_EQ(questions.Show(Question(msg::CommunicationFailed)), model::Answer::Ok);
    EXPECT_EQ(questions.Show(Question(msg::CommunicationFailed)), model::Answer::Ok);
    EXPECT_EQ(questions.Show(Question(msg::CommunicationFailed)), model::Answer::Cancel);
    EXPECT_EQ(questions.GaveUp(),
              std::optional<std::string>("<" + std::to_string(msg::MultiNoAnswer) + ">3|%2"));
    EXPECT_FALSE(questions.Refusal());

    // Any other question is No, and the first one refused is named.
    EXPECT_EQ(questions.Show(Question(msg::BandDiffers, model::Buttons::YesNo)), model::Answer::No);
    EXPECT_EQ(questions.Show(Question(msg::ModelMismatch)), model::Answer::Cancel);
    ASSERT_TRUE(questions.Refusal());
    EXPECT_NE(questions.Refusal()->find("<" + std::to_string(msg::BandDiffers) + ">"),
              std::string::npos);
    // Statements are kept on one line each.
    questions.Show(model::Message::Literal("two\nlines", model::Icon::Critical));
    EXPECT_EQ(questions.Statements().back(), "two lines");
}

TEST(SettledResultTest, OneLineStatesHowTheJobEnded) {
    const auto line = [](int id) { return "<" + std::to_string(id) + ">%1|%2"; };
    const model::Message portLost =
        model::Message::Filled(msg::PortLost, {"/dev/ttyUSB0", "gone"}, model::Icon::Critical);
    const model::Message differs =
        model::Message::Filled(msg::VerifyDiffers, {"0x0043"}, model::Icon::Critical);
    const model::Message partly =
        model::Message::Numbered(msg::PartlyWritten, model::Icon::Critical);
    const model::Message cancelled =
        model::Message::Numbered(msg::Cancelled, model::Icon::Critical);
    // What happened besides the job's own messages.
    enum Flags : unsigned {
        kPartly = 1,    // the radio acknowledged a block
        kVerified = 2,  // the read-back equalled what was sent
        kGaveUp = 4,    // the failure prompt was answered Cancel
        kRefused = 8,   // a question was answered No
        kStopped = 16,  // the user stopped the job
    };
    const model::Message readBackFailed =
        model::Message::Numbered(msg::VerifyReadFailed, model::Icon::Critical);
    const std::string gaveUp = "<" + std::to_string(msg::MultiNoAnswer) + ">1|%2";
    struct Case {
        const char* Name;
        RadioJobKind Kind;
        JobVerdict Verdict;
        unsigned Flags;
        std::vector<model::Message> Said;   // by the job itself
        std::vector<model::Message> Shown;  // by the transfer, before the job's own
        RadioOutcome Outcome;
        std::string Message;  // empty: the refusal
    };
    using V = JobVerdict;
    using O = RadioOutcome;
    const RadioJobKind write = RadioJobKind::Write;
    const Case cases[] = {
        {"verified write", write, V::Completed, kVerified, {}, {}, O::Ok, line(msg::VerifyPassed)},
        {"silent radio",
         write,
         V::PartlyWritten,
         kPartly | kGaveUp,
         {partly},
         {},
         O::PartlyWritten,
         gaveUp},
        {"port lost",
         write,
         V::PartlyWritten,
         kPartly,
         {partly},
         {portLost},
         O::PartlyWritten,
         "<" + std::to_string(msg::PortLost) + ">/dev/ttyUSB0|gone"},
        {"verify differs",
         write,
         V::VerifyFailed,
         0,
         {differs},
         {},
         O::Failed,
         "<" + std::to_string(msg::VerifyDiffers) + ">0x0043|%2"},
        {"refused question", write, V::Failed, kRefused, {}, {}, O::Refused, ""},
        {"stopped after blocks",
         write,
         V::PartlyWritten,
         kPartly | kStopped,
         {cancelled, partly},
         {},
         O::PartlyWritten,
         line(msg::PartlyWritten)},
        {"stopped before blocks",
         write,
         V::Failed,
         kStopped,
         {cancelled},
         {},
         O::Stopped,
         line(msg::MultiStoppedUnwritten)},
        {"stopped in the read-back",
         write,
         V::VerifyFailed,
         kStopped,
         {readBackFailed},
         {},
         O::Stopped,
         line(msg::MultiVerifyStopped)},
        {"stopped read",
         RadioJobKind::Read,
         V::Failed,
         kStopped,
         {cancelled},
         {},
         O::Stopped,
         line(msg::MultiStoppedRead)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SettledQuestions questions(Text, std::nullopt, 0);
        for (const auto& message : c.Shown) {
            questions.Show(message);
        }
        if ((c.Flags & kGaveUp) != 0) {
            questions.Show(Question(msg::CommunicationFailed));
        }
        if ((c.Flags & kRefused) != 0) {
            questions.Show(Question(msg::BandDiffers, model::Buttons::YesNo));
        }
        RadioJobResult job;
        job.Verdict = c.Verdict;
        job.PartlyWritten = (c.Flags & kPartly) != 0;
        job.Verified = (c.Flags & kVerified) != 0;
        job.Identity = link::RadioIdentity{};
        job.Identity->RadioModel = "ZT515";
        job.Identity->FeatureByte = 0x21;
        for (const auto& message : c.Said) {
            job.Messages.push_back(message);
            questions.Show(message);
        }
        const MultiRadioResult result =
            SettledResultOf(c.Kind, job, questions, (c.Flags & kStopped) != 0);
        EXPECT_EQ(result.Outcome, c.Outcome);
        EXPECT_EQ(result.Model, "ZT515");
        EXPECT_EQ(result.FeatureByte, std::optional<std::uint8_t>(0x21));
        if ((c.Flags & kRefused) != 0) {
            EXPECT_EQ(result.Message, questions.Refusal());
        } else {
            EXPECT_EQ(result.Message, c.Message);
        }
    }
    SettledQuestions none(Text, std::nullopt, 0);
    EXPECT_EQ(SettledResultOf(RadioJobKind::Info, std::nullopt, none, false).Outcome,
              RadioOutcome::Failed);
}

}  // namespace
}  // namespace veloran::shell
