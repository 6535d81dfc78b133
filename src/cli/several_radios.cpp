/*
 * Runs one read, write or information read on several radios at once and reports the outcome for
 * each port. RunSeveralRadios checks the report file, picks the ports and plans the per-port data
 * and log files with one time stamp. It then builds the shared document, asks one confirmation and
 * adds a MakePortLinkJob per port to a MultiRadioRunner. A Qt event loop runs until EndWatch sees
 * every job done, while ProgressLines draws progress on standard error and an interrupt can stop
 * all jobs. The table, the summary, the failed ports and the optional report follow, and the
 * verdict decides the exit status.
 */
#include "cli/several_radios.h"

#include <unistd.h>

#include <QEventLoop>
#include <QSocketNotifier>
#include <algorithm>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <list>
#include <memory>
#include <span>
#include <string_view>

#include "cli/interrupt_signals.h"
#include "cli/port_link_job.h"
#include "cli/terminal_text.h"
#include "codec/message_ids.h"
#include "link/factory.h"
#include "model/data_file.h"
#include "model/file_io.h"
#include "model/version_table.h"
#include "platform/ports.h"
#include "shell/lang_text.h"

namespace veloran::cli {

// The cable rule text from which CableIdsOf takes the adapter ids for --all-ports.
extern const std::string_view kCableRule;

namespace {

namespace fs = std::filesystem;

/// "20261214-101500": the local start time in the names of per-port files.
std::string FileStamp() {
    // Called once per run, so every per-port data file and log file carries the same stamp.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Puts the separator only between items: {"a", "b"} with ", " gives "a, b", and an empty list
// gives an empty text.
std::string Joined(const std::vector<std::string>& items, std::string_view separator) {
    std::string text;
    for (const std::string& item : items) {
        text += (text.empty() ? "" : std::string(separator)) + item;
    }
    return text;
}

/// The columns a text takes on a terminal: one per character, two for the wide (CJK) ones.
std::size_t DisplayWidth(std::string_view text) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte sets the sequence length; leads 0xE1 to 0xEF count two columns. For
        // example, a CJK character with lead 0xE4 counts 2, and an accented Latin letter with lead
        // 0xC3 counts 1.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        width += lead >= 0xE1 && lead < 0xF0 ? 2 : 1;  // U+1000 and up: CJK and the like
        i += length;
    }
    return width;
}

/// Progress lines on standard error (see several_radios.h).
class ProgressLines final : public shell::MultiRadioObserver {
  public:
    // m_percents starts at -1 for each port, meaning not started, and Redraw shows no bar for it;
    // m_states starts empty.
    ProgressLines(const CliContext& context, const std::vector<std::string>& ports, bool terminal)
        : m_context(context),
          m_ports(ports),
          m_terminal(terminal),
          m_states(ports.size()),
          m_percents(ports.size(), -1),
          m_milestones(ports.size()),
          m_started(context.MessageText(msg::MultiJobStarted)),
          m_percent(context.MessageText(msg::MultiJobPercent)) {}

    void JobStarted(std::size_t index) override {
        m_percents[index] = 0;
        if (m_terminal) {
            Redraw();
        } else {
            Line(shell::FillArgs(m_started, {m_ports[index]}));
        }
    }
    // A repeated percent is dropped. On a terminal every change redraws; otherwise a line is
    // printed only when the port's milestones report one passed.
    void JobProgress(std::size_t index, int percent) override {
        if (percent == m_percents[index]) {
            return;
        }
        m_percents[index] = percent;
        if (m_terminal) {
            Redraw();
        } else if (const auto passed = m_milestones[index].Passed(percent)) {
            Line(shell::FillArgs(m_percent, {m_ports[index], std::to_string(*passed)}));
        }
    }
    // The outcome's text stays in m_states, so later redraws keep showing it.
    void JobFinished(std::size_t index, const shell::MultiRadioResult& result) override {
        m_states[index] = m_context.MessageText(shell::OutcomeMessageId(result.Outcome));
        if (m_terminal) {
            Redraw();
        } else {
            Line(m_ports[index] + ": " + m_states[index] +
                 (result.Message.empty() ? "" : " - " + result.Message));
        }
    }

  private:
    void Line(const std::string& text) {
        m_context.Err << LanguageTextShown(text, m_context.Utf8Locale) << "\n" << std::flush;
    }
    // After the first draw, moves the cursor up one line per port and rewrites each line in place.
    // This relies on exactly one line per port having been written since the last draw.
    void Redraw() {
        if (m_drawn) {
            m_context.Err << "\x1b[" << m_ports.size() << "A";
        }
        for (std::size_t i = 0; i < m_ports.size(); ++i) {
            m_context.Err << "\r\x1b[K" << m_ports[i] << "  ";
            if (m_percents[i] >= 0) {
                // Twenty cells of five percent each: 47 % gives 9 '#' and 11 '.'.
                const int filled = m_percents[i] / 5;
                m_context.Err << "[" << std::string(static_cast<std::size_t>(filled), '#')
                              << std::string(static_cast<std::size_t>(20 - filled), '.') << "] "
                              << m_percents[i] << " %";
            }
            m_context.Err << "  " << LanguageTextShown(m_states[i], m_context.Utf8Locale) << "\n";
        }
        m_context.Err << std::flush;
        m_drawn = true;
    }

    const CliContext& m_context;
    // Refers to the caller's port list, which must outlive this object.
    const std::vector<std::string>& m_ports;
    bool m_terminal;
    bool m_drawn = false;
    std::vector<std::string> m_states;
    std::vector<int> m_percents;
    std::vector<shell::ProgressMilestones> m_milestones;
    std::string m_started;
    std::string m_percent;
};

/// Ends the event loop once every job has ended, and passes the progress on.
class EndWatch final : public shell::MultiRadioObserver {
  public:
    EndWatch(shell::MultiRadioObserver& lines, const shell::MultiRadioRunner& runner)
        : m_lines(lines), m_runner(runner) {}
    void JobStarted(std::size_t index) override { m_lines.JobStarted(index); }
    void JobProgress(std::size_t index, int percent) override {
        m_lines.JobProgress(index, percent);
    }
    // Forwards first so the final state is drawn, then quits the loop once the runner reports
    // every job done.
    void JobFinished(std::size_t index, const shell::MultiRadioResult& result) override {
        m_lines.JobFinished(index, result);
        if (m_runner.Done() && m_loop != nullptr) {
            m_loop->quit();
        }
    }
    QEventLoop* m_loop = nullptr;

  private:
    shell::MultiRadioObserver& m_lines;
    const shell::MultiRadioRunner& m_runner;
};

void PrintTable(const CliContext& context, const std::vector<std::vector<std::string>>& rows) {
    // Widths are measured in display columns so that wide characters line up. rows must not be
    // empty, and the first row sets the column count.
    std::vector<std::size_t> widths(rows.front().size(), 0);
    for (const auto& row : rows) {
        for (std::size_t column = 0; column < row.size(); ++column) {
            widths[column] = std::max(widths[column], DisplayWidth(row[column]));
        }
    }
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t column = 0; column < row.size(); ++column) {
            line += row[column];
            if (column + 1 < row.size()) {
                // Pads each cell except the last to its column's width plus two: a column 6 wide
                // and a cell 4 wide get 4 spaces.
                line += std::string(widths[column] - DisplayWidth(row[column]) + 2, ' ');
            }
        }
        context.Out << LanguageTextShown(line, context.Utf8Locale) << "\n";
    }
}

/// Shows message id with the value filled in (a usage error or refusal of the whole run).
void ShowFilled(const CliContext& context, int id, std::initializer_list<std::string_view> args) {
    context.Err << LanguageTextShown(context.MessageText(id, args), context.Utf8Locale) << "\n";
}

/// The ports of the run, each once, as device paths where they resolve; nothing (after the
/// message) when a port is given twice or --all-ports finds none. status: the exit status then.
std::optional<std::vector<std::string>> SelectPorts(
    const CliContext& context, const SeveralRadiosOptions& options,
    const std::vector<platform::SerialDevice>& devices, int& status) {
    // Given ports are resolved against the listed devices, and one that does not resolve is kept
    // as typed. A duplicate after resolving, such as a name and its device path, is a usage error.
    std::vector<std::string> ports;
    for (const std::string& given : options.Ports) {
        const std::string port = platform::ResolvePort(given, devices).value_or(given);
        if (std::find(ports.begin(), ports.end(), port) != ports.end()) {
            ShowFilled(context, msg::MultiPortTwice, {given});
            status = kExitUsage;
            return std::nullopt;
        }
        ports.push_back(port);
    }
    if (options.AllPorts) {
        std::vector<shell::PortCandidate> candidates;
        for (const platform::SerialDevice& device : devices) {
            candidates.push_back({device.Path, device.VendorId, device.ProductId});
        }
        const auto cables = shell::CablePorts(candidates, shell::CableIdsOf(kCableRule));
        // Finding no cable is a failure only when no --port was given either; cables already named
        // by --port are not added twice.
        if (cables.empty() && ports.empty()) {
            ShowFilled(context, msg::MultiNoCables, {});
            status = kExitFailed;
            return std::nullopt;
        }
        for (const std::string& cable : cables) {
            if (std::find(ports.begin(), ports.end(), cable) == ports.end()) {
                ports.push_back(cable);
            }
        }
    }
    return ports;
}

/// The per-port files in folder (empty folder: none); nothing, after the message, when folder is
/// not a folder or a file cannot be written there.
std::optional<std::vector<std::string>> PortFiles(
    const CliContext& context, TerminalReporter& reporter, const std::string& folder,
    const std::vector<std::string>& ports, const std::string& stamp, std::string_view extension) {
    // An empty folder yields one empty name per port, which the job takes as nothing to write.
    if (folder.empty()) {
        return std::vector<std::string>(ports.size());
    }
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        ShowFilled(context, msg::MultiOutputNeedsFolder, {folder});
        return std::nullopt;
    }
    std::vector<std::string> files;
    for (const fs::path& path :
         shell::PortOutputPaths(folder, ports, stamp, extension, [](const fs::path& path) {
             std::error_code exists;
             return fs::exists(fs::symlink_status(path, exists));
         })) {
        files.push_back(path.string());
        // Each planned file is checked before any radio is contacted; the first one that cannot be
        // written stops the run.
        if (!OutputsCanBeWritten(reporter, {&files.back()})) {
            return std::nullopt;
        }
    }
    return files;
}

/// Asks the one confirmation of the run; true when it is given.
bool Confirmed(const CliContext& context, TerminalReporter& reporter,
               const SeveralRadiosOptions& options, const std::vector<std::string>& ports) {
    // An information read and --yes both skip the question.
    if (options.Kind == shell::RadioJobKind::Info || options.Yes) {
        return true;
    }
    const std::string count = std::to_string(ports.size());
    const std::string list = Joined(ports, ", ");
    const std::string text =
        options.Kind == shell::RadioJobKind::Write
            ? context.MessageText(msg::MultiConfirmWrite, {options.File, count, list})
            : context.MessageText(msg::MultiConfirmRead, {count, list});
    context.Err << LanguageTextShown(text, context.Utf8Locale) << "\n";
    const model::Message question =
        model::Message::Literal(text, model::Icon::Question, model::Buttons::OkCancel);
    // The question is printed first in any case. Without a terminal on standard input nobody can
    // answer, so the run is cancelled and the reporter notes why.
    if (::isatty(STDIN_FILENO) != 1) {
        reporter.NoteUnasked(model::Answer::Cancel,
                             "--yes not given and standard input is not a terminal");
        return false;
    }
    return AskOnTerminal(context, question) == model::Answer::Ok;
}

/// Writes the report; false (after the message) when it cannot be written.
bool WriteReport(const CliContext& context, const std::string& file,
                 const std::vector<shell::MultiRadioResult>& results) {
    // The report format follows ReportFormatOf on the file name: JSON for that format, CSV
    // otherwise.
    const std::string text = shell::ReportFormatOf(file) == shell::ReportFormat::Json
                                 ? shell::ReportJson(results)
                                 : shell::ReportCsv(results);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    if (model::ReplaceFileContent(file, std::span(bytes, text.size()), model::OldTail::Drop) ==
        model::FileError::None) {
        return true;
    }
    context.Err << context.MessageText(msg::SeveralReportFailed, {file}) << "\n";
    return false;
}

void PrintInfos(const CliContext& context, bool json, const std::vector<std::string>& ports,
                const std::vector<shell::MultiRadioResult>& results,
                const std::list<nlohmann::ordered_json>& infos) {
    nlohmann::ordered_json all = nlohmann::ordered_json::object();
    // infos holds one record per port in port order, so the iterator advances with i even for
    // ports that are skipped. Failed ports are left out, and with JSON the rest are gathered in
    // one object keyed by port.
    auto info = infos.begin();
    for (std::size_t i = 0; i < ports.size(); ++i, ++info) {
        if (results[i].Outcome != shell::RadioOutcome::Ok) {
            continue;
        }
        if (json) {
            all[ports[i]] = *info;
            continue;
        }
        context.Out << ports[i] << ":\n";
        for (const auto& [key, value] : info->items()) {
            // Strings are printed as they are, and any other value as its JSON text.
            context.Out << "  " << key << ": "
                        << (value.is_string() ? value.get<std::string>() : value.dump()) << "\n";
        }
    }
    if (json) {
        context.Out << all.dump(2) << "\n";
    }
}

}  // namespace

void AddSeveralRadiosOptions(CLI::App* command, bool& allPorts, std::string& report) {
    command->add_flag("--all-ports", allPorts,
                      "Every connected programming cable: the USB serial adapters of the cable "
                      "rule (never ttyS*; a simulated radio only by --port)");
    command->add_option("--report", report,
                        "With several radios: write the final table to FILE.csv or FILE.json");
}

// Giving neither --port nor --all-ports raises a CLI11 RequiredError. Several ports, --all-ports
// or a report choose the several-radio path; a single --port alone does not.
bool UsesSeveralRadios(const std::vector<std::string>& ports, bool allPorts,
                       const std::string& report) {
    if (ports.empty() && !allPorts) {
        throw CLI::RequiredError("--port or --all-ports");
    }
    return ports.size() > 1 || allPorts || !report.empty();
}

int RunSeveralRadios(CliContext& context, const SeveralRadiosOptions& options) {
    auto app = EnsureApplication();
    TerminalReporter reporter(context);
    // The report name is checked first: an unknown format or an unwritable file gives exit 2
    // before any port is listed.
    if (!options.Report.empty()) {
        if (!shell::ReportFormatOf(options.Report)) {
            ShowFilled(context, msg::MultiReportFormat, {options.Report});
            return kExitUsage;
        }
        if (!OutputsCanBeWritten(reporter, {&options.Report})) {
            return kExitUsage;
        }
    }
    const std::vector<platform::SerialDevice> devices = platform::ListSerialDevices();
    int status = kExitOk;
    const auto ports = SelectPorts(context, options, devices, status);
    if (!ports) {
        return status;
    }
    const std::string stamp = FileStamp();
    // Data files are planned only for a read; for write and info, the empty folder gives empty
    // names.
    const auto outs = PortFiles(
        context, reporter, options.Kind == shell::RadioJobKind::Read ? options.Out : std::string(),
        *ports, stamp, ".dat");
    if (!outs) {
        return kExitUsage;
    }
    const auto traces = PortFiles(context, reporter, options.Trace, *ports, stamp, ".log");
    if (!traces) {
        return kExitUsage;
    }

    const platform::Folders folders = context.Folders();
    PortJobShared shared;
    shared.Context = &context;
    shared.Kind = options.Kind;
    shared.Session.FactoryMode = link::IsFactoryMarkerPresent(folders.Program);
    shared.Session.Versions = model::LoadVersionTable(folders.Root);
    shared.Password = options.Password;
    shared.Backup = options.Backup;
    shared.Verify = options.Verify;
    shared.Retries = options.Retries;

    // A refusal from the runner ends the run as a failure before any document is loaded or any
    // question is asked.
    shell::MultiRadioRunner runner(options.Kind, shared.Session.FactoryMode, shared.Session.Sticky,
                                   [&context](int id) { return context.MessageText(id); });
    if (const auto refusal = runner.Refusal()) {
        ShowFilled(context, *refusal, {});
        return kExitFailed;
    }
    model::Document document;
    // Write loads FILE, read starts from a new document for the given model and band, and info
    // uses a fresh document with StoreModelInfo applied.
    switch (options.Kind) {
        case shell::RadioJobKind::Write: {
            model::VersionEnv env;
            env.Versions = shared.Session.Versions;
            env.RootFolder = folders.Root;
            env.ExecutableName = "veloran-cli";
            if (model::LoadDocument(document, options.File, env, reporter) !=
                model::LoadResult::Loaded) {
                return kExitFailed;
            }
            break;
        }
        case shell::RadioJobKind::Read:
            document = NewDocumentFor(context, options.Model, options.Band, reporter);
            break;
        case shell::RadioJobKind::Info:
            model::StoreModelInfo(document);
            break;
    }
    // Made const and shared so every job thread reads the same document.
    shared.Document = std::make_shared<const model::Document>(std::move(document));
    if (!Confirmed(context, reporter, options, *ports)) {
        return kExitFailed;
    }

    // A std::list keeps each record at a fixed address while more are added, since each job holds
    // a pointer to its own record.
    std::list<nlohmann::ordered_json> infos;
    for (std::size_t i = 0; i < ports->size(); ++i) {
        const std::string& port = (*ports)[i];
        std::string description;
        // Takes the description of the matching device, the last one when several match; it stays
        // empty when none matches.
        for (const platform::SerialDevice& device : devices) {
            if (device.Path == port) {
                description = device.Description;
            }
        }
        infos.emplace_back();
        runner.Add(
            port, description,
            MakePortLinkJob(shared, port, PortJobFiles{(*outs)[i], (*traces)[i], &infos.back()}));
    }

    // The redrawn block is used only when Err is the real standard error and that is a terminal;
    // otherwise progress comes as plain lines.
    const bool terminal = &context.Err == &std::cerr && ::isatty(STDERR_FILENO) == 1;
    ProgressLines lines(context, *ports, terminal);
    EndWatch watch(lines, runner);
    runner.SetObserver(&watch);
    // On a signal the notifier drains the descriptor and stops every job; the loop still waits
    // until each job has ended.
    InterruptSignals interrupts;
    QEventLoop loop;
    watch.m_loop = &loop;
    std::unique_ptr<QSocketNotifier> interrupt;
    if (interrupts.Installed()) {
        interrupt =
            std::make_unique<QSocketNotifier>(interrupts.Descriptor(), QSocketNotifier::Read);
        QObject::connect(interrupt.get(), &QSocketNotifier::activated, &loop, [&] {
            interrupts.Drain();
            runner.StopAll();
        });
    }
    runner.Start();
    // If every job has ended during Start, the loop is not entered, because no later JobFinished
    // would quit it.
    if (!runner.Done()) {
        loop.exec();
    }
    interrupt.reset();

    const std::vector<shell::MultiRadioResult> results = runner.Results();
    if (options.Kind == shell::RadioJobKind::Info) {
        PrintInfos(context, options.Json, *ports, results, infos);
    }
    const auto texts = [&context](int id) { return context.MessageText(id); };
    PrintTable(context, shell::ReportRows(results, texts));
    // Successes are all results minus the failed ports, for example 3 of 4 when one port failed.
    const std::vector<std::string> failed = shell::FailedPorts(results);
    context.Out << LanguageTextShown(
                       shell::FillArgs(texts(msg::MultiSummary),
                                       {std::to_string(results.size() - failed.size()),
                                        std::to_string(results.size())}),
                       context.Utf8Locale)
                << "\n";
    // The report is written even when jobs failed; a failed report changes the exit status only
    // when every job was Ok.
    const bool reported = options.Report.empty() || WriteReport(context, options.Report, results);
    if (!failed.empty()) {
        context.Out << LanguageTextShown(
                           shell::FillArgs(texts(msg::MultiFailedPorts), {Joined(failed, ", ")}),
                           context.Utf8Locale)
                    << "\n";
    }
    context.Out << std::flush;
    // The verdict from VerdictOf picks the exit status; AllOk gives exit 0 only when the report,
    // if asked for, was written.
    switch (shell::VerdictOf(results)) {
        case shell::MultiRadioVerdict::PartlyWritten:
            return kExitPartlyWritten;
        case shell::MultiRadioVerdict::Failed:
            return kExitFailed;
        case shell::MultiRadioVerdict::AllOk:
            break;
    }
    return reported ? kExitOk : kExitFailed;
}

}  // namespace veloran::cli
