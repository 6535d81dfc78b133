/*
 * Derives a channel's stored transmit shift and direction from entered text, and snaps its receive
 * frequency and shift down onto the 5 kHz or 6.25 kHz grids. Frequencies are compared as integer
 * 10 Hz counts. StepAlignChannel rebuilds a signed shift text and passes it back through
 * TxToOffset, so both paths set TxDir the same way.
 */
#include "channels/channel_frequency.h"

#include <cmath>
#include <cstdint>

#include "codec/number.h"

namespace veloran::channels {

namespace {

using codec::BandState;
using codec::FormatFixed;
using codec::FormatMhz;
using codec::IsNumeric;
using codec::OffsetToShow;
using codec::ParseNumber;
using codec::RoundHalfEven;
using codec::ShortestText;
using codec::ShowFreToStored;
using codec::StoredFreToShow;
using model::Reporter;

// TxDir 1 is minus and 2 is plus. Any other value gives no sign, which TxToOffset then turns into
// direction 0.
std::string SignOf(int txDir) {
    return txDir == 1 ? "-" : txDir == 2 ? "+" : "";
}

/// floor-style modulus: a frequency below the lower limit still moves down onto the grid.
std::int64_t FloorMod(std::int64_t a, std::int64_t b) {
    return ((a % b) + b) % b;
}

}  // namespace

std::string TxToOffset(std::string_view rxFre, std::string_view entered, bool offsetMode,
                       std::string_view txOffset, model::ChInfo& ch, const BandState& band,
                       Reporter& reporter) {
    const double current = std::fabs(ParseNumber(OffsetToShow(txOffset, ch.TxDir)).value_or(0));
    const std::string rxText = StoredFreToShow(rxFre, band, reporter);
    const auto rx = ParseNumber(rxText);
    const auto tx = ParseNumber(entered);

    int dir = 0;
    double magnitude = current;
    // If either text is no number, the direction becomes 0 and the current magnitude is kept.
    // Equal frequencies do the same.
    if (rx && tx) {
        if (offsetMode) {
            const char first = entered.empty() ? ' ' : entered.front();
            dir = first == '-' ? 1 : first == '+' ? 2 : 0;
            magnitude = std::fabs(*tx);
        } else {
            // Both are five-decimal values: compare them as 10 Hz counts, exactly.
            const std::int64_t diff = RoundHalfEven(*tx * 100000.0) - RoundHalfEven(*rx * 100000.0);
            if (diff > 0) {
                dir = 2;
                magnitude = *tx - *rx;
            } else if (diff < 0) {
                dir = 1;
                magnitude = *rx - *tx;
            }
        }
    }
    ch.TxDir = static_cast<std::uint8_t>(dir);
    // The first two and last five characters are the MHz digits and the decimals without the
    // point, giving the seven stored digits.
    const std::string text = FormatFixed(magnitude, 5, 2);
    return text.substr(0, 2) + text.substr(text.size() - 5);
}

void StepAlignChannel(model::ChInfo& ch, const BandState& band, Reporter& reporter) {
    if (!IsNumeric(ch.RxFre.Raw())) {
        return;
    }
    const auto shown = ParseNumber(StoredFreToShow(ch.RxFre.Raw(), band, reporter)).value_or(0);
    std::int64_t f = RoundHalfEven(shown * 100000.0);
    const std::int64_t base = RoundHalfEven(band.FreLowLimit * 100000.0);
    const std::int64_t d = f - base;
    // In 10 Hz counts, 500 is 5 kHz and 625 is 6.25 kHz. With a lower limit of 136.00000,
    // 136.01250 gives d 1250 and the 6.25 kHz grid, while 136.00300 gives d 300 and moves down to
    // 136.00000.
    if (FloorMod(d, 500) == 0) {
        ch.RxStep625 = 0;
    } else if (FloorMod(d, 625) == 0) {
        ch.RxStep625 = 1;
    } else {
        f -= FloorMod(d, 500);
        ch.RxStep625 = 0;
    }
    ch.RxFre.Set(ShowFreToStored(ShortestText(static_cast<double>(f) / 100000.0), band));

    const double shift =
        std::fabs(ParseNumber(OffsetToShow(ch.TxOffset.Raw(), ch.TxDir)).value_or(0));
    std::int64_t g = RoundHalfEven(shift * 100000.0);
    // g comes from fabs and is never negative, so plain remainders suffice here.
    if (g % 500 == 0) {
        ch.TxStep625 = 0;
    } else if (g % 625 == 0) {
        ch.TxStep625 = 1;
    } else {
        g -= g % 500;
        ch.TxStep625 = 0;
    }
    const std::string signedText = SignOf(ch.TxDir) + FormatMhz(static_cast<double>(g) / 100000.0);
    const std::string rx(ch.RxFre.Raw());
    const std::string offset(ch.TxOffset.Raw());
    ch.TxOffset.Set(TxToOffset(rx, signedText, true, offset, ch, band, reporter));
}

}  // namespace veloran::channels
