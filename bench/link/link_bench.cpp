// Radio link timing through a pseudo-terminal: the real driver and serial port against the
// simulated radio.
//
//   bench_link            unpaced: the program's own time per exchange (p50/p99/max, from the
//                         radio sending a reply's last byte to the next request arriving) and
//                         the time of a full read and a full write, over --runs runs
//   bench_link --paced    the line paced at 9600 baud 8N1 with no radio turnaround: one full read
//                         and one full write, each against the wire time of the bytes exchanged,
//                         and one verified write (the write, then the read-back that verifies
//                         it): the read-back against its own wire time and the share of the
//                         whole it takes
//
// Targets: paced, each transfer at most 1.03 x its wire time; unpaced, p99 per exchange <= 2 ms
// and a full read under 150 ms.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "link/sim_radio.h"
#include "link/transfer.h"
#include "link/verify.h"
#include "platform/sim_pty.h"
#include "platform/transfer_driver.h"

namespace {

using namespace veloran;

/// Answers OK / Yes to every question.
class AgreeingReporter final : public model::Reporter {
  public:
    model::Answer Show(const model::Message& message) override {
        if (message.Buttons == model::Buttons::YesNo ||
            message.Buttons == model::Buttons::YesNoCancel) {
            return model::Answer::Yes;
        }
        return message.Buttons == model::Buttons::RetryCancel ? model::Answer::Retry
                                                              : model::Answer::Ok;
    }
};

struct RunFigures {
    bool Success = false;
    double Seconds = 0;
    double WireSeconds = 0;
    std::vector<double> TurnaroundsUs;
};

RunFigures RunOnce(link::OpKind kind, bool paced) {
    link::SimRadio radio;
    radio.TurnaroundMs = 0;
    for (std::size_t i = 0; i < radio.Mem.size(); ++i) {
        radio.Mem[i] = static_cast<std::uint8_t>(i * 7);
    }
    platform::SimPty pty(platform::SimRadioPeer(radio, paced));
    pty.SetPaced(paced);
    if (!pty.Open()) {
        std::fprintf(stderr, "cannot open a pseudo-terminal\n");
        return {};
    }
    link::LinkSession session;
    AgreeingReporter reporter;
    platform::FixedPasswordAsker passwords;
    platform::TransferDriver driver(session, reporter, passwords);
    if (kind == link::OpKind::OpWriteAll) {
        driver.Engine().Mem().fill(0x5A);
    }
    std::optional<platform::TransferResult> result;
    QEventLoop loop;
    QObject::connect(&driver, &platform::TransferDriver::TransferFinished, &loop,
                     [&](const platform::TransferResult& r) {
                         result = r;
                         loop.quit();
                     });
    QElapsedTimer clock;
    clock.start();
    if (!driver.Start(pty.SlavePath(), kind, link::DocumentFacts{})) {
        return {};
    }
    if (!result) {
        loop.exec();
    }
    RunFigures figures;
    figures.Seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    figures.Success = result && result->Success;
    figures.WireSeconds =
        static_cast<double>(pty.BytesReceived() + pty.BytesSent()) * platform::kByteTimeUs / 1e6;
    figures.TurnaroundsUs = pty.TurnaroundsUs();
    return figures;
}

/// Runs one transfer on driver to its end; the elapsed seconds, or a negative time on failure.
double TimeTransfer(platform::TransferDriver& driver, const QString& port, link::OpKind kind,
                    bool confirmed) {
    std::optional<platform::TransferResult> result;
    QEventLoop loop;
    QObject::connect(&driver, &platform::TransferDriver::TransferFinished, &loop,
                     [&](const platform::TransferResult& r) {
                         result = r;
                         loop.quit();
                     });
    QElapsedTimer clock;
    clock.start();
    if (!driver.Start(port, kind, link::DocumentFacts{}, confirmed)) {
        return -1;
    }
    if (!result) {
        loop.exec();
    }
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    return result && result->Success ? seconds : -1;
}

/// A paced write followed by its read-back, as `write --verify` and Verify after Write run them.
struct VerifiedWrite {
    bool Success = false;
    double WriteSeconds = 0;
    double ReadBackSeconds = 0;
    double ReadBackWireSeconds = 0;
};

VerifiedWrite RunVerifiedWrite() {
    link::SimRadio radio;
    radio.TurnaroundMs = 0;
    platform::SimPty pty(platform::SimRadioPeer(radio, true));
    pty.SetPaced(true);
    if (!pty.Open()) {
        std::fprintf(stderr, "cannot open a pseudo-terminal\n");
        return {};
    }
    link::LinkSession session;
    AgreeingReporter reporter;
    platform::FixedPasswordAsker passwords;
    platform::TransferDriver driver(session, reporter, passwords);
    driver.Engine().Mem().fill(0x5A);
    VerifiedWrite figures;
    figures.WriteSeconds = TimeTransfer(driver, pty.SlavePath(), link::OpKind::OpWriteAll, false);
    const link::MemImage sent = driver.Engine().Mem();
    const auto bytesBefore = pty.BytesReceived() + pty.BytesSent();
    figures.ReadBackSeconds = TimeTransfer(driver, pty.SlavePath(), link::OpKind::OpReadAll, true);
    figures.ReadBackWireSeconds =
        static_cast<double>(pty.BytesReceived() + pty.BytesSent() - bytesBefore) *
        platform::kByteTimeUs / 1e6;
    figures.Success = figures.WriteSeconds >= 0 && figures.ReadBackSeconds >= 0 &&
                      link::CompareWritten(sent, driver.Engine().Mem()).Equal;
    return figures;
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    std::size_t index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

const char* Name(link::OpKind kind) {
    return kind == link::OpKind::OpReadAll ? "full read" : "full write";
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bool paced = false;
    int runs = 20;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--paced") == 0) {
            paced = true;
        } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        }
    }
    bool met = true;
    if (paced) {
        for (link::OpKind kind : {link::OpKind::OpReadAll, link::OpKind::OpWriteAll}) {
            RunFigures f = RunOnce(kind, true);
            double ratio = f.WireSeconds > 0 ? f.Seconds / f.WireSeconds : 0;
            bool ok = f.Success && ratio <= 1.03;
            met = met && ok;
            std::printf(
                "paced %-10s  %s  %.3f s, wire time %.3f s, ratio %.4f (target <= 1.03) %s; per "
                "exchange p50 %.3f ms, p99 %.3f ms\n",
                Name(kind), f.Success ? "ok    " : "FAILED", f.Seconds, f.WireSeconds, ratio,
                ok ? "met" : "NOT MET", Percentile(f.TurnaroundsUs, 0.5) / 1000.0,
                Percentile(f.TurnaroundsUs, 0.99) / 1000.0);
        }
        const VerifiedWrite v = RunVerifiedWrite();
        const double ratio =
            v.ReadBackWireSeconds > 0 ? v.ReadBackSeconds / v.ReadBackWireSeconds : 0;
        const bool ok = v.Success && ratio <= 1.03;
        met = met && ok;
        std::printf(
            "paced verified write  %s  write %.3f s + read-back %.3f s = %.3f s; read-back wire "
            "time %.3f s, ratio %.4f (target <= 1.03) %s; read-back share %.1f %%\n",
            v.Success ? "ok    " : "FAILED", v.WriteSeconds, v.ReadBackSeconds,
            v.WriteSeconds + v.ReadBackSeconds, v.ReadBackWireSeconds, ratio,
            ok ? "met" : "NOT MET",
            100.0 * v.ReadBackSeconds / (v.WriteSeconds + v.ReadBackSeconds));
        return met ? 0 : 1;
    }
    for (link::OpKind kind : {link::OpKind::OpReadAll, link::OpKind::OpWriteAll}) {
        std::vector<double> times;
        std::vector<double> turnarounds;
        bool allOk = true;
        for (int run = 0; run < runs; ++run) {
            RunFigures f = RunOnce(kind, false);
            allOk = allOk && f.Success;
            times.push_back(f.Seconds * 1000.0);
            turnarounds.insert(turnarounds.end(), f.TurnaroundsUs.begin(), f.TurnaroundsUs.end());
        }
        double p99 = Percentile(turnarounds, 0.99) / 1000.0;
        double median = Percentile(times, 0.5);
        bool ok = allOk && p99 <= 2.0 && (kind != link::OpKind::OpReadAll || median < 150.0);
        met = met && ok;
        std::printf(
            "unpaced %-10s %d runs %s: time min %.1f ms, median %.1f ms, max %.1f ms; per exchange "
            "(%zu) p50 %.3f ms, p99 %.3f ms, max %.3f ms %s\n",
            Name(kind), runs, allOk ? "ok" : "FAILED", Percentile(times, 0), median,
            Percentile(times, 1), turnarounds.size(), Percentile(turnarounds, 0.5) / 1000.0, p99,
            Percentile(turnarounds, 1) / 1000.0, ok ? "met" : "NOT MET");
    }
    return met ? 0 : 1;
}
