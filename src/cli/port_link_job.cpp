/*
 * Builds one port's threaded radio job from the run's shared settings and attaches a callback that
 * keeps the job's outputs in the tool's files. MakePortLinkJob copies the shared settings into a
 * setup, then captures the per-port file names and the language texts in the keep callback.
 * KeepOutputs saves a read document under the Out name, fills the information record and writes
 * the serial log. A save or trace write that fails turns the result into a failure.
 */
#include "cli/port_link_job.h"

#include <algorithm>
#include <span>
#include <utility>

#include "cli/setting_commands.h"
#include "codec/message_ids.h"
#include "model/data_file.h"
#include "model/file_io.h"
#include "platform/threaded_radio_job.h"
#include "shell/backup_store.h"
#include "shell/lang_text.h"

namespace veloran::cli {

namespace {

// Replaces the whole content of the trace file with the formatted log and drops any old tail; true
// only when no file error comes back.
bool WriteTrace(const std::string& file, const link::SerialLog& log) {
    const std::string text = log.Format();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    return model::ReplaceFileContent(file, std::span(bytes, text.size()), model::OldTail::Drop) ==
           model::FileError::None;
}

/// Keeps what a job made in the tool's files (see port_link_job.h).
void KeepOutputs(const features::TextLookup& text, const PortJobFiles& files,
                 platform::ThreadedJobOutputs& outputs, shell::MultiRadioResult& result) {
    if (outputs.Read && !files.Out.empty()) {
        model::Document& doc = *outputs.Read;
        doc.DocFileName = files.Out;
        model::RecordingReporter reporter;
        // A failed save overrides whatever the job reported. The message names the file, the last
        // reporter message as the reason and where the read data were kept; newlines are flattened
        // so the message stays one line.
        if (!model::SaveDocument(doc, reporter)) {
            std::string reason = reporter.Shown.empty()
                                     ? std::string()
                                     : codec::ComposeText(reporter.Shown.back(), text);
            std::replace(reason.begin(), reason.end(), '\n', ' ');
            const std::string kept =
                outputs.ReadBackup
                    ? shell::FillArgs(text(msg::ReadKeptInBackup), {outputs.ReadBackup->string()})
                    : text(msg::ReadNotKept);
            result.Outcome = shell::RadioOutcome::Failed;
            result.Message =
                shell::FillArgs(text(msg::MultiReadNotSaved), {files.Out, reason, kept});
        }
    }
    if (outputs.Info && files.Info != nullptr) {
        *files.Info = InfoToJson(*outputs.Info);
    }
    // A trace failure only downgrades an Ok outcome, so an earlier failure message, such as an
    // unsaved read, is kept.
    if (!files.Trace.empty() && !WriteTrace(files.Trace, outputs.Log) &&
        result.Outcome == shell::RadioOutcome::Ok) {
        result.Outcome = shell::RadioOutcome::Failed;
        result.Message = shell::FillArgs(text(msg::TraceWriteFailed), {files.Trace});
    }
}

}  // namespace

std::unique_ptr<shell::MultiRadioJob> MakePortLinkJob(const PortJobShared& shared, std::string port,
                                                      PortJobFiles files) {
    platform::ThreadedJobSetup setup;
    setup.Kind = shared.Kind;
    setup.Port = std::move(port);
    setup.Document = shared.Document;
    setup.Session = shared.Session;
    setup.Password = shared.Password;
    setup.Retries = shared.Retries;
    setup.Options.Verify = shared.Verify;
    if (shared.Backup) {
        setup.Options.BackupFolder = shell::BackupFolder(shell::BackupEnv::FromEnvironment());
    }
    setup.Options.Names = shell::DiffNames::DataModel;
    setup.Options.Text = LanguageTexts(*shared.Context);
    auto keep = [text = setup.Options.Text, files = std::move(files)](
                    platform::ThreadedJobOutputs& outputs, shell::MultiRadioResult& result) {
        KeepOutputs(text, files, outputs, result);
    };
    return std::make_unique<platform::ThreadedRadioJob>(std::move(setup), std::move(keep));
}

}  // namespace veloran::cli
