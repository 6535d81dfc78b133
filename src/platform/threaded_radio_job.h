#pragma once
/// One radio's job of a run on several radios (shell/multi_radio.h) on a thread of its own: the
/// core's single-radio sequence (shell::RadioJob: a write with its backup and verify, a full read
/// with its backup, an information read) over a LoopJobPort that lives in that thread, with the
/// job's own radio session, questions and serial log. Every program that runs several radios (the
/// window's dialog, the tool) runs the same sequence for every radio as it does for one.
///
/// Threads
/// - Start() starts the job's thread; the port, its driver, the serial port and the transfer
///   engine are made, used and destroyed in that thread only, and its transfers run on that
///   thread's own event loop, so no radio waits for another.
/// - The sink (shell::MultiRadioSink) is called on the thread that called Start(), through its
///   event loop (queued calls): that thread must run an event loop until Finished has come
///   (QCoreApplication::exec or a local QEventLoop). Progress is sent when the percentage changes;
///   Finished comes exactly once, after every Progress.
/// - Before Finished, the hand-over (ThreadedJobHandOver), when given, is called on the same
///   thread with what the job made (the document read, the information read, the serial log):
///   the caller keeps or saves them there, and may change the result (an output that could not
///   be saved turns Ok into Failed with its message).
/// - Stop() may be called from the starting thread at any time: the running transfer stops at
///   once, the radio is sent the leave frame, no further transfer of the job starts, and the job
///   ends Stopped (PartlyWritten when the radio had acknowledged a block of a write). Nothing
///   once the job has ended.
/// - The destructor stops the job and waits for its thread: no job outlives its object, and a
///   Finished still queued is dropped with it.
/// - Nothing thrown in the job's thread escapes it: an exception ends the job Failed with message
///   28137 (MultiJobException).
///
/// Shared data
/// - The document (ThreadedJobSetup::Document) is shared read-only by every job of a run; each job
///   works on its own copies.
/// - JobOptions::Text is called from every job's thread at once: it must be safe for that
///   (shell::LangText is; so is a lookup that only reads files, such as the tool's). Empty: the
///   language file in force (shell::LangText).
/// - Backups of several jobs in the same folder at the same second never overwrite one another:
///   shell::KeepBackup takes each name atomically.
/// - The radio session is made and destroyed on the caller's thread (with the job object), as a
///   single radio's is, so that a factory-mode session keeps the data files' companion file
///   handler registered until the caller has saved what the job read.
///
/// Questions are settled before the start (shell/settled_questions.h): the transfers start
/// confirmed, ThreadedJobSetup::Password answers the password dialog, the failure prompt gets
/// "try again" up to Retries times per transfer, and any other question is answered No, ending the
/// job Refused with a message naming the question.
///
/// The result (shell::MultiRadioResult) takes the outcome, the model and band of the radio's
/// identity, its feature byte and one message line that states how the job ended (never a
/// question); the runner fills in the port, the description and the time.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "link/serial_log.h"
#include "model/document.h"
#include "model/local_info.h"
#include "shell/multi_radio.h"
#include "shell/radio_job.h"
#include "shell/radio_session.h"

namespace veloran::platform {

/// What one job does, and with what.
struct ThreadedJobSetup {
    shell::RadioJobKind Kind = shell::RadioJobKind::Write;
    /// The port: COMn or a device path, as TransferDriver::Start takes it.
    std::string Port;
    /// Write: the document written. Read: the new document the read decodes into (its model and
    /// band are the ones the read expects). Info: a document whose model information gives the
    /// defaults of the information record. Shared read-only; must not be null.
    std::shared_ptr<const model::Document> Document;
    /// The job's radio session (factory test mode, sticky bits, version table).
    shell::RadioSessionSetup Session;
    /// The answer to the password dialog; nothing cancels the dialog.
    std::optional<std::string> Password;
    /// How many times per transfer the failure prompt is answered "try again".
    int Retries = 0;
    /// Verify, BackupFolder, Names and Text as for a single radio; CancelTold is not used (a stop
    /// is the caller's, and the result says what it left).
    shell::JobOptions Options;
};

/// What a job made, handed over on the caller's thread before Finished.
struct ThreadedJobOutputs {
    /// Read, when it completed: the document read (decoded, named untitled, as a single read
    /// leaves it), and the backup kept of it.
    std::optional<model::Document> Read;
    std::optional<std::filesystem::path> ReadBackup;
    /// Info, when it completed: the radio's information record.
    std::optional<model::LocalInfo> Info;
    /// Every job: the serial log of its transfers (for --trace, or a log the user saves).
    link::SerialLog Log;
    /// The core job's result as it ended; nothing when the job did not run to an end (an
    /// exception, a thread that could not start).
    std::optional<shell::RadioJobResult> Job;
};

/// Called on the caller's thread once the job has ended, just before the sink's Finished.
/// outputs may be moved from; result may be changed.
using ThreadedJobHandOver =
    std::function<void(ThreadedJobOutputs& outputs, shell::MultiRadioResult& result)>;

class ThreadedRadioJob final : public shell::MultiRadioJob {
  public:
    explicit ThreadedRadioJob(ThreadedJobSetup setup, ThreadedJobHandOver handOver = {});
    /// Stops the job and waits for its thread.
    ~ThreadedRadioJob() override;
    ThreadedRadioJob(const ThreadedRadioJob&) = delete;
    ThreadedRadioJob& operator=(const ThreadedRadioJob&) = delete;

    /// Starts the job's thread (once). sink must outlive the job or its Finished.
    void Start(shell::MultiRadioSink& sink) override;
    void Stop() override;

    /// The job's state, shared with its thread.
    struct Shared;

  private:
    std::shared_ptr<Shared> m_shared;
};

}  // namespace veloran::platform
