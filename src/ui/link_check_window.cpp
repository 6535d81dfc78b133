#include "ui/link_check_window.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "link/link_check.h"
#include "link/port_name.h"
#include "platform/serial_port.h"
#include "ui/ui_text.h"

namespace veloran::ui {

namespace {

// The window's own texts; their English texts are the captions the window always had.
constexpr int kMsgInitialSetupCaption = 22100;  // "Initial Setup"
constexpr int kMsgComPortLabel = 22101;         // "Com Port"
constexpr int kMsgInitialSetupOk = 22102;       // "&OK"
constexpr int kMsgInitialSetupCancel = 22103;   // "&Cancel"
constexpr int kMsgCommunicationError = 22104;   // "Communication Error!"
constexpr int kMsgCannotOpenPort = 22105;       // "Cannot Open Communication Port."

}  // namespace

LinkCheckWindow::LinkCheckWindow(bool& echoOff, int portNo, model::Reporter& reporter,
                                 QWidget* parent, DeviceLister lister)
    : QDialog(parent),
      m_reporter(reporter),
      m_portNo(portNo),
      m_lister(std::move(lister)),
      m_driver(echoOff) {
    if (!m_lister) {
        m_lister = [] { return platform::ListSerialDevices(); };
    }
    setObjectName("frmInitialSetup");
    setWindowTitle(Text(kMsgInitialSetupCaption));

    m_instructions = new QPlainTextEdit(this);
    m_instructions->setObjectName("txtInstructions");
    m_instructions->setReadOnly(true);
    m_instructions->setPlainText(Text(9054) + "\n\n" + Text(9050) + "\n" + Text(9051) + "\n" +
                                 Text(9052) + "\n" + Text(9053));
    m_instructions->setMinimumSize(520, m_instructions->fontMetrics().lineSpacing() * 8);

    m_list = new QComboBox(this);
    m_list->setObjectName("cboComPort");
    m_list->setMinimumWidth(120);
    auto* label = new QLabel(Text(kMsgComPortLabel), this);
    label->setBuddy(m_list);
    connect(m_list, &QComboBox::activated, this, [this](int index) {
        m_portNo = link::PortNoOfSelection(
            m_ports, index < 0 ? std::nullopt : std::optional<std::size_t>(index));
    });

    m_ok = new QPushButton(Text(kMsgInitialSetupOk), this);
    m_ok->setObjectName("cmdOK");
    m_ok->setDefault(true);
    m_cancel = new QPushButton(Text(kMsgInitialSetupCancel), this);
    m_cancel->setObjectName("cmdCancel");
    connect(m_ok, &QPushButton::clicked, this, &LinkCheckWindow::RunCheck);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    connect(&m_driver, &platform::LinkCheckDriver::Answered, this, [this] { m_answered = true; });
    connect(&m_driver, &platform::LinkCheckDriver::Done, this, [this] { accept(); });
    connect(&m_driver, &platform::LinkCheckDriver::Failed, this, [this] {
        m_reporter.Show(model::Message::Numbered(kMsgCommunicationError, model::Icon::None,
                                                 model::Buttons::Ok));
    });
    connect(&m_driver, &platform::LinkCheckDriver::PortLost, this, [this] {
        m_reporter.Show(
            platform::PortLostMessage(m_driver.Port().DevicePath(), m_driver.Port().FaultDetail()));
    });

    auto* portRow = new QHBoxLayout;
    portRow->addWidget(label);
    portRow->addWidget(m_list);
    portRow->addStretch();
    portRow->addWidget(m_ok);
    portRow->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_instructions, 1);
    layout->addLayout(portRow);

    Refresh();
    m_refresh.setInterval(link::kPortListRefreshMs);
    connect(&m_refresh, &QTimer::timeout, this, &LinkCheckWindow::Refresh);
    m_refresh.start();
}

void LinkCheckWindow::Refresh() {
    m_devices = m_lister();
    const std::vector<std::string> ports = platform::PortNamesOf(m_devices);
    const bool changed = !m_listed || ports != m_ports;
    m_listed = true;
    if (changed) {
        // Refill and select as on load. An unchanged list is left alone, so that an open popup
        // stays open and the user's choice stands.
        m_ports = std::move(ports);
        const QSignalBlocker block(m_list);
        m_list->clear();
        for (const std::string& port : m_ports) {
            m_list->addItem(QString::fromStdString(port));
        }
        if (m_portNo > 0) {
            std::optional<std::size_t> entry = link::SelectPortEntry(m_ports, m_portNo);
            m_list->setCurrentIndex(entry ? static_cast<int>(*entry) : -1);
            m_portNo = link::PortNoOfSelection(m_ports, entry);
        } else {
            m_list->setCurrentIndex(-1);
        }
    }
    // The device path of each entry, for users who know their devices by path.
    for (int i = 0; i < m_list->count(); ++i) {
        m_list->setItemData(i, QString::fromStdString(m_devices[static_cast<std::size_t>(i)].path),
                            Qt::ToolTipRole);
    }
}

void LinkCheckWindow::RunCheck() {
    if (m_portNo <= 0) {
        m_portNo = 1;
    }
    // COMn is the n-th device of the list the window shows.
    QString port = QString::fromStdString(link::PortName(m_portNo));
    if (static_cast<std::size_t>(m_portNo) <= m_devices.size()) {
        port = QString::fromStdString(m_devices[static_cast<std::size_t>(m_portNo) - 1].path);
    }
    m_answered = false;
    if (!m_driver.Start(port)) {
        m_reporter.Show(model::Message::Numbered(kMsgCannotOpenPort, model::Icon::Critical,
                                                 model::Buttons::Ok));
    }
}

void LinkCheckWindow::done(int result) {
    m_refresh.stop();
    m_driver.Stop();
    QDialog::done(result);
}

}  // namespace veloran::ui
