#include "cli/document_view.h"

#include <algorithm>
#include <iomanip>
#include <vector>

#include "codec/frequency.h"
#include "codec/tone.h"
#include "model/text_escape.h"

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

void PrintDocument(const model::Document& doc, std::ostream& out) {
    const model::RadioData& data = doc.Working;
    model::SilentReporter silent;
    using model::EscapeText;
    out << "Model: " << EscapeText(doc.CurModel) << "    Band: " << EscapeText(doc.Band.FreBandText)
        << "\n";
    out << "Channels: " << data.ChCount << "\n";
    out << std::left << std::setw(5) << "CH" << std::setw(11) << "RX MHz" << std::setw(11)
        << "TX MHz" << std::setw(7) << "Dec" << std::setw(7) << "Enc" << std::setw(6) << "Pwr"
        << std::setw(5) << "Skip" << std::setw(7) << "Name"
        << "ID\n";
    for (const model::ChInfo* ch : ChannelsByNumber(data)) {
        const std::string number = ch->ChNo == model::kVfoChNo ? "VFO" : std::to_string(ch->ChNo);
        out << std::setw(5) << number << std::setw(11)
            << EscapeText(codec::StoredFreToShow(ch->RxFre.Text(), doc.Band, silent))
            << std::setw(11)
            << EscapeText(codec::TxShowText(ch->RxFre.Text(), ch->TxOffset.Raw(), ch->TxDir, false,
                                            doc.Band, silent))
            << std::setw(7) << codec::ToneCodeToText(ch->RxTone, "Off") << std::setw(7)
            << codec::ToneCodeToText(ch->TxTone, "Off") << std::setw(6) << ch->TxPower
            << std::setw(5) << ch->ScanSkip << std::setw(7) << EscapeText(ch->ChName.Text())
            << EscapeText(ch->IdCode.Text()) << "\n";
    }
    out << "FM memories:";
    for (std::size_t i = 0; i < data.RadioFreList.size(); ++i) {
        const auto& memory = data.RadioFreList[i];
        if (memory.RadioFreMark == 0) {
            out << " " << (i + 1) << "=" << EscapeText(memory.RadioFre.Text());
        }
    }
    out << "\n";
    out << "Optional features:";
    model::OptFeature::VisitFields(data.RadioSetting.OptFeature,
                                   [&](std::string_view name, std::size_t, const auto& field) {
                                       out << " " << name << "=" << FieldText(FieldToJson(field));
                                   });
    out << "\nDTMF:";
    model::Dtmf::VisitFields(data.RadioSetting.Dtmf,
                             [&](std::string_view name, std::size_t, const auto& field) {
                                 out << " " << name << "=" << FieldText(FieldToJson(field));
                             });
    out << "\nEmbedded message:";
    for (const auto& line : data.RadioSetting.EmbMsg.EmbMsgLine) {
        out << " [" << EscapeText(line.Text()) << "]";
    }
    out << "\n";
}

}  // namespace veloran::cli
