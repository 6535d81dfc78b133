// The transfer engine's own cost per exchange, and a full read against the simulated radio
// delivered without pacing (no wire time, no timers).

#include <benchmark/benchmark.h>

#include <vector>

#include "link/sim_radio.h"
#include "link/transfer.h"

namespace {

using namespace veloran::link;

SimRadio BenchRadio() {
    SimRadio radio;
    for (std::size_t i = 0; i < radio.Mem.size(); ++i) {
        radio.Mem[i] = static_cast<std::uint8_t>(i * 31 + 7);
    }
    radio.SetPassword("");
    radio.Identity = SimIdentity{"ZT515", 0x0A, "V200", 0, 0};
    return radio;
}

/// Runs one full read: every Send goes to the radio and its replies come straight back.
/// Returns the number of exchanges (requests sent).
int RunFullRead(Transfer& engine, SimRadio& radio, std::vector<Bytes>* replies) {
    int exchanges = 0;
    Actions actions = engine.Start(OpKind::OpReadAll, DocumentFacts{"ZT515", 0x0A});
    bool done = false;
    while (!done) {
        Actions next;
        for (auto& action : actions) {
            if (auto* send = std::get_if<Send>(&action)) {
                ++exchanges;
                for (auto& delivery : radio.Receive(send->Bytes)) {
                    if (replies != nullptr) {
                        replies->push_back(delivery.Bytes);
                    }
                    Actions more = engine.Handle(BytesReceived{std::move(delivery.Bytes)});
                    next.insert(next.end(), more.begin(), more.end());
                }
            } else if (std::holds_alternative<Ask>(action)) {
                Actions more = engine.Handle(Answered{veloran::model::Answer::Ok, {}});
                next.insert(next.end(), more.begin(), more.end());
            } else if (std::holds_alternative<Finished>(action)) {
                done = true;
            }
        }
        if (next.empty()) {
            break;
        }
        actions = std::move(next);
    }
    return exchanges;
}

/// The engine alone: the replies of a full read are recorded once and fed back in order.
void BM_EngineExchange(benchmark::State& state) {
    SimRadio radio = BenchRadio();
    LinkSession session;
    Transfer recorder(session);
    std::vector<Bytes> replies;
    const int exchanges = RunFullRead(recorder, radio, &replies);
    Transfer engine(session);
    for (auto _ : state) {
        engine.Start(OpKind::OpReadAll, DocumentFacts{"ZT515", 0x0A});
        Actions actions = engine.Handle(Answered{veloran::model::Answer::Ok, {}});
        benchmark::DoNotOptimize(actions);
        for (const Bytes& reply : replies) {
            actions = engine.Handle(BytesReceived{reply});
            benchmark::DoNotOptimize(actions);
        }
        if (engine.Running()) {
            state.SkipWithError("the recorded replies did not finish the read");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * exchanges);
    state.counters["exchanges"] = exchanges;
}
BENCHMARK(BM_EngineExchange);

/// A full read of 304 blocks against the simulated radio, unpaced.
void BM_FullReadAgainstSimRadio(benchmark::State& state) {
    SimRadio radio = BenchRadio();
    LinkSession session;
    Transfer engine(session);
    int exchanges = 0;
    for (auto _ : state) {
        exchanges = RunFullRead(engine, radio, nullptr);
        benchmark::DoNotOptimize(engine.Mem());
    }
    if (engine.Mem() != radio.Mem) {
        state.SkipWithError("read image differs from the radio");
    }
    state.SetItemsProcessed(state.iterations() * exchanges);
}
BENCHMARK(BM_FullReadAgainstSimRadio);

}  // namespace
