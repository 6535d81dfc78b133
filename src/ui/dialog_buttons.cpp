/*
 * Builds a dialog's OK and Cancel buttons in one box owned by the dialog. It returns all three
 * widgets, so the caller can lay them out or connect OK itself.
 */
#include "ui/dialog_buttons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

#include "codec/message_ids.h"
#include "ui/ui_text.h"

namespace veloran::ui {

OkCancelButtons MakeOkCancelButtons(QDialog* dialog, bool okAccepts) {
    OkCancelButtons buttons;
    buttons.Box = new QDialogButtonBox(dialog);
    buttons.Ok = buttons.Box->addButton(Text(msg::ButtonOk), QDialogButtonBox::AcceptRole);
    buttons.Ok->setObjectName("CommandOK");
    buttons.Ok->setDefault(true);
    buttons.Cancel = buttons.Box->addButton(Text(msg::ButtonCancel), QDialogButtonBox::RejectRole);
    buttons.Cancel->setObjectName("CommandCancel");
    // With okAccepts false, OK is left unconnected. Cancel is wired to the button's own click, not
    // to the box's rejected signal.
    if (okAccepts) {
        QObject::connect(buttons.Box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    }
    QObject::connect(buttons.Cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return buttons;
}

}  // namespace veloran::ui
