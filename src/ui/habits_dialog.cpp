/*
 * Two small modal dialogs. HabitsDialog shows the five editing habit flags as check boxes preset
 * from the flags passed in, and Habits reads them back after the caller runs it; it stores nothing
 * itself. ConfirmPrompt shows a question beside a question icon, a "do not ask again" box and Yes
 * and No. Ask resets the answer to Cancel, runs the dialog, and returns the answer with the box's
 * state. AskConfirmPrompt runs one prompt on the stack for a single question.
 */
#include "ui/habits_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "codec/message_ids.h"
#include "ui/ui_text.h"

namespace veloran::ui {

HabitsDialog::HabitsDialog(const channels::HabitData& habits, QWidget* parent) : QDialog(parent) {
    setObjectName("FrmHabit");
    setWindowTitle(Text(msg::HabitsCaption));
    auto* layout = new QVBoxLayout(this);
    // The array order is the order of the boxes and of their caption messages, so box i shows
    // message kMsgHabitFirst + i; Habits must read the boxes back in the same order.
    const std::array<bool, 5> flags{habits.PasteNoPrompt, habits.PasteInsert, habits.DeleteNoPrompt,
                                    habits.DeleteRemoveSlot, habits.UseOffset};
    for (int i = 0; i < 5; ++i) {
        // For i = 3 the caption is message kMsgHabitFirst + 3 and the box is named "CheckHabit3".
        auto* box = new QCheckBox(Text(channels::kMsgHabitFirst + i), this);
        box->setObjectName(QString("CheckHabit%1").arg(i));
        box->setChecked(flags[static_cast<std::size_t>(i)]);
        m_boxes[static_cast<std::size_t>(i)] = box;
        layout->addWidget(box);
    }
    // OK and Cancel take their captions from the prompt's Yes and No messages.
    m_ok = new QPushButton(Text(msg::PromptYes), this);
    m_ok->setObjectName("CommandOK");
    m_ok->setDefault(true);
    m_cancel = new QPushButton(Text(msg::PromptNo), this);
    m_cancel->setObjectName("CommandCancel");
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // SetFixedSize sizes the dialog to its contents and keeps the user from resizing it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

channels::HabitData HabitsDialog::Habits() const {
    channels::HabitData habits;
    habits.PasteNoPrompt = m_boxes[0]->isChecked();
    habits.PasteInsert = m_boxes[1]->isChecked();
    habits.DeleteNoPrompt = m_boxes[2]->isChecked();
    habits.DeleteRemoveSlot = m_boxes[3]->isChecked();
    habits.UseOffset = m_boxes[4]->isChecked();
    return habits;
}

ConfirmPrompt::ConfirmPrompt(const model::Message& message, QWidget* parent) : QDialog(parent) {
    setObjectName("FrmPrompt");
    // A TitleId of 0 means the message names no caption, so the general prompt caption is used
    // instead.
    setWindowTitle(Text(message.TitleId != 0 ? message.TitleId : msg::PromptCaption));
    const QString question = Str(codec::ComposeText(message, StdText));
    auto* icon = new QLabel(this);
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(size, size));
    icon->setAlignment(Qt::AlignTop);
    auto* text = new QLabel(question, this);
    text->setObjectName("LabelQuestion");
    text->setWordWrap(true);
    // A minimum width of about 48 average characters keeps the wrapped question from being
    // squeezed into a tall narrow column.
    text->setMinimumWidth(fontMetrics().averageCharWidth() * 48);
    m_dontAsk = new QCheckBox(Text(msg::PromptDontAsk), this);
    m_dontAsk->setObjectName("CheckNoPrompt");
    m_yes = new QPushButton(Text(msg::PromptYes), this);
    m_yes->setObjectName("CommandYes");
    m_yes->setDefault(true);
    m_no = new QPushButton(Text(msg::PromptNo), this);
    m_no->setObjectName("CommandNo");
    // Both buttons accept the dialog; only m_answer tells Yes from No.
    connect(m_yes, &QPushButton::clicked, this, [this] {
        m_answer = model::Answer::Yes;
        accept();
    });
    connect(m_no, &QPushButton::clicked, this, [this] {
        m_answer = model::Answer::No;
        accept();
    });

    auto* body = new QHBoxLayout;
    body->addWidget(icon);
    body->addWidget(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_yes);
    buttons->addWidget(m_no);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addWidget(m_dontAsk);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

channels::ConfirmReply ConfirmPrompt::Ask() {
    // The answer is reset before each run because Escape or the close box end the dialog without
    // touching m_answer, so Cancel is what remains.
    m_answer = model::Answer::Cancel;
    exec();
    return channels::ConfirmReply{m_answer, m_dontAsk->isChecked()};
}

channels::ConfirmReply AskConfirmPrompt(const model::Message& message, QWidget* parent) {
    ConfirmPrompt prompt(message, parent);
    return prompt.Ask();
}

}  // namespace veloran::ui
