/*
 * Offers the channel sort orders as radio buttons, one per entry of channels::SortChoices and in
 * that list's order, so button i stands for choice i. Chosen maps the checked button back to its
 * key by that position. OK and Cancel come from MakeOkCancelButtons.
 */
#include "ui/sort_dialog.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "codec/message_ids.h"
#include "ui/dialog_buttons.h"
#include "ui/ui_text.h"

namespace veloran::ui {

SortDialog::SortDialog(channels::SortKey initial, QWidget* parent) : QDialog(parent) {
    setObjectName("FrmCHSort");
    setWindowTitle(Text(msg::SortCaption));

    auto* group = new QGroupBox(Text(msg::SortOrderGroup), this);
    group->setObjectName("FrameOrder");
    auto* groupLayout = new QVBoxLayout(group);
    QRadioButton* checked = nullptr;
    int index = 0;
    for (const channels::SortChoice& choice : channels::SortChoices()) {
        auto* option = new QRadioButton(Text(choice.MessageId), group);
        // Object names follow the choice index, OptionSort0 upward, which matches what
        // Option(index) returns.
        option->setObjectName(QString("OptionSort%1").arg(index++));
        groupLayout->addWidget(option);
        m_options.push_back(option);
        if (choice.Key == initial) {
            checked = option;
        }
    }
    // An initial key that matches no choice checks the first button instead.
    if (checked == nullptr) {
        checked = m_options.front();
    }
    checked->setChecked(true);

    auto* note = new QLabel(Text(msg::SortExplanation), this);
    note->setObjectName("LabelNote");
    note->setWordWrap(true);
    // The note is kept at least 52 average characters wide, so the wrapped text does not shrink to
    // a narrow column.
    note->setMinimumWidth(fontMetrics().averageCharWidth() * 52);

    const OkCancelButtons buttons = MakeOkCancelButtons(this);
    m_ok = buttons.Ok;
    m_cancel = buttons.Cancel;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(note);
    layout->addSpacing(6);
    layout->addWidget(buttons.Box);
    // The dialog takes a fixed size from its contents, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    checked->setFocus(Qt::OtherFocusReason);
}

channels::SortKey SortDialog::Chosen() const {
    const auto choices = channels::SortChoices();
    for (std::size_t i = 0; i < m_options.size(); ++i) {
        if (m_options[i]->isChecked()) {
            return choices[i].Key;
        }
    }
    // If no button is checked, the first choice's key is returned.
    return choices.front().Key;
}

}  // namespace veloran::ui
