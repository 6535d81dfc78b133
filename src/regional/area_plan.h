#pragma once
/// Regional channel plans: the channels and presets that every new document receives for the
/// installation's area.

#include "codec/frequency.h"
#include "model/radio_data.h"

namespace veloran::regional {

/// Applies the channel plan of area areaNo (1..64) for the band of the new document to its
/// working image. Areas without a plan change nothing.
void ApplyAreaPlan(model::RadioData& data, const codec::BandState& band, int areaNo);

}  // namespace veloran::regional
