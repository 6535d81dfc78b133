// The link check window: the port list, its language, and checks against the simulated radio
// on a pseudo-terminal.

#include "ui/link_check_window.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <memory>
#include <vector>

#include "codec/message_ids.h"
#include "dialog_test_support.h"
#include "link/sim_radio.h"
#include "platform/sim_pty.h"
#include "shell/lang_text.h"
#include "ui/ui_text.h"
#include "ui_app.h"

namespace veloran::ui {
namespace {

using dialogtest::Devices;
using dialogtest::DialogsTest;
using dialogtest::kProgramFolder;
using dialogtest::PressKey;
using uitest::RunUntil;

// Ports count from 1, so the combo index is PortNo minus 1. A stored port beyond the list falls
// back to the first device, and an empty list sets PortNo to 1. PortNo 0 selects nothing and stays
// 0.
TEST_F(DialogsTest, LinkCheckListFollowsThePortRules) {
    // Devices is how many devices the lister returns, PortNo is the stored port passed in, Index
    // is the combo index expected, and PortAfter is the PortNo expected afterwards.
    struct Case {
        const char* Name;
        int Devices;
        int PortNo;
        int Index;
        int PortAfter;
    };
    const Case cases[] = {
        {"stored port listed", 3, 2, 1, 2},
        {"stored port not listed: the first", 3, 7, 0, 1},
        {"empty list", 0, 2, -1, 1},
        {"PortNo 0 selects nothing", 3, 0, -1, 0},
    };
    model::RecordingReporter reporter;
    bool echoOff = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The last argument lists the devices. It captures c by reference, so each window sees the
        // device count of its own case.
        LinkCheckWindow window(echoOff, c.PortNo, reporter, nullptr,
                               [&] { return Devices(c.Devices); });
        EXPECT_EQ(window.windowTitle(), "Initial Setup");
        EXPECT_EQ(window.PortList()->count(), c.Devices);
        EXPECT_EQ(window.PortList()->currentIndex(), c.Index);
        EXPECT_EQ(window.PortNo(), c.PortAfter);
    }
    LinkCheckWindow window(echoOff, 1, reporter, nullptr, [] { return Devices(3); });
    // The instructions are the intro, a blank line, then the four steps, one per line.
    EXPECT_EQ(window.Instructions()->toPlainText(),
              Text(msg::LinkInstructions) + "\n\n" + Text(msg::LinkStep1) + "\n" +
                  Text(msg::LinkStep2) + "\n" + Text(msg::LinkStep3) + "\n" + Text(msg::LinkStep4));
    window.PortList()->setCurrentIndex(2);
    // setCurrentIndex alone does not emit activated, so the test emits it as a user's choice
    // would. Index 2 gives port 3.
    emit window.PortList()->activated(2);
    EXPECT_EQ(window.PortNo(), 3);
}

// The choice is kept by device path, not by position: the device at index 1 moves to index 2 when
// another is inserted ahead of it.
TEST_F(DialogsTest, LinkCheckKeepsTheChosenDeviceWhenAnotherIsPluggedIn) {
    std::vector<platform::SerialDevice> devices{{"/dev/ttyUSB0", "FT232R USB UART", "FTDI"},
                                                {"/dev/ttyUSB1", "CP2102", "Silicon Labs"}};
    model::RecordingReporter reporter;
    bool echoOff = true;
    LinkCheckWindow window(echoOff, 1, reporter, nullptr, [&] { return devices; });
    window.show();
    window.PortList()->setFocus();
    // Down moves the choice from the first device (port 1) to the second (port 2).
    PressKey(window.PortList(), Qt::Key_Down);
    EXPECT_EQ(window.PortNo(), 2);
    // A new adapter comes first in the list: the chosen one is COM3 now, and stays chosen.
    devices.insert(devices.begin(), platform::SerialDevice{"/dev/ttyACM0", "", ""});
    // Refresh lists the devices again and must find the chosen path at its new index.
    window.Refresh();
    EXPECT_EQ(window.PortList()->currentIndex(), 2);
    EXPECT_EQ(window.PortNo(), 3);
    EXPECT_TRUE(window.PortList()->currentText().contains("/dev/ttyUSB1"));
}

// Each case loads a language file and expects the window's title, the port label and the button
// captions with their access keys in that language.
TEST_F(DialogsTest, LinkCheckSpeaksTheLanguageInForce) {
    struct Case {
        const char* File;
        const char* Title;
        const char* Label;
        const char* Ok;
        const char* Cancel;
    };
    const Case cases[] = {
        {"english.ini", "Initial Setup", "Com Port", "&OK", "&Cancel"},
        {"chinese.ini", "初始设置", "通信端口", "确定(&O)", "取消(&C)"},
    };
    model::RecordingReporter reporter;
    bool echoOff = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File);
        shell::SetLangFile(kProgramFolder / "language" / c.File);
        LinkCheckWindow window(echoOff, 1, reporter, nullptr, [] {
            return std::vector<platform::SerialDevice>{{"/dev/pts/987654", {}, {}}};
        });
        EXPECT_EQ(window.windowTitle(), QString::fromUtf8(c.Title));
        QStringList labels;
        // Labels are collected from all child QLabels, so the test does not depend on which label
        // holds the port caption.
        for (auto* label : window.findChildren<QLabel*>()) {
            labels << label->text();
        }
        EXPECT_TRUE(labels.contains(QString::fromUtf8(c.Label))) << labels.join("|").toStdString();
        EXPECT_EQ(window.OkButton()->text(), QString::fromUtf8(c.Ok));
        EXPECT_EQ(window.CancelButton()->text(), QString::fromUtf8(c.Cancel));
    }
    // The messages of the check come in the language in force as well.
    EXPECT_EQ(Text(msg::CommunicationErrorTitle), QString::fromUtf8("通信错误！"));
    EXPECT_EQ(Text(msg::InitialSetupCannotOpenPort), QString::fromUtf8("无法打开通信端口。"));
    // The language file is process-wide, so English is restored for the tests that follow.
    shell::SetLangFile(kProgramFolder / "language" / "english.ini");
}

// Each test gets a pseudo-terminal whose peer is the simulated radio. The lister offers only that
// terminal's slave path as the one device.
class LinkCheckWindowTest : public DialogsTest {
  protected:
    void SetUp() override {
        DialogsTest::SetUp();
        pty = std::make_unique<platform::SimPty>(platform::SimRadioPeer(radio, false));
        // ASSERT in SetUp stops the test when the pseudo-terminal cannot be opened.
        ASSERT_TRUE(pty->Open());
    }
    DeviceLister Lister() {
        // The lambda captures this and reads pty when it is called, so it must not run before
        // SetUp has made pty.
        return [this] {
            return std::vector<platform::SerialDevice>{
                {pty->SlavePath().toStdString(), "simulated radio", {}}};
        };
    }
    link::SimRadio radio;
    std::unique_ptr<platform::SimPty> pty;
    model::RecordingReporter reporter;
    bool echoOff = true;
};

// The stored port is 5 but only one device is listed, so PortNo falls back to 1 before the check
// runs.
TEST_F(LinkCheckWindowTest, RadioThatAnswersClosesTheWindowAccepted) {
    radio.EchoingCable = true;  // the acknowledge comes after the echoed request
    LinkCheckWindow window(echoOff, 5, reporter, nullptr, Lister());
    EXPECT_EQ(window.PortNo(), 1);
    // exec blocks in its own event loop, so the click is queued to fire 10 ms after that loop
    // starts.
    QTimer::singleShot(10, &window, [&] { window.OkButton()->click(); });
    EXPECT_EQ(window.exec(), QDialog::Accepted);
    EXPECT_TRUE(window.Answered());
    EXPECT_EQ(window.PortNo(), 1);
    EXPECT_TRUE(reporter.Shown.empty());
    // The port is closed again once the check has succeeded.
    EXPECT_FALSE(window.Driver().Port().IsOpen());
}

TEST_F(LinkCheckWindowTest, SilentRadioReportsCommunicationErrorAndStaysOpen) {
    radio.AddFault(link::SimFaultRule{.Fault = link::SimFault::Silent, .Times = -1});
    LinkCheckWindow window(echoOff, 1, reporter, nullptr, Lister());
    window.show();
    window.OkButton()->click();
    // The failure is reported from the event loop, not inside click, so the test polls for up to
    // 3000 ms for the first message.
    ASSERT_TRUE(RunUntil([&] { return !reporter.Shown.empty(); }, 3000));
    EXPECT_EQ(reporter.Ids(), std::vector<int>{msg::CommunicationErrorTitle});
    EXPECT_EQ(Text(msg::CommunicationErrorTitle), "Communication Error!");
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.Answered());
    window.CancelButton()->click();
    EXPECT_EQ(window.result(), QDialog::Rejected);
    // Cancelling after a failed check also leaves the port closed.
    EXPECT_FALSE(window.Driver().Port().IsOpen());
}

// The device path does not exist, so opening fails.
TEST_F(LinkCheckWindowTest, PortThatCannotOpenIsReportedAndTheWindowStays) {
    LinkCheckWindow window(echoOff, 1, reporter, nullptr, [] {
        return std::vector<platform::SerialDevice>{{"/dev/pts/987654", {}, {}}};
    });
    window.show();
    window.OkButton()->click();
    // The message is already there right after click, so the open failure is reported before click
    // returns.
    ASSERT_EQ(reporter.Shown.size(), 1u);
    EXPECT_EQ(reporter.Ids(), std::vector<int>{msg::InitialSetupCannotOpenPort});
    EXPECT_EQ(Text(msg::InitialSetupCannotOpenPort), "Cannot Open Communication Port.");
    // Followed by the device and why it cannot be opened: it is not there.
    const auto& pieces = reporter.Shown[0].Pieces;
    EXPECT_TRUE(std::any_of(pieces.begin(), pieces.end(), [](const model::TextPiece& piece) {
        return piece.Id == msg::PortReasonUnplugged;
    }));
    EXPECT_TRUE(std::any_of(pieces.begin(), pieces.end(), [](const model::TextPiece& piece) {
        return piece.Args == std::vector<std::string>{"/dev/pts/987654"};
    }));
    // The message carries the reason as a numbered piece and the device path as an argument, and
    // it uses the critical icon.
    EXPECT_EQ(reporter.Shown[0].Icon, model::Icon::Critical);
    EXPECT_TRUE(window.isVisible());
}

}  // namespace
}  // namespace veloran::ui
