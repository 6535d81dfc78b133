/*
 * Wraps QSerialPort for the radio link and turns its failures into PortFault values and messages.
 * Open resets the fault, then opens and configures the port, recording a fault on failure. After
 * that, readyRead and errorOccurred from the QSerialPort drive the Received and Lost signals. The
 * free functions map a PortFault through OpenFailureOf to the link layer's diagnosis, which
 * PortOpenReason and PortOpenMessage turn into text pieces.
 */
#include "platform/serial_port.h"

#include "codec/message_ids.h"

#include <QFileInfo>

#ifdef __linux__
#include <linux/serial.h>
#include <sys/ioctl.h>
#endif

namespace veloran::platform {

bool SetLowLatency(int fd) {
#ifdef __linux__
    serial_struct serial{};
    // The flags are read first and written back only when the bit is missing, so a port already in
    // low-latency mode needs no TIOCSSERIAL.
    if (::ioctl(fd, TIOCGSERIAL, &serial) != 0) {
        return false;
    }
    if ((serial.flags & ASYNC_LOW_LATENCY) != 0) {
        return true;
    }
    serial.flags |= ASYNC_LOW_LATENCY;
    return ::ioctl(fd, TIOCSSERIAL, &serial) == 0;
#else
    (void)fd;
    return false;
#endif
}

PortFault ClassifyOpenError(QSerialPort::SerialPortError error, bool exists, bool accessible) {
    // A missing file wins over Qt's error. A permission error on a file the user may both read and
    // write is counted as Busy.
    if (!exists) {
        return PortFault::NotFound;
    }
    switch (error) {
        case QSerialPort::DeviceNotFoundError:
            return PortFault::NotFound;
        case QSerialPort::PermissionError:
            return accessible ? PortFault::Busy : PortFault::NoPermission;
        default:
            return PortFault::OpenFailed;
    }
}

link::PortOpenFailure OpenFailureOf(PortFault fault) {
    switch (fault) {
        case PortFault::NotFound:
            return link::PortOpenFailure::Missing;
        case PortFault::NoPermission:
            return link::PortOpenFailure::NoAccess;
        case PortFault::Busy:
            return link::PortOpenFailure::InUse;
        case PortFault::None:
        case PortFault::OpenFailed:
        case PortFault::Lost:
            break;
    }
    // None, OpenFailed and Lost reach this line and map to Other.
    return link::PortOpenFailure::Other;
}

std::vector<model::TextPiece> PortOpenReason(PortFault fault, const QString& device,
                                             const QString& detail,
                                             const link::SystemRoots& roots) {
    const std::string path = device.toStdString();
    return link::PortOpenReasonPieces(link::DiagnosePortOpen(path, OpenFailureOf(fault), roots),
                                      path, detail.toStdString());
}

model::Message PortOpenMessage(PortFault fault, const QString& device, const QString& detail,
                               const link::SystemRoots& roots) {
    // The reason pieces are appended after the message's own pieces, in the order PortOpenReason
    // returns them.
    model::Message message = model::Message::Numbered(msg::CannotOpenPort, model::Icon::Critical);
    for (auto& piece : PortOpenReason(fault, device, detail, roots)) {
        message.Pieces.push_back(std::move(piece));
    }
    return message;
}

model::Message PortLostMessage(const QString& device, const QString& detail) {
    return model::Message::Filled(msg::PortLost, {device.toStdString(), detail.toStdString()},
                                  model::Icon::Critical);
}

SerialPort::SerialPort(QObject* parent) : QObject(parent) {
    connect(&m_port, &QSerialPort::readyRead, this, &SerialPort::OnReadyRead);
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialPort::OnError);
}

SerialPort::~SerialPort() {
    Close();
}

void SerialPort::SetFault(PortFault fault, const QString& detail) {
    m_fault = fault;
    m_detail = detail;
}

bool SerialPort::Open(const QString& devicePath) {
    // Closing first and resetting the fault, detail and threshold makes each Open start afresh.
    // DevicePath keeps the new path even when opening fails.
    Close();
    m_path = devicePath;
    m_fault = PortFault::None;
    m_detail.clear();
    m_threshold = 1;
    m_port.setPortName(devicePath);
    if (!m_port.open(QIODevice::ReadWrite)) {
        QFileInfo file(devicePath);
        SetFault(ClassifyOpenError(m_port.error(), file.exists(),
                                   file.isReadable() && file.isWritable()),
                 m_port.errorString());
        return false;
    }
    bool configured =
        m_port.setBaudRate(QSerialPort::Baud9600) && m_port.setDataBits(QSerialPort::Data8) &&
        m_port.setParity(QSerialPort::NoParity) && m_port.setStopBits(QSerialPort::OneStop) &&
        m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!configured) {
        // The error text is taken before close so the detail is the one from the configuring
        // failure.
        QString detail = m_port.errorString();
        m_port.close();
        SetFault(PortFault::OpenFailed, detail);
        return false;
    }
    // The result is ignored: a pseudo-terminal refuses the flag but still works.
    SetLowLatency(static_cast<int>(m_port.handle()));
    // Bytes left from before opening are dropped, and the error state is reset so that an old
    // error does not show as the port's first.
    m_port.clear(QSerialPort::AllDirections);
    m_port.clearError();
    return true;
}

bool SerialPort::IsOpen() const {
    return m_port.isOpen();
}

void SerialPort::Close() {
    if (m_port.isOpen()) {
        m_port.close();
    }
}

void SerialPort::SetReceiveThreshold(int k) {
    // Values below 1 become 1, so 0 or a negative k means every arriving byte.
    m_threshold = k < 1 ? 1 : k;
}

void SerialPort::ClearInput() {
    if (m_port.isOpen()) {
        m_port.clear(QSerialPort::Input);
    }
}

void SerialPort::ClearOutput() {
    if (m_port.isOpen()) {
        m_port.clear(QSerialPort::Output);
    }
}

void SerialPort::Write(const QByteArray& bytes) {
    if (!m_port.isOpen()) {
        return;
    }
    m_port.write(bytes);
    // Hand the bytes to the device now rather than on the next turn of the event loop.
    m_port.flush();
}

QByteArray SerialPort::ReadAll() {
    return m_port.isOpen() ? m_port.readAll() : QByteArray();
}

qint64 SerialPort::BytesWaiting() const {
    return m_port.isOpen() ? m_port.bytesAvailable() : 0;
}

void SerialPort::OnReadyRead() {
    // Below the threshold nothing is emitted and the bytes stay buffered; the next readyRead
    // checks the total again.
    if (m_port.isOpen() && m_port.bytesAvailable() >= m_threshold) {
        emit Received();
    }
}

void SerialPort::OnError(QSerialPort::SerialPortError error) {
    // NoError, timeouts and unsupported operations leave the port open; every other error ends it.
    switch (error) {
        case QSerialPort::NoError:
        case QSerialPort::TimeoutError:
        case QSerialPort::UnsupportedOperationError:
            return;
        case QSerialPort::ResourceError:
        case QSerialPort::ReadError:
        case QSerialPort::WriteError:
        case QSerialPort::DeviceNotFoundError:
        case QSerialPort::PermissionError:
        case QSerialPort::OpenError:
        case QSerialPort::NotOpenError:
        case QSerialPort::UnknownError:
            break;
    }
    // A closed port, or one already lost, emits nothing more, so Lost is emitted once per Open.
    if (!m_port.isOpen() || m_fault == PortFault::Lost) {
        return;
    }
    // A device that is gone keeps its descriptor readable at end-of-file: close it now so the
    // event loop does not spin on it.
    SetFault(PortFault::Lost, m_port.errorString());
    // The port is closed before Lost is emitted, so handlers find it closed.
    m_port.close();
    emit Lost();
}

}  // namespace veloran::platform
