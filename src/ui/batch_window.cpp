/*
 * Builds the channel batch-edit dialog as a view over channels::BatchPresenter, which holds the
 * inputs and decides their values. Each control's signal hands its change to the presenter and
 * then calls Sync. Sync copies the presenter's state back into every control (texts, indexes,
 * checks, enabled and visible states) under the m_busy counter and signal blockers, so the copying
 * is never taken as new input. A stack holds two pages: the settings page, built from the
 * presenter's item and group tables, and the item page, whose check boxes choose which items Apply
 * changes. An event filter makes Enter move on or click, normalises a box when it loses focus, and
 * keeps clipboard and context-menu input out of the boxes.
 */
#include "ui/batch_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "channels/channel_lists.h"
#include "codec/message_ids.h"
#include "ui/accessible_names.h"
#include "ui/channel_text_box.h"
#include "ui/editor_screen.h"
#include "ui/list_sync.h"
#include "ui/ui_text.h"

namespace veloran::ui {

using channels::BatchBox;
using channels::BatchInputs;
using channels::BatchNameMode;
using channels::BatchTxMode;

namespace {

// The object names of the boxes, indexed by BatchBox. The array size ties the count to
// kBatchBoxCount, but the order must still follow the enum.
constexpr std::array<const char*, kBatchBoxCount> kBoxNames{
    "TextRangeFrom", "TextRangeTo",  "TextRxStart",        "TextRxStep",         "TextShift",
    "TextTxStart",   "TextTxStep",   "TextDecodeInterval", "TextEncodeInterval", "TextNameText",
    "TextNameStart", "TextNameStep", "TextIdStart",        "TextIdInterval",
};

/// In the order of channels::BatchChoice.
constexpr std::array<const char*, kBatchChoiceCount> kChoiceNames{
    "ComboRxDirection", "ComboTxMode",          "ComboShiftSign",
    "ComboTxDirection", "ComboDecodeDirection", "ComboEncodeDirection",
    "ComboNameMode",    "ComboNameDirection",   "ComboIdDirection",
};
/// In the order of channels::BatchOption, with the caption of each.
constexpr std::array<const char*, channels::kBatchOptionCount> kOptionNames{
    "CheckDecodeRandom", "CheckEncodeSame", "CheckEncodeRandom"};
// Caption ids in the same order as kOptionNames; both random options share one caption.
constexpr std::array<int, channels::kBatchOptionCount> kOptionCaptions{
    msg::BatchRandom, msg::BatchSameAsDecode, msg::BatchRandom};

std::size_t Index(BatchBox box) {
    return static_cast<std::size_t>(box);
}

std::size_t Index(BatchChoice choice) {
    return static_cast<std::size_t>(choice);
}

// Return is the main keyboard's key and Enter the keypad's, and both count.
bool IsEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// The item page's check boxes are laid out in this many columns, filled from top to bottom.
constexpr int kItemColumns = 3;

}  // namespace

BatchWindow::BatchWindow(channels::ChannelContext& ctx, channels::BatchFlags& flags,
                         std::filesystem::path batchFile, QWidget* parent,
                         channels::BatchRandom random)
    : QDialog(parent), m_random(std::move(random)) {
    setObjectName("FrmCHBatch");
    setModal(true);
    {
        // m_busy is raised while the presenter is built, so handlers that test it ignore anything
        // reported meanwhile.
        BusyScope busy(m_busy);
        m_presenter = std::make_unique<channels::BatchPresenter>(ctx, flags, std::move(batchFile));
    }

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName("TabPages");
    // Page 0 is the settings and page 1 the items, the indexes Sync chooses between by
    // SelectionPage.
    m_pages->addWidget(BuildSettingsPage());
    m_pages->addWidget(BuildItemPage());

    m_pageButton = new QPushButton(this);
    m_pageButton->setObjectName("CommandPage");
    connect(m_pageButton, &QPushButton::clicked, this, &BatchWindow::TogglePage);
    m_applyButton = new QPushButton(this);
    m_applyButton->setObjectName("CommandApply");
    connect(m_applyButton, &QPushButton::clicked, this, &BatchWindow::Apply);
    m_closeButton = new QPushButton(this);
    m_closeButton->setObjectName("CommandClose");
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
    for (QPushButton* button : {m_pageButton, m_applyButton, m_closeButton}) {
        // Enter in the boxes and lists moves on; it presses only the button that has the focus.
        button->setAutoDefault(false);
        // Through the filter, Enter on a focused button clicks it.
        button->installEventFilter(this);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pageButton);
    buttons->addStretch(1);
    buttons->addWidget(m_applyButton);
    buttons->addWidget(m_closeButton);

    // What Apply will change, under both pages: up to three lines (every item ticked takes three
    // in either language), wrapped to the pages' width. The label takes neither its width nor its
    // height from its text, so the dialog keeps its size as items are ticked.
    m_summary = new QLabel(this);
    m_summary->setObjectName("LabelApplySummary");
    m_summary->setWordWrap(true);
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The label is ignored horizontally and fixed vertically. It never asks for more width, and
    // its height is set once below.
    m_summary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Three lines as tall as a line holding Chinese characters is (their font may be taller).
    m_summary->setFixedHeight(m_summary->fontMetrics()
                                  .boundingRect(QRect(0, 0, 1000, 1000), Qt::TextWordWrap,
                                                QStringLiteral("Ag\u4FE1\nAg\u4FE1\nAg\u4FE1"))
                                  .height() +
                              2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addWidget(m_summary);
    layout->addLayout(buttons);
    // SetFixedSize gives the dialog exactly its layout's size hint, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Tab walks the controls in the order Enter does.
    std::vector<QWidget*> order = m_settingsOrder;
    order.insert(order.end(), m_itemOrder.begin(), m_itemOrder.end());
    for (QWidget* control : order) {
        control->installEventFilter(this);
    }
    order.insert(order.end(), {m_pageButton, m_applyButton, m_closeButton});
    ChainTabOrder(order);
    // ApplyTexts fills the captions and lists and ends with Sync, so the controls show the
    // presenter's state before the dialog appears.
    ApplyTexts();
}

BatchWindow::~BatchWindow() {
    // While the dialog is taken down no focus change reaches the presenter any more.
    ReleaseControls(*this);
}

// ---- building -----------------------------------------------------------------------------

QLabel* BatchWindow::MakeLabel(int textId, QWidget* parent) {
    // The caption id is kept as a property so that ApplyTexts can set the text from it. Every
    // captioned widget goes into m_captioned.
    auto* label = new QLabel(parent);
    label->setProperty("textId", textId);
    m_captioned.push_back(label);
    return label;
}

QCheckBox* BatchWindow::MakeCheck(int textId, const QString& name, QWidget* parent,
                                  std::function<void(bool)> store) {
    auto* box = new QCheckBox(parent);
    box->setObjectName(name);
    box->setProperty("textId", textId);
    m_captioned.push_back(box);
    connect(box, &QCheckBox::clicked, this, [this, store = std::move(store)](bool checked) {
        // A click is stored only while no update is running. Sync then refreshes every control,
        // because one check can enable or disable others.
        if (m_busy == 0) {
            store(checked);
            Sync();
        }
    });
    return box;
}

QLineEdit* BatchWindow::MakeBox(BatchBox box, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(kBoxNames[Index(box)]);
    // The width fits the longest allowed text as W characters, clamped to 4–10, plus 12 pixels. A
    // max length of 3 gives 4 Ws, and one of 20 gives 10.
    const int maxLength = m_presenter->BoxMaxLength(box);
    edit->setMaxLength(maxLength);
    const QFontMetrics metrics = edit->fontMetrics();
    edit->setFixedWidth(
        metrics.horizontalAdvance(QString(std::clamp(maxLength, 4, 10), QChar('W'))) + 12);
    // Without a context menu, drops or drags, text reaches the box only by keys, which BoxKey
    // filters.
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    edit->setAcceptDrops(false);
    edit->setDragEnabled(false);
    // textEdited fires only for user edits, not for the setText calls in Sync.
    connect(edit, &QLineEdit::textEdited, this,
            [this, box](const QString& text) { OnBoxEdited(box, text); });
    m_boxes[Index(box)] = edit;
    // The order of appending is the Enter and Tab order, so the order in which the page is built
    // decides it.
    m_settingsOrder.push_back(edit);
    return edit;
}

QComboBox* BatchWindow::MakeChoice(BatchChoice choice, QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->setObjectName(kChoiceNames[Index(choice)]);
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // activated fires only for the user's choice, not for setCurrentIndex in Sync.
    connect(list, &QComboBox::activated, this, [this, choice](int index) {
        if (m_busy == 0) {
            m_presenter->SetChoice(choice, index);
            Sync();
        }
    });
    m_choices[Index(choice)] = list;
    m_settingsOrder.push_back(list);
    return list;
}

QComboBox* BatchWindow::MakeList(int item, QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->setObjectName(QString("ComboItem%1").arg(item));
    list->setMaxVisibleItems(20);
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(list, &QComboBox::activated, this, [this, item](int index) {
        if (m_busy != 0) {
            return;
        }
        {
            BusyScope busy(m_busy);
            m_presenter->ChooseListEntry(item, index);
        }
        // Sync runs after the busy scope ends, because it raises m_busy itself.
        Sync();
    });
    // Indexed by item. Sync tells list items from check items by whether this slot is set.
    m_lists[static_cast<std::size_t>(item)] = list;
    m_settingsOrder.push_back(list);
    return list;
}

QLayout* BatchWindow::BuildRangeRow(QWidget* page) {
    auto* rangeRow = new QHBoxLayout;
    m_allChannels = new QRadioButton(page);
    m_allChannels->setObjectName("OptionAllChannels");
    m_allChannels->setProperty("textId", msg::BatchAllChannels);
    m_captioned.push_back(m_allChannels);
    m_range = new QRadioButton(page);
    m_range->setObjectName("OptionRange");
    m_range->setProperty("textId", msg::BatchChannelRange);
    m_captioned.push_back(m_range);
    for (QRadioButton* option : {m_allChannels, m_range}) {
        connect(option, &QRadioButton::clicked, this, [this] {
            if (m_busy == 0) {
                // Both radio buttons store the same fact: whether All channels is now checked.
                m_presenter->Inputs().AllChannels = m_allChannels->isChecked();
                Sync();
            }
        });
    }
    rangeRow->addWidget(m_allChannels);
    m_settingsOrder.push_back(m_allChannels);
    rangeRow->addSpacing(12);
    rangeRow->addWidget(m_range);
    m_settingsOrder.push_back(m_range);
    rangeRow->addWidget(MakeBox(BatchBox::RangeFrom, page));
    rangeRow->addWidget(MakeLabel(msg::BatchRangeTo, page));
    rangeRow->addWidget(MakeBox(BatchBox::RangeTo, page));
    rangeRow->addSpacing(12);
    m_deleteOutside =
        MakeCheck(msg::BatchDeleteOutside, "CheckDeleteOutside", page,
                  [this](bool checked) { m_presenter->Inputs().DeleteOutside = checked; });
    rangeRow->addWidget(m_deleteOutside);
    m_settingsOrder.push_back(m_deleteOutside);
    rangeRow->addStretch(1);
    return rangeRow;
}

QWidget* BatchWindow::MakeControl(const channels::BatchControl& control, int item,
                                  QWidget* parent) {
    using channels::BatchControlKind;
    // Index is cast to the enum of its kind, so each table row's index must be valid for that
    // enum. None builds nothing and returns nullptr, which BuildGroup reads as a row with a single
    // control.
    switch (control.Kind) {
        case BatchControlKind::Box:
            return MakeBox(static_cast<BatchBox>(control.Index), parent);
        case BatchControlKind::Choice:
            return MakeChoice(static_cast<BatchChoice>(control.Index), parent);
        case BatchControlKind::ItemList:
            return MakeList(item, parent);
        case BatchControlKind::Option: {
            const auto option = static_cast<channels::BatchOption>(control.Index);
            const auto at = static_cast<std::size_t>(option);
            QCheckBox* box = MakeCheck(
                kOptionCaptions[at], kOptionNames[at], parent,
                [this, option](bool checked) { m_presenter->SetOption(option, checked); });
            // Options are kept both in m_options, for Sync, and in the focus order.
            m_options[at] = box;
            m_settingsOrder.push_back(box);
            return box;
        }
        case BatchControlKind::NamePreview:
            // The preview takes no focus. It is a plain-text label, read out through its
            // accessible name.
            m_namePreview = new QLabel(parent);
            m_namePreview->setObjectName("LabelNamePreview");
            m_namePreview->setTextFormat(Qt::PlainText);
            return m_namePreview;
        case BatchControlKind::None:
            break;
    }
    return nullptr;
}

QWidget* BatchWindow::BuildGroup(int item, QWidget* page) {
    auto* box = new QGroupBox(page);
    box->setObjectName(QString("FrameItem%1").arg(item));
    box->setProperty("textId", channels::BatchItemFieldOf(item).CaptionId());
    m_captioned.push_back(box);
    auto* grid = new QGridLayout(box);
    grid->setVerticalSpacing(3);
    grid->setColumnStretch(2, 1);
    // The rows of all items are scanned and only this item's rows are kept, in table order. Each
    // one lands on the next free grid row.
    for (const channels::BatchGroupRow& row : channels::BatchGroupRows()) {
        if (row.Item != item) {
            continue;
        }
        const int r = grid->rowCount();
        QLabel* label = row.LabelId != 0 ? MakeLabel(row.LabelId, box) : nullptr;
        QWidget* control = MakeControl(row.First, item, box);
        QWidget* second = MakeControl(row.Second, item, box);
        if (label == nullptr) {
            // With no label, the control spans all three columns.
            grid->addWidget(control, r, 0, 1, 3, Qt::AlignLeft);
        } else if (row.First.Kind == channels::BatchControlKind::NamePreview) {
            // The preview may take two lines: its caption stands at the top beside them.
            label->setObjectName("LabelNamePreviewCaption");
            grid->addWidget(label, r, 0, Qt::AlignTop);
            grid->addWidget(control, r, 1, 1, 2, Qt::AlignLeft | Qt::AlignTop);
        } else if (second == nullptr) {
            grid->addWidget(label, r, 0);
            label->setBuddy(control);
            grid->addWidget(control, r, 1, 1, 2, Qt::AlignLeft);
        } else {
            grid->addWidget(label, r, 0);
            label->setBuddy(control);
            auto* pair = new QHBoxLayout;
            pair->addWidget(control);
            pair->addWidget(second);
            pair->addStretch(1);
            grid->addLayout(pair, r, 1, 1, 2);
        }
    }
    // Groups on row 0 get a stretching empty row below them, so their controls stay at the top
    // when a neighbour is taller.
    if (channels::BatchItemFieldOf(item).Place.Row == 0) {
        grid->setRowStretch(grid->rowCount(), 1);  // the upper row's groups keep to the top
    }
    return box;
}

QWidget* BatchWindow::BuildListCell(int item, QWidget* page) {
    auto* cell = new QWidget(page);
    cell->setObjectName(QString("FrameItem%1").arg(item));
    auto* cellLayout = new QVBoxLayout(cell);
    cellLayout->setContentsMargins(0, 0, 0, 0);
    cellLayout->setSpacing(1);
    // The caption is the buddy label of the list, naming it and giving it a shortcut.
    QLabel* label = MakeLabel(channels::BatchItemFieldOf(item).CaptionId(), cell);
    QComboBox* list = MakeList(item, cell);
    label->setBuddy(list);
    cellLayout->addWidget(label);
    cellLayout->addWidget(list, 0, Qt::AlignLeft);
    return cell;
}

QCheckBox* BatchWindow::BuildValueCheck(int item, QWidget* page) {
    QCheckBox* box = MakeCheck(
        channels::BatchItemFieldOf(item).CaptionId(), QString("CheckValue%1").arg(item), page,
        [this, item](bool checked) { m_presenter->SetValueChecked(item, checked); });
    m_valueChecks[static_cast<std::size_t>(item)] = box;
    m_settingsOrder.push_back(box);
    return box;
}

QWidget* BatchWindow::BuildSettingsPage() {
    auto* page = new QWidget(this);
    page->setObjectName("PageSettings");
    QLayout* rangeRow = BuildRangeRow(page);

    // Each item's editor at its place: the groups in a grid, the option lists under their names,
    // then the check boxes. Built in item order, which is the focus order after the range.
    auto* editors = new QGridLayout;
    editors->setHorizontalSpacing(8);
    auto* lists = new QGridLayout;
    lists->setHorizontalSpacing(12);
    lists->setVerticalSpacing(2);
    auto* checks = new QGridLayout;
    checks->setHorizontalSpacing(12);
    // BatchItemFields gives each item's editor kind and grid place, and the items are built in its
    // order.
    for (const channels::BatchItemField& field : channels::BatchItemFields()) {
        const channels::BatchPlace& place = field.Place;
        QWidget* editor = nullptr;
        switch (field.Editor) {
            case channels::BatchEditor::Group:
                editor = BuildGroup(field.Item, page);
                editors->addWidget(editor, place.Row, place.Column);
                break;
            case channels::BatchEditor::List:
                editor = BuildListCell(field.Item, page);
                lists->addWidget(editor, place.Row, place.Column);
                break;
            case channels::BatchEditor::Check:
                editor = BuildValueCheck(field.Item, page);
                checks->addWidget(editor, place.Row, place.Column, Qt::AlignLeft);
                break;
        }
        // A hidden editor keeps its place: the dialog keeps its size as items come and go.
        QSizePolicy policy = editor->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        editor->setSizePolicy(policy);
        // m_editors, indexed by item, is what Sync shows and hides as items are selected.
        m_editors[static_cast<std::size_t>(field.Item)] = editor;
    }
    auto* options = new QGroupBox(page);
    options->setObjectName("FrameOptions");
    auto* optionsLayout = new QVBoxLayout(options);
    optionsLayout->addLayout(lists);
    optionsLayout->addSpacing(4);
    optionsLayout->addLayout(checks);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(rangeRow);
    layout->addLayout(editors);
    layout->addWidget(options);
    layout->addStretch(1);
    return page;
}

QWidget* BatchWindow::BuildItemPage() {
    auto* page = new QWidget(this);
    page->setObjectName("PageItems");
    m_hint = MakeLabel(msg::BatchItemsHint, page);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(10);
    // The rows per column round up. With 10 items in 3 columns there are 4 rows, and item i goes
    // to row i % rows, column i / rows.
    constexpr int rows = (channels::kBatchItemCount + kItemColumns - 1) / kItemColumns;
    for (int item = 0; item < channels::kBatchItemCount; ++item) {
        QCheckBox* box =
            MakeCheck(channels::kMsgBatchItemFirst + item, QString("CheckItem%1").arg(item), page,
                      [this, item](bool checked) { m_presenter->SetItem(item, checked); });
        m_itemChecks[static_cast<std::size_t>(item)] = box;
        m_itemOrder.push_back(box);
        grid->addWidget(box, item % rows, item / rows, Qt::AlignLeft);
    }
    m_selectAll = new QPushButton(page);
    m_selectAll->setObjectName("CommandSelectAll");
    m_selectNone = new QPushButton(page);
    m_selectNone->setObjectName("CommandSelectNone");
    for (QPushButton* button : {m_selectAll, m_selectNone}) {
        // Not auto-default, like the bottom buttons. These get the event filter through
        // m_itemOrder, so Enter on one of them clicks it.
        button->setAutoDefault(false);
        m_itemOrder.push_back(button);
    }
    connect(m_selectAll, &QPushButton::clicked, this, [this] {
        // Changing the selection shows or hides editors, which Sync applies.
        m_presenter->SelectAll();
        Sync();
    });
    connect(m_selectNone, &QPushButton::clicked, this, [this] {
        m_presenter->SelectNone();
        Sync();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_selectAll);
    buttons->addWidget(m_selectNone);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_hint);
    layout->addSpacing(8);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    layout->addStretch(1);
    return page;
}

// ---- texts and drawing ----------------------------------------------------------------------

void BatchWindow::ApplyTexts() {
    // Each caption is set from its textId property according to the widget's type. QAbstractButton
    // covers the check boxes and radio buttons, and QGroupBox takes the text as its title.
    setWindowTitle(Text(msg::BatchCaption));
    for (QWidget* control : m_captioned) {
        const QString text = Text(control->property("textId").toInt());
        if (auto* label = qobject_cast<QLabel*>(control)) {
            label->setText(text);
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            button->setText(text);
        } else if (auto* box = qobject_cast<QGroupBox*>(control)) {
            box->setTitle(text);
        }
    }
    for (int c = 0; c < kBatchChoiceCount; ++c) {
        const auto choice = static_cast<BatchChoice>(c);
        QComboBox* list = Choice(choice);
        // The blocker keeps clear and addItem from emitting signals. Sync at the end restores each
        // choice's index.
        const QSignalBlocker block(list);
        list->clear();
        for (int id : channels::BatchChoiceEntries(choice)) {
            list->addItem(Text(id));
        }
    }
    for (auto& shown : m_listShown) {
        shown.clear();  // refilled in the language in force
    }
    // Set directly, because these buttons are not in m_captioned.
    m_selectAll->setText(Text(msg::BatchSelectAll));
    m_selectNone->setText(Text(msg::BatchSelectNone));
    m_applyButton->setText(Text(msg::BatchApply));
    m_closeButton->setText(Text(msg::BatchClose));
    NameBuddies(*this);
    // After the buddies: each value list is named after its item (the tone lists after their group
    // and label), as the grid names a column, so a screen reader says which item it sets.
    for (int item = 0; item < channels::kBatchItemCount; ++item) {
        if (QComboBox* list = m_lists[static_cast<std::size_t>(item)]) {
            QString name = Text(channels::kMsgBatchItemFirst + item);
            if (item == channels::kBatchRxTone || item == channels::kBatchTxTone) {
                name += ", " + Text(msg::BatchStartTone);
            }
            list->setAccessibleName(name);
        }
    }
    // The range's boxes: the first goes by the option before it, the second by "to".
    Box(BatchBox::RangeFrom)->setAccessibleName(NameFromCaption(Text(msg::BatchChannelRange)));
    Box(BatchBox::RangeTo)->setAccessibleName(NameFromCaption(Text(msg::BatchRangeTo)));
    // Room for the widest preview, so that the dialog keeps its width as names are typed.
    const QString line =
        Text(msg::BatchNamePreviewChannel).arg(static_cast<int>(model::kMaxMemoryChannel));
    const QFontMetrics metrics = m_namePreview->fontMetrics();
    int widest = 0;
    for (const QString& name :
         {QStringLiteral("WWWWW"), QStringLiteral("MMMMM"), Text(msg::BatchNameBlank)}) {
        widest = std::max(widest, metrics.horizontalAdvance(QString(line).arg(name)));
    }
    m_namePreview->setMinimumWidth(widest);
    // Sync refreshes the page button's text and the summary, which depend on the language too.
    Sync();
}

QLineEdit* BatchWindow::Box(BatchBox box) const {
    return m_boxes[Index(box)];
}

QComboBox* BatchWindow::Choice(BatchChoice choice) const {
    return m_choices[Index(choice)];
}

QComboBox* BatchWindow::List(int item) const {
    // Out-of-range items give nullptr, and so do items whose editor is not a list.
    return item >= 0 && item < channels::kBatchItemCount ? m_lists[static_cast<std::size_t>(item)]
                                                         : nullptr;
}

QCheckBox* BatchWindow::ValueCheck(int item) const {
    return item >= 0 && item < channels::kBatchItemCount
               ? m_valueChecks[static_cast<std::size_t>(item)]
               : nullptr;
}

void BatchWindow::Sync() {
    // m_busy stays raised for the whole refresh, so handlers ignore anything the updates below
    // trigger.
    BusyScope busy(m_busy);
    const BatchInputs& in = m_presenter->Inputs();
    const bool selectionPage = m_presenter->SelectionPage();
    m_pages->setCurrentIndex(selectionPage ? 1 : 0);
    m_pageButton->setText(Text(m_presenter->PageButtonId()));

    for (int b = 0; b < kBatchBoxCount; ++b) {
        const auto box = static_cast<BatchBox>(b);
        QLineEdit* edit = Box(box);
        const QString text = QString::fromStdString(m_presenter->BoxText(box));
        // Text that already matches is left alone, so the box being typed in keeps its cursor and
        // selection.
        if (edit->text() != text) {
            const QSignalBlocker block(edit);
            edit->setText(text);
        }
    }
    for (int c = 0; c < kBatchChoiceCount; ++c) {
        const auto choice = static_cast<BatchChoice>(c);
        const QSignalBlocker block(Choice(choice));
        // The blocker keeps the index change from emitting signals while the presenter's index is
        // shown.
        Choice(choice)->setCurrentIndex(m_presenter->ChoiceIndex(choice));
    }
    {
        const QSignalBlocker blockAll(m_allChannels);
        const QSignalBlocker blockRange(m_range);
        // Both radio buttons are set explicitly under blockers, so exactly one shows as checked
        // whatever the group would do.
        m_allChannels->setChecked(in.AllChannels);
        m_range->setChecked(!in.AllChannels);
    }
    // Each check box set here is blocked while it changes, and it is disabled when enabled is
    // false.
    auto setCheck = [](QCheckBox* box, bool checked, bool enabled = true) {
        const QSignalBlocker block(box);
        box->setChecked(checked);
        box->setEnabled(enabled);
    };
    setCheck(m_deleteOutside, in.DeleteOutside);
    for (int o = 0; o < channels::kBatchOptionCount; ++o) {
        const auto option = static_cast<channels::BatchOption>(o);
        // EncodeRandom is disabled while encode is the same as decode, and the other options stay
        // enabled.
        setCheck(Option(option), m_presenter->OptionChecked(option),
                 option != channels::BatchOption::EncodeRandom || !in.EncodeSameAsDecode);
    }

    for (int item = 0; item < channels::kBatchItemCount; ++item) {
        if (QComboBox* list = List(item)) {
            // m_listShown holds the texts last put into each list. ApplyTexts empties it so that
            // the lists are refilled in the new language.
            SyncComboBox(list, m_listShown[static_cast<std::size_t>(item)],
                         m_presenter->ListEntries(item), m_presenter->ListPositionShown(item),
                         true);
        } else if (QCheckBox* box = ValueCheck(item)) {
            setCheck(box, m_presenter->ValueChecked(item));
        }
    }

    // What each choice leaves to enter.
    const bool range = !in.AllChannels;
    Box(BatchBox::RangeFrom)->setEnabled(range);
    Box(BatchBox::RangeTo)->setEnabled(range);
    // Controls stay in place but are greyed out when their choice leaves them unused. Shift mode
    // enables only the sign and the amount, and Start mode only the start, the step and the
    // direction.
    const bool shift = in.TxMode == BatchTxMode::Shift;
    const bool start = in.TxMode == BatchTxMode::Start;
    Choice(BatchChoice::ShiftSign)->setEnabled(shift);
    Box(BatchBox::Shift)->setEnabled(shift);
    Box(BatchBox::TxStart)->setEnabled(start);
    Box(BatchBox::TxStep)->setEnabled(start);
    Choice(BatchChoice::TxDirection)->setEnabled(start);
    const bool decodeStepped = !in.DecodeRandom;
    List(channels::kBatchRxTone)->setEnabled(decodeStepped);
    Box(BatchBox::DecodeInterval)->setEnabled(decodeStepped);
    Choice(BatchChoice::DecodeDirection)->setEnabled(decodeStepped);
    // Encode is stepped only when neither same-as-decode nor random is ticked.
    const bool encodeStepped = !in.EncodeSameAsDecode && !in.EncodeRandom;
    List(channels::kBatchTxTone)->setEnabled(encodeStepped);
    Box(BatchBox::EncodeInterval)->setEnabled(encodeStepped);
    Choice(BatchChoice::EncodeDirection)->setEnabled(encodeStepped);
    const bool numbered = in.NameMode == BatchNameMode::Numbered;
    Box(BatchBox::NameStart)->setEnabled(numbered);
    Box(BatchBox::NameStep)->setEnabled(numbered);
    Choice(BatchChoice::NameDirection)->setEnabled(numbered);

    for (int item = 0; item < channels::kBatchItemCount; ++item) {
        const bool selected = m_presenter->ItemSelected(item);
        // Hidden editors keep their space, so showing and hiding them does not resize the dialog.
        m_editors[static_cast<std::size_t>(item)]->setVisible(selected);
        setCheck(ItemCheck(item), selected);
    }
    SyncPreview();
}

void BatchWindow::SyncPreview() {
    // OnBoxEdited and BoxKey call this alone instead of the full Sync, so the summary and preview
    // follow every keystroke.
    const QString summary = QString::fromStdString(m_presenter->ApplySummary(StdText));
    m_summary->setText(summary);
    m_summary->setAccessibleName(summary);
    const QString preview = QString::fromStdString(m_presenter->NamePreview(StdText));
    m_namePreview->setText(preview);
    // Read out under the caption that stands beside it.
    m_namePreview->setAccessibleName(
        FilledText(msg::BatchNamePreviewRead,
                   {QString(preview).replace(QLatin1Char('\n'), QStringLiteral("; "))}));
}

// ---- input ----------------------------------------------------------------------------------

int BatchWindow::BoxOf(const QObject* object) const {
    // The index of the box, or −1 when object is none of the boxes (null included). The index
    // doubles as the BatchBox value.
    const auto it = std::find(m_boxes.begin(), m_boxes.end(), object);
    return it == m_boxes.end() ? -1 : static_cast<int>(it - m_boxes.begin());
}

void BatchWindow::OnBoxEdited(BatchBox box, const QString& text) {
    // Edits made while an update runs are left to that update.
    if (m_busy > 0) {
        return;
    }
    BusyScope busy(m_busy);
    m_presenter->SetBoxText(box, text.toStdString());
    QLineEdit* edit = Box(box);
    const QString shown = QString::fromStdString(m_presenter->BoxText(box));
    // The presenter may rewrite what was typed. When its text differs, the box shows it and the
    // cursor moves back by the difference in length; if typing a ninth character is cut back to
    // eight, the cursor goes from 9 to 8.
    if (shown != text) {
        const int cursor = edit->cursorPosition() - static_cast<int>(text.size() - shown.size());
        edit->setText(shown);
        // The clamp keeps the cursor between 0 and the new text's length.
        edit->setCursorPosition(std::clamp(cursor, 0, static_cast<int>(shown.size())));
    }
    SyncPreview();
}

void BatchWindow::NormalizeBox(BatchBox box) {
    {
        BusyScope busy(m_busy);
        m_presenter->NormalizeBox(box);
    }
    // Normalising one box may change others, so the full Sync follows.
    Sync();
}

bool BatchWindow::BoxKey(BatchBox box, QKeyEvent* key) {
    if (IsClipboardKey(key) || IsWideCharacter(key)) {
        // Clipboard keys and the keys IsWideCharacter reports are consumed and never reach the
        // box.
        return true;
    }
    if ((key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) != 0) {
        return false;  // a shortcut (such as Alt+A for Apply) or the line edit's own keys
    }
    if (IsEnter(key)) {
        {
            BusyScope busy(m_busy);
            // Enter goes to the presenter, every control is refreshed, and then focus moves to the
            // next enabled, visible control.
            m_presenter->BoxKey(box, channels::kKeyEnter);
        }
        Sync();
        FocusNextAfter(Box(box));
        return true;
    }
    const QChar typed = PrintableOf(key->text());
    if (typed.isNull()) {
        return false;  // Backspace, Delete and the cursor keys edit the box as usual
    }
    BusyScope busy(m_busy);
    // The callback stores the text and returns the presenter's version. Whether the key is
    // consumed is TypeIntoBox's result.
    const bool taken = TypeIntoBox(*Box(box), typed, [this, box](const QString& text) {
        m_presenter->SetBoxText(box, text.toStdString());
        return QString::fromStdString(m_presenter->BoxText(box));
    });
    SyncPreview();
    return taken;
}

std::vector<QWidget*> BatchWindow::FocusChain() const {
    // Only the page in view gives its controls, followed by the three bottom buttons.
    std::vector<QWidget*> chain = m_presenter->SelectionPage() ? m_itemOrder : m_settingsOrder;
    chain.push_back(m_pageButton);
    chain.push_back(m_applyButton);
    chain.push_back(m_closeButton);
    return chain;
}

void BatchWindow::FocusNextAfter(QWidget* control) {
    const std::vector<QWidget*> chain = FocusChain();
    const auto it = std::find(chain.begin(), chain.end(), control);
    if (it == chain.end()) {
        return;
    }
    const auto start = static_cast<std::size_t>(it - chain.begin());
    // Walks the chain around from the control after the given one and skips controls that are
    // disabled or hidden. If nothing else qualifies, the focus stays where it is. A control
    // outside the current page's chain is ignored.
    for (std::size_t step = 1; step < chain.size(); ++step) {
        QWidget* next = chain[(start + step) % chain.size()];
        if (next->isEnabled() && next->isVisibleTo(this)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void BatchWindow::TogglePage() {
    m_presenter->TogglePage();
    Sync();
    // Focus returns to the page button, because the control that had it may now be on the hidden
    // page.
    m_pageButton->setFocus(Qt::TabFocusReason);
}

void BatchWindow::Apply() {
    // A box still being typed in is taken as it would be on leaving it.
    if (const int box = BoxOf(QApplication::focusWidget()); box >= 0) {
        BusyScope busy(m_busy);
        m_presenter->NormalizeBox(static_cast<BatchBox>(box));
    }
    {
        BusyScope busy(m_busy);
        // Apply uses the random source given at construction. Sync then shows the changed inputs,
        // and Applied lets the caller respond.
        m_presenter->Apply(m_random);
    }
    Sync();
    emit Applied();
}

bool BatchWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // box is −1 for every watched object except the boxes.
    const int box = BoxOf(watched);
    if (type == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (box >= 0) {
            return BoxKey(static_cast<BatchBox>(box), key);
        }
        // Enter on a button clicks it and elsewhere moves to the next control. It is always
        // consumed, so it never reaches the dialog's default-button handling.
        if (IsEnter(key)) {
            if (auto* button = qobject_cast<QPushButton*>(watched)) {
                button->click();
            } else {
                FocusNextAfter(static_cast<QWidget*>(watched));
            }
            return true;
        }
        return false;
    }
    // Losing focus normalises the box unless an update is running, and the event still passes on.
    if (box >= 0 && type == QEvent::FocusOut && m_busy == 0) {
        NormalizeBox(static_cast<BatchBox>(box));
        return false;
    }
    if (box >= 0 && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                     type == QEvent::MouseButtonDblClick)) {
        // No context menu and no middle-button paste in the boxes.
        const auto button = static_cast<QMouseEvent*>(event)->button();
        // Right and middle clicks are swallowed, and left clicks pass.
        return button == Qt::RightButton || button == Qt::MiddleButton;
    }
    return QDialog::eventFilter(watched, event);
}

void RunBatchWindow(QWidget* parent, channels::ChannelContext& ctx, channels::BatchFlags& flags,
                    const std::filesystem::path& batchFile, const std::function<void()>& applied) {
    // The dialog lives on the stack for its modal run. When applied is set, it is called on each
    // Apply, and the connection ends with the dialog.
    BatchWindow dialog(ctx, flags, batchFile, parent);
    if (applied) {
        QObject::connect(&dialog, &BatchWindow::Applied, &dialog, applied);
    }
    dialog.exec();
}

}  // namespace veloran::ui
