/*
 * Lays the document report out as HTML in a QTextDocument and paints it page by page on a
 * QPrinter, which serves printing, preview and PDF export alike. ReportHtml builds the channel
 * table, with column widths from ColumnShares, followed by one two-pair table for each settings
 * section. PaintReport sets up the page and picks fonts, then sizes the text document to the body
 * area between a drawn header and footer. It calls KeepHeadingsWithTheirTables to push headings
 * onto new pages and then paints one slice of the document on each page. ExportReportPdf points a
 * printer at a PDF file and checks the file afterwards.
 */
#include "ui/document_printer.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <algorithm>
#include <cmath>
#include <vector>

#include "codec/message_ids.h"
#include "ui/ui_text.h"

namespace veloran::ui {

namespace {

/// Point sizes: the channel table's 22 columns fit a landscape A4 or Letter page at this size.
constexpr double kBodyPoints = 6.0;
// Point size of the two header lines and of the page footer.
constexpr double kHeaderPoints = 9.0;

QString Esc(const std::string& text) {
    const QString escaped = QString::fromStdString(text).toHtmlEscaped();
    // An empty text becomes a non-breaking space, so no cell is left with no content.
    return escaped.isEmpty() ? QStringLiteral("&nbsp;") : escaped;
}

/// The width a text needs in the table, in narrow characters: a wide (CJK) character counts two.
int TextWidth(const QString& text) {
    int width = 0;
    for (const QChar c : text) {
        // Each UTF-16 unit from 0x1100 up counts two and any other unit counts one: three Latin
        // letters and two such characters give 7.
        width += c.unicode() >= 0x1100 ? 2 : 1;
    }
    return width;
}

/// Each column's share of the table width, in percent: by its longest value or the longest word
/// of its heading, so that no heading is broken inside a word and no value wraps.
std::vector<double> ColumnShares(const shell::DocumentReport& report) {
    // Every column needs at least 1, so even an empty column keeps a share.
    std::vector<int> need(report.ChannelHeadings.size(), 1);
    for (std::size_t col = 0; col < need.size(); ++col) {
        for (const QString& word : QString::fromStdString(report.ChannelHeadings[col])
                                       .split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            need[col] = std::max(need[col], TextWidth(word));
        }
        for (const auto& row : report.ChannelRows) {
            // A row shorter than the headings adds nothing to the columns it lacks.
            if (col < row.size()) {
                need[col] = std::max(need[col], TextWidth(QString::fromStdString(row[col])));
            }
        }
    }
    double total = 0;
    for (int n : need) {
        // Each column's need gains 2 before the shares are taken: needs of 3 and 8 weigh 5 and 10,
        // which gives 33.3% and 66.7%.
        total += n + 2;
    }
    std::vector<double> shares;
    for (int n : need) {
        shares.push_back(100.0 * (n + 2) / total);
    }
    return shares;
}

/// Whether the report holds wide (CJK) characters.
bool HasWideText(const shell::DocumentReport& report) {
    const auto wide = [](const std::string& text) {
        const QString q = QString::fromStdString(text);
        // A text holds a wide character exactly when its width differs from its length. Only the
        // channel headings and the section titles are tested.
        return TextWidth(q) != q.size();
    };
    return std::any_of(report.ChannelHeadings.begin(), report.ChannelHeadings.end(), wide) ||
           std::any_of(
               report.Sections.begin(), report.Sections.end(),
               [&wide](const shell::ReportSection& section) { return wide(section.Title); });
}

/// A font family that has both Latin and Chinese glyphs (a sans one where there is one); empty
/// when none is installed. With one family for every cell all table rows have the same height;
/// with a fallback font for the Chinese cells the rows would break across pages cell by cell.
QString ChineseFamily() {
    const QStringList families = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    // The name pieces are tried in order against every family, so an earlier piece wins over a
    // family listed first. With no match, the first family is taken.
    for (const char* wanted : {"Sans CJK SC", "Sans CJK", "Sans"}) {
        for (const QString& family : families) {
            if (family.contains(QLatin1String(wanted))) {
                return family;
            }
        }
    }
    return families.isEmpty() ? QString() : families.first();
}

}  // namespace

int KeepHeadingsWithTheirTables(QTextDocument& doc) {
    const double pageHeight = doc.pageSize().height();
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    // With no page height there is no page to keep anything on, so nothing moves.
    if (pageHeight <= 0) {
        return 0;
    }
    int moved = 0;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() == 0) {
            continue;
        }
        QTextCursor after(block);
        // Only a heading whose next block lies inside a table is considered.
        if (!after.movePosition(QTextCursor::NextBlock)) {
            continue;
        }
        const QTextTable* table = after.currentTable();
        if (table == nullptr) {
            continue;
        }
        const int lastRow =
            std::min(table->rows(), table->format().headerRowCount() + kReportRowsWithHeading) - 1;
        const QTextBlock rowBlock = doc.findBlock(table->cellAt(lastRow, 0).firstPosition());
        const QRectF heading = layout->blockBoundingRect(block);
        const QRectF row = layout->blockBoundingRect(rowBlock);
        // Pages are counted from the document's top in units of pageHeight. A heading whose top
        // lies less than its own height below its page's top already starts that page and needs no
        // break.
        const double headingPage = std::floor(heading.top() / pageHeight);
        const bool atPageTop = heading.top() - headingPage * pageHeight < heading.height();
        // With pageHeight 1000, a heading at 1980 is on page 1, 980 down, and not at the top. If
        // the row ends at 2020 it is on page 2, so the heading gets a break before it and moves to
        // page 2.
        if (!atPageTop && std::floor(row.bottom() / pageHeight) != headingPage) {
            QTextBlockFormat format = block.blockFormat();
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(block).setBlockFormat(format);
            ++moved;
        }
    }
    // Returns how many headings got a break; PaintReport does not use the count.
    return moved;
}

QString ReportHtml(const shell::DocumentReport& report) {
    QString html;
    html += QStringLiteral(
        "<html><head><style>"
        "table { border-collapse: collapse; }"
        "th { background-color: #e0e0e0; font-weight: normal; }"
        "h2 { font-size: large; margin-top: 6px; margin-bottom: 3px; }"
        "</style></head><body>");
    html += QStringLiteral("<h2>") + Text(msg::ReportChannelTable).toHtmlEscaped() +
            QStringLiteral("</h2>");
    html += QStringLiteral(
        "<table border=\"1\" cellspacing=\"0\" cellpadding=\"1\" width=\"100%\"><thead><tr>");
    const std::vector<double> shares = ColumnShares(report);
    for (std::size_t col = 0; col < report.ChannelHeadings.size(); ++col) {
        // Widths are written as percentages with one decimal, such as 4.5%.
        html += QStringLiteral("<th width=\"%1%\">").arg(shares[col], 0, 'f', 1) +
                Esc(report.ChannelHeadings[col]) + QStringLiteral("</th>");
    }
    html += QStringLiteral("</tr></thead><tbody>");
    for (const auto& row : report.ChannelRows) {
        html += QStringLiteral("<tr>");
        // Values are short; kept on one line they set the columns' widths, and the headings wrap
        // at their blanks.
        for (const auto& cell : row) {
            html += QStringLiteral("<td style=\"white-space: nowrap\">") + Esc(cell) +
                    QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</tbody></table>");

    // The settings two pairs to a row, so that the long lists take half the pages.
    for (const auto& section : report.Sections) {
        html += QStringLiteral("<h2>") + Esc(section.Title) + QStringLiteral("</h2>");
        html += QStringLiteral(
            "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\"><thead><tr>");
        // The header repeats the setting and value headings twice, giving four columns of 25%
        // each.
        for (int pair = 0; pair < 2; ++pair) {
            html += QStringLiteral("<th width=\"25%\">") +
                    Text(msg::ReportSetting).toHtmlEscaped() +
                    QStringLiteral("</th><th width=\"25%\">") +
                    Text(msg::ReportValue).toHtmlEscaped() + QStringLiteral("</th>");
        }
        html += QStringLiteral("</tr></thead><tbody>");
        const std::size_t count = section.Settings.size();
        // Settings fill the left pair top to bottom and then the right pair: 5 settings give half
        // = 3 and the rows (0,3), (1,4) and (2, blank).
        const std::size_t half = (count + 1) / 2;
        for (std::size_t i = 0; i < half; ++i) {
            html += QStringLiteral("<tr>");
            for (std::size_t at : {i, i + half}) {
                if (at < count) {
                    html += QStringLiteral("<td>") + Esc(section.Settings[at].Label) +
                            QStringLiteral("</td><td>") + Esc(section.Settings[at].Value) +
                            QStringLiteral("</td>");
                } else {
                    // A blank pair keeps the last row at four cells when the count is odd.
                    html += QStringLiteral("<td>&nbsp;</td><td>&nbsp;</td>");
                }
            }
            html += QStringLiteral("</tr>");
        }
        html += QStringLiteral("</tbody></table>");
    }
    html += QStringLiteral("</body></html>");
    return html;
}

bool PaintReport(QPrinter& printer, const shell::DocumentReport& report, const QString& date) {
    // Landscape and 10 mm margins are set here for every caller, whatever the print dialog chose.
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    printer.setDocName(QString::fromStdString(report.DocumentName));

    QPainter painter;
    // Returns false before any page is drawn when painting cannot start.
    if (!painter.begin(&printer)) {
        return false;
    }
    // The printable area in device pixels at the printer's resolution; all drawing below uses its
    // width and height.
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    const double width = page.width();

    QFont baseFont = painter.font();
    // A Chinese-capable family replaces the painter's default font only when wide text is present
    // and such a family is installed.
    if (HasWideText(report)) {
        if (const QString family = ChineseFamily(); !family.isEmpty()) {
            baseFont.setFamilies({family});
        }
    }
    QFont headerFont = baseFont;
    headerFont.setPointSizeF(kHeaderPoints);
    QFont headerBold = headerFont;
    headerBold.setBold(true);
    const QFontMetricsF headerMetrics(headerFont, &printer);
    const double line = headerMetrics.lineSpacing();
    // The header takes 2.6 header lines: two text lines, with the rule drawn at 2.3. The footer
    // takes 1.6 lines.
    const double headerHeight = line * 2.6;
    const double footerHeight = line * 1.6;

    QTextDocument doc;
    // Laying out for the printer device makes the text metrics match the printed page.
    doc.documentLayout()->setPaintDevice(&printer);
    QFont bodyFont = baseFont;
    bodyFont.setPointSizeF(kBodyPoints);
    doc.setDefaultFont(bodyFont);
    doc.setDocumentMargin(0);
    doc.setHtml(ReportHtml(report));
    const double bodyHeight = page.height() - headerHeight - footerHeight;
    // The page size is the body area, so the document's pages line up with the printed pages. It
    // must be set before KeepHeadingsWithTheirTables, which reads it, and pageCount is read
    // afterwards because added breaks can raise it.
    doc.setPageSize(QSizeF(width, bodyHeight));
    KeepHeadingsWithTheirTables(doc);
    const int pages = doc.pageCount();

    const QString facts = FilledText(msg::ReportModel, {Str(report.Model)}) +
                          QStringLiteral("     ") +
                          FilledText(msg::ReportBand, {Str(report.Band)}) +
                          QStringLiteral("     ") + FilledText(msg::ReportDate, {date});
    for (int index = 0; index < pages; ++index) {
        // The first page exists once begin succeeds, and each later page needs newPage.
        if (index > 0 && !printer.newPage()) {
            return false;
        }
        painter.setPen(Qt::black);
        painter.setFont(headerBold);
        painter.drawText(QRectF(0, 0, width, line), Qt::AlignLeft | Qt::AlignVCenter,
                         FilledText(msg::ReportDocument, {Str(report.DocumentName)}));
        painter.setFont(headerFont);
        painter.drawText(QRectF(0, line, width, line), Qt::AlignLeft | Qt::AlignVCenter, facts);
        painter.drawLine(QPointF(0, line * 2.3), QPointF(width, line * 2.3));

        painter.save();
        // Shifts the document so that its slice for this page lands just below the header: with
        // bodyHeight 1000, page index 2 draws document y 2000 to 3000 starting at headerHeight.
        painter.translate(0, headerHeight - index * bodyHeight);
        const QRectF clip(0, index * bodyHeight, width, bodyHeight);
        painter.setClipRect(clip);
        doc.drawContents(&painter, clip);
        painter.restore();

        painter.setFont(headerFont);
        // The footer shows the page number and the total, right-aligned in one header line's
        // height at the page's bottom.
        painter.drawText(
            QRectF(0, page.height() - line, width, line), Qt::AlignRight | Qt::AlignVCenter,
            FilledText(msg::ReportPage, {QString::number(index + 1), QString::number(pages)}));
    }
    // The result of end() is the result of the whole job.
    return painter.end();
}

bool ExportReportPdf(const std::filesystem::path& path, QPageSize::PageSizeId pageSize,
                     const shell::DocumentReport& report, const QString& date) {
    const QString file = QString::fromStdString(path.string());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageSize(QPageSize(pageSize));
    if (!PaintReport(printer, report, date)) {
        return false;
    }
    // QPrinter reports no write error of its own: a file that is not there was not written.
    QFile written(file);
    // A missing or empty file counts as not written.
    return written.exists() && written.size() > 0;
}

QPageSize::PageSizeId DefaultReportPageSize() {
    // Letter for the US imperial measurement system, and A4 for any other locale.
    return QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                              : QPageSize::A4;
}

}  // namespace veloran::ui
