// A radio job over the port that runs its transfers on a local event loop: the real driver and
// serial port, talking through a pseudo-terminal to the simulated radio on the same loop.

#include "platform/job_port.h"

#include <gtest/gtest.h>

#include <vector>

#include "codec/message_ids.h"
#include "link/sim_radio.h"
#include "platform/sim_pty.h"
#include "qt_app.h"
#include "shell/radio_job.h"
#include "shell/sample_radio.h"

namespace veloran::platform {
namespace {

/// OK to the confirmation, the password from its script; records what the job showed.
class Questions final : public shell::JobQuestions {
  public:
    model::Answer Show(const model::Message& message) override {
        Shown.push_back(message.FirstId());
        return message.Buttons == model::Buttons::OkCancel ? model::Answer::Ok
                                                           : model::NegativeAnswer(message.Buttons);
    }
    std::optional<std::string> AskPassword(const model::Message&, const std::string&) override {
        ++PasswordsAsked;
        return std::string("77");
    }
    void OfferSerialLog(const link::SerialLog&) override {}
    std::vector<int> Shown;
    int PasswordsAsked = 0;
};

TEST(LoopJobPort, RunsAVerifiedWriteAndReportsTheProgressOfBothTransfers) {
    veloran::testing::TestApp();
    link::SimRadio radio;
    radio.TurnaroundMs = 0;
    radio.SetPassword("77");
    SimPty pty(SimRadioPeer(radio, false));
    ASSERT_TRUE(pty.Open());
    shell::RadioSession session;
    Questions questions;
    LoopJobPort port(session.Link(), questions, pty.SlavePath().toStdString());
    std::vector<int> written;
    std::vector<int> verified;
    port.OnProgress = [&](link::OpKind, bool verifying, int percent) {
        (verifying ? verified : written).push_back(percent);
    };
    const model::Document doc = shell::SampleRadioDocument();

    const shell::RadioJobResult result = shell::RunWriteJob(port, session, questions, doc, {});

    EXPECT_EQ(result.Verdict, shell::JobVerdict::Completed);
    EXPECT_TRUE(result.Verified);
    EXPECT_GE(questions.PasswordsAsked, 1) << "the password question goes to the job's questions";
    EXPECT_EQ(questions.Shown,
              (std::vector<int>{msg::ConfirmWrite, msg::VerifyPassed, msg::WriteComplete}));
    ASSERT_FALSE(written.empty());
    ASSERT_FALSE(verified.empty());
    EXPECT_EQ(written.back(), 100);
    EXPECT_EQ(verified.back(), 100);
    EXPECT_FALSE(port.Log().Empty());
}

}  // namespace
}  // namespace veloran::platform
