/*
 * Keeps an INI text as a list of lines, each with its own line ending, so it can be edited in
 * place and written back byte for byte. Parse splits the text. The anonymous helpers classify each
 * line again on every lookup; nothing is cached, so FindSection, Get and Set always see the
 * current lines. Set finds a section's body, then either rewrites the matching key's line or
 * inserts a new one. ReadIniValue and WriteIniValue wrap this round trip around ReadTextFile and
 * ReplaceFileContent.
 */
#include "model/ini_file.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <utility>

#include "model/data_file.h"

namespace veloran::model {

namespace {

constexpr std::string_view kBlanks = " \t\r\f\v";

// Returns a view into the caller's storage; empty or all-blank input gives an empty view.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

// Folds only 'A'..'Z', so "Port" equals "PORT", while any other byte, including non-ASCII ones,
// must match exactly.
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) {
            return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

/// The section name of a "[name]" line, or nullopt.
std::optional<std::string_view> SectionOf(std::string_view line) {
    line = Trim(line);
    // Three fixed bytes before the bracket are skipped, so a first line starting with them still
    // counts as a section header; Parse keeps those bytes in the line's text.
    if (line.size() >= 3 && line.substr(0, 3) == "\xEF\xBB\xBF") {
        line = Trim(line.substr(3));
    }
    if (line.empty() || line.front() != '[') {
        return std::nullopt;
    }
    const auto close = line.find(']');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    // Text after the first ']' is ignored and the name is trimmed: "[ Radio ] x" gives "Radio",
    // and "[]" gives an empty name.
    return Trim(line.substr(1, close - 1));
}

bool IsComment(std::string_view line) {
    line = Trim(line);
    // Only a leading ';' or '#' marks a comment; a ';' later on a line stays part of the value.
    return !line.empty() && (line.front() == ';' || line.front() == '#');
}

/// Key and value of a "key=value" line, or nullopt.
std::optional<std::pair<std::string_view, std::string_view>> KeyValueOf(std::string_view line) {
    // Comment and section lines are excluded first, so neither "[a=b]" nor "; x=1" ever yields a
    // key.
    if (IsComment(line) || SectionOf(line)) {
        return std::nullopt;
    }
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) {
        return std::nullopt;
    }
    const auto key = Trim(line.substr(0, eq));
    if (key.empty()) {
        return std::nullopt;
    }
    // Splits at the first '=' only and trims both sides: "Port = 7 " gives ("Port", "7"), "Port="
    // gives ("Port", ""), and "a=b=c" gives ("a", "b=c").
    return std::pair{key, Trim(line.substr(eq + 1))};
}

}  // namespace

// A final newline opens no extra empty line, and empty content gives no lines at all. Text after
// the last newline becomes a line with an empty Ending: "a\r\nb" gives {"a", "\r\n"} and {"b",
// ""}.
IniText IniText::Parse(std::string_view content) {
    IniText ini;
    std::size_t pos = 0;
    while (pos < content.size()) {
        const auto nl = content.find('\n', pos);
        Line line;
        if (nl == std::string_view::npos) {
            line.Text = std::string(content.substr(pos));
            pos = content.size();
        } else {
            std::string_view text = content.substr(pos, nl - pos);
            // Only a '\r' directly before '\n' belongs to the ending, so files with mixed endings
            // come back unchanged line by line.
            if (!text.empty() && text.back() == '\r') {
                text.remove_suffix(1);
                line.Ending = "\r\n";
            } else {
                line.Ending = "\n";
            }
            line.Text = std::string(text);
            pos = nl + 1;
        }
        ini.m_lines.push_back(std::move(line));
    }
    return ini;
}

// Only the first header matching the name counts, and its body runs to the next header or the end.
// For lines "[A]", "x=1", "[B]", FindSection("a") gives {1, 2}.
std::optional<std::pair<std::size_t, std::size_t>> IniText::FindSection(
    std::string_view section) const {
    const std::string_view wanted = Trim(section);
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const auto name = SectionOf(m_lines[i].Text);
        if (!name || !EqualNoCase(*name, wanted)) {
            continue;
        }
        std::size_t end = i + 1;
        while (end < m_lines.size() && !SectionOf(m_lines[end].Text)) {
            ++end;
        }
        return std::pair{i + 1, end};
    }
    return std::nullopt;
}

std::optional<std::string> IniText::Get(std::string_view section, std::string_view key) const {
    const auto range = FindSection(section);
    if (!range) {
        return std::nullopt;
    }
    const std::string_view wanted = Trim(key);
    // Returns on the first matching key, so a later duplicate in the same section is never read.
    for (std::size_t i = range->first; i < range->second; ++i) {
        const auto kv = KeyValueOf(m_lines[i].Text);
        if (kv && EqualNoCase(kv->first, wanted)) {
            return std::string(kv->second);
        }
    }
    return std::nullopt;
}

std::optional<int> IniText::GetInt(std::string_view section, std::string_view key) const {
    const auto value = Get(section, key);
    if (!value || value->empty()) {
        return std::nullopt;
    }
    std::string_view text = *value;
    // std::from_chars rejects a leading '+', so it is dropped here first: "+42" parses as 42.
    if (text.front() == '+') {
        text.remove_prefix(1);
    }
    int result = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), result);
    // The whole text must be consumed: "12x" stops early and gives nullopt, as does a value
    // outside the int range.
    if (ec != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return result;
}

// New lines copy the first ending found so they match the file's style; a file without any
// terminated line falls back to "\n".
std::string IniText::NewLineEnding() const {
    for (const auto& line : m_lines) {
        if (!line.Ending.empty()) {
            return line.Ending;
        }
    }
    return "\n";
}

void IniText::Set(std::string_view section, std::string_view key, std::string_view value) {
    // A line break would split the line and change the file's structure: cut the value there.
    value = value.substr(0, value.find_first_of("\r\n"));
    const std::string ending = NewLineEnding();
    const std::string newLine = std::string(Trim(key)) + "=" + std::string(value);
    auto range = FindSection(section);
    if (!range) {
        // An unterminated last line gets an ending first; otherwise ToString would join the new
        // header onto it.
        if (!m_lines.empty() && m_lines.back().Ending.empty()) {
            m_lines.back().Ending = ending;
        }
        // Appended piece by piece: GCC 12 at -O3 mistakes `"[" + std::string&&` for an
        // overlapping copy (-Wrestrict).
        std::string header(1, '[');
        header += Trim(section);
        header += ']';
        m_lines.push_back(Line{std::move(header), ending});
        m_lines.push_back(Line{newLine, ending});
        return;
    }
    const std::string_view wanted = Trim(key);
    std::size_t lastKey = range->first;  // insert after the section line when it has no key
    for (std::size_t i = range->first; i < range->second; ++i) {
        const auto kv = KeyValueOf(m_lines[i].Text);
        if (!kv) {
            continue;
        }
        if (EqualNoCase(kv->first, wanted)) {
            // Keep the key's own spelling and everything before the '='.
            const auto eq = m_lines[i].Text.find('=');
            // Everything up to and including '=' is kept and the rest is replaced, so "Port = 5"
            // set to "7" becomes "Port =7".
            m_lines[i].Text = m_lines[i].Text.substr(0, eq + 1) + std::string(value);
            return;
        }
        // Points just past the last key line, so a new key lands there, ahead of any comments or
        // blank lines that close the section.
        lastKey = i + 1;
    }
    // The line before the insertion point gets an ending when it has none, which is the case for
    // an unterminated last line.
    if (lastKey > 0 && m_lines[lastKey - 1].Ending.empty()) {
        m_lines[lastKey - 1].Ending = ending;
    }
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(lastKey), Line{newLine, ending});
}

std::string IniText::ToString() const {
    std::string text;
    for (const auto& line : m_lines) {
        text += line.Text;
        text += line.Ending;
    }
    return text;
}

std::optional<std::string> ReadTextFile(const std::filesystem::path& path) {
    // A folder would make the stream throw on reading, and a FIFO would block the program.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return std::nullopt;
    }
    // Binary mode passes "\r\n" through unchanged, so Parse can record each line's own ending.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    try {
        std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Reaching the end is the normal way to stop; only the bad bit marks a read that failed
        // partway.
        if (in.bad()) {
            return std::nullopt;
        }
        return content;
    } catch (const std::ios_base::failure&) {
        // The file buffer reports a read error (EIO) by throwing.
        return std::nullopt;
    }
}

std::optional<std::string> ReadIniValue(const std::filesystem::path& path, std::string_view section,
                                        std::string_view key) {
    const auto content = ReadTextFile(path);
    if (!content) {
        return std::nullopt;
    }
    return IniText::Parse(*content).Get(section, key);
}

bool WriteIniValue(const std::filesystem::path& path, std::string_view section,
                   std::string_view key, std::string_view value) {
    std::error_code ec;
    std::string content;
    // A missing file starts from empty content, so Set creates both the section and the key.
    if (std::filesystem::exists(path, ec)) {
        auto old = ReadTextFile(path);
        if (!old) {
            return false;  // never replace a file we could not read
        }
        content = std::move(*old);
    }
    IniText ini = IniText::Parse(content);
    ini.Set(section, key, value);
    const std::string text = ini.ToString();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    return ReplaceFileContent(path, std::span(bytes, text.size()), OldTail::Drop) ==
           FileError::None;
}

}  // namespace veloran::model
