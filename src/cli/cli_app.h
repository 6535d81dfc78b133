#pragma once
/// The command-line tool: one entry point that the executable and the tests call.

#include <CLI/CLI.hpp>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "codec/message_ids.h"
#include "model/report.h"
#include "platform/paths.h"

namespace veloran::cli {

/// Exit statuses of every command. kExitPartlyWritten: a write stopped (failed or cancelled)
/// after the radio had acknowledged a block, so the radio holds part of the data file.
enum ExitStatus : int { kExitOk = 0, kExitFailed = 1, kExitUsage = 2, kExitPartlyWritten = 3 };

/// What every command shares: the streams, the folders and the way messages are shown.
struct CliContext {
    std::ostream& Out;
    std::ostream& Err;
    std::string RootOption;  ///< --root, empty when not given
    /// The locale's character set is UTF-8 (cli/terminal_text.h): texts of the language files are
    /// printed as they are, not escaped.
    bool Utf8Locale = false;
    /// Folders of the installation: --root when given, else those of the executable.
    platform::Folders Folders() const;
    /// Text of a message number in the installation's language ("" when unknown).
    std::string MessageText(int id) const;
    /// The text of a message number with its placeholders (%1, %2, ...) filled with args.
    std::string MessageText(int id, std::initializer_list<std::string_view> args) const;
    /// The whole text of a message, each numbered piece looked up.
    std::string MessageText(const model::Message& message) const;
};

/// Shows messages as lines on standard error; questions get the negative answer unless the
/// command installs its own answers.
class TerminalReporter final : public model::Reporter {
  public:
    explicit TerminalReporter(const CliContext& context) : m_context(context) {}
    /// Where the lines go and whose language they speak.
    const CliContext& Context() const { return m_context; }
    model::Answer Show(const model::Message& message) override;
    /// Answer given to questions (OK/Yes style buttons); unset means Cancel/No, and the line
    /// after the question says so.
    std::function<model::Answer(const model::Message&)> AnswerQuestion;
    /// Says on standard error that a question was answered without asking anyone, and why.
    void NoteUnasked(model::Answer answer, std::string_view reason) const;
    int ShownCount = 0;

  private:
    const CliContext& m_context;
};

/// A command runs after parsing and returns its exit status.
using CommandRunner = std::function<int(CliContext&)>;

/// Registration of the command groups; each adds its subcommands and sets *runner when chosen.
void RegisterDocumentCommands(CLI::App& app, CommandRunner& runner);
void RegisterLinkCommands(CLI::App& app, CommandRunner& runner);
void RegisterChannelCommands(CLI::App& app, CommandRunner& runner);
void RegisterImageCommands(CLI::App& app, CommandRunner& runner);
void RegisterSimCommand(CLI::App& app, CommandRunner& runner);
void RegisterSettingCommands(CLI::App& app, CommandRunner& runner);
void RegisterBatchCommand(CLI::App& app, CommandRunner& runner);
void RegisterCsvCommands(CLI::App& app, CommandRunner& runner);
void RegisterSortCommand(CLI::App& app, CommandRunner& runner);

/// Runs the tool on args (without the program name) and returns its exit status. No exception
/// leaves it: one that reaches the top is shown as msg::UnexpectedError with its detail,
/// exit 1. At the end out is flushed; when it could not be written (a full disk, /dev/full, a
/// closed standard output) msg::OutputNotWritten is shown and a command that succeeded exits 1.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

/// RunCli without the guard: parses args and runs the command on context.
int RunCliCommand(const std::vector<std::string>& args, CliContext& context);

}  // namespace veloran::cli
