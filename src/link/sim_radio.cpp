#include "link/sim_radio.h"

#include <algorithm>

#include "link/transfer.h"

namespace veloran::link {

namespace {

constexpr int kTestDataEnd = kTestDataAddress + 16;

}  // namespace

SimRadio::SimRadio() {
    mem.fill(0xFF);
    info.fill(0xFF);
    testData.fill(0x00);
}

void SimRadio::SetPassword(std::string_view password) {
    for (std::size_t i = 0; i < 4; ++i) {
        info[0x2C + i] = i < password.size() ? static_cast<std::uint8_t>(password[i]) : 0xFF;
    }
}

int SimRadio::WireTimeMs(std::size_t byteCount) {
    return static_cast<int>((byteCount * 10 * 1000 + 9599) / 9600);
}

std::uint8_t SimRadio::ReadAddress(int address) const {
    if (address >= 0 && address < static_cast<int>(mem.size())) {
        return mem[static_cast<std::size_t>(address)];
    }
    if (address >= kInfoStartAddr && address < kInfoStartAddr + static_cast<int>(info.size())) {
        return info[static_cast<std::size_t>(address - kInfoStartAddr)];
    }
    if (address >= kTestDataAddress && address < kTestDataEnd) {
        return testData[static_cast<std::size_t>(address - kTestDataAddress)];
    }
    return 0xFF;
}

void SimRadio::WriteAddress(int address, std::uint8_t value) {
    if (address >= 0 && address < static_cast<int>(mem.size())) {
        mem[static_cast<std::size_t>(address)] = value;
    } else if (address >= kInfoStartAddr &&
               address < kInfoStartAddr + static_cast<int>(info.size())) {
        info[static_cast<std::size_t>(address - kInfoStartAddr)] = value;
    } else if (address >= kTestDataAddress && address < kTestDataEnd) {
        testData[static_cast<std::size_t>(address - kTestDataAddress)] = value;
    }
}

std::vector<std::uint8_t> SimRadio::IdentityFrame() const {
    std::vector<std::uint8_t> frame(kIdentityLength, 0x00);
    frame[0] = kIdentityLead;
    for (std::size_t i = 0; i < 7 && i < identity.model.size(); ++i) {
        frame[1 + i] = static_cast<std::uint8_t>(identity.model[i]);
    }
    frame[8] = identity.bandCode;
    for (std::size_t i = 0; i < 4 && i < identity.version.size(); ++i) {
        frame[9 + i] = static_cast<std::uint8_t>(identity.version[i]);
    }
    frame[13] = identity.featureByte;
    frame[14] = identity.spare;
    frame[15] = kAck;
    return frame;
}

std::vector<std::uint8_t> SimRadio::ReadBlock(std::uint16_t address, std::uint8_t length) const {
    std::vector<std::uint8_t> data(length);
    for (std::size_t i = 0; i < length; ++i) {
        data[i] = ReadAddress(address + static_cast<int>(i));
    }
    return DataFrame(address, data);
}

const SimFaultRule* SimRadio::TakeFault(SimRequest request, std::optional<std::uint16_t> address) {
    for (auto& rule : m_faults) {
        if (rule.times == 0 || (rule.on != SimRequest::Any && rule.on != request)) {
            continue;
        }
        if (rule.fault == SimFault::Flip) {
            // A byte address: it hits the write of the block that holds it.
            if (request != SimRequest::Write ||
                (rule.address && (!address || (*rule.address & ~(kBlockSize - 1)) != *address))) {
                continue;
            }
        } else if (rule.address && rule.address != address) {
            continue;
        }
        if (rule.skip > 0) {
            --rule.skip;
            continue;
        }
        if (rule.times > 0) {
            --rule.times;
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
    switch (rule->fault) {
        case SimFault::Silent:
            reply.silent = true;
            break;
        case SimFault::HangUp:
            reply.silent = true;
            m_hungUp = true;
            break;
        case SimFault::WrongChecksum:
            if (dataFrameReply && reply.bytes.size() >= 2) {
                reply.bytes[reply.bytes.size() - 2] ^= 0x01;
            }
            break;
        case SimFault::WrongAddress:
            if (dataFrameReply && reply.bytes.size() >= 6) {
                const std::uint16_t wrong = address + kBlockSize;
                reply.bytes = DataFrame(
                    wrong, std::span<const std::uint8_t>(reply.bytes).subspan(4, reply.bytes[3]));
            }
            break;
        case SimFault::JunkBefore:
            reply.bytes.insert(reply.bytes.begin(), rule->junk.begin(), rule->junk.end());
            break;
        case SimFault::Split:
            reply.pieces = std::max(1, rule->pieces);
            reply.gapMs = rule->gapMs;
            break;
        case SimFault::RepeatRequest:
            reply.bytes = {kRepeatRequest};
            break;
        case SimFault::Slow:
            reply.extraDelayMs = rule->delayMs;
            break;
        case SimFault::Flip:
            break;  // carried out once the block is stored
    }
}

bool SimRadio::TakeCommand(std::vector<Reply>& replies) {
    if (m_hungUp) {
        m_in.clear();
        return false;
    }
    const auto startsWithEnter = [this] {
        return m_in.size() >= kEnterFrame.size() &&
               std::equal(kEnterFrame.begin(), kEnterFrame.end(), m_in.begin());
    };
    if (!m_programming) {
        // Out of programming mode only the entry frame is heard.
        const auto found =
            std::search(m_in.begin(), m_in.end(), kEnterFrame.begin(), kEnterFrame.end());
        if (found == m_in.end()) {
            if (m_in.size() >= kEnterFrame.size()) {
                m_in.erase(m_in.begin(), m_in.end() - (kEnterFrame.size() - 1));
            }
            return false;
        }
        m_in.erase(m_in.begin(), found + kEnterFrame.size());
        Reply reply{{kEnterAck.begin(), kEnterAck.end()}};
        ApplyFault(TakeFault(SimRequest::Enter, std::nullopt), reply, false, 0);
        if (!reply.silent) {
            ++m_entries;
            m_programming = true;
        }
        replies.push_back(std::move(reply));
        return true;
    }
    if (m_in.empty()) {
        return false;
    }
    const std::uint8_t lead = m_in.front();
    if (lead == kIdentifyFrame) {
        m_in.erase(m_in.begin());
        Reply reply{IdentityFrame()};
        ApplyFault(TakeFault(SimRequest::Identify, std::nullopt), reply, false, 0);
        replies.push_back(std::move(reply));
        return true;
    }
    if (lead == kReadCommand) {
        if (m_in.size() < 4) {
            return false;
        }
        const auto address = static_cast<std::uint16_t>((m_in[1] << 8) | m_in[2]);
        const std::uint8_t length = m_in[3];
        m_in.erase(m_in.begin(), m_in.begin() + 4);
        Reply reply{ReadBlock(address, length)};
        ApplyFault(TakeFault(SimRequest::Read, address), reply, true, address);
        if (!reply.silent) {
            ++m_reads;
        }
        replies.push_back(std::move(reply));
        return true;
    }
    if (lead == kDataCommand) {
        if (m_in.size() < 4) {
            return false;
        }
        const std::size_t total = static_cast<std::size_t>(m_in[3]) + 6;
        if (m_in.size() < total) {
            return false;
        }
        const auto frame = ParseDataFrame(std::span<const std::uint8_t>(m_in).first(total));
        const auto address = static_cast<std::uint16_t>((m_in[1] << 8) | m_in[2]);
        m_in.erase(m_in.begin(), m_in.begin() + static_cast<std::ptrdiff_t>(total));
        Reply reply{{frame ? kAck : kRepeatRequest}};
        const SimFaultRule* rule = TakeFault(SimRequest::Write, address);
        ApplyFault(rule, reply, false, address);
        if (frame && !reply.silent && reply.bytes.back() == kAck) {
            ++m_writes;
            for (std::size_t i = 0; i < frame->data.size(); ++i) {
                WriteAddress(frame->address + static_cast<int>(i), frame->data[i]);
            }
            if (rule != nullptr && rule->fault == SimFault::Flip) {
                const int flipped = rule->address.value_or(frame->address);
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
        if (!std::equal(kLeaveFrame.begin(), kLeaveFrame.end(), m_in.begin())) {
            m_in.erase(m_in.begin());
            return true;
        }
        m_in.erase(m_in.begin(), m_in.begin() + kLeaveFrame.size());
        Reply reply{{kAck}};
        ApplyFault(TakeFault(SimRequest::Leave, std::nullopt), reply, false, 0);
        if (!reply.silent) {
            ++m_leaves;
            m_programming = false;
        }
        replies.push_back(std::move(reply));
        return true;
    }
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
        if (!reply.silent) {
            ++m_entries;
        }
        replies.push_back(std::move(reply));
        return true;
    }
    m_in.erase(m_in.begin());  // a byte the radio does not understand
    return true;
}

std::vector<Delivery> SimRadio::Receive(std::span<const std::uint8_t> fromProgram) {
    std::vector<Delivery> deliveries;
    if (m_hungUp) {
        return deliveries;
    }
    m_in.insert(m_in.end(), fromProgram.begin(), fromProgram.end());
    std::vector<Reply> replies;
    while (TakeCommand(replies)) {
    }
    if (m_hungUp) {
        return deliveries;
    }
    std::vector<std::uint8_t> echo;
    if (echoingCable) {
        echo.assign(fromProgram.begin(), fromProgram.end());
    }
    const int sentAt = WireTimeMs(fromProgram.size());
    if (echoApart && !echo.empty()) {
        deliveries.push_back(Delivery{sentAt, std::move(echo)});
        echo.clear();
    }
    for (auto& reply : replies) {
        if (reply.silent) {
            continue;
        }
        std::vector<std::uint8_t> bytes = std::move(echo);
        echo.clear();
        bytes.insert(bytes.end(), reply.bytes.begin(), reply.bytes.end());
        const int base = sentAt + turnaroundMs + reply.extraDelayMs;
        const std::size_t pieces = std::min<std::size_t>(static_cast<std::size_t>(reply.pieces),
                                                         std::max<std::size_t>(1, bytes.size()));
        std::size_t begin = 0;
        for (std::size_t p = 0; p < pieces; ++p) {
            const std::size_t end = bytes.size() * (p + 1) / pieces;
            Delivery delivery;
            delivery.bytes.assign(bytes.begin() + static_cast<std::ptrdiff_t>(begin),
                                  bytes.begin() + static_cast<std::ptrdiff_t>(end));
            delivery.delayMs = base + WireTimeMs(end) + static_cast<int>(p) * reply.gapMs;
            deliveries.push_back(std::move(delivery));
            begin = end;
        }
    }
    if (!echo.empty()) {
        deliveries.push_back(Delivery{sentAt, std::move(echo)});
    }
    return deliveries;
}

}  // namespace veloran::link
