/*
 * Builds the programming password dialog and runs it modally for its two callers: the menu command
 * that edits the session's ProgPassword, and the asker that answers a transfer's question. Both
 * pre-fill the box, wait on exec and read the result through Password, so the stored text is
 * trimmed the same way in each case. Only the asker may replace the default caption and label
 * first.
 */
#include "ui/password_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "codec/message_ids.h"
#include "model/fixed_text.h"
#include "ui/dialog_buttons.h"
#include "ui/message_box_reporter.h"
#include "ui/ui_text.h"

namespace veloran::ui {

PasswordDialog::PasswordDialog(const QString& prefill, QWidget* parent) : QDialog(parent) {
    setObjectName("FrmPassWord");
    setWindowTitle(Text(msg::PasswordCaption));

    m_label = new QLabel(Text(msg::PasswordLabel), this);
    m_label->setObjectName("LabelPassword");
    m_label->setWordWrap(true);

    m_edit = new QLineEdit(this);
    m_edit->setObjectName("TextPassword");
    m_edit->setMaxLength(kPasswordMaxLength);
    m_edit->setEchoMode(QLineEdit::Password);
    m_edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));  // '*'
    // Typed or pasted text is held to characters from space to tilde, at most kPasswordMaxLength
    // of them.
    m_edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[\\x20-\\x7E]{0,%1}").arg(kPasswordMaxLength)), m_edit));
    // The prefill is cut to the length limit; selecting it all makes the first keystroke replace
    // it instead of appending.
    m_edit->setText(prefill.left(kPasswordMaxLength));
    m_edit->selectAll();
    m_label->setBuddy(m_edit);

    auto* buttons = MakeOkCancelButtons(this).Box;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_edit);
    layout->addSpacing(4);
    layout->addWidget(buttons);
    setMinimumWidth(340);
}

void PasswordDialog::SetTexts(const QString& caption, const QString& label) {
    setWindowTitle(caption);
    m_label->setText(label);
}

std::string PasswordDialog::Password() const {
    return model::TrimFixStr(m_edit->text().toStdString());
}

bool RunPasswordCommand(link::LinkSession& session, QWidget* parent) {
    PasswordDialog dialog(QString::fromStdString(session.ProgPassword), parent);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    session.ProgPassword = dialog.Password();
    return true;
}

std::optional<std::string> DialogPasswordAsker::AskPassword(const model::Message& dialog,
                                                            const std::string& prefill) {
    // A QPointer reads as null once its widget is gone, and the dialog then falls back to the
    // active window.
    QWidget* parent = m_parent != nullptr ? m_parent.data() : QApplication::activeWindow();
    PasswordDialog box(QString::fromStdString(prefill), parent);
    // Only a message with its own title or pieces changes the texts: TitleId 0 with pieces keeps
    // the default caption and puts the message text in the label.
    if (dialog.TitleId != 0 || !dialog.Pieces.empty()) {
        box.SetTexts(Text(dialog.TitleId != 0 ? dialog.TitleId : msg::PasswordCaption),
                     dialog.Pieces.empty() ? Text(msg::PasswordLabel)
                                           : MessageBoxReporter::MessageText(dialog));
    }
    if (box.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return box.Password();
}

}  // namespace veloran::ui
