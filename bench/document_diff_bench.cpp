// Speed of the difference list of two documents (diff, File › Compare with…): two full 128-channel
// documents that differ in every channel field and every setting, and two equal ones.

#include <benchmark/benchmark.h>

#include <string>

#include "shell/document_diff.h"

#include "full_table.h"

namespace {

using namespace veloran;

using bench::FullTable;

// Gives DiffDocuments a text for each message id, built from the id alone, so the diff's lines can
// be produced without loading any language text.
std::string Lookup(int id) {
    return "text " + std::to_string(id);
}

// Working and Saved hold the same table, so the document itself has no unsaved changes; the band
// matches the one FullTable uses.
model::Document DocumentOf(const model::RadioData& data) {
    model::Document doc;
    doc.Working = data;
    doc.Saved = data;
    doc.Band = codec::MakeBandState("400 - 470 MHz");
    return doc;
}

/// The second table: every channel on another frequency, shift, tones, power, name, options and ID
/// code; every setting, DTMF code, message line and FM memory changed.
model::RadioData AllChanged(const model::RadioData& base) {
    model::RadioData data = base;
    for (int slot = 0; slot < data.ChCount; ++slot) {
        auto& ch = data.ChList[static_cast<std::size_t>(slot)];
        ch.RxFre.Set("44012500");
        ch.TxDir = 1;
        ch.TxOffset.Set("0500000");
        // FullTable gives channel n the tone n, so channel 5's tone 5 becomes 6; for tones from 0
        // to 280 the result is one more than before, so every channel's receive tone differs.
        ch.RxTone = static_cast<std::int16_t>(ch.RxTone % 282 + 1);
        ch.TxTone = 60;
        for (std::int16_t* field :
             {&ch.VoiceEncrypt, &ch.BusyLock, &ch.RevTalkAround, &ch.TxInhibit, &ch.TalkAround,
              &ch.PttId, &ch.Whisper, &ch.ChSpacing, &ch.OptSignal, &ch.Compander, &ch.Reverse,
              &ch.ScanSkip, &ch.SignalRelation, &ch.AutoDialMem}) {
            *field = 1;
        }
        ch.TxPower = 0;
        ch.ChName.Set("OTHER");
        ch.IdCode.Set("123");
    }
    auto& opt = data.RadioSetting.OptFeature;
    // VisitFields walks the option fields; only the std::int16_t ones are raised by one, so each
    // of them differs, while text fields are left alone and the power-on text is changed on its
    // own below.
    model::OptFeature::VisitFields(opt, [](std::string_view, std::size_t, auto& field) {
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field)>, std::int16_t>) {
            field = static_cast<std::int16_t>(field + 1);
        }
    });
    opt.PowerOnText.Set("CHANGED");
    auto& dtmf = data.RadioSetting.Dtmf;
    for (auto& code : dtmf.DtmfMem) {
        code.CodeLen = 4;
        code.Code.Set("1234");
    }
    for (auto& line : data.RadioSetting.EmbMsg.EmbMsgLine) {
        line.Set("ANOTHER LINE");
    }
    for (auto& memory : data.RadioFreList) {
        memory.RadioFreMark = 0;
        memory.RadioFre.Set("09870000");
    }
    return data;
}

// The lines counter keeps the size of the last iteration's list, which is the same each time
// because both documents stay unchanged.
void BM_DiffAllDifferent(benchmark::State& state) {
    FullTable table;
    const model::Document a = DocumentOf(table.data);
    const model::Document b = DocumentOf(AllChanged(table.data));
    std::size_t lines = 0;
    for (auto _ : state) {
        const auto diff = shell::DiffDocuments(a, b, Lookup);
        lines = diff.size();
        benchmark::DoNotOptimize(diff.data());
    }
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_DiffAllDifferent)->Unit(benchmark::kMillisecond);

// Two documents built from the same table give the cost of comparing every field when nothing
// differs.
void BM_DiffEqual(benchmark::State& state) {
    FullTable table;
    const model::Document a = DocumentOf(table.data);
    const model::Document b = DocumentOf(table.data);
    for (auto _ : state) {
        const auto diff = shell::DiffDocuments(a, b, Lookup);
        benchmark::DoNotOptimize(diff.data());
    }
}
BENCHMARK(BM_DiffEqual)->Unit(benchmark::kMillisecond);

}  // namespace
