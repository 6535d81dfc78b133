#include "ui/document_undo.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QWidget>

#include "codec/message_ids.h"
#include "model/data_file.h"
#include "ui/main_window.h"
#include "ui/ui_text.h"

namespace veloran::ui {

namespace {

GuardedApplication* Guarded() {
    return dynamic_cast<GuardedApplication*>(QCoreApplication::instance());
}

bool IsKeyEvent(QEvent::Type type) {
    return type == QEvent::KeyPress || type == QEvent::KeyRelease ||
           type == QEvent::ShortcutOverride;
}

/// The events by which the user acts; the others (timers, painting, the port) only finish what
/// an action started.
bool IsInputEvent(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::Drop:
        case QEvent::InputMethod:
            return true;
        default:
            return false;
    }
}

bool IsTextBox(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(widget) != nullptr;
}

/// A key that changes a box's text: a character, Backspace or Delete.
bool IsTextKey(const QKeyEvent* key) {
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) {
        return true;
    }
    const QString text = key->text();
    return !text.isEmpty() && text.at(0).isPrint() &&
           (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
}

/// Shift, Control... pressed on their own: part of typing, they neither name nor end a step.
bool IsModifierKey(const QKeyEvent* key) {
    switch (key->key()) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_CapsLock:
            return true;
        default:
            return false;
    }
}

/// The keys of Edit › Undo and Redo (the rows marked with the undo keys in the command table:
/// Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y), and the desktop's own.
bool IsUndoKey(const QKeyEvent* key) {
    if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) {
        return true;
    }
    const QKeySequence pressed(
        QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, static_cast<Qt::Key>(key->key())));
    for (const shell::CommandSpec& row : shell::CommandTable()) {
        if (!row.Has(shell::kUndoKeys)) {
            continue;
        }
        for (std::string_view text : row.Keys) {
            if (!text.empty() &&
                QKeySequence::fromString(Str(text), QKeySequence::PortableText) == pressed) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

DocumentUndo::DocumentUndo(model::Document& doc, model::Reporter& reporter, MainWindow& window,
                           DocumentUndoHooks hooks)
    : m_doc(doc), m_reporter(reporter), m_window(window), m_hooks(std::move(hooks)) {
    m_history.Reset(m_doc);
    window.SetCommandHandler(shell::Command::EditUndo, [this] { Undo(); });
    window.SetCommandHandler(shell::Command::EditRedo, [this] { Redo(); });
    window.SetCommandObserver([this](shell::Command command) {
        const shell::CommandSpec& row = shell::CommandRowOf(command);
        if (row.Has(shell::kUndoKeys)) {
            return;
        }
        // A channel command runs once the event loop is back, where what it changes is named
        // (SetPendingAction); what its menu item changes at once is the cell being typed in,
        // stored first.
        m_pendingAction =
            row.IsDeferredChannelCommand() ? static_cast<int>(msg::UndoTyping) : row.UndoStep;
    });
    if (GuardedApplication* app = Guarded()) {
        app->AddObserver(this);
    }
    qApp->installEventFilter(this);
    Refresh();
}

DocumentUndo::~DocumentUndo() {
    if (GuardedApplication* app = Guarded()) {
        app->RemoveObserver(this);
    }
    m_window.SetCommandObserver({});
}

void DocumentUndo::Reset() {
    m_history.Reset(m_doc);
    m_pendingAction = 0;
    Refresh();
}

void DocumentUndo::RecordNow(int action) {
    m_history.Record(m_doc, action);
    m_history.BreakMerge();
    Refresh();
}

void DocumentUndo::Undo() {
    if (m_hooks.CommitPendingEdits) {
        m_hooks.CommitPendingEdits();
    }
    if (m_history.Undo(m_doc, m_reporter, msg::UndoTyping) && m_hooks.Restored) {
        m_hooks.Restored();
    }
    Refresh();
}

void DocumentUndo::Redo() {
    // Nothing is stored first: storing a box left as it was may still rewrite data that were
    // not in their stored form (a blank radio's), which would be a new change and end the redo.
    // Text being typed is dropped, as the redone data replace it.
    if (m_history.Redo(m_doc, m_reporter, msg::UndoTyping) && m_hooks.Restored) {
        m_hooks.Restored();
    }
    Refresh();
}

void DocumentUndo::Refresh() {
    auto& state = m_window.State();
    state.SetUndoActions(m_history.UndoAction(), m_history.RedoAction());
    state.SetAvailable(shell::Command::EditUndo, m_history.CanUndo());
    state.SetAvailable(shell::Command::EditRedo, m_history.CanRedo());
    state.SetModified(model::IsDocumentModified(m_doc));
    m_window.ShowUndoState();
}

bool DocumentUndo::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::ShortcutOverride || type == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget != nullptr && widget->window() == &m_window && IsTextBox(widget) &&
            IsUndoKey(static_cast<QKeyEvent*>(event))) {
            // The box's own undo would only know its own text: the keys go to Edit › Undo. When
            // that has nothing to take back its shortcut is off and the key press comes here:
            // it does nothing, and goes no further.
            event->setAccepted(type == QEvent::KeyPress);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void DocumentUndo::OutermostEventStarting(QObject* receiver, QEvent* event) {
    (void)receiver;
    const QEvent::Type type = event->type();
    m_inputEvent =
        IsInputEvent(type) && !(IsKeyEvent(type) && IsModifierKey(static_cast<QKeyEvent*>(event)));
    m_mergeKey = 0;
    if (!m_inputEvent) {
        return;  // a timer or the port finishing a command keeps the command's name
    }
    QWidget* focus = QApplication::focusWidget();
    const bool inMainWindow = focus != nullptr && focus->window() == &m_window;
    if (IsKeyEvent(type) && inMainWindow && IsTextBox(focus)) {
        m_pendingAction = msg::UndoTyping;
        if (IsTextKey(static_cast<QKeyEvent*>(event))) {
            m_mergeKey = reinterpret_cast<std::uintptr_t>(focus);
        }
        return;
    }
    const int screen = shell::ScreenActionId(m_window.State().ActiveScreen());
    m_pendingAction = screen != 0 ? screen : msg::UndoChange;
}

void DocumentUndo::OutermostEventDone(QObject* receiver, QEvent* event) {
    (void)receiver;
    (void)event;
    const bool changed = m_history.Record(
        m_doc, m_pendingAction != 0 ? m_pendingAction : msg::UndoChange, m_mergeKey);
    if (m_inputEvent && m_mergeKey == 0) {
        m_history.BreakMerge();
    }
    if (changed) {
        Refresh();
    }
}

}  // namespace veloran::ui
