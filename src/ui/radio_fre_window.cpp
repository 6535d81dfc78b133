/*
 * Shows the FM memory grid and routes all editing through a RadioFrePresenter. Input reaches the
 * window through event filters on the table, its viewport and a QLineEdit laid over a cell, and is
 * handed to the presenter. Sync then redraws the cells and places or hides the editor from the
 * presenter's state. m_busy, held by a BusyScope around presenter calls and redraws, makes the
 * focus handlers ignore focus changes the code itself causes, so these are not taken as leaving
 * the edit. m_namedRow records which row assistive technology was last told about, so a cell is
 * announced only when the edit moves.
 */
#include "ui/radio_fre_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "channels/key_filter.h"
#include "codec/message_ids.h"
#include "features/field_schema.h"
#include "shell/main_window_state.h"
#include "ui/channel_text_box.h"
#include "ui/main_window.h"
#include "ui/table_accessibility.h"
#include "ui/table_colours.h"
#include "ui/ui_text.h"

namespace veloran::ui {

namespace {

// This is one fewer than features::kRadioRows. Table row r holds memory r + 1, so the presenter's
// rows are 1-based and each item() call subtracts one.
constexpr int kMemories = features::kRadioRows - 1;
/// Grey of the memory number column, as a fixed column is drawn.
constexpr int kNumberColumnGrey = 230;

// Both the main Return key and the keypad Enter key count.
bool IsEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

}  // namespace

RadioFreWindow::RadioFreWindow(channels::ChannelContext& ctx, QWidget* parent) : QWidget(parent) {
    setObjectName(Str(shell::kScreenRadio));
    {
        BusyScope busy(m_busy);
        m_radio = std::make_unique<features::RadioFrePresenter>(ctx);
    }

    // The column count comes from FmColumns, while the loop below fills only column 0 (number) and
    // column 1 (frequency).
    m_table = new QTableWidget(kMemories, static_cast<int>(features::FmColumns().size()), this);
    m_table->setObjectName("GridFmMemories");
    // The table never selects or edits by itself: all editing goes through m_editor, so Qt's own
    // selection and editors are switched off.
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table instead of stepping between cells, following the chain ChainTabOrder
    // sets below.
    m_table->setTabKeyNavigation(false);
    m_table->setWordWrap(false);
    m_table->setCornerButtonEnabled(false);
    m_table->setContextMenuPolicy(Qt::NoContextMenu);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->horizontalHeader()->setSectionsClickable(false);
    m_table->horizontalHeader()->setHighlightSections(false);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int row = 0; row < kMemories; ++row) {
        auto* number = new QTableWidgetItem(QString::number(row + 1));
        number->setTextAlignment(Qt::AlignCenter);
        // These items are enabled only, neither selectable nor editable, so no click starts Qt's
        // own editing.
        number->setFlags(Qt::ItemIsEnabled);
        m_table->setItem(row, 0, number);
        auto* fre = new QTableWidgetItem;
        fre->setTextAlignment(Qt::AlignCenter);
        fre->setFlags(Qt::ItemIsEnabled);
        m_table->setItem(row, 1, fre);
    }
    // The table's filter catches focus and keys, and the viewport's filter catches the mouse; both
    // are handled in eventFilter.
    m_table->installEventFilter(this);
    m_table->viewport()->installEventFilter(this);

    // Parented to the viewport, the editor's geometry is in the same coordinates visualItemRect
    // returns, and it is clipped with the cells.
    m_editor = new QLineEdit(m_table->viewport());
    m_editor->setObjectName("TextFmEditor");
    m_editor->setFrame(false);
    m_editor->setAlignment(Qt::AlignCenter);
    m_editor->setMaxLength(features::kRadioEditorMaxLength);
    m_editor->setContextMenuPolicy(Qt::NoContextMenu);
    m_editor->setAcceptDrops(false);
    m_editor->setDragEnabled(false);
    m_editor->hide();
    m_editor->installEventFilter(this);
    // textEdited, unlike textChanged, is not emitted by setText, so the setText calls in Sync and
    // OnEditorEdited do not feed back into the presenter.
    connect(m_editor, &QLineEdit::textEdited, this, &RadioFreWindow::OnEditorEdited);
    // The editor's position is fixed in viewport coordinates, so it must be placed again whenever
    // the rows scroll.
    connect(m_table->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &RadioFreWindow::PlaceEditor);

    const HelpCloseRow buttons =
        MakeHelpCloseRow(*this, [this] { emit HelpRequested(HelpTopic()); });
    m_helpButton = buttons.Help;
    m_closeButton = buttons.Close;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons.Layout);
    ChainTabOrder({m_table, m_helpButton, m_closeButton});

    // The row height is the font height plus 6 pixels, never less than 22; a 13-pixel font gives
    // max(19, 22) = 22.
    const int rowHeight = std::max(m_table->fontMetrics().height() + 6, 22);
    m_table->verticalHeader()->setMinimumSectionSize(rowHeight);
    m_table->verticalHeader()->setDefaultSectionSize(rowHeight);

    ApplyLook();
    ApplyTexts();
}

RadioFreWindow::~RadioFreWindow() {
    // While the window is taken down its editor loses the focus and is hidden: that is no edit.
    // The presenter stores the pending input as it goes.
    ReleaseControls(*this);
    // The presenter is destroyed only after the controls are released, and PlaceEditor checks
    // m_radio for null to cover the time after this reset.
    m_radio.reset();
}

void RadioFreWindow::ApplyLook() {
    // The window's own palette: on a change its children take it only after the window.
    const QColor numbers = FixedColumnBackground(palette(), kNumberColumnGrey);
    for (int row = 0; row < kMemories; ++row) {
        m_table->item(row, 0)->setBackground(numbers);
    }
}

void RadioFreWindow::changeEvent(QEvent* event) {
    // The null check covers a palette change that arrives before the constructor has created the
    // table.
    if (event->type() == QEvent::PaletteChange && m_table != nullptr) {
        ApplyLook();
    }
    QWidget::changeEvent(event);
}

// Joins the memory's row name, the heading of column 1 and the cell text, or the GridCellEmpty
// text when the cell is blank, into GridCellName.
QString RadioFreWindow::CellName(int row) const {
    QString value = FreText(row);
    if (value.isEmpty()) {
        value = Text(msg::GridCellEmpty);
    }
    return FilledText(msg::GridCellName, FilledText(msg::FmRowName, QString::number(row)),
                      Text(features::RadioFrePresenter::Heading(1).MessageId), value);
}

void RadioFreWindow::ApplyTexts() {
    setWindowTitle(Text(msg::FmCaption));
    m_table->setAccessibleName(Text(msg::FmTableName));
    for (int row = 1; row <= kMemories; ++row) {
        m_table->item(row - 1, 0)
            ->setData(Qt::AccessibleTextRole, FilledText(msg::FmRowName, QString::number(row)));
    }
    m_namedRow = 0;  // named again in the language in force
    QStringList headings;
    for (const features::TableColumn& column : features::FmColumns()) {
        headings << Text(column.HeadingId);
    }
    m_table->setHorizontalHeaderLabels(headings);
    m_helpButton->setText(Text(msg::ButtonHelp));
    m_closeButton->setText(Text(msg::ButtonClose));

    const QFontMetrics cells = m_table->fontMetrics();
    const QFontMetrics heads = m_table->horizontalHeader()->fontMetrics();
    constexpr int kPad = 24;
    // Each column is as wide as the wider of a sample cell text and its heading, plus 24 pixels;
    // "000.00000" reserves room for nine characters.
    m_table->setColumnWidth(
        0, std::max(cells.horizontalAdvance("00"), heads.horizontalAdvance(headings[0])) + kPad);
    m_table->setColumnWidth(
        1, std::max(cells.horizontalAdvance("000.00000"), heads.horizontalAdvance(headings[1])) +
               kPad);
    // Since m_namedRow is 0, Sync rewrites every cell's text and accessible name, so the new
    // language reaches cells whose value did not change.
    Sync(false);
}

QString RadioFreWindow::FreText(int row) const {
    // row is 1-based; an out-of-range row gives a null item and so an empty string.
    const QTableWidgetItem* item = m_table->item(row - 1, 1);
    return item != nullptr ? item->text() : QString();
}

// The width is both columns, both frame edges, a vertical scroll bar and 12 pixels, widened if the
// two buttons side by side need more. The height is the header, every row at its default height,
// the frames, the button row and 24 pixels.
QSize RadioFreWindow::sizeHint() const {
    const int width = m_table->columnWidth(0) + m_table->columnWidth(1) +
                      2 * m_table->frameWidth() +
                      m_table->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 12;
    const int height = m_table->horizontalHeader()->sizeHint().height() +
                       kMemories * m_table->verticalHeader()->defaultSectionSize() +
                       2 * m_table->frameWidth() + m_closeButton->sizeHint().height() + 24;
    const int buttons = m_helpButton->sizeHint().width() + m_closeButton->sizeHint().width() + 24;
    return {std::max(width, buttons), height};
}

void RadioFreWindow::Reload() {
    {
        BusyScope busy(m_busy);
        m_radio->Reload();
    }
    // Sync(false) redraws without touching the focus, as Reload must leave it where it is.
    Sync(false);
}

// ---- drawing the presenter's state ------------------------------------------------------------

void RadioFreWindow::Sync(bool focusEditor) {
    // The whole redraw counts as busy, because hiding, showing or scrolling to the editor can move
    // the focus, and that must not commit.
    BusyScope busy(m_busy);
    for (int row = 1; row <= kMemories; ++row) {
        QTableWidgetItem* item = m_table->item(row - 1, 1);
        const QString text = QString::fromStdString(m_radio->FreCell(row));
        // A cell is rewritten only when its text differs, or when m_namedRow is 0 after a language
        // change, so unchanged cells are not announced again.
        if (item->text() != text || m_namedRow == 0) {
            item->setText(text);
            item->setData(Qt::AccessibleTextRole, CellName(row));
            TellCellRenamed(m_table, row - 1, 1);
        }
    }
    if (!m_radio->EditorVisible()) {
        m_editor->hide();
        // With m_namedRow at -1, the next cell entered is announced even if it is the same row; -1
        // is not 0, so cells are not renamed.
        m_namedRow = -1;
        return;
    }
    const QString text = QString::fromStdString(m_radio->EditorText());
    // setText runs only when the text differs, because setText moves the cursor, and an
    // unconditional call would disturb typing on every redraw.
    if (m_editor->text() != text) {
        m_editor->setText(text);
    }
    // Scrolling first lets PlaceEditor read the cell's rectangle at its visible position.
    m_table->scrollToItem(m_table->item(m_radio->EditRow() - 1, 1));
    m_editor->show();
    PlaceEditor();
    if (focusEditor) {
        m_editor->setFocus(Qt::OtherFocusReason);
        // Selecting all makes the first typed character replace the memory's text.
        m_editor->selectAll();
    }
    // The editor carries the name of the cell it is laid over.
    const int row = m_radio->EditRow();
    m_editor->setAccessibleName(CellName(row));
    // The entry is announced only when the edit moves to another row, not on each redraw of the
    // same row.
    if (row != m_namedRow) {
        m_namedRow = row;
        TellCellEntered(m_table, row - 1, 1, m_editor);
    }
}

void RadioFreWindow::PlaceEditor() {
    if (!m_radio || !m_radio->EditorVisible()) {
        return;
    }
    const QRect cell = m_table->visualItemRect(m_table->item(m_radio->EditRow() - 1, 1));
    // The 1-pixel inset keeps the cell's grid lines visible around the editor.
    m_editor->setGeometry(cell.adjusted(1, 1, -1, -1));
}

// ---- commands ---------------------------------------------------------------------------------

void RadioFreWindow::EnterCell(int row) {
    {
        BusyScope busy(m_busy);
        m_radio->EnterCell(row);
    }
    // Sync(true) moves the focus into the editor and selects its text once the presenter has
    // opened the cell.
    Sync(true);
}

void RadioFreWindow::CommitEdit() {
    {
        BusyScope busy(m_busy);
        // The box's text is handed over before LeaveEditor, so the presenter stores exactly what
        // is shown.
        m_radio->SetEditorText(m_editor->text().toStdString());
        m_radio->LeaveEditor();
    }
    Sync(false);
}

void RadioFreWindow::closeEvent(QCloseEvent* event) {
    {
        BusyScope busy(m_busy);
        // The presenter closes inside BusyScope, so the editor losing the focus while Sync hides
        // it does not commit a second time.
        m_radio->Close();
    }
    Sync(false);
    QWidget::closeEvent(event);
}

// ---- input ------------------------------------------------------------------------------------

void RadioFreWindow::OnEditorEdited(const QString& text) {
    BusyScope busy(m_busy);
    m_radio->SetEditorText(text.toStdString());
    const QString shown = QString::fromStdString(m_radio->EditorText());
    // The presenter may filter the text. The box then shows the filtered text and the cursor moves
    // back by the number of characters dropped, clamped into the new text. Typing "a" at the end
    // of "87.5" gives "87.5a" with the cursor at 5, shown "87.5", so the cursor goes to 5 - (5 -
    // 4) = 4.
    if (shown != text) {
        const int cursor =
            m_editor->cursorPosition() - static_cast<int>(text.size() - shown.size());
        m_editor->setText(shown);
        m_editor->setCursorPosition(std::clamp(cursor, 0, static_cast<int>(shown.size())));
    }
}

bool RadioFreWindow::EditorKey(QKeyEvent* key) {
    // Returning true consumes the key, so the QLineEdit never receives clipboard shortcuts or wide
    // characters.
    if (IsClipboardKey(key) || IsWideCharacter(key)) {
        return true;
    }
    const int row = m_radio->EditRow();
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
        // Typing is put back first; with nothing typed the key closes the screen.
        if (!m_radio->RevertEditor()) {
            // false lets Escape pass on, so it can close the screen.
            return false;
        }
        Sync(true);
        return true;
    }
    if (IsEnter(key)) {
        {
            BusyScope busy(m_busy);
            // The box's text is handed over first, so Enter stores what is shown; the presenter
            // then decides which row the editor moves to.
            m_radio->SetEditorText(m_editor->text().toStdString());
            m_radio->EditorKey(channels::kKeyEnter);
        }
        Sync(true);
        return true;
    }
    if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
        // The cursor moves to the memory above or below, storing this one.
        const int next = key->key() == Qt::Key_Up ? row - 1 : row + 1;
        // At the first or last memory the key is still consumed, so the table never moves its own
        // current cell.
        if (next >= 1 && next <= kMemories) {
            m_radio->SetEditorText(m_editor->text().toStdString());
            EnterCell(next);
        }
        return true;
    }
    const QChar typed = TypedCharOf(key);
    if (typed.isNull()) {
        return false;  // Backspace, Delete, Left and Right edit the box as usual
    }
    // TypeIntoBox gets a callback that runs each candidate text through the presenter and returns
    // the text the presenter keeps, which is what the box then shows.
    BusyScope busy(m_busy);
    return TypeIntoBox(*m_editor, typed, [this](const QString& text) {
        m_radio->SetEditorText(text.toStdString());
        return QString::fromStdString(m_radio->EditorText());
    });
}

bool RadioFreWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == m_editor) {
        if (type == QEvent::KeyPress) {
            return EditorKey(static_cast<QKeyEvent*>(event));
        }
        if (type == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // A focus loss commits only when the code did not cause it (m_busy) and the focus did
            // not merely go to another window or a popup, so switching applications keeps the edit
            // open.
            if (m_busy == 0 && reason != Qt::ActiveWindowFocusReason &&
                reason != Qt::PopupFocusReason) {
                CommitEdit();
            }
            return false;
        }
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
            type == QEvent::MouseButtonDblClick) {
            const auto button = static_cast<QMouseEvent*>(event)->button();
            // Right and middle clicks are swallowed, so the box opens no context menu and takes no
            // middle-click paste; left clicks reach it as usual.
            return button == Qt::RightButton || button == Qt::MiddleButton;
        }
        return false;
    }
    if (watched == m_table) {
        if (type == QEvent::FocusIn && m_busy == 0) {
            // The focus came by the keyboard: the edit goes on where it was, or starts at row 1.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) {
                EnterCell(m_radio->EditorVisible() ? m_radio->EditRow() : 1);
            }
            return false;
        }
        if (type == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Enter or an arrow key on the table opens the editor where the edit was, or on row 1;
            // the key is consumed so the table does not move its own current cell.
            if (IsEnter(key) || key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
                EnterCell(m_radio->EditorVisible() ? m_radio->EditRow() : 1);
                return true;
            }
        }
        return false;
    }
    if (watched == m_table->viewport()) {
        // A left press or double click on the frequency column enters that cell. Every press and
        // double click is consumed, whatever its button or column, so the table's own selection
        // never runs.
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                const QModelIndex index = m_table->indexAt(mouse->position().toPoint());
                if (index.isValid() && index.column() == 1) {
                    EnterCell(index.row() + 1);
                }
            }
            return true;
        }
        // Releases and moves are consumed too, so none of the table's own mouse handling runs on
        // the viewport.
        if (type == QEvent::MouseButtonRelease || type == QEvent::MouseMove) {
            return true;
        }
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- opening in the main window ---------------------------------------------------------------

RadioFreWindow* ShowRadioFreWindow(MainWindow& window, channels::ChannelContext& ctx) {
    // The factory lambda captures ctx by reference, so ctx must outlive the window it builds.
    return ShowEditorScreen<RadioFreWindow>(window, shell::kScreenRadio,
                                            [&] { return new RadioFreWindow(ctx); });
}

}  // namespace veloran::ui
