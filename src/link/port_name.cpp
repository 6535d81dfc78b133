/*
 * Converts between port numbers and their "COM<n>" names, accepting any case and surrounding
 * blanks inside the number part when reading a name.
 */
#include "link/port_name.h"

#include <cctype>

namespace veloran::link {

std::string PortName(int n) {
    return "COM" + std::to_string(n);
}

std::optional<int> PortNumberOfName(std::string_view name) {
    // "COM" plus one to three characters. A length check this strict also keeps n small enough
    // that the loop below cannot overflow.
    if (name.size() < 4 || name.size() > 6) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i]) {
            return std::nullopt;
        }
    }
    std::string_view digits = name.substr(3);
    while (!digits.empty() && digits.front() == ' ') {
        digits.remove_prefix(1);
    }
    while (!digits.empty() && digits.back() == ' ') {
        digits.remove_suffix(1);
    }
    if (digits.empty()) {
        return std::nullopt;
    }
    int n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        n = n * 10 + (c - '0');
    }
    // "COM0" and "COM256" are rejected; "com 7" gives 7.
    if (n < 1 || n > kMaxPortNo) {
        return std::nullopt;
    }
    return n;
}

}  // namespace veloran::link
