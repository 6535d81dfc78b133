/*
 * Builds the DTMF screen as three tab pages over a features::DtmfPresenter and keeps every control
 * matching the presenter's state. Each user action follows the same path: the action goes to the
 * presenter while a BusyScope raises m_busy, and then Sync redraws all controls from the
 * presenter's state with their signals blocked, so redrawing never feeds back into the presenter.
 * Code boxes are edited through two routes. Key presses reach eventFilter and CodeKey. Any other
 * edit reaches OnCodeEdited, which ignores edits made while m_busy is raised. ApplyTexts sets
 * every caption and refills the lists, so it runs at the end of construction and whenever the
 * texts change.
 */
#include "ui/dtmf_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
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

using features::DtmfField;

namespace {

// Memories 0 to 7 fill column 0. Every later memory goes to column 3 and uses the same rows again,
// so memory 9 lands in row 1 of column 3.
constexpr int kMemoryRowsPerColumn = 8;

bool IsEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

std::size_t Index(DtmfField field) {
    return static_cast<std::size_t>(field);
}

}  // namespace

DtmfWindow::DtmfWindow(channels::ChannelContext& ctx, QWidget* parent) : QWidget(parent) {
    setObjectName(Str(shell::kScreenDtmf));
    {
        BusyScope busy(m_busy);
        m_dtmf = std::make_unique<features::DtmfPresenter>(ctx);
    }

    // A caption keeps either its message id or its literal text as a property, so that ApplyTexts
    // can set its text again in another language.
    auto label = [this](const features::ShownText& text) {
        auto* caption = new QLabel(this);
        if (text.MessageId != 0) {
            caption->setProperty("textId", text.MessageId);
        } else {
            caption->setProperty("literal", QString::fromStdString(text.Text));
        }
        m_labels.push_back(caption);
        return caption;
    };

    const QFontMetrics metrics = fontMetrics();
    // Every code box gets the same fixed width: a string of kDtmfCodeMaxLength 'D' characters plus
    // 16 pixels.
    const int codeWidth =
        metrics.horizontalAdvance(QString(features::kDtmfCodeMaxLength, QChar('D'))) + 16;

    m_pages = new QTabWidget(this);
    m_pages->setObjectName("TabPages");
    m_pages->tabBar()->installEventFilter(this);
    std::array<QFormLayout*, 3> forms{};
    std::array<QWidget*, 3> pages{};
    for (std::size_t page = 0; page < pages.size(); ++page) {
        pages[page] = new QWidget(m_pages);
        pages[page]->setObjectName(QString("Page%1").arg(page));
        // Only pages 0 and 1 get a form layout. Page 2 holds the memory grid, so forms[2] stays
        // null and the settings loop skips that page.
        if (page < 2) {
            forms[page] = new QFormLayout(pages[page]);
            forms[page]->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
            forms[page]->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            forms[page]->setHorizontalSpacing(16);
        }
        m_pages->addTab(pages[page], QString());
    }

    // The settings, each on its page in the order of its place. A field the screen does not offer
    // keeps a hidden control and label outside the pages, drawn and stored like the others.
    auto control = [this, &label](const features::DtmfFieldDef& def, QWidget* owner,
                                  QFormLayout* form) -> QWidget* {
        const DtmfField field = def.Field;
        // The one check box is kept in m_sideTone. A click hands its new state to the presenter,
        // and Sync then redraws every control, because one change may enable or change others.
        if (def.Control == features::ControlKind::Check) {
            m_sideTone = new QCheckBox(owner);
            m_sideTone->setObjectName(QStringLiteral("Check") + Str(def.Name));
            m_sideTone->setProperty("textId", def.LabelId);
            connect(m_sideTone, &QCheckBox::clicked, this, [this, field](bool checked) {
                {
                    BusyScope busy(m_busy);
                    m_dtmf->ClickCheck(field, checked);
                }
                Sync();
            });
            if (form != nullptr) {
                form->addRow(m_sideTone);
            }
            return m_sideTone;
        }
        auto* box = new QComboBox(owner);
        box->setObjectName(QStringLiteral("Combo") + Str(def.Name));
        box->setMaxVisibleItems(20);
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        // activated fires only on a user's choice, not on setCurrentIndex, so Sync's redraw never
        // reaches ChooseEntry.
        connect(box, &QComboBox::activated, this, [this, field](int index) {
            {
                BusyScope busy(m_busy);
                m_dtmf->ChooseEntry(field, index);
            }
            Sync();
        });
        // m_lists is indexed by field. A check field leaves its slot null, and ApplyTexts skips
        // null slots.
        m_lists[Index(field)] = box;
        QLabel* caption = label(features::ShownText::Message(def.ShownLabelId()));
        caption->setBuddy(box);
        if (form != nullptr) {
            form->addRow(caption, box);
        }
        return box;
    };
    for (std::size_t page = 0; page < forms.size(); ++page) {
        if (forms[page] == nullptr) {
            continue;
        }
        for (const auto* def : FieldsInPart(features::DtmfFields(), static_cast<int>(page))) {
            m_pageControls[page].push_back(control(*def, pages[page], forms[page]));
        }
    }
    // A field that is not offered still gets a control, parented to the window, hidden and left
    // out of m_pageControls. It is therefore outside the Tab and Enter chains, while Sync and
    // ApplyTexts still treat it like any other control. Its caption is found through its buddy and
    // hidden too.
    for (const auto& def : features::DtmfFields()) {
        if (!def.Offered()) {
            QWidget* hidden = control(def, this, nullptr);
            hidden->hide();
            for (QLabel* caption : m_labels) {
                if (caption->buddy() == hidden) {
                    caption->hide();
                }
            }
        }
    }

    // The code boxes: the PTT ID codes on the encoding page, the stun and kill codes on the
    // decoding page, the memories in two columns of eight on the third.
    auto* memories = new QGridLayout(pages[2]);
    memories->setHorizontalSpacing(12);
    memories->setColumnMinimumWidth(2, 24);
    memories->setColumnStretch(5, 1);
    memories->setRowStretch(kMemoryRowsPerColumn, 1);
    for (int box = 0; box < features::kDtmfCodeBoxes; ++box) {
        const features::DtmfCodeDef def = features::DtmfCodeOf(box);
        const auto page = static_cast<std::size_t>(def.Page);
        auto* edit = new QLineEdit(pages[page]);
        edit->setObjectName(QStringLiteral("Text") + QString::fromStdString(def.Name));
        // The length limit and the absence of menu, drag and drop leave typing as the only way
        // text gets in, and typing passes through CodeKey.
        edit->setMaxLength(features::kDtmfCodeMaxLength);
        edit->setFixedWidth(codeWidth);
        edit->setContextMenuPolicy(Qt::NoContextMenu);
        edit->setAcceptDrops(false);
        edit->setDragEnabled(false);
        connect(edit, &QLineEdit::textEdited, this,
                [this, box](const QString& text) { OnCodeEdited(box, text); });
        m_codes[static_cast<std::size_t>(box)] = edit;
        QLabel* caption = label(def.Label);
        caption->setBuddy(edit);
        // Code boxes placed before the memories must be on page 0 or 1, because only those pages
        // have a form to add a row to.
        if (box < features::kDtmfFirstMemoryBox) {
            forms[page]->addRow(caption, edit);
        } else {
            const int memory = box - features::kDtmfFirstMemoryBox;
            const int column = memory / kMemoryRowsPerColumn == 0 ? 0 : 3;
            caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            memories->addWidget(caption, memory % kMemoryRowsPerColumn, column);
            memories->addWidget(edit, memory % kMemoryRowsPerColumn, column + 1);
        }
        m_pageControls[page].push_back(edit);
    }

    const HelpCloseRow buttons =
        MakeHelpCloseRow(*this, [this] { emit HelpRequested(HelpTopic()); });
    m_helpButton = buttons.Help;
    m_closeButton = buttons.Close;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons.Layout);

    // Tab walks the page bar, the pages' controls and the buttons in the order Enter does.
    std::vector<QWidget*> order{m_pages->tabBar()};
    for (const auto& controls : m_pageControls) {
        order.insert(order.end(), controls.begin(), controls.end());
    }
    order.push_back(m_helpButton);
    order.push_back(m_closeButton);
    ChainTabOrder(order, this);

    ApplyTexts();
}

DtmfWindow::~DtmfWindow() {
    // Everything is stored as it changes; while the window is taken down nothing reaches the
    // presenter any more.
    ReleaseControls(*this);
}

QComboBox* DtmfWindow::List(DtmfField field) const {
    return m_lists[Index(field)];
}

// Called again when the language changes: it sets the title, tab, caption and button texts and
// rebuilds every list's entries.
void DtmfWindow::ApplyTexts() {
    setWindowTitle(Text(msg::DtmfCaption));
    for (int page = 0; page < m_pages->count(); ++page) {
        m_pages->setTabText(page,
                            Text(features::kDtmfPageCaptions[static_cast<std::size_t>(page)]));
    }
    for (QLabel* caption : m_labels) {
        const QVariant id = caption->property("textId");
        caption->setText(id.isValid() ? Text(id.toInt()) : caption->property("literal").toString());
    }
    m_sideTone->setText(Text(m_sideTone->property("textId").toInt()));
    // A memory's label shows its number alone; its box is named with the table's caption too.
    for (int box = features::kDtmfFirstMemoryBox; box < features::kDtmfCodeBoxes; ++box) {
        // Each memory box's accessible name fills the DtmfMemoryBoxName message with the memory's
        // label text.
        m_codes[static_cast<std::size_t>(box)]->setAccessibleName(Str(shell::FillArgs(
            StdText(msg::DtmfMemoryBoxName), {features::DtmfCodeOf(box).Label.Text})));
    }
    m_helpButton->setText(Text(msg::ButtonHelp));
    m_closeButton->setText(Text(msg::ButtonClose));
    for (const auto& def : features::DtmfFields()) {
        QComboBox* box = List(def.Field);
        if (box == nullptr) {
            continue;
        }
        const QSignalBlocker block(box);
        // Clearing drops the current selection with the signals blocked. The Sync at the end
        // selects the presenter's entry again.
        box->clear();
        for (const auto& entry : m_dtmf->State(def.Field).Entries) {
            box->addItem(ShownTextOf(entry));
        }
    }
    Sync();
}

void DtmfWindow::Reload() {
    {
        BusyScope busy(m_busy);
        m_dtmf->Reload();
    }
    Sync();
}

// ---- drawing the presenter's state ------------------------------------------------------------

void DtmfWindow::Sync() {
    // m_busy stays raised while the controls are redrawn, so OnCodeEdited ignores any edit this
    // redraw causes.
    BusyScope busy(m_busy);
    for (const auto& def : features::DtmfFields()) {
        const features::ControlState& state = m_dtmf->State(def.Field);
        if (def.Control == features::ControlKind::Check) {
            const QSignalBlocker block(m_sideTone);
            m_sideTone->setChecked(state.Checked);
            m_sideTone->setEnabled(state.Enabled);
            continue;
        }
        QComboBox* box = List(def.Field);
        const QSignalBlocker block(box);
        box->setCurrentIndex(state.Selected);
        box->setEnabled(state.Enabled);
    }
    for (int box = 0; box < features::kDtmfCodeBoxes; ++box) {
        QLineEdit* edit = m_codes[static_cast<std::size_t>(box)];
        const QString text = QString::fromStdString(m_dtmf->CodeText(box));
        // A box is rewritten only when its text differs from the presenter's text, so the cursor
        // in a box being typed into does not jump.
        if (edit->text() != text) {
            const QSignalBlocker block(edit);
            edit->setText(text);
        }
    }
}

// ---- input ------------------------------------------------------------------------------------

int DtmfWindow::CodeBoxOf(const QObject* object) const {
    const auto it = std::find(m_codes.begin(), m_codes.end(), object);
    return it == m_codes.end() ? -1 : static_cast<int>(it - m_codes.begin());
}

// The presenter may change the text it is given, for example by dropping characters. The box then
// shows the stored form, and the cursor moves back by the number of characters removed. Example:
// the user types x into "123" at position 3 and gets "123x" with the cursor at 4. If the presenter
// keeps "123", the cursor becomes 4 − (4 − 3) = 3, which is within 0..3.
void DtmfWindow::OnCodeEdited(int box, const QString& text) {
    if (m_busy > 0) {
        return;
    }
    BusyScope busy(m_busy);
    m_dtmf->SetCodeText(box, text.toStdString());
    QLineEdit* edit = m_codes[static_cast<std::size_t>(box)];
    const QString shown = QString::fromStdString(m_dtmf->CodeText(box));
    if (shown != text) {
        const int cursor = edit->cursorPosition() - static_cast<int>(text.size() - shown.size());
        edit->setText(shown);
        edit->setCursorPosition(std::clamp(cursor, 0, static_cast<int>(shown.size())));
    }
}

bool DtmfWindow::CodeKey(int box, QKeyEvent* key) {
    // Clipboard keys and wide characters are swallowed, so pasted or wide text never reaches a
    // code box.
    if (IsClipboardKey(key) || IsWideCharacter(key)) {
        return true;
    }
    if (IsEnter(key)) {
        FocusNextAfter(m_codes[static_cast<std::size_t>(box)]);
        return true;
    }
    const QChar typed = TypedCharOf(key);
    if (typed.isNull()) {
        return false;  // Backspace, Delete and the cursor keys edit the box as usual
    }
    QLineEdit* edit = m_codes[static_cast<std::size_t>(box)];
    BusyScope busy(m_busy);
    // The typed character is stored through the presenter, and the box shows whatever the
    // presenter keeps. m_busy is raised so the box's own edit signal does not store the text a
    // second time.
    return TypeIntoBox(*edit, typed, [this, box](const QString& text) {
        m_dtmf->SetCodeText(box, text.toStdString());
        return QString::fromStdString(m_dtmf->CodeText(box));
    });
}

// Holds the page bar, the controls of the current page only, then Help and Close.
std::vector<QWidget*> DtmfWindow::FocusChain() const {
    std::vector<QWidget*> chain{m_pages->tabBar()};
    const int page = m_pages->currentIndex();
    if (page >= 0 && page < static_cast<int>(m_pageControls.size())) {
        const auto& controls = m_pageControls[static_cast<std::size_t>(page)];
        chain.insert(chain.end(), controls.begin(), controls.end());
    }
    chain.push_back(m_helpButton);
    chain.push_back(m_closeButton);
    return chain;
}

void DtmfWindow::FocusNextAfter(QWidget* control) {
    const std::vector<QWidget*> chain = FocusChain();
    const auto it = std::find(chain.begin(), chain.end(), control);
    if (it == chain.end()) {
        return;
    }
    const std::size_t start = static_cast<std::size_t>(it - chain.begin());
    // The search wraps around past Close back to the page bar and skips disabled or hidden
    // controls. If none qualifies, the focus stays where it is.
    for (std::size_t step = 1; step < chain.size(); ++step) {
        QWidget* next = chain[(start + step) % chain.size()];
        if (next->isEnabled() && next->isVisibleTo(this)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

bool DtmfWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (const int box = CodeBoxOf(watched); box >= 0) {
            return CodeKey(box, key);
        }
        // Enter on Help or Close is left to the button itself.
        if (IsEnter(key) && watched != m_helpButton && watched != m_closeButton) {
            FocusNextAfter(static_cast<QWidget*>(watched));
            return true;
        }
        return false;
    }
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
         type == QEvent::MouseButtonDblClick) &&
        CodeBoxOf(watched) >= 0) {
        // No context menu and no middle-button paste in the code boxes.
        const auto button = static_cast<QMouseEvent*>(event)->button();
        // Right and middle clicks in a code box are swallowed. Left clicks pass through so the box
        // can place the cursor and select text.
        return button == Qt::RightButton || button == Qt::MiddleButton;
    }
    return QWidget::eventFilter(watched, event);
}

DtmfWindow* ShowDtmfWindow(MainWindow& window, channels::ChannelContext& ctx) {
    // The factory lambda builds the window, and ShowEditorScreen receives it together with the
    // screen's name.
    return ShowEditorScreen<DtmfWindow>(window, shell::kScreenDtmf,
                                        [&] { return new DtmfWindow(ctx); });
}

}  // namespace veloran::ui
