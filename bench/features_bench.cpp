// Speed of the optional features screen's ReshowByCh: a channel is deleted from a full table while
// the screen is open, so CheckFeatureRefs hands the rebuild of its three reference lists to it.

#include <benchmark/benchmark.h>

#include "channels/channel_commands.h"
#include "features/options_presenter.h"

#include "full_table.h"

namespace {

using namespace veloran;

using bench::FullTable;

/// The table restored between runs; the delete and the rebuild it triggers are timed.
void BM_DeleteChannelWithOptionsOpen(benchmark::State& state) {
    FullTable table;
    for (std::size_t i = 0; i < 10; ++i) {
        table.data.RadioFreList[i * 2].RadioFreMark = 0;
        table.data.RadioFreList[i * 2].RadioFre.Set("08750000");
    }
    table.data.RadioSetting.OptFeature.PriorityCh = 64;
    table.data.RadioSetting.OptFeature.UhfCurCh = 64;
    table.ctx.Habits.DeleteNoPrompt = true;
    const model::RadioData full = table.data;
    features::OptionsPresenter options(table.ctx, "ZT515");
    for (auto _ : state) {
        state.PauseTiming();
        table.data = full;
        state.ResumeTiming();
        channels::DeleteChannel(table.ctx, 64);
        benchmark::DoNotOptimize(options.State(features::OptField::UhfCurCh).Selected);
    }
}
BENCHMARK(BM_DeleteChannelWithOptionsOpen)->Unit(benchmark::kMicrosecond);

/// The rebuild alone on a full table.
void BM_ReshowByCh(benchmark::State& state) {
    FullTable table;
    features::OptionsPresenter options(table.ctx, "ZT515");
    for (auto _ : state) {
        options.ReshowByCh();
        benchmark::DoNotOptimize(options.State(features::OptField::PriorityCh).Entries.size());
    }
}
BENCHMARK(BM_ReshowByCh)->Unit(benchmark::kMicrosecond);

}  // namespace
