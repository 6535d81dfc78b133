/*
 * Connects the pure link check to a real serial port and two single-shot timers. Start, received
 * bytes and timer expiry each go to the check, and Carry performs the actions of the step the
 * check returns and emits the outcome signals.
 */
#include "platform/link_check_driver.h"

#include <type_traits>
#include <variant>

#include "platform/ports.h"

namespace veloran::platform {

LinkCheckDriver::LinkCheckDriver(bool& echoOff, QObject* parent)
    : QObject(parent), m_check(echoOff) {
    m_linkTimer.setSingleShot(true);
    m_linkTimer.setTimerType(Qt::PreciseTimer);
    m_endTimer.setSingleShot(true);
    connect(&m_linkTimer, &QTimer::timeout, this, [this] { Carry(m_check.TimerExpired()); });
    connect(&m_endTimer, &QTimer::timeout, this, [this] { emit Done(); });
    connect(&m_port, &SerialPort::Received, this, [this] {
        QByteArray bytes = m_port.ReadAll();
        Carry(m_check.Received(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                         static_cast<std::size_t>(bytes.size()))));
    });
    // Only the reply timer is stopped; the check itself is not told of the loss.
    connect(&m_port, &SerialPort::Lost, this, [this] {
        m_linkTimer.stop();
        emit PortLost();
    });
}

LinkCheckDriver::~LinkCheckDriver() {
    Stop();
}

bool LinkCheckDriver::Start(const QString& port) {
    // Stop comes first, so a second Start after a failure reopens the port from a closed state
    // with no timer running.
    Stop();
    std::optional<std::string> device = ResolvePort(port.toStdString());
    if (!device || !m_port.Open(QString::fromStdString(*device))) {
        return false;
    }
    Carry(m_check.Start());
    return true;
}

void LinkCheckDriver::Stop() {
    m_linkTimer.stop();
    m_endTimer.stop();
    m_port.Close();
}

void LinkCheckDriver::Carry(const link::LinkCheckStep& step) {
    for (const link::Action& action : step.Actions) {
        std::visit(
            [this](const auto& a) {
                using T = std::decay_t<decltype(a)>;
                if constexpr (std::is_same_v<T, link::Send>) {
                    // Both buffers are cleared before each send, so bytes left over from an
                    // earlier send cannot be taken as the reply to this one.
                    m_port.ClearOutput();
                    m_port.ClearInput();
                    m_port.Write(QByteArray(reinterpret_cast<const char*>(a.Bytes.data()),
                                            static_cast<qsizetype>(a.Bytes.size())));
                } else if constexpr (std::is_same_v<T, link::ArmReplyTimer>) {
                    m_linkTimer.start(a.Milliseconds);
                } else if constexpr (std::is_same_v<T, link::StopReplyTimer>) {
                    m_linkTimer.stop();
                }
                // SetReceiveThreshold: the check gathers the bytes itself.
            },
            action);
    }
    if (step.Answered) {
        // The reply timer is stopped so it cannot fire into the check after the answer; Done
        // follows when the end timer expires.
        m_linkTimer.stop();
        emit Answered();
        m_endTimer.start(link::kLinkCheckEndTimerMs);
    }
    if (step.Failed) {
        emit Failed();
    }
}

}  // namespace veloran::platform
