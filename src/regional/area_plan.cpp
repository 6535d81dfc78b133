/*
 * Builds the regional channel plans and writes one into a document. BuildAreaPlan fills a grid of
 * 64 candidate frequencies by 128 candidate tones for a band group. It then hands each of areas
 * 2..64 sixteen cells, moving any request that lands on an owned cell. ApplyAreaPresets turns the
 * cells of one area into channels 1..16, or into the fixed 17-row table for the special area, and
 * drops other channels. ApplyAreaPlan runs both in that order and re-checks the settings' channel
 * references when the result left one unmatched; the plan is rebuilt on each call and no state is
 * shared between calls.
 */
#include "regional/area_plan.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <string_view>

#include "codec/number.h"
#include "codec/tone.h"

namespace veloran::regional {

namespace {

using model::ChInfo;
using model::RadioData;

// The group picks the frequency formula in FillFrequencies; only Uhf uses the first tone list in
// FillTones.
enum class BandGroup { Uhf, Band350, Band66, Vhf };

// Band codes 0..7 and 32 are Uhf, 16 is Band350 and 40 is Band66; every other code, negative ones
// included, falls to Vhf.
BandGroup GroupOf(int bandCode) {
    if ((bandCode >= 0 && bandCode <= 7) || bandCode == 32) {
        return BandGroup::Uhf;
    }
    if (bandCode == 16) {
        return BandGroup::Band350;
    }
    if (bandCode == 40) {
        return BandGroup::Band66;
    }
    return BandGroup::Vhf;
}

/// The plans draw from the first 33 CTCSS tones and the first 99 DCS codes (normal polarity) of
/// the tone list.
constexpr int kAreaCtcssCount = 33;
// A std::size_t because it is passed to span::first, which needs the codec's list to hold at least
// 99 codes.
constexpr std::size_t kAreaDcsCount = 99;

std::span<const std::string_view> AreaDcs() {
    return std::span<const std::string_view>(codec::DcsCodes()).first(kAreaDcsCount);
}

// The code "023" becomes "D023N", the text form the tone list holds.
std::string DcsText(std::string_view code) {
    return "D" + std::string(code) + "N";
}

// Finds code by linear search among the 99 area codes; a code not among them gives 99.
std::size_t DcsIndex(std::string_view code) {
    const auto dcs = AreaDcs();
    return static_cast<std::size_t>(std::find(dcs.begin(), dcs.end(), code) - dcs.begin());
}

// Entries 0..32 are the texts of CTCSS codes 1..33, and the DCS part follows from index 33. List A
// takes the 99 codes in order, leaving out four. The other list takes the run from 343 to 534 and
// then the run from 017 to 332, so non-Uhf plans order their DCS tones differently. In every case
// t must stay within the 128 entries of AreaToneList.
void FillTones(AreaPlan& plan, bool listA) {
    std::size_t t = 0;
    for (int code = 1; code <= kAreaCtcssCount; ++code) {
        plan.AreaToneList[t++] = codec::ToneCodeToText(code, "");
    }
    if (listA) {
        for (auto code : AreaDcs()) {
            if (code != "155" && code != "156" && code != "162" && code != "165") {
                plan.AreaToneList[t++] = DcsText(code);
            }
        }
        return;
    }
    for (std::size_t i = DcsIndex("343"); i <= DcsIndex("534"); ++i) {
        plan.AreaToneList[t++] = DcsText(AreaDcs()[i]);
    }
    for (std::size_t i = DcsIndex("017"); i <= DcsIndex("332"); ++i) {
        plan.AreaToneList[t++] = DcsText(AreaDcs()[i]);
    }
}

void FillFrequencies(AreaPlan& plan, BandGroup group) {
    for (int f = 0; f < kAreaFreCount; ++f) {
        std::int32_t value = 0;  // 10 Hz units
        if (group == BandGroup::Uhf) {
            // Uhf has two candidates per 100 kHz, at +22.5 kHz and +72.5 kHz: f=0 gives 43522500,
            // f=1 gives 43572500 and f=2 gives 43622500.
            value = 43500000 + (f / 2) * 100000 + (f % 2 == 0 ? 22500 : 72500);
        } else {
            const std::int32_t base = group == BandGroup::Band350  ? 35500000
                                      : group == BandGroup::Band66 ? 6900000
                                                                   : 14300000;
            // Other groups have four candidates 25 kHz apart in each 100 kHz step, starting at
            // base +22.5 kHz. For Vhf, f=0..3 give 14322500..14397500 and f=4 jumps to 14422500,
            // so the list stays ascending.
            value = base + (f / 4) * 100000 + 22500 + 25000 * (f % 4);
        }
        plan.AreaFreList[static_cast<std::size_t>(f)] = value;
    }
}

// Returns a reference, so PlaceRequest tests and assigns a cell through the same call; callers
// keep f in 0..63 and t in 0..127.
std::int16_t& Cell(AreaPlan& plan, int f, int t) {
    return plan.AreaPlanTable[static_cast<std::size_t>(f)][static_cast<std::size_t>(t)];
}

/// Places a request of area for the cell (f, t), moving it within its group of four frequencies
/// (and through the tones) until a free cell is found or five moves were made.
void PlaceRequest(AreaPlan& plan, int area, int f, int t, model::Reporter& reporter) {
    // Each pass moves the frequency once, and at most five passes run (tries 0..4).
    int tries = 0;
    while (Cell(plan, f, t) != 0 && tries <= 4) {
        // Moves to the next frequency in the same group of four, wrapping: f=7 becomes 4, and f=5
        // becomes 6.
        f = 4 * (f / 4) + (f + 1) % 4;
        // Then it takes up to nine steps through the tone's group of eight, which visits every
        // tone of the group; for example t=15 goes to 8.
        for (int i = 0; i < 9 && Cell(plan, f, t) != 0; ++i) {
            t = 8 * (t / 8) + (t + 1) % 8;
        }
        // Then it takes up to 129 steps over all 128 tones, so a frequency with any free tone is
        // found before the pass ends.
        for (int i = 0; i < 129 && Cell(plan, f, t) != 0; ++i) {
            t = (t + 1) % kAreaToneCount;
        }
        ++tries;
    }
    // Still occupied after five passes: the request is counted, reported and left out, so that
    // area gets fewer than 16 cells.
    if (Cell(plan, f, t) != 0) {
        ++plan.DroppedRequests;
        reporter.Show(model::Message::Literal(kAllocationFailedText));
        return;
    }
    Cell(plan, f, t) = static_cast<std::int16_t>(area);
}

/// The stored 8-digit text of a frequency in 10 Hz units.
std::string StoredText(std::int32_t tenHz) {
    // The format pads with zeros to eight digits: 14322500 stays as it is, and 6922500 becomes
    // "06922500".
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08d", static_cast<int>(tenHz));
    return buf;
}

/// The stored shift (7 digits, "00.00000" without the point) of a difference in 10 Hz units.
std::string OffsetText(std::int32_t tenHz) {
    // Only the magnitude is used, because the direction goes into TxDir. A difference of 1000000
    // (10 MHz) becomes 10.0, and then the two characters before the point are joined with the last
    // five after it.
    const std::string text = codec::FormatFixed(std::abs(tenHz) / 100000.0, 5, 2);
    return text.substr(0, 2) + text.substr(text.size() - 5);
}

// Channel n gets the frequency for receive and simplex transmit, with the same tone both ways. An
// existing channel n is overwritten in place and keeps its unlisted fields, while signalling
// options are cleared.
void WritePlanChannel(RadioData& data, int n, std::int32_t fre, const std::string& tone) {
    const std::int16_t code = codec::ToneTextToCode(tone);
    int slot = model::FindChannel(data, n);
    if (slot < 0) {
        slot = model::AppendChannel(data, static_cast<std::int16_t>(n), StoredText(fre));
    }
    ChInfo& ch = data.ChList[static_cast<std::size_t>(slot)];
    ch.RxFre.Set(StoredText(fre));
    ch.TxDir = 0;
    ch.TxOffset.Set("0000000");
    ch.RxStep625 = 0;
    ch.TxStep625 = 0;
    ch.RxTone = code;
    ch.TxTone = code;
    ch.PttId = 0;
    ch.OptSignal = 0;
    ch.SignalRelation = 0;
    ch.AutoDialMem = 0;
}

/// Removes every used slot whose channel number satisfies drop; the slots close up in order.
/// Returns true when something was removed.
template <class Pred>
bool RemoveChannelsIf(RadioData& data, Pred drop) {
    // ChCount is clamped into 0..kChannelSlots so the loop stays inside ChList; slots past the new
    // count keep their old contents.
    const int used = std::clamp<int>(data.ChCount, 0, static_cast<int>(model::kChannelSlots));
    int kept = 0;
    for (int slot = 0; slot < used; ++slot) {
        const ChInfo& ch = data.ChList[static_cast<std::size_t>(slot)];
        // Kept channels are copied down over removed ones in their original order, as
        // std::remove_if does.
        if (!drop(ch.ChNo)) {
            if (kept != slot) {
                data.ChList[static_cast<std::size_t>(kept)] = ch;
            }
            ++kept;
        }
    }
    data.ChCount = static_cast<std::int16_t>(kept);
    return kept != used;
}

struct SpecialRow {
    int ChNo;
    std::int32_t Rx;  // 10 Hz units
    std::int32_t Tx;
};

constexpr std::array<SpecialRow, 17> kSpecialPlan{{
    {1, 36507500, 35507500},
    {2, 36520000, 35520000},
    {3, 35525000, 35525000},
    {4, 35895000, 35895000},
    {5, 35910000, 35910000},
    {6, 35920000, 35920000},
    {7, 36525000, 36525000},
    {8, 35915000, 35915000},
    {11, 35815000, 35815000},
    {12, 35817500, 35817500},
    {13, 35820000, 35820000},
    {14, 35822500, 35822500},
    {15, 35825000, 35825000},
    {16, 35827500, 35827500},
    {17, 35830000, 35830000},
    {18, 35832500, 35832500},
    {19, 36572500, 35572500},
}};

void ApplySpecialPlan(RadioData& data) {
    // Clears every channel but the VFO before appending the 17 rows, so the table's channel
    // numbers are the only others left.
    RemoveChannelsIf(data, [](int chNo) { return chNo != model::kVfoChNo; });
    for (const SpecialRow& row : kSpecialPlan) {
        const int slot =
            model::AppendChannel(data, static_cast<std::int16_t>(row.ChNo), StoredText(row.Rx));
        ChInfo& ch = data.ChList[static_cast<std::size_t>(slot)];
        // For channel 1, Tx lies 1000000 below Rx, so d<0 gives TxDir 1 and an offset built from
        // 10.0; rows with equal Tx and Rx get TxDir 0.
        const std::int32_t d = row.Tx - row.Rx;
        ch.TxDir = d > 0 ? 2 : d < 0 ? 1 : 0;
        ch.TxOffset.Set(OffsetText(d));
        // This table sets no tones, unlike the regular plan.
        ch.RxTone = 0;
        ch.TxTone = 0;
    }
}

}  // namespace

AreaPlan BuildAreaPlan(int bandCode, model::Reporter& reporter) {
    AreaPlan plan;
    const BandGroup group = GroupOf(bandCode);
    FillFrequencies(plan, group);
    FillTones(plan, group == BandGroup::Uhf);
    // Area k aims its 16 requests at frequency 4j+(k-2)%4 and tone 8j+(k-2)%8. Area 2 asks for
    // (0,0), (4,8) and so on, and area 10 repeats exactly those targets, so PlaceRequest moves its
    // requests. Areas are placed in ascending order, so lower areas keep their first choices.
    for (int area = 2; area <= kLastArea; ++area) {
        const int a = (area - 2) % 4;
        const int b = (area - 2) % 8;
        for (int j = 0; j < 16; ++j) {
            PlaceRequest(plan, area, 4 * j + a, 8 * j + b, reporter);
        }
    }
    return plan;
}

void ApplyAreaPresets(RadioData& data, const AreaPlan& plan, const codec::BandState& band,
                      int areaNo) {
    // Area 1 and below get no plan, and the channel list is left untouched.
    if (areaNo < 2) {
        return;
    }
    // The limits are in MHz, as the multiplication by 100000 below turns them into 10 Hz units.
    if (band.FreHighLimit < 66 || band.FreLowLimit > 470) {
        return;
    }
    // The special table applies only when the band starts at 350 MHz or lower and reaches 370 MHz
    // or higher.
    if (areaNo == kSpecialArea && !(350 < band.FreLowLimit) && !(370 > band.FreHighLimit)) {
        ApplySpecialPlan(data);
        return;
    }
    const std::int64_t low = codec::RoundHalfEven(band.FreLowLimit * 100000.0);
    const std::int64_t high = codec::RoundHalfEven(band.FreHighLimit * 100000.0);
    // n numbers every cell the area owns in frequency-then-tone order, including cells outside the
    // band limits. A cell therefore keeps its channel number whatever the band, and an out-of-band
    // cell simply leaves its channel unwritten.
    int n = 0;
    for (int f = 0; f < kAreaFreCount; ++f) {
        for (int t = 0; t < kAreaToneCount; ++t) {
            if (plan.AreaPlanTable[static_cast<std::size_t>(f)][static_cast<std::size_t>(t)] !=
                areaNo) {
                continue;
            }
            ++n;
            const std::int32_t fre = plan.AreaFreList[static_cast<std::size_t>(f)];
            if (low <= fre && fre <= high) {
                WritePlanChannel(data, n, fre, plan.AreaToneList[static_cast<std::size_t>(t)]);
            }
        }
    }
    // An area owns at most 16 cells, so no channel above 16 comes from the plan.
    RemoveChannelsIf(data,
                     [](int chNo) { return chNo > kPlanChannels && chNo != model::kVfoChNo; });
}

void ApplyAreaPlan(model::RadioData& data, const codec::BandState& band, int areaNo,
                   model::Reporter* reporter) {
    if (areaNo < 2 || areaNo > kLastArea) {
        return;
    }
    // Without a reporter, allocation messages go to this local SilentReporter.
    model::SilentReporter silent;
    model::Reporter& report = reporter ? *reporter : silent;
    const AreaPlan plan = BuildAreaPlan(model::BandCodeOf(band.FreBandText), report);
    ApplyAreaPresets(data, plan, band, areaNo);
    // The plan deletes channels; a work or priority channel that named one of them would be left
    // pointing nowhere, so the settings' references are re-checked then (and only then).
    const model::OptFeature& opt = data.RadioSetting.OptFeature;
    // The references dangle when the work channel is not found, or when a priority channel above 0
    // is not found.
    const bool dangling = model::FindChannel(data, opt.UhfCurCh) < 0 ||
                          (opt.PriorityCh > 0 && model::FindChannel(data, opt.PriorityCh) < 0);
    if (dangling) {
        model::CheckFeatureRefs(data);
    }
}

}  // namespace veloran::regional
