// The keys every child screen answers alike: Escape and Ctrl+F4 close it, Enter presses the
// focused button, an in-place editor takes Escape first while something is typed in it, and the
// focus goes to the screen now in front once one has closed. Driven by real key events through
// the whole program, over every child screen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <memory>
#include <string>

#include "channels/grid_presenter.h"
#include "common/test_files.h"
#include "model/data_file.h"
#include "shell/main_window_state.h"
#include "ui/app_controller.h"
#include "ui/app_test_support.h"
#include "ui/channel_grid_window.h"
#include "ui/radio_fre_window.h"
#include "ui/radio_info_window.h"
#include "ui/ui_app.h"

namespace veloran::ui {
namespace {

using shell::Command;
using uitest::RunUntil;

// Builds the QString from the view's byte length, so the screen name need not end in a null
// character; the bytes are read as UTF-8.
QString Name(std::string_view name) {
    return QString::fromUtf8(name.data(), static_cast<int>(name.size()));
}

// Each test gets a fresh scratch folder, an installed environment in it and a controller showing
// the first document; SetUp stops the test at once if that document comes up without the channel
// grid window.
class ChildWindowKeysTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The application is set up before the controller, so its windows have an application to
        // live in.
        uitest::App();
        env = uitest::InstalledEnv(dir.path(), reporter);
        env.State.StickyFeatureBits[3] = 1;  // the DTMF screen is offered
        app = std::make_unique<AppController>(env);
        // The main window is shown at 1100 by 760, and the test stops if no first document is
        // shown.
        ASSERT_TRUE(uitest::ShowFirstDocument(*app, 1100, 760));
        ASSERT_NE(Grid(), nullptr);
    }
    void TearDown() override {
        // The controller and its windows go first, then the language file is reset to an empty
        // path, so the next test starts without one.
        app.reset();
        shell::SetLangFile({});
    }

    // Looks a child window up by its screen name; the result is nullptr once that window has
    // closed, which the tests poll for.
    QMdiSubWindow* Sub(std::string_view screen) {
        return app->Window().FindChildWindow(Name(screen));
    }
    ChannelGridWindow* Grid() {
        QMdiSubWindow* sub = Sub(shell::kScreenChannelGrid);
        // Gives nullptr if the grid window is gone or holds some other widget.
        return sub != nullptr ? qobject_cast<ChannelGridWindow*>(sub->widget()) : nullptr;
    }
    /// Whether the focus is inside the child window of a screen.
    bool FocusIn(std::string_view screen) {
        QMdiSubWindow* sub = Sub(screen);
        QWidget* focus = QApplication::focusWidget();
        return sub != nullptr && focus != nullptr && sub->isAncestorOf(focus);
    }
    /// Opens a screen as its command (or button) does; true once its window is in front with the
    /// focus inside it.
    bool Open(std::string_view screen) {
        auto& window = app->Window();
        // Most screens open through their menu command. The channel dialog opens by clicking the
        // grid's Edit button, and radio info is built through ShowChildWindow from the document's
        // local info. A screen not listed opens nothing, so the wait fails after 2 s.
        if (screen == shell::kScreenOptFeatures) {
            window.RunCommand(Command::OptFeature);
        } else if (screen == shell::kScreenRadio) {
            window.RunCommand(Command::RadioFre);
        } else if (screen == shell::kScreenEmbMsg) {
            window.RunCommand(Command::EmbeddedMsg);
        } else if (screen == shell::kScreenDtmf) {
            window.RunCommand(Command::Dtmf);
        } else if (screen == shell::kScreenChannelDialog) {
            QTest::mouseClick(Grid()->EditButton(), Qt::LeftButton);
        } else if (screen == shell::kScreenRadioInfo) {
            window.ShowChildWindow(Name(screen),
                                   [this] { return new RadioInfoWindow(app->Doc().LocalInfo); });
        }
        return RunUntil(
            [&] {
                // All three must hold in the same check: the window exists, it is the active
                // subwindow, and the focus is inside it.
                return Sub(screen) != nullptr &&
                       Sub(screen) == window.DocumentArea()->activeSubWindow() && FocusIn(screen);
            },
            2000);
    }

    testfiles::ScratchDir dir;
    model::RecordingReporter reporter;
    AppEnv env;
    std::unique_ptr<AppController> app;
};

// The three ways of closing a screen. EnterOnClose first moves the focus to the screen's Close
// button.
enum class Way { Escape, CtrlF4, EnterOnClose };

TEST_F(ChildWindowKeysTest, EscapeCtrlF4AndEnterOnCloseCloseEveryScreenAndTheGridTakesTheFocus) {
    const std::string_view screens[] = {shell::kScreenOptFeatures,   shell::kScreenRadio,
                                        shell::kScreenEmbMsg,        shell::kScreenDtmf,
                                        shell::kScreenChannelDialog, shell::kScreenRadioInfo};
    const std::pair<Way, const char*> ways[] = {
        {Way::Escape, "Escape"}, {Way::CtrlF4, "Ctrl+F4"}, {Way::EnterOnClose, "Enter on Close"}};
    // Six screens, each closed three ways, make 18 rounds; each round opens the screen again.
    for (const std::string_view screen : screens) {
        for (const auto& [way, wayName] : ways) {
            SCOPED_TRACE(std::string(screen) + ", " + wayName);
            ASSERT_TRUE(Open(screen));
            // A file image of the working data, taken before closing, is compared after closing.
            const auto before = model::ToFileImage(app->Doc().Working);
            // Escape and Ctrl+F4 go to whatever widget took the focus when the screen opened.
            QWidget* target = QApplication::focusWidget();
            if (way == Way::EnterOnClose) {
                // The Close button is found by its object name, which every screen's button must
                // carry.
                auto* close = Sub(screen)->findChild<QPushButton*>("CommandClose");
                ASSERT_NE(close, nullptr);
                close->setFocus(Qt::TabFocusReason);
                ASSERT_TRUE(close->hasFocus());
                target = close;
            }
            switch (way) {
                case Way::Escape:
                    QTest::keyClick(target, Qt::Key_Escape);
                    break;
                case Way::CtrlF4:
                    QTest::keyClick(target, Qt::Key_F4, Qt::ControlModifier);
                    break;
                case Way::EnterOnClose:
                    QTest::keyClick(target, Qt::Key_Return);
                    break;
            }
            EXPECT_TRUE(RunUntil([&] { return Sub(screen) == nullptr; }, 2000))
                << "the screen is still open";
            // The grid is in front again and its current cell has the focus, so typing goes on.
            EXPECT_TRUE(RunUntil([&] { return FocusIn(shell::kScreenChannelGrid); }, 2000));
            EXPECT_EQ(app->Window().DocumentArea()->activeSubWindow(),
                      Sub(shell::kScreenChannelGrid));
            EXPECT_EQ(model::ToFileImage(app->Doc().Working), before)
                << "closing a screen changes nothing";
        }
    }
}

// The screen opened last is in front. Closing it must hand the focus to the radio screen behind
// it, not to the grid.
TEST_F(ChildWindowKeysTest, ClosingAScreenGivesTheFocusToTheOneNowInFront) {
    ASSERT_TRUE(Open(shell::kScreenRadio));
    ASSERT_TRUE(Open(shell::kScreenOptFeatures));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(RunUntil([&] { return Sub(shell::kScreenOptFeatures) == nullptr; }, 2000));
    EXPECT_TRUE(RunUntil([&] { return FocusIn(shell::kScreenRadio); }, 2000));
    EXPECT_EQ(app->Window().DocumentArea()->activeSubWindow(), Sub(shell::kScreenRadio));
}

TEST_F(ChildWindowKeysTest, EscapePutsTypingBackFirstAndClosesOnTheSecondPress) {
    // The channel grid: the receive frequency of channel 1 being typed over.
    ChannelGridWindow* grid = Grid();
    const model::RadioData before = app->Doc().Working;
    grid->TextEditor()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(RunUntil([&] { return grid->TextEditor()->hasFocus(); }, 2000));
    // The cell text is saved before typing. The ASSERT then checks that "44" really changed the
    // editor, so the later equality proves that Escape restored it.
    const QString shown = grid->CellText(1, channels::kColRxFre);
    QTest::keyClicks(grid->TextEditor(), "44");
    ASSERT_NE(grid->TextEditor()->text(), shown);
    QTest::keyClick(grid->TextEditor(), Qt::Key_Escape);
    // Lets the Escape finish its handling before the window and text are checked.
    QApplication::processEvents();
    ASSERT_NE(Sub(shell::kScreenChannelGrid), nullptr) << "the first Escape only puts it back";
    EXPECT_EQ(grid->TextEditor()->text(), shown);
    EXPECT_EQ(app->Doc().Working, before);

    // The FM radio screen: a memory's editor opened with Down, typed into.
    ASSERT_TRUE(Open(shell::kScreenRadio));
    auto* radio = qobject_cast<RadioFreWindow*>(Sub(shell::kScreenRadio)->widget());
    ASSERT_NE(radio, nullptr);
    auto* table = radio->findChild<QTableWidget*>();
    ASSERT_NE(table, nullptr);
    table->setFocus(Qt::OtherFocusReason);
    // Down on the memory table opens an in-place editor; the wait ends once some QLineEdit holds
    // the focus.
    QTest::keyClick(table, Qt::Key_Down);
    ASSERT_TRUE(RunUntil(
        [] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }, 2000));
    QWidget* editor = QApplication::focusWidget();
    // The memory's text is saved so the first Escape can be shown to restore it.
    const QString memory = qobject_cast<QLineEdit*>(editor)->text();
    QTest::keyClicks(editor, "9");
    QTest::keyClick(editor, Qt::Key_Escape);
    QApplication::processEvents();
    ASSERT_NE(Sub(shell::kScreenRadio), nullptr) << "the first Escape only puts it back";
    EXPECT_EQ(qobject_cast<QLineEdit*>(editor)->text(), memory);
    // The second Escape goes to the same editor, which now holds no typing, so the whole screen
    // closes.
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_TRUE(RunUntil([&] { return Sub(shell::kScreenRadio) == nullptr; }, 2000));
    // The working data, compared whole, still equals the copy taken before the grid edit.
    EXPECT_EQ(app->Doc().Working, before) << "nothing typed was stored";

    // Back in the grid, nothing typed: Escape closes it too.
    ASSERT_TRUE(RunUntil([&] { return FocusIn(shell::kScreenChannelGrid); }, 2000));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(RunUntil([&] { return Sub(shell::kScreenChannelGrid) == nullptr; }, 2000));
    EXPECT_EQ(app->Doc().Working, before);
}

}  // namespace
}  // namespace veloran::ui
