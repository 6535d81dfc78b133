#pragma once
/// Fixed-width text fields of the radio image: n single-byte characters, left-aligned and padded
/// with spaces. The empty forms are n spaces, or one NUL followed by n-1 spaces.

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "codec/text_value.h"

namespace veloran::model {

using codec::TrimFixStr;

template <std::size_t N>
struct FixedText {
    static constexpr std::size_t kSize = N;
    std::array<char, N> Bytes{};

    constexpr FixedText() { Bytes.fill(' '); }

    /// Stores text left-aligned, padded with spaces; a longer text is cut to N characters.
    void Set(std::string_view text) {
        Bytes.fill(' ');
        std::copy_n(text.begin(), std::min(text.size(), N), Bytes.begin());
    }
    /// Stores text followed by one NUL (when it fits) and spaces: the form of built-in defaults.
    void SetWithNul(std::string_view text) {
        Set(text);
        if (text.size() < N) {
            Bytes[text.size()] = '\0';
        }
    }
    /// The empty form of built-in defaults: one NUL followed by spaces.
    void SetEmpty() { SetWithNul({}); }

    /// The raw characters, untrimmed.
    std::string_view Raw() const { return std::string_view(Bytes.data(), N); }
    /// The field's text value (TrimFixStr of the raw characters).
    std::string Text() const { return TrimFixStr(Raw()); }

    bool operator==(const FixedText&) const = default;
};

}  // namespace veloran::model
