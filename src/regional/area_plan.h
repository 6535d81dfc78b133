#pragma once
/// Regional channel plans: the channels that every new document receives for the installation's
/// area (1..64). The plans of all areas are drawn from one grid of 64 candidate frequencies by 128
/// candidate tones of the current band, and no frequency-and-tone pair goes to two areas.

#include <array>
#include <cstdint>
#include <string>

#include "codec/frequency.h"
#include "model/radio_data.h"
#include "model/report.h"

namespace veloran::regional {

inline constexpr int kAreaFreCount = 64;
inline constexpr int kAreaToneCount = 128;
inline constexpr int kFirstArea = 1;
inline constexpr int kLastArea = 64;
/// Channels of a regular plan: one per group of four candidate frequencies.
inline constexpr int kPlanChannels = 16;
/// The area with a fixed plan for the 350 MHz range.
inline constexpr int kSpecialArea = 16;
/// Shown (as a literal) when a request of the allocation finds no free cell.
inline constexpr const char* kAllocationFailedText = "无法分配频点！";

/// The allocation of one band: candidate frequencies, candidate tones and the owner of each pair.
struct AreaPlan {
    /// AreaFreList: candidate frequencies in 10 Hz units, ascending.
    std::array<std::int32_t, kAreaFreCount> AreaFreList{};
    /// AreaToneList: candidate tone texts ("67.0", "D023N").
    std::array<std::string, kAreaToneCount> AreaToneList{};
    /// AreaPlanTable[f][t]: 0 free, else the area owning frequency f with tone t.
    std::array<std::array<std::int16_t, kAreaToneCount>, kAreaFreCount> AreaPlanTable{};
    /// Requests that found no free cell (each was reported and dropped).
    int DroppedRequests = 0;
};

/// Chooses the band group of a band code, fills the candidate lists and allocates the cells of
/// areas 2..64. A request that finds no free cell shows kAllocationFailedText (OK only) and is
/// dropped.
AreaPlan BuildAreaPlan(int bandCode, model::Reporter& reporter);

/// Writes the plan of areaNo into the channel list, for the band limits of band: the regular
/// plan (channels 1..16, each with one frequency and one tone for decode and encode; channels
/// above 16 except the VFO are deleted), or for area 16 in a band covering 350..370 MHz the fixed
/// plan of 17 channels. Areas below 2 and bands outside 66..470 MHz change nothing.
void ApplyAreaPresets(model::RadioData& data, const AreaPlan& plan, const codec::BandState& band,
                      int areaNo);

/// BuildAreaPlan for the band code of band.FreBandText, then ApplyAreaPresets. A new document
/// calls it after its defaults and default files. reporter receives the allocation failure
/// message, which cannot occur with the 64 areas; without one it is dropped.
void ApplyAreaPlan(model::RadioData& data, const codec::BandState& band, int areaNo,
                   model::Reporter* reporter = nullptr);

}  // namespace veloran::regional
