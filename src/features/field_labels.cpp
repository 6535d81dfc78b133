/*
 * Resolves the label shown for a channel field or a setting name through a TextLookup. Channel
 * fields come from a fixed table, with one special case for the combined transmit column. Setting
 * names are tried in order: two fixed names, the options schema, the DTMF schema, the DTMF code
 * boxes, the numbered emergency message lines and the FM memories. The first source that knows the
 * name gives the text, and an unknown name gives an empty string.
 */
#include "features/field_labels.h"

#include <array>
#include <charconv>

#include "codec/message_ids.h"
#include "features/dtmf_presenter.h"
#include "features/options_presenter.h"
#include "model/radio_data.h"

namespace veloran::features {

namespace {

struct ChannelLabel {
    std::string_view Field;
    int LabelId;
};

/// The grid's column headings for the fields it shows, the channel dialog's labels for the rest.
constexpr std::array kChannelLabels{
    ChannelLabel{"RxFre", msg::GridRxFrequency},
    ChannelLabel{"TxDir/TxOffset", msg::GridTxFrequency},
    ChannelLabel{"TxDir", msg::GridTxFrequency},
    ChannelLabel{"TxOffset", msg::GridTxOffset},
    ChannelLabel{"ChName", msg::GridName},
    ChannelLabel{"RxTone", msg::GridCtcssDcsDecode},
    ChannelLabel{"RxToneInverted", msg::GridCtcssDcsDecode},
    ChannelLabel{"TxTone", msg::GridCtcssDcsEncode},
    ChannelLabel{"TxToneInverted", msg::GridCtcssDcsEncode},
    ChannelLabel{"TxPower", msg::GridTxPower},
    ChannelLabel{"ScanSkip", msg::GridScanSkip},
    ChannelLabel{"OptSignal", msg::GridOptionalSignaling},
    ChannelLabel{"ChSpacing", msg::GridChannelSpacing},
    ChannelLabel{"PttId", msg::DialogPttId},
    ChannelLabel{"BusyLock", msg::DialogBusyChannelLockout},
    ChannelLabel{"RevTalkAround", msg::DialogReverseTalkAround},
    ChannelLabel{"AutoDialMem", msg::DialogAutoDialMemory},
    ChannelLabel{"VoiceEncrypt", msg::DialogVoiceScrambler},
    ChannelLabel{"TxInhibit", msg::DialogTxInhibit},
    ChannelLabel{"TalkAround", msg::DialogTalkAround},
    ChannelLabel{"Reverse", msg::DialogReverse},
    ChannelLabel{"Whisper", msg::DialogWhisper},
    ChannelLabel{"Compander", msg::DialogCompander},
    ChannelLabel{"IdCode", msg::DialogIdCode},
    ChannelLabel{"SignalRelation", msg::DialogSignalingLogic},
};

/// The number n of name "prefix" + n when it lies in 1..last (0 otherwise); first is the number
/// the names start with.
int NumberAfter(std::string_view name, std::string_view prefix, int first, int last) {
    // A name without the prefix, or the prefix alone, gives -1.
    if (!name.starts_with(prefix) || name.size() == prefix.size()) {
        return -1;
    }
    int n = -1;
    const char* begin = name.data() + prefix.size();
    const char* end = name.data() + name.size();
    // from_chars must consume everything after the prefix, so "RadioFre3x" is refused. "-1" parses
    // but falls below first, and "RadioFre01" is refused by the leading-zero test, while a lone
    // "0" is allowed.
    const auto [at, error] = std::from_chars(begin, end, n);
    if (error != std::errc{} || at != end || n < first || n > last ||
        (*begin == '0' && name.size() - prefix.size() > 1)) {
        return -1;
    }
    return n;
}

}  // namespace

std::string ChannelFieldLabel(std::string_view field, const TextLookup& text, bool offset) {
    // The combined column shows the offset heading when offset is set, and otherwise falls through
    // to the table's transmit-frequency heading.
    if (field == "TxDir/TxOffset" && offset) {
        return text(msg::GridTxOffset);
    }
    for (const ChannelLabel& label : kChannelLabels) {
        if (label.Field == field) {
            return text(label.LabelId);
        }
    }
    // An unknown field gives an empty label.
    return {};
}

std::string SettingLabel(std::string_view name, const TextLookup& text) {
    if (name == "CurModel") {
        return text(msg::InfoModel);
    }
    if (name == "FreBandText") {
        return text(msg::InfoFrequencyBand);
    }
    // A schema entry with LabelId 0 has no label, so the search moves on to the next source.
    if (const OptFieldDef* def = FindOptField(name); def != nullptr && def->LabelId != 0) {
        return text(def->LabelId);
    }
    if (const DtmfFieldDef* def = FindDtmfField(name); def != nullptr && def->LabelId != 0) {
        return text(def->LabelId);
    }
    // "DtmfMem3" shows the auto-dial memory heading followed by " 3", while the four named codes
    // use their own message.
    if (const int box = FindDtmfCode(name); box >= 0) {
        const DtmfCodeDef code = DtmfCodeOf(box);
        // A code memory's label is its number in the auto-dial memory table.
        return code.Label.MessageId != 0 ? text(code.Label.MessageId)
                                         : text(msg::DtmfAutoDialMemory) + " " + code.Label.Text;
    }
    if (const int line =
            NumberAfter(name, "EmbMsgLine", 0, static_cast<int>(model::kEmbMsgLines) - 1);
        line >= 0) {
        // Line numbers start at 0, so "EmbMsgLine0" shows the message EmgLine1.
        return text(msg::EmgLine1 + line);
    }
    if (const int memory = NumberAfter(name, "RadioFre", 1, static_cast<int>(model::kFmMemories));
        memory >= 1) {
        // Memories are numbered from 1, so "RadioFre0" gives -1 and falls through to the empty
        // label.
        return text(msg::FmCaption) + " " + std::to_string(memory);
    }
    return {};
}

}  // namespace veloran::features
