/*
 * Builds the sample radio document by starting from the built-in defaults for a fixed model and
 * band, then overwriting fields: twelve table channels appended in order, then the VFO, then
 * optional features, DTMF codes, embedded message lines and FM memories. SampleRadioImage runs
 * EncodeImage over that document. The order matters: model and band are set before the defaults
 * are applied, every field is set before RefreshIdCodeLen, and SyncSavedImage comes last, so the
 * finished document counts as not modified.
 */
#include "shell/sample_radio.h"

#include <array>
#include <string_view>

#include "channels/channel_frequency.h"
#include "codec/frequency.h"
#include "codec/tone.h"
#include "link/memory_map.h"
#include "model/defaults.h"
#include "model/local_info.h"
#include "model/radio_data.h"

namespace veloran::shell {

namespace {

// One row of kChannels; the frequency and offset are digit strings in the form the channel fields
// store them, and TxOffset is read only when TxDir is not 0.
struct SampleChannel {
    std::int16_t ChNo;
    std::string_view RxFre;     ///< 10 Hz digits
    std::uint8_t TxDir;         ///< 0 simplex, 1 minus, 2 plus
    std::string_view TxOffset;  ///< 2 digits MHz, 5 digits in 10 Hz
    std::string_view RxTone;    ///< as the tone lists show it; "" off
    std::string_view TxTone;
    std::int16_t TxPower;
    std::int16_t ChSpacing;
    std::int16_t ScanSkip;
    std::string_view Name;
};

// Rows are appended in this order, so the channel slots follow ChNo 1 to 12.
constexpr std::array kChannels{
    SampleChannel{1, "45012500", 0, "", "88.5", "88.5", 2, 0, 0, "BASE"},
    SampleChannel{2, "46255000", 2, "0500000", "100.0", "100.0", 2, 0, 0, "RPT1"},
    SampleChannel{3, "44070000", 1, "0500000", "D023N", "D023N", 2, 0, 0, "RPT2"},
    SampleChannel{4, "45180000", 0, "", "123.0", "123.0", 1, 0, 0, "YARD"},
    SampleChannel{5, "45230000", 0, "", "D114N", "D114N", 1, 0, 0, "GATE"},
    SampleChannel{6, "45362500", 0, "", "", "", 0, 1, 0, "SEC"},
    SampleChannel{7, "46156250", 0, "", "151.4", "151.4", 1, 1, 0, "MAINT"},
    SampleChannel{8, "44650625", 0, "", "", "", 0, 1, 0, "PMR1"},
    SampleChannel{9, "44651875", 0, "", "", "", 0, 1, 0, "PMR2"},
    SampleChannel{10, "43850000", 1, "0760000", "67.0", "67.0", 2, 0, 1, "RPT3"},
    SampleChannel{11, "43300000", 0, "", "", "", 2, 0, 1, "CALL"},
    SampleChannel{12, "46000000", 0, "", "", "D754I", 1, 0, 0, "EMERG"},
};

// Written to RadioFreList slots 0 to 3, in this order.
constexpr std::array<std::string_view, 4> kFmMemories{"08810000", "09450000", "10130000",
                                                      "10550000"};

constexpr std::array<std::string_view, 3> kDtmfMemories{"1234", "5678", "911"};

// The length is the symbol count, so "911" gives CodeLen 3.
void SetCode(model::DtmfCode& code, std::string_view symbols) {
    code.Code.Set(symbols);
    code.CodeLen = static_cast<std::int16_t>(symbols.size());
}

}  // namespace

model::Document SampleRadioDocument() {
    model::Document doc;
    doc.CurModel = std::string(model::kModelZT515);
    doc.Band = codec::MakeBandState("400 - 470 MHz");
    model::RadioData& data = doc.Working;
    // ApplyBuiltInDefaults reads CurModel and Band, so both must be set before this call.
    model::ApplyBuiltInDefaults(data, doc.CurModel, doc.Band);
    doc.AdjustFre = model::DefaultAdjustFrequencies(doc.Band.FreBandText);
    doc.LocalInfo = model::LocalInfoDefaults(data.ModelInfo, model::Date{2026, 1, 15});

    model::SilentReporter silent;
    // The count starts at zero, so only the table's channels and the VFO get appended after the
    // defaults.
    data.ChCount = 0;
    for (const SampleChannel& c : kChannels) {
        const int slot = model::AppendChannel(data, c.ChNo, c.RxFre);
        model::ChInfo& ch = data.ChList[static_cast<std::size_t>(slot)];
        ch.TxDir = c.TxDir;
        // Simplex rows carry an empty offset; they are given seven zero digits, so every channel
        // holds an offset of the same width.
        ch.TxOffset.Set(c.TxDir == 0 ? "0000000" : c.TxOffset);
        // An empty tone text means the tone is off (code 0); any other text is converted from the
        // form the tone lists show.
        ch.RxTone = c.RxTone.empty() ? 0 : codec::ToneTextToCode(c.RxTone);
        ch.TxTone = c.TxTone.empty() ? 0 : codec::ToneTextToCode(c.TxTone);
        ch.TxPower = c.TxPower;
        ch.ChSpacing = c.ChSpacing;
        ch.ScanSkip = c.ScanSkip;
        ch.ChName.Set(c.Name);
        // Alignment runs after every field of the channel is set, and it reports to the local
        // silent reporter.
        channels::StepAlignChannel(ch, doc.Band, silent);
    }
    // The VFO goes in after the twelve table channels, under kVfoChNo.
    model::AppendChannel(data, model::kVfoChNo, "43500000");

    model::OptFeature& opt = data.RadioSetting.OptFeature;
    opt.SqlLevel = 3;
    opt.PriorityCh = 1;
    opt.UhfCurCh = 2;
    opt.PowerOnText.Set("WELCOME");

    model::Dtmf& dtmf = data.RadioSetting.Dtmf;
    SetCode(dtmf.PttIdBot, "101");
    SetCode(dtmf.PttIdEot, "102");
    // DtmfMem must hold at least as many entries as kDtmfMemories has (three).
    for (std::size_t i = 0; i < kDtmfMemories.size(); ++i) {
        SetCode(dtmf.DtmfMem[i], kDtmfMemories[i]);
    }

    auto& message = data.RadioSetting.EmbMsg.EmbMsgLine;
    message[0].Set("SITE RADIO 7");
    message[1].Set("RETURN TO");
    message[2].Set("FRONT DESK");

    for (std::size_t i = 0; i < kFmMemories.size(); ++i) {
        data.RadioFreList[i].RadioFreMark = 0;
        data.RadioFreList[i].RadioFre.Set(kFmMemories[i]);
    }

    // Code lengths are refreshed only after all DTMF codes are set, and the saved image is synced
    // last, so it matches the finished working data.
    model::RefreshIdCodeLen(data);
    model::SyncSavedImage(doc);
    return doc;
}

link::MemImage SampleRadioImage() {
    model::Document doc = SampleRadioDocument();
    // The image starts zeroed, so bytes that EncodeImage does not write stay 0.
    link::MemImage image{};
    link::EncodeImage(doc, image);
    return image;
}

}  // namespace veloran::shell
