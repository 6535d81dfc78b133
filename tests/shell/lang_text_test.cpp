// Message lookup in the language files, and the two shipped files against the code.

#include "shell/lang_text.h"
#include "common/test_paths.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>

#include "codec/message_ids.h"
#include "common/test_files.h"
#include "model/ini_file.h"
#include "shell/help.h"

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

bool IsIdentifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

/// The message numbers in a source text: constants kMsg... = N, Numbered(N, LangText(N) and
/// Text(N) with a number of four or five digits. (A plain scanner: std::regex trips the compiler's
/// warnings under the sanitizers.)
std::vector<int> MessageNumbersIn(const std::string& text) {
    std::vector<int> numbers;
    auto skipBlanks = [&](std::size_t pos) {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) {
            ++pos;
        }
        return pos;
    };
    // Reads 4 or 5 digits at pos; -1 when there are none of that length.
    auto readNumber = [&](std::size_t& pos) {
        const std::size_t begin = pos;
        while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])) != 0) {
            ++pos;
        }
        const std::size_t length = pos - begin;
        return (length == 4 || length == 5) ? std::stoi(text.substr(begin, length)) : -1;
    };
    struct Form {
        std::string_view prefix;
        bool constant;               ///< kMsg name, then '='
        std::string_view followers;  ///< what may follow the number ("" = anything)
    };
    const Form forms[] = {
        {"kMsg", true, ""},
        {"Numbered(", false, ""},
        {"LangText(", false, ",)"},
        {"Text(", false, ",)"},
    };
    for (const auto& form : forms) {
        for (std::size_t at = text.find(form.prefix); at != std::string::npos;
             at = text.find(form.prefix, at + 1)) {
            if (at > 0 && IsIdentifierChar(text[at - 1])) {
                continue;
            }
            std::size_t pos = at + form.prefix.size();
            if (form.constant) {
                while (pos < text.size() && IsIdentifierChar(text[pos])) {
                    ++pos;
                }
                pos = skipBlanks(pos);
                if (pos >= text.size() || text[pos] != '=') {
                    continue;
                }
                ++pos;
            }
            pos = skipBlanks(pos);
            const int id = readNumber(pos);
            pos = skipBlanks(pos);
            if (id < 0 ||
                (!form.followers.empty() && (pos >= text.size() || form.followers.find(text[pos]) ==
                                                                       std::string_view::npos))) {
                continue;
            }
            numbers.push_back(id);
        }
    }
    return numbers;
}

/// Every message number the code names, with the file naming it.
std::map<int, std::string> MessageNumbersInSource() {
    std::map<int, std::string> numbers;
    const auto src = std::filesystem::path(VELORAN_SOURCE_DIR) / "src";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) {
            continue;
        }
        for (int id : MessageNumbersIn(ReadText(entry.path()))) {
            if (id >= 9000) {  // message numbers start at the "Msg" section
                numbers.emplace(id, std::filesystem::relative(entry.path(), src).string());
            }
        }
    }
    return numbers;
}

TEST(LanguageFiles, SourceScanFindsEachFormOfMessageNumber) {
    const std::string text =
        "inline constexpr int kMsgFileError = 9002;\n"
        "reporter.Show(Message::Numbered(9065, Icon::Critical));\n"
        "label->setText(Text(23001));  LangText( 12000 )\n"
        "int size = 10860; Foo(9003); x.Text(); kMsgX = 123; MyText(9004);\n";
    EXPECT_EQ(MessageNumbersIn(text), (std::vector<int>{9002, 9065, 12000, 23001}));
}

/// The table of named messages as a map from number to name.
std::map<int, std::string_view> NamedMessages() {
    std::map<int, std::string_view> named;
    for (const auto& message : msg::kAll) {
        named.emplace(message.number, message.name);
    }
    return named;
}

TEST(LanguageFiles, EveryNamedMessageHasATextInBothLanguages) {
    ASSERT_EQ(NamedMessages().size(), msg::kAll.size()) << "a number is named twice";
    for (const char* file : {"english.ini", "chinese.ini"}) {
        SCOPED_TRACE(file);
        const std::string content = ReadText(kLanguageFolder / file);
        ASSERT_FALSE(content.empty());
        for (const auto& message : msg::kAll) {
            EXPECT_FALSE(LangTextIn(content, message.number).empty())
                << "message " << message.number << " (msg::" << message.name << ")";
        }
    }
}

TEST(LanguageFiles, EveryMessageNumberStillWrittenAsANumberIsNamed) {
    // Code names messages as msg::Name; a number written out must still be one of the table.
    const auto named = NamedMessages();
    for (const auto& [id, file] : MessageNumbersInSource()) {
        EXPECT_TRUE(named.contains(id))
            << "message " << id << " used in " << file << " is not in message_ids.txt";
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

TEST(LanguageFiles, BothFilesHoldTheSameKeysEachInItsSectionAndNamedInTheTable) {
    const auto english = KeysOf(ReadText(kLanguageFolder / "english.ini"));
    const auto chinese = KeysOf(ReadText(kLanguageFolder / "chinese.ini"));
    EXPECT_EQ(english, chinese);
    const auto named = NamedMessages();
    for (const auto& [section, key] : english) {
        SCOPED_TRACE(key);
        EXPECT_EQ(section, LangSection(std::stoi(key)));
        EXPECT_TRUE(named.contains(std::stoi(key))) << "no name in message_ids.txt";
    }
}

}  // namespace
}  // namespace veloran::shell
