/*
 * Shows a modal, read-only list of differences between two documents. The constructor fills a
 * three-column table with one row per DiffLine, holding its What, Before and After texts, and sets
 * a summary line that says whether there are any differences. When the list is empty the table is
 * hidden and the dialog is made smaller, so only the summary and the Close button show. Table()
 * and Summary() hand out the two widgets after construction.
 */
#include "ui/compare_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "codec/message_ids.h"
#include "ui/ui_text.h"

namespace veloran::ui {

namespace {

// Cells get only the enabled and selectable flags and never the editable one, so a value can be
// selected and copied but not changed.
QTableWidgetItem* ReadOnlyItem(const std::string& text) {
    auto* item = new QTableWidgetItem(QString::fromStdString(text));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

}  // namespace

CompareDialog::CompareDialog(const std::vector<shell::DiffLine>& lines, const QString& fileName,
                             QWidget* parent)
    : QDialog(parent) {
    setObjectName("FrmCompare");
    setWindowTitle(FilledText(msg::DiffTitle, {fileName}));
    setModal(true);

    m_summary = new QLabel(Text(lines.empty() ? msg::DiffNoDifferences : msg::DiffDifferent), this);
    m_summary->setObjectName("LabelSummary");

    // One row per difference and three columns; an empty list gives a table of zero rows.
    m_table = new QTableWidget(static_cast<int>(lines.size()), 3, this);
    m_table->setObjectName("GridDifferences");
    // The table's accessible name repeats the summary text, so it says whether differences were
    // found.
    m_table->setAccessibleName(m_summary->text());
    m_table->setHorizontalHeaderLabels(
        {Text(msg::DiffColumnField), Text(msg::DiffColumnThis), Text(msg::DiffColumnOther)});
    m_table->verticalHeader()->setVisible(false);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setAlternatingRowColors(true);
    m_table->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < static_cast<int>(lines.size()); ++row) {
        const auto& line = lines[static_cast<std::size_t>(row)];
        m_table->setItem(row, 0, ReadOnlyItem(line.What));
        m_table->setItem(row, 1, ReadOnlyItem(line.Before));
        m_table->setItem(row, 2, ReadOnlyItem(line.After));
    }
    m_table->resizeColumnsToContents();
    // With no differences the table is hidden and the summary line stands alone.
    m_table->setVisible(!lines.empty());

    auto* close = new QPushButton(Text(msg::ButtonClose), this);
    close->setObjectName("CommandClose");
    close->setDefault(true);
    // Close only accepts; the dialog gives no other result.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);
    // The smaller size is enough for the summary line and the button alone.
    resize(lines.empty() ? QSize(360, 120) : QSize(620, 420));
}

}  // namespace veloran::ui
