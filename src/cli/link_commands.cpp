// The radio link commands: read, write, info.

#include "cli/pending.h"

namespace veloran::cli {

void RegisterLinkCommands(CLI::App& app, CommandRunner& runner) {
    AddPendingCommand(app, runner, "read", "Read a radio into a data file");
    AddPendingCommand(app, runner, "write", "Write a data file to a radio");
    AddPendingCommand(app, runner, "info", "Read the radio information");
}

}  // namespace veloran::cli
