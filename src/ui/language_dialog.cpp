/*
 * A modal dialog with one list of the two interface languages, each item carrying its language
 * number as item data; the caller reads Chosen after the dialog is accepted. An event filter on
 * the list turns Enter into a move of the focus.
 */
#include "ui/language_dialog.h"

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

LanguageDialog::LanguageDialog(int current, QWidget* parent) : QDialog(parent) {
    setObjectName("FrmSetLanguage");
    setWindowTitle(Text(msg::LangCaption));
    m_list = new QComboBox(this);
    m_list->setObjectName("Combo1");
    m_list->addItem(Text(msg::LangEnglish), shell::kLanguageEnglish);
    m_list->addItem(Text(msg::LangChinese), shell::kLanguageChinese);
    // Any value other than the Chinese number preselects English at index 0.
    m_list->setCurrentIndex(current == shell::kLanguageChinese ? 1 : 0);
    m_list->installEventFilter(this);

    auto* label = new QLabel(Text(msg::LangLabel), this);
    label->setBuddy(m_list);

    auto* buttons = MakeOkCancelButtons(this).Box;

    auto* form = new QFormLayout;
    form->addRow(label, m_list);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(320);
}

bool LanguageDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            // Returning true consumes the key, so the dialog's default button never sees it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

int LanguageDialog::Chosen() const {
    // Reads the selected item's data, not its index.
    return m_list->currentData().toInt();
}

}  // namespace veloran::ui
