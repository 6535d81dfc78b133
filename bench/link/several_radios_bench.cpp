// Several radios at once: the tool's per-port jobs (cli/port_link_job.h), each on a thread of its
// own, under the runner of
// shell/multi_radio.h, against simulated radios on lines paced at 9600 baud, as real radios are.
//
//   bench_several_radios [--counts 1,4,8]
//
// For each count N: a full write with verify (the write, then the read-back) to N radios at once,
// then a full read of N radios at once. Each line gives the wall time, the ratio to the same
// transfer on one radio measured in the same run, and the process's CPU time per radio against
// the one-radio wall time (the wire time of one radio's transfer). The simulated radios run in
// this process too, so the CPU figure is an upper bound of the program's own.
//
// Targets: four radios in parallel at most 1.10 x the time of one (write with verify, and read);
// CPU time per radio below 1 % of the wire time.

#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_app.h"
#include "cli/port_link_job.h"
#include "link/sim_radio.h"
#include "model/report.h"
#include "platform/sim_pty.h"
#include "shell/multi_radio.h"
#include "shell/new_document.h"

namespace {

using namespace veloran;

double CpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// Where the reads are saved (removed at the end).
std::filesystem::path OutFolder() {
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("veloran-bench-several-" + std::to_string(::getpid()));
    return folder;
}

struct Figures {
    double Wall = 0;
    double Cpu = 0;
    int Ok = 0;
};

Figures RunCount(cli::CliContext& context, const cli::PortJobShared& shared, int count) {
    std::vector<std::unique_ptr<link::SimRadio>> radios;
    std::vector<std::unique_ptr<platform::SimPty>> lines;
    shell::MultiRadioRunner runner(shared.Kind, false, {},
                                   [&context](int id) { return context.MessageText(id); });
    for (int i = 0; i < count; ++i) {
        auto radio = std::make_unique<link::SimRadio>();
        radio->TurnaroundMs = 0;
        for (std::size_t b = 0; b < radio->Mem.size(); ++b) {
            radio->Mem[b] = static_cast<std::uint8_t>(b * 7 + i);
        }
        radio->Identity.Model = "ZT515";
        radio->Identity.BandCode = 0;
        radio->Identity.Version = "V200";
        auto line = std::make_unique<platform::SimPty>(platform::SimRadioPeer(*radio, true));
        line->SetPaced(true);
        if (!line->Open()) {
            std::fprintf(stderr, "cannot open a pseudo-terminal\n");
            return {};
        }
        const std::string port = line->SlavePath().toStdString();
        cli::PortJobFiles files;
        if (shared.Kind == shell::RadioJobKind::Read) {
            files.Out = (OutFolder() / ("radio-" + std::to_string(i) + ".dat")).string();
        }
        runner.Add(port, "", cli::MakePortLinkJob(shared, port, files));
        radios.push_back(std::move(radio));
        lines.push_back(std::move(line));
    }
    class Quit final : public shell::MultiRadioObserver {
      public:
        Quit(QEventLoop& loop, const shell::MultiRadioRunner& runner)
            : m_loop(loop), m_runner(runner) {}
        void JobFinished(std::size_t, const shell::MultiRadioResult&) override {
            if (m_runner.Done()) {
                m_loop.quit();
            }
        }

      private:
        QEventLoop& m_loop;
        const shell::MultiRadioRunner& m_runner;
    };
    QEventLoop loop;
    Quit quit(loop, runner);
    runner.SetObserver(&quit);
    const double cpuBefore = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    runner.Start();
    if (!runner.Done()) {
        loop.exec();
    }
    Figures figures;
    figures.Wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figures.Cpu = CpuSeconds() - cpuBefore;
    for (const shell::MultiRadioResult& result : runner.Results()) {
        figures.Ok += result.Outcome == shell::RadioOutcome::Ok ? 1 : 0;
        if (result.Outcome != shell::RadioOutcome::Ok) {
            std::fprintf(stderr, "%s: %s\n", result.Port.c_str(), result.Message.c_str());
        }
    }
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<int> counts{1, 4, 8};
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--counts") == 0) {
            counts.clear();
            std::stringstream list(argv[i + 1]);
            std::string item;
            while (std::getline(list, item, ',')) {
                counts.push_back(std::stoi(item));
            }
        }
    }
    std::ostringstream out;
    std::ostringstream err;
    cli::CliContext context{out, err, VELORAN_ROOT_DIR, false};

    std::filesystem::create_directories(OutFolder());
    bool allMet = true;
    for (const shell::RadioJobKind kind : {shell::RadioJobKind::Write, shell::RadioJobKind::Read}) {
        cli::PortJobShared shared;
        shared.Context = &context;
        shared.Kind = kind;
        shared.Backup = false;
        shared.Verify = true;
        model::NewDocumentEnv env;
        env.ProgramFolder = VELORAN_PROGRAM_DIR;
        model::SilentReporter silent;
        model::Document document;
        shell::NewDocument(document, env, silent);
        shared.Document = std::make_shared<const model::Document>(std::move(document));
        const char* name = kind == shell::RadioJobKind::Write ? "write+verify" : "read";
        double one = 0;
        for (int count : counts) {
            const Figures figures = RunCount(context, shared, count);
            if (count == counts.front()) {
                one = figures.Wall;
            }
            const double ratio = figures.Wall / one;
            const double cpuShare = figures.Cpu / count / one;
            const bool met = figures.Ok == count && (count > 4 || ratio <= 1.10) && cpuShare < 0.01;
            allMet = allMet && met;
            std::printf(
                "%-12s %d radio(s): %d ok, %.3f s, ratio to one %.3f%s; CPU %.4f s per radio = "
                "%.3f %% of one radio's wire time (target < 1 %%) %s\n",
                name, count, figures.Ok, figures.Wall, ratio,
                count > 1 && count <= 4 ? " (target <= 1.10)" : "", figures.Cpu / count,
                cpuShare * 100.0, met ? "met" : "MISSED");
            std::fflush(stdout);
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(OutFolder(), ignored);
    return allMet ? 0 : 1;
}
