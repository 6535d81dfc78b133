#pragma once
/// The document on paper: the report of shell/document_report.h laid out as rich text and painted
/// page by page on a printer, a print preview or a PDF file.
///
/// Pages are landscape (the channel table has 22 columns). Each page carries a header with the
/// document name, model, band and date and a footer "Page n / m"; the channel table's heading row
/// is repeated on every page it runs over. The text is laid out by QTextDocument, which breaks
/// the table and the settings over pages itself; the header and footer are painted around it.
/// No heading is left alone at the foot of a page: a table's heading goes to the next page
/// with the table when the table's heading row and first rows do not fit under it.

#include <QPageSize>
#include <QString>
#include <filesystem>

#include "shell/document_report.h"

class QPrinter;
class QTextDocument;

namespace veloran::ui {

/// The report as HTML for QTextDocument (no header or footer; those are painted per page).
QString ReportHtml(const shell::DocumentReport& report);

/// Rows of a table (after its heading row) that stand on the same page as the table's heading.
inline constexpr int kReportRowsWithHeading = 2;

/// In a report laid out on pages (doc's page size set), starts a new page before every heading
/// that would otherwise end a page without its table's heading row and first
/// kReportRowsWithHeading rows. A heading at the top of a page stays. Returns the headings moved.
int KeepHeadingsWithTheirTables(QTextDocument& doc);

/// Paints the report on a printer (or a PDF printer) set up by the caller; the orientation is
/// set to landscape. Returns false when the printer cannot be painted on.
bool PaintReport(QPrinter& printer, const shell::DocumentReport& report, const QString& date);

/// Writes the report as a PDF file with the given page size. Returns false when the file cannot
/// be written.
bool ExportReportPdf(const std::filesystem::path& path, QPageSize::PageSizeId pageSize,
                     const shell::DocumentReport& report, const QString& date);

/// The page size a new report takes: Letter where the system's locale measures in US units, A4
/// elsewhere.
QPageSize::PageSizeId DefaultReportPageSize();

}  // namespace veloran::ui
