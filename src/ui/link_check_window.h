#pragma once
/// The first-run link check window ("Initial Setup"): proves that a radio answers on the chosen
/// port before the program is used. Shown modally at start-up while IsFirstRun is set.

#include <QDialog>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/report.h"
#include "platform/link_check_driver.h"
#include "platform/simulated_radio.h"
#include "ui/port_dialog.h"

class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace veloran::ui {

/// The instruction box shows message 9054, an empty line and messages 9050 to 9053; the list
/// "Com Port" holds COM1..COMk for the k serial devices present (refreshed every second, the
/// selection following the rules of the check: the entry COM + PortNo, else the first entry;
/// nothing when the list is empty or PortNo is 0 or less). Choosing an entry sets PortNo to its
/// number. "&OK" opens the chosen port (COM1 when none) and sends the entry frame: a port that
/// cannot be opened shows "Cannot Open Communication Port." (error icon) followed by the reason and
/// its fix (platform::PortOpenReason), four unanswered sends
/// "Communication Error!", both through the reporter, and the window stays open for another try.
/// When the radio answers the window closes itself 100 ms later, accepted: the caller clears
/// IsFirstRun and writes PortNo() to comPort and Device() beside it. "&Cancel" (or closing the
/// window) rejects it. The port is closed when the window closes.
///
/// Each entry of the list names its device ("COM1 — /dev/ttyUSB0 (FTDI FT232R USB UART)",
/// see DeviceText). When the list changes while the window is open, the device selected stays
/// selected wherever it moves (PortNo follows it).
///
/// Without a radio the program can be tried with a simulated radio: the button 22010 starts one
/// inside the program (platform::SimulatedRadio), adds it to the end of the list as a simulated
/// radio, selects it and runs the check against it, which it passes. The caller then takes it
/// (TakeSimulatedRadio) and uses it as the port for the rest of the run; nothing about it is
/// stored, so the next start asks again.
class LinkCheckWindow final : public QDialog {
    Q_OBJECT
  public:
    /// echoOff: the run's EchoOff (LinkSession::EchoOff), toggled as the transfers do.
    /// portNo: the stored PortNo. lister: the devices present (ListSerialDevices when empty).
    LinkCheckWindow(bool& echoOff, int portNo, model::Reporter& reporter, QWidget* parent = nullptr,
                    DeviceLister lister = {});

    /// Whether the radio answered.
    bool Answered() const { return m_answered; }
    /// The PortNo chosen (to store when the radio answered).
    int PortNo() const { return m_portNo; }
    /// The device the check ran on, by its stable name (platform::StableDeviceName); empty
    /// before a check.
    std::string Device() const;
    /// Whether the check ran on the simulated radio of the button 22010.
    bool UsesSimulatedRadio() const;
    /// The simulated radio started by the button 22010, for the caller to keep (null when none).
    std::unique_ptr<platform::SimulatedRadio> TakeSimulatedRadio();

    QComboBox* PortList() const { return m_list; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    QPushButton* SimulatedRadioButton() const { return m_simulate; }
    QPlainTextEdit* Instructions() const { return m_instructions; }
    platform::LinkCheckDriver& Driver() { return m_driver; }
    /// Re-reads the devices (the refresh timer calls it every second).
    void Refresh();

  protected:
    void done(int result) override;

  private:
    void RunCheck();
    void UseSimulatedRadio();

    model::Reporter& m_reporter;
    int m_portNo;
    DeviceLister m_lister;
    std::vector<platform::SerialDevice> m_devices;
    std::vector<std::string> m_ports;
    std::string m_checked;  ///< the device path of the last check
    /// Declared before the driver: the driver's port closes before the radio goes.
    std::unique_ptr<platform::SimulatedRadio> m_simulated;
    platform::LinkCheckDriver m_driver;
    bool m_answered = false;
    bool m_listed = false;  ///< the list has been filled once
    QPlainTextEdit* m_instructions = nullptr;
    QComboBox* m_list = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_simulate = nullptr;
    QTimer m_refresh;
};

}  // namespace veloran::ui
