#pragma once
/// The document on paper: the report of shell/document_report.h laid out as rich text and painted
/// page by page on a printer, a print preview or a PDF file.
///
/// Pages are landscape (the channel table has 22 columns). Each page carries a header with the
/// document name, model, band and date and a footer "Page n / m"; the channel table's heading row
/// is repeated on every page it runs over. The text is laid out by QTextDocument, which breaks
/// the table and the settings over pages itself; the header and footer are painted around it.

#include <QPageSize>
#include <QString>
#include <filesystem>

#include "shell/document_report.h"

class QPrinter;

namespace veloran::ui {

/// The report as HTML for QTextDocument (no header or footer; those are painted per page).
QString ReportHtml(const shell::DocumentReport& report);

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
