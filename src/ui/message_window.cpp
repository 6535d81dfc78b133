/*
 * Builds the embedded message screen: a label and a line edit for each row of the message
 * text-field schema, each box loaded from the MessagePresenter and writing back to it. Edits reach
 * the presenter by two paths. Typed characters are caught in eventFilter and handed to
 * TypeIntoBox, whose callback stores the line and returns the text the presenter kept. Backspace,
 * Delete and other editing keys go through the box's own editing and the textEdited handler, which
 * stores the line and then calls Sync. The m_busy counter makes that handler ignore changes the
 * window makes itself.
 */
#include "ui/message_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <span>

#include "codec/message_ids.h"
#include "features/field_schema.h"
#include "shell/main_window_state.h"
#include "ui/accessible_names.h"
#include "ui/channel_text_box.h"
#include "ui/main_window.h"
#include "ui/ui_text.h"

namespace veloran::ui {

namespace {

/// The lines' rows, top to bottom.
std::span<const features::TextFieldDef> LineRows() {
    // Each row's Index is used both as the slot in m_lines and m_labels and as the grid row, so
    // every Index must lie below kEmbMsgLines.
    return features::TextFields(features::TextBlock::Message);
}

// Return is the main keyboard's key and Enter is the keypad's; both count.
bool IsEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

}  // namespace

MessageWindow::MessageWindow(model::RadioData& radio, QWidget* parent) : QWidget(parent) {
    setObjectName(Str(shell::kScreenEmbMsg));
    m_presenter = std::make_unique<features::MessagePresenter>(radio);

    const QFontMetrics metrics = fontMetrics();
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    for (const features::TextFieldDef& row : LineRows()) {
        const int i = row.Index;
        const auto index = static_cast<std::size_t>(i);
        auto* label = new QLabel(this);
        m_labels[index] = label;
        auto* box = new QLineEdit(this);
        box->setObjectName(QString("TextMessageLine%1").arg(i));
        label->setBuddy(box);
        box->setAlignment(Qt::AlignCenter);
        box->setMaxLength(row.MaxLength);
        // Wide enough for MaxLength capital W's plus 28 pixels; with MaxLength 16 that is sixteen
        // W widths plus 28.
        box->setMinimumWidth(metrics.horizontalAdvance(QString(row.MaxLength, 'W')) + 28);
        // Context menu, drops and drags are switched off here; the event filter refuses the
        // clipboard keys and the middle-button paste.
        box->setContextMenuPolicy(Qt::NoContextMenu);
        box->setAcceptDrops(false);
        box->setDragEnabled(false);
        box->setText(QString::fromStdString(m_presenter->Line(i)));
        // textEdited fires only on edits by the user, not on setText. A box edited while m_busy is
        // raised is not stored.
        connect(box, &QLineEdit::textEdited, this, [this, i](const QString& text) {
            if (m_busy != 0) {
                return;
            }
            {
                BusyScope busy(m_busy);
                m_presenter->SetLineText(i, text.toStdString());
            }
            // Sync runs after the scope closes and puts the presenter's kept text back into the
            // box when it differs from what was typed.
            Sync(i);
        });
        m_lines[index] = box;
        grid->addWidget(label, i, 0);
        grid->addWidget(box, i, 1);
    }

    const HelpCloseRow buttons =
        MakeHelpCloseRow(*this, [this] { emit HelpRequested(HelpTopic()); });
    m_helpButton = buttons.Help;
    m_closeButton = buttons.Close;

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(buttons.Layout);

    // Lines top to bottom, then Help and Close. FocusNextAfter walks this list when Enter is
    // pressed, and ChainTabOrder gives Tab the same order.
    m_focusOrder.assign(m_lines.begin(), m_lines.end());
    m_focusOrder.push_back(m_helpButton);
    m_focusOrder.push_back(m_closeButton);
    ChainTabOrder(m_focusOrder);
    // The filter is installed on the line boxes only; eventFilter uses LineOf to tell them apart.
    for (QLineEdit* box : m_lines) {
        box->installEventFilter(this);
    }
    // Runs last, because it sets texts on the labels and buttons created above.
    ApplyTexts();
}

MessageWindow::~MessageWindow() {
    ReleaseControls(*this);
    // Raised and never lowered, so the textEdited handler returns at once for anything the boxes
    // send while they are destroyed.
    ++m_busy;
}

void MessageWindow::ApplyTexts() {
    setWindowTitle(Text(msg::EmgCaption));
    for (const features::TextFieldDef& row : LineRows()) {
        m_labels[static_cast<std::size_t>(row.Index)]->setText(Text(row.LabelId));
    }
    m_helpButton->setText(Text(msg::ButtonHelp));
    m_closeButton->setText(Text(msg::ButtonClose));
    NameBuddies(*this);
}

// The whole reload runs busy. The loop counts 0..kEmbMsgLines-1 rather than walking LineRows, so
// every box must exist for each of those indices.
void MessageWindow::Reload() {
    BusyScope busy(m_busy);
    m_presenter->Reload();
    for (int i = 0; i < static_cast<int>(model::kEmbMsgLines); ++i) {
        Sync(i);
    }
}

int MessageWindow::LineOf(QObject* object) const {
    const auto it = std::find(m_lines.begin(), m_lines.end(), object);
    // Returns -1 for any object that is not one of the line boxes.
    return it == m_lines.end() ? -1 : static_cast<int>(it - m_lines.begin());
}

// Changes the box only when its text differs from the presenter's, so an unchanged box keeps its
// cursor and selection. The cursor is clamped to the new length: at 10 over a kept text of 6
// characters, it goes to 6. Signals are blocked so setText cannot reach the textEdited handler.
void MessageWindow::Sync(int line) {
    QLineEdit* box = m_lines[static_cast<std::size_t>(line)];
    const QString kept = QString::fromStdString(m_presenter->Line(line));
    if (box->text() != kept) {
        const QSignalBlocker block(box);
        const int cursor = std::min(box->cursorPosition(), static_cast<int>(kept.size()));
        box->setText(kept);
        box->setCursorPosition(cursor);
    }
}

void MessageWindow::FocusNextAfter(QWidget* control) {
    const auto it = std::find(m_focusOrder.begin(), m_focusOrder.end(), control);
    if (it == m_focusOrder.end()) {
        return;
    }
    const auto start = static_cast<std::size_t>(it - m_focusOrder.begin());
    // Wraps around: with six controls, Enter on Close (index 5) focuses index 0, the first line.
    m_focusOrder[(start + 1) % m_focusOrder.size()]->setFocus(Qt::TabFocusReason);
}

bool MessageWindow::eventFilter(QObject* watched, QEvent* event) {
    const int line = LineOf(watched);
    if (line < 0) {
        return QWidget::eventFilter(watched, event);
    }
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Clipboard keys and wide characters are swallowed, so they never reach the box.
        if (IsClipboardKey(key) || IsWideCharacter(key)) {
            return true;
        }
        // Enter is consumed here, so the box never sees it; the focus moves on instead.
        if (IsEnter(key)) {
            FocusNextAfter(static_cast<QWidget*>(watched));
            return true;
        }
        const QChar typed = TypedCharOf(key);
        if (typed.isNull()) {
            return false;  // Backspace, Delete, arrows: the box edits, textEdited stores
        }
        auto* box = static_cast<QLineEdit*>(watched);
        // The busy scope covers TypeIntoBox, so a textEdited it causes is not stored a second
        // time. Its return value decides whether the key press is consumed.
        BusyScope busy(m_busy);
        return TypeIntoBox(*box, typed, [this, line](const QString& text) {
            m_presenter->SetLineText(line, text.toStdString());
            return QString::fromStdString(m_presenter->Line(line));
        });
    }
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
        type == QEvent::MouseButtonDblClick) {
        // No context menu and no middle-button paste in the boxes.
        const auto button = static_cast<QMouseEvent*>(event)->button();
        // Right and middle presses, releases and double clicks are consumed; left clicks pass to
        // the box.
        return button == Qt::RightButton || button == Qt::MiddleButton;
    }
    return QWidget::eventFilter(watched, event);
}

MessageWindow* ShowMessageWindow(MainWindow& window, model::RadioData& data) {
    return ShowEditorScreen<MessageWindow>(window, shell::kScreenEmbMsg,
                                           [&] { return new MessageWindow(data); });
}

}  // namespace veloran::ui
