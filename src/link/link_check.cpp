/*
 * Runs the entry-frame and acknowledge exchange of the link check as a state machine, plus the
 * port-list rules of the check and of the port dialog. Start resets the attempt count and sends.
 * Received collects bytes until the threshold is reached and then looks for the acknowledge.
 * TimerExpired flips the shared echo flag and sends again until the repeats run out, then reports
 * failure.
 */
#include "link/link_check.h"

#include <algorithm>

#include "link/port_name.h"

namespace veloran::link {

void LinkCheck::SendEntry(LinkCheckStep& step) {
    // With echo on, the port returns the sent entry frame ahead of the 3-byte acknowledge, so the
    // threshold counts those bytes too. m_echoOff is the session's own flag, so every toggle
    // outlives the check.
    const int echoLen = m_echoOff ? 0 : static_cast<int>(kEnterFrame.size());
    m_threshold = static_cast<std::size_t>(3 + echoLen);
    m_pending.clear();
    m_waiting = true;
    step.Actions.push_back(SetReceiveThreshold{static_cast<int>(m_threshold)});
    step.Actions.push_back(Send{Bytes(kEnterFrame.begin(), kEnterFrame.end())});
    step.Actions.push_back(ArmReplyTimer{kWaitTimerMs});
}

LinkCheckStep LinkCheck::Start() {
    LinkCheckStep step;
    m_attempts = 0;
    SendEntry(step);
    return step;
}

LinkCheckStep LinkCheck::Received(std::span<const std::uint8_t> bytes) {
    LinkCheckStep step;
    if (!m_waiting) {
        return step;
    }
    m_pending.insert(m_pending.end(), bytes.begin(), bytes.end());
    if (m_pending.size() < m_threshold) {
        return step;
    }
    Bytes taken;
    taken.swap(m_pending);
    // The threshold is at least 3, so end() - 3 stays in range. A mismatch leaves the check
    // waiting with an empty buffer, and the next timer expiry sends again.
    if (std::equal(kEnterAck.begin(), kEnterAck.end(), taken.end() - 3)) {
        m_waiting = false;
        step.Actions.push_back(StopReplyTimer{});
        step.Answered = true;
    }
    return step;
}

LinkCheckStep LinkCheck::TimerExpired() {
    LinkCheckStep step;
    if (!m_waiting) {
        return step;
    }
    ++m_attempts;
    // With 3 repeats, expiries 1 to 3 each flip echo and resend, four sends in all. The fourth
    // expiry fails and resets the counter for another try.
    if (m_attempts <= kLinkCheckRepeats) {
        m_echoOff = !m_echoOff;
        SendEntry(step);
        return step;
    }
    m_attempts = 0;
    m_waiting = false;
    m_pending.clear();
    step.Failed = true;
    return step;
}

std::optional<std::size_t> SelectPortEntry(const std::vector<std::string>& ports, int portNo) {
    if (ports.empty() || portNo <= 0) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < ports.size(); ++i) {
        if (PortNumberOfName(ports[i]) == portNo) {
            return i;
        }
    }
    // A PortNo missing from the list falls back to the first entry. For example, {"COM3","COM5"}
    // gives 1 for PortNo 5 and 0 for PortNo 7.
    return 0;
}

int PortNoOfSelection(const std::vector<std::string>& ports, std::optional<std::size_t> entry) {
    if (!entry || *entry >= ports.size()) {
        return 1;
    }
    // A name without a port number also gives 1.
    return PortNumberOfName(ports[*entry]).value_or(1);
}

std::array<bool, kPortDialogChoices> PortDialogChoices(const std::vector<std::string>& ports) {
    std::array<bool, kPortDialogChoices> enabled{};
    for (const std::string& port : ports) {
        std::optional<int> number = PortNumberOfName(port);
        // Numbers outside 1 to 16, such as COM17, enable no choice.
        if (number && *number >= 1 && *number <= kPortDialogChoices) {
            enabled[static_cast<std::size_t>(*number - 1)] = true;
        }
    }
    return enabled;
}

}  // namespace veloran::link
