// The radio link commands: read, write, info.
//
// Each is a radio job of the core (shell/radio_job.h), the same sequence the window runs: the tool
// gives it a port that runs each transfer through the platform driver on the tool's event loop,
// and answers its questions. Questions are answered as the tool's contract says: --yes answers OK
// to the read/write confirmations (9004, 9005) and to the band question (9014); without it those
// are asked on the terminal when standard input is one, and cancelled otherwise. The password
// dialog is answered with --password. The failure prompt 9008 (the information read's Retry/Cancel
// form too) is answered "try again" up to --retries N times in each transfer, which starts the
// transfer over from its entry frame as the window's OK does (the entry frame's own repeat
// counts stay as the protocol has them: a write repeats it fewer times than a read); after that,
// and without --retries, it gets Cancel. Every other question (the radio-version question) gets
// Cancel / No. Each such answer is followed by a line that says why it was given.
//
// Outputs are made sure of before the radio is touched: the read's output file and the --trace
// file must be writable (an existing regular file that opens for writing, or a folder that takes
// a new file), else the command exits 2 (kExitUsage) naming the path and why, and sends nothing.
// An output that still fails after the transfer exits 1; for a read the message then names the
// backup file that holds the data read (or says that none does).
//
// Unless --no-backup is given, a complete read and a document written to the radio are kept in
// the user's backup folder (shell/backup_store.h); a backup that fails is a warning only.
// A write reads the memory back in a second session right after it succeeds and compares it with
// what was sent (the window's "Verify after Write" is on by default as well); --no-verify skips
// that, --verify is accepted for the default. --trace FILE writes the serial log of the command's
// transfers (password bytes masked), also when they fail.
//
// Ctrl+C (SIGINT) or SIGTERM during read or write stops the transfer at once: the radio is sent
// the leave frame and the port closed. A cancelled read writes no output file and exits 1 with
// the "cancelled" message; a question on the terminal is answered Cancel by it. A write that
// stops, cancelled or failed, after the radio acknowledged a block says that the radio is partly
// written and exits 3 (kExitPartlyWritten).

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QLocale>
#include <QSocketNotifier>
#include <cerrno>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>

#include "cli/cli_app.h"
#include "cli/interrupt_signals.h"
#include "cli/port_link_job.h"
#include "cli/setting_commands.h"
#include "cli/several_radios.h"
#include "codec/message_ids.h"
#include "link/factory.h"
#include "link/serial_log.h"
#include "link/transfer.h"
#include "model/data_file.h"
#include "model/document.h"
#include "model/file_io.h"
#include "model/local_info.h"
#include "model/text_escape.h"
#include "model/version_table.h"
#include "platform/job_port.h"
#include "platform/transfer_driver.h"
#include "shell/backup_store.h"
#include "shell/lang_text.h"
#include "shell/new_document.h"
#include "shell/radio_job.h"
#include "shell/radio_session.h"

namespace veloran::cli {

namespace {

struct LinkOptions {
    std::string Port;
    std::vector<std::string> Ports;  ///< --port, as given (several: several radios at once)
    bool AllPorts = false;
    std::string Report;
    std::string Out;
    std::string File;
    std::optional<std::string> Password;
    bool Yes = false;
    std::string Model{model::kModelZT515};
    std::string Band = "400 - 470 MHz";
    bool Json = false;
    std::string Trace;
    bool NoBackup = false;
    bool VerifyGiven = false;  ///< --verify: the default, accepted as such
    bool NoVerify = false;
    int Retries = 0;
};

/// How many failure prompts of one transfer may still be answered "try again" (--retries).
struct RetryBudget {
    int Given = 0;
    int Left = 0;
};

}  // namespace

std::unique_ptr<QCoreApplication> EnsureApplication() {
    if (QCoreApplication::instance() != nullptr) {
        return nullptr;
    }
    static int argc = 1;
    static char name[] = "veloran-cli";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QCoreApplication>(argc, argv);
}

model::Answer AskOnTerminal(const CliContext& context, const model::Message& message) {
    context.Err << context.MessageText(msg::ToolYesNoPrompt) << " " << std::flush;
    std::string line;
    if (!std::getline(std::cin, line)) {
        return model::NegativeAnswer(message.Buttons);
    }
    if (line == "y" || line == "Y" || line == "yes" || line == "Yes" || line == "YES") {
        return message.Buttons == model::Buttons::YesNo ? model::Answer::Yes : model::Answer::Ok;
    }
    return model::NegativeAnswer(message.Buttons);
}

namespace {

/// How the tool answers the questions of a transfer. A question answered without asking is
/// followed by a line that says so and why.
void InstallAnswers(TerminalReporter& reporter, const CliContext& context, bool yes,
                    RetryBudget& retries) {
    bool terminal = ::isatty(STDIN_FILENO) == 1;
    reporter.AnswerQuestion = [&reporter, &context, yes, terminal,
                               &retries](const model::Message& message) {
        int id = message.FirstId();
        if (id == msg::CommunicationFailed && retries.Left > 0) {
            --retries.Left;
            const model::Answer again = message.Buttons == model::Buttons::RetryCancel
                                            ? model::Answer::Retry
                                            : model::Answer::Ok;
            reporter.NoteUnasked(
                again, context.MessageText(msg::ToolRetryTry,
                                           {std::to_string(retries.Given),
                                            std::to_string(retries.Given - retries.Left)}));
            return again;
        }
        bool confirmation =
            id == msg::ConfirmRead || id == msg::ConfirmWrite || id == msg::BandDiffers;
        const model::Answer negative = model::NegativeAnswer(message.Buttons);
        if (!confirmation) {
            reporter.NoteUnasked(negative, context.MessageText(msg::ToolCannotAsk));
            return negative;
        }
        if (yes) {
            return model::Answer::Ok;
        }
        if (!terminal) {
            reporter.NoteUnasked(negative, context.MessageText(msg::ToolNoTerminal));
            return negative;
        }
        return AskOnTerminal(context, message);
    };
}

/// The radio session of one run of the tool.
shell::RadioSessionSetup SessionSetup(const CliContext& context) {
    platform::Folders folders = context.Folders();
    shell::RadioSessionSetup setup;
    setup.FactoryMode = link::IsFactoryMarkerPresent(folders.Program);
    setup.Versions = model::LoadVersionTable(folders.Root);
    return setup;
}

/// The tool's answers to a radio job: its messages and questions go to the terminal reporter
/// (whose answers InstallAnswers sets), the password is --password, and the serial log is not
/// offered (--trace writes it).
class ToolQuestions final : public shell::JobQuestions {
  public:
    ToolQuestions(TerminalReporter& reporter, const LinkOptions& options)
        : m_reporter(reporter), m_password(options.Password) {}
    model::Answer Show(const model::Message& message) override { return m_reporter.Show(message); }
    std::optional<std::string> AskPassword(const model::Message&, const std::string&) override {
        return m_password;
    }
    void OfferSerialLog(const link::SerialLog&) override {}

  private:
    TerminalReporter& m_reporter;
    std::optional<std::string> m_password;
};

/// The tool's port of a radio job: each transfer runs on the tool's event loop. With interrupts,
/// Ctrl+C cancels the transfer, and a transfer after it does not start.
class ToolPort final : public platform::LoopJobPort {
  public:
    ToolPort(shell::JobQuestions& questions, const LinkOptions& options,
             shell::RadioSession& session, const InterruptSignals* interrupts = nullptr)
        : LoopJobPort(session.Link(), questions, options.Port), m_interrupts(interrupts) {
        m_retries.Given = options.Retries;
    }

    /// The "try again" answers left to the running transfer; each transfer starts with --retries.
    RetryBudget& Retries() { return m_retries; }

  private:
    void TransferStarting() override { m_retries.Left = m_retries.Given; }
    bool StopRequested() const override {
        return m_interrupts != nullptr && m_interrupts->Installed() && m_interrupts->Caught();
    }
    std::unique_ptr<QObject> WatchForStop() override {
        if (m_interrupts == nullptr || !m_interrupts->Installed()) {
            return nullptr;
        }
        auto notifier =
            std::make_unique<QSocketNotifier>(m_interrupts->Descriptor(), QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] {
            m_interrupts->Drain();
            Driver().Cancel(false);
        });
        return notifier;
    }

    const InterruptSignals* m_interrupts;
    RetryBudget m_retries;
};

/// How the tool runs a radio job: --no-verify, --no-backup, the fields by the data model's names
/// (as get and set take them), and Ctrl+C cancels without asking.
shell::JobOptions ToolJobOptions(const CliContext& context, const LinkOptions& options) {
    shell::JobOptions job;
    job.Verify = !options.NoVerify;
    if (!options.NoBackup) {
        job.BackupFolder = shell::BackupFolder(shell::BackupEnv::FromEnvironment());
    }
    job.CancelTold = false;
    job.Names = shell::DiffNames::DataModel;
    job.Text = LanguageTexts(context);
    return job;
}

/// Why an output of a command cannot be written (see ProbeOutput).
enum class OutputProblem { None, FolderMissing, NotAFile, NotWritable };

/// Makes sure that path can be written the way ReplaceFileContent writes it, changing nothing:
/// an existing file must be a regular file (a symbolic link is followed) that opens for writing,
/// and its folder must take a new file (the temporary put in its place). The folder is tried with
/// an unnamed temporary file, which leaves nothing behind; where the file system has none, its
/// permissions decide.
OutputProblem ProbeOutput(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    if (!path.has_filename()) {
        return OutputProblem::NotAFile;
    }
    std::error_code ec;
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const fs::file_status folderStatus = fs::status(folder, ec);
    if (ec == std::errc::permission_denied) {
        return OutputProblem::NotWritable;
    }
    if (!fs::is_directory(folderStatus)) {
        return OutputProblem::FolderMissing;
    }
    const fs::file_status status = fs::status(path, ec);
    if (fs::exists(status)) {
        if (!fs::is_regular_file(status)) {
            return OutputProblem::NotAFile;
        }
        const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            return OutputProblem::NotWritable;
        }
        ::close(fd);
    }
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return OutputProblem::None;
    }
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
        return ::access(folder.c_str(), W_OK | X_OK) == 0 ? OutputProblem::None
                                                          : OutputProblem::NotWritable;
    }
    return OutputProblem::NotWritable;
}

}  // namespace

bool OutputsCanBeWritten(TerminalReporter& reporter,
                         std::initializer_list<const std::string*> outputs) {
    for (const std::string* output : outputs) {
        if (output->empty()) {
            continue;
        }
        const OutputProblem problem = ProbeOutput(*output);
        if (problem == OutputProblem::None) {
            continue;
        }
        const int reason = problem == OutputProblem::FolderMissing ? msg::OutputFolderMissing
                           : problem == OutputProblem::NotAFile    ? msg::OutputNotAFile
                                                                   : msg::OutputNotWritable;
        reporter.Show(model::Message::Filled(msg::OutputCannotBeOpened,
                                             {*output, reporter.Context().MessageText(reason)},
                                             model::Icon::Critical));
        return false;
    }
    return true;
}

model::Document NewDocumentFor(const CliContext& context, const std::string& modelName,
                               const std::string& band, model::Reporter& reporter) {
    model::Document doc;
    doc.CurModel = modelName;
    doc.Band.FreBandText = band;
    codec::GetFreBand(doc.Band, reporter);
    model::NewDocumentEnv env;
    env.ProgramFolder = context.Folders().Program;
    env.SystemLanguageChinese = QLocale::system().language() == QLocale::Chinese;
    shell::NewDocument(doc, env, reporter);
    return doc;
}

namespace {

/// Writes the serial log to --trace FILE when given (whatever the command's outcome); a file
/// that cannot be written turns a success into a failure.
int WithTrace(TerminalReporter& reporter, const LinkOptions& options, ToolPort& port, int status) {
    if (options.Trace.empty()) {
        return status;
    }
    const std::string text = port.Log().Format();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    if (model::ReplaceFileContent(options.Trace, std::span(bytes, text.size()),
                                  model::OldTail::Drop) != model::FileError::None) {
        reporter.Show(
            model::Message::Filled(msg::TraceWriteFailed, {options.Trace}, model::Icon::Critical));
        return kExitFailed;
    }
    return status;
}

int ReadTransfer(CliContext& context, const LinkOptions& options, TerminalReporter& reporter,
                 shell::RadioJob& job) {
    model::Document doc = NewDocumentFor(context, options.Model, options.Band, reporter);
    const shell::RadioJobResult read = job.Read(shell::RadioSession::Facts(doc));
    if (read.Verdict != shell::JobVerdict::Completed) {
        return kExitFailed;
    }
    // Only a complete read reaches the document and the output file.
    const auto backup = job.FinishRead(doc);
    doc.DocFileName = options.Out;
    if (!model::SaveDocument(doc, reporter)) {
        // The output was found writable before the read; whatever failed since, say where the
        // data read are.
        reporter.Show(backup ? model::Message::Filled(msg::ReadKeptInBackup, {backup->string()},
                                                      model::Icon::Critical)
                             : model::Message::Numbered(msg::ReadNotKept, model::Icon::Critical));
        return kExitFailed;
    }
    if (read.Notice) {
        reporter.Show(*read.Notice);
    }
    return kExitOk;
}

int RunRead(CliContext& context, const LinkOptions& options) {
    auto app = EnsureApplication();
    TerminalReporter reporter(context);
    if (!OutputsCanBeWritten(reporter, {&options.Out, &options.Trace})) {
        return kExitUsage;
    }
    shell::RadioSession session(SessionSetup(context));
    InterruptSignals interrupts;
    ToolQuestions questions(reporter, options);
    ToolPort port(questions, options, session, &interrupts);
    InstallAnswers(reporter, context, options.Yes, port.Retries());
    shell::RadioJob job(port, session, questions, ToolJobOptions(context, options));
    return WithTrace(reporter, options, port, ReadTransfer(context, options, reporter, job));
}

int WriteTransfer(CliContext& context, const LinkOptions& options, TerminalReporter& reporter,
                  shell::RadioSession& session, shell::RadioJob& job) {
    model::Document doc;
    session.Attach(doc);
    model::VersionEnv env;
    env.Versions = model::LoadVersionTable(context.Folders().Root);
    env.RootFolder = context.Folders().Root;
    env.ExecutableName = "veloran-cli";
    if (model::LoadDocument(doc, options.File, env, reporter) != model::LoadResult::Loaded) {
        return kExitFailed;
    }
    switch (job.Write(doc).Verdict) {
        case shell::JobVerdict::Completed:
            return kExitOk;
        case shell::JobVerdict::PartlyWritten:
            return kExitPartlyWritten;
        case shell::JobVerdict::Failed:
        case shell::JobVerdict::VerifyFailed:
            break;
    }
    return kExitFailed;
}

int RunWrite(CliContext& context, const LinkOptions& options) {
    auto app = EnsureApplication();
    TerminalReporter reporter(context);
    if (!OutputsCanBeWritten(reporter, {&options.Trace})) {
        return kExitUsage;
    }
    shell::RadioSession session(SessionSetup(context));
    InterruptSignals interrupts;
    ToolQuestions questions(reporter, options);
    ToolPort port(questions, options, session, &interrupts);
    InstallAnswers(reporter, context, options.Yes, port.Retries());
    shell::RadioJob job(port, session, questions, ToolJobOptions(context, options));
    return WithTrace(reporter, options, port,
                     WriteTransfer(context, options, reporter, session, job));
}

}  // namespace

nlohmann::ordered_json InfoToJson(const model::LocalInfo& info) {
    using model::EscapeText;
    nlohmann::ordered_json json;
    json["InfoBand"] = info.InfoBand;
    json["SerialNo"] = EscapeText(info.SerialNo.Text());
    json["ProductionDate"] = EscapeText(info.ProductionDate.Text());
    json["RepairDate"] = EscapeText(info.RepairDate.Text());
    json["RepairReason"] = EscapeText(info.RepairReason.Text());
    json["InfoVersion"] = EscapeText(info.InfoVersion);
    json["InfoModel"] = EscapeText(info.InfoModel);
    json["SalesAreaCode"] = EscapeText(info.SalesAreaCode);
    json["BatchNo"] = EscapeText(info.BatchNo.Text());
    json["CustomerCode"] = EscapeText(info.CustomerCode.Text());
    json["DealerCode"] = EscapeText(info.DealerCode.Text());
    json["StockInTime"] = EscapeText(info.StockInTime.Text());
    json["SaleTime"] = EscapeText(info.SaleTime.Text());
    json["SalesPerson"] = EscapeText(info.SalesPerson.Text());
    return json;
}

namespace {

int RunInfo(CliContext& context, const LinkOptions& options) {
    auto app = EnsureApplication();
    TerminalReporter reporter(context);
    if (!OutputsCanBeWritten(reporter, {&options.Trace})) {
        return kExitUsage;
    }
    shell::RadioSession session(SessionSetup(context));
    // The information record starts as a new document's (model, band and version included) and
    // takes the radio's information area over it, as the radio-information screen does.
    model::Document doc;
    model::StoreModelInfo(doc);
    model::LocalInfo info = model::LocalInfoDefaults(doc.Working.ModelInfo, model::Date::Today());
    ToolQuestions questions(reporter, options);
    ToolPort port(questions, options, session);
    InstallAnswers(reporter, context, options.Yes, port.Retries());
    shell::RadioJob job(port, session, questions, ToolJobOptions(context, options));
    const shell::RadioJobResult read = job.ReadInfo(shell::RadioSession::Facts(doc), info);
    if (WithTrace(reporter, options, port, kExitOk) != kExitOk ||
        read.Verdict != shell::JobVerdict::Completed) {
        return kExitFailed;
    }
    nlohmann::ordered_json json = InfoToJson(info);
    if (options.Json) {
        context.Out << json.dump(2) << "\n";
    } else {
        for (const auto& [key, value] : json.items()) {
            context.Out << key << ": "
                        << (value.is_string() ? value.get<std::string>() : value.dump()) << "\n";
        }
    }
    context.Out << std::flush;
    return kExitOk;
}

void AddPortOption(CLI::App* command, LinkOptions& options) {
    command
        ->add_option("--port", options.Ports,
                     "Serial port: COMn or a device such as /dev/ttyUSB0; repeat it to run on "
                     "several radios at once")
        ->allow_extra_args(false);  // one port per --port: the data file is not taken for one
    AddSeveralRadiosOptions(command, options.AllPorts, options.Report);
}

/// The command's runner: the single-radio one, or the run on several radios.
CommandRunner LinkRunner(const std::shared_ptr<LinkOptions>& options, shell::RadioJobKind kind,
                         int (*single)(CliContext&, const LinkOptions&)) {
    if (!UsesSeveralRadios(options->Ports, options->AllPorts, options->Report)) {
        options->Port = options->Ports.front();
        return [options, single](CliContext& context) { return single(context, *options); };
    }
    return [options, kind](CliContext& context) {
        SeveralRadiosOptions several;
        several.Kind = kind;
        several.Ports = options->Ports;
        several.AllPorts = options->AllPorts;
        several.Report = options->Report;
        several.File = options->File;
        several.Out = options->Out;
        several.Password = options->Password;
        several.Yes = options->Yes;
        several.Model = options->Model;
        several.Band = options->Band;
        several.Json = options->Json;
        several.Trace = options->Trace;
        several.Backup = !options->NoBackup;
        several.Verify = !options->NoVerify;
        several.Retries = options->Retries;
        return RunSeveralRadios(context, several);
    };
}

void AddTraceOption(CLI::App* command, LinkOptions& options) {
    command->add_option(
        "--trace", options.Trace,
        "Write the serial log (bytes, direction, time; password masked) to FILE; with "
        "several radios FILE is a folder that takes one log per port, named by "
        "port and time");
}

void AddRetriesOption(CLI::App* command, LinkOptions& options) {
    command
        ->add_option("--retries", options.Retries,
                     "Answer the failure question \"Try again?\" with OK up to N times (0 to 99) "
                     "in each transfer, starting it over from the entry frame; default 0")
        ->check(CLI::Range(0, 99));
}

/// The exit statuses of the link commands, for the end of their help.
constexpr const char* kLinkExitStatuses =
    "Exit status: 0 success, 1 failure, 2 wrong usage, a refused value or an output that cannot "
    "be opened (nothing is sent to the radio)";

}  // namespace

void RegisterLinkCommands(CLI::App& app, CommandRunner& runner) {
    std::vector<std::string> bands;
    for (auto band : model::BandTexts()) {
        bands.emplace_back(band);
    }

    auto readOptions = std::make_shared<LinkOptions>();
    CLI::App* read = app.add_subcommand("read", "Read a radio into a data file");
    AddPortOption(read, *readOptions);
    read->add_option("-o,--output", readOptions->Out,
                     "Data file to write; with several radios a folder that takes one data file "
                     "per radio, named by port and time")
        ->required();
    read->add_option("--password", readOptions->Password, "Programming password of the radio");
    read->add_flag("--yes", readOptions->Yes, "Answer OK to the confirmations");
    read->add_option("--model", readOptions->Model, "Model of the new document")
        ->check(CLI::IsMember({std::string(model::kModelZT515), std::string(model::kModelZT515G)}));
    read->add_option("--band", readOptions->Band, "Band of the new document")
        ->check(CLI::IsMember(bands));
    read->add_flag("--no-backup", readOptions->NoBackup, "Keep no backup copy of the read");
    AddTraceOption(read, *readOptions);
    AddRetriesOption(read, *readOptions);
    read->footer(
        std::string("Ctrl+C stops the read at once, sends the radio the leave frame and writes no "
                    "file (exit status 1). An output that fails after the read names the backup "
                    "that holds the data read.\n") +
        kLinkExitStatuses + ".");
    read->callback([&runner, readOptions] {
        runner = LinkRunner(readOptions, shell::RadioJobKind::Read, RunRead);
    });

    auto writeOptions = std::make_shared<LinkOptions>();
    CLI::App* write = app.add_subcommand("write", "Write a data file to a radio");
    AddPortOption(write, *writeOptions);
    write->add_option("file", writeOptions->File, "Data file")->required();
    write->add_option("--password", writeOptions->Password, "Programming password of the radio");
    write->add_flag("--yes", writeOptions->Yes, "Answer OK to the confirmations");
    CLI::Option* verify = write->add_flag(
        "--verify", writeOptions->VerifyGiven,
        "Read the memory back after the write and compare it with what was sent (the default)");
    write
        ->add_flag("--no-verify", writeOptions->NoVerify,
                   "Skip the read-back: the write alone, without checking what the radio stored")
        ->excludes(verify);
    write->add_flag("--no-backup", writeOptions->NoBackup,
                    "Keep no backup copy of the document written");
    AddTraceOption(write, *writeOptions);
    AddRetriesOption(write, *writeOptions);
    write->footer(std::string("Ctrl+C stops the write at once and sends the radio the leave "
                              "frame.\n") +
                  kLinkExitStatuses +
                  ", 3 the write stopped (cancelled or failed) after the radio acknowledged a "
                  "block, so the radio is partly written: write the data file to it again before "
                  "using it.");
    write->callback([&runner, writeOptions] {
        runner = LinkRunner(writeOptions, shell::RadioJobKind::Write, RunWrite);
    });

    auto infoOptions = std::make_shared<LinkOptions>();
    CLI::App* info = app.add_subcommand("info", "Read the radio information");
    AddPortOption(info, *infoOptions);
    info->add_flag("--json", infoOptions->Json, "Print one JSON object");
    info->add_flag("--yes", infoOptions->Yes, "Answer OK to the confirmations (info asks none)");
    AddTraceOption(info, *infoOptions);
    AddRetriesOption(info, *infoOptions);
    info->footer(std::string(kLinkExitStatuses) + ".");
    info->callback([&runner, infoOptions] {
        runner = LinkRunner(infoOptions, shell::RadioJobKind::Info, RunInfo);
    });
}

}  // namespace veloran::cli
