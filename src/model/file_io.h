#pragma once
/// Reading fixed records from files and replacing a file's content whole or not at all. Every
/// file the programs write for the user (data files, their companion files, settings records,
/// INI files) goes through ReplaceFileContent.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

#include <sys/types.h>

namespace veloran::model {

/// Result of a low-level file operation.
enum class FileError { None, OpenFailed, ReadFailed, TooShort, WriteFailed };

/// What happens to the bytes an existing file holds past the new content.
enum class OldTail { Keep, Drop };

/// Replaces the content of the file at path by bytes: the new content (bytes, then with
/// OldTail::Keep whatever the old file held beyond bytes.size()) is written to a temporary file in
/// the same folder, flushed to disk (fsync), renamed over the old file, and the folder is flushed
/// so that the rename itself survives a power cut. The new file keeps the old one's permissions
/// (and owner where allowed); a symbolic link is followed, so the file it names is replaced.
///
/// Where the file system offers unnamed temporary files (O_TMPFILE), the temporary has no name
/// until it is complete, so a save killed while writing leaves nothing behind. Elsewhere it is
/// named "." + file name + "." + six letters or digits; a temporary of that form left by a killed
/// save of the same file is removed by the next save (one still locked by a save in progress is
/// kept).
///
/// On any failure the old file is untouched and the temporary removed: OpenFailed when the old
/// file exists but cannot be read or is not a regular file (a folder, a FIFO, a device), or the
/// temporary cannot be created; ReadFailed when the old tail cannot be read; WriteFailed when
/// writing, flushing or renaming fails (such as a full disk).
FileError ReplaceFileContent(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                             OldTail tail);

/// Reads the first out.size() bytes of the file at path into out. A path that is not a regular
/// file (a folder, a FIFO, a device) gives OpenFailed without waiting on it; a shorter file gives
/// TooShort. out is unchanged unless the result is None.
FileError ReadFixedRecord(const std::filesystem::path& path, std::span<std::uint8_t> out);

/// True when name is the name ReplaceFileContent gives a named temporary of the file target
/// ("." + target + "." + six letters or digits).
bool IsTemporaryNameOf(const std::string& name, const std::string& target);

namespace testing {
/// Replaces the write(2) call of ReplaceFileContent (null: the system call), so tests can simulate
/// a full disk, a device that fails after N bytes or a save killed halfway.
void SetWriteFunction(std::function<ssize_t(int, const void*, std::size_t)> write);
/// False makes ReplaceFileContent use named temporaries, as on a file system without O_TMPFILE.
void SetUnnamedTemporaries(bool allowed);
}  // namespace testing

}  // namespace veloran::model
