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
    int answered = 0;
    int done = 0;
    int failed = 0;
};

void Watch(LinkCheckDriver& driver, Signals& seen) {
    QObject::connect(&driver, &LinkCheckDriver::Answered, [&seen] { ++seen.answered; });
    QObject::connect(&driver, &LinkCheckDriver::Done, [&seen] { ++seen.done; });
    QObject::connect(&driver, &LinkCheckDriver::Failed, [&seen] { ++seen.failed; });
}

TEST(LinkCheckDriverTest, RadioThatAnswersEndsTheCheck) {
    TestApp();
    link::SimRadio radio;
    radio.echoingCable = true;
    SimPty pty(SimRadioPeer(radio, false));
    ASSERT_TRUE(pty.Open());
    bool echoOff = true;
    LinkCheckDriver driver(echoOff);
    Signals seen;
    Watch(driver, seen);
    ASSERT_TRUE(driver.Start(pty.SlavePath()));
    ASSERT_TRUE(RunUntil([&] { return seen.done > 0; }, 2000));
    EXPECT_EQ(seen.answered, 1);
    EXPECT_EQ(seen.failed, 0);
}

TEST(LinkCheckDriverTest, SilentRadioFailsAfterFourSends) {
    TestApp();
    link::SimRadio radio;
    radio.AddFault(link::SimFaultRule{.fault = link::SimFault::Silent, .times = -1});
    SimPty pty(SimRadioPeer(radio, false));
    ASSERT_TRUE(pty.Open());
    bool echoOff = true;
    LinkCheckDriver driver(echoOff);
    Signals seen;
    Watch(driver, seen);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(driver.Start(pty.SlavePath()));
    ASSERT_TRUE(RunUntil([&] { return seen.failed > 0; }, 2000));
    EXPECT_GE(clock.elapsed(), 4 * 150 - 20);
    EXPECT_EQ(seen.answered, 0);
}

TEST(LinkCheckDriverTest, MissingPortCannotStart) {
    TestApp();
    bool echoOff = true;
    LinkCheckDriver driver(echoOff);
    EXPECT_FALSE(driver.Start("/dev/veloran-missing"));
    EXPECT_EQ(driver.Port().LastFault(), PortFault::NotFound);
}

}  // namespace
}  // namespace veloran::platform
