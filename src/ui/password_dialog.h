#pragma once
/// The programming password dialog (FrmPassWord) and its two uses: the Program › Password command
/// and the transfer's question when the radio's password differs from ProgPassword.

#include <QDialog>
#include <QPointer>
#include <optional>
#include <string>

#include "link/transfer.h"
#include "platform/transfer_driver.h"

class QLabel;
class QLineEdit;

namespace veloran::ui {

/// The radio keeps a password of up to 4 characters.
inline constexpr int kPasswordMaxLength = 4;

/// Caption 23100, label 23101, one text box of at most 4 characters shown as "*", OK 9017 and
/// Cancel 9018. The box takes printable ASCII only: the radio compares single bytes, so any
/// other character could never match.
class PasswordDialog final : public QDialog {
    Q_OBJECT
  public:
    /// prefill: the text the box opens with (ProgPassword).
    explicit PasswordDialog(const QString& prefill, QWidget* parent = nullptr);
    /// Replaces the caption and the label (the transfer's question names them itself).
    void SetTexts(const QString& caption, const QString& label);
    /// The typed text with trailing blanks removed and cut at the first NUL (TrimFixStr).
    std::string Password() const;
    QLineEdit* Edit() const { return m_edit; }

  private:
    QLabel* m_label = nullptr;
    QLineEdit* m_edit = nullptr;
};

/// Program › Password: runs the dialog modally, pre-filled with session.ProgPassword; on OK sets
/// ProgPassword to the typed text (Password()), on Cancel leaves it. Returns whether OK was chosen.
bool RunPasswordCommand(link::LinkSession& session, QWidget* parent);

/// The transfer's password question answered with the dialog, run modally.
class DialogPasswordAsker final : public platform::PasswordAsker {
  public:
    explicit DialogPasswordAsker(QWidget* parent = nullptr) : m_parent(parent) {}
    void SetParent(QWidget* parent) { m_parent = parent; }
    /// Caption and label from the message (title number and pieces); the typed text on OK.
    std::optional<std::string> AskPassword(const model::Message& dialog,
                                           const std::string& prefill) override;

  private:
    QPointer<QWidget> m_parent;
};

}  // namespace veloran::ui
