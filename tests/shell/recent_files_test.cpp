// File › Recent Files: the list's order and limit, its settings file, its menu captions, and
// choosing an entry (a file that is gone, a modified document).

#include "shell/recent_files.h"
#include "codec/message_ids.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/test_files.h"
#include "model/data_file.h"
#include "shell/new_document.h"

namespace veloran::shell {
namespace {

namespace fs = std::filesystem;
using model::Answer;
using testfiles::ReadText;
using testfiles::ScratchDir;
using testfiles::WriteText;

std::vector<fs::path> Paths(std::initializer_list<const char*> paths) {
    return {paths.begin(), paths.end()};
}

// Adds ten paths in order, so f10 ends on top and f1 and f2 have dropped off once the list holds
// kRecentFilesMax entries, eight by the count of the expected list. Add returns whether the list
// changed: re-adding the entry already on top, or an empty path, returns false and leaves the list
// as it was.
TEST(RecentFilesList, NewestFirstMovedToTheTopAndAtMostEight) {
    RecentFiles list;
    for (int i = 1; i <= 10; ++i) {
        EXPECT_TRUE(list.Add("/r/f" + std::to_string(i) + ".dat"));
    }
    EXPECT_EQ(list.Entries(), Paths({"/r/f10.dat", "/r/f9.dat", "/r/f8.dat", "/r/f7.dat",
                                     "/r/f6.dat", "/r/f5.dat", "/r/f4.dat", "/r/f3.dat"}));
    // Opening a listed file again moves it up; nothing falls out.
    EXPECT_TRUE(list.Add("/r/f5.dat"));
    EXPECT_EQ(list.Entries().front(), fs::path("/r/f5.dat"));
    EXPECT_EQ(list.Entries().size(), kRecentFilesMax);
    // Moving f5 up only reorders the list, so f3 stays last and the count stays at eight.
    EXPECT_EQ(list.Entries().back(), fs::path("/r/f3.dat"));
    EXPECT_FALSE(list.Add("/r/f5.dat"));  // already at the top
    EXPECT_FALSE(list.Add(""));
    EXPECT_TRUE(list.Remove("/r/f9.dat"));
    // Remove also reports whether anything changed, so the second removal of f9 returns false and
    // the count stays at seven.
    EXPECT_FALSE(list.Remove("/r/f9.dat"));
    EXPECT_EQ(list.Entries().size(), kRecentFilesMax - 1);
}

// Each case lists the normal form second, then adds the other spelling. Add must match it to that
// entry, move it to the top and keep the stored form, not the spelling. Remove must match the
// spelling the same way.
TEST(RecentFilesList, OtherSpellingsOfTheSamePathAreOneEntry) {
    // Relative spellings are expected to be made absolute against the working directory, so their
    // expected forms are built from it.
    const fs::path cwd = fs::current_path();
    struct Case {
        fs::path Spelling;
        fs::path Listed;
    };
    const Case cases[] = {
        {"/r/radios/./club.dat", "/r/radios/club.dat"},
        {"/r/radios/old/../club.dat", "/r/radios/club.dat"},
        {"/r//radios///club.dat", "/r/radios/club.dat"},
        {"relative.dat", cwd / "relative.dat"},
        {"./sub/../relative.dat", cwd / "relative.dat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Spelling.string());
        RecentFiles list;
        list.Add(c.Listed);
        list.Add("/r/other.dat");
        // The spelling names the second entry, so Add returns true because it moves that entry to
        // the top rather than adding a third one.
        EXPECT_TRUE(list.Add(c.Spelling));
        EXPECT_EQ(list.Entries(), (std::vector<fs::path>{c.Listed, "/r/other.dat"}));
        EXPECT_TRUE(list.Remove(c.Spelling));
    }
}

// The names hold characters an ini-style file treats specially: quotes, backslashes, line breaks,
// tabs, '=', ';', '#', brackets, outer spaces and non-ASCII text. Each must come back from the
// file exactly as written.
TEST(RecentFilesFile, OddNamesRoundTrip) {
    ScratchDir dir;
    SettingsFolders folders{dir / "root", dir / "root" / "V1", dir / "config"};
    fs::create_directories(folders.Program);
    const std::vector<fs::path> names = {
        "/home/user/对讲机/频道 表.dat",
        "/r/a=b;c.dat",
        "/r/ leading and trailing .dat ",
        "/r/quote\"and\\backslash.dat",
        "/r/line\nbreak\tand\rreturn.dat",
        "/r/#hash;semicolon&amp_under.dat",
        "/r/[RecentFiles]",
    };
    RecentFiles list;
    // Adding in reverse puts the first name on top, so Entries() should equal names in their given
    // order.
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        list.Add(*it);
    }
    ASSERT_EQ(list.Entries(), names);
    ASSERT_TRUE(WriteRecentFiles(folders, list));
    EXPECT_EQ(ReadRecentFiles(folders).Entries(), names);
}

// ParseRecentFiles keeps whatever usable entries it finds and never fails. Unreadable text,
// another section or an unterminated quote gives an empty list. The hand-edited case shows that
// the section name matches in any case and that CRLF line ends and comment lines are accepted. It
// also shows that "/r/./c.dat" is stored in normal form and that the quoted repeat of b is
// dropped. Past eight entries, the rest are ignored.
TEST(RecentFilesFile, BrokenOrForeignContentGivesWhatCanBeTaken) {
    struct Case {
        const char* Name;
        std::string Text;
        std::vector<fs::path> Entries;
    };
    const Case cases[] = {
        {"empty", "", {}},
        {"binary", std::string("\0\xFF\xFE\x01[Rec", 8), {}},
        {"other section", "[Other]\nFile1=/r/a.dat\n", {}},
        {"unterminated quote", "[RecentFiles]\nFile1=\"/r/a.dat\n", {}},
        // Relative entries, repeats and empty values are dropped; a hand-written unquoted value
        // is taken as it stands; the numbers need not follow on.
        {"hand edited",
         "[recentfiles]\r\nFile1=relative.dat\r\nFile2=/r/b.dat\r\nFile3=\r\nFile5=\"/r/b.dat\"\r\n"
         "; comment\r\nFile7=/r/./c.dat\r\n",
         Paths({"/r/b.dat", "/r/c.dat"})},
        {"more than eight",
         "[RecentFiles]\nFile1=/1\nFile2=/2\nFile3=/3\nFile4=/4\nFile5=/5\nFile6=/6\nFile7=/7\n"
         "File8=/8\nFile9=/9\n",
         Paths({"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ParseRecentFiles(c.Text).Entries(), c.Entries);
    }
    // A missing file, and a folder where the file should be.
    ScratchDir dir;
    SettingsFolders folders{dir / "root", dir / "root" / "V1", dir / "config"};
    fs::create_directories(folders.Program);
    // Reading gives an empty list both when the file is missing and when a folder stands in its
    // place. Writing over that folder returns false.
    EXPECT_TRUE(ReadRecentFiles(folders).Empty());
    fs::create_directories(folders.Program / kRecentFilesFileName);
    EXPECT_TRUE(ReadRecentFiles(folders).Empty());
    EXPECT_FALSE(WriteRecentFiles(folders, RecentFiles(Paths({"/r/a.dat"}))));
}

// The fourth field marks these folders as an installed copy, and the marker file in the root
// folder backs that up.
TEST(RecentFilesFile, InstalledCopyKeepsTheListInTheUsersFolder) {
    ScratchDir dir;
    SettingsFolders folders{dir / "root", dir / "root" / "V1", dir / "config", true};
    fs::create_directories(folders.Program);
    WriteText(folders.Root / kInstalledMarkerFileName, "");
    // A list shipped with the installation is read until the user has one.
    WriteText(folders.Program / kRecentFilesFileName, "[RecentFiles]\nFile1=/shipped.dat\n");
    EXPECT_EQ(ReadRecentFiles(folders).Entries(), Paths({"/shipped.dat"}));

    // The write goes to the user's folder with the value quoted and leaves the shipped file
    // unchanged byte for byte. From then on the user's file is the one read.
    ASSERT_TRUE(WriteRecentFiles(folders, RecentFiles(Paths({"/r/mine.dat"}))));
    EXPECT_EQ(ReadText(folders.Program / kRecentFilesFileName),
              "[RecentFiles]\nFile1=/shipped.dat\n");
    EXPECT_EQ(ReadText(folders.UserConfig / kRecentFilesFileName),
              "[RecentFiles]\nFile1=\"/r/mine.dat\"\n");
    EXPECT_EQ(ReadRecentFiles(folders).Entries(), Paths({"/r/mine.dat"}));

    folders.UserConfig.clear();  // no HOME: nowhere to write
    // The write fails even for an empty list rather than falling back to the installation's
    // folder.
    EXPECT_FALSE(WriteRecentFiles(folders, RecentFiles()));
}

// A caption is '&' plus the one-based number for indexes 0 to 8, and a plain "10" for index 9.
// Next comes the file name with each '&' doubled so it is not taken as a mnemonic, then two spaces
// and the folder in parentheses. The folder shows as '~' only when home matches whole path
// components: /home/annex is not under /home/ann. A trailing slash on home is accepted, and an
// empty home turns the '~' form off.
TEST(RecentFilesCaption, NumberNameAndFolderWithAmpersandsShownAsTheyAre) {
    struct Case {
        std::size_t Index;
        fs::path File;
        fs::path Home;
        std::string Caption;
    };
    const Case cases[] = {
        {0, "/home/ann/radios/club.dat", "/home/ann", "&1 club.dat  (~/radios)"},
        {1, "/home/ann/club.dat", "/home/ann/", "&2 club.dat  (~)"},
        {7, "/home/annex/b&w_1.dat", "/home/ann", "&8 b&&w_1.dat  (/home/annex)"},
        {2, "/srv/R&D/频道.dat", "", "&3 频道.dat  (/srv/R&&D)"},
        {9, "/top.dat", "/home/ann", "10 top.dat  (/)"},
        // A long folder is cut in the middle, never inside a character.
        {0,
         "/" + std::string(30, 'a') +
             "/频道频道频道频道频道频道频道频道频道频道频道频道频道频道频道/" +
             std::string(20, 'z') + "/x.dat",
         "",
         "&1 x.dat  (/" + std::string(18, 'a') + "…道频道频道频道频道频道频道频道频道频道/" +
             std::string(20, 'z') + ")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Caption);
        EXPECT_EQ(RecentFileCaption(c.Index, c.File, c.Home), c.Caption);
    }
}

/// Records what OpenRecentFile asked of the window.
class RecordingWindow final : public DocumentWindow {
  public:
    // Returned by ChooseSavePath, so leaving it empty answers any save dialog with no path.
    std::optional<fs::path> SavePath;
    // Every file OpenRecentFile reports through DocumentFileUsed, in call order.
    std::vector<fs::path> Used;
    std::optional<fs::path> ChooseOpenPath() override { return std::nullopt; }
    std::optional<fs::path> ChooseSavePath(const std::string&) override { return SavePath; }
    void CommitPendingEdits() override {}
    void CloseAllChildWindows() override {}
    void LoadNewDoc() override {}
    void ShowLoadedDocument() override {}
    void DocumentFileUsed(const fs::path& file) override { Used.push_back(file); }
};

// SetUp saves a copy of the new document that differs only in SqlLevel 4 as club.dat and never
// creates gone.dat. A successful open therefore shows as SqlLevel becoming 4.
class OpenRecentFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(folders.Program);
        model::SilentReporter silent;
        NewDocument(doc, model::NewDocumentEnv{}, silent);
        model::Document other = doc;
        other.Working.RadioSetting.OptFeature.SqlLevel = 4;
        other.DocFileName = (dir / "club.dat").string();
        ASSERT_TRUE(model::SaveDocument(other, silent));
        list = RecentFiles({dir / "club.dat", dir / "gone.dat"});
    }
    // The command environment holds references to the fixture's members, so each call changes doc,
    // reporter and window in place.
    DocumentCommandEnv Env() { return DocumentCommandEnv{doc, version, reporter, window}; }

    ScratchDir dir;
    // These folders are not an installed copy, so the recent list is written under Program, which
    // SetUp creates.
    SettingsFolders folders{dir / "root", dir / "root" / "V1", dir / "config"};
    model::Document doc;
    model::VersionEnv version;
    model::RecordingReporter reporter;
    RecordingWindow window;
    RecentFiles list;
};

// A missing file is reported with its path as the message argument and taken out of the list,
// which is saved at once. The modified document is never offered for saving, never loaded over,
// and the window is not told of any file.
TEST_F(OpenRecentFileTest, AFileThatIsGoneIsNamedAndRemovedWithoutAsking) {
    doc.Working.RadioSetting.OptFeature.SqlLevel = 7;  // modified: would ask 9006 before a load
    const std::string name = doc.DocFileName;
    EXPECT_EQ(OpenRecentFile(Env(), folders, list, dir / "gone.dat"), RecentOpenResult::Missing);
    ASSERT_EQ(reporter.Ids(), std::vector<int>{msg::RecentFileMissing});
    EXPECT_EQ(reporter.Shown[0].Pieces.at(0).Args,
              std::vector<std::string>{(dir / "gone.dat").string()});
    EXPECT_EQ(list.Entries(), std::vector<fs::path>{dir / "club.dat"});
    EXPECT_EQ(ReadRecentFiles(folders).Entries(), list.Entries());
    EXPECT_EQ(doc.Working.RadioSetting.OptFeature.SqlLevel, 7);
    EXPECT_EQ(doc.DocFileName, name);
    EXPECT_TRUE(window.Used.empty());
}

TEST_F(OpenRecentFileTest, AnExistingFileOpensAsFileOpenDoesAfterTheSaveQuestion) {
    doc.Working.RadioSetting.OptFeature.SqlLevel = 7;
    reporter.Answers = {Answer::Cancel};
    EXPECT_EQ(OpenRecentFile(Env(), folders, list, dir / "club.dat"), RecentOpenResult::NotOpened);
    EXPECT_EQ(reporter.Ids(), std::vector<int>{msg::SaveChanges});
    EXPECT_EQ(doc.Working.RadioSetting.OptFeature.SqlLevel, 7);

    // Clearing the reporter drops the earlier messages and answers, so Ids() lists only what the
    // second call showed.
    reporter = {};
    reporter.Answers = {Answer::No};
    // Answering No discards the edit, so club.dat loads: SqlLevel becomes its saved 4, and the
    // document takes the file's name. The window is told of the file exactly once.
    EXPECT_EQ(OpenRecentFile(Env(), folders, list, dir / "club.dat"), RecentOpenResult::Opened);
    EXPECT_EQ(reporter.Ids(), std::vector<int>{msg::SaveChanges});
    EXPECT_EQ(doc.Working.RadioSetting.OptFeature.SqlLevel, 4);
    EXPECT_EQ(doc.DocFileName, (dir / "club.dat").string());
    EXPECT_EQ(window.Used, std::vector<fs::path>{dir / "club.dat"});
}

}  // namespace
}  // namespace veloran::shell
