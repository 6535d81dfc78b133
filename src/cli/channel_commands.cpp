// The channel commands: set.

#include "cli/pending.h"

namespace veloran::cli {

void RegisterChannelCommands(CLI::App& app, CommandRunner& runner) {
    AddPendingCommand(app, runner, "set", "Store one channel field in a data file");
}

}  // namespace veloran::cli
