/*
 * Builds the paths of help pages under programFolder/help: the folder is chosen by language, and
 * each topic page is named after its topic number.
 */
#include "shell/help.h"

#include <string>

#include "shell/lang_text.h"

namespace veloran::shell {

std::filesystem::path HelpFolder(const std::filesystem::path& programFolder, int language) {
    return programFolder / "help" / (language == kLanguageChinese ? "chinese" : "english");
}

std::filesystem::path HelpPagePath(const std::filesystem::path& programFolder, int language,
                                   int topic) {
    // Topic 3100 gives "3100.html"; topic 0 or any negative topic gives "index.html".
    const std::string page = topic > 0 ? std::to_string(topic) + ".html" : "index.html";
    return HelpFolder(programFolder, language) / page;
}

}  // namespace veloran::shell
