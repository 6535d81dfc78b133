#pragma once
/// The transfer engine: the conversation with the radio as a pure state machine.
///
/// The engine has no clock, does no I/O and knows nothing of Qt. A driver feeds it events (bytes
/// received, the reply timer expired, a question answered) and carries out the actions it returns,
/// in order. One `Transfer` object lives for the whole run; it holds one transfer at a time.
///
/// Driver duties (the Qt driver, the simulated-radio test harness and the fuzz target all follow
/// them):
/// - Port. Before `Start` the driver performs the open test of the start commands (open the port
///   with 9600,N,8,1 and close it again; on failure it shows message 9003 and does not call
///   `Start`). The port is opened again (`OpenForTransfer`) when the first `Send` of a transfer
///   arrives and stays open until `Finished`, which means: write out what was sent, close the
///   port, close the progress window. A port error during a transfer is reported with `Abort`.
/// - `Send`: clear the port's output and input buffers, then write the bytes.
/// - `SetReceiveThreshold`: informational. The engine gathers the bytes itself, exactly as the
///   port's receive threshold would (a reply is taken when `threshold` bytes are waiting; extra
///   bytes that came in the same delivery are dropped, as a read-all would), so the driver may pass
///   every chunk it reads, however the bytes were split.
/// - `ArmReplyTimer` (re)starts the one-shot reply timer for its time (`WaitTimer`, or a quiet
///   time, see late acknowledges below); `StopReplyTimer` stops it.
///   A `ReplyTimerExpired` delivered while no timer is armed is ignored, so a late timer is
///   harmless.
/// - `Ask`: show the message (or the password dialog) and answer with `Answered`. While a question
///   is open the engine ignores received bytes and timer events.
/// - An `Ask` or a `Finished` is always the last action of a list, so a driver may answer a
///   question at once and carry out the actions of `Handle(Answered)` next.
/// - `Progress`: show the percentage in the progress window (full read and write only; the window
///   is open from `Start` until `Finished`).
/// - `Finished`: the transfer is over; see `Finished` for what follows on success.
///
/// Images: the engine owns `MemImage` and `InfoImage` (`Mem()`, `Info()`). A full read fills
/// `Mem()` with FF when confirmed; the caller decodes it (`DecodeImage`, `kReadOkTimerMs` after a
/// successful `Finished`). Before `Start(OpWriteAll)` the caller fills `Mem()` with FF and encodes
/// the working image into it (`EncodeImage`); the engine then copies the radio's identity bytes
/// and reset bit into it. After a successful `OpReadInfo` the caller decodes `Info()`
/// (`DecodeInfo`). The engine never decodes or encodes.
///
/// Choices where the radio protocol leaves room:
/// - A radio that answers a data frame with the repeat request 0A again and again is served at
///   most `kMaxRepeatRequests` times in a row for the same frame; the next 0A is taken as a failed
///   exchange and brings up the failure prompt (information prompt for `OpReadInfo`), so the user
///   can retry or cancel instead of waiting forever. Repeats do not use up the block's retries.
/// - `OpReadInfo`: when the leave acknowledge never comes, the timeout ends the transfer with
///   success as a full read does (all 32 blocks are in `Info()` by then), instead of leaving the
///   port open until another operation starts.
/// - An echoing cable while `EchoOff` is true: the first entry attempt gets no usable reply,
/// however
///   the driver splits the bytes. When the entry frame's own bytes come back, the attempt counts
///   as unanswered even if the acknowledge arrives in a later chunk, so the entry timeout toggles
///   `EchoOff` (otherwise a port that delivers the echo apart from the reply would pass the entry
///   with the wrong echo setting and fail every identity reply after it).
/// - Retry on the information prompt starts the information read again from 0x1400 (with fresh
///   entry attempts), so no block is skipped.
/// - A repeat request in a step whose request is not a data frame (the leave step) sends that
///   step's request again.
/// - Each reply pattern is accepted only in the step that asked for it: a test-data block only in
///   the read-test-data step, a memory block only in the read-blocks step of a reading kind, an
///   acknowledge or repeat request only after a data frame or the leave frame. Elsewhere such a
///   reply is stray and ignored (a stray 0x1FF0 frame must not overwrite the test data and skip
///   a block).
/// - The radio-version question answered Yes first leaves the radio ("END") and then finishes
///   with `Outcome::HandOver`; the caller runs the hand-over, so the radio is never left in
///   programming mode.
/// - Late acknowledges. An acknowledge (06) or repeat request (0A) names no block, so once a
///   memory block's data frame has been sent again because no reply came in time, any reply may
///   be the late one of an earlier try, and the tries behind it may still be answered later. Such
///   a reply must never count for a later frame. So an acknowledge that comes while earlier tries
///   of the frame are unanswered is taken only after a quiet time without any byte from the
///   radio (`QuietTimeMs`): about as long as the acknowledge may have been on its way, which is
///   how long a slow radio takes for each of the tries still to be answered, plus a reply period.
///   The block's data is the same in every try, so an acknowledge of any try means the block is
///   stored. A byte within the quiet time shows that the replies come late and cannot be told
///   apart; the frame then counts as unanswered and the reply-timeout rule goes on with it (the
///   same frame again while the block has retries left, else the failure prompt). So a write
///   fails after its retries when its acknowledges keep coming late, as a read does when its
///   replies do. A frame that never missed a reply is taken at its acknowledge as before, so
///   with a radio that answers in time the frames and their timing are unchanged; the quiet time
///   only ever follows a missing reply. A reply that comes later still than the quiet time
///   allows for cannot be recognised, as an acknowledge carries nothing to tell it by. Replies to
///   read requests carry their block address and need no such care; a late leave acknowledge
///   does not matter, as a missing one counts as success.
/// - The typed password is kept as typed (after TrimFixStr), not cut to 4 characters: a longer
///   password can never match a radio's 4-byte password.
/// - Cancel (`CancelRequested`: the progress window's Cancel or Escape, the tool's Ctrl+C). A
///   transfer that has sent nothing yet (its confirmation is open) ends without a frame; any
///   other ends at once with the leave frame ("END", so that the radio leaves programming mode)
///   and `Finished` with `Outcome::UserCancelled`. A read then keeps nothing: it is not a
///   success, so the caller decodes nothing. A write that has sent a data frame asks first when
///   `askFirst` is set (`Question::CancelWrite`, Yes/No: the radio would be left partly written);
///   Yes cancels, No goes on with the write by sending the frame of the moment again, counted as
///   a try whose acknowledge may still come (see late acknowledges), so that nothing is skipped
///   and nothing the radio answered meanwhile counts for a later frame. A cancel while another
///   question is open drops the question and cancels. A cancel while the leave frame is out
///   changes nothing: the transfer is ending anyway, as it would have. `Finished::partlyWritten`
///   tells whether a write that did not succeed had any data frame acknowledged.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "link/factory.h"
#include "link/images.h"
#include "model/report.h"

namespace veloran::link {

// ---- Constants ---------------------------------------------------------------------------------

/// `WaitTimer`: the reply timeout of every request, in milliseconds.
inline constexpr int kWaitTimerMs = 150;
/// `ReadOKTimer`: the delay between a successful full read and decoding `Mem()`, in milliseconds.
inline constexpr int kReadOkTimerMs = 500;
/// `WaitSaveDataTimer`: the delay between "editors, store your input" and starting a full write.
inline constexpr int kWaitSaveDataTimerMs = 100;
/// The quiet time, in milliseconds, that must follow the acknowledge of a data frame with
/// `unansweredTries` (1 to `kBlockRetries`) earlier tries unanswered before it is taken: one reply
/// period for each try sent (the acknowledge came within that time of the first try, so a radio
/// that late answers each further try within it again) and one more: 450 to 750 ms.
constexpr int QuietTimeMs(int unansweredTries) {
    return (unansweredTries + 2) * kWaitTimerMs;
}
/// Consecutive repeat requests (0A) served for the same frame before the exchange counts as failed.
inline constexpr int kMaxRepeatRequests = 32;

inline constexpr int kBlockSize = 16;
inline constexpr int kMemEndAddr = 0x12FF;
inline constexpr int kInfoEndAddr = 0x15FF;
inline constexpr std::uint16_t kPasswordBlockAddress = 0x1420;
inline constexpr std::uint16_t kResetBlockAddress = 0x1200;
/// First radio address of the information area (InfoImage index 0).
inline constexpr int kInfoStartAddr = 0x1400;
/// Entry repeats allowed after the first entry frame, per kind (read 5, write 3, info 3).
inline constexpr int kEntryRepeatsRead = 5;
inline constexpr int kEntryRepeatsWrite = 3;
inline constexpr int kEntryRepeatsInfo = 3;
inline constexpr int kIdentRetries = 3;
inline constexpr int kPasswordRetries = 3;
inline constexpr int kBlockRetries = 3;

// ---- Frames ------------------------------------------------------------------------------------

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::array<std::uint8_t, 7> kEnterFrame{'P', 'R', 'O', 'G', 'R', 'A', 'M'};
inline constexpr std::array<std::uint8_t, 3> kEnterAck{'Z', 'T', 0x06};
inline constexpr std::uint8_t kIdentifyFrame = 0x02;
inline constexpr std::array<std::uint8_t, 3> kLeaveFrame{'E', 'N', 'D'};
inline constexpr std::uint8_t kAck = 0x06;
inline constexpr std::uint8_t kRepeatRequest = 0x0A;
inline constexpr std::uint8_t kReadCommand = 0x52;   // 'R'
inline constexpr std::uint8_t kDataCommand = 0x57;   // 'W'
inline constexpr std::uint8_t kIdentityLead = 0x50;  // 'P'
inline constexpr std::size_t kIdentityLength = 16;

/// Low 8 bits of the sum of AH, AL, LEN and the data bytes.
std::uint8_t FrameChecksum(std::uint16_t address, std::span<const std::uint8_t> data);
/// 52 AH AL LEN.
Bytes ReadRequest(std::uint16_t address, std::uint8_t length = kBlockSize);
/// 57 AH AL LEN, the data, CS, 06.
Bytes DataFrame(std::uint16_t address, std::span<const std::uint8_t> data);

/// A data frame taken apart; nothing when the bytes are no valid data frame (lead 57, at least 22
/// bytes, total length LEN + 6, closing 06, checksum right).
struct ParsedDataFrame {
    std::uint16_t Address = 0;
    Bytes Data;
};
std::optional<ParsedDataFrame> ParseDataFrame(std::span<const std::uint8_t> frame);

/// The radio's identity frame, taken apart.
struct RadioIdentity {
    std::string RadioModel;          ///< bytes 1-7, cut at the first 00, then TrimFixStr
    std::uint8_t RadioBandCode = 0;  ///< byte 8
    std::string RadioVersion;        ///< bytes 9-12, cut at the first 00
    std::uint8_t FeatureByte = 0;    ///< byte 13
    std::array<std::uint8_t, 4> RadioFeatureBits{};  ///< bits 3, 2, 1, 0 of the feature byte
    std::array<std::uint8_t, kIdentityLength> Raw{};
};
/// Takes a 16-byte identity frame apart (lead 50 and closing 06 are checked by the caller).
RadioIdentity ParseIdentity(std::span<const std::uint8_t, kIdentityLength> frame);

/// The radio's password: bytes 12-15 of the 0x1420 block up to, not including, the first FF or 00,
/// trimmed with TrimFixStr. Empty means the radio is not protected.
std::string RadioPasswordOf(std::span<const std::uint8_t> passwordBlock);

/// A version tag shown with a point after its second character ("V100" -> "V1.00").
std::string VersionForDisplay(std::string_view tag);

/// percent = address x 100 / endAddr rounded to the nearest integer, halves to even.
int ProgressPercent(int address, int endAddr);

// ---- Operation kinds and steps -----------------------------------------------------------------

enum class OpKind : std::int16_t { OpIdle = 0, OpReadAll = 1, OpWriteAll = 2, OpReadInfo = 3 };

enum class Step {
    None,
    Confirm,            ///< waiting for the answer to 9004 / 9005
    Enter,              ///< "PROGRAM" -> "ZT" 06
    Identify,           ///< 02 -> identity
    ReadResetBlock,     ///< OpWriteAll: read 0x1200
    ReadPasswordBlock,  ///< read 0x1420, password check, radio match check
    ReadTestData,       ///< factory mode, OpReadAll: read 0x1FF0
    WriteTestData,      ///< factory mode, OpWriteAll: write 0x1FF0
    Blocks,             ///< read or write the memory blocks
    Leave,              ///< "END" -> 06
};

/// Process-wide link state that outlives one transfer; held by the run's radio session
/// (shell::RadioSession), shared with the link check (EchoOff) and the password command
/// (ProgPassword). factory.TestData carries the test data through a transfer only: the session
/// fills it from the document before a write and gives what a read brought to the document.
struct LinkSession {
    bool EchoOff = true;       ///< true: the cable does not echo
    std::string ProgPassword;  ///< the password last confirmed in the dialog; never saved
    FactoryState Factory;      ///< FactoryMode and TestData
    StickyFeatureBits Sticky{};
    /// IsSupportedPair(model::kProgramDataVersion, radioVersion) of the version table; empty: only
    /// the program's own version is supported.
    std::function<bool(const std::string& radioVersion)> IsSupportedRadioVersion;
};

/// What the radio match check needs from the open document.
struct DocumentFacts {
    std::string CurModel{"ZT515"};
    std::int16_t BandCode = 0;  ///< BandCodeOf(FreBandText)
};

// ---- Events ------------------------------------------------------------------------------------

/// Bytes read from the port, in any split.
struct BytesReceived {
    link::Bytes Bytes;
};
/// The reply timer armed by the last `ArmReplyTimer` expired.
struct ReplyTimerExpired {};
/// The answer to the open `Ask`. For the password dialog: `Answer::Ok` with the typed text, or
/// `Answer::Cancel`.
struct Answered {
    model::Answer Answer = model::Answer::Cancel;
    std::string Text;
};
/// The user cancels the running transfer. askFirst: a write that has sent a data frame asks
/// `Question::CancelWrite` first (the window); without it the transfer ends at once (the tool's
/// Ctrl+C).
struct CancelRequested {
    bool AskFirst = false;
};
using Event = std::variant<BytesReceived, ReplyTimerExpired, Answered, CancelRequested>;

// ---- Actions -----------------------------------------------------------------------------------

/// Clear the port's output and input, then write the bytes.
struct Send {
    link::Bytes Bytes;
};
/// (Re)start the one-shot timer: `kWaitTimerMs` for a reply, `QuietTimeMs` for a quiet time.
struct ArmReplyTimer {
    int Milliseconds = kWaitTimerMs;
};
struct StopReplyTimer {};
/// The receive threshold a real port would be given (echo included); informational.
struct SetReceiveThreshold {
    int Bytes = 1;
};

enum class Question {
    ConfirmRead,      ///< 9004, OK/Cancel
    ConfirmWrite,     ///< 9005, OK/Cancel
    FailurePrompt,    ///< 9008, OK/Cancel
    InfoPrompt,       ///< 9008, Retry/Cancel
    Password,         ///< the password dialog; answer Ok with the text, or Cancel
    PasswordFailure,  ///< "PassWord Failure!", OK
    ModelMismatch,    ///< 9012, OK
    BandDiffers,      ///< 9014, OK/Cancel
    BandRefused,      ///< 9030, OK
    WriteProtected,   ///< 9031, OK
    WriteRefused,     ///< 9032, OK
    RadioVersion,     ///< 9062 / 9060 / 9061, Yes/No
    CancelWrite,      ///< 27920, Yes/No: cancelling leaves the radio partly written
};

/// Put a question (or a message) to the user; the engine waits for `Answered`.
struct Ask {
    link::Question Question = link::Question::FailurePrompt;
    model::Message Message;       ///< the message box (for Password: caption 23100, label 23101)
    std::string PasswordPrefill;  ///< Password only: the dialog opens with ProgPassword
};

/// The progress window shows `percent` ("N%"); 0 after a restart.
struct Progress {
    int Percent = 0;
};

enum class Outcome {
    Completed,        ///< success
    Cancelled,        ///< 9004/9005 or the failure/information prompt answered Cancel
    PasswordFailure,  ///< "PassWord Failure!"
    ModelMismatch,    ///< 9012
    BandCancelled,    ///< 9014 answered Cancel
    BandRefused,      ///< 9030
    VersionRefused,   ///< radio-version question answered No
    HandOver,         ///< radio-version question answered Yes: run HandOver(handOverTag)
    WriteProtected,   ///< 9031
    WriteRefused,     ///< 9032
    Aborted,          ///< the driver called Abort (port error)
    UserCancelled,    ///< the user cancelled the running transfer (CancelRequested)
};

/// The transfer is over: close the port (after writing out any sent bytes) and the progress window.
/// On success: `OpReadAll` -> close the document windows, decode `Mem()` `kReadOkTimerMs` later;
/// `OpReadInfo` -> decode `Info()` and show the radio information. `notice`, when present, is the
/// completion message to show (9009 read / 9010 write complete).
struct Finished {
    OpKind Kind = OpKind::OpIdle;
    bool Success = false;
    link::Outcome Outcome = link::Outcome::Cancelled;
    std::optional<model::Message> Notice;
    std::string HandOverTag;  ///< Outcome::HandOver: the radio's version tag
    /// A write that did not succeed after the radio had acknowledged at least one data frame
    /// (the test data or a memory block): the radio holds part of what was sent.
    bool PartlyWritten = false;
};

using Action =
    std::variant<Send, ArmReplyTimer, StopReplyTimer, SetReceiveThreshold, Ask, Progress, Finished>;
using Actions = std::vector<Action>;

// ---- The engine --------------------------------------------------------------------------------

class Transfer {
  public:
    explicit Transfer(LinkSession& session);

    /// Starts a transfer of `kind` for the document described by `doc`. A transfer still running
    /// is dropped without a word (its reply timer is stopped first). `OpReadAll`/`OpWriteAll`
    /// first ask 9004/9005; `OpReadInfo` sends the entry frame at once. `OpIdle` only drops.
    Actions Start(OpKind kind, const DocumentFacts& doc = {});
    /// As Start, with the confirmation (9004 / 9005) taken as answered OK: for a transfer the user
    /// has already agreed to, such as the read-back that verifies a write.
    Actions StartUnconfirmed(OpKind kind, const DocumentFacts& doc = {});
    /// Feeds one event; returns the actions to carry out in order. Events while idle are ignored.
    Actions Handle(const Event& event);
    /// Ends the running transfer at once (port lost): stops the timer, `Finished` with
    /// `Outcome::Aborted`. Nothing when idle.
    Actions Abort();

    OpKind Kind() const { return m_kind; }
    Step CurrentStep() const { return m_step; }
    /// The address of the memory block the transfer is at (in Step::Blocks).
    int CurrentAddress() const { return m_curAddr; }
    bool Running() const { return m_kind != OpKind::OpIdle; }

    MemImage& Mem() { return m_mem; }
    const MemImage& Mem() const { return m_mem; }
    InfoImage& Info() { return m_info; }
    const InfoImage& Info() const { return m_info; }
    /// The identity of the radio of the last transfer that got one.
    const std::optional<RadioIdentity>& Identity() const { return m_identity; }
    LinkSession& Session() { return m_session; }

  private:
    struct Request {
        link::Bytes Bytes;
        int ReplyLength = 0;  ///< expected reply length without the echo
        bool Gather = false;  ///< identify: threshold 1, gather to EchoLen + 16
    };

    void SendEntry(Actions& out);
    void SendRequest(Actions& out, Request request);
    void Resend(Actions& out);
    void Advance(Actions& out);
    void NextBlock(Actions& out);
    void OnReply(Actions& out, const Bytes& reply);
    void TakeIdentity(Actions& out, std::span<const std::uint8_t> body);
    void CheckPassword(Actions& out, const Bytes& data);
    void PasswordAnswered(Actions& out, const Answered& answer);
    void CheckRadioMatch(Actions& out);
    void OnTimeout(Actions& out);
    void AwaitQuiet(Actions& out);
    void FailurePrompt(Actions& out);
    void AskQuestion(Actions& out, Question question, model::Message message);
    void OnAnswer(Actions& out, const Answered& answer);
    void OnCancel(Actions& out, const CancelRequested& cancel);
    void Refuse(Actions& out, Question question, model::Message message, Outcome outcome);
    void LeaveAndEnd(Actions& out, Outcome outcome, std::string handOverTag = {});
    void EndTransfer(Actions& out, bool success, Outcome outcome, std::string handOverTag = {});
    void ReportProgress(Actions& out, int address);
    void StopTimer(Actions& out);
    void Reset();

    LinkSession& m_session;
    DocumentFacts m_doc;
    MemImage m_mem{};
    InfoImage m_info{};
    std::optional<RadioIdentity> m_identity;

    OpKind m_kind = OpKind::OpIdle;
    Step m_step = Step::None;
    bool m_rxActive = false;
    bool m_timerArmed = false;
    std::optional<Question> m_question;
    Outcome m_pendingOutcome = Outcome::Cancelled;  ///< outcome of an OK-only refusal message

    Request m_last;  ///< the request last sent (for repeats)
    int m_echoLen = 0;
    int m_threshold = 1;
    int m_expectedLen = 0;
    Bytes m_pending;   ///< received bytes not yet taken (the port's input buffer)
    Bytes m_rxBuffer;  ///< gathered bytes of the identity reply
    std::string m_radioPassword;
    bool m_echoSeen = false;  ///< the entry frame came back although EchoOff is true

    int m_curAddr = 0;
    int m_endAddr = 0;
    int m_entryTries = 0;
    int m_identRetries = kIdentRetries;
    int m_passwordRetries = kPasswordRetries;
    std::vector<int> m_blockRetries;
    int m_repeatCount = 0;
    int m_lastPercent = 0;
    /// Tries of the current memory block's data frame (write) that got no reply in time or none
    /// that could be assigned to them; their replies may still come.
    int m_unansweredTries = 0;
    /// An acknowledge waits for its quiet time (the timer runs for it).
    bool m_awaitingQuiet = false;
    /// A data frame (test data or memory block) has been sent in this write.
    bool m_dataSent = false;
    /// The radio has acknowledged a data frame of this write.
    bool m_dataAcknowledged = false;
};

}  // namespace veloran::link
