#pragma once
// Commands whose work is not built yet: they are listed, take any arguments, and answer with usage
// status so that scripts can tell them from a failure of the operation.

#include <string>

#include "cli/cli_app.h"

namespace veloran::cli {

void AddPendingCommand(CLI::App& app, CommandRunner& runner, const std::string& name,
                       const std::string& description);

}  // namespace veloran::cli
