#include "ui/channel_grid_window.h"

#include <QAbstractItemView>
#include <QAbstractTableModel>
#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "codec/message_ids.h"
#include "shell/main_window_state.h"
#include "ui/channel_text_box.h"
#include "ui/table_accessibility.h"
#include "ui/table_colours.h"
#include "ui/ui_text.h"

namespace veloran::ui {

using channels::EditorKind;
using channels::ShownText;

// ---- the table model: a view of the presenter's cells -------------------------------------------

/// Table row r is grid row r + 1 and table column c grid column c + 1; the heading row and the
/// number column are the table's headers. Message texts are looked up once per window.
class ChannelGridModel final : public QAbstractTableModel {
  public:
    ChannelGridModel(const channels::GridPresenter& grid, QObject* parent)
        : QAbstractTableModel(parent), m_grid(grid) {}

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : channels::kGridRows - 1;
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : channels::kGridCols - 1;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) {
            return {};
        }
        const int col = index.column() + 1;
        switch (role) {
            case Qt::DisplayRole:
                return Shown(m_grid.Cell(index.row() + 1, col));
            case Qt::TextAlignmentRole:
                return static_cast<int>(Qt::AlignCenter);
            case Qt::AccessibleTextRole:
                return CellName(index.row() + 1, col);
            case Qt::AccessibleDescriptionRole:
                return CellDescription(index.row() + 1, col);
            case Qt::ForegroundRole:
                if (col == channels::kColDialog) {
                    return m_colours.DialogText;
                }
                return InBlock(index.row() + 1)
                           ? QVariant(m_palette.color(QPalette::HighlightedText))
                           : QVariant();
            case Qt::BackgroundRole:
                if (col == channels::kColDialog) {
                    return m_colours.DialogBackground;
                }
                return InBlock(index.row() + 1) ? QVariant(m_palette.color(QPalette::Highlight))
                                                : QVariant();
            default:
                return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal) {
            if (section < 0 || section >= m_headings.size()) {
                return {};
            }
            if (role == Qt::DisplayRole) {
                return m_headings[section];
            }
            if (role == Qt::AccessibleTextRole) {
                return Heading(section + 1);
            }
            return {};
        }
        switch (role) {
            case Qt::DisplayRole:
                return Shown(m_grid.Cell(section + 1, channels::kColNumber));
            case Qt::AccessibleTextRole:
                return RowName(section + 1);
            case Qt::ForegroundRole:
                return m_colours.NumberText;
            case Qt::TextAlignmentRole:
                return static_cast<int>(Qt::AlignCenter);
            case Qt::FontRole:
                if (InBlock(section + 1)) {
                    QFont bold = m_font;
                    bold.setBold(true);
                    return bold;
                }
                return {};
            default:
                return {};
        }
    }

    /// A row of a selection of several rows: drawn in the palette's highlight, its number bold.
    /// One selected row is the current row and is drawn as any other.
    bool InBlock(int row) const {
        const channels::RowRange rows = m_grid.Selection();
        return rows.Count() > 1 && rows.Contains(row);
    }
    /// The palette and header font the selection and the grid's own colours are drawn with.
    void SetLook(const QPalette& palette, const QFont& headerFont) {
        m_palette = palette;
        m_font = headerFont;
        m_colours = GridColoursFor(palette);
    }

    /// A column's caption on one line, as it is read out.
    QString Heading(int col) const { return Shown(m_grid.Heading(col)); }
    /// What a row is called when it is read out: "Channel 5", or "VFO".
    QString RowName(int row) const {
        const QString number = Shown(m_grid.Cell(row, channels::kColNumber));
        if (row == channels::kGridRows - 1) {
            return number;
        }
        return FilledText(msg::GridRowName, number);
    }
    /// A cell as it is read out: its row, its column and its value, or "empty".
    QString CellName(int row, int col) const {
        QString value = Shown(m_grid.Cell(row, col));
        if (value.isEmpty()) {
            value = Text(msg::GridCellEmpty);
        }
        return FilledText(msg::GridCellName, RowName(row), Heading(col), value);
    }
    /// What a cell adds to its name: that its row is in the selected block, and for the ">>"
    /// column what it opens.
    QString CellDescription(int row, int col) const {
        QStringList parts;
        if (InBlock(row)) {
            parts << Text(msg::GridRowSelected);
        }
        if (col == channels::kColDialog) {
            parts << Text(msg::GridEditButton);
        }
        return parts.join(", ");
    }
    /// Redraws rows first..last (cells and numbers) after the selection changed.
    void RowsChanged(int first, int last) {
        first = std::max(first, 1);
        last = std::min(last, channels::kGridRows - 1);
        if (first > last) {
            return;
        }
        emit dataChanged(index(first - 1, 0), index(last - 1, columnCount({}) - 1),
                         {Qt::BackgroundRole, Qt::ForegroundRole});
        emit headerDataChanged(Qt::Vertical, first - 1, last - 1);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

    /// The text of a shown text: a message of the language in force, or the text as it stands.
    QString Shown(const ShownText& shown) const {
        if (shown.MessageId == 0) {
            return QString::fromStdString(shown.Text);
        }
        auto it = m_texts.constFind(shown.MessageId);
        if (it == m_texts.constEnd()) {
            it = m_texts.insert(shown.MessageId, Text(shown.MessageId));
        }
        return *it;
    }

    /// Forgets the looked-up texts (after the language file changed).
    void ForgetTexts() { m_texts.clear(); }

    void SetHeadings(QStringList headings) {
        m_headings = std::move(headings);
        emit headerDataChanged(Qt::Horizontal, 0, columnCount({}) - 1);
    }

    void RowChanged(int row) {
        if (row >= 1 && row < channels::kGridRows) {
            Remember(row);
            emit dataChanged(index(row - 1, 0), index(row - 1, columnCount({}) - 1),
                             {Qt::DisplayRole});
        }
    }
    /// Redraws every cell; returns the rows whose values changed since they were last drawn
    /// (first > last when none did).
    channels::RowRange AllChanged() {
        channels::RowRange changed{channels::kGridRows, 0};
        for (int row = 1; row < channels::kGridRows; ++row) {
            if (Remember(row)) {
                changed.First = std::min(changed.First, row);
                changed.Last = row;
            }
        }
        emit dataChanged(index(0, 0), index(rowCount({}) - 1, columnCount({}) - 1),
                         {Qt::DisplayRole});
        return changed;
    }

  private:
    /// Keeps the values row shows now; whether they differ from those kept before.
    bool Remember(int row) {
        bool changed = false;
        auto& drawn = m_drawn[static_cast<std::size_t>(row)];
        for (int col = channels::kColRxFre; col < channels::kGridCols; ++col) {
            const ShownText& now = m_grid.Cell(row, col);
            auto& was = drawn[static_cast<std::size_t>(col)];
            if (!(was == now)) {
                was = now;
                changed = true;
            }
        }
        return changed;
    }

    const channels::GridPresenter& m_grid;
    /// The values of every row as last drawn (index: grid row, grid column).
    std::vector<std::array<ShownText, channels::kGridCols>> m_drawn =
        std::vector<std::array<ShownText, channels::kGridCols>>(channels::kGridRows);
    GridColours m_colours;
    QPalette m_palette;
    QFont m_font;
    QStringList m_headings;
    mutable QHash<int, QString> m_texts;
};

// ---- the window's registration as a channel view ------------------------------------------------

/// Registered after the presenter, so the presenter has redrawn its cells when this is told.
class ChannelGridWindow::Adapter final : public channels::ChannelView {
  public:
    Adapter(ChannelGridWindow& window, channels::ChannelContext& ctx)
        : m_window(window), m_ctx(ctx) {
        m_ctx.AddView(this);
    }
    ~Adapter() override { m_ctx.RemoveView(this); }
    Adapter(const Adapter&) = delete;
    Adapter& operator=(const Adapter&) = delete;

    void ChannelRowChanged(int row) override { m_window.OnRowChanged(row); }
    void ChannelsChanged() override { m_window.OnAllChanged(); }
    void UseOffsetChanged(bool) override { m_window.OnOffsetChanged(); }

  private:
    ChannelGridWindow& m_window;
    channels::ChannelContext& m_ctx;
};

namespace {

/// A caption wider than width goes onto two lines at the break that makes the wider line the
/// narrowest. A caption with blanks breaks at a blank; one without (a Chinese caption, such as
/// "CTCSS/DCS解码") wherever the Unicode line-breaking rules allow, which between two Chinese
/// characters is anywhere. A caption that cannot break stays on one line.
QString WrapHeading(const QString& text, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(text) <= width) {
        return text;
    }
    const bool blanks = text.contains(' ');
    QString best;
    int bestWidth = 0;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    for (qsizetype at = breaks.toNextBoundary(); at > 0 && at < text.size();
         at = breaks.toNextBoundary()) {
        if (blanks && text.at(at - 1) != ' ') {
            continue;
        }
        const QString first = text.left(at).trimmed();
        const QString second = text.mid(at).trimmed();
        if (first.isEmpty() || second.isEmpty()) {
            continue;
        }
        const int wider =
            std::max(metrics.horizontalAdvance(first), metrics.horizontalAdvance(second));
        if (best.isEmpty() || wider < bestWidth) {
            best = first + '\n' + second;
            bestWidth = wider;
        }
    }
    return best.isEmpty() ? text : best;
}

}  // namespace

// ---- building ---------------------------------------------------------------------------------

ChannelGridWindow::ChannelGridWindow(channels::ChannelContext& ctx, QWidget* parent)
    : QWidget(parent) {
    setObjectName(Str(shell::kScreenChannelGrid));
    setAttribute(Qt::WA_DeleteOnClose, false);
    {
        BusyScope busy(m_busy);
        m_grid = std::make_unique<channels::GridPresenter>(ctx);
        m_adapter = std::make_unique<Adapter>(*this, ctx);
    }

    m_model = new ChannelGridModel(*m_grid, this);
    m_view = new QTableView(this);
    m_view->setObjectName("GridChannels");
    m_view->setModel(m_model);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setAutoScroll(false);
    m_view->setTabKeyNavigation(false);
    m_view->setWordWrap(false);
    m_view->setCornerButtonEnabled(false);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_view->horizontalHeader()->setSectionsClickable(false);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_view->verticalHeader()->setSectionsClickable(false);
    m_view->verticalHeader()->setHighlightSections(false);
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
    m_view->verticalHeader()->viewport()->installEventFilter(this);  // selecting rows
    m_model->SetLook(m_view->palette(), m_view->verticalHeader()->font());

    m_textEditor = new QLineEdit(m_view->viewport());
    m_textEditor->setObjectName("TextCellEditor");
    m_textEditor->setFrame(false);
    m_textEditor->setAlignment(Qt::AlignCenter);
    m_textEditor->setContextMenuPolicy(Qt::NoContextMenu);
    m_textEditor->setAcceptDrops(false);
    m_textEditor->setDragEnabled(false);
    m_textEditor->hide();
    m_textEditor->installEventFilter(this);
    connect(m_textEditor, &QLineEdit::textEdited, this, &ChannelGridWindow::OnTextEdited);

    m_listEditor = new QComboBox(m_view->viewport());
    m_listEditor->setObjectName("ComboCellEditor");
    m_listEditor->setEditable(false);
    m_listEditor->setMaxVisibleItems(20);
    m_listEditor->setContextMenuPolicy(Qt::NoContextMenu);
    m_listEditor->hide();
    m_listEditor->installEventFilter(this);
    connect(m_listEditor, &QComboBox::activated, this, &ChannelGridWindow::OnListActivated);

    m_editButton = new QPushButton(this);
    m_editButton->setObjectName("CommandCHInfoEdit");
    m_editButton->setAutoDefault(false);
    connect(m_editButton, &QPushButton::clicked, this, [this] {
        CommitEdit();
        emit DialogRequested();
    });
    const HelpCloseRow buttons =
        MakeHelpCloseRow(*this, [this] { emit HelpRequested(HelpTopic()); });
    m_helpButton = buttons.Help;
    m_closeButton = buttons.Close;
    buttons.Layout->insertWidget(0, m_editButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_view, 1);
    layout->addLayout(buttons.Layout);

    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &ChannelGridWindow::OnScrolled);
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &ChannelGridWindow::PlaceEditors);
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this,
            &ChannelGridWindow::PlaceEditors);

    // The rows are tall enough for a list laid over a cell.
    const int rowHeight =
        std::max(m_view->fontMetrics().height() + 8, m_listEditor->sizeHint().height());
    m_view->verticalHeader()->setMinimumSectionSize(rowHeight);
    m_view->verticalHeader()->setDefaultSectionSize(rowHeight);

    ApplyTexts();
    m_view->setFocus(Qt::OtherFocusReason);
    Sync(true);
    m_grid->TopRowShown(TopRow());
}

ChannelGridWindow::~ChannelGridWindow() {
    // The table, its editors and its model go first: while the window is being taken down (hidden,
    // its focus moved) they must not reach the presenter. Then the adapter leaves the context and
    // the presenter stores a pending edit, telling only the other views.
    ReleaseControls(*this);
    delete m_view;
    m_view = nullptr;
    m_textEditor = nullptr;
    m_listEditor = nullptr;
    delete m_model;
    m_model = nullptr;
    m_adapter.reset();
    m_grid.reset();
}

void ChannelGridWindow::ApplyTexts() {
    m_model->ForgetTexts();
    m_listShown.clear();
    m_view->setAccessibleName(Text(msg::GridTableName));
    m_namedCell = {};  // the editors are named again in the language in force
    m_editButton->setText(Text(msg::GridEditButton));
    m_helpButton->setText(Text(msg::ButtonHelp));
    m_closeButton->setText(Text(msg::ButtonClose));
    FitColumns();
    m_model->AllChanged();
    Sync(false);
}

/// Column widths follow the language in force, so the whole grid fits in Chinese as in English:
/// a column is as wide as the wider of its widest value (measured with the cell font: the widest
/// frequency and name patterns, every entry of its list plus the list's arrow) and its caption as
/// the header draws it. A caption wider than the values goes onto two lines (WrapHeading) rather
/// than widening the column.
void ChannelGridWindow::FitColumns() {
    const QFontMetrics cells = m_view->fontMetrics();
    const QFontMetrics heads = m_view->horizontalHeader()->fontMetrics();
    constexpr int kPad = 16;
    const int arrow = m_listEditor->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 12;
    auto widest = [&](const std::vector<ShownText>& entries) {
        int width = 0;
        for (const auto& entry : entries) {
            width = std::max(width, cells.horizontalAdvance(m_model->Shown(entry)));
        }
        return width;
    };
    std::array<int, channels::kGridCols> content{};
    content[channels::kColRxFre] = cells.horizontalAdvance("000.00000") + kPad;
    content[channels::kColTxFre] = cells.horizontalAdvance("+000.00000") + kPad;
    content[channels::kColName] = cells.horizontalAdvance("WWWWW") + kPad;
    const int tones = widest(channels::ToneEntries(msg::GridOff)) + arrow + kPad;
    content[channels::kColRxTone] = tones;
    content[channels::kColTxTone] = tones;
    content[channels::kColTxPower] =
        widest(channels::Entries(channels::kGridPowerEntries)) + arrow + kPad;
    content[channels::kColScanSkip] =
        widest(channels::Entries(channels::kGridScanSkipEntries)) + arrow + kPad;
    content[channels::kColOptSignal] =
        widest(channels::Entries(channels::kGridOptSignalEntries)) + arrow + kPad;
    content[channels::kColSpacing] =
        widest(channels::Entries(channels::kGridSpacingEntries)) + arrow + kPad;
    content[channels::kColDialog] = cells.horizontalAdvance(">>") + 2 * kPad;

    QStringList headings;
    for (int col = 1; col < channels::kGridCols; ++col) {
        const QString text = m_model->Shown(m_grid->Heading(col));
        headings << WrapHeading(text, heads, content[static_cast<std::size_t>(col)]);
    }
    m_model->SetHeadings(headings);
    // The header's own measure of a caption (its style's margins included), so none is elided.
    QHeaderView* header = m_view->horizontalHeader();
    for (int col = 1; col < channels::kGridCols; ++col) {
        m_view->setColumnWidth(col - 1, std::max(content[static_cast<std::size_t>(col)],
                                                 header->sectionSizeHint(col - 1)));
    }
    m_view->horizontalHeader()->setMinimumHeight(2 * heads.height() + 10);
    PlaceEditors();
}

QString ChannelGridWindow::CellText(int row, int col) const {
    if (row == 0) {
        return m_model->Shown(m_grid->Heading(col));
    }
    return m_model->Shown(m_grid->Cell(row, col));
}

QSize ChannelGridWindow::sizeHint() const {
    // Every column and about twenty rows.
    int width = m_view->verticalHeader()->sizeHint().width() + 2 * m_view->frameWidth() +
                m_view->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 12;
    for (int col = 0; col < m_model->columnCount({}); ++col) {
        width += m_view->columnWidth(col);
    }
    // The headings take two lines: the header is held at least that high.
    const int height = std::max(m_view->horizontalHeader()->sizeHint().height(),
                                m_view->horizontalHeader()->minimumHeight()) +
                       20 * m_view->verticalHeader()->defaultSectionSize() +
                       2 * m_view->frameWidth() + m_editButton->sizeHint().height() + 24;
    return {width, height};
}

int ChannelGridWindow::TopRow() const {
    const int row = m_view->rowAt(0);
    return row < 0 ? 1 : row + 1;
}

// ---- drawing the presenter's state --------------------------------------------------------------

bool ChannelGridWindow::OwnsFocus() const {
    const QWidget* focus = QApplication::focusWidget();
    return focus == nullptr || focus == this || isAncestorOf(focus);
}

void ChannelGridWindow::Sync(bool takeFocus) {
    BusyScope busy(m_busy);
    const int row = m_grid->CurrentRow();
    const int col = m_grid->CurrentCol();
    if (m_shownRow != row) {
        m_model->RowChanged(m_shownRow);
    }
    m_model->RowChanged(row);
    m_shownRow = row;
    setWindowTitle(Text(msg::GridTitle) + QString::fromStdString(m_grid->TitleSuffix()));

    DrawSelection();
    m_view->selectionModel()->setCurrentIndex(m_model->index(row - 1, col - 1),
                                              QItemSelectionModel::NoUpdate);
    EnsureVisible(row);

    const EditorKind kind = m_grid->Editor();
    const bool focusEditor = takeFocus && OwnsFocus();
    if (kind != EditorKind::Text && m_textEditor->hasFocus()) {
        m_view->setFocus(Qt::OtherFocusReason);
    }
    if (kind != EditorKind::List && m_listEditor->hasFocus()) {
        m_view->setFocus(Qt::OtherFocusReason);
    }
    if (kind == EditorKind::Text) {
        m_listEditor->hide();
        const QString text = QString::fromStdString(m_grid->EditorText());
        // Setting the length limit sets the text again, which drops the selection: the box is
        // drawn only when the presenter put a new text into it, selected as the presenter says.
        const int maxLength = m_grid->EditorMaxLength();
        const bool newLimit = m_textEditor->maxLength() != maxLength;
        if (newLimit) {
            m_textEditor->setMaxLength(maxLength);
        }
        const unsigned version = m_grid->EditorTextVersion();
        if (newLimit || version != m_drawnTextVersion || text != m_textEditor->text()) {
            m_textEditor->setText(text);
            if (m_grid->EditorAllSelected()) {
                m_textEditor->selectAll();
            }
        }
        m_drawnTextVersion = version;
        m_textEditor->show();
        PlaceEditors();
        if (focusEditor) {
            m_textEditor->setFocus(Qt::OtherFocusReason);
        }
    } else if (kind == EditorKind::List) {
        m_textEditor->hide();
        ShowListEditor();
        m_listEditor->show();
        PlaceEditors();
        if (focusEditor) {
            m_listEditor->setFocus(Qt::OtherFocusReason);
        }
    } else {
        m_textEditor->hide();
        m_listEditor->hide();
        if (focusEditor && !m_view->hasFocus()) {
            m_view->setFocus(Qt::OtherFocusReason);
        }
    }

    NameCurrentCell();

    const channels::EditCommandState commands = m_grid->EditCommands();
    if (!m_commandsSent || !(commands == m_lastCommands)) {
        m_commandsSent = true;
        m_lastCommands = commands;
        emit EditCommandsChanged(commands);
    }
}

void ChannelGridWindow::NameCurrentCell() {
    const int row = m_grid->CurrentRow();
    const int col = m_grid->CurrentCol();
    const QString name = m_model->CellName(row, col);
    const QString description = m_model->CellDescription(row, col);
    const QPoint cell(col, row);
    const bool moved = cell != m_namedCell;
    m_namedCell = cell;
    for (QWidget* editor : std::initializer_list<QWidget*>{m_textEditor, m_listEditor}) {
        if (editor->accessibleName() != name) {
            editor->setAccessibleName(name);
        }
        // A told change stays in the description until the cell is left.
        if ((moved || !m_told) && editor->accessibleDescription() != description) {
            editor->setAccessibleDescription(description);
        }
    }
    if (moved && m_told) {
        m_view->setAccessibleDescription({});
        m_told = false;
    }
    if (!m_announcement.isEmpty()) {
        QWidget* focus = QApplication::focusWidget();
        QWidget* target = focus == m_textEditor || focus == m_listEditor ? focus : m_view;
        // A description set twice to the same text would not be told again.
        target->setAccessibleDescription({});
        target->setAccessibleDescription(m_announcement);
        m_announcement.clear();
        m_told = true;
    }
    if (moved) {
        TellCellEntered(m_view, row - 1, col - 1,
                        m_listEditor->hasFocus() ? static_cast<QWidget*>(m_listEditor)
                                                 : static_cast<QWidget*>(m_textEditor));
    }
}

void ChannelGridWindow::Announce(const QString& text) {
    m_announcement = text;
}

void ChannelGridWindow::DrawSelection() {
    const channels::RowRange rows = m_grid->Selection();
    if (rows == m_shownSelection) {
        return;
    }
    m_model->RowsChanged(std::min(rows.First, m_shownSelection.First),
                         std::max(rows.Last, m_shownSelection.Last));
    m_shownSelection = rows;
}

void ChannelGridWindow::ShowListEditor() {
    const auto& entries = m_grid->EditorEntries();
    if (entries != m_listShown) {
        const QSignalBlocker block(m_listEditor);
        m_listEditor->clear();
        QStringList texts;
        texts.reserve(static_cast<int>(entries.size()));
        for (const auto& entry : entries) {
            texts << m_model->Shown(entry);
        }
        m_listEditor->addItems(texts);
        m_listShown = entries;
    }
    const QSignalBlocker block(m_listEditor);
    m_listEditor->setCurrentIndex(m_grid->EditorSelection());
}

void ChannelGridWindow::PlaceEditors() {
    const QModelIndex index = m_model->index(m_grid->CurrentRow() - 1, m_grid->CurrentCol() - 1);
    const QRect cell = m_view->visualRect(index);
    if (m_textEditor->isVisible() || m_grid->Editor() == EditorKind::Text) {
        m_textEditor->setGeometry(cell.adjusted(1, 1, -1, -1));
    }
    if (m_listEditor->isVisible() || m_grid->Editor() == EditorKind::List) {
        m_listEditor->setGeometry(cell);
    }
}

void ChannelGridWindow::EnsureVisible(int row) {
    BusyScope busy(m_busy);  // the scroll this causes is the program's, not the user's
    m_view->scrollTo(m_model->index(row - 1, m_grid->CurrentCol() - 1),
                     QAbstractItemView::EnsureVisible);
    m_grid->TopRowShown(TopRow());
}

void ChannelGridWindow::OnScrolled() {
    const int top = TopRow();
    if (m_busy > 0) {
        m_grid->TopRowShown(top);
    } else {
        bool moved = false;
        {
            BusyScope busy(m_busy);
            moved = m_grid->Scrolled(top);
        }
        if (moved) {
            Sync(OwnsFocus());
        }
    }
    PlaceEditors();
}

void ChannelGridWindow::OnRowChanged(int row) {
    m_model->RowChanged(row);
    if (m_busy == 0 && row == m_grid->CurrentRow()) {
        Sync(false);
    }
}

void ChannelGridWindow::OnAllChanged() {
    const channels::RowRange changed = m_model->AllChanged();
    if (changed.First < changed.Last) {
        // Several rows redrawn at once (a channel deleted, inserted or moved, an undo, a read):
        // assistive technology hears which.
        if (QAccessible::isActive()) {
            QAccessibleTableModelChangeEvent event(m_view,
                                                   QAccessibleTableModelChangeEvent::DataChanged);
            event.setFirstRow(changed.First - 1);
            event.setLastRow(changed.Last - 1);
            event.setFirstColumn(0);
            event.setLastColumn(m_model->columnCount({}) - 1);
            QAccessible::updateAccessibility(&event);
        }
        Announce(FilledText(msg::GridRowsChanged, m_model->RowName(changed.First),
                            m_model->RowName(changed.Last)));
    }
    if (m_busy == 0) {
        Sync(false);
    }
}

void ChannelGridWindow::OnOffsetChanged() {
    FitColumns();
    m_model->AllChanged();
    if (m_busy == 0) {
        Sync(false);
    }
}

// ---- commands ---------------------------------------------------------------------------------

void ChannelGridWindow::CommitEdit() {
    {
        BusyScope busy(m_busy);
        m_grid->CommitEdit();
    }
    Sync(true);
}

void ChannelGridWindow::RunCommand(channels::ChannelCommand command) {
    {
        BusyScope busy(m_busy);
        m_grid->RunCommand(command);
    }
    Sync(true);
}

void ChannelGridWindow::ReShowAllGrid() {
    {
        BusyScope busy(m_busy);
        m_grid->ReShowAllGrid();
    }
    m_model->AllChanged();
    Sync(false);
}

void ChannelGridWindow::MoveTo(int row, int col) {
    {
        BusyScope busy(m_busy);
        m_grid->MoveTo(row, col);
    }
    Sync(true);
}

void ChannelGridWindow::SelectRow(int row, bool extend) {
    {
        BusyScope busy(m_busy);
        m_grid->SelectRow(row, extend);
    }
    Sync(true);
}

bool ChannelGridWindow::SelectRowsByKey(const QKeyEvent* key, bool selectAll) {
    const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (selectAll && key->matches(QKeySequence::SelectAll)) {
        {
            BusyScope busy(m_busy);
            m_grid->SelectAllRows();
        }
        Sync(true);
        return true;
    }
    if (modifiers != Qt::ShiftModifier) {
        return false;
    }
    int delta = 0;
    switch (key->key()) {
        case Qt::Key_Up:
            delta = -1;
            break;
        case Qt::Key_Down:
            delta = 1;
            break;
        case Qt::Key_PageUp:
            delta = -PageRows();
            break;
        case Qt::Key_PageDown:
            delta = PageRows();
            break;
        default:
            return false;
    }
    {
        BusyScope busy(m_busy);
        if (m_grid->Editor() == EditorKind::Text) {
            m_grid->SetEditorText(m_textEditor->text().toStdString());
        }
        m_grid->ExtendSelection(delta);
    }
    Sync(true);
    return true;
}

bool ChannelGridWindow::RowHeaderMouse(QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonDblClick) {
        return false;
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    const bool press = type != QEvent::MouseMove;
    const int section = m_view->verticalHeader()->logicalIndexAt(mouse->position().toPoint());
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::RightButton) {
        // The channel edit menu for the row, or for the block it belongs to.
        if (section >= 0 && !m_grid->Selection().Contains(section + 1)) {
            SelectRow(section + 1, false);
        }
        emit ContextMenuRequested(mouse->globalPosition().toPoint());
        return true;
    }
    if (press ? mouse->button() != Qt::LeftButton : (mouse->buttons() & Qt::LeftButton) == 0) {
        return true;
    }
    if (section < 0 || (!press && section + 1 == m_grid->CurrentRow())) {
        return true;
    }
    if (!m_view->hasFocus() && !OwnsFocus()) {
        m_view->setFocus(Qt::MouseFocusReason);
    }
    // A drag over the numbers extends the block from the row first pressed.
    SelectRow(section + 1, !press || (mouse->modifiers() & Qt::ShiftModifier) != 0);
    return true;
}

void ChannelGridWindow::FocusCurrentCell() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        if (QMdiArea* area = sub->mdiArea(); area != nullptr && area->activeSubWindow() != sub) {
            area->setActiveSubWindow(sub);
        }
    }
    {
        BusyScope busy(m_busy);
        m_grid->FocusReturned();
    }
    Sync(false);
    BusyScope busy(m_busy);
    QWidget* cell = m_view;
    if (m_grid->Editor() == EditorKind::Text) {
        cell = m_textEditor;
    } else if (m_grid->Editor() == EditorKind::List) {
        cell = m_listEditor;
    }
    if (!cell->hasFocus()) {
        // Straight to the cell's editor: a detour through the table would drop the selection
        // of the box's text, which typing is to replace.
        cell->setFocus(Qt::OtherFocusReason);
        if (cell == m_textEditor && m_grid->EditorAllSelected()) {
            m_textEditor->selectAll();
        }
    }
}

void ChannelGridWindow::closeEvent(QCloseEvent* event) {
    CommitEdit();
    QWidget::closeEvent(event);
}

void ChannelGridWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        FitColumns();
    }
    if (event->type() == QEvent::PaletteChange && m_model != nullptr) {
        // The window's own palette: its children take it only after this event.
        m_model->SetLook(palette(), m_view->verticalHeader()->font());
        m_model->AllChanged();
        m_model->RowsChanged(1, channels::kGridRows - 1);
    }
    QWidget::changeEvent(event);
}

// ---- input ------------------------------------------------------------------------------------

void ChannelGridWindow::OnTextEdited(const QString& text) {
    BusyScope busy(m_busy);
    m_grid->SetEditorText(text.toStdString());
    const QString shown = QString::fromStdString(m_grid->EditorText());
    if (shown != text) {
        // The presenter refused or changed a character: show its text, keeping the cursor at the
        // same place in it.
        const int cursor =
            m_textEditor->cursorPosition() - static_cast<int>(text.size() - shown.size());
        m_textEditor->setText(shown);
        m_textEditor->setCursorPosition(std::clamp(cursor, 0, static_cast<int>(shown.size())));
    }
}

void ChannelGridWindow::OnListActivated(int index) {
    {
        BusyScope busy(m_busy);
        m_grid->ChooseEntry(index);
    }
    Sync(true);
}

namespace {

/// The grid key of a key event, if it is one.
std::optional<channels::GridKey> GridKeyOf(const QKeyEvent* key) {
    using channels::GridKey;
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return GridKey::Enter;
        case Qt::Key_Escape:
            return GridKey::Escape;
        case Qt::Key_Tab:
            return (key->modifiers() & Qt::ShiftModifier) != 0 ? GridKey::BackTab : GridKey::Tab;
        case Qt::Key_Backtab:
            return GridKey::BackTab;
        case Qt::Key_Up:
            return GridKey::Up;
        case Qt::Key_Down:
            return GridKey::Down;
        case Qt::Key_Left:
            return GridKey::Left;
        case Qt::Key_Right:
            return GridKey::Right;
        case Qt::Key_PageUp:
            return GridKey::PageUp;
        case Qt::Key_PageDown:
            return GridKey::PageDown;
        case Qt::Key_Home:
            return GridKey::Home;
        case Qt::Key_End:
            return GridKey::End;
        default:
            return std::nullopt;
    }
}

}  // namespace

int ChannelGridWindow::PageRows() const {
    return std::max(1, m_view->viewport()->height() / m_view->rowHeight(0));
}

bool ChannelGridWindow::PressKey(channels::GridKey key, channels::KeyPlace place) {
    channels::KeyResult result = channels::KeyResult::Ignored;
    const int row = m_grid->CurrentRow();
    const int col = m_grid->CurrentCol();
    const bool typing = m_grid->Editor() == EditorKind::Text;
    const QString typed = typing ? QString::fromStdString(m_grid->EditorText()) : QString();
    const QString before = m_model->Shown(m_grid->Cell(row, col));
    {
        BusyScope busy(m_busy);
        result = m_grid->PressKey(key, place, PageRows());
    }
    if (result == channels::KeyResult::Ignored) {
        return false;
    }
    const QString stored = m_model->Shown(m_grid->Cell(row, col));
    if (typing && stored != before && stored != typed) {
        // The program wrote the value its own way ("435.1" stored as "435.10000"): the cell's
        // new name is told, and what was stored is said where the focus is now.
        TellCellRenamed(m_view, row - 1, col - 1);
        Announce(
            FilledText(msg::GridValueStored, m_model->RowName(row), m_model->Heading(col), stored));
    }
    Sync(true);
    if (result == channels::KeyResult::OpenDialog) {
        emit DialogRequested();
    }
    return true;
}

bool ChannelGridWindow::TextEditorKey(QKeyEvent* key) {
    if (IsClipboardKey(key) || IsWideCharacter(key)) {
        return true;
    }
    if (const auto gridKey = GridKeyOf(key)) {
        {
            BusyScope busy(m_busy);
            m_grid->SetEditorText(m_textEditor->text().toStdString());
        }
        return PressKey(*gridKey, channels::KeyPlace::Editor);
    }
    const QChar typed = TypedCharOf(key);
    if (typed.isNull()) {
        return false;
    }
    BusyScope busy(m_busy);
    return TypeIntoBox(*m_textEditor, typed, [this](const QString& text) {
        m_grid->SetEditorText(text.toStdString());
        return QString::fromStdString(m_grid->EditorText());
    });
}

bool ChannelGridWindow::ListEditorKey(QKeyEvent* key) {
    // With Alt (Alt+Down opens the list) or Control the key is the list's or a shortcut's; F4
    // and Space open the list.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return false;
    }
    const QChar typed = TypedCharOf(key);
    if (typed.isNull() || typed == ' ') {
        m_searchCell = {};  // any other key ends the word being typed
        const auto gridKey = GridKeyOf(key);
        return gridKey && PressKey(*gridKey, channels::KeyPlace::Editor);
    }
    // A typed character picks the entry it starts (or, typed quickly after others in the same
    // cell, the entry the keys so far start), by the list view's own search, as a closed list
    // does; the presenter stores the pick as the cell is left.
    QAbstractItemView* view = m_listEditor->view();
    const QPoint cell(m_grid->CurrentCol(), m_grid->CurrentRow());
    if (cell != m_searchCell) {
        view->keyboardSearch({});  // a new word
        m_searchCell = cell;
    }
    const int current = m_listEditor->currentIndex();
    view->setCurrentIndex(m_listEditor->model()->index(current, m_listEditor->modelColumn()));
    view->keyboardSearch(QString(typed));
    const int found = view->currentIndex().row();
    if (found >= 0 && found != current) {
        {
            BusyScope busy(m_busy);
            m_grid->PickEntry(found);
        }
        Sync(true);
    }
    return true;
}

bool ChannelGridWindow::TableKey(QKeyEvent* key) {
    if (SelectRowsByKey(key, true)) {
        return true;
    }
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return false;
    }
    if (const auto gridKey = GridKeyOf(key)) {
        // A key the grid leaves (Escape) goes on to the window, which closes.
        return PressKey(*gridKey, channels::KeyPlace::Grid);
    }
    const QChar typed = TypedCharOf(key);
    if (!typed.isNull()) {
        bool opened = false;
        {
            BusyScope busy(m_busy);
            opened = m_grid->TypeOnGrid(typed.unicode());
        }
        if (opened) {
            Sync(true);
        }
    }
    return true;
}

void ChannelGridWindow::ClickAt(const QPoint& viewportPos) {
    m_searchCell = {};
    const QModelIndex index = m_view->indexAt(viewportPos);
    if (!index.isValid()) {
        return;
    }
    MoveTo(index.row() + 1, index.column() + 1);
}

bool ChannelGridWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == m_textEditor || watched == m_listEditor) {
        if (type == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Ctrl+A is the text box's own (select its text); the list has no use for it.
            if (SelectRowsByKey(key, watched == m_listEditor)) {
                return true;
            }
            if (watched == m_textEditor && key->matches(QKeySequence::SelectAll)) {
                return false;  // the box selects its text; no character is typed
            }
            if (watched == m_textEditor) {
                return TextEditorKey(key);
            }
            return ListEditorKey(key);
        }
        if (type == QEvent::ShortcutOverride && watched == m_textEditor &&
            IsClipboardKey(static_cast<QKeyEvent*>(event))) {
            // The box takes no clipboard text, so these keys are left to the window's shortcuts
            // (the channel commands).
            event->ignore();
            return true;
        }
        if (type == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // The list's own popup (F4, Alt+Down) takes the focus into its view: the cell is
            // not left.
            const QWidget* now = QApplication::focusWidget();
            const bool intoPopup =
                now != nullptr && now->window() == m_listEditor->view()->window();
            if (m_busy == 0 && !intoPopup && reason != Qt::ActiveWindowFocusReason &&
                reason != Qt::PopupFocusReason) {
                bool left = false;
                {
                    BusyScope busy(m_busy);
                    left = m_grid->LeaveEditor();
                }
                if (left) {
                    Sync(false);
                }
            }
            return false;
        }
        if (watched == m_textEditor &&
            (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
             type == QEvent::MouseButtonDblClick)) {
            // No context menu and no middle-button paste: text reaches a cell only by typing.
            const auto button = static_cast<QMouseEvent*>(event)->button();
            return button == Qt::RightButton || button == Qt::MiddleButton;
        }
        if (watched == m_listEditor && type == QEvent::Wheel) {
            // The wheel scrolls the grid rather than changing the list under the pointer.
            QApplication::sendEvent(m_view->viewport(), event);
            return true;
        }
        return false;
    }
    if (watched == m_view) {
        if (type == QEvent::KeyPress) {
            return TableKey(static_cast<QKeyEvent*>(event));
        }
        if (type == QEvent::FocusIn && m_busy == 0) {
            // A click enters the cell under the pointer itself; a popup gives the focus back to
            // where it was.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::MouseFocusReason && reason != Qt::PopupFocusReason) {
                {
                    BusyScope busy(m_busy);
                    m_grid->FocusReturned();
                }
                // The cell's editor takes the focus, whether it opened now or was open already
                // (the window manager activated the window after the grid was built).
                if (m_grid->Editor() != EditorKind::None) {
                    Sync(true);
                }
            }
        }
        return false;
    }
    if (watched == m_view->verticalHeader()->viewport()) {
        return RowHeaderMouse(event);
    }
    if (watched == m_view->viewport()) {
        if (type == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint pos = mouse->position().toPoint();
            if (mouse->button() == Qt::LeftButton) {
                ClickAt(pos);
            } else if (mouse->button() == Qt::RightButton) {
                const QModelIndex index = m_view->indexAt(pos);
                if (index.isValid()) {
                    {
                        BusyScope busy(m_busy);
                        m_grid->ContextClick(index.row() + 1, index.column() + 1);
                    }
                    Sync(true);
                }
                emit ContextMenuRequested(mouse->globalPosition().toPoint());
            }
            return true;
        }
        if (type == QEvent::MouseButtonDblClick) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QModelIndex index = m_view->indexAt(mouse->position().toPoint());
            if (mouse->button() == Qt::LeftButton && index.isValid()) {
                bool open = false;
                {
                    BusyScope busy(m_busy);
                    open = m_grid->DoubleClickCell(index.row() + 1, index.column() + 1);
                }
                Sync(true);
                if (open) {
                    emit DialogRequested();
                }
            }
            return true;
        }
        if (type == QEvent::MouseMove) {
            return static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton;
        }
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace veloran::ui
