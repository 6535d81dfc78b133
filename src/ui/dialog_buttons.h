#pragma once
/// The OK and Cancel buttons every dialog of the program has: captions 9017 and 9018, object
/// names CommandOK and CommandCancel, OK the default button.

class QDialog;
class QDialogButtonBox;
class QPushButton;

namespace veloran::ui {

struct OkCancelButtons {
    QDialogButtonBox* Box = nullptr;
    QPushButton* Ok = nullptr;
    QPushButton* Cancel = nullptr;
};

/// Makes the button box of a dialog. Cancel rejects the dialog; OK accepts it unless okAccepts is
/// false (the dialog then connects OK itself, to check before it closes).
OkCancelButtons MakeOkCancelButtons(QDialog* dialog, bool okAccepts = true);

}  // namespace veloran::ui
