/*
 * Reads and writes decimal numbers independent of the locale, built on std::from_chars and
 * std::to_chars. ParseNumber checks the text's shape by hand before converting. FormatFixed and
 * Normalise work from a 15-significant-digit scientific rendering, so binary noise below that
 * precision cannot change a rounding. ShortestText and RoundHalfEven build on these two.
 */
#include "codec/number.h"

#include <charconv>
#include <cmath>

namespace veloran::codec {

namespace {

constexpr int kSignificantDigits = 15;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

/// Value taken to 15 significant digits, as VB-era programs display numbers.
double Normalise(double value) {
    // Zero, infinities and NaN come back unchanged.
    if (!std::isfinite(value) || value == 0.0) {
        return value;
    }
    char buf[64];
    // Precision 14 in scientific form is 15 significant digits, one of them before the point. The
    // rendering is read back, and on a read failure normalised keeps the original value.
    auto end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific,
                             kSignificantDigits - 1)
                   .ptr;
    double normalised = value;
    std::from_chars(buf, end, normalised);
    return normalised;
}

}  // namespace

std::optional<double> ParseNumber(std::string_view text) {
    // Only spaces are trimmed, so a tab makes a text non-numeric. An empty or all-blank text gives
    // nullopt.
    std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos) {
        return std::nullopt;
    }
    std::size_t end = text.find_last_not_of(' ');
    text = text.substr(begin, end - begin + 1);

    // Validate the shape first: from_chars alone would accept "inf", "nan" and hex forms.
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // The sign is stripped and applied again at the end, because from_chars rejects a leading '+'.
    const std::size_t mantissaBegin = i;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    // Digits are counted on both sides of the point, so "5." and ".5" pass but a lone "." fails.
    if (digits == 0) {
        return std::nullopt;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        std::size_t expDigits = 0;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0) {
            return std::nullopt;
        }
    }
    if (i != text.size()) {
        return std::nullopt;
    }

    double value = 0;
    std::string_view body = text.substr(mantissaBegin);
    auto [ptr, ec] =
        std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
    // Out-of-range texts such as "1e400" fail through ec. The full-length check catches any part
    // from_chars did not take.
    if (ec != std::errc{} || ptr != body.data() + body.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::string FormatFixed(double value, int decimals, int minIntDigits) {
    if (!std::isfinite(value)) {
        value = 0;
    }
    const bool negative = value < 0;
    // 15 significant digits of the magnitude: digits d0..d14 with value = 0.d0d1... * 10^(exp+1).
    // to_chars, unlike printf, never uses the locale's decimal separator.
    char buf[64];
    // 435.123455 renders as "4.35123455000000e+02", which gives the digits "435123455000000" and
    // exp 2.
    char* end = std::to_chars(buf, buf + sizeof buf, std::fabs(value),
                              std::chars_format::scientific, kSignificantDigits - 1)
                    .ptr;
    std::string digits;
    const char* p = buf;
    for (; p != end && *p != 'e'; ++p) {
        if (IsDigit(*p)) {
            digits.push_back(*p);
        }
    }
    int exp = 0;
    if (p != end) {
        const char* expBegin = p + 1;
        if (expBegin != end && *expBegin == '+') {
            ++expBegin;
        }
        std::from_chars(expBegin, end, exp);
    }

    // Position of the decimal point within digits: intCount digits stand before it.
    int intCount = exp + 1;
    // Pad so that the digit string covers from the point (or the first digit) to `decimals`.
    if (intCount < 0) {
        // For small values, 0.000123 has exp -4 and intCount -3, so three zeros go in front and
        // the integer part becomes empty.
        digits.insert(0, static_cast<std::size_t>(-intCount), '0');
        intCount = 0;
    }
    const int keep = intCount + decimals;  // digits kept after rounding
    if (static_cast<int>(digits.size()) < keep) {
        digits.append(static_cast<std::size_t>(keep - static_cast<int>(digits.size())), '0');
    }
    // Only the first dropped digit decides. The sign is applied afterwards, so ties round away
    // from zero.
    bool roundUp =
        static_cast<int>(digits.size()) > keep && digits[static_cast<std::size_t>(keep)] >= '5';
    digits.resize(static_cast<std::size_t>(keep));
    if (roundUp) {
        int pos = keep - 1;
        while (pos >= 0 && digits[static_cast<std::size_t>(pos)] == '9') {
            digits[static_cast<std::size_t>(pos)] = '0';
            --pos;
        }
        if (pos >= 0) {
            ++digits[static_cast<std::size_t>(pos)];
        } else {
            // A carry through all nines adds a leading digit: 9.999996 with 5 decimals becomes
            // "10.00000".
            digits.insert(digits.begin(), '1');
            ++intCount;
        }
    }

    std::string intPart = digits.substr(0, static_cast<std::size_t>(intCount));
    std::string fracPart = digits.substr(static_cast<std::size_t>(intCount));
    std::size_t firstNonZero = intPart.find_first_not_of('0');
    // Leading zeros are removed and then padded back to minIntDigits; with 0 a value below 1
    // prints as ".5".
    intPart = firstNonZero == std::string::npos ? std::string{} : intPart.substr(firstNonZero);
    if (static_cast<int>(intPart.size()) < minIntDigits) {
        intPart.insert(0, static_cast<std::size_t>(minIntDigits) - intPart.size(), '0');
    }
    std::string out;
    // No sign is printed when the rounded digits are all zero, so -0.000001 with 5 decimals gives
    // "0.00000".
    const bool isZero = digits.find_first_not_of('0') == std::string::npos;
    if (negative && !isZero) {
        out.push_back('-');
    }
    out += intPart;
    if (decimals > 0) {
        out.push_back('.');
        out += fracPart;
    }
    return out;
}

std::string ShortestText(double value) {
    char buf[64];
    char* end =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, kSignificantDigits)
            .ptr;
    std::string text(buf, end);
    // The general format switches to an exponent for very large or tiny values. Those are written
    // with 15 decimals instead, and trailing zeros and a bare point are removed.
    if (text.find_first_of("eE") == std::string::npos) {
        return text;
    }
    // Large or tiny magnitudes: write them out in full rather than with an exponent.
    std::string fixed = FormatFixed(value, 15, 1);
    while (!fixed.empty() && fixed.back() == '0') {
        fixed.pop_back();
    }
    if (!fixed.empty() && fixed.back() == '.') {
        fixed.pop_back();
    }
    return fixed;
}

std::int64_t RoundHalfEven(double value) {
    // nearbyint follows the current rounding mode, which ties to even by default.
    // 87002.49999999999 normalises to 87002.5 and gives 87002.
    return static_cast<std::int64_t>(std::nearbyint(Normalise(value)));
}

}  // namespace veloran::codec
