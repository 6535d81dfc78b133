/*
 * Drives GridPresenter as a user would. Clicks, typed keys, Enter, Tab, arrow and page keys,
 * scrolls and list picks move a cursor over channel rows and columns, open a text or list editor
 * for the cell, and store edits into the shared document through ctx. Other tests cover
 * row-selection blocks and the commands that act on them, and how ApplyHabits retitles the
 * transmit column. They also check how a ChannelDialogPresenter on the same ctx follows the grid's
 * row and how its stores appear in grid cells. Most cases rebuild data and a fresh grid so that
 * earlier steps cannot leak into them.
 */
#include "channels/grid_presenter.h"
#include "codec/message_ids.h"

#include <gtest/gtest.h>

#include "channel_test_support.h"
#include "channels/dialog_presenter.h"

namespace veloran::channels {
namespace {

using testing::Ch;
using testing::MakeData;

struct GridFixture : testing::ChannelFixture {
    // Feeds characters one at a time through KeyTyped; the tests use '\r' to act as Enter.
    void Type(GridPresenter& grid, const std::string& keys) {
        for (char c : keys) {
            grid.KeyTyped(static_cast<unsigned char>(c));
        }
    }
    std::string Text(const GridPresenter& grid, int row, int col) {
        return grid.Cell(row, col).Text;
    }
};

TEST_F(GridFixture, OpensOnRowOneColumnOneWithHeadingsAndFixedColumns) {
    GridPresenter grid(ctx);
    EXPECT_EQ(grid.CurrentRow(), 1);
    EXPECT_EQ(grid.CurrentCol(), 1);
    EXPECT_EQ(grid.Editor(), EditorKind::Text);
    // The title suffix names the current row, 1.
    EXPECT_EQ(grid.TitleSuffix(), " 1]");
    EXPECT_EQ(grid.Heading(kColRxFre).MessageId, msg::GridRxFrequency);
    // Row 0 holds the headings.
    EXPECT_EQ(grid.Cell(0, kColTxFre).MessageId, msg::GridTxFrequency);
    EXPECT_EQ(Text(grid, model::kVfoChNo, kColNumber), "VFO");
    EXPECT_EQ(Text(grid, 7, kColNumber), "7");
    EXPECT_EQ(Text(grid, 7, kColDialog), ">>");
    // Channel 7 does not exist, so its frequency cell is empty while its number and >> cells are
    // still drawn.
    EXPECT_EQ(Text(grid, 7, kColRxFre), "");
    EXPECT_EQ(grid.Cell(1, kColRxTone).MessageId, msg::GridOff);
    EXPECT_EQ(grid.Cell(1, kColTxPower).MessageId, msg::GridHigh);
}

TEST_F(GridFixture, CellsShowTheStoredChannel) {
    SetText(1, kItemRxFre, "435.1");
    SetText(1, kItemTxFre, "440.1");
    SetText(1, kItemChName, "AB");
    SetNumber(1, kItemRxTone, 51);
    SetNumber(1, kItemTxTone, 50);
    SetNumber(1, kItemScanSkip, 1);
    SetNumber(1, kItemChSpacing, 2);
    data.ChList[static_cast<std::size_t>(model::FindChannel(data, 1))].TxPower = 7;
    GridPresenter grid(ctx);
    EXPECT_EQ(Text(grid, 1, kColRxFre), "435.10000");
    EXPECT_EQ(Text(grid, 1, kColTxFre), "440.10000");
    EXPECT_EQ(Text(grid, 1, kColName), "AB");
    EXPECT_EQ(Text(grid, 1, kColRxTone), "017N");
    EXPECT_EQ(Text(grid, 1, kColTxTone), "254.1");
    EXPECT_EQ(grid.Cell(1, kColTxPower).MessageId, msg::GridLow) << "out of list shows entry 0";
    EXPECT_EQ(grid.Cell(1, kColScanSkip).MessageId, msg::GridYes);
    EXPECT_EQ(grid.Cell(1, kColSpacing).MessageId, msg::Grid25KHz);
}

TEST_F(GridFixture, ClickIntoEmptyRowGoesToReceiveColumn) {
    GridPresenter grid(ctx);
    // In a row with no channel, every column but >> sends the cursor to the receive column, the
    // only item that can create a channel.
    for (int col : {kColTxFre, kColName, kColTxTone, kColTxPower, kColSpacing}) {
        SCOPED_TRACE(col);
        grid.ClickCell(20, col);
        EXPECT_EQ(grid.CurrentRow(), 20);
        EXPECT_EQ(grid.CurrentCol(), kColRxFre);
        EXPECT_EQ(grid.Editor(), EditorKind::Text);
    }
    grid.ClickCell(20, kColDialog);
    EXPECT_EQ(grid.CurrentCol(), kColDialog);
    EXPECT_EQ(grid.Editor(), EditorKind::None);
}

TEST_F(GridFixture, TypingFrequencyIntoEmptyRowCreatesChannelAndPresetsTx) {
    GridPresenter grid(ctx);
    grid.ClickCell(20, kColRxFre);
    // Enter stores 435.1, creates channel 20 and moves on to the Tx column, whose editor already
    // holds the receive frequency.
    Type(grid, "435.1\r");
    ASSERT_NE(Ch(data, 20), nullptr);
    EXPECT_EQ(Text(grid, 20, kColRxFre), "435.10000");
    EXPECT_EQ(grid.CurrentCol(), kColTxFre);
    EXPECT_EQ(grid.EditorText(), "435.10000");
    EXPECT_EQ(grid.EditCommands().Cut, true);
}

TEST_F(GridFixture, SignedShiftInTxColumnWithUseOffset) {
    ctx.Habits.UseOffset = true;
    GridPresenter grid(ctx);
    EXPECT_EQ(grid.Heading(kColTxFre).MessageId, msg::GridTxOffset);
    grid.ClickCell(1, kColRxFre);
    grid.SetEditorText("435");
    grid.Enter();
    ASSERT_EQ(grid.CurrentCol(), kColTxFre);
    grid.SetEditorText("");
    // 'x' is refused, so +5 is stored as a shift that gives Tx 440, and Enter moves on to the name
    // column.
    Type(grid, "+5x\r");
    EXPECT_EQ(Text(grid, 1, kColTxFre), "+5.00000");
    EXPECT_EQ(TxShow(1, false), "440.00000");
    EXPECT_EQ(grid.CurrentCol(), kColName);
}

TEST_F(GridFixture, NonNumericTxIsNotStoredOnEnterButClampedOnLeave) {
    GridPresenter grid(ctx);
    SetText(1, kItemRxFre, "435");
    grid.ClickCell(1, kColTxFre);
    // '.' is not a number. Enter leaves Tx at the channel's 401 (400 + 1) with no warning, while
    // leaving the editor stores it clamped to 400 and warns.
    grid.SetEditorText(".");
    grid.Enter();
    EXPECT_EQ(TxShow(1, false), "401.00000") << "TX of the channel stays where it was";
    EXPECT_TRUE(reporter.Shown.empty());
    grid.ClickCell(1, kColTxFre);
    grid.SetEditorText(".");
    grid.LeaveEditor();
    EXPECT_EQ(TxShow(1, false), "400.00000");
    EXPECT_EQ(reporter.Ids(), std::vector<int>{msg::OutOfBand});
}

TEST_F(GridFixture, EnterInEmptyReceiveBoxMovesDownAndRemovesExistingChannel) {
    data = MakeData(band, {1, 2});
    GridPresenter grid(ctx);
    // Enter on empty row 10 with nothing typed only moves down; the count stays at 3.
    grid.ClickCell(10, kColRxFre);
    grid.Enter();
    EXPECT_EQ(grid.CurrentRow(), 11);
    EXPECT_EQ(data.ChCount, 3);
    grid.ClickCell(2, kColRxFre);
    grid.SetEditorText("");
    // With ChCount 3, emptying channel 2's receive box and pressing Enter removes it and moves on
    // to row 3.
    grid.Enter();
    EXPECT_EQ(Ch(data, 2), nullptr);
    EXPECT_EQ(Text(grid, 2, kColRxFre), "");
    EXPECT_EQ(grid.CurrentRow(), 3);
    grid.ClickCell(1, kColRxFre);
    grid.SetEditorText("");
    grid.Enter();
    EXPECT_NE(Ch(data, 1), nullptr) << "ChCount 2 keeps the channel";
}

TEST_F(GridFixture, EnterMovesThroughColumnsAndWrapsRows) {
    // Channel 128 fills the last memory row. In list columns, Enter moves right; from the last
    // column it goes to the next row's receive column, and after the VFO row back to row 1.
    data = MakeData(band, {1, 128});
    GridPresenter grid(ctx);
    grid.ClickCell(1, kColRxTone);
    ASSERT_EQ(grid.Editor(), EditorKind::List);
    grid.Enter();
    EXPECT_EQ(grid.CurrentCol(), kColTxTone);
    grid.ClickCell(1, kColSpacing);
    grid.Enter();
    EXPECT_EQ(grid.CurrentRow(), 2);
    EXPECT_EQ(grid.CurrentCol(), kColRxFre);
    grid.ClickCell(model::kVfoChNo, kColSpacing);
    grid.Enter();
    EXPECT_EQ(grid.CurrentRow(), 1);
    EXPECT_EQ(grid.CurrentCol(), kColRxFre);
    grid.ClickCell(model::kVfoChNo, kColRxFre);
    // Emptying the VFO's receive box does not remove it, and the cursor still wraps to row 1.
    grid.SetEditorText("");
    grid.Enter();
    EXPECT_EQ(grid.CurrentRow(), 1) << "GridNextLine wraps after the VFO";
    EXPECT_NE(Ch(data, model::kVfoChNo), nullptr);
}

TEST_F(GridFixture, NameColumnUpperCasesAndRefusesSixthCharacter) {
    GridPresenter grid(ctx);
    grid.ClickCell(1, kColName);
    // Letters are upper-cased, '-' is refused, and 'x' is refused because five characters are
    // already held.
    Type(grid, "ab-c12x");
    EXPECT_EQ(grid.EditorText(), "ABC12");
    grid.KeyTyped(kKeyBackspace);
    EXPECT_EQ(grid.EditorText(), "ABC1");
    // Ctrl+V and a non-ASCII byte are both refused, leaving the text unchanged.
    grid.KeyTyped(kKeyCtrlV);
    grid.KeyTyped(0xE9);
    EXPECT_EQ(grid.EditorText(), "ABC1");
    grid.Enter();
    EXPECT_EQ(Ch(data, 1)->ChName.Text(), "ABC1");
    grid.ClickCell(model::kVfoChNo, kColName);
    // The VFO's name cell stays empty whatever is typed.
    Type(grid, "X\r");
    EXPECT_EQ(Text(grid, model::kVfoChNo, kColName), "");
}

TEST_F(GridFixture, ChoosingListEntryStoresAtOnce) {
    GridPresenter grid(ctx);
    grid.ClickCell(1, kColRxTone);
    // The decode list offers 283 entries, and a channel with no tone shows entry 0.
    EXPECT_EQ(grid.EditorEntries().size(), 283u);
    EXPECT_EQ(grid.EditorSelection(), 0);
    // Choosing an entry stores it at once; with both tones 0 the decode tone is copied to encode,
    // which the Tx tone cell redraws.
    grid.ChooseEntry(12);
    EXPECT_EQ(Ch(data, 1)->RxTone, 12);
    EXPECT_EQ(Ch(data, 1)->TxTone, 12);
    EXPECT_EQ(Text(grid, 1, kColTxTone), "97.4");
    grid.ClickCell(1, kColTxPower);
    // The channel's default power, 2, is the entry shown before entry 0 is chosen.
    EXPECT_EQ(grid.EditorSelection(), 2);
    grid.ChooseEntry(0);
    EXPECT_EQ(Ch(data, 1)->TxPower, 0);
    EXPECT_EQ(grid.Cell(1, kColTxPower).MessageId, msg::GridLow);
}

TEST_F(GridFixture, UseOffsetChangeRetitlesAndRedrawsTxColumn) {
    SetText(1, kItemRxFre, "435");
    SetText(1, kItemTxFre, "440");
    GridPresenter grid(ctx);
    // Applying habits redraws an open grid in place: the Tx heading and cells switch to shift form
    // and then back.
    ApplyHabits(ctx, HabitData{false, false, false, false, true});
    EXPECT_EQ(grid.Heading(kColTxFre).MessageId, msg::GridTxOffset);
    EXPECT_EQ(Text(grid, 1, kColTxFre), "+5.00000");
    ApplyHabits(ctx, HabitData{});
    EXPECT_EQ(Text(grid, 1, kColTxFre), "440.00000");
}

TEST_F(GridFixture, MoveCommandFollowsTheChannelAndAsksForScroll) {
    data = MakeData(band, {1});
    testing::Tag(data, 1);
    GridPresenter grid(ctx);
    // Move up from channel 1 wraps it to row 128, taking its name along; the cursor follows and
    // RowToShow asks the view to bring 128 into sight.
    grid.RunCommand(ChannelCommand::MoveUp);
    EXPECT_EQ(grid.CurrentRow(), 128);
    EXPECT_EQ(grid.RowToShow(), 128);
    EXPECT_EQ(testing::NameOf(data, 128), "C1");
    EXPECT_EQ(Text(grid, 1, kColRxFre), "");
    EXPECT_FALSE(Text(grid, 128, kColRxFre).empty());
    EXPECT_FALSE(grid.CodeMoveTopRow());
}

TEST_F(GridFixture, CommandCommitsPendingEditFirst) {
    ctx.Habits.DeleteNoPrompt = true;
    GridPresenter grid(ctx);
    grid.ClickCell(5, kColRxFre);
    grid.SetEditorText("450");
    // Running a command first stores the 450 waiting in the editor, which creates channel 5, and
    // closes the editor before copying.
    grid.RunCommand(ChannelCommand::Copy);
    EXPECT_NE(Ch(data, 5), nullptr);
    EXPECT_TRUE(ctx.Clipboard.ClipValid);
    EXPECT_EQ(grid.Editor(), EditorKind::None);
    EXPECT_TRUE(grid.EditCommands().Paste);
}

TEST_F(GridFixture, RowSelectionFollowsTheSelectingActs) {
    enum class Act { Click, Row, ShiftRow, ShiftMove, All, Scroll, Key, Context };
    struct Step {
        enum Act Act;
        int Arg;  ///< row, delta or new top row
    };
    struct Case {
        const char* Name;
        std::vector<Step> Steps;
        RowRange Selected;
        int Cursor;
    };
    // Selection is a RowRange from the anchor to the cursor in row order. Click uses MoveTo, Row
    // and ShiftRow the row-number column, and Scroll passes the new top row. Each grid starts with
    // top row 1, so Scroll 11 moves the cursor ten rows, and row 129 is the VFO at the bottom.
    const Case cases[] = {
        {"a click selects its row",
         {{Act::Row, 4}, {Act::ShiftRow, 6}, {Act::Click, 9}},
         {9, 9},
         9},
        {"row number", {{Act::Row, 7}}, {7, 7}, 7},
        {"shift+click extends both ways", {{Act::Row, 7}, {Act::ShiftRow, 3}}, {3, 7}, 3},
        {"shift+click from the cursor", {{Act::Click, 5}, {Act::ShiftRow, 8}}, {5, 8}, 8},
        {"shift+down and back up",
         {{Act::Click, 5}, {Act::ShiftMove, 3}, {Act::ShiftMove, -1}},
         {5, 7},
         7},
        {"shift+up past the anchor",
         {{Act::Click, 5}, {Act::ShiftMove, 1}, {Act::ShiftMove, -3}},
         {3, 5},
         3},
        {"shift+page down stops at the VFO",
         {{Act::Click, 120}, {Act::ShiftMove, 30}},
         {120, 129},
         129},
        {"ctrl+a keeps the cursor", {{Act::Click, 5}, {Act::All, 0}}, {1, 129}, 5},
        {"ctrl+a then shift+down",
         {{Act::Click, 5}, {Act::All, 0}, {Act::ShiftMove, 1}},
         {5, 6},
         6},
        {"a plain arrow selects one row again",
         {{Act::Click, 5}, {Act::ShiftMove, 2}, {Act::Key, 0}},
         {8, 8},
         8},
        {"a scroll keeps a block",
         {{Act::Row, 5}, {Act::ShiftRow, 7}, {Act::Scroll, 11}},
         {5, 7},
         17},
        {"a scroll moves one row with the cursor",
         {{Act::Click, 5}, {Act::Scroll, 11}},
         {15, 15},
         15},
        {"a right-click in a block keeps it",
         {{Act::Row, 5}, {Act::ShiftRow, 7}, {Act::Context, 6}},
         {5, 7},
         6},
        {"a right-click elsewhere selects its row",
         {{Act::Row, 5}, {Act::ShiftRow, 7}, {Act::Context, 9}},
         {9, 9},
         9},
        {"shift+click after a scroll",
         {{Act::Row, 5}, {Act::ShiftRow, 6}, {Act::Scroll, 21}, {Act::ShiftRow, 40}},
         {5, 40},
         40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GridPresenter grid(ctx);
        // A known top row lets Scrolled measure how far the view moved.
        grid.TopRowShown(1);
        for (const Step& step : c.Steps) {
            switch (step.Act) {
                case Act::Click:
                    grid.MoveTo(step.Arg, kColRxFre);
                    break;
                case Act::Row:
                    grid.SelectRow(step.Arg, false);
                    break;
                case Act::ShiftRow:
                    grid.SelectRow(step.Arg, true);
                    break;
                case Act::ShiftMove:
                    grid.ExtendSelection(step.Arg);
                    break;
                case Act::All:
                    grid.SelectAllRows();
                    break;
                case Act::Scroll:
                    grid.Scrolled(step.Arg);
                    break;
                case Act::Key:
                    // A plain Down key drops any block and selects only the row reached, 8 from 7.
                    grid.PressKey(GridKey::Down, KeyPlace::Grid, 20);
                    break;
                case Act::Context:
                    grid.ContextClick(step.Arg, kColName);
                    break;
            }
        }
        EXPECT_EQ(grid.Selection(), c.Selected);
        EXPECT_EQ(grid.CurrentRow(), c.Cursor);
    }
}

TEST_F(GridFixture, CommandsActOnTheSelectedRowsAndKeepTheBlockSelected) {
    data = MakeData(band, {1, 2, 3, 4, 5, 6});
    for (int n = 1; n <= 6; ++n) {
        testing::Tag(data, n);
    }
    ctx.Habits.DeleteNoPrompt = ctx.Habits.PasteNoPrompt = true;
    GridPresenter grid(ctx);
    grid.MoveTo(2, kColName);
    // Selects from the cursor row 2 down to row 4.
    grid.ExtendSelection(2);  // rows 2..4, cursor at 4
    EXPECT_TRUE(grid.EditCommands().MoveUp);
    // Moving the block down swaps it with channel 5: the channels from 2–4 now sit at 3–5 and C5
    // is at 2. The block and the cursor follow them.
    grid.RunCommand(ChannelCommand::MoveDown);
    EXPECT_EQ(testing::NameOf(data, 2), "C5");
    EXPECT_EQ(testing::NameOf(data, 5), "C4");
    EXPECT_EQ(grid.Selection(), (RowRange{3, 5}));
    EXPECT_EQ(grid.CurrentRow(), 5) << "the cursor stays at the block's end";
    EXPECT_EQ(Text(grid, 2, kColName), "C5") << "every row is redrawn";
    // The anchor stays at row 3, so shrinking from the cursor at 5 gives 3..4.
    grid.ExtendSelection(-1);  // the anchor is still the block's other end
    EXPECT_EQ(grid.Selection(), (RowRange{3, 4}));
    grid.RunCommand(ChannelCommand::Copy);
    EXPECT_EQ(ctx.Clipboard.Rows(), 2);
    grid.MoveTo(10, kColRxFre);
    // The two copied rows, C2 and C3, land at rows 10 and 11 and become the selection, with the
    // cursor on the first.
    grid.RunCommand(ChannelCommand::Paste);
    EXPECT_EQ(testing::NameOf(data, 10), "C2");
    EXPECT_EQ(testing::NameOf(data, 11), "C3");
    EXPECT_EQ(grid.Selection(), (RowRange{10, 11})) << "the pasted rows";
    EXPECT_EQ(grid.CurrentRow(), 10);
}

TEST_F(GridFixture, ScrollingKeepsCursorOnScreenLine) {
    GridPresenter grid(ctx);
    grid.ClickCell(3, kColRxFre);
    // Moving the top from 1 to 11 moves the cursor the same ten rows, 3 to 13; a top of 200 holds
    // it at the VFO row.
    grid.Scrolled(11);
    EXPECT_EQ(grid.CurrentRow(), 13);
    grid.Scrolled(200);
    EXPECT_EQ(grid.CurrentRow(), model::kVfoChNo);
}

TEST_F(GridFixture, RedrawOfRowNormalisesBusyLock) {
    GridPresenter grid(ctx);
    model::ChInfo& ch = data.ChList[static_cast<std::size_t>(model::FindChannel(data, 1))];
    ch.BusyLock = 2;
    // Redrawing a row applies the busy-lock rule: channel 1 has no decode tone, so 2 becomes 1.
    grid.ReShowGrid(1);
    EXPECT_EQ(ch.BusyLock, 1);
}

TEST_F(GridFixture, DialogFollowsTheGridAndGridRedrawsDialogStores) {
    GridPresenter grid(ctx);
    // Both presenters share ctx, so the dialog follows the grid's row, and its stores reach the
    // grid's cell and open list.
    ChannelDialogPresenter dialog(ctx);
    grid.ClickCell(1, kColTxPower);
    EXPECT_EQ(dialog.Channel(), 1);
    dialog.ChooseEntry(DialogList::Power, 1);
    EXPECT_EQ(grid.Cell(1, kColTxPower).MessageId, msg::GridMiddle);
    EXPECT_EQ(grid.EditorSelection(), 1);
    grid.ClickCell(30, kColRxFre);
    EXPECT_EQ(dialog.Channel(), 30);
    EXPECT_FALSE(dialog.Tx().Enabled);
    // Double-clicking the >> column reports true and points the dialog at that row.
    EXPECT_TRUE(grid.DoubleClickCell(1, kColDialog));
    EXPECT_EQ(dialog.Channel(), 1);
}

TEST_F(GridFixture, EnteringACellSelectsItsTextSoTheFirstKeyReplacesIt) {
    struct Way {
        const char* Name;
        void (*enter)(GridPresenter& grid, int row);
    };
    // Each way reaches the receive cell; row 2 holds a channel shown as 402.00000, row 20 none.
    const Way ways[] = {
        {"click", [](GridPresenter& grid, int row) { grid.ClickCell(row, kColRxFre); }},
        {"Enter from the row above",
         [](GridPresenter& grid, int row) {
             grid.ClickCell(row - 1, kColSpacing);
             grid.Enter();
         }},
        {"Tab from the row above",
         [](GridPresenter& grid, int row) {
             grid.ClickCell(row - 1, kColSpacing);
             grid.TabToCell(false);
         }},
        {"Enter on the grid after leaving the editor",
         [](GridPresenter& grid, int row) {
             grid.ClickCell(row, kColRxFre);
             grid.LeaveEditor();
             grid.Enter();
         }},
        {"cell redrawn while the editor is open",
         [](GridPresenter& grid, int row) {
             grid.ClickCell(row, kColRxFre);
             grid.SetEditorText("4");
             // RevertEditor redraws the cell from the document and selects its text again.
             grid.RevertEditor();
         }},
    };
    for (const int row : {2, 20}) {  // a channel and an empty row
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(way.Name) + ", row " + std::to_string(row));
            data = MakeData(band, {1, 2});
            GridPresenter grid(ctx);
            way.enter(grid, row);
            ASSERT_EQ(grid.CurrentRow(), row);
            ASSERT_EQ(grid.CurrentCol(), kColRxFre);
            EXPECT_TRUE(grid.EditorAllSelected());
            // A refused key must not drop the selection, or the next digit would not replace the
            // whole text.
            grid.KeyTyped('x');  // refused: the text stays, all selected
            EXPECT_EQ(grid.EditorText(), row == 2 ? "402.00000" : "");
            EXPECT_TRUE(grid.EditorAllSelected());
            Type(grid, "435.1");
            EXPECT_EQ(grid.EditorText(), "435.1");
            EXPECT_FALSE(grid.EditorAllSelected());
            grid.Enter();
            EXPECT_EQ(RxShow(row), "435.10000");
        }
    }
}

TEST_F(GridFixture, TypingOnTheGridOpensOnlyTheTextColumns) {
    data = MakeData(band, {1, 2});
    GridPresenter grid(ctx);
    for (int col = kColRxFre; col <= kColDialog; ++col) {
        SCOPED_TRACE(col);
        grid.ClickCell(2, col);
        grid.LeaveEditor();
        ASSERT_EQ(grid.Editor(), EditorKind::None);
        // Only the columns up to the name take typing; list and >> columns ignore it.
        const bool opens = col <= kColName;
        EXPECT_EQ(grid.TypeOnGrid('4'), opens);
        EXPECT_EQ(grid.Editor(), opens ? EditorKind::Text : EditorKind::None);
        if (opens) {
            EXPECT_EQ(grid.EditorText(), "4") << "the key replaces the cell's text";
            EXPECT_FALSE(grid.EditorAllSelected());
        }
    }
    grid.ClickCell(2, kColRxFre);
    EXPECT_FALSE(grid.TypeOnGrid('5')) << "an open editor takes the keys itself";
    grid.LeaveEditor();
    EXPECT_TRUE(grid.TypeOnGrid('x')) << "a refused key still opens the editor";
    EXPECT_EQ(grid.EditorText(), "402.00000");
    EXPECT_TRUE(grid.EditorAllSelected());
    grid.KeyTyped(kKeyBackspace);
    EXPECT_EQ(grid.EditorText(), "") << "Backspace empties a selected text";
}

TEST_F(GridFixture, TabMovesFromCellToCellAndStoresAsLeaving) {
    struct Case {
        const char* Name;
        int Row;
        int Col;
        bool Back;
        int ToRow;
        int ToCol;
    };
    // Tab runs through the columns row by row. Forward Tab from the VFO wraps to row 1 and back
    // Tab from row 1 goes to the VFO, and an empty row offers only its receive column.
    const Case cases[] = {
        {"next column", 1, kColTxFre, false, 1, kColName},
        {"after column 9 the next row", 1, kColSpacing, false, 2, kColRxFre},
        {"empty row goes down", 20, kColRxFre, false, 21, kColRxFre},
        {"after the VFO row 1", model::kVfoChNo, kColSpacing, false, 1, kColRxFre},
        {"back one column", 1, kColRxTone, true, 1, kColName},
        {"back from column 1 to column 9 above", 2, kColRxFre, true, 1, kColSpacing},
        {"back from row 1 to the VFO", 1, kColRxFre, true, model::kVfoChNo, kColSpacing},
        {"back into an empty row lands on its receive column", 21, kColRxFre, true, 20, kColRxFre},
    };
    data = MakeData(band, {1, 2});
    GridPresenter grid(ctx);
    // One grid runs all cases, so each click also leaves the previous case's cell.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        grid.ClickCell(c.Row, c.Col);
        ASSERT_EQ(grid.CurrentCol(), c.Col);
        grid.TabToCell(c.Back);
        EXPECT_EQ(grid.CurrentRow(), c.ToRow);
        EXPECT_EQ(grid.CurrentCol(), c.ToCol);
    }
    grid.ClickCell(2, kColName);
    Type(grid, "ab");
    grid.TabToCell(false);
    EXPECT_EQ(testing::NameOf(data, 2), "AB") << "Tab stores the text as leaving the box does";
    grid.ClickCell(2, kColRxFre);
    Type(grid, "445");
    // Back Tab still stores the typed 445 before moving.
    grid.TabToCell(true);
    EXPECT_EQ(RxShow(2), "445.00000");
}

TEST_F(GridFixture, KeysMoveTheCursorAsTheyArePressed) {
    // The page size is passed to PressKey, so PageUp from 25 lands on 15.
    constexpr int kPage = 10;
    struct Case {
        const char* Name;
        int Row;
        int Col;
        bool LeaveEditor;  ///< the key comes to the grid itself rather than the open editor
        GridKey Key;
        KeyResult Result;
        int ToRow;
        int ToCol;
    };
    const Case cases[] = {
        // in the text box
        {"box: up", 5, kColName, false, GridKey::Up, KeyResult::Taken, 4, kColName},
        {"box: up from row 1 stays", 1, kColName, false, GridKey::Up, KeyResult::Taken, 1,
         kColName},
        {"box: down", 5, kColName, false, GridKey::Down, KeyResult::Taken, 6, kColName},
        {"box: page down stops at the VFO", 125, kColName, false, GridKey::PageDown,
         KeyResult::Taken, model::kVfoChNo, kColName},
        {"box: page up", 25, kColTxFre, false, GridKey::PageUp, KeyResult::Taken, 15, kColTxFre},
        {"box: left is the caret's", 5, kColName, false, GridKey::Left, KeyResult::Ignored, 5,
         kColName},
        {"box: home is the caret's", 5, kColName, false, GridKey::Home, KeyResult::Ignored, 5,
         kColName},
        {"box: tab", 5, kColName, false, GridKey::Tab, KeyResult::Taken, 5, kColRxTone},
        {"box: back tab", 5, kColName, false, GridKey::BackTab, KeyResult::Taken, 5, kColTxFre},
        // in a closed list the keys are the grid's: none steps through the entries
        {"list: up moves a row", 5, kColTxPower, false, GridKey::Up, KeyResult::Taken, 4,
         kColTxPower},
        {"list: down moves a row", 5, kColRxTone, false, GridKey::Down, KeyResult::Taken, 6,
         kColRxTone},
        {"list: page down", 5, kColScanSkip, false, GridKey::PageDown, KeyResult::Taken, 15,
         kColScanSkip},
        {"list: page up", 25, kColSpacing, false, GridKey::PageUp, KeyResult::Taken, 15,
         kColSpacing},
        {"list: left", 5, kColRxTone, false, GridKey::Left, KeyResult::Taken, 5, kColName},
        {"list: right", 5, kColTxPower, false, GridKey::Right, KeyResult::Taken, 5, kColScanSkip},
        {"list: home", 5, kColOptSignal, false, GridKey::Home, KeyResult::Taken, 5, kColRxFre},
        {"list: end", 5, kColTxTone, false, GridKey::End, KeyResult::Taken, 5, kColDialog},
        {"list: escape with nothing picked is left to the window", 5, kColTxPower, false,
         GridKey::Escape, KeyResult::Ignored, 5, kColTxPower},
        {"list: enter", 5, kColTxPower, false, GridKey::Enter, KeyResult::Taken, 5, kColScanSkip},
        {"list: tab", 5, kColSpacing, false, GridKey::Tab, KeyResult::Taken, 6, kColRxFre},
        // on the grid
        {"grid: left", 5, kColName, true, GridKey::Left, KeyResult::Taken, 5, kColTxFre},
        {"grid: left from column 1 stays", 5, kColRxFre, true, GridKey::Left, KeyResult::Taken, 5,
         kColRxFre},
        {"grid: right", 5, kColName, true, GridKey::Right, KeyResult::Taken, 5, kColRxTone},
        {"grid: right from column 10 stays", 5, kColDialog, true, GridKey::Right, KeyResult::Taken,
         5, kColDialog},
        {"grid: home", 5, kColSpacing, true, GridKey::Home, KeyResult::Taken, 5, kColRxFre},
        {"grid: end", 5, kColName, true, GridKey::End, KeyResult::Taken, 5, kColDialog},
        {"grid: page up stops at row 1", 3, kColName, true, GridKey::PageUp, KeyResult::Taken, 1,
         kColName},
        {"grid: down into an empty row lands on its receive column", 6, kColName, true,
         GridKey::Down, KeyResult::Taken, 7, kColRxFre},
        {"grid: enter opens the editor", 5, kColName, true, GridKey::Enter, KeyResult::Taken, 5,
         kColName},
        {"grid: enter on the >> column opens the dialog", 5, kColDialog, true, GridKey::Enter,
         KeyResult::OpenDialog, 5, kColDialog},
        {"grid: escape does nothing", 5, kColName, true, GridKey::Escape, KeyResult::Ignored, 5,
         kColName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Channels fill the rows that page moves land on; row 7 is the first empty row below 6.
        data = MakeData(band, {1, 2, 3, 4, 5, 6, 14, 15, 16, 24, 25, 124, 125, 126, 127, 128});
        GridPresenter grid(ctx);
        grid.ClickCell(c.Row, c.Col);
        ASSERT_EQ(grid.CurrentCol(), c.Col);
        if (c.LeaveEditor) {
            grid.LeaveEditor();
        }
        EXPECT_EQ(grid.PressKey(c.Key, c.LeaveEditor ? KeyPlace::Grid : KeyPlace::Editor, kPage),
                  c.Result);
        EXPECT_EQ(grid.CurrentRow(), c.ToRow);
        EXPECT_EQ(grid.CurrentCol(), c.ToCol);
        // After a taken move the cell reached has its editor open, except on the >> column.
        if (c.Result == KeyResult::Taken && c.Key != GridKey::Escape && c.ToCol != kColDialog) {
            EXPECT_NE(grid.Editor(), EditorKind::None) << "the cell reached is entered";
        }
    }
}

TEST_F(GridFixture, MovingKeysStoreTheTextBeingTyped) {
    for (const GridKey key : {GridKey::Up, GridKey::Down, GridKey::PageUp, GridKey::PageDown,
                              GridKey::Tab, GridKey::BackTab}) {
        SCOPED_TRACE(static_cast<int>(key));
        data = MakeData(band, {1, 2, 3});
        GridPresenter grid(ctx);
        grid.ClickCell(2, kColName);
        Type(grid, "ab");
        // Each moving key stores 'ab' as AB before leaving the name cell.
        EXPECT_EQ(grid.PressKey(key, KeyPlace::Editor, 5), KeyResult::Taken);
        EXPECT_EQ(testing::NameOf(data, 2), "AB");
    }
}

TEST_F(GridFixture, EntryPickedByTypingIsStoredOnceAsTheCellIsLeft) {
    struct Case {
        const char* Name;
        GridKey Key;  ///< pressed in the list after the pick
        bool Stored;
        int ToRow;
        int ToCol;
    };
    const Case cases[] = {
        {"enter", GridKey::Enter, true, 2, kColTxTone},
        {"down", GridKey::Down, true, 3, kColRxTone},
        {"up", GridKey::Up, true, 1, kColRxTone},
        {"tab", GridKey::Tab, true, 2, kColTxTone},
        {"back tab", GridKey::BackTab, true, 2, kColName},
        {"escape", GridKey::Escape, false, 2, kColRxTone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        data = MakeData(band, {1, 2, 3});
        SetNumber(2, kItemRxTone, 20);
        // A full copy of the document, compared later to show that picking and Escape store
        // nothing.
        const model::RadioData before = data;
        GridPresenter grid(ctx);
        grid.ClickCell(2, kColRxTone);
        ASSERT_EQ(grid.EditorSelection(), 20);
        // PickEntry only selects, unlike ChooseEntry. The pick is stored once the cell is left by
        // any key but Escape.
        grid.PickEntry(25);
        EXPECT_EQ(grid.EditorSelection(), 25) << "the list shows the entry picked";
        EXPECT_EQ(data, before) << "nothing is stored while picking";
        EXPECT_EQ(grid.PressKey(c.Key, KeyPlace::Editor, 5), KeyResult::Taken);
        EXPECT_EQ(grid.CurrentRow(), c.ToRow);
        EXPECT_EQ(grid.CurrentCol(), c.ToCol);
        EXPECT_EQ(Ch(data, 2)->RxTone, c.Stored ? 25 : 20);
        if (!c.Stored) {
            EXPECT_EQ(grid.EditorSelection(), 20) << "Escape shows the cell's entry again";
            EXPECT_EQ(data, before);
            grid.LeaveEditor();
            EXPECT_EQ(data, before) << "after Escape, leaving stores nothing";
        }
    }
    // Leaving the editor otherwise (a click elsewhere, the focus gone) stores the pick too.
    data = MakeData(band, {1, 2, 3});
    GridPresenter grid(ctx);
    grid.ClickCell(3, kColTxPower);
    grid.PickEntry(0);
    // Leaving reports true and stores the picked entry 0.
    EXPECT_TRUE(grid.LeaveEditor());
    EXPECT_EQ(Ch(data, 3)->TxPower, 0);
}

TEST_F(GridFixture, EscapePutsTheCellTextBackAllSelected) {
    data = MakeData(band, {1, 2});
    GridPresenter grid(ctx);
    grid.ClickCell(2, kColRxFre);
    Type(grid, "43");
    // EditorTextVersion changes when the presenter rewrites the box, telling the view to redraw
    // it; edits the box makes itself leave it unchanged.
    const unsigned typed = grid.EditorTextVersion();
    EXPECT_EQ(grid.PressKey(GridKey::Escape, KeyPlace::Editor, 5), KeyResult::Taken);
    EXPECT_EQ(grid.EditorText(), "402.00000");
    EXPECT_TRUE(grid.EditorAllSelected());
    EXPECT_NE(grid.EditorTextVersion(), typed) << "the box is to be redrawn";
    EXPECT_EQ(RxShow(2), "402.00000") << "nothing stored";
    const unsigned reverted = grid.EditorTextVersion();
    grid.SetEditorText("4");
    EXPECT_EQ(grid.EditorTextVersion(), reverted) << "the box's own edit needs no redraw";
    EXPECT_EQ(grid.PressKey(GridKey::Escape, KeyPlace::Editor, 5), KeyResult::Taken);
    EXPECT_NE(grid.EditorTextVersion(), reverted) << "a second Escape selects the text again";
    // Nothing typed now: Escape is the window's (which closes), and the cell stays as it is.
    EXPECT_EQ(grid.PressKey(GridKey::Escape, KeyPlace::Editor, 5), KeyResult::Ignored);
    EXPECT_EQ(grid.EditorText(), "402.00000");
    EXPECT_EQ(grid.CurrentCol(), kColRxFre);
    EXPECT_EQ(RxShow(2), "402.00000");
}

TEST_F(GridFixture, FocusBackToTheGridReentersTheCurrentCell) {
    struct Case {
        const char* Name;
        int Row;
        int Col;
        bool Entered;
        int ToCol;
    };
    const Case cases[] = {
        {"receive column", 2, kColRxFre, true, kColRxFre},
        {"list column", 2, kColTxPower, true, kColTxPower},
        {">> column has no editor", 2, kColDialog, false, kColDialog},
        {"empty row", 20, kColRxFre, true, kColRxFre},
    };
    data = MakeData(band, {1, 2});
    GridPresenter grid(ctx);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        grid.ClickCell(c.Row, c.Col);
        grid.LeaveEditor();
        // FocusReturned reopens the current cell's editor and returns true. The >> column has
        // none, and a second call while an editor is open returns false.
        EXPECT_EQ(grid.FocusReturned(), c.Entered);
        EXPECT_EQ(grid.CurrentCol(), c.ToCol);
        EXPECT_EQ(grid.Editor() != EditorKind::None, c.Entered);
        if (c.Entered) {
            EXPECT_FALSE(grid.FocusReturned()) << "an open editor is left alone";
        }
    }
}

TEST_F(GridFixture, ScrollsAreCountedFromTheLastTopShown) {
    struct Step {
        bool ByUser;
        int Top;
        bool Moved;
        int Row;
    };
    struct Case {
        const char* Name;
        int StartRow;
        std::vector<Step> Steps;
    };
    // Scrolled moves the cursor by the change in top row since the last top seen, held between row
    // 1 and the VFO row, and returns whether the cursor moved. TopRowShown, used for scrolls the
    // program makes, only sets that base: from 40, a user top of 42 moves 50 to 52.
    const Case cases[] = {
        {"user scrolls down", 3, {{true, 11, true, 13}}},
        {"user scrolls down and back up", 13, {{true, 11, true, 23}, {true, 1, true, 13}}},
        {"kept within the VFO row", 120, {{true, 30, true, model::kVfoChNo}}},
        {"kept within row 1", 2, {{true, 5, true, 6}, {true, 1, true, 2}, {true, 0, true, 1}}},
        {"program scroll moves nothing and is the new base",
         50,
         {{false, 40, false, 50}, {true, 42, true, 52}}},
        {"no change no move", 7, {{true, 1, false, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        data = MakeData(band, {1, 2, 3});
        GridPresenter grid(ctx);
        grid.ClickCell(c.StartRow, kColRxFre);
        for (const Step& step : c.Steps) {
            if (step.ByUser) {
                EXPECT_EQ(grid.Scrolled(step.Top), step.Moved);
            } else {
                grid.TopRowShown(step.Top);
            }
            EXPECT_EQ(grid.CurrentRow(), step.Row);
        }
    }
}

TEST_F(GridFixture, ScrollStoresTheTextBeingTyped) {
    GridPresenter grid(ctx);
    grid.ClickCell(1, kColName);
    Type(grid, "xy");
    // Scrolling first stores the typed xy as XY, then moves the cursor from 1 to 3.
    EXPECT_TRUE(grid.Scrolled(3));
    EXPECT_EQ(testing::NameOf(data, 1), "XY");
    EXPECT_EQ(grid.CurrentRow(), 3);
}

}  // namespace
}  // namespace veloran::channels
