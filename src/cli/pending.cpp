/*
 * Registers a subcommand that takes any arguments and, once parsed, sets a runner that reports it
 * unavailable with usage status.
 */
#include "cli/pending.h"

#include <ostream>

namespace veloran::cli {

void AddPendingCommand(CLI::App& app, CommandRunner& runner, const std::string& name,
                       const std::string& description) {
    CLI::App* command = app.add_subcommand(name, description + " (not available yet)");
    command->allow_extras();
    command->fallthrough(false);
    // Parsing only selects the runner; nothing is printed until it runs.
    command->callback([&runner, name] {
        runner = [name](CliContext& context) {
            context.err << "veloran-cli " << name << ": not available yet\n";
            return static_cast<int>(kExitUsage);
        };
    });
}

}  // namespace veloran::cli
