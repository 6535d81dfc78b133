#pragma once
/// Key filtering of the channel screens' text boxes. Ctrl+C, Ctrl+V, Ctrl+X and every character
/// code above 127 are discarded; other control characters (Backspace, Enter, ...) pass.

#include <optional>
#include <string>

namespace veloran::channels {

/// Character codes of the keys the filters know.
inline constexpr char32_t kKeyCtrlC = 3;
inline constexpr char32_t kKeyBackspace = 8;
inline constexpr char32_t kKeyEnter = 13;
inline constexpr char32_t kKeyCtrlV = 22;
inline constexpr char32_t kKeyCtrlX = 24;

enum class KeyClass {
    Frequency,        ///< digits and "."
    SignedFrequency,  ///< digits, ".", "+" and "-"
    Name,             ///< 0-9 and A-Z; a-z are turned into upper case
    Digits,           ///< 0-9
};

/// The character a key puts into the box (possibly changed, a -> A), the control character itself
/// when it passes, or nullopt when the key is discarded.
std::optional<char> FilterKey(KeyClass keyClass, char32_t key);

/// Applies a typed key to a box's text: Backspace removes the last character, an accepted
/// printable character is appended while the text is shorter than maxLength. Returns true when
/// the text changed.
bool TypeKey(std::string& text, int maxLength, KeyClass keyClass, char32_t key);

/// Keeps only the characters of text that the filter accepts (as changed by it), at most
/// maxLength of them: for boxes whose text is set as a whole.
std::string FilterText(const std::string& text, int maxLength, KeyClass keyClass);

}  // namespace veloran::channels
