// Writes the model default data files ZT515_0.dat and ZT515G_0.dat from the built-in defaults.
//
// Usage: make_default_files OUTPUT_FOLDER
//
// A new document of a model with no band default file is seeded from its model default file:
// everything but the channel list and the model and band comes from it. The files shipped with
// the program hold the built-in defaults (for the ZT515G with its PF1 key assignment: long press
// 1, short press 4, as the band default files of that model give it). A dealer replaces them
// with files saved by the program; see docs/default-files.md.

#include <filesystem>
#include <iostream>
#include <string>

#include "codec/frequency.h"
#include "model/data_file.h"
#include "model/defaults.h"
#include "model/document.h"

int main(int argc, char** argv) {
    using namespace veloran;
    if (argc != 2) {
        std::cerr << "usage: make_default_files OUTPUT_FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const codec::BandState band = codec::MakeBandState("400 - 470 MHz");
    for (std::string_view modelName : {model::kModelZT515, model::kModelZT515G}) {
        model::RadioData data;
        model::ApplyBuiltInDefaults(data, modelName, band);
        if (modelName == model::kModelZT515G) {
            data.RadioSetting.OptFeature.Pf1Long = 1;
            data.RadioSetting.OptFeature.Pf1Short = 4;
        }
        const auto path = folder / (std::string(modelName) + "_0.dat");
        if (model::ReplaceFileContent(path, model::ToFileImage(data), model::OldTail::Drop) !=
            model::FileError::None) {
            std::cerr << "make_default_files: cannot write " << path << "\n";
            return 1;
        }
    }
    return 0;
}
