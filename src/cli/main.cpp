#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cerrno>
#include <iostream>

#include "cli/cli_app.h"

namespace {

/// A closed standard descriptor would be taken by the first file the command opens (a lock file,
/// a temporary), and what the tool prints would go into that file. Each closed one is given
/// /dev/null opened for reading only: input then ends at once, and output fails as on a closed
/// descriptor, which the tool's exit reports.
void OccupyClosedStandardDescriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            const int opened = ::open("/dev/null", O_RDONLY);
            if (opened >= 0 && opened != fd) {
                ::dup2(opened, fd);
                ::close(opened);
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    OccupyClosedStandardDescriptors();
    QCoreApplication app(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    return veloran::cli::RunCli(args, std::cout, std::cerr);
}
