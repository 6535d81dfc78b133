#pragma once
/// The frequency fields of a channel record: the transmit shift from an entered TX text, and the
/// alignment of the receive frequency and the shift to the radio's 5 kHz and 6.25 kHz grids.
/// Frequency forms as in codec/frequency.h.

#include <string>
#include <string_view>

#include "codec/frequency.h"
#include "model/radio_data.h"
#include "model/report.h"

namespace veloran::channels {

/// New stored shift (7 digits) from an entered TX text; writes the direction into ch.TxDir.
/// offsetMode: the text is a signed shift; otherwise it is a transmit frequency.
std::string TxToOffset(std::string_view rxFre, std::string_view entered, bool offsetMode,
                       std::string_view txOffset, model::ChInfo& ch, const codec::BandState& band,
                       model::Reporter& reporter);

/// Moves a channel's receive frequency (counted from the lower band limit) and its shift (counted
/// from zero) down onto the 5 kHz or 6.25 kHz grid and sets RxStep625/TxStep625. A channel
/// without a numeric receive frequency is left alone.
void StepAlignChannel(model::ChInfo& ch, const codec::BandState& band, model::Reporter& reporter);

}  // namespace veloran::channels
