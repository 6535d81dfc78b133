/*
 * Keeps the shown text of every cell of the channel grid and turns the widget's clicks, keys and
 * typed text into cursor moves and stores. Row n holds channel n, row 0 holds the headings, and
 * row kVfoChNo is labelled VFO. Entering a cell opens a text editor (receive, transmit, name) or a
 * list editor (tones and the choice columns). Each store goes through SetChannelValue, and
 * ReShowGrid then refills that row from the image. The presenter registers with the shared
 * ChannelContext and reports each entered row through NotifyEditRow. A block of selected rows
 * (m_anchor..m_rows) feeds the channel commands, and m_keepRows lets cursor moves leave that block
 * in place.
 */
#include "channels/grid_presenter.h"

#include <algorithm>
#include <utility>

#include "codec/frequency.h"
#include "codec/message_ids.h"
#include "codec/number.h"

namespace veloran::channels {

namespace {

// Heading message of each column in column order; Heading swaps in the offset heading for the
// transmit column while m_offsetHeading is set.
constexpr std::array<int, kGridCols> kHeadings{
    msg::GridChannel,           msg::GridRxFrequency,    msg::GridTxFrequency, msg::GridName,
    msg::GridCtcssDcsDecode,    msg::GridCtcssDcsEncode, msg::GridTxPower,     msg::GridScanSkip,
    msg::GridOptionalSignaling, msg::GridChannelSpacing, msg::GridMore};
// Returned by reference for cells outside the grid and for editors without entries, so callers
// always get a valid object.
const ShownText kEmpty{};
const std::vector<ShownText> kNoEntries{};

// Row 0 is the heading row and is never entered; only rows 1..kVfoChNo hold channels.
bool IsEditableRow(int row) {
    return row >= 1 && row <= model::kVfoChNo;
}

/// The item a column stores (0 for columns without one).
int ItemOfColumn(int col) {
    // Maps each column to the item SetChannelValue stores; the number column, the last column and
    // any index out of range give 0.
    static constexpr std::array<int, kGridCols> kItems{0,
                                                       kItemRxFre,
                                                       kItemTxFre,
                                                       kItemChName,
                                                       kItemRxTone,
                                                       kItemTxTone,
                                                       kItemTxPower,
                                                       kItemScanSkip,
                                                       kItemOptSignal,
                                                       kItemChSpacing,
                                                       0};
    return col >= 0 && col < kGridCols ? kItems[static_cast<std::size_t>(col)] : 0;
}

// A stored value outside the list shows the first entry: a value of 7 against a 4-entry list shows
// ids[0].
template <std::size_t N>
ShownText ListShown(const std::array<int, N>& ids, int value) {
    const std::size_t index =
        value >= 0 && static_cast<std::size_t>(value) < N ? static_cast<std::size_t>(value) : 0;
    return ShownText::Message(ids[index]);
}

/// "000.00000" of a numeric text; other texts stay as they are.
std::string FormatRxEntry(const std::string& text) {
    // A text that ParseNumber rejects is passed on unchanged, so SetChannelValue receives it
    // exactly as typed.
    const auto value = codec::ParseNumber(text);
    return value ? codec::FormatFixed(*value, 5, 3) : text;
}

}  // namespace

// The heading row, the number column and the '>>' column are written only here; FillRow and
// ClearRow touch only kColRxFre..kColSpacing. The view is registered before the first fill and
// before EnterCell announces row 1 as the edit row.
GridPresenter::GridPresenter(ChannelContext& ctx) : m_ctx(ctx) {
    // Captured from the habits so the transmit heading and the transmit texts agree until
    // ReShowAllTxFre changes them together.
    m_offsetHeading = ctx.Habits.UseOffset;
    for (int col = 0; col < kGridCols; ++col) {
        m_cells[0][static_cast<std::size_t>(col)] = Heading(col);
    }
    for (int row = 1; row < kGridRows; ++row) {
        m_cells[static_cast<std::size_t>(row)][kColNumber] =
            ShownText::Literal(row == model::kVfoChNo ? "VFO" : std::to_string(row));
        m_cells[static_cast<std::size_t>(row)][kColDialog] = ShownText::Literal(">>");
    }
    m_ctx.AddView(this);
    SetGridData();
    EnterCell(1, kColRxFre);
}

GridPresenter::~GridPresenter() {
    // Runs before RemoveView because the store ends in ReShowGrid, which still reads the context.
    CommitEdit();
    m_ctx.RemoveView(this);
}

// Unchecked, unlike Cell: callers pass rows and columns that are already in range.
ShownText& GridPresenter::MutableCell(int row, int col) {
    return m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

const ShownText& GridPresenter::Cell(int row, int col) const {
    if (row < 0 || row >= kGridRows || col < 0 || col >= kGridCols) {
        return kEmpty;
    }
    return m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

ShownText GridPresenter::Heading(int col) const {
    if (col < 0 || col >= kGridCols) {
        return {};
    }
    if (col == kColTxFre && m_offsetHeading) {
        return ShownText::Message(msg::GridTxOffset);
    }
    return ShownText::Message(kHeadings[static_cast<std::size_t>(col)]);
}

std::string GridPresenter::TitleSuffix() const {
    // Row 12 gives " 12]", and the VFO row gives " VFO]".
    return " " + (m_row == model::kVfoChNo ? std::string("VFO") : std::to_string(m_row)) + "]";
}

int GridPresenter::EditorMaxLength() const {
    // Nine characters fit a formatted frequency such as "145.50000"; the name column holds 5.
    return m_col == kColName ? 5 : 9;
}

const std::vector<ShownText>& GridPresenter::EditorEntries() const {
    return m_editor == EditorKind::List && m_entries ? *m_entries : kNoEntries;
}

KeyClass GridPresenter::EditorKeyClass() const {
    if (m_col == kColName) {
        return KeyClass::Name;
    }
    // Reads the live habit rather than m_offsetHeading. While offsets are used the transmit cell
    // holds a shift, so a sign is accepted.
    return m_col == kColTxFre && m_ctx.Habits.UseOffset ? KeyClass::SignedFrequency
                                                        : KeyClass::Frequency;
}

// ---- filling -----------------------------------------------------------------------------------

void GridPresenter::ClearRow(int row) {
    // The number column and the '>>' column are left in place.
    for (int col = kColRxFre; col <= kColSpacing; ++col) {
        MutableCell(row, col) = {};
    }
}

void GridPresenter::FillRow(int row) {
    // A negative slot means no channel has this number, so the row shows empty cells.
    const int slot = model::FindChannel(*m_ctx.Data, row);
    if (slot < 0) {
        ClearRow(row);
        return;
    }
    const model::ChInfo& ch = m_ctx.Data->ChList[static_cast<std::size_t>(slot)];
    const codec::BandState& band = *m_ctx.Band;
    model::Reporter& reporter = *m_ctx.Reporter;
    MutableCell(row, kColRxFre) =
        ShownText::Literal(codec::StoredFreToShow(ch.RxFre.Text(), band, reporter));
    // TxShowText shows either the transmit frequency or the shift, chosen by m_offsetHeading, from
    // the raw receive frequency, the offset and the direction.
    MutableCell(row, kColTxFre) = ShownText::Literal(codec::TxShowText(
        ch.RxFre.Raw(), ch.TxOffset.Raw(), ch.TxDir, m_offsetHeading, band, reporter));
    MutableCell(row, kColName) = ShownText::Literal(ch.ChName.Text());
    // The tone columns show msg::GridOff for a channel without a tone.
    MutableCell(row, kColRxTone) = ToneShown(ch.RxTone, msg::GridOff);
    MutableCell(row, kColTxTone) = ToneShown(ch.TxTone, msg::GridOff);
    MutableCell(row, kColTxPower) = ListShown(kGridPowerEntries, ch.TxPower);
    MutableCell(row, kColScanSkip) = ListShown(kGridScanSkipEntries, ch.ScanSkip);
    MutableCell(row, kColOptSignal) = ListShown(kGridOptSignalEntries, ch.OptSignal);
    MutableCell(row, kColSpacing) = ListShown(kGridSpacingEntries, ch.ChSpacing);
}

void GridPresenter::SetGridData() {
    for (int row = 1; row < kGridRows; ++row) {
        ClearRow(row);
    }
    const model::RadioData& data = *m_ctx.Data;
    // Only slots in use are read; a channel whose ChNo lies outside 1..kVfoChNo has no row and is
    // skipped.
    for (int slot = 0; slot < data.ChCount; ++slot) {
        const int chNo = data.ChList[static_cast<std::size_t>(slot)].ChNo;
        if (IsEditableRow(chNo)) {
            FillRow(chNo);
        }
    }
}

void GridPresenter::ReShowAllGrid() {
    for (int row = 1; row < kGridRows; ++row) {
        if (model::FindChannel(*m_ctx.Data, row) >= 0) {
            FillRow(row);
        } else if (!Cell(row, kColRxFre).Empty()) {
            ClearRow(row);
        }
    }
    UpdateCommands();
    SyncEditorFromCell();
}

void GridPresenter::ImageReplaced() {
    for (int row = 1; row < kGridRows; ++row) {
        // Unlike ReShowAllGrid, every row is refilled without checking first.
        FillRow(row);  // a row whose channel is gone is emptied
    }
    UpdateCommands();
    // Applies the same rules as EnterCell's redirects. If the cursor's cell can no longer be
    // entered (its row lost its receive frequency), the editor closes without storing, and the
    // cursor stays where it was.
    const bool enterable =
        !(m_col >= kColTxFre && m_col <= kColSpacing && Cell(m_row, kColRxFre).Empty()) &&
        !(m_col == kColTxTone && Cell(m_row, kColTxFre).Empty());
    if (!enterable) {
        SetEditDisable();
    }
    // An editor that is still open is reset to the cell's new text, which drops any text typed but
    // not yet stored.
    SyncEditorFromCell();
}

// Refreshes one row after a store. NormalizeBusyLock touches no grid column, so running it after
// FillRow changes none of this row's cells. The command states are refreshed only when the row is
// the cursor's row or lies inside the selected block, the rows they are computed from.
void GridPresenter::ReShowGrid(int rRow) {
    if (!IsEditableRow(rRow)) {
        return;
    }
    FillRow(rRow);
    NormalizeBusyLock(*m_ctx.Data, rRow);
    if (rRow == m_row) {
        UpdateCommands();
        SyncEditorFromCell();
    } else if (m_rows.Contains(rRow)) {
        UpdateCommands();
    }
}

void GridPresenter::ReShowAllTxFre(bool rOffSet) {
    m_offsetHeading = rOffSet;
    // Only the transmit heading changes; every other heading stays as the constructor wrote it.
    m_cells[0][kColTxFre] = Heading(kColTxFre);
    const model::RadioData& data = *m_ctx.Data;
    for (int slot = 0; slot < data.ChCount; ++slot) {
        const model::ChInfo& ch = data.ChList[static_cast<std::size_t>(slot)];
        if (IsEditableRow(ch.ChNo)) {
            MutableCell(ch.ChNo, kColTxFre) =
                ShownText::Literal(codec::TxShowText(ch.RxFre.Raw(), ch.TxOffset.Raw(), ch.TxDir,
                                                     rOffSet, *m_ctx.Band, *m_ctx.Reporter));
        }
    }
    // An open transmit editor then shows the same channel as a frequency or as a shift.
    if (m_col == kColTxFre) {
        SyncEditorFromCell();
    }
}

/// The open editor shows the current cell's (new) text.
void GridPresenter::SyncEditorFromCell() {
    // m_editorVersion rises whenever the presenter replaces the editor's text itself, so the
    // widget knows to reload its box; SetEditorText, which takes the widget's own text, leaves it
    // unchanged.
    if (m_editor == EditorKind::Text) {
        const std::string& text = Cell(m_row, m_col).Text;
        if (text != m_editorText) {
            m_editorText = text;
            m_allSelected = true;  // a new text is shown as on entering the cell
            ++m_editorVersion;
        }
    } else if (m_editor == EditorKind::List && m_entries) {
        m_selection = CellEntry();
    }
}

// Finds the cell's shown text among the entries by ShownText equality. It returns -1 when no list
// editor is open or when no entry matches, for example a tone value that ToneEntries does not
// offer.
int GridPresenter::CellEntry() const {
    if (m_editor != EditorKind::List || !m_entries) {
        return -1;
    }
    const auto it = std::find(m_entries->begin(), m_entries->end(), Cell(m_row, m_col));
    return it == m_entries->end() ? -1 : static_cast<int>(it - m_entries->begin());
}

// ---- entering and editing ----------------------------------------------------------------------

void GridPresenter::SetEditDisable() {
    // Closes the editor without storing; callers that must keep typed input call StoreEditor
    // first.
    m_editor = EditorKind::None;
    m_editorText.clear();
    m_allSelected = false;
    m_selection = -1;
    m_entries = nullptr;
}

// Calls outside rows 1..kVfoChNo or columns kColRxFre..kColDialog are ignored. Unless m_keepRows
// is set, the selection collapses to the entered row. m_prevRow is 0 only before the first entry,
// so the constructor's call also refreshes the commands.
void GridPresenter::EnterCell(int row, int col) {
    if (!IsEditableRow(row) || col < kColRxFre || col > kColDialog) {
        return;
    }
    const bool rowChanged = row != m_row;
    m_row = row;
    m_col = col;
    if (!m_keepRows) {
        m_anchor = row;
        m_rows = {row, row};
    }
    if (rowChanged || m_prevRow == 0) {
        UpdateCommands();
    }
    m_ctx.NotifyEditRow(row, true);

    // A channel is always created through its receive frequency first.
    if (col >= kColTxFre && col <= kColSpacing && Cell(row, kColRxFre).Empty()) {
        EnterCell(row, kColRxFre);
        return;
    }
    // The transmit tone needs a transmit frequency, so the cursor goes to that cell first.
    if (col == kColTxTone && Cell(row, kColTxFre).Empty()) {
        EnterCell(row, kColTxFre);
        return;
    }
    SetEditDisable();
    // The copy happens only when the cursor moves straight from this row's receive cell. It
    // changes only the display; nothing is stored until the transmit editor is stored.
    if (col == kColTxFre && Cell(row, kColTxFre).Empty() && m_prevRow == row &&
        m_prevCol == kColRxFre) {
        MutableCell(row, kColTxFre) = Cell(row, kColRxFre);  // a new channel starts simplex
    }
    // Records the cell actually entered, after any redirect, for the next simplex check.
    m_prevRow = row;
    m_prevCol = col;
    EnterGridEdit();
}

// Text columns open with the whole text selected, so the first key typed replaces it. Both tone
// columns share the list from ToneEntries by pointer, while the choice columns build m_listEntries
// and point m_entries at it.
void GridPresenter::EnterGridEdit() {
    SetEditDisable();
    switch (m_col) {
        case kColRxFre:
        case kColTxFre:
        case kColName:
            m_editor = EditorKind::Text;
            m_editorText = Cell(m_row, m_col).Text;
            m_allSelected = true;
            ++m_editorVersion;
            return;
        case kColRxTone:
        case kColTxTone:
            m_entries = &ToneEntries(msg::GridOff);
            break;
        case kColTxPower:
            m_listEntries = Entries(kGridPowerEntries);
            break;
        case kColScanSkip:
            m_listEntries = Entries(kGridScanSkipEntries);
            break;
        case kColOptSignal:
            m_listEntries = Entries(kGridOptSignalEntries);
            break;
        case kColSpacing:
            m_listEntries = Entries(kGridSpacingEntries);
            break;
        default:
            return;  // column 10 has no editor
    }
    if (!m_entries) {
        m_entries = &m_listEntries;
    }
    m_editor = EditorKind::List;
    SyncEditorFromCell();
}

void GridPresenter::ClickCell(int row, int col) {
    // Row 0 and column 0 are headings and numbers; a click there leaves the cursor as it is.
    if (row < 1 || col < 1) {
        return;  // headings and the number column are not cells to edit
    }
    EnterCell(row, col);
}

// Without a text editor only Enter acts. While the text is all selected, the first accepted key
// starts an empty text: with "145.50000" selected, typing '4' leaves "4", and Backspace leaves "".
// After that, TypeKey edits the text in place and reports whether it took the key.
void GridPresenter::KeyTyped(char32_t key) {
    if (m_editor != EditorKind::Text) {
        if (key == kKeyEnter) {
            Enter();
        }
        return;
    }
    if (key == kKeyEnter) {
        Enter();
        return;
    }
    if (!m_allSelected) {
        if (TypeKey(m_editorText, EditorMaxLength(), EditorKeyClass(), key)) {
            ++m_editorVersion;
        }
        return;
    }
    std::string replaced;
    if (key == kKeyBackspace || TypeKey(replaced, EditorMaxLength(), EditorKeyClass(), key)) {
        m_editorText = replaced;
        m_allSelected = false;
        ++m_editorVersion;
    }
}

// A key typed on a closed receive, transmit or name cell opens the editor and goes into it. It
// returns false when that key was Enter and moved the cursor on to a list cell.
bool GridPresenter::TypeOnGrid(char32_t key) {
    if (m_editor != EditorKind::None || m_col < kColRxFre || m_col > kColName) {
        return false;
    }
    EnterGridEdit();
    KeyTyped(key);
    return m_editor == EditorKind::Text;
}

void GridPresenter::SetEditorText(const std::string& text) {
    if (m_editor != EditorKind::Text) {
        return;
    }
    // The widget's text is cut to the editor's length and key class; m_allSelected clears only
    // when the text really changed.
    std::string filtered = FilterText(text, EditorMaxLength(), EditorKeyClass());
    if (filtered != m_editorText) {
        m_editorText = std::move(filtered);
        m_allSelected = false;
    }
}

// Drops typed input: a text editor shows the cell's text again, fully selected, and a list editor
// re-selects the cell's entry.
void GridPresenter::RevertEditor() {
    if (m_editor == EditorKind::Text) {
        m_editorText = Cell(m_row, m_col).Text;
        m_allSelected = true;
        ++m_editorVersion;
    } else if (m_editor == EditorKind::List) {
        m_selection = CellEntry();
    }
}

// byEnter is true for Enter and false when the cell is left any other way. A receive entry is
// formatted, shown and stored at once. A name is shown and stored as typed. ReShowGrid then
// redraws the row as the image now holds it.
void GridPresenter::StoreEditor(bool byEnter) {
    if (m_editor == EditorKind::List) {
        // Only an entry picked by typing is pending; leaving the cell otherwise stores nothing.
        if (m_selection >= 0 && m_selection != CellEntry()) {
            ChooseEntry(m_selection);
        }
        return;
    }
    if (m_editor != EditorKind::Text) {
        return;
    }
    const std::string text = m_editorText;
    const int row = m_row;
    switch (m_col) {
        case kColRxFre: {
            const std::string formatted = FormatRxEntry(text);
            MutableCell(row, kColRxFre) = ShownText::Literal(formatted);
            SetChannelValue(m_ctx, row, kItemRxFre, ChannelValue::OfText(formatted));
            break;
        }
        case kColTxFre: {
            // With Enter, a transmit text that does not parse is neither shown nor stored, and the
            // row is not refilled.
            if (byEnter) {
                const auto value = codec::ParseNumber(text);
                if (!value) {
                    return;  // not stored
                }
                // An explicit sign stays in front of the MHz text: "-0.6" shows "-" followed by
                // FormatMhz(0.6), and the stored text is the typed one.
                const bool sign = !text.empty() && (text[0] == '+' || text[0] == '-');
                MutableCell(row, kColTxFre) = ShownText::Literal(
                    sign ? text.substr(0, 1) + codec::FormatMhz(*value < 0 ? -*value : *value)
                         : codec::FormatMhz(*value));
                SetChannelValue(m_ctx, row, kItemTxFre, ChannelValue::OfText(text));
            } else {
                // When the cell is left without Enter, there is no parse check: a shift is stored
                // as typed, and a frequency is formatted the same way as a receive entry.
                const std::string value = m_ctx.Habits.UseOffset ? text : FormatRxEntry(text);
                SetChannelValue(m_ctx, row, kItemTxFre, ChannelValue::OfText(value));
            }
            break;
        }
        case kColName:
            MutableCell(row, kColName) = ShownText::Literal(text);
            SetChannelValue(m_ctx, row, kItemChName, ChannelValue::OfText(text));
            break;
        default:
            return;
    }
    ReShowGrid(row);
}

// With no editor open, Enter opens one in place; with an editor open, it stores and moves on.
void GridPresenter::Enter() {
    switch (m_editor) {
        case EditorKind::None:
            EnterGridEdit();
            return;
        case EditorKind::List:
            StoreEditor(true);
            GridNextCol();
            return;
        case EditorKind::Text: {
            // Read before storing, because the store's ReShowGrid can replace m_editorText. An
            // empty receive entry moves down a row, since the other cells of a row without a
            // receive frequency cannot be entered.
            const bool emptyRx = m_col == kColRxFre && m_editorText.empty();
            StoreEditor(true);
            if (emptyRx) {
                GridNextLine();
            } else {
                GridNextCol();
            }
            return;
        }
    }
}

void GridPresenter::TabToCell(bool back) {
    // Tab stores with byEnter false, so an unparsed transmit text is still stored.
    StoreEditor(false);
    SetEditDisable();
    if (back) {
        if (m_col > kColRxFre) {
            EnterCell(m_row, m_col - 1);
        } else {
            // Back-tab from a receive cell wraps to the previous row's spacing cell, and from row
            // 1 to the VFO row. EnterCell sends the cursor on to the receive cell if that row is
            // empty.
            EnterCell(m_row <= 1 ? static_cast<int>(model::kVfoChNo) : m_row - 1, kColSpacing);
        }
    } else if (m_col == kColRxFre && Cell(m_row, kColRxFre).Empty()) {
        GridNextLine();
    } else {
        GridNextCol();
    }
}

// The list position is the stored number, the same index ListShown reads back, so entry order must
// match value order. The cell shows the entry at once, before ReShowGrid refills the row.
void GridPresenter::ChooseEntry(int position) {
    if (m_editor != EditorKind::List || !m_entries || position < 0 ||
        position >= static_cast<int>(m_entries->size())) {
        return;
    }
    const int row = m_row;
    m_selection = position;
    MutableCell(row, m_col) = (*m_entries)[static_cast<std::size_t>(position)];
    SetChannelValue(m_ctx, row, ItemOfColumn(m_col), ChannelValue::OfNumber(position));
    ReShowGrid(row);
}

// Only moves the selection, for example while typing in a list. StoreEditor stores it when the
// cell is left or Enter is pressed.
void GridPresenter::PickEntry(int position) {
    if (m_editor == EditorKind::List && m_entries && position >= 0 &&
        position < static_cast<int>(m_entries->size())) {
        m_selection = position;
    }
}

// Returns whether an editor was open; the open editor's input is stored before it closes.
bool GridPresenter::LeaveEditor() {
    if (m_editor == EditorKind::None) {
        return false;
    }
    StoreEditor(false);
    SetEditDisable();
    return true;
}

void GridPresenter::CommitEdit() {
    StoreEditor(false);
    SetEditDisable();
}

// From the spacing or '>>' column the cursor goes to the next row's receive cell, and from the VFO
// row it wraps to row 1.
void GridPresenter::GridNextCol() {
    if (m_col >= kColSpacing) {
        EnterCell(m_row >= model::kVfoChNo ? 1 : m_row + 1, kColRxFre);
    } else {
        EnterCell(m_row, m_col + 1);
    }
}

void GridPresenter::GridNextLine() {
    EnterCell(m_row >= model::kVfoChNo ? 1 : m_row + 1, m_col);
}

// Returns true only when the cursor is now on a row's '>>' cell, as PressKey's Enter does on that
// column before it reports OpenDialog.
bool GridPresenter::DoubleClickCell(int row, int col) {
    if (row < 1 || col != kColDialog) {
        return false;
    }
    EnterCell(row, col);
    return true;
}

void GridPresenter::RunCommand(ChannelCommand command) {
    // Stores the open editor first. m_codeMoveTopRow stops Scrolled from moving the cursor while
    // the command moves the view.
    CommitEdit();
    if (command == ChannelCommand::Habits) {
        return;  // the habits dialog is the widget's; it ends in ApplyHabits
    }
    m_codeMoveTopRow = true;
    const RowRange before = m_rows;
    const bool cursorAtEnd = before.Count() > 1 && m_row == before.Last;
    const RowRange after = RunChannelCommand(m_ctx, command, before);
    // The cursor follows the end of the block it was on. For a block 3..5 with the cursor on 5, a
    // command that returns 4..6 puts the cursor on 6 and the anchor on 4.
    const int target = cursorAtEnd ? after.Last : after.First;
    m_rowToShow = 0;
    if (target != m_row) {
        m_rowToShow = target;
        MoveKeepingSelection(target);
    }
    m_rows = after;
    m_anchor = target == after.First ? after.Last : after.First;
    UpdateCommands();
    m_codeMoveTopRow = false;
}

void GridPresenter::UpdateCommands() {
    m_commands = UpdateChEditCommands(m_ctx, m_rows);
}

// Enters a cell without collapsing the block. The previous flag is restored, so a caller that
// already set it keeps it.
void GridPresenter::MoveKeepingSelection(int row) {
    const bool keep = m_keepRows;
    m_keepRows = true;
    EnterCell(row, m_col);
    m_keepRows = keep;
}

void GridPresenter::SelectRow(int row, bool extend) {
    // With anchor 3, selecting row 7 with extend gives rows 3..7, and row 1 gives rows 1..3;
    // without extend the block is just the row.
    row = std::clamp(row, 1, static_cast<int>(model::kVfoChNo));
    if (!extend) {
        m_anchor = row;
    }
    LeaveEditor();
    MoveKeepingSelection(row);
    m_rows = {std::min(m_anchor, row), std::max(m_anchor, row)};
    UpdateCommands();
}

void GridPresenter::ContextClick(int row, int col) {
    // A context click inside a selected block of several rows moves the cursor but keeps the
    // block; anywhere else it behaves as a plain move.
    if (m_rows.Count() > 1 && m_rows.Contains(row)) {
        LeaveEditor();
        const bool keep = m_keepRows;
        m_keepRows = true;
        ClickCell(row, std::clamp(col, 1, kGridCols - 1));
        m_keepRows = keep;
        return;
    }
    MoveTo(row, col);
}

void GridPresenter::ExtendSelection(int delta) {
    SelectRow(m_row + delta, true);
}

void GridPresenter::SelectAllRows() {
    // The cursor stays where it is and becomes the anchor of the full block.
    m_anchor = m_row;
    m_rows = {1, model::kVfoChNo};
    UpdateCommands();
}

// m_topRow always follows the view. A user scroll moves the cursor by the same number of rows: a
// top row going from 10 to 13 moves the cursor from 20 to 23, clamped to the channel rows. It
// returns true when it moved the cursor.
bool GridPresenter::Scrolled(int newTopRow) {
    const int delta = newTopRow - m_topRow;
    m_topRow = newTopRow;
    if (m_codeMoveTopRow || delta == 0) {
        return false;
    }
    LeaveEditor();
    const int row = std::clamp(m_row + delta, 1, static_cast<int>(model::kVfoChNo));
    if (m_rows.Count() > 1) {
        MoveKeepingSelection(row);  // a block stays selected while the view scrolls
    } else {
        EnterCell(row, m_col);
    }
    return true;
}

void GridPresenter::MoveTo(int row, int col) {
    // Clamping to row 1 and column 1 or more means the target never lands on the headings or the
    // number column; an open editor is stored first.
    LeaveEditor();
    ClickCell(std::clamp(row, 1, kGridRows - 1), std::clamp(col, 1, kGridCols - 1));
}

// Reopens the editor of the current cell when focus returns while none is open on a
// receive-to-spacing column.
bool GridPresenter::FocusReturned() {
    if (m_editor != EditorKind::None || m_col < kColRxFre || m_col > kColSpacing) {
        return false;
    }
    MoveTo(m_row, m_col);
    return true;
}

KeyResult GridPresenter::PressKey(GridKey key, KeyPlace place, int pageRows) {
    // pageRows below 1 still moves one row per page key.
    const int page = std::max(1, pageRows);
    if (key == GridKey::Tab || key == GridKey::BackTab) {
        TabToCell(key == GridKey::BackTab);
        return KeyResult::Taken;
    }
    if (place == KeyPlace::Editor) {
        switch (m_editor) {
            case EditorKind::None:
                return KeyResult::Ignored;
            case EditorKind::List:
                if (key == GridKey::Escape) {
                    // Escape reverts only a pick made by typing; with nothing picked it passes the
                    // key on. Every other key behaves as a grid key.
                    if (m_selection == CellEntry()) {
                        return KeyResult::Ignored;
                    }
                    RevertEditor();
                    return KeyResult::Taken;
                }
                return PressKey(key, KeyPlace::Grid, pageRows);  // the grid's keys
            case EditorKind::Text:
                break;
        }
        switch (key) {
            case GridKey::Enter:
                Enter();
                return KeyResult::Taken;
            case GridKey::Escape:
                // Left, Right, Home and End fall through to the default and stay with the text
                // box.
                if (m_editorText == Cell(m_row, m_col).Text) {
                    return KeyResult::Ignored;  // nothing typed: the key is the window's
                }
                RevertEditor();
                return KeyResult::Taken;
            case GridKey::Up:
                MoveTo(m_row - 1, m_col);
                return KeyResult::Taken;
            case GridKey::Down:
                MoveTo(m_row + 1, m_col);
                return KeyResult::Taken;
            case GridKey::PageUp:
                MoveTo(m_row - page, m_col);
                return KeyResult::Taken;
            case GridKey::PageDown:
                MoveTo(m_row + page, m_col);
                return KeyResult::Taken;
            default:
                return KeyResult::Ignored;  // the box moves its own caret
        }
    }
    switch (key) {
        case GridKey::Enter:
            // Enter on the '>>' column reports OpenDialog so the widget can open the dialog; Left
            // from column 1 and Right from the last column stay put because MoveTo clamps.
            if (m_col == kColDialog) {
                MoveTo(m_row, m_col);
                return KeyResult::OpenDialog;
            }
            Enter();
            return KeyResult::Taken;
        case GridKey::Up:
            MoveTo(m_row - 1, m_col);
            break;
        case GridKey::Down:
            MoveTo(m_row + 1, m_col);
            break;
        case GridKey::Left:
            MoveTo(m_row, m_col - 1);
            break;
        case GridKey::Right:
            MoveTo(m_row, m_col + 1);
            break;
        case GridKey::PageUp:
            MoveTo(m_row - page, m_col);
            break;
        case GridKey::PageDown:
            MoveTo(m_row + page, m_col);
            break;
        case GridKey::Home:
            MoveTo(m_row, kColRxFre);
            break;
        case GridKey::End:
            MoveTo(m_row, kColDialog);
            break;
        default:
            return KeyResult::Ignored;
    }
    return KeyResult::Taken;
}

}  // namespace veloran::channels
