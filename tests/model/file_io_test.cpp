// Replacing a file whole: no temporary file survives a save, not even a killed one, a save
// removes no file it cannot prove its own, saves of one file take turns, and reading never waits
// on something that is not a regular file.

#include "model/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/test_files.h"

namespace veloran::model {
namespace {

namespace fs = std::filesystem;
using testfiles::ReadBytes;
using testfiles::ScratchDir;
using testfiles::WriteBytes;

// Returns the folder's entries as a set, so that listings compare regardless of order.
std::set<std::string> Names(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

bool FolderHasUnnamedTemporaries(const fs::path& dir) {
    // Probes for O_TMPFILE support by creating an unnamed file and closing it at once; such a file
    // disappears when closed without being linked, so the probe leaves nothing behind.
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
    // Holding this object in scope forces named temporaries, and its destructor restores unnamed
    // ones even when an assertion leaves the test early.
    NamedTemporariesOnly() { testing::SetUnnamedTemporaries(false); }
    ~NamedTemporariesOnly() { testing::SetUnnamedTemporaries(true); }
};

/// Starts a save of path in a child process that is killed by its first write, after writing
/// `written` bytes of it.
void KilledSave(const fs::path& path, const std::vector<std::uint8_t>& bytes,
                std::size_t written = 0) {
    // The save runs in a forked child so that the kill ends only the child, and the parent can
    // then examine what the save left behind.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The replacement write optionally passes the first `written` bytes to the real write,
        // then kills the process, so the return below is never reached.
        testing::SetWriteFunction([written](int fd, const void* data, std::size_t) -> ssize_t {
            if (written > 0) {
                [[maybe_unused]] auto ignored = ::write(fd, data, written);
            }
            ::raise(SIGKILL);
            return -1;
        });
        ReplaceFileContent(path, bytes, OldTail::Drop);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Confirms that the child died by SIGKILL in the middle of its save, so the leftovers examined
    // come from a killed save.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

TEST(ReplaceFileContent, LeavesNoTemporaryFileAfterASave) {
    ScratchDir dir;
    const auto path = dir / "doc.dat";
    WriteBytes(path, std::vector<std::uint8_t>(300, 0x11));
    for (bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed temporaries" : "named temporaries");
        testing::SetUnnamedTemporaries(unnamed);
        // Each round uses its own fill byte, so the result of the second round differs from that
        // of the first.
        const std::vector<std::uint8_t> bytes(100, unnamed ? 0x22 : 0x33);
        EXPECT_EQ(ReplaceFileContent(path, bytes, OldTail::Keep), FileError::None);
        // With Keep the 100 new bytes replace the first 100 of the file, bytes 100 to 299 keep
        // their old 0x11, and the file stays 300 bytes long.
        auto expected = bytes;
        expected.resize(300, 0x11);
        EXPECT_EQ(ReadBytes(path), expected);
        // Neither the temporary nor the lock file remains after a successful save.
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
    // Only the lock file of the killed save, which the next save takes over and removes.
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"doc.dat", LockFileNameOf("doc.dat")}));
    // The killed save's unnamed temporary was never linked, so the file keeps its old content.
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(ReplaceFileContent(path, std::vector<std::uint8_t>(9, 0x66), OldTail::Drop),
              FileError::None);
    EXPECT_EQ(Names(dir.path()), std::set<std::string>{"doc.dat"});
}

TEST(ReplaceFileContent, NextSaveRemovesTheTemporaryOfAKilledSave) {
    // Killed before its first byte, and after part of its content; a name with a space.
    for (const std::string file : {"doc.dat", "my radio.dat"}) {
        for (std::size_t written : {0u, 20u}) {
            SCOPED_TRACE(file + " " + std::to_string(written));
            ScratchDir dir;
            NamedTemporariesOnly named;
            const auto path = dir / file;
            const std::vector<std::uint8_t> old(200, 0x44);
            WriteBytes(path, old);
            KilledSave(path, std::vector<std::uint8_t>(200, 0x55), written);
            auto left = Names(dir.path());
            // Three names are left: the file, the lock file and one named temporary.
            ASSERT_EQ(left.size(), 3u);
            EXPECT_EQ(left.erase(file), 1u);
            EXPECT_EQ(left.erase(LockFileNameOf(file)), 1u);
            EXPECT_TRUE(IsTemporaryNameOf(*left.begin(), file)) << *left.begin();
            EXPECT_EQ(ReadBytes(path), old);

            const std::vector<std::uint8_t> bytes(200, 0x66);
            // The next save removes the temporary that the killed save left in the recognised
            // form, along with the lock file.
            EXPECT_EQ(ReplaceFileContent(path, bytes, OldTail::Drop), FileError::None);
            EXPECT_EQ(Names(dir.path()), std::set<std::string>{file});
            EXPECT_EQ(ReadBytes(path), bytes);
        }
    }
}

/// The temporary that a killed save left in dir (named temporaries), or an empty name.
std::string LeftTemporary(const fs::path& dir) {
    for (const auto& name : Names(dir)) {
        if (IsTemporaryNameOf(name, "doc.dat")) {
            return name;
        }
    }
    return {};
}

TEST(ReplaceFileContent, RemovesNoFileItCannotProveItsOwn) {
    ScratchDir dir;
    const auto path = dir / "doc.dat";
    WriteBytes(path, {1});
    // Every name here is only similar to a temporary of doc.dat; after saves with both kinds of
    // temporaries, all of them must remain with their content.
    const std::vector<std::string> kept = {
        ".doc.dat.backup",  // the form of temporaries of earlier versions: anyone's file
        ".doc.dat.ABCDEF",
        ".doc.dat.old123",
        ".doc.dat.keepme",
        ".doc.dat.AbC12",
        "doc.dat.AbC123",
        ".veloran.doc.dat.Ab12Cd.tmp",    // our form, but no save of ours recorded it
        ".veloran.other.dat.Ab12Cd.tmp",  // another file's
        ".veloran.doc.dat.tmp",
        ".veloran.doc.dat.Ab12Cd.tmp.keep",
    };
    for (const auto& name : kept) {
        testfiles::WriteText(dir / name, "precious");
    }
    for (bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed temporaries" : "named temporaries");
        testing::SetUnnamedTemporaries(unnamed);
        EXPECT_EQ(ReplaceFileContent(path, std::vector<std::uint8_t>{9}, OldTail::Drop),
                  FileError::None);
    }
    testing::SetUnnamedTemporaries(true);
    std::set<std::string> expected(kept.begin(), kept.end());
    expected.insert("doc.dat");
    EXPECT_EQ(Names(dir.path()), expected);
    for (const auto& name : kept) {
        EXPECT_EQ(testfiles::ReadText(dir / name), "precious") << name;
    }
}

TEST(ReplaceFileContent, KeepsARecordedTemporaryThatIsNoLongerWhatTheSaveWrote) {
    struct Case {
        const char* What;
        std::function<void(const fs::path&)> Change;
    };
    // A temporary left by a killed save is removed only while it is still what that save wrote.
    // Each case changes its content, its inode or its type, and each time the next save leaves it
    // in place.
    const Case cases[] = {
        {"written over in place",
         [](const fs::path& file) {
             // Same inode with new content.
             const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(::write(fd, "precious", 8), 8);
             ::close(fd);
         }},
        {"replaced by another file of that name",
         [](const fs::path& file) {
             // The same bytes as the killed save wrote, in another inode: made while the old one
             // still exists, so that its number cannot come back.
             WriteBytes(file.string() + ".new", std::vector<std::uint8_t>(10, 0x55));
             fs::rename(file.string() + ".new", file);
         }},
        {"a folder now",
         [](const fs::path& file) {
             // The name now belongs to a folder.
             fs::remove(file);
             fs::create_directory(file);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        ScratchDir dir;
        NamedTemporariesOnly named;
        const auto path = dir / "doc.dat";
        WriteBytes(path, std::vector<std::uint8_t>(200, 0x44));
        KilledSave(path, std::vector<std::uint8_t>(200, 0x55), 10);
        const std::string temporary = LeftTemporary(dir.path());
        ASSERT_FALSE(temporary.empty());
        c.Change(dir / temporary);
        EXPECT_EQ(ReplaceFileContent(path, std::vector<std::uint8_t>{9}, OldTail::Drop),
                  FileError::None);
        EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"doc.dat", temporary}));
    }
}

TEST(ReplaceFileContent, WaitsForAnotherSaveOfTheFileThenSaysItIsBusy) {
    ScratchDir dir;
    const auto path = dir / "doc.dat";
    const std::vector<std::uint8_t> old(50, 0x44);
    WriteBytes(path, old);
    const auto lockPath = dir / LockFileNameOf("doc.dat");
    // Holding an exclusive flock on the lock file here stands in for another save of the same
    // file.
    const int held = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // A short lock wait makes both kinds of save give up with Busy while the lock is held.
    testing::SetLockWait(50);
    for (bool unnamed : {true, false}) {
        testing::SetUnnamedTemporaries(unnamed);
        EXPECT_EQ(ReplaceFileContent(path, std::vector<std::uint8_t>(50, 0x55), OldTail::Drop),
                  FileError::Busy);
    }
    testing::SetUnnamedTemporaries(true);
    // A busy save changes nothing: the file keeps its content, and the lock file, still held here,
    // stays.
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"doc.dat", LockFileNameOf("doc.dat")}));

    // Released within the wait: the save goes ahead.
    testing::SetLockWait(-1);
    // Closing the descriptor releases the flock, letting the waiting save go ahead and afterwards
    // remove the lock file.
    std::thread release([held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ::close(held);
    });
    const std::vector<std::uint8_t> bytes(50, 0x66);
    EXPECT_EQ(ReplaceFileContent(path, bytes, OldTail::Drop), FileError::None);
    release.join();
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_EQ(Names(dir.path()), std::set<std::string>{"doc.dat"});
}

TEST(ReplaceFileContent, ALockFileThatIsNotOursIsUsedButNeitherWrittenNorRemoved) {
    ScratchDir dir;
    const auto path = dir / "doc.dat";
    // A lock file made by someone else with content "mine" is locked by the saves but never
    // written to or removed.
    testfiles::WriteText(dir / LockFileNameOf("doc.dat"), "mine");
    for (bool unnamed : {true, false}) {
        testing::SetUnnamedTemporaries(unnamed);
        EXPECT_EQ(ReplaceFileContent(path, std::vector<std::uint8_t>{7}, OldTail::Drop),
                  FileError::None);
    }
    testing::SetUnnamedTemporaries(true);
    EXPECT_EQ(ReadBytes(path), std::vector<std::uint8_t>{7});
    EXPECT_EQ(testfiles::ReadText(dir / LockFileNameOf("doc.dat")), "mine");
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"doc.dat", LockFileNameOf("doc.dat")}));
}

TEST(ReplaceFileContent, ConcurrentSavesOfOneFileAllSucceedInTurn) {
    ScratchDir dir;
    const auto path = dir / "doc.dat";
    WriteBytes(path, std::vector<std::uint8_t>(300, 0x11));
    testfiles::WriteText(dir / ".doc.dat.ABCDEF", "precious");
    constexpr int kSavers = 3;
    constexpr int kSaves = 300;
    // Each saver writes its own content; a child's exit status counts its failed saves.
    std::vector<pid_t> children;
    for (int saver = 0; saver < kSavers; ++saver) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saver 0 uses named temporaries and the others unnamed ones, so both kinds compete
            // for the same file.
            testing::SetUnnamedTemporaries(saver != 0);  // both kinds of temporaries at once
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            int failed = 0;
            // Each saver writes 100 + saver bytes of value saver, so the final file shows which
            // saver wrote last and whether any other save mixed in.
            const std::vector<std::uint8_t> bytes(100 + saver, static_cast<std::uint8_t>(saver));
            for (int i = 0; i < kSaves && std::chrono::steady_clock::now() < deadline; ++i) {
                // Saves alternate between Keep and Drop, so the tail after the last save's bytes
                // varies.
                const OldTail tail = i % 2 == 0 ? OldTail::Keep : OldTail::Drop;
                if (ReplaceFileContent(path, bytes, tail) != FileError::None) {
                    ++failed;
                }
            }
            ::_exit(std::min(failed, 100));
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "failed saves";
    }
    const auto final = ReadBytes(path);
    ASSERT_GE(final.size(), 100u);
    // The first byte names the last saver, and all of its 100 + saver bytes must match that byte.
    const std::uint8_t saver = final.front();
    ASSERT_LT(saver, kSavers);
    // The saver's bytes, then whatever tail the file held before that save.
    EXPECT_TRUE(std::all_of(final.begin(), final.begin() + 100 + saver,
                            [saver](std::uint8_t b) { return b == saver; }));
    // The unrelated name ".doc.dat.ABCDEF" survives all the saves with its content.
    EXPECT_EQ(testfiles::ReadText(dir / ".doc.dat.ABCDEF"), "precious");
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"doc.dat", ".doc.dat.ABCDEF"}));
}

TEST(FileIo, FifoAndFolderAreRefusedWithoutWaiting) {
    ScratchDir dir;
    const auto fifo = dir / "pipe.dat";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto folder = dir / "folder.dat";
    fs::create_directories(folder);
    // A FIFO would block a reader waiting for a writer. Both the FIFO and the folder are refused
    // with OpenFailed, the read buffer stays 0xAB, and nothing new appears in the folder.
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

TEST(FileIo, TemporaryAndLockNamesAreRecognised) {
    // A temporary name is ".veloran.", the file name, ".", exactly six letters or digits and
    // ".tmp"; five or seven characters, another file name, a dash, or a missing leading dot or
    // suffix all fail.
    EXPECT_TRUE(IsTemporaryNameOf(".veloran.a.dat.x1Y2z3.tmp", "a.dat"));
    for (const char* other :
         {".veloran.a.dat.x1Y2z.tmp", ".veloran.a.dat.x1Y2z34.tmp", ".veloran.b.dat.x1Y2z3.tmp",
          ".veloran.a.dat.x1-2z3.tmp", "veloran.a.dat.x1Y2z3.tmp", ".veloran.a.dat.x1Y2z3",
          ".veloran.a.datxx1Y2z3.tmp", ".a.dat.x1Y2z3", ".veloran.a.dat.lock"}) {
        EXPECT_FALSE(IsTemporaryNameOf(other, "a.dat")) << other;
    }
    EXPECT_EQ(LockFileNameOf("a.dat"), ".veloran.a.dat.lock");
    for (const char* ours : {".veloran.a.dat.x1Y2z3.tmp", ".veloran.a.dat.lock"}) {
        // IsSaveFileName accepts both the temporary form and the lock form without being told the
        // file name.
        EXPECT_TRUE(IsSaveFileName(ours)) << ours;
    }
    for (const char* other : {".a.dat.x1Y2z3", ".veloran..lock", ".veloran.a.dat.x1Y2z.tmp",
                              "a.dat", ".veloran.a.dat.x1Y2z3.tmp~"}) {
        EXPECT_FALSE(IsSaveFileName(other)) << other;
    }
    // A name too long for the prefix and suffix is cut, and the names stay within 255 bytes.
    const std::string longName(250, 'n');
    EXPECT_LE(LockFileNameOf(longName).size(), 255u);
    ScratchDir dir;
    EXPECT_EQ(ReplaceFileContent(dir / longName, std::vector<std::uint8_t>{1}, OldTail::Drop),
              FileError::None);
    EXPECT_EQ(Names(dir.path()), std::set<std::string>{longName});
}

}  // namespace
}  // namespace veloran::model
