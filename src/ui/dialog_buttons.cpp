#include "ui/dialog_buttons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

#include "codec/message_ids.h"
#include "ui/ui_text.h"

namespace veloran::ui {

OkCancelButtons MakeOkCancelButtons(QDialog* dialog, bool okAccepts) {
    OkCancelButtons buttons;
    buttons.box = new QDialogButtonBox(dialog);
    buttons.ok = buttons.box->addButton(Text(msg::ButtonOk), QDialogButtonBox::AcceptRole);
    buttons.ok->setObjectName("CommandOK");
    buttons.ok->setDefault(true);
    buttons.cancel = buttons.box->addButton(Text(msg::ButtonCancel), QDialogButtonBox::RejectRole);
    buttons.cancel->setObjectName("CommandCancel");
    if (okAccepts) {
        QObject::connect(buttons.box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    }
    QObject::connect(buttons.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return buttons;
}

}  // namespace veloran::ui
