// The memory image commands: encode (data file -> radio memory image) and decode (radio memory
// image -> data file).

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <vector>

#include "cli/cli_app.h"
#include "codec/message_ids.h"
#include "link/memory_map.h"
#include "model/data_file.h"
#include "model/document.h"
#include "model/file_io.h"
#include "model/file_message.h"
#include "model/version_table.h"
#include "platform/desktop_settings.h"
#include "shell/lang_text.h"
#include "shell/new_document.h"
#include "shell/settings.h"

namespace veloran::cli {

namespace {

struct EncodeOptions {
    std::string File;
    std::string Out;
};

struct DecodeOptions {
    std::string Mem;
    std::string Out;
    std::string Model{model::kModelZT515};
    std::string Band = "400 - 470 MHz";
};

model::VersionEnv ImageVersionEnv(const platform::Folders& folders) {
    model::VersionEnv env;
    env.Versions = model::LoadVersionTable(folders.Root);
    env.RootFolder = folders.Root;
    return env;
}

/// Reads a whole memory image file; anything but exactly 4864 bytes is refused, and anything
/// but a regular file at once (model::ReadWholeFile).
enum class MemRead { Ok, FileError, WrongSize };
MemRead ReadMemFile(const std::string& path, link::MemImage& image, std::uintmax_t& size) {
    std::string text;
    switch (model::ReadWholeFile(path, link::kMemImageSize, text)) {
        case model::FileError::None:
            break;
        case model::FileError::TooLarge:
            size = model::LastFileFailure().Size;
            return MemRead::WrongSize;
        default:
            return MemRead::FileError;
    }
    size = text.size();
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    return link::MemImageFromBytes(bytes, image).ok() ? MemRead::Ok : MemRead::WrongSize;
}

int RunEncode(CliContext& context, const EncodeOptions& options) {
    TerminalReporter reporter(context);
    model::Document doc;
    if (model::LoadDocument(doc, options.File, ImageVersionEnv(context.Folders()), reporter) !=
        model::LoadResult::Loaded) {
        return kExitFailed;
    }
    // Model and band come from the file; the adjustment frequencies are those a new document of
    // that band has (they are not part of a data file).
    doc.AdjustFre = model::DefaultAdjustFrequencies(doc.Band.FreBandText);
    link::MemImage image{};
    image.fill(0xFF);
    link::EncodeImage(doc, image);
    if (model::ReplaceFileContent(options.Out, image, model::OldTail::Drop) !=
        model::FileError::None) {
        reporter.Show(model::FileErrorMessage());
        return kExitFailed;
    }
    return kExitOk;
}

/// decode: a new document for the model and band, as `new` builds it, then the image decoded
/// into it. The radio feature flags of the image are not merged into the installation's
/// settings: a file is not a radio that answered.
int RunDecode(CliContext& context, const DecodeOptions& options) {
    TerminalReporter reporter(context);
    link::MemImage image{};
    std::uintmax_t size = 0;
    switch (ReadMemFile(options.Mem, image, size)) {
        case MemRead::Ok:
            break;
        case MemRead::FileError:
            reporter.Show(model::FileErrorMessage());
            return kExitFailed;
        case MemRead::WrongSize:
            reporter.Show(model::Message::Numbered(msg::FileError, model::Icon::Critical));
            context.Err << context.MessageText(msg::MemImageWrongSize,
                                               {std::to_string(size),
                                                std::to_string(link::kMemImageSize), options.Mem})
                        << "\n";
            return kExitFailed;
    }

    model::Document doc;
    doc.CurModel = options.Model;
    doc.Band.FreBandText = options.Band;
    codec::GetFreBand(doc.Band, reporter);
    const platform::Folders folders = context.Folders();
    model::NewDocumentEnv env;
    env.ProgramFolder = folders.Program;
    env.AreaNo = shell::ReadAreaNo(shell::SettingsFolders::For(folders.Root, folders.Program));
    env.SystemLanguageChinese = platform::SystemLanguage() == shell::kLanguageChinese;
    env.Version = ImageVersionEnv(folders);
    shell::NewDocument(doc, env, reporter);

    link::StickyFeatureBits sticky{};
    link::DecodeImage(image, doc, sticky, reporter);

    doc.DocFileName = options.Out;
    return model::SaveDocument(doc, reporter) ? kExitOk : kExitFailed;
}

}  // namespace

void RegisterImageCommands(CLI::App& app, CommandRunner& runner) {
    auto encodeOptions = std::make_shared<EncodeOptions>();
    CLI::App* encode =
        app.add_subcommand("encode", "Convert a data file into a radio memory image (4864 bytes)");
    encode->add_option("file", encodeOptions->File, "Data file")->required();
    encode->add_option("-o,--output", encodeOptions->Out, "Memory image to write")->required();
    encode->callback([&runner, encodeOptions] {
        runner = [encodeOptions](CliContext& context) {
            return RunEncode(context, *encodeOptions);
        };
    });

    auto decodeOptions = std::make_shared<DecodeOptions>();
    CLI::App* decode =
        app.add_subcommand("decode", "Convert a radio memory image (4864 bytes) into a data file");
    decode->add_option("mem", decodeOptions->Mem, "Memory image")->required();
    decode->add_option("-o,--output", decodeOptions->Out, "Data file to write")->required();
    decode->add_option("--model", decodeOptions->Model, "Model of the new document")
        ->check(CLI::IsMember({std::string(model::kModelZT515), std::string(model::kModelZT515G)}));
    std::vector<std::string> bands;
    for (auto band : model::BandTexts()) {
        bands.emplace_back(band);
    }
    decode->add_option("--band", decodeOptions->Band, "Band of the new document")
        ->check(CLI::IsMember(bands));
    decode->callback([&runner, decodeOptions] {
        runner = [decodeOptions](CliContext& context) {
            return RunDecode(context, *decodeOptions);
        };
    });
}

}  // namespace veloran::cli
