/*
 * Exercises the channel grid window as a user would: clicks on cells, keys sent to whatever widget
 * has the focus, accessibility events and colours. Each test opens a ChannelGridWindow over
 * doc.ctx at 900 by 600. The helpers number rows and columns from 1; in CellText, row 0 holds the
 * headings and row 129 is the VFO. The grid moves a single text editor and a single list editor to
 * the current cell. The tests check which of them is visible and focused, the row and column the
 * presenter reports, and what doc holds after Enter, Tab, leaving a cell or scrolling has stored a
 * value. The accessibility fixture installs a handler that records every event in Told().
 */
#include "ui/channel_grid_window.h"

#include <gtest/gtest.h>

#include <QtGui/private/qguiapplication_p.h>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include "channel_ui_support.h"
#include "codec/message_ids.h"
#include "codec/tone.h"
#include "model/radio_data.h"
#include "ui/table_colours.h"
#include "ui/ui_text.h"

namespace veloran::ui {
namespace {

using channels::kColDialog;
using channels::kColName;
using channels::kColRxFre;
using channels::kColScanSkip;
using channels::kColSpacing;
using channels::kColTxFre;
using channels::kColTxPower;
using namespace channeltest;

class GridWindowTest : public ::testing::Test {
  protected:
    // Runs before every test so that the application exists and language 1 is in use.
    void SetUp() override {
        App();
        UseLanguage(1);
    }

    /// Opens the grid as an active top-level window over doc.
    ChannelGridWindow& Open() {
        // Assigning m_window destroys any grid opened before, as GridListKeysTest relies on when
        // it reopens the grid for each case.
        m_window = std::make_unique<ChannelGridWindow>(doc.ctx);
        m_window->resize(900, 600);
        EXPECT_TRUE(ShowActive(*m_window));
        Settle();
        return *m_window;
    }
    // Helpers take 1-based rows and columns; the model counts from 0, so Index(1, 1) is model cell
    // (0, 0).
    QModelIndex Index(int row, int col) const {
        return m_window->Table()->model()->index(row - 1, col - 1);
    }
    void Click(int row, int col, Qt::MouseButton button = Qt::LeftButton) {
        // Scrolls first so that the cell is inside the viewport, which rows below the first screen
        // need before a click can reach them.
        m_window->Table()->scrollTo(Index(row, col));
        channeltest::ClickCell(*m_window->Table(), Index(row, col), button);
    }
    QString Cell(int row, int col) const { return m_window->CellText(row, col); }
    // Row and column come from the presenter, which owns the cursor, not from the view's current
    // index.
    int Row() const { return m_window->Presenter().CurrentRow(); }
    int Col() const { return m_window->Presenter().CurrentCol(); }

    // Built with channels 1, 2 and 3, and with a VFO, so ChCount counts four before any removal.
    ChannelDoc doc{1, 2, 3};
    std::unique_ptr<ChannelGridWindow> m_window;
};

TEST_F(GridWindowTest, OpensWithHeadingsNumbersColoursAndTitle) {
    auto& grid = Open();
    EXPECT_EQ(grid.objectName(), "frmCommChInfo");
    QAbstractItemModel* model = grid.Table()->model();
    EXPECT_EQ(model->rowCount(), 129);
    EXPECT_EQ(model->columnCount(), 10);
    // The model heading wraps onto two lines with a newline, while CellText row 0 gives the same
    // caption with a space.
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "RX\nFrequency");
    EXPECT_EQ(Cell(0, kColRxFre), "RX Frequency");
    EXPECT_EQ(model->headerData(128, Qt::Vertical).toString(), "VFO");
    // Vertical heading 6 is channel 7: row numbers start at 1 and are drawn in blue.
    EXPECT_EQ(model->headerData(6, Qt::Vertical).toString(), "7");
    EXPECT_EQ(model->headerData(6, Qt::Vertical, Qt::ForegroundRole).value<QColor>(),
              QColor(Qt::blue));
    // Row 40 has no channel, yet its >> cell is still drawn red on light grey.
    const QModelIndex more = Index(40, kColDialog);
    EXPECT_EQ(more.data().toString(), ">>");
    EXPECT_EQ(more.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(more.data(Qt::BackgroundRole).value<QColor>(), QColor(220, 220, 220));
    EXPECT_EQ(grid.windowTitle(), "Channel Information [Channel 1]");
    EXPECT_EQ(grid.EditButton()->text(), "Edit Channel...");
    EXPECT_EQ(Cell(1, kColRxFre), "401.00000");
    EXPECT_EQ(Cell(5, kColRxFre), "");
    EXPECT_EQ(Cell(1, kColTxPower), "High");
    // The cursor starts in row 1, column 1 with the text box open and focused.
    EXPECT_EQ(Row(), 1);
    EXPECT_EQ(Col(), kColRxFre);
    EXPECT_TRUE(grid.TextEditor()->isVisible());
    EXPECT_TRUE(grid.TextEditor()->hasFocus());
    EXPECT_EQ(grid.TextEditor()->text(), "401.00000");
    // Every heading fits its column.
    const QFontMetrics metrics = grid.Table()->horizontalHeader()->fontMetrics();
    // Each line of a wrapped heading is measured separately against its column's width.
    for (int col = 1; col <= kColDialog; ++col) {
        SCOPED_TRACE(col);
        for (const QString& line :
             model->headerData(col - 1, Qt::Horizontal).toString().split('\n')) {
            EXPECT_LE(metrics.horizontalAdvance(line), grid.Table()->columnWidth(col - 1));
        }
    }
}

TEST_F(GridWindowTest, TypingFrequencyIntoEmptyRowCreatesChannelAndPresetsTx) {
    auto& grid = Open();
    Click(20, kColRxFre);
    ASSERT_TRUE(grid.TextEditor()->hasFocus());
    EXPECT_EQ(grid.windowTitle(), "Channel Information [Channel 20]");
    // Typing only edits the text box; the channel is created when Enter stores it.
    Type("435.1");
    EXPECT_EQ(doc.Ch(20), nullptr) << "nothing is stored while typing";
    Enter();
    ASSERT_NE(doc.Ch(20), nullptr);
    EXPECT_EQ(Cell(20, kColRxFre), "435.10000");
    EXPECT_EQ(Row(), 20);
    EXPECT_EQ(Col(), kColTxFre);
    EXPECT_TRUE(grid.TextEditor()->hasFocus());
    EXPECT_EQ(grid.TextEditor()->text(), "435.10000");
    // After Enter the cursor moves to the transmit column with its whole text selected, so the
    // next key replaces it, and the editor is moved to sit over that cell.
    EXPECT_EQ(grid.TextEditor()->selectedText(), "435.10000");
    EXPECT_EQ(grid.TextEditor()->geometry().center().x(),
              grid.Table()->visualRect(Index(20, kColTxFre)).center().x());
    Enter();
    // Storing the transmit frequency unchanged keeps it equal to the receive frequency.
    EXPECT_EQ(doc.Tx(20), "435.10000") << "a new channel starts simplex";
    EXPECT_EQ(Col(), kColName);
}

TEST_F(GridWindowTest, SignedShiftWithUseOffset) {
    doc.ctx.Habits.UseOffset = true;
    auto& grid = Open();
    EXPECT_EQ(Cell(0, kColTxFre), "TX Offset");
    Click(2, kColTxFre);
    ASSERT_TRUE(grid.TextEditor()->hasFocus());
    // Row 2 receives on 402, so a shift of +5 stores 407.00000 while the cell shows the shift.
    Type("+5\r");
    EXPECT_EQ(Cell(2, kColTxFre), "+5.00000");
    EXPECT_EQ(doc.Tx(2), "407.00000");
    EXPECT_EQ(Col(), kColName);
    // Without UseOffset the signs are refused in the transmit column.
    doc.ctx.Habits.UseOffset = false;
    Click(3, kColTxFre);
    const QString before = grid.TextEditor()->text();
    Type("+-");
    EXPECT_EQ(grid.TextEditor()->text(), before);
    EXPECT_EQ(grid.TextEditor()->selectedText(), before) << "a refused key keeps the selection";
    // A digit is accepted and replaces the selected text.
    Type("4");
    EXPECT_EQ(grid.TextEditor()->text(), "4");
}

TEST_F(GridWindowTest, EnterInEmptyReceiveColumnMovesDownOrRemoves) {
    struct Case {
        const char* Name;
        int Row;
        bool ExistsAfter;
        int NextRow;
    };
    // Row 10 has no channel and stays empty. Row 2's channel is removed. The VFO at 129 is never
    // removed, and from the last row the cursor wraps to row 1. In every case the cursor stays in
    // the receive column.
    const Case cases[] = {
        {"empty row stays empty", 10, false, 11},
        {"channel is removed", 2, false, 3},
        {"the VFO is kept and the cursor wraps", 129, true, 1},
    };
    auto& grid = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Click(c.Row, kColRxFre);
        ASSERT_TRUE(grid.TextEditor()->hasFocus());
        // Backspace is sent with its character, then select all and Delete empty the box whatever
        // it held.
        Key(Qt::Key_Backspace, "\b");
        grid.TextEditor()->selectAll();
        Key(Qt::Key_Delete);
        EXPECT_EQ(grid.TextEditor()->text(), "");
        Enter();
        EXPECT_EQ(doc.Ch(c.Row) != nullptr, c.ExistsAfter);
        EXPECT_EQ(Row(), c.NextRow);
        EXPECT_EQ(Col(), kColRxFre);
    }
    // Four entries before, counting the VFO; only channel 2 was removed.
    EXPECT_EQ(doc.data.ChCount, 3) << "channel 1, 3 and the VFO";
}

TEST_F(GridWindowTest, EnterAfterColumnNineGoesToColumnOneOfNextRow) {
    struct Case {
        int Row;
        int NextRow;
    };
    auto& grid = Open();
    // From row 1 Enter goes to row 2, and from the VFO row it wraps to row 1.
    for (const Case& c : {Case{1, 2}, Case{129, 1}}) {
        SCOPED_TRACE(c.Row);
        Click(c.Row, kColSpacing);
        EXPECT_EQ(Col(), kColSpacing);
        // The spacing column is edited through the list editor, not the text box.
        ASSERT_TRUE(grid.ListEditor()->isVisible());
        ASSERT_TRUE(grid.ListEditor()->hasFocus());
        Enter();
        EXPECT_EQ(Row(), c.NextRow);
        EXPECT_EQ(Col(), kColRxFre);
        EXPECT_TRUE(grid.TextEditor()->hasFocus());
        EXPECT_FALSE(grid.ListEditor()->isVisible());
    }
}

TEST_F(GridWindowTest, NameTakesUpperCaseLettersAndDigitsUpToFive) {
    auto& grid = Open();
    Click(1, kColName);
    ASSERT_TRUE(grid.TextEditor()->hasFocus());
    // Lower-case letters are upper-cased and punctuation is dropped, so a!b-1 becomes AB1.
    Type("a!b-1");
    EXPECT_EQ(grid.TextEditor()->text(), "AB1");
    Type("cde");
    EXPECT_EQ(grid.TextEditor()->text(), "AB1CD") << "a sixth character is refused";
    Enter();
    EXPECT_EQ(doc.Name(1), "AB1CD");
    EXPECT_EQ(Cell(1, kColName), "AB1CD");
    // Column 4, the decode tone list, follows the name.
    EXPECT_EQ(Col(), 4);
}

TEST_F(GridWindowTest, ClipboardKeysAndWideCharactersNeverReachACell) {
    auto& grid = Open();
    QApplication::clipboard()->setText("123.456");
    Click(2, kColRxFre);
    grid.TextEditor()->selectAll();
    Key(Qt::Key_Delete);
    // Ctrl+V is sent with its control character 22, and Shift+Insert and a non-ASCII letter
    // follow. None of them may put text into the box.
    Key(Qt::Key_V, QString(QChar(22)), Qt::ControlModifier);
    Key(Qt::Key_Insert, {}, Qt::ShiftModifier);
    Key(Qt::Key_unknown, QString::fromUtf8("\u00e9"));
    EXPECT_EQ(grid.TextEditor()->text(), "");
    // With no context menu, the clipboard cannot be reached by mouse either.
    EXPECT_EQ(grid.TextEditor()->contextMenuPolicy(), Qt::NoContextMenu);
}

TEST_F(GridWindowTest, VfoRowTakesNoNameAndNoScanSkip) {
    auto& grid = Open();
    EXPECT_EQ(grid.Table()->model()->headerData(128, Qt::Vertical).toString(), "VFO");
    Click(129, kColName);
    ASSERT_TRUE(grid.TextEditor()->hasFocus());
    EXPECT_EQ(grid.windowTitle(), "Channel Information [Channel VFO]");
    Type("ab\r");
    // Typed letters are not stored for the VFO, and the cell stays blank.
    EXPECT_EQ(doc.Name(129), "");
    EXPECT_EQ(Cell(129, kColName), "");
    Click(129, kColScanSkip);
    ASSERT_TRUE(grid.ListEditor()->isVisible());
    grid.ListEditor()->setCurrentIndex(1);
    // Choosing entry 1 in the VFO's scan-skip list leaves ScanSkip at 0, shown as No.
    emit grid.ListEditor()->activated(1);
    EXPECT_EQ(doc.Ch(129)->ScanSkip, 0);
    EXPECT_EQ(Cell(129, kColScanSkip), "No");
}

TEST_F(GridWindowTest, ClickIntoEmptyRowGoesToReceiveColumn) {
    auto& grid = Open();
    // Row 30 has no channel, so a click on any of these columns lands in the receive column
    // instead.
    for (int col : {kColTxFre, kColTxPower, kColSpacing}) {
        SCOPED_TRACE(col);
        Click(30, col);
        EXPECT_EQ(Row(), 30);
        EXPECT_EQ(Col(), kColRxFre);
        EXPECT_TRUE(grid.TextEditor()->isVisible());
    }
}

TEST_F(GridWindowTest, ChoosingListEntryStoresItAtOnce) {
    auto& grid = Open();
    Click(1, kColTxPower);
    QComboBox* list = grid.ListEditor();
    ASSERT_TRUE(list->isVisible());
    // Three power entries, with High current for channel 1.
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentText(), "High");
    // Keyboard choice in the open list, as the user does it: F4 (or Alt+Down) opens it.
    for (const auto& open : {std::pair{Qt::Key_F4, Qt::KeyboardModifiers(Qt::NoModifier)},
                             std::pair{Qt::Key_Down, Qt::KeyboardModifiers(Qt::AltModifier)}}) {
        // Each pass clicks the cell again so that the list has the focus before it is opened.
        Click(1, kColTxPower);
        ASSERT_TRUE(list->hasFocus());
        Key(open.first, {}, open.second);
        ASSERT_TRUE(RunUntil([list] { return list->view()->isVisible(); }));
        // The popup has opened but nothing has been chosen yet, so the stored power must still
        // match the current entry.
        EXPECT_EQ(doc.Ch(1)->TxPower, list->currentIndex()) << "opening the list stores nothing";
        QTest::keyClick(list->view(), Qt::Key_Up);
        // Up then Return in the popup chooses the entry above: High becomes Middle on the first
        // pass and Low on the second, each stored at once.
        QTest::keyClick(list->view(), Qt::Key_Return);
        EXPECT_TRUE(RunUntil([list] { return !list->view()->isVisible(); }));
    }
    EXPECT_EQ(doc.Ch(1)->TxPower, 0);
    EXPECT_EQ(Cell(1, kColTxPower), "Low");
    Click(1, 4);
    // Column 4 is the decode tone list: 283 entries starting with Off.
    ASSERT_EQ(grid.ListEditor()->count(), 283);
    EXPECT_EQ(grid.ListEditor()->itemText(0), "Off");
}

/// Channels 1 to 5 with tones and a power in the middle of their lists, so that a key stepping
/// through a list would change them.
class GridListKeysTest : public GridWindowTest {
  protected:
    void SetUp() override {
        GridWindowTest::SetUp();
        // Replaces the default data with channels 1 to 5, each with receive tone 100.0, transmit
        // tone 123.0 and power 1, shown as Middle.
        doc.data = channels::testing::MakeData(doc.band, {1, 2, 3, 4, 5});
        for (int n = 1; n <= 5; ++n) {
            Set(n, channels::kItemRxTone, codec::ToneTextToCode("100.0"));
            Set(n, channels::kItemTxTone, codec::ToneTextToCode("123.0"));
            Set(n, channels::kItemTxPower, 1);
        }
        // Words are typed at a person's pace, however slowly the test runs.
        m_interval = QApplication::keyboardInputInterval();
        // keyboardInputInterval is how long Qt keeps typed characters together as one search in a
        // list. Sixty seconds keeps 107 as one search however slow the run.
        QApplication::setKeyboardInputInterval(60000);
    }
    // Restores the application-wide interval so that later tests see the usual value.
    void TearDown() override { QApplication::setKeyboardInputInterval(m_interval); }
    void Set(int n, int item, int value) {
        channels::SetChannelValue(doc.ctx, n, item, channels::ChannelValue::OfNumber(value));
    }
    int m_interval = 0;
};

TEST_F(GridListKeysTest, UpDownAndTabInAClosedListMoveTheCursorAndChangeNothing) {
    struct Start {
        const char* Name;
        bool TypeName;  ///< "ALP3" typed into channel 3's name, else Enter on its decode tone
        int ListCol;    ///< the list Enter lands in
    };
    struct Move {
        const char* Name;
        Qt::Key Key;
        int Presses;
        int ToRow;
        int ColStep;
    };
    // Typing a name and pressing Enter lands in the receive tone list; Enter on the receive tone
    // list lands in the transmit tone list.
    const Start starts[] = {{"Enter after a text cell", true, channels::kColRxTone},
                            {"Enter after a list cell", false, channels::kColTxTone}};
    // Two Downs from row 3 reach row 5, two Ups reach row 1, and one Tab reaches the next column
    // of row 3.
    const Move moves[] = {{"Down", Qt::Key_Down, 2, 5, 0},
                          {"Up", Qt::Key_Up, 2, 1, 0},
                          {"Tab", Qt::Key_Tab, 1, 3, 1}};
    // Snapshot taken once; every case starts from it and is compared with it.
    const model::RadioData original = doc.data;
    for (const Start& start : starts) {
        for (const Move& move : moves) {
            SCOPED_TRACE(std::string(start.Name) + ", " + move.Name);
            doc.data = original;
            // Drops the previous grid before Open builds a new one over the restored data.
            m_window.reset();
            auto& grid = Open();
            if (start.TypeName) {
                Click(3, kColName);
                Type("ALP3");
            } else {
                Click(3, channels::kColRxTone);
            }
            Enter();
            ASSERT_EQ(Row(), 3);
            ASSERT_EQ(Col(), start.ListCol);
            ASSERT_TRUE(grid.ListEditor()->hasFocus());
            for (int i = 0; i < move.Presses; ++i) {
                Key(move.Key);
            }
            EXPECT_EQ(Row(), move.ToRow);
            EXPECT_EQ(Col(), start.ListCol + move.ColStep);
            EXPECT_TRUE(grid.ListEditor()->hasFocus()) << "the list of the cell reached is open";
            // The list opened in the reached cell shows that cell's stored value.
            EXPECT_EQ(grid.ListEditor()->currentText(), Cell(Row(), Col()));
            model::RadioData after = doc.data;
            if (start.TypeName) {
                EXPECT_EQ(doc.Name(3), "ALP3");
                // The only change allowed is channel 3's typed name, so it is copied back from the
                // snapshot before the whole data is compared byte for byte.
                const auto slot = static_cast<std::size_t>(model::FindChannel(after, 3));
                after.ChList[slot].ChName = original.ChList[slot].ChName;
            }
            EXPECT_EQ(after, original) << "no byte changed but the name typed";
            for (int n = 1; n <= 5; ++n) {
                EXPECT_EQ(Cell(n, channels::kColRxTone), "100.0");
                EXPECT_EQ(Cell(n, channels::kColTxTone), "123.0");
                EXPECT_EQ(Cell(n, kColTxPower), "Middle");
            }
        }
    }
}

TEST_F(GridListKeysTest, TypingInAClosedListPicksTheEntryStoredAsTheCellIsLeft) {
    auto& grid = Open();
    const model::RadioData original = doc.data;
    QComboBox* list = grid.ListEditor();
    Click(2, channels::kColRxTone);
    ASSERT_TRUE(list->hasFocus());
    Type("107");
    // Typing in a closed list selects the first entry starting with the keys typed so far, here
    // 107.2, without storing it.
    EXPECT_EQ(list->currentText(), "107.2") << "the keys so far pick the entry they start";
    EXPECT_EQ(doc.data, original) << "nothing is stored while typing";
    // Escape puts the cell's entry back and stores nothing.
    Key(Qt::Key_Escape);
    // Escape returns to the stored 100.0, and the cursor and focus stay in the cell.
    EXPECT_EQ(list->currentText(), "100.0");
    EXPECT_EQ(Col(), channels::kColRxTone);
    EXPECT_TRUE(list->hasFocus());
    // With the typed entry discarded, leaving the cell by Down stores nothing.
    Key(Qt::Key_Down);
    EXPECT_EQ(doc.data, original);
    // Typed again, Enter stores it and moves on.
    Click(2, channels::kColRxTone);
    Type("107");
    Enter();
    // Enter stores the typed entry and moves on to the transmit tone column.
    EXPECT_EQ(doc.Ch(2)->RxTone, codec::ToneTextToCode("107.2"));
    EXPECT_EQ(Cell(2, channels::kColRxTone), "107.2");
    EXPECT_EQ(Col(), channels::kColTxTone);
    // A typed word in another list, then Up: stored, and the cursor goes up a row.
    Click(4, kColTxPower);
    // The l picks Low only in the list; channel 4 still stores 1 until the cell is left.
    Type("l");
    EXPECT_EQ(list->currentText(), "Low");
    EXPECT_EQ(doc.Ch(4)->TxPower, 1);
    // Up both stores Low for channel 4 and moves to row 3, whose list shows its own Middle.
    Key(Qt::Key_Up);
    EXPECT_EQ(doc.Ch(4)->TxPower, 0);
    EXPECT_EQ(Row(), 3);
    EXPECT_EQ(list->currentText(), "Middle");
    // A key no entry starts with changes nothing.
    const model::RadioData before = doc.data;
    // z starts no entry, so the list keeps its entry and leaving stores nothing new.
    Type("z");
    Key(Qt::Key_Down);
    EXPECT_EQ(doc.data, before);
}

TEST_F(GridWindowTest, ScrollingKeepsTheEditedScreenLine) {
    auto& grid = Open();
    Click(3, kColRxFre);
    // The editor's on-screen y is recorded, since scrolling must keep the edited line where it is
    // on screen.
    const int y = grid.TextEditor()->geometry().y();
    ASSERT_EQ(grid.TopRow(), 1);
    Type("445");  // typed but not stored: scrolling stores it
    // Scrolling by 10 rows moves the top row from 1 to 11 and the cursor from row 3 to row 13. The
    // text typed in row 3 is stored first.
    grid.Table()->verticalScrollBar()->setValue(10);
    Settle();
    EXPECT_EQ(grid.TopRow(), 11);
    EXPECT_EQ(Row(), 13);
    EXPECT_EQ(Col(), kColRxFre);
    EXPECT_EQ(doc.Rx(3), "445.00000");
    EXPECT_EQ(grid.TextEditor()->geometry().y(), y);
    EXPECT_TRUE(grid.TextEditor()->isVisible());
    grid.Table()->verticalScrollBar()->setValue(0);
    // Scrolling back returns the cursor to row 3 on the same screen line.
    EXPECT_EQ(Row(), 3);
}

TEST_F(GridWindowTest, CursorMovesBelowTheViewScrollWithoutMovingItAgain) {
    auto& grid = Open();
    // Whole rows that fit in the viewport.
    const int shown = grid.Table()->viewport()->height() / grid.Table()->rowHeight(0);
    // Keeps the last row reached, 2 * shown + 6, within the 129 rows: at most 2 * 59 + 6 = 124.
    ASSERT_LT(shown, 60);
    // Rows from shown - 2 onwards have no channel, so each Enter on the emptied receive box moves
    // one row down.
    Click(shown - 2, kColRxFre);
    for (int i = 0; i < 8; ++i) {
        grid.TextEditor()->selectAll();
        Key(Qt::Key_Delete);
        Enter();  // empty receive column: next row
    }
    // Eight rows down from shown - 2 is shown + 6, below the first screen, so the view has
    // scrolled and the editor is still inside the viewport.
    EXPECT_EQ(Row(), shown + 6);
    EXPECT_GT(grid.TopRow(), 1);
    EXPECT_TRUE(grid.Table()->viewport()->rect().contains(grid.TextEditor()->geometry()));
    Key(Qt::Key_PageDown);
    // PageDown moves the cursor by the number of rows shown.
    EXPECT_EQ(Row(), 2 * shown + 6);
}

TEST_F(GridWindowTest, DoubleClickOrEnterOnMoreColumnAsksForTheDialog) {
    auto& grid = Open();
    int asked = 0;
    QObject::connect(&grid, &ChannelGridWindow::DialogRequested, [&] { ++asked; });
    grid.Table()->scrollTo(Index(2, kColDialog));
    // The last argument makes the click a double-click.
    channeltest::ClickCell(*grid.Table(), Index(2, kColDialog), Qt::LeftButton, true);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Row(), 2);
    EXPECT_EQ(Col(), kColDialog);
    // Asking for the dialog also makes row 2 the shared edit row, which the dialog opens on.
    EXPECT_EQ(doc.ctx.EditRow, 2);
    // The >> column has no editor, so the table itself keeps the focus and Enter reaches it.
    EXPECT_FALSE(grid.TextEditor()->isVisible());
    ASSERT_TRUE(grid.Table()->hasFocus());
    Enter();
    EXPECT_EQ(asked, 2);
    grid.EditButton()->click();
    EXPECT_EQ(asked, 3);
}

TEST_F(GridWindowTest, RightClickSelectsTheCellAndAsksForTheMenu) {
    auto& grid = Open();
    int asked = 0;
    QObject::connect(&grid, &ChannelGridWindow::ContextMenuRequested, [&] { ++asked; });
    // A right-click moves the cursor to the cell as well as asking for the menu.
    Click(3, kColTxPower, Qt::RightButton);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Row(), 3);
    EXPECT_EQ(Col(), kColTxPower);
}

TEST_F(GridWindowTest, CommandsFollowTheCurrentRow) {
    auto& grid = Open();
    std::vector<channels::EditCommandState> told;
    QObject::connect(&grid, &ChannelGridWindow::EditCommandsChanged,
                     [&](channels::EditCommandState state) { told.push_back(state); });
    Click(50, kColRxFre);
    // One signal per change of state: row 50 has no channel, so only Insert is offered.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_FALSE(told.back().Cut);
    EXPECT_FALSE(told.back().Copy);
    EXPECT_TRUE(told.back().Insert);
    Type("440\r");
    // Storing 440 creates the channel, which emits a second state with Cut and Copy on.
    ASSERT_EQ(told.size(), 2u);
    EXPECT_TRUE(told.back().Cut);
    EXPECT_TRUE(told.back().Copy);
}

TEST_F(GridWindowTest, UseOffsetChangeRedrawsTransmitColumn) {
    auto& grid = Open();
    channels::SetChannelValue(doc.ctx, 2, channels::kItemTxFre,
                              channels::ChannelValue::OfText("407"));
    EXPECT_EQ(Cell(2, kColTxFre), "407.00000");
    Click(2, kColTxFre);
    channels::HabitData habits = doc.ctx.Habits;
    habits.UseOffset = true;
    // ApplyHabits redraws the heading, the cells and the open editor: 407 minus 402 gives
    // +5.00000.
    channels::ApplyHabits(doc.ctx, habits);
    EXPECT_EQ(Cell(0, kColTxFre), "TX Offset");
    EXPECT_EQ(grid.Table()->model()->headerData(1, Qt::Horizontal).toString(), "TX Offset");
    EXPECT_EQ(Cell(2, kColTxFre), "+5.00000");
    EXPECT_EQ(grid.TextEditor()->text(), "+5.00000");
}

/// Keys as the user types them (QTest), each to the widget that has the focus when it comes.
void Keys(const std::string& keys) {
    // Looks up the focus widget before each character, so focus moves caused by earlier keys are
    // followed. A carriage return is sent as the Return key.
    for (char c : keys) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "no widget has the focus";
        if (c == '\r') {
            QTest::keyClick(focus, Qt::Key_Return);
        } else {
            QTest::keyClick(focus, c);
        }
    }
}

TEST_F(GridWindowTest, TypingReplacesTheWholeCellHoweverItIsEntered) {
    struct Way {
        const char* Name;
        std::function<void(int row)> Enter;
    };
    // Each way brings the cursor to the receive column of the given row. Two of them arrive from
    // the row above, and the last reapplies the texts while the editor is open.
    const Way ways[] = {
        {"click", [this](int row) { Click(row, kColRxFre); }},
        {"cursor key",
         [this](int row) {
             Click(row - 1, kColRxFre);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
         }},
        {"Enter after the last column of the row above",
         [this](int row) {
             Click(row - 1, kColSpacing);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
         }},
        {"Tab after the last column of the row above",
         [this](int row) {
             Click(row - 1, kColSpacing);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
         }},
        {"Enter on the grid with no editor open",
         [this](int row) {
             Click(row, kColRxFre);
             // Moving the focus to the button and back to the table closes the editor, so Return
             // reaches the grid with no editor open.
             m_window->EditButton()->setFocus(Qt::OtherFocusReason);
             m_window->Table()->setFocus(Qt::MouseFocusReason);
             QTest::keyClick(m_window->Table(), Qt::Key_Return);
         }},
        {"texts applied again while the editor is open",
         [this](int row) {
             Click(row, kColRxFre);
             m_window->ApplyTexts();
         }},
    };
    auto& grid = Open();
    // Row 2 holds a channel and row 20 does not, so both a filled and an empty cell are replaced.
    for (const int row : {2, 20}) {  // a channel and an empty row
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(way.Name) + ", row " + std::to_string(row));
            way.Enter(row);
            EXPECT_EQ(Row(), row);
            EXPECT_EQ(Col(), kColRxFre);
            EXPECT_TRUE(grid.TextEditor()->hasFocus());
            // If the cursor did not arrive, typing would go to the wrong widget, so the rest of
            // this case is skipped after the failures above.
            if (Row() != row || Col() != kColRxFre || !grid.TextEditor()->hasFocus()) {
                continue;
            }
            // The whole text is selected, so the first key replaces it.
            EXPECT_EQ(grid.TextEditor()->selectedText(), grid.TextEditor()->text());
            Keys("435.1\r");
            EXPECT_EQ(doc.Rx(row), "435.10000");
            EXPECT_EQ(Cell(row, kColRxFre), "435.10000");
            // Restores row 2 to 402 and row 20 to empty, so the next way starts from the same
            // data.
            channels::SetChannelValue(doc.ctx, row, channels::kItemRxFre,
                                      channels::ChannelValue::OfText(row == 2 ? "402" : ""));
        }
    }
}

TEST_F(GridWindowTest, TypingAsSoonAsTheWindowOpensReplacesTheFirstCell) {
    auto& grid = Open();
    ASSERT_TRUE(grid.TextEditor()->hasFocus());
    Keys("435.1\r");
    EXPECT_EQ(doc.Rx(1), "435.10000");
    EXPECT_EQ(Col(), kColTxFre);
}

TEST_F(GridWindowTest, FirstKeyTypedOnTheGridReplacesTheCell) {
    auto& grid = Open();
    for (const int row : {2, 20}) {
        SCOPED_TRACE(row);
        Click(row, kColRxFre);
        grid.EditButton()->setFocus(Qt::OtherFocusReason);  // leaving stores and closes the box
        ASSERT_FALSE(grid.TextEditor()->isVisible());
        grid.Table()->setFocus(Qt::MouseFocusReason);
        // The first key typed on the table opens the cell's editor with that key as its text.
        Keys("4");
        ASSERT_TRUE(grid.TextEditor()->hasFocus());
        EXPECT_EQ(grid.TextEditor()->text(), "4");
        Keys("35.1\r");
        EXPECT_EQ(doc.Rx(row), "435.10000");
    }
    // A column without a text box takes no typing.
    Click(2, kColDialog);
    ASSERT_TRUE(grid.Table()->hasFocus());
    Keys("4");
    EXPECT_FALSE(grid.TextEditor()->isVisible());
    EXPECT_EQ(Col(), kColDialog);
}

TEST_F(GridWindowTest, TabAndShiftTabMoveBetweenCellsInsideTheGrid) {
    auto& grid = Open();
    Click(2, kColName);
    ASSERT_TRUE(grid.TextEditor()->hasFocus());
    Keys("ab");
    // Tab stores the typed name before moving to column 4, whose list takes the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(doc.Name(2), "AB") << "Tab stores the cell";
    EXPECT_EQ(Col(), 4);
    EXPECT_TRUE(grid.ListEditor()->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Col(), kColName);
    EXPECT_TRUE(grid.TextEditor()->hasFocus());
    Click(2, kColSpacing);
    // Tab from the last column goes to the first column of the next row, and Shift+Tab comes back.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(Row(), 3);
    EXPECT_EQ(Col(), kColRxFre);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Row(), 2);
    EXPECT_EQ(Col(), kColSpacing);
    // From the grid itself (the ">>" column has no editor).
    Click(2, kColDialog);
    ASSERT_TRUE(grid.Table()->hasFocus());
    // Tab typed on the table itself moves the cursor like the editors do, rather than leaving the
    // grid.
    QTest::keyClick(grid.Table(), Qt::Key_Tab);
    EXPECT_EQ(Row(), 3);
    EXPECT_EQ(Col(), kColRxFre);
    EXPECT_TRUE(grid.TextEditor()->hasFocus()) << "the focus stays in the grid";
}

TEST_F(GridWindowTest, LeavingTheTextBoxStoresIt) {
    auto& grid = Open();
    Click(2, kColRxFre);
    Type("450");
    // Leaving the box stores 450 and hides the editor.
    grid.EditButton()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(doc.Rx(2), "450.00000");
    EXPECT_FALSE(grid.TextEditor()->isVisible());
    // Typing on the grid itself opens the editor of the cell.
    grid.Table()->setFocus(Qt::MouseFocusReason);
    Type("4");
    EXPECT_TRUE(grid.TextEditor()->hasFocus());
    EXPECT_EQ(grid.TextEditor()->text(), "4");
}

// ---- what assistive technology is told ---------------------------------------------------------

/// One event as assistive technology received it: its kind, the name of what it is about (a
/// table cell, the editor) and that object's description.
struct ToldEvent {
    // Kind of event.
    QAccessible::Event Type;
    // Name of the object the event is about; empty when the event carries no interface.
    QString Name;
    QString Description;
};

std::vector<ToldEvent>& Told() {
    // A single list shared by every test; TellingGridTest::TearDown and Press clear it.
    static std::vector<ToldEvent> events;
    return events;
}

// Installed as Qt's accessibility update handler, so each event is recorded before Qt would pass
// it on. The name and description are read when the event arrives, since the object may change
// later.
void Tell(QAccessibleEvent* event) {
    ToldEvent told{event->type(), {}, {}};
    if (QAccessibleInterface* accessible = event->accessibleInterface()) {
        told.Name = accessible->text(QAccessible::Name);
        told.Description = accessible->text(QAccessible::Description);
    }
    Told().push_back(told);
}

/// Accessibility switched on, as a screen reader does, with every event kept in Told().
class TellingGridTest : public GridWindowTest {
  protected:
    void SetUp() override {
        GridWindowTest::SetUp();
        // Keeps the handler that was installed before, so TearDown can put it back.
        m_previous = QAccessible::installUpdateHandler(&Tell);
        SetActive(true);
    }
    void TearDown() override {
        // The window is destroyed before accessibility is switched off and the previous handler
        // restored; the list is then cleared for the next test.
        m_window.reset();
        SetActive(false);
        QAccessible::installUpdateHandler(m_previous);
        Told().clear();
    }
    /// As a screen reader switches accessibility on (QAccessible::setActive only tells observers).
    static void SetActive(bool active) {
        // Reaches the platform's accessibility through a private Qt header, which is what turns
        // event delivery on.
        QPlatformAccessibility* platform =
            QGuiApplicationPrivate::platformIntegration()->accessibility();
        ASSERT_NE(platform, nullptr);
        platform->setActive(active);
    }
    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Clears the list first, so the queries that follow cover only this key's events.
        Told().clear();
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    // Sends the whole string to the widget focused at the start. Within this fixture it hides the
    // free Keys, which follows the focus character by character.
    static void Keys(const char* keys) { QTest::keyClicks(QApplication::focusWidget(), keys); }
    /// Whether an event of this type about something of this name was told since the last key.
    static bool WasTold(QAccessible::Event type, const QString& name) {
        const auto& told = Told();
        return std::any_of(told.begin(), told.end(),
                           [&](const ToldEvent& e) { return e.Type == type && e.Name == name; });
    }
    static bool DescriptionTold(const QString& description) {
        const auto& told = Told();
        return std::any_of(told.begin(), told.end(), [&](const ToldEvent& e) {
            return e.Type == QAccessible::DescriptionChanged && e.Description == description;
        });
    }
    QAccessibleInterface* Accessible(QObject* object) const {
        return QAccessible::queryAccessibleInterface(object);
    }
    QAccessibleInterface* CellOf(int row, int col) const {
        // 1-based row and column again, turned into the table interface's 0-based cell.
        return Accessible(m_window->Table())->tableInterface()->cellAt(row - 1, col - 1);
    }

    QAccessible::UpdateHandler m_previous = nullptr;
};

TEST_F(TellingGridTest, TheTableItsHeadersAndItsCellsAreNamedInEitherLanguage) {
    struct Case {
        int Row;
        int Col;
        const char* English;
        const char* Chinese;
    };
    // Each row gives a cell and its full accessible name in English and in Chinese. Row 5 has no
    // channel, so its value reads as empty.
    const Case cases[] = {
        {1, kColRxFre, "Channel 1, RX Frequency, 401.00000", "信道 1，接收频率，401.00000"},
        {2, kColTxPower, "Channel 2, TX Power, High", "信道 2，发射功率，高"},
        {5, kColRxFre, "Channel 5, RX Frequency, empty", "信道 5，接收频率，空"},
        {5, kColName, "Channel 5, Name, empty", "信道 5，信道名称，空"},
        {3, kColDialog, "Channel 3, More, >>", "信道 3，更多，>>"},
        {129, kColTxFre, "VFO, TX Frequency, ", "VFO，发射频率，"},
    };
    auto& grid = Open();
    for (int language : {1, 2}) {
        SCOPED_TRACE(language);
        UseLanguage(language);
        // Reapplies the texts after the language switch so that names and headings are rebuilt.
        grid.ApplyTexts();
        QAccessibleInterface* table = Accessible(grid.Table());
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->role(), QAccessible::Table);
        EXPECT_EQ(table->text(QAccessible::Name), language == 1 ? "Channel grid" : "信道表格");
        ASSERT_NE(table->tableInterface(), nullptr);
        EXPECT_EQ(table->tableInterface()->rowCount(), 129);
        EXPECT_EQ(table->tableInterface()->columnCount(), 10);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.English);
            QAccessibleInterface* cell = CellOf(c.Row, c.Col);
            ASSERT_NE(cell, nullptr);
            const QString name = cell->text(QAccessible::Name);
            const QString expected = QString::fromUtf8(language == 1 ? c.English : c.Chinese);
            // For the VFO only the start of the name is compared; the value after the last comma
            // is not fixed by this test.
            if (c.Row == 129) {
                EXPECT_TRUE(name.startsWith(expected)) << name.toStdString();
            } else {
                EXPECT_EQ(name, expected);
            }
            // The channel number is the row's header, the caption the column's.
            QAccessibleTableCellInterface* place = cell->tableCellInterface();
            ASSERT_NE(place, nullptr);
            // Qt makes the header cells anew for each call and leaves them to the caller, who
            // hands them to the cache to have them deleted.
            struct Owned {
                QList<QAccessibleInterface*> Cells;
                ~Owned() {
                    for (QAccessibleInterface* header : Cells) {
                        QAccessible::deleteAccessibleInterface(
                            QAccessible::registerAccessibleInterface(header));
                    }
                }
            };
            // Wrapping the lists right away means the destructor frees the header cells at the end
            // of each case, even when an ASSERT below returns early.
            const auto owned = [](QList<QAccessibleInterface*> cells) { return Owned{cells}; };
            const auto rowHeaders = owned(place->rowHeaderCells());
            const auto columnHeaders = owned(place->columnHeaderCells());
            ASSERT_EQ(rowHeaders.Cells.size(), 1);
            ASSERT_EQ(columnHeaders.Cells.size(), 1);
            // The row header reads Channel N from the GridRowName message, or VFO for row 129.
            EXPECT_EQ(rowHeaders.Cells[0]->text(QAccessible::Name),
                      c.Row == 129 ? QString("VFO")
                                   : FilledText(msg::GridRowName, QString::number(c.Row)));
            EXPECT_EQ(columnHeaders.Cells[0]->text(QAccessible::Name), grid.CellText(0, c.Col));
        }
        // The ">>" column says what it opens.
        EXPECT_EQ(CellOf(3, kColDialog)->text(QAccessible::Description), Text(msg::GridEditButton));
        // The open editor keeps the name of its cell.
        EXPECT_EQ(Accessible(grid.TextEditor())->text(QAccessible::Name),
                  CellOf(Row(), Col())->text(QAccessible::Name));
    }
    UseLanguage(1);
}

TEST_F(TellingGridTest, ArrowsTabAndTypingOverAFilledCellAreToldAsATableTellsThem) {
    auto& grid = Open();
    ASSERT_TRUE(grid.TextEditor()->hasFocus());
    const QString second = "Channel 2, RX Frequency, 402.00000";

    Press(Qt::Key_Down);
    EXPECT_EQ(Row(), 2);
    EXPECT_TRUE(WasTold(QAccessible::Focus, second)) << "the cell takes the focus";
    EXPECT_TRUE(WasTold(QAccessible::Selection, second)) << "and is the one selected";
    // The last event is the editor taking the focus back after the cell was focused and selected.
    EXPECT_EQ(Told().back().Type, QAccessible::Focus) << "then the editor takes it again";
    EXPECT_EQ(Accessible(grid.TextEditor())->text(QAccessible::Name), second);
    EXPECT_TRUE(WasTold(QAccessible::NameChanged, second));

    Press(Qt::Key_Tab);
    EXPECT_EQ(Col(), kColTxFre);
    EXPECT_TRUE(WasTold(QAccessible::Focus, "Channel 2, TX Frequency, 402.00000"));
    Press(Qt::Key_Tab);
    Press(Qt::Key_Tab);
    ASSERT_TRUE(grid.ListEditor()->hasFocus());
    // Column 4 is the decode tone; its value is read from the grid rather than written out.
    const QString decode = "Channel 2, CTCSS/DCS Decode, " + grid.CellText(2, 4);
    EXPECT_TRUE(WasTold(QAccessible::Focus, decode)) << "the list carries the cell's name";
    // (Qt's combo box on Linux reads its current entry as its name; the widget carries the cell's.)
    EXPECT_EQ(grid.ListEditor()->accessibleName(), decode);
    Press(Qt::Key_Up);
    EXPECT_TRUE(WasTold(QAccessible::Focus, "Channel 1, CTCSS/DCS Decode, " + grid.CellText(1, 4)));

    // Typing over a filled cell: the editor tells its text; Enter stores the value as the
    // program writes it, which is told as well.
    Press(Qt::Key_Left);
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(Col(), kColRxFre);
    ASSERT_TRUE(grid.TextEditor()->hasFocus());
    // Keys does not clear the list, so it is cleared here to hold only the typing's events.
    Told().clear();
    Keys("435.1");
    EXPECT_EQ(grid.TextEditor()->text(), "435.1");
    // A reference to the shared list: after Press clears it, the checks below see only the events
    // of the Return.
    const auto& told = Told();
    EXPECT_TRUE(std::any_of(told.begin(), told.end(), [](const ToldEvent& e) {
        return e.Type == QAccessible::TextInserted || e.Type == QAccessible::TextUpdated;
    }));
    Press(Qt::Key_Return);
    EXPECT_EQ(doc.Rx(1), "435.10000");
    EXPECT_EQ(Col(), kColTxFre);
    EXPECT_TRUE(WasTold(QAccessible::NameChanged, "Channel 1, RX Frequency, 435.10000"));
    // The typed 435.1 was stored as 435.10000, so the stored form is announced through a
    // description change.
    EXPECT_TRUE(DescriptionTold("Channel 1, RX Frequency: stored as 435.10000"));
    EXPECT_TRUE(std::any_of(told.begin(), told.end(), [](const ToldEvent& e) {
        return e.Type == QAccessible::TableModelChanged;
    }));
    // A value stored as typed is not told again; the told change goes with the cell left.
    Keys("436.20000");
    Press(Qt::Key_Return);
    EXPECT_FALSE(DescriptionTold("Channel 1, TX Frequency: stored as 436.20000"));
    EXPECT_EQ(grid.TextEditor()->accessibleDescription(), "");
}

TEST_F(TellingGridTest, DeletingChannelsTellsWhichRowsWereRebuilt) {
    auto& grid = Open();
    Click(2, kColName);
    // Shift+Down extends the selection from row 2 to rows 2 and 3.
    Press(Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_EQ(grid.Presenter().Selection(), (channels::RowRange{2, 3}));
    Told().clear();
    grid.RunCommand(channels::ChannelCommand::Delete);
    EXPECT_EQ(grid.CellText(2, kColRxFre), "");
    EXPECT_EQ(grid.CellText(3, kColRxFre), "");
    EXPECT_TRUE(std::any_of(Told().begin(), Told().end(), [](const ToldEvent& e) {
        return e.Type == QAccessible::TableModelChanged;
    }));
    // One description covers the whole rebuilt range rather than one per row.
    EXPECT_TRUE(DescriptionTold("Channel 2 to Channel 3 changed"));
}

TEST_F(TellingGridTest, MovingThroughTheGridWithAssistiveTechnologyChangesNoByte) {
    auto& grid = Open();
    const auto before = doc.data;
    for (Qt::Key key :
         {Qt::Key_Down, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Down, Qt::Key_Right,
          Qt::Key_Up, Qt::Key_Left, Qt::Key_Backtab, Qt::Key_End, Qt::Key_Home, Qt::Key_PageDown}) {
        Press(key);
    }
    // Stores whatever an open editor holds, so the comparison also covers a value still pending in
    // an editor.
    grid.CommitEdit();
    EXPECT_TRUE(doc.data == before);
}

// ---- colours ------------------------------------------------------------------------------------

/// A palette with every group's colours set from the given roles.
QPalette PaletteOf(std::initializer_list<std::pair<QPalette::ColorRole, QColor>> roles) {
    QPalette palette;
    // setColor with a role and no group sets that role in every colour group.
    for (const auto& [role, colour] : roles) {
        palette.setColor(role, colour);
    }
    return palette;
}

TEST_F(GridWindowTest, ColoursAreTheDefinedOnesInTheLightPaletteAndReadableInOthers) {
    auto& grid = Open();
    QAbstractItemModel* model = grid.Table()->model();
    const QModelIndex more = Index(4, kColDialog);
    auto moreText = [&] { return more.data(Qt::ForegroundRole).value<QColor>(); };
    auto moreBack = [&] { return more.data(Qt::BackgroundRole).value<QColor>(); };
    auto number = [&] {
        return model->headerData(3, Qt::Vertical, Qt::ForegroundRole).value<QColor>();
    };

    // The default light palette: exactly the defined colours.
    EXPECT_EQ(moreText(), QColor(Qt::red));
    // In the default palette the exact defined colours are returned, unchanged.
    EXPECT_EQ(moreBack(), QColor(220, 220, 220));
    EXPECT_EQ(number(), QColor(Qt::blue));

    struct Case {
        const char* Name;
        QPalette Palette;
    };
    // A dark palette and two high-contrast palettes. In each, the drawn colours must reach a
    // contrast ratio of at least 4.5 against their background.
    const Case cases[] = {
        {"dark", PaletteOf({{QPalette::Window, QColor(53, 53, 53)},
                            {QPalette::WindowText, QColor(230, 230, 230)},
                            {QPalette::Base, QColor(35, 35, 35)},
                            {QPalette::Text, QColor(230, 230, 230)},
                            {QPalette::Button, QColor(53, 53, 53)},
                            {QPalette::ButtonText, QColor(230, 230, 230)}})},
        {"high contrast, light on black", PaletteOf({{QPalette::Window, Qt::black},
                                                     {QPalette::WindowText, Qt::white},
                                                     {QPalette::Base, Qt::black},
                                                     {QPalette::Text, Qt::yellow},
                                                     {QPalette::Button, Qt::black},
                                                     {QPalette::ButtonText, Qt::white}})},
        {"high contrast, black on white", PaletteOf({{QPalette::Window, Qt::white},
                                                     {QPalette::WindowText, Qt::black},
                                                     {QPalette::Base, Qt::white},
                                                     {QPalette::Text, Qt::black},
                                                     {QPalette::Button, Qt::white},
                                                     {QPalette::ButtonText, Qt::black}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        grid.setPalette(c.Palette);
        Settle();
        EXPECT_GE(ContrastRatio(moreText(), moreBack()), 4.5);
        // Row numbers are drawn on the header, whose background is the palette's Button colour.
        EXPECT_GE(ContrastRatio(number(), c.Palette.color(QPalette::Button)), 4.5);
        // The cells' own text on the ">>" column's background.
        EXPECT_GE(ContrastRatio(c.Palette.color(QPalette::Text), moreBack()), 4.5);
    }
    grid.setPalette(QPalette());
    Settle();
    // Going back to the default palette restores the defined colours exactly.
    EXPECT_EQ(moreText(), QColor(Qt::red));
    EXPECT_EQ(number(), QColor(Qt::blue));
}

TEST(TableColours, ContrastRatioAndReadableColours) {
    // The ratio ranges from 1 for identical colours to 21 for black on white.
    EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(Qt::red, Qt::red), 1.0, 1e-9);
    // Red on the light grey of the >> column gives about 2.92.
    EXPECT_NEAR(ContrastRatio(Qt::red, QColor(220, 220, 220)), 2.92, 0.01);
    // Already readable: kept; else moved towards the text colour until readable.
    EXPECT_EQ(ReadableOn(Qt::red, Qt::black, Qt::white), QColor(Qt::red));
    const QColor onDark = ReadableOn(Qt::blue, QColor(53, 53, 53), Qt::white);
    EXPECT_GE(ContrastRatio(onDark, QColor(53, 53, 53)), 4.5);
    // The adjusted colour moves toward the white text colour but stays blue-dominant.
    EXPECT_GT(onDark.blue(), onDark.red()) << "still blue";
    // A text colour that is unreadable itself: black or white instead.
    EXPECT_GE(ContrastRatio(ReadableOn(Qt::blue, QColor(40, 40, 40), QColor(60, 60, 60)),
                            QColor(40, 40, 40)),
              4.5);
}

}  // namespace
}  // namespace veloran::ui
