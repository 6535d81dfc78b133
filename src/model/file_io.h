#pragma once
/// Reading fixed records from files and replacing a file's content whole or not at all. Every
/// file the programs write for the user (data files, their companion files, settings records,
/// INI files) goes through ReplaceFileContent.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <span>
#include <string>

#include <sys/types.h>

namespace veloran::model {

/// Result of a low-level file operation.
enum class FileError { None, OpenFailed, ReadFailed, TooShort, WriteFailed, Busy, TooLarge };

/// Why the last file operation of this thread failed: the file, the system's error number and,
/// for FileError::TooLarge, the sizes. The operations of this file record it, as errno is
/// recorded, so that the message shown for a failure (model::FileErrorMessage) can name the real
/// reason and the file, however many layers lie between the failure and the message. Each of them
/// clears it when it starts.
struct FileFailure {
    FileError Error = FileError::None;
    std::filesystem::path Path;
    int ErrorNumber = 0;       ///< errno of the call that failed; 0 when no call failed
    bool NotRegular = false;   ///< the path names a folder, a FIFO, a device
    std::uintmax_t Size = 0;   ///< TooLarge: the file's size, 0 when unknown (more than limit)
    std::uintmax_t Limit = 0;  ///< TooLarge: the most this reading takes
};

/// The failure this thread's last file operation recorded (error None when it succeeded).
const FileFailure& LastFileFailure();

/// Records a failure of a reading or writing done outside this file (such as a text file read
/// whole), so that its message names the reason too. None clears the record.
void NoteFileFailure(const FileFailure& failure);

/// What happens to the bytes an existing file holds past the new content.
enum class OldTail { Keep, Drop };

/// The most a text read whole as a document or a list takes (a CSV channel list, a JSON
/// document): the largest real one is a few hundred kilobytes.
inline constexpr std::uintmax_t kMaxTextDocumentBytes = 16 * 1024 * 1024;

/// How long a save waits for another save of the same file to finish before it gives up with
/// FileError::Busy. A save takes milliseconds, a slow USB stick a second or two; ten seconds
/// leaves room for several saves queued on one file while a real hang still ends.
inline constexpr int kSaveLockWaitMs = 10000;

/// Replaces the content of the file at path by bytes: the new content (bytes, then with
/// OldTail::Keep whatever the old file held beyond bytes.size()) is written to a temporary file in
/// the same folder, flushed to disk (fsync), renamed over the old file, and the folder is flushed
/// so that the rename itself survives a power cut. The new file keeps the old one's permissions
/// (and owner where allowed); a symbolic link is followed, so the file it names is replaced.
///
/// Saves of one file take turns: each holds an flock on the lock file ".veloran." + file name +
/// ".lock" beside it from before it reads the old file until after the rename (a lock on the file
/// itself would not do: the rename puts another inode in its place). A save that cannot have the
/// lock within kSaveLockWaitMs gives FileError::Busy and changes nothing. The holder removes the
/// lock file when it is done, but only a lock file it created or that holds this program's lock
/// record (or nothing at all); anyone who then finds the lock file gone or replaced starts over.
/// (In the names of the lock and temporary files, a file name longer than 200 bytes is cut to its
/// first 200, so that they stay within the 255 bytes a name may have.)
/// A save killed midway leaves its lock file for the next save of the file to take over.
///
/// Temporary files, and which ones a save removes:
/// - Where the file system offers unnamed temporary files (O_TMPFILE), the temporary has no name
///   until it is complete, then is linked in as ".veloran." + file name + "." + six letters or
///   digits + ".tmp" and at once renamed over the file. A save killed while writing leaves nothing.
/// - Elsewhere the temporary is created under that name and written there.
/// - Before it creates its temporary, a save records in the lock file, which it holds, the
///   temporary's name, its device and inode, and the first bytes of the content it is about to
///   write. A signature in the content alone could not tell ours apart: a data file begins with
///   its version tag, but a settings record, an INI or CSV text has no mark of its own, and a
///   copy of the user's own file would carry the same one. So the proof is the record: the next
///   save of the file removes the temporary a killed save left only when its name has our prefix
///   and suffix for this file, the record in the lock file names it, it is the same inode, and its
///   content begins as recorded (or with part of that, as a write cut short leaves it). Nothing
///   else is ever removed, whatever its name: a file that only looks like a temporary stays.
///
/// On any failure the old file is untouched and the temporary removed: OpenFailed when the old
/// file exists but cannot be read or is not a regular file (a folder, a FIFO, a device), or the
/// lock or the temporary cannot be created; ReadFailed when the old tail cannot be read;
/// WriteFailed when writing, flushing or renaming fails (such as a full disk); Busy when another
/// save of the file holds its lock for longer than kSaveLockWaitMs.
FileError ReplaceFileContent(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                             OldTail tail);

/// Reads the first out.size() bytes of the file at path into out. A path that is not a regular
/// file (a folder, a FIFO, a device) gives OpenFailed without waiting on it; a shorter file gives
/// TooShort. out is unchanged unless the result is None.
FileError ReadFixedRecord(const std::filesystem::path& path, std::span<std::uint8_t> out);

/// Reads the whole file at path into out, taking no more than limit bytes: a larger file gives
/// TooLarge without reading it, a path that is not a regular file (a folder, a FIFO, a device)
/// OpenFailed without waiting on it. out is unchanged unless the result is None.
FileError ReadWholeFile(const std::filesystem::path& path, std::uintmax_t limit, std::string& out);

/// Reads in until its end into out, reading no more than limit + 1 bytes: a longer stream gives
/// TooLarge (what follows is left unread), a read error ReadFailed. name is the name the failure
/// record gives it (such as "-" for standard input). out is unchanged unless the result is None.
FileError ReadWholeStream(std::istream& in, const std::string& name, std::uintmax_t limit,
                          std::string& out);

/// True when name is the form of name ReplaceFileContent gives a temporary of the file target
/// (".veloran." + target + "." + six letters or digits + ".tmp"). The form alone proves nothing:
/// a save removes such a file only when its lock record names it (see ReplaceFileContent).
bool IsTemporaryNameOf(const std::string& name, const std::string& target);

/// The name of the lock file that the saves of the file target hold (".veloran." + target +
/// ".lock").
std::string LockFileNameOf(const std::string& target);

/// True when name is the form of a temporary or lock file name of ReplaceFileContent, for any
/// file: a folder's listing leaves these to the saves.
bool IsSaveFileName(const std::string& name);

namespace testing {
/// Replaces the write(2) call of ReplaceFileContent (null: the system call), so tests can simulate
/// a full disk, a device that fails after N bytes or a save killed halfway.
void SetWriteFunction(std::function<ssize_t(int, const void*, std::size_t)> write);
/// False makes ReplaceFileContent use named temporaries, as on a file system without O_TMPFILE.
void SetUnnamedTemporaries(bool allowed);
/// The most a text read whole as a document or a list takes (a CSV channel list, a JSON
/// document): the largest real one is a few hundred kilobytes.
inline constexpr std::uintmax_t kMaxTextDocumentBytes = 16 * 1024 * 1024;

/// How long a save waits for the lock of its file (negative: kSaveLockWaitMs).
void SetLockWait(int milliseconds);
}  // namespace testing

}  // namespace veloran::model
