/*
 * Lists the serial devices present and offers kPortDialogChoices numbered choices, where choice k
 * stands for the k-th listed device. The constructor builds the grid, selects the choice of the
 * remembered device or of the given port number, and starts a timer. On each tick, Refresh
 * re-lists the devices, enables the choices that have one and rewrites their labels.
 * ShowDeviceLine follows both the refresh and every change of selection, and after OK, ChosenPort
 * and ChosenDevice read the selection against the latest list.
 */
#include "ui/port_dialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>

#include "codec/message_ids.h"
#include "link/port_name.h"
#include "ui/dialog_buttons.h"
#include "ui/ui_text.h"

namespace veloran::ui {

namespace {

/// Two columns of eight choices, each choice followed by what its device is.
constexpr int kChoiceColumns = 2;

}  // namespace

QString DeviceText(const platform::SerialDevice& device) {
    QString text = QString::fromStdString(device.Path);
    QString what;
    // A simulated device is named by the message alone. Any other joins maker and description,
    // putting the maker in front only when the description does not already begin with it (case
    // ignored): maker X with "USB UART" gives "X USB UART", while "x USB UART" stays as it is.
    if (device.Description == platform::kSimDeviceDescription) {
        what = Text(msg::SimulatedRadio);
    } else {
        const QString maker = QString::fromStdString(device.Manufacturer).trimmed();
        what = QString::fromStdString(device.Description).trimmed();
        // Drivers often repeat the maker in the product's name ("FTDI" / "FTDI USB UART").
        if (!maker.isEmpty() && !what.startsWith(maker, Qt::CaseInsensitive)) {
            what = what.isEmpty() ? maker : maker + QStringLiteral(" ") + what;
        }
    }
    // The USB ids and the serial number tell two adapters of one kind apart, and the cable from
    // a built-in port.
    QStringList parts;
    if (!what.isEmpty()) {
        parts << what;
    }
    // Ids print as four hex digits with leading zeros, so vendor 0x403 reads "0403". When both are
    // zero, no USB ids are known and the pair is left out.
    if (device.VendorId != 0 || device.ProductId != 0) {
        parts << QStringLiteral("%1:%2")
                     .arg(device.VendorId, 4, 16, QLatin1Char('0'))
                     .arg(device.ProductId, 4, 16, QLatin1Char('0'));
    }
    const QString serial = QString::fromStdString(device.SerialNumber).trimmed();
    if (!serial.isEmpty()) {
        parts << FilledText(msg::PortUsbSerialNumber, {serial});
    }
    if (!parts.isEmpty()) {
        text += QStringLiteral(" (") + parts.join(QStringLiteral(", ")) + QStringLiteral(")");
    }
    return text;
}

PortDialog::PortDialog(int portNo, QWidget* parent, DeviceLister lister, const std::string& device)
    : QDialog(parent), m_portNo(portNo), m_device(device), m_lister(std::move(lister)) {
    // An empty lister is replaced by the system's device list.
    if (!m_lister) {
        m_lister = [] { return platform::ListSerialDevices(); };
    }
    setObjectName("FrmComm");
    setWindowTitle(Text(msg::PortCaption));

    auto* frame = new QGroupBox(Text(msg::PortSelect), this);
    frame->setObjectName("FramePorts");
    auto* grid = new QGridLayout(frame);
    grid->setHorizontalSpacing(18);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    for (int k = 1; k <= link::kPortDialogChoices; ++k) {
        auto* choice = new QRadioButton(Text(msg::PortComPrefix) + QString::number(k), frame);
        choice->setObjectName(QStringLiteral("OptionCom%1").arg(k));
        m_group->addButton(choice, k);
        // Column by column, as port numbers are read: COM1-COM8 in the first column, each with
        // its device beside it.
        const int row = (k - 1) % (link::kPortDialogChoices / kChoiceColumns);
        const int column = 2 * ((k - 1) / (link::kPortDialogChoices / kChoiceColumns));
        grid->addWidget(choice, row, column);
        auto* label = new QLabel(frame);
        label->setObjectName(QStringLiteral("LabelDevice%1").arg(k));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(label, row, column + 1);
        m_choices[static_cast<std::size_t>(k - 1)] = choice;
        m_labels[static_cast<std::size_t>(k - 1)] = label;
    }
    // idToggled fires for the button losing the check as well as the one gaining it; acting only
    // on checked redraws the line once.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) {
            ShowDeviceLine();
        }
    });

    m_deviceLine = new QLabel(this);
    m_deviceLine->setObjectName("LabelDevice");
    QPalette muted = m_deviceLine->palette();
    muted.setColor(QPalette::WindowText, palette().color(QPalette::PlaceholderText));
    m_deviceLine->setPalette(muted);
    m_deviceLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_deviceLine->setMinimumHeight(m_deviceLine->fontMetrics().height());

    auto* buttons = MakeOkCancelButtons(this).Box;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(m_deviceLine);
    layout->addWidget(buttons);

    // Refresh must come after the device line exists, since it redraws it, and before the
    // selection, since FindDevice searches the list it fills. A remembered device found at index 2
    // selects choice 3 whatever PortNo says; a number outside 1..kPortDialogChoices checks nothing
    // and leaves m_openedWith at 0.
    Refresh();
    int selected = portNo;
    if (const auto found = platform::FindDevice(m_devices, m_device)) {
        selected = static_cast<int>(*found) + 1;
    }
    if (selected >= 1 && selected <= link::kPortDialogChoices) {
        m_openedWith = selected;
        Choice(selected)->setChecked(true);
    }
    ShowDeviceLine();
    m_refresh.setInterval(link::kPortListRefreshMs);
    connect(&m_refresh, &QTimer::timeout, this, &PortDialog::Refresh);
    m_refresh.start();
}

void PortDialog::Refresh() {
    m_devices = m_lister();
    const std::vector<std::string> ports = platform::PortNamesOf(m_devices);
    const auto enabled = link::PortDialogChoices(ports);
    for (int k = 1; k <= link::kPortDialogChoices; ++k) {
        QRadioButton* choice = Choice(k);
        const bool present = enabled[static_cast<std::size_t>(k - 1)];
        choice->setEnabled(present);
        const QString text =
            present ? DeviceText(m_devices[static_cast<std::size_t>(k - 1)]) : QString();
        choice->setToolTip(text);
        DeviceLabel(k)->setText(text);
    }
    ShowDeviceLine();
}

void PortDialog::ShowDeviceLine() {
    const int selected = SelectedChoice();
    // With nothing selected, the line names the port in use by number, or stays empty when that
    // number is not positive.
    if (selected == 0) {
        m_deviceLine->setText(m_portNo > 0 ? Text(msg::MainPortCom) + QString::number(m_portNo)
                                           : QString());
    } else if (static_cast<std::size_t>(selected) <= m_devices.size()) {
        m_deviceLine->setText(DeviceText(m_devices[static_cast<std::size_t>(selected - 1)]));
    } else {
        m_deviceLine->setText(QString());
    }
}

int PortDialog::SelectedChoice() const {
    // checkedId is -1 when no button is checked; max turns that into 0.
    return std::max(0, m_group->checkedId());
}

int PortDialog::ChosenPort() const {
    const int selected = SelectedChoice();
    return selected != 0 ? selected : m_portNo;
}

std::string PortDialog::ChosenDevice() const {
    const int selected = SelectedChoice();
    if (selected != 0 && static_cast<std::size_t>(selected) <= m_devices.size()) {
        return platform::StableDeviceName(m_devices[static_cast<std::size_t>(selected) - 1].Path);
    }
    // No choice, or the device of the choice is gone: the device in use stays when it was kept.
    return selected == 0 || selected == m_openedWith ? m_device : std::string();
}

}  // namespace veloran::ui
