/*
 * Filters keys for the channel text boxes: FilterKey decides each character, TypeKey applies one
 * key to a box's text, and FilterText runs a whole text through FilterKey, dropping control
 * characters and anything beyond maxLength.
 */
#include "channels/key_filter.h"

namespace veloran::channels {

std::optional<char> FilterKey(KeyClass keyClass, char32_t key) {
    // Checked before the control-code test, so codes 3, 22 and 24 are refused although they are
    // below 32.
    if (key == kKeyCtrlC || key == kKeyCtrlV || key == kKeyCtrlX || key > 127) {
        return std::nullopt;
    }
    // Other control codes and 127 pass unchanged in every class; TypeKey and FilterText decide
    // what they do.
    if (key < 32 || key == 127) {
        return static_cast<char>(key);
    }
    char c = static_cast<char>(key);
    const bool digit = c >= '0' && c <= '9';
    switch (keyClass) {
        case KeyClass::Frequency:
            return digit || c == '.' ? std::optional<char>(c) : std::nullopt;
        case KeyClass::SignedFrequency:
            return digit || c == '.' || c == '+' || c == '-' ? std::optional<char>(c)
                                                             : std::nullopt;
        case KeyClass::Name:
            // Only ASCII lower case is raised: 'q' becomes 'Q' before the A-Z test.
            if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 'a' + 'A');
            }
            return digit || (c >= 'A' && c <= 'Z') ? std::optional<char>(c) : std::nullopt;
        case KeyClass::Digits:
            return digit ? std::optional<char>(c) : std::nullopt;
    }
    return std::nullopt;
}

bool TypeKey(std::string& text, int maxLength, KeyClass keyClass, char32_t key) {
    const auto c = FilterKey(keyClass, key);
    if (!c) {
        return false;
    }
    if (*c == static_cast<char>(kKeyBackspace)) {
        if (text.empty()) {
            return false;
        }
        text.pop_back();
        return true;
    }
    // Passed control codes other than Backspace, such as Enter, leave the text unchanged and
    // return false.
    if (static_cast<unsigned char>(*c) < 32 || *c == 127) {
        return false;
    }
    if (static_cast<int>(text.size()) >= maxLength) {
        return false;
    }
    text.push_back(*c);
    return true;
}

std::string FilterText(const std::string& text, int maxLength, KeyClass keyClass) {
    std::string out;
    for (unsigned char c : text) {
        const auto kept = FilterKey(keyClass, c);
        if (kept && static_cast<unsigned char>(*kept) >= 32 && *kept != 127 &&
            static_cast<int>(out.size()) < maxLength) {
            out.push_back(*kept);
        }
    }
    return out;
}

}  // namespace veloran::channels
