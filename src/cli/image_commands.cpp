// The memory image commands: encode and decode.

#include "cli/pending.h"

namespace veloran::cli {

void RegisterImageCommands(CLI::App& app, CommandRunner& runner) {
    AddPendingCommand(app, runner, "encode", "Convert a data file into a radio memory image");
    AddPendingCommand(app, runner, "decode", "Convert a radio memory image into a data file");
}

}  // namespace veloran::cli
