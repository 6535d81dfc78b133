/*
 * Simulates a radio behind a pseudo-terminal: a client program opens the slave path while this
 * object reads and writes the master. OnReadable drains the master and hands the bytes to the
 * Peer. Schedule turns the returned chunks into a queue of writes with due times, and Pump writes
 * what is due and arms a timerfd for the next due time; these three share the queue, m_lineFreeUs
 * and the timer. When paced, each byte in either direction takes kByteTimeUs on a modelled line.
 * SimRadioPeer adapts a link::SimRadio into such a Peer, and the statistics record byte counts and
 * turnarounds between a reply and the next request.
 */
#include "platform/sim_pty.h"

#include <fcntl.h>
#include <sys/timerfd.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "link/sim_radio.h"

namespace veloran::platform {

Peer SimRadioPeer(link::SimRadio& radio, bool paced) {
    // The radio is captured by reference, so it must outlive the returned Peer.
    return [&radio, paced](const QByteArray& received) {
        std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(received.data()),
                                            static_cast<std::size_t>(received.size()));
        std::vector<link::Delivery> deliveries = radio.Receive(bytes);
        std::vector<PeerChunk> chunks;
        const int sentAt = link::SimRadio::WireTimeMs(bytes.size());
        std::size_t deliveredBytes = 0;
        int previousExtra = 0;
        for (const link::Delivery& delivery : deliveries) {
            deliveredBytes += delivery.Bytes.size();
            // What the radio adds beyond the wire and its usual turnaround.
            int natural = sentAt + radio.TurnaroundMs + link::SimRadio::WireTimeMs(deliveredBytes);
            // The radio's delays count from the request. The wire time and turnaround that SimPty
            // adds when paced are subtracted, leaving only the excess. Example: with natural 30
            // and DelayMs 50, the first chunk waits 20 ms more. A second delivery with natural 40
            // and DelayMs 45 keeps extra at 20, so it waits 0, because extra never falls.
            int extra = std::max(previousExtra, delivery.DelayMs - natural);
            PeerChunk chunk;
            chunk.DelayMs = extra - previousExtra;
            // Only the first chunk of a paced reply carries the turnaround; later chunks follow it
            // on the line.
            if (chunks.empty() && paced) {
                chunk.DelayMs += radio.TurnaroundMs;
            }
            chunk.Bytes = QByteArray(reinterpret_cast<const char*>(delivery.Bytes.data()),
                                     static_cast<qsizetype>(delivery.Bytes.size()));
            chunks.push_back(chunk);
            previousExtra = extra;
        }
        // The hang-up chunk comes after all the data, so the client reads the reply before the
        // line drops.
        if (radio.HungUp()) {
            chunks.push_back(PeerChunk{0, {}, true});
        }
        return chunks;
    };
}

SimPty::SimPty(Peer peer, QObject* parent) : QObject(parent), m_peer(std::move(peer)) {
    // Deliveries are timed with a timerfd: to the microsecond, without spinning.
    m_timerFd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    // Without a timerfd, ArmTimer does nothing, and queued chunks are written only when Pump runs
    // after a later read.
    if (m_timerFd >= 0) {
        m_timerNotifier = std::make_unique<QSocketNotifier>(m_timerFd, QSocketNotifier::Read);
        connect(m_timerNotifier.get(), &QSocketNotifier::activated, this, [this] {
            std::uint64_t expirations = 0;
            // Reading the expiration count clears the descriptor's readable state, so the notifier
            // does not fire again at once.
            [[maybe_unused]] ssize_t n = ::read(m_timerFd, &expirations, sizeof expirations);
            Pump();
        });
    }
    m_clock.start();
}

SimPty::~SimPty() {
    CloseAll();
    m_timerNotifier.reset();
    if (m_timerFd >= 0) {
        ::close(m_timerFd);
    }
}

void SimPty::ArmTimer(double waitUs) {
    if (m_timerFd < 0) {
        return;
    }
    // At least 1 ns, because a zero it_value disarms the timer. Example: 2500.5 µs becomes 2500500
    // ns, which is 0 s and 2500500 ns.
    auto ns = static_cast<long long>(std::max(1.0, waitUs * 1000.0));
    itimerspec deadline{};
    deadline.it_value.tv_sec = static_cast<time_t>(ns / 1'000'000'000LL);
    deadline.it_value.tv_nsec = static_cast<long>(ns % 1'000'000'000LL);
    ::timerfd_settime(m_timerFd, 0, &deadline, nullptr);
}

void SimPty::StopTimer() {
    if (m_timerFd >= 0) {
        itimerspec deadline{};
        ::timerfd_settime(m_timerFd, 0, &deadline, nullptr);
    }
}

double SimPty::NowUs() const {
    return static_cast<double>(m_clock.nsecsElapsed()) / 1000.0;
}

void SimPty::ResetStatistics() {
    m_turnaroundsUs.clear();
    m_bytesIn = 0;
    m_bytesOut = 0;
    // -1 means no reply end is pending, so the next request records no turnaround.
    m_lastReplyEndUs = -1;
}

bool SimPty::Open() {
    // Any earlier descriptors and queued chunks are dropped first.
    CloseAll();
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        CloseAll();
        return false;
    }
    std::array<char, 128> name{};
    if (::ptsname_r(m_master, name.data(), name.size()) != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        CloseAll();
        return false;
    }
    m_slavePath = QString::fromLocal8Bit(name.data());
    // The slave is opened here as well, so one descriptor of it stays open while the pty is open;
    // the raw settings below are made through it.
    m_slaveKeep = ::open(name.data(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_slaveKeep < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        CloseAll();
        return false;
    }
    // Raw line: no echo, no line editing, no translation of any byte.
    termios tio{};
    ::tcgetattr(m_slaveKeep, &tio);
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, B9600);
    ::cfsetospeed(&tio, B9600);
    ::tcsetattr(m_slaveKeep, TCSANOW, &tio);
    // The master is made non-blocking, so OnReadable's loop ends when no bytes are left and Pump's
    // writes stop when the line is full.
    int flags = ::fcntl(m_master, F_GETFL);
    ::fcntl(m_master, F_SETFL, flags | O_NONBLOCK);
    m_notifier = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &SimPty::OnReadable);
    m_lineFreeUs = 0;
    m_queue.clear();
    return true;
}

void SimPty::CloseAll() {
    // The timer is stopped and the notifier destroyed before the descriptors are closed.
    StopTimer();
    m_notifier.reset();
    if (m_master >= 0) {
        ::close(m_master);
        m_master = -1;
    }
    if (m_slaveKeep >= 0) {
        ::close(m_slaveKeep);
        m_slaveKeep = -1;
    }
    m_queue.clear();
}

void SimPty::HangUp() {
    // On a closed pty this returns before emitting, so HungUp is emitted once per Open.
    if (m_master < 0) {
        return;
    }
    CloseAll();
    emit HungUp();
}

void SimPty::OnReadable() {
    QByteArray received;
    std::array<char, 4096> buffer{};
    while (m_master >= 0) {
        ssize_t n = ::read(m_master, buffer.data(), buffer.size());
        if (n > 0) {
            received.append(buffer.data(), static_cast<qsizetype>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        break;
    }
    if (received.isEmpty()) {
        return;
    }
    double now = NowUs();
    // A turnaround is counted only when the last reply was fully written and nothing is still
    // queued; it is the time from the reply's last byte to this request.
    if (m_lastReplyEndUs >= 0 && m_queue.empty()) {
        m_turnaroundsUs.push_back(now - m_lastReplyEndUs);
        m_lastReplyEndUs = -1;
    }
    m_bytesIn += received.size();
    double requestEnd = now;
    // When paced, the request occupies the line from the moment it is free, so 10 bytes arriving
    // on a free line end 10 byte times after now. The reply is timed from that end.
    if (m_paced) {
        double start = std::max(now, m_lineFreeUs);
        requestEnd = start + kByteTimeUs * static_cast<double>(received.size());
        m_lineFreeUs = requestEnd;
    }
    Schedule(m_peer(received), requestEnd);
    Pump();
}

void SimPty::Schedule(const std::vector<PeerChunk>& chunks, double requestEndUs) {
    double t = requestEndUs;
    for (const PeerChunk& chunk : chunks) {
        // Delays accumulate: each chunk's DelayMs counts from the previous chunk's due time and is
        // converted from ms to µs.
        t += chunk.DelayMs * 1000.0;
        if (m_paced) {
            // The chunk becomes readable when its last byte has arrived: never earlier than on a
            // real line, and one wake-up per chunk instead of one per byte.
            if (!chunk.Bytes.isEmpty()) {
                // Starting no earlier than m_lineFreeUs makes back-to-back chunks queue behind
                // each other on the line.
                t = std::max(t, m_lineFreeUs) +
                    kByteTimeUs * static_cast<double>(chunk.Bytes.size());
                m_lineFreeUs = t;
                m_queue.push_back(Pending{t, chunk.Bytes, false});
            }
        } else if (!chunk.Bytes.isEmpty()) {
            m_queue.push_back(Pending{t, chunk.Bytes, false});
        }
        if (chunk.HangUp) {
            // The hang-up entry gets the same due time as the chunk's bytes and follows them in
            // the queue.
            m_queue.push_back(Pending{t, {}, true});
        }
    }
}

void SimPty::Pump() {
    while (m_master >= 0 && !m_queue.empty()) {
        double now = NowUs();
        QByteArray due;
        bool hangUp = false;
        // All entries already due are merged into one write, stopping at a hang-up so that nothing
        // queued after it is sent.
        while (!m_queue.empty() && m_queue.front().DueUs <= now) {
            due.append(m_queue.front().Bytes);
            hangUp = m_queue.front().HangUp;
            m_queue.pop_front();
            if (hangUp) {
                break;
            }
        }
        qsizetype written = 0;
        while (written < due.size()) {
            ssize_t n = ::write(m_master, due.constData() + written,
                                static_cast<std::size_t>(due.size() - written));
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                break;  // the line is full: keep the rest for the next turn
            }
            written += n;
        }
        m_bytesOut += written;
        if (written < due.size()) {
            // The unwritten rest goes back to the front of the queue, due now and keeping the
            // hang-up flag, and is retried after 1000 µs.
            m_queue.push_front(Pending{now, due.mid(written), hangUp});
            ArmTimer(1000.0);
            return;
        }
        // The hang-up happens only after every byte before it has been written.
        if (hangUp) {
            HangUp();
            return;
        }
        if (m_queue.empty()) {
            // A reply's end time is recorded only when something was written and the queue is
            // empty.
            if (!due.isEmpty()) {
                m_lastReplyEndUs = NowUs();
            }
            return;
        }
        double wait = m_queue.front().DueUs - NowUs();
        // When the next due time has already passed, the loop writes again at once without arming
        // the timer.
        if (wait > 0) {
            ArmTimer(wait);
            return;
        }
    }
}

}  // namespace veloran::platform
