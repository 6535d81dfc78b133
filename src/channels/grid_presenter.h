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

#include "channels/channel_lists.h"
#include "channels/channel_table.h"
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

inline constexpr int kMsgGridTitle = 14012;  ///< title: message, " ", row or "VFO", "]"
inline constexpr int kMsgGridTxHeading = 14003;
inline constexpr int kMsgGridShiftHeading = 14100;
inline constexpr int kMsgGridEditButton = 14023;
inline constexpr int kGridHelpTopic = 3100;
/// Colours the widget uses: the ">>" column red on RGB(220, 220, 220), the number column blue.
inline constexpr int kDialogColumnBackground = 220;

enum class EditorKind { None, Text, List };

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
    /// (FlexConcludeRx, the column-5 rule, the column-2 preset, EnterGridEdit). When a rule moves
    /// the cursor (to column 1 of an empty row, or to column 2) that cell is entered in turn, so
    /// its editor opens there. Row 0 and column 0 are not cells to enter.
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
    /// A list entry chosen: stored at once.
    void ChooseEntry(int position);
    /// The text box lost the focus without Enter: its text is stored, the editor hidden.
    void LeaveEditor();
    /// Stores the active editor's value and hides the editors (before a channel command, the
    /// dialog button, a read or write, closing).
    void CommitEdit();
    /// Double-click: on column 10 the channel dialog opens (returns true).
    bool DoubleClickCell(int row, int col);
    /// A channel edit command (operation codes 1..7) on the current row, after committing the
    /// edit; a move makes the target row current.
    void RunCommand(ChannelCommand command);
    /// The view scrolled so that newTopRow is its first row: the current row moves with it (by the
    /// same number of rows, kept within 1..129); a text being edited is stored first.
    void Scrolled(int newTopRow);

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

  private:
    void FillRow(int row);
    void ClearRow(int row);
    void EnterCell(int row, int col);
    void EnterGridEdit();
    void StoreEditor(bool byEnter);
    void GridNextCol();
    void GridNextLine();
    void SyncEditorFromCell();
    KeyClass EditorKeyClass() const;
    ShownText& MutableCell(int row, int col);

    ChannelContext& m_ctx;
    std::array<std::array<ShownText, kGridCols>, kGridRows> m_cells{};
    bool m_offsetHeading = false;
    int m_row = 1;
    int m_col = 1;
    int m_prevRow = 0;
    int m_prevCol = 0;
    int m_topRow = 1;  ///< OLdTopRow
    int m_rowToShow = 0;
    bool m_codeMoveTopRow = false;
    EditCommandState m_commands;
    EditorKind m_editor = EditorKind::None;
    std::string m_editorText;
    bool m_allSelected = false;
    int m_selection = -1;
    std::vector<ShownText> m_listEntries;               ///< entries of a short list
    const std::vector<ShownText>* m_entries = nullptr;  ///< entries of the open list
};

}  // namespace veloran::channels
