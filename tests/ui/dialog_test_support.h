#pragma once
// The fixture and input helpers of the dialog tests: the language file in force, keys and clicks
// sent as a user's arrive, a button found by its caption, and a list of serial devices.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QString>
#include <QWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "common/test_paths.h"
#include "platform/ports.h"
#include "shell/lang_text.h"
#include "ui/message_box_reporter.h"
#include "ui_app.h"

namespace veloran::ui::dialogtest {

inline const std::filesystem::path kProgramFolder =
    std::filesystem::path(VELORAN_BUILD_ROOT) / VELORAN_DATA_VERSION;

/// Message id of a shipped language file (1 English, 2 Chinese), whichever file is in force.
inline QString FileText(int language, int id) {
    return QString::fromStdString(shell::LangTextFromFile(
        kProgramFolder / "language" / shell::LanguageFileName(language), id));
}

/// The English language file in force; no message box test hook left behind.
class DialogsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        uitest::App();
        shell::SetLangFile(kProgramFolder / "language" / "english.ini");
    }
    void TearDown() override { MessageBoxReporter::SetTestHook({}); }
};

/// Sends a key press and release, as typing does.
inline void PressKey(QWidget* widget, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

inline void TypeText(QWidget* widget, const QString& text) {
    for (QChar c : text) {
        PressKey(widget, c.isLetterOrNumber() ? int(c.toUpper().unicode()) : int(Qt::Key_unknown),
                 QString(c));
    }
}

using uitest::Click;

/// The button of a box or dialog with this caption (access key marks aside).
inline QAbstractButton* ButtonNamed(QWidget* parent, const QString& caption) {
    for (QAbstractButton* button : parent->findChildren<QAbstractButton*>()) {
        if (QString(button->text()).remove('&') == QString(caption).remove('&')) {
            return button;
        }
    }
    return nullptr;
}

/// count USB adapters, /dev/ttyUSB0 up.
inline std::vector<platform::SerialDevice> Devices(int count) {
    std::vector<platform::SerialDevice> devices;
    for (int i = 0; i < count; ++i) {
        devices.push_back({"/dev/ttyUSB" + std::to_string(i), "USB UART", {}});
    }
    return devices;
}

}  // namespace veloran::ui::dialogtest
