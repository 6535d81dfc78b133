#pragma once
/// Localisation: every visible text is looked up by message number in a language file.
///
/// A language file is INI text: "[Section]" lines and "key=text" lines, the key being the message
/// number in decimal. The section is fixed by the number's range (LangSection). Section names
/// match case-insensitively; keys match as decimal numbers. The text is trimmed of blanks and the
/// two characters "\n" inside it then become a line break. A missing file, section or key gives
/// the empty text; lookups never fail.
///
/// The file is read again whenever it changes on disk (size or modification time), so a language
/// file edited while the program runs takes effect at the next lookup.

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace veloran::shell {

/// Interface languages: 1 English, 2 Chinese.
inline constexpr int kLanguageEnglish = 1;
inline constexpr int kLanguageChinese = 2;

/// "chinese.ini" for language 2, "english.ini" for any other value.
std::string_view LanguageFileName(int language);

/// The section that holds message number id: "OTHER" up to 8999, "Msg" 9000..9999, "Menu",
/// "ToolBar", "Main", "Model", "ChannelInfo", "ChannelEdit", "Option", "Radio", "DTMF", "TestFre",
/// "EMG", "Local", "Port", "Lang", "About", "CHEdit", "CHBatch" for each following thousand up to
/// 26999, and "Others" from 27000 on (bounds inclusive).
std::string_view LangSection(int id);

/// Sets the language file that LangText reads (the full path of english.ini or chinese.ini).
/// An empty path makes every text empty.
void SetLangFile(const std::filesystem::path& path);
/// The language file in force.
std::filesystem::path LangFile();

/// The text of message number id in the language file in force; "" when the file, the section or
/// the key is missing.
std::string LangText(int id);

/// The text of message number id in INI text content (the lookup LangText performs on the file).
std::string LangTextIn(std::string_view content, int id);

/// The text of message number id in a given language file, without touching the file in force.
std::string LangTextFromFile(const std::filesystem::path& path, int id);

/// A message's text with its placeholders filled: "%1" becomes the first of args, "%2" the
/// second, and so on up to "%9"; a placeholder without an argument stays as it is.
std::string FillArgs(std::string_view format, std::initializer_list<std::string_view> args);

}  // namespace veloran::shell
