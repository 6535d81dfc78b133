// The document commands: new, show, apply and diff.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <ostream>

#include "cli/cli_app.h"
#include "cli/document_view.h"
#include "cli/new_tool_document.h"
#include "cli/setting_commands.h"
#include "cli/terminal_text.h"
#include "model/data_file.h"
#include "model/document.h"
#include "model/file_io.h"
#include "model/file_message.h"
#include "model/version_table.h"
#include "platform/desktop_settings.h"
#include "shell/document_diff.h"
#include "shell/lang_text.h"
#include "shell/new_document.h"
#include "shell/settings.h"

namespace veloran::cli {

namespace {

// Holds what CLI11 parses for `new`. The default model and band text are used when --model or
// --band is left out.
struct NewOptions {
    std::string Out;
    std::string Model{model::kModelZT515};
    std::string Band = "400 - 470 MHz";
    int Area = 0;  ///< 0: the installation's area (AreaNo of mysetup.ini, 1 when none)
    // Set by --initialise: the document keeps every channel of the band default file.
    bool Initialise = false;
};

struct ShowOptions {
    std::string File;
    bool Json = false;
};

struct ApplyOptions {
    std::string Json;
    std::string Out;
};

struct DiffOptions {
    std::string First;
    std::string Second;
};

/// The version environment of the tool: the installation's version table. The tool never hands a
/// file over (nobody can be asked), so no process control is given.
model::VersionEnv ToolVersionEnv(const platform::Folders& folders) {
    // Only the version table and the root folder are set; every other member keeps its default.
    model::VersionEnv env;
    env.Versions = model::LoadVersionTable(folders.Root);
    env.RootFolder = folders.Root;
    return env;
}

// The model and the band text are set, and the band is derived from that text, before the document
// is built. InitLoadFlag is set first because BuildNewToolDocument clears it after
// shell::NewDocument, so the flag holds only while the document is being built.
int RunNew(CliContext& context, const NewOptions& options) {
    TerminalReporter reporter(context);
    model::Document doc;
    doc.CurModel = options.Model;
    doc.Band.FreBandText = options.Band;
    codec::GetFreBand(doc.Band, reporter);
    doc.InitLoadFlag = options.Initialise;
    BuildNewToolDocument(context, doc, options.Area, reporter);

    doc.DocFileName = options.Out;
    // The exit status comes from the save alone: 0 when the file was written, 1 otherwise.
    return model::SaveDocument(doc, reporter) ? kExitOk : kExitFailed;
}

// Both forms are printed from one loaded document. JSON is indented by 2. The text form passes
// each language text through LanguageTextShown with the locale's UTF-8 flag, so a non-UTF-8
// terminal gets escaped text.
int RunShow(CliContext& context, const ShowOptions& options) {
    TerminalReporter reporter(context);
    model::Document doc;
    if (model::LoadDocument(doc, options.File, ToolVersionEnv(context.Folders()), reporter) !=
        model::LoadResult::Loaded) {
        return kExitFailed;
    }
    // AdjustFre is rebuilt from the band text before printing. RadioDataFromJson rebuilds it the
    // same way, which lets apply compare the printed value.
    doc.AdjustFre = model::DefaultAdjustFrequencies(doc.Band.FreBandText);
    if (options.Json) {
        context.Out << DocumentToJson(doc).dump(2) << "\n";
    } else {
        const features::TextLookup texts = LanguageTexts(context);
        PrintDocument(
            doc,
            [&texts, &context](int id) { return LanguageTextShown(texts(id), context.Utf8Locale); },
            context.Out);
        PrintNamedSettings(doc, texts, context.Utf8Locale, context.Out);
    }
    return kExitOk;
}

/// The JSON text of a file, or of standard input for "-". Either is taken up to
/// model::kMaxTextDocumentBytes: a longer standard input is refused after reading one byte past
/// that, so an endless one ends at once as well.
bool ReadJsonText(const std::string& name, std::string& text) {
    // "-" is the only name that means standard input; any other name, even a file called "-x", is
    // opened as a file.
    const auto read =
        name == "-" ? model::ReadWholeStream(std::cin, name, model::kMaxTextDocumentBytes, text)
                    : model::ReadWholeFile(name, model::kMaxTextDocumentBytes, text);
    return read == model::FileError::None;
}

/// The inverse of show --json: the record the JSON stands for, written to OUT only when the
/// whole JSON was accepted (as a data file is saved: bytes past the record kept, replaced
/// atomically).
int RunApply(CliContext& context, const ApplyOptions& options) {
    TerminalReporter reporter(context);
    std::string text;
    if (!ReadJsonText(options.Json, text)) {
        reporter.Show(model::FileErrorMessage());
        return kExitFailed;
    }
    JsonRefusal refusal;
    const auto data = RadioDataFromJson(text, refusal);
    if (!data) {
        // The JSON path leads the line as a file name leads a compiler's message.
        std::vector<std::string> args = refusal.Args;
        // When a refusal carries ValueId, the text of the allowed values, in the installation's
        // language, is added as the message's last argument.
        if (refusal.ValueId != 0) {
            args.push_back(context.MessageText(refusal.ValueId));
        }
        context.Err << refusal.Path << ": "
                    << codec::FillArgs(context.MessageText(refusal.MessageId), args) << "\n";
        return kExitFailed;
    }
    if (model::WriteRecordFile(options.Out, model::ToFileImage(*data)) != model::FileError::None) {
        reporter.Show(model::FileErrorMessage());
        return kExitFailed;
    }
    context.Out << context.MessageText(msg::JsonDocumentWritten, {options.Out}) << "\n";
    return kExitOk;
}

/// Exit 0 when the documents are equal, 1 when they differ (one line a difference), 2 when
/// either cannot be loaded.
int RunDiff(CliContext& context, const DiffOptions& options) {
    TerminalReporter reporter(context);
    const model::VersionEnv env = ToolVersionEnv(context.Folders());
    model::Document first;
    model::Document second;
    if (model::LoadDocument(first, options.First, env, reporter) != model::LoadResult::Loaded ||
        model::LoadDocument(second, options.Second, env, reporter) != model::LoadResult::Loaded) {
        return kExitUsage;
    }
    const features::TextLookup texts = LanguageTexts(context);
    // One line per difference, each made into text with the same language lookup. No lines means
    // the files are equal, which gives exit 0.
    const auto lines = shell::DiffDocuments(first, second, texts);
    for (const auto& line : lines) {
        context.Out << shell::DiffLineText(line, texts) << "\n";
    }
    return lines.empty() ? kExitOk : kExitFailed;
}

}  // namespace

// An --area above 0 takes precedence; otherwise the AreaNo read from the installation's settings
// is used. After shell::NewDocument, InitLoadFlag is cleared, so a flag a caller set counts only
// during the build.
void BuildNewToolDocument(CliContext& context, model::Document& doc, int area,
                          model::Reporter& reporter) {
    const platform::Folders folders = context.Folders();
    model::NewDocumentEnv env;
    env.ProgramFolder = folders.Program;
    env.AreaNo =
        area > 0 ? area
                 : shell::ReadAreaNo(shell::SettingsFolders::For(folders.Root, folders.Program));
    env.SystemLanguageChinese = platform::SystemLanguage() == shell::kLanguageChinese;
    env.Version = ToolVersionEnv(folders);
    shell::NewDocument(doc, env, reporter);
    doc.InitLoadFlag = false;
}

// Each subcommand's options live in a shared_ptr that both the parse bindings and the stored
// runner share. Only the callback of the chosen subcommand replaces runner.
void RegisterDocumentCommands(CLI::App& app, CommandRunner& runner) {
    auto newOptions = std::make_shared<NewOptions>();
    CLI::App* create = app.add_subcommand("new", "Build a new document and save it to a file");
    create->add_option("-o,--output", newOptions->Out, "Data file to write")->required();
    create->add_option("--model", newOptions->Model, "Radio model")
        ->check(CLI::IsMember({std::string(model::kModelZT515), std::string(model::kModelZT515G)}));
    // The accepted band texts come from model::BandTexts, so --band must match one of them
    // character for character, such as "400 - 470 MHz".
    std::vector<std::string> bands;
    for (auto band : model::BandTexts()) {
        bands.emplace_back(band);
    }
    create->add_option("--band", newOptions->Band, "Frequency band, such as \"400 - 470 MHz\"")
        ->check(CLI::IsMember(bands));
    create->add_option("--area", newOptions->Area, "Area of the regional channel plan")
        ->check(CLI::Range(1, 64));
    create->add_flag("--initialise", newOptions->Initialise,
                     "Keep every channel of the band default file");
    create->callback([&runner, newOptions] {
        runner = [newOptions](CliContext& context) { return RunNew(context, *newOptions); };
    });

    auto showOptions = std::make_shared<ShowOptions>();
    CLI::App* show = app.add_subcommand("show", "Print a data file");
    show->add_option("file", showOptions->File, "Data file")->required();
    show->add_flag("--json", showOptions->Json, "Print one JSON object");
    show->callback([&runner, showOptions] {
        runner = [showOptions](CliContext& context) { return RunShow(context, *showOptions); };
    });

    auto applyOptions = std::make_shared<ApplyOptions>();
    CLI::App* apply =
        app.add_subcommand("apply", "Write the data file a JSON text of show --json stands for");
    apply->add_option("json", applyOptions->Json, "JSON file (- for standard input)")->required();
    apply->add_option("-o,--output", applyOptions->Out, "Data file to write")->required();
    apply->callback([&runner, applyOptions] {
        runner = [applyOptions](CliContext& context) { return RunApply(context, *applyOptions); };
    });

    auto diffOptions = std::make_shared<DiffOptions>();
    CLI::App* diff = app.add_subcommand(
        "diff",
        "List the settings and channels in which two data files differ (exit 0 equal, "
        "1 different, 2 error)");
    diff->add_option("first", diffOptions->First, "Data file")->required();
    diff->add_option("second", diffOptions->Second, "Data file to compare with")->required();
    diff->callback([&runner, diffOptions] {
        runner = [diffOptions](CliContext& context) { return RunDiff(context, *diffOptions); };
    });
}

}  // namespace veloran::cli
