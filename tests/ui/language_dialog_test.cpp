// The language dialog.

#include "ui/language_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QKeyEvent>

#include "dialog_test_support.h"

namespace veloran::ui {
namespace {

using dialogtest::DialogsTest;

// Preselecting language 2 and then choosing the first entry shows how Chosen relates to the combo
// index.
TEST_F(DialogsTest, LanguageDialogPreselectsAndEnterMovesOn) {
    LanguageDialog dialog(2);
    EXPECT_EQ(dialog.objectName(), "FrmSetLanguage");
    EXPECT_EQ(dialog.List()->objectName(), "Combo1");
    EXPECT_EQ(dialog.Chosen(), 2);
    dialog.show();
    dialog.List()->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dialog.List(), &enter);
    // Return in the list must leave the dialog open, so it does not accept the dialog.
    EXPECT_TRUE(dialog.isVisible());
    dialog.List()->setCurrentIndex(0);
    // Chosen is the combo index plus one, so index 0 gives language 1.
    EXPECT_EQ(dialog.Chosen(), 1);
}

}  // namespace
}  // namespace veloran::ui
