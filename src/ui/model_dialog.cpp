/*
 * Builds the model dialog. A model combo box is filled from ModelChoices, and a band combo box is
 * refilled from BandChoices for the current model whenever the model changes. The starting entries
 * come from InitialModelChoice on the document's model and band text. OK is wired to OnOk, which
 * hands the chosen texts to ApplyModelChoice and closes the dialog accepted or rejected according
 * to the result. Both combo boxes carry an event filter that turns Enter into a move of the focus.
 */
#include "ui/model_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "codec/message_ids.h"
#include "ui/dialog_buttons.h"
#include "ui/ui_text.h"

namespace veloran::ui {

namespace {

QString Latin(std::string_view text) {
    // The size is passed because a string_view need not end in a null; the bytes are read as
    // Latin-1.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

ModelDialog::ModelDialog(model::Document& doc, model::Reporter& reporter,
                         features::ModelChoiceHooks hooks, QWidget* parent)
    : QDialog(parent), m_doc(doc), m_reporter(reporter), m_hooks(std::move(hooks)) {
    setObjectName("FrmModelInfo");
    setWindowTitle(Text(msg::ModelCaption));

    m_model = new QComboBox(this);
    m_model->setObjectName("ComboModel");
    for (std::string_view name : features::ModelChoices()) {
        m_model->addItem(Latin(name));
    }
    m_band = new QComboBox(this);
    m_band->setObjectName("ComboBand");

    const features::ModelChoiceEntries entries =
        features::InitialModelChoice(m_doc.CurModel, m_doc.Band.FreBandText);
    // The model is set first so that FillBands lists that model's bands. The signal is connected
    // only afterwards, so this first setting does not refill the bands a second time.
    m_model->setCurrentIndex(entries.Model);
    FillBands();
    m_band->setCurrentIndex(entries.Band);
    connect(m_model, &QComboBox::currentIndexChanged, this, [this] { FillBands(); });
    m_model->installEventFilter(this);
    m_band->installEventFilter(this);

    auto* modelLabel = new QLabel(Text(msg::ModelLabel), this);
    modelLabel->setBuddy(m_model);
    auto* bandLabel = new QLabel(Text(msg::ModelBandLabel), this);
    bandLabel->setBuddy(m_band);

    const auto buttonRow = MakeOkCancelButtons(this, false);
    auto* buttons = buttonRow.Box;
    m_ok = buttonRow.Ok;
    // OK's clicked goes to OnOk, which decides between accept and reject itself.
    connect(m_ok, &QPushButton::clicked, this, &ModelDialog::OnOk);

    auto* form = new QFormLayout;
    form->addRow(modelLabel, m_model);
    form->addRow(bandLabel, m_band);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addSpacing(6);
    layout->addWidget(buttons);
    setMinimumWidth(340);
}

bool ModelDialog::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses in the two combo boxes are handled; everything else goes to QDialog.
    if ((watched == m_model || watched == m_band) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ModelDialog::FillBands() {
    // Both models offer the same bands; the band chosen so far stays chosen.
    const QString chosen = m_band->currentText();
    // Blocked so that clearing and refilling sends no index changes. When the earlier band is
    // missing, findText gives -1 and max picks the first band (index 0).
    const QSignalBlocker block(m_band);
    m_band->clear();
    for (std::string_view band : features::BandChoices(m_model->currentText().toStdString())) {
        m_band->addItem(Latin(band));
    }
    m_band->setCurrentIndex(std::max(0, m_band->findText(chosen)));
}

void ModelDialog::OnOk() {
    const std::string chosenModel = m_model->currentText().toStdString();
    const std::string chosenBand = m_band->currentText().toStdString();
    // The dialog is hidden only when something differs from the document; an unchanged choice
    // closes it without hiding first.
    if (chosenModel != m_doc.CurModel || chosenBand != m_doc.Band.FreBandText) {
        // A change asks 9016, and the dialog closes whatever the answer: it leaves the screen
        // first, so that no empty dialog frame stays behind the question.
        hide();
    }
    // Kept for Result(). Only Changed accepts; every other result rejects.
    m_result = features::ApplyModelChoice(m_doc, chosenModel, chosenBand, m_reporter, m_hooks);
    if (m_result == features::ModelChoiceResult::Changed) {
        accept();
    } else {
        reject();
    }
}

}  // namespace veloran::ui
