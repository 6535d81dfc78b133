#pragma once
/// The language dialog (FrmSetLanguage): picks the interface language, English (1) or Chinese (2).

#include <QDialog>

class QComboBox;

namespace veloran::ui {

class LanguageDialog : public QDialog {
    Q_OBJECT
  public:
    /// current: the language in force, preselected.
    explicit LanguageDialog(int current, QWidget* parent = nullptr);
    /// The language chosen (1 or 2); meaningful after the dialog was accepted.
    int Chosen() const;
    QComboBox* List() const { return m_list; }

  protected:
    /// Enter in the list moves the focus on to the next control instead of closing the dialog.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QComboBox* m_list = nullptr;
};

}  // namespace veloran::ui
