/*
 * Edits one channel of the document through channels::ChannelDialogPresenter: a channel selector,
 * receive and transmit frequency boxes, one-letter name boxes, an ID code box, ten option lists
 * and seven check boxes, all drawn from the presenter by Sync. Every user action follows one path:
 * it is handed to the presenter inside a BusyScope, then Sync redraws every control with its
 * signals blocked, so the presenter alone decides what is shown. The Adapter, registered with the
 * context after the presenter, calls Sync whenever the channels change from elsewhere. Keys and
 * focus changes of watched controls arrive in eventFilter, where Enter or losing the focus
 * "leaves" a field, which makes the presenter store it.
 */
#include "ui/channel_dialog_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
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
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>
#include <algorithm>

#include "codec/message_ids.h"
#include "shell/main_window_state.h"
#include "ui/accessible_names.h"
#include "ui/channel_text_box.h"
#include "ui/list_sync.h"
#include "ui/ui_text.h"

namespace veloran::ui {

using channels::DialogCheck;
using channels::DialogField;
using channels::DialogList;

/// Registered after the presenter, so the presenter has re-read its channel when this is told.
class ChannelDialogWindow::Adapter final : public channels::ChannelView {
  public:
    // Registers itself with the context for as long as it lives, so channel changes made outside
    // this window redraw it.
    Adapter(ChannelDialogWindow& window, channels::ChannelContext& ctx)
        : m_window(window), m_ctx(ctx) {
        m_ctx.AddView(this);
    }
    // Unregisters so the context can no longer call into a destroyed window; the window's
    // destructor resets the adapter before the presenter.
    ~Adapter() override { m_ctx.RemoveView(this); }
    Adapter(const Adapter&) = delete;
    Adapter& operator=(const Adapter&) = delete;

    // Every notification ignores its row or flag argument and redraws the whole window from the
    // presenter's state.
    void ChannelRowChanged(int) override { m_window.Sync(); }
    void ChannelsChanged() override { m_window.Sync(); }
    void UseOffsetChanged(bool) override { m_window.Sync(); }
    void EditRowChanged(int, bool) override { m_window.Sync(); }
    void AutoDialMemoriesChanged() override { m_window.Sync(); }

  private:
    ChannelDialogWindow& m_window;
    channels::ChannelContext& m_ctx;
};

namespace {

// Object name of the list for DialogList value i; the constructor pairs names and lists by index,
// so this keeps that enum's order.
constexpr std::array<const char*, channels::kDialogListCount> kListNames{
    "ComboRxTone",  "ComboTxTone",   "ComboTxPower", "ComboOptSignal", "ComboPttId",
    "ComboSpacing", "ComboBusyLock", "ComboRevTalk", "ComboAutoDial",  "ComboSignalRelation"};
/// In the order of channels::DialogCheck.
constexpr std::array<const char*, channels::kDialogCheckCount> kCheckNames{
    "CheckScanSkip", "CheckVoiceEncrypt", "CheckTxInhibit", "CheckTalkAround",
    "CheckReverse",  "CheckWhisper",      "CheckCompander"};
/// Room beside a list's longest entry, so that it is never drawn against the arrow.
constexpr int kListTextMargin = 8;

// Clipboard shortcuts and characters above the plain range; the key handlers swallow these so they
// never reach a box.
bool IsRefusedKey(const QKeyEvent* key) {
    return IsClipboardKey(key) || IsWideCharacter(key);
}

// Both the main Return key and the keypad Enter count.
bool IsEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// Caption text id of a field, looked up by the field's enum value.
int FieldLabel(channels::DialogField field) {
    return channels::kDialogFieldLabels[static_cast<std::size_t>(field)];
}

// With no context menu, drops or drags, text reaches the box only through keys, which the event
// filter checks.
QLineEdit* MakeTextBox(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    edit->setAcceptDrops(false);
    edit->setDragEnabled(false);
    return edit;
}

}  // namespace

ChannelDialogWindow::ChannelDialogWindow(channels::ChannelContext& ctx, QWidget* parent)
    : QWidget(parent) {
    setObjectName(Str(shell::kScreenChannelDialog));
    {
        // Built under BusyScope so focus events raised meanwhile are not taken for leaving a
        // field; the presenter is made first so the adapter is registered after it.
        BusyScope busy(m_busy);
        m_dialog = std::make_unique<channels::ChannelDialogPresenter>(ctx);
        m_adapter = std::make_unique<Adapter>(*this, ctx);
    }

    auto label = [this](int textId, QWidget* buddy) {
        auto* caption = new QLabel(this);
        caption->setProperty("textId", textId);
        caption->setBuddy(buddy);
        m_labels.push_back(caption);
        return caption;
    };
    const QFontMetrics metrics = fontMetrics();
    // Room for a sign, three digits, a point and six decimals, plus 16 pixels for the frame.
    const int freWidth = metrics.horizontalAdvance("+000.000000") + 16;

    m_selector = new QComboBox(this);
    m_selector->setObjectName("ComboCH");
    m_selector->setMaxVisibleItems(20);
    for (const auto& entry : m_dialog->SelectorEntries()) {
        m_selector->addItem(QString::fromStdString(entry.Text));
    }
    // activated fires only on a user choice, not on the setCurrentIndex calls in Sync, so
    // redrawing cannot loop back into SelectChannel.
    connect(m_selector, &QComboBox::activated, this, [this](int index) {
        {
            BusyScope busy(m_busy);
            m_dialog->SelectChannel(index);
        }
        Sync();
    });
    auto* top = new QHBoxLayout;
    top->addWidget(label(FieldLabel(DialogField::Channel), m_selector));
    top->addWidget(m_selector);
    top->addStretch(1);

    m_rx = MakeTextBox(this, "TextRxFre");
    m_rx->setFixedWidth(freWidth);
    m_tx = MakeTextBox(this, "TextTxFre");
    m_tx->setFixedWidth(freWidth);
    // Carries no textId and is not in m_labels: Sync sets its caption from the presenter's
    // TxLabelId, which can change with the channel.
    m_txLabel = new QLabel(this);
    m_txLabel->setObjectName("LabelTx");
    m_txLabel->setBuddy(m_tx);
    m_idCode = MakeTextBox(this, "TextIdCode");
    m_idCode->setFixedWidth(metrics.horizontalAdvance("0000000000") + 16);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(3);
    for (int i = 0; i < channels::kDialogNameBoxes; ++i) {
        auto* box = MakeTextBox(this, "TextName");
        // Replaces the common name given by MakeTextBox with TextName0, TextName1, ...
        box->setObjectName(QString("TextName%1").arg(i));
        box->setAlignment(Qt::AlignCenter);
        // Only the starting value; SyncText later sets the length from the presenter's state.
        box->setMaxLength(1);
        box->setFixedWidth(metrics.horizontalAdvance("WW") + 12);
        m_names[static_cast<std::size_t>(i)] = box;
        nameRow->addWidget(box);
    }
    nameRow->addStretch(1);
    // textEdited fires for user edits only, not for setText, so SyncText does not re-enter
    // OnTextEdited; the name boxes are left out because their keys go through NameKey.
    for (QLineEdit* edit : {m_rx, m_tx, m_idCode}) {
        connect(edit, &QLineEdit::textEdited, this,
                [this, edit](const QString& text) { OnTextEdited(edit, text); });
    }
    for (int i = 0; i < channels::kDialogListCount; ++i) {
        auto* box = new QComboBox(this);
        box->setObjectName(kListNames[static_cast<std::size_t>(i)]);
        box->setMaxVisibleItems(20);
        box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        const auto list = static_cast<DialogList>(i);
        connect(box, &QComboBox::activated, this, [this, list](int index) {
            {
                BusyScope busy(m_busy);
                m_dialog->ChooseEntry(list, index);
            }
            Sync();
        });
        m_lists[static_cast<std::size_t>(i)] = box;
    }
    for (int i = 0; i < channels::kDialogCheckCount; ++i) {
        auto* box = new QCheckBox(this);
        box->setObjectName(kCheckNames[static_cast<std::size_t>(i)]);
        const auto check = static_cast<DialogCheck>(i);
        // clicked reports user clicks only; Sync then sets the box to the state the presenter
        // holds, so a click the presenter refuses is undone at once.
        connect(box, &QCheckBox::clicked, this, [this, check](bool checked) {
            {
                BusyScope busy(m_busy);
                m_dialog->ClickCheck(check, checked);
            }
            Sync();
        });
        m_checks[static_cast<std::size_t>(i)] = box;
    }

    // Two label/control column pairs, 0-1 on the left and 2-3 on the right; only the control
    // columns stretch.
    auto* fields = new QGridLayout;
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);
    fields->setHorizontalSpacing(10);
    int row = 0;
    fields->addWidget(label(FieldLabel(DialogField::RxFre), m_rx), row, 0);
    fields->addWidget(m_rx, row++, 1, Qt::AlignLeft);
    fields->addWidget(m_txLabel, row, 0);
    fields->addWidget(m_tx, row++, 1, Qt::AlignLeft);
    fields->addWidget(label(FieldLabel(DialogField::Name), m_names[0]), row, 0);
    fields->addLayout(nameRow, row++, 1);
    fields->addWidget(label(FieldLabel(DialogField::IdCode), m_idCode), row, 0);
    fields->addWidget(m_idCode, row++, 1, Qt::AlignLeft);
    auto addList = [&](DialogList list, int at, int column) {
        const auto index = static_cast<std::size_t>(list);
        fields->addWidget(label(channels::kDialogListLabels[index], m_lists[index]), at, column);
        fields->addWidget(m_lists[index], at, column + 1);
    };
    // The left pair gets these four lists below the text rows, while the right pair starts at row
    // 0, so its six lists sit beside the text fields.
    addList(DialogList::Decode, row++, 0);
    addList(DialogList::Encode, row++, 0);
    addList(DialogList::Power, row++, 0);
    addList(DialogList::OptSignal, row++, 0);
    int right = 0;
    for (DialogList list :
         {DialogList::PttId, DialogList::Spacing, DialogList::BusyLock, DialogList::RevTalkAround,
          DialogList::AutoDial, DialogList::SignalRelation}) {
        addList(list, right++, 2);
    }

    auto* checks = new QGroupBox(this);
    checks->setObjectName("FrameChecks");
    auto* checkGrid = new QGridLayout(checks);
    for (int i = 0; i < channels::kDialogCheckCount; ++i) {
        // Four check boxes per row: for example, check 5 lands in row 1, column 1.
        checkGrid->addWidget(m_checks[static_cast<std::size_t>(i)], i / 4, i % 4);
    }

    // Help emits HelpRequested with this window's topic; the row is built by a shared helper.
    const HelpCloseRow buttons =
        MakeHelpCloseRow(*this, [this] { emit HelpRequested(HelpTopic()); });
    m_helpButton = buttons.Help;
    m_closeButton = buttons.Close;

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(fields);
    layout->addWidget(checks);
    layout->addStretch(1);
    layout->addLayout(buttons.Layout);

    // Focus order: the selector, the fields top to bottom and left to right, the check boxes.
    m_focusOrder = {m_selector, m_rx, m_tx};
    for (QLineEdit* box : m_names) {
        m_focusOrder.push_back(box);
    }
    m_focusOrder.push_back(m_idCode);
    for (DialogList list :
         {DialogList::Decode, DialogList::Encode, DialogList::Power, DialogList::OptSignal,
          DialogList::PttId, DialogList::Spacing, DialogList::BusyLock, DialogList::RevTalkAround,
          DialogList::AutoDial, DialogList::SignalRelation}) {
        m_focusOrder.push_back(List(list));
    }
    for (QCheckBox* box : m_checks) {
        m_focusOrder.push_back(box);
    }
    m_focusOrder.push_back(m_helpButton);
    m_focusOrder.push_back(m_closeButton);
    ChainTabOrder(m_focusOrder, this);

    // Also fits the lists to their texts and draws the first channel.
    ApplyTexts();
}

ChannelDialogWindow::~ChannelDialogWindow() {
    // While the window is being taken down its controls lose the focus and are hidden; that is no
    // edit and must not reach the presenter.
    ReleaseControls(*this);
    // The adapter goes before the presenter, so no late notification can make Sync read a
    // destroyed presenter.
    m_adapter.reset();
    m_dialog.reset();
}

void ChannelDialogWindow::ApplyTexts() {
    setWindowTitle(Text(msg::DialogCaption));
    for (QLabel* caption : m_labels) {
        caption->setText(Text(caption->property("textId").toInt()));
    }
    // Captions follow the order of channels::DialogCheck, the same index as m_checks.
    for (int i = 0; i < channels::kDialogCheckCount; ++i) {
        m_checks[static_cast<std::size_t>(i)]->setText(
            Text(channels::kDialogCheckCaptions[static_cast<std::size_t>(i)]));
    }
    m_helpButton->setText(Text(msg::ButtonHelp));
    m_closeButton->setText(Text(msg::ButtonClose));
    NameBuddies(*this);
    // The name's character boxes, one letter each, go by the name's label.
    for (QLineEdit* box : m_names) {
        box->setAccessibleName(NameFromCaption(Text(FieldLabel(DialogField::Name))));
    }
    // Forgets what each list shows, so the next Sync does not take entries in the old language as
    // still shown.
    for (auto& shown : m_listShown) {
        shown.clear();
    }
    // Widths depend on the texts, so they are refitted after every language change and before the
    // redraw.
    FitLists();
    Sync();
}

// Measures every entry a list can ever hold, not only the ones shown now, so a list's width does
// not change from channel to channel.
void ChannelDialogWindow::FitLists() {
    for (int i = 0; i < channels::kDialogListCount; ++i) {
        QComboBox* box = m_lists[static_cast<std::size_t>(i)];
        const QFontMetrics metrics = box->fontMetrics();
        int widest = 0;
        for (const auto& entry :
             channels::ChannelDialogPresenter::AllEntries(static_cast<DialogList>(i))) {
            widest = std::max(widest, metrics.horizontalAdvance(ShownTextOf(entry)));
        }
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = box->isEditable();
        option.frame = box->hasFrame();
        // The style adds the arrow and frame to the widest text plus the margin, giving the list's
        // minimum width.
        const QSize size = box->style()->sizeFromContents(
            QStyle::CT_ComboBox, &option, QSize(widest + kListTextMargin, metrics.height()), box);
        box->setMinimumWidth(size.width());
    }
}

// ---- drawing the presenter's state --------------------------------------------------------------

void ChannelDialogWindow::SyncText(QLineEdit* edit, const channels::DialogText& state) {
    // Blocked so setText does not emit signals back into the presenter.
    const QSignalBlocker block(edit);
    const QString text = QString::fromStdString(state.Text);
    // Only a real change is written, so the cursor and selection survive while the user types.
    if (edit->text() != text) {
        edit->setText(text);
    }
    // A length of zero or less means no limit from the presenter and falls back to 32767.
    edit->setMaxLength(state.MaxLength > 0 ? state.MaxLength : 32767);
    edit->setEnabled(state.Enabled);
}

void ChannelDialogWindow::SyncList(QComboBox* box, std::vector<channels::ShownText>& shown,
                                   const channels::DialogListState& state) {
    SyncComboBox(box, shown, state.Entries, state.Selected, state.Enabled);
}

void ChannelDialogWindow::Sync() {
    // Busy while redrawing, so focus lost when a control is disabled is not taken for leaving it.
    BusyScope busy(m_busy);
    {
        const QSignalBlocker block(m_selector);
        m_selector->setCurrentIndex(m_dialog->SelectorPosition());
    }
    SyncText(m_rx, m_dialog->Rx());
    SyncText(m_tx, m_dialog->Tx());
    m_txLabel->setText(Text(m_dialog->TxLabelId()));
    // The transmit box's accessible name follows its caption, which changes with the presenter's
    // TxLabelId.
    m_tx->setAccessibleName(NameFromCaption(m_txLabel->text()));
    for (int i = 0; i < channels::kDialogNameBoxes; ++i) {
        SyncText(m_names[static_cast<std::size_t>(i)], m_dialog->NameBox(i));
    }
    SyncText(m_idCode, m_dialog->IdCode());
    for (int i = 0; i < channels::kDialogListCount; ++i) {
        const auto index = static_cast<std::size_t>(i);
        SyncList(m_lists[index], m_listShown[index], m_dialog->List(static_cast<DialogList>(i)));
    }
    for (int i = 0; i < channels::kDialogCheckCount; ++i) {
        QCheckBox* box = m_checks[static_cast<std::size_t>(i)];
        const auto& state = m_dialog->Check(static_cast<DialogCheck>(i));
        const QSignalBlocker block(box);
        box->setChecked(state.Checked);
        box->setEnabled(state.Enabled);
    }
}

// ---- input ------------------------------------------------------------------------------------

int ChannelDialogWindow::NameBoxOf(QObject* object) const {
    // Index of the name box, or -1 for any other object.
    const auto it = std::find(m_names.begin(), m_names.end(), object);
    return it == m_names.end() ? -1 : static_cast<int>(it - m_names.begin());
}

int ChannelDialogWindow::ListOf(QObject* object) const {
    const auto it = std::find(m_lists.begin(), m_lists.end(), object);
    return it == m_lists.end() ? -1 : static_cast<int>(it - m_lists.begin());
}

// Tells the presenter that a text box or list was left, which stores its value, then redraws the
// window.
void ChannelDialogWindow::Leave(QObject* control) {
    {
        BusyScope busy(m_busy);
        if (control == m_rx) {
            m_dialog->LeaveRx();
        } else if (control == m_tx) {
            m_dialog->LeaveTx();
        } else if (control == m_idCode) {
            m_dialog->LeaveIdCode();
        } else if (NameBoxOf(control) >= 0) {
            m_dialog->LeaveName();
        } else if (const int list = ListOf(control); list >= 0) {
            m_dialog->LeaveList(static_cast<DialogList>(list));
        } else {
            // The selector, check boxes and buttons have nothing to store: return without a Sync.
            return;
        }
    }
    Sync();
}

// Stores a pending edit only when the focused control belongs to this window.
void ChannelDialogWindow::CommitEdit() {
    QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && isAncestorOf(focus)) {
        Leave(focus);
    }
}

// Moves to the next enabled, visible control after the given one, wrapping round: after the Close
// button comes the selector. A control not in the order, or no usable one, leaves the focus where
// it is.
void ChannelDialogWindow::FocusNextAfter(QWidget* control) {
    const auto it = std::find(m_focusOrder.begin(), m_focusOrder.end(), control);
    if (it == m_focusOrder.end()) {
        return;
    }
    const std::size_t start = static_cast<std::size_t>(it - m_focusOrder.begin());
    for (std::size_t step = 1; step < m_focusOrder.size(); ++step) {
        QWidget* next = m_focusOrder[(start + step) % m_focusOrder.size()];
        if (next->isEnabled() && next->isVisibleTo(this)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// The presenter may reformat or refuse the typed text, so the box is rewritten with the
// presenter's version.
void ChannelDialogWindow::OnTextEdited(QLineEdit* edit, const QString& text) {
    BusyScope busy(m_busy);
    const std::string typed = text.toStdString();
    const channels::DialogText* state = nullptr;
    if (edit == m_rx) {
        m_dialog->SetRxText(typed);
        state = &m_dialog->Rx();
    } else if (edit == m_tx) {
        m_dialog->SetTxText(typed);
        state = &m_dialog->Tx();
    } else {
        m_dialog->SetIdCodeText(typed);
        state = &m_dialog->IdCode();
    }
    const QString shown = QString::fromStdString(state->Text);
    if (shown != text) {
        // Shifts the cursor by the change in length: typing "145.5x" with the cursor at 6 and
        // getting back "145.5" puts it at 6-(6-5)=5, clamped into the new text.
        const int cursor = edit->cursorPosition() - static_cast<int>(text.size() - shown.size());
        edit->setText(shown);
        edit->setCursorPosition(std::clamp(cursor, 0, static_cast<int>(shown.size())));
    }
}

// Keys of the frequency and ID boxes: refused keys are eaten, Enter stores the box and moves on,
// and typed characters go to the presenter before they are shown.
bool ChannelDialogWindow::TextKey(QObject* watched, QKeyEvent* key) {
    if (IsRefusedKey(key)) {
        return true;
    }
    if (IsEnter(key)) {
        Leave(watched);
        // Busy while moving the focus, so the focus-out of the box just left is not a second
        // leave.
        BusyScope busy(m_busy);
        FocusNextAfter(static_cast<QWidget*>(watched));
        return true;
    }
    const QChar typed = TypedCharOf(key);
    if (typed.isNull()) {
        // Not a typed character (arrows, Backspace, Delete and so on): QLineEdit handles it as
        // usual.
        return false;
    }
    auto* edit = static_cast<QLineEdit*>(watched);
    BusyScope busy(m_busy);
    // TypeIntoBox gets the presenter's text for the proposed content through this callback.
    return TypeIntoBox(*edit, typed, [this, edit](const QString& text) {
        const std::string typedText = text.toStdString();
        if (edit == m_rx) {
            m_dialog->SetRxText(typedText);
            return QString::fromStdString(m_dialog->Rx().Text);
        }
        if (edit == m_tx) {
            m_dialog->SetTxText(typedText);
            return QString::fromStdString(m_dialog->Tx().Text);
        }
        m_dialog->SetIdCodeText(typedText);
        return QString::fromStdString(m_dialog->IdCode().Text);
    });
}

// Turns a key into a presenter key code: Enter, Backspace, or one printable character typed
// without Ctrl or Meta.
bool ChannelDialogWindow::NameKey(int box, QKeyEvent* key) {
    if (IsRefusedKey(key)) {
        return true;
    }
    const QString text = key->text();
    char32_t code = 0;
    if (IsEnter(key)) {
        code = channels::kKeyEnter;
    } else if (key->key() == Qt::Key_Backspace) {
        code = channels::kKeyBackspace;
    } else if (text.size() == 1 && text.at(0).unicode() >= 32 &&
               (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) == 0) {
        code = text.at(0).unicode();
    } else {
        return false;  // Tab, arrows, Ctrl+A and the like keep their usual meaning
    }
    bool accepted = false;
    {
        BusyScope busy(m_busy);
        accepted = m_dialog->NameKey(box, code);
    }
    // Redrawn before FocusedNameBox is read, so the boxes show the presenter's state when the
    // focus moves.
    Sync();
    const int focus = m_dialog->FocusedNameBox();
    // An accepted character or Enter moves on; Backspace or a refused character keeps the focus in
    // this box.
    if ((accepted && code != channels::kKeyBackspace) || code == channels::kKeyEnter) {
        // The focus moves on at once: the name is stored as the box is left.
        Leave(m_names[static_cast<std::size_t>(box)]);
        BusyScope busy(m_busy);
        // The presenter's chosen box is used only when it is in range and enabled; otherwise the
        // focus goes to the control after the last name box.
        if (focus >= 0 && focus < channels::kDialogNameBoxes &&
            m_names[static_cast<std::size_t>(focus)]->isEnabled()) {
            m_names[static_cast<std::size_t>(focus)]->setFocus(Qt::TabFocusReason);
        } else {
            FocusNextAfter(m_names.back());
        }
    }
    // Every key that got a code is consumed, accepted or not, so QLineEdit never inserts it
    // itself.
    return true;
}

bool ChannelDialogWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (const int box = NameBoxOf(watched); box >= 0) {
            return NameKey(box, key);
        }
        if (watched == m_rx || watched == m_tx || watched == m_idCode) {
            return TextKey(watched, key);
        }
        // Enter moves on from a field; on a button it presses the button.
        if (IsEnter(key) && qobject_cast<QPushButton*>(watched) == nullptr) {
            Leave(watched);
            BusyScope busy(m_busy);
            FocusNextAfter(static_cast<QWidget*>(watched));
            return true;
        }
        return false;
    }
    if (type == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Ignored while the code moves the focus itself, when the window loses activation, or when
        // a popup such as a list's drop-down opens, so none of these stores the field.
        if (m_busy == 0 && reason != Qt::ActiveWindowFocusReason &&
            reason != Qt::PopupFocusReason) {
            Leave(watched);
        }
        // false lets Qt finish the focus change as usual.
        return false;
    }
    // The presenter is told that the transmit box took the focus and the window is redrawn from
    // its answer.
    if (type == QEvent::FocusIn && watched == m_tx) {
        {
            BusyScope busy(m_busy);
            m_dialog->FocusTx();
        }
        Sync();
        return false;
    }
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
         type == QEvent::MouseButtonDblClick) &&
        qobject_cast<QLineEdit*>(watched) != nullptr) {
        // No context menu and no middle-button paste in the text fields.
        const auto button = static_cast<QMouseEvent*>(event)->button();
        // Right and middle presses are eaten, which stops the context menu and the middle-button
        // paste; left clicks pass through.
        return button == Qt::RightButton || button == Qt::MiddleButton;
    }
    return QWidget::eventFilter(watched, event);
}

void ChannelDialogWindow::closeEvent(QCloseEvent* event) {
    // A field still focused at close is stored before the window goes.
    CommitEdit();
    QWidget::closeEvent(event);
}

}  // namespace veloran::ui
