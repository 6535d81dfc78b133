/*
 * Turns message numbers into text in the interface language. LangSection picks the INI section
 * from the number's range, and LookUp reads the key and expands "\n" pairs. LangText does this
 * against one language file for the whole program, kept in a static state guarded by a mutex. That
 * state caches the parsed file and reloads it after SetLangFile or a change in the file's size or
 * write time.
 */
#include "shell/lang_text.h"

#include <array>
#include <charconv>
#include <mutex>
#include <system_error>
#include <vector>

#include "codec/report.h"
#include "model/ini_file.h"

namespace veloran::shell {

namespace {

struct SectionRange {
    int First;  ///< lowest message number of the section
    std::string_view Name;
};

/// Sections by the lowest number they hold; "OTHER" holds everything below 9000.
constexpr std::array kSections{
    SectionRange{9000, "Msg"},          SectionRange{10000, "Menu"},
    SectionRange{11000, "ToolBar"},     SectionRange{12000, "Main"},
    SectionRange{13000, "Model"},       SectionRange{14000, "ChannelInfo"},
    SectionRange{15000, "ChannelEdit"}, SectionRange{16000, "Option"},
    SectionRange{17000, "Radio"},       SectionRange{18000, "DTMF"},
    SectionRange{19000, "TestFre"},     SectionRange{20000, "EMG"},
    SectionRange{21000, "Local"},       SectionRange{22000, "Port"},
    SectionRange{23000, "Lang"},        SectionRange{24000, "About"},
    SectionRange{25000, "CHEdit"},      SectionRange{26000, "CHBatch"},
    SectionRange{27000, "Others"},
};

/// The text of a value as shown: the two characters "\n" become a line break.
std::string ExpandLineBreaks(std::string_view value) {
    std::string text;
    text.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        // The bounds check keeps a backslash at the very end as it is; "a\nb" becomes "a", a line
        // break, "b", with ++i skipping the n.
        if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
            text += '\n';
            ++i;
        } else {
            text += value[i];
        }
    }
    return text;
}

/// The language file in force and a copy of its content, re-read when the file changes.
struct LangState {
    std::mutex Mutex;
    std::filesystem::path Path;
    // Stays false until a read succeeds, so a failed read is tried again at the next lookup even
    // if the file's time and size have not changed.
    bool Loaded = false;
    std::filesystem::file_time_type Time{};
    std::uintmax_t Size = 0;
    model::IniText Ini;
};

LangState& State() {
    // One instance for the whole process; every access to it takes its Mutex first.
    static LangState state;
    return state;
}

std::string LookUp(const model::IniText& ini, int id) {
    const auto value = ini.Get(LangSection(id), std::to_string(id));
    return value ? ExpandLineBreaks(*value) : std::string{};
}

}  // namespace

std::string_view LanguageFileName(int language) {
    return language == kLanguageChinese ? "chinese.ini" : "english.ini";
}

std::string_view LangSection(int id) {
    std::string_view name = "OTHER";
    for (const auto& section : kSections) {
        // There is no break, because kSections is in ascending order and the last section whose
        // First is at most id wins; 15500 passes ChannelEdit (15000) but not Option (16000).
        if (id >= section.First) {
            name = section.Name;
        }
    }
    return name;
}

void SetLangFile(const std::filesystem::path& path) {
    LangState& state = State();
    std::lock_guard lock(state.Mutex);
    state.Path = path;
    // Clearing Loaded forces a reload at the next LangText, even when the new file has the same
    // time and size as the old one.
    state.Loaded = false;
    state.Ini = {};
}

std::filesystem::path LangFile() {
    LangState& state = State();
    std::lock_guard lock(state.Mutex);
    return state.Path;
}

std::string LangText(int id) {
    LangState& state = State();
    std::lock_guard lock(state.Mutex);
    if (state.Path.empty()) {
        return {};
    }
    std::error_code ec;
    const auto time = std::filesystem::last_write_time(state.Path, ec);
    // file_size runs only when last_write_time succeeded; either failure empties the cache, so a
    // file that has gone away gives empty texts.
    const auto size = ec ? 0 : std::filesystem::file_size(state.Path, ec);
    if (ec) {
        state.Loaded = false;
        state.Ini = {};
        return {};
    }
    if (!state.Loaded || time != state.Time || size != state.Size) {
        const auto content = model::ReadTextFile(state.Path);
        // A file that cannot be read parses as empty INI text, so its lookups give "" until it can
        // be read.
        state.Ini = model::IniText::Parse(content.value_or(std::string{}));
        state.Loaded = content.has_value();
        state.Time = time;
        state.Size = size;
    }
    return LookUp(state.Ini, id);
}

std::string LangTextIn(std::string_view content, int id) {
    return LookUp(model::IniText::Parse(content), id);
}

std::string LangTextFromFile(const std::filesystem::path& path, int id) {
    const auto content = model::ReadTextFile(path);
    return content ? LangTextIn(*content, id) : std::string{};
}

std::string FillArgs(std::string_view format, std::initializer_list<std::string_view> args) {
    // Copies the views into owned strings for the codec helper.
    return codec::FillArgs(format, std::vector<std::string>(args.begin(), args.end()));
}

}  // namespace veloran::shell
