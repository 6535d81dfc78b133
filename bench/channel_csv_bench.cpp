// Speed of the channel CSV export and import with all 128 memory channels programmed. The goal is
// at most 5 ms for either direction.

#include <benchmark/benchmark.h>

#include "channels/channel_csv.h"

#include "full_table.h"

namespace {

using namespace veloran;

using bench::FullTable;

void BM_ExportCsv128(benchmark::State& state) {
    FullTable table;
    for (auto _ : state) {
        const auto result = channels::ExportChannelsCsv(table.data);
        benchmark::DoNotOptimize(result.Text.size());
    }
}
BENCHMARK(BM_ExportCsv128)->Unit(benchmark::kMicrosecond);

/// Check and apply of a 128-row file over a full table (every row replaces its channel).
void BM_ImportCsv128(benchmark::State& state) {
    FullTable table;
    const std::string text = channels::ExportChannelsCsv(table.data).Text;
    const model::RadioData full = table.data;
    for (auto _ : state) {
        state.PauseTiming();
        table.data = full;
        state.ResumeTiming();
        const auto check = channels::CheckCsvImport(text, table.band, {});
        const int written = channels::ApplyCsvImport(table.ctx, check, {});
        benchmark::DoNotOptimize(written);
    }
}
BENCHMARK(BM_ImportCsv128)->Unit(benchmark::kMicrosecond);

/// The check pass alone (what the window shows before it asks).
void BM_CheckCsv128(benchmark::State& state) {
    FullTable table;
    const std::string text = channels::ExportChannelsCsv(table.data).Text;
    for (auto _ : state) {
        const auto check = channels::CheckCsvImport(text, table.band, {});
        benchmark::DoNotOptimize(check.Rows.size());
    }
}
BENCHMARK(BM_CheckCsv128)->Unit(benchmark::kMicrosecond);

}  // namespace
