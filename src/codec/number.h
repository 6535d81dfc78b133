#pragma once
/// Decimal numbers as the program reads and writes them: always with "." as the decimal point,
/// whatever the user's locale.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veloran::codec {

/// Parses a decimal number: optional blanks around, an optional leading "+" or "-", digits with
/// at most one ".", and an optional exponent ("e"/"E", optional sign, digits). Anything else,
/// including an empty text, is not numeric and gives nullopt.
std::optional<double> ParseNumber(std::string_view text);
inline bool IsNumeric(std::string_view text) {
    return ParseNumber(text).has_value();
}

/// Formats value with exactly `decimals` decimals and at least `minIntDigits` integer digits
/// (leading zeros), rounding half away from zero. The value is first taken to 15 significant
/// digits, as the number a person typed, so 435.123455 rounds to 435.12346. The patterns of the
/// program: "#0.00000" = (5, 1), "00.00000" = (5, 2), "000.00000" = (5, 3), "00000000" = (0, 8),
/// "#0.0" = (1, 1).
std::string FormatFixed(double value, int decimals, int minIntDigits);
/// "#0.00000"
inline std::string FormatMhz(double value) {
    return FormatFixed(value, 5, 1);
}

/// The shortest decimal text of a value (15 significant digits at most): 400 gives "400",
/// 140.5 gives "140.5".
std::string ShortestText(double value);

/// Rounds to the nearest integer, ties to even (2.5 -> 2, 3.5 -> 4), after taking the value to 15
/// significant digits so that binary noise (87002.49999999999) does not decide a tie.
std::int64_t RoundHalfEven(double value);

}  // namespace veloran::codec
