/*
 * The initial setup dialog that checks the link to a radio. It lists serial devices as numbered
 * ports, lets the user pick one, and on OK starts the link check driver on that device. The
 * driver's Done signal accepts the dialog, while a failure or a lost port is reported through the
 * reporter and the dialog stays open. A timer re-lists the devices, refills the list only when the
 * device paths change, and keeps the chosen device selected by its path. A simulated radio can be
 * started and listed as one more device, and the caller may take it after the dialog ends.
 */
#include "ui/link_check_window.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "codec/message_ids.h"
#include "link/link_check.h"
#include "link/port_name.h"
#include "platform/serial_port.h"
#include "ui/ui_text.h"

namespace veloran::ui {

namespace {

// Compares only the device paths, pair by pair; lists that differ in length or order count as
// different, and descriptions are ignored.
bool SamePaths(const std::vector<platform::SerialDevice>& a,
               const std::vector<platform::SerialDevice>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const auto& x, const auto& y) { return x.Path == y.Path; });
}

}  // namespace

LinkCheckWindow::LinkCheckWindow(bool& echoOff, int portNo, model::Reporter& reporter,
                                 QWidget* parent, DeviceLister lister)
    : QDialog(parent),
      m_reporter(reporter),
      m_portNo(portNo),
      m_lister(std::move(lister)),
      m_driver(echoOff) {
    // When no lister is given, the platform's own serial device listing is used.
    if (!m_lister) {
        m_lister = [] { return platform::ListSerialDevices(); };
    }
    setObjectName("FrmInitialSetup");
    setWindowTitle(Text(msg::InitialSetupCaption));

    m_instructions = new QPlainTextEdit(this);
    m_instructions->setObjectName("TextInstructions");
    m_instructions->setReadOnly(true);
    m_instructions->setAccessibleName(windowTitle());
    m_instructions->setPlainText(Text(msg::LinkInstructions) + "\n\n" + Text(msg::LinkStep1) +
                                 "\n" + Text(msg::LinkStep2) + "\n" + Text(msg::LinkStep3) + "\n" +
                                 Text(msg::LinkStep4));
    m_instructions->setMinimumSize(520, m_instructions->fontMetrics().lineSpacing() * 8);

    m_list = new QComboBox(this);
    m_list->setObjectName("ComboComPort");
    m_list->setMinimumWidth(120);
    m_list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* label = new QLabel(Text(msg::InitialSetupComPort), this);
    label->setBuddy(m_list);
    // activated fires only on a user's choice, not on setCurrentIndex in Refresh; an index of -1
    // becomes no selection.
    connect(m_list, &QComboBox::activated, this, [this](int index) {
        m_portNo = link::PortNoOfSelection(
            m_ports, index < 0 ? std::nullopt : std::optional<std::size_t>(index));
    });

    m_ok = new QPushButton(Text(msg::InitialSetupOk), this);
    m_ok->setObjectName("CommandOK");
    m_ok->setDefault(true);
    m_cancel = new QPushButton(Text(msg::InitialSetupCancel), this);
    m_cancel->setObjectName("CommandCancel");
    connect(m_ok, &QPushButton::clicked, this, &LinkCheckWindow::RunCheck);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_simulate = new QPushButton(Text(msg::UseSimulatedRadio), this);
    m_simulate->setObjectName("CommandSimulatedRadio");
    m_simulate->setAutoDefault(false);
    connect(m_simulate, &QPushButton::clicked, this, &LinkCheckWindow::UseSimulatedRadio);

    // m_answered is cleared again by RunCheck before each start.
    connect(&m_driver, &platform::LinkCheckDriver::Answered, this, [this] { m_answered = true; });
    connect(&m_driver, &platform::LinkCheckDriver::Done, this, [this] { accept(); });
    connect(&m_driver, &platform::LinkCheckDriver::Failed, this, [this] {
        m_reporter.Show(model::Message::Numbered(msg::CommunicationErrorTitle, model::Icon::None,
                                                 model::Buttons::Ok));
    });
    connect(&m_driver, &platform::LinkCheckDriver::PortLost, this, [this] {
        m_reporter.Show(
            platform::PortLostMessage(m_driver.Port().DevicePath(), m_driver.Port().FaultDetail()));
    });

    auto* portRow = new QHBoxLayout;
    portRow->addWidget(label);
    portRow->addWidget(m_list, 1);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(m_simulate);
    buttonRow->addStretch();
    buttonRow->addWidget(m_ok);
    buttonRow->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_instructions, 1);
    layout->addLayout(portRow);
    layout->addLayout(buttonRow);

    // The list is filled once right away, so it is not empty until the first timer tick.
    Refresh();
    m_refresh.setInterval(link::kPortListRefreshMs);
    connect(&m_refresh, &QTimer::timeout, this, &LinkCheckWindow::Refresh);
    m_refresh.start();
}

void LinkCheckWindow::Refresh() {
    std::vector<platform::SerialDevice> devices = m_lister();
    // The lister does not report the simulated radio, so it is appended as the last device.
    if (m_simulated) {
        devices.push_back(platform::SerialDevice{m_simulated->DevicePath().toStdString(),
                                                 std::string(platform::kSimDeviceDescription),
                                                 {}});
    }
    // The first call always counts as a change because m_listed is still false.
    const bool changed = !m_listed || !SamePaths(devices, m_devices);
    std::string selectedPath;
    const int current = m_list->currentIndex();
    // The selected path is read from the previous list, before m_devices is replaced, so the same
    // device can be found again by path.
    if (m_listed && current >= 0 && static_cast<std::size_t>(current) < m_devices.size()) {
        selectedPath = m_devices[static_cast<std::size_t>(current)].Path;
    }
    m_devices = std::move(devices);
    m_listed = true;
    if (changed) {
        // Refill and select as on load. An unchanged list is left alone, so that an open popup
        // stays open and the user's choice stands.
        m_ports = platform::PortNamesOf(m_devices);
        // Blocks the list's signals while it is cleared and refilled.
        const QSignalBlocker block(m_list);
        m_list->clear();
        std::optional<std::size_t> kept;
        for (std::size_t i = 0; i < m_ports.size(); ++i) {
            // Each entry reads the port name, an em dash, then the device's text.
            m_list->addItem(QString::fromStdString(m_ports[i]) + QString::fromUtf8(" \u2014 ") +
                            DeviceText(m_devices[i]));
            if (!selectedPath.empty() && m_devices[i].Path == selectedPath) {
                kept = i;
            }
        }
        if (kept) {
            // The device chosen stays chosen; its number may have changed.
            m_list->setCurrentIndex(static_cast<int>(*kept));
            m_portNo = link::PortNoOfSelection(m_ports, kept);
        } else if (m_portNo > 0) {
            std::optional<std::size_t> entry = link::SelectPortEntry(m_ports, m_portNo);
            m_list->setCurrentIndex(entry ? static_cast<int>(*entry) : -1);
            m_portNo = link::PortNoOfSelection(m_ports, entry);
        } else {
            m_list->setCurrentIndex(-1);
        }
    }
    // Tooltips are rewritten on every call, even when the list was kept, so a changed description
    // shows without a refill.
    for (int i = 0; i < m_list->count(); ++i) {
        m_list->setItemData(i, DeviceText(m_devices[static_cast<std::size_t>(i)]), Qt::ToolTipRole);
    }
}

void LinkCheckWindow::RunCheck() {
    // With no port chosen, the first port is tried.
    if (m_portNo <= 0) {
        m_portNo = 1;
    }
    // COMn is the n-th device of the list the window shows.
    QString port = QString::fromStdString(link::PortName(m_portNo));
    m_checked.clear();
    // For m_portNo 3 and five listed devices, the path of m_devices[2] is opened and kept in
    // m_checked. A number beyond the list opens the port name itself and leaves m_checked empty.
    if (static_cast<std::size_t>(m_portNo) <= m_devices.size()) {
        m_checked = m_devices[static_cast<std::size_t>(m_portNo) - 1].Path;
        port = QString::fromStdString(m_checked);
    }
    m_answered = false;
    if (!m_driver.Start(port)) {
        // The fixed text, then why the port cannot be opened and how to fix it.
        model::Message message = model::Message::Numbered(
            msg::InitialSetupCannotOpenPort, model::Icon::Critical, model::Buttons::Ok);
        const platform::SerialPort& serial = m_driver.Port();
        const std::optional<std::string> device = platform::ResolvePort(port.toStdString());
        // The driver's recorded fault is used only when its port is the device the name resolves
        // to; otherwise the reason given is that the port was not found.
        const bool opened = device && serial.DevicePath() == QString::fromStdString(*device);
        for (auto& piece :
             platform::PortOpenReason(opened ? serial.LastFault() : platform::PortFault::NotFound,
                                      device ? QString::fromStdString(*device) : port,
                                      opened ? serial.FaultDetail() : QString())) {
            message.Pieces.push_back(std::move(piece));
        }
        m_reporter.Show(message);
    }
}

void LinkCheckWindow::UseSimulatedRadio() {
    if (!m_simulated) {
        auto radio = std::make_unique<platform::SimulatedRadio>();
        // If the simulated radio cannot start, it is discarded and an error is shown, so the next
        // press tries again.
        if (!radio->Start()) {
            m_reporter.Show(model::Message::Literal(std::string(link::kCannotOpenPortText),
                                                    model::Icon::Critical, model::Buttons::Ok));
            return;
        }
        m_simulated = std::move(radio);
        // Refresh puts the new device into the list before the search below looks for it.
        Refresh();
    }
    const std::string path = m_simulated->DevicePath().toStdString();
    // The simulated device is found by path, then selected and checked at once.
    for (std::size_t i = 0; i < m_ports.size(); ++i) {
        if (m_devices[i].Path == path) {
            m_list->setCurrentIndex(static_cast<int>(i));
            m_portNo = link::PortNoOfSelection(m_ports, i);
            RunCheck();
            return;
        }
    }
}

std::string LinkCheckWindow::Device() const {
    // Empty when no listed device was checked; otherwise the stable name of the checked path.
    return m_checked.empty() ? std::string() : platform::StableDeviceName(m_checked);
}

bool LinkCheckWindow::UsesSimulatedRadio() const {
    // True only when the device last checked is the simulated radio's.
    return m_simulated && !m_checked.empty() &&
           m_checked == m_simulated->DevicePath().toStdString();
}

std::unique_ptr<platform::SimulatedRadio> LinkCheckWindow::TakeSimulatedRadio() {
    // Moves ownership to the caller; afterwards UsesSimulatedRadio is false and Refresh no longer
    // lists that device.
    return std::move(m_simulated);
}

void LinkCheckWindow::done(int result) {
    // Accept and reject both end here, so the timer and the driver stop however the dialog closes.
    m_refresh.stop();
    m_driver.Stop();
    QDialog::done(result);
}

}  // namespace veloran::ui
