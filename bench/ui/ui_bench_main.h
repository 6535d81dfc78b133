#pragma once
// The main function of the window benchmarks: the offscreen platform unless another is set, the
// window program's application object, the English language file of the built installation.

#include <benchmark/benchmark.h>

#include <QtGlobal>
#include <filesystem>

#include "shell/lang_text.h"
#include "ui/guarded_application.h"

namespace veloran::bench {

inline int RunWindowBenchmarks(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    ui::GuardedApplication app(argc, argv);
    shell::SetLangFile(std::filesystem::path(VELORAN_PROGRAM_DIR) / "language" / "english.ini");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace veloran::bench
