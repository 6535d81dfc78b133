/*
 * Checks that the transfer driver runs a link operation against a simulated radio reached through
 * a pseudo-terminal, reporting rising progress and finishing exactly once. The fixture sets up the
 * simulated radio and opens the pty over it. It also connects to the driver's TransferFinished and
 * ProgressChanged signals to record the last result, a count of finishes and every percent
 * reported. Each test starts the driver on the pty's slave path and runs the Qt event loop through
 * RunUntil until the result arrives or a deadline passes. Faults added to the radio steer a
 * transfer into a stall or a lost port.
 */
#include "platform/transfer_driver.h"
#include "codec/message_ids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "link/sim_radio.h"
#include "platform/sim_pty.h"
#include "qt_app.h"

namespace veloran::platform {
namespace {

using veloran::testing::RunUntil;
using veloran::testing::TestApp;

/// Answers OK to the confirmations and records every message.
class Recorder final : public model::Reporter {
  public:
    // OkCancel confirmations get Ok so the transfer goes ahead; any other button set gets whatever
    // NegativeAnswer gives for it.
    model::Answer Show(const model::Message& message) override {
        Shown.push_back(message);
        return message.Buttons == model::Buttons::OkCancel ? model::Answer::Ok
                                                           : model::NegativeAnswer(message.Buttons);
    }
    std::vector<model::Message> Shown;
};

class TransferDriverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TestApp();
        // A zero turnaround makes the simulated radio reply at once, so a full read fits inside
        // the 3000 ms deadlines below.
        radio.TurnaroundMs = 0;
        pty = std::make_unique<SimPty>(SimRadioPeer(radio, false));
        ASSERT_TRUE(pty->Open());
        // Connected before any Start so no signal is missed; result holds the latest
        // TransferResult and finishedCount counts every emission.
        QObject::connect(&driver, &TransferDriver::TransferFinished,
                         [this](const TransferResult& r) {
                             ++finishedCount;
                             result = r;
                         });
        QObject::connect(&driver, &TransferDriver::ProgressChanged,
                         [this](int percent) { progress.push_back(percent); });
    }

    link::SimRadio radio;
    std::unique_ptr<SimPty> pty;
    link::LinkSession session;
    Recorder reporter;
    // Supplies "77", the password the first test sets on the radio, and counts how often it is
    // asked.
    FixedPasswordAsker passwords{std::string("77")};
    // Declared after session, reporter and passwords because it takes them in its constructor, and
    // members are built in declaration order.
    TransferDriver driver{session, reporter, passwords};
    std::optional<TransferResult> result;
    int finishedCount = 0;
    std::vector<int> progress;
};

TEST_F(TransferDriverTest, FullReadReportsRisingProgressAndFinishesOnce) {
    radio.SetPassword("77");
    ASSERT_TRUE(driver.Start(pty->SlavePath(), link::OpKind::OpReadAll, {}));
    EXPECT_TRUE(driver.IsRunning());
    // A second Start while a transfer runs is refused.
    EXPECT_FALSE(driver.Start(pty->SlavePath(), link::OpKind::OpReadAll, {}));  // one at a time
    ASSERT_TRUE(RunUntil([&] { return result.has_value(); }, 3000));
    EXPECT_TRUE(result->Success);
    EXPECT_EQ(result->Outcome, link::Outcome::Completed);
    ASSERT_TRUE(result->Notice.has_value());
    EXPECT_EQ(passwords.AskedCount, 1);
    EXPECT_EQ(session.ProgPassword, "77");
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 100);
    EXPECT_FALSE(driver.Port().IsOpen());
    // A byte read into the engine's memory must match the same address in the simulated radio.
    EXPECT_EQ(driver.Engine().Mem()[0x0100], radio.Mem[0x0100]);
    // The predicate never holds, so this only runs the loop 50 ms longer; a late second
    // TransferFinished would then show in the count.
    RunUntil([] { return false; }, 50);
    EXPECT_EQ(finishedCount, 1);
}

TEST_F(TransferDriverTest, AbortEndsTheTransferAndClosesThePort) {
    // Silent with Times -1 means reads at 0x0200 are never answered, so the transfer stalls there
    // until aborted.
    radio.AddFault(link::SimFaultRule{.Fault = link::SimFault::Silent,
                                      .On = link::SimRequest::Read,
                                      .Address = 0x0200,
                                      .Times = -1});
    ASSERT_TRUE(driver.Start(pty->SlavePath(), link::OpKind::OpReadAll, {}));
    // Waits for progress past 5% so the abort lands in the middle of a transfer.
    ASSERT_TRUE(RunUntil([&] { return !progress.empty() && progress.back() > 5; }, 3000));
    driver.Abort();
    // The result is already set when Abort returns, with no event loop run in between.
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->Success);
    EXPECT_EQ(result->Outcome, link::Outcome::Aborted);
    EXPECT_FALSE(driver.IsRunning());
    EXPECT_FALSE(driver.Port().IsOpen());
}

TEST_F(TransferDriverTest, LostPortEndsTheTransferWithItsCause) {
    // HangUp on the read at 0x0400 drops the link; the result names PortFault::Lost as the cause.
    radio.AddFault(link::SimFaultRule{
        .Fault = link::SimFault::HangUp, .On = link::SimRequest::Read, .Address = 0x0400});
    ASSERT_TRUE(driver.Start(pty->SlavePath(), link::OpKind::OpReadAll, {}));
    ASSERT_TRUE(RunUntil([&] { return result.has_value(); }, 1000));
    EXPECT_EQ(result->Outcome, link::Outcome::Aborted);
    EXPECT_EQ(result->PortFault, PortFault::Lost);
    EXPECT_FALSE(driver.Port().IsOpen());
}

TEST_F(TransferDriverTest, PortThatCannotOpenShowsTheMessageAndDoesNotStart) {
    // A path that cannot be opened makes Start return false after exactly one CannotOpenPort
    // message, and no TransferFinished is emitted.
    EXPECT_FALSE(driver.Start("/dev/veloran-missing", link::OpKind::OpReadInfo, {}));
    ASSERT_EQ(reporter.Shown.size(), 1u);
    EXPECT_EQ(reporter.Shown[0].FirstId(), msg::CannotOpenPort);
    EXPECT_FALSE(result.has_value());
    EXPECT_FALSE(driver.IsRunning());
}

}  // namespace
}  // namespace veloran::platform
