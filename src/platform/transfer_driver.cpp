/*
 * Runs a link transfer engine over a serial port on the Qt event loop. Start first checks that the
 * port opens, then passes the engine's first actions to Execute. After that, received bytes, reply
 * timer expiries and a lost port each become engine events, and the actions the engine returns are
 * carried out one by one. Finish closes the port, clears m_running and emits TransferFinished.
 * Every handler checks m_running, so events arriving after the end are ignored.
 */
#include "platform/transfer_driver.h"

#include <chrono>
#include <type_traits>

#include "codec/message_ids.h"
#include "platform/ports.h"

namespace veloran::platform {

namespace {

QByteArray ToQBytes(const link::Bytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

link::Bytes FromQBytes(const QByteArray& bytes) {
    return link::Bytes(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                       reinterpret_cast<const std::uint8_t*>(bytes.constData()) + bytes.size());
}

/// A monotonic clock in milliseconds.
qint64 SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// Milliseconds since the log's origin, or 0 when there is no log or its origin is unset; for
// example, origin 1000 and now 1250 gives 250.
qint64 TransferDriver::LogTime() const {
    return m_log != nullptr && m_log->OriginMs >= 0 ? SteadyMs() - m_log->OriginMs : 0;
}

TransferDriver::TransferDriver(link::LinkSession& session, model::Reporter& reporter,
                               PasswordAsker& passwords, QObject* parent)
    : QObject(parent), m_engine(session), m_reporter(reporter), m_passwords(passwords) {
    // Registered so TransferResult can be carried by queued signal connections.
    qRegisterMetaType<veloran::platform::TransferResult>();
    m_replyTimer.setSingleShot(true);
    // A precise timer keeps reply timeouts at millisecond accuracy instead of letting Qt coarsen
    // them.
    m_replyTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_replyTimer, &QTimer::timeout, this, &TransferDriver::OnTimer);
    connect(&m_port, &SerialPort::Received, this, &TransferDriver::OnReceived);
    connect(&m_port, &SerialPort::Lost, this, &TransferDriver::OnPortLost);
    m_clock.start();
}

TransferDriver::~TransferDriver() {
    m_replyTimer.stop();
    m_port.Close();
}

bool TransferDriver::Start(const QString& port, link::OpKind kind, const link::DocumentFacts& doc,
                           bool confirmed) {
    // Refuses a second start while one runs, and an idle kind.
    if (m_running || kind == link::OpKind::OpIdle) {
        return false;
    }
    std::optional<std::string> device = ResolvePort(port.toStdString());
    // When resolution fails, the name as given is kept, so the message names what the user typed.
    m_device = device ? QString::fromStdString(*device) : port;
    if (!device) {
        m_reporter.Show(PortOpenMessage(PortFault::NotFound, port, {}));
        return false;
    }
    // The open test of the start commands: the port must open before anything is asked.
    if (!m_port.Open(m_device)) {
        m_reporter.Show(PortOpenMessage(m_port.LastFault(), m_device, m_port.FaultDetail()));
        return false;
    }
    // Closed again after the test; the first Send reopens it in Carry.
    m_port.Close();
    m_handlingNs.clear();
    m_portFailed = false;
    m_running = true;
    // The origin is set only once, so later transfers share one log timeline.
    if (m_log != nullptr && m_log->OriginMs < 0) {
        m_log->OriginMs = SteadyMs();
    }
    // A confirmed start uses StartUnconfirmed; any other uses Start.
    Execute(confirmed ? m_engine.StartUnconfirmed(kind, doc) : m_engine.Start(kind, doc));
    return true;
}

void TransferDriver::Abort() {
    if (!m_running) {
        return;
    }
    // The timer is stopped first so no expiry is handled while the abort's actions run.
    m_replyTimer.stop();
    Execute(m_engine.Abort());
}

void TransferDriver::Cancel(bool askFirst) {
    if (!m_running) {
        return;
    }
    Execute(m_engine.Handle(link::CancelRequested{askFirst}));
}

void TransferDriver::OnReceived() {
    if (!m_running) {
        // Bytes that arrive when no transfer runs are read and dropped.
        m_port.ReadAll();
        return;
    }
    qint64 started = m_clock.nsecsElapsed();
    link::BytesReceived received{FromQBytes(m_port.ReadAll())};
    if (m_log != nullptr && !received.Bytes.empty()) {
        m_log->Received(LogTime(), received.Bytes);
    }
    Execute(m_engine.Handle(received));
    // The time recorded covers executing every action this event set off.
    m_handlingNs.push_back(m_clock.nsecsElapsed() - started);
}

void TransferDriver::OnTimer() {
    if (!m_running) {
        return;
    }
    qint64 started = m_clock.nsecsElapsed();
    Execute(m_engine.Handle(link::ReplyTimerExpired{}));
    m_handlingNs.push_back(m_clock.nsecsElapsed() - started);
}

void TransferDriver::OnPortLost() {
    if (!m_running) {
        return;
    }
    // Makes Finish report a port fault in the result.
    m_portFailed = true;
    m_replyTimer.stop();
    m_reporter.Show(PortLostMessage(m_device, m_port.FaultDetail()));
    Execute(m_engine.Abort());
}

void TransferDriver::Execute(link::Actions actions) {
    for (const link::Action& action : actions) {
        // Once a Finished action has cleared m_running, the remaining actions in the list are
        // skipped.
        if (!m_running) {
            return;
        }
        link::Actions followUp;
        Carry(action, followUp);
        if (!followUp.empty()) {
            // Depth first: follow-up actions run before the next action of the outer list.
            Execute(std::move(followUp));
        }
    }
}

void TransferDriver::Carry(const link::Action& action, link::Actions& followUp) {
    std::visit(
        [&](const auto& a) {
            using T = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<T, link::Send>) {
                // The port is opened lazily on a send. If it fails to open, the engine's abort
                // actions become the follow-up.
                if (!m_port.IsOpen() && !m_port.Open(m_device)) {
                    m_portFailed = true;
                    m_replyTimer.stop();
                    m_reporter.Show(
                        PortOpenMessage(m_port.LastFault(), m_device, m_port.FaultDetail()));
                    followUp = m_engine.Abort();
                    return;
                }
                // Both buffers are emptied before each frame, so leftover bytes are not taken as
                // part of the new reply.
                m_port.ClearOutput();
                m_port.ClearInput();
                m_port.Write(ToQBytes(a.Bytes));
                if (m_log != nullptr) {
                    m_log->Sent(LogTime(), a.Bytes);
                }
            } else if constexpr (std::is_same_v<T, link::ArmReplyTimer>) {
                m_replyTimer.start(a.Milliseconds);
            } else if constexpr (std::is_same_v<T, link::StopReplyTimer>) {
                m_replyTimer.stop();
            } else if constexpr (std::is_same_v<T, link::SetReceiveThreshold>) {
                // The engine gathers replies itself; every chunk read is passed on.
            } else if constexpr (std::is_same_v<T, link::Ask>) {
                link::Answered answered;
                if (a.Question == link::Question::Password) {
                    std::optional<std::string> typed =
                        m_passwords.AskPassword(a.Message, a.PasswordPrefill);
                    // A refused password dialog answers Cancel with empty text.
                    answered.Answer = typed ? model::Answer::Ok : model::Answer::Cancel;
                    answered.Text = typed.value_or(std::string());
                } else if (a.Message.FirstId() == msg::ConfirmRead ||
                           a.Message.FirstId() == msg::ConfirmWrite) {
                    model::Message confirmation = a.Message;
                    // Read and write confirmations get a blank line and a line naming the device.
                    confirmation.Pieces.push_back(model::TextPiece{0, "\n\n"});
                    confirmation.Pieces.push_back(
                        model::TextPiece{msg::DeviceLine, {}, {DeviceLabel().toStdString()}});
                    answered.Answer = m_reporter.Show(confirmation);
                } else {
                    answered.Answer = m_reporter.Show(a.Message);
                }
                // If the transfer is no longer running once the question has been answered, the
                // answer is not passed on.
                if (m_running) {
                    followUp = m_engine.Handle(answered);
                }
            } else if constexpr (std::is_same_v<T, link::Progress>) {
                emit ProgressChanged(a.Percent);
            } else if constexpr (std::is_same_v<T, link::Finished>) {
                Finish(a);
            }
        },
        action);
}

void TransferDriver::Finish(const link::Finished& finished) {
    m_replyTimer.stop();
    if (m_port.IsOpen()) {
        m_port.Close();
    }
    m_running = false;
    TransferResult result;
    result.Kind = finished.Kind;
    result.Success = finished.Success;
    result.Outcome = finished.Outcome;
    result.Notice = finished.Notice;
    result.HandOverTag = finished.HandOverTag;
    result.PartlyWritten = finished.PartlyWritten;
    if (m_portFailed) {
        // A failure with no fault recorded by the port is reported as Lost.
        result.PortFault =
            m_port.LastFault() == PortFault::None ? PortFault::Lost : m_port.LastFault();
        result.PortDetail = m_port.FaultDetail();
    }
    emit TransferFinished(result);
}

}  // namespace veloran::platform

namespace veloran::platform {

shell::PortTransfer PortTransferOf(const TransferResult& result) {
    shell::PortTransfer transfer;
    transfer.Success = result.Success;
    transfer.Outcome = result.Outcome;
    transfer.Notice = result.Notice;
    transfer.PartlyWritten = result.PartlyWritten;
    // Derived from the outcome; no separate flag is kept.
    transfer.UserCancelled = result.Outcome == link::Outcome::UserCancelled;
    return transfer;
}

}  // namespace veloran::platform
