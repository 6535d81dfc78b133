#pragma once
/// The channel information window (frmCommChInfo): the grid of every channel, edited in place.
///
/// The widget draws channels::GridPresenter and forwards input to it; it decides nothing about
/// channels itself. The heading row is the table's fixed horizontal header and the number column
/// its fixed vertical header, so both stay in view while the 129 channel rows and columns 1 to 10
/// scroll. Table row r shows grid row r + 1, table column c grid column c + 1.
///
/// Editing: the presenter's editor is a QLineEdit (columns 1 to 3) or a QComboBox (columns 4 to
/// 9) laid over the current cell. The closed list takes the grid's moving keys, as a spreadsheet
/// does, so Up and Down move a row and never change an entry; its entry changes by typing, by
/// the open list (Alt+Down, F4, Space) or by the mouse. The line edit does its own editing
/// (selection, caret); every change is handed to the presenter, which filters it, and the box shows
/// the presenter's text. Clipboard keys, the middle-button paste, drops and the context menu of the
/// text box are refused, so text reaches a cell only by typing; the clipboard keys are left to the
/// window's shortcuts (the channel edit commands).
///
/// Rows are selected by a click on their number (Shift+click and dragging extend), Shift with
/// the moving keys, and Ctrl+A (GridPresenter's row selection); a block of several rows is drawn
/// in the palette's highlight colours with bold numbers. The channel commands act on it.
///
/// For assistive technology (Orca reads it through AT-SPI) the table is named ("Channel grid"),
/// each row's header is its channel ("Channel 5", "VFO") and each column's its caption on one line,
/// and each cell is named by its channel, its column and its value ("Channel 5, RX Frequency,
/// 435.00000"; an empty cell "empty"), through the model's accessible text role. A cell of the
/// selected block says "selected" in its description, the ">>" column what it opens. The editor
/// over the current cell carries the cell's name; entering a cell is told as a table tells it
/// (ui/table_accessibility.h), also while the focus stays in the editor. What the program changes
/// by itself is told as well: a value stored otherwise than typed ("435.1" stored as "435.10000")
/// and rows redrawn together (a channel deleted), see Announce. The grid's own colours follow the
/// palette (ui/table_colours.h).
///
/// Keys, clicks, focus changes and scrolls become presenter calls (GridPresenter::PressKey,
/// MoveTo, FocusReturned, Scrolled), which decide where the cursor goes and what is stored; the
/// window then redraws from the presenter's state. What stays here is Qt's side: which key event
/// is which grid key, the focus reasons that are not a return to the grid (a click, a popup), the
/// page size in rows, and telling the user's scrolls from the window's own.

#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "channels/grid_presenter.h"
#include "ui/editor_screen.h"

class QComboBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QTableView;

namespace veloran::ui {

class ChannelGridModel;

class ChannelGridWindow : public QWidget, public EditorScreen {
    Q_OBJECT
  public:
    /// Opens the grid on ctx (which must outlive the window): fills every row and enters row 1,
    /// column 1. The object name is the screen name "frmCommChInfo".
    explicit ChannelGridWindow(channels::ChannelContext& ctx, QWidget* parent = nullptr);
    /// Closing: the pending cell value is stored (through the presenter).
    ~ChannelGridWindow() override;

    const channels::GridPresenter& Presenter() const { return *m_grid; }
    /// Stores the active editor's value and hides the editors.
    void CommitEdit() override;
    /// A channel edit command (operation codes 1 to 7) on the selected rows.
    void RunCommand(channels::ChannelCommand command);
    /// Brings the grid's window to the front and gives the focus to its current cell: the cell's
    /// editor, opened when it was not (as when the focus comes back to the grid), or the table on
    /// the ">>" column. After a command that replaced the document, so that typing goes on there.
    void FocusCurrentCell();
    /// ReShowAllGrid, then the table redraws.
    void ReShowAllGrid();
    /// Re-reads every text from the language file (headings, lists, title, button).
    int HelpTopic() const override { return channels::kGridHelpTopic; }
    void ApplyTexts() override;

    // For tests and the render tool.
    QTableView* Table() const { return m_view; }
    QLineEdit* TextEditor() const { return m_textEditor; }
    QComboBox* ListEditor() const { return m_listEditor; }
    QPushButton* EditButton() const { return m_editButton; }
    /// The text a cell shows (row 0 the headings, column 0 the numbers).
    QString CellText(int row, int col) const;
    /// Room for every column and about twenty rows.
    QSize sizeHint() const override;
    /// The table's first fully shown grid row.
    int TopRow() const;

  signals:
    /// Double-click or Enter on the ">>" column, or the edit button: open (or raise) the channel
    /// dialog.
    void DialogRequested();
    /// A right-click: show the channel edit menu at this global position.
    void ContextMenuRequested(const QPoint& globalPos);
    /// The commands offered for the current row changed (UpdateChEditCommands).
    void EditCommandsChanged(channels::EditCommandState state);
    /// CommandHelp: open help topic 3100.
    void HelpRequested(int topic);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    class Adapter;
    friend class Adapter;

    /// Redraws after a command of this window: the current and previous rows, the current cell,
    /// the title, the editors (opening one takes the focus) and the edit commands.
    void Sync(bool takeFocus = true);
    /// Redraws after a change that came from elsewhere (the dialog, a command, the habits).
    void OnRowChanged(int row);
    void OnAllChanged();
    void OnOffsetChanged();
    void PlaceEditors();
    void ShowListEditor();
    void EnsureVisible(int row);
    void OnScrolled();
    void FitColumns();
    void ClickAt(const QPoint& viewportPos);
    bool TextEditorKey(QKeyEvent* key);
    /// A key in the closed list: the moving keys are the grid's, a typed character picks an
    /// entry; the rest (Alt+Down, F4, Space open the list) are the list's.
    bool ListEditorKey(QKeyEvent* key);
    bool TableKey(QKeyEvent* key);
    /// Hands a key to the presenter and redraws when it took it; false when it was left to the
    /// widget that has it.
    bool PressKey(channels::GridKey key, channels::KeyPlace place);
    /// Rows the view shows at once (the step of Page Up and Page Down).
    int PageRows() const;
    void MoveTo(int row, int col);
    /// Row selection (GridPresenter::SelectRow, ExtendSelection, SelectAllRows).
    void SelectRow(int row, bool extend);
    /// Shift+Up/Down/Page Up/Page Down extend the selection; with selectAll also Ctrl+A selects
    /// every row. Returns true when the key selected rows.
    bool SelectRowsByKey(const QKeyEvent* key, bool selectAll);
    /// A press (Shift: extend) or a drag with the left button on the row numbers.
    bool RowHeaderMouse(QEvent* event);
    /// Redraws the rows whose selection changed.
    void DrawSelection();
    /// Names the editors after the current cell (as the cell is named: channel, column, value)
    /// and, when the current cell changed, tells assistive technology as a table does: focus and
    /// selection events for the cell, then a focus event for the editor that has the focus.
    void NameCurrentCell();
    /// Tells assistive technology of a change the program made by itself: at the next Sync the
    /// text becomes the description of the editor that has the focus (else of the table), which
    /// a screen reader reads out as the focused control's description changes (Qt 6.4 has no
    /// announcement event). It stays there until the cell is left.
    void Announce(const QString& text);
    void OnTextEdited(const QString& text);
    void OnListActivated(int index);
    bool OwnsFocus() const;

    std::unique_ptr<channels::GridPresenter> m_grid;
    std::unique_ptr<Adapter> m_adapter;
    ChannelGridModel* m_model = nullptr;
    QTableView* m_view = nullptr;
    QLineEdit* m_textEditor = nullptr;
    QComboBox* m_listEditor = nullptr;
    QPushButton* m_editButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    QPushButton* m_helpButton = nullptr;
    std::vector<channels::ShownText> m_listShown;  ///< entries the list editor holds
    QPoint m_searchCell;
    QPoint m_namedCell;      ///< (column, row) of the cell the editors were last named after
    QString m_announcement;  ///< a change to tell at the next redraw
    bool m_told = false;     ///< a told change is in a description  ///< (column, row) of the word
                             ///< being typed into the list, null if none
    channels::EditCommandState m_lastCommands;
    bool m_commandsSent = false;
    int m_shownRow = 0;  ///< the row whose cells were last redrawn as current
    channels::RowRange m_shownSelection{1, 1};  ///< the selection last drawn
    unsigned m_drawnTextVersion = 0;  ///< the presenter's editor text last drawn into the box
    /// Inside a presenter call or a redraw: focus changes are not edits, scrolls not the user's.
    int m_busy = 0;
};

}  // namespace veloran::ui
