#pragma once
/// The radio jobs: a full read, a full write (with its backup and the read-back that verifies it)
/// and the information read, each one sequence that the window and the tool both run, so that
/// both do the same thing in the same order.
///
/// A job runs its transfers over a RadioPort (the program's port driver: the window's shows a
/// progress window, the tool's runs its event loop and stops on Ctrl+C) and puts every message
/// and question to a JobQuestions (the window's message boxes and password dialog, the tool's
/// lines on standard error and its options). The job decides what is shown and asked, and when.
///
/// The order of a write:
/// 1. The serial log starts over; the document is encoded into the port's engine (and in factory
///    test mode its test data are given to the link).
/// 2. The write. When it fails: "Cancelled" when the user's cancel was not already answered by
///    the program (JobOptions::CancelTold), "partly written" when the radio acknowledged data
///    (unless the program's cancel question said so), and the serial log is offered after a link
///    failure (the failure prompt cancelled, the port lost).
/// 3. When it succeeded: the document is kept as a backup (JobOptions::BackupFolder); the radio
///    holds it now, whatever the read-back finds.
/// 4. With JobOptions::Verify: the memory is read back in a second, unconfirmed transfer and
///    compared with what was sent. A read-back that fails, or a memory that differs, says so and
///    offers the serial log; one that equals it says that the verify passed. The link keeps the
///    test data as they were sent, not as read back, so the document takes those.
/// 5. The completion notice (9010).
///
/// Several jobs may run side by side, each over its own port and session: a job holds no global
/// or static state, reads the document without changing it, and reports in a value
/// (RadioJobResult). Cancel() cancels the job's own transfers only.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "features/named_settings.h"
#include "link/factory.h"
#include "link/serial_log.h"
#include "link/transfer.h"
#include "model/document.h"
#include "model/local_info.h"
#include "model/report.h"
#include "shell/backup_store.h"
#include "shell/document_diff.h"
#include "shell/radio_session.h"

namespace veloran::shell {

/// How one transfer over a port ended.
struct PortTransfer {
    bool Success = false;
    link::Outcome Outcome = link::Outcome::Cancelled;
    /// The completion message (9009 / 9010 / 9011) the engine gave on success.
    std::optional<model::Message> Notice;
    /// See link::Finished::partlyWritten.
    bool PartlyWritten = false;
    /// The user stopped the transfer (the engine's UserCancelled, the tool's Ctrl+C even while a
    /// question was open).
    bool UserCancelled = false;
};

/// The port driver of a job: one serial port, one transfer engine and the serial log of the
/// job's transfers.
class RadioPort {
  public:
    virtual ~RadioPort() = default;
    /// The engine of the port's transfers, the same object for every transfer of the job: the job
    /// encodes into its Mem() before a write and takes Mem(), Info() and Identity() after.
    virtual link::Transfer& Engine() = 0;
    /// The log the port records every byte sent and received into.
    virtual link::SerialLog& Log() = 0;
    /// Milliseconds since the log began.
    virtual std::int64_t LogTime() const = 0;
    /// Runs one transfer of kind to its end. Nothing when it could not start (the port message
    /// has been shown). verifying: the read-back of a write, started without its confirmation.
    virtual std::optional<PortTransfer> Run(link::OpKind kind, const link::DocumentFacts& facts,
                                            bool verifying) = 0;
    /// Stops the running transfer (nothing when none runs). askFirst: a write that has sent data
    /// asks whether to leave the radio partly written first.
    virtual void Cancel(bool askFirst) = 0;
};

/// The questions of a job, answered by the program. Show (model::Reporter) takes every message
/// and question: the job's own and the transfer's (confirmations, the band question, the
/// radio-version question, the failure prompt), for a port that asks them here.
class JobQuestions : public model::Reporter {
  public:
    /// The password dialog: the typed text when confirmed, nothing when cancelled.
    virtual std::optional<std::string> AskPassword(const model::Message& dialog,
                                                   const std::string& prefill) = 0;
    /// After a link failure or a failed verify: offers to save the serial log of the job (the
    /// window asks and shows the save dialog; the tool writes its --trace file anyway).
    virtual void OfferSerialLog(const link::SerialLog& log) = 0;
};

/// How a job ended.
enum class JobVerdict {
    Completed,      ///< the transfer succeeded (and a write's verify passed, when asked for)
    Failed,         ///< the transfer did not succeed (or never started); the radio is as it was
    PartlyWritten,  ///< a write stopped after the radio had stored part of the document
    VerifyFailed,   ///< the write succeeded but the read-back failed or differs
};

struct JobOptions {
    /// Write: read the memory back and compare it with what was sent.
    bool Verify = true;
    /// Where the backups of a complete read and of a document written go; nothing: none kept.
    std::optional<std::filesystem::path> BackupFolder;
    /// The program asks before it cancels a write and shows its own outcome (the window's
    /// progress window): the job then says neither "Cancelled" nor "partly written" after a
    /// cancel. False: the job says both (the tool's Ctrl+C).
    bool CancelTold = false;
    /// How a differing read-back names the fields, and the language texts the job's messages use
    /// (empty: the language file in force).
    DiffNames Names = DiffNames::Screen;
    features::TextLookup Text;
};

/// What a job did, as a value.
struct RadioJobResult {
    JobVerdict Verdict = JobVerdict::Failed;
    /// Every message the job itself showed (not the transfer's questions), in order; the last
    /// one is the verdict's.
    std::vector<model::Message> Messages;
    /// The transfer's completion notice, for a read that the program finishes later.
    std::optional<model::Message> Notice;
    /// The transfer's outcome; nothing when it did not start.
    std::optional<link::Outcome> Outcome;
    bool PartlyWritten = false;
    /// A write's read-back equalled what was sent.
    bool Verified = false;
    /// The identity the radio reported.
    std::optional<link::RadioIdentity> Identity;
    /// Factory test mode, after a write that ran: the test data as written (byte 15 A5 once
    /// sent), for the document to keep.
    std::optional<link::TestDataBytes> TestData;
    /// The backup kept; nothing when none was.
    std::optional<std::filesystem::path> Backup;
    std::chrono::milliseconds TransferTime{0};
    std::chrono::milliseconds VerifyTime{0};
};

/// One radio job over one port and one session.
class RadioJob {
  public:
    RadioJob(RadioPort& port, RadioSession& session, JobQuestions& questions, JobOptions options);

    /// A full write of doc (see the order above); doc is not changed.
    RadioJobResult Write(const model::Document& doc);
    /// A full read for the document described by facts. On success the image read is kept in the
    /// session (RadioSession::TakeRead) for FinishRead; the notice is not shown (the program
    /// shows it once it has taken the read).
    RadioJobResult Read(const link::DocumentFacts& facts);
    /// After a successful Read: decodes it into doc (RadioSession::FinishRead) and keeps the
    /// backup. Returns the backup kept.
    std::optional<std::filesystem::path> FinishRead(model::Document& doc);
    /// The information read; on success info takes the radio's information area.
    RadioJobResult ReadInfo(const link::DocumentFacts& facts, model::LocalInfo& info);

    /// Cancels the job: the running transfer stops at once (asking first when the options say
    /// the program asks), and no further transfer of the job starts.
    void Cancel();
    bool Cancelled() const { return m_cancelled; }

  private:
    /// The job's transfer itself: the serial log starts over.
    std::optional<PortTransfer> FirstTransfer(link::OpKind kind, const link::DocumentFacts& facts,
                                              RadioJobResult& result);
    std::optional<PortTransfer> RunTransfer(link::OpKind kind, const link::DocumentFacts& facts,
                                            bool verifying, RadioJobResult& result);
    bool TransferFailed(const std::optional<PortTransfer>& transfer, RadioJobResult& result);
    bool Verify(const link::DocumentFacts& facts, RadioJobResult& result);
    std::optional<std::filesystem::path> KeepBackup(BackupKind kind, const model::Document& doc,
                                                    RadioJobResult* result);
    void Say(const model::Message& message, RadioJobResult* result);
    void OfferLogAfter(const std::optional<PortTransfer>& transfer);

    RadioPort& m_port;
    RadioSession& m_session;
    JobQuestions& m_questions;
    JobOptions m_options;
    bool m_cancelled = false;
};

/// Runs one write job of doc on port and returns its result: the one call for a program that
/// writes a radio (see RadioJob::Write).
RadioJobResult RunWriteJob(RadioPort& port, RadioSession& session, JobQuestions& questions,
                           const model::Document& doc, const JobOptions& options);

}  // namespace veloran::shell
