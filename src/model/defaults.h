#pragma once
/// Built-in values of a new document, applied before any default data file.

#include <array>
#include <string>
#include <string_view>

#include "codec/frequency.h"
#include "model/radio_data.h"

namespace veloran::model {

/// Five-point adjustment frequencies: ten 8-digit texts kept beside the image and carried to the
/// radio with it; five pairs of a band point and a point 100 kHz away.
using AdjustFrequencies = std::array<std::string, 10>;

/// Fills the image with the built-in defaults, in order: optional features, embedded message,
/// DTMF, channels (the VFO in slot 0, channel 1 in slot 1, both on the middle of the band), FM
/// memories, test frequency pairs, model. The data version becomes "V200". Channel slots beyond
/// the two defaults keep what they held.
void ApplyBuiltInDefaults(RadioData& data, std::string_view curModel, const codec::BandState& band);

/// The five-point adjustment frequencies of a band text: VHF values for exactly
/// "136 - 174 MHz", UHF values for every other text.
AdjustFrequencies DefaultAdjustFrequencies(std::string_view bandText);

/// Empties the channel list and adds the two default channels (VFO, then channel 1) on the
/// middle of the band.
void ResetToDefaultChannels(RadioData& data, const codec::BandState& band);

}  // namespace veloran::model
