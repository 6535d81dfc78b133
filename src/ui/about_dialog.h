#pragma once
/// The about window (frmAbout): the program's logo, name, purpose, program version (24006 and the
/// version the build was made with), data version and a caution, with an OK button.

#include <QDialog>

namespace veloran::ui {

class AboutDialog : public QDialog {
    Q_OBJECT
  public:
    explicit AboutDialog(QWidget* parent = nullptr);
};

}  // namespace veloran::ui
