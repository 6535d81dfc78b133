#pragma once
/// The first-run link check at run time: the check's own serial port, its 150 ms link timer and
/// 100 ms end timer around the pure LinkCheck (link/link_check.h).
///
/// The "Initial Setup" window calls Start(port) on "&OK"; when it returns false it shows
/// "Cannot Open Communication Port." (kCannotOpenPortText) and stays open. Answered() means the
/// radio answered (clear IsFirstRun); Done() follows 100 ms later (store PortNo, close the
/// window). Failed() means four sends went unanswered: show "Communication Error!"
/// (kCommunicationErrorText); the window stays open and Start may be called again. PortLost()
/// means the port failed while the check waited (the check is over; the port is closed).
/// The port is closed by Stop() and by the destructor (closing the window). As the check
/// prescribes, the radio is not told that the check is over.

#include <QObject>
#include <QString>
#include <QTimer>

#include "link/link_check.h"
#include "platform/serial_port.h"

namespace veloran::platform {

class LinkCheckDriver final : public QObject {
    Q_OBJECT

  public:
    /// echoOff: the run's EchoOff, shared with the transfers.
    explicit LinkCheckDriver(bool& echoOff, QObject* parent = nullptr);
    ~LinkCheckDriver() override;

    /// Opens the port (COMn or a device path) and sends the entry frame. False when the port
    /// cannot be opened (Port().LastFault() tells why).
    bool Start(const QString& port);
    /// Stops the timers and closes the port.
    void Stop();
    SerialPort& Port() { return m_port; }

  signals:
    void Answered();
    void Done();
    void Failed();
    void PortLost();

  private:
    void Carry(const link::LinkCheckStep& step);

    link::LinkCheck m_check;
    SerialPort m_port;
    QTimer m_linkTimer;
    QTimer m_endTimer;
};

}  // namespace veloran::platform
