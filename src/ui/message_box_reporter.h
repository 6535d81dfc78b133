#pragma once
/// The window's answer to the core's messages and questions: a model::Message shown as a modal
/// QMessageBox.
///
/// Text: the message's pieces joined (numbered pieces through the language file, literals as they
/// stand). Title: the message's title number, or the program title (12000) when it has none.
/// Buttons: OK 9017, Cancel 9018, Yes 9033, No 9034, Retry 9035, each with an access key of its
/// own in the box (&OK, &Cancel, &Yes, &No, &Retry; in Chinese 是(&Y) and so on). Closing the box
/// with Escape or the window's close button gives the negative answer of the button set (Cancel,
/// No, or OK for a plain message).

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "model/report.h"

class QMessageBox;

namespace veloran::ui {

class MessageBoxReporter final : public model::Reporter {
  public:
    explicit MessageBoxReporter(QWidget* parent = nullptr) : m_parent(parent) {}

    /// The window the boxes are centred on (nullptr: the active window).
    void SetParent(QWidget* parent) { m_parent = parent; }
    QWidget* Parent() const { return m_parent; }

    /// Shows the message modally and returns the button chosen.
    model::Answer Show(const model::Message& message) override;

    /// The text of a message: the pieces joined.
    static QString MessageText(const model::Message& message);
    /// The box for a message, ready to exec (buttons, icon, title, text).
    static std::unique_ptr<QMessageBox> BuildBox(const model::Message& message, QWidget* parent);
    /// The answer a button of a box built by BuildBox stands for; the negative answer of the
    /// message's button set for nullptr or a foreign button.
    static model::Answer AnswerOf(const QMessageBox& box, const model::Message& message);

    /// Tests: while set, Show builds the box and hands it to the hook instead of running it; the
    /// hook's return value is the answer. Pass an empty function to remove it.
    using TestHook = std::function<model::Answer(QMessageBox& box, const model::Message& message)>;
    static void SetTestHook(TestHook hook);

  private:
    QPointer<QWidget> m_parent;
};

}  // namespace veloran::ui
