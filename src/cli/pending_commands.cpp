// Commands whose work is not built yet: they are listed, parse anything, and answer with usage
// status so that scripts can tell them from a failure of the operation.

#include <ostream>

#include "cli/cli_app.h"

namespace veloran::cli {

namespace {

void AddPending(CLI::App& app, CommandRunner& runner, const std::string& name,
                const std::string& description) {
    CLI::App* command = app.add_subcommand(name, description + " (not available yet)");
    command->allow_extras();
    command->fallthrough(false);
    command->callback([&runner, name] {
        runner = [name](CliContext& context) {
            context.err << "veloran-cli " << name << ": not available yet\n";
            return static_cast<int>(kExitUsage);
        };
    });
}

}  // namespace

void RegisterLinkCommands(CLI::App& app, CommandRunner& runner) {
    AddPending(app, runner, "encode", "Convert a data file into a radio memory image");
    AddPending(app, runner, "decode", "Convert a radio memory image into a data file");
    AddPending(app, runner, "read", "Read a radio into a data file");
    AddPending(app, runner, "write", "Write a data file to a radio");
    AddPending(app, runner, "info", "Read the radio information");
}

void RegisterChannelCommands(CLI::App& app, CommandRunner& runner) {
    AddPending(app, runner, "set", "Store one channel field in a data file");
}

}  // namespace veloran::cli
