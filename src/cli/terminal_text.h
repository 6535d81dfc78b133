#pragma once
/// How the tool prints the texts of its language files on a terminal.
///
/// The language files are UTF-8. Where the locale's character set is UTF-8 their labels and list
/// entries are printed as they are; elsewhere (the C or POSIX locale, another character set) in
/// the escaped form of model/text_escape.h, which is plain ASCII. Texts of the radio image (names,
/// codes, messages) are single bytes of no known character set and keep their escaped form in
/// every locale; JSON output never depends on the locale.

#include <string>
#include <string_view>

namespace veloran::cli {

/// The locale's character set is UTF-8. The locale is named as the C library names it for
/// character types: LC_ALL, else LC_CTYPE, else LANG (the first one set and not empty), else the C
/// locale. A locale the system has is asked for its character set; one it lacks counts as UTF-8
/// when its name says so ("xx_YY.UTF-8", ".utf8"), since the terminal it was chosen for speaks it.
bool LocaleIsUtf8();

/// A text of the language file as the tool prints it: as it is when utf8 is set and the text is
/// valid UTF-8 without control characters; otherwise in the escaped form.
std::string LanguageTextShown(std::string_view text, bool utf8);

/// A value the user typed, in double quotes, as the tool's refusals name it.
std::string Quoted(std::string_view text);

}  // namespace veloran::cli
