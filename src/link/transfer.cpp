/*
 * Builds and parses the frames of the programming protocol and runs a transfer as a state machine
 * driven by events. `Start`, `Handle` and `Abort` take an operation or an event (bytes received,
 * reply timer expired, a user's answer, a cancel) and return a list of actions for the caller to
 * carry out: send bytes, set the receive threshold, arm or stop the timer, ask a question, report
 * progress, finish. A transfer steps through Confirm, Enter, Identify, the reset block (writes
 * only), the password block, the test data (factory mode only), the blocks and Leave. While a
 * question is open, bytes and timer events are ignored until the answer comes. The echo setting,
 * the password, the factory data and the sticky bits live in the shared `LinkSession` and outlast
 * a single transfer.
 */
#include "link/transfer.h"

#include <algorithm>
#include <cassert>

#include "codec/message_ids.h"
#include "model/fixed_text.h"
#include "model/radio_data.h"

namespace veloran::link {

namespace {

// `Retry` counts as a yes, so the Retry button of the information-read prompt starts the transfer
// over.
bool IsPositive(model::Answer answer) {
    return answer == model::Answer::Ok || answer == model::Answer::Yes ||
           answer == model::Answer::Retry;
}

// Copies bytes up to the first 00, for fixed-width text fields padded with zeros.
std::string CutAtNul(std::span<const std::uint8_t> bytes) {
    std::string text;
    for (std::uint8_t b : bytes) {
        if (b == 0) {
            break;
        }
        text.push_back(static_cast<char>(b));
    }
    return text;
}

// Reads, writes and information reads each have their own limit on entry attempts.
int EntryRepeatsOf(OpKind kind) {
    switch (kind) {
        case OpKind::OpReadAll:
            return kEntryRepeatsRead;
        case OpKind::OpWriteAll:
            return kEntryRepeatsWrite;
        default:
            return kEntryRepeatsInfo;
    }
}

}  // namespace

// The checksum is the sum, mod 256, of the two address bytes, the length byte and the data. For
// example, address 0x1420 with 16 zero bytes gives 0x14 + 0x20 + 0x10 = 0x44.
std::uint8_t FrameChecksum(std::uint16_t address, std::span<const std::uint8_t> data) {
    unsigned sum = (address >> 8) + (address & 0xFFu) + static_cast<unsigned>(data.size() & 0xFFu);
    for (std::uint8_t b : data) {
        sum += b;
    }
    return static_cast<std::uint8_t>(sum & 0xFFu);
}

// A read request is four bytes: the command, the address high byte, the address low byte and the
// length.
Bytes ReadRequest(std::uint16_t address, std::uint8_t length) {
    return Bytes{kReadCommand, static_cast<std::uint8_t>(address >> 8),
                 static_cast<std::uint8_t>(address & 0xFF), length};
}

Bytes DataFrame(std::uint16_t address, std::span<const std::uint8_t> data) {
    // The length travels in one byte, so data longer than 255 bytes cannot be framed.
    assert(data.size() <= 0xFF);
    Bytes frame;
    frame.reserve(data.size() + 6);
    frame.push_back(kDataCommand);
    frame.push_back(static_cast<std::uint8_t>(address >> 8));
    frame.push_back(static_cast<std::uint8_t>(address & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(data.size()));
    frame.insert(frame.end(), data.begin(), data.end());
    frame.push_back(FrameChecksum(address, data));
    frame.push_back(kAck);
    return frame;
}

std::optional<ParsedDataFrame> ParseDataFrame(std::span<const std::uint8_t> frame) {
    // Frames shorter than a full 16-byte block frame are rejected before the length byte is read.
    if (frame.size() < static_cast<std::size_t>(kBlockSize) + 6 || frame[0] != kDataCommand) {
        return std::nullopt;
    }
    // The length byte has to agree exactly with the frame size, so bytes left over after the 06
    // make the frame invalid.
    const std::size_t length = frame[3];
    if (frame.size() != length + 6 || frame.back() != kAck) {
        return std::nullopt;
    }
    const auto address = static_cast<std::uint16_t>((frame[1] << 8) | frame[2]);
    const auto data = frame.subspan(4, length);
    // The checksum byte comes right after the data, just before the trailing 06.
    if (FrameChecksum(address, data) != frame[4 + length]) {
        return std::nullopt;
    }
    return ParsedDataFrame{address, Bytes(data.begin(), data.end())};
}

// The whole 16-byte frame is kept in `Raw` alongside the decoded fields. The model is trimmed, but
// the version is only cut at its first 00.
RadioIdentity ParseIdentity(std::span<const std::uint8_t, kIdentityLength> frame) {
    RadioIdentity id;
    std::copy(frame.begin(), frame.end(), id.Raw.begin());
    id.RadioModel = model::TrimFixStr(CutAtNul(frame.subspan(1, 7)));
    id.RadioBandCode = frame[8];
    id.RadioVersion = CutAtNul(frame.subspan(9, 4));
    id.FeatureByte = frame[13];
    // Index 0 holds bit 3 and index 3 holds bit 0. For example, a feature byte of 0x0A gives the
    // bits 1, 0, 1, 0.
    for (int i = 0; i < 4; ++i) {
        id.RadioFeatureBits[i] = (id.FeatureByte >> (3 - i)) & 1u;
    }
    return id;
}

// The password is in data bytes 12-15 of the password block, and an empty result means the radio
// has none. For example, 31 32 FF FF gives "12".
std::string RadioPasswordOf(std::span<const std::uint8_t> passwordBlock) {
    std::string text;
    for (std::size_t i = 12; i < 16 && i < passwordBlock.size(); ++i) {
        const std::uint8_t b = passwordBlock[i];
        // Either FF or 00 ends the password early.
        if (b == 0xFF || b == 0x00) {
            break;
        }
        text.push_back(static_cast<char>(b));
    }
    return model::TrimFixStr(text);
}

// A dot goes after the first two characters, so "0105" is shown as "01.05". Tags shorter than two
// characters are left as they are.
std::string VersionForDisplay(std::string_view tag) {
    std::string text(tag);
    if (text.size() >= 2) {
        text.insert(2, ".");
    }
    return text;
}

// Returns `address * 100 / endAddr`, rounded to the nearest integer with ties going to the even
// value.
int ProgressPercent(int address, int endAddr) {
    if (endAddr <= 0 || address <= 0) {
        return 0;
    }
    const long long num = static_cast<long long>(address) * 100;
    long long q = num / endAddr;
    const long long twiceRest = 2 * (num % endAddr);
    // Doubling the remainder compares it with half of `endAddr` without a fraction. For example,
    // 50 of 400 gives 12 with 200 left over, a tie on an even value, so it stays 12. 70 of 400
    // gives 17 with 200 left over, a tie on an odd value, so it becomes 18.
    if (twiceRest > endAddr || (twiceRest == endAddr && (q % 2) != 0)) {
        ++q;
    }
    return static_cast<int>(q);
}

// ---- Transfer ----------------------------------------------------------------------------------

Transfer::Transfer(LinkSession& session) : m_session(session) {
    // The image starts erased, like the memory of an unprogrammed radio. `Reset` does not touch
    // it, so the image outlasts a single transfer.
    m_mem.fill(0xFF);
}

// Clears the state of a single exchange. The address, the retry budgets, the document facts and
// `m_mem` are set or kept by `Start`, not here.
void Transfer::Reset() {
    m_kind = OpKind::OpIdle;
    m_step = Step::None;
    m_rxActive = false;
    m_timerArmed = false;
    m_question.reset();
    m_pendingOutcome = Outcome::Cancelled;
    m_last = {};
    m_echoLen = 0;
    m_threshold = 1;
    m_expectedLen = 0;
    m_pending.clear();
    m_rxBuffer.clear();
    m_radioPassword.clear();
    m_echoSeen = false;
    m_repeatCount = 0;
    m_unansweredTries = 0;
    m_awaitingQuiet = false;
    m_dataSent = false;
    m_dataAcknowledged = false;
}

Actions Transfer::Start(OpKind kind, const DocumentFacts& doc) {
    Actions out;
    StopTimer(out);  // a dropped transfer's timer must not expire into this one
    Reset();
    if (kind == OpKind::OpIdle) {
        return out;
    }
    m_kind = kind;
    m_doc = doc;
    m_identity.reset();
    const bool info = kind == OpKind::OpReadInfo;
    m_endAddr = info ? kInfoEndAddr : kMemEndAddr;
    // The address starts one block before the first block, so the first `NextBlock` moves it onto
    // that first block.
    m_curAddr = info ? kInfoStartAddr - kBlockSize : -kBlockSize;
    m_lastPercent = 0;
    // There is one retry budget per block, indexed by `m_curAddr / kBlockSize`. The table runs
    // from address 0 to the end address, so the information area's indices fit as well.
    m_blockRetries.assign(static_cast<std::size_t>((m_endAddr + kBlockSize / 2) / kBlockSize) + 1,
                          kBlockRetries);
    m_entryTries = 0;
    m_identRetries = kIdentRetries;
    m_passwordRetries = kPasswordRetries;
    // A full read or write waits for the user's confirmation, while an information read starts the
    // entry at once.
    switch (kind) {
        case OpKind::OpReadAll:
            m_step = Step::Confirm;
            AskQuestion(out, Question::ConfirmRead,
                        model::Message::Numbered(msg::ConfirmRead, model::Icon::Question,
                                                 model::Buttons::OkCancel));
            break;
        case OpKind::OpWriteAll:
            m_step = Step::Confirm;
            AskQuestion(out, Question::ConfirmWrite,
                        model::Message::Numbered(msg::ConfirmWrite, model::Icon::Question,
                                                 model::Buttons::OkCancel));
            break;
        default:
            SendEntry(out);
            break;
    }
    return out;
}

// It relies on `Start` having put the confirmation `Ask` last. It drops that `Ask` and answers it
// with Ok, as if the user had confirmed.
Actions Transfer::StartUnconfirmed(OpKind kind, const DocumentFacts& doc) {
    Actions out = Start(kind, doc);
    if (m_question == Question::ConfirmRead || m_question == Question::ConfirmWrite) {
        out.pop_back();  // the Ask, always the last action
        OnAnswer(out, Answered{model::Answer::Ok, {}});
    }
    return out;
}

// Ends the transfer without sending the leave frame.
Actions Transfer::Abort() {
    Actions out;
    if (m_kind != OpKind::OpIdle) {
        EndTransfer(out, false, Outcome::Aborted);
    }
    return out;
}

// Events are taken in this order: a cancel goes through even while a question is open, an answer
// counts only while a question is open, and anything else waits until the question has been
// answered.
Actions Transfer::Handle(const Event& event) {
    Actions out;
    if (m_kind == OpKind::OpIdle) {
        return out;
    }
    if (const auto* cancel = std::get_if<CancelRequested>(&event)) {
        OnCancel(out, *cancel);
        return out;
    }
    if (const auto* answered = std::get_if<Answered>(&event)) {
        if (m_question) {
            OnAnswer(out, *answered);
        }
        return out;
    }
    if (m_question) {
        return out;
    }
    if (std::holds_alternative<ReplyTimerExpired>(event)) {
        // `m_timerArmed` filters out an expiry that arrives after the timer was stopped or
        // re-armed elsewhere.
        if (m_timerArmed) {
            m_timerArmed = false;
            if (m_awaitingQuiet) {
                // Nothing more came: the acknowledge stands for the block (every try of the frame
                // carried the same data).
                m_awaitingQuiet = false;
                Advance(out);
            } else {
                OnTimeout(out);
            }
        }
        return out;
    }
    const auto& received = std::get<BytesReceived>(event);
    // Bytes are ignored after a failure prompt has turned receiving off, until the next entry
    // turns it back on.
    if (!m_rxActive || received.Bytes.empty()) {
        return out;
    }
    if (m_awaitingQuiet) {
        // More came after the acknowledge: the replies are late and cannot be assigned to their
        // tries, so the frame counts as unanswered.
        m_awaitingQuiet = false;
        StopTimer(out);
        OnTimeout(out);
        return out;
    }
    if (m_last.Gather) {
        // Identify: threshold 1, the bytes are gathered up to the expected length.
        m_rxBuffer.insert(m_rxBuffer.end(), received.Bytes.begin(), received.Bytes.end());
        if (m_rxBuffer.size() < static_cast<std::size_t>(m_expectedLen)) {
            return out;
        }
        Bytes reply = std::move(m_rxBuffer);
        m_rxBuffer.clear();
        m_expectedLen = 0;
        OnReply(out, reply);
        return out;
    }
    // In threshold mode, bytes beyond the threshold in the same batch are dropped along with the
    // rest of `m_pending`.
    m_pending.insert(m_pending.end(), received.Bytes.begin(), received.Bytes.end());
    if (m_pending.size() < static_cast<std::size_t>(m_threshold)) {
        return out;
    }
    // The receive event: all waiting bytes are taken, the first threshold-many form the reply.
    Bytes reply(m_pending.begin(), m_pending.begin() + m_threshold);
    m_pending.clear();
    OnReply(out, reply);
    return out;
}

// A new entry clears the count of unanswered tries, so an acknowledge from before the entry cannot
// hold up this one. The entry reply is three bytes.
void Transfer::SendEntry(Actions& out) {
    m_step = Step::Enter;
    m_unansweredTries = 0;
    m_rxActive = true;
    SendRequest(out, Request{Bytes(kEnterFrame.begin(), kEnterFrame.end()), 3, false});
}

// Every request, first sends and resends alike, re-derives the echo length, the threshold and the
// expected length from the current echo setting.
void Transfer::SendRequest(Actions& out, Request request) {
    m_last = std::move(request);
    // With echo, the request comes back in front of its reply. For example, a 4-byte read request
    // with a 22-byte reply frame sets the threshold to 26.
    m_echoLen = m_session.EchoOff ? 0 : static_cast<int>(m_last.Bytes.size());
    // Identify uses a threshold of 1 and collects bytes up to the expected length in `Handle`
    // instead.
    if (m_last.Gather) {
        m_threshold = 1;
        m_expectedLen = m_echoLen + m_last.ReplyLength;
    } else {
        m_threshold = m_echoLen + m_last.ReplyLength;
        m_expectedLen = m_threshold;
    }
    m_pending.clear();
    m_rxBuffer.clear();
    m_echoSeen = false;
    m_awaitingQuiet = false;
    m_timerArmed = true;
    // Once any data frame has been sent, a cancel during a write asks the user first.
    if (!m_last.Bytes.empty() && m_last.Bytes.front() == kDataCommand) {
        m_dataSent = true;
    }
    // The threshold is set before the request goes out, so the reply cannot arrive under the
    // previous threshold.
    out.emplace_back(SetReceiveThreshold{m_threshold});
    out.emplace_back(ArmReplyTimer{kWaitTimerMs});
    out.emplace_back(Send{m_last.Bytes});
}

// Passing a copy of `m_last` is needed because `SendRequest` moves its argument into `m_last`.
void Transfer::Resend(Actions& out) {
    SendRequest(out, m_last);
}

// The stop action is emitted only when the timer is armed, so repeated calls add no duplicate
// actions.
void Transfer::StopTimer(Actions& out) {
    if (m_timerArmed) {
        m_timerArmed = false;
        out.emplace_back(StopReplyTimer{});
    }
}

// Progress is sent only when the percentage goes up, and an information read reports none at all.
void Transfer::ReportProgress(Actions& out, int address) {
    if (m_kind == OpKind::OpReadInfo) {
        return;
    }
    const int percent = ProgressPercent(address, m_endAddr);
    if (percent > m_lastPercent) {
        m_lastPercent = percent;
        out.emplace_back(Progress{percent});
    }
}

void Transfer::OnReply(Actions& out, const Bytes& reply) {
    // A reply shorter than its echo is ignored, and the timer, still running, eventually treats
    // the request as unanswered.
    if (reply.size() < static_cast<std::size_t>(m_echoLen)) {
        return;
    }
    const std::span<const std::uint8_t> body =
        std::span<const std::uint8_t>(reply).subspan(static_cast<std::size_t>(m_echoLen));
    // Only these steps send data frames or the leave frame, so only they expect a single 06 or 0A.
    const bool expectsAck = m_step == Step::WriteTestData || m_step == Step::Leave ||
                            (m_step == Step::Blocks && m_kind == OpKind::OpWriteAll);

    // 1 write acknowledge, 2 repeat request
    if (body.size() == 1 && expectsAck) {
        if (body[0] == kAck) {
            // If an earlier try of this frame went unanswered, this 06 could belong to that try,
            // so the transfer waits for the line to go quiet before counting the frame as
            // acknowledged.
            if (m_unansweredTries > 0) {
                AwaitQuiet(out);
            } else {
                Advance(out);
            }
        } else if (body[0] == kRepeatRequest) {
            // Up to `kMaxRepeatRequests` repeat requests are answered by resending the frame. The
            // next one is treated as a timeout.
            if (++m_repeatCount > kMaxRepeatRequests) {
                // The radio keeps asking for the same frame: count the exchange as failed.
                m_repeatCount = 0;
                // Emptying the block's retry budget makes the following `OnTimeout` go straight to
                // the failure prompt. Outside Blocks, `OnTimeout` handles each step its own way.
                if (m_step == Step::Blocks) {
                    m_blockRetries[static_cast<std::size_t>(m_curAddr / kBlockSize)] = 0;
                }
                m_timerArmed = false;
                out.emplace_back(StopReplyTimer{});
                OnTimeout(out);
            } else {
                Resend(out);
            }
        }
        return;
    }
    // 3 enter acknowledge
    if (m_step == Step::Enter) {
        // Only in the Enter step does the code look at what came back: a body that matches the
        // start of the entry frame means the cable echoes.
        if (m_echoLen == 0 && body.size() <= kEnterFrame.size() &&
            std::equal(body.begin(), body.end(), kEnterFrame.begin())) {
            // The entry frame came back: the cable echoes although EchoOff says it does not. This
            // attempt counts as unanswered whatever follows, so the timeout toggles EchoOff.
            m_echoSeen = true;
        }
        if (!m_echoSeen && body.size() == kEnterAck.size() &&
            std::equal(body.begin(), body.end(), kEnterAck.begin())) {
            Advance(out);
        }
        return;
    }
    // 4 identity
    if (m_step == Step::Identify) {
        if (body.size() == kIdentityLength && body.front() == kIdentityLead &&
            body.back() == kAck) {
            // An information read advances without recording the identity, so no password, model
            // or version check follows.
            if (m_kind == OpKind::OpReadInfo) {
                Advance(out);
            } else {
                TakeIdentity(out, body);
            }
        }
        return;
    }
    // 5-8 data frames
    const auto frame = ParseDataFrame(body);
    // A frame that does not parse is ignored, and the reply timer leads to a retry.
    if (!frame) {
        return;
    }
    // The test data goes into the session's factory data, not into `m_mem`.
    if (m_step == Step::ReadTestData && frame->Address == kTestDataAddress &&
        frame->Data.size() == m_session.Factory.TestData.size()) {
        std::copy(frame->Data.begin(), frame->Data.end(), m_session.Factory.TestData.begin());
        Advance(out);
    } else if (m_step == Step::ReadResetBlock && frame->Address == kResetBlockAddress &&
               frame->Data.size() > 3) {
        // Only the top bit of byte 3 of the reset block comes from the radio; the lower seven bits
        // stay those of the document. For example, 05 in `m_mem` and 80 from the radio give 85.
        auto& target = m_mem[kResetBlockAddress + 3];
        target = static_cast<std::uint8_t>((target & 0x7Fu) | (frame->Data[3] & 0x80u));
        Advance(out);
    } else if (m_step == Step::ReadPasswordBlock && frame->Address == kPasswordBlockAddress) {
        CheckPassword(out, frame->Data);
    } else if (m_step == Step::Blocks && m_kind != OpKind::OpWriteAll &&
               frame->Address == m_curAddr && frame->Data.size() == kBlockSize) {
        // A block is accepted only if it is the current address and a full 16 bytes long; any
        // other frame is ignored until the timer runs out.
        if (m_kind == OpKind::OpReadInfo) {
            std::copy(frame->Data.begin(), frame->Data.end(),
                      m_info.begin() + (m_curAddr - kInfoStartAddr));
        } else {
            std::copy(frame->Data.begin(), frame->Data.end(), m_mem.begin() + m_curAddr);
            ReportProgress(out, m_curAddr);
        }
        Advance(out);
    }
}

// The radio's version (0x12F8-0x12FB) and feature byte (0x12FC) are written into the image.
// Outside factory mode the model (0x12F0-0x12F6) is written too, so a following write carries the
// radio's own values in those bytes.
void Transfer::TakeIdentity(Actions& out, std::span<const std::uint8_t> body) {
    RadioIdentity id = ParseIdentity(body.first<kIdentityLength>());
    const auto& raw = id.Raw;
    m_mem[0x12FC] = raw[13];
    std::copy(raw.begin() + 9, raw.begin() + 13, m_mem.begin() + 0x12F8);
    if (!m_session.Factory.FactoryMode) {
        std::copy(raw.begin() + 1, raw.begin() + 8, m_mem.begin() + 0x12F0);
    }
    // Only entries still at zero take the radio's bit, so a bit that has once been set stays set
    // in the session.
    for (std::size_t i = 0; i < m_session.Sticky.size(); ++i) {
        if (m_session.Sticky[i] == 0) {
            m_session.Sticky[i] = id.RadioFeatureBits[i];
        }
    }
    const bool bit3 = id.RadioFeatureBits[0] != 0;
    const bool bit2 = id.RadioFeatureBits[1] != 0;
    m_identity = std::move(id);
    // Feature bit 3 is checked before bit 2, so a radio with both bits set is reported as
    // write-protected.
    if (m_kind == OpKind::OpWriteAll && bit3) {
        Refuse(out, Question::WriteProtected,
               model::Message::Numbered(msg::WriteProtected, model::Icon::Critical),
               Outcome::WriteProtected);
    } else if (m_kind == OpKind::OpWriteAll && bit2) {
        Refuse(out, Question::WriteRefused,
               model::Message::Numbered(msg::WriteRefused, model::Icon::Critical),
               Outcome::WriteRefused);
    } else {
        Advance(out);
    }
}

// Each case moves to the next step and sends its request. The caller has already accepted the
// reply for the step that is ending.
void Transfer::Advance(Actions& out) {
    m_repeatCount = 0;
    switch (m_step) {
        case Step::Enter:
            m_step = Step::Identify;
            // The identity request is one byte, and its 16-byte reply is collected in gather mode.
            SendRequest(out, Request{Bytes{kIdentifyFrame}, kIdentityLength, true});
            break;
        case Step::Identify:
            if (m_kind == OpKind::OpReadInfo) {
                NextBlock(out);
            } else if (m_kind == OpKind::OpWriteAll) {
                // Only a write reads the reset block, since `OnReply` merges its top bit into
                // `m_mem` before the image is sent.
                m_step = Step::ReadResetBlock;
                SendRequest(out, Request{ReadRequest(kResetBlockAddress), kBlockSize + 6, false});
            } else {
                m_step = Step::ReadPasswordBlock;
                SendRequest(out,
                            Request{ReadRequest(kPasswordBlockAddress), kBlockSize + 6, false});
            }
            break;
        case Step::ReadResetBlock:
            m_step = Step::ReadPasswordBlock;
            SendRequest(out, Request{ReadRequest(kPasswordBlockAddress), kBlockSize + 6, false});
            break;
        case Step::ReadPasswordBlock:
            // Test data is handled only in factory mode: a read fetches it and a write sends it.
            if (m_session.Factory.FactoryMode && m_kind == OpKind::OpReadAll) {
                m_step = Step::ReadTestData;
                SendRequest(out, Request{ReadRequest(kTestDataAddress), kBlockSize + 6, false});
            } else if (m_session.Factory.FactoryMode && m_kind == OpKind::OpWriteAll) {
                m_step = Step::WriteTestData;
                auto& testData = m_session.Factory.TestData;
                // Byte 15 is set in the session's own copy, so the mark stays there after the
                // transfer.
                testData[15] = kTestDataWrittenMark;
                SendRequest(out, Request{DataFrame(kTestDataAddress, testData), 1, false});
            } else {
                NextBlock(out);
            }
            break;
        case Step::ReadTestData:
        case Step::WriteTestData:
        case Step::Blocks:
            // In a write, a data frame is only passed once the radio has acknowledged it.
            if (m_step == Step::WriteTestData || m_kind == OpKind::OpWriteAll) {
                // Once any data frame of a write has been acknowledged, a failed write reports
                // that the radio may have been partly changed.
                m_dataAcknowledged = true;
            }
            NextBlock(out);
            break;
        case Step::Leave:
            EndTransfer(out, true, Outcome::Completed);
            break;
        case Step::None:
        case Step::Confirm:
            break;
    }
}

// The address moves one block per call until it reaches the end address, and then the leave frame
// is sent.
void Transfer::NextBlock(Actions& out) {
    m_repeatCount = 0;
    m_unansweredTries = 0;
    m_curAddr += kBlockSize;
    if (m_curAddr >= m_endAddr) {
        m_step = Step::Leave;
        SendRequest(out, Request{Bytes(kLeaveFrame.begin(), kLeaveFrame.end()), 1, false});
        return;
    }
    m_step = Step::Blocks;
    const auto address = static_cast<std::uint16_t>(m_curAddr);
    // A write reports progress before sending a block, measured at that block's start address,
    // while a read reports after the block has arrived.
    if (m_kind == OpKind::OpWriteAll) {
        ReportProgress(out, m_curAddr);
        const auto data = std::span<const std::uint8_t>(m_mem).subspan(address, kBlockSize);
        SendRequest(out, Request{DataFrame(address, data), 1, false});
    } else {
        SendRequest(out, Request{ReadRequest(address), kBlockSize + 6, false});
    }
}

// The radio's password is kept, so that an answer typed in the dialog can be compared with it
// later.
void Transfer::CheckPassword(Actions& out, const Bytes& data) {
    m_radioPassword = RadioPasswordOf(data);
    // A radio with no password, or one that matches the password already held by the session,
    // needs no dialog.
    if (m_radioPassword.empty() || m_radioPassword == m_session.ProgPassword) {
        CheckRadioMatch(out);
        return;
    }
    model::Message dialog{{model::TextPiece{msg::PasswordLabel, {}}},
                          model::Icon::None,
                          model::Buttons::OkCancel,
                          msg::PasswordCaption};
    AskQuestion(out, Question::Password, std::move(dialog));
    // `AskQuestion` leaves the prefill empty, so it is filled in here on the `Ask` that was just
    // added.
    std::get<Ask>(out.back()).PasswordPrefill = m_session.ProgPassword;
}

void Transfer::PasswordAnswered(Actions& out, const Answered& answer) {
    // An entered password is kept in the session even if it is wrong, and it becomes the prefill
    // next time. A cancel leaves the old one, which has already failed to match.
    if (answer.Answer == model::Answer::Ok) {
        m_session.ProgPassword = model::TrimFixStr(answer.Text);
    }
    if (m_radioPassword == m_session.ProgPassword) {
        CheckRadioMatch(out);
        return;
    }
    Refuse(out, Question::PasswordFailure, model::Message::Literal("PassWord Failure!"),
           Outcome::PasswordFailure);
}

// It runs after the password has been accepted. It either advances or opens exactly one question
// or refusal.
void Transfer::CheckRadioMatch(Actions& out) {
    StopTimer(out);
    assert(m_identity.has_value());
    const RadioIdentity& radio = *m_identity;
    const bool write = m_kind == OpKind::OpWriteAll;
    const bool factory = m_session.Factory.FactoryMode;
    // The band matters only when writing.
    const bool bandOk = !write || m_doc.BandCode == radio.RadioBandCode;
    // The model must match the document. Failing that, a read accepts any ZT515 or ZT515G radio,
    // while a write accepts only a factory-mode swap between those two.
    bool modelOk = m_doc.CurModel == radio.RadioModel;
    if (!modelOk) {
        if (!write) {
            modelOk = radio.RadioModel == "ZT515" || radio.RadioModel == "ZT515G";
        } else {
            modelOk = factory && ((radio.RadioModel == "ZT515" && m_doc.CurModel == "ZT515G") ||
                                  (radio.RadioModel == "ZT515G" && m_doc.CurModel == "ZT515"));
        }
    }
    // A version check set in the session takes precedence. Without one, the version must equal the
    // program's data version exactly.
    const bool versionOk = m_session.IsSupportedRadioVersion
                               ? m_session.IsSupportedRadioVersion(radio.RadioVersion)
                               : radio.RadioVersion == model::kProgramDataVersion;
    if (bandOk && modelOk && versionOk) {
        Advance(out);
        return;
    }
    // When any check fails and the models differ, the transfer is refused with ModelMismatch, even
    // if the model rules above had accepted the radio.
    if (m_doc.CurModel != radio.RadioModel) {
        Refuse(out, Question::ModelMismatch, model::Message::Numbered(msg::ModelMismatch),
               Outcome::ModelMismatch);
        return;
    }
    // A version mismatch asks Yes/No; a Yes hands the transfer over with the radio's version tag.
    if (!versionOk) {
        model::Message question{
            {model::TextPiece{msg::VersionQuestion, {}}, model::TextPiece{0, "\r\n"},
             model::TextPiece{msg::RadioDataVersion, {}},
             model::TextPiece{0, " " + VersionForDisplay(radio.RadioVersion) + "\r\n"},
             model::TextPiece{msg::ProgramDataVersion, {}},
             model::TextPiece{0, " " + VersionForDisplay(model::kProgramDataVersion)}},
            model::Icon::Question,
            model::Buttons::YesNo,
            0};
        AskQuestion(out, Question::RadioVersion, std::move(question));
        return;
    }
    // Here only the band can differ. Codes in the same group of eight, with the group at most 3,
    // only warn. For example, 10 and 13 are both in group 1, but a document band of 34 is in group
    // 4 and is refused.
    const int docGroup = m_doc.BandCode / 8;
    if (docGroup <= 3 && docGroup == radio.RadioBandCode / 8) {
        AskQuestion(out, Question::BandDiffers,
                    model::Message::Numbered(msg::BandDiffers, model::Icon::Warning,
                                             model::Buttons::OkCancel));
    } else {
        Refuse(out, Question::BandRefused,
               model::Message::Numbered(msg::BandRefused, model::Icon::Warning),
               Outcome::BandRefused);
    }
}

void Transfer::OnTimeout(Actions& out) {
    const bool info = m_kind == OpKind::OpReadInfo;
    switch (m_step) {
        case Step::Enter:
            // Every entry timeout flips the echo setting before trying again, so both cable kinds
            // are tried in turn.
            ++m_entryTries;
            if (m_entryTries <= EntryRepeatsOf(m_kind)) {
                m_session.EchoOff = !m_session.EchoOff;
                SendEntry(out);
            } else {
                FailurePrompt(out);
            }
            break;
        // The decrement happens after the comparison. With `m_identRetries` at 3, the entry is
        // sent again twice and the third timeout prompts the user. A retry starts over from the
        // entry, not just the identify request.
        case Step::Identify:
            if (info) {
                FailurePrompt(out);
            } else if (m_identRetries-- >= 2) {
                SendEntry(out);
            } else {
                FailurePrompt(out);
            }
            break;
        // The same after-comparison count applies here, but it resends only the password read.
        case Step::ReadPasswordBlock:
            if (m_passwordRetries-- >= 2) {
                Resend(out);
            } else {
                FailurePrompt(out);
            }
            break;
        // These single requests get no retry of their own; a timeout goes straight to the prompt.
        case Step::ReadResetBlock:
        case Step::ReadTestData:
        case Step::WriteTestData:
            FailurePrompt(out);
            break;
        case Step::Blocks: {
            if (info) {
                FailurePrompt(out);
                break;
            }
            // Each block has its own budget. An information read gets no block retries at all.
            int& retries = m_blockRetries[static_cast<std::size_t>(m_curAddr / kBlockSize)];
            if (retries >= 1) {
                --retries;
                // An acknowledge of the unanswered try may still come: it could not be told from
                // the acknowledge of this one.
                if (m_kind == OpKind::OpWriteAll) {
                    ++m_unansweredTries;
                }
                Resend(out);
            } else {
                FailurePrompt(out);
            }
            break;
        }
        // The leave frame is the last request, so its timeout ends the transfer as completed.
        case Step::Leave:
            // A missing leave acknowledge counts as success (for the information read too).
            EndTransfer(out, true, Outcome::Completed);
            break;
        case Step::None:
        case Step::Confirm:
            break;
    }
}

// The quiet time depends on how many tries went unanswered. If the timer expires quietly the frame
// counts as acknowledged, and if more bytes arrive first it counts as unanswered.
void Transfer::AwaitQuiet(Actions& out) {
    m_awaitingQuiet = true;
    m_timerArmed = true;
    out.emplace_back(ArmReplyTimer{QuietTimeMs(m_unansweredTries)});
}

// Receiving is turned off, so no bytes that arrive while the prompt is open are used.
void Transfer::FailurePrompt(Actions& out) {
    m_rxActive = false;
    // An information read keeps its budgets here. A Retry answer resets only the entry and
    // identify counts, and the read starts over from the first information block.
    if (m_kind == OpKind::OpReadInfo) {
        AskQuestion(out, Question::InfoPrompt,
                    model::Message::Numbered(msg::CommunicationFailed, model::Icon::Question,
                                             model::Buttons::RetryCancel));
        return;
    }
    // A full read or write gets fresh budgets, and an OK starts over from the first block.
    m_identRetries = kIdentRetries;
    m_passwordRetries = kPasswordRetries;
    std::fill(m_blockRetries.begin(), m_blockRetries.end(), kBlockRetries);
    m_entryTries = 0;
    AskQuestion(out, Question::FailurePrompt,
                model::Message::Numbered(msg::CommunicationFailed, model::Icon::Question,
                                         model::Buttons::OkCancel));
}

// The timer is stopped so that it cannot expire while the user is deciding.
void Transfer::AskQuestion(Actions& out, Question question, model::Message message) {
    StopTimer(out);
    m_question = question;
    out.emplace_back(Ask{question, std::move(message), {}});
}

// The outcome is held until the user dismisses the message, and `OnAnswer` then ends the transfer
// with it.
void Transfer::Refuse(Actions& out, Question question, model::Message message, Outcome outcome) {
    m_pendingOutcome = outcome;
    AskQuestion(out, question, std::move(message));
}

void Transfer::OnAnswer(Actions& out, const Answered& answer) {
    const Question question = *m_question;
    // The question is cleared first, because the handlers below may open a new one.
    m_question.reset();
    const bool yes = IsPositive(answer.Answer);
    switch (question) {
        case Question::ConfirmRead:
        case Question::ConfirmWrite:
            if (!yes) {
                EndTransfer(out, false, Outcome::Cancelled);
                break;
            }
            // A read starts from an erased image, so the document keeps no stale data.
            if (m_kind == OpKind::OpReadAll) {
                m_mem.fill(0xFF);
            }
            out.emplace_back(Progress{0});
            SendEntry(out);
            break;
        case Question::FailurePrompt:
            if (!yes) {
                LeaveAndEnd(out, Outcome::Cancelled);
                break;
            }
            // After a failure every block is sent or read again from the start. The retry budgets
            // were already refilled by `FailurePrompt`.
            m_curAddr = -kBlockSize;
            m_lastPercent = 0;
            out.emplace_back(Progress{0});
            SendEntry(out);
            break;
        case Question::InfoPrompt:
            if (!yes) {
                LeaveAndEnd(out, Outcome::Cancelled);
                break;
            }
            // Start over from 0x1400 with fresh attempts, so that no block is skipped.
            m_curAddr = kInfoStartAddr - kBlockSize;
            m_entryTries = 0;
            m_identRetries = kIdentRetries;
            SendEntry(out);
            break;
        case Question::Password:
            PasswordAnswered(out, answer);
            break;
        case Question::BandDiffers:
            if (yes) {
                Advance(out);
            } else {
                LeaveAndEnd(out, Outcome::BandCancelled);
            }
            break;
        // Only Yes or Ok hands over, with the radio's version tag for the caller. Anything else
        // leaves the radio and refuses the version.
        case Question::RadioVersion:
            if (answer.Answer == model::Answer::Yes || answer.Answer == model::Answer::Ok) {
                LeaveAndEnd(out, Outcome::HandOver, m_identity ? m_identity->RadioVersion : "");
            } else {
                LeaveAndEnd(out, Outcome::VersionRefused);
            }
            break;
        // A Yes ends the transfer. Otherwise the request that was open when the question came is
        // sent again.
        case Question::CancelWrite:
            if (yes) {
                LeaveAndEnd(out, Outcome::UserCancelled);
                break;
            }
            // Whatever the radio said while the question was open was not taken: the request of
            // the moment goes again. Where an acknowledge is awaited, the earlier try counts as
            // unanswered, so that its late acknowledge cannot count for a later frame.
            if (m_step == Step::WriteTestData || m_step == Step::Blocks) {
                ++m_unansweredTries;
            }
            Resend(out);
            break;
        case Question::PasswordFailure:
        case Question::ModelMismatch:
        case Question::BandRefused:
        case Question::WriteProtected:
        case Question::WriteRefused:
            LeaveAndEnd(out, m_pendingOutcome);
            break;
    }
}

// It does nothing while the cancel question is already open, or while the transfer is already on
// its leave step with no question open.
void Transfer::OnCancel(Actions& out, const CancelRequested& cancel) {
    if (m_question == Question::CancelWrite) {
        return;  // being asked already
    }
    if (m_step == Step::Confirm) {
        // Nothing has been sent: the radio was not entered, so there is nothing to leave.
        EndTransfer(out, false, Outcome::UserCancelled);
        return;
    }
    if (m_step == Step::Leave && !m_question) {
        return;  // ending already, as it would have
    }
    // Once a data frame has gone out in a write, a cancel may ask before stopping, but only if the
    // request wants that and no other question is open.
    if (cancel.AskFirst && !m_question && m_kind == OpKind::OpWriteAll && m_dataSent) {
        AskQuestion(out, Question::CancelWrite,
                    model::Message::Numbered(msg::CancelWriteQuestion, model::Icon::Warning,
                                             model::Buttons::YesNo));
        return;
    }
    // Any open question is dropped, because the transfer ends now.
    m_question.reset();
    LeaveAndEnd(out, Outcome::UserCancelled);
}

// The leave frame goes out without waiting for its acknowledge, and the transfer counts as not
// successful.
void Transfer::LeaveAndEnd(Actions& out, Outcome outcome, std::string handOverTag) {
    out.emplace_back(Send{Bytes(kLeaveFrame.begin(), kLeaveFrame.end())});
    EndTransfer(out, false, outcome, std::move(handOverTag));
}

// Builds the final report and resets the state machine. It is the only way a transfer returns to
// idle.
void Transfer::EndTransfer(Actions& out, bool success, Outcome outcome, std::string handOverTag) {
    StopTimer(out);
    // The last field is true only for a failed write in which at least one data frame had been
    // acknowledged.
    Finished finished{m_kind,
                      success,
                      outcome,
                      std::nullopt,
                      std::move(handOverTag),
                      !success && m_kind == OpKind::OpWriteAll && m_dataAcknowledged};
    // The message number is `msg::ReadComplete` shifted by the numeric value of the `OpKind`. An
    // information read gets no notice.
    if (success && m_kind != OpKind::OpReadInfo) {
        finished.Notice =
            model::Message::Numbered(msg::ReadComplete - 1 + static_cast<int>(m_kind));
    }
    out.emplace_back(std::move(finished));
    // The report is built before the reset, because `Reset` clears `m_kind`.
    Reset();
}

}  // namespace veloran::link
