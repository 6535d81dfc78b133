/*
 * Drives the main window's channel grid through its edit commands, shortcut keys, confirmation
 * prompt and habits dialog, and checks both the channel data and the cells shown. Each test starts
 * from a fixture with five tagged channels named C1 to C5, a habit file path in a fresh temporary
 * folder, and the grid opened by the ChannelInfo command. Commands triggered from a menu or a key
 * do not run at once but through the screens' command timer, so each step waits for that timer to
 * stop before checking results. Modal windows are answered by WhenModal handlers set up before the
 * command that opens them.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "channel_ui_support.h"
#include "codec/message_ids.h"
#include "ui/channel_dialog_window.h"
#include "ui/channel_grid_window.h"
#include "ui/channel_screens.h"
#include "ui/editor_screen.h"
#include "ui/habits_dialog.h"
#include "ui/main_window.h"

namespace veloran::ui {
namespace {

using shell::Command;
using namespace channeltest;

// Shared fixture whose SetUp leaves the grid shown, so each test can click cells straight away.
class ChannelCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        App();
        // The habit file and window settings live in this folder, so an invalid folder stops the
        // test before anything is written.
        ASSERT_TRUE(m_temp.isValid());
        // Tags the same channels 1 to 5 that doc was built with; tests below expect rows 1 to 5 to
        // hold C1 to C5 and row 6 to be empty.
        for (int n : {1, 2, 3, 4, 5}) {
            channels::testing::Tag(doc.data, n);
        }
        // With the habit file in the temporary folder, a test that expects no file or exact bytes
        // starts with nothing written.
        doc.ctx.HabitFile = std::filesystem::path(m_temp.filePath("Habit.ini").toStdString());
        MainWindowConfig config;
        config.ProgramFolder = kProgramFolder;
        config.SettingsFile = m_temp.filePath("window.ini");
        config.Language = 1;
        window = std::make_unique<MainWindow>(config);
        screens = std::make_unique<ChannelScreens>(*window, doc.ctx, doc.reporter);
        screens->Install();
        ASSERT_TRUE(ShowActive(*window));
        // Opens the channel grid; Settle processes pending events so the grid exists before Grid()
        // is checked.
        window->RunCommand(Command::ChannelInfo);
        Settle();
        ASSERT_NE(Grid(), nullptr);
    }
    void TearDown() override {
        // screens was built on *window, so it is released before the window.
        screens.reset();
        window.reset();
    }

    ChannelGridWindow* Grid() const { return screens->Grid(); }
    // row and col are 1-based and become 0-based model indexes, so Click(2, kColName) presses
    // model row 1. scrollTo brings the cell into view first, since the grid may not show every row
    // or column.
    void Click(int row, int col, Qt::MouseButton button = Qt::LeftButton) {
        QTableView* table = Grid()->Table();
        const QModelIndex index = table->model()->index(row - 1, col - 1);
        table->scrollTo(index);
        channeltest::ClickCell(*table, index, button);
    }
    /// Runs a channel edit command from its menu item and waits until it has run.
    void FromMenu(Command command) {
        QAction* action = window->Action(command);
        ASSERT_TRUE(action->isEnabled()) << action->objectName().toStdString();
        action->trigger();
        // Triggering only schedules the command on the command timer; waiting until the timer is
        // idle means the edit has been applied before the caller checks. A disabled action fails
        // with the action's object name.
        ASSERT_TRUE(RunUntil([&] { return !screens->CommandTimer().isActive(); }));
    }
    std::vector<std::string> Names(int first, int last) const {
        std::vector<std::string> names;
        for (int n = first; n <= last; ++n) {
            names.push_back(doc.Name(n));
        }
        return names;
    }
    // Reads the whole habit file as raw bytes; a file never written gives an empty vector.
    std::vector<unsigned char> HabitFileBytes() const {
        std::ifstream in(doc.ctx.HabitFile, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    QTemporaryDir m_temp;
    ChannelDoc doc{1, 2, 3, 4, 5};
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<ChannelScreens> screens;
};

// Which actions are enabled depends on the current row: a filled row (2) allows cut and copy, an
// empty row (50) allows insert, and paste stays disabled until something is copied, after which it
// stays enabled on other rows.
TEST_F(ChannelCommandsTest, GridActiveShowsTheChannelEditMenuAndEnablesForTheRow) {
    EXPECT_TRUE(window->State().ChannelEditShown());
    EXPECT_TRUE(window->Menu("MnuCHEdit")->menuAction()->isVisible());
    EXPECT_TRUE(window->Action(Command::ChCut)->isEnabled());
    EXPECT_TRUE(window->Action(Command::ChCopy)->isEnabled());
    EXPECT_FALSE(window->Action(Command::ChPaste)->isEnabled()) << "nothing copied yet";
    Click(50, channels::kColRxFre);
    EXPECT_FALSE(window->Action(Command::ChCut)->isEnabled());
    EXPECT_FALSE(window->Action(Command::ChCopy)->isEnabled());
    EXPECT_TRUE(window->Action(Command::ChInsert)->isEnabled());
    Click(2, channels::kColRxFre);
    FromMenu(Command::ChCopy);
    Click(50, channels::kColRxFre);
    EXPECT_TRUE(window->Action(Command::ChPaste)->isEnabled()) << "the copy stays available";
    // Row 129 enables copy but neither cut nor delete.
    Click(129, channels::kColRxFre);
    EXPECT_FALSE(window->Action(Command::ChCut)->isEnabled());
    EXPECT_TRUE(window->Action(Command::ChCopy)->isEnabled());
    EXPECT_FALSE(window->Action(Command::ChDelete)->isEnabled());
}

// Triggering insert only starts the command timer, so row 2 still reads C2; once the timer has
// fired, C2 has moved to row 3 and row 2 is empty.
TEST_F(ChannelCommandsTest, CommandRunsOnlyAfterItsMenuHasClosed) {
    Click(2, channels::kColRxFre);
    window->Action(Command::ChInsert)->trigger();
    EXPECT_TRUE(screens->CommandTimer().isActive());
    EXPECT_EQ(doc.Name(2), "C2") << "not yet: the menu is still closing";
    ASSERT_TRUE(RunUntil([&] { return !screens->CommandTimer().isActive(); }));
    EXPECT_EQ(doc.Name(2), "<none>");
    EXPECT_EQ(doc.Name(3), "C2");
}

TEST_F(ChannelCommandsTest, EditCommandsFromTheMenuWithBothHabitSettings) {
    struct Step {
        shell::Command Command;
        int Row;
    };
    // PasteInsert and DeleteRemoveSlot are the habit flags being varied; Rows1to6 holds the
    // expected name per row and CurrentRow the grid row current afterwards.
    struct Case {
        const char* Name;
        bool PasteInsert;
        bool DeleteRemoveSlot;
        std::vector<Step> Steps;
        std::vector<std::string> Rows1to6;
        int CurrentRow;
    };
    const std::string none = "<none>";
    // In "cut closes the gap", DeleteRemoveSlot shifts C3 to C5 up one row, leaving rows 5 and 6
    // empty with row 2 still current. Move up and move down swap with the neighbour, and the
    // current row follows the moved channel (3 to 2, 5 to 6).
    const Case cases[] = {
        {"cut leaves a gap",
         false,
         false,
         {{Command::ChCut, 2}},
         {"C1", none, "C3", "C4", "C5", none},
         2},
        {"cut closes the gap",
         false,
         true,
         {{Command::ChCut, 2}},
         {"C1", "C3", "C4", "C5", none, none},
         2},
        {"cut then paste over",
         false,
         false,
         {{Command::ChCut, 2}, {Command::ChPaste, 4}},
         {"C1", none, "C3", "C2", "C5", none},
         4},
        {"copy then paste over",
         false,
         false,
         {{Command::ChCopy, 1}, {Command::ChPaste, 3}},
         {"C1", "C2", "C1", "C4", "C5", none},
         3},
        {"copy then paste inserting",
         true,
         false,
         {{Command::ChCopy, 1}, {Command::ChPaste, 3}},
         {"C1", "C2", "C1", "C3", "C4", "C5"},
         3},
        {"insert", false, false, {{Command::ChInsert, 2}}, {"C1", none, "C2", "C3", "C4", "C5"}, 2},
        {"delete leaves a gap",
         false,
         false,
         {{Command::ChDelete, 4}},
         {"C1", "C2", "C3", none, "C5", none},
         4},
        {"delete closes the gap",
         true,
         true,
         {{Command::ChDelete, 4}},
         {"C1", "C2", "C3", "C5", none, none},
         4},
        {"move up",
         false,
         false,
         {{Command::ChMoveUp, 3}},
         {"C1", "C3", "C2", "C4", "C5", none},
         2},
        {"move down into an empty row",
         false,
         false,
         {{Command::ChMoveDown, 5}},
         {"C1", "C2", "C3", "C4", none, "C5"},
         6},
    };
    // Each case restarts from the same five channels; the clipboard is cleared too, so a copy in
    // one case cannot feed a paste in the next.
    const model::RadioData original = doc.data;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        doc.data = original;
        doc.ctx.Clipboard = {};
        // Redraws the grid from the restored data; otherwise it would still show the previous
        // case's rows.
        Grid()->ReShowAllGrid();
        // Both no-prompt habits are set, so no prompt opens and only PasteInsert and
        // DeleteRemoveSlot decide how paste and delete behave.
        doc.ctx.Habits.PasteNoPrompt = true;
        doc.ctx.Habits.DeleteNoPrompt = true;
        doc.ctx.Habits.PasteInsert = c.PasteInsert;
        doc.ctx.Habits.DeleteRemoveSlot = c.DeleteRemoveSlot;
        for (const Step& step : c.Steps) {
            Click(step.Row, channels::kColName);
            FromMenu(step.Command);
        }
        EXPECT_EQ(Names(1, 6), c.Rows1to6);
        EXPECT_EQ(Grid()->Presenter().CurrentRow(), c.CurrentRow);
        for (int n = 1; n <= 6; ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(Grid()->CellText(n, channels::kColName).toStdString(),
                      c.Rows1to6[static_cast<std::size_t>(n - 1)] == none
                          ? std::string()
                          : c.Rows1to6[static_cast<std::size_t>(n - 1)]);
        }
        EXPECT_TRUE(doc.reporter.Shown.empty());
    }
}

// Habits are reset to defaults each case, so paste and delete ask first. The answer picks this
// run's behaviour (yes inserts for paste and closes the gap for delete), and the habit file is
// then compared byte for byte.
TEST_F(ChannelCommandsTest, ConfirmationPromptSetsTheHabitAndWritesTheFile) {
    struct Case {
        const char* Name;
        shell::Command Command;
        bool Yes;
        bool DontAsk;
        std::vector<std::string> Rows2to4;
        std::vector<unsigned char> File;
    };
    const std::string none = "<none>";
    // In "paste: yes inserts", C1 copied from row 1 and pasted at row 2 is inserted, so rows 2 to
    // 4 read C1, C2, C3; "paste: no overwrites" replaces C2 with C1 instead.
    const Case cases[] = {
        {"delete: yes closes the gap",
         Command::ChDelete,
         true,
         true,
         {"C3", "C4", "C5"},
         {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}},
        {"delete: no leaves the gap",
         Command::ChDelete,
         false,
         false,
         {none, "C3", "C4"},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"paste: yes inserts",
         Command::ChPaste,
         true,
         false,
         {"C1", "C2", "C3"},
         {0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0}},
        {"paste: no overwrites",
         Command::ChPaste,
         false,
         true,
         {"C1", "C3", "C4"},
         {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    const model::RadioData original = doc.data;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        doc.data = original;
        doc.ctx.Habits = {};
        Grid()->ReShowAllGrid();
        // C1 is copied before every case so a paste has something to insert or overwrite; row 2 is
        // then made current.
        Click(1, channels::kColRxFre);
        FromMenu(Command::ChCopy);
        Click(2, channels::kColRxFre);
        QString question;
        // Returns false for any other modal window; for the prompt it records the question, sets
        // the don't-ask box and presses Yes or No.
        WhenModal answer([&](QWidget* modal) {
            auto* prompt = qobject_cast<ConfirmPrompt*>(modal);
            if (prompt == nullptr) {
                return false;
            }
            question = prompt->findChild<QLabel*>("LabelQuestion")->text();
            prompt->DontAskBox()->setChecked(c.DontAsk);
            (c.Yes ? prompt->YesButton() : prompt->NoButton())->click();
            return true;
        });
        FromMenu(c.Command);
        // Done proves the prompt appeared; its question must be the language text for the command
        // that was run.
        ASSERT_TRUE(answer.Done());
        EXPECT_EQ(question,
                  QString::fromStdString(shell::LangText(
                      c.Command == Command::ChPaste ? msg::PromptPaste : msg::PromptDelete)));
        EXPECT_EQ(Names(2, 4), c.Rows2to4);
        // Comparing the whole file checks which habits the answer stored as well as the file
        // layout.
        EXPECT_EQ(HabitFileBytes(), c.File);
    }
}

// Rejecting the prompt leaves every habit at its default and writes no habit file, yet the delete
// still runs with those default flags, which leave a gap at row 3 instead of shifting C4 up.
TEST_F(ChannelCommandsTest, ClosingThePromptChangesNoHabit) {
    Click(3, channels::kColRxFre);
    WhenModal answer([&](QWidget* modal) {
        if (auto* prompt = qobject_cast<ConfirmPrompt*>(modal)) {
            prompt->reject();
            return true;
        }
        return false;
    });
    FromMenu(Command::ChDelete);
    ASSERT_TRUE(answer.Done());
    EXPECT_EQ(doc.ctx.Habits, channels::HabitData{});
    EXPECT_FALSE(std::filesystem::exists(doc.ctx.HabitFile));
    EXPECT_EQ(doc.Name(3), "<none>") << "the command goes on with the flags as they are";
    EXPECT_EQ(doc.Name(4), "C4");
}

TEST_F(ChannelCommandsTest, HabitsDialogSwitchesTheTransmitColumnAndField) {
    // Channel 2 gets a transmit value so the TX column has something to show, either as a
    // frequency or as an offset.
    channels::SetChannelValue(doc.ctx, 2, channels::kItemTxFre,
                              channels::ChannelValue::OfText("407"));
    Click(2, channels::kColTxFre);
    ChannelDialogWindow* dialog = screens->ShowDialog();
    ASSERT_NE(dialog, nullptr);
    // Entered as "407", the value is shown with five decimals.
    EXPECT_EQ(dialog->TxEdit()->text(), "407.00000");
    struct Case {
        bool Ok;
        bool UseOffset;
        const char* Heading;
        const char* Cell;
        const char* Label;
    };
    // Cancel runs first and must change nothing; OK then stores UseOffset, and the grid heading
    // and cell and the open dialog's label and edit all switch to the offset, here "+5.00000" for
    // channel 2.
    for (const Case& c : {Case{false, false, "TX Frequency", "407.00000", "TX Frequency (MHz)"},
                          Case{true, true, "TX Offset", "+5.00000", "TX Offset (MHz)"}}) {
        SCOPED_TRACE(c.Ok);
        WhenModal answer([&](QWidget* modal) {
            auto* habits = qobject_cast<HabitsDialog*>(modal);
            if (habits == nullptr) {
                return false;
            }
            // Box 4 is checked in both cases; only OK keeps it.
            habits->Box(4)->setChecked(true);
            (c.Ok ? habits->OkButton() : habits->CancelButton())->click();
            return true;
        });
        window->RunCommand(Command::ChHabits);
        // The habits dialog is modal, so this runs the event loop until the handler has answered
        // it; Settle then lets the grid and dialog redraw.
        ASSERT_TRUE(RunUntil([&] { return answer.Done(); }));
        Settle();
        EXPECT_EQ(doc.ctx.Habits.UseOffset, c.UseOffset);
        // Row 0 of CellText is the heading row, so this reads the TX column title.
        EXPECT_EQ(Grid()->CellText(0, channels::kColTxFre), c.Heading);
        EXPECT_EQ(Grid()->CellText(2, channels::kColTxFre), c.Cell);
        EXPECT_EQ(dialog->TxLabel()->text(), c.Label);
        EXPECT_EQ(dialog->TxEdit()->text(), c.Cell);
    }
    EXPECT_EQ(HabitFileBytes(), (std::vector<unsigned char>{0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF}));
}

// Typing "445" leaves an uncommitted value in the cell editor; Copy must store it in channel 2
// first, so both the channel and the clipboard record carry 445.00000.
TEST_F(ChannelCommandsTest, PendingCellIsStoredBeforeACommandAndOnCommit) {
    Click(2, channels::kColRxFre);
    Type("445");
    FromMenu(Command::ChCopy);
    EXPECT_EQ(doc.Rx(2), "445.00000");
    ASSERT_TRUE(doc.ctx.Clipboard.ClipValid);
    EXPECT_EQ(doc.ctx.Clipboard.Record.RxFre.Text(), doc.Ch(2)->RxFre.Text());
    Click(3, channels::kColRxFre);
    Type("446");
    // Committing the open screens stores row 3's pending edit and closes the cell editor.
    CommitOpenScreens(*window->DocumentArea());
    EXPECT_EQ(doc.Rx(3), "446.00000");
    EXPECT_FALSE(Grid()->TextEditor()->isVisible());
}

// Each command key is pressed from three kinds of cell, a text box, a list and the ">>" column,
// and every variant must give the same rows as the menu commands.
TEST_F(ChannelCommandsTest, KeysRunTheCommandsFromTheGridWithAndWithoutAnOpenEditor) {
    struct Where {
        const char* Name;
        int Col;  ///< the column clicked: a text box, a list or ">>" (no editor)
    };
    struct Case {
        const char* Name;
        Qt::Key Key;
        Qt::KeyboardModifiers Mods;
        int Row;
        std::vector<std::string> Rows1to6;
        int CurrentRow;
    };
    const std::string none = "<none>";
    const Where places[] = {{"text box", channels::kColName},
                            {"list", channels::kColTxPower},
                            {"grid", channels::kColDialog}};
    const Case cases[] = {
        {"cut", Qt::Key_X, Qt::ControlModifier, 2, {"C1", none, "C3", "C4", "C5", none}, 2},
        {"insert", Qt::Key_Plus, Qt::ControlModifier, 2, {"C1", none, "C2", "C3", "C4", "C5"}, 2},
        {"delete", Qt::Key_Minus, Qt::ControlModifier, 4, {"C1", "C2", "C3", none, "C5", none}, 4},
        {"move up",
         Qt::Key_Up,
         Qt::ControlModifier | Qt::ShiftModifier,
         3,
         {"C1", "C3", "C2", "C4", "C5", none},
         2},
        {"move down",
         Qt::Key_Down,
         Qt::ControlModifier | Qt::ShiftModifier,
         5,
         {"C1", "C2", "C3", "C4", none, "C5"},
         6},
    };
    const model::RadioData original = doc.data;
    // Set once for all cases so delete runs without a prompt; the expected rows show cut and
    // delete leaving a gap.
    doc.ctx.Habits.PasteNoPrompt = true;
    doc.ctx.Habits.DeleteNoPrompt = true;
    for (const Where& where : places) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + " from the " + where.Name);
            doc.data = original;
            Grid()->ReShowAllGrid();
            Click(c.Row, where.Col);
            // The key goes to whatever has focus after the click, which must lie inside the grid.
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            ASSERT_TRUE(Grid()->isAncestorOf(focus));
            QTest::keyClick(focus, c.Key, c.Mods);
            // Key commands also go through the command timer, so results are checked only after it
            // stops.
            ASSERT_TRUE(RunUntil([&] { return !screens->CommandTimer().isActive(); }));
            EXPECT_EQ(Names(1, 6), c.Rows1to6);
            EXPECT_EQ(Grid()->Presenter().CurrentRow(), c.CurrentRow);
        }
        // Copy, then paste over another channel.
        SCOPED_TRACE(std::string("copy and paste from the ") + where.Name);
        doc.data = original;
        // Cleared so a cut from the cases above cannot stand in for the copy.
        doc.ctx.Clipboard = {};
        Grid()->ReShowAllGrid();
        Click(1, where.Col);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
        ASSERT_TRUE(RunUntil([&] { return !screens->CommandTimer().isActive(); }));
        EXPECT_TRUE(doc.ctx.Clipboard.ClipValid);
        Click(3, where.Col);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        ASSERT_TRUE(RunUntil([&] { return !screens->CommandTimer().isActive(); }));
        // Paste overwrites row 3 with C1 while row 4 keeps C4.
        EXPECT_EQ(Names(1, 4), (std::vector<std::string>{"C1", "C2", "C1", "C4"}));
    }
}

// Without Ctrl, Backspace and Delete only edit the cell editor's text: End then Backspace removes
// "2", Home then Delete removes "C". No command is queued, and the channel keeps its name because
// nothing was committed.
TEST_F(ChannelCommandsTest, PlainDeleteAndBackspaceStillEditTheCell) {
    // With no prompt, a delete that wrongly ran would show in the data instead of waiting on a
    // prompt.
    doc.ctx.Habits.DeleteNoPrompt = true;
    Click(2, channels::kColName);
    QLineEdit* box = Grid()->TextEditor();
    ASSERT_TRUE(box->hasFocus());
    ASSERT_EQ(box->text(), "C2");
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), "C");
    QTest::keyClick(box, Qt::Key_Home);
    QTest::keyClick(box, Qt::Key_Delete);
    EXPECT_EQ(box->text(), "");
    Settle();
    EXPECT_FALSE(screens->CommandTimer().isActive());
    EXPECT_EQ(doc.Name(2), "C2") << "nothing stored and no channel deleted yet";
    EXPECT_EQ(doc.Name(3), "C3");
}

// With focus in the channel dialog's RX box, Ctrl+C and Ctrl+- must neither fill the clipboard nor
// delete channel 2; DeleteNoPrompt means a delete that did run would not be held up by a prompt.
TEST_F(ChannelCommandsTest, KeysActOnlyInsideTheGrid) {
    doc.ctx.Habits.DeleteNoPrompt = true;
    Click(2, channels::kColRxFre);
    ChannelDialogWindow* dialog = screens->ShowDialog();
    ASSERT_NE(dialog, nullptr);
    Settle();
    dialog->RxEdit()->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(dialog->RxEdit()->hasFocus());
    QTest::keyClick(dialog->RxEdit(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(dialog->RxEdit(), Qt::Key_Minus, Qt::ControlModifier);
    Settle();
    EXPECT_FALSE(doc.ctx.Clipboard.ClipValid);
    EXPECT_EQ(doc.Name(2), "C2");
}

// Each edit action must carry its shortcut, and the open menu must show it; the shown text is read
// through the accessibility interface.
TEST_F(ChannelCommandsTest, MenuShowsTheKeysOfTheCommands) {
    struct Case {
        shell::Command Command;
        const char* Keys;
    };
    const Case cases[] = {
        {Command::ChCut, "Ctrl+X"},
        {Command::ChCopy, "Ctrl+C"},
        {Command::ChPaste, "Ctrl+V"},
        {Command::ChInsert, "Ctrl++"},
        {Command::ChDelete, "Ctrl+-"},
        {Command::ChMoveUp, "Ctrl+Shift+Up"},
        {Command::ChMoveDown, "Ctrl+Shift+Down"},
    };
    QMenu* menu = window->Menu("MnuCHEdit");
    ASSERT_NE(menu, nullptr);
    // Opens the menu at a point inside the window and waits until it is visible before reading its
    // accessible items.
    menu->popup(window->mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(RunUntil([&] { return menu->isVisible(); }));
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(menu);
    ASSERT_NE(shown, nullptr);
    for (const Case& c : cases) {
        QAction* action = window->Action(c.Command);
        SCOPED_TRACE(action->objectName().toStdString());
        // NativeText gives the key sequence in the platform's form, the same form the menu item's
        // accelerator text is compared with.
        EXPECT_EQ(action->shortcut().toString(QKeySequence::NativeText), c.Keys);
        // Takes the accessible child at the action's position in the menu's action list; a
        // negative index means the action is not in this menu.
        const int index = static_cast<int>(menu->actions().indexOf(action));
        ASSERT_GE(index, 0);
        QAccessibleInterface* item = shown->child(index);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(QAccessible::Accelerator), c.Keys);
    }
    menu->close();
}

// Model row 3 is grid row 4, so the dialog opened from the ">>" cell selects "4". Pressing the
// grid's edit button with that dialog already open must not add another, so the document area
// keeps two sub-windows.
TEST_F(ChannelCommandsTest, MoreColumnOpensOneDialogAndRightClickOpensTheMenu) {
    QTableView* table = Grid()->Table();
    const QModelIndex more = table->model()->index(3, channels::kColDialog - 1);
    table->scrollTo(more);  // the grid fills the window's area, which may not show every column
    channeltest::ClickCell(*table, more, Qt::LeftButton, true);
    Settle();
    ASSERT_NE(screens->Dialog(), nullptr);
    EXPECT_EQ(screens->Dialog()->Selector()->currentText(), "4");
    // With the dialog active the channel edit menu is hidden, because it follows the active
    // window.
    EXPECT_FALSE(window->State().ChannelEditShown()) << "the dialog is the active window now";
    // The grid, found by its screen name, is made active again before its edit button is used.
    window->DocumentArea()->setActiveSubWindow(
        window->FindChildWindow(QString::fromStdString(std::string(shell::kScreenChannelGrid))));
    Grid()->EditButton()->click();
    Settle();
    EXPECT_EQ(window->DocumentArea()->subWindowList().size(), 2) << "one dialog at most";

    window->DocumentArea()->setActiveSubWindow(
        window->FindChildWindow(QString::fromStdString(std::string(shell::kScreenChannelGrid))));
    Settle();
    // A right click on row 5 opens the channel edit menu and makes row 5 current, so the menu's
    // commands act on that row.
    Click(5, channels::kColTxPower, Qt::RightButton);
    QMenu* menu = window->Menu("MnuCHEdit");
    ASSERT_TRUE(RunUntil([&] { return menu->isVisible(); }));
    EXPECT_EQ(Grid()->Presenter().CurrentRow(), 5);
    menu->close();
}

}  // namespace
}  // namespace veloran::ui
