/*
 * Draws a presenter's choice list into a combo box: each entry shows its message or its literal,
 * and the box is rebuilt only when the entries change.
 */
#include "ui/list_sync.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QStringList>

#include "ui/ui_text.h"

namespace veloran::ui {

QString ShownTextOf(const channels::ShownText& text) {
    return text.MessageId != 0 ? Text(text.MessageId) : QString::fromStdString(text.Text);
}

void SyncComboBox(QComboBox* box, std::vector<channels::ShownText>& shown,
                  const std::vector<channels::ShownText>& entries, int selected, bool enabled) {
    const QSignalBlocker block(box);
    // The count is compared too, so a box cleared elsewhere is refilled even when shown still
    // matches entries.
    if (entries != shown || box->count() != static_cast<int>(entries.size())) {
        box->clear();
        QStringList texts;
        texts.reserve(static_cast<int>(entries.size()));
        for (const auto& entry : entries) {
            texts << ShownTextOf(entry);
        }
        box->addItems(texts);
        shown = entries;
    }
    box->setCurrentIndex(selected);
    box->setEnabled(enabled);
}

}  // namespace veloran::ui
