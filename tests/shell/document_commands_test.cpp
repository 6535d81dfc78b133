/*
 * Tests the File menu commands (new, open, save, save as, initialise) by driving them through a
 * FakeWindow and a RecordingReporter. FakeWindow scripts the dialog results and logs the window
 * calls in order. RecordingReporter hands out answers in order and records which messages were
 * shown. Each test starts from a default document built in SetUp, runs one command through Env(),
 * then checks the document's name, untitled flag and modified state, the files on disk, the
 * questions asked and the window calls. Table tests call SetUp again and reset the window and
 * reporter for every case, because all cases share the fixture's members. The last test covers the
 * plain functions that pick where the open and save dialogs start.
 */
#include "shell/document_commands.h"
#include "codec/message_ids.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/test_files.h"
#include "model/data_file.h"
#include "shell/new_document.h"

namespace veloran::shell {
namespace {

using model::Answer;
using model::Document;
using msg::SaveChanges;
using testfiles::ScratchDir;

/// Records what the commands asked of the window; the dialogs answer from fields.
class FakeWindow final : public DocumentWindow {
  public:
    // What the open dialog returns; left empty it stands for a cancelled dialog, as
    // OpenDialogCancelledChangesNothing relies on.
    std::optional<std::filesystem::path> OpenPath;
    std::optional<std::filesystem::path> SavePath;
    std::vector<std::string> Calls;
    std::vector<std::filesystem::path> Used;  ///< DocumentFileUsed, in order
    // The start argument of the last save dialog, so a test can check the suggested name, e.g.
    // "new.dat" for an untitled document.
    std::string SaveDialogStart;

    // Each override logs its call before returning, so a test can check the order of dialogs
    // against the other window calls.
    std::optional<std::filesystem::path> ChooseOpenPath() override {
        Calls.push_back("open-dialog");
        return OpenPath;
    }
    std::optional<std::filesystem::path> ChooseSavePath(const std::string& start) override {
        Calls.push_back("save-dialog");
        SaveDialogStart = start;
        return SavePath;
    }
    void CommitPendingEdits() override { Calls.push_back("commit"); }
    void CloseAllChildWindows() override { Calls.push_back("close-all"); }
    void LoadNewDoc() override { Calls.push_back("new-doc"); }
    void ShowLoadedDocument() override { Calls.push_back("show-loaded"); }
    // Kept apart from Calls, so recent-file reports never change the call-order expectations.
    void DocumentFileUsed(const std::filesystem::path& file) override { Used.push_back(file); }
};

class DocumentCommandsTest : public ::testing::Test {
  protected:
    // Also called by hand inside table loops to reset the document; a SilentReporter keeps the
    // set-up messages out of the fixture's recording reporter.
    void SetUp() override {
        model::SilentReporter silent;
        shell::NewDocument(doc, model::NewDocumentEnv{}, silent);
    }
    // The environment holds references to the fixture's members, so commands change doc, reporter
    // and window in place and the test reads the results from them.
    DocumentCommandEnv Env() { return DocumentCommandEnv{doc, version, reporter, window}; }
    // Any change to the working data marks the document modified; the value 7 is checked again
    // after a reload.
    void Modify() { doc.Working.RadioSetting.OptFeature.SqlLevel = 7; }
    /// A saved document on disk, titled with its path.
    std::filesystem::path SaveAsTitled(const std::string& name) {
        const auto path = dir / name;
        // EXPECT_TRUE only records a failure, so the path is returned even if the save failed.
        doc.DocFileName = path.string();
        model::SilentReporter silent;
        EXPECT_TRUE(model::SaveDocument(doc, silent));
        return path;
    }

    ScratchDir dir;
    Document doc;
    model::VersionEnv version;
    model::RecordingReporter reporter;
    FakeWindow window;
};

TEST_F(DocumentCommandsTest, NewAsksBothQuestionsInOrderAndOnlyOkStartsNewDocument) {
    struct Case {
        const char* Name;
        bool Modified;
        std::vector<Answer> Answers;
        std::vector<int> Asked;
        bool Started;
    };
    // Answers are consumed in order and Asked lists the message ids expected; for a modified
    // document SaveChanges always comes before ConfirmNew.
    const Case cases[] = {
        {"unmodified, OK", false, {Answer::Ok}, {msg::ConfirmNew}, true},
        {"unmodified, Cancel", false, {Answer::Cancel}, {msg::ConfirmNew}, false},
        // Cancel at the save question still asks whether to start anew.
        {"modified, Cancel then Cancel",
         true,
         {Answer::Cancel, Answer::Cancel},
         {msg::SaveChanges, msg::ConfirmNew},
         false},
        {"modified, No then OK",
         true,
         {Answer::No, Answer::Ok},
         {msg::SaveChanges, msg::ConfirmNew},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Reset every shared member so one case's answers, calls or edits cannot leak into the
        // next.
        SetUp();
        window = FakeWindow{};
        reporter = model::RecordingReporter{};
        if (c.Modified) {
            Modify();
        }
        reporter.Answers = c.Answers;
        // FileNew reports whether a new document was started, and only then is "new-doc" the one
        // window call.
        EXPECT_EQ(FileNew(Env()), c.Started);
        EXPECT_EQ(reporter.Ids(), c.Asked);
        EXPECT_EQ(window.Calls,
                  c.Started ? std::vector<std::string>{"new-doc"} : std::vector<std::string>{});
        // The fake LoadNewDoc only logs, so the document is not replaced and its modified state
        // stays as the case left it.
        EXPECT_EQ(model::IsDocumentModified(doc), c.Modified);
    }
}

// Yes on an untitled document commits pending edits, opens the save dialog on "new.dat", writes
// the chosen file and only then asks ConfirmNew.
TEST_F(DocumentCommandsTest, NewWithYesOnUntitledDocumentGoesThroughSaveAs) {
    Modify();
    window.SavePath = dir / "kept.dat";
    reporter.Answers = {Answer::Yes, Answer::Ok};
    EXPECT_TRUE(FileNew(Env()));
    EXPECT_EQ(reporter.Ids(), (std::vector<int>{msg::SaveChanges, msg::ConfirmNew}));
    EXPECT_TRUE(std::filesystem::exists(dir / "kept.dat"));
    EXPECT_EQ(window.SaveDialogStart, "new.dat");
    EXPECT_EQ(window.Calls, (std::vector<std::string>{"commit", "save-dialog", "new-doc"}));
}

// A titled document is saved after one OK/Cancel question made of two pieces: the bare file name
// in quotes, e.g. "club.dat" without its folder, then the ConfirmSave text.
TEST_F(DocumentCommandsTest, SaveOfTitledDocumentAsksWithQuotedFileName) {
    const auto path = SaveAsTitled("club.dat");
    Modify();
    reporter.Answers = {Answer::Cancel};
    EXPECT_FALSE(FileSave(Env()));
    ASSERT_EQ(reporter.Shown.size(), 1u);
    const auto& question = reporter.Shown[0];
    ASSERT_EQ(question.Pieces.size(), 2u);
    EXPECT_EQ(question.Pieces[0].Literal, "\"club.dat\"");
    EXPECT_EQ(question.Pieces[1].Id, msg::ConfirmSave);
    EXPECT_EQ(question.Buttons, model::Buttons::OkCancel);
    EXPECT_TRUE(model::IsDocumentModified(doc));

    reporter.Answers = {Answer::Ok};
    EXPECT_TRUE(FileSave(Env()));
    EXPECT_FALSE(model::IsDocumentModified(doc));
    // Loading into a separate Document checks what reached the disk, not the in-memory copy.
    Document reloaded;
    EXPECT_EQ(model::LoadDocument(reloaded, path, version, reporter), model::LoadResult::Loaded);
    EXPECT_EQ(reloaded.Working.RadioSetting.OptFeature.SqlLevel, 7);
    // Pending edits were stored before each save.
    EXPECT_EQ(window.Calls, (std::vector<std::string>{"commit", "commit"}));
}

// With no SavePath the save dialog is cancelled; an untitled document goes to Save As, so no
// question is shown and the name, flag and changes all stay.
TEST_F(DocumentCommandsTest, SaveAsCancelledChangesNothing) {
    Modify();
    EXPECT_FALSE(FileSave(Env()));
    EXPECT_TRUE(reporter.Shown.empty());
    EXPECT_TRUE(doc.DocUntitled);
    EXPECT_EQ(doc.DocFileName, "new.dat");
    EXPECT_TRUE(model::IsDocumentModified(doc));
}

// Writing into a folder that does not exist fails with FileError; the document keeps "new.dat",
// stays untitled and stays modified.
TEST_F(DocumentCommandsTest, SaveAsIntoMissingFolderKeepsFormerNameAndShowsFileError) {
    Modify();
    window.SavePath = dir / "no-such-folder" / "x.dat";
    EXPECT_FALSE(FileSaveAs(Env()));
    EXPECT_EQ(reporter.Ids(), std::vector<int>{msg::FileError});
    EXPECT_EQ(doc.DocFileName, "new.dat");
    EXPECT_TRUE(doc.DocUntitled);
    EXPECT_TRUE(model::IsDocumentModified(doc));
}

TEST_F(DocumentCommandsTest, SaveAsTakesChosenNameAndClearsUntitled) {
    window.SavePath = dir / "a.dat";
    EXPECT_TRUE(FileSaveAs(Env()));
    EXPECT_EQ(doc.DocFileName, (dir / "a.dat").string());
    EXPECT_FALSE(doc.DocUntitled);
    // The file written has exactly the size of the radio data.
    EXPECT_EQ(std::filesystem::file_size(dir / "a.dat"), model::RadioData::kSize);
}

TEST_F(DocumentCommandsTest, OpenLoadsChosenFileAndShowsIt) {
    const auto path = SaveAsTitled("other.dat");
    Document fresh;
    model::SilentReporter silent;
    shell::NewDocument(fresh, model::NewDocumentEnv{}, silent);
    // Replacing the document with a fresh untitled one means the open must change the name to the
    // loaded file's path.
    doc = fresh;
    window.OpenPath = path;
    EXPECT_EQ(FileOpen(Env()), model::LoadResult::Loaded);
    EXPECT_EQ(doc.DocFileName, path.string());
    EXPECT_FALSE(doc.DocUntitled);
    EXPECT_EQ(window.Calls, (std::vector<std::string>{"open-dialog", "close-all", "show-loaded"}));
}

TEST_F(DocumentCommandsTest, OpenOnModifiedDocumentFollowsTheSaveAnswer) {
    struct Case {
        const char* Name;
        codec::Answer Answer;
        bool SaveDialogChoosesFile;
        bool Opens;
    };
    // Each case answers the single SaveChanges question; SaveDialogChoosesFile says whether the
    // save dialog returns a path.
    const Case cases[] = {
        {"Cancel stops", Answer::Cancel, false, false},
        {"No opens without saving", Answer::No, false, true},
        {"Yes saves then opens", Answer::Yes, true, true},
        // The changes the user wanted kept are not thrown away by opening anyway.
        {"Yes with cancelled save dialog stops", Answer::Yes, false, false},
    };
    // The file is saved once before the loop; the SetUp call in each case resets the document, but
    // the file stays in the scratch folder.
    const auto other = SaveAsTitled("other.dat");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        window = FakeWindow{};
        reporter = model::RecordingReporter{};
        Modify();
        window.OpenPath = other;
        if (c.SaveDialogChoosesFile) {
            window.SavePath = dir / "mine.dat";
        }
        reporter.Answers = {c.Answer};
        const auto result = FileOpen(Env());
        EXPECT_EQ(result.has_value(), c.Opens);
        // Opening never adds a question of its own: only SaveChanges is asked, whatever the
        // answer.
        EXPECT_EQ(reporter.Ids(), std::vector<int>{msg::SaveChanges});
        if (c.Opens) {
            EXPECT_EQ(doc.DocFileName, other.string());
            EXPECT_FALSE(model::IsDocumentModified(doc));
        } else {
            EXPECT_TRUE(model::IsDocumentModified(doc));
        }
        EXPECT_EQ(std::filesystem::exists(dir / "mine.dat"), c.SaveDialogChoosesFile);
        // Removing the file makes the next case's exists check start clean.
        std::filesystem::remove(dir / "mine.dat");
    }
}

TEST_F(DocumentCommandsTest, OpenOfBrokenFileKeepsDocumentAndReopensEditors) {
    // A seven-byte file, which the test expects to load as FileError.
    testfiles::WriteBytes(dir / "short.dat", {'V', '2', '0', '0', 1, 2, 3});
    Modify();
    reporter.Answers = {Answer::No};
    window.OpenPath = dir / "short.dat";
    // The failed load keeps the modified document (SqlLevel 7, "new.dat"), yet the editors are
    // still closed and shown again.
    EXPECT_EQ(FileOpen(Env()), model::LoadResult::FileError);
    EXPECT_EQ(reporter.Ids(), (std::vector<int>{msg::SaveChanges, msg::FileError}));
    EXPECT_EQ(doc.Working.RadioSetting.OptFeature.SqlLevel, 7);
    EXPECT_EQ(doc.DocFileName, "new.dat");
    EXPECT_EQ(window.Calls, (std::vector<std::string>{"open-dialog", "close-all", "show-loaded"}));
}

TEST_F(DocumentCommandsTest, OpenDialogCancelledChangesNothing) {
    // An unmodified document asks no question, and an empty OpenPath yields nullopt after the
    // dialog alone.
    EXPECT_EQ(FileOpen(Env()), std::nullopt);
    EXPECT_EQ(window.Calls, std::vector<std::string>{"open-dialog"});
}

TEST_F(DocumentCommandsTest, OnlyFilesOpenedOrSavedUnderTheirNameAreReportedAsUsed) {
    // What File › Recent Files lists: a loaded file and a file saved under its name; never a
    // backup opened as untitled, a failed load or save, or a cancelled command.
    const auto good = SaveAsTitled("good.dat");
    testfiles::WriteBytes(dir / "short.dat", {'V', '2', '0', '0', 1, 2, 3});
    struct Case {
        const char* Name;
        // Each case gets the environment and the window; the lambdas capture the fixture by
        // reference, so they can also set doc and reporter.
        std::function<void(const DocumentCommandEnv&, FakeWindow&)> Run;
        std::vector<std::filesystem::path> Used;
    };
    const Case cases[] = {
        {"open",
         [&](auto& env, auto& w) {
             w.OpenPath = good;
             FileOpen(env);
         },
         {good}},
        {"open given file", [&](auto& env, auto&) { OpenFile(env, good); }, {good}},
        {"open broken file",
         [&](auto& env, auto& w) {
             w.OpenPath = dir / "short.dat";
             FileOpen(env);
         },
         {}},
        {"open cancelled", [&](auto& env, auto&) { FileOpen(env); }, {}},
        {"backup opened untitled", [&](auto& env, auto&) { OpenAsUntitled(env, good); }, {}},
        {"save as",
         [&](auto& env, auto& w) {
             w.SavePath = dir / "as.dat";
             FileSaveAs(env);
         },
         {dir / "as.dat"}},
        {"save as into a missing folder",
         [&](auto& env, auto& w) {
             w.SavePath = dir / "none" / "x.dat";
             FileSaveAs(env);
         },
         {}},
        {"save of untitled goes to save as",
         [&](auto& env, auto& w) {
             w.SavePath = dir / "s.dat";
             FileSave(env);
         },
         {dir / "s.dat"}},
        {"save of titled document",
         [&](auto& env, auto&) {
             // Naming the document directly makes it titled without a save; the OK answer goes to
             // the ConfirmSave question.
             doc.DocFileName = good.string();
             doc.DocUntitled = false;
             reporter.Answers = {Answer::Ok};
             FileSave(env);
         },
         {good}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        // Every case starts from an untitled "new.dat" document, whatever an earlier case saved or
        // named.
        doc.DocFileName = "new.dat";
        doc.DocUntitled = true;
        window = FakeWindow{};
        reporter = model::RecordingReporter{};
        c.Run(Env(), window);
        EXPECT_EQ(window.Used, c.Used);
    }
}

// After OK starts a new document the flag is set; after the flag is cleared and Cancel is given,
// Initialise returns false and leaves it cleared.
TEST_F(DocumentCommandsTest, InitialiseKeepsFlagOnlyWhenNewDocumentStarts) {
    reporter.Answers = {Answer::Ok};
    EXPECT_TRUE(Initialise(Env()));
    EXPECT_TRUE(doc.InitLoadFlag);
    EXPECT_EQ(window.Calls, std::vector<std::string>{"new-doc"});

    doc.InitLoadFlag = false;
    reporter.Answers = {Answer::Cancel};
    EXPECT_FALSE(Initialise(Env()));
    EXPECT_FALSE(doc.InitLoadFlag);
}

TEST(FileDialogStart, LastFolderThenTheDocumentsFolderThenHome) {
    ScratchDir dir;
    const auto last = dir / "last";
    const auto docs = dir / "docs";
    std::filesystem::create_directories(last);
    std::filesystem::create_directories(docs);
    const std::filesystem::path home = dir / "home";
    Document titled;
    titled.DocFileName = (docs / "a.dat").string();
    titled.DocUntitled = false;
    Document untitled;  // new.dat
    struct Case {
        const char* Name;
        std::filesystem::path LastFolder;
        const Document* Doc;
        std::filesystem::path Folder;
    };
    // Priority: an existing last folder wins, a missing one falls back to the titled document's
    // folder, and an untitled document with no last folder uses home.
    const Case cases[] = {
        {"last folder used", last, &titled, last},
        {"last folder gone: the document's", dir / "gone", &titled, docs},
        {"none used yet: the document's", {}, &titled, docs},
        {"untitled document, none used: home", {}, &untitled, home},
        {"untitled document: last folder", last, &untitled, last},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(DialogStartFolder(c.LastFolder, *c.Doc, home), c.Folder);
    }
    // The save dialog: a bare name goes into the start folder, a full path stays.
    EXPECT_EQ(SaveDialogStart("new.dat", last, untitled, home), last / "new.dat");
    EXPECT_EQ(SaveDialogStart("new.dat", {}, untitled, home), home / "new.dat");
    // A full path is kept as it is and not moved into the last folder.
    EXPECT_EQ(SaveDialogStart(titled.DocFileName, last, titled, home), docs / "a.dat");
}

}  // namespace
}  // namespace veloran::shell
