#pragma once
/// One radio's job of a run on several radios (shell/multi_radio.h): the core's single-radio read,
/// write (with its backup and verify) or information read on one port, on a thread of its own
/// (platform::ThreadedRadioJob), side by side with the others.
///
/// The questions were settled before the start (shell/settled_questions.h): the transfers start
/// confirmed, the password given answers the password dialog, the failure prompt gets "try again"
/// up to --retries times per transfer and Cancel after that, and every other question is answered
/// No and ends the job as Refused, naming the question. Messages are not printed: the job's result
/// carries the one line that states its end.
///
/// What the tool keeps of a job is written on the tool's thread as the job ends, before its result
/// is taken: a read's data file, an information read's record, the serial log (--trace). A data
/// file that cannot be saved turns the read into a failure that names where the data read are
/// kept; a log that cannot be written turns a success into a failure.

#include <QCoreApplication>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "cli/cli_app.h"
#include "model/document.h"
#include "model/local_info.h"
#include "shell/multi_radio.h"
#include "shell/radio_session.h"

namespace veloran::cli {

/// What every job of a run shares, read-only; it must outlive the jobs.
struct PortJobShared {
    const CliContext* Context = nullptr;
    shell::RadioJobKind Kind = shell::RadioJobKind::Write;
    shell::RadioSessionSetup Session;
    /// Write: the document to write. Read: the new document the read decodes into. Info: a document
    /// whose model information gives the record's defaults. Read by every job at once.
    std::shared_ptr<const model::Document> Document;
    std::optional<std::string> Password;
    bool Backup = true;
    bool Verify = true;
    int Retries = 0;
};

/// Where one job puts what it makes (empty: nothing).
struct PortJobFiles {
    std::string Out;    ///< read: the data file
    std::string Trace;  ///< the serial log
    /// info: the information record read (InfoToJson), set when the job succeeds.
    nlohmann::ordered_json* Info = nullptr;
};

std::unique_ptr<shell::MultiRadioJob> MakePortLinkJob(const PortJobShared& shared, std::string port,
                                                      PortJobFiles files);

/// Shared with the single-radio commands (link_commands.cpp).
/// A QCoreApplication for callers that have none (the tool's own main creates one).
std::unique_ptr<QCoreApplication> EnsureApplication();
/// True when every output given (empty: none) can be written; otherwise shows the first that
/// cannot, with the reason, before anything is sent to a radio.
bool OutputsCanBeWritten(TerminalReporter& reporter,
                         std::initializer_list<const std::string*> outputs);
/// Asks an OK/Cancel question on the terminal; anything but y/yes is Cancel.
model::Answer AskOnTerminal(const CliContext& context, const model::Message& message);
/// The new document a read decodes into (model and band as given).
model::Document NewDocumentFor(const CliContext& context, const std::string& modelName,
                               const std::string& band, model::Reporter& reporter);
/// The information record with every text in the escaped form.
nlohmann::ordered_json InfoToJson(const model::LocalInfo& info);

}  // namespace veloran::cli
