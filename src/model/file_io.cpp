#include "model/file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <istream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace veloran::model {

namespace {

std::function<ssize_t(int, const void*, std::size_t)>& WriteFunction() {
    static std::function<ssize_t(int, const void*, std::size_t)> write;
    return write;
}

bool& UnnamedTemporariesAllowed() {
    static bool allowed = true;
    return allowed;
}

int& LockWaitMs() {
    static int wait = kSaveLockWaitMs;
    return wait;
}

constexpr const char* kSavePrefix = ".veloran.";
constexpr const char* kTemporarySuffix = ".tmp";
constexpr const char* kLockSuffix = ".lock";
constexpr std::size_t kRandomChars = 6;
constexpr std::size_t kLongestNamePart = 200;
/// How many of the content's first bytes the lock record keeps as the temporary's signature.
constexpr std::size_t kHeadSize = 16;
/// The first line of a lock file of ours.
constexpr const char* kLockHeader = "veloran save lock 1\n";

FileFailure& Failure() {
    thread_local FileFailure failure;
    return failure;
}

/// Records the outcome of an operation on path; errorNumber is errno as the failure left it.
FileError Note(FileError error, const std::filesystem::path& path, int errorNumber) {
    FileFailure failure;
    if (error != FileError::None) {
        failure.Error = error;
        failure.Path = path;
        failure.ErrorNumber = errorNumber;
        struct stat st {};
        failure.NotRegular = error == FileError::OpenFailed && ::stat(path.c_str(), &st) == 0 &&
                             !S_ISREG(st.st_mode);
    }
    Failure() = std::move(failure);
    return error;
}

FileError NoteTooLarge(const std::filesystem::path& path, std::uintmax_t size,
                       std::uintmax_t limit) {
    FileFailure failure;
    failure.Error = FileError::TooLarge;
    failure.Path = path;
    failure.Size = size;
    failure.Limit = limit;
    Failure() = std::move(failure);
    return FileError::TooLarge;
}

ssize_t DoWrite(int fd, const void* data, std::size_t size) {
    const auto& write = WriteFunction();
    return write ? write(fd, data, size) : ::write(fd, data, size);
}

/// Closes a descriptor on scope exit.
class Fd {
  public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() { Close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    /// Closes now; false when close reports an error (a late write error on some file systems).
    bool Close() {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

  private:
    int m_fd;
};

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = DoWrite(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;  // no progress: treat as a full device
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

/// Reads up to size bytes; returns the count read, or -1 on error.
ssize_t ReadUpTo(int fd, std::uint8_t* data, std::size_t size) {
    std::size_t total = 0;
    while (total < size) {
        ssize_t n = ::read(fd, data + total, size - total);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        if (n == 0) {
            break;
        }
        total += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(total);
}

/// Opens path for reading without blocking on a FIFO or a device, and accepts only a regular
/// file: -1 (errno set) otherwise. st receives the file's status.
int OpenRegularForReading(const std::filesystem::path& path, struct stat& st) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return -1;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    // Reads of a regular file never wait anyway; clear the flag for clarity of later reads.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

/// Where the write goes: a symbolic link is followed to the file it names.
std::filesystem::path ResolveTarget(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_symlink(path, ec)) {
        auto target = std::filesystem::weakly_canonical(path, ec);
        if (!ec) {
            return target;
        }
    }
    return path;
}

bool IsNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

/// The part of the file's name that the names of its lock and temporaries carry.
std::string NamePart(const std::string& target) {
    return target.substr(0, kLongestNamePart);
}

bool StartsWith(const std::string& text, const std::string& start) {
    return text.size() >= start.size() && text.compare(0, start.size(), start) == 0;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

/// A name for a temporary of target (not checked against the folder: creation is exclusive).
std::string TemporaryName(const std::string& target) {
    static constexpr char kChars[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // One generator per thread: saves and backups of several radio jobs run at once.
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof(kChars) - 2);
    std::string name = kSavePrefix;
    name += NamePart(target);
    name += '.';
    for (std::size_t i = 0; i < kRandomChars; ++i) {
        name += kChars[pick(random)];
    }
    name += kTemporarySuffix;
    return name;
}

std::string Hex(std::span<const std::uint8_t> bytes) {
    std::string text;
    for (std::uint8_t b : bytes) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", b);
        text += pair;
    }
    return text;
}

/// What a lock file records of the temporary of the save that holds (or last held) it.
struct LockRecord {
    std::string Temporary;  ///< the temporary's name in the folder
    dev_t Device = 0;
    ino_t Inode = 0;
    std::string Head;  ///< the first bytes of its content, in hex
};

std::string RecordText(const LockRecord& record) {
    std::ostringstream text;
    text << kLockHeader << "temporary " << record.Temporary << '\n'
         << "file " << record.Device << ' ' << record.Inode << '\n'
         << "head " << record.Head << '\n';
    return text.str();
}

/// The record of a lock file's text; nothing unless the text is exactly one of ours.
std::optional<LockRecord> ParseRecord(const std::string& text) {
    std::istringstream in(text);
    std::string header;
    std::string temporary;
    std::string file;
    std::string head;
    if (!std::getline(in, header) || header + '\n' != kLockHeader || !std::getline(in, temporary) ||
        !std::getline(in, file) || !std::getline(in, head) ||
        !StartsWith(temporary, "temporary ") || !StartsWith(head, "head ")) {
        return std::nullopt;
    }
    LockRecord record;
    record.Temporary = temporary.substr(10);
    record.Head = head.substr(5);
    unsigned long long device = 0;
    unsigned long long inode = 0;
    char end = 0;
    if (std::sscanf(file.c_str(), "file %llu %llu%c", &device, &inode, &end) != 2) {
        return std::nullopt;
    }
    record.Device = static_cast<dev_t>(device);
    record.Inode = static_cast<ino_t>(inode);
    return record;
}

/// The whole text of a small file open at fd (up to 4096 bytes); nothing when it cannot be read.
std::optional<std::string> ReadSmall(int fd) {
    std::string text(4096, '\0');
    const ssize_t n = ::pread(fd, text.data(), text.size(), 0);
    if (n < 0) {
        return std::nullopt;
    }
    text.resize(static_cast<std::size_t>(n));
    return text;
}

/// The lock that the saves of one file take turns with (see ReplaceFileContent).
class SaveLock {
  public:
    SaveLock() = default;
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;
    ~SaveLock() {
        if (m_fd >= 0 && m_ours) {
            // Still holding the lock: whoever waits on this inode sees it gone and starts over.
            ::unlink(m_path.c_str());
        }
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }

    /// Takes the lock of target in dir, waiting up to the lock wait for another save.
    FileError Acquire(const std::filesystem::path& dir, const std::string& target) {
        m_path = dir / LockFileNameOf(target);
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(LockWaitMs());
        for (;;) {
            bool created = false;
            const FileError opened = Open(created);
            if (opened != FileError::None) {
                return opened;
            }
            if (m_fd < 0) {
                // Removed between our look and our open: look again.
                if (std::chrono::steady_clock::now() >= deadline) {
                    return FileError::Busy;
                }
                continue;
            }
            while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
                if (errno != EWOULDBLOCK && errno != EINTR) {
                    Drop();
                    return FileError::OpenFailed;
                }
                if (std::chrono::steady_clock::now() >= deadline) {
                    Drop();
                    return FileError::Busy;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            // The lock counts only while the name still leads to this inode: the last holder may
            // have removed it while we waited.
            struct stat held {};
            struct stat named {};
            if (::fstat(m_fd, &held) == 0 && ::stat(m_path.c_str(), &named) == 0 &&
                held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
                Claim(created);
                return FileError::None;
            }
            Drop();
        }
    }

    /// Removes the temporary that the lock file records, if a save killed midway left it (see
    /// ReplaceFileContent for when a file counts as ours).
    void RemoveRecordedTemporary(const std::filesystem::path& dir, const std::string& target) {
        if (!m_ours) {
            return;
        }
        const auto text = ReadSmall(m_fd);
        const auto record = text ? ParseRecord(*text) : std::nullopt;
        if (!record || !IsTemporaryNameOf(record->Temporary, target)) {
            return;
        }
        const std::filesystem::path name = dir / record->Temporary;
        Fd candidate(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW));
        struct stat st {};
        if (candidate.get() < 0 || ::fstat(candidate.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
            st.st_dev != record->Device || st.st_ino != record->Inode) {
            return;
        }
        std::vector<std::uint8_t> head(kHeadSize + 1);
        const ssize_t n = ReadUpTo(candidate.get(), head.data(), head.size());
        if (n < 0) {
            return;
        }
        // The recorded head is the whole content when that was shorter than kHeadSize; then the
        // file may not be longer. Either way what it holds must begin as recorded.
        const std::size_t recorded = record->Head.size() / 2;
        const auto size = static_cast<std::size_t>(n);
        if (recorded < kHeadSize && size > recorded) {
            return;
        }
        const std::string content = Hex(std::span(head.data(), std::min(size, kHeadSize)));
        if (!StartsWith(record->Head, content)) {
            return;  // not what that save wrote
        }
        ::unlink(name.c_str());
    }

    /// Records the temporary that this save is about to put under name (see ReplaceFileContent).
    void Record(const std::string& name, const struct stat& st, std::span<const std::uint8_t> bytes,
                const std::vector<std::uint8_t>& tail) {
        if (!m_ours) {
            return;
        }
        std::vector<std::uint8_t> head(
            bytes.begin(),
            bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), kHeadSize)));
        for (std::size_t i = 0; head.size() < kHeadSize && i < tail.size(); ++i) {
            head.push_back(tail[i]);
        }
        Write(RecordText(LockRecord{name, st.st_dev, st.st_ino, Hex(head)}));
    }

  private:
    /// Opens the lock file, creating it when there is none (created tells). m_fd stays -1 when it
    /// vanished between the two opens.
    FileError Open(bool& created) {
        m_fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (m_fd >= 0) {
            created = true;
            return FileError::None;
        }
        if (errno != EEXIST) {
            return FileError::OpenFailed;
        }
        m_fd = ::open(m_path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (m_fd < 0 && errno == EACCES) {
            // Another user's lock in a shared folder: good for taking turns, though not ours.
            m_fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        }
        if (m_fd >= 0) {
            struct stat st {};
            if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
                Drop();
                return FileError::OpenFailed;
            }
            return FileError::None;
        }
        return errno == ENOENT ? FileError::None : FileError::OpenFailed;
    }

    /// Decides whether the lock file held is ours to write and remove: one we created, an empty
    /// one, or one holding our record; another file of that name is only taken turns with.
    void Claim(bool created) {
        const auto text = ReadSmall(m_fd);
        m_ours = text && (created || text->empty() || StartsWith(*text, kLockHeader)) &&
                 (::fcntl(m_fd, F_GETFL) & O_ACCMODE) == O_RDWR;
        if (m_ours && (created || text->empty())) {
            Write(kLockHeader);
        }
    }

    void Write(const std::string& text) {
        if (::pwrite(m_fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()) ||
            ::ftruncate(m_fd, static_cast<off_t>(text.size())) != 0) {
            // A record that cannot be written proves nothing: clear it so no one trusts a part.
            [[maybe_unused]] int ignored = ::ftruncate(m_fd, 0);
        }
    }

    void Drop() {
        ::close(m_fd);
        m_fd = -1;
    }

    std::filesystem::path m_path;
    int m_fd = -1;
    bool m_ours = false;
};

/// Writes the whole new content into fd and flushes it to disk.
bool FillTemporary(int fd, std::span<const std::uint8_t> bytes,
                   const std::vector<std::uint8_t>& tail, const struct stat* old, mode_t mode) {
    if (old != nullptr) {
        // Best effort: keep the owner when we may (running as another user is allowed to fail).
        [[maybe_unused]] int ignored = ::fchown(fd, old->st_uid, old->st_gid);
    }
    return WriteAll(fd, bytes.data(), bytes.size()) && WriteAll(fd, tail.data(), tail.size()) &&
           ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
}

/// Gives the complete unnamed temporary fd a name in dir, recorded in lock first; empty when that
/// is not possible.
std::filesystem::path LinkUnnamed(int fd, const std::filesystem::path& dir,
                                  const std::string& target, SaveLock& lock,
                                  std::span<const std::uint8_t> bytes,
                                  const std::vector<std::uint8_t>& tail) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        return {};
    }
    const std::string procPath = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string leaf = TemporaryName(target);
        const std::filesystem::path name = dir / leaf;
        lock.Record(leaf, st, bytes, tail);
        if (::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            return name;
        }
        if (errno == EEXIST) {
            continue;
        }
        // Without /proc, AT_EMPTY_PATH does the same where the process may use it.
        if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) {
            return name;
        }
        if (errno != EEXIST) {
            return {};
        }
    }
    return {};
}

/// Creates a named temporary in dir and records it in lock; -1 when none can be created.
int CreateNamed(const std::filesystem::path& dir, const std::string& target,
                std::filesystem::path& name, SaveLock& lock, std::span<const std::uint8_t> bytes,
                const std::vector<std::uint8_t>& tail) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string leaf = TemporaryName(target);
        name = dir / leaf;
        const int fd =
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            struct stat st {};
            if (::fstat(fd, &st) == 0) {
                lock.Record(leaf, st, bytes, tail);
            }
            return fd;
        }
        if (errno != EEXIST) {
            return -1;
        }
    }
    return -1;
}

/// Puts the complete temporary name in place of path and flushes the folder; removes it on
/// failure.
bool MoveIntoPlace(const std::filesystem::path& name, const std::filesystem::path& path,
                   const std::filesystem::path& dir) {
    if (::rename(name.c_str(), path.c_str()) != 0) {
        ::unlink(name.c_str());
        return false;
    }
    Fd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.get() >= 0) {
        ::fsync(dirFd.get());
    }
    return true;
}

}  // namespace

namespace testing {
void SetWriteFunction(std::function<ssize_t(int, const void*, std::size_t)> write) {
    WriteFunction() = std::move(write);
}
void SetUnnamedTemporaries(bool allowed) {
    UnnamedTemporariesAllowed() = allowed;
}
void SetLockWait(int milliseconds) {
    LockWaitMs() = milliseconds < 0 ? kSaveLockWaitMs : milliseconds;
}
}  // namespace testing

bool IsTemporaryNameOf(const std::string& name, const std::string& target) {
    const std::string start = kSavePrefix + NamePart(target) + '.';
    const std::string end = kTemporarySuffix;
    return name.size() == start.size() + kRandomChars + end.size() && StartsWith(name, start) &&
           EndsWith(name, end) &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(start.size()),
                       name.end() - static_cast<std::ptrdiff_t>(end.size()), IsNameChar);
}

std::string LockFileNameOf(const std::string& target) {
    return kSavePrefix + NamePart(target) + kLockSuffix;
}

bool IsSaveFileName(const std::string& name) {
    const std::string prefix = kSavePrefix;
    if (!StartsWith(name, prefix)) {
        return false;
    }
    if (EndsWith(name, kLockSuffix)) {
        return name.size() > prefix.size() + std::string(kLockSuffix).size();
    }
    const std::string end = kTemporarySuffix;
    const std::size_t tail = 1 + kRandomChars + end.size();  // "." + six + ".tmp"
    if (name.size() <= prefix.size() + tail || !EndsWith(name, end)) {
        return false;
    }
    const std::string target = name.substr(prefix.size(), name.size() - prefix.size() - tail);
    return IsTemporaryNameOf(name, target);
}

namespace {

FileError ReplaceContent(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                         OldTail keepTail) {
    const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : ".";
    const std::string target = path.filename().string();

    // Held until this function returns, after the rename.
    SaveLock lock;
    if (const FileError locked = lock.Acquire(dir, target); locked != FileError::None) {
        return locked;
    }
    lock.RemoveRecordedTemporary(dir, target);

    std::vector<std::uint8_t> tail;
    mode_t mode = 0644;
    bool haveOld = false;
    struct stat oldStat {};
    {
        Fd old(OpenRegularForReading(path, oldStat));
        if (old.get() < 0) {
            // Only a file that does not exist yet may be created; any other failure would lose
            // the old file's tail or replace something that is not a regular file.
            if (errno != ENOENT) {
                return FileError::OpenFailed;
            }
        } else {
            haveOld = true;
            mode = oldStat.st_mode & 07777;
            const auto oldSize = static_cast<std::size_t>(oldStat.st_size);
            if (keepTail == OldTail::Keep && oldSize > bytes.size()) {
                tail.resize(oldSize - bytes.size());
                if (::lseek(old.get(), static_cast<off_t>(bytes.size()), SEEK_SET) < 0 ||
                    ReadUpTo(old.get(), tail.data(), tail.size()) !=
                        static_cast<ssize_t>(tail.size())) {
                    return FileError::ReadFailed;
                }
            }
        }
    }
    const struct stat* old = haveOld ? &oldStat : nullptr;

    if (UnnamedTemporariesAllowed()) {
        Fd tmp(::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
        if (tmp.get() >= 0) {
            if (!FillTemporary(tmp.get(), bytes, tail, old, mode)) {
                return FileError::WriteFailed;  // nothing was ever named
            }
            const std::filesystem::path name =
                LinkUnnamed(tmp.get(), dir, target, lock, bytes, tail);
            if (!name.empty()) {
                if (!tmp.Close()) {
                    ::unlink(name.c_str());
                    return FileError::WriteFailed;
                }
                return MoveIntoPlace(name, path, dir) ? FileError::None : FileError::WriteFailed;
            }
            // The file system made the file but cannot name it: write a named one instead.
        }
    }

    std::filesystem::path name;
    Fd tmp(CreateNamed(dir, target, name, lock, bytes, tail));
    if (tmp.get() < 0) {
        return FileError::OpenFailed;
    }
    if (!FillTemporary(tmp.get(), bytes, tail, old, mode) || !tmp.Close()) {
        ::unlink(name.c_str());
        return FileError::WriteFailed;
    }
    return MoveIntoPlace(name, path, dir) ? FileError::None : FileError::WriteFailed;
}

}  // namespace

const FileFailure& LastFileFailure() {
    return Failure();
}

void NoteFileFailure(const FileFailure& failure) {
    Failure() = failure.Error == FileError::None ? FileFailure{} : failure;
}

FileError ReplaceFileContent(const std::filesystem::path& requested,
                             std::span<const std::uint8_t> bytes, OldTail keepTail) {
    const std::filesystem::path path = ResolveTarget(requested);
    errno = 0;
    const FileError result = ReplaceContent(path, bytes, keepTail);
    return Note(result, path, errno);
}

FileError ReadFixedRecord(const std::filesystem::path& path, std::span<std::uint8_t> out) {
    struct stat st {};
    Fd fd(OpenRegularForReading(path, st));
    if (fd.get() < 0) {
        return Note(FileError::OpenFailed, path, errno);
    }
    std::vector<std::uint8_t> buffer(out.size());
    ssize_t n = ReadUpTo(fd.get(), buffer.data(), buffer.size());
    if (n < 0) {
        return Note(FileError::ReadFailed, path, errno);
    }
    if (static_cast<std::size_t>(n) < buffer.size()) {
        Note(FileError::TooShort, path, 0);
        Failure().Size = static_cast<std::size_t>(n);
        Failure().Limit = buffer.size();
        return FileError::TooShort;
    }
    std::copy(buffer.begin(), buffer.end(), out.begin());
    return Note(FileError::None, path, 0);
}

FileError ReadWholeFile(const std::filesystem::path& path, std::uintmax_t limit, std::string& out) {
    struct stat st {};
    Fd fd(OpenRegularForReading(path, st));
    if (fd.get() < 0) {
        return Note(FileError::OpenFailed, path, errno);
    }
    const auto size = static_cast<std::uintmax_t>(st.st_size);
    if (size > limit) {
        return NoteTooLarge(path, size, limit);
    }
    // One byte more than the limit allows tells a file that grew past it since fstat.
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    std::size_t total = 0;
    for (;;) {
        const ssize_t n = ReadUpTo(fd.get(), reinterpret_cast<std::uint8_t*>(text.data()) + total,
                                   text.size() - total);
        if (n < 0) {
            return Note(FileError::ReadFailed, path, errno);
        }
        total += static_cast<std::size_t>(n);
        if (total > limit) {
            return NoteTooLarge(path, 0, limit);
        }
        if (total < text.size()) {
            break;
        }
        text.resize(std::min<std::uintmax_t>(text.size() * 2, limit + 1));
    }
    text.resize(total);
    out = std::move(text);
    return Note(FileError::None, path, 0);
}

FileError ReadWholeStream(std::istream& in, const std::string& name, std::uintmax_t limit,
                          std::string& out) {
    constexpr std::size_t kChunk = 64 * 1024;
    std::string text;
    std::vector<char> chunk(kChunk);
    while (text.size() <= limit) {
        const std::uintmax_t wanted = std::min<std::uintmax_t>(kChunk, limit + 1 - text.size());
        errno = 0;
        in.read(chunk.data(), static_cast<std::streamsize>(wanted));
        text.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
        if (in.bad()) {
            return Note(FileError::ReadFailed, name, errno);
        }
        if (!in) {
            break;  // the end
        }
    }
    if (text.size() > limit) {
        return NoteTooLarge(name, 0, limit);
    }
    out = std::move(text);
    return Note(FileError::None, name, 0);
}

}  // namespace veloran::model
