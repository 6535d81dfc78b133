// Replacing a file whole: no temporary file survives a save, not even a killed one, and reading
// never waits on something that is not a regular file.

#include "model/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "common/test_files.h"

namespace veloran::model {
namespace {

namespace fs = std::filesystem;
using testfiles::ReadBytes;
using testfiles::ScratchDir;
using testfiles::WriteBytes;

std::set<std::string> Names(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

bool FolderHasUnnamedTemporaries(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

/// Named temporaries only while it lives, as on a file system without O_TMPFILE.
class NamedTemporariesOnly {
  public:
    NamedTemporariesOnly() { testing::SetUnnamedTemporaries(false); }
    ~NamedTemporariesOnly() { testing::SetUnnamedTemporaries(true); }
};

/// Starts a save of path in a child process that is killed by its first write.
void KilledSave(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        testing::SetWriteFunction([](int, const void*, std::size_t) -> ssize_t {
            ::raise(SIGKILL);
            return -1;
        });
        ReplaceFileContent(path, bytes, OldTail::Drop);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

TEST(ReplaceFileContent, LeavesNoTemporaryFileAfterASave) {
    ScratchDir dir;
    const auto path = dir / "doc.dat";
    WriteBytes(path, std::vector<std::uint8_t>(300, 0x11));
    for (bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed temporaries" : "named temporaries");
        testing::SetUnnamedTemporaries(unnamed);
        const std::vector<std::uint8_t> bytes(100, unnamed ? 0x22 : 0x33);
        EXPECT_EQ(ReplaceFileContent(path, bytes, OldTail::Keep), FileError::None);
        auto expected = bytes;
        expected.resize(300, 0x11);
        EXPECT_EQ(ReadBytes(path), expected);
        EXPECT_EQ(Names(dir.path()), std::set<std::string>{"doc.dat"});
    }
    testing::SetUnnamedTemporaries(true);
}

TEST(ReplaceFileContent, KilledSaveLeavesNothingWhereTheFileSystemHasUnnamedFiles) {
    ScratchDir dir;
    if (!FolderHasUnnamedTemporaries(dir.path())) {
        GTEST_SKIP() << "the scratch folder's file system has no O_TMPFILE";
    }
    const auto path = dir / "doc.dat";
    const std::vector<std::uint8_t> old(200, 0x44);
    WriteBytes(path, old);
    KilledSave(path, std::vector<std::uint8_t>(200, 0x55));
    EXPECT_EQ(Names(dir.path()), std::set<std::string>{"doc.dat"});
    EXPECT_EQ(ReadBytes(path), old);
}

TEST(ReplaceFileContent, NextSaveRemovesTheTemporaryOfAKilledSave) {
    ScratchDir dir;
    NamedTemporariesOnly named;
    const auto path = dir / "doc.dat";
    const std::vector<std::uint8_t> old(200, 0x44);
    WriteBytes(path, old);
    KilledSave(path, std::vector<std::uint8_t>(200, 0x55));
    const auto left = Names(dir.path());
    ASSERT_EQ(left.size(), 2u);
    const std::string temporary =
        *std::find_if(left.begin(), left.end(), [](const auto& name) { return name != "doc.dat"; });
    EXPECT_TRUE(IsTemporaryNameOf(temporary, "doc.dat")) << temporary;
    EXPECT_EQ(ReadBytes(path), old);

    const std::vector<std::uint8_t> bytes(200, 0x66);
    EXPECT_EQ(ReplaceFileContent(path, bytes, OldTail::Drop), FileError::None);
    EXPECT_EQ(Names(dir.path()), std::set<std::string>{"doc.dat"});
    EXPECT_EQ(ReadBytes(path), bytes);
}

TEST(ReplaceFileContent, KeepsFilesThatAreNotItsOwnStaleTemporaries) {
    ScratchDir dir;
    const auto path = dir / "doc.dat";
    WriteBytes(path, {1});
    const std::vector<std::string> kept = {
        ".doc.dat.AbC12",     // five characters, not six
        ".doc.dat.AbC-23",    // not a letter or digit
        ".other.dat.AbC123",  // another document's
        "doc.dat.AbC123",     // no leading point
        ".doc.dat.InUse1",    // locked by a save in progress
    };
    for (const auto& name : kept) {
        WriteBytes(dir / name, {2});
    }
    WriteBytes(dir / ".doc.dat.Stale9", {3});
    const int inUse = ::open((dir / ".doc.dat.InUse1").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(inUse, 0);
    ASSERT_EQ(::flock(inUse, LOCK_EX), 0);

    for (bool unnamed : {true, false}) {
        testing::SetUnnamedTemporaries(unnamed);
        EXPECT_EQ(ReplaceFileContent(path, std::vector<std::uint8_t>{9}, OldTail::Drop),
                  FileError::None);
    }
    testing::SetUnnamedTemporaries(true);
    ::close(inUse);
    std::set<std::string> expected(kept.begin(), kept.end());
    expected.insert("doc.dat");
    EXPECT_EQ(Names(dir.path()), expected);
}

TEST(FileIo, FifoAndFolderAreRefusedWithoutWaiting) {
    ScratchDir dir;
    const auto fifo = dir / "pipe.dat";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto folder = dir / "folder.dat";
    fs::create_directories(folder);
    for (const auto& path : {fifo, folder}) {
        SCOPED_TRACE(path.string());
        std::vector<std::uint8_t> out(4, 0xAB);
        EXPECT_EQ(ReadFixedRecord(path, out), FileError::OpenFailed);
        EXPECT_EQ(out, std::vector<std::uint8_t>(4, 0xAB));
        EXPECT_EQ(ReplaceFileContent(path, out, OldTail::Keep), FileError::OpenFailed);
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"folder.dat", "pipe.dat"}));
}

TEST(FileIo, TemporaryNamesAreRecognised) {
    EXPECT_TRUE(IsTemporaryNameOf(".a.dat.x1Y2z3", "a.dat"));
    EXPECT_FALSE(IsTemporaryNameOf(".a.dat.x1Y2z", "a.dat"));
    EXPECT_FALSE(IsTemporaryNameOf(".a.dat.x1Y2z34", "a.dat"));
    EXPECT_FALSE(IsTemporaryNameOf(".b.dat.x1Y2z3", "a.dat"));
    EXPECT_FALSE(IsTemporaryNameOf("xa.dat.x1Y2z3", "a.dat"));
    EXPECT_FALSE(IsTemporaryNameOf(".a.datxx1Y2z3", "a.dat"));
}

}  // namespace
}  // namespace veloran::model
