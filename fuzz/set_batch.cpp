// Fuzz target: the tool's set and batch commands, from their words to the saved data file, as
// veloran-cli runs them (cli::RunCliCommand, which has no guard of its own: an exception that
// leaves a command ends the run). The input is the command's words, one a line: the first line is
// "set" or "batch"; the data file comes next (a scratch copy of a document with channels in use:
// the VFO and memory channels with names, tones and ID codes), then the other lines. A command
// that refuses (exit 1 or 2) must leave the file's bytes as they were; one that succeeds leaves
// a record that encodes to the same 10860 bytes and decodes back equal. No other command of the
// tool is run: an input naming one is skipped.

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "channels/channel_write.h"
#include "cli/cli_app.h"
#include "model/defaults.h"
#include "model/radio_data.h"

namespace {

namespace fs = std::filesystem;
using namespace veloran;

/// The scratch folder: an installation root with the English language file, and the data file.
/// Removed when the run ends.
class Scratch {
  public:
    Scratch() {
        std::string name = (fs::temp_directory_path() / "veloran-fuzz-tool-XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr) {
            std::abort();
        }
        Dir = name;
        Root = Dir / "root";
        File = Dir / "radio.dat";
        const fs::path language = Root / VELORAN_DATA_VERSION / "language";
        fs::create_directories(language);
        fs::copy_file(fs::path(VELORAN_SOURCE_DIR) / "resources" / "language" / "english.ini",
                      language / "english.ini");

        model::RadioData data;
        const codec::BandState band = codec::MakeBandState("400 - 470 MHz");
        model::ApplyBuiltInDefaults(data, "ZT515", band);
        model::SilentReporter silent;
        channels::ChannelContext context(data, band, silent);
        const struct {
            int ChNo;
            int Item;
            const char* Text;
            int Number;
        } fields[] = {
            {2, 1, "435.125", 0}, {2, 3, "RPT", 0},       {2, 4, nullptr, 12},
            {2, 20, "123", 0},    {5, 1, "446.00625", 0}, {5, 2, "441.00625", 0},
            {5, 6, nullptr, 1},   {5, 5, nullptr, 90},    {128, 1, "469.9875", 0},
            {128, 3, "LAST", 0},  {128, 7, nullptr, 1},
        };
        for (const auto& field : fields) {
            channels::SetChannelValue(context, field.ChNo, field.Item,
                                      field.Text ? channels::ChannelValue::OfText(field.Text)
                                                 : channels::ChannelValue::OfNumber(field.Number));
        }
        Original = model::ToFileImage(data);
        Commands = CommandNames();
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(Dir, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    fs::path Dir;
    fs::path Root;
    fs::path File;
    model::RadioImage Original{};
    std::set<std::string, std::less<>> Commands;  ///< every command but set and batch

  private:
    /// The tool's commands, from the list its --help prints.
    static std::set<std::string, std::less<>> CommandNames() {
        std::ostringstream out;
        std::ostringstream err;
        cli::CliContext context{out, err, {}, false};
        cli::RunCliCommand({"--help"}, context);
        std::istringstream help(out.str());
        std::set<std::string, std::less<>> names;
        bool listed = false;
        for (std::string line; std::getline(help, line);) {
            if (line.starts_with("Subcommands:") || line.starts_with("SUBCOMMANDS:")) {
                listed = true;
            } else if (listed && !line.starts_with("  ")) {
                listed = false;
            } else if (listed) {
                std::istringstream words(line);
                std::string name;
                words >> name;
                if (name != "set" && name != "batch") {
                    names.insert(name);
                }
            }
        }
        if (names.empty()) {
            std::abort();
        }
        return names;
    }
};

std::vector<char> FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Scratch scratch;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> words;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        words.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (words[0] != "set" && words[0] != "batch") {
        return 0;
    }
    for (const auto& word : words) {
        if (scratch.Commands.contains(word)) {
            return 0;
        }
    }
    std::vector<std::string> args{"--root", scratch.Root.string(), words[0], scratch.File.string()};
    args.insert(args.end(), words.begin() + 1, words.end());

    {
        std::ofstream out(scratch.File, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(scratch.Original.data()),
                  static_cast<std::streamsize>(scratch.Original.size()));
        if (!out.flush()) {
            std::abort();
        }
    }
    std::ostringstream out;
    std::ostringstream err;
    cli::CliContext context{out, err, {}, false};
    const int status = cli::RunCliCommand(args, context);

    const std::vector<char> bytes = FileBytes(scratch.File);
    const bool unchanged = bytes.size() == scratch.Original.size() &&
                           std::equal(bytes.begin(), bytes.end(), scratch.Original.begin(),
                                      [](char a, std::uint8_t b) { return std::uint8_t(a) == b; });
    if (status != cli::kExitOk) {
        if ((status != cli::kExitFailed && status != cli::kExitUsage) || !unchanged) {
            std::abort();
        }
        return 0;
    }
    if (bytes.size() != model::RadioData::kSize) {
        std::abort();
    }
    model::RadioImage image{};
    std::transform(bytes.begin(), bytes.end(), image.begin(),
                   [](char c) { return static_cast<std::uint8_t>(c); });
    const model::RadioData saved = model::FromFileImage(image);
    if (model::ToFileImage(saved) != image ||
        !(model::FromFileImage(model::ToFileImage(saved)) == saved)) {
        std::abort();
    }
    return 0;
}
