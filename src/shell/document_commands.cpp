#include "shell/document_commands.h"

#include "codec/message_ids.h"
#include "model/data_file.h"

#include <system_error>

namespace veloran::shell {

namespace {

using model::Answer;
using model::Buttons;
using model::Icon;
using model::Message;

/// The file name part of a document name: the text after its last "/" or "\".
std::string FileNamePartOf(const std::string& name) {
    const auto cut = name.find_last_of("/\\");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

/// 9006 on a modified document; nothing asked (No) for an unmodified one.
Answer AskSaveChanges(const DocumentCommandEnv& env) {
    if (!model::IsDocumentModified(env.Doc)) {
        return Answer::No;
    }
    return env.Reporter.Show(
        Message::Numbered(msg::SaveChanges, Icon::Warning, Buttons::YesNoCancel));
}

/// The save dialog and the save, without storing pending edits again.
bool SaveUnderChosenName(const DocumentCommandEnv& env) {
    const auto path = env.Window.ChooseSavePath(env.Doc.DocFileName);
    if (!path || path->empty()) {
        return false;
    }
    const std::string previous = env.Doc.DocFileName;
    env.Doc.DocFileName = path->string();
    if (!model::SaveDocument(env.Doc, env.Reporter)) {
        env.Doc.DocFileName = previous;
        return false;
    }
    env.Window.DocumentFileUsed(*path);
    return true;
}

/// 9006 on a modified document, with the save Yes asks for. False when the command stops there:
/// Cancel, or a save that did not happen (failed, or its dialog cancelled) - opening another
/// file then would throw away the changes the user just asked to keep.
bool MayReplaceDocument(const DocumentCommandEnv& env) {
    const Answer answer = AskSaveChanges(env);
    return answer != Answer::Cancel && (answer != Answer::Yes || FileSave(env));
}

/// Loads path in place of the document; a loaded file is shown, a failed load keeps the document
/// and its editors come back as they were. A file loaded asUntitled is named "new.dat" and
/// untitled; any other becomes the document's own (DocumentFileUsed).
model::LoadResult LoadInPlace(const DocumentCommandEnv& env, const std::filesystem::path& path,
                              bool asUntitled) {
    env.Window.CloseAllChildWindows();
    const auto result = model::LoadDocument(env.Doc, path, env.Version, env.Reporter);
    if (result == model::LoadResult::Loaded) {
        if (asUntitled) {
            env.Doc.DocFileName = std::string(model::kUntitledFileName);
            env.Doc.DocUntitled = true;
        } else {
            env.Window.DocumentFileUsed(path);
        }
    }
    if (result != model::LoadResult::HandedOver) {
        env.Window.ShowLoadedDocument();
    }
    return result;
}

}  // namespace

std::filesystem::path DialogStartFolder(const std::filesystem::path& lastFolder,
                                        const model::Document& doc,
                                        const std::filesystem::path& home) {
    std::error_code ec;
    if (!lastFolder.empty() && std::filesystem::is_directory(lastFolder, ec)) {
        return lastFolder;
    }
    const std::filesystem::path file(doc.DocFileName);
    if (!doc.DocUntitled && file.has_parent_path() &&
        std::filesystem::is_directory(file.parent_path(), ec)) {
        return file.parent_path();
    }
    return home;
}

std::filesystem::path SaveDialogStart(const std::string& start,
                                      const std::filesystem::path& lastFolder,
                                      const model::Document& doc,
                                      const std::filesystem::path& home) {
    const std::filesystem::path file(start);
    if (file.has_parent_path()) {
        return file;
    }
    return DialogStartFolder(lastFolder, doc, home) / file;
}

bool FileSave(const DocumentCommandEnv& env) {
    env.Window.CommitPendingEdits();
    if (env.Doc.DocUntitled) {
        return SaveUnderChosenName(env);
    }
    Message question{{model::TextPiece{0, "\"" + FileNamePartOf(env.Doc.DocFileName) + "\""},
                      model::TextPiece{msg::ConfirmSave, {}}},
                     Icon::Question,
                     Buttons::OkCancel,
                     0};
    if (env.Reporter.Show(question) != Answer::Ok) {
        return false;
    }
    if (!model::SaveDocument(env.Doc, env.Reporter)) {
        return false;
    }
    env.Window.DocumentFileUsed(env.Doc.DocFileName);
    return true;
}

bool FileSaveAs(const DocumentCommandEnv& env) {
    env.Window.CommitPendingEdits();
    return SaveUnderChosenName(env);
}

bool FileNew(const DocumentCommandEnv& env) {
    if (AskSaveChanges(env) == Answer::Yes) {
        FileSave(env);
    }
    if (env.Reporter.Show(Message::Numbered(msg::ConfirmNew, Icon::Warning, Buttons::OkCancel)) !=
        Answer::Ok) {
        return false;
    }
    env.Window.LoadNewDoc();
    return true;
}

std::optional<model::LoadResult> FileOpen(const DocumentCommandEnv& env) {
    if (!MayReplaceDocument(env)) {
        return std::nullopt;
    }
    const auto path = env.Window.ChooseOpenPath();
    if (!path || path->empty()) {
        return std::nullopt;
    }
    return LoadInPlace(env, *path, false);
}

std::optional<model::LoadResult> OpenFile(const DocumentCommandEnv& env,
                                          const std::filesystem::path& path) {
    if (!MayReplaceDocument(env)) {
        return std::nullopt;
    }
    return LoadInPlace(env, path, false);
}

std::optional<model::LoadResult> OpenAsUntitled(const DocumentCommandEnv& env,
                                                const std::filesystem::path& path) {
    if (!MayReplaceDocument(env)) {
        return std::nullopt;
    }
    return LoadInPlace(env, path, true);
}

bool Initialise(const DocumentCommandEnv& env) {
    env.Doc.InitLoadFlag = true;
    if (!FileNew(env)) {
        env.Doc.InitLoadFlag = false;
        return false;
    }
    return true;
}

}  // namespace veloran::shell
