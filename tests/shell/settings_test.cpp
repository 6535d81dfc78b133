// The settings records and mysetup.ini, in the installation or in the user's folder.

#include "shell/settings.h"

#include <gtest/gtest.h>

#include "channels/habits.h"
#include "common/test_files.h"

namespace veloran::shell {
namespace {

using testfiles::ReadText;
using testfiles::ScratchDir;
using testfiles::WriteText;

// The fixture gives the root a V200 program folder and a language folder. It leaves the user
// folder dir/user uncreated and the copy not installed, so by default writes stay in the
// installation. WriteRecord puts bytes straight into the program folder as the installation's copy
// of a record.
struct SettingsFixture : ::testing::Test {
    void SetUp() override {
        std::filesystem::create_directories(dir / "root" / "V200");
        std::filesystem::create_directories(dir / "root" / "language");
        folders = SettingsFolders{dir / "root", dir / "root" / "V200", dir / "user"};
    }
    void WriteRecord(std::string_view name, std::string_view bytes) {
        WriteText(folders.Program / name, bytes);
    }

    ScratchDir dir;
    SettingsFolders folders;
};

// Sticky bits (4 bytes of kSettingFileName) and batch flags (21 bytes of kBatchFunFileName) are
// read together. If either file is missing or short, both fall back: sticky bits all zero, batch
// flags all set, ReadOk false. Longer files are read from their leading bytes only.
TEST_F(SettingsFixture, StickyBitsAndBatchFlagsFallBackTogether) {
    struct Case {
        const char* Name;
        std::optional<std::string> Setting;
        std::optional<std::string> Batch;
        bool ReadOk;
    };
    // One byte per batch flag. The "batch short" case shows that 20 bytes are not enough.
    const std::string fullBatch(21, '\0');
    const Case cases[] = {
        {"both read", std::string("\1\0\1\0", 4), fullBatch, true},
        {"batch missing", std::string("\1\0\1\0", 4), std::nullopt, false},
        {"setting missing", std::nullopt, fullBatch, false},
        {"setting short", std::string("\1\1\1", 3), fullBatch, false},
        {"batch short", std::string("\1\0\1\0", 4), std::string(20, '\0'), false},
        {"longer files read their record", std::string("\1\0\1\0xx", 6), fullBatch + "tail", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Both files are removed before each case so that no case sees the files of the one
        // before.
        std::filesystem::remove(folders.Program / kSettingFileName);
        std::filesystem::remove(folders.Program / kBatchFunFileName);
        if (c.Setting) {
            WriteRecord(kSettingFileName, *c.Setting);
        }
        if (c.Batch) {
            WriteRecord(kBatchFunFileName, *c.Batch);
        }
        const StickyAndBatch read = ReadStickyAndBatch(folders);
        EXPECT_EQ(read.ReadOk, c.ReadOk);
        if (c.ReadOk) {
            // The bytes 1,0,1,0 become the four sticky bits in order, and 21 zero bytes give
            // cleared flags.
            EXPECT_EQ(read.Sticky, (StickyFeatureBits{1, 0, 1, 0}));
            EXPECT_EQ(read.Batch, BatchFlags{});
        } else {
            EXPECT_EQ(read.Sticky, StickyFeatureBits{});
            BatchFlags allSet;
            allSet.fill(1);
            EXPECT_EQ(read.Batch, allSet);
        }
    }
}

// Habits are five signed 16-bit little-endian words, 10 bytes in all. For example -2 is FE FF, 300
// (0x012C) is 2C 01 and 32767 is FF 7F. A missing file or a 9-byte file gives default Habits.
TEST_F(SettingsFixture, HabitsAreFiveLittleEndianWords) {
    EXPECT_EQ(ReadHabits(folders), Habits{});
    const Habits habits{1, -2, 300, 0, 32767};
    ASSERT_TRUE(WriteHabits(folders, habits));
    EXPECT_EQ(ReadText(folders.Program / kHabitFileName),
              std::string("\x01\x00\xFE\xFF\x2C\x01\x00\x00\xFF\x7F", 10));
    EXPECT_EQ(ReadHabits(folders), habits);
    WriteRecord(kHabitFileName, std::string(9, '\1'));
    EXPECT_EQ(ReadHabits(folders), Habits{});
}

// A write replaces only the record's leading bytes. The sticky write over "abcdEXTRA" turns "abcd"
// into 1,1,0,1 and keeps "EXTRA". The 21-byte batch write over 25 'x' bytes keeps the last four.
// Flags 0 and 20 set give a 1 byte at each end of the record.
TEST_F(SettingsFixture, RecordsAreWrittenAtOffsetZeroKeepingLongerFiles) {
    WriteRecord(kSettingFileName, "abcdEXTRA");
    ASSERT_TRUE(WriteStickyFeatureBits(folders, {1, 1, 0, 1}));
    EXPECT_EQ(ReadText(folders.Program / kSettingFileName), std::string("\1\1\0\1EXTRA", 9));
    WriteRecord(kBatchFunFileName, std::string(25, 'x'));
    BatchFlags some{};
    some[0] = some[20] = true;
    ASSERT_TRUE(channels::WriteBatchFlags(BatchFlagsWritePath(folders), some));
    EXPECT_EQ(ReadText(folders.Program / kBatchFunFileName),
              std::string("\1") + std::string(19, '\0') + "\1xxxx");
    EXPECT_EQ(ReadStickyAndBatch(folders).Batch, some);
}

// AreaNo is read from the [language] section of root/language/mysetup.ini, and the cases show 1 to
// 64 kept. Anything else gives 1: 0, 65, a non-number, another section, an empty file or no file.
TEST_F(SettingsFixture, AreaNoIsOneWhenAbsentOrOutOfRange) {
    struct Case {
        const char* Text;
        int Area;
    };
    const Case cases[] = {
        {"[language]\nAreaNo=7\n", 7},
        {"[language]\nAreaNo=64\n", 64},
        {"[language]\nAreaNo=65\n", 1},
        {"[language]\nAreaNo=0\n", 1},
        {"[language]\nAreaNo=x\n", 1},
        {"[other]\nAreaNo=5\n", 1},
        {"", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        WriteText(folders.Root / "language" / "mysetup.ini", c.Text);
        EXPECT_EQ(ReadAreaNo(folders), c.Area);
    }
    std::filesystem::remove(folders.Root / "language" / "mysetup.ini");
    EXPECT_EQ(ReadAreaNo(folders), 1);
}

// Only 1 or 2 is taken from CurrentLanguage. The value 3, or no key at all, returns the fallback
// argument.
TEST_F(SettingsFixture, InstallationLanguageIsOneOrTwoElseTheFallback) {
    const auto mysetup = folders.Root / "language" / "mysetup.ini";
    WriteText(mysetup, "[language]\nCurrentLanguage=2\n");
    EXPECT_EQ(ReadInstallationLanguage(folders, 1), 2);
    WriteText(mysetup, "[language]\nCurrentLanguage=3\n");
    EXPECT_EQ(ReadInstallationLanguage(folders, 1), 1);
    WriteText(mysetup, "[language]\n");
    EXPECT_EQ(ReadInstallationLanguage(folders, 2), 2);
}

// Both the language and program folders are made read-only (0555), yet the writes succeed by going
// to the user folder. There, mysetup.ini starts as a copy of the shipped one, comment included,
// with only comPort changed, and the sticky record holds its 4 bytes. Write permission is put back
// before the checks so the scratch tree can still be emptied.
TEST_F(SettingsFixture, ReadOnlyInstallationWritesToTheUserFolder) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind root";
    }
    WriteText(folders.Root / "language" / "mysetup.ini", "; shipped\n[language]\ncomPort=1\n");
    std::filesystem::permissions(folders.Root / "language", std::filesystem::perms(0555));
    std::filesystem::permissions(folders.Program, std::filesystem::perms(0555));
    EXPECT_TRUE(WriteMySetupValue(folders, kKeyComPort, 4));
    EXPECT_TRUE(WriteStickyFeatureBits(folders, {1, 0, 0, 0}));
    std::filesystem::permissions(folders.Root / "language", std::filesystem::perms(0755));
    std::filesystem::permissions(folders.Program, std::filesystem::perms(0755));
    EXPECT_EQ(ReadText(folders.UserConfig / "mysetup.ini"), "; shipped\n[language]\ncomPort=4\n");
    EXPECT_EQ(ReadText(folders.Root / "language" / "mysetup.ini"),
              "; shipped\n[language]\ncomPort=1\n");
    EXPECT_EQ(ReadText(folders.UserConfig / kSettingFileName), std::string("\1\0\0\0", 4));
}

TEST_F(SettingsFixture, UnusableInstallationFolderRoutesRecordsToTheUserFolder) {
    // A program folder that cannot take files (here: it does not exist) sends the writable
    // records to the user's folder, and they are read back from there.
    folders.Program = dir / "root" / "V999";
    const Habits habits{5, 4, 3, 2, 1};
    ASSERT_TRUE(WriteHabits(folders, habits));
    // The habits land in the user folder and are read back from there, not from the missing
    // program folder.
    EXPECT_TRUE(std::filesystem::exists(folders.UserConfig / kHabitFileName));
    EXPECT_EQ(ReadHabits(folders), habits);
}

// For a writable copy that is not installed, mysetup.ini is edited in place and the user folder is
// never even created.
TEST_F(SettingsFixture, WritableInstallationKeepsItsOwnFiles) {
    WriteText(folders.Root / "language" / "mysetup.ini", "[language]\ncomPort=1\n");
    EXPECT_TRUE(WriteMySetupValue(folders, kKeyComPort, 2));
    EXPECT_EQ(ReadMySetup(folders).comPort, 2);
    EXPECT_FALSE(std::filesystem::exists(folders.UserConfig));
}

TEST_F(SettingsFixture, InstalledCopyIsNeverWrittenEvenWhenItCouldBe) {
    // An installed copy whose folders allow writing (as they do for root) still sends every write
    // to the user's folder; its own files are the defaults the user's copies start from.
    const std::string shipped = "; shipped\n[language]\nIsFirstRun=1\ncomPort=1\nAreaNo=3\n";
    const Habits shippedHabits{7, 0, 0, 0, 0};
    WriteText(folders.Root / "language" / "mysetup.ini", shipped);
    WriteRecord(kHabitFileName, std::string("\x07\0\0\0\0\0\0\0\0\0", 10));
    WriteText(folders.Root / kInstalledMarkerFileName, "");
    // Only the Installed flag is checked on the result of For. The test then sets the flag on its
    // own folders, which keep the scratch user folder.
    const auto found = SettingsFolders::For(folders.Root, folders.Program);
    ASSERT_TRUE(found.Installed);
    folders.Installed = true;

    // Before any write, reads come from the installation: habit word 7 and AreaNo 3.
    EXPECT_EQ(ReadHabits(folders), shippedHabits);  // nothing of the user's yet
    EXPECT_EQ(ReadAreaNo(folders), 3);
    EXPECT_TRUE(WriteMySetupValue(folders, kKeyIsFirstRun, 0));
    EXPECT_TRUE(WriteMySetupText(folders, kKeyComDevice, "/dev/ttyUSB0"));
    EXPECT_TRUE(WriteStickyFeatureBits(folders, {0, 0, 1, 0}));
    EXPECT_TRUE(channels::WriteBatchFlags(BatchFlagsWritePath(folders), BatchFlags{}));
    const Habits habits{1, 2, 3, 4, 5};
    EXPECT_TRUE(WriteHabits(folders, habits));

    EXPECT_EQ(ReadText(folders.Root / "language" / "mysetup.ini"), shipped);
    for (const auto name : {kSettingFileName, kBatchFunFileName}) {
        EXPECT_FALSE(std::filesystem::exists(folders.Program / name)) << name;
        EXPECT_TRUE(std::filesystem::exists(folders.UserConfig / name)) << name;
    }
    EXPECT_EQ(ReadText(folders.Program / kHabitFileName).substr(0, 1), "\x07");
    // The user's mysetup.ini keeps the shipped lines in order, changes IsFirstRun in place and
    // appends the new comDevice key at the end of the section.
    EXPECT_EQ(ReadText(folders.UserConfig / "mysetup.ini"),
              "; shipped\n[language]\nIsFirstRun=0\ncomPort=1\nAreaNo=3\ncomDevice=/dev/ttyUSB0\n");
    const MySetup setup = ReadMySetup(folders);
    EXPECT_EQ(setup.IsFirstRun, 0);
    EXPECT_EQ(setup.comDevice, "/dev/ttyUSB0");
    EXPECT_EQ(ReadHabits(folders), habits);
    EXPECT_TRUE(ReadStickyAndBatch(folders).ReadOk);
}

TEST_F(SettingsFixture, InstalledCopySeedsTheUsersRecordsFromItsOwn) {
    // The user's first copy of a record starts as the installation's, as mysetup.ini does: the
    // bytes a write leaves alone (here a tail past the record) carry over.
    WriteText(folders.Root / kInstalledMarkerFileName, "");
    folders.Installed = true;
    WriteRecord(kSettingFileName, std::string("\0\0\0\0tail", 8));
    WriteRecord(kBatchFunFileName, std::string(21, '\1') + "tail");
    WriteRecord(kHabitFileName, std::string(10, '\0') + "tail");
    ASSERT_TRUE(WriteStickyFeatureBits(folders, {0, 0, 0, 1}));
    BatchFlags flags{};
    flags[3] = true;
    ASSERT_TRUE(channels::WriteBatchFlags(BatchFlagsWritePath(folders), flags));
    ASSERT_TRUE(WriteHabits(folders, Habits{-1, 0, 0, 0, 0}));
    // Each user record is seeded from the installation's file and then overwritten at its start.
    // Sticky byte 3 becomes 1. The 21 batch bytes, all 1 in the seed, are replaced so that only
    // flag 3 stays set. Habit word -1 becomes FF FF. The "tail" survives in all three.
    EXPECT_EQ(ReadText(folders.UserConfig / kSettingFileName), std::string("\0\0\0\1tail", 8));
    EXPECT_EQ(ReadText(folders.UserConfig / kBatchFunFileName),
              std::string("\0\0\0\1", 4) + std::string(17, '\0') + "tail");
    EXPECT_EQ(ReadText(folders.UserConfig / kHabitFileName),
              std::string("\xFF\xFF", 2) + std::string(8, '\0') + "tail");
    // The installation keeps its own.
    EXPECT_EQ(ReadText(folders.Program / kSettingFileName), std::string("\0\0\0\0tail", 8));
}

// WriteMissingBatchFlags returns true in each case. It writes when the record is missing or short:
// the 5-byte file is fully covered, leaving 21 bytes. A readable 21-byte record is left untouched.
TEST_F(SettingsFixture, MissingBatchFlagsAreWrittenOnlyWhenNoneCanBeRead) {
    BatchFlags flags{};
    flags[0] = true;
    struct Case {
        const char* Name;
        std::optional<std::string> Present;
        std::string After;
    };
    const std::string shipped(21, '\1');
    const Case cases[] = {
        {"missing", std::nullopt, std::string("\1") + std::string(20, '\0')},
        {"short", std::string(5, '\1'), std::string("\1") + std::string(20, '\0')},
        {"readable", shipped, shipped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove(folders.Program / kBatchFunFileName);
        if (c.Present) {
            WriteRecord(kBatchFunFileName, *c.Present);
        }
        EXPECT_TRUE(WriteMissingBatchFlags(folders, flags));
        EXPECT_EQ(ReadText(folders.Program / kBatchFunFileName), c.After);
    }
}

TEST_F(SettingsFixture, InstalledCopyIsNotWrittenByReadingAMissingRecord) {
    // Opening a record that exists nowhere creates it empty (channels::ReadHabits does so that
    // the next write has a file to replace); for an installed copy that file is the user's.
    WriteText(folders.Root / kInstalledMarkerFileName, "");
    folders.Installed = true;
    // For an installed copy, the read path of a record that exists nowhere is the user-folder path
    // a write would use. The empty file channels::ReadHabits creates therefore lands there and
    // gives UseOffset false.
    const auto path = folders.ReadPath(folders.Program, kHabitFileName);
    EXPECT_EQ(path, folders.WritePath(folders.Program, kHabitFileName));
    EXPECT_EQ(channels::ReadHabits(path).UseOffset, false);
    EXPECT_FALSE(std::filesystem::exists(folders.Program / kHabitFileName));
    // Once the installation has a copy and the user none, the installation's is read.
    WriteRecord(kHabitFileName, std::string(10, '\xFF'));
    std::filesystem::remove(folders.UserConfig / kHabitFileName);
    EXPECT_TRUE(channels::ReadHabits(folders.ReadPath(folders.Program, kHabitFileName)).UseOffset);
}

TEST_F(SettingsFixture, InstalledCopyWithoutUserFolderRefusesWrites) {
    // No HOME and no XDG_CONFIG_HOME: the writes fail rather than fall back to the installation.
    WriteText(folders.Root / "language" / "mysetup.ini", "[language]\ncomPort=1\n");
    folders.Installed = true;
    folders.UserConfig.clear();
    EXPECT_FALSE(WriteMySetupValue(folders, kKeyComPort, 2));
    EXPECT_FALSE(WriteStickyFeatureBits(folders, {1, 1, 1, 1}));
    EXPECT_FALSE(WriteHabits(folders, Habits{1, 1, 1, 1, 1}));
    // Nothing reaches the installation: mysetup.ini is unchanged and no record file appears in
    // Program.
    EXPECT_EQ(ReadText(folders.Root / "language" / "mysetup.ini"), "[language]\ncomPort=1\n");
    EXPECT_FALSE(std::filesystem::exists(folders.Program / kSettingFileName));
    EXPECT_FALSE(std::filesystem::exists(folders.Program / kHabitFileName));
}

// For sets Installed only when the marker is in the root folder.
TEST_F(SettingsFixture, BuildTreeWithoutMarkerIsNotAnInstalledCopy) {
    EXPECT_FALSE(SettingsFolders::For(folders.Root, folders.Program).Installed);
    // The marker belongs in the root folder; one in the program folder does not count.
    WriteText(folders.Program / kInstalledMarkerFileName, "");
    EXPECT_FALSE(SettingsFolders::For(folders.Root, folders.Program).Installed);
}

TEST(UserConfigFolder, FollowsXdgConfigHomeThenHome) {
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    // The value is copied because a later setenv may reuse the storage the getenv pointer refers
    // to.
    const std::string savedXdg = oldXdg ? oldXdg : "";
    ::setenv("XDG_CONFIG_HOME", "/tmp/xdg", 1);
    // An absolute XDG_CONFIG_HOME is used with "veloran" appended. A relative one is ignored and
    // HOME/.config/veloran is used. HOME is set to its own value, or to /root when unset, so the
    // getenv in the expectation cannot return null. The old XDG value is restored at the end so
    // later tests see the same environment.
    EXPECT_EQ(UserConfigFolder(), std::filesystem::path("/tmp/xdg/veloran"));
    ::setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored
    ::setenv("HOME", std::getenv("HOME") ? std::getenv("HOME") : "/root", 1);
    EXPECT_EQ(UserConfigFolder(), std::filesystem::path(std::getenv("HOME")) / ".config/veloran");
    if (oldXdg) {
        ::setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
}

}  // namespace
}  // namespace veloran::shell
