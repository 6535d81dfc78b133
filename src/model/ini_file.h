#pragma once
/// INI text files: "[Section]" lines, "key=value" lines, comments starting with ';' or '#'.
///
/// Reading looks a key up by section and key (both case-insensitive, surrounding blanks ignored;
/// the first occurrence wins) and returns its value trimmed of blanks. Writing changes one key's
/// value where it stands and keeps every other line as it was: comments, blank lines, the order
/// of sections and keys, keys this program does not know and the file's line endings. A new key
/// goes after the last key of its section, a new section at the end of the file.
///
/// Why not QSettings: QSettings rewrites the whole file from its own model of it, dropping
/// comments, reordering and re-escaping keys and values, which mangles the lines that other program
/// versions sharing the root folder (and people editing the file by hand) put there. It would
/// also pull Qt into the core.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veloran::model {

/// An INI text held as its lines, so that it can be written back unchanged but for one key.
class IniText {
  public:
    IniText() = default;
    /// Splits content into lines; never fails (a line that is neither a section, a key nor a
    /// comment is kept and otherwise ignored). A leading UTF-8 byte order mark is kept.
    static IniText Parse(std::string_view content);

    /// The trimmed value of key in section, or nullopt when the section or key is absent.
    std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    /// The value read as a decimal integer (surrounding blanks allowed, optional sign); nullopt
    /// when absent, empty, not a number or out of the int range.
    std::optional<int> GetInt(std::string_view section, std::string_view key) const;

    /// Sets key in section to value, written as it stands up to its first line break (if any).
    void Set(std::string_view section, std::string_view key, std::string_view value);

    /// The whole text, with every unchanged line byte for byte as parsed.
    std::string ToString() const;

  private:
    struct Line {
        std::string Text;    ///< the line without its line ending
        std::string Ending;  ///< "\n", "\r\n" or "" (last line without ending)
    };
    /// Index range [begin, end) of the lines in a section's body; nullopt when absent.
    std::optional<std::pair<std::size_t, std::size_t>> FindSection(std::string_view section) const;
    std::string NewLineEnding() const;

    std::vector<Line> m_lines;
};

/// Reads a whole file into text; nullopt when it is not a regular file (missing, a folder, a FIFO)
/// or cannot be opened or read.
std::optional<std::string> ReadTextFile(const std::filesystem::path& path);

/// The value of a key in an INI file; nullopt when the file, section or key is absent.
std::optional<std::string> ReadIniValue(const std::filesystem::path& path, std::string_view section,
                                        std::string_view key);

/// Writes one key's value into an INI file in place (creating the file when absent), keeping
/// every other line. The file is replaced whole through a temporary file and a rename. Returns
/// false when the file cannot be written; the old file then stays as it was.
bool WriteIniValue(const std::filesystem::path& path, std::string_view section,
                   std::string_view key, std::string_view value);

}  // namespace veloran::model
