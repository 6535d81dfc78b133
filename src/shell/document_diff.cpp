#include "shell/document_diff.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <string_view>
#include <type_traits>

#include "channels/channel_lists.h"
#include "codec/frequency.h"
#include "codec/message_ids.h"
#include "codec/report.h"
#include "features/field_labels.h"
#include "link/memory_map.h"
#include "model/layout.h"
#include "model/text_escape.h"

namespace veloran::shell {

namespace {

namespace layout = model::layout;
using channels::ShownText;
using model::EscapeText;

// Texts taken from a text field of the image (names, codes, lines, unnamed frequency fields) may
// hold any byte (a blank radio's are all FF), so they are put in the lines in their escaped form;
// texts from the language files and numbers formatted here are put in as they are. The channels'
// frequencies are shown as formatted numbers whatever their fields hold.

/// The member of `other` that `field` is of `self` (same record type, same place).
template <class T, class Rec>
const T& Counterpart(const T& field, const Rec& self, const Rec& other) {
    const auto offset =
        reinterpret_cast<const char*>(&field) - reinterpret_cast<const char*>(&self);
    return *reinterpret_cast<const T*>(reinterpret_cast<const char*>(&other) + offset);
}

std::string Shown(const ShownText& shown, const features::TextLookup& text) {
    return shown.MessageId != 0 ? text(shown.MessageId) : shown.Text;
}

template <std::size_t N>
std::string ListText(const std::array<int, N>& ids, int value, const features::TextLookup& text) {
    if (value >= 0 && static_cast<std::size_t>(value) < N) {
        return text(ids[static_cast<std::size_t>(value)]);
    }
    return std::to_string(value);
}

/// A channel's 16-bit field as the grid shows it (its columns 4 to 9) or, for the fields only
/// the channel dialog edits, as the dialog's list shows it; check boxes and derived fields as
/// their number.
std::string ChannelNumberShown(std::string_view name, int value, const features::TextLookup& text) {
    if (name == "RxTone" || name == "TxTone") {
        return Shown(channels::ToneShown(value, msg::GridOff), text);
    }
    if (name == "TxPower") {
        return ListText(channels::kGridPowerEntries, value, text);
    }
    if (name == "ScanSkip") {
        return ListText(channels::kGridScanSkipEntries, value, text);
    }
    if (name == "OptSignal") {
        return ListText(channels::kGridOptSignalEntries, value, text);
    }
    if (name == "ChSpacing") {
        return ListText(channels::kGridSpacingEntries, value, text);
    }
    if (name == "PttId") {
        return ListText(channels::kPttIdEntries, value, text);
    }
    if (name == "BusyLock") {
        return ListText(channels::kBusyLockEntries, value, text);
    }
    if (name == "RevTalkAround") {
        return ListText(channels::kRevTalkAroundEntries, value, text);
    }
    if (name == "SignalRelation") {
        return ListText(channels::kSignalRelationEntries, value, text);
    }
    if (name == "AutoDialMem") {
        return value == 0 ? text(msg::GridOff) : std::to_string(value);
    }
    return std::to_string(value);
}

/// The names of the lines' fields, as the data model or as the screens name them.
struct Namer {
    const features::TextLookup& Text;
    DiffNames Names;

    bool Screen() const { return Names == DiffNames::Screen; }

    std::string Channel(int chNo) const {
        if (Screen()) {
            return chNo == model::kVfoChNo
                       ? Text(msg::ReportVfo)
                       : codec::FillArgs(Text(msg::DiffChannelScreen), {std::to_string(chNo)});
        }
        return codec::FillArgs(Text(msg::DiffChannel),
                               {chNo == model::kVfoChNo ? "VFO" : std::to_string(chNo)});
    }
    /// A channel's field ("TxDir/TxOffset" shown as the offset when offset is set).
    std::string ChannelField(const std::string& channel, std::string_view field,
                             bool offset = false) const {
        std::string label;
        if (Screen()) {
            label = features::ChannelFieldLabel(field, Text, offset);
        }
        return channel + " " + (label.empty() ? std::string(field) : label);
    }
    std::string Setting(std::string_view name) const {
        std::string label;
        if (Screen()) {
            label = features::SettingLabel(name, Text);
        }
        return label.empty() ? std::string(name) : label;
    }
};

const model::ChInfo* FindChannelOf(const model::RadioData& data, int chNo) {
    const int slot = model::FindChannel(data, chNo);
    return slot < 0 ? nullptr : &data.ChList[static_cast<std::size_t>(slot)];
}

void DiffChannel(const model::Document& a, const model::Document& b, int chNo, const Namer& namer,
                 std::vector<DiffLine>& lines) {
    const features::TextLookup& text = namer.Text;
    const model::ChInfo* before = FindChannelOf(a.Working, chNo);
    const model::ChInfo* after = FindChannelOf(b.Working, chNo);
    if (before == nullptr && after == nullptr) {
        return;
    }
    model::SilentReporter silent;
    const std::string label = namer.Channel(chNo);
    if (before == nullptr || after == nullptr) {
        const std::string missing = text(msg::DiffMissing);
        const auto rx = [&](const model::ChInfo& ch, const model::Document& doc) {
            return codec::StoredFreToShow(ch.RxFre.Text(), doc.Band, silent);
        };
        lines.push_back(
            {label, before ? rx(*before, a) : missing, after ? rx(*after, b) : missing});
        return;
    }
    // The transmit frequency is one value on the screens: direction and shift together.
    const auto txShown = [&](const model::ChInfo& ch, const model::Document& doc) {
        return codec::TxShowText(ch.RxFre.Raw(), ch.TxOffset.Raw(), ch.TxDir, false, doc.Band,
                                 silent);
    };
    const bool rxSame = before->RxFre.Text() == after->RxFre.Text();
    const bool shiftSame = before->TxDir == after->TxDir && before->TxOffset == after->TxOffset;
    bool txDone = false;
    model::ChInfo::VisitFields(*before, [&](std::string_view name, std::size_t, const auto& field) {
        using T = std::remove_cvref_t<decltype(field)>;
        const T& other = Counterpart(field, *before, *after);
        if (name == "TxDir" || name == "TxOffset") {
            if (txDone || shiftSame) {
                return;
            }
            txDone = true;
            // The grid's transmit frequency; when only the receive frequency moved and the
            // transmit frequency stayed, the shift changed with it and says nothing new.
            std::string txBefore = txShown(*before, a);
            std::string txAfter = txShown(*after, b);
            const bool offset = txBefore == txAfter;
            if (offset) {
                if (!rxSame) {
                    return;
                }
                txBefore = codec::OffsetToShow(before->TxOffset.Raw(), before->TxDir);
                txAfter = codec::OffsetToShow(after->TxOffset.Raw(), after->TxDir);
            }
            lines.push_back(
                {namer.ChannelField(label, "TxDir/TxOffset", offset), txBefore, txAfter});
            return;
        }
        // Derived fields follow their sources; they count only when the sources are equal.
        if ((name == "RxStep625" && !rxSame) || (name == "TxStep625" && !shiftSame) ||
            (name == "IdCodeLen" &&
             a.Working.RadioSetting.Dtmf.DtmfSignal != b.Working.RadioSetting.Dtmf.DtmfSignal)) {
            return;
        }
        if constexpr (layout::IsFixedText<T>::value) {
            if (field.Text() == other.Text()) {
                return;
            }
            if (name == "RxFre") {
                lines.push_back({namer.ChannelField(label, name),
                                 codec::StoredFreToShow(field.Text(), a.Band, silent),
                                 codec::StoredFreToShow(other.Text(), b.Band, silent)});
            } else {
                lines.push_back({namer.ChannelField(label, name), EscapeText(field.Text()),
                                 EscapeText(other.Text())});
            }
        } else {
            if (field == other) {
                return;
            }
            lines.push_back({namer.ChannelField(label, name), ChannelNumberShown(name, field, text),
                             ChannelNumberShown(name, other, text)});
        }
    });
}

/// Compares two records of the same type field by field (texts by text value) and adds a line,
/// with the values as numbers and texts, for every difference whose name is not in skip.
template <class Rec>
void DiffRaw(const Rec& a, const Rec& b, const std::string& prefix,
             const std::set<std::string, std::less<>>& skip, std::vector<DiffLine>& lines);

template <class T>
void DiffValue(const T& a, const T& b, const std::string& name,
               const std::set<std::string, std::less<>>& skip, std::vector<DiffLine>& lines) {
    if (skip.contains(name)) {
        return;
    }
    if constexpr (std::is_same_v<T, std::int16_t> || std::is_same_v<T, std::uint8_t>) {
        if (a != b) {
            lines.push_back({name, std::to_string(a), std::to_string(b)});
        }
    } else if constexpr (layout::IsFixedText<T>::value) {
        if (a.Text() != b.Text()) {
            lines.push_back({name, EscapeText(a.Text()), EscapeText(b.Text())});
        }
    } else if constexpr (layout::IsStdArray<T>::value) {
        for (std::size_t i = 0; i < a.size(); ++i) {
            DiffValue(a[i], b[i], name + "[" + std::to_string(i) + "]", skip, lines);
        }
    } else {
        DiffRaw(a, b, name + ".", skip, lines);
    }
}

template <class Rec>
void DiffRaw(const Rec& a, const Rec& b, const std::string& prefix,
             const std::set<std::string, std::less<>>& skip, std::vector<DiffLine>& lines) {
    Rec::VisitFields(a, [&](std::string_view name, std::size_t, const auto& field) {
        const auto& other = Counterpart(field, a, b);
        DiffValue(field, other, prefix + std::string(name), skip, lines);
    });
}

/// File image offsets of the parts compared as a whole before their fields are looked at.
constexpr std::size_t kChListBegin = 6;
constexpr std::size_t kChListEnd = 9939;
constexpr std::size_t kRadioFreBegin = 9939;
constexpr std::size_t kRadioFreEnd = 10139;
constexpr std::size_t kSettingsBegin = 10324;

template <class Image>
bool SameBytes(const Image& a, const Image& b, std::size_t begin, std::size_t end) {
    return std::equal(a.begin() + static_cast<std::ptrdiff_t>(begin),
                      a.begin() + static_cast<std::ptrdiff_t>(end),
                      b.begin() + static_cast<std::ptrdiff_t>(begin));
}

/// The two documents as a write would send them: the FM memories and the test frequencies are
/// compared by these bytes, since texts that encode alike (a blank text and 00000000 of a memory,
/// a blank test frequency and FFFFFFFF, any text of an unused memory) are the same on the radio.
struct Encoded {
    link::MemImage A{};
    link::MemImage B{};
    Encoded(const model::Document& docA, const model::Document& docB) {
        link::EncodeImage(docA.Working, docA.CurModel, docA.Band.FreBandText, docA.AdjustFre, A);
        link::EncodeImage(docB.Working, docB.CurModel, docB.Band.FreBandText, docB.AdjustFre, B);
    }
    bool Same(std::size_t address, std::size_t size) const {
        return SameBytes(A, B, address, address + size);
    }
    bool SameBit(std::size_t address, std::size_t bit) const {
        const std::size_t at = address + bit / 8;
        const auto mask = static_cast<std::uint8_t>(1u << (bit % 8));
        return (A[at] & mask) == (B[at] & mask);
    }
    /// FM memory i (0-based) is in use on both radios or on neither, at the same frequency.
    bool SameFmMemory(std::size_t i) const {
        return SameBit(link::kFmBitmap, i) && Same(link::kFmMemoryBase + 4 * i, 4);
    }
};

}  // namespace

std::vector<DiffLine> DiffDocuments(const model::Document& a, const model::Document& b,
                                    const features::TextLookup& text, DiffNames names) {
    const Namer namer{text, names};
    std::vector<DiffLine> lines;
    if (a.CurModel != b.CurModel) {
        lines.push_back(
            {namer.Setting("CurModel"), EscapeText(a.CurModel), EscapeText(b.CurModel)});
    }
    if (a.Band.FreBandText != b.Band.FreBandText) {
        lines.push_back({namer.Setting("FreBandText"), EscapeText(a.Band.FreBandText),
                         EscapeText(b.Band.FreBandText)});
    }

    // The named settings as their screens show them. A value may show the same for two stored
    // values (a value outside its list); such differences come out below by their stored form.
    std::set<std::string, std::less<>> shownDiffers;
    const model::RadioImage imageA = model::ToFileImage(a.Working);
    const model::RadioImage imageB = model::ToFileImage(b.Working);
    const bool settingsEqual = SameBytes(imageA, imageB, kSettingsBegin, model::RadioData::kSize) &&
                               SameBytes(imageA, imageB, kRadioFreBegin, kRadioFreEnd) &&
                               a.CurModel == b.CurModel;
    const Encoded encoded(a, b);
    // The named settings (FM memories, the ZT515G's PF1 key), and the fields compared by their
    // stored form, that a write sends alike.
    std::set<std::string, std::less<>> sameNamed;
    std::set<std::string, std::less<>> sameOnRadio;
    if (a.CurModel == model::kModelZT515G && b.CurModel == model::kModelZT515G) {
        // A write sends the ZT515G's fixed PF1 setting whatever the document holds.
        for (const char* name : {"Pf1Long", "Pf1Short"}) {
            sameNamed.insert(name);
            sameOnRadio.insert(name);
        }
    }
    for (std::size_t i = 0; i < model::kFmMemories; ++i) {
        const std::string shownName = "RadioFre" + std::to_string(i + 1);
        if (encoded.SameFmMemory(i)) {
            sameNamed.insert(shownName);
            sameOnRadio.insert(shownName + ".RadioFre");
        }
    }
    for (std::size_t i = 0; i < model::kTestFrePairs; ++i) {
        for (const link::layout::Field& field : link::kTestPairRecord) {
            if (encoded.Same(link::kTestPairBase + 8 * i + field.Offset,
                             link::layout::ByteSpan(field))) {
                sameOnRadio.insert("TestFreList[" + std::to_string(i) + "]." +
                                   std::string(field.Name));
            }
        }
    }
    if (!settingsEqual || !SameBytes(imageA, imageB, kChListBegin, kChListEnd)) {
        for (const std::string& name : features::SettingNames()) {
            if (sameNamed.contains(name)) {
                continue;
            }
            const auto before = features::GetSetting(a, name, text);
            const auto after = features::GetSetting(b, name, text);
            if (before.Status != after.Status || before.Value != after.Value) {
                if (features::IsTextSetting(name)) {
                    lines.push_back(
                        {namer.Setting(name), EscapeText(before.Value), EscapeText(after.Value)});
                } else {
                    lines.push_back({namer.Setting(name), before.Value, after.Value});
                }
                shownDiffers.insert(name);
            }
        }
    }
    if (!settingsEqual) {
        const auto& fa = a.Working.RadioSetting;
        const auto& fb = b.Working.RadioSetting;
        std::set<std::string, std::less<>> skipOptions = shownDiffers;
        skipOptions.insert(sameOnRadio.begin(), sameOnRadio.end());
        DiffRaw(fa.OptFeature, fb.OptFeature, "", skipOptions, lines);
        model::Dtmf::VisitFields(
            fa.Dtmf, [&](std::string_view name, std::size_t, const auto& field) {
                using T = std::remove_cvref_t<decltype(field)>;
                const T& other = Counterpart(field, fa.Dtmf, fb.Dtmf);
                if constexpr (std::is_same_v<T, model::DtmfCode>) {
                    if (!shownDiffers.contains(name)) {
                        DiffValue(field.CodeLen, other.CodeLen, std::string(name) + ".CodeLen", {},
                                  lines);
                    }
                } else if constexpr (layout::IsStdArray<T>::value) {
                    for (std::size_t i = 0; i < field.size(); ++i) {
                        const std::string shownName = std::string(name) + std::to_string(i + 1);
                        if (!shownDiffers.contains(shownName)) {
                            DiffValue(field[i].CodeLen, other[i].CodeLen, shownName + ".CodeLen",
                                      {}, lines);
                        }
                    }
                } else {
                    DiffValue(field, other, std::string(name), shownDiffers, lines);
                }
            });
        for (std::size_t i = 0; i < model::kFmMemories; ++i) {
            const std::string shownName = "RadioFre" + std::to_string(i + 1);
            if (!shownDiffers.contains(shownName)) {
                DiffValue(a.Working.RadioFreList[i], b.Working.RadioFreList[i], shownName,
                          sameOnRadio, lines);
            }
        }
    }
    DiffValue(a.Working.TestFreList, b.Working.TestFreList, "TestFreList", sameOnRadio, lines);

    for (int chNo = 1; chNo <= model::kVfoChNo; ++chNo) {
        DiffChannel(a, b, chNo, namer, lines);
    }
    return lines;
}

std::string DiffLineText(const DiffLine& line, const features::TextLookup& text) {
    return codec::FillArgs(text(msg::DiffLine), {line.What, line.Before, line.After});
}

}  // namespace veloran::shell
