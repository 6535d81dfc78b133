/*
 * Keeps the list of recently opened files, most recent first and at most kRecentFilesMax long.
 * Each entry is stored as an absolute, lexically normalised key, so two spellings of one path
 * become one entry. The list is saved as an ini section of File1, File2, … values, each quoted and
 * escaped, and parsing reads it back through the same constructor, which drops relative, duplicate
 * and surplus entries. RecentFileCaption builds the menu text for an entry. OpenRecentFile removes
 * an entry whose file is gone and rewrites the file at once.
 */
#include "shell/recent_files.h"

#include <algorithm>
#include <span>
#include <system_error>
#include <vector>

#include "codec/message_ids.h"
#include "model/file_io.h"
#include "model/ini_file.h"

namespace veloran::shell {

namespace {

/// The key of entry n (1-based).
std::string EntryKey(std::size_t n) {
    return "File" + std::to_string(n);
}

std::string Quote(const std::string& text) {
    // Backslash, double quote, newline, carriage return and tab are escaped, so a path keeps its
    // place on one ini line. For example, C:\a becomes "C:\\a".
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += c;
        }
    }
    return out + "\"";
}

/// The path a value stands for: a quoted value unescaped, any other value as it stands.
std::string Unquote(const std::string& value) {
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') {
        return value;
    }
    std::string out;
    for (std::size_t i = 1; i + 1 < value.size(); ++i) {
        char c = value[i];
        // A backslash that is the last character inside the quotes is kept as it is. An unknown
        // escape such as \q gives just q.
        if (c == '\\' && i + 2 < value.size()) {
            c = value[++i];
            c = c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
        }
        out += c;
    }
    return out;
}

/// Doubles every '&', so that a menu shows it instead of taking it as an access key.
std::string EscapeAmpersands(const std::string& text) {
    std::string out;
    for (const char c : text) {
        out += c;
        if (c == '&') {
            out += '&';
        }
    }
    return out;
}

/// The most characters (UTF-8 code points) a caption shows of a folder.
constexpr std::size_t kCaptionFolderMax = 60;

/// Byte offsets of the code points of UTF-8 text (continuation bytes are not starts).
std::vector<std::size_t> CodePointStarts(const std::string& text) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // UTF-8 continuation bytes have 10 as their top two bits, so every other byte starts a
        // code point.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            starts.push_back(i);
        }
    }
    return starts;
}

/// Text of more than max code points cut in the middle to max, with "…" standing for the cut.
std::string ElideMiddle(const std::string& text, std::size_t max) {
    const auto starts = CodePointStarts(text);
    if (starts.size() <= max) {
        return text;
    }
    // With max 60, head is 19 and tail is 40, so 19 code points, the ellipsis and 40 code points
    // make exactly 60.
    const std::size_t head = (max - 1) / 3;
    const std::size_t tail = max - 1 - head;
    return text.substr(0, starts[head]) + "\u2026" + text.substr(starts[starts.size() - tail]);
}

}  // namespace

std::filesystem::path RecentFileKey(const std::filesystem::path& file) {
    if (file.empty()) {
        return {};
    }
    std::error_code ec;
    // When the path cannot be made absolute, the path as given is used. Lexical normalisation does
    // not resolve links, so two links to one file stay separate keys.
    std::filesystem::path absolute = std::filesystem::absolute(file, ec);
    if (ec) {
        absolute = file;
    }
    std::filesystem::path key = absolute.lexically_normal();
    // "a/b/" names the same file as "a/b".
    if (!key.has_filename() && key.has_parent_path() && key != key.root_path()) {
        key = key.parent_path();
    }
    return key;
}

RecentFiles::RecentFiles(const std::vector<std::filesystem::path>& entries) {
    for (const auto& entry : entries) {
        if (m_entries.size() == kRecentFilesMax) {
            break;
        }
        // Relative entries are dropped, because their meaning depends on the working folder.
        if (!entry.is_absolute()) {
            continue;
        }
        const auto key = RecentFileKey(entry);
        if (std::find(m_entries.begin(), m_entries.end(), key) == m_entries.end()) {
            m_entries.push_back(key);
        }
    }
}

bool RecentFiles::Add(const std::filesystem::path& file) {
    const auto key = RecentFileKey(file);
    // An empty path gives an empty key, which is never added.
    if (key.empty()) {
        return false;
    }
    // Re-adding the newest entry changes nothing and returns false. Any other existing entry moves
    // to the front: adding C to [A, B, C] gives [C, A, B].
    if (!m_entries.empty() && m_entries.front() == key) {
        return false;
    }
    Remove(key);
    m_entries.insert(m_entries.begin(), key);
    // Only the oldest entries beyond the limit are cut.
    if (m_entries.size() > kRecentFilesMax) {
        m_entries.resize(kRecentFilesMax);
    }
    return true;
}

bool RecentFiles::Remove(const std::filesystem::path& file) {
    // The argument is keyed first, so any spelling of a listed path matches it.
    const auto key = RecentFileKey(file);
    const auto found = std::find(m_entries.begin(), m_entries.end(), key);
    if (found == m_entries.end()) {
        return false;
    }
    m_entries.erase(found);
    return true;
}

RecentFiles ParseRecentFiles(std::string_view text) {
    const auto ini = model::IniText::Parse(text);
    std::vector<std::filesystem::path> entries;
    // Numbers past the list's length are read too: a hand-edited file may skip some.
    for (std::size_t n = 1; n <= 4 * kRecentFilesMax; ++n) {
        if (const auto value = ini.Get(kRecentFilesSection, EntryKey(n))) {
            entries.emplace_back(Unquote(*value));
        }
    }
    // The constructor keeps file order, drops duplicates, and stops at kRecentFilesMax.
    return RecentFiles(entries);
}

std::string FormatRecentFiles(const RecentFiles& list) {
    std::string text = "[" + std::string(kRecentFilesSection) + "]\n";
    std::size_t n = 0;
    for (const auto& entry : list.Entries()) {
        // Entries are numbered again from 1, so gaps in a hand-edited file disappear on the next
        // write.
        text += EntryKey(++n) + "=" + Quote(entry.string()) + "\n";
    }
    return text;
}

RecentFiles ReadRecentFiles(const SettingsFolders& folders) {
    const auto content =
        model::ReadTextFile(folders.ReadPath(folders.Program, kRecentFilesFileName));
    return content ? ParseRecentFiles(*content) : RecentFiles();
}

bool WriteRecentFiles(const SettingsFolders& folders, const RecentFiles& list) {
    const auto path = folders.WritePath(folders.Program, kRecentFilesFileName);
    // An empty write path means there is nowhere to save, and the list is not written.
    if (path.empty()) {
        return false;
    }
    const std::string text = FormatRecentFiles(list);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    return model::ReplaceFileContent(path, std::span(bytes, text.size()), model::OldTail::Drop) ==
           model::FileError::None;
}

std::string RecentFileCaption(std::size_t index, const std::filesystem::path& file,
                              const std::filesystem::path& home) {
    std::string folder = file.parent_path().string();
    if (!home.empty()) {
        const std::string homeText = RecentFileKey(home).string();
        // Home is replaced by ~ only at a whole folder boundary. With home /home/u, the folder
        // /home/u/docs shows as ~/docs, but /home/user stays as it is.
        if (folder == homeText) {
            folder = "~";
        } else if (folder.size() > homeText.size() && folder.starts_with(homeText) &&
                   folder[homeText.size()] == '/') {
            folder = "~" + folder.substr(homeText.size());
        }
    }
    const std::size_t number = index + 1;
    // Only entries 1 to 9 get an access key. The tenth shows as plain 10.
    const std::string prefix = number <= 9 ? "&" + std::to_string(number) : std::to_string(number);
    return prefix + " " + EscapeAmpersands(file.filename().string()) + "  (" +
           EscapeAmpersands(ElideMiddle(folder, kCaptionFolderMax)) + ")";
}

RecentOpenResult OpenRecentFile(const DocumentCommandEnv& env, const SettingsFolders& folders,
                                RecentFiles& list, const std::filesystem::path& file) {
    std::error_code ec;
    const bool exists = std::filesystem::exists(file, ec);
    // A file that cannot be looked at (a folder without access) is left to the load to report.
    if (!exists && !ec) {
        env.Reporter.Show(
            model::Message::Filled(msg::RecentFileMissing, {file.string()}, model::Icon::Warning));
        list.Remove(file);
        WriteRecentFiles(folders, list);
        return RecentOpenResult::Missing;
    }
    const auto result = OpenFile(env, file);
    // Any load result other than Loaded counts as not opened, and the entry stays in the list.
    return result == model::LoadResult::Loaded ? RecentOpenResult::Opened
                                               : RecentOpenResult::NotOpened;
}

}  // namespace veloran::shell
