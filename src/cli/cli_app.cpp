#include "cli/cli_app.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>

#include "cli/terminal_text.h"
#include "codec/message_ids.h"
#include "shell/lang_text.h"
#include "shell/settings.h"

namespace veloran::cli {

platform::Folders CliContext::Folders() const {
    if (!RootOption.empty()) {
        return platform::FoldersForRoot(RootOption);
    }
    return platform::FoldersOfExecutable();
}

std::string CliContext::MessageText(int id) const {
    // The installation's language: english.ini unless mysetup.ini chooses Chinese (2).
    const platform::Folders folders = Folders();
    const auto settings = shell::SettingsFolders::For(folders.Root, folders.Program);
    const int language = shell::ReadInstallationLanguage(settings, shell::kLanguageEnglish);
    return shell::LangTextFromFile(folders.Program / "language" / shell::LanguageFileName(language),
                                   id);
}

std::string CliContext::MessageText(int id, std::initializer_list<std::string_view> args) const {
    return shell::FillArgs(MessageText(id), args);
}

std::string CliContext::MessageText(const model::Message& message) const {
    return codec::ComposeText(message, [this](int id) {
        std::string text = MessageText(id);
        return text.empty() ? "[message " + std::to_string(id) + "]" : text;
    });
}

namespace {

/// The message of the button that gives answer.
int AnswerMessage(model::Answer answer) {
    switch (answer) {
        case model::Answer::Ok:
            return msg::ButtonOk;
        case model::Answer::Yes:
            return msg::ButtonYes;
        case model::Answer::No:
            return msg::ButtonNo;
        case model::Answer::Retry:
            return msg::ButtonRetry;
        case model::Answer::Cancel:
            break;
    }
    return msg::ButtonCancel;
}

}  // namespace

model::Answer TerminalReporter::Show(const model::Message& message) {
    ++ShownCount;
    m_context.Err << m_context.MessageText(message) << "\n";
    if (message.Buttons != model::Buttons::Ok && AnswerQuestion) {
        return AnswerQuestion(message);
    }
    const model::Answer answer = model::NegativeAnswer(message.Buttons);
    if (message.Buttons != model::Buttons::Ok) {
        NoteUnasked(answer, m_context.MessageText(msg::ToolCannotAsk));
    }
    return answer;
}

void TerminalReporter::NoteUnasked(model::Answer answer, std::string_view reason) const {
    // Composed as the tool's messages are: a text the language file lacks shows its number.
    const std::string button =
        m_context.MessageText(model::Message::Numbered(AnswerMessage(answer)));
    m_context.Err << m_context.MessageText(
                         model::Message::Filled(msg::ToolAnswered, {button, std::string(reason)}))
                  << "\n";
}

namespace {

/// The text of message id, or fallback when the language file cannot give it: what the tool says
/// at its very end must not depend on the installation being sound.
std::string MessageOr(const CliContext& context, int id, const char* fallback) {
    std::string text;
    try {
        text = context.MessageText(id);
    } catch (...) {
        text.clear();
    }
    return text.empty() ? fallback : text;
}

/// The message of an exception that reached the top of the tool.
void ReportUnexpected(const CliContext& context, std::string_view what) {
    context.Err << "veloran-cli: "
                << shell::FillArgs(
                       MessageOr(context, msg::UnexpectedError,
                                 "An unexpected error occurred. The operation was abandoned: %1"),
                       {what})
                << "\n";
}

/// Every command works in an installation: a --root without this version's program folder is
/// a mistake (a missing language file and default data files would follow), so it is refused.
bool CheckRoot(const CliContext& context) {
    if (context.RootOption.empty()) {
        return true;
    }
    std::error_code ec;
    const platform::Folders folders = context.Folders();
    if (std::filesystem::is_directory(folders.Program, ec)) {
        return true;
    }
    // Without the program folder there is no language file either: the English text stands in.
    context.Err << "veloran-cli: "
                << shell::FillArgs(
                       MessageOr(context, msg::ToolNotInstallationRoot,
                                 "--root %1: not an installation root (it has no program folder "
                                 "%2/)"),
                       {context.RootOption, folders.Program.filename().string()})
                << "\n";
    return false;
}

/// The common end of every command: what it printed is flushed, and output that could not be
/// written (a full disk, /dev/full, a closed standard output) is a failure with its message, so
/// that a script never takes cut output for a result. A command that failed already keeps its
/// status.
int FinishOutput(const CliContext& context, int status) {
    errno = 0;
    context.Out.flush();
    if (!context.Out.fail()) {
        return status;
    }
    const int error = errno;
    context.Err << "veloran-cli: "
                << (error != 0 ? shell::FillArgs(MessageOr(context, msg::OutputNotWrittenBecause,
                                                           "Standard output could not be written "
                                                           "(%1); the output is incomplete."),
                                                 {std::strerror(error)})
                               : MessageOr(context, msg::OutputNotWritten,
                                           "Standard output could not be written; the output "
                                           "is incomplete."))
                << "\n";
    return status == kExitOk ? kExitFailed : status;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CliContext context{out, err, {}, LocaleIsUtf8()};
    int status = kExitFailed;
    try {
        status = RunCliCommand(args, context);
    } catch (const std::exception& e) {
        ReportUnexpected(context, e.what());
    } catch (...) {
        ReportUnexpected(context, MessageOr(context, msg::UnknownErrorKind, "unknown exception"));
    }
    return FinishOutput(context, status);
}

int RunCliCommand(const std::vector<std::string>& args, CliContext& context) {
    std::ostream& out = context.Out;
    std::ostream& err = context.Err;
    CLI::App app{"Veloran: programs ZT515 and ZT515G radios and edits their data files.",
                 "veloran-cli"};
    app.set_version_flag("--version", std::string("veloran-cli ") + VELORAN_DATA_VERSION);
    app.require_subcommand(1);
    app.fallthrough();
    std::string root;
    app.add_option("--root", root, "Root folder of the installation (holds V200/)");
    app.footer(
        "Exit status: 0 success, 1 failure, 2 usage, 3 a write that stopped (cancelled or failed)\n"
        "after the radio acknowledged a block: the radio is partly written.\n"
        "Ctrl+C during read or write stops the transfer at once and sends the radio the leave\n"
        "frame; a cancelled read writes no file.");

    CommandRunner runner;
    RegisterDocumentCommands(app, runner);
    RegisterChannelCommands(app, runner);
    RegisterSettingCommands(app, runner);
    RegisterBatchCommand(app, runner);
    RegisterSortCommand(app, runner);
    RegisterCsvCommands(app, runner);
    RegisterImageCommands(app, runner);
    RegisterLinkCommands(app, runner);
    RegisterSimCommand(app, runner);

    // CLI11 wants argv-style input in reverse order.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        int code = app.exit(e, out, err);
        return code == 0 ? kExitOk : kExitUsage;
    }
    context.RootOption = root;
    if (!runner) {
        return kExitUsage;
    }
    if (!CheckRoot(context)) {
        return kExitFailed;
    }
    return runner(context);
}

}  // namespace veloran::cli
