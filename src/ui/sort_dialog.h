#pragma once
/// The sort dialog (FrmCHSort) of Channel Edit › Sort Channels: picks the order the memory
/// channels are renumbered in. The orders and their captions come from channels::SortChoices;
/// the sort itself is channels::SortChannels, run by the caller after OK.
///
/// Caption message 27751; a group (27752) of three radio buttons, one per order (27753 to 27755),
/// the given order checked and focused; a note on what the sort does (27756); OK (9017, the
/// default button) and Cancel (9018). The arrow keys move between the orders, Enter confirms
/// with OK, Escape cancels.

#include <QDialog>
#include <vector>

#include "channels/channel_sort.h"

class QPushButton;
class QRadioButton;

namespace veloran::ui {

class SortDialog final : public QDialog {
    Q_OBJECT
  public:
    explicit SortDialog(channels::SortKey initial, QWidget* parent = nullptr);

    /// The order checked.
    channels::SortKey Chosen() const;
    /// The radio button of choice i of channels::SortChoices.
    QRadioButton* Option(int index) const { return m_options[static_cast<std::size_t>(index)]; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

  private:
    std::vector<QRadioButton*> m_options;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

}  // namespace veloran::ui
