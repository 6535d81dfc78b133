#include "model/file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <string>
#include <system_error>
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
            return false;  // no progress: treat as a full device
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

/// Removes the named temporaries of target left in dir by saves that were killed. A save in
/// progress holds a lock on its temporary, so only unlocked ones go.
void RemoveStaleTemporaries(const std::filesystem::path& dir, const std::string& target) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!IsTemporaryNameOf(name, target)) {
            continue;
        }
        Fd candidate(::open(it->path().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW));
        struct stat st {};
        if (candidate.get() < 0 || ::fstat(candidate.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
            ::flock(candidate.get(), LOCK_EX | LOCK_NB) != 0) {
            continue;
        }
        ::unlink(it->path().c_str());
    }
}

/// A name for a temporary of target that nothing in dir has yet (at the time of asking).
std::filesystem::path TemporaryName(const std::filesystem::path& dir, const std::string& target) {
    static constexpr char kChars[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof(kChars) - 2);
    std::string suffix(6, 'A');
    for (char& c : suffix) {
        c = kChars[pick(random)];
    }
    std::string name = ".";
    name += target;
    name += '.';
    name += suffix;
    return dir / name;
}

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

/// Gives the complete unnamed temporary fd a name in dir; empty when that is not possible.
std::filesystem::path LinkUnnamed(int fd, const std::filesystem::path& dir,
                                  const std::string& target) {
    const std::string procPath = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::filesystem::path name = TemporaryName(dir, target);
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

/// Creates a named temporary in dir, locked; -1 when none can be created.
int CreateNamed(const std::filesystem::path& dir, const std::string& target,
                std::filesystem::path& name) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        name = TemporaryName(dir, target);
        const int fd =
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            ::flock(fd, LOCK_EX);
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
}  // namespace testing

bool IsTemporaryNameOf(const std::string& name, const std::string& target) {
    // "." + target + "." + six letters or digits
    const std::size_t size = target.size() + 8;
    return name.size() == size && name[0] == '.' && name.compare(1, target.size(), target) == 0 &&
           name[target.size() + 1] == '.' && std::all_of(name.end() - 6, name.end(), IsNameChar);
}

FileError ReplaceFileContent(const std::filesystem::path& requested,
                             std::span<const std::uint8_t> bytes, OldTail keepTail) {
    const std::filesystem::path path = ResolveTarget(requested);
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

    const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : ".";
    const std::string target = path.filename().string();
    const struct stat* old = haveOld ? &oldStat : nullptr;
    RemoveStaleTemporaries(dir, target);

    if (UnnamedTemporariesAllowed()) {
        Fd tmp(::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
        if (tmp.get() >= 0) {
            // Locked so that another save's clean-up leaves it alone once it has a name.
            ::flock(tmp.get(), LOCK_EX);
            if (!FillTemporary(tmp.get(), bytes, tail, old, mode)) {
                return FileError::WriteFailed;  // nothing was ever named
            }
            const std::filesystem::path name = LinkUnnamed(tmp.get(), dir, target);
            if (!name.empty()) {
                const bool closed = tmp.Close();
                if (!closed) {
                    ::unlink(name.c_str());
                    return FileError::WriteFailed;
                }
                return MoveIntoPlace(name, path, dir) ? FileError::None : FileError::WriteFailed;
            }
            // The file system made the file but cannot name it: write a named one instead.
        }
    }

    std::filesystem::path name;
    Fd tmp(CreateNamed(dir, target, name));
    if (tmp.get() < 0) {
        return FileError::OpenFailed;
    }
    if (!FillTemporary(tmp.get(), bytes, tail, old, mode) || !tmp.Close()) {
        ::unlink(name.c_str());
        return FileError::WriteFailed;
    }
    return MoveIntoPlace(name, path, dir) ? FileError::None : FileError::WriteFailed;
}

FileError ReadFixedRecord(const std::filesystem::path& path, std::span<std::uint8_t> out) {
    struct stat st {};
    Fd fd(OpenRegularForReading(path, st));
    if (fd.get() < 0) {
        return FileError::OpenFailed;
    }
    std::vector<std::uint8_t> buffer(out.size());
    ssize_t n = ReadUpTo(fd.get(), buffer.data(), buffer.size());
    if (n < 0) {
        return FileError::ReadFailed;
    }
    if (static_cast<std::size_t>(n) < buffer.size()) {
        return FileError::TooShort;
    }
    std::copy(buffer.begin(), buffer.end(), out.begin());
    return FileError::None;
}

}  // namespace veloran::model
