/*
 * Converts text-field bytes to and from a plain ASCII escaped form. EscapeText never fails, while
 * UnescapeText returns nothing for a malformed escape rather than guessing.
 */
#include "model/text_escape.h"

namespace veloran::model {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Gives the value of one hex digit of either case, or -1, which UnescapeText treats as malformed.
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

}  // namespace

std::string EscapeText(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is tested before the printable range because it lies inside it; copied
        // bare, it would be read back as the start of an escape.
        if (c == '\\') {
            text += "\\\\";
        } else if (byte >= 0x20 && byte <= 0x7E) {
            text += c;
        } else {
            text += "\\x";
            text += kHexDigits[byte >> 4];
            text += kHexDigits[byte & 0x0F];
        }
    }
    return text;
}

std::optional<std::string> UnescapeText(std::string_view escaped) {
    std::string bytes;
    bytes.reserve(escaped.size());
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != '\\') {
            bytes += escaped[i];
            continue;
        }
        if (i + 1 < escaped.size() && escaped[i + 1] == '\\') {
            bytes += '\\';
            ++i;
            continue;
        }
        // An escape needs three characters after the backslash, so a text ending in "\x4" fails
        // here.
        if (i + 3 >= escaped.size()) {
            return std::nullopt;
        }
        const int high = HexValue(escaped[i + 2]);
        const int low = HexValue(escaped[i + 3]);
        if (escaped[i + 1] != 'x' || high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes += static_cast<char>(high * 16 + low);
        i += 3;
    }
    return bytes;
}

}  // namespace veloran::model
