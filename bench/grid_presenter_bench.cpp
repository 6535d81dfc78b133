// Speed of the channel grid presenter: redrawing every cell of a full table, and storing a typed
// receive frequency with the redraw of its row.

#include <benchmark/benchmark.h>

#include <string>

#include "channels/grid_presenter.h"
#include "codec/frequency.h"
#include "model/defaults.h"

namespace {

using namespace veloran;

struct FullTable {
    codec::BandState band = codec::MakeBandState("400 - 470 MHz");
    model::SilentReporter reporter;
    model::RadioData data;
    channels::ChannelContext ctx{data, band, reporter};

    FullTable() {
        model::ApplyBuiltInDefaults(data, "ZT515", band);
        for (int n = 1; n <= 128; ++n) {
            channels::SetChannelValue(
                ctx, n, channels::kItemRxFre,
                channels::ChannelValue::Text(std::to_string(430 + n % 30) + ".0125"));
            channels::SetChannelValue(ctx, n, channels::kItemTxFre,
                                      channels::ChannelValue::Text("440"));
            channels::SetChannelValue(ctx, n, channels::kItemRxTone,
                                      channels::ChannelValue::Number(n));
            channels::SetChannelValue(ctx, n, channels::kItemChName,
                                      channels::ChannelValue::Text("CH" + std::to_string(n)));
        }
    }
};

void BM_ReShowAllGrid(benchmark::State& state) {
    FullTable table;
    channels::GridPresenter grid(table.ctx);
    for (auto _ : state) {
        grid.ReShowAllGrid();
        benchmark::DoNotOptimize(grid.Cell(128, channels::kColTxFre));
    }
}
BENCHMARK(BM_ReShowAllGrid)->Unit(benchmark::kMicrosecond);

void BM_StoreTypedFrequency(benchmark::State& state) {
    FullTable table;
    channels::GridPresenter grid(table.ctx);
    int i = 0;
    for (auto _ : state) {
        grid.ClickCell(64, channels::kColRxFre);
        grid.SetEditorText(i++ % 2 == 0 ? "435.0125" : "436.1");
        grid.Enter();
        benchmark::DoNotOptimize(grid.Cell(64, channels::kColTxFre));
    }
}
BENCHMARK(BM_StoreTypedFrequency)->Unit(benchmark::kMicrosecond);

}  // namespace
