#pragma once
/// Typing into the channel screens' text boxes: the presenter decides which characters a box
/// takes, the QLineEdit keeps doing the editing (cursor, selection, Backspace).

#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QString>
#include <functional>

#include "channels/key_filter.h"

namespace veloran::ui {

/// A printable character typed into edit. filter hands a whole text to the presenter and returns
/// the text the presenter keeps. Returns false when the character goes in as typed (the line edit
/// inserts it itself); true when the key was dealt with here: refused (the box and its selection
/// stay as they were) or changed by the presenter (a -> A) and inserted.
inline bool TypeIntoBox(QLineEdit& edit, QChar typed,
                        const std::function<QString(const QString&)>& filter) {
    const QString before = edit.text();
    const bool selection = edit.hasSelectedText();
    const int start = selection ? edit.selectionStart() : edit.cursorPosition();
    const int length = selection ? static_cast<int>(edit.selectedText().size()) : 0;
    QString candidate = before;
    candidate.replace(start, length, typed);
    if (candidate.size() > edit.maxLength()) {
        return true;  // the box is full
    }
    const QString kept = filter(candidate);
    if (kept == candidate) {
        return false;
    }
    if (kept.size() == candidate.size()) {
        edit.setText(kept);
        edit.setCursorPosition(start + 1);
        return true;
    }
    filter(before);  // refused: the presenter keeps the text as it was
    return true;
}

/// A key event's text when it is one printable character (32..126); a null QChar otherwise.
inline QChar PrintableOf(const QString& text) {
    if (text.size() == 1 && text.at(0).unicode() >= 32 && text.at(0).unicode() < 127) {
        return text.at(0);
    }
    return {};
}

/// The character a key types into a box: one printable character (32..126) typed without Control
/// or Meta. Ctrl+Z, Ctrl+A and the like type nothing, whatever text their event carries.
inline QChar TypedCharOf(const QKeyEvent* key) {
    if ((key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) != 0) {
        return {};
    }
    return PrintableOf(key->text());
}

/// Copy, cut and paste keys (the shortcuts and their control characters): the channel boxes take
/// no clipboard text, since every character must pass the column's key filter.
inline bool IsClipboardKey(const QKeyEvent* key) {
    if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Paste) ||
        key->matches(QKeySequence::Cut)) {
        return true;
    }
    const QString text = key->text();
    if (text.size() == 1) {
        const char16_t c = text.at(0).unicode();
        return c == channels::kKeyCtrlC || c == channels::kKeyCtrlV || c == channels::kKeyCtrlX;
    }
    return false;
}

/// A typed character code above 127 (the radio stores single-byte characters).
inline bool IsWideCharacter(const QKeyEvent* key) {
    const QString text = key->text();
    return !text.isEmpty() && text.at(0).unicode() > 127;
}

/// Counts a presenter call or a redraw in progress, so that the signals the widgets send back
/// meanwhile are not taken for the user's input.
class BusyScope {
  public:
    explicit BusyScope(int& counter) : m_counter(counter) { ++m_counter; }
    ~BusyScope() { --m_counter; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

  private:
    int& m_counter;
};

}  // namespace veloran::ui
