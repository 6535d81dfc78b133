/*
 * Converts between the document's radio data and the radio's memory image, and fills in the info
 * image and raw byte copies. EncodeImage sets the whole image to FF and zeroes the record areas.
 * It then writes channels, FM memories, test pairs, the model area, optional features, DTMF and
 * the message, in that order. DecodeRadioData reads the same places back. DecodeImage adds model
 * and band repair, the sticky feature bits and an ID-code-length refresh on top of it. Field
 * offsets come from the layout tables, and member-pointer tables such as kChannelOptionBits bind
 * fields to document members, so encode and decode share one description.
 */
#include "link/memory_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "codec/message_ids.h"
#include "codec/number.h"
#include "model/fixed_text.h"

namespace veloran::link {

namespace {

using layout::Named;
using layout::ReadDigits;
using layout::ReadNumber;
using layout::ReadText;
using layout::WriteDigits;
using layout::WriteNumber;
using layout::WriteText;

// Each field is looked up by name once, at compile time, so the encoder and decoder cannot
// disagree about an offset.
constexpr Field kChRxFre = Named(kChannelSpecialFields, "RxFre");
constexpr Field kChTxOffset = Named(kChannelSpecialFields, "TxOffset");
constexpr Field kChRxTone = Named(kChannelSpecialFields, "RxTone");
constexpr Field kChTxTone = Named(kChannelSpecialFields, "TxTone");
constexpr Field kChRxToneInverted = Named(kChannelSpecialFields, "RxToneInverted");
constexpr Field kChTxToneInverted = Named(kChannelSpecialFields, "TxToneInverted");
constexpr Field kChRxStep625 = Named(kChannelSpecialFields, "RxStep625");
constexpr Field kChTxStep625 = Named(kChannelSpecialFields, "TxStep625");
constexpr Field kChTxDir = Named(kChannelSpecialFields, "TxDir");
constexpr Field kChName = Named(kChannelSpecialFields, "ChName");
constexpr Field kIdDigits = Named(kIdCodeRecord, "IdCode");
constexpr Field kIdCount = Named(kIdCodeRecord, "IdCodeCount");
constexpr Field kDtmfDigits = Named(kDtmfCodeRecord, "Code");
constexpr Field kDtmfCount = Named(kDtmfCodeRecord, "CodeLen");
constexpr Field kPairTx = Named(kTestPairRecord, "TestTxFre");
constexpr Field kPairRx = Named(kTestPairRecord, "TestRxFre");
constexpr Field kPf1Long = Named(layout::FieldsOf(kOptFeatureBlock), "Pf1Long");
constexpr Field kInfoSalesAreaCode = Named(kInfoImageFields, "SalesAreaCode");
constexpr Field kInfoBatchNo = Named(kInfoImageFields, "BatchNo");
constexpr Field kInfoCustomerCode = Named(kInfoImageFields, "CustomerCode");
constexpr Field kInfoSerialNo = Named(kInfoImageFields, "SerialNo");
constexpr Field kInfoProductionDate = Named(kInfoImageFields, "ProductionDate");
constexpr Field kInfoRepairDate = Named(kInfoImageFields, "RepairDate");
constexpr Field kInfoRepairReason = Named(kInfoImageFields, "RepairReason");
constexpr Field kInfoDealerCode = Named(kInfoImageFields, "DealerCode");
constexpr Field kInfoStockInTime = Named(kInfoImageFields, "StockInTime");
constexpr Field kInfoSaleTime = Named(kInfoImageFields, "SaleTime");
constexpr Field kInfoSalesPerson = Named(kInfoImageFields, "SalesPerson");

constexpr std::size_t kMaxIdCodeDigits = 10;
constexpr std::size_t kMinIdCodeDigits = 3;
constexpr std::size_t kMaxDtmfDigits = 16;
constexpr std::size_t kFreDigits = 8;
constexpr std::size_t kOffsetDigits = 7;
// Tone codes run from 0 to 282. Codes from 167 up are stored as code - 116 with the inverted flag
// set, and decoding adds 116 back only to an inverted byte above 50.
constexpr int kMaxToneCode = 282;
constexpr int kFirstInvertedTone = 167;
constexpr int kInvertedToneShift = 116;
constexpr int kLastCtcssTone = 50;
constexpr std::int64_t kStep5 = 500;
constexpr std::int64_t kStep625 = 625;

std::span<std::uint8_t> At(MemImage& image, std::size_t address, std::size_t size) {
    // A view of size bytes starting at a radio address, since the image index equals the address.
    return std::span<std::uint8_t>(image).subspan(address, size);
}
std::span<const std::uint8_t> At(const MemImage& image, std::size_t address, std::size_t size) {
    return std::span<const std::uint8_t>(image).subspan(address, size);
}

void ClearBit(MemImage& image, std::size_t bitmap, std::size_t index) {
    // Bit index % 8 of byte index / 8, lowest bit first, so index 10 is bit 2 of the second byte.
    // Encoding starts bitmaps at FF and clears a bit to mark an entry as present or scanned.
    image[bitmap + index / 8] &= static_cast<std::uint8_t>(~(1u << (index % 8)));
}
bool BitSet(const MemImage& image, std::size_t bitmap, std::size_t index) {
    return (image[bitmap + index / 8] >> (index % 8)) & 1u;
}

/// text extended with "0" at the end up to `digits` characters.
std::string ExtendWithZeros(std::string text, std::size_t digits) {
    // For example, "1455" extended to 8 digits becomes "14550000".
    if (text.size() < digits) {
        text.append(digits - text.size(), '0');
    }
    return text;
}

bool AllDecimalDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

/// value as decimal digits with leading zeros; a value too large for `digits` digits gives the
/// largest one (all nines) rather than a cut, and so wrong, text.
std::string FormatDigits(std::int64_t value, std::size_t digits) {
    char buf[32];
    // For example, 1234 with 8 digits gives "00001234", and 123456789 gives 9 characters, which
    // become "99999999".
    std::snprintf(buf, sizeof buf, "%0*lld", static_cast<int>(digits),
                  static_cast<long long>(value));
    std::string text(buf);
    if (text.size() > digits) {
        text.assign(digits, '9');
    }
    return text;
}

/// Tone code -> (byte, inverted). Codes outside 0..282 are written as off.
std::pair<std::int64_t, bool> ToneToByte(int code) {
    if (code < 0 || code > kMaxToneCode) {
        return {0, false};
    }
    // Code 200 is stored as byte 84 with the flag set, and decoding turns 84 plus the flag back
    // into 200.
    if (code >= kFirstInvertedTone) {
        return {code - kInvertedToneShift, true};
    }
    return {code, false};
}

std::int16_t ByteToTone(std::int64_t byte, bool inverted) {
    std::int64_t code = byte;
    if (inverted && byte > kLastCtcssTone) {
        code += kInvertedToneShift;
    }
    // An inverted byte of 200 would come out as 316, which is above 282 and so becomes 0 (off).
    return static_cast<std::int16_t>(code > kMaxToneCode ? 0 : code);
}

/// Frequency text of a test pair: empty gives FF FF FF FF, else the digits extended to 8.
void WritePairFrequency(std::span<std::uint8_t> pair, const Field& field, std::string_view text) {
    if (text.empty()) {
        // The whole byte span of the field becomes FF, not just its digits.
        std::fill_n(pair.begin() + field.Offset, layout::ByteSpan(field), 0xFF);
        return;
    }
    WriteDigits(pair, field, ExtendWithZeros(std::string(text), kFreDigits));
}

std::string ReadPairFrequency(std::span<const std::uint8_t> pair, const Field& field) {
    std::string text = ReadDigits(pair, field, kFreDigits);
    // An all-zero pair reads as "FFFFFFFF", the same text that marks an empty pair.
    return text == "00000000" ? std::string("FFFFFFFF") : text;
}

void EncodeDtmfCode(std::span<std::uint8_t> record, const model::DtmfCode& code) {
    std::string symbols = code.Code.Text();
    // A CodeLen that a byte cannot carry meaningfully (above 16, or negative) counts as 0.
    const std::size_t codeLen = code.CodeLen < 0 || code.CodeLen > static_cast<int>(kMaxDtmfDigits)
                                    ? 0
                                    : static_cast<std::size_t>(code.CodeLen);
    // Symbols are padded with '0' up to the count and then to an even length. CodeLen 3 with code
    // "12" becomes "120", is written as "1200", and keeps the count 3. A code longer than the
    // count is not cut.
    symbols = ExtendWithZeros(std::move(symbols), codeLen);
    if (symbols.size() % 2 != 0) {
        symbols.push_back('0');
    }
    WriteDigits(record, kDtmfDigits, symbols);
    WriteNumber(record, kDtmfCount, static_cast<std::int64_t>(codeLen));
}

void DecodeDtmfCode(std::span<const std::uint8_t> record, model::DtmfCode& code) {
    // The count byte is read raw. A value above 16 reads no digits, and each digit read is mapped
    // through SymbolNibble and DtmfSymbol.
    std::size_t count = record[kDtmfCount.Offset];
    if (count > kMaxDtmfDigits) {
        count = 0;
    }
    std::string symbols = ReadDigits(record, kDtmfDigits, count);
    for (char& c : symbols) {
        c = layout::DtmfSymbol(layout::SymbolNibble(c));
    }
    code.CodeLen = static_cast<std::int16_t>(count);
    code.Code.Set(symbols);
}

/// Step count of a stored frequency text, or 0 when it has none (empty, "FFFFFFFF", not
/// numeric): zeros are written for a used slot without a receive frequency.
std::int64_t RxStepCount(const std::string& rxFre, bool step625) {
    if (model::IsNoFrequency(rxFre) || !codec::IsNumeric(rxFre)) {
        return 0;
    }
    std::string digits = rxFre;
    // Odd-length text gets a trailing '0' before parsing, so "14550" is parsed as 145500.
    // "14550000" with 5 kHz steps gives 29100.
    if (digits.size() % 2 != 0) {
        digits.push_back('0');
    }
    return StepCount(codec::ParseNumber(digits).value_or(0), step625);
}

std::int64_t OffsetStepCount(const std::string& txOffset, bool step625) {
    // Both an empty offset and seven F's mean no offset and store 0 steps.
    if (txOffset.empty() || txOffset == "FFFFFFF") {
        return 0;
    }
    return StepCount(codec::ParseNumber(txOffset).value_or(0), step625);
}

void EncodeChannel(const model::ChInfo& ch, bool dtmfSignalOn, MemImage& image) {
    const int n = ch.ChNo;
    // Numbers above the memory channels up to kVfoChNo are the VFO, which writes no bitmap bits
    // and no name.
    if (n < 1 || n > model::kVfoChNo) {
        return;  // a number outside the map has no place to go
    }
    const bool memory = n <= model::kMaxMemoryChannel;
    auto rec = At(image, ChannelRecordAddr(n), kRecordSize);
    auto idRec = At(image, IdCodeRecordAddr(n), kRecordSize);

    const std::string rxFre = ch.RxFre.Text();
    // Only a memory channel with a receive frequency clears its presence bit. A clear scan bit
    // means scanned, and the decoder reads a set bit back as ScanSkip = 1.
    if (memory && !model::IsNoFrequency(rxFre)) {
        ClearBit(image, kPresenceBitmap, static_cast<std::size_t>(n - 1));
        if (ch.ScanSkip == 0) {
            ClearBit(image, kScanBitmap, static_cast<std::size_t>(n - 1));
        }
    }

    // ID code: up to 10 digits; one or two digits are completed to three with "0" at the end,
    // which is what the radio reads back from them anyway (it takes a count below 3 as 3).
    std::string id = ch.IdCode.Text().substr(0, kMaxIdCodeDigits);
    if (!id.empty() && id.size() < kMinIdCodeDigits) {
        id = ExtendWithZeros(std::move(id), kMinIdCodeDigits);
    }
    // The length is taken before the even padding, so "12" is written as "1200" with count 3. With
    // DTMF signalling on, the count is always 3 whatever the code.
    const std::size_t idLen = id.size();
    if (id.size() % 2 != 0) {
        id.push_back('0');
    }
    WriteDigits(idRec, kIdDigits, id);
    WriteNumber(idRec, kIdCount,
                dtmfSignalOn ? static_cast<std::int64_t>(kMinIdCodeDigits)
                             : static_cast<std::int64_t>(idLen));

    const bool rxStep625 = ch.RxStep625 == 1;
    const bool txStep625 = ch.TxStep625 == 1;
    // Frequencies are stored as step counts, 500 or 625 units each according to the channel's 6.25
    // flag.
    WriteNumber(rec, kChRxFre, RxStepCount(rxFre, rxStep625));
    WriteNumber(rec, kChTxOffset, OffsetStepCount(ch.TxOffset.Text(), txStep625));
    WriteNumber(rec, kChRxStep625, rxStep625 ? 1 : 0);
    WriteNumber(rec, kChTxStep625, txStep625 ? 1 : 0);

    const auto [rxByte, rxInverted] = ToneToByte(ch.RxTone);
    const auto [txByte, txInverted] = ToneToByte(ch.TxTone);
    WriteNumber(rec, kChRxTone, rxByte);
    WriteNumber(rec, kChRxToneInverted, rxInverted ? 1 : 0);
    WriteNumber(rec, kChTxTone, txByte);
    WriteNumber(rec, kChTxToneInverted, txInverted ? 1 : 0);
    WriteNumber(rec, kChTxDir, ch.TxDir);

    for (const auto& bound : kChannelOptionBits) {
        WriteNumber(rec, bound.Field, ch.*bound.Member);
    }
    if (memory) {
        WriteText(rec, kChName, ch.ChName.Text());
    }
}

void DecodeChannel(const MemImage& image, int chNo, model::ChInfo& ch) {
    const bool memory = chNo <= model::kMaxMemoryChannel;
    const auto rec = At(image, ChannelRecordAddr(chNo), kRecordSize);
    const auto idRec = At(image, IdCodeRecordAddr(chNo), kRecordSize);

    ch.ChNo = static_cast<std::int16_t>(chNo);
    ch.ChMark = 0;
    ch.ScanSkip = memory && BitSet(image, kScanBitmap, static_cast<std::size_t>(chNo - 1)) ? 1 : 0;

    std::size_t count = idRec[kIdCount.Offset];
    // A count outside 3 to 10 becomes 3. The digits are read rounded up to an even count and then
    // trimmed, so count 5 reads 6 digits and keeps 5. Any non-digit turns the whole code into
    // "000".
    if (count < kMinIdCodeDigits || count > kMaxIdCodeDigits) {
        count = kMinIdCodeDigits;
    }
    std::string id = ReadDigits(idRec, kIdDigits, count + count % 2);
    id.resize(count);
    ch.IdCode.Set(AllDecimalDigits(id) ? id : std::string("000"));

    ch.RxTone = ByteToTone(ReadNumber(rec, kChRxTone), ReadNumber(rec, kChRxToneInverted) != 0);
    ch.TxTone = ByteToTone(ReadNumber(rec, kChTxTone), ReadNumber(rec, kChTxToneInverted) != 0);
    ch.RxStep625 = static_cast<std::int16_t>(ReadNumber(rec, kChRxStep625));
    ch.TxStep625 = static_cast<std::int16_t>(ReadNumber(rec, kChTxStep625));
    const std::int64_t txDir = ReadNumber(rec, kChTxDir);
    // A direction above 2 becomes 0.
    ch.TxDir = static_cast<std::uint8_t>(txDir > 2 ? 0 : txDir);
    for (const auto& bound : kChannelOptionBits) {
        ch.*bound.Member = static_cast<std::int16_t>(ReadNumber(rec, bound.Field));
    }

    const std::int64_t rxStep = ch.RxStep625 == 1 ? kStep625 : kStep5;
    const std::int64_t txStep = ch.TxStep625 == 1 ? kStep625 : kStep5;
    // This reverses the encoder: 29100 steps × 500 gives "14550000". The offset uses 7 digits.
    ch.RxFre.Set(FormatDigits(ReadNumber(rec, kChRxFre) * rxStep, kFreDigits));
    ch.TxOffset.Set(FormatDigits(ReadNumber(rec, kChTxOffset) * txStep, kOffsetDigits));

    // The VFO carries no name; its slot may have held a memory channel's name before.
    ch.ChName.Set(memory ? ReadText(rec, kChName) : std::string());
}

}  // namespace

std::int64_t StepCount(double tenHz, bool step625) {
    // Written as !(x > 0) so that NaN, zero and negative inputs all give 0.
    if (!(tenHz > 0)) {
        return 0;
    }
    const double steps = tenHz / static_cast<double>(step625 ? kStep625 : kStep5);
    // Far beyond any field: keep the conversion to an integer defined.
    constexpr double kHuge = 1e15;
    if (steps >= kHuge) {
        return static_cast<std::int64_t>(kHuge);
    }
    // Ties round to even: 250 / 500 = 0.5 gives 0, and 14550625 / 500 = 29101.25 gives 29101.
    return codec::RoundHalfEven(steps);
}

void EncodeImage(const model::RadioData& data, std::string_view curModel,
                 std::string_view freBandText, const model::AdjustFrequencies& adjust,
                 MemImage& image) {
    // Anything no step below writes keeps FF.
    image.fill(0xFF);

    // 1. Channel records and everything from the VFO record to the message are 00; the two
    //    channel bitmaps are FF.
    std::fill(image.begin() + kChannelRecordBase, image.begin() + kPresenceBitmap, 0x00);
    std::fill(image.begin() + kVfoRecord, image.begin() + kZeroAreaEnd, 0x00);

    // 2. Channels, each at the place of its own number.
    const bool dtmfSignalOn = data.RadioSetting.Dtmf.DtmfSignal == 1;
    // ChCount is clamped to the list size. Each channel goes to the record of its own number, so
    // numbers no slot uses stay marked absent, and a later slot with the same number overwrites an
    // earlier one.
    const int used = std::clamp<int>(data.ChCount, 0, static_cast<int>(model::kChannelSlots));
    for (int slot = 0; slot < used; ++slot) {
        EncodeChannel(data.ChList[static_cast<std::size_t>(slot)], dtmfSignalOn, image);
    }

    // 3. FM memories.
    std::fill_n(image.begin() + kFmBitmap, kRecordSize, 0xFF);
    for (std::size_t i = 0; i < model::kFmMemories; ++i) {
        const model::RadioFreInfo& mem = data.RadioFreList[i];
        // A nonzero mark means unused: its bit stays set and its slot is not written.
        if (mem.RadioFreMark != 0) {
            continue;
        }
        ClearBit(image, kFmBitmap, i);
        WriteDigits(At(image, kFmMemoryBase + 4 * i, 4), kFmMemoryField,
                    ExtendWithZeros(mem.RadioFre.Text(), kFreDigits));
    }
    // The fixed FM frequency is written after the memories, whatever they hold.
    WriteDigits(At(image, kFixedFmFrequency, 4), kFmMemoryField, kFixedFmDigits);

    // 4. Test pairs 0-10, then the five-point adjustment frequencies as pairs 11-15.
    for (std::size_t i = 0; i < model::kTestFrePairs; ++i) {
        auto pair = At(image, kTestPairBase + 8 * i, 8);
        WritePairFrequency(pair, kPairTx, data.TestFreList[i].TestTxFre.Text());
        WritePairFrequency(pair, kPairRx, data.TestFreList[i].TestRxFre.Text());
    }
    for (std::size_t k = 0; k < 5; ++k) {
        auto pair = At(image, kTestPairBase + 8 * (model::kTestFrePairs + k), 8);
        // Even adjustment entries become the receive side and odd ones the transmit side, so
        // adjust[0] and adjust[1] fill the first pair after the test pairs. The decoder reads them
        // back in the same order.
        WritePairFrequency(pair, kPairRx, model::TrimFixStr(adjust[2 * k]));
        WritePairFrequency(pair, kPairTx, model::TrimFixStr(adjust[2 * k + 1]));
    }

    // 5. Model area.
    WriteText(At(image, kModelNameAddr, kModelNameSize), kModelNameField, curModel);
    image[kBandCodeAddr] = static_cast<std::uint8_t>(model::BandCodeOf(freBandText));
    std::copy(model::kProgramDataVersion.begin(), model::kProgramDataVersion.end(),
              image.begin() + kVersionAddr);

    // 6. Optional features and the power-on text.
    const model::OptFeature& opt = data.RadioSetting.OptFeature;
    auto optBlock = At(image, kOptFeatureAddr, 15);
    for (const auto& bound : kOptFeatureBlock) {
        WriteNumber(optBlock, bound.Field, opt.*bound.Member);
    }
    if (curModel == model::kModelZT515G) {
        // For this model the fixed byte replaces whatever the block wrote for Pf1Long.
        image[kOptFeatureAddr + kPf1Long.Offset] = kZt515gPf1Byte;
    }
    WriteText(At(image, kPowerOnTextAddr, 12), kPowerOnTextField, opt.PowerOnText.Text());

    // 7. DTMF settings and codes.
    const model::Dtmf& dtmf = data.RadioSetting.Dtmf;
    auto dtmfBlock = At(image, kDtmfSettingsAddr, 8);
    for (const auto& bound : kDtmfSettingsBlock) {
        WriteNumber(dtmfBlock, bound.Field, dtmf.*bound.Member);
    }
    // The four codes sit in consecutive records in this order, and the decoder reads them in the
    // same order.
    const std::array<const model::DtmfCode*, 4> codes{&dtmf.PttIdBot, &dtmf.PttIdEot,
                                                      &dtmf.StunCode, &dtmf.KillCode};
    for (std::size_t i = 0; i < codes.size(); ++i) {
        EncodeDtmfCode(At(image, kDtmfCodeBase + kRecordSize * i, kRecordSize), *codes[i]);
    }
    for (std::size_t i = 0; i < model::kDtmfMemories; ++i) {
        EncodeDtmfCode(At(image, kDtmfMemBase + kRecordSize * i, kRecordSize), dtmf.DtmfMem[i]);
    }

    // 8. Embedded message.
    for (std::size_t k = 0; k < model::kEmbMsgLines; ++k) {
        WriteText(At(image, kEmbMsgBase + kRecordSize * k, kRecordSize), kEmbMsgLineField,
                  data.RadioSetting.EmbMsg.EmbMsgLine[k].Text());
    }
}

void EncodeImage(model::Document& doc, MemImage& image) {
    model::StoreModelInfo(doc);
    EncodeImage(doc.Working, doc.CurModel, doc.Band.FreBandText, doc.AdjustFre, image);
}

void DecodeRadioData(const MemImage& image, model::RadioData& data,
                     model::AdjustFrequencies& adjust) {
    // 1. Channels in number order, the VFO last.
    data.ChCount = 0;
    // Index a is channel a + 1, and the last index is the VFO, which is always taken. If only bits
    // 0 and 4 are clear, ChCount becomes 3: channels 1 and 5, then the VFO.
    for (int a = 0; a <= model::kMaxMemoryChannel; ++a) {
        const bool vfo = a == model::kMaxMemoryChannel;
        if (!vfo && BitSet(image, kPresenceBitmap, static_cast<std::size_t>(a))) {
            continue;
        }
        model::ChInfo& ch = data.ChList[static_cast<std::size_t>(data.ChCount)];
        data.ChCount = static_cast<std::int16_t>(data.ChCount + 1);
        DecodeChannel(image, a + 1, ch);
    }

    // 2. FM memories.
    for (std::size_t i = 0; i < model::kFmMemories; ++i) {
        model::RadioFreInfo& mem = data.RadioFreList[i];
        // A set bit reads as mark 1 (unused), matching the encoder, but the digits are read either
        // way.
        mem.RadioFreMark = BitSet(image, kFmBitmap, i) ? 1 : 0;
        mem.RadioFre.Set(
            ReadDigits(At(image, kFmMemoryBase + 4 * i, 4), kFmMemoryField, kFreDigits));
    }

    // 3. Test pairs and adjustment frequencies.
    for (std::size_t i = 0; i < model::kTestFrePairs; ++i) {
        const auto pair = At(image, kTestPairBase + 8 * i, 8);
        data.TestFreList[i].TestTxFre.Set(ReadPairFrequency(pair, kPairTx));
        data.TestFreList[i].TestRxFre.Set(ReadPairFrequency(pair, kPairRx));
    }
    for (std::size_t k = 0; k < 5; ++k) {
        const auto pair = At(image, kTestPairBase + 8 * (model::kTestFrePairs + k), 8);
        adjust[2 * k] = ReadPairFrequency(pair, kPairRx);
        adjust[2 * k + 1] = ReadPairFrequency(pair, kPairTx);
    }

    // 4. Model.
    data.ModelInfo.ModelName.Set(
        ReadText(At(image, kModelNameAddr, kModelNameSize), kModelNameField));
    // The band code is taken raw here. DecodeImage validates it afterwards.
    data.ModelInfo.ModelBand = image[kBandCodeAddr];

    // 5. Optional features (ScanMode has no place in the image), power-on text, DTMF, message.
    model::OptFeature& opt = data.RadioSetting.OptFeature;
    const auto optBlock = At(image, kOptFeatureAddr, 15);
    for (const auto& bound : kOptFeatureBlock) {
        opt.*bound.Member = static_cast<std::int16_t>(ReadNumber(optBlock, bound.Field));
    }
    opt.PowerOnText.Set(ReadText(At(image, kPowerOnTextAddr, 12), kPowerOnTextField));

    model::Dtmf& dtmf = data.RadioSetting.Dtmf;
    const auto dtmfBlock = At(image, kDtmfSettingsAddr, 8);
    for (const auto& bound : kDtmfSettingsBlock) {
        dtmf.*bound.Member = static_cast<std::int16_t>(ReadNumber(dtmfBlock, bound.Field));
    }
    const std::array<model::DtmfCode*, 4> codes{&dtmf.PttIdBot, &dtmf.PttIdEot, &dtmf.StunCode,
                                                &dtmf.KillCode};
    for (std::size_t i = 0; i < codes.size(); ++i) {
        DecodeDtmfCode(At(image, kDtmfCodeBase + kRecordSize * i, kRecordSize), *codes[i]);
    }
    for (std::size_t i = 0; i < model::kDtmfMemories; ++i) {
        DecodeDtmfCode(At(image, kDtmfMemBase + kRecordSize * i, kRecordSize), dtmf.DtmfMem[i]);
    }

    // A line is read up to the first FF (00 bytes included); a shorter line ends with a NUL.
    for (std::size_t k = 0; k < model::kEmbMsgLines; ++k) {
        const auto line = At(image, kEmbMsgBase + kRecordSize * k, kRecordSize);
        const auto end = std::find(line.begin(), line.end(), std::uint8_t{0xFF});
        const std::string text(line.begin(), end);
        auto& field = data.RadioSetting.EmbMsg.EmbMsgLine[k];
        // A line that fills the whole record with no FF is set without a NUL.
        if (text.size() < kRecordSize) {
            field.SetWithNul(text);
        } else {
            field.Set(text);
        }
    }
}

void MergeFeatureByte(std::uint8_t featureByte, StickyFeatureBits& sticky) {
    for (std::size_t i = 0; i < sticky.size(); ++i) {
        if (sticky[i] == 0) {
            // Byte i takes feature bit 3 - i, and only a byte still at 0 is updated. Feature byte
            // 0101b turns zeros into {0,1,0,1}, and a later 0000b changes nothing.
            sticky[i] = static_cast<std::uint8_t>((featureByte >> (3 - i)) & 1u);
        }
    }
}

namespace {

bool IsKnownModel(std::string_view name) {
    return name == model::kModelZT515 || name == model::kModelZT515G;
}

bool IsKnownBand(int code) {
    return !model::BandTextOf(code).empty();
}

/// Makes info's model and band valid: each invalid part from radio when valid there, else from
/// the document as it was. Returns true when something had to be replaced.
bool MakeModelBandValid(model::ModelInfo& info, const std::string& previousModel,
                        std::int16_t previousBand, const std::optional<ReportedModelBand>& radio) {
    bool replaced = false;
    // The model name comes from the radio's report if that is known, else from the document's
    // earlier model if that is known, else ZT515. The band comes from the radio, else from the
    // earlier band, else 0.
    if (!IsKnownModel(info.ModelName.Text())) {
        std::string name = previousModel;
        if (radio && IsKnownModel(radio->Model)) {
            name = radio->Model;
        } else if (!IsKnownModel(name)) {
            name = std::string(model::kModelZT515);
        }
        info.ModelName.Set(name);
        replaced = true;
    }
    if (!IsKnownBand(info.ModelBand)) {
        std::int16_t band = IsKnownBand(previousBand) ? previousBand : 0;
        if (radio && IsKnownBand(radio->BandCode)) {
            band = radio->BandCode;
        }
        info.ModelBand = band;
        replaced = true;
    }
    return replaced;
}

}  // namespace

void DecodeImage(const MemImage& image, model::Document& doc, StickyFeatureBits& sticky,
                 model::Reporter& reporter, const std::optional<ReportedModelBand>& radio) {
    // The model and band are captured before decoding and ApplyModelInfo replace them, so a repair
    // can fall back on the document's earlier values.
    const std::string previousModel = doc.CurModel;
    const std::int16_t previousBand = model::BandCodeOf(doc.Band.FreBandText);
    DecodeRadioData(image, doc.Working, doc.AdjustFre);
    const bool replaced =
        MakeModelBandValid(doc.Working.ModelInfo, previousModel, previousBand, radio);
    model::ApplyModelInfo(doc, reporter);
    if (replaced) {
        // The warning names the model and band now in effect, after ApplyModelInfo.
        reporter.Show(model::Message::Filled(
            msg::NoValidModelBand, {doc.CurModel, doc.Band.FreBandText}, model::Icon::Warning));
    }
    MergeFeatureByte(image[kFeatureByteAddr], sticky);
    // Every channel just read keeps the ID code the radio holds: its IdCodeLen is set to the
    // length the radio's DTMF signalling calls for before the general refresh, instead of
    // letting a length left over from the slot's earlier content reset the code to "000".
    const std::int16_t idCodeLen = model::IdCodeLenFor(doc.Working);
    for (int slot = 0; slot < doc.Working.ChCount; ++slot) {
        doc.Working.ChList[static_cast<std::size_t>(slot)].IdCodeLen = idCodeLen;
    }
    model::RefreshIdCodeLen(doc.Working);
}

void DecodeInfo(const InfoImage& image, model::LocalInfo& info) {
    const std::span<const std::uint8_t> area(image);
    info.SalesAreaCode = ReadText(area, kInfoSalesAreaCode);
    info.BatchNo.Set(ReadText(area, kInfoBatchNo));
    info.CustomerCode.Set(ReadText(area, kInfoCustomerCode));
    info.SerialNo.Set(ReadText(area, kInfoSerialNo));
    info.ProductionDate.Set(ReadText(area, kInfoProductionDate));
    info.RepairDate.Set(ReadText(area, kInfoRepairDate));
    info.RepairReason.Set(ReadText(area, kInfoRepairReason));
    info.DealerCode.Set(ReadText(area, kInfoDealerCode));
    info.StockInTime.Set(ReadText(area, kInfoStockInTime));
    info.SaleTime.Set(ReadText(area, kInfoSaleTime));
    info.SalesPerson.Set(ReadText(area, kInfoSalesPerson));
}

namespace {

template <class Image>
ImageStatus FromBytes(std::span<const std::uint8_t> bytes, Image& image) {
    // A size mismatch leaves the image untouched and reports both the expected and the received
    // sizes.
    if (bytes.size() != image.size()) {
        return {ImageError::WrongSize, image.size(), bytes.size()};
    }
    std::copy(bytes.begin(), bytes.end(), image.begin());
    return {ImageError::None, image.size(), bytes.size()};
}

}  // namespace

ImageStatus MemImageFromBytes(std::span<const std::uint8_t> bytes, MemImage& image) {
    return FromBytes(bytes, image);
}

ImageStatus InfoImageFromBytes(std::span<const std::uint8_t> bytes, InfoImage& image) {
    return FromBytes(bytes, image);
}

}  // namespace veloran::link
