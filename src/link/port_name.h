#pragma once
/// Port names as the program shows and stores them: "COM" followed by a number 1..255.

#include <optional>
#include <string>
#include <string_view>

namespace veloran::link {

/// Highest port number a name can carry.
inline constexpr int kMaxPortNo = 255;

/// "COM" followed by n.
std::string PortName(int n);

/// The number of a port name: the text of up to 3 characters after the first 3, trimmed of
/// blanks, read as a decimal number. The prefix must be "COM" (any case). Empty when the name is
/// not a port name or the number is outside 1..kMaxPortNo.
std::optional<int> PortNumberOfName(std::string_view name);

}  // namespace veloran::link
