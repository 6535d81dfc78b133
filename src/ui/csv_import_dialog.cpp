/*
 * Shows the result of checking a CSV file's text against the band before the caller imports
 * anything. The constructor builds the controls. After that, every change of the renumber box, its
 * start number or the replace-all box calls Recheck. Recheck runs channels::CheckCsvImport again
 * with the new options and refills the counts, the verdict, the refusal table, the notes and the
 * OK button's state. The text and the band are kept for these repeated checks, and Options() and
 * Check() give the caller the last options and result.
 */
#include "ui/csv_import_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "codec/message_ids.h"
#include "model/radio_data.h"
#include "ui/accessible_names.h"
#include "ui/ui_text.h"

namespace veloran::ui {

// Looks up the reason's message through StdText, joins it with the detail and returns the result
// as a QString.
QString CsvReasonText(int messageId, const std::string& detail) {
    return Str(channels::CsvReasonText(messageId, detail, StdText));
}

CsvImportDialog::CsvImportDialog(std::string text, const codec::BandState& band,
                                 const QString& fileLabel, QWidget* parent)
    : QDialog(parent), m_text(std::move(text)), m_band(band) {
    setObjectName("FrmImportCsv");
    setWindowTitle(Text(msg::CsvImportCaption));

    auto* layout = new QVBoxLayout(this);
    auto* file = new QLabel(FilledText(msg::CsvImportFileLabel, {fileLabel}));
    file->setObjectName("LabelFile");
    layout->addWidget(file);

    auto* renumberRow = new QHBoxLayout;
    m_renumber = new QCheckBox(Text(msg::CsvRenumberFrom));
    m_renumber->setObjectName("CheckRenumber");
    m_renumberFrom = new QSpinBox;
    m_renumberFrom->setObjectName("SpinRenumberFrom");
    // The start number stays within 1 to the highest memory channel, and it stays disabled until
    // the renumber box is ticked.
    m_renumberFrom->setRange(1, model::kMaxMemoryChannel);
    m_renumberFrom->setValue(1);
    m_renumberFrom->setEnabled(false);
    // The spin box has no label of its own, so it takes the check box's caption as its accessible
    // text.
    SetAccessibleText(*m_renumberFrom, m_renumber->text());
    renumberRow->addWidget(m_renumber);
    renumberRow->addWidget(m_renumberFrom);
    renumberRow->addStretch();
    layout->addLayout(renumberRow);
    m_replaceAll = new QCheckBox(Text(msg::CsvReplaceAll));
    m_replaceAll->setObjectName("CheckReplaceAll");
    layout->addWidget(m_replaceAll);

    auto* counts = new QGridLayout;
    m_taken = new QLabel;
    m_taken->setObjectName("LabelRowsTaken");
    m_refusedCount = new QLabel;
    m_refusedCount->setObjectName("LabelRowsRefused");
    counts->addWidget(new QLabel(Text(msg::CsvRowsToTake)), 0, 0);
    counts->addWidget(m_taken, 0, 1);
    counts->addWidget(new QLabel(Text(msg::CsvRowsRefusedCount)), 1, 0);
    counts->addWidget(m_refusedCount, 1, 1);
    counts->setColumnStretch(2, 1);
    layout->addLayout(counts);

    m_verdict = new QLabel;
    m_verdict->setObjectName("LabelVerdict");
    m_verdict->setWordWrap(true);
    layout->addWidget(m_verdict);

    m_refusals = new QTableWidget(0, 3);
    m_refusals->setObjectName("GridRefused");
    // The column word is written for the middle of a sentence; as a heading it starts upper case.
    QString columnHeading = Text(msg::CsvColumnWord);
    // Guards the upper-casing of the first character against an empty text.
    if (!columnHeading.isEmpty()) {
        columnHeading[0] = columnHeading[0].toUpper();
    }
    m_refusals->setHorizontalHeaderLabels(
        {Text(msg::CsvLine), columnHeading, Text(msg::CsvReasonHeading)});
    m_refusals->verticalHeader()->hide();
    m_refusals->horizontalHeader()->setStretchLastSection(true);
    m_refusals->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_refusals->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_refusals->setWordWrap(true);
    layout->addWidget(m_refusals, 2);
    SetAccessibleText(*m_refusals, Text(msg::CsvRowsRefusedCount));

    auto* notesLabel = new QLabel(Text(msg::CsvNotesHeading));
    layout->addWidget(notesLabel);
    m_notes = new QListWidget;
    m_notes->setObjectName("ListNotes");
    notesLabel->setBuddy(m_notes);
    SetAccessibleText(*m_notes, notesLabel->text());
    layout->addWidget(m_notes, 1);

    auto* buttons = new QDialogButtonBox;
    m_ok = buttons->addButton(Text(msg::CsvApplyButton), QDialogButtonBox::AcceptRole);
    m_ok->setObjectName("CommandOK");
    QPushButton* cancel = buttons->addButton(Text(msg::ButtonCancel), QDialogButtonBox::RejectRole);
    cancel->setObjectName("CommandCancel");
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Ticking the box enables the start number before the check runs again with it.
    connect(m_renumber, &QCheckBox::toggled, this, [this](bool on) {
        m_renumberFrom->setEnabled(on);
        Recheck();
    });
    connect(m_renumberFrom, &QSpinBox::valueChanged, this, [this] { Recheck(); });
    connect(m_replaceAll, &QCheckBox::toggled, this, [this] { Recheck(); });

    resize(720, 520);
    // This first check fills the dialog before it is shown. ImportCsv reads Check() straight after
    // construction, before exec, to find a file that is refused as a whole.
    Recheck();
}

void CsvImportDialog::Recheck() {
    // A start of 0 in the options stands for no renumbering.
    m_options.RenumberFrom = m_renumber->isChecked() ? m_renumberFrom->value() : 0;
    m_options.ReplaceAll = m_replaceAll->isChecked();
    m_check = channels::CheckCsvImport(m_text, m_band, m_options);

    // A refused file counts 0 rows to take, even if Rows holds some.
    m_taken->setText(QString::number(m_check.FileRefused ? 0 : m_check.Rows.size()));
    m_refusedCount->setText(QString::number(m_check.RefusedRows));
    // The verdict is chosen in this order: a refused file, then no rows to take, then some rows
    // refused. When every row can be taken, the verdict is left empty.
    if (m_check.FileRefused) {
        m_verdict->setText(Text(msg::CsvFileRefused));
    } else if (m_check.Rows.empty()) {
        m_verdict->setText(Text(msg::CsvNoRowsToTake));
    } else if (!m_check.Refusals.empty()) {
        m_verdict->setText(Text(msg::CsvRowsRefused));
    } else {
        m_verdict->clear();
    }

    // The row count follows the number of refusals, and setItem replaces the items of rows kept
    // from the last check.
    m_refusals->setRowCount(static_cast<int>(m_check.Refusals.size()));
    int row = 0;
    for (const auto& refusal : m_check.Refusals) {
        m_refusals->setItem(row, 0, new QTableWidgetItem(QString::number(refusal.Line)));
        m_refusals->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(refusal.Column)));
        m_refusals->setItem(row, 2,
                            new QTableWidgetItem(CsvReasonText(refusal.MessageId, refusal.Detail)));
        ++row;
    }
    m_refusals->resizeColumnToContents(0);
    m_refusals->resizeColumnToContents(1);
    m_refusals->resizeRowsToContents();

    m_notes->clear();
    for (const auto& note : m_check.Notes) {
        m_notes->addItem(Str(channels::CsvNoteText(note, StdText)));
    }
    // OK needs a file that is not refused and at least one row to take; ImportCsv tests Rows again
    // after exec.
    m_ok->setEnabled(!m_check.FileRefused && !m_check.Rows.empty());
}

}  // namespace veloran::ui
