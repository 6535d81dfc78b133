#pragma once
/// The channel grid (frmCommChInfo) without its widget: 130 rows by 11 columns, row n showing
/// channel n (row 129 the VFO), edited in place through SetChannelValue.
///
/// The widget forwards keys, clicks and focus changes to the commands below and redraws from the
/// state: Cell(), Heading(), the current cell, the open editor (kind, text or list and selection),
/// the title and the enabled channel commands. Every text is a message number or a computed text
/// (ShownText); the widget looks the numbers up in the language file.

#include <array>
#include <string>
#include <vector>

#include "channels/channel_commands.h"
#include "channels/channel_lists.h"
#include "channels/key_filter.h"

namespace veloran::channels {

inline constexpr int kGridRows = 130;  ///< row 0 headings, 1..128 memory channels, 129 the VFO
inline constexpr int kGridCols = 11;   ///< column 0 the numbers, 10 the ">>" column
inline constexpr int kColNumber = 0;
inline constexpr int kColRxFre = 1;
inline constexpr int kColTxFre = 2;
inline constexpr int kColName = 3;
inline constexpr int kColRxTone = 4;
inline constexpr int kColTxTone = 5;
inline constexpr int kColTxPower = 6;
inline constexpr int kColScanSkip = 7;
inline constexpr int kColOptSignal = 8;
inline constexpr int kColSpacing = 9;
inline constexpr int kColDialog = 10;

inline constexpr int kGridHelpTopic = 3100;
/// Colours the widget uses: the ">>" column red on RGB(220, 220, 220), the number column blue.
inline constexpr int kDialogColumnBackground = 220;

enum class EditorKind { None, Text, List };

/// The keys that move the cursor or act on the open editor; the widget maps its key events onto
/// them (Tab with Shift is BackTab).
enum class GridKey {
    Enter,
    Escape,
    Tab,
    BackTab,
    Up,
    Down,
    Left,
    Right,
    PageUp,
    PageDown,
    Home,
    End
};
/// Where a key was pressed: on the grid itself, or in the open editor (text box or list).
enum class KeyPlace { Grid, Editor };
/// What became of a key: left to the widget that has it (the text box moves its caret, the list
/// its entry), taken (redraw), or taken and the channel dialog is to open.
enum class KeyResult { Ignored, Taken, OpenDialog };

class GridPresenter final : public ChannelView {
  public:
    /// Opens the grid: registers with ctx, fills every row (SetGridData) and enters row 1,
    /// column 1.
    explicit GridPresenter(ChannelContext& ctx);
    /// Closing: pending edits are stored, then the grid leaves ctx.
    ~GridPresenter() override;
    GridPresenter(const GridPresenter&) = delete;
    GridPresenter& operator=(const GridPresenter&) = delete;

    // ---- state to draw -----------------------------------------------------------------------
    const ShownText& Cell(int row, int col) const;
    /// Heading of a column (row 0); column 2 shows 14100 while UseOffset is on.
    ShownText Heading(int col) const;
    int CurrentRow() const { return m_row; }
    int CurrentCol() const { return m_col; }
    /// The title's text after message 14012: " 5]" or " VFO]".
    std::string TitleSuffix() const;
    EditCommandState EditCommands() const { return m_commands; }
    EditorKind Editor() const { return m_editor; }
    /// Text of the open text box.
    const std::string& EditorText() const { return m_editorText; }
    /// Changes whenever the presenter itself puts a text into the open text box (entering a cell,
    /// putting the cell's text back, the cell changed underneath, a key typed through KeyTyped);
    /// the widget then redraws the box with EditorText and EditorAllSelected. Texts the widget
    /// hands over with SetEditorText do not change it: the box shows them already.
    unsigned EditorTextVersion() const { return m_editorVersion; }
    /// Whether the open text box's whole text is selected. Entering a cell selects it, however the
    /// cell is entered, so the first key typed replaces the text; editing it ends the selection.
    bool EditorAllSelected() const { return m_editor == EditorKind::Text && m_allSelected; }
    int EditorMaxLength() const;
    /// Entries of the open list (empty for a text box).
    const std::vector<ShownText>& EditorEntries() const;
    /// Selected entry of the open list, -1 when none.
    int EditorSelection() const { return m_selection; }
    /// The widget should scroll so that this row is in view (after a move command); 0 = no wish.
    int RowToShow() const { return m_rowToShow; }
    /// Set while a command moves the view; scroll events are then ignored.
    bool CodeMoveTopRow() const { return m_codeMoveTopRow; }

    // ---- commands from the widget --------------------------------------------------------------
    /// The current cell changes (click, arrow keys, focus back to the grid): the entering steps
    /// (a channel starts with its receive frequency, the column-5 rule, the column-2 preset,
    /// EnterGridEdit). When a rule moves the cursor (to column 1 of an empty row, or to column 2)
    /// that cell is entered in turn, so its editor opens there. Row 0 and column 0 are not cells to
    /// enter.
    void ClickCell(int row, int col);
    /// A key typed into the open text box (filtered by the column's rules); Enter moves on. While
    /// the whole text is selected an accepted character replaces it and Backspace empties it; a
    /// refused key leaves the text and its selection.
    void KeyTyped(char32_t key);
    /// A key typed on the grid itself while no editor is open. In the text columns (1 to 3) the
    /// cell's editor opens with its text selected and the key is typed into it, replacing the
    /// text; the other columns take no typing. Returns true when an editor opened.
    bool TypeOnGrid(char32_t key);
    /// The open text box's whole text, for widgets that edit it themselves (filtered again); a
    /// changed text is no longer all selected.
    void SetEditorText(const std::string& text);
    /// Puts the cell's text back into the open text box, all selected (Escape).
    void RevertEditor();
    /// Enter: in a text box store and move on; in a list move on; with no editor open one.
    void Enter();
    /// Tab (back = Shift+Tab): the open editor's value is stored as on leaving it and the cursor
    /// moves one cell on: forward as Enter does (GridNextCol, and from the empty receive column of
    /// a row that is still empty to the next row), back to the previous column, from column 1 to
    /// column 9 of the row above (row 1 wraps to the VFO). The cell reached is entered.
    void TabToCell(bool back);
    /// A list entry chosen from the open list (the mouse, or Enter in the popup): stored at once.
    void ChooseEntry(int position);
    /// A list entry picked by typing in the closed list: shown, and stored as the cell is left
    /// (Enter, Tab, a moving key, a click elsewhere, the focus going away), so that the keys of
    /// one word ("1", "0", "7" for 107.2) make one change. Escape puts the cell's entry back.
    void PickEntry(int position);
    /// The editor lost the focus without Enter: a text box's text is stored, the editor hidden.
    /// Returns false when no editor was open.
    bool LeaveEditor();
    /// Stores the active editor's value and hides the editors (before a channel command, the
    /// dialog button, a read or write, closing).
    void CommitEdit();
    /// Double-click: on column 10 the channel dialog opens (returns true).
    bool DoubleClickCell(int row, int col);
    /// A channel edit command (operation codes 1..7) on the selected rows (with one row selected,
    /// the current row), after committing the edit. Afterwards the rows RunChannelCommand returns
    /// are selected and the cursor is on their first row (on their last when the cursor was at
    /// the last row of the block before); a one-row move makes the target row current.
    void RunCommand(ChannelCommand command);
    /// A key on the grid or in the open editor; pageRows is the number of rows the view shows.
    /// In the text box: Enter stores and moves on, Escape puts the cell's text back (all
    /// selected; with nothing typed it is left to the window, which closes), Tab and BackTab as
    /// TabToCell, Up, Down, Page Up and Page Down store the box and move the cursor; the caret keys
    /// are the box's. In a closed list the keys are the grid's, as in a spreadsheet: the moving
    /// keys leave the cell (storing only an entry picked by typing) and never step through the
    /// entries, which change by typing, by the open list or the mouse; Escape puts back an entry
    /// picked by typing (else it is left to the widget). On the grid: Enter opens the cell's
    /// editor, or on column 10 the channel dialog; the arrows and Page Up/Down move by one row,
    /// column or page, Home goes to column 1 and End to column 10 (rows kept within 1..129); Escape
    /// does nothing.
    KeyResult PressKey(GridKey key, KeyPlace place, int pageRows);
    /// Moves the cursor to a cell (a click, a moving key): the open editor's value is stored as on
    /// leaving it, row and column are kept within 1..129 and 1..10, and the cell is entered.
    void MoveTo(int row, int col);
    /// The focus came back to the grid from elsewhere (not by a click, which enters the cell under
    /// the pointer): with no editor open the current cell of columns 1 to 9 is entered again, so
    /// its editor opens. Returns true when it did.
    bool FocusReturned();
    /// The user scrolled the view so that newTopRow is its first row: the current row moves with
    /// it (by the same number of rows, kept within 1..129) and a text being edited is stored
    /// first. Ignored while a command moves the view. Returns true when the cursor moved.
    bool Scrolled(int newTopRow);
    /// The program scrolled the view (to keep the current cell in sight): newTopRow is noted as
    /// the top the next scroll is counted from, the cursor stays.
    void TopRowShown(int newTopRow) { m_topRow = newTopRow; }

    // ---- row selection
    // --------------------------------------------------------------------------- The channel
    // commands act on the selected rows (RunCommand; the rules for several rows are
    // RunChannelCommand's). The selection is a block from an anchor row to the cursor's row, or
    // every row after SelectAllRows. Every other move of the cursor selects its row alone, so with
    // one row selected the commands act on the current row as they always did. A scroll, which
    // moves the cursor with the view, keeps a selection of several rows (the cursor may then
    // leave it) so that a block can be reached with Shift+click after scrolling.
    //
    // The widget selects rows by a click on a row's number (Shift+click extends), by dragging
    // over the numbers, by Shift+Up/Down and Shift+Page Up/Page Down, and by Ctrl+A. While a cell
    // editor has the focus, Shift+Up/Down and Shift+Page Up/Page Down still select rows (the text
    // box is stored first, as by Up and Down); Ctrl+A selects every row from a list editor, but in
    // a text box it selects the box's text.

    /// The selected rows.
    RowRange Selection() const { return m_rows; }
    /// A click on row's number: with extend (Shift) the block from the anchor to row is selected,
    /// otherwise row alone (it becomes the anchor). The cursor goes to row, the column kept, and
    /// the cell is entered as by a click.
    void SelectRow(int row, bool extend);
    /// Shift with a moving key: the cursor moves by delta rows (kept within 1..129), the open
    /// editor's value stored first, and the block from the anchor to it is selected.
    void ExtendSelection(int delta);
    /// A right-click on a cell, before the channel edit menu opens there: as a click (MoveTo),
    /// except on a row of a selection of several rows, which then stays selected so that the
    /// menu's commands act on it.
    void ContextClick(int row, int col);
    /// Ctrl+A: every row 1..129 (the VFO among them, which no command moves or deletes). The
    /// cursor stays where it is and stays the anchor.
    void SelectAllRows();

    // ---- operations of the window ------------------------------------------------------------
    void SetGridData();
    void ReShowAllGrid();
    /// Refills row rRow, applies NormalizeBusyLock to its channel and, for the current row,
    /// refreshes the edit commands and the open editor's text.
    void ReShowGrid(int rRow);
    void ReShowAllTxFre(bool rOffSet);
    void SetEditDisable();

    // ---- ChannelView ---------------------------------------------------------------------------
    void ChannelRowChanged(int row) override { ReShowGrid(row); }
    void ChannelsChanged() override { ReShowAllGrid(); }
    void UseOffsetChanged(bool useOffset) override { ReShowAllTxFre(useOffset); }
    /// Every row is filled again from the replaced image, nothing is stored. The cursor stays; an
    /// open editor shows its cell's new value, and is closed when its cell can no longer be
    /// entered (the row's channel is gone, or the transmit tone of a channel without a transmit
    /// frequency), so that nothing is typed into a channel that is not there.
    void ImageReplaced() override;

  private:
    void FillRow(int row);
    void ClearRow(int row);
    void EnterCell(int row, int col);
    void EnterGridEdit();
    void StoreEditor(bool byEnter);
    void GridNextCol();
    void GridNextLine();
    void SyncEditorFromCell();
    /// The open list's entry for the current cell's value, -1 when it holds none of them.
    int CellEntry() const;
    KeyClass EditorKeyClass() const;
    void UpdateCommands();
    /// Moves the cursor to row (column kept) without selecting that row alone.
    void MoveKeepingSelection(int row);
    ShownText& MutableCell(int row, int col);

    ChannelContext& m_ctx;
    std::array<std::array<ShownText, kGridCols>, kGridRows> m_cells{};
    bool m_offsetHeading = false;
    int m_row = 1;
    int m_col = 1;
    int m_prevRow = 0;
    int m_prevCol = 0;
    int m_topRow = 1;  ///< the view's first row, the base the next scroll is counted from
    int m_rowToShow = 0;
    int m_anchor = 1;         ///< the selection's fixed end
    RowRange m_rows{1, 1};    ///< the selected rows
    bool m_keepRows = false;  ///< entering a cell keeps the selection (a selecting act, a scroll)
    bool m_codeMoveTopRow = false;
    EditCommandState m_commands;
    EditorKind m_editor = EditorKind::None;
    std::string m_editorText;
    unsigned m_editorVersion = 0;
    bool m_allSelected = false;
    int m_selection = -1;
    std::vector<ShownText> m_listEntries;               ///< entries of a short list
    const std::vector<ShownText>* m_entries = nullptr;  ///< entries of the open list
};

}  // namespace veloran::channels
