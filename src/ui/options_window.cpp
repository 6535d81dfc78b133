/*
 * Builds the options screen from the OptFields schema: a combo box or check box for each field, a
 * label where the field shows one, and a row of one-character line edits for the power-on text.
 * Each user action goes to the OptionsPresenter inside a BusyScope. Afterwards Sync redraws every
 * control from the presenter's state, with signals blocked. Handlers return early while m_busy is
 * non-zero, so redraws are not taken for input. Key presses in the power-on boxes go through
 * eventFilter to PowerOnKey, which turns them into key codes for the presenter and then moves the
 * focus as the presenter asks.
 */
#include "ui/options_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "codec/message_ids.h"
#include "shell/lang_text.h"
#include "shell/main_window_state.h"
#include "ui/channel_text_box.h"
#include "ui/list_sync.h"
#include "ui/main_window.h"
#include "ui/ui_text.h"

namespace veloran::ui {

using features::ControlKind;
using features::KeyAction;
using features::OptField;
using F = features::OptField;

namespace {

/// The grid of lists has four columns, each list under its label.
constexpr int kGridColumns = 4;
/// The screen's parts, as the field schema places the fields.
constexpr int kGridPart = 0;
// FieldsInPart uses these part numbers to pick the grid fields and the check-box row.
constexpr int kCheckPart = 1;

std::size_t Index(OptField field) {
    // The field's enum value is the slot in m_controls, m_labels and m_shown, so each array must
    // cover every OptField value.
    return static_cast<std::size_t>(field);
}

bool IsEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

}  // namespace

OptionsWindow::OptionsWindow(channels::ChannelContext& ctx, std::string curModel, QWidget* parent)
    : QWidget(parent), m_ctx(ctx) {
    setObjectName(Str(shell::kScreenOptFeatures));
    {
        BusyScope busy(m_busy);
        m_presenter = std::make_unique<features::OptionsPresenter>(ctx, std::move(curModel));
    }
    // The presenter took the channel context's hook; the window redraws after it re-selected.
    ctx.OpenFeatureScreen = [this] {
        {
            BusyScope busy(m_busy);
            m_presenter->ReshowByCh();
        }
        // Redraws after the busy scope closes, the same order every handler below keeps.
        Sync();
    };

    // Only List and Check fields get a control here. Text fields are entered through the power-on
    // boxes created further down.
    for (const auto& def : features::OptFields()) {
        const std::size_t i = Index(def.Field);
        if (def.Control == ControlKind::List) {
            auto* box = new QComboBox(this);
            box->setObjectName(QStringLiteral("Combo") + Str(def.Name));
            box->setMaxVisibleItems(20);
            box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            const OptField field = def.Field;
            // activated, unlike currentIndexChanged, fires only for a user's choice, and also when
            // the same entry is chosen again; Sync's own index changes do not come through here.
            connect(box, &QComboBox::activated, this, [this, field](int index) {
                if (m_busy != 0) {
                    return;
                }
                {
                    BusyScope busy(m_busy);
                    m_presenter->ChooseEntry(field, index);
                }
                Sync();
            });
            m_controls[i] = box;
        } else if (def.Control == ControlKind::Check) {
            auto* box = new QCheckBox(this);
            box->setObjectName(QStringLiteral("Check") + Str(def.Name));
            const OptField field = def.Field;
            // clicked is not sent by setChecked, so Sync's redraw of a check box never reaches
            // ClickCheck.
            connect(box, &QCheckBox::clicked, this, [this, field](bool checked) {
                if (m_busy != 0) {
                    return;
                }
                {
                    BusyScope busy(m_busy);
                    m_presenter->ClickCheck(field, checked);
                }
                Sync();
            });
            m_controls[i] = box;
        }
        if (def.Control == ControlKind::List || def.Control == ControlKind::Text) {
            // The text number is kept as a property so that ApplyTexts can relabel the field in a
            // new language. For a Text field this buddy is a null control; it is re-pointed to the
            // first power-on box when the grid is laid out.
            if (const int textId = def.ShownLabelId(); textId != 0) {
                auto* label = new QLabel(this);
                label->setProperty("textId", textId);
                label->setBuddy(m_controls[i]);
                m_labels[i] = label;
            }
        }
        // Unoffered fields stay hidden for good: Sync changes visibility only for offered fields.
        if (!def.Offered()) {
            // Kept for drawing and storing only.
            for (QWidget* widget : {m_controls[i], static_cast<QWidget*>(m_labels[i])}) {
                if (widget != nullptr) {
                    widget->hide();
                }
            }
        }
    }

    const QFontMetrics metrics = fontMetrics();
    auto* textRow = new QHBoxLayout;
    textRow->setSpacing(3);
    for (int b = 0; b < features::kPowerOnBoxes; ++b) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QString("TextPowerOnText%1").arg(b));
        box->setAlignment(Qt::AlignCenter);
        box->setMaxLength(1);
        // Each box holds one character, and its width is two W's plus 12 pixels.
        box->setFixedWidth(metrics.horizontalAdvance("WW") + 12);
        box->setContextMenuPolicy(Qt::NoContextMenu);
        box->setAcceptDrops(false);
        box->setDragEnabled(false);
        // Same pattern as the lists: ignored while busy, stored under a busy scope, then the whole
        // screen is redrawn.
        connect(box, &QLineEdit::textEdited, this, [this, b](const QString& text) {
            if (m_busy != 0) {
                return;
            }
            {
                BusyScope busy(m_busy);
                m_presenter->SetPowerOnBox(b, text.toStdString());
            }
            Sync();
        });
        m_powerOn[static_cast<std::size_t>(b)] = box;
        textRow->addWidget(box);
    }
    textRow->addStretch(1);

    // The offered lists sit in the grid row by row, each under its label, in the order of their
    // places; the power-on text fills the rest of its row. The check boxes follow in a row.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(2);
    for (int c = 0; c < kGridColumns; ++c) {
        grid->setColumnStretch(c, 1);
    }
    int cell = 0;
    // Each grid cell takes two grid rows, the label above its control. Cell 5 lands in row (5/4)*2
    // = 2, column 1. A Text field spans the rest of its row: at column 1 it spans 3, so cell goes
    // from 5 to 8 and the next field starts at row 4, column 0.
    for (const features::OptFieldDef* def : FieldsInPart(features::OptFields(), kGridPart)) {
        const std::size_t i = Index(def->Field);
        const int row = (cell / kGridColumns) * 2;
        const int column = cell % kGridColumns;
        const int span = def->Control == ControlKind::Text ? kGridColumns - column : 1;
        if (m_labels[i] != nullptr) {
            grid->addWidget(m_labels[i], row, column, 1, span);
        }
        if (def->Control == ControlKind::Text) {
            grid->addLayout(textRow, row + 1, column, 1, span);
            // All power-on boxes enter the focus order at the Text field's place in the grid.
            m_focusOrder.insert(m_focusOrder.end(), m_powerOn.begin(), m_powerOn.end());
            if (m_labels[i] != nullptr) {
                m_labels[i]->setBuddy(m_powerOn.front());
            }
        } else {
            grid->addWidget(m_controls[i], row + 1, column);
            m_focusOrder.push_back(m_controls[i]);
        }
        cell += span;
    }

    auto* checks = new QHBoxLayout;
    // Check boxes are placed in schema order, after the grid in the focus order.
    for (const features::OptFieldDef* def : FieldsInPart(features::OptFields(), kCheckPart)) {
        QWidget* box = m_controls[Index(def->Field)];
        checks->addWidget(box);
        m_focusOrder.push_back(box);
    }
    checks->addStretch(1);

    const HelpCloseRow buttons =
        MakeHelpCloseRow(*this, [this] { emit HelpRequested(HelpTopic()); });
    m_helpButton = buttons.Help;
    m_closeButton = buttons.Close;

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(6);
    layout->addLayout(checks);
    layout->addStretch(1);
    layout->addLayout(buttons.Layout);

    // Focus order: the grid row by row (the power-on text in its place), the check boxes, Help
    // and Close.
    m_focusOrder.push_back(m_helpButton);
    m_focusOrder.push_back(m_closeButton);
    // Tab follows the same list that FocusNextAfter walks for Enter.
    ChainTabOrder(m_focusOrder, this);

    // ApplyTexts ends with Sync, so this is the screen's first drawing.
    ApplyTexts();
}

OptionsWindow::~OptionsWindow() {
    ReleaseControls(*this);
    ++m_busy;             // nothing the controls send while going is the user's
    m_presenter.reset();  // removes the channel context's hook
}

QComboBox* OptionsWindow::List(OptField field) const {
    // Null when the field's control is not a combo box.
    return qobject_cast<QComboBox*>(m_controls[Index(field)]);
}

QCheckBox* OptionsWindow::Check(OptField field) const {
    return qobject_cast<QCheckBox*>(m_controls[Index(field)]);
}

QLabel* OptionsWindow::Label(OptField field) const {
    return m_labels[Index(field)];
}

void OptionsWindow::ApplyTexts() {
    setWindowTitle(Text(msg::OptCaption));
    for (const auto& def : features::OptFields()) {
        const std::size_t i = Index(def.Field);
        if (QLabel* label = m_labels[i]) {
            label->setText(Text(label->property("textId").toInt()));
        }
        // Check boxes carry their own caption; they have no separate label.
        if (auto* box = qobject_cast<QCheckBox*>(m_controls[i])) {
            box->setText(Text(def.LabelId));
        }
        m_shown[i].clear();  // the lists are refilled in the language in force
    }
    // The power-on text's label names its first box; every box is named after it and its place.
    const std::string powerOn = StdText(features::OptFieldOf(F::PowerOnText).ShownLabelId());
    // Each box is named from the power-on label's text and its position counted from 1, so box b =
    // 0 gets "1".
    for (int b = 0; b < features::kPowerOnBoxes; ++b) {
        m_powerOn[static_cast<std::size_t>(b)]->setAccessibleName(Str(
            shell::FillArgs(StdText(msg::OptPowerOnBoxName), {powerOn, std::to_string(b + 1)})));
    }
    m_helpButton->setText(Text(msg::ButtonHelp));
    m_closeButton->setText(Text(msg::ButtonClose));
    // Redraws the lists, whose shown entries were just cleared, in the new language.
    Sync();
}

void OptionsWindow::Reload(std::string curModel) {
    {
        BusyScope busy(m_busy);
        m_presenter->Reload(std::move(curModel));
    }
    Sync();
}

void OptionsWindow::Reload() {
    // Takes the model name from the channel context's data.
    Reload(m_ctx.Data->ModelInfo.ModelName.Text());
}

// ---- drawing the presenter's state --------------------------------------------------------------

void OptionsWindow::SyncList(OptField field) {
    // A static cast: only called for List fields. m_shown holds what each list currently shows, so
    // SyncComboBox can compare it with the presenter's entries.
    auto* box = static_cast<QComboBox*>(m_controls[Index(field)]);
    const features::ControlState& state = m_presenter->State(field);
    SyncComboBox(box, m_shown[Index(field)], state.Entries, state.Selected, state.Enabled);
}

void OptionsWindow::Sync() {
    // The whole redraw runs busy. Check boxes are set with signals blocked, and power-on boxes are
    // set only when their text differs, so their cursor and selection stay.
    BusyScope busy(m_busy);
    for (const auto& def : features::OptFields()) {
        const std::size_t i = Index(def.Field);
        const features::ControlState& state = m_presenter->State(def.Field);
        if (def.Control == ControlKind::List) {
            SyncList(def.Field);
        } else if (def.Control == ControlKind::Check) {
            auto* box = static_cast<QCheckBox*>(m_controls[i]);
            const QSignalBlocker block(box);
            box->setChecked(state.Checked);
            box->setEnabled(state.Enabled);
        }
        // Fields that are not offered are skipped, so the hide done in the constructor holds.
        if (def.Offered() && m_controls[i] != nullptr) {
            // Only the display mode option list comes and goes; its label goes with it.
            m_controls[i]->setVisible(state.Visible);
            if (m_labels[i] != nullptr) {
                m_labels[i]->setVisible(state.Visible);
            }
        }
    }
    for (int b = 0; b < features::kPowerOnBoxes; ++b) {
        QLineEdit* box = m_powerOn[static_cast<std::size_t>(b)];
        const QString text = QString::fromStdString(m_presenter->PowerOnBox(b));
        if (box->text() != text) {
            const QSignalBlocker block(box);
            box->setText(text);
        }
    }
}

// ---- input ------------------------------------------------------------------------------------

int OptionsWindow::PowerOnBoxOf(QObject* object) const {
    // Returns -1 for any object that is not a power-on box.
    const auto it = std::find(m_powerOn.begin(), m_powerOn.end(), object);
    return it == m_powerOn.end() ? -1 : static_cast<int>(it - m_powerOn.begin());
}

void OptionsWindow::FocusNextAfter(QWidget* control) {
    const auto it = std::find(m_focusOrder.begin(), m_focusOrder.end(), control);
    if (it == m_focusOrder.end()) {
        return;
    }
    const auto start = static_cast<std::size_t>(it - m_focusOrder.begin());
    // Steps through every other control once and wraps past the end. Disabled or hidden controls
    // are skipped; isVisibleTo(this) keeps the test working while the window itself is hidden.
    // When none qualifies, the focus stays where it is.
    for (std::size_t step = 1; step < m_focusOrder.size(); ++step) {
        QWidget* next = m_focusOrder[(start + step) % m_focusOrder.size()];
        if (next->isEnabled() && next->isVisibleTo(this)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

bool OptionsWindow::PowerOnKey(int box, QKeyEvent* key) {
    if (IsClipboardKey(key) || IsWideCharacter(key)) {
        return true;
    }
    // Enter, Backspace and typed characters become key codes for the presenter. Once mapped, the
    // key is always consumed, so the box never edits itself and shows only what Sync writes into
    // it.
    char32_t code = 0;
    if (IsEnter(key)) {
        code = channels::kKeyEnter;
    } else if (key->key() == Qt::Key_Backspace) {
        code = channels::kKeyBackspace;
    } else if (const QChar typed = TypedCharOf(key); !typed.isNull()) {
        code = typed.unicode();
    } else {
        return false;  // Tab, arrows and the like keep their usual meaning
    }
    KeyAction action = KeyAction::Discarded;
    {
        BusyScope busy(m_busy);
        action = m_presenter->PowerOnKey(box, code);
    }
    Sync();
    // The presenter names the box to focus. A value outside 0..kPowerOnBoxes-1, such as -1, sends
    // the focus to the first enabled, visible control after the last box.
    if (action == KeyAction::NextControl) {
        const int focus = m_presenter->FocusedPowerOnBox();
        if (focus >= 0 && focus < features::kPowerOnBoxes) {
            m_powerOn[static_cast<std::size_t>(focus)]->setFocus(Qt::TabFocusReason);
        } else {
            FocusNextAfter(m_powerOn.back());
        }
    }
    return true;
}

bool OptionsWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // A power-on box hands every key press to PowerOnKey, Enter included.
        if (const int box = PowerOnBoxOf(watched); box >= 0) {
            return PowerOnKey(box, key);
        }
        // Enter in any other watched control moves the focus on, except on Help and Close, where
        // the key passes.
        if (IsEnter(key) && watched != m_helpButton && watched != m_closeButton) {
            FocusNextAfter(static_cast<QWidget*>(watched));
            return true;
        }
        return false;
    }
    if (type == QEvent::FocusIn && PowerOnBoxOf(watched) >= 0) {
        // Entering a box selects its character, however the box was entered (a click places the
        // cursor after the focus arrives, hence the deferred selection).
        auto* box = static_cast<QLineEdit*>(watched);
        // The box is the timer's context object, so the selection is dropped if the box is
        // destroyed first. Returning false lets the box handle the focus event as usual.
        QTimer::singleShot(0, box, &QLineEdit::selectAll);
        return false;
    }
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
         type == QEvent::MouseButtonDblClick) &&
        PowerOnBoxOf(watched) >= 0) {
        // No context menu and no middle-button paste in the text boxes.
        const auto button = static_cast<QMouseEvent*>(event)->button();
        // Right and middle presses, releases and double clicks are consumed; left clicks pass to
        // the box.
        return button == Qt::RightButton || button == Qt::MiddleButton;
    }
    return QWidget::eventFilter(watched, event);
}

OptionsWindow* ShowOptionsWindow(MainWindow& window, channels::ChannelContext& ctx,
                                 const std::string& curModel) {
    // The factory captures ctx and curModel by reference; the constructor takes the model name as
    // its own string.
    return ShowEditorScreen<OptionsWindow>(window, shell::kScreenOptFeatures,
                                           [&] { return new OptionsWindow(ctx, curModel); });
}

}  // namespace veloran::ui
