#pragma once
/// The serial log: the bytes of the last transfer, kept in memory, for the user to save and send
/// along with a fault report.
///
/// The driver feeds it every chunk it writes to the port and every chunk it reads, with the time
/// in milliseconds since the log began (the driver's clock; the log keeps none, only the reading
/// of the driver's clock at its start, so that several sessions share one timeline). Notes mark
/// the start of a further session in the same log (the read-back of a verified write).
///
/// The radio's programming password never reaches the log: in the reply to a read request of the
/// password block (0x1420) the four password bytes (data bytes 12-15) and the frame's checksum,
/// which would tell their sum, are masked. The reply is found in the received byte stream however
/// the port split it; the bytes are masked as they are added, so no unmasked copy is kept.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace veloran::link {

enum class LogDirection { ToRadio, FromRadio, Note };

struct LogEntry {
    LogDirection Direction = LogDirection::ToRadio;
    std::int64_t Ms = 0;  ///< milliseconds since the log began
    std::vector<std::uint8_t> Bytes;
    std::vector<bool> Masked;  ///< one flag per byte: true for a masked byte (held as 00)
    std::string Note;          ///< LogDirection::Note only
};

class SerialLog {
  public:
    /// Empties the log; the next session sets the origin again.
    void Clear();
    /// The driver's clock, in milliseconds, when the log began; negative until a session sets it.
    std::int64_t OriginMs = -1;
    bool Empty() const { return m_entries.empty(); }
    const std::vector<LogEntry>& Entries() const { return m_entries; }

    /// Bytes written to the radio at ms.
    void Sent(std::int64_t ms, std::span<const std::uint8_t> bytes);
    /// Bytes read from the port at ms (echo included, as they came).
    void Received(std::int64_t ms, std::span<const std::uint8_t> bytes);
    /// A line of text at ms, such as the start of a second session.
    void Note(std::int64_t ms, std::string text);

    /// The log as text, one line per entry:
    /// "    12 ms  -> 52 00 00 10  R..." (the arrow is "→" to the radio, "←" from it, "--" a note);
    /// masked bytes are "**" in the hex and "*" in the text, other bytes outside 0x20-0x7E ".".
    std::string Format() const;

  private:
    void MaskPassword();

    std::vector<LogEntry> m_entries;
    /// Where each received byte lives (entry index, byte index), in order of arrival.
    std::vector<std::pair<std::size_t, std::size_t>> m_inbound;
    std::size_t m_scanFrom = 0;  ///< first inbound position not yet searched for the password frame
};

}  // namespace veloran::link
