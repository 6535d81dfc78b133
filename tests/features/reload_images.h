#pragma once
// Images that replace the document's image in the reload tests of the screens.

#include <functional>

#include "channels/channel_test_support.h"
#include "features/feature_test_support.h"
#include "link/memory_map.h"
#include "model/document.h"

namespace veloran::features::testing {

/// Another filled image: other channels, FM memories, settings and texts, with values an opening
/// would store back (out of range, the ZT515G key rules, a DTMF signalling that changes the ID
/// code length of every channel) and message bytes above 0x7F.
inline model::RadioData OtherImage(const codec::BandState& band) {
    model::RadioData data = channels::testing::MakeData(band, {2, 5, 40});
    data.ModelInfo.ModelName.Set(model::kModelZT515G);
    UseFm(data, 1, "09000000");
    UseFm(data, 20, "10000000");
    Opt(data).FreStep = 99;
    Opt(data).PriorityCh = 77;
    Opt(data).UhfCurCh = 40;
    Opt(data).Pf1Long = 0;
    Opt(data).Pf1Short = 0;
    Opt(data).ChDisplayMode = 1;
    Opt(data).PowerOnText.Set("UNDO 2");
    DtmfOf(data).FirstDigitDelay = 0;
    DtmfOf(data).DtmfSignal = 1;
    DtmfOf(data).MidCode = 42;
    DtmfOf(data).PttIdBot.Code.Set("1234");
    DtmfOf(data).PttIdBot.CodeLen = 4;
    DtmfOf(data).DtmfMem[15].Code.Set("#*09");
    DtmfOf(data).DtmfMem[15].CodeLen = 4;
    for (auto& ch : data.ChList) {
        ch.IdCodeLen = 10;
    }
    data.RadioSetting.EmbMsg.EmbMsgLine[0].Set("\xC4nderung \xE9t\xE9");
    data.RadioSetting.EmbMsg.EmbMsgLine[3].Set("\xFF\x80 tail");
    return data;
}

/// A blank radio: its memory all FF, decoded as a read decodes it.
inline model::RadioData BlankRadio() {
    link::MemImage image{};
    image.fill(0xFF);
    model::RadioData data;
    model::AdjustFrequencies adjust{};
    link::DecodeRadioData(image, data, adjust);
    return data;
}

/// A data file of FF bytes, taken as it stands.
inline model::RadioData BlankFile() {
    model::RadioImage image{};
    image.fill(0xFF);
    return model::FromFileImage(image);
}

struct ReplacedImage {
    const char* Name;
    std::function<model::RadioData(const codec::BandState&)> Make;
};

inline const ReplacedImage kReplacedImages[] = {
    {"other filled image", OtherImage},
    {"blank radio", [](const codec::BandState&) { return BlankRadio(); }},
    {"blank data file", [](const codec::BandState&) { return BlankFile(); }},
};

}  // namespace veloran::features::testing
