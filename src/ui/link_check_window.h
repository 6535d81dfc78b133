#pragma once
/// The first-run link check window ("Initial Setup"): proves that a radio answers on the chosen
/// port before the program is used. Shown modally at start-up while IsFirstRun is set.

#include <QDialog>
#include <QTimer>
#include <optional>
#include <string>
#include <vector>

#include "model/report.h"
#include "platform/link_check_driver.h"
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
/// cannot be opened shows "Cannot Open Communication Port." (error icon), four unanswered sends
/// "Communication Error!", both through the reporter, and the window stays open for another try.
/// When the radio answers the window closes itself 100 ms later, accepted: the caller clears
/// IsFirstRun and writes PortNo() to comPort. "&Cancel" (or closing the window) rejects it.
/// The port is closed when the window closes.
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

    QComboBox* PortList() const { return m_list; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    QPlainTextEdit* Instructions() const { return m_instructions; }
    platform::LinkCheckDriver& Driver() { return m_driver; }
    /// Re-reads the devices (the refresh timer calls it every second).
    void Refresh();

  protected:
    void done(int result) override;

  private:
    void RunCheck();

    model::Reporter& m_reporter;
    int m_portNo;
    DeviceLister m_lister;
    std::vector<platform::SerialDevice> m_devices;
    std::vector<std::string> m_ports;
    platform::LinkCheckDriver m_driver;
    bool m_answered = false;
    bool m_listed = false;  ///< the list has been filled once
    QPlainTextEdit* m_instructions = nullptr;
    QComboBox* m_list = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QTimer m_refresh;
};

}  // namespace veloran::ui
