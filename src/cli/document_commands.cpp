// The document commands: new and show.

#include <QLocale>
#include <memory>
#include <ostream>

#include "cli/cli_app.h"
#include "cli/document_view.h"
#include "model/data_file.h"
#include "model/document.h"

namespace veloran::cli {

namespace {

struct NewOptions {
    std::string out;
    std::string model{model::kModelZT515};
    std::string band = "400 - 470 MHz";
    int area = 0;  ///< 0: the installation's area setting
    bool initialise = false;
};

struct ShowOptions {
    std::string file;
    bool json = false;
};

int RunNew(CliContext& context, const NewOptions& options) {
    TerminalReporter reporter(context);
    model::Document doc;
    doc.CurModel = options.model;
    doc.band.FreBandText = options.band;
    codec::GetFreBand(doc.band, reporter);
    doc.InitLoadFlag = options.initialise;

    model::NewDocumentEnv env;
    env.programFolder = context.Folders().program;
    env.areaNo = options.area > 0 ? options.area : 1;
    env.systemLanguageChinese = QLocale::system().language() == QLocale::Chinese;
    model::NewDocument(doc, env, reporter);
    doc.InitLoadFlag = false;

    doc.DocFileName = options.out;
    return model::SaveDocument(doc, reporter) ? kExitOk : kExitFailed;
}

int RunShow(CliContext& context, const ShowOptions& options) {
    TerminalReporter reporter(context);
    model::RadioImage image{};
    if (model::ReadRecordFile(options.file, image) != model::FileError::None) {
        reporter.Show(model::Message::Numbered(model::kMsgFileError, model::Icon::Critical));
        return kExitFailed;
    }
    model::Document doc;
    doc.working = model::FromFileImage(image);
    doc.saved = doc.working;
    model::ApplyModelInfo(doc, reporter);
    doc.adjustFre = model::DefaultAdjustFrequencies(doc.band.FreBandText);
    if (options.json) {
        context.out << DocumentToJson(doc).dump(2) << "\n";
    } else {
        PrintDocument(doc, context.out);
    }
    return kExitOk;
}

}  // namespace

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
