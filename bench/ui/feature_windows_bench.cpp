// Speed of opening the DTMF and FM radio windows on the offscreen platform with a full document
// (128 channels, every DTMF code and FM memory in use): building the window from its presenter,
// showing it and letting it lay out and paint, then closing it. Runs with QT_QPA_PLATFORM=offscreen
// unless another platform is set.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <filesystem>
#include <string>

#include "shell/lang_text.h"
#include "ui/dtmf_window.h"
#include "ui/radio_fre_window.h"

#include "../full_table.h"

#include "ui_bench_main.h"

namespace {

using namespace veloran;

/// The full channel table with all 20 DTMF codes and all 20 FM memories filled.
struct FullDocument : bench::FullTable {
    FullDocument() {
        auto& dtmf = data.RadioSetting.Dtmf;
        for (int box = 0; box < features::kDtmfCodeBoxes; ++box) {
            model::DtmfCode& code = features::DtmfCodeRecord(dtmf, box);
            code.Code.Set("0123456789ABCD*#");
            code.CodeLen = 16;
        }
        for (std::size_t n = 0; n < data.RadioFreList.size(); ++n) {
            data.RadioFreList[n].RadioFreMark = 0;
            data.RadioFreList[n].RadioFre.Set("0" + std::to_string(8750000 + n * 100000));
        }
    }
};

template <typename Window>
void OpenWindow(benchmark::State& state) {
    FullDocument doc;
    for (auto _ : state) {
        Window window(doc.ctx);
        window.show();
        QApplication::processEvents();
        window.close();
    }
}

void BM_OpenDtmfWindow(benchmark::State& state) {
    OpenWindow<ui::DtmfWindow>(state);
}
BENCHMARK(BM_OpenDtmfWindow)->Unit(benchmark::kMillisecond);

void BM_OpenRadioFreWindow(benchmark::State& state) {
    OpenWindow<ui::RadioFreWindow>(state);
}
BENCHMARK(BM_OpenRadioFreWindow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return veloran::bench::RunWindowBenchmarks(argc, argv);
}
