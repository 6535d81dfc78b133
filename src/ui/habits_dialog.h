#pragma once
/// The editing habits dialog and the confirmation prompt of paste and delete.
///
/// HabitsDialog (caption message 25006): five check boxes, messages 25007 to 25011, one per
/// habit flag in file order, preset from the flags in force; OK (25004) accepts, Cancel (25005)
/// discards. The caller stores the accepted flags (channels::ApplyHabits).
///
/// ConfirmPrompt (caption 25000): the paste (25001) or delete (25002) question with the "do not
/// ask again" check box (25003) and the buttons Yes (25004) and No (25005). Closing it with the
/// window's close box or Escape answers neither.

#include <QDialog>
#include <array>

#include "channels/channel_commands.h"
#include "channels/habits.h"
#include "model/report.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace veloran::ui {

class HabitsDialog : public QDialog {
    Q_OBJECT
  public:
    explicit HabitsDialog(const channels::HabitData& habits, QWidget* parent = nullptr);

    /// The flags as the boxes are ticked.
    channels::HabitData Habits() const;
    /// Box i (0..4) of the flags in file order.
    QCheckBox* Box(int index) const { return m_boxes[static_cast<std::size_t>(index)]; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

  private:
    std::array<QCheckBox*, 5> m_boxes{};
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

class ConfirmPrompt : public QDialog {
    Q_OBJECT
  public:
    /// message names the question (25001 or 25002) and the caption (its titleId).
    explicit ConfirmPrompt(const model::Message& message, QWidget* parent = nullptr);

    /// Runs the prompt modally: Yes or No with the check box's state, or Cancel when closed.
    channels::ConfirmReply Ask();

    QCheckBox* DontAskBox() const { return m_dontAsk; }
    QPushButton* YesButton() const { return m_yes; }
    QPushButton* NoButton() const { return m_no; }

  private:
    QCheckBox* m_dontAsk = nullptr;
    QPushButton* m_yes = nullptr;
    QPushButton* m_no = nullptr;
    model::Answer m_answer = model::Answer::Cancel;
};

/// The confirmation prompt as channels::ChannelContext::confirm wants it.
channels::ConfirmReply AskConfirmPrompt(const model::Message& message, QWidget* parent);

}  // namespace veloran::ui
