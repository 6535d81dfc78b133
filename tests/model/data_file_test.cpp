// Data files: saving in place without ever losing the old file, loading with its checks, the
// version question and hand-over, the modified check.

#include "model/data_file.h"
#include "codec/message_ids.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <random>
#include <thread>

#include "common/test_files.h"

namespace veloran::model {
namespace {

using testfiles::ReadBytes;
using testfiles::ScratchDir;
using testfiles::WriteBytes;

/// A document holding the built-in defaults of the 400 - 470 MHz band.
Document BuiltInDocument() {
    // Builds the default document with a reporter whose messages no test reads; the "nothing" case
    // of the modified test shows that the result counts as unmodified.
    Document doc;
    SilentReporter reporter;
    BuildDefaultDocument(doc, NewDocumentEnv{}, reporter);
    return doc;
}

/// The file image of a record with a given tag.
std::vector<std::uint8_t> RecordBytes(const RadioData& data, std::string_view tag = "V200") {
    // Works on a copy so the caller's tag stays untouched. The tag is set before the image is
    // made, so it lands in the file's first four bytes, which the V150 test reads back.
    RadioData copy = data;
    copy.DataVersion.Set(tag);
    const RadioImage image = ToFileImage(copy);
    return {image.begin(), image.end()};
}

/// Records each start and hands back a scripted result.
class FakeProcess final : public ProcessControl {
  public:
    // Keeps each program path and the last arguments, and returns StartSucceeds so that a test can
    // make the start fail.
    bool StartProgram(const std::filesystem::path& program,
                      const std::vector<std::string>& arguments) override {
        Started.push_back(program);
        StartArguments = arguments;
        return StartSucceeds;
    }
    void ClosePort() override { ++PortClosed; }
    void EndProgram(int status) override { EndStatus = status; }

    bool StartSucceeds = true;
    std::vector<std::filesystem::path> Started;
    std::vector<std::string> StartArguments;
    int PortClosed = 0;
    // Stays -1 until EndProgram is called, so a test can tell that the program was never ended.
    int EndStatus = -1;
};

/// Makes write(2) fail with ENOSPC once a number of bytes went through: a full device.
class FullDisk {
  public:
    // Installs a write hook that lets room bytes through in total and then fails every write with
    // ENOSPC. A write larger than the room left passes only in part: with room 4096 and a write of
    // 10000 bytes, 4096 are written and the next write fails.
    explicit FullDisk(std::size_t room) : m_room(room) {
        // The hook captures this, so the FullDisk must stay alive while the hook is installed; the
        // destructor removes it.
        testing::SetWriteFunction([this](int fd, const void* data, std::size_t size) -> ssize_t {
            if (m_room == 0) {
                errno = ENOSPC;
                return -1;
            }
            const std::size_t n = std::min(size, m_room);
            m_room -= n;
            return ::write(fd, data, n);
        });
    }
    // Removes the hook so that writes after this object's scope are not limited.
    ~FullDisk() { testing::SetWriteFunction(nullptr); }

  private:
    std::size_t m_room;
};

/// The second message number of a message: the reason under 9002.
int SecondId(const Message& message) {
    // Pieces with Id 0 carry no message number and are skipped; the function returns 0 when fewer
    // than two numbered pieces exist.
    int seen = 0;
    for (const auto& piece : message.Pieces) {
        if (piece.Id != 0 && ++seen == 2) {
            return piece.Id;
        }
    }
    return 0;
}

// ---- Saving ---------------------------------------------------------------------------------

TEST(SaveDocument, NewFileHoldsExactlyTheRecord) {
    ScratchDir dir;
    Document doc = BuiltInDocument();
    doc.DocFileName = (dir / "radio.dat").string();
    RecordingReporter reporter;
    ASSERT_TRUE(SaveDocument(doc, reporter));
    EXPECT_TRUE(reporter.Shown.empty());
    // Saving gives the document its file name, so it is no longer untitled, and Saved then matches
    // the file.
    EXPECT_FALSE(doc.DocUntitled);
    EXPECT_EQ(ReadBytes(doc.DocFileName), RecordBytes(doc.Saved));
    EXPECT_FALSE(IsDocumentModified(doc));
}

TEST(SaveDocument, OverLongerFileKeepsItsLengthAndTail) {
    ScratchDir dir;
    const auto path = dir / "long.dat";
    // The old file is 20000 bytes with byte i = (i × 7) & 0xFF, so every tail byte is known and a
    // shifted or cleared tail would not match.
    std::vector<std::uint8_t> old(20000);
    for (std::size_t i = 0; i < old.size(); ++i) {
        old[i] = static_cast<std::uint8_t>(i * 7);
    }
    WriteBytes(path, old);
    Document doc = BuiltInDocument();
    doc.DocFileName = path.string();
    RecordingReporter reporter;
    ASSERT_TRUE(SaveDocument(doc, reporter));
    const auto bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), 20000u);
    const auto record = RecordBytes(doc.Saved);
    // Only the first RadioData::kSize bytes take the record; the rest of the old file stays byte
    // for byte, and the length is kept.
    EXPECT_TRUE(std::equal(record.begin(), record.end(), bytes.begin()));
    EXPECT_TRUE(
        std::equal(old.begin() + RadioData::kSize, old.end(), bytes.begin() + RadioData::kSize));
}

TEST(SaveDocument, SavedFileKeepsItsPermissions) {
    ScratchDir dir;
    const auto path = dir / "shared.dat";
    WriteBytes(path, std::vector<std::uint8_t>(RadioData::kSize, 0));
    // The mode must still read 0640 after the save, compared on the permission bits only.
    std::filesystem::permissions(path, std::filesystem::perms(0640));
    Document doc = BuiltInDocument();
    doc.DocFileName = path.string();
    RecordingReporter reporter;
    ASSERT_TRUE(SaveDocument(doc, reporter));
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0640));
}

TEST(SaveDocument, ThroughSymbolicLinkReplacesTheLinkedFile) {
    ScratchDir dir;
    const auto target = dir / "target.dat";
    const auto link = dir / "link.dat";
    WriteBytes(target, std::vector<std::uint8_t>(RadioData::kSize, 0));
    std::filesystem::create_symlink(target, link);
    Document doc = BuiltInDocument();
    doc.DocFileName = link.string();
    RecordingReporter reporter;
    ASSERT_TRUE(SaveDocument(doc, reporter));
    // The link must still be a link afterwards, and the record must land in the file it points to.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadBytes(target), RecordBytes(doc.Saved));
}

TEST(SaveDocument, FullDeviceShows9002AndLeavesOldFileIntact) {
    ScratchDir dir;
    const auto path = dir / "full.dat";
    // The old file is 12000 bytes of 0x5A, long enough that the third room case stops inside the
    // old tail.
    std::vector<std::uint8_t> old(12000, 0x5A);
    WriteBytes(path, old);
    // Room for none, part of the record, the record but not the tail.
    for (std::size_t room : {std::size_t{0}, std::size_t{4096}, RadioData::kSize + 10}) {
        SCOPED_TRACE(room);
        Document doc = BuiltInDocument();
        // This is an unsaved edit that must survive the failed save in memory.
        doc.Working.RadioSetting.OptFeature.SqlLevel = 5;
        doc.DocFileName = path.string();
        // The document is marked untitled so the test can see that a failed save leaves the flag
        // alone.
        doc.DocUntitled = true;
        RecordingReporter reporter;
        {
            // The scope ends before the file is read back, so the hook is gone by then.
            FullDisk full(room);
            EXPECT_FALSE(SaveDocument(doc, reporter));
        }
        EXPECT_EQ(reporter.Ids(), std::vector<int>{msg::FileError});
        // The line under 9002 names the reason and the file.
        ASSERT_EQ(reporter.Shown.size(), 1U);
        EXPECT_EQ(SecondId(reporter.Shown[0]), msg::FileNoSpace);
        EXPECT_EQ(reporter.Shown[0].Pieces.back().Args.back(), path.string());
        EXPECT_EQ(ReadBytes(path), old);
        // The document stays in memory, untitled as before.
        EXPECT_TRUE(doc.DocUntitled);
        EXPECT_EQ(doc.Working.RadioSetting.OptFeature.SqlLevel, 5);
        // Still modified, so the exit offers to save again.
        EXPECT_TRUE(IsDocumentModified(doc));
        // No temporary file is left behind.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                                std::filesystem::directory_iterator()),
                  1);
    }
}

TEST(SaveDocument, UnwritableTargetShows9002AndLeavesOldFileIntact) {
    ScratchDir dir;
    struct Case {
        const char* Name;
        std::filesystem::path Path;
    };
    WriteBytes(dir / "plain", {1, 2, 3});
    // Each path fails before any old file is touched: a missing folder, a parent that is a regular
    // file, and the scratch folder itself as the target.
    const Case cases[] = {
        {"folder does not exist", dir / "missing" / "a.dat"},
        {"parent is a file", dir / "plain" / "a.dat"},
        {"target is a folder", dir.path()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Document doc = BuiltInDocument();
        doc.DocFileName = c.Path.string();
        RecordingReporter reporter;
        EXPECT_FALSE(SaveDocument(doc, reporter));
        EXPECT_EQ(reporter.Ids(), std::vector<int>{msg::FileError});
    }
    // The file used as a parent keeps its three bytes.
    EXPECT_EQ(ReadBytes(dir / "plain"), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(SaveDocument, ReadOnlyFolderShows9002AndLeavesOldFileIntact) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind root; the full-device test covers the failure";
    }
    ScratchDir dir;
    const auto folder = dir / "ro";
    std::filesystem::create_directories(folder);
    const auto path = folder / "a.dat";
    const std::vector<std::uint8_t> old(RadioData::kSize, 0x11);
    WriteBytes(path, old);
    // Only the folder is made read-only, 0555; the file inside keeps the mode it was written with,
    // yet the save must still fail with 9002 and leave the file as it was.
    std::filesystem::permissions(folder, std::filesystem::perms(0555));
    Document doc = BuiltInDocument();
    doc.DocFileName = path.string();
    RecordingReporter reporter;
    EXPECT_FALSE(SaveDocument(doc, reporter));
    EXPECT_EQ(reporter.Ids(), std::vector<int>{msg::FileError});
    EXPECT_EQ(ReadBytes(path), old);
}

TEST(SaveDocument, KilledSaveLoopNeverLeavesATornOrEmptyFile) {
    ScratchDir dir;
    const auto path = dir / "loop.dat";
    // Two versions of the file, each longer than the record so the tail is carried too.
    Document a = BuiltInDocument();
    Document b = BuiltInDocument();
    // B differs from A in SqlLevel and in the first EmbMsgLine, so the two images differ.
    b.Working.RadioSetting.OptFeature.SqlLevel = 9;
    b.Working.RadioSetting.EmbMsg.EmbMsgLine[0].Set("VERSION B");
    // Both versions carry the same tail of 500 bytes of 0xEE, so the carried tail is checked too.
    std::vector<std::uint8_t> tail(500, 0xEE);
    auto withTail = [&](const Document& d) {
        auto bytes = RecordBytes(d.Working);
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        return bytes;
    };
    SyncSavedImage(a);
    SyncSavedImage(b);
    const auto versionA = withTail(a);
    const auto versionB = withTail(b);
    WriteBytes(path, versionA);

    // The seed is fixed, so the kill times, 1000 to 40999 microseconds after the fork, repeat from
    // run to run.
    std::mt19937 random(12345);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child saves B, then A, then B and so on without end. Only SIGKILL stops it, so it
        // never returns into the test framework.
        if (child == 0) {
            SilentReporter reporter;
            for (int i = 0;; ++i) {
                Document& doc = (i % 2 == 0) ? b : a;
                doc.DocFileName = path.string();
                // The result is ignored, because a failed save must leave the old version, which
                // the parent accepts.
                SaveDocument(doc, reporter);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(1000 + random() % 40000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const auto bytes = ReadBytes(path);
        // Any other content, such as an empty file, a partial record or a lost tail, fails here.
        EXPECT_TRUE(bytes == versionA || bytes == versionB) << "size " << bytes.size();
    }
}

// ---- Loading --------------------------------------------------------------------------------

struct LoadFixture : ::testing::Test {
    void SetUp() override {
        doc = BuiltInDocument();
        // ExpectUnchanged checks that this edit is still 7 and the document still modified, which
        // proves a refused load touched nothing.
        doc.Working.RadioSetting.OptFeature.SqlLevel = 7;  // an unsaved edit
        doc.DocFileName = "current.dat";
        doc.DocUntitled = false;
        // The handed-over program is looked up as RootFolder / program tag / ExecutableName.
        env.RootFolder = dir.path();
        env.ExecutableName = "veloran";
        // This points at the fixture's own fake; the test where the hand-over cannot start points
        // env at a fake made for each case instead.
        env.Process = &process;
    }
    /// The document must be exactly as before a refused load.
    void ExpectUnchanged() {
        EXPECT_EQ(doc.Working.RadioSetting.OptFeature.SqlLevel, 7);
        EXPECT_EQ(doc.DocFileName, "current.dat");
        EXPECT_FALSE(doc.DocUntitled);
        EXPECT_EQ(doc.CurModel, "ZT515");
        EXPECT_TRUE(IsDocumentModified(doc));
    }
    // Other differs from the defaults in SqlLevel 3, model name "ZT515G" and ModelBand 8, so a
    // load shows up in each of them; after loading, band 8 gives the band text "136 - 174 MHz".
    RadioData Other() const {
        RadioData data = BuiltInDocument().Working;
        data.RadioSetting.OptFeature.SqlLevel = 3;
        data.ModelInfo.ModelName.Set("ZT515G");
        data.ModelInfo.ModelBand = 8;
        return data;
    }

    ScratchDir dir;
    Document doc;
    FakeProcess process;
    VersionEnv env;
    RecordingReporter reporter;
};

TEST_F(LoadFixture, GoodFileReplacesDocumentUnderItsName) {
    const auto path = dir / "good.dat";
    auto bytes = RecordBytes(Other());
    // The file is 15000 bytes: the record, then 0x42 filler that the load must ignore.
    bytes.resize(15000, 0x42);  // bytes past the record are ignored
    WriteBytes(path, bytes);
    ASSERT_EQ(LoadDocument(doc, path, env, reporter), LoadResult::Loaded);
    EXPECT_TRUE(reporter.Shown.empty());
    EXPECT_EQ(doc.DocFileName, path.string());
    EXPECT_FALSE(doc.DocUntitled);
    EXPECT_EQ(doc.Working.RadioSetting.OptFeature.SqlLevel, 3);
    EXPECT_EQ(doc.CurModel, "ZT515G");
    EXPECT_EQ(doc.Band.FreBandText, "136 - 174 MHz");
    EXPECT_FALSE(IsDocumentModified(doc));
}

TEST_F(LoadFixture, BadFilesGiveTheirMessageAndLeaveDocumentAsItWas) {
    struct Case {
        const char* Name;
        std::vector<std::uint8_t> Bytes;
        int Message;
        LoadResult Result;
    };
    // Builds a full-length record of Other with the given four-byte tag.
    auto record = [&](std::string_view tag) { return RecordBytes(Other(), tag); };
    auto shortRecord = record("V200");
    shortRecord.resize(RadioData::kSize - 1);
    // The tag is judged first. Fewer than four bytes, or a tag other than V and three digits,
    // gives NotDataFile; a good tag on a file shorter than RadioData::kSize gives FileError, as a
    // bare four-byte tag does.
    const Case cases[] = {
        {"shorter than a record", shortRecord, msg::FileError, LoadResult::FileError},
        {"only a tag", {'V', '2', '0', '0'}, msg::FileError, LoadResult::FileError},
        {"empty", {}, msg::NotDataFile, LoadResult::NotDataFile},
        {"three bytes", {'V', '2', '0'}, msg::NotDataFile, LoadResult::NotDataFile},
        {"letters after V", record("Vabc"), msg::NotDataFile, LoadResult::NotDataFile},
        {"first byte not V", record("X200"), msg::NotDataFile, LoadResult::NotDataFile},
        {"lower-case v", record("v200"), msg::NotDataFile, LoadResult::NotDataFile},
        {"short tag", record("V20"), msg::NotDataFile, LoadResult::NotDataFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto path = dir / "bad.dat";
        WriteBytes(path, c.Bytes);
        // Each case gets a fresh reporter, so Ids holds only that case's messages.
        RecordingReporter shown;
        EXPECT_EQ(LoadDocument(doc, path, env, shown), c.Result);
        EXPECT_EQ(shown.Ids(), std::vector<int>{c.Message});
        ExpectUnchanged();
    }
}

TEST_F(LoadFixture, MissingFileOrFolderGives9002WithItsReason) {
    // A missing file gives the reason FileNotFound and a folder gives FileNotRegular. Either way
    // the message is 9002, and its last argument is the path.
    for (const auto& [path, reason] : {std::pair{dir / "missing.dat", msg::FileNotFound},
                                       std::pair{dir.path(), msg::FileNotRegular}}) {
        SCOPED_TRACE(path.string());
        RecordingReporter shown;
        EXPECT_EQ(LoadDocument(doc, path, env, shown), LoadResult::FileError);
        EXPECT_EQ(shown.Ids(), std::vector<int>{msg::FileError});
        EXPECT_EQ(SecondId(shown.Shown.at(0)), reason);
        EXPECT_EQ(shown.Shown.at(0).Pieces.back().Args.back(), path.string());
        ExpectUnchanged();
    }
}

TEST_F(LoadFixture, TagOfSupportedPairIsLoadedAndWrittenBackAsV200) {
    // Each pair reads as program tag, then data tag. The file tag V150 maps to program tag V200,
    // so the file loads here; its tag becomes V200 in memory and in the saved file's first four
    // bytes.
    env.Versions.VersionPairs = {{"V200", "V200"}, {"V200", "V150"}};
    const auto path = dir / "v150.dat";
    WriteBytes(path, RecordBytes(Other(), "V150"));
    ASSERT_EQ(LoadDocument(doc, path, env, reporter), LoadResult::Loaded);
    EXPECT_EQ(doc.Working.DataVersion.Text(), "V200");
    // The save goes to the loaded path, so reading that file shows the rewritten tag.
    ASSERT_TRUE(SaveDocument(doc, reporter));
    const auto bytes = ReadBytes(path);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "V200");
}

TEST_F(LoadFixture, OtherVersionAsksTheVersionQuestion) {
    // V100 maps only to program tag V100, not to V200, so the load stops at the version question.
    env.Versions.VersionPairs = {{"V200", "V200"}, {"V100", "V100"}};
    const auto path = dir / "v100.dat";
    WriteBytes(path, RecordBytes(Other(), "V100"));
    EXPECT_EQ(LoadDocument(doc, path, env, reporter), LoadResult::OtherVersion);
    ASSERT_EQ(reporter.Shown.size(), 1u);
    const Message& question = reporter.Shown[0];
    EXPECT_EQ(question.Buttons, Buttons::YesNo);
    // The six pieces are the question, a line break, the file's version, a line break and the
    // program's version. A tag prints as V, a digit, a dot and two digits, so V100 gives " V1.00".
    ASSERT_EQ(question.Pieces.size(), 6u);
    EXPECT_EQ(question.Pieces[0].Id, msg::VersionQuestion);
    EXPECT_EQ(question.Pieces[1].Literal, "\r\n");
    EXPECT_EQ(question.Pieces[2].Id, msg::FileDataVersion);
    EXPECT_EQ(question.Pieces[3].Literal, " V1.00\r\n");
    EXPECT_EQ(question.Pieces[4].Id, msg::ProgramDataVersion);
    EXPECT_EQ(question.Pieces[5].Literal, " V2.00");
    EXPECT_TRUE(process.Started.empty());
    ExpectUnchanged();
}

TEST_F(LoadFixture, YesHandsTheFileOverToTheOtherProgramVersion) {
    // V100 is the data tag of two pairs, with program tags V100 and V300; the folder started must
    // be V100.
    env.Versions.VersionPairs = {{"V200", "V200"}, {"V100", "V100"}, {"V300", "V100"}};
    const auto path = dir / "v100.dat";
    WriteBytes(path, RecordBytes(Other(), "V100"));
    reporter.Answers = {Answer::Yes};
    EXPECT_EQ(LoadDocument(doc, path, env, reporter), LoadResult::HandedOver);
    // The first pair for the tag wins; the program is started directly, without arguments.
    ASSERT_EQ(process.Started.size(), 1u);
    EXPECT_EQ(process.Started[0], dir.path() / "V100" / "veloran");
    EXPECT_TRUE(process.StartArguments.empty());
    // After the start, the port is closed once and the program ends with status 0, while this
    // document stays as it was.
    EXPECT_EQ(process.PortClosed, 1);
    EXPECT_EQ(process.EndStatus, 0);
    ExpectUnchanged();
}

TEST_F(LoadFixture, YesWithoutProgramVersionShows9063) {
    // No pair carries data tag V100, so a Yes finds no program and shows NoProgramVersion; nothing
    // starts and nothing ends.
    env.Versions.VersionPairs = {{"V200", "V200"}};
    const auto path = dir / "v100.dat";
    WriteBytes(path, RecordBytes(Other(), "V100"));
    reporter.Answers = {Answer::Yes};
    EXPECT_EQ(LoadDocument(doc, path, env, reporter), LoadResult::OtherVersion);
    EXPECT_EQ(reporter.Ids().back(), msg::NoProgramVersion);
    EXPECT_TRUE(process.Started.empty());
    EXPECT_EQ(process.EndStatus, -1);
    ExpectUnchanged();
}

TEST_F(LoadFixture, HandOverThatCannotStartShows9002AndGoesOn) {
    struct Case {
        const char* Name;
        std::string ProgTag;
        std::string Executable;
        bool StartSucceeds;
    };
    // One case is a start that fails; three are refused before any start: a program tag that
    // leaves the root, one that is not V plus digits, and an executable name holding folders. Each
    // shows FileError, ends nothing and keeps the document.
    const Case cases[] = {
        {"start fails", "V100", "veloran", false},
        {"tag climbs out of the root", "../x", "veloran", true},
        {"tag with letters", "Vabc", "veloran", true},
        {"executable name with a folder", "V100", "../../bin/sh", true},
    };
    const auto path = dir / "v100.dat";
    WriteBytes(path, RecordBytes(Other(), "V100"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        FakeProcess fake;
        fake.StartSucceeds = c.StartSucceeds;
        // Each case gets its own fake, so Started counts only that case's starts.
        env.Process = &fake;
        env.ExecutableName = c.Executable;
        env.Versions.VersionPairs = {{"V200", "V200"}, {c.ProgTag, "V100"}};
        RecordingReporter shown;
        shown.Answers = {Answer::Yes};
        EXPECT_EQ(LoadDocument(doc, path, env, shown), LoadResult::OtherVersion);
        EXPECT_EQ(shown.Ids().back(), msg::FileError);
        EXPECT_EQ(fake.EndStatus, -1);
        // Only the failing start reaches StartProgram; the refused paths never call it.
        if (!c.StartSucceeds) {
            EXPECT_EQ(fake.Started.size(), 1u);
        } else {
            EXPECT_TRUE(fake.Started.empty());
        }
        ExpectUnchanged();
    }
}

// ---- Companion test data file ---------------------------------------------------------------

class FakeTestDataFile final : public TestDataFile {
  public:
    // Records the companion path, then fills data from Stored, or fails without touching data when
    // ReadSucceeds is false.
    bool Read(const std::filesystem::path& companion, TestData& data) override {
        Reads.push_back(companion);
        if (!ReadSucceeds) {
            return false;
        }
        data = Stored;
        return true;
    }
    // Stores the data even when it then reports failure.
    bool Write(const std::filesystem::path& companion, const TestData& data) override {
        Writes.push_back(companion);
        Stored = data;
        return WriteSucceeds;
    }
    TestData Stored{};
    bool ReadSucceeds = true;
    bool WriteSucceeds = true;
    std::vector<std::filesystem::path> Reads, Writes;
};

struct CompanionFixture : LoadFixture {
    void SetUp() override {
        LoadFixture::SetUp();
        // The fake is installed for every test of this fixture and removed in TearDown, since it
        // dies with the fixture.
        SetTestDataFile(&io);
    }
    void TearDown() override { SetTestDataFile(nullptr); }
    FakeTestDataFile io;
};

// The last four characters become ".ted": "abcd" gives ".ted", and a name shorter than four
// characters gives an empty path.
TEST(CompanionFileName, ReplacesTheLastFourCharacters) {
    EXPECT_EQ(CompanionFileName("/a/radio.dat"), std::filesystem::path("/a/radio.ted"));
    EXPECT_EQ(CompanionFileName("abcd"), std::filesystem::path(".ted"));
    EXPECT_EQ(CompanionFileName("abc"), std::filesystem::path());
}

TEST_F(CompanionFixture, TestModeSavesAndLoadsTheCompanionFile) {
    // With TestMode on, the save also writes the companion file next to the record, so t.dat gives
    // t.ted.
    doc.TestMode = true;
    doc.WorkingTestData.fill(0x33);
    doc.DocFileName = (dir / "t.dat").string();
    ASSERT_TRUE(SaveDocument(doc, reporter));
    ASSERT_EQ(io.Writes.size(), 1u);
    EXPECT_EQ(io.Writes[0], dir / "t.ted");
    // After a successful save, SavedTestData follows WorkingTestData, just as Saved follows
    // Working.
    EXPECT_EQ(doc.SavedTestData, doc.WorkingTestData);

    Document other = BuiltInDocument();
    other.TestMode = true;
    // The load reads the companion through the fake, which hands back what the save stored. The
    // test data then count in the modified check, so a single changed byte changes the answer.
    ASSERT_EQ(LoadDocument(other, dir / "t.dat", env, reporter), LoadResult::Loaded);
    EXPECT_EQ(other.WorkingTestData, doc.WorkingTestData);
    EXPECT_FALSE(IsDocumentModified(other));
    other.WorkingTestData[3] = 0;
    EXPECT_TRUE(IsDocumentModified(other));
}

TEST_F(CompanionFixture, FailedCompanionReadLeavesDocumentAsItWas) {
    doc.TestMode = true;
    const auto path = dir / "t.dat";
    WriteBytes(path, RecordBytes(Other()));
    // A good record with a companion that cannot be read makes the whole load fail with 9002.
    io.ReadSucceeds = false;
    EXPECT_EQ(LoadDocument(doc, path, env, reporter), LoadResult::FileError);
    EXPECT_EQ(reporter.Ids(), std::vector<int>{msg::FileError});
    ExpectUnchanged();
}

TEST_F(CompanionFixture, FailedCompanionWriteShows9002) {
    doc.TestMode = true;
    doc.DocFileName = (dir / "t.dat").string();
    doc.DocUntitled = true;
    // The companion write is refused, so the save fails and the untitled flag stays set.
    io.WriteSucceeds = false;
    EXPECT_FALSE(SaveDocument(doc, reporter));
    EXPECT_EQ(reporter.Ids(), std::vector<int>{msg::FileError});
    EXPECT_TRUE(doc.DocUntitled);
}

// TestMode is left as BuiltInDocument made it, and neither the save nor the load may reach the
// companion file.
TEST_F(CompanionFixture, OutsideTestModeTheCompanionFileIsNotTouched) {
    doc.DocFileName = (dir / "t.dat").string();
    ASSERT_TRUE(SaveDocument(doc, reporter));
    ASSERT_EQ(LoadDocument(doc, dir / "t.dat", env, reporter), LoadResult::Loaded);
    EXPECT_TRUE(io.Reads.empty());
    EXPECT_TRUE(io.Writes.empty());
}

// ---- Tags and the modified check ------------------------------------------------------------

TEST(IsDataVersionTag, AcceptsVAndThreeDigitsOnly) {
    struct Case {
        std::string_view Text;
        bool Valid;
    };
    // A tag is exactly four characters: V and three ASCII digits. A wrong length, a lower-case v,
    // letters, spaces and NUL bytes are refused.
    const Case cases[] = {
        {"V200", true},
        {"V000", true},
        {"V999", true},
        {"V20", false},
        {"V2000", false},
        {"Vabc", false},
        {"v200", false},
        {"X200", false},
        {"V 20", false},
        {"V20 ", false},
        {std::string_view("V2\0\0", 4), false},
        {"    ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Text));
        EXPECT_EQ(IsDataVersionTag(c.Text), c.Valid);
    }
}

TEST(IsDocumentModified, FollowsTheFieldRules) {
    struct Case {
        const char* Name;
        std::function<void(Document&)> Change;
        bool Modified;
    };
    // Exchanging two channels between slots is not a change, while any field of a channel is. A
    // line set from an empty text in Saved and emptied with SetEmpty in Working counts as equal.
    // RxFre written with SetWithNul is compared exactly and differs. Test data count only when
    // TestMode is on.
    const Case cases[] = {
        {"nothing", [](Document&) {}, false},
        {"two channels exchanged between slots",
         [](Document& d) { std::swap(d.Working.ChList[0], d.Working.ChList[1]); }, false},
        {"one channel's TxPower", [](Document& d) { d.Working.ChList[1].TxPower = 0; }, true},
        {"DisplayModeOption",
         [](Document& d) { d.Working.RadioSetting.OptFeature.DisplayModeOption = 1; }, true},
        {"all spaces to NUL and spaces",
         [](Document& d) {
             d.Saved.RadioSetting.EmbMsg.EmbMsgLine[2].Set("");
             d.Working.RadioSetting.EmbMsg.EmbMsgLine[2].SetEmpty();
         },
         false},
        {"channel name text", [](Document& d) { d.Working.ChList[1].ChName.Set("A"); }, true},
        {"RxFre compared exactly",
         [](Document& d) { d.Working.ChList[1].RxFre.SetWithNul("4350000"); }, true},
        {"a channel fewer", [](Document& d) { d.Working.ChCount = 1; }, true},
        {"model band", [](Document& d) { d.Working.ModelInfo.ModelBand = 8; }, true},
        {"FM memory mark", [](Document& d) { d.Working.RadioFreList[19].RadioFreMark = 0; }, true},
        {"test frequency", [](Document& d) { d.Working.TestFreList[10].TestRxFre.Set("1"); }, true},
        {"DTMF code length",
         [](Document& d) { d.Working.RadioSetting.Dtmf.DtmfMem[15].CodeLen = 1; }, true},
        {"kill code text", [](Document& d) { d.Working.RadioSetting.Dtmf.KillCode.Code.Set("9"); },
         true},
        {"DTMF AutoResetTime", [](Document& d) { d.Working.RadioSetting.Dtmf.AutoResetTime = 1; },
         true},
        {"test data outside test mode", [](Document& d) { d.WorkingTestData[0] = 1; }, false},
        {"test data in test mode",
         [](Document& d) {
             d.TestMode = true;
             d.WorkingTestData[0] = 1;
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Document doc = BuiltInDocument();
        // Each case starts from a fresh default document, so only its own change is seen.
        c.Change(doc);
        EXPECT_EQ(IsDocumentModified(doc), c.Modified);
    }
}

}  // namespace
}  // namespace veloran::model
