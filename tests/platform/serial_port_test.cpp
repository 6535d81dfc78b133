/*
 * Tests SerialPort against a SimPty whose far side is a callback that turns each chunk of received
 * bytes into reply chunks. The tests cover receive-threshold delivery, prompt hang-up detection
 * with an idle loop afterwards, and failed opens. They also check how a failed open is classified
 * and the user message built from the fault. Each test runs the shared Qt application's event loop
 * through RunUntil until a port signal sets a flag.
 */
#include "platform/serial_port.h"
#include "codec/message_ids.h"

#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "platform/sim_pty.h"
#include "qt_app.h"

namespace veloran::platform {
namespace {

using veloran::testing::RunUntil;
using veloran::testing::TestApp;

// CPU time used by the whole process, in milliseconds. Unlike wall time, it only grows while the
// process is actually busy.
double ProcessCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

/// A far side that answers every chunk with its bytes reversed, or hangs up on "BYE".
std::vector<PeerChunk> ReversePeer(const QByteArray& received) {
    if (received == "BYE") {
        // The third field set makes the pseudo-terminal hang up instead of replying.
        return {PeerChunk{0, {}, true}};
    }
    QByteArray reply;
    for (auto it = received.rbegin(); it != received.rend(); ++it) {
        reply.append(*it);
    }
    return {PeerChunk{0, reply, false}};
}

TEST(SerialPortTest, DeliversBytesOnceTheThresholdIsReached) {
    TestApp();
    // The reply comes in two chunks, "cd" later than "ab". With a threshold of 4, the first 2
    // bytes raise no Received, so exactly one event carries all of "abcd".
    SimPty sim([](const QByteArray&) {
        return std::vector<PeerChunk>{{0, "ab", false}, {20, "cd", false}};
    });
    ASSERT_TRUE(sim.Open()) << sim.ErrorText().toStdString();
    SerialPort port;
    ASSERT_TRUE(port.Open(sim.SlavePath())) << port.FaultDetail().toStdString();
    int events = 0;
    QByteArray got;
    QObject::connect(&port, &SerialPort::Received, [&] {
        ++events;
        got = port.ReadAll();
    });
    // The threshold is set before the write, so the whole reply is counted against it.
    port.SetReceiveThreshold(4);
    port.Write("x");
    ASSERT_TRUE(RunUntil([&] { return events > 0; }, 1000));
    EXPECT_EQ(got, QByteArray("abcd"));
    EXPECT_EQ(events, 1);
}

TEST(SerialPortTest, HangUpClosesThePortQuicklyAndLeavesTheLoopIdle) {
    TestApp();
    SimPty sim(ReversePeer);
    ASSERT_TRUE(sim.Open());
    SerialPort port;
    ASSERT_TRUE(port.Open(sim.SlavePath()));
    bool lost = false;
    QObject::connect(&port, &SerialPort::Lost, [&] { lost = true; });
    port.Write("BYE");
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(RunUntil([&] { return lost; }, 2000));
    // The loss must be reported within a second of the hang-up.
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.LastFault(), PortFault::Lost);

    // Nothing keeps polling a dead descriptor: half a second of event loop costs next to no CPU.
    double cpuBefore = ProcessCpuMs();
    RunUntil([] { return false; }, 500);
    EXPECT_LT(ProcessCpuMs() - cpuBefore, 100.0);
}

TEST(SerialPortTest, MissingDeviceIsReportedAsNotFound) {
    TestApp();
    SerialPort port;
    EXPECT_FALSE(port.Open("/dev/veloran-no-such-port"));
    EXPECT_EQ(port.LastFault(), PortFault::NotFound);
}

TEST(SerialPortTest, PortHeldByAnotherOpenNamesTheHolder) {
    TestApp();
    SimPty sim(ReversePeer);
    ASSERT_TRUE(sim.Open());
    SerialPort first;
    ASSERT_TRUE(first.Open(sim.SlavePath()));
    SerialPort second;
    // A second open of the same pty fails as Busy, even from the same process.
    ASSERT_FALSE(second.Open(sim.SlavePath()));
    ASSERT_EQ(second.LastFault(), PortFault::Busy);
    const model::Message message =
        PortOpenMessage(second.LastFault(), sim.SlavePath(), second.FaultDetail());
    EXPECT_EQ(message.FirstId(), msg::CannotOpenPort);
    // This very process holds it, as /proc tells.
    bool reason = false;
    bool holder = false;
    for (const auto& piece : message.Pieces) {
        reason = reason || piece.Id == msg::PortReasonBusy;
        // The holder piece must carry two arguments, the second being this process's id.
        holder = holder || (piece.Id == msg::PortHeldBy && piece.Args.size() == 2 &&
                            piece.Args[1] == std::to_string(::getpid()));
    }
    EXPECT_TRUE(reason);
    EXPECT_TRUE(holder);
}

TEST(SerialPortTest, OpenFailuresAreClassifiedByCause) {
    struct Case {
        const char* Name;
        QSerialPort::SerialPortError Error;
        bool Exists;
        bool Accessible;
        PortFault Fault;
    };
    // DeviceNotFound gives NotFound. An OpenError with the device absent is also NotFound, so a
    // missing device outranks the Qt error. A PermissionError splits on Accessible: NoPermission
    // when access is denied, Busy when access is allowed. Any other error with the device present
    // gives OpenFailed.
    const Case cases[] = {
        {"gone", QSerialPort::DeviceNotFoundError, false, false, PortFault::NotFound},
        {"vanished before open", QSerialPort::OpenError, false, false, PortFault::NotFound},
        {"no access rights", QSerialPort::PermissionError, true, false, PortFault::NoPermission},
        {"held by another program", QSerialPort::PermissionError, true, true, PortFault::Busy},
        {"other failure", QSerialPort::OpenError, true, true, PortFault::OpenFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ClassifyOpenError(c.Error, c.Exists, c.Accessible), c.Fault);
    }
}

TEST(SerialPortTest, PermissionMessageSaysHowToGetAccess) {
    model::Message message =
        PortOpenMessage(PortFault::NoPermission, "/dev/ttyUSB0", "Permission denied");
    EXPECT_EQ(message.FirstId(), msg::CannotOpenPort);
    // Joins every piece's literal text and arguments into one string, so the check can search the
    // text as the user would see it.
    std::string text;
    for (const auto& piece : message.Pieces) {
        text += piece.Literal;
        for (const auto& arg : piece.Args) {
            text += arg;
        }
    }
    // The text must name the dialout group and the device path.
    EXPECT_NE(text.find("dialout"), std::string::npos);
    EXPECT_NE(text.find("/dev/ttyUSB0"), std::string::npos);
}

}  // namespace
}  // namespace veloran::platform
