#pragma once
/// The port dialog (Settings › Comm Port): chooses PortNo among COM1 to COM16.

#include <QDialog>
#include <QTimer>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "link/link_check.h"
#include "platform/ports.h"

class QButtonGroup;
class QLabel;
class QRadioButton;

namespace veloran::ui {

/// Lists the serial devices present (COMn is the n-th).
using DeviceLister = std::function<std::vector<platform::SerialDevice>()>;

/// A device as the port lists name it: its path, then in parentheses what it is: for a USB
/// adapter its maker and product as the system reports them, its vendor and product ids and its
/// serial number after message 27613 ("/dev/ttyUSB0 (FTDI FT232R USB UART, 0403:6001, SN
/// A50285BI)"), for a simulated radio message 22011; the path alone when nothing is known.
QString DeviceText(const platform::SerialDevice& device);

/// Caption 22000; a frame 22001 holding 16 choices, choice k captioned 22002 followed by k;
/// OK 9017 and Cancel 9018.
///
/// On load and every second the choices of the devices present (COM1 to COM16) are enabled and
/// the others disabled; the selected choice stays selected across a refresh, even when its device
/// is gone. Beside each enabled choice (and as its tooltip) stands what its device is
/// (DeviceText), so that the cable can be told from a built-in port; the line under the frame
/// names the device of the selected choice ("/dev/ttyUSB0 (FT232R USB UART)").
///
/// On load the choice of the device in use is selected: the remembered device's number in the
/// list when it is present (its COM number may have changed since it was chosen), else PortNo.
/// A PortNo above 16 (or below 1) has no choice: then none is selected and the line under the
/// frame names the port in use ("Port: COM20", message 12008); OK without a selection keeps
/// PortNo as it is.
class PortDialog final : public QDialog {
    Q_OBJECT
  public:
    /// lister: the devices present (platform::ListSerialDevices when empty). device: the device
    /// remembered with PortNo (platform::StableDeviceName), empty when none.
    explicit PortDialog(int portNo, QWidget* parent = nullptr, DeviceLister lister = {},
                        const std::string& device = {});

    /// The PortNo to store after OK: the selected choice's number, or the PortNo the dialog
    /// opened with when nothing is selected. The caller writes it to comPort.
    int ChosenPort() const;
    /// The device to remember with ChosenPort(): the stable name of the selected choice's device
    /// (platform::StableDeviceName); the device the dialog opened with when the selection is
    /// unchanged or its device is not present; empty when neither is known.
    std::string ChosenDevice() const;
    /// The selected choice's number, 0 when none.
    int SelectedChoice() const;
    QRadioButton* Choice(int number) const {
        return m_choices[static_cast<std::size_t>(number - 1)];
    }
    QLabel* DeviceLine() const { return m_deviceLine; }
    /// The label beside choice number (what its device is; empty when no device has the number).
    QLabel* DeviceLabel(int number) const { return m_labels[static_cast<std::size_t>(number - 1)]; }
    /// Re-reads the devices (the refresh timer calls it every second).
    void Refresh();

  private:
    void ShowDeviceLine();

    int m_portNo;
    std::string m_device;
    int m_openedWith = 0;  ///< the choice selected on load, 0 when none
    DeviceLister m_lister;
    std::vector<platform::SerialDevice> m_devices;
    std::array<QRadioButton*, link::kPortDialogChoices> m_choices{};
    std::array<QLabel*, link::kPortDialogChoices> m_labels{};
    QButtonGroup* m_group = nullptr;
    QLabel* m_deviceLine = nullptr;
    QTimer m_refresh;
};

}  // namespace veloran::ui
