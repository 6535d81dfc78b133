#pragma once
// Shared pieces of the channel screen widget tests: the application, a document with a chosen set
// of channels in the English language file, and key and mouse input sent to the real widgets.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <string>

#include "channels/channel_test_support.h"
#include "common/test_paths.h"
#include "shell/lang_text.h"
#include "ui/ui_app.h"

namespace veloran::ui::channeltest {

inline const std::filesystem::path kProgramFolder =
    std::filesystem::path(VELORAN_BUILD_ROOT) / VELORAN_DATA_VERSION;

using uitest::App;
using uitest::WhenModal;

inline void UseLanguage(int language) {
    shell::SetLangFile(kProgramFolder / "language" / shell::LanguageFileName(language));
}

/// Runs the event loop until done() or the time limit (2 s unless given); returns done().
inline bool RunUntil(const std::function<bool()>& done, int limitMs = 2000) {
    return uitest::RunUntil(done, limitMs);
}

/// Lets the event loop finish what input started, layouts included: a layout request posted while
/// another is handled (a page shown, a list filled) is handled too, so sizes are final on return.
inline void Settle() {
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
    }
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();
    }
}

/// Shows a top-level window and waits until it is the active window (so focus works).
inline bool ShowActive(QWidget& window) {
    window.show();
    window.activateWindow();
    window.raise();
    return RunUntil([&] { return window.isActiveWindow(); });
}

/// The key code of a typed character.
inline int KeyOf(char c) {
    if (c >= 'a' && c <= 'z') {
        return Qt::Key_A + (c - 'a');
    }
    if (c >= 'A' && c <= 'Z') {
        return Qt::Key_A + (c - 'A');
    }
    if (c >= '0' && c <= '9') {
        return Qt::Key_0 + (c - '0');
    }
    switch (c) {
        case '.':
            return Qt::Key_Period;
        case '+':
            return Qt::Key_Plus;
        case '-':
            return Qt::Key_Minus;
        case ' ':
            return Qt::Key_Space;
        case '\r':
            return Qt::Key_Return;
        case '\b':
            return Qt::Key_Backspace;
        default:
            return Qt::Key_unknown;
    }
}

/// Sends one key (press and release) to the widget that has the focus, or to target.
inline void Key(int key, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier,
                QWidget* target = nullptr) {
    QWidget* to = target != nullptr ? target : QApplication::focusWidget();
    ASSERT_NE(to, nullptr) << "no widget has the focus";
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(to, &press);
    QWidget* after = target != nullptr ? target : QApplication::focusWidget();
    if (after != nullptr) {
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        QApplication::sendEvent(after, &release);
    }
}

/// Types the characters one by one into the focused widget ("\r" is Enter).
inline void Type(const std::string& keys) {
    for (char c : keys) {
        Key(KeyOf(c), c == '\r' ? QString("\r") : QString(QChar(c)));
    }
}

inline void Enter() {
    Key(Qt::Key_Return, "\r");
}

/// A mouse press and release (or a double-click) at the centre of a cell of an item view.
inline void ClickCell(QAbstractItemView& view, const QModelIndex& index,
                      Qt::MouseButton button = Qt::LeftButton, bool doubleClick = false) {
    const QPoint pos = view.visualRect(index).center();
    const QPointF local(pos);
    const QPointF global(view.viewport()->mapToGlobal(pos));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, button, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &release);
    if (doubleClick) {
        QMouseEvent dbl(QEvent::MouseButtonDblClick, local, global, button, button, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &dbl);
        QApplication::sendEvent(view.viewport(), &release);
    }
}

/// A document in the 400 - 470 MHz band with the VFO and the given memory channels (channel n on
/// 400 + n MHz), and the channel context over it.
struct ChannelDoc {
    codec::BandState band = codec::MakeBandState("400 - 470 MHz");
    model::RecordingReporter reporter;
    model::RadioData data;
    channels::ChannelContext ctx{data, band, reporter};

    explicit ChannelDoc(std::initializer_list<int> numbers)
        : data(channels::testing::MakeData(band, numbers)) {}

    const model::ChInfo* Ch(int n) const { return channels::testing::Ch(data, n); }
    model::ChInfo& Mutable(int n) {
        return data.ChList[static_cast<std::size_t>(model::FindChannel(data, n))];
    }
    std::string Rx(int n) {
        const model::ChInfo* ch = Ch(n);
        return ch ? codec::StoredFreToShow(ch->RxFre.Text(), band, reporter) : "<none>";
    }
    std::string Tx(int n, bool useOffset = false) {
        const model::ChInfo* ch = Ch(n);
        return ch ? codec::TxShowText(ch->RxFre.Raw(), ch->TxOffset.Raw(), ch->TxDir, useOffset,
                                      band, reporter)
                  : "<none>";
    }
    std::string Name(int n) const { return channels::testing::NameOf(data, n); }
};

}  // namespace veloran::ui::channeltest
