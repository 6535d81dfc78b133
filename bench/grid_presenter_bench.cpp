// Speed of the channel grid presenter: redrawing every cell of a full table, and storing a typed
// receive frequency with the redraw of its row.

#include <benchmark/benchmark.h>

#include <string>

#include "channels/grid_presenter.h"
#include "codec/frequency.h"
#include "model/defaults.h"

#include "full_table.h"

namespace {

using namespace veloran;

using bench::FullTable;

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
