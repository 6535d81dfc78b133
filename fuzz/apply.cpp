// Fuzz target: the JSON text `apply` turns into a data file, through the function the command
// calls (cli::RadioDataFromJson). Any text gives a record or a refusal that names a JSON path and
// a message, never an exception; a record encodes to the 10860-byte image that decodes back to
// the same record, and the JSON `show --json` prints for it is taken back unchanged.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "cli/document_view.h"
#include "model/defaults.h"
#include "model/document.h"
#include "model/radio_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace veloran;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    cli::JsonRefusal refusal;
    const std::optional<model::RadioData> record = cli::RadioDataFromJson(text, refusal);
    if (!record) {
        if (!refusal.Path.starts_with("$") || refusal.MessageId == 0) {
            std::abort();
        }
        return 0;
    }

    const model::RadioImage image = model::ToFileImage(*record);
    if (image.size() != model::RadioData::kSize || !(model::FromFileImage(image) == *record)) {
        std::abort();
    }

    // What show --json prints for the written file, as it loads it.
    model::Document doc;
    doc.Working = *record;
    model::SilentReporter silent;
    model::ApplyModelInfo(doc, silent);
    doc.AdjustFre = model::DefaultAdjustFrequencies(doc.Band.FreBandText);
    const std::string shown = cli::DocumentToJson(doc).dump();
    cli::JsonRefusal again;
    const std::optional<model::RadioData> back = cli::RadioDataFromJson(shown, again);
    if (!back || !(*back == *record)) {
        std::abort();
    }
    return 0;
}
