// The port dialog: present ports, the remembered device, refreshes, and how devices are named.

#include "ui/port_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <fstream>
#include <string>
#include <vector>

#include "common/test_files.h"
#include "dialog_test_support.h"
#include "shell/lang_text.h"
#include "ui/link_check_window.h"
#include "ui_app.h"

namespace veloran::ui {
namespace {

using dialogtest::Click;
using dialogtest::Devices;
using dialogtest::DialogsTest;
using dialogtest::kProgramFolder;
using uitest::RunUntil;

TEST_F(DialogsTest, PortDialogEnablesThePresentPortsAndSelectsPortNo) {
    struct Case {
        const char* Name;
        int Devices;
        int PortNo;
        int EnabledUpTo;
        int Selected;
        int Chosen;
        const char* Line;
    };
    // Device k is /dev/ttyUSB(k-1). With three devices COM1 to COM3 are enabled and PortNo 2 shows
    // /dev/ttyUSB1. Twenty devices still enable only the sixteen choices. A PortNo of 20 has no
    // choice to select, so SelectedChoice is 0 while ChosenPort stays 20 and the line names the
    // port.
    const Case cases[] = {
        {"three devices", 3, 2, 3, 2, 2, "/dev/ttyUSB1 (USB UART)"},
        {"port 12 present", 12, 12, 12, 12, 12, "/dev/ttyUSB11 (USB UART)"},
        {"twenty devices enable all sixteen", 20, 1, 16, 1, 1, "/dev/ttyUSB0 (USB UART)"},
        {"no device", 0, 1, 0, 1, 1, ""},
        {"PortNo above 16 selects nothing and is kept", 20, 20, 16, 0, 20, "Port: COM20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The lister is called while the dialog is built, so the enabled choices match c.Devices
        // before any refresh.
        PortDialog dialog(c.PortNo, nullptr, [&] { return Devices(c.Devices); });
        EXPECT_EQ(dialog.windowTitle(), "Communication Port");
        for (int k = 1; k <= 16; ++k) {
            EXPECT_EQ(dialog.Choice(k)->text(), "COM" + QString::number(k));
            EXPECT_EQ(dialog.Choice(k)->isEnabled(), k <= c.EnabledUpTo) << k;
        }
        EXPECT_EQ(dialog.SelectedChoice(), c.Selected);
        EXPECT_EQ(dialog.ChosenPort(), c.Chosen);
        EXPECT_EQ(dialog.DeviceLine()->text(), c.Line);
        // The first choice's tooltip names the first device, and is only checked when a port is
        // present.
        if (c.EnabledUpTo > 0) {
            EXPECT_EQ(dialog.Choice(1)->toolTip(), "/dev/ttyUSB0 (USB UART)");
        }
    }
}

TEST_F(DialogsTest, PortListsNameWhatEachDeviceIs) {
    struct Case {
        const char* Name;
        platform::SerialDevice Device;
        const char* Text;
    };
    // The path comes first, then in brackets the maker and the product. The maker is not repeated
    // when the product already begins with it. Ids are printed as four lowercase hex digits, so
    // 0x403 becomes 0403. The serial number follows SN, trimmed, so " 7 " gives "SN 7". With none
    // of these only the path is shown.
    const Case cases[] = {
        {"USB adapter: maker and product",
         {"/dev/ttyUSB0", "FT232R USB UART", "FTDI"},
         "/dev/ttyUSB0 (FTDI FT232R USB UART)"},
        {"product that names its maker",
         {"/dev/ttyUSB1", "Silicon Labs CP210x UART Bridge", "Silicon Labs"},
         "/dev/ttyUSB1 (Silicon Labs CP210x UART Bridge)"},
        {"maker only", {"/dev/ttyACM0", "", "Arduino"}, "/dev/ttyACM0 (Arduino)"},
        {"on-board port", {"/dev/ttyS0", "", ""}, "/dev/ttyS0"},
        {"simulated radio", {"/dev/pts/3", "simulated radio", ""}, "/dev/pts/3 (simulated radio)"},
        {"USB adapter with its ids and serial number",
         {"/dev/ttyUSB0", "USB Serial", "QinHeng Electronics", 0x1a86, 0x7523, "A50285BI"},
         "/dev/ttyUSB0 (QinHeng Electronics USB Serial, 1a86:7523, SN A50285BI)"},
        {"ids without a serial number, small ids padded",
         {"/dev/ttyUSB2", "", "", 0x403, 0x6001, ""},
         "/dev/ttyUSB2 (0403:6001)"},
        {"serial number alone", {"/dev/ttyACM1", "", "", 0, 0, " 7 "}, "/dev/ttyACM1 (SN 7)"},
    };
    model::RecordingReporter reporter;
    bool echoOff = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto lister = [&] { return std::vector<platform::SerialDevice>{c.Device}; };
        // The link check window names its ports the same way after a "COM1 — " prefix, so one
        // lister checks both places.
        LinkCheckWindow window(echoOff, 1, reporter, nullptr, lister);
        ASSERT_EQ(window.PortList()->count(), 1);
        EXPECT_EQ(window.PortList()->itemText(0), QString::fromUtf8("COM1 \u2014 ") + c.Text);
        PortDialog dialog(1, nullptr, lister);
        EXPECT_EQ(dialog.DeviceLine()->text(), c.Text);
        EXPECT_EQ(dialog.Choice(1)->toolTip(), c.Text);
        // Beside the port, not only on the selected line: the cable is told at a glance.
        EXPECT_EQ(dialog.DeviceLabel(1)->text(), c.Text);
        // COM2 has no device in this list, so its label stays empty.
        EXPECT_EQ(dialog.DeviceLabel(2)->text(), "");
    }
    // The simulated radio is named in the language in force.
    shell::SetLangFile(kProgramFolder / "language" / "chinese.ini");
    LinkCheckWindow window(echoOff, 1, reporter, nullptr, [] {
        return std::vector<platform::SerialDevice>{{"/dev/pts/3", "simulated radio", ""}};
    });
    EXPECT_TRUE(window.PortList()->itemText(0).endsWith(QString::fromUtf8("(模拟电台)")));
    EXPECT_EQ(DeviceText({"/dev/ttyUSB0", "", "", 0x1a86, 0x7523, "12"}),
              QString::fromUtf8("/dev/ttyUSB0 (1a86:7523, 序列号 12)"));
}

TEST_F(DialogsTest, PortDialogOpensOnTheRememberedDeviceWhereverItIsNow) {
    testfiles::ScratchDir dir;
    // Each device gets a real one-line file in the scratch folder, so its path exists on disk.
    const auto device = [&](const char* name) {
        std::ofstream(dir.path() / name).put('\n');
        return (dir.path() / name).string();
    };
    const std::string chosen = device("ttyUSB0");
    const std::string other = device("ttyUSB1");
    std::vector<platform::SerialDevice> devices{{other, "CP2102", "Silicon Labs"},
                                                {chosen, "FT232R USB UART", "FTDI"}};
    // PortNo 1 was the device when it was chosen; another device took COM1 since.
    PortDialog dialog(
        1, nullptr, [&] { return devices; }, chosen);
    EXPECT_EQ(dialog.SelectedChoice(), 2);
    EXPECT_EQ(dialog.ChosenPort(), 2);
    EXPECT_EQ(dialog.ChosenDevice(), chosen);
    Click(dialog.Choice(1));
    EXPECT_EQ(dialog.ChosenPort(), 1);
    EXPECT_EQ(dialog.ChosenDevice(), other);
    // A remembered device that is gone: PortNo is selected, and OK on it keeps the device.
    PortDialog gone(
        1, nullptr, [&] { return std::vector<platform::SerialDevice>{}; }, chosen);
    EXPECT_EQ(gone.SelectedChoice(), 1);
    EXPECT_EQ(gone.ChosenDevice(), chosen);
}

TEST_F(DialogsTest, PortDialogKeepsTheSelectionAcrossARefresh) {
    int count = 4;
    PortDialog dialog(1, nullptr, [&] { return Devices(count); });
    dialog.Choice(4)->click();
    EXPECT_EQ(dialog.ChosenPort(), 4);
    EXPECT_EQ(dialog.DeviceLabel(4)->text(), "/dev/ttyUSB3 (USB UART)");
    count = 2;  // the adapter of COM4 is unplugged
    // COM4 is disabled and its label cleared, yet it stays checked, so a refresh never moves the
    // user's choice to another port; when six devices return, ChosenPort is still 4.
    dialog.Refresh();
    EXPECT_FALSE(dialog.Choice(4)->isEnabled());
    EXPECT_EQ(dialog.DeviceLabel(4)->text(), "");
    EXPECT_TRUE(dialog.Choice(4)->isChecked());
    count = 6;
    dialog.Refresh();
    EXPECT_TRUE(dialog.Choice(6)->isEnabled());
    EXPECT_EQ(dialog.ChosenPort(), 4);
}

TEST_F(DialogsTest, PortDialogRefreshesEverySecond) {
    int calls = 0;
    // Each listing returns one more device than the one before, so COM2 is only enabled by a later
    // call. The wait of up to 2500 ms leaves margin over a one-second refresh.
    PortDialog dialog(1, nullptr, [&] {
        ++calls;
        return Devices(calls);
    });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(RunUntil([&] { return dialog.Choice(2)->isEnabled(); }, 2500));
    EXPECT_GE(calls, 2);
}

}  // namespace
}  // namespace veloran::ui
