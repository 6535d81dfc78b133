// The document commands: new and show.

#include <memory>
#include <ostream>

#include "cli/cli_app.h"
#include "cli/document_view.h"
#include "cli/new_tool_document.h"
#include "cli/setting_commands.h"
#include "model/data_file.h"
#include "model/document.h"
#include "model/version_table.h"
#include "platform/desktop_settings.h"
#include "shell/lang_text.h"
#include "shell/new_document.h"
#include "shell/settings.h"

namespace veloran::cli {

namespace {

struct NewOptions {
    std::string out;
    std::string model{model::kModelZT515};
    std::string band = "400 - 470 MHz";
    int area = 0;  ///< 0: the installation's area (AreaNo of mysetup.ini, 1 when none)
    bool initialise = false;
};

struct ShowOptions {
    std::string file;
    bool json = false;
};

/// The version environment of the tool: the installation's version table. The tool never hands a
/// file over (nobody can be asked), so no process control is given.
model::VersionEnv ToolVersionEnv(const platform::Folders& folders) {
    model::VersionEnv env;
    env.versions = model::LoadVersionTable(folders.root);
    env.rootFolder = folders.root;
    return env;
}

int RunNew(CliContext& context, const NewOptions& options) {
    TerminalReporter reporter(context);
    model::Document doc;
    doc.CurModel = options.model;
    doc.band.FreBandText = options.band;
    codec::GetFreBand(doc.band, reporter);
    doc.InitLoadFlag = options.initialise;
    BuildNewToolDocument(context, doc, options.area, reporter);

    doc.DocFileName = options.out;
    return model::SaveDocument(doc, reporter) ? kExitOk : kExitFailed;
}

int RunShow(CliContext& context, const ShowOptions& options) {
    TerminalReporter reporter(context);
    model::Document doc;
    if (model::LoadDocument(doc, options.file, ToolVersionEnv(context.Folders()), reporter) !=
        model::LoadResult::Loaded) {
        return kExitFailed;
    }
    doc.adjustFre = model::DefaultAdjustFrequencies(doc.band.FreBandText);
    if (options.json) {
        context.out << DocumentToJson(doc).dump(2) << "\n";
    } else {
        PrintDocument(doc, context.out);
        PrintNamedSettings(doc, LanguageTexts(context), context.out);
    }
    return kExitOk;
}

}  // namespace

void BuildNewToolDocument(CliContext& context, model::Document& doc, int area,
                          model::Reporter& reporter) {
    const platform::Folders folders = context.Folders();
    model::NewDocumentEnv env;
    env.programFolder = folders.program;
    env.areaNo =
        area > 0 ? area
                 : shell::ReadAreaNo(shell::SettingsFolders::For(folders.root, folders.program));
    env.systemLanguageChinese = platform::SystemLanguage() == shell::kLanguageChinese;
    env.version = ToolVersionEnv(folders);
    shell::NewDocument(doc, env, reporter);
    doc.InitLoadFlag = false;
}

void RegisterDocumentCommands(CLI::App& app, CommandRunner& runner) {
    auto newOptions = std::make_shared<NewOptions>();
    CLI::App* create = app.add_subcommand("new", "Build a new document and save it to a file");
    create->add_option("-o,--output", newOptions->out, "Data file to write")->required();
    create->add_option("--model", newOptions->model, "Radio model")
        ->check(CLI::IsMember({std::string(model::kModelZT515), std::string(model::kModelZT515G)}));
    std::vector<std::string> bands;
    for (auto band : model::BandTexts()) {
        bands.emplace_back(band);
    }
    create->add_option("--band", newOptions->band, "Frequency band, such as \"400 - 470 MHz\"")
        ->check(CLI::IsMember(bands));
    create->add_option("--area", newOptions->area, "Area of the regional channel plan")
        ->check(CLI::Range(1, 64));
    create->add_flag("--initialise", newOptions->initialise,
                     "Keep every channel of the band default file");
    create->callback([&runner, newOptions] {
        runner = [newOptions](CliContext& context) { return RunNew(context, *newOptions); };
    });

    auto showOptions = std::make_shared<ShowOptions>();
    CLI::App* show = app.add_subcommand("show", "Print a data file");
    show->add_option("file", showOptions->file, "Data file")->required();
    show->add_flag("--json", showOptions->json, "Print one JSON object");
    show->callback([&runner, showOptions] {
        runner = [showOptions](CliContext& context) { return RunShow(context, *showOptions); };
    });
}

}  // namespace veloran::cli
