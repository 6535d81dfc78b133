#pragma once
/// The serial port the radio link talks through: a QSerialPort with the radio's fixed settings
/// (9600 baud, 8 data bits, no parity, 1 stop bit, no flow control, binary), a receive threshold,
/// and a clear account of why opening failed or why an open port was lost.

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <vector>

#include "link/port_diagnosis.h"
#include "model/report.h"

namespace veloran::platform {

/// Why a port could not be opened or stopped working.
enum class PortFault {
    None,
    NotFound,      ///< no such device (or COMn names no device present)
    NoPermission,  ///< the device exists but the user may not open it
    Busy,          ///< another program holds it
    OpenFailed,    ///< any other failure while opening or configuring
    Lost,          ///< an open port failed: cable unplugged, device gone, other side hung up
};

class SerialPort final : public QObject {
    Q_OBJECT

  public:
    explicit SerialPort(QObject* parent = nullptr);
    ~SerialPort() override;

    /// Opens a device path with the fixed settings and the receive threshold 1. On Linux a USB
    /// serial adapter is put into low-latency mode where its driver allows it (failure ignored).
    /// Returns false and sets LastFault/FaultDetail on failure.
    bool Open(const QString& devicePath);
    bool IsOpen() const;
    /// Closes the port; pending bytes are dropped. Emits nothing.
    void Close();

    /// Received() is emitted when at least k bytes (k >= 1) are waiting.
    void SetReceiveThreshold(int k);
    int ReceiveThreshold() const { return m_threshold; }
    void ClearInput();
    void ClearOutput();
    /// Queues bytes and hands them to the device at once.
    void Write(const QByteArray& bytes);
    /// Takes all bytes waiting.
    QByteArray ReadAll();
    qint64 BytesWaiting() const;

    PortFault LastFault() const { return m_fault; }
    /// The system's words for the last fault (such as "Permission denied").
    QString FaultDetail() const { return m_detail; }
    QString DevicePath() const { return m_path; }

  signals:
    /// At least ReceiveThreshold() bytes are waiting.
    void Received();
    /// The open port failed; it has been closed already and will emit nothing more.
    void Lost();

  private:
    void OnReadyRead();
    void OnError(QSerialPort::SerialPortError error);
    void SetFault(PortFault fault, const QString& detail);

    QSerialPort m_port;
    QString m_path;
    int m_threshold = 1;
    PortFault m_fault = PortFault::None;
    QString m_detail;
};

/// The fault of a failed open: Qt's error, and whether the device exists and may be read and
/// written by this user. Qt reports a device held by another program (a lock or EBUSY) as a
/// permission error too; only a device the user may not open is a matter of access rights.
PortFault ClassifyOpenError(QSerialPort::SerialPortError error, bool exists, bool accessible);

/// What the core's diagnosis starts from for a fault of Open (Lost and None count as Other).
link::PortOpenFailure OpenFailureOf(PortFault fault);

/// The reason and its fix for a port that could not be opened (link::PortOpenReasonPieces of
/// link::DiagnosePortOpen, with the system's facts read from roots).
std::vector<model::TextPiece> PortOpenReason(PortFault fault, const QString& device,
                                             const QString& detail,
                                             const link::SystemRoots& roots = {});

/// The message for a port that could not be opened: 9003, followed by PortOpenReason: the device
/// and why it cannot be opened, with the fix (unplugged; the cable rule or the device's group;
/// the program holding it; the braille service taking CH340 adapters; the system's words).
model::Message PortOpenMessage(PortFault fault, const QString& device, const QString& detail,
                               const link::SystemRoots& roots = {});
/// The message for a port that stopped working during a transfer.
model::Message PortLostMessage(const QString& device, const QString& detail);

/// Applies the low-latency flag to an open serial descriptor; false when the driver refuses
/// (pseudo-terminals and most on-board ports do).
bool SetLowLatency(int fd);

}  // namespace veloran::platform
