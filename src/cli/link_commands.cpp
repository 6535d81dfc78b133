// The radio link commands: encode, decode, read, write, info.

#include "cli/pending.h"

namespace veloran::cli {

void RegisterLinkCommands(CLI::App& app, CommandRunner& runner) {
    AddPendingCommand(app, runner, "encode", "Convert a data file into a radio memory image");
    AddPendingCommand(app, runner, "decode", "Convert a radio memory image into a data file");
    AddPendingCommand(app, runner, "read", "Read a radio into a data file");
    AddPendingCommand(app, runner, "write", "Write a data file to a radio");
    AddPendingCommand(app, runner, "info", "Read the radio information");
}

}  // namespace veloran::cli
