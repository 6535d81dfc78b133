/*
 * A simulated radio. `Receive` appends the program's bytes to `m_in` and calls `TakeCommand` until
 * it needs more bytes. Each call takes one command off the front and queues a `Reply`. For each
 * command `TakeFault` may pick a fault rule and `ApplyFault` changes that reply. `Receive` then
 * turns the replies into timed deliveries, adding the cable echo and any splitting. Across calls
 * the object keeps the unconsumed input, programming mode, the hang-up flag, the request counters
 * and the fault rules, whose `Times` and `Skip` are used up as they match.
 */
#include "link/sim_radio.h"

#include <algorithm>

#include "link/transfer.h"

namespace veloran::link {

namespace {

// One past the last byte of the 16-byte test-data area; that area's bounds are half-open, like the
// other two areas.
constexpr int kTestDataEnd = kTestDataAddress + 16;

}  // namespace

// Program memory and the information area start erased (FF), while the test data starts as zeros.
SimRadio::SimRadio() {
    Mem.fill(0xFF);
    Info.fill(0xFF);
    TestData.fill(0x00);
}

// The characters land at offset 0x2C of `Info`, which is radio address 0x142C. For example "12" is
// stored as 31 32 FF FF, and any characters after the fourth are dropped.
void SimRadio::SetPassword(std::string_view password) {
    for (std::size_t i = 0; i < 4; ++i) {
        Info[0x2C + i] = i < password.size() ? static_cast<std::uint8_t>(password[i]) : 0xFF;
    }
}

// Each byte takes 10 bits at 9600 baud; adding 9599 before the division rounds up. For example, 4
// bytes give 49599 / 9600 = 5 ms and 22 bytes give 229599 / 9600 = 23 ms.
int SimRadio::WireTimeMs(std::size_t byteCount) {
    return static_cast<int>((byteCount * 10 * 1000 + 9599) / 9600);
}

// The three areas are tried in order, and any address outside all of them, negative ones included,
// reads as FF.
std::uint8_t SimRadio::ReadAddress(int address) const {
    if (address >= 0 && address < static_cast<int>(Mem.size())) {
        return Mem[static_cast<std::size_t>(address)];
    }
    if (address >= kInfoStartAddr && address < kInfoStartAddr + static_cast<int>(Info.size())) {
        return Info[static_cast<std::size_t>(address - kInfoStartAddr)];
    }
    if (address >= kTestDataAddress && address < kTestDataEnd) {
        return TestData[static_cast<std::size_t>(address - kTestDataAddress)];
    }
    return 0xFF;
}

// A write outside the three areas changes nothing, which matches what `ReadAddress` returns for
// such addresses.
void SimRadio::WriteAddress(int address, std::uint8_t value) {
    if (address >= 0 && address < static_cast<int>(Mem.size())) {
        Mem[static_cast<std::size_t>(address)] = value;
    } else if (address >= kInfoStartAddr &&
               address < kInfoStartAddr + static_cast<int>(Info.size())) {
        Info[static_cast<std::size_t>(address - kInfoStartAddr)] = value;
    } else if (address >= kTestDataAddress && address < kTestDataEnd) {
        TestData[static_cast<std::size_t>(address - kTestDataAddress)] = value;
    }
}

// Layout of the frame: byte 0 is the lead byte, bytes 1-7 the model, byte 8 the band code, bytes
// 9-12 the version, byte 13 the feature byte, byte 14 the spare byte and byte 15 the acknowledge.
// Longer strings are cut off, and shorter ones leave the zeros the vector was filled with.
std::vector<std::uint8_t> SimRadio::IdentityFrame() const {
    std::vector<std::uint8_t> frame(kIdentityLength, 0x00);
    frame[0] = kIdentityLead;
    for (std::size_t i = 0; i < 7 && i < Identity.Model.size(); ++i) {
        frame[1 + i] = static_cast<std::uint8_t>(Identity.Model[i]);
    }
    frame[8] = Identity.BandCode;
    for (std::size_t i = 0; i < 4 && i < Identity.Version.size(); ++i) {
        frame[9 + i] = static_cast<std::uint8_t>(Identity.Version[i]);
    }
    frame[13] = Identity.FeatureByte;
    frame[14] = Identity.Spare;
    frame[15] = kAck;
    return frame;
}

// Each byte goes through `ReadAddress`, so a block that runs past an area reads FF there. The
// reply is a full data frame with its checksum and trailing 06.
std::vector<std::uint8_t> SimRadio::ReadBlock(std::uint16_t address, std::uint8_t length) const {
    std::vector<std::uint8_t> data(length);
    for (std::size_t i = 0; i < length; ++i) {
        data[i] = ReadAddress(address + static_cast<int>(i));
    }
    return DataFrame(address, data);
}

// The first rule in `m_faults` that matches wins. A rule at `Times` 0 is used up, and a negative
// `Times` never counts down, so that rule hits every time. The pointer returned points into
// `m_faults` and is used right away by the caller.
const SimFaultRule* SimRadio::TakeFault(SimRequest request, std::optional<std::uint16_t> address) {
    for (auto& rule : m_faults) {
        if (rule.Times == 0 || (rule.On != SimRequest::Any && rule.On != request)) {
            continue;
        }
        // A Flip rule's address is a byte address. Masking off the low bits gives its block, so
        // with 16-byte blocks byte 0x0123 hits the write of block 0x0120.
        if (rule.Fault == SimFault::Flip) {
            // A byte address: it hits the write of the block that holds it.
            if (request != SimRequest::Write ||
                (rule.Address && (!address || (*rule.Address & ~(kBlockSize - 1)) != *address))) {
                continue;
            }
        } else if (rule.Address && rule.Address != address) {
            // Both sides are optionals, so a rule with an address never matches a request that has
            // none, such as Enter or Leave.
            continue;
        }
        // Only requests that match count against `Skip`; a rule with `Skip` 2 hits the third
        // matching request.
        if (rule.Skip > 0) {
            --rule.Skip;
            continue;
        }
        // A negative `Times` is left as it is, so the rule stays active.
        if (rule.Times > 0) {
            --rule.Times;
        }
        return &rule;
    }
    return nullptr;
}

void SimRadio::ApplyFault(const SimFaultRule* rule, Reply& reply, bool dataFrameReply,
                          std::uint16_t address) {
    if (rule == nullptr) {
        return;
    }
    switch (rule->Fault) {
        case SimFault::Silent:
            reply.Silent = true;
            break;
        // Besides this reply, every later call sees `m_hungUp`. `Receive` then returns nothing for
        // the current chunk either, including replies already queued from it.
        case SimFault::HangUp:
            reply.Silent = true;
            m_hungUp = true;
            break;
        case SimFault::WrongChecksum:
            // The second-to-last byte of a data frame is its checksum, because the last byte is
            // the 06.
            if (dataFrameReply && reply.Bytes.size() >= 2) {
                reply.Bytes[reply.Bytes.size() - 2] ^= 0x01;
            }
            break;
        case SimFault::WrongAddress:
            if (dataFrameReply && reply.Bytes.size() >= 6) {
                const std::uint16_t wrong = address + kBlockSize;
                // The frame is rebuilt with the same data under the next block's address, so its
                // checksum stays consistent. Byte 3 is the frame's length byte.
                reply.Bytes = DataFrame(
                    wrong, std::span<const std::uint8_t>(reply.Bytes).subspan(4, reply.Bytes[3]));
            }
            break;
        case SimFault::JunkBefore:
            reply.Bytes.insert(reply.Bytes.begin(), rule->Junk.begin(), rule->Junk.end());
            break;
        case SimFault::Split:
            // A value below 1 is raised to 1, so the reply is never split into zero pieces.
            reply.Pieces = std::max(1, rule->Pieces);
            reply.GapMs = rule->GapMs;
            break;
        case SimFault::RepeatRequest:
            reply.Bytes = {kRepeatRequest};
            break;
        case SimFault::Slow:
            reply.ExtraDelayMs = rule->DelayMs;
            break;
        // The change is made in `TakeCommand` after the block has been stored, because it has to
        // modify stored memory.
        case SimFault::Flip:
            break;  // carried out once the block is stored
    }
}

// It returns true whenever it consumed bytes, even if no reply was queued (a dropped stray byte).
// It returns false when it is hung up or when the command at the front is still incomplete.
bool SimRadio::TakeCommand(std::vector<Reply>& replies) {
    if (m_hungUp) {
        m_in.clear();
        return false;
    }
    const auto startsWithEnter = [this] {
        return m_in.size() >= kEnterFrame.size() &&
               std::equal(kEnterFrame.begin(), kEnterFrame.end(), m_in.begin());
    };
    // Unlike in programming mode, garbage in front of the entry frame is skipped by searching for
    // the frame.
    if (!m_programming) {
        // Out of programming mode only the entry frame is heard.
        const auto found =
            std::search(m_in.begin(), m_in.end(), kEnterFrame.begin(), kEnterFrame.end());
        if (found == m_in.end()) {
            // Keeping the last frame-length-minus-one bytes lets an entry frame split across two
            // chunks still be found.
            if (m_in.size() >= kEnterFrame.size()) {
                m_in.erase(m_in.begin(), m_in.end() - (kEnterFrame.size() - 1));
            }
            return false;
        }
        m_in.erase(m_in.begin(), found + kEnterFrame.size());
        Reply reply{{kEnterAck.begin(), kEnterAck.end()}};
        ApplyFault(TakeFault(SimRequest::Enter, std::nullopt), reply, false, 0);
        // A silenced entry leaves the radio out of programming mode, so the program has to send
        // the entry frame again.
        if (!reply.Silent) {
            ++m_entries;
            m_programming = true;
        }
        replies.push_back(std::move(reply));
        return true;
    }
    if (m_in.empty()) {
        return false;
    }
    // In programming mode commands are recognised only by the byte at the front of `m_in`.
    const std::uint8_t lead = m_in.front();
    if (lead == kIdentifyFrame) {
        m_in.erase(m_in.begin());
        Reply reply{IdentityFrame()};
        ApplyFault(TakeFault(SimRequest::Identify, std::nullopt), reply, false, 0);
        replies.push_back(std::move(reply));
        return true;
    }
    if (lead == kReadCommand) {
        // A read request is four bytes: the command, the high and low address bytes, and the
        // length. A partial request waits for more input.
        if (m_in.size() < 4) {
            return false;
        }
        const auto address = static_cast<std::uint16_t>((m_in[1] << 8) | m_in[2]);
        const std::uint8_t length = m_in[3];
        m_in.erase(m_in.begin(), m_in.begin() + 4);
        Reply reply{ReadBlock(address, length)};
        ApplyFault(TakeFault(SimRequest::Read, address), reply, true, address);
        if (!reply.Silent) {
            ++m_reads;
        }
        replies.push_back(std::move(reply));
        return true;
    }
    if (lead == kDataCommand) {
        if (m_in.size() < 4) {
            return false;
        }
        // A data frame is its data plus six bytes: command, two address bytes, length, checksum
        // and the trailing 06.
        const std::size_t total = static_cast<std::size_t>(m_in[3]) + 6;
        if (m_in.size() < total) {
            return false;
        }
        // `ParseDataFrame` rejects a bad checksum or a bad trailer, and the radio answers that
        // with a repeat request (0A).
        const auto frame = ParseDataFrame(std::span<const std::uint8_t>(m_in).first(total));
        // The address is taken from the raw bytes, so write fault rules still match a frame that
        // failed to parse.
        const auto address = static_cast<std::uint16_t>((m_in[1] << 8) | m_in[2]);
        m_in.erase(m_in.begin(), m_in.begin() + static_cast<std::ptrdiff_t>(total));
        Reply reply{{frame ? kAck : kRepeatRequest}};
        const SimFaultRule* rule = TakeFault(SimRequest::Write, address);
        ApplyFault(rule, reply, false, address);
        // The block is stored only if the frame parsed, the reply is not silenced, and the reply
        // still ends in 06. A RepeatRequest fault replaces the reply with 0A, while JunkBefore
        // only adds bytes in front of it.
        if (frame && !reply.Silent && reply.Bytes.back() == kAck) {
            ++m_writes;
            for (std::size_t i = 0; i < frame->Data.size(); ++i) {
                WriteAddress(frame->Address + static_cast<int>(i), frame->Data[i]);
            }
            // Without a byte address, Flip changes the block's first byte.
            if (rule != nullptr && rule->Fault == SimFault::Flip) {
                const int flipped = rule->Address.value_or(frame->Address);
                WriteAddress(flipped, static_cast<std::uint8_t>(ReadAddress(flipped) ^ 0x01));
            }
        }
        replies.push_back(std::move(reply));
        return true;
    }
    if (lead == kLeaveFrame[0]) {
        if (m_in.size() < kLeaveFrame.size()) {
            return false;
        }
        // The lead byte matched but the rest did not, so the radio drops one byte and tries again
        // on the next.
        if (!std::equal(kLeaveFrame.begin(), kLeaveFrame.end(), m_in.begin())) {
            m_in.erase(m_in.begin());
            return true;
        }
        m_in.erase(m_in.begin(), m_in.begin() + kLeaveFrame.size());
        Reply reply{{kAck}};
        ApplyFault(TakeFault(SimRequest::Leave, std::nullopt), reply, false, 0);
        if (!reply.Silent) {
            ++m_leaves;
            m_programming = false;
        }
        replies.push_back(std::move(reply));
        return true;
    }
    // The entry frame is accepted in programming mode as well, but here only at the front of
    // `m_in`. A matching prefix waits for the rest, while a mismatch drops one byte.
    if (lead == kEnterFrame[0]) {
        // The entry frame again while in programming mode: acknowledged again.
        const std::size_t n = std::min(m_in.size(), kEnterFrame.size());
        if (!std::equal(m_in.begin(), m_in.begin() + static_cast<std::ptrdiff_t>(n),
                        kEnterFrame.begin())) {
            m_in.erase(m_in.begin());
            return true;
        }
        if (!startsWithEnter()) {
            return false;
        }
        m_in.erase(m_in.begin(), m_in.begin() + kEnterFrame.size());
        Reply reply{{kEnterAck.begin(), kEnterAck.end()}};
        ApplyFault(TakeFault(SimRequest::Enter, std::nullopt), reply, false, 0);
        if (!reply.Silent) {
            ++m_entries;
        }
        replies.push_back(std::move(reply));
        return true;
    }
    // Dropping one byte at a time lets the parser get back in step at the next recognisable lead
    // byte.
    m_in.erase(m_in.begin());  // a byte the radio does not understand
    return true;
}

// The radio takes commands first and then builds all deliveries. Every delay in the result counts
// from the moment the program sent `fromProgram`.
std::vector<Delivery> SimRadio::Receive(std::span<const std::uint8_t> fromProgram) {
    std::vector<Delivery> deliveries;
    if (m_hungUp) {
        return deliveries;
    }
    m_in.insert(m_in.end(), fromProgram.begin(), fromProgram.end());
    std::vector<Reply> replies;
    // Each pass takes one command; the loop stops once a command is incomplete or the radio has
    // hung up.
    while (TakeCommand(replies)) {
    }
    // A hang-up anywhere in this chunk also silences the echo and any replies already queued from
    // it.
    if (m_hungUp) {
        return deliveries;
    }
    std::vector<std::uint8_t> echo;
    if (EchoingCable) {
        echo.assign(fromProgram.begin(), fromProgram.end());
    }
    // The echo cannot start before the program's own bytes have gone out, so the wire time of the
    // request is the base for every delivery.
    const int sentAt = WireTimeMs(fromProgram.size());
    // Without `EchoApart`, the echo is put in front of the first reply that is not silent.
    if (EchoApart && !echo.empty()) {
        deliveries.push_back(Delivery{sentAt, std::move(echo)});
        echo.clear();
    }
    for (auto& reply : replies) {
        if (reply.Silent) {
            continue;
        }
        // After the first reply, `echo` has been moved out and cleared, so later replies go out
        // without an echo.
        std::vector<std::uint8_t> bytes = std::move(echo);
        echo.clear();
        bytes.insert(bytes.end(), reply.Bytes.begin(), reply.Bytes.end());
        // Every reply in this chunk is timed from the same base, each after the turnaround plus
        // its own extra delay.
        const int base = sentAt + TurnaroundMs + reply.ExtraDelayMs;
        // The number of pieces is capped by the byte count, so no piece is empty.
        const std::size_t pieces = std::min<std::size_t>(static_cast<std::size_t>(reply.Pieces),
                                                         std::max<std::size_t>(1, bytes.size()));
        std::size_t begin = 0;
        for (std::size_t p = 0; p < pieces; ++p) {
            // The cut points are spread evenly. For example, 22 bytes in 3 pieces end at 7, 14 and
            // 22.
            const std::size_t end = bytes.size() * (p + 1) / pieces;
            Delivery delivery;
            delivery.Bytes.assign(bytes.begin() + static_cast<std::ptrdiff_t>(begin),
                                  bytes.begin() + static_cast<std::ptrdiff_t>(end));
            // Each piece arrives when its last byte has crossed the wire, plus the gaps before it.
            // With a base of 10 ms and a 4 ms gap, pieces ending at 7, 14 and 22 bytes arrive at
            // 10 + 8, 10 + 15 + 4 and 10 + 23 + 8, that is 18, 29 and 41 ms.
            delivery.DelayMs = base + WireTimeMs(end) + static_cast<int>(p) * reply.GapMs;
            deliveries.push_back(std::move(delivery));
            begin = end;
        }
    }
    // If every reply was silent, the echo still arrives, on its own, when the request has been
    // sent.
    if (!echo.empty()) {
        deliveries.push_back(Delivery{sentAt, std::move(echo)});
    }
    return deliveries;
}

}  // namespace veloran::link
