#pragma once
/// A printable, reversible form of the bytes of a text field, for showing a document as text or
/// JSON and for reading it back.
///
/// Text fields hold single bytes. Printable ASCII (0x20 to 0x7E) stands for itself, except the
/// backslash, which is written as two backslashes; every other byte (controls, 0x7F and all bytes
/// of 0x80 and above, such as the FF of a factory-blank radio's memory) is written as \xHH with two
/// upper-case hexadecimal digits. The escaped form is plain ASCII, so it is valid UTF-8 wherever it
/// is put, and UnescapeText turns it back into exactly the original bytes.

#include <optional>
#include <string>
#include <string_view>

namespace veloran::model {

/// The escaped form of bytes (see above).
std::string EscapeText(std::string_view bytes);

/// The bytes an escaped text stands for: "\\" gives one backslash, "\xHH" (either case of hex
/// digits) gives the byte HH, every other character stands for itself. Nothing when a backslash is
/// followed by anything else or the text ends inside an escape.
std::optional<std::string> UnescapeText(std::string_view escaped);

}  // namespace veloran::model
