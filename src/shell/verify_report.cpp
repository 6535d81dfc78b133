/*
 * Builds the text shown when a write's read-back differs from what was sent. VerifyDiffersMessage
 * walks the first differing addresses and asks link::PlaceOf for the place of each one. PlaceText
 * turns that place into a phrase chosen by its kind, and FieldsText supplies the field part of the
 * phrase. Field names come from the screens' labels when names is DiffNames::Screen, and from the
 * data model's own field names otherwise.
 */
#include "shell/verify_report.h"

#include <algorithm>
#include <vector>

#include "codec/message_ids.h"
#include "features/field_labels.h"
#include "shell/lang_text.h"

namespace veloran::shell {

namespace {

/// The fields' names or labels joined by "/", each label once.
std::string FieldsText(const link::MemoryPlace& place, DiffNames names,
                       const features::TextLookup& text) {
    // Every kind other than Setting (Channel, Vfo, Unused) looks its fields up among the channel
    // field labels.
    const bool channel = place.Kind != link::MemoryPlace::PlaceKind::Setting;
    std::vector<std::string> shown;
    for (const std::string& field : place.Fields) {
        std::string label;
        if (names == DiffNames::Screen) {
            label = channel ? features::ChannelFieldLabel(field, text)
                            : features::SettingLabel(field, text);
        }
        // An empty label falls back to the field's own name. This happens when names is not
        // Screen, and also when the lookup has no label for the field.
        if (label.empty()) {
            label = field;
        }
        // Two fields of one byte can share a label. Each label is kept once, in the order it first
        // appears.
        if (std::ranges::find(shown, label) == shown.end()) {
            shown.push_back(std::move(label));
        }
    }
    std::string joined;
    for (const std::string& label : shown) {
        // The first label gets no separator before it: labels "RxFre" and "TxFre" give
        // "RxFre/TxFre".
        joined += (joined.empty() ? "" : "/") + label;
    }
    return joined;
}

}  // namespace

std::string PlaceText(const link::MemoryPlace& place, DiffNames names,
                      const features::TextLookup& text) {
    using Kind = link::MemoryPlace::PlaceKind;
    const std::string fields = FieldsText(place, names, text);
    switch (place.Kind) {
        case Kind::Channel:
            // A channel place with no fields stands for whether the channel exists, so only the
            // channel number is filled in.
            return place.Fields.empty()
                       ? FillArgs(text(msg::VerifyChannelExists), {std::to_string(place.Channel)})
                       : FillArgs(text(msg::VerifyChannelPlace),
                                  {std::to_string(place.Channel), fields});
        case Kind::Vfo:
            return FillArgs(text(msg::VerifyVfoPlace), {fields});
        case Kind::Setting:
            return fields;
        case Kind::Unused:
            break;
    }
    // Unused places, and any kind the switch does not return for, get the unused-byte text.
    return text(msg::VerifyUnusedPlace);
}

model::Message VerifyDiffersMessage(const link::VerifyResult& verify, DiffNames names,
                                    const features::TextLookup& text) {
    std::vector<std::string> places;
    std::string list;
    for (std::size_t i = 0; i < verify.FirstDifferences.size(); ++i) {
        const int address = verify.FirstDifferences[i];
        // An address with no matching entry in FirstDifferingBits is looked up with the mask 0xFF,
        // all eight bits.
        const std::uint8_t bits =
            i < verify.FirstDifferingBits.size() ? verify.FirstDifferingBits[i] : 0xFF;
        std::string place = PlaceText(link::PlaceOf(address, bits), names, text);
        // Places are deduplicated by their finished text. A frequency spanning several listed
        // bytes is therefore named once, with the address of its first byte.
        if (std::ranges::find(places, place) != places.end()) {
            continue;
        }
        list += (list.empty() ? "" : "; ") + FillArgs(text(msg::VerifyPlaceAddress),
                                                      {place, link::FormatAddresses({address}, 1)});
        places.push_back(std::move(place));
    }
    // The "more" count subtracts every listed address, including those dropped as duplicates.
    // Example: DifferenceCount 12 with 5 listed adds "7 more", however many distinct places the 5
    // gave.
    const int listed = static_cast<int>(verify.FirstDifferences.size());
    if (verify.DifferenceCount > listed) {
        list += "; " + FillArgs(text(msg::VerifyMorePlaces),
                                {std::to_string(verify.DifferenceCount - listed)});
    }
    return model::Message::Filled(msg::VerifyDiffers, {list}, model::Icon::Critical);
}

}  // namespace veloran::shell
