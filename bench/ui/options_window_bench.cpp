// Speed of opening the optional features screen on the offscreen platform with a full document
// (all 128 memory channels and all 20 FM memories in use): building the window with its 31 lists,
// showing it and letting it lay out and paint, then closing it. Runs with
// QT_QPA_PLATFORM=offscreen unless another platform is set.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <filesystem>
#include <memory>

#include "shell/lang_text.h"
#include "ui/options_window.h"

#include "../full_table.h"

#include "ui_bench_main.h"

namespace {

using namespace veloran;

struct FullDocument : bench::FullTable {
    FullDocument() {
        for (auto& memory : data.RadioFreList) {
            memory.RadioFreMark = 0;
            memory.RadioFre.Set("08800000");
        }
        data.RadioSetting.OptFeature.PriorityCh = 100;
        data.RadioSetting.OptFeature.UhfCurCh = 64;
    }
};

void BM_OptionsWindowOpen(benchmark::State& state) {
    FullDocument doc;
    for (auto _ : state) {
        auto window = std::make_unique<ui::OptionsWindow>(doc.ctx, "ZT515G");
        window->show();
        QApplication::processEvents();
        window.reset();
    }
}
BENCHMARK(BM_OptionsWindowOpen)->Unit(benchmark::kMillisecond);

/// A channel change while the screen is open: the reference check rebuilds and redraws its three
/// channel lists.
void BM_OptionsWindowReshowByCh(benchmark::State& state) {
    FullDocument doc;
    ui::OptionsWindow window(doc.ctx, "ZT515");
    window.show();
    QApplication::processEvents();
    for (auto _ : state) {
        doc.ctx.CheckRefs();
    }
}
BENCHMARK(BM_OptionsWindowReshowByCh)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return veloran::bench::RunWindowBenchmarks(argc, argv);
}
