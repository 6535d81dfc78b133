#pragma once
/// The radio's memory map and its conversion to and from the radio image.
///
/// `MemImage` holds radio addresses 0x0000-0x12FF (index = address), `InfoImage` the radio
/// information area 0x1400-0x15FF (index = address - 0x1400). Multi-byte numbers in them are
/// big-endian; frequencies are counts of 5 kHz or 6.25 kHz steps; texts of digits are packed two
/// per byte. `EncodeImage` fills a `MemImage` from a radio image before a write, `DecodeImage`
/// rebuilds the radio image after a read and `DecodeInfo` fills the radio information record.
///
/// Every record of the map is declared below as a table of fields (radio_layout.h) and checked
/// at compile time.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "codec/message_ids.h"
#include "link/images.h"
#include "link/radio_layout.h"
#include "model/defaults.h"
#include "model/document.h"
#include "model/local_info.h"
#include "model/radio_data.h"
#include "model/report.h"

namespace veloran::link {

inline constexpr std::size_t kMemImageSize = 0x1300;  ///< 4864 bytes, 0x0000-0x12FF
inline constexpr std::size_t kInfoImageSize = 0x200;  ///< 512 bytes, 0x1400-0x15FF
inline constexpr std::uint16_t kInfoImageBase = 0x1400;

static_assert(std::tuple_size_v<MemImage> == kMemImageSize);
static_assert(std::tuple_size_v<InfoImage> == kInfoImageSize);

// ---------------------------------------------------------------------------------------------
// Addresses

inline constexpr std::size_t kRecordSize = 16;               ///< every record and transfer block
inline constexpr std::uint16_t kChannelRecordBase = 0x0000;  ///< channel n at 16 × (n − 1)
inline constexpr std::uint16_t kPresenceBitmap = 0x0800;     ///< bit 0 = channel exists
inline constexpr std::uint16_t kScanBitmap = 0x0810;         ///< bit 0 = channel is scanned
inline constexpr std::uint16_t kVfoRecord = 0x0820;
inline constexpr std::uint16_t kVfoIdCodeRecord = 0x0830;
inline constexpr std::uint16_t kIdCodeRecordBase = 0x0840;  ///< channel n at 0x0840 + 16 × (n − 1)
inline constexpr std::uint16_t kFmBitmap = 0x1040;          ///< bit 1 = FM memory empty
inline constexpr std::uint16_t kFixedFmFrequency = 0x1050;  ///< always "09050000"
inline constexpr std::uint16_t kFmMemoryBase = 0x1060;      ///< memory i at 0x1060 + 4 × i
inline constexpr std::uint16_t kPowerOnTextAddr = 0x10B0;
inline constexpr std::uint16_t kDtmfCodeBase = 0x10C0;  ///< PttIdBot, PttIdEot, StunCode, KillCode
inline constexpr std::uint16_t kDtmfMemBase = 0x1100;   ///< code memory i at 0x1100 + 16 × i
inline constexpr std::uint16_t kOptFeatureAddr = 0x1200;
inline constexpr std::uint16_t kResetByteAddr =
    0x1203;  ///< bit 7 is the radio's own (InitOperation)
inline constexpr std::uint8_t kResetBitMask = 0x80;
inline constexpr std::uint16_t kDtmfSettingsAddr = 0x1210;
inline constexpr std::uint16_t kTestPairBase = 0x1220;  ///< pair i at 0x1220 + 8 × i
inline constexpr std::size_t kTestPairCount = 16;       ///< 0-10 test pairs, 11-15 adjustment
inline constexpr std::uint16_t kEmbMsgBase = 0x12A0;    ///< line k at 0x12A0 + 16 × k
/// End of the area 0x0820-0x12DF that an encoded image holds as 00 where no field writes.
inline constexpr std::uint16_t kZeroAreaEnd = 0x12E0;
inline constexpr std::uint16_t kModelNameAddr = 0x12F0;  ///< 7 bytes
inline constexpr std::size_t kModelNameSize = 7;
inline constexpr std::uint16_t kBandCodeAddr = 0x12F7;
inline constexpr std::uint16_t kVersionAddr = 0x12F8;  ///< 4 bytes
inline constexpr std::size_t kVersionSize = 4;
inline constexpr std::uint16_t kFeatureByteAddr = 0x12FC;
/// Block of the information area that carries the programming password in its bytes 12-15
/// (0x142C-0x142F). The password is never decoded into a record and never written.
inline constexpr std::uint16_t kPasswordBlockAddr = 0x1420;
inline constexpr std::size_t kPasswordOffsetInBlock = 12;
inline constexpr std::size_t kPasswordSize = 4;
/// Byte 0x120C of an image written for model "ZT515G": Pf1Long 1, Pf1Short 4.
inline constexpr std::uint8_t kZt515gPf1Byte = 0x14;
/// The fixed FM frequency of 0x1050.
inline constexpr std::string_view kFixedFmDigits = "09050000";

/// One area of the memory map.
struct Region {
    std::string_view Name;
    std::uint16_t Address = 0;
    std::uint16_t Size = 0;
};

/// The memory map: every area of MemImage that the program reads or writes.
inline constexpr std::array kMemImageRegions{
    Region{"ChannelRecords", kChannelRecordBase, 128 * 16},
    Region{"PresenceBitmap", kPresenceBitmap, 16},
    Region{"ScanBitmap", kScanBitmap, 16},
    Region{"VfoRecord", kVfoRecord, 16},
    Region{"VfoIdCode", kVfoIdCodeRecord, 16},
    Region{"IdCodeRecords", kIdCodeRecordBase, 128 * 16},
    Region{"FmBitmap", kFmBitmap, 16},
    Region{"FixedFm", kFixedFmFrequency, 4},
    Region{"FmMemories", kFmMemoryBase, 20 * 4},
    Region{"PowerOnText", kPowerOnTextAddr, 12},
    Region{"DtmfCodes", kDtmfCodeBase, 4 * 16},
    Region{"DtmfMem", kDtmfMemBase, 16 * 16},
    Region{"OptFeature", kOptFeatureAddr, 15},
    Region{"DtmfSettings", kDtmfSettingsAddr, 8},
    Region{"TestPairs", kTestPairBase, kTestPairCount * 8},
    Region{"EmbMsg", kEmbMsgBase, 4 * 16},
    Region{"ModelName", kModelNameAddr, kModelNameSize},
    Region{"BandCode", kBandCodeAddr, 1},
    Region{"Version", kVersionAddr, kVersionSize},
    Region{"FeatureByte", kFeatureByteAddr, 1},
};

/// True when the regions lie inside `size` bytes, in ascending order, without overlap.
template <std::size_t N>
constexpr bool RegionsAreOrdered(const std::array<Region, N>& regions, std::size_t size) {
    std::size_t end = 0;
    for (const Region& r : regions) {
        if (r.Address < end || r.Size == 0) {
            return false;
        }
        end = std::size_t{r.Address} + r.Size;
    }
    return end <= size;
}
static_assert(RegionsAreOrdered(kMemImageRegions, kMemImageSize));

// ---------------------------------------------------------------------------------------------
// Records

using layout::Bound;
using layout::Encoding;
using layout::Field;

/// Channel record (16 bytes): the option bits bound to their channel fields.
inline constexpr std::array kChannelOptionBits{
    Bound<model::ChInfo>{{"VoiceEncrypt", 7, 4, 1}, &model::ChInfo::VoiceEncrypt},
    Bound<model::ChInfo>{{"BusyLock", 7, 2, 2}, &model::ChInfo::BusyLock},
    Bound<model::ChInfo>{{"RevTalkAround", 7, 1, 1}, &model::ChInfo::RevTalkAround},
    Bound<model::ChInfo>{{"TxInhibit", 7, 0, 1}, &model::ChInfo::TxInhibit},
    Bound<model::ChInfo>{{"TalkAround", 8, 6, 1}, &model::ChInfo::TalkAround},
    Bound<model::ChInfo>{{"PttId", 8, 2, 2}, &model::ChInfo::PttId},
    Bound<model::ChInfo>{{"Whisper", 8, 1, 1}, &model::ChInfo::Whisper},
    Bound<model::ChInfo>{{"SignalRelation", 8, 0, 1}, &model::ChInfo::SignalRelation},
    Bound<model::ChInfo>{{"ChSpacing", 9, 6, 2}, &model::ChInfo::ChSpacing},
    Bound<model::ChInfo>{{"OptSignal", 9, 4, 2}, &model::ChInfo::OptSignal},
    Bound<model::ChInfo>{{"Compander", 9, 3, 1}, &model::ChInfo::Compander},
    Bound<model::ChInfo>{{"Reverse", 9, 2, 1}, &model::ChInfo::Reverse},
    Bound<model::ChInfo>{{"TxPower", 9, 0, 2}, &model::ChInfo::TxPower},
    Bound<model::ChInfo>{{"AutoDialMem", 10, 0, 8}, &model::ChInfo::AutoDialMem},
};

/// Channel record fields with rules of their own (step counts, tones, direction, name).
inline constexpr std::array kChannelSpecialFields{
    Field{"RxFre", 0, 0, 24, Encoding::UIntBE},       ///< receive frequency, steps
    Field{"TxOffset", 3, 0, 16, Encoding::UIntBE},    ///< transmit offset, steps
    Field{"RxTone", 5, 0, 8},                         ///< tone byte
    Field{"TxTone", 6, 0, 8},                         ///< tone byte
    Field{"RxToneInverted", 7, 7, 1},                 ///< RxTone is inverted DCS
    Field{"RxStep625", 7, 6, 1},                      ///< receive steps of 6.25 kHz
    Field{"TxStep625", 7, 5, 1},                      ///< offset steps of 6.25 kHz
    Field{"TxToneInverted", 8, 7, 1},                 ///< TxTone is inverted DCS
    Field{"TxDir", 8, 4, 2},                          ///< 0 none, 1 minus, 2 plus
    Field{"ChName", 11, 0, 5 * 8, Encoding::Text00},  ///< memory channels only
};

inline constexpr auto kChannelRecord =
    layout::Concat(layout::FieldsOf(kChannelOptionBits), kChannelSpecialFields);
static_assert(layout::FitsIn(kChannelRecord, kRecordSize) && !layout::Overlaps(kChannelRecord));

/// ID-code record (16 bytes): up to 10 packed digits and their count.
inline constexpr std::array kIdCodeRecord{
    Field{"IdCode", 0, 0, 10 * 4, Encoding::Digits},
    Field{"IdCodeCount", 8, 0, 8},
};
static_assert(layout::FitsIn(kIdCodeRecord, kRecordSize) && !layout::Overlaps(kIdCodeRecord));

/// DTMF code record (16 bytes): up to 16 packed symbols and CodeLen.
inline constexpr std::array kDtmfCodeRecord{
    Field{"Code", 0, 0, 16 * 4, Encoding::Digits},
    Field{"CodeLen", 8, 0, 8},
};
static_assert(layout::FitsIn(kDtmfCodeRecord, kRecordSize) && !layout::Overlaps(kDtmfCodeRecord));

/// Test frequency pair (8 bytes): transmit first, then receive.
inline constexpr std::array kTestPairRecord{
    Field{"TestTxFre", 0, 0, 32, Encoding::Digits},
    Field{"TestRxFre", 4, 0, 32, Encoding::Digits},
};
static_assert(layout::FitsIn(kTestPairRecord, 8) && !layout::Overlaps(kTestPairRecord));

/// FM memory (4 bytes).
inline constexpr Field kFmMemoryField{"RadioFre", 0, 0, 32, Encoding::Digits};
/// Power-on text (12 bytes at 0x10B0), unused positions 20.
inline constexpr Field kPowerOnTextField{"PowerOnText", 0, 0, 12 * 8, Encoding::Text20};
/// One line of the embedded message (16 bytes), unused positions 00.
inline constexpr Field kEmbMsgLineField{"EmbMsgLine", 0, 0, 16 * 8, Encoding::Text00};
/// Model name (7 bytes at 0x12F0), unused positions 00.
inline constexpr Field kModelNameField{"ModelName", 0, 0, kModelNameSize * 8, Encoding::Text00};

/// Optional features, 15 bytes at 0x1200 (offsets relative to it). ScanMode has no place here.
inline constexpr std::array kOptFeatureBlock{
    Bound<model::OptFeature>{{"SqlLevel", 0x0, 4, 4}, &model::OptFeature::SqlLevel},
    Bound<model::OptFeature>{{"FreStep", 0x0, 0, 4}, &model::OptFeature::FreStep},
    Bound<model::OptFeature>{{"PriorityCh", 0x1, 0, 8}, &model::OptFeature::PriorityCh},
    Bound<model::OptFeature>{{"ChDisplayMode", 0x2, 6, 2}, &model::OptFeature::ChDisplayMode},
    Bound<model::OptFeature>{{"ScreenColor", 0x2, 4, 2}, &model::OptFeature::ScreenColor},
    Bound<model::OptFeature>{{"Backlight", 0x2, 2, 2}, &model::OptFeature::Backlight},
    Bound<model::OptFeature>{{"BatterySave", 0x2, 0, 2}, &model::OptFeature::BatterySave},
    Bound<model::OptFeature>{{"InitOperation", 0x3, 7, 1}, &model::OptFeature::InitOperation},
    Bound<model::OptFeature>{{"VoicePrompt", 0x3, 4, 2}, &model::OptFeature::VoicePrompt},
    Bound<model::OptFeature>{{"KeyBeep", 0x3, 3, 1}, &model::OptFeature::KeyBeep},
    Bound<model::OptFeature>{{"BeepVolume", 0x3, 0, 3, Encoding::Bits, 1, 1},
                             &model::OptFeature::BeepVolume},
    Bound<model::OptFeature>{{"FeatSpare", 0x4, 7, 1}, &model::OptFeature::FeatSpare},
    Bound<model::OptFeature>{{"VoxToneEnable", 0x4, 6, 1}, &model::OptFeature::VoxToneEnable},
    Bound<model::OptFeature>{{"PowerOnDisplay", 0x4, 4, 2}, &model::OptFeature::PowerOnDisplay},
    Bound<model::OptFeature>{{"WireClone", 0x4, 3, 1}, &model::OptFeature::WireClone},
    Bound<model::OptFeature>{{"FactoryTestMode", 0x4, 2, 1}, &model::OptFeature::FactoryTestMode},
    Bound<model::OptFeature>{{"WhisperFun", 0x4, 1, 1}, &model::OptFeature::WhisperFun},
    Bound<model::OptFeature>{{"NoSignalTailElim", 0x4, 0, 1}, &model::OptFeature::NoSignalTailElim},
    Bound<model::OptFeature>{{"WorkMode", 0x5, 7, 1}, &model::OptFeature::WorkMode},
    Bound<model::OptFeature>{{"RadioWorkMode", 0x5, 6, 1}, &model::OptFeature::RadioWorkMode},
    Bound<model::OptFeature>{{"TailElimMode", 0x5, 4, 2}, &model::OptFeature::TailElimMode},
    Bound<model::OptFeature>{{"RadioFun", 0x5, 3, 1}, &model::OptFeature::RadioFun},
    Bound<model::OptFeature>{{"DisplayModeOption", 0x5, 2, 1},
                             &model::OptFeature::DisplayModeOption},
    Bound<model::OptFeature>{{"RevFreSet", 0x5, 0, 2}, &model::OptFeature::RevFreSet},
    Bound<model::OptFeature>{{"UhfCurCh", 0x6, 0, 8}, &model::OptFeature::UhfCurCh},
    Bound<model::OptFeature>{{"RadioCurCh", 0x7, 0, 8}, &model::OptFeature::RadioCurCh},
    Bound<model::OptFeature>{{"Tot", 0x8, 0, 8, Encoding::Bits, 15, 0}, &model::OptFeature::Tot},
    Bound<model::OptFeature>{{"AlarmKey", 0x9, 7, 1}, &model::OptFeature::AlarmKey},
    Bound<model::OptFeature>{{"ScanPauseTime", 0x9, 4, 2}, &model::OptFeature::ScanPauseTime},
    Bound<model::OptFeature>{{"TotPreAlert", 0x9, 0, 4}, &model::OptFeature::TotPreAlert},
    Bound<model::OptFeature>{{"TotRekey", 0xA, 0, 8}, &model::OptFeature::TotRekey},
    Bound<model::OptFeature>{{"TotReset", 0xB, 0, 8}, &model::OptFeature::TotReset},
    Bound<model::OptFeature>{{"Pf1Long", 0xC, 4, 4}, &model::OptFeature::Pf1Long},
    Bound<model::OptFeature>{{"Pf1Short", 0xC, 0, 4}, &model::OptFeature::Pf1Short},
    Bound<model::OptFeature>{{"VoxDelay", 0xD, 4, 4}, &model::OptFeature::VoxDelay},
    Bound<model::OptFeature>{{"VoxLevel", 0xD, 0, 4}, &model::OptFeature::VoxLevel},
    Bound<model::OptFeature>{{"Pf2Key", 0xE, 0, 8, Encoding::Bits, 1, 0, 1},
                             &model::OptFeature::Pf2Key},
};
static_assert(layout::FitsIn(layout::FieldsOf(kOptFeatureBlock), 15) &&
              !layout::Overlaps(layout::FieldsOf(kOptFeatureBlock)));

/// DTMF settings, 8 bytes at 0x1210 (offsets relative to it).
inline constexpr std::array kDtmfSettingsBlock{
    Bound<model::Dtmf>{{"DtmfRate", 0x0, 0, 8}, &model::Dtmf::DtmfRate},
    Bound<model::Dtmf>{{"FirstDigitTime", 0x1, 0, 8}, &model::Dtmf::FirstDigitTime},
    Bound<model::Dtmf>{{"FirstDigitDelay", 0x2, 0, 8}, &model::Dtmf::FirstDigitDelay},
    Bound<model::Dtmf>{{"StarHashTime", 0x3, 0, 8}, &model::Dtmf::StarHashTime},
    Bound<model::Dtmf>{{"DKeySet", 0x4, 0, 8}, &model::Dtmf::DKeySet},
    Bound<model::Dtmf>{{"DtmfSideTone", 0x5, 7, 1}, &model::Dtmf::DtmfSideTone},
    Bound<model::Dtmf>{{"DtmfSignal", 0x5, 6, 1}, &model::Dtmf::DtmfSignal},
    Bound<model::Dtmf>{{"CallAlert", 0x5, 4, 2}, &model::Dtmf::CallAlert},
    Bound<model::Dtmf>{{"AutoAnswer", 0x5, 0, 2}, &model::Dtmf::AutoAnswer},
    Bound<model::Dtmf>{{"MidCode", 0x6, 4, 4}, &model::Dtmf::MidCode},
    Bound<model::Dtmf>{{"GroupCode", 0x6, 0, 4}, &model::Dtmf::GroupCode},
    Bound<model::Dtmf>{{"AutoResetTime", 0x7, 0, 8}, &model::Dtmf::AutoResetTime},
};
static_assert(layout::FitsIn(layout::FieldsOf(kDtmfSettingsBlock), 8) &&
              !layout::Overlaps(layout::FieldsOf(kDtmfSettingsBlock)));

/// The radio information area (InfoImage offsets); every field is text up to the first 00/FF.
inline constexpr std::array kInfoImageFields{
    Field{"SalesAreaCode", 0x000, 0, 4 * 8, Encoding::Text00},
    Field{"BatchNo", 0x010, 0, 8 * 8, Encoding::Text00},
    Field{"CustomerCode", 0x020, 0, 4 * 8, Encoding::Text00},
    Field{"SerialNo", 0x030, 0, 16 * 8, Encoding::Text00},
    Field{"ProductionDate", 0x040, 0, 16 * 8, Encoding::Text00},
    Field{"RepairDate", 0x050, 0, 16 * 8, Encoding::Text00},
    Field{"RepairReason", 0x060, 0, 96 * 8, Encoding::Text00},
    Field{"DealerCode", 0x1C0, 0, 16 * 8, Encoding::Text00},
    Field{"StockInTime", 0x1D0, 0, 16 * 8, Encoding::Text00},
    Field{"SaleTime", 0x1E0, 0, 16 * 8, Encoding::Text00},
    Field{"SalesPerson", 0x1F0, 0, 16 * 8, Encoding::Text00},
};
static_assert(layout::FitsIn(kInfoImageFields, kInfoImageSize) &&
              !layout::Overlaps(kInfoImageFields));

/// Record address of channel n (1..128) or the VFO (129).
constexpr std::uint16_t ChannelRecordAddr(int chNo) {
    return chNo == model::kVfoChNo
               ? kVfoRecord
               : static_cast<std::uint16_t>(kChannelRecordBase + 16 * (chNo - 1));
}
/// ID-code record address of channel n (1..128) or the VFO (129).
constexpr std::uint16_t IdCodeRecordAddr(int chNo) {
    return chNo == model::kVfoChNo
               ? kVfoIdCodeRecord
               : static_cast<std::uint16_t>(kIdCodeRecordBase + 16 * (chNo - 1));
}

// ---------------------------------------------------------------------------------------------
// Conversions

/// Step count of a frequency in 10 Hz units: value / 500 (5 kHz) or / 625 (6.25 kHz), rounded to
/// the nearest integer with ties to even (87002.5 steps -> 87002). Values that are not positive
/// give 0; huge values give a huge count that the field then clamps.
std::int64_t StepCount(double tenHz, bool step625);

/// Fills image from the radio image, for the model curModel ("ZT515"/"ZT515G") and the band text
/// freBandText; adjust are the five-point adjustment frequencies (pairs 11-15).
///
/// The whole image is first set to FF, so the result depends on nothing else: 0x12E0-0x12EF and
/// 0x12FC-0x12FF stay FF (the transfer puts the radio's feature byte into 0x12FC).
/// Slots whose ChNo is not 1..129 are skipped; values too large for their bits are clamped to the
/// largest value the field holds; out-of-range tone codes are written as off.
void EncodeImage(const model::RadioData& data, std::string_view curModel,
                 std::string_view freBandText, const model::AdjustFrequencies& adjust,
                 MemImage& image);

/// The document's form: stores CurModel and the band into the working image's ModelInfo (as a
/// write does), then encodes the working image with the document's adjustment frequencies.
void EncodeImage(model::Document& doc, MemImage& image);

/// Rebuilds the channel list, FM memories, test pairs, ModelInfo, optional features (except
/// ScanMode), DTMF settings and codes and the embedded message of data from image, and the
/// adjustment frequencies into adjust. A slot keeps its ChSpare and its IdCodeLen (the caller
/// runs RefreshIdCodeLen afterwards). Never fails: every byte pattern decodes to some record.
void DecodeRadioData(const MemImage& image, model::RadioData& data,
                     model::AdjustFrequencies& adjust);

/// The model and band a radio reported in its identity frame.
struct ReportedModelBand {
    std::string Model;
    std::uint8_t BandCode = 0;
};

/// The whole read: DecodeRadioData into the working image and the document's adjustment
/// frequencies; then CurModel, the band (limits re-parsed) and the radio information's model and
/// band follow the image; the feature byte at 0x12FC is merged into sticky; finally
/// RefreshIdCodeLen. When the image's model is not "ZT515"/"ZT515G" or its band code is not one of
/// the band table, that part is taken from radio (the identity the radio reported) when it is
/// valid there, else kept from the document as it was before the read, and message
/// msg::NoValidModelBand names the result; so the document always has a valid model and band.
void DecodeImage(const MemImage& image, model::Document& doc, StickyFeatureBits& sticky,
                 model::Reporter& reporter,
                 const std::optional<ReportedModelBand>& radio = std::nullopt);

/// Each flag of sticky that is 0 takes its bit of the radio's feature byte (bits 3, 2, 1, 0 into
/// bytes 0..3); a flag that is 1 stays 1.
void MergeFeatureByte(std::uint8_t featureByte, StickyFeatureBits& sticky);

/// Fills the text fields of info from the information area; InfoBand, InfoModel and InfoVersion
/// are left as they are. Each field takes the characters up to the first 00 or FF.
void DecodeInfo(const InfoImage& image, model::LocalInfo& info);

/// Result of taking an image from outside bytes (a file, a buffer).
enum class ImageError { None, WrongSize };
struct ImageStatus {
    ImageError Error = ImageError::None;
    std::size_t Expected = 0;  ///< bytes an image has
    std::size_t Actual = 0;    ///< bytes given
    bool ok() const { return Error == ImageError::None; }
};

/// Copies bytes into image when they are exactly one image long; otherwise WrongSize and image
/// is left untouched.
ImageStatus MemImageFromBytes(std::span<const std::uint8_t> bytes, MemImage& image);
ImageStatus InfoImageFromBytes(std::span<const std::uint8_t> bytes, InfoImage& image);

}  // namespace veloran::link
