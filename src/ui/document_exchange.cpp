/*
 * Runs the file commands that move the channel table to and from CSV files and that put the
 * document report on a printer, in a preview or in a PDF file. Each command commits pending editor
 * entries, asks for a path through a test hook in ExchangeDialogs or a real file dialog, and
 * treats an empty choice as a cancel. It then records the chosen folder in LastFolder, does its
 * work and reports through env.Reporter. InstallExchangeCommands binds the commands to the main
 * window and calls the env factory on every run, so each run sees the environment of that moment.
 */
#include "ui/document_exchange.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <fstream>
#include <iterator>
#include <span>

#include "channels/channel_csv.h"
#include "codec/message_ids.h"
#include "model/file_io.h"
#include "model/file_message.h"
#include "shell/document_commands.h"
#include "shell/document_report.h"
#include "shell/lang_text.h"
#include "ui/csv_import_dialog.h"
#include "ui/document_printer.h"
#include "ui/main_window.h"
#include "ui/ui_text.h"

namespace veloran::ui {

namespace {

namespace fs = std::filesystem;

QString Str(const fs::path& path) {
    return QString::fromStdString(path.string());
}

fs::path Home() {
    return fs::path(QDir::homePath().toStdString());
}

// Returns chosen unchanged, so callers can test it for a cancel. The folder is stored only for a
// path that has a parent and only when LastFolder is set.
std::optional<fs::path> Remember(const ExchangeEnv& env, std::optional<fs::path> chosen) {
    if (chosen && chosen->has_parent_path() && env.LastFolder != nullptr) {
        *env.LastFolder = chosen->parent_path();
    }
    return chosen;
}

/// The document's name with another extension, in the folder the dialogs start in.
fs::path StartFile(const ExchangeEnv& env, const char* extension) {
    // Takes the document file's name alone and swaps its extension, so a document named radio.img
    // gives radio.csv; SaveDialogStart then picks the folder.
    fs::path name = fs::path(env.Doc->DocFileName).filename();
    name.replace_extension(extension);
    return shell::SaveDialogStart(name.string(), *env.LastFolder, *env.Doc, Home());
}

/// Message 9002 with the reason and the file of the file operation that just failed.
void ShowFileError(const ExchangeEnv& env) {
    env.Reporter->Show(model::FileErrorMessage());
}

/// Message 9002 for a report that could not be written to path (the painter tells no reason).
void ShowReportError(const ExchangeEnv& env, const fs::path& path) {
    model::FileFailure failure;
    failure.Error = model::FileError::WriteFailed;
    failure.Path = path;
    env.Reporter->Show(model::FileErrorMessage(failure));
}

bool ReadWholeFile(const fs::path& path, std::string& text) {
    // The read is limited to kMaxTextDocumentBytes. Any error other than None counts as a failure,
    // and the reason is left for ShowFileError.
    return model::ReadWholeFile(path, model::kMaxTextDocumentBytes, text) == model::FileError::None;
}

shell::DocumentReport MakeReport(const ExchangeEnv& env) {
    // Commits the editors' entries first, so the report shows values that are typed but not yet
    // stored.
    if (env.CommitPendingEdits) {
        env.CommitPendingEdits();
    }
    return shell::BuildDocumentReport(*env.Doc, env.Channels->Habits, env.DtmfOffered,
                                      [](int id) { return shell::LangText(id); });
}

QString ReportDate(const ExchangeEnv& env) {
    // A test hook can fix the date; otherwise the local time is used, written as year-month-day
    // hours:minutes.
    if (env.Dialogs != nullptr && env.Dialogs->ReportDate) {
        return env.Dialogs->ReportDate();
    }
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

}  // namespace

void ImportCsv(const ExchangeEnv& env) {
    if (env.CommitPendingEdits) {
        env.CommitPendingEdits();
    }
    // Import starts in a folder alone, with no file name.
    const fs::path folder = shell::DialogStartFolder(*env.LastFolder, *env.Doc, Home());
    std::optional<fs::path> chosen;
    if (env.Dialogs != nullptr && env.Dialogs->ChooseCsvOpenPath) {
        chosen = env.Dialogs->ChooseCsvOpenPath(folder);
    } else {
        const QString path = QFileDialog::getOpenFileName(env.Window, Text(msg::CsvImportCaption),
                                                          Str(folder), Text(msg::CsvFileFilter));
        // An empty path is the file dialog's cancel and leaves chosen empty.
        if (!path.isEmpty()) {
            chosen = fs::path(path.toStdString());
        }
    }
    // Stops on a cancel before any file is read.
    if (!Remember(env, chosen)) {
        return;
    }
    std::string text;
    if (!ReadWholeFile(*chosen, text)) {
        ShowFileError(env);
        return;
    }

    // Constructing the dialog already runs the check, so a whole-file refusal is found here. It is
    // shown as one warning, with each refusal on its own line and then the nothing-imported line,
    // and the dialog is never opened.
    CsvImportDialog dialog(std::move(text), env.Doc->Band, Str(chosen->filename()), env.Window);
    if (dialog.Check().FileRefused) {
        model::Message message =
            model::Message::Numbered(msg::CsvFileRefused, model::Icon::Warning);
        for (const auto& refusal : dialog.Check().Refusals) {
            message.Pieces.push_back({0, "\n" + channels::CsvRefusalText(refusal, StdText)});
        }
        message.Pieces.push_back({0, "\n"});
        message.Pieces.push_back({msg::CsvNothingImported, {}});
        env.Reporter->Show(message);
        return;
    }
    // Cancel, or OK with no rows to take, leaves the channels as they are.
    if (dialog.exec() != QDialog::Accepted || dialog.Check().Rows.empty()) {
        return;
    }
    // The check is copied before ApplyCsvImport writes the channels. Its refused-row count decides
    // whether a second line is added to the message.
    const channels::CsvImportCheck check = dialog.Check();
    const int written = channels::ApplyCsvImport(*env.Channels, check, dialog.Options());
    model::Message done =
        model::Message::Filled(msg::CsvChannelsImported, {std::to_string(written)});
    if (check.RefusedRows > 0) {
        done.Pieces.push_back({0, "\n"});
        done.Pieces.push_back({msg::CsvRowsLeftOut, {}, {std::to_string(check.RefusedRows)}});
    }
    env.Reporter->Show(done);
}

void ExportCsv(const ExchangeEnv& env) {
    if (env.CommitPendingEdits) {
        env.CommitPendingEdits();
    }
    const fs::path start = StartFile(env, ".csv");
    std::optional<fs::path> chosen;
    if (env.Dialogs != nullptr && env.Dialogs->ChooseCsvSavePath) {
        chosen = env.Dialogs->ChooseCsvSavePath(start);
    } else {
        QString path = QFileDialog::getSaveFileName(env.Window, Text(msg::CsvExportCaption),
                                                    Str(start), Text(msg::CsvFileFilter));
        if (!path.isEmpty()) {
            // Only the real dialog's path gets the extension: "list" becomes "list.csv" and
            // "list.CSV" is kept. A hook's path is used as given.
            if (!path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) {
                path += QStringLiteral(".csv");
            }
            chosen = fs::path(path.toStdString());
        }
    }
    if (!Remember(env, chosen)) {
        return;
    }
    // Exports from the document's working copy; the text is written as raw bytes and replaces the
    // file's content.
    const channels::CsvExportResult result = channels::ExportChannelsCsv(env.Doc->Working);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(result.Text.data());
    if (model::ReplaceFileContent(*chosen, std::span(bytes, result.Text.size()),
                                  model::OldTail::Drop) != model::FileError::None) {
        ShowFileError(env);
        return;
    }
    model::Message done =
        model::Message::Filled(msg::CsvChannelsExported, {std::to_string(result.Channels)});
    // Each export note follows the count on its own line.
    for (const auto& note : result.Notes) {
        done.Pieces.push_back({0, "\n" + channels::CsvNoteText(note, StdText)});
    }
    env.Reporter->Show(done);
}

void PrintReport(const ExchangeEnv& env) {
    // The report is built before the print dialog opens, so entries are committed even if printing
    // is then cancelled.
    const shell::DocumentReport report = MakeReport(env);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(DefaultReportPageSize()));
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, env.Window);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // A painter that cannot start, or a page that cannot be added, shows the general file error.
    if (!PaintReport(printer, report, ReportDate(env))) {
        env.Reporter->Show(model::Message::Numbered(msg::FileError, model::Icon::Critical));
    }
}

void PreviewReport(const ExchangeEnv& env) {
    const shell::DocumentReport report = MakeReport(env);
    // The date is taken once, so every repaint of the preview shows the same date; paintRequested
    // can ask for a repaint many times.
    const QString date = ReportDate(env);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(DefaultReportPageSize()));
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintPreviewDialog preview(&printer, env.Window);
    preview.setObjectName("FrmPrintPreview");
    // report and date are declared before preview and so outlive it, which keeps the references
    // valid while the lambda can run.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&report, &date](QPrinter* target) { PaintReport(*target, report, date); });
    preview.exec();
}

void ExportPdf(const ExchangeEnv& env) {
    const fs::path start = StartFile(env, ".pdf");
    std::optional<PdfTarget> target;
    if (env.Dialogs != nullptr && env.Dialogs->ChoosePdfPath) {
        target = env.Dialogs->ChoosePdfPath(start);
    } else {
        const QString a4 = Text(msg::PdfFilterA4);
        const QString letter = Text(msg::PdfFilterLetter);
        // The filter for the locale's default page size is preselected, and the filter left
        // selected decides the page size.
        QString selected = DefaultReportPageSize() == QPageSize::Letter ? letter : a4;
        QString path =
            QFileDialog::getSaveFileName(env.Window, Text(msg::PdfExportCaption), Str(start),
                                         a4 + QStringLiteral(";;") + letter, &selected);
        if (!path.isEmpty()) {
            if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
                path += QStringLiteral(".pdf");
            }
            target = PdfTarget{fs::path(path.toStdString()),
                               selected == letter ? QPageSize::Letter : QPageSize::A4};
        }
    }
    // Remember is given a path here, never an empty optional, so it only records the folder;
    // target alone decides a cancel.
    if (!target || !Remember(env, target->Path)) {
        return;
    }
    // The report is built only after a file is chosen.
    if (!ExportReportPdf(target->Path, target->PageSize, MakeReport(env), ReportDate(env))) {
        ShowReportError(env, target->Path);
    }
}

void InstallExchangeCommands(MainWindow& window, std::function<ExchangeEnv()> env) {
    using shell::Command;
    // Each handler keeps its own copy of the env factory.
    window.SetCommandHandler(Command::FileImportCsv, [env] { ImportCsv(env()); });
    window.SetCommandHandler(Command::FileExportCsv, [env] { ExportCsv(env()); });
    window.SetCommandHandler(Command::FilePrint, [env] { PrintReport(env()); });
    window.SetCommandHandler(Command::FilePrintPreview, [env] { PreviewReport(env()); });
    window.SetCommandHandler(Command::FileExportPdf, [env] { ExportPdf(env()); });
}

}  // namespace veloran::ui
