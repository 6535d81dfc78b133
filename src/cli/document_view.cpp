#include "cli/document_view.h"

#include <algorithm>
#include <iomanip>
#include <vector>

#include "codec/frequency.h"
#include "codec/message_ids.h"
#include "codec/tone.h"
#include "features/field_schema.h"
#include "model/text_escape.h"
#include "shell/lang_text.h"

namespace veloran::cli {

namespace {

using nlohmann::ordered_json;
namespace layout = model::layout;

template <class T>
ordered_json FieldToJson(const T& value) {
    if constexpr (std::is_same_v<T, std::int16_t> || std::is_same_v<T, std::uint8_t>) {
        return static_cast<int>(value);
    } else if constexpr (layout::IsFixedText<T>::value) {
        return model::EscapeText(value.Text());
    } else if constexpr (layout::IsStdArray<T>::value) {
        ordered_json list = ordered_json::array();
        for (const auto& element : value) {
            list.push_back(FieldToJson(element));
        }
        return list;
    } else {
        ordered_json object = ordered_json::object();
        T::VisitFields(value, [&](std::string_view name, std::size_t, const auto& field) {
            object[std::string(name)] = FieldToJson(field);
        });
        return object;
    }
}

/// A field's value as the text view shows it: numbers and lists as JSON, texts (already in the
/// escaped form) in double quotes without JSON's own escaping on top.
std::string FieldText(const ordered_json& value) {
    if (value.is_string()) {
        return "\"" + value.get<std::string>() + "\"";
    }
    return value.dump();
}

/// Used slots in channel-number order.
std::vector<const model::ChInfo*> ChannelsByNumber(const model::RadioData& data) {
    std::vector<const model::ChInfo*> channels;
    const int used = std::clamp<int>(data.ChCount, 0, static_cast<int>(model::kChannelSlots));
    for (int slot = 0; slot < used; ++slot) {
        channels.push_back(&data.ChList[static_cast<std::size_t>(slot)]);
    }
    std::stable_sort(channels.begin(), channels.end(),
                     [](const auto* a, const auto* b) { return a->ChNo < b->ChNo; });
    return channels;
}

}  // namespace

namespace {

/// Records the raw bytes of every text field that its text value alone does not give back (the
/// value padded with spaces), keyed by the field's JSON path.
template <class T>
void CollectTextBytes(const T& value, const std::string& path, ordered_json& textBytes) {
    if constexpr (layout::IsFixedText<T>::value) {
        T canonical;
        canonical.Set(value.Text());
        if (canonical != value) {
            textBytes[path] = model::EscapeText(value.Raw());
        }
    } else if constexpr (layout::IsStdArray<T>::value) {
        for (std::size_t i = 0; i < value.size(); ++i) {
            CollectTextBytes(value[i], path + "[" + std::to_string(i) + "]", textBytes);
        }
    } else if constexpr (!std::is_same_v<T, std::int16_t> && !std::is_same_v<T, std::uint8_t>) {
        T::VisitFields(value, [&](std::string_view name, std::size_t, const auto& field) {
            CollectTextBytes(field, path + "." + std::string(name), textBytes);
        });
    }
}

std::array<std::uint8_t, model::ChInfo::kSize> SlotImage(const model::ChInfo& ch) {
    std::array<std::uint8_t, model::ChInfo::kSize> image{};
    layout::Write(ch, image.data());
    return image;
}

}  // namespace

ordered_json DocumentToJson(const model::Document& doc) {
    const model::RadioData& data = doc.Working;
    ordered_json json = ordered_json::object();
    json[std::string(kJsonSchemaKey)] = kJsonSchema;
    ordered_json fields = FieldToJson(data);
    for (auto& [key, value] : fields.items()) {
        json[key] = std::move(value);
    }
    ordered_json textBytes = ordered_json::object();
    ordered_json channels = ordered_json::array();
    ordered_json unused = ordered_json::array();
    const model::ChInfo blank{};
    const int used = std::clamp<int>(data.ChCount, 0, static_cast<int>(model::kChannelSlots));
    for (int slot = 0; slot < static_cast<int>(model::kChannelSlots); ++slot) {
        const model::ChInfo& ch = data.ChList[static_cast<std::size_t>(slot)];
        if (slot < used) {
            CollectTextBytes(ch, "$.ChList[" + std::to_string(slot) + "]", textBytes);
            channels.push_back(FieldToJson(ch));
        } else if (SlotImage(ch) != SlotImage(blank)) {
            ordered_json entry = ordered_json::object();
            entry["Slot"] = slot;
            ordered_json slotFields = FieldToJson(ch);
            for (auto& [key, value] : slotFields.items()) {
                entry[key] = std::move(value);
            }
            CollectTextBytes(ch, "$.UnusedSlots[" + std::to_string(unused.size()) + "]", textBytes);
            unused.push_back(entry);
        }
    }
    json["ChList"] = channels;
    CollectTextBytes(data.RadioFreList, "$.RadioFreList", textBytes);
    CollectTextBytes(data.TestFreList, "$.TestFreList", textBytes);
    CollectTextBytes(data.ModelInfo, "$.ModelInfo", textBytes);
    CollectTextBytes(data.RadioSetting, "$.RadioSetting", textBytes);
    CollectTextBytes(data.DataVersion, "$.DataVersion", textBytes);
    json["CurModel"] = model::EscapeText(doc.CurModel);
    json["FreBandText"] = model::EscapeText(doc.Band.FreBandText);
    json["FreLowLimit"] = doc.Band.FreLowLimit;
    json["FreHighLimit"] = doc.Band.FreHighLimit;
    json["AdjustFre"] = doc.AdjustFre;
    json["UnusedSlots"] = unused;
    json["TextBytes"] = textBytes;
    return json;
}

namespace {

/// Writes a line of the document's text: heading (a message) and the items after it, each
/// following one space.
void PrintItems(std::ostream& out, const std::string& heading,
                const std::vector<std::string>& items) {
    out << heading;
    for (const std::string& item : items) {
        out << " " << item;
    }
    out << "\n";
}

/// The columns a UTF-8 text takes on a terminal: one per character, two for the wide characters
/// of East Asian scripts (as the headings of the Chinese language file have them).
std::size_t TerminalColumns(std::string_view text) {
    std::size_t columns = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        char32_t code = lead;
        if (length == 3 && i + 2 < text.size()) {
            code = ((lead & 0x0FU) << 12) |
                   ((static_cast<unsigned char>(text[i + 1]) & 0x3FU) << 6) |
                   (static_cast<unsigned char>(text[i + 2]) & 0x3FU);
        }
        const bool wide =
            length == 4 ||
            (length == 3 &&
             ((code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0xA4CF) ||
              (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
              (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF60) ||
              (code >= 0xFFE0 && code <= 0xFFE6)));
        columns += wide ? 2 : 1;
        i += length;
    }
    return columns;
}

/// A cell of the channel table: text, then spaces up to width columns.
std::string Cell(std::string_view text, std::size_t width) {
    std::string cell(text);
    const std::size_t columns = TerminalColumns(text);
    if (columns < width) {
        cell.append(width - columns, ' ');
    }
    return cell;
}

/// name=value as the text view gives it.
std::string NameValue(const features::TextLookup& text, std::string_view name,
                      const std::string& value) {
    return shell::FillArgs(text(msg::ShowNameValue), {name, value});
}

/// The stored value of an options field as the text view gives it: a number, or the power-on
/// text (which has no member of its own in the rows) quoted.
std::string OptionValue(const features::OptFieldDef& def, const model::OptFeature& block) {
    if (def.Member == nullptr) {
        return FieldText(FieldToJson(block.PowerOnText));
    }
    return FieldText(FieldToJson(block.*def.Member));
}

}  // namespace

void PrintDocument(const model::Document& doc, const features::TextLookup& text,
                   std::ostream& out) {
    const model::RadioData& data = doc.Working;
    model::SilentReporter silent;
    using model::EscapeText;
    out << shell::FillArgs(text(msg::ShowModelBand),
                           {EscapeText(doc.CurModel), EscapeText(doc.Band.FreBandText)})
        << "\n";
    out << shell::FillArgs(text(msg::ShowChannelCount), {std::to_string(data.ChCount)}) << "\n";
    // The columns' widths, and the heading of each.
    constexpr std::pair<std::size_t, int> kColumns[] = {
        {5, msg::ShowColumnChannel}, {11, msg::ShowColumnRx},    {11, msg::ShowColumnTx},
        {7, msg::ShowColumnDecode},  {7, msg::ShowColumnEncode}, {6, msg::ShowColumnPower},
        {5, msg::ShowColumnSkip},    {7, msg::ShowColumnName},   {0, msg::ShowColumnId}};
    out << std::left;
    for (const auto& [width, heading] : kColumns) {
        out << Cell(text(heading), width);
    }
    out << "\n";
    const std::string off = text(msg::GridOff);
    for (const model::ChInfo* ch : ChannelsByNumber(data)) {
        // The VFO's row is numbered "VFO", as the grid numbers it, in every language.
        const std::string number = ch->ChNo == model::kVfoChNo ? "VFO" : std::to_string(ch->ChNo);
        out << std::setw(5) << number << std::setw(11)
            << EscapeText(codec::StoredFreToShow(ch->RxFre.Text(), doc.Band, silent))
            << std::setw(11)
            << EscapeText(codec::TxShowText(ch->RxFre.Text(), ch->TxOffset.Raw(), ch->TxDir, false,
                                            doc.Band, silent))
            << Cell(codec::ToneCodeToText(ch->RxTone, off), 7)
            << Cell(codec::ToneCodeToText(ch->TxTone, off), 7) << std::setw(6) << ch->TxPower
            << std::setw(5) << ch->ScanSkip << std::setw(7) << EscapeText(ch->ChName.Text())
            << EscapeText(ch->IdCode.Text()) << "\n";
    }

    // The settings blocks as the image stores them, field by field in the order of their rows.
    std::vector<std::string> items;
    for (const features::TextFieldDef& def : features::TextFields(features::TextBlock::FmMemory)) {
        if (const auto stored = features::StoredFieldText(def, data)) {
            items.push_back(NameValue(text, std::to_string(def.Index), EscapeText(*stored)));
        }
    }
    PrintItems(out, text(msg::ShowFmMemories), items);

    items.clear();
    const model::OptFeature& options = data.RadioSetting.OptFeature;
    for (const features::OptFieldDef& def : features::OptFields()) {
        items.push_back(NameValue(text, def.Name, OptionValue(def, options)));
    }
    PrintItems(out, text(msg::ShowOptionalFeatures), items);

    // The DTMF settings of the rows, then the record's codes.
    items.clear();
    const model::Dtmf& dtmf = data.RadioSetting.Dtmf;
    for (const features::DtmfFieldDef& def : features::DtmfFields()) {
        items.push_back(NameValue(text, def.Name, FieldText(FieldToJson(dtmf.*def.Member))));
    }
    model::Dtmf::VisitFields(dtmf, [&](std::string_view name, std::size_t, const auto& field) {
        if (features::FindDtmfField(name) == nullptr) {
            items.push_back(NameValue(text, name, FieldText(FieldToJson(field))));
        }
    });
    PrintItems(out, text(msg::ShowDtmf), items);

    items.clear();
    for (const features::TextFieldDef& def : features::TextFields(features::TextBlock::Message)) {
        items.push_back(shell::FillArgs(
            text(msg::ShowBracketed),
            {EscapeText(features::StoredFieldText(def, data).value_or(std::string()))}));
    }
    PrintItems(out, text(msg::ShowEmbeddedMessage), items);
}

}  // namespace veloran::cli
