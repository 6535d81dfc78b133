#pragma once
/// Squelch tones: a ToneCode 0..282 is the position of a tone in one fixed list. 0 is off, 1..50
/// CTCSS, 51..166 DCS normal polarity, 167..282 DCS inverted polarity.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace veloran::codec {

inline constexpr int kToneCount = 283;  ///< entries of ToneList, off included
inline constexpr int kCtcssCount = 50;
inline constexpr int kDcsCount = 116;
inline constexpr int kFirstDcsNormal = 51;
inline constexpr int kFirstDcsInverted = 167;

/// CTCSS tones in 0.1 Hz, code 1 first (670 = 67.0 Hz).
const std::array<int, kCtcssCount>& CtcssTenthsHz();
/// DCS codes as octal digit texts ("017" ... "765"), in code order.
const std::array<std::string_view, kDcsCount>& DcsCodes();

/// The 283 display texts in code order, with offText as entry 0 (each screen has its own).
std::vector<std::string> ToneList(std::string_view offText);
/// The 282 tones without off; DCS written with a leading "D" ("D023N"). Entry i is code i + 1.
const std::vector<std::string>& ToneTable();

/// Display text of a code; a code outside 0..282 shows offText.
std::string ToneCodeToText(int code, std::string_view offText);
/// Code of a tone text: numbers are reformatted with one decimal ("67" -> "67.0") and then looked
/// up exactly in ToneTable; DCS needs the "D" and the polarity letter ("D023N"). No match gives 0.
std::int16_t ToneTextToCode(std::string_view text);

}  // namespace veloran::codec
