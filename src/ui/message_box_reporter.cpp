#include "ui/message_box_reporter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "ui/ui_text.h"

namespace veloran::ui {

namespace {

MessageBoxReporter::TestHook& Hook() {
    static MessageBoxReporter::TestHook hook;
    return hook;
}

QMessageBox::Icon IconOf(model::Icon icon) {
    switch (icon) {
        case model::Icon::Information:
            return QMessageBox::Information;
        case model::Icon::Warning:
            return QMessageBox::Warning;
        case model::Icon::Critical:
            return QMessageBox::Critical;
        case model::Icon::Question:
            return QMessageBox::Question;
        case model::Icon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

struct ButtonSpec {
    int captionId;
    QMessageBox::ButtonRole role;
    model::Answer answer;
};

std::vector<ButtonSpec> ButtonsOf(model::Buttons buttons) {
    const ButtonSpec ok{kMsgButtonOk, QMessageBox::AcceptRole, model::Answer::Ok};
    const ButtonSpec cancel{kMsgButtonCancel, QMessageBox::RejectRole, model::Answer::Cancel};
    const ButtonSpec yes{kMsgButtonYes, QMessageBox::YesRole, model::Answer::Yes};
    const ButtonSpec no{kMsgButtonNo, QMessageBox::NoRole, model::Answer::No};
    const ButtonSpec retry{kMsgButtonRetry, QMessageBox::AcceptRole, model::Answer::Retry};
    switch (buttons) {
        case model::Buttons::Ok:
            return {ok};
        case model::Buttons::OkCancel:
            return {ok, cancel};
        case model::Buttons::YesNo:
            return {yes, no};
        case model::Buttons::YesNoCancel:
            return {yes, no, cancel};
        case model::Buttons::RetryCancel:
            return {retry, cancel};
    }
    return {ok};
}

const char* const kAnswerProperty = "veloranAnswer";

}  // namespace

QString MessageBoxReporter::MessageText(const model::Message& message) {
    QString text;
    for (const model::TextPiece& piece : message.pieces) {
        text += piece.id != 0 ? Text(piece.id) : QString::fromStdString(piece.literal);
    }
    return text;
}

std::unique_ptr<QMessageBox> MessageBoxReporter::BuildBox(const model::Message& message,
                                                          QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(parent);
    box->setObjectName("MessageBox");
    box->setWindowTitle(Text(message.titleId != 0 ? message.titleId : kMsgProgramTitle));
    box->setText(MessageText(message));
    box->setIcon(IconOf(message.icon));
    box->setTextFormat(Qt::PlainText);
    const model::Answer negative = model::NegativeAnswer(message.buttons);
    bool first = true;
    for (const ButtonSpec& spec : ButtonsOf(message.buttons)) {
        QPushButton* button = box->addButton(Text(spec.captionId), spec.role);
        button->setProperty(kAnswerProperty, static_cast<int>(spec.answer));
        if (first) {
            box->setDefaultButton(button);
            first = false;
        }
        if (spec.answer == negative) {
            box->setEscapeButton(button);
        }
    }
    return box;
}

model::Answer MessageBoxReporter::AnswerOf(const QMessageBox& box, const model::Message& message) {
    QAbstractButton* clicked = box.clickedButton();
    if (clicked == nullptr || !box.buttons().contains(clicked)) {
        return model::NegativeAnswer(message.buttons);
    }
    const QVariant answer = clicked->property(kAnswerProperty);
    return answer.isValid() ? static_cast<model::Answer>(answer.toInt())
                            : model::NegativeAnswer(message.buttons);
}

void MessageBoxReporter::SetTestHook(TestHook hook) {
    Hook() = std::move(hook);
}

model::Answer MessageBoxReporter::Show(const model::Message& message) {
    QWidget* parent = m_parent != nullptr ? m_parent.data() : QApplication::activeWindow();
    std::unique_ptr<QMessageBox> box = BuildBox(message, parent);
    if (Hook()) {
        return Hook()(*box, message);
    }
    box->exec();
    return AnswerOf(*box, message);
}

}  // namespace veloran::ui
