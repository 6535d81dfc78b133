#include <QCoreApplication>
#include <iostream>

#include "cli/cli_app.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    return veloran::cli::RunCli(args, std::cout, std::cerr);
}
