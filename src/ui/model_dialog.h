#pragma once
/// The model dialog (FrmModelInfo): chooses the model and the band the document is made for.
/// The rule behind OK is features::ApplyModelChoice.

#include <QDialog>

#include "features/model_choice.h"
#include "model/document.h"
#include "model/report.h"

class QComboBox;
class QPushButton;

namespace veloran::ui {

/// Caption 13000, model list 13001, band list 13002 (both pick-only), OK 9017, Cancel 9018.
/// Opens on the document's model and band. OK runs ApplyModelChoice (the question 9016 goes to
/// the reporter, the dialog having left the screen before it) and closes the dialog in every
/// case: accepted when the document was changed, rejected otherwise. Cancel closes it without any
/// change.
class ModelDialog final : public QDialog {
    Q_OBJECT
  public:
    ModelDialog(model::Document& doc, model::Reporter& reporter, features::ModelChoiceHooks hooks,
                QWidget* parent = nullptr);

    /// What OK did (Unchanged until OK was pressed).
    features::ModelChoiceResult Result() const { return m_result; }
    QComboBox* ModelList() const { return m_model; }
    QComboBox* BandList() const { return m_band; }
    QPushButton* OkButton() const { return m_ok; }

  protected:
    /// Enter in a list moves the focus on to the next control instead of pressing OK.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FillBands();
    void OnOk();

    model::Document& m_doc;
    model::Reporter& m_reporter;
    features::ModelChoiceHooks m_hooks;
    features::ModelChoiceResult m_result = features::ModelChoiceResult::Unchanged;
    QComboBox* m_model = nullptr;
    QComboBox* m_band = nullptr;
    QPushButton* m_ok = nullptr;
};

}  // namespace veloran::ui
