// The channel table as CSV: export-csv and import-csv.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <span>
#include <string>

#include "channels/channel_csv.h"
#include "cli/cli_app.h"
#include "cli/new_tool_document.h"
#include "model/data_file.h"
#include "model/document.h"
#include "model/file_io.h"
#include "model/file_message.h"
#include "model/version_table.h"
#include "shell/lang_text.h"

namespace veloran::cli {

namespace {

// Holds what CLI11 parses for export-csv. It is owned through a shared_ptr so that it outlives
// RegisterCsvCommands and is still there when the runner is called after parsing.
struct ExportOptions {
    std::string File;
    std::string Out;
};

// Holds what CLI11 parses for import-csv. Renumber stays 0 unless --renumber is given, since the
// option's range check accepts only 1..kMaxMemoryChannel. At 0 the rows keep the numbers their
// Location column gives.
struct ImportOptions {
    std::string Csv;
    std::string Out;
    std::string Base;
    bool SkipInvalid = false;
    bool ReplaceAll = false;
    int Renumber = 0;
};

/// The tool's version environment: the installation's version table; the tool never hands a
/// file over to another program version (nobody can be asked).
model::VersionEnv ToolVersionEnv(const platform::Folders& folders) {
    // Only the version table and the root folder are set; every other member of the environment
    // keeps its default.
    model::VersionEnv env;
    env.Versions = model::LoadVersionTable(folders.Root);
    env.RootFolder = folders.Root;
    return env;
}

/// The language file's text of a message, as the CSV lines take it.
channels::CsvMessageText CsvText(const CliContext& context) {
    // The lookup holds context by reference, so it must not be used after the context is gone. A
    // number the language file lacks still yields a line: with id 42 missing, the text is
    // "[message 42]".
    return [&context](int id) {
        std::string text = context.MessageText(id);
        return text.empty() ? "[message " + std::to_string(id) + "]" : text;
    };
}

// Notes go to standard output, one line each. Both callers print them only after their file was
// written.
void PrintNotes(const CliContext& context, const std::vector<channels::CsvNote>& notes) {
    for (const auto& note : notes) {
        context.Out << channels::CsvNoteText(note, CsvText(context)) << "\n";
    }
}

// One heading line is printed, then one line for each refused row, all on standard error so that
// standard output carries only results.
void PrintRefusals(const CliContext& context, const std::vector<channels::CsvRefusal>& refusals) {
    context.Err << context.MessageText(msg::CsvRowsRefused) << "\n";
    for (const auto& refusal : refusals) {
        context.Err << channels::CsvRefusalText(refusal, CsvText(context)) << "\n";
    }
}

// The steps run in this order: load, export the working copy, write the file, then print the notes
// and the count. A failed load or write returns exit 1 before anything reaches standard output.
int RunExport(CliContext& context, const ExportOptions& options) {
    TerminalReporter reporter(context);
    model::Document doc;
    if (model::LoadDocument(doc, options.File, ToolVersionEnv(context.Folders()), reporter) !=
        model::LoadResult::Loaded) {
        return kExitFailed;
    }
    const channels::CsvExportResult result = channels::ExportChannelsCsv(doc.Working);
    // The span views the string's own storage as bytes. The string stays alive in result for the
    // whole call, so no copy is needed.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(result.Text.data());
    if (model::ReplaceFileContent(options.Out, std::span(bytes, result.Text.size()),
                                  model::OldTail::Drop) != model::FileError::None) {
        // TerminalReporter prints the file error as a line on standard error.
        reporter.Show(model::FileErrorMessage());
        return kExitFailed;
    }
    PrintNotes(context, result.Notes);
    context.Out << context.MessageText(msg::CsvChannelsExported, {std::to_string(result.Channels)})
                << "\n";
    return kExitOk;
}

// Every row is checked against the band before the document is touched. If the rows are refused,
// nothing is applied and OUT is never written, so a failed import leaves no partial file.
int RunImport(CliContext& context, const ImportOptions& options) {
    TerminalReporter reporter(context);
    std::string text;
    // 128 rows need a few kilobytes: a list far larger is refused unread.
    if (model::ReadWholeFile(options.Csv, model::kMaxTextDocumentBytes, text) !=
        model::FileError::None) {
        reporter.Show(model::FileErrorMessage());
        return kExitFailed;
    }

    model::Document doc;
    if (!options.Base.empty()) {
        if (model::LoadDocument(doc, options.Base, ToolVersionEnv(context.Folders()), reporter) !=
            model::LoadResult::Loaded) {
            return kExitFailed;
        }
    } else {
        // Area 0 makes BuildNewToolDocument take the installation's AreaNo, so the new document is
        // the one `new` would build without --area.
        BuildNewToolDocument(context, doc, 0, reporter);
    }

    channels::CsvImportOptions importOptions;
    importOptions.RenumberFrom = options.Renumber;
    importOptions.ReplaceAll = options.ReplaceAll;
    // The rows are checked against doc.Band, so a base file of another band can refuse rows that a
    // new document would accept.
    const channels::CsvImportCheck check = channels::CheckCsvImport(text, doc.Band, importOptions);
    if (!check.Refusals.empty()) {
        PrintRefusals(context, check.Refusals);
        // A refusal of the file as a whole always ends the import. Refused rows end it only
        // without --skip-invalid. For example, 3 bad rows with --skip-invalid go on to the apply
        // step and later print the "left out" line with 3.
        if (check.FileRefused || !options.SkipInvalid) {
            context.Err << context.MessageText(msg::CsvNothingImported) << "\n";
            // The hint is given only when the refusals were row refusals, since --skip-invalid
            // cannot help when the whole file is refused.
            if (!check.FileRefused) {
                context.Err << context.MessageText(msg::CsvSkipInvalidHint) << "\n";
            }
            return kExitFailed;
        }
    }

    channels::ChannelContext channelContext(doc.Working, doc.Band, reporter);
    const int written = channels::ApplyCsvImport(channelContext, check, importOptions);
    // The document is saved under OUT, so a --base file stays unchanged unless OUT names the same
    // file.
    doc.DocFileName = options.Out;
    if (!model::SaveDocument(doc, reporter)) {
        return kExitFailed;
    }
    // The check's notes and the counts are printed only after the save succeeded, so standard
    // output never reports an import that was not written.
    PrintNotes(context, check.Notes);
    context.Out << context.MessageText(msg::CsvChannelsImported, {std::to_string(written)}) << "\n";
    if (check.RefusedRows > 0) {
        context.Out << context.MessageText(msg::CsvRowsLeftOut, {std::to_string(check.RefusedRows)})
                    << "\n";
    }
    return kExitOk;
}

}  // namespace

// CLI11 calls a subcommand's callback only when that subcommand was chosen. The callback only
// stores the runner; RunCliCommand calls the runner later, after the --root check. runner is
// captured by reference and must outlive parsing.
void RegisterCsvCommands(CLI::App& app, CommandRunner& runner) {
    auto exportOptions = std::make_shared<ExportOptions>();
    CLI::App* exportCsv = app.add_subcommand(
        "export-csv",
        "Write the memory channels of a data file as CSV (the generic column layout of the common "
        "open-source radio programmer: Location,Name,Frequency,Duplex,Offset,Tone,...)");
    exportCsv->add_option("file", exportOptions->File, "Data file")->required();
    exportCsv->add_option("-o,--output", exportOptions->Out, "CSV file to write")->required();
    exportCsv->callback([&runner, exportOptions] {
        runner = [exportOptions](CliContext& context) {
            return RunExport(context, *exportOptions);
        };
    });

    auto importOptions = std::make_shared<ImportOptions>();
    CLI::App* importCsv = app.add_subcommand(
        "import-csv",
        "Read channels from a CSV file into a data file. Every row is checked first; a row that "
        "cannot be taken is listed with its line, column and reason, and the import is refused "
        "(exit 1, OUT not written) unless --skip-invalid. A row replaces the whole channel of its "
        "number; fields it does not give take a new channel's defaults");
    importCsv->add_option("csv", importOptions->Csv, "CSV file")->required();
    importCsv->add_option("-o,--output", importOptions->Out, "Data file to write")->required();
    importCsv->add_option("--base", importOptions->Base,
                          "Data file to start from (default: a new document, as `new` makes it)");
    importCsv->add_flag("--skip-invalid", importOptions->SkipInvalid,
                        "Import the valid rows and leave the listed ones out");
    importCsv->add_flag("--replace-all", importOptions->ReplaceAll,
                        "Empty the channel table first (the VFO stays)");
    importCsv
        ->add_option("--renumber", importOptions->Renumber,
                     "Place the rows in file order on channels N, N+1, ... and ignore Location "
                     "(for lists that count from 0)")
        ->check(CLI::Range(1, static_cast<int>(model::kMaxMemoryChannel)));
    importCsv->callback([&runner, importOptions] {
        runner = [importOptions](CliContext& context) {
            return RunImport(context, *importOptions);
        };
    });
}

}  // namespace veloran::cli
