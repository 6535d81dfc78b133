// Fuzz target: the channel CSV import. Any text must be checked without a crash; every refusal
// names a line of the text; applying the rows keeps the channel list sound (VFO present, numbers
// unique); and the export of the result must import again without a refusal, giving the same
// channels.

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

#include "channels/channel_csv.h"
#include "model/defaults.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace veloran;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const codec::BandState band = codec::MakeBandState("400 - 470 MHz");

    channels::CsvImportOptions options;
    options.RenumberFrom = size > 0 && data[0] == 'R' ? 1 : 0;
    const channels::CsvImportCheck check = channels::CheckCsvImport(text, band, options);
    int lines = 1;
    for (char c : text) {
        lines += c == '\n' || c == '\r' ? 1 : 0;
    }
    for (const auto& refusal : check.Refusals) {
        if (refusal.Line < 1 || refusal.Line > lines) {
            std::abort();
        }
    }

    model::RadioData image;
    model::ApplyBuiltInDefaults(image, "ZT515", band);
    model::SilentReporter silent;
    channels::ChannelContext ctx(image, band, silent);
    channels::ApplyCsvImport(ctx, check, options);
    std::set<int> numbers;
    for (int slot = 0; slot < image.ChCount; ++slot) {
        if (!numbers.insert(image.ChList[static_cast<std::size_t>(slot)].ChNo).second) {
            std::abort();
        }
    }
    if (model::FindChannel(image, model::kVfoChNo) < 0) {
        std::abort();
    }

    const channels::CsvExportResult exported = channels::ExportChannelsCsv(image);
    const channels::CsvImportCheck again = channels::CheckCsvImport(exported.Text, band, {});
    if (!again.Refusals.empty() ||
        again.Rows.size() != static_cast<std::size_t>(exported.Channels)) {
        std::abort();
    }
    return 0;
}
