#pragma once
/// Stored forms of frequencies and transmit shifts, their display and entry, the band limits,
/// clamping into the band and alignment to the radio's 5 kHz and 6.25 kHz grids.
///
/// Stored frequency: 8 decimal digits in 10 Hz units ("43510000" is 435.10000 MHz); empty or
/// "FFFFFFFF" means none. Stored shift: 7 digits, two of whole MHz and five of 10 Hz, with a
/// direction byte (0 none, 1 minus, 2 plus). Display: MHz with five decimals.

#include <string>
#include <string_view>

#include "codec/report.h"

namespace veloran::codec {

/// The band of the model being edited (process-wide in the program, one per document session).
struct BandState {
    std::string FreBandText = "400 - 470 MHz";
    double FreLowLimit = 400;   ///< MHz
    double FreHighLimit = 470;  ///< MHz
};

/// A band state for a band text, limits parsed from it (messages, if any, are dropped).
BandState MakeBandState(std::string_view bandText);

/// Re-parses band.FreBandText into the two limits. A malformed text shows "GetFreBand Error!" and
/// keeps the limit(s) it could not parse. Returns false when it showed the error.
bool GetFreBand(BandState& band, Reporter& reporter);

/// True when a stored frequency text value means "no frequency" (empty or "FFFFFFFF").
bool IsNoFrequency(std::string_view textValue);

/// Stored frequency text -> display text ("#0.00000"); empty for no frequency. A text that is not
/// numeric shows "Not IsNumeric" and displays the lower band limit.
std::string StoredFreToShow(std::string_view stored, const BandState& band, Reporter& reporter);

/// Entered text -> stored frequency (8 characters, or empty for an empty entry). A non-numeric
/// entry becomes the lower band limit. An entry without "." above 999 is taken as 10 Hz digits
/// and padded with zeros at the end ("4351" -> "43510000"); one with a sign or exponent is taken
/// by its whole value instead, so that no sign or letter ever lands in the stored digits.
std::string ShowFreToStored(std::string_view entered, const BandState& band);

/// Stored shift and direction -> signed display text: (0500000, 2) -> "+5.00000". A blank or
/// non-numeric shift reads as "0000000"; a shift shorter than 7 digits is read as if padded with
/// leading zeros.
std::string OffsetToShow(std::string_view storedOffset, int txDir);

/// Text of the TX column: the signed shift when useOffset is set, else the transmit frequency.
/// A channel without receive frequency shows an empty TX cell.
std::string TxShowText(std::string_view rxFre, std::string_view txOffset, int txDir, bool useOffset,
                       const BandState& band, Reporter& reporter);

/// True when a value (MHz) lies within the band's limits, both included.
bool InBand(double mhz, const BandState& band);
/// Clamps a value (MHz) into the band; with warn, message 9021 is shown when it clamps.
double CheckFreLimit(double mhz, bool warn, const BandState& band, Reporter& reporter);
/// Clamps any entered text into the band and formats it "#0.00000"; a non-numeric text gives the
/// lower limit (with message 9021 when warn is set).
std::string FormatFreLimited(std::string_view entered, bool warn, const BandState& band,
                             Reporter& reporter);

}  // namespace veloran::codec
