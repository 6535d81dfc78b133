/*
 * Runs one radio's write, read or information read and gathers what happened into a
 * RadioJobResult. Each operation starts with FirstTransfer, which clears the port log and times
 * the transfer. RunTransfer copies the outcome and identity into the result, and TransferFailed
 * settles the failure verdict and messages. A write then keeps a backup and, when asked, verifies
 * by reading the memory back and comparing. A read hands the engine's data to the session, and
 * FinishRead later completes the document and keeps its backup. Cancel sets a flag that
 * RunTransfer checks before each transfer, and Say both shows every message and records it when a
 * result is given.
 */
#include "shell/radio_job.h"

#include <utility>

#include "codec/message_ids.h"
#include "link/verify.h"
#include "shell/backup_store.h"
#include "shell/lang_text.h"
#include "shell/verify_report.h"

namespace veloran::shell {

namespace {

using Clock = std::chrono::steady_clock;

std::chrono::milliseconds Since(Clock::time_point start) {
    // Whole milliseconds on the steady clock; duration_cast truncates the remainder.
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

/// Named in a backup message when the backup has no path: the folder, else where it comes from.
std::string BackupPlace(const BackupResult& backup, const std::filesystem::path& folder) {
    // A backup's own path is named first. Without one, the folder is named, and an empty folder
    // gives a fixed text naming the environment variables.
    if (!backup.Path.empty()) {
        return backup.Path.string();
    }
    return folder.empty() ? std::string("XDG_DATA_HOME / HOME") : folder.string();
}

}  // namespace

RadioJob::RadioJob(RadioPort& port, RadioSession& session, JobQuestions& questions,
                   JobOptions options)
    : m_port(port), m_session(session), m_questions(questions), m_options(std::move(options)) {
    // With no Text function given, LangText is used, so the verify message always has a text
    // source.
    if (!m_options.Text) {
        m_options.Text = [](int id) { return LangText(id); };
    }
}

void RadioJob::Cancel() {
    // The flag makes every later RunTransfer return a user-cancelled transfer without running the
    // port; CancelTold is passed on to the port's Cancel.
    m_cancelled = true;
    m_port.Cancel(m_options.CancelTold);
}

void RadioJob::Say(const model::Message& message, RadioJobResult* result) {
    // result is null for the read's backup in FinishRead; the message is then only shown.
    if (result != nullptr) {
        result->Messages.push_back(message);
    }
    m_questions.Show(message);
}

std::optional<PortTransfer> RadioJob::RunTransfer(link::OpKind kind,
                                                  const link::DocumentFacts& facts, bool verifying,
                                                  RadioJobResult& result) {
    if (m_cancelled) {
        PortTransfer stopped;
        stopped.Outcome = link::Outcome::UserCancelled;
        stopped.UserCancelled = true;
        return stopped;
    }
    auto transfer = m_port.Run(kind, facts, verifying);
    // The verify read-back leaves the write's outcome, partly-written flag and notice in the
    // result.
    if (transfer && !verifying) {
        result.Outcome = transfer->Outcome;
        result.PartlyWritten = transfer->PartlyWritten;
        result.Notice = transfer->Notice;
    }
    // The identity is taken after every transfer, the verify read-back included, whenever the
    // engine has one.
    if (const auto& identity = m_port.Engine().Identity()) {
        result.Identity = *identity;
    }
    return transfer;
}

std::optional<PortTransfer> RadioJob::FirstTransfer(link::OpKind kind,
                                                    const link::DocumentFacts& facts,
                                                    RadioJobResult& result) {
    const auto start = Clock::now();
    // The log is cleared first, so a log offered later holds only this job's exchanges.
    m_port.Log().Clear();
    auto transfer = RunTransfer(kind, facts, false, result);
    result.TransferTime = Since(start);
    return transfer;
}

void RadioJob::OfferLogAfter(const std::optional<PortTransfer>& transfer) {
    // Only a link that failed (the failure prompt cancelled, the port lost) has a log worth
    // looking into; a cancelled confirmation sent nothing, a refusal is the radio's answer.
    if (!transfer || m_port.Log().Empty() ||
        (transfer->Outcome != link::Outcome::Cancelled &&
         transfer->Outcome != link::Outcome::Aborted)) {
        return;
    }
    m_questions.OfferSerialLog(m_port.Log());
}

bool RadioJob::TransferFailed(const std::optional<PortTransfer>& transfer, RadioJobResult& result) {
    // False only for a transfer that succeeded and was not cancelled by the user; a missing
    // transfer counts as failed.
    if (transfer && transfer->Success && !transfer->UserCancelled) {
        return false;
    }
    const bool cancelled = transfer && transfer->UserCancelled;
    // The Cancelled message is shown only when the program has not already asked about the cancel.
    if (cancelled && !m_options.CancelTold) {
        Say(model::Message::Numbered(msg::Cancelled, model::Icon::Critical), &result);
    }
    result.Verdict = JobVerdict::Failed;
    // A partly written radio outranks a plain failure in the verdict.
    if (transfer && transfer->PartlyWritten) {
        result.Verdict = JobVerdict::PartlyWritten;
        // A cancel the program asked about first has said so already.
        if (!(transfer->Outcome == link::Outcome::UserCancelled && m_options.CancelTold)) {
            Say(model::Message::Numbered(msg::PartlyWritten, model::Icon::Critical), &result);
        }
    }
    OfferLogAfter(transfer);
    return true;
}

std::optional<std::filesystem::path> RadioJob::KeepBackup(BackupKind kind,
                                                          const model::Document& doc,
                                                          RadioJobResult* result) {
    // With no backup folder configured, there is no backup and no message.
    if (!m_options.BackupFolder) {
        return std::nullopt;
    }
    const BackupResult backup = shell::KeepBackup(*m_options.BackupFolder, kind, doc);
    // The failure message is shown before unknown backup names are reported; those names are
    // reported whether the backup failed or not.
    if (backup.Error != BackupError::None) {
        Say(model::Message::Filled(msg::BackupFailed,
                                   {BackupPlace(backup, *m_options.BackupFolder)},
                                   model::Icon::Warning),
            result);
    }
    ReportUnknownBackupNames(backup, m_questions);
    if (backup.Error != BackupError::None) {
        return std::nullopt;
    }
    return backup.Path;
}

RadioJobResult RadioJob::Write(const model::Document& doc) {
    RadioJobResult result;
    const link::DocumentFacts facts = RadioSession::Facts(doc);
    m_session.PrepareWrite(doc, m_port.Engine());
    const auto write = FirstTransfer(link::OpKind::OpWriteAll, facts, result);
    // In factory mode the test data is copied whenever the write transfer exists, even when it
    // failed.
    if (write && m_session.FactoryMode()) {
        result.TestData = m_session.Link().Factory.TestData;
    }
    if (TransferFailed(write, result)) {
        return result;
    }
    // The radio holds the document now, whatever the read-back finds.
    result.Backup = KeepBackup(BackupKind::Written, doc, &result);
    // VerifyTime is set only when verifying. A verify failure returns before the notice, so the
    // notice is shown only with Completed.
    if (m_options.Verify) {
        const auto verifyStart = Clock::now();
        const bool equal = Verify(facts, result);
        result.VerifyTime = Since(verifyStart);
        if (!equal) {
            result.Verdict = JobVerdict::VerifyFailed;
            return result;
        }
    }
    result.Verdict = JobVerdict::Completed;
    // write is present here, because TransferFailed returns true for a missing transfer.
    if (write->Notice) {
        Say(*write->Notice, &result);
    }
    return result;
}

bool RadioJob::Verify(const link::DocumentFacts& facts, RadioJobResult& result) {
    // sent is taken before the read-back runs, and CompareWritten compares it with the engine's
    // memory after the read-back.
    const link::MemImage sent = m_port.Engine().Mem();
    std::optional<link::TestDataBytes> sentTestData;
    if (m_session.FactoryMode()) {
        sentTestData = m_session.Link().Factory.TestData;
    }
    m_port.Log().Note(m_port.LogTime(), "verify: reading the memory back");
    const auto readBack = RunTransfer(link::OpKind::OpReadAll, facts, true, result);
    // Any read-back that is missing, unsuccessful or cancelled ends the verify. Write then sets
    // VerifyFailed.
    if (!readBack || !readBack->Success || readBack->UserCancelled) {
        Say(model::Message::Numbered(msg::VerifyReadFailed, model::Icon::Critical), &result);
        OfferLogAfter(readBack);
        return false;
    }
    std::optional<link::TestDataBytes> readTestData;
    if (sentTestData) {
        readTestData = m_session.Link().Factory.TestData;
        // The document keeps the test data as written, not as read back.
        m_session.Link().Factory.TestData = *sentTestData;
    }
    const link::VerifyResult verify =
        link::CompareWritten(sent, m_port.Engine().Mem(), sentTestData, readTestData);
    if (!verify.Equal) {
        Say(VerifyDiffersMessage(verify, m_options.Names, m_options.Text), &result);
        // Unlike OfferLogAfter, a difference offers any non-empty log whatever the transfer's
        // outcome.
        if (!m_port.Log().Empty()) {
            m_questions.OfferSerialLog(m_port.Log());
        }
        return false;
    }
    result.Verified = true;
    Say(model::Message::Numbered(msg::VerifyPassed), &result);
    return true;
}

RadioJobResult RadioJob::Read(const link::DocumentFacts& facts) {
    RadioJobResult result;
    // TakeRead runs only after a successful read; the document itself is filled later, by
    // FinishRead.
    if (TransferFailed(FirstTransfer(link::OpKind::OpReadAll, facts, result), result)) {
        return result;
    }
    // Only a complete read reaches the document.
    m_session.TakeRead(m_port.Engine());
    result.Verdict = JobVerdict::Completed;
    return result;
}

std::optional<std::filesystem::path> RadioJob::FinishRead(model::Document& doc) {
    // The backup is kept only when the session finishes the read; its messages are shown but not
    // recorded in a result.
    if (!m_session.FinishRead(doc, m_questions)) {
        return std::nullopt;
    }
    return KeepBackup(BackupKind::Read, doc, nullptr);
}

RadioJobResult RadioJob::ReadInfo(const link::DocumentFacts& facts, model::LocalInfo& info) {
    RadioJobResult result;
    if (TransferFailed(FirstTransfer(link::OpKind::OpReadInfo, facts, result), result)) {
        return result;
    }
    // The identity and information the engine read go into info through the session's static
    // helper.
    RadioSession::FinishInfoRead(m_port.Engine(), info);
    result.Verdict = JobVerdict::Completed;
    return result;
}

RadioJobResult RunWriteJob(RadioPort& port, RadioSession& session, JobQuestions& questions,
                           const model::Document& doc, const JobOptions& options) {
    // The job lives only for this call, so its cancel flag cannot outlast this one write.
    RadioJob job(port, session, questions, options);
    return job.Write(doc);
}

}  // namespace veloran::shell
