#pragma once
/// File › Recent Files: the documents last opened or saved under a name, newest first, kept in
/// the user's settings file "RecentFiles.ini" of the program folder (through SettingsFolders, so
/// an installed copy keeps it in the user's configuration folder).
///
/// The file is an INI text of its own:
///
///     [RecentFiles]
///     File1="/home/user/radios/club.dat"
///     File2=...
///
/// Each path is written between double quotes with '\' written "\\", '"' written "\"" and the
/// line breaks and tab written "\n", "\r" and "\t", so that any file name (blanks at either end,
/// '=', ';', UTF-8 text) reads back as it was written. A value without quotes (a hand-edited file)
/// is taken as it stands. Reading drops entries that are not absolute paths, repeats of an entry
/// and entries past the eighth; a missing or unreadable file is an empty list.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "model/report.h"
#include "shell/document_commands.h"
#include "shell/settings.h"

namespace veloran::shell {

inline constexpr std::string_view kRecentFilesFileName = "RecentFiles.ini";
inline constexpr std::string_view kRecentFilesSection = "RecentFiles";
/// The most entries the list keeps.
inline constexpr std::size_t kRecentFilesMax = 8;

/// The form a path is listed and compared in: made absolute against the current folder, then
/// lexically normalised ("a/./b", "a/x/../b" and "a//b" all become "a/b"; no trailing '/').
/// Symbolic links are not followed. Empty for an empty path.
std::filesystem::path RecentFileKey(const std::filesystem::path& file);

/// The list itself, newest first, at most kRecentFilesMax entries, each in RecentFileKey form
/// and each once.
class RecentFiles {
  public:
    RecentFiles() = default;
    /// Takes entries in order, keeping the absolute paths only (in RecentFileKey form), each
    /// once (its first place), and at most kRecentFilesMax of them.
    explicit RecentFiles(const std::vector<std::filesystem::path>& entries);

    const std::vector<std::filesystem::path>& Entries() const { return m_entries; }
    bool Empty() const { return m_entries.empty(); }

    /// Puts file at the top (moving it there when listed already); the oldest entry beyond
    /// kRecentFilesMax goes. An empty path changes nothing. True when the list changed.
    bool Add(const std::filesystem::path& file);
    /// Takes file out of the list; true when it was listed.
    bool Remove(const std::filesystem::path& file);
    void Clear() { m_entries.clear(); }

  private:
    std::vector<std::filesystem::path> m_entries;
};

/// The entries of a "RecentFiles.ini" text, as RecentFiles(entries) keeps them. Text that is not
/// such a file gives an empty list.
RecentFiles ParseRecentFiles(std::string_view text);
/// The text of "RecentFiles.ini" for the list.
std::string FormatRecentFiles(const RecentFiles& list);

/// The user's list (SettingsFolders::ReadPath of the program folder); empty when the file is
/// missing or cannot be read.
RecentFiles ReadRecentFiles(const SettingsFolders& folders);
/// Writes the list whole (SettingsFolders::WritePath of the program folder). False when it could
/// not be written (the old file then stays as it was).
bool WriteRecentFiles(const SettingsFolders& folders, const RecentFiles& list);

/// The caption of entry `index` (0 = newest) of the Recent Files menu: "&1 club.dat  (folder)",
/// the number as the access key (entries 1 to 9), the file name, then its folder with the home
/// folder written "~" (when home is not empty and the folder lies in it); a folder of more than
/// 60 characters is cut in the middle to 60, "…" standing for the cut (the menu entry's tooltip
/// gives the whole path). An '&' of the name or folder is doubled, so the menu shows it as it
/// stands.
std::string RecentFileCaption(std::size_t index, const std::filesystem::path& file,
                              const std::filesystem::path& home);

/// What choosing an entry of the Recent Files menu did.
enum class RecentOpenResult {
    Opened,     ///< the file was loaded (the window's DocumentFileUsed moved it to the top)
    NotOpened,  ///< asked first and cancelled, or the load failed (the message was shown)
    Missing,    ///< no file at that path: message RecentFileMissing shown, entry removed
};

/// File › Recent Files › an entry: a file that is no longer there is named in a message
/// (RecentFileMissing, a line break, the path), taken out of the list and the list written;
/// nothing is asked and the document stays as it is. Otherwise OpenFile with that file (the save
/// question, the load and its messages as File › Open).
RecentOpenResult OpenRecentFile(const DocumentCommandEnv& env, const SettingsFolders& folders,
                                RecentFiles& list, const std::filesystem::path& file);

}  // namespace veloran::shell
