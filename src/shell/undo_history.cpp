/*
 * Keeps undo and redo stacks of whole document snapshots. CaptureState turns the document into a
 * file image, plus test data in test mode, and RestoreState writes one back. UndoHistory holds the
 * snapshot in force as m_current, pushes the previous one on Record, and moves snapshots between
 * the stacks on Undo and Redo. Reset is needed for each newly loaded document so that m_current
 * matches it. ActionName and UndoCaption turn a menu caption into the caption Undo or Redo shows.
 */
#include "shell/undo_history.h"

#include <utility>

#include "shell/lang_text.h"

namespace veloran::shell {

DocumentState CaptureState(const model::Document& doc) {
    // The model and band count as the document's data, as a save stores them.
    model::RadioData data = doc.Working;
    // Model and band are written into the copy, so a change of model or band alone makes a
    // different snapshot.
    data.ModelInfo.ModelName.Set(doc.CurModel);
    data.ModelInfo.ModelBand = model::BandCodeOf(doc.Band.FreBandText);
    DocumentState state;
    state.Image = model::ToFileImage(data);
    if (doc.TestMode) {
        state.TestData = doc.WorkingTestData;
    }
    return state;
}

void RestoreState(model::Document& doc, const DocumentState& state, model::Reporter& reporter) {
    doc.Working = model::FromFileImage(state.Image);
    if (doc.TestMode) {
        doc.WorkingTestData = state.TestData;
    }
    // The model info is applied after the data are restored, reporting through reporter.
    model::ApplyModelInfo(doc, reporter);
}

// A limit of 0 is raised to 1, so at least one step can always be undone.
UndoHistory::UndoHistory(std::size_t limit) : m_limit(limit == 0 ? 1 : limit) {}

void UndoHistory::Reset(const model::Document& doc) {
    m_undo.clear();
    m_redo.clear();
    m_current = CaptureState(doc);
    m_mergeKey = 0;
}

bool UndoHistory::Record(const model::Document& doc, int action, std::uintptr_t mergeKey) {
    DocumentState now = CaptureState(doc);
    if (now == m_current) {
        return false;
    }
    // Successive changes with the same nonzero key only move m_current, so one Undo returns to the
    // state before the first of them. Example: three edits with key K push one step, not three.
    const bool merge = mergeKey != 0 && mergeKey == m_mergeKey && !m_undo.empty();
    if (!merge) {
        m_undo.push_back(Step{std::move(m_current), action});
        // Only the oldest steps are dropped, from the front.
        while (m_undo.size() > m_limit) {
            m_undo.pop_front();
        }
    }
    m_current = std::move(now);
    // Any recorded change makes the redo stack unreachable, so it is cleared.
    m_redo.clear();
    m_mergeKey = mergeKey;
    return true;
}

bool UndoHistory::Undo(model::Document& doc, model::Reporter& reporter, int pendingAction) {
    // A pending change not yet recorded becomes a step first, so Undo reverts it before anything
    // older.
    Record(doc, pendingAction);
    if (m_undo.empty()) {
        return false;
    }
    Step step = std::move(m_undo.back());
    m_undo.pop_back();
    m_redo.push_back(Step{std::move(m_current), step.Action});
    m_current = std::move(step.State);
    // A merge never continues across an undo or redo.
    m_mergeKey = 0;
    RestoreState(doc, m_current, reporter);
    return true;
}

bool UndoHistory::Redo(model::Document& doc, model::Reporter& reporter, int pendingAction) {
    // A change not yet recorded is a new step, which forgets what could be redone.
    Record(doc, pendingAction);
    if (m_redo.empty()) {
        return false;
    }
    Step step = std::move(m_redo.back());
    m_redo.pop_back();
    m_undo.push_back(Step{std::move(m_current), step.Action});
    m_current = std::move(step.State);
    m_mergeKey = 0;
    RestoreState(doc, m_current, reporter);
    return true;
}

std::string ActionName(std::string_view menuText) {
    std::string_view text = menuText;
    // Ellipses are stripped before and after the access-key suffix, since either may come last.
    // Example: "Paste(&P)..." becomes "Paste".
    for (std::string_view ending : {std::string_view("..."), std::string_view("\xE2\x80\xA6")}) {
        if (text.ends_with(ending)) {
            text.remove_suffix(ending.size());
        }
    }
    // A trailing "(&X)", as Chinese captions carry their access key.
    if (text.size() >= 4 && text.ends_with(")") && text[text.size() - 4] == '(' &&
        text[text.size() - 3] == '&') {
        text.remove_suffix(4);
    }
    for (std::string_view ending : {std::string_view("..."), std::string_view("\xE2\x80\xA6")}) {
        if (text.ends_with(ending)) {
            text.remove_suffix(ending.size());
        }
    }
    std::string name;
    name.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A single & is dropped and && becomes &. Example: "Save && Close" gives "Save & Close".
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') {
                name += '&';
                ++i;
            }
            continue;
        }
        name += text[i];
    }
    while (!name.empty() && name.back() == ' ') {
        name.pop_back();
    }
    return name;
}

std::string UndoCaption(std::string_view format, std::string_view plain, std::string_view name) {
    // An empty name falls back to the plain caption instead of filling the format.
    if (name.empty()) {
        return std::string(plain);
    }
    return FillArgs(format, {name});
}

}  // namespace veloran::shell
