#pragma once
/// Undo and redo of the document's data. The history keeps whole snapshots of the working image
/// (its 10860-byte file image) and the working test data, one per step: a snapshot is small, so a
/// step costs one copy and one comparison, and undoing a step can never get out of line with the
/// rules that changed the data (batch setting, renumbering, reference checks...).
///
/// The window records after every user action: a step is taken only when the data differ from
/// what the last step left, so an action that changed nothing takes none, and an action that
/// changed many channels at once (a paste, a batch Apply, a sort) is one step. Steps are named by
/// the message number of the action (the caption "Undo Paste" is built from it when shown, in the
/// language in force).
///
/// Only the data are restored. The file name, the saved image and the untitled state stay as they
/// are: undoing a read from a radio leaves an untitled document whose data are those before the
/// read. Whether the document counts as modified follows from comparing the working and saved
/// images, so undoing back to what was last saved makes it unmodified again.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "model/document.h"
#include "model/radio_data.h"
#include "model/report.h"

namespace veloran::shell {

/// The data one step brings back.
struct DocumentState {
    model::RadioImage Image{};
    model::TestData TestData{};
    bool operator==(const DocumentState&) const = default;
};

/// The working image and working test data of doc.
DocumentState CaptureState(const model::Document& doc);
/// Puts state into doc's working image and test data, then brings the model and band in line
/// with the image (ApplyModelInfo) and the channels' ID code lengths with the DTMF setting.
void RestoreState(model::Document& doc, const DocumentState& state, model::Reporter& reporter);

class UndoHistory {
  public:
    /// Steps kept by default; the oldest go first.
    static constexpr std::size_t kDefaultLimit = 200;

    explicit UndoHistory(std::size_t limit = kDefaultLimit);

    /// Forgets every step; the data of doc are the starting point (New, Open, start-up).
    void Reset(const model::Document& doc);

    /// After a user action: when doc's data differ from what the last step left, takes a step
    /// named action (a message number) and forgets what could be redone. Returns true when a step
    /// was taken or grown.
    /// mergeKey: typing. A step merges into the previous one instead when both carry the same
    /// non-zero key and nothing came between them: no other step, undo, redo or BreakMerge. The
    /// window gives the text box typed in, so typing a word into a box that stores every key is
    /// one step.
    bool Record(const model::Document& doc, int action, std::uintptr_t mergeKey = 0);
    /// The next step starts afresh even if it carries the key of the last one (the user clicked,
    /// moved to another box...).
    void BreakMerge() { m_mergeKey = 0; }

    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    /// The action the next Undo (Redo) takes back (does again); 0 when there is none.
    int UndoAction() const { return m_undo.empty() ? 0 : m_undo.back().Action; }
    int RedoAction() const { return m_redo.empty() ? 0 : m_redo.back().Action; }
    std::size_t UndoCount() const { return m_undo.size(); }
    std::size_t RedoCount() const { return m_redo.size(); }

    /// Puts back the data before the last step. Changes doc's data not yet recorded are recorded
    /// first (named by pendingAction), so that they are what is taken back. False, changing
    /// nothing, when there is nothing to undo.
    bool Undo(model::Document& doc, model::Reporter& reporter, int pendingAction);
    /// Does the last undone step again. False, changing nothing, when there is nothing to redo or
    /// doc's data changed since the undo (a change not recorded forgets what could be redone).
    bool Redo(model::Document& doc, model::Reporter& reporter, int pendingAction);

  private:
    struct Step {
        DocumentState State;  ///< the data to go back to
        int Action = 0;
    };

    std::size_t m_limit;
    std::deque<Step> m_undo;
    std::vector<Step> m_redo;
    DocumentState m_current;  ///< the data as the last step left them
    std::uintptr_t m_mergeKey = 0;
};

/// A menu caption as an action's name: the access key marker ("&" or a trailing "(&X)") and a
/// trailing "..." or "…" left out ("&Paste" gives "Paste", "粘贴(&P)" gives "粘贴",
/// "Sort Channels..." gives "Sort Channels"). "&&" stands for "&".
std::string ActionName(std::string_view menuText);

/// The caption of the Undo (Redo) item: format with "%1" replaced by the action's name, or plain
/// when there is no action.
std::string UndoCaption(std::string_view format, std::string_view plain, std::string_view name);

}  // namespace veloran::shell
