/*
 * Turns a space-padded fixed-width field into its text value by trimming trailing spaces first and
 * then cutting at the first NUL.
 */
#include "codec/text_value.h"

namespace veloran::codec {

std::string TrimFixStr(std::string_view text) {
    std::size_t end = text.find_last_not_of(' ');
    // The order matters: "AB \0" keeps its space and gives "AB ".
    text = (end == std::string_view::npos) ? std::string_view{} : text.substr(0, end + 1);
    std::size_t nul = text.find('\0');
    if (nul != std::string_view::npos) {
        text = text.substr(0, nul);
    }
    return std::string(text);
}

}  // namespace veloran::codec
