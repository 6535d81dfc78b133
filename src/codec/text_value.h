#pragma once
/// The stored form of text fields: n single-byte characters, left-aligned and padded with spaces.

#include <string>
#include <string_view>

namespace veloran::codec {

/// The text value of a stored field: trailing spaces removed, then cut at the first NUL.
std::string TrimFixStr(std::string_view text);

}  // namespace veloran::codec
