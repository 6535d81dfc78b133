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
    if (!model::IsDocumentModified(env.doc)) {
        return Answer::No;
    }
    return env.reporter.Show(
        Message::Numbered(msg::SaveChanges, Icon::Warning, Buttons::YesNoCancel));
}

/// The save dialog and the save, without storing pending edits again.
bool SaveUnderChosenName(const DocumentCommandEnv& env) {
    const auto path = env.window.ChooseSavePath(env.doc.DocFileName);
    if (!path || path->empty()) {
        return false;
    }
    const std::string previous = env.doc.DocFileName;
    env.doc.DocFileName = path->string();
    if (!model::SaveDocument(env.doc, env.reporter)) {
        env.doc.DocFileName = previous;
        return false;
    }
    env.window.DocumentFileUsed(*path);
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
    env.window.CloseAllChildWindows();
    const auto result = model::LoadDocument(env.doc, path, env.version, env.reporter);
    if (result == model::LoadResult::Loaded) {
        if (asUntitled) {
            env.doc.DocFileName = std::string(model::kUntitledFileName);
            env.doc.DocUntitled = true;
        } else {
            env.window.DocumentFileUsed(path);
        }
    }
    if (result != model::LoadResult::HandedOver) {
        env.window.ShowLoadedDocument();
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
    env.window.CommitPendingEdits();
    if (env.doc.DocUntitled) {
        return SaveUnderChosenName(env);
    }
    Message question{{model::TextPiece{0, "\"" + FileNamePartOf(env.doc.DocFileName) + "\""},
                      model::TextPiece{msg::ConfirmSave, {}}},
                     Icon::Question,
                     Buttons::OkCancel,
                     0};
    if (env.reporter.Show(question) != Answer::Ok) {
        return false;
    }
    if (!model::SaveDocument(env.doc, env.reporter)) {
        return false;
    }
    env.window.DocumentFileUsed(env.doc.DocFileName);
    return true;
}

bool FileSaveAs(const DocumentCommandEnv& env) {
    env.window.CommitPendingEdits();
    return SaveUnderChosenName(env);
}

bool FileNew(const DocumentCommandEnv& env) {
    if (AskSaveChanges(env) == Answer::Yes) {
        FileSave(env);
    }
    if (env.reporter.Show(Message::Numbered(msg::ConfirmNew, Icon::Warning, Buttons::OkCancel)) !=
        Answer::Ok) {
        return false;
    }
    env.window.LoadNewDoc();
    return true;
}

std::optional<model::LoadResult> FileOpen(const DocumentCommandEnv& env) {
    if (!MayReplaceDocument(env)) {
        return std::nullopt;
    }
    const auto path = env.window.ChooseOpenPath();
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
    env.doc.InitLoadFlag = true;
    if (!FileNew(env)) {
        env.doc.InitLoadFlag = false;
        return false;
    }
    return true;
}

}  // namespace veloran::shell
