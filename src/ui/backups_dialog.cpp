/*
 * Lists the backups found in a folder and lets the user pick one to open. The constructor reads
 * the entries once with shell::ListBackups and builds one row for each entry in that order. It
 * keeps the entries in m_entries, so a row's index leads straight back to its file. OpenCurrent
 * stores the chosen entry's path and accepts the dialog, which is the only way Chosen gets a
 * value. With no entries the list is hidden and a label naming the folder takes its place.
 */
#include "ui/backups_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "codec/message_ids.h"
#include "model/radio_data.h"
#include "ui/ui_text.h"

namespace veloran::ui {

namespace {

/// The band as the model dialog lists it ("400 - 470 MHz") for the form in a backup's name
/// ("400-470MHz"); the name's form when no band text has it.
QString BandShown(const std::string& nameBand) {
    // Each listed band text is compared after its spaces are removed. "400 - 470 MHz" becomes
    // "400-470MHz", which matches a name band of "400-470MHz", and the spaced text is returned.
    for (std::string_view band : model::BandTexts()) {
        std::string compact;
        for (char c : band) {
            if (c != ' ') {
                compact += c;
            }
        }
        if (compact == nameBand) {
            return Str(band);
        }
    }
    // When no listed band matches, the name's own form is shown unchanged.
    return QString::fromStdString(nameBand);
}

}  // namespace

BackupsDialog::BackupsDialog(const std::filesystem::path& folder, QWidget* parent)
    : QDialog(parent), m_entries(shell::ListBackups(folder)) {
    setObjectName("FrmBackups");
    setWindowTitle(Text(msg::BackupsCaption));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_list = new QTreeWidget(this);
    m_list->setObjectName("ListBackups");
    m_list->setAccessibleName(windowTitle());
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setHeaderLabels({Text(msg::BackupsDateColumn), Text(msg::BackupsKindColumn),
                             Text(msg::BackupsModelColumn), Text(msg::BackupsBandColumn)});
    for (const shell::BackupEntry& entry : m_entries) {
        auto* row = new QTreeWidgetItem(m_list);
        row->setText(0, QString::fromStdString(entry.Time.Text()));
        row->setText(1, Text(entry.Kind == shell::BackupKind::Read ? msg::BackupKindRead
                                                                   : msg::BackupKindWritten));
        row->setText(2, QString::fromStdString(entry.Model));
        row->setText(3, BandShown(entry.Band));
        // The full path appears only as the tooltip of the first column.
        row->setToolTip(0, QString::fromStdString(entry.Path.string()));
    }
    for (int column = 0; column < m_list->columnCount(); ++column) {
        m_list->resizeColumnToContents(column);
        // Each column gets 16 pixels of room beyond its content width.
        m_list->setColumnWidth(column, m_list->columnWidth(column) + 16);
    }
    m_list->header()->setStretchLastSection(true);

    m_empty = new QLabel(FilledText(msg::BackupsNone, {Str(folder.string())}), this);
    m_empty->setObjectName("LabelNoBackups");
    m_empty->setWordWrap(true);
    m_empty->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QDialogButtonBox(this);
    m_open = buttons->addButton(Text(msg::BackupsOpen), QDialogButtonBox::AcceptRole);
    m_open->setObjectName("CommandOpen");
    QPushButton* close = buttons->addButton(Text(msg::BackupsClose), QDialogButtonBox::RejectRole);
    close->setObjectName("CommandClose");
    connect(m_open, &QPushButton::clicked, this, &BackupsDialog::OpenCurrent);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // An activated row, by double click or Enter, opens the current row just as the Open button
    // does.
    connect(m_list, &QTreeWidget::itemActivated, this, [this] { OpenCurrent(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_empty);
    layout->addWidget(buttons);

    // With no entries, Open is disabled and Close becomes the default button, so Enter closes the
    // dialog.
    const bool any = !m_entries.empty();
    m_list->setVisible(any);
    m_empty->setVisible(!any);
    m_open->setEnabled(any);
    if (any) {
        m_list->setCurrentItem(m_list->topLevelItem(0));
        m_open->setDefault(true);
        m_list->setFocus();
    } else {
        close->setDefault(true);
    }
    // The width is at least 520 and grows to the columns' total plus 40. The height is 360 with a
    // list and 140 for the empty message.
    resize(std::max(520, m_list->header()->length() + 40), any ? 360 : 140);
}

void BackupsDialog::OpenCurrent() {
    // indexOfTopLevelItem gives −1 when there is no current item, and the range check then does
    // nothing. Rows and m_entries share indices because both come from the same loop.
    const int row = m_list->indexOfTopLevelItem(m_list->currentItem());
    if (row < 0 || row >= static_cast<int>(m_entries.size())) {
        return;
    }
    m_chosen = m_entries[static_cast<std::size_t>(row)].Path;
    // m_chosen is set before accept, so a caller can read Chosen as soon as exec returns.
    accept();
}

}  // namespace veloran::ui
