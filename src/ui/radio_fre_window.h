#pragma once
/// The FM radio window (FrmRadio): the 20 broadcast memories in a grid, edited in place.
///
/// The widget draws features::RadioFrePresenter and forwards input to it. The table's header row
/// holds the two headings; table row r shows memory r + 1, column 0 its number and column 1 its
/// frequency. The presenter's editor is a QLineEdit laid over the frequency cell being edited,
/// hidden until a cell is entered by a click, by the cursor keys or by the focus coming to the
/// table. The box edits itself and hands every change to the presenter, which filters it (digits
/// and "." only, at most 6 characters); clipboard keys, characters above 127, the right and middle
/// mouse buttons and drops are refused.
///
/// For assistive technology the table is named, each frequency cell says its memory, its column
/// and its value ("Memory 5, Frequency, 87.50", or "empty"), the number cells their memory, and
/// the editor carries the name of its cell; entering a cell is told as a table tells it
/// (ui/table_accessibility.h). The numbers stay a column of the table, as they are drawn.
///
/// The edit is stored when the editor loses the focus (not when only the whole window does),
/// before another cell is entered, by Enter (which moves one row down, from row 20 to row 1), and
/// when the window closes.

#include <QWidget>
#include <memory>

#include "features/radio_fre_presenter.h"
#include "ui/editor_screen.h"

class QKeyEvent;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace veloran::ui {

class MainWindow;

class RadioFreWindow : public QWidget, public EditorScreen {
    Q_OBJECT
  public:
    /// Opens the screen on ctx (which must outlive it): every memory shown, no cell entered. The
    /// object name is "FrmRadio".
    explicit RadioFreWindow(channels::ChannelContext& ctx, QWidget* parent = nullptr);
    /// Closing: the pending input is stored (through the presenter).
    ~RadioFreWindow() override;

    const features::RadioFrePresenter& Presenter() const { return *m_radio; }
    /// Stores the editor's input, as when the user leaves it.
    void CommitEdit() override;
    int HelpTopic() const override { return features::kRadioHelpTopic; }
    /// Re-reads the caption, headings and button texts from the language file.
    void ApplyTexts() override;
    /// After the image was replaced (undo, redo): every memory is redrawn, and an open editor
    /// shows its memory's restored text. Nothing is stored; the focus stays.
    void Reload() override;

    // For tests and the render tool.
    QTableWidget* Table() const { return m_table; }
    QLineEdit* Editor() const { return m_editor; }
    QPushButton* HelpButton() const { return m_helpButton; }
    QPushButton* CloseButton() const { return m_closeButton; }
    /// The text memory row 1..20 shows in column 1.
    QString FreText(int row) const;
    /// Room for both headings and all 20 rows.
    QSize sizeHint() const override;

  signals:
    /// CommandHelp: open help topic 3300.
    void HelpRequested(int topic);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    /// The number column's background, from the palette (ui/table_colours.h).
    void ApplyLook();
    /// Memory row's frequency cell as it is read out: "Memory 5, Frequency, 87.50" or "empty".
    QString CellName(int row) const;
    /// Draws the cells, then the editor over the edited cell (taking the focus when asked).
    void Sync(bool focusEditor);
    void PlaceEditor();
    void EnterCell(int row);
    bool EditorKey(QKeyEvent* key);
    void OnEditorEdited(const QString& text);

    std::unique_ptr<features::RadioFrePresenter> m_radio;
    QTableWidget* m_table = nullptr;
    QLineEdit* m_editor = nullptr;
    QPushButton* m_helpButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    /// Inside a presenter call or a redraw: focus changes are not edits.
    int m_busy = 0;
    /// The row the editor was last named after (-1: none; 0: name every cell again).
    int m_namedRow = 0;
};

/// Edit › FM Radio and the tree node "N3": opens the screen in the main window, or brings the
/// open one to the front. Help goes to the main window's help viewer.
RadioFreWindow* ShowRadioFreWindow(MainWindow& window, channels::ChannelContext& ctx);

}  // namespace veloran::ui
