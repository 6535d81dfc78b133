#pragma once
/// Help pages: HTML pages in the program folder, one folder per language.
///
///   help/english/index.html, help/english/3100.html ... (language 1)
///   help/chinese/index.html, help/chinese/3100.html ... (language 2)
///
/// A topic page is named after its context number; topic 0 is the default page (index.html).

#include <filesystem>

namespace veloran::shell {

/// Help topic numbers of the screens' Help buttons.
inline constexpr int kHelpChannels = 3100;
inline constexpr int kHelpOptions = 3200;
inline constexpr int kHelpFmRadio = 3300;
inline constexpr int kHelpDtmf = 3400;
inline constexpr int kHelpMessage = 3500;
inline constexpr int kHelpRadioInfo = 3600;
inline constexpr int kHelpSeveralRadios = 3700;

/// The help folder of a language: help/chinese for language 2, help/english for any other.
std::filesystem::path HelpFolder(const std::filesystem::path& programFolder, int language);

/// The page of a topic: index.html for topic 0 (the default topic), else "<topic>.html". A topic
/// below 0 gives the default page.
std::filesystem::path HelpPagePath(const std::filesystem::path& programFolder, int language,
                                   int topic = 0);

}  // namespace veloran::shell
