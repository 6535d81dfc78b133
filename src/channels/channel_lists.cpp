/*
 * Builds the entries of the channel screens' choice lists as message numbers or literal texts. The
 * tone lists carry an off entry at position 0, and the auto-dial list comes from the DTMF code
 * memories in use.
 */
#include "channels/channel_lists.h"

#include "codec/message_ids.h"
#include "codec/tone.h"

namespace veloran::channels {

namespace {

std::vector<ShownText> BuildToneEntries(int offMessage) {
    std::vector<ShownText> out;
    out.reserve(codec::kToneCount);
    out.push_back(ShownText::Message(offMessage));
    const std::vector<std::string> list = codec::ToneList("");
    // Position 0 of ToneList is replaced by the off message, so each position stays equal to its
    // tone code.
    for (std::size_t i = 1; i < list.size(); ++i) {
        out.push_back(ShownText::Literal(list[i]));
    }
    return out;
}

}  // namespace

const std::vector<ShownText>& ToneEntries(int offMessage) {
    // Both lists are built once. Any offMessage other than GridOff gets the dialog list.
    static const std::vector<ShownText> grid = BuildToneEntries(msg::GridOff);
    static const std::vector<ShownText> dialog = BuildToneEntries(msg::DialogOff);
    return offMessage == msg::GridOff ? grid : dialog;
}

ShownText ToneShown(int code, int offMessage) {
    if (code <= 0 || code >= codec::kToneCount) {
        return ShownText::Message(offMessage);
    }
    return ToneEntries(offMessage)[static_cast<std::size_t>(code)];
}

std::vector<std::int16_t> AutoDialValues(const model::RadioData& data) {
    std::vector<std::int16_t> values{0};
    const auto& memories = data.RadioSetting.Dtmf.DtmfMem;
    for (std::size_t i = 0; i < memories.size(); ++i) {
        if (memories[i].CodeLen > 0) {
            // Memory i is offered as number i + 1, so the first memory is 1.
            values.push_back(static_cast<std::int16_t>(i + 1));
        }
    }
    return values;
}

std::vector<ShownText> AutoDialEntries(const std::vector<std::int16_t>& values) {
    std::vector<ShownText> out;
    for (std::int16_t v : values) {
        out.push_back(v == 0 ? ShownText::Message(msg::GridOff)
                             : ShownText::Literal(std::to_string(v)));
    }
    return out;
}

}  // namespace veloran::channels
