#pragma once
/// File › Import CSV…, Export CSV…, Print…, Print Preview… and Export PDF…: the channel table to
/// and from CSV files, and the document on paper or as a PDF file.

#include <QPageSize>
#include <filesystem>
#include <functional>
#include <optional>

#include "channels/channel_write.h"
#include "model/document.h"
#include "model/report.h"

class QWidget;

namespace veloran::ui {

class MainWindow;

/// A PDF file to write and its page size.
struct PdfTarget {
    std::filesystem::path Path;
    QPageSize::PageSizeId PageSize = QPageSize::A4;
};

/// Replacements for the file dialogs of these commands (tests); empty: the real dialogs. Each is
/// given the file the dialog starts with (folder and name; for Import CSV the folder alone).
struct ExchangeDialogs {
    std::function<std::optional<std::filesystem::path>(const std::filesystem::path&)>
        ChooseCsvOpenPath;
    std::function<std::optional<std::filesystem::path>(const std::filesystem::path&)>
        ChooseCsvSavePath;
    std::function<std::optional<PdfTarget>(const std::filesystem::path&)> ChoosePdfPath;
    /// The date printed in the header; empty: now.
    std::function<QString()> ReportDate;
};

/// What the commands work on.
struct ExchangeEnv {
    MainWindow* Window = nullptr;
    model::Document* Doc = nullptr;
    channels::ChannelContext* Channels = nullptr;
    model::Reporter* Reporter = nullptr;
    /// The folder the file dialogs start in; a chosen file's folder becomes it.
    std::filesystem::path* LastFolder = nullptr;
    const ExchangeDialogs* Dialogs = nullptr;
    /// Whether the window offers the DTMF screen (the report then includes its settings).
    bool DtmfOffered = false;
    /// Stores the entry being typed in the open editors before a command reads the document.
    std::function<void()> CommitPendingEdits;
};

/// Connects the five commands of the main window to their handlers; env() is asked each time a
/// command runs.
void InstallExchangeCommands(MainWindow& window, std::function<ExchangeEnv()> env);

/// The commands themselves.
/// Import: the file is checked and shown in CsvImportDialog; OK writes the rows that can be taken
/// through ApplyCsvImport and reports how many channels were written (27431) and rows left out
/// (27432). A file that cannot be read (9002) or that is refused as a whole (27559 and why)
/// changes nothing.
void ImportCsv(const ExchangeEnv& env);
/// Export: the memory channels to a CSV file (the dialog starts with the document's name and
/// ".csv"); reports the count (27430) and the notes; a write error is message 9002.
void ExportCsv(const ExchangeEnv& env);
void PrintReport(const ExchangeEnv& env);
void PreviewReport(const ExchangeEnv& env);
/// Export PDF: a save dialog offering A4 and Letter; a write error is message 9002.
void ExportPdf(const ExchangeEnv& env);

}  // namespace veloran::ui
