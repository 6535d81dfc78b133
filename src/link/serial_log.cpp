#include "link/serial_log.h"

#include <array>
#include <cstdio>

#include "link/transfer.h"

namespace veloran::link {

namespace {

/// 57 14 20 10: the reply to a read of the password block.
constexpr std::array<std::uint8_t, 4> kPasswordReplyHead{
    kDataCommand, static_cast<std::uint8_t>(kPasswordBlockAddress >> 8),
    static_cast<std::uint8_t>(kPasswordBlockAddress & 0xFF), kBlockSize};
/// Offsets in that frame of the password bytes (data bytes 12-15) and of the checksum.
constexpr std::size_t kPasswordOffset = 4 + 12;
constexpr std::size_t kChecksumOffset = 4 + kBlockSize;

}  // namespace

void SerialLog::Clear() {
    m_entries.clear();
    m_inbound.clear();
    m_scanFrom = 0;
    OriginMs = -1;
}

void SerialLog::Sent(std::int64_t ms, std::span<const std::uint8_t> bytes) {
    LogEntry entry;
    entry.Direction = LogDirection::ToRadio;
    entry.Ms = ms;
    entry.Bytes.assign(bytes.begin(), bytes.end());
    entry.Masked.assign(bytes.size(), false);
    m_entries.push_back(std::move(entry));
}

void SerialLog::Received(std::int64_t ms, std::span<const std::uint8_t> bytes) {
    LogEntry entry;
    entry.Direction = LogDirection::FromRadio;
    entry.Ms = ms;
    entry.Bytes.assign(bytes.begin(), bytes.end());
    entry.Masked.assign(bytes.size(), false);
    m_entries.push_back(std::move(entry));
    const std::size_t index = m_entries.size() - 1;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        m_inbound.emplace_back(index, i);
    }
    MaskPassword();
}

void SerialLog::Note(std::int64_t ms, std::string text) {
    LogEntry entry;
    entry.Direction = LogDirection::Note;
    entry.Ms = ms;
    entry.Note = std::move(text);
    m_entries.push_back(std::move(entry));
}

void SerialLog::MaskPassword() {
    const auto byteAt = [this](std::size_t position) -> std::uint8_t {
        const auto [entry, offset] = m_inbound[position];
        return m_entries[entry].Bytes[offset];
    };
    // The password bytes follow the head by 12 bytes; the head is searched as soon as it is
    // complete and masked as its bytes arrive, so a frame split over deliveries is masked too.
    // A head already matched is kept at m_scanFrom until its checksum has arrived.
    while (m_scanFrom + kPasswordReplyHead.size() <= m_inbound.size()) {
        bool head = true;
        for (std::size_t i = 0; i < kPasswordReplyHead.size() && head; ++i) {
            head = byteAt(m_scanFrom + i) == kPasswordReplyHead[i];
        }
        if (!head) {
            ++m_scanFrom;
            continue;
        }
        for (std::size_t i = kPasswordOffset; i <= kChecksumOffset; ++i) {
            if (m_scanFrom + i >= m_inbound.size()) {
                return;  // the rest of the frame is still on its way
            }
            const auto [entry, offset] = m_inbound[m_scanFrom + i];
            m_entries[entry].Masked[offset] = true;
            m_entries[entry].Bytes[offset] = 0x00;  // no copy of the password is kept
        }
        m_scanFrom += kPasswordReplyHead.size();
    }
}

std::string SerialLog::Format() const {
    std::string text;
    char buffer[32];
    for (const LogEntry& entry : m_entries) {
        std::snprintf(buffer, sizeof buffer, "%6lld ms  ", static_cast<long long>(entry.Ms));
        text += buffer;
        if (entry.Direction == LogDirection::Note) {
            text += "-- " + entry.Note + "\n";
            continue;
        }
        text += entry.Direction == LogDirection::ToRadio ? "\u2192" : "\u2190";
        std::string printable;
        for (std::size_t i = 0; i < entry.Bytes.size(); ++i) {
            const std::uint8_t byte = entry.Bytes[i];
            if (entry.Masked[i]) {
                text += " **";
                printable += '*';
                continue;
            }
            std::snprintf(buffer, sizeof buffer, " %02X", byte);
            text += buffer;
            printable += byte >= 0x20 && byte <= 0x7E ? static_cast<char>(byte) : '.';
        }
        text += "  " + printable + "\n";
    }
    return text;
}

}  // namespace veloran::link
