// Message lookup in the language files, and the two shipped files against the code.

#include "shell/lang_text.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "model/ini_file.h"
#include "shell/help.h"
#include "shell/shell_test_files.h"

namespace veloran::shell {
namespace {

using testfiles::ReadText;
using testfiles::ScratchDir;
using testfiles::WriteText;

const std::filesystem::path kLanguageFolder =
    std::filesystem::path(VELORAN_SOURCE_DIR) / "resources" / "language";

TEST(LangSection, BoundsAreInclusive) {
    struct Case {
        int id;
        std::string_view section;
    };
    const Case cases[] = {
        {-1, "OTHER"},     {0, "OTHER"},           {8999, "OTHER"},        {9000, "Msg"},
        {9999, "Msg"},     {10000, "Menu"},        {11999, "ToolBar"},     {12000, "Main"},
        {13000, "Model"},  {14000, "ChannelInfo"}, {15000, "ChannelEdit"}, {16999, "Option"},
        {17000, "Radio"},  {18000, "DTMF"},        {19000, "TestFre"},     {20000, "EMG"},
        {21000, "Local"},  {22000, "Port"},        {23000, "Lang"},        {24000, "About"},
        {25000, "CHEdit"}, {26999, "CHBatch"},     {27000, "Others"},      {2147483647, "Others"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(LangSection(c.id), c.section);
    }
}

TEST(LangTextIn, TrimsThenTurnsBackslashNIntoLineBreaks) {
    const std::string file =
        "; comment\r\n[msg]\r\n9002 =   Cannot read.\\nCheck the file.  \r\n9003=\\n\r\n"
        "9004=\r\n[OTHER]\n8999=other\n[Others]\n27000=others\n[Main]\n12000=Title\n";
    struct Case {
        int id;
        std::string text;
    };
    const Case cases[] = {
        {9002, "Cannot read.\nCheck the file."},
        {9003, "\n"},
        {9004, ""},
        {9005, ""},  // absent key
        {8999, "other"},
        {27000, "others"},
        {12000, "Title"},
        {13000, ""},  // absent section
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(LangTextIn(file, c.id), c.text);
    }
}

TEST(LangText, ReadsTheFileInForceAndFollowsItsChanges) {
    ScratchDir dir;
    const auto file = dir / "english.ini";
    WriteText(file, "[Msg]\n9002=first\n");
    SetLangFile(file);
    EXPECT_EQ(LangText(9002), "first");
    WriteText(file, "[Msg]\n9002=second, a longer text\n");
    EXPECT_EQ(LangText(9002), "second, a longer text");
    SetLangFile(dir / "missing.ini");
    EXPECT_EQ(LangText(9002), "");
    SetLangFile({});
    EXPECT_EQ(LangText(9002), "");
}

TEST(LanguageFiles, FileNameAndHelpFolderFollowTheLanguage) {
    EXPECT_EQ(LanguageFileName(1), "english.ini");
    EXPECT_EQ(LanguageFileName(2), "chinese.ini");
    EXPECT_EQ(LanguageFileName(7), "english.ini");
    EXPECT_EQ(HelpPagePath("/p", 2, 3100), std::filesystem::path("/p/help/chinese/3100.html"));
    EXPECT_EQ(HelpPagePath("/p", 1), std::filesystem::path("/p/help/english/index.html"));
    EXPECT_EQ(HelpPagePath("/p", 3, 3600), std::filesystem::path("/p/help/english/3600.html"));
}

/// Every message number the code names: constants kMsg... = N, Message::Numbered(N),
/// LangText(N) and Text(N) with a number of four or five digits.
std::map<int, std::string> MessageNumbersInSource() {
    const std::regex patterns[] = {
        std::regex(R"(\bkMsg\w*\s*=\s*(\d{4,5})\b)"),
        std::regex(R"(\bNumbered\(\s*(\d{4,5})\b)"),
        std::regex(R"(\b(?:LangText|Text)\(\s*(\d{4,5})\s*[,)])"),
    };
    std::map<int, std::string> numbers;
    const auto src = std::filesystem::path(VELORAN_SOURCE_DIR) / "src";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) {
            continue;
        }
        const std::string text = ReadText(entry.path());
        for (const auto& pattern : patterns) {
            for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
                 it != std::sregex_iterator(); ++it) {
                const int id = std::stoi((*it)[1].str());
                if (id >= 9000) {  // message numbers start at the "Msg" section
                    numbers.emplace(id, std::filesystem::relative(entry.path(), src).string());
                }
            }
        }
    }
    return numbers;
}

TEST(LanguageFiles, EveryMessageNumberTheCodeUsesHasATextInBothLanguages) {
    const auto numbers = MessageNumbersInSource();
    ASSERT_GT(numbers.size(), 20u) << "the scan found too few numbers: is the pattern broken?";
    for (const char* name : {"english.ini", "chinese.ini"}) {
        SCOPED_TRACE(name);
        const std::string content = ReadText(kLanguageFolder / name);
        ASSERT_FALSE(content.empty());
        for (const auto& [id, file] : numbers) {
            EXPECT_FALSE(LangTextIn(content, id).empty())
                << "message " << id << " used in " << file;
        }
    }
}

/// The keys of a language file, each with its section.
std::set<std::pair<std::string, std::string>> KeysOf(const std::string& content) {
    std::set<std::pair<std::string, std::string>> keys;
    std::string section;
    std::istringstream in(content);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line[0] == ';') {
            continue;
        }
        if (line[0] == '[') {
            section = line.substr(1, line.find(']') - 1);
            continue;
        }
        const auto eq = line.find('=');
        if (eq != std::string::npos) {
            keys.emplace(section, line.substr(0, eq));
        }
    }
    return keys;
}

TEST(LanguageFiles, BothFilesHoldTheSameKeysEachInItsSection) {
    const auto english = KeysOf(ReadText(kLanguageFolder / "english.ini"));
    const auto chinese = KeysOf(ReadText(kLanguageFolder / "chinese.ini"));
    EXPECT_EQ(english, chinese);
    for (const auto& [section, key] : english) {
        SCOPED_TRACE(key);
        EXPECT_EQ(section, LangSection(std::stoi(key)));
    }
}

}  // namespace
}  // namespace veloran::shell
