#include "ui/message_box_reporter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <algorithm>

#include "codec/message_ids.h"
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

struct BoxButton {
    int CaptionId;
    QMessageBox::ButtonRole Role;
    model::Answer Answer;
    char AccessKey;  ///< the letter the button is usually pressed with
};

std::vector<BoxButton> ButtonsOf(model::Buttons buttons) {
    const BoxButton ok{msg::ButtonOk, QMessageBox::AcceptRole, model::Answer::Ok, 'O'};
    const BoxButton cancel{msg::ButtonCancel, QMessageBox::RejectRole, model::Answer::Cancel, 'C'};
    const BoxButton yes{msg::ButtonYes, QMessageBox::YesRole, model::Answer::Yes, 'Y'};
    const BoxButton no{msg::ButtonNo, QMessageBox::NoRole, model::Answer::No, 'N'};
    const BoxButton retry{msg::ButtonRetry, QMessageBox::AcceptRole, model::Answer::Retry, 'R'};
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

/// A button caption with an access key no other button of the box has (taken collects the keys
/// given so far, in upper case). A caption of the language file that has one keeps it. Else the
/// button's usual letter is marked when the caption holds it and no other button took it, or the
/// first free letter of the caption; a caption without a free Latin letter (Chinese) gets the
/// usual letter in parentheses after it, as that language's menus show their keys ("是(&Y)").
QString WithAccessKey(const QString& caption, char usual, QString& taken) {
    const auto marked = [&](qsizetype at) {
        taken += caption.at(at).toUpper();
        return QString(caption).insert(at, QLatin1Char('&'));
    };
    const qsizetype own = caption.indexOf(QLatin1Char('&'));
    if (own >= 0 && own + 1 < caption.size() && caption.at(own + 1) != QLatin1Char('&')) {
        taken += caption.at(own + 1).toUpper();
        return caption;
    }
    const QChar letter = QLatin1Char(usual);
    if (!taken.contains(letter)) {
        const qsizetype at = caption.indexOf(letter, 0, Qt::CaseInsensitive);
        if (at >= 0) {
            return marked(at);
        }
    }
    for (qsizetype at = 0; at < caption.size(); ++at) {
        const QChar c = caption.at(at);
        if (c.isLetter() && c.unicode() < 0x80 && !taken.contains(c.toUpper())) {
            return marked(at);
        }
    }
    QChar key = letter;
    for (char c = 'A'; taken.contains(key) && c <= 'Z'; ++c) {
        key = QLatin1Char(c);
    }
    taken += key;
    return caption + QStringLiteral("(&") + key + QLatin1Char(')');
}

/// A window manager draws the title in a bold face, beside the window's icon and its buttons, so a
/// box only as wide as a short text ("Communication Error!") would show its title elided. A
/// spacer across a row of its own keeps the box wide enough for the whole title; QMessageBox
/// fixes its own size when shown, so a minimum width would not hold. The room for the title
/// bar's icon and buttons is six lines of text, and the box never grows past 640 pixels for it.
void KeepTitleWhole(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) {
        return;
    }
    QFont bold = box.font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const int wanted =
        std::min(metrics.horizontalAdvance(box.windowTitle()) + 6 * metrics.height(), 640);
    grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace

QString MessageBoxReporter::MessageText(const model::Message& message) {
    return Str(codec::ComposeText(message, StdText));
}

std::unique_ptr<QMessageBox> MessageBoxReporter::BuildBox(const model::Message& message,
                                                          QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(parent);
    box->setObjectName("FrmMessageBox");
    box->setWindowTitle(Text(message.TitleId != 0 ? message.TitleId : msg::ProgramTitle));
    box->setText(MessageText(message));
    box->setIcon(IconOf(message.Icon));
    box->setTextFormat(Qt::PlainText);
    const model::Answer negative = model::NegativeAnswer(message.Buttons);
    bool first = true;
    QString taken;
    for (const BoxButton& entry : ButtonsOf(message.Buttons)) {
        QPushButton* button = box->addButton(
            WithAccessKey(Text(entry.CaptionId), entry.AccessKey, taken), entry.Role);
        button->setProperty(kAnswerProperty, static_cast<int>(entry.Answer));
        if (first) {
            box->setDefaultButton(button);
            first = false;
        }
        if (entry.Answer == negative) {
            box->setEscapeButton(button);
        }
    }
    KeepTitleWhole(*box);
    return box;
}

model::Answer MessageBoxReporter::AnswerOf(const QMessageBox& box, const model::Message& message) {
    QAbstractButton* clicked = box.clickedButton();
    if (clicked == nullptr || !box.buttons().contains(clicked)) {
        return model::NegativeAnswer(message.Buttons);
    }
    const QVariant answer = clicked->property(kAnswerProperty);
    return answer.isValid() ? static_cast<model::Answer>(answer.toInt())
                            : model::NegativeAnswer(message.Buttons);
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
