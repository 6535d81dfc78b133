#pragma once
/// A pseudo-terminal host: something that behaves like a radio on the far side of a serial
/// device, for end-to-end tests, benchmarks and `veloran-cli sim`.
///
/// SimPty opens a pseudo-terminal pair in raw mode and serves its master side on the event loop
/// (a QSocketNotifier for the bytes the program writes, a timer descriptor for the bytes it
/// sends back). The program under test opens SlavePath() like any serial device. What to answer
/// comes from a Peer: it is given every chunk of bytes the program wrote and returns the chunks to
/// send back, each with a delay, or a hang-up.
///
/// Pacing: unpaced, a reply chunk is written after its delay. Paced, the host behaves like a
/// 9600 baud 8N1 line (10 bits a byte, kByteTimeUs per byte) without turnaround: bytes from the
/// program occupy the line for their wire time, a reply starts when the request has been
/// received whole (plus its delay), and each reply chunk becomes readable when the last bit of
/// its last byte would have arrived. The line is shared by both directions, as a half-duplex
/// exchange uses it.
///
/// The host keeps a descriptor of the slave side open itself, so the program may open and close
/// the device any number of times (a hang-up closes both sides for good).

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace veloran::link {
class SimRadio;
}

namespace veloran::platform {

/// One chunk a peer sends back.
struct PeerChunk {
    int DelayMs = 0;      ///< wait this long after the previous chunk (or the request) first
    QByteArray Bytes;     ///< bytes to send
    bool HangUp = false;  ///< after the bytes: close the line, as an unplugged cable does
};

/// What answers on the far side.
using Peer = std::function<std::vector<PeerChunk>(const QByteArray& received)>;

/// Wire time of one byte at 9600 baud, 8N1: 10 bits, in microseconds.
inline constexpr double kByteTimeUs = 10.0 * 1'000'000.0 / 9600.0;

/// A peer answered by a simulated radio (kept by the caller for as long as the peer is used).
/// The radio states each delivery's time including the wire time of the bytes; the host models
/// the wire itself when paced and not at all otherwise, so only the rest is kept: the delays of
/// slow and split replies, and (paced only) the radio's turnaround time. A radio that hangs up
/// closes the line.
Peer SimRadioPeer(link::SimRadio& radio, bool paced);

class SimPty final : public QObject {
    Q_OBJECT

  public:
    explicit SimPty(Peer peer, QObject* parent = nullptr);
    ~SimPty() override;

    /// Opens the pair; false (with ErrorText) when the system refuses.
    bool Open();
    /// The device path the program opens, such as /dev/pts/7.
    QString SlavePath() const { return m_slavePath; }
    QString ErrorText() const { return m_error; }
    bool IsOpen() const { return m_master >= 0; }

    void SetPaced(bool paced) { m_paced = paced; }
    /// Closes the line now (as a hang-up chunk does).
    void HangUp();

    /// Statistics for benchmarks: for each request after the first, the time between the host
    /// finishing the previous reply and the request's arrival, in microseconds.
    const std::vector<double>& TurnaroundsUs() const { return m_turnaroundsUs; }
    qint64 BytesReceived() const { return m_bytesIn; }
    qint64 BytesSent() const { return m_bytesOut; }
    void ResetStatistics();

  signals:
    void HungUp();

  private:
    struct Pending {
        double DueUs = 0;  ///< host clock time the bytes become readable
        QByteArray Bytes;
        bool HangUp = false;
    };
    void OnReadable();
    void Schedule(const std::vector<PeerChunk>& chunks, double requestEndUs);
    void Pump();
    double NowUs() const;
    void CloseAll();

    Peer m_peer;
    int m_master = -1;
    int m_slaveKeep = -1;
    QString m_slavePath;
    QString m_error;
    bool m_paced = false;
    std::unique_ptr<QSocketNotifier> m_notifier;
    void ArmTimer(double waitUs);
    void StopTimer();

    int m_timerFd = -1;
    std::unique_ptr<QSocketNotifier> m_timerNotifier;
    QElapsedTimer m_clock;
    std::deque<Pending> m_queue;
    double m_lineFreeUs = 0;  ///< paced: when the line is free again
    double m_lastReplyEndUs = -1;
    std::vector<double> m_turnaroundsUs;
    qint64 m_bytesIn = 0;
    qint64 m_bytesOut = 0;
};

}  // namespace veloran::platform
