// The backup store: folder, names, content, listing and pruning.

#include "shell/backup_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <thread>
#include <vector>

#include "codec/message_ids.h"
#include "common/test_files.h"
#include "model/data_file.h"
#include "shell/sample_radio.h"

namespace veloran::shell {
namespace {

namespace fs = std::filesystem;

// A fixed day and hour with only minute and second varying, so names made from it sort in time
// order.
BackupTime At(int minute, int second = 0) {
    return BackupTime{2026, 12, 13, 10, minute, second};
}

// An absolute XDG data home wins; a relative one is ignored and falls back to home's .local/share.
// With neither, the folder is an empty path.
TEST(BackupFolderTest, DataHomeThenHomeElseNone) {
    struct Case {
        BackupEnv Env;
        fs::path Expected;
    };
    const Case cases[] = {
        {{"/data", "/home/u"}, "/data/veloran/backups"},
        {{"", "/home/u"}, "/home/u/.local/share/veloran/backups"},
        {{"relative", "/home/u"}, "/home/u/.local/share/veloran/backups"},
        {{"", ""}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BackupFolder(c.Env), c.Expected) << c.Env.XdgDataHome << "|" << c.Env.Home;
    }
}

TEST(BackupNameTest, NamesCarryTimeKindModelAndBandInSafeCharacters) {
    // The name joins date, hhmmss, kind, model, band and an optional sequence with underscores;
    // characters such as "/" and spaces are dropped from model and band.
    EXPECT_EQ(BackupFileName(BackupTime{2026, 12, 13, 10, 15, 0}, BackupKind::Read, "ZT515",
                             "400 - 470 MHz"),
              "2026-12-13_101500_read_ZT515_400-470MHz.dat");
    EXPECT_EQ(BackupFileName(BackupTime{2027, 1, 2, 3, 4, 5}, BackupKind::Written, "ZT5/15G",
                             "136 - 174 MHz", 3),
              "2027-01-02_030405_written_ZT515G_136-174MHz_3.dat");
    const auto parsed = ParseBackupFileName("2027-01-02_030405_written_ZT515G_136-174MHz_3.dat");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->Time, (BackupTime{2027, 1, 2, 3, 4, 5}));
    EXPECT_EQ(parsed->Kind, BackupKind::Written);
    EXPECT_EQ(parsed->Model, "ZT515G");
    EXPECT_EQ(parsed->Band, "136-174MHz");
    EXPECT_EQ(parsed->Sequence, 3);
    EXPECT_EQ(parsed->Time.Text(), "2027-01-02 03:04:05");
    // Rejected: no time prefix, an unknown kind, a four-digit time, a trailing .tmp, an empty
    // model and one part too many.
    for (const char* other :
         {"radio.dat", "2026-12-13_101500_copied_ZT515_x.dat", "2026-12-13_1015_read_ZT515_x.dat",
          "2026-12-13_101500_read_ZT515_x.dat.tmp", "2026-12-13_101500_read__x.dat",
          "2026-12-13_101500_read_ZT515_x_y.dat"}) {
        EXPECT_FALSE(ParseBackupFileName(other)) << other;
    }
}

TEST(BackupStoreTest, BackupIsTheDataFileSavingWritesAndLeavesTheDocumentAlone) {
    testfiles::ScratchDir dir;
    model::Document doc = SampleRadioDocument();
    doc.DocFileName = "radio.dat";
    const model::Document before = doc;
    // The backups sub-folder does not exist beforehand, yet the call succeeds and the file lands
    // inside it.
    const BackupResult result = KeepBackup(dir / "backups", BackupKind::Read, doc, At(15));
    ASSERT_EQ(result.Error, BackupError::None);
    EXPECT_EQ(result.Path.parent_path(), dir / "backups");
    EXPECT_EQ(
        result.Path.filename().string().rfind("2026-12-13_101500_read_" + doc.CurModel + "_", 0),
        0u);
    // Keeping a backup leaves the document's file name and modified state as they were.
    EXPECT_EQ(doc.DocFileName, before.DocFileName);
    EXPECT_TRUE(model::IsDocumentModified(doc) == model::IsDocumentModified(before));

    model::Document saved = doc;
    saved.DocFileName = (dir / "saved.dat").string();
    model::SilentReporter reporter;
    ASSERT_TRUE(model::SaveDocument(saved, reporter));
    // The backup's bytes equal an ordinary SaveDocument of the same document.
    EXPECT_EQ(testfiles::ReadBytes(result.Path), testfiles::ReadBytes(dir / "saved.dat"));
}

TEST(BackupStoreTest, SameSecondGetsASequenceAndListIsNewestFirst) {
    testfiles::ScratchDir dir;
    const model::Document doc = SampleRadioDocument();
    ASSERT_EQ(KeepBackup(dir.path(), BackupKind::Read, doc, At(1)).Error, BackupError::None);
    ASSERT_EQ(KeepBackup(dir.path(), BackupKind::Written, doc, At(2)).Error, BackupError::None);
    // Same second and kind as the backup before: that name is taken, so this one gets the suffix
    // _2, and the first lists with Sequence 1.
    const auto again = KeepBackup(dir.path(), BackupKind::Written, doc, At(2));
    ASSERT_EQ(again.Error, BackupError::None);
    EXPECT_NE(again.Path.filename().string().find("_2.dat"), std::string::npos);
    // A file with a name that is not a backup name is skipped by ListBackups and left in place.
    testfiles::WriteText(dir / "notes.txt", "mine");
    const auto list = ListBackups(dir.path());
    ASSERT_EQ(list.size(), 3u);
    // Newest first: the _2 backup, then the first one of that same second, then the read from
    // minute 1.
    EXPECT_EQ(list[0].Path, again.Path);
    EXPECT_EQ(list[1].Kind, BackupKind::Written);
    EXPECT_EQ(list[1].Sequence, 1);
    EXPECT_EQ(list[2].Kind, BackupKind::Read);
    EXPECT_TRUE(fs::exists(dir / "notes.txt"));
}

TEST(BackupStoreTest, JobsKeepingBackupsAtTheSameSecondNeverOverwriteOneAnother) {
    // Several radios written at once end in the same second: each backup takes a name of its
    // own, however the threads interleave.
    testfiles::ScratchDir dir;
    const model::Document doc = SampleRadioDocument();
    // 8 threads × 6 calls = 48 backups, all stamped with the same second.
    constexpr int kThreads = 8;
    constexpr int kEach = 6;
    std::vector<std::vector<BackupResult>> results(kThreads);
    {
        // The jthreads join when this block ends, so results are read only after every thread is
        // done.
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; i < kEach; ++i) {
                    results[static_cast<std::size_t>(t)].push_back(
                        KeepBackup(dir.path(), BackupKind::Written, doc, At(3)));
                }
            });
        }
    }
    std::set<fs::path> paths;
    for (const auto& thread : results) {
        for (const BackupResult& result : thread) {
            EXPECT_EQ(result.Error, BackupError::None);
            paths.insert(result.Path);
        }
    }
    // 48 distinct paths and 48 listed files mean no backup replaced another.
    EXPECT_EQ(paths.size(), static_cast<std::size_t>(kThreads * kEach));
    EXPECT_EQ(ListBackups(dir.path()).size(), static_cast<std::size_t>(kThreads * kEach));
    for (const fs::path& path : paths) {
        // Every file equals the first, so none was left partly written.
        EXPECT_EQ(testfiles::ReadBytes(path), testfiles::ReadBytes(*paths.begin())) << path;
    }
}

TEST(BackupStoreTest, OnlyTheNewestAreKeptAndOtherFilesSurvive) {
    testfiles::ScratchDir dir;
    const model::Document doc = SampleRadioDocument();
    testfiles::WriteText(dir / "radio.dat", "not a backup");
    for (int i = 0; i < 7; ++i) {
        // A keep limit of 5 over minutes 0 to 6 leaves minutes 2 to 6.
        ASSERT_EQ(KeepBackup(dir.path(), BackupKind::Read, doc, At(i), 5).Error, BackupError::None);
    }
    const auto list = ListBackups(dir.path());
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list.front().Time, At(6));
    EXPECT_EQ(list.back().Time, At(2));
    EXPECT_TRUE(fs::exists(dir / "radio.dat"));
}

/// Sets the time a file was written to `seconds` from now.
void WrittenAt(const fs::path& path, int seconds) {
    // Shifts the file's modification time relative to now; a negative value puts it in the past.
    fs::last_write_time(path, fs::file_time_type::clock::now() + std::chrono::seconds(seconds));
}

TEST(BackupStoreTest, TheBackupJustWrittenIsKeptWhateverTheOthersNamesSay) {
    testfiles::ScratchDir dir;
    const model::Document doc = SampleRadioDocument();
    // 150 backups whose names lie in the future (a wrong clock, or copied in), written before.
    std::vector<fs::path> future;
    for (int i = 0; i < 150; ++i) {
        // Minute i/60 and second i%60 give 150 distinct names in 2099, all later than the new
        // backup's name.
        const BackupTime time{2099, 1, 1, 0, i / 60, i % 60};
        future.push_back(dir / BackupFileName(time, BackupKind::Read, "ZT515", "400-470MHz"));
        testfiles::WriteText(future.back(), "old");
        // File 0 was written 1000 s ago and file 149 was written 851 s ago; the new backup,
        // written now, is the newest of all.
        WrittenAt(future.back(), -1000 + i);  // the later the name, the later written
    }
    const BackupResult result = KeepBackup(dir.path(), BackupKind::Read, doc, At(15));
    ASSERT_EQ(result.Error, BackupError::None);
    EXPECT_TRUE(fs::exists(result.Path));
    EXPECT_EQ(ListBackups(dir.path()).size(), static_cast<std::size_t>(kBackupsKept));
    // The newest written are kept: the new backup and the last 99 of the others.
    for (int i = 0; i < 150; ++i) {
        // Files 51 to 149 are 99 files, which with the new one makes the kBackupsKept checked
        // above.
        EXPECT_EQ(fs::exists(future[static_cast<std::size_t>(i)]), i >= 51) << i;
    }
    EXPECT_TRUE(result.UnknownNames.empty());
}

TEST(BackupStoreTest, PruningGoesByTheTimeWrittenAndKeepsTheSpareOne) {
    testfiles::ScratchDir dir;
    // Names in one order, times written in another.
    struct Backup {
        int Minute;
        int WrittenAgo;
        bool Kept;
    };
    // Written 10, 50, 20, 40 and 30 s ago. Keeping 3 keeps minutes 1, 3 and 5 and deletes 2 and 4
    // along with their companion files.
    const Backup backups[] = {
        {1, 10, true}, {2, 50, false}, {3, 20, true}, {4, 40, false}, {5, 30, true},
    };
    std::vector<fs::path> paths;
    for (const Backup& b : backups) {
        paths.push_back(dir / BackupFileName(At(b.Minute), BackupKind::Written, "ZT515", "x"));
        testfiles::WriteText(paths.back(), "backup");
        testfiles::WriteText(model::CompanionFileName(paths.back()), "test data");
        WrittenAt(paths.back(), -b.WrittenAgo);
    }
    // The result lists the names pruning did not understand; it is empty because only backups and
    // their companions are present.
    EXPECT_TRUE(PruneBackups(dir.path(), 3).empty());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(fs::exists(paths[i]), backups[i].Kept) << i;
        EXPECT_EQ(fs::exists(model::CompanionFileName(paths[i])), backups[i].Kept) << i;
    }
    // The spare one stays even when it is the oldest written; it counts as one of those kept.
    PruneBackups(dir.path(), 2, paths[4]);
    EXPECT_EQ(ListBackups(dir.path()).size(), 2u);
    EXPECT_TRUE(fs::exists(paths[4]));
    EXPECT_TRUE(fs::exists(paths[0]));
    // Even with a limit of 0, the spare stays.
    PruneBackups(dir.path(), 0, paths[4]);
    EXPECT_EQ(ListBackups(dir.path()).size(), 1u);
    EXPECT_TRUE(fs::exists(paths[4]));
}

TEST(BackupStoreTest, NamesPruningDoesNotUnderstandAreLeftAloneAndReported) {
    testfiles::ScratchDir dir;
    const model::Document doc = SampleRadioDocument();
    const std::vector<std::string> foreign = {
        "2026-12-13_101500_read_ZT515_x_y.dat",  // one part too many
        "2026-12-13_101500_read_ZT515_x.dat~",  "notes.txt", "readme.md", "radio.ted",
    };
    for (const auto& name : foreign) {
        testfiles::WriteText(dir / name, "mine");
    }
    fs::create_directories(dir / "old");
    // Understood: a backup's companion file, a save's lock file.
    testfiles::WriteText(dir / "2026-12-13_100000_read_ZT515_x.ted", "test data");
    testfiles::WriteText(dir / ".veloran.radio.dat.lock", "");
    // A limit of 1 makes pruning walk the folder and gather the names it does not understand.
    const BackupResult result = KeepBackup(dir.path(), BackupKind::Read, doc, At(15), 1);
    ASSERT_EQ(result.Error, BackupError::None);
    // Unknown names come back sorted, including the sub-folder "old".
    std::vector<std::string> expected = foreign;
    expected.push_back("old");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(result.UnknownNames, expected);
    for (const auto& name : foreign) {
        EXPECT_EQ(testfiles::ReadText(dir / name), "mine") << name;
    }

    model::RecordingReporter reporter;
    ReportUnknownBackupNames(result, reporter);
    ASSERT_EQ(reporter.Shown.size(), 1u);
    EXPECT_EQ(reporter.Shown[0].FirstId(), msg::BackupNamesUnknown);
    EXPECT_EQ(reporter.Shown[0].Icon, model::Icon::Warning);
    std::string names;  // the folder and the names, the message's two values
    for (const std::string& value : reporter.Literals()) {
        names += value + "\n";
    }
    EXPECT_NE(names.find(dir.path().string()), std::string::npos) << names;
    EXPECT_NE(names.find("notes.txt"), std::string::npos) << names;
    // Six unknown names; five are shown, with the total in parentheses.
    EXPECT_NE(names.find("(6)"), std::string::npos) << names;  // five of six names shown

    model::RecordingReporter quiet;
    // A result with no unknown names shows nothing.
    ReportUnknownBackupNames(BackupResult{}, quiet);
    EXPECT_TRUE(quiet.Shown.empty());
}

TEST(BackupStoreTest, FailuresAreReportedNotThrown) {
    testfiles::ScratchDir dir;
    const model::Document doc = SampleRadioDocument();
    // An empty folder path gives NoFolder.
    EXPECT_EQ(KeepBackup({}, BackupKind::Read, doc).Error, BackupError::NoFolder);
    testfiles::WriteText(dir / "file", "x");
    // The folder cannot be made under a regular file, so the result is FolderFailed.
    EXPECT_EQ(KeepBackup(dir / "file" / "backups", BackupKind::Read, doc).Error,
              BackupError::FolderFailed);
    fs::create_directories(dir / "locked");
    // Read and execute only, so nothing can be written; root ignores these bits, so the check runs
    // only for other users.
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    if (::geteuid() != 0) {
        EXPECT_EQ(KeepBackup(dir / "locked", BackupKind::Read, doc).Error,
                  BackupError::WriteFailed);
    }
    // A missing folder lists as empty rather than failing.
    EXPECT_TRUE(ListBackups(dir / "missing").empty());
}

}  // namespace
}  // namespace veloran::shell
