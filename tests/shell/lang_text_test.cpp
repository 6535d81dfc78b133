// Message lookup in the language files, and the two shipped files against the code.

#include "shell/lang_text.h"
#include "common/test_paths.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>

#include "codec/message_ids.h"
#include "codec/report.h"
#include "common/test_files.h"
#include "model/ini_file.h"
#include "shell/help.h"

namespace veloran::shell {
namespace {

using testfiles::ReadText;
using testfiles::ScratchDir;
using testfiles::WriteText;

// Folder of the shipped language files in the source tree; english.ini and chinese.ini are read
// from it.
const std::filesystem::path kLanguageFolder =
    std::filesystem::path(VELORAN_SOURCE_DIR) / "resources" / "language";

// LangSection maps a message number to the section of the language file holding it; the cases
// probe the inclusive ends of the ranges: everything below 9000, negatives included, is OTHER, and
// everything from 27000 up to the largest int is Others.
TEST(LangSection, BoundsAreInclusive) {
    struct Case {
        int Id;
        std::string_view Section;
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
        SCOPED_TRACE(c.Id);
        EXPECT_EQ(LangSection(c.Id), c.Section);
    }
}

// The file mixes CRLF and LF endings and writes the section as "msg" where LangSection gives
// "Msg", yet 9002 is still found. Values are trimmed of surrounding blanks before each
// two-character backslash-n becomes a line break, so "\n" alone yields one line break. An absent
// key, an absent section and an empty value all give an empty string.
TEST(LangTextIn, TrimsThenTurnsBackslashNIntoLineBreaks) {
    const std::string file =
        "; comment\r\n[msg]\r\n9002 =   Cannot read.\\nCheck the file.  \r\n9003=\\n\r\n"
        "9004=\r\n[OTHER]\n8999=other\n[Others]\n27000=others\n[Main]\n12000=Title\n";
    struct Case {
        int Id;
        std::string Text;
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
        SCOPED_TRACE(c.Id);
        EXPECT_EQ(LangTextIn(file, c.Id), c.Text);
    }
}

// LangText follows the file chosen by SetLangFile: after the file is rewritten the next call
// returns the new, longer text. A path to a missing file and an empty path both give empty text
// instead of an error.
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

// Language 1 gives English and 2 Chinese; any other number falls back to English for both the file
// name and the help folder. A topic N gives help/<language>/N.html, and without a topic the page
// is index.html.
TEST(LanguageFiles, FileNameAndHelpFolderFollowTheLanguage) {
    EXPECT_EQ(LanguageFileName(1), "english.ini");
    EXPECT_EQ(LanguageFileName(2), "chinese.ini");
    EXPECT_EQ(LanguageFileName(7), "english.ini");
    EXPECT_EQ(HelpPagePath("/p", 2, 3100), std::filesystem::path("/p/help/chinese/3100.html"));
    EXPECT_EQ(HelpPagePath("/p", 1), std::filesystem::path("/p/help/english/index.html"));
    EXPECT_EQ(HelpPagePath("/p", 3, 3600), std::filesystem::path("/p/help/english/3600.html"));
}

// Letters, digits and underscore; used to reject a prefix found inside a longer name, such as
// Text( inside MyText(, and to skip the rest of a kMsg constant's name.
bool IsIdentifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

/// The message numbers in a source text: constants kMsg... = N, Numbered(N, LangText(N) and
/// Text(N) with a number of four or five digits. (A plain scanner: std::regex trips the compiler's
/// warnings under the sanitizers.)
std::vector<int> MessageNumbersIn(const std::string& text) {
    std::vector<int> numbers;
    // Skips spaces and tabs only, so a line break ends a match.
    auto skipBlanks = [&](std::size_t pos) {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) {
            ++pos;
        }
        return pos;
    };
    // Reads 4 or 5 digits at pos; -1 when there are none of that length.
    auto readNumber = [&](std::size_t& pos) {
        // pos ends after the whole digit run even when its length is wrong, and stoi only ever
        // sees four or five digits, so it cannot overflow an int.
        const std::size_t begin = pos;
        while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])) != 0) {
            ++pos;
        }
        const std::size_t length = pos - begin;
        return (length == 4 || length == 5) ? std::stoi(text.substr(begin, length)) : -1;
    };
    struct Form {
        std::string_view Prefix;
        bool Constant;               ///< kMsg name, then '='
        std::string_view Followers;  ///< what may follow the number ("" = anything)
    };
    // An empty Followers accepts any character after the number; for LangText( and Text( only ','
    // or ')' may follow, so a call whose argument merely starts with a number is skipped.
    const Form forms[] = {
        {"kMsg", true, ""},
        {"Numbered(", false, ""},
        {"LangText(", false, ",)"},
        {"Text(", false, ",)"},
    };
    // Each form is searched over the whole text in turn, so the result is grouped by form and in
    // text order within a form; the scan test below depends on that order.
    for (const auto& form : forms) {
        for (std::size_t at = text.find(form.Prefix); at != std::string::npos;
             at = text.find(form.Prefix, at + 1)) {
            if (at > 0 && IsIdentifierChar(text[at - 1])) {
                continue;
            }
            std::size_t pos = at + form.Prefix.size();
            // For a constant, the rest of the name after kMsg is skipped and '=' must follow after
            // optional blanks; a kMsg name that is used rather than assigned yields nothing.
            if (form.Constant) {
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
            // Blanks after the number are skipped before the follower check, so "LangText( 12000
            // )" still counts.
            pos = skipBlanks(pos);
            if (id < 0 ||
                (!form.Followers.empty() && (pos >= text.size() || form.Followers.find(text[pos]) ==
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
    // Walks every .cpp and .h file below src; when several files write the same number, emplace
    // keeps the first one seen, which only changes the failure message.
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

// The last line holds near misses: a number with no prefix, Foo(9003), an empty Text(), a
// three-digit constant and a prefix inside MyText; none of them may be found, and setText( is
// rejected because 't' precedes its Text(.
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
    // emplace keeps the first name of a repeated number, so the map is smaller than msg::kAll
    // exactly when some number is named twice, which the next test checks.
    std::map<int, std::string_view> named;
    for (const auto& message : msg::kAll) {
        named.emplace(message.Number, message.Name);
    }
    return named;
}

// Each number in msg::kAll must have nonempty text in both shipped files; the empty-content
// assertion first separates an unreadable file from missing keys.
TEST(LanguageFiles, EveryNamedMessageHasATextInBothLanguages) {
    ASSERT_EQ(NamedMessages().size(), msg::kAll.size()) << "a number is named twice";
    for (const char* file : {"english.ini", "chinese.ini"}) {
        SCOPED_TRACE(file);
        const std::string content = ReadText(kLanguageFolder / file);
        ASSERT_FALSE(content.empty());
        for (const auto& message : msg::kAll) {
            EXPECT_FALSE(LangTextIn(content, message.Number).empty())
                << "message " << message.Number << " (msg::" << message.Name << ")";
        }
    }
}

TEST(LanguageFiles, EveryMessageNumberStillWrittenAsANumberIsNamed) {
    // Code names messages as msg::Name; a number written out must still be one of the table.
    const auto named = NamedMessages();
    // MessageNumbersInSource has already dropped numbers below 9000, so only numbers in the
    // message ranges must be named.
    for (const auto& [id, file] : MessageNumbersInSource()) {
        EXPECT_TRUE(named.contains(id))
            << "message " << id << " used in " << file << " is not in message_ids.txt";
    }
}

/// The keys of a language file, each with its section; a key given twice fails the test.
std::set<std::pair<std::string, std::string>> KeysOf(const std::string& content) {
    std::set<std::pair<std::string, std::string>> keys;
    std::string section;
    std::istringstream in(content);
    for (std::string line; std::getline(in, line);) {
        // A trailing CR is stripped so CRLF and LF files give the same keys.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // Blank lines and lines starting with ';' carry no key.
        if (line.empty() || line[0] == ';') {
            continue;
        }
        if (line[0] == '[') {
            // The section is the text between '[' and ']'; without a ']' find gives npos, and the
            // length npos - 1 takes the rest of the line.
            section = line.substr(1, line.find(']') - 1);
            continue;
        }
        // The key is everything before the first '=', untrimmed, so "9002 =" and "9002=" are
        // different keys; lines without '=' add nothing.
        const auto eq = line.find('=');
        // A key given twice (a merge keeping both versions of a line) would leave one unread.
        if (eq != std::string::npos && !keys.emplace(section, line.substr(0, eq)).second) {
            ADD_FAILURE() << "key " << line.substr(0, eq) << " given twice";
        }
    }
    return keys;
}

// Both files must hold the same set of (section, key) pairs, each key must sit in the section
// LangSection gives for its number, and each number must be named in msg::kAll. std::stoi reads
// the leading digits of the key and throws on a key that does not start with a number.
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

/// The placeholders (%1 to %9) a text holds.
std::set<char> PlaceholdersOf(std::string_view text) {
    std::set<char> found;
    // Stops one before the end so text[i + 1] stays in range; only one digit after '%' is read, so
    // "%10" counts as %1.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '%' && text[i + 1] >= '1' && text[i + 1] <= '9') {
            found.insert(text[i + 1]);
        }
    }
    return found;
}

TEST(LanguageFiles, EveryMessageTakesTheSamePlaceholdersInBothLanguages) {
    // A translation puts each value where its grammar wants it, but must take every value. The
    // given messages have none; ours among the lower numbers (the device line, the version line,
    // the unexpected error) have theirs like the others.
    const std::string english = ReadText(kLanguageFolder / "english.ini");
    const std::string chinese = ReadText(kLanguageFolder / "chinese.ini");
    // Each message must take the same set of placeholders in both languages; their order within
    // the text may differ.
    for (const auto& message : msg::kAll) {
        SCOPED_TRACE(message.Name);
        const auto inEnglish = PlaceholdersOf(LangTextIn(english, message.Number));
        EXPECT_EQ(inEnglish, PlaceholdersOf(LangTextIn(chinese, message.Number)));
        // The values are numbered from %1 without a gap.
        if (!inEnglish.empty()) {
            // With placeholders present, the largest digit must equal their count: {1, 2, 3}
            // passes, while {1, 3} has largest 3 but count 2 and fails.
            EXPECT_EQ(*inEnglish.rbegin() - '0', static_cast<int>(inEnglish.size()));
        }
    }
}

// FillArgs puts each argument into its numbered placeholder of the looked-up text; the expected
// strings pin down where each language places the values, for the messages with arguments listed
// here.
TEST(LanguageFiles, OurMessagesPutEachValueWhereTheirLanguageWantsIt) {
    const std::string english = ReadText(kLanguageFolder / "english.ini");
    const std::string chinese = ReadText(kLanguageFolder / "chinese.ini");
    struct Case {
        int Id;
        std::vector<std::string> Args;
        std::string English;
        std::string Chinese;
    };
    const std::vector<Case> cases = {
        {msg::FileTooLarge,
         {"20971520", "16777216", "/d/list.csv"},
         "Too large (20971520 bytes, limit 16777216 bytes): /d/list.csv",
         "文件过大（20971520字节，上限16777216字节）：/d/list.csv"},
        {msg::FileTooLargeOverLimit,
         {"16777216", "/d/a.csv"},
         "Too large (more than 16777216 bytes): /d/a.csv",
         "文件过大（超过16777216字节）：/d/a.csv"},
        {msg::FileReadFailedBecause,
         {"Input/output error", "/d/a.dat"},
         "Read error (Input/output error): /d/a.dat",
         "读取错误（Input/output error）：/d/a.dat"},
        {msg::FilePermission,
         {"/d/a.dat"},
         "Permission denied: /d/a.dat",
         "没有访问权限：/d/a.dat"},
        {msg::CsvLineColumnPlace,
         {"3", "Tone", "why"},
         "Line 3, column Tone: why",
         "第3行，Tone列：why"},
        {msg::CsvChannelPlace, {"7", "why"}, "Channel 7: why", "信道7：why"},
        {msg::CsvLocationRepeated,
         {"4"},
         "The location was already given in line 4",
         "该位置已在第4行给出"},
        {msg::CsvChannelsImported, {"12"}, "Channels imported: 12", "已导入的信道：12"},
        {msg::DiffChannel, {"5"}, "ch 5", "信道 5"},
        {msg::DiffLine, {"Tot", "30", "60"}, "Tot: 30 → 60", "Tot：30 → 60"},
        {msg::DiffTitle, {"b.dat"}, "Compare with b.dat", "与b.dat比较"},
        {msg::ReportPage, {"2", "5"}, "Page 2 / 5", "第2页，共5页"},
        {msg::BackupsNone,
         {"/h/b"},
         "No backups yet. Every complete read from a radio and every write to a radio keeps one "
         "in this folder:\n/h/b",
         "还没有备份。每次从对讲机完整读取和每次写入对讲机都会在此文件夹保存一份：\n/h/b"},
        {msg::PortReasonOther,
         {"/dev/ttyUSB0", "I/O"},
         "/dev/ttyUSB0: The system reports: I/O",
         "/dev/ttyUSB0：系统报告：I/O"},
        {msg::PortHeldBy,
         {"minicom", "812"},
         "Held by: minicom (process 812)",
         "占用者：minicom（进程 812）"},
        {msg::PortHeldByMore, {"?", "990"}, ", ? (process 990)", "，?（进程 990）"},
        {msg::SetOutOfBand,
         {"1", "480.00000", "400 - 470 MHz"},
         "item 1: 480.00000 MHz lies outside the band 400 - 470 MHz",
         "项目1：480.00000 MHz超出频段400 - 470 MHz"},
        {msg::SetBadCharacter,
         {"3", "2", "\"A B\"", " ", "letters", "5"},
         "item 3 does not take character 2 of \"A B\" ( ); it takes letters, at most 5 characters",
         "项目3不接受\"A B\"的第2个字符（ ）；它接受letters，最多5个字符"},
        {msg::BatchBoxRefused,
         {"\"4x\"", "digits 0-9", "3"},
         "\"4x\" is not accepted; it takes digits 0-9, at most 3 characters",
         "不接受\"4x\"；它接受digits 0-9，最多3个字符"},
        {msg::JsonKeyRepeated,
         {"ChMark", "1", "40"},
         "The field is given twice: \"ChMark\" (line 1, column 40)",
         "该字段重复出现：“ChMark”（第1行，第40列）"},
        {msg::JsonWrongType,
         {"integer", "string"},
         "The value has the wrong type; expected: integer (string given)",
         "数值类型错误，应为：integer（给出的是string）"},
        {msg::RecentFileMissing,
         {"/d/gone.dat"},
         "This file was not found. It has been removed from the list of recent files:\n/d/gone.dat",
         "未找到此文件，已将其从最近使用的文件列表中删除：\n/d/gone.dat"},
        {msg::VerifyDiffers,
         {"channel 1, RxFre (address 0x0040)"},
         "Verify after write failed: the radio's memory differs from the data sent in: channel 1, "
         "RxFre (address 0x0040)",
         "写后校验失败：对讲机存储器与写入的数据不一致，位置：channel 1, RxFre (address 0x0040)"},
        {msg::PortLost,
         {"/dev/ttyUSB0", "gone"},
         "The connection to the radio was lost: the port /dev/ttyUSB0 stopped working (gone). "
         "Check that the programming cable is plugged in.",
         "与对讲机的连接已断开：端口/dev/ttyUSB0停止工作（gone）。请检查编程线是否插好。"},
    };
    // SCOPED_TRACE names the failing message number, since both languages are checked in the same
    // loop pass.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Id);
        EXPECT_EQ(codec::FillArgs(LangTextIn(english, c.Id), c.Args), c.English);
        EXPECT_EQ(codec::FillArgs(LangTextIn(chinese, c.Id), c.Args), c.Chinese);
    }
}

}  // namespace
}  // namespace veloran::shell
