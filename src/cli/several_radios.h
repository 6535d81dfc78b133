#pragma once
/// read, write and info on several radios at once: `--port P1 --port P2 ...`, `--all-ports`.
///
/// The ports are the --port ones in the order given, then (--all-ports) every USB serial adapter
/// whose vendor and product ids the package's cable rule (70-veloran-cables.rules, compiled in)
/// names, in COM order; never a built-in ttyS* port, and a simulated radio only when given by
/// --port. A port given twice is a usage error; --all-ports that finds no cable is a failure.
///
/// Everything is settled and every output made sure of before any radio is touched, else the
/// command exits 2 (or 1 for a data file that does not load, a refused confirmation, factory test
/// mode's refusal of a write): --report FILE must end in .csv or .json and be writable; read's
/// -o and --trace are folders that take one file per port, named by the port's device name and
/// the start time (ttyUSB0-20261214-101500.dat / .log), never an existing file's name nor another
/// port's. The read or write confirmation is asked once for every radio (--yes answers it; without
/// a terminal and --yes it is Cancel) and --password answers every radio's password dialog.
///
/// The jobs then run side by side, each on a thread of its own (cli/port_link_job.h). Progress goes
/// to standard error: on a terminal one line per port, redrawn in place; otherwise a plain line
/// when a port starts, passes 25, 50 and 75 %, and ends. Ctrl+C (or SIGTERM) stops every job, each
/// radio being sent the leave frame. At the end standard output gets (info) each radio's
/// information, then the table (port, device, model and band, result, time, message), a summary
/// line and, when any radio failed, a last line naming the failed ports. --report FILE gets the
/// table as CSV or JSON (shell/multi_radio.h). Exit status: 0 when every radio succeeded, 3 when
/// any was left partly written, else 1.

#include <optional>
#include <string>
#include <vector>

#include "cli/cli_app.h"
#include "shell/multi_radio.h"

namespace veloran::cli {

struct SeveralRadiosOptions {
    shell::RadioJobKind Kind = shell::RadioJobKind::Write;
    std::vector<std::string> Ports;
    bool AllPorts = false;
    std::string Report;
    std::string File;  ///< write: the data file
    std::string Out;   ///< read: the folder
    std::optional<std::string> Password;
    bool Yes = false;
    std::string Model;  ///< read: the new document's model and band
    std::string Band;
    bool Json = false;  ///< info
    std::string Trace;  ///< the folder of the logs
    bool Backup = true;
    bool Verify = true;
    int Retries = 0;
};

/// Adds --all-ports and --report to a link command.
void AddSeveralRadiosOptions(CLI::App* command, bool& allPorts, std::string& report);

/// True when the command runs on several radios: more than one --port, --all-ports or --report.
/// Throws CLI::RequiredError when neither --port nor --all-ports is given.
bool UsesSeveralRadios(const std::vector<std::string>& ports, bool allPorts,
                       const std::string& report);

int RunSeveralRadios(CliContext& context, const SeveralRadiosOptions& options);

}  // namespace veloran::cli
