/*
 * Converts between the radio's stored frequency and shift texts and their MHz display, and keeps
 * entries inside the band. BandState carries the band limits. GetFreBand fills them from
 * FreBandText, and the display, entry and clamp functions use them as bounds and as the fallback
 * value. Problems are shown through the given Reporter, as literal texts or message numbers.
 */
#include "codec/frequency.h"

#include <cmath>

#include "codec/message_ids.h"
#include "codec/number.h"
#include "codec/text_value.h"

namespace veloran::codec {

namespace {

void ShowBandError(Reporter& reporter) {
    reporter.Show(Message::Literal("GetFreBand Error!"));
}

std::string SignOf(int txDir) {
    return txDir == 1 ? "-" : txDir == 2 ? "+" : "";
}

bool AllDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

// Errors vanish in the SilentReporter. A malformed text leaves the default 400 and 470 limits in
// place, or only the low limit updated when just the high one fails.
BandState MakeBandState(std::string_view bandText) {
    BandState band;
    band.FreBandText = std::string(bandText);
    SilentReporter silent;
    GetFreBand(band, silent);
    return band;
}

bool GetFreBand(BandState& band, Reporter& reporter) {
    const std::string& text = band.FreBandText;
    // For "400 - 470 MHz", p is 3 and the low text is "400". q is 10, and the high text "470 "
    // parses as 470 because ParseNumber trims blanks.
    const std::size_t p = text.find(" - ");
    if (p == std::string::npos || p == 0) {
        ShowBandError(reporter);
        return false;
    }
    auto low = ParseNumber(std::string_view(text).substr(0, p));
    if (!low) {
        ShowBandError(reporter);
        return false;
    }
    band.FreLowLimit = *low;
    const std::size_t q = text.find("MHz", p);
    // A q at or before p + 3 means there is no text between " - " and "MHz".
    if (q == std::string::npos || q <= p + 3) {
        ShowBandError(reporter);
        return false;
    }
    auto high = ParseNumber(std::string_view(text).substr(p + 3, q - (p + 3)));
    if (!high) {
        ShowBandError(reporter);
        return false;
    }
    band.FreHighLimit = *high;
    return true;
}

bool IsNoFrequency(std::string_view textValue) {
    return textValue.empty() || textValue == "FFFFFFFF";
}

std::string StoredFreToShow(std::string_view stored, const BandState& band, Reporter& reporter) {
    if (IsNoFrequency(stored)) {
        return {};
    }
    std::optional<double> value;
    if (IsNumeric(stored)) {
        // Texts of 8 or more characters get the point after three digits: "43510000" becomes
        // "435.10000", which is 435.1. Shorter texts get it after two: "1450000" becomes
        // "14.50000".
        const std::size_t at = stored.size() >= 8 ? 3 : std::min<std::size_t>(2, stored.size());
        std::string withPoint(stored.substr(0, at));
        withPoint += '.';
        withPoint += stored.substr(at);
        value = ParseNumber(withPoint);
    }
    if (!value) {
        reporter.Show(Message::Literal("Not IsNumeric"));
        return FormatMhz(band.FreLowLimit);
    }
    return FormatMhz(*value);
}

std::string ShowFreToStored(std::string_view entered, const BandState& band) {
    if (entered.empty()) {
        return {};
    }
    std::string text(entered);
    auto value = ParseNumber(text);
    if (!value) {
        text = ShortestText(band.FreLowLimit);
        value = ParseNumber(text);
    }
    std::string out;
    // "4351" has no point, is above 999 and is all digits, so it is kept and padded to "43510000".
    // "+4351" is reformatted to "4351". Entries of 999 or less, or entries with a point, are MHz:
    // "435.1" times 100000 gives "43510000".
    if (text.find('.') == std::string::npos && *value > 999) {
        out = AllDigits(text) ? text : FormatFixed(*value, 0, 1);
    } else {
        out = FormatFixed(*value * 100000.0, 0, 8);
    }
    // The text is cut to 8 characters, then padded on the right with zeros. A non-numeric entry
    // falls back to the low limit: 400 gives "400", which is below 999 and so becomes 40000000.
    out.resize(std::min<std::size_t>(out.size(), 8));
    out.append(8 - out.size(), '0');
    return out;
}

std::string OffsetToShow(std::string_view storedOffset, int txDir) {
    std::string o = TrimFixStr(storedOffset);
    if (o.empty() || !IsNumeric(o)) {
        o = "0000000";
    }
    if (o.size() < 7) {
        o.insert(0, 7 - o.size(), '0');
    }
    // The first two digits are whole MHz and the last five are the fraction: "0500000" becomes
    // "05.00000", which is 5.
    std::string withPoint = o.substr(0, 2) + "." + o.substr(o.size() - 5);
    auto value = ParseNumber(withPoint);
    return SignOf(txDir) + FormatMhz(value.value_or(0));
}

std::string TxShowText(std::string_view rxFre, std::string_view txOffset, int txDir, bool useOffset,
                       const BandState& band, Reporter& reporter) {
    if (useOffset) {
        return OffsetToShow(txOffset, txDir);
    }
    auto rx = ParseNumber(StoredFreToShow(rxFre, band, reporter));
    if (!rx) {
        return {};
    }
    double tx = *rx;
    // Direction 1 prefixes "-", so the parsed shift is negative. For example, 435.10000 with shift
    // 0500000 and direction 1 gives 430.10000. fabs keeps the shown TX value positive.
    if (txDir == 1 || txDir == 2) {
        tx += ParseNumber(OffsetToShow(txOffset, txDir)).value_or(0);
    }
    return FormatMhz(std::fabs(tx));
}

bool InBand(double mhz, const BandState& band) {
    return mhz >= band.FreLowLimit && mhz <= band.FreHighLimit;
}

double CheckFreLimit(double mhz, bool warn, const BandState& band, Reporter& reporter) {
    if (InBand(mhz, band)) {
        return mhz;
    }
    // A value below the low limit becomes the low limit; any other out-of-band value is above the
    // band and becomes the high limit.
    const double limited = mhz < band.FreLowLimit ? band.FreLowLimit : band.FreHighLimit;
    if (warn) {
        reporter.Show(Message::Numbered(msg::OutOfBand, Icon::Warning));
    }
    return limited;
}

std::string FormatFreLimited(std::string_view entered, bool warn, const BandState& band,
                             Reporter& reporter) {
    auto value = ParseNumber(entered);
    // A non-numeric entry gets the same out-of-band warning as a value outside the limits.
    if (!value) {
        if (warn) {
            reporter.Show(Message::Numbered(msg::OutOfBand, Icon::Warning));
        }
        return FormatMhz(band.FreLowLimit);
    }
    return FormatMhz(CheckFreLimit(*value, warn, band, reporter));
}

}  // namespace veloran::codec
