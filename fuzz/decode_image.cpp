// Fuzz target: decoding what a radio sends. The first 4864 bytes are a memory image (shorter
// input is padded with FF, as an image is before a read), the next 512 bytes an information area.
// Any image must decode to a valid channel list without a crash, and decoding and encoding must
// settle on a fixed image.

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "link/memory_map.h"
#include "model/document.h"
#include "model/radio_data.h"
#include "model/report.h"

namespace {

using namespace veloran;

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

link::MemImage EncodeDecoded(const model::RadioData& data, const model::AdjustFrequencies& adjust) {
    link::MemImage image{};
    link::EncodeImage(data, data.ModelInfo.ModelName.Text(),
                      model::BandTextOf(data.ModelInfo.ModelBand), adjust, image);
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    link::MemImage mem{};
    mem.fill(0xFF);
    std::copy_n(bytes, std::min(size, mem.size()), mem.begin());
    link::InfoImage info{};
    info.fill(0xFF);
    if (size > mem.size()) {
        std::copy_n(bytes + mem.size(), std::min(size - mem.size(), info.size()), info.begin());
    }

    // The whole read into a document.
    model::Document doc;
    link::StickyFeatureBits sticky{};
    model::RecordingReporter reporter;
    link::DecodeImage(mem, doc, sticky, reporter);
    const model::RadioData& data = doc.Working;
    Check(data.ChCount >= 1 && data.ChCount <= static_cast<int>(model::kChannelSlots));
    int previous = 0;
    for (int slot = 0; slot < data.ChCount; ++slot) {
        const model::ChInfo& ch = data.ChList[static_cast<std::size_t>(slot)];
        Check(ch.ChNo > previous && ch.ChNo <= model::kVfoChNo);
        Check(ch.RxTone >= 0 && ch.RxTone <= 282 && ch.TxTone >= 0 && ch.TxTone <= 282);
        Check(ch.TxDir <= 2);
        Check(ch.IdCodeLen == model::IdCodeLenFor(data));
        previous = ch.ChNo;
    }
    Check(previous == model::kVfoChNo);
    for (auto flag : sticky) {
        Check(flag <= 1);
    }

    // Encoding what was decoded settles: from the second round on, decoding and encoding gives
    // the same bytes. (The first round may still change an image: with DTMF signalling on, the
    // count byte of an ID code is written as 3 whatever the digits, so a longer code read from a
    // radio comes back with three digits.)
    auto roundTrip = [](const link::MemImage& image) {
        model::RadioData decoded;
        model::AdjustFrequencies adjust{};
        link::DecodeRadioData(image, decoded, adjust);
        return EncodeDecoded(decoded, adjust);
    };
    const link::MemImage twice = roundTrip(roundTrip(mem));
    Check(roundTrip(twice) == twice);

    model::LocalInfo local;
    link::DecodeInfo(info, local);
    Check(local.SalesAreaCode.size() <= 4);
    return 0;
}
