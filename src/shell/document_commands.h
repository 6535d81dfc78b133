#pragma once
/// The document commands of the main window (File › New, Open, Save, Save As and Settings ›
/// Initialise) with their questions, as core logic. The window supplies the file dialogs and the
/// window operations through DocumentWindow; the messages go through the Reporter.

#include <filesystem>
#include <optional>
#include <string>

#include "model/data_file.h"
#include "model/document.h"
#include "model/report.h"
#include "model/version_table.h"

namespace veloran::shell {

/// What the document commands need from the window.
class DocumentWindow {
  public:
    virtual ~DocumentWindow() = default;
    /// The open dialog (filter: data files); nothing when cancelled.
    virtual std::optional<std::filesystem::path> ChooseOpenPath() = 0;
    /// The save dialog, starting with the given file; nothing when cancelled.
    virtual std::optional<std::filesystem::path> ChooseSavePath(const std::string& start) = 0;
    /// Makes every open editor store the entry being edited, so pending input reaches the image.
    virtual void CommitPendingEdits() = 0;
    /// Closes every child window.
    virtual void CloseAllChildWindows() = 0;
    /// LoadNewDoc: closes the child windows and builds the new document shortly after.
    virtual void LoadNewDoc() = 0;
    /// After a document was loaded: opens the channel grid, re-texts the window (title, tree) and
    /// cascades the child windows.
    virtual void ShowLoadedDocument() = 0;
    /// A file became the document's own: it was loaded by File › Open (or OpenFile), or the
    /// document was saved under it. Not called for a backup opened as untitled. The window keeps
    /// its list of recent files with it; the default does nothing.
    virtual void DocumentFileUsed(const std::filesystem::path& file) { (void)file; }
};

struct DocumentCommandEnv {
    model::Document& Doc;
    const model::VersionEnv& Version;
    model::Reporter& Reporter;
    DocumentWindow& Window;
};

/// File › Save: Save As for an untitled document; otherwise the question '"<name>"' + 9007
/// (OK/Cancel) and SaveDocument on OK. True when the document was saved (then the window's
/// DocumentFileUsed is told the file, as it is by Save As and by a loading File › Open).
bool FileSave(const DocumentCommandEnv& env);

/// File › Save As: the save dialog starting with DocFileName; the chosen name becomes
/// DocFileName and the document is saved. A cancelled dialog changes nothing. A failed save keeps
/// the previous name and untitled state, so the user's file name is not pointed at a file that
/// was never written. True when saved.
bool FileSaveAs(const DocumentCommandEnv& env);

/// File › New: on a modified document 9006 (Yes/No/Cancel; Yes saves first; No and Cancel go on),
/// then 9026 (OK/Cancel), which is the question that decides; OK runs LoadNewDoc. True when the
/// new document was started.
bool FileNew(const DocumentCommandEnv& env);

/// File › Open: on a modified document 9006 (Yes saves then opens; No opens; Cancel stops; a save
/// that did not happen stops), the open dialog, then the child windows close and the file is
/// loaded; a loaded file is shown (ShowLoadedDocument). A failed load keeps the document and
/// reopens the editors. Returns the load result, nothing when the command stopped before loading.
std::optional<model::LoadResult> FileOpen(const DocumentCommandEnv& env);

/// File › Open with the given file instead of the open dialog (File › Recent Files): the same
/// question first, the same load and messages, the same result.
std::optional<model::LoadResult> OpenFile(const DocumentCommandEnv& env,
                                          const std::filesystem::path& path);

/// File › Backups... › Open: File › Open with the given file instead of the open dialog. A loaded
/// backup becomes an untitled document: named "new.dat" and DocUntitled, as a read from a radio
/// is, so that Save asks for a name and the backup itself is never overwritten; it is not
/// modified (its backup file holds it). Returns as FileOpen.
std::optional<model::LoadResult> OpenAsUntitled(const DocumentCommandEnv& env,
                                                const std::filesystem::path& path);

/// The folder the open and save dialogs start in: lastFolder, the folder of the file last chosen
/// in one of them (kept for the run and across runs), while it still exists; else the folder of
/// the document's file when it has one (opened or saved, not untitled); else home.
std::filesystem::path DialogStartFolder(const std::filesystem::path& lastFolder,
                                        const model::Document& doc,
                                        const std::filesystem::path& home);

/// The file the save dialog starts with for a document named start (DocFileName): a name with a
/// folder keeps it; a bare name ("new.dat") is put in DialogStartFolder.
std::filesystem::path SaveDialogStart(const std::string& start,
                                      const std::filesystem::path& lastFolder,
                                      const model::Document& doc,
                                      const std::filesystem::path& home);

/// Settings › Initialise: InitLoadFlag, then File › New with all its questions. When New is
/// cancelled the flag is cleared again, so a later New does not load the full default channels.
bool Initialise(const DocumentCommandEnv& env);

}  // namespace veloran::shell
