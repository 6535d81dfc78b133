/*
 * Tests LinkCheckDriver against a simulated radio reached through a pseudo-terminal, counting the
 * Answered, Done and Failed signals it emits. Each test builds the sim and its pty, passes the
 * slave path to Start, then runs the Qt event loop through RunUntil until the expected signal has
 * been counted.
 */
#include "platform/link_check_driver.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "link/sim_radio.h"
#include "platform/sim_pty.h"
#include "qt_app.h"

namespace veloran::platform {
namespace {

using veloran::testing::RunUntil;
using veloran::testing::TestApp;

struct Signals {
    int Answered = 0;
    int Done = 0;
    int Failed = 0;
};

// Each signal bumps its own counter in seen, which the tests then read after the event loop
// returns.
void Watch(LinkCheckDriver& driver, Signals& seen) {
    QObject::connect(&driver, &LinkCheckDriver::Answered, [&seen] { ++seen.Answered; });
    QObject::connect(&driver, &LinkCheckDriver::Done, [&seen] { ++seen.Done; });
    QObject::connect(&driver, &LinkCheckDriver::Failed, [&seen] { ++seen.Failed; });
}

TEST(LinkCheckDriverTest, RadioThatAnswersEndsTheCheck) {
    TestApp();
    link::SimRadio radio;
    radio.EchoingCable = true;
    SimPty pty(SimRadioPeer(radio, false));
    ASSERT_TRUE(pty.Open());
    bool echoOff = true;
    LinkCheckDriver driver(echoOff);
    Signals seen;
    Watch(driver, seen);
    ASSERT_TRUE(driver.Start(pty.SlavePath()));
    ASSERT_TRUE(RunUntil([&] { return seen.Done > 0; }, 2000));
    EXPECT_EQ(seen.Answered, 1);
    EXPECT_EQ(seen.Failed, 0);
}

TEST(LinkCheckDriverTest, SilentRadioFailsAfterFourSends) {
    TestApp();
    link::SimRadio radio;
    // Times = -1 keeps the Silent fault for every request, so no send is ever answered.
    radio.AddFault(link::SimFaultRule{.Fault = link::SimFault::Silent, .Times = -1});
    SimPty pty(SimRadioPeer(radio, false));
    ASSERT_TRUE(pty.Open());
    bool echoOff = true;
    LinkCheckDriver driver(echoOff);
    Signals seen;
    Watch(driver, seen);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(driver.Start(pty.SlavePath()));
    ASSERT_TRUE(RunUntil([&] { return seen.Failed > 0; }, 2000));
    // Four sends at 150 ms each take at least 4 × 150 = 600 ms; the 20 ms margin allows for timer
    // slack.
    EXPECT_GE(clock.elapsed(), 4 * 150 - 20);
    EXPECT_EQ(seen.Answered, 0);
}

TEST(LinkCheckDriverTest, MissingPortCannotStart) {
    TestApp();
    bool echoOff = true;
    LinkCheckDriver driver(echoOff);
    EXPECT_FALSE(driver.Start("/dev/veloran-missing"));
    // After a failed Start, the cause is kept in the port's LastFault.
    EXPECT_EQ(driver.Port().LastFault(), PortFault::NotFound);
}

}  // namespace
}  // namespace veloran::platform
