#pragma once
/// Edit › Undo and Redo in the window. After every event the event loop delivers (a key, a click,
/// a timer that finished a read...) the document's data are compared with the last step, and a
/// change becomes one step of shell::UndoHistory. So every change is recorded, whichever screen
/// made it, and one user action is one step however many channels it changed.
///
/// A step is named by the command that ran during the event ("Undo Paste"), else by what the user
/// did where: a key typed into a text box is "Typing", anything else is named by the active screen
/// ("Undo Optional Features"). Keys typed into one box of a screen that stores every key merge
/// into one step until the user does anything else.
///
/// While a text box of the main window has the focus, the undo and redo keys are the document's:
/// before an undo a box being edited is stored, so Ctrl+Z takes back what was typed; a redo drops
/// what is being typed. With nothing to undo or redo the keys do nothing there: never the box's
/// own undo, never a typed letter.

#include <QObject>
#include <cstdint>
#include <functional>

#include "model/document.h"
#include "model/report.h"
#include "shell/main_window_state.h"
#include "shell/undo_history.h"
#include "ui/guarded_application.h"

namespace veloran::ui {

class MainWindow;

/// What undo and redo need from the rest of the window.
struct DocumentUndoHooks {
    /// Stores the text being edited in any open screen (before an undo).
    std::function<void()> CommitPendingEdits;
    /// After the data were restored: every open screen shows them again, the title and the tree
    /// follow the model.
    std::function<void()> Restored;
};

class DocumentUndo final : public QObject, private EventObserver {
  public:
    /// doc, reporter and window must outlive this object. Installs the Undo and Redo commands.
    DocumentUndo(model::Document& doc, model::Reporter& reporter, MainWindow& window,
                 DocumentUndoHooks hooks);
    ~DocumentUndo() override;
    DocumentUndo(const DocumentUndo&) = delete;
    DocumentUndo& operator=(const DocumentUndo&) = delete;

    /// Forgets every step: the document's data as they are now are the start (New, Open).
    void Reset();
    /// Names the next step (a caption message), e.g. when a timer finishes a command.
    void SetPendingAction(int action) { m_pendingAction = action; }
    /// Records a change now rather than after the event (a modal window's Apply).
    void RecordNow(int action);
    /// Undo and Redo as their commands run them.
    void Undo();
    void Redo();
    /// Re-shows the captions, the enabled state and the modified mark.
    void Refresh();

    const shell::UndoHistory& History() const { return m_history; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void OutermostEventStarting(QObject* receiver, QEvent* event) override;
    void OutermostEventDone(QObject* receiver, QEvent* event) override;
    void AfterStep(bool changed);

    model::Document& m_doc;
    model::Reporter& m_reporter;
    MainWindow& m_window;
    DocumentUndoHooks m_hooks;
    shell::UndoHistory m_history;
    int m_pendingAction = 0;
    std::uintptr_t m_mergeKey = 0;
    bool m_inputEvent = false;
};

}  // namespace veloran::ui
