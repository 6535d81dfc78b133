// Speed of the undo history: taking a step after a change (capturing and comparing the document's
// data), an action that changed nothing, and an undo with its redo.

#include <benchmark/benchmark.h>

#include "shell/sample_radio.h"
#include "shell/undo_history.h"

namespace {

using namespace veloran;

/// One step: a channel's name changes and the history records it.
void BM_TakeStep(benchmark::State& state) {
    model::Document doc = shell::SampleRadioDocument();
    shell::UndoHistory history;
    history.Reset(doc);
    int i = 0;
    for (auto _ : state) {
        doc.Working.ChList[1].ChName.Set(i++ % 2 == 0 ? "ODD" : "EVEN");
        benchmark::DoNotOptimize(history.Record(doc, 1));
    }
}
BENCHMARK(BM_TakeStep)->Unit(benchmark::kMicrosecond);

/// The check after an event that changed nothing.
void BM_RecordUnchanged(benchmark::State& state) {
    model::Document doc = shell::SampleRadioDocument();
    shell::UndoHistory history;
    history.Reset(doc);
    for (auto _ : state) {
        benchmark::DoNotOptimize(history.Record(doc, 1));
    }
}
BENCHMARK(BM_RecordUnchanged)->Unit(benchmark::kMicrosecond);

/// Undo then redo of one step (data restored twice).
void BM_UndoRedo(benchmark::State& state) {
    model::Document doc = shell::SampleRadioDocument();
    model::SilentReporter reporter;
    shell::UndoHistory history;
    history.Reset(doc);
    doc.Working.ChList[1].ChName.Set("STEP");
    history.Record(doc, 1);
    for (auto _ : state) {
        history.Undo(doc, reporter, 1);
        history.Redo(doc, reporter, 1);
        benchmark::DoNotOptimize(doc.Working.ChList[1]);
    }
}
BENCHMARK(BM_UndoRedo)->Unit(benchmark::kMicrosecond);

}  // namespace
