#include "ui/document_printer.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>
#include <cmath>

#include "codec/message_ids.h"
#include "ui/ui_text.h"

namespace veloran::ui {

namespace {

/// Point sizes: the channel table's 22 columns fit a landscape A4 or Letter page at this size.
constexpr double kBodyPoints = 6.5;
constexpr double kHeaderPoints = 9.0;

QString Esc(const std::string& text) {
    const QString escaped = QString::fromStdString(text).toHtmlEscaped();
    return escaped.isEmpty() ? QStringLiteral("&nbsp;") : escaped;
}

}  // namespace

QString ReportHtml(const shell::DocumentReport& report) {
    QString html;
    html += QStringLiteral(
        "<html><head><style>"
        "table { border-collapse: collapse; }"
        "th { background-color: #e0e0e0; font-weight: bold; }"
        "h2 { font-size: large; margin-top: 6px; margin-bottom: 3px; }"
        "</style></head><body>");
    html += QStringLiteral("<h2>") + Text(msg::ReportChannelTable).toHtmlEscaped() +
            QStringLiteral("</h2>");
    html += QStringLiteral(
        "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\"><thead><tr>");
    for (const auto& heading : report.channelHeadings) {
        html += QStringLiteral("<th>") + Esc(heading) + QStringLiteral("</th>");
    }
    html += QStringLiteral("</tr></thead><tbody>");
    for (const auto& row : report.channelRows) {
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
    for (const auto& section : report.sections) {
        html += QStringLiteral("<h2>") + Esc(section.title) + QStringLiteral("</h2>");
        html += QStringLiteral(
            "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\"><thead><tr>");
        for (int pair = 0; pair < 2; ++pair) {
            html += QStringLiteral("<th width=\"25%\">") +
                    Text(msg::ReportSetting).toHtmlEscaped() +
                    QStringLiteral("</th><th width=\"25%\">") +
                    Text(msg::ReportValue).toHtmlEscaped() + QStringLiteral("</th>");
        }
        html += QStringLiteral("</tr></thead><tbody>");
        const std::size_t count = section.settings.size();
        const std::size_t half = (count + 1) / 2;
        for (std::size_t i = 0; i < half; ++i) {
            html += QStringLiteral("<tr>");
            for (std::size_t at : {i, i + half}) {
                if (at < count) {
                    html += QStringLiteral("<td>") + Esc(section.settings[at].label) +
                            QStringLiteral("</td><td>") + Esc(section.settings[at].value) +
                            QStringLiteral("</td>");
                } else {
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
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    printer.setDocName(QString::fromStdString(report.documentName));

    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    const double width = page.width();

    QFont headerFont = painter.font();
    headerFont.setPointSizeF(kHeaderPoints);
    QFont headerBold = headerFont;
    headerBold.setBold(true);
    const QFontMetricsF headerMetrics(headerFont, &printer);
    const double line = headerMetrics.lineSpacing();
    const double headerHeight = line * 2.6;
    const double footerHeight = line * 1.6;

    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(&printer);
    QFont bodyFont = painter.font();
    bodyFont.setPointSizeF(kBodyPoints);
    doc.setDefaultFont(bodyFont);
    doc.setDocumentMargin(0);
    doc.setHtml(ReportHtml(report));
    const double bodyHeight = page.height() - headerHeight - footerHeight;
    doc.setPageSize(QSizeF(width, bodyHeight));
    const int pages = doc.pageCount();

    const QString facts = Text(msg::ReportModel) + QStringLiteral(" ") +
                          QString::fromStdString(report.model) + QStringLiteral("     ") +
                          Text(msg::ReportBand) + QStringLiteral(" ") +
                          QString::fromStdString(report.band) + QStringLiteral("     ") +
                          Text(msg::ReportDate) + QStringLiteral(" ") + date;
    for (int index = 0; index < pages; ++index) {
        if (index > 0 && !printer.newPage()) {
            return false;
        }
        painter.setPen(Qt::black);
        painter.setFont(headerBold);
        painter.drawText(QRectF(0, 0, width, line), Qt::AlignLeft | Qt::AlignVCenter,
                         Text(msg::ReportDocument) + QStringLiteral(" ") +
                             QString::fromStdString(report.documentName));
        painter.setFont(headerFont);
        painter.drawText(QRectF(0, line, width, line), Qt::AlignLeft | Qt::AlignVCenter, facts);
        painter.drawLine(QPointF(0, line * 2.3), QPointF(width, line * 2.3));

        painter.save();
        painter.translate(0, headerHeight - index * bodyHeight);
        const QRectF clip(0, index * bodyHeight, width, bodyHeight);
        painter.setClipRect(clip);
        doc.drawContents(&painter, clip);
        painter.restore();

        painter.setFont(headerFont);
        painter.drawText(
            QRectF(0, page.height() - line, width, line), Qt::AlignRight | Qt::AlignVCenter,
            Text(msg::ReportPage) + QStringLiteral(" %1 / %2").arg(index + 1).arg(pages));
    }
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
    return written.exists() && written.size() > 0;
}

QPageSize::PageSizeId DefaultReportPageSize() {
    return QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                              : QPageSize::A4;
}

}  // namespace veloran::ui
