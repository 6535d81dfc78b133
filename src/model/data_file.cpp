#include "model/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace veloran::model {

namespace {

/// Closes a descriptor on scope exit.
class Fd {
  public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    int release() {
        int fd = m_fd;
        m_fd = -1;
        return fd;
    }

  private:
    int m_fd;
};

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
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

}  // namespace

FileError WriteRecordFile(const std::filesystem::path& path, const RadioImage& image) {
    // Carry over whatever the old file holds past the record: records are written in place.
    std::vector<std::uint8_t> tail;
    mode_t mode = 0644;
    {
        Fd old(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        if (old.get() >= 0) {
            struct stat st {};
            if (::fstat(old.get(), &st) == 0) {
                mode = st.st_mode & 07777;
                if (st.st_size > static_cast<off_t>(RadioData::kSize)) {
                    tail.resize(static_cast<std::size_t>(st.st_size) - RadioData::kSize);
                    if (::lseek(old.get(), static_cast<off_t>(RadioData::kSize), SEEK_SET) < 0 ||
                        ReadUpTo(old.get(), tail.data(), tail.size()) !=
                            static_cast<ssize_t>(tail.size())) {
                        return FileError::ReadFailed;
                    }
                }
            }
        }
    }

    const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : ".";
    std::string tmpl = (dir / ("." + path.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    Fd tmp(::mkostemp(name.data(), O_CLOEXEC));
    if (tmp.get() < 0) {
        return FileError::OpenFailed;
    }
    const bool written = WriteAll(tmp.get(), image.data(), image.size()) &&
                         WriteAll(tmp.get(), tail.data(), tail.size()) &&
                         ::fchmod(tmp.get(), mode) == 0 && ::fsync(tmp.get()) == 0 &&
                         ::close(tmp.release()) == 0;
    if (!written || ::rename(name.data(), path.c_str()) != 0) {
        ::unlink(name.data());
        return FileError::WriteFailed;
    }
    // Make the rename itself durable.
    Fd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.get() >= 0) {
        ::fsync(dirFd.get());
    }
    return FileError::None;
}

FileError ReadRecordFile(const std::filesystem::path& path, RadioImage& image) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        return FileError::OpenFailed;
    }
    RadioImage buffer{};
    ssize_t n = ReadUpTo(fd.get(), buffer.data(), buffer.size());
    if (n < 0) {
        return FileError::ReadFailed;
    }
    if (static_cast<std::size_t>(n) < buffer.size()) {
        return FileError::TooShort;
    }
    image = buffer;
    return FileError::None;
}

bool SaveDocument(Document& doc, Reporter& reporter) {
    SyncSavedImage(doc);
    if (WriteRecordFile(doc.DocFileName, ToFileImage(doc.saved)) != FileError::None) {
        reporter.Show(Message::Numbered(kMsgFileError, Icon::Critical));
        return false;
    }
    doc.DocUntitled = false;
    return true;
}

}  // namespace veloran::model
