#pragma once
// Checks that a window shows its controls whole: no caption cut short, no list narrower than its
// entries. Shared by the tests that fit a dialog or a screen into a given room (a 1366 x 768
// main window, a 1920 x 1080 screen at 150 %).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QWidget>

namespace veloran::uitest {

/// Every label, button and list of window that is shown has at least the room it asks for: a
/// label its size hint (a wrapping one the height its width needs), a button its size hint's
/// width, a list its minimum size hint's width.
inline void ExpectNothingClipped(QWidget& window) {
    auto shown = [&window](QWidget* widget) { return widget->isVisibleTo(&window); };
    for (auto* label : window.findChildren<QLabel*>()) {
        if (!shown(label)) {
            continue;
        }
        if (label->wordWrap()) {
            EXPECT_LE(label->heightForWidth(label->width()), label->height())
                << label->text().toStdString();
        } else {
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
            EXPECT_GE(label->height(), label->sizeHint().height()) << label->text().toStdString();
        }
    }
    for (auto* button : window.findChildren<QAbstractButton*>()) {
        if (shown(button)) {
            EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
        }
    }
    for (auto* list : window.findChildren<QComboBox*>()) {
        if (shown(list)) {
            EXPECT_GE(list->width(), list->minimumSizeHint().width())
                << list->objectName().toStdString();
        }
    }
}

}  // namespace veloran::uitest
