/*
 * Converts RadioData to and from its byte image through the generic layout reader and writer, and
 * maps band codes to texts through one ordered table. The channel helpers look only at the first
 * ChCount slots, clamped to the list size, so a count read from a damaged file stays inside
 * ChList. AppendChannel, CheckFeatureRefs and RefreshIdCodeLen change the record in place, based
 * on its values at the moment of the call.
 */
#include "model/radio_data.h"

#include <algorithm>

namespace veloran::model {

namespace {

struct BandEntry {
    std::int16_t Code;
    std::string_view Text;
};

// In the order the model screen lists them.
constexpr std::array<BandEntry, 18> kBands{{
    {0, "400 - 470 MHz"},
    {1, "420 - 490 MHz"},
    {2, "400 - 440 MHz"},
    {3, "440 - 512 MHz"},
    {4, "400 - 450 MHz"},
    {5, "430 - 432 MHz"},
    {6, "430 - 440 MHz"},
    {7, "430 - 470 MHz"},
    {8, "136 - 174 MHz"},
    {9, "136 - 150 MHz"},
    {10, "150 - 174 MHz"},
    {11, "136 - 145 MHz"},
    {12, "145 - 174 MHz"},
    {13, "144 - 146 MHz"},
    {14, "144 - 148 MHz"},
    {16, "350 - 390 MHz"},
    {32, "450 - 520 MHz"},
    {40, "66 - 88 MHz"},
}};

}  // namespace

bool RadioData::operator==(const RadioData& other) const {
    // Equality is byte equality of the two file images, so two records are equal exactly when they
    // would be saved as the same bytes.
    return ToFileImage(*this) == ToFileImage(other);
}

RadioImage ToFileImage(const RadioData& data) {
    return layout::ToBytes(data);
}

RadioData FromFileImage(std::span<const std::uint8_t, RadioData::kSize> image) {
    return layout::FromBytes<RadioData>(image);
}

std::int16_t BandCodeOf(std::string_view text) {
    // Linear search by exact text; the codes have gaps (15 is absent, then 16, 32 and 40), so a
    // code is not an index into the table.
    for (const auto& band : kBands) {
        if (band.Text == text) {
            return band.Code;
        }
    }
    return 0;
}

std::string BandTextOf(int code) {
    for (const auto& band : kBands) {
        if (band.Code == code) {
            return std::string(band.Text);
        }
    }
    return {};
}

const std::array<std::string_view, 18>& BandTexts() {
    // Built once, on the first call, in table order, so entry i of BandTexts is the text of the
    // i-th entry of kBands.
    static const std::array<std::string_view, 18> texts = [] {
        std::array<std::string_view, 18> out{};
        std::transform(kBands.begin(), kBands.end(), out.begin(),
                       [](const BandEntry& band) { return band.Text; });
        return out;
    }();
    return texts;
}

int FindChannel(const RadioData& data, int chNo) {
    // A negative ChCount searches nothing; the first used slot holding chNo wins.
    int used = std::clamp<int>(data.ChCount, 0, static_cast<int>(kChannelSlots));
    for (int slot = 0; slot < used; ++slot) {
        if (data.ChList[static_cast<std::size_t>(slot)].ChNo == chNo) {
            return slot;
        }
    }
    return -1;
}

bool IsChannelProgrammed(const RadioData& data, int chNo) {
    int slot = FindChannel(data, chNo);
    if (slot < 0) {
        return false;
    }
    const ChInfo& ch = data.ChList[static_cast<std::size_t>(slot)];
    // A slot without a receive frequency or with a non-zero ChMark counts as not programmed even
    // though it is in use.
    return !IsNoFrequency(ch.RxFre.Text()) && ch.ChMark == 0;
}

std::int16_t IdCodeLenFor(const RadioData& data) {
    return data.RadioSetting.Dtmf.DtmfSignal != 0 ? 3 : 10;
}

int AppendChannel(RadioData& data, std::int16_t chNo, std::string_view rxFre) {
    // The clamp keeps the slot inside ChList; with ChCount 5 the channel goes to slot 5 and
    // ChCount becomes 6.
    int slot = std::clamp<int>(data.ChCount, 0, static_cast<int>(kChannelSlots) - 1);
    ChInfo& ch = data.ChList[static_cast<std::size_t>(slot)];
    const std::int16_t spare = ch.ChSpare;  // reserved: never touched
    // Starts from a fresh channel so nothing from the slot's earlier content survives, apart from
    // ChSpare, which is put back.
    ch = ChInfo{};
    ch.ChSpare = spare;
    ch.ChNo = chNo;
    ch.RxFre.Set(rxFre);
    ch.TxOffset.Set("0000000");
    ch.IdCode.SetWithNul("000");
    ch.IdCodeLen = IdCodeLenFor(data);
    data.ChCount = static_cast<std::int16_t>(slot + 1);
    return slot;
}

void CheckFeatureRefs(RadioData& data, const std::function<void()>& openFeatureScreen) {
    if (openFeatureScreen) {
        openFeatureScreen();
        return;
    }
    OptFeature& opt = data.RadioSetting.OptFeature;
    const int used = std::clamp<int>(data.ChCount, 0, static_cast<int>(kChannelSlots));

    if (opt.PriorityCh > 0) {
        bool valid = false;
        // The priority channel stays only when a used slot holds it with a receive frequency and
        // ScanSkip 0; otherwise priority is switched off.
        for (int slot = 0; slot < used && !valid; ++slot) {
            const ChInfo& ch = data.ChList[static_cast<std::size_t>(slot)];
            valid =
                ch.ChNo == opt.PriorityCh && !IsNoFrequency(ch.RxFre.Text()) && ch.ScanSkip == 0;
        }
        if (!valid) {
            opt.PriorityCh = 0;
        }
    }

    // A current channel that no longer exists moves to the channel in the last used slot; with no
    // channels the work mode drops to 0.
    if (FindChannel(data, opt.UhfCurCh) < 0) {
        if (used > 0) {
            opt.UhfCurCh = data.ChList[static_cast<std::size_t>(used - 1)].ChNo;
        } else {
            opt.WorkMode = 0;
        }
    }

    const int cur = opt.RadioCurCh;
    // RadioCurCh is 1-based, so memory n sits at index n - 1; it is kept only when that memory
    // holds a frequency.
    const bool curInUse = cur >= 1 && cur <= static_cast<int>(kFmMemories) &&
                          data.RadioFreList[static_cast<std::size_t>(cur - 1)].RadioFreMark == 0;
    if (!curInUse) {
        // Otherwise the first memory in use is chosen: with memories 1 and 2 empty and 3 in use,
        // RadioCurCh becomes 3. When none is in use, RadioWorkMode drops to 0.
        auto first = std::find_if(data.RadioFreList.begin(), data.RadioFreList.end(),
                                  [](const RadioFreInfo& m) { return m.RadioFreMark == 0; });
        if (first != data.RadioFreList.end()) {
            opt.RadioCurCh = static_cast<std::int16_t>(first - data.RadioFreList.begin() + 1);
        } else {
            opt.RadioWorkMode = 0;
        }
    }
}

void RefreshIdCodeLen(RadioData& data, const std::function<void()>& refreshIdCodeDisplay) {
    const std::int16_t len = IdCodeLenFor(data);
    const int used = std::clamp<int>(data.ChCount, 0, static_cast<int>(kChannelSlots));
    for (int slot = 0; slot < used; ++slot) {
        ChInfo& ch = data.ChList[static_cast<std::size_t>(slot)];
        if (ch.IdCodeLen != len) {
            ch.IdCodeLen = len;
            ch.IdCode.Set("000");
        }
    }
    // Runs once, after every channel is updated, so the display sees the final values.
    if (refreshIdCodeDisplay) {
        refreshIdCodeDisplay();
    }
}

}  // namespace veloran::model
