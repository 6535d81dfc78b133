// The password dialog and the programming password command.

#include "ui/password_dialog.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <string>

#include "codec/message_ids.h"
#include "dialog_test_support.h"
#include "link/transfer.h"
#include "ui/ui_text.h"
#include "ui_app.h"

namespace veloran::ui {
namespace {

using dialogtest::ButtonNamed;
using dialogtest::DialogsTest;
using dialogtest::TypeText;
using uitest::WhenModal;

// Each case is typed into an emptied edit: "12  " loses its trailing spaces, "abcdef" stops at the
// four-character limit as "abcd", " x" keeps its leading space because only the end is trimmed,
// and "" stays "".
TEST_F(DialogsTest, PasswordDialogShowsStarsAndGivesTheTrimmedText) {
    PasswordDialog dialog("ab");
    EXPECT_EQ(dialog.windowTitle(), Text(msg::PasswordCaption));
    EXPECT_EQ(dialog.Edit()->text(), "ab");
    EXPECT_EQ(dialog.Edit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.Edit()->maxLength(), 4);
    struct Case {
        const char* Typed;
        std::string Password;
    };
    const Case cases[] = {{"12  ", "12"}, {"abcdef", "abcd"}, {" x", " x"}, {"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed);
        dialog.Edit()->clear();
        TypeText(dialog.Edit(), c.Typed);
        EXPECT_EQ(dialog.Password(), c.Password);
    }
    // Characters the radio cannot hold are refused.
    dialog.Edit()->clear();
    // The middle character is dropped as it is typed, so the edit ends up with only the two plain
    // letters.
    TypeText(dialog.Edit(), QString::fromUtf8("a\xC3\xA9"
                                              "b"));
    EXPECT_EQ(dialog.Password(), "ab");
}

TEST_F(DialogsTest, PasswordCommandSetsProgPasswordOnlyOnOk) {
    link::LinkSession session;
    session.ProgPassword = "old";
    struct Case {
        const char* Button;
        bool Accepted;
        std::string After;
    };
    // Cancel leaves ProgPassword at "old" and makes the command return false; OK stores the typed
    // "77 " trimmed to "77" and returns true.
    const Case cases[] = {{"Cancel", false, "old"}, {"OK", true, "77"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Button);
        QString prefill;
        // Any modal widget other than the password dialog is passed over; on the dialog the
        // prefill is recorded, text with a trailing space is typed and the case's button is
        // pressed.
        WhenModal typer([&](QWidget* modal) {
            auto* dialog = qobject_cast<PasswordDialog*>(modal);
            if (dialog == nullptr) {
                return false;
            }
            prefill = dialog->Edit()->text();
            dialog->Edit()->setText("77 ");
            ButtonNamed(dialog, c.Button)->click();
            return true;
        });
        EXPECT_EQ(RunPasswordCommand(session, nullptr), c.Accepted);
        EXPECT_EQ(prefill, "old");
        EXPECT_EQ(session.ProgPassword, c.After);
        // The session is reset after each pass, so the next pass sees "old" both as its prefill
        // and as its value after Cancel.
        session.ProgPassword = "old";
    }
}

}  // namespace
}  // namespace veloran::ui
