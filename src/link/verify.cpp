/*
 * Compares the memory image sent in a full write with the image read back, and maps a radio
 * address to the channel, VFO or setting that occupies it. CompareWritten runs Compare over the
 * main image from address 0 and then, when both test-data blocks are present, over the test data
 * at kTestDataAddress, adding both into one VerifyResult. PlaceOf names test-data addresses
 * directly and hands in-image addresses to MemPlaceOf. MemPlaceOf tests the layout regions in a
 * fixed order and uses the record field tables to narrow a byte to the fields whose bits differ.
 * FormatAddresses turns the listed differing addresses into display text.
 */
#include "link/verify.h"

#include <cstdio>
#include <span>

#include "link/memory_map.h"

namespace veloran::link {

namespace {

using layout::Encoding;
using layout::Field;

// Adds the differences between two equal-length byte arrays to result. Every unequal byte clears
// Equal and increments DifferenceCount, but only the first kListedDifferences are listed, each
// with its address (base plus index) and the XOR of the sent and read bytes. Because result
// carries over between calls, comparing the image before the test data keeps the list ascending,
// and once the image fills the list, test-data differences are only counted. Example: sent 0x5A
// and read 0x58 at index 3 with base 0 lists address 3 with bits 0x02.
template <std::size_t N>
void Compare(const std::array<std::uint8_t, N>& sent, const std::array<std::uint8_t, N>& read,
             int base, VerifyResult& result) {
    for (std::size_t i = 0; i < N; ++i) {
        if (sent[i] == read[i]) {
            continue;
        }
        result.Equal = false;
        ++result.DifferenceCount;
        if (result.FirstDifferences.size() < kListedDifferences) {
            result.FirstDifferences.push_back(base + static_cast<int>(i));
            result.FirstDifferingBits.push_back(static_cast<std::uint8_t>(sent[i] ^ read[i]));
        }
    }
}

/// True when field f holds any of bits of the byte at offset (relative to its record).
bool Holds(const Field& f, std::size_t offset, std::uint8_t bits) {
    // Offsets are relative to the record, so a byte outside [Offset, Offset + ByteSpan) never
    // belongs to the field.
    if (offset < f.Offset || offset >= f.Offset + layout::ByteSpan(f)) {
        return false;
    }
    // Whole-byte encodings claim the byte whichever bits differ; only bit fields need the mask
    // test.
    if (f.Enc != Encoding::Bits) {
        return true;
    }
    // Example: Width 2 and Bit 3 give the mask 0x18, so bits 0x10 match and bits 0x04 do not.
    const unsigned mask = ((1u << f.Width) - 1u) << f.Bit;
    return (mask & bits) != 0;
}

/// The names of the fields of a record that hold the bits asked about.
std::vector<std::string> FieldsAt(std::span<const Field> record, std::size_t offset,
                                  std::uint8_t bits) {
    std::vector<std::string> names;
    for (const Field& f : record) {
        if (Holds(f, offset, bits)) {
            names.emplace_back(f.Name);
        }
    }
    return names;
}

// Same as FieldsAt, for blocks whose field table comes from layout::FieldsOf on the block instead
// of from a fixed record table.
template <class B, std::size_t N>
std::vector<std::string> BoundFieldsAt(const std::array<B, N>& block, std::size_t offset,
                                       std::uint8_t bits) {
    const auto fields = layout::FieldsOf(block);
    return FieldsAt(fields, offset, bits);
}

MemoryPlace Setting(std::vector<std::string> fields) {
    // An empty field list gives a default MemoryPlace (Unused, channel 0), so bits that no field
    // holds report no place.
    if (fields.empty()) {
        return {};
    }
    return {MemoryPlace::PlaceKind::Setting, 0, std::move(fields)};
}

MemoryPlace Setting(std::string field) {
    return Setting(std::vector<std::string>{std::move(field)});
}

/// A field of channel chNo (1..128, or the VFO's 129).
MemoryPlace ChannelPlace(int chNo, std::vector<std::string> fields) {
    if (fields.empty()) {
        return {};
    }
    // The VFO's channel number becomes a Vfo place with Channel 0, so Channel is only set for
    // memory channels.
    if (chNo == model::kVfoChNo) {
        return {MemoryPlace::PlaceKind::Vfo, 0, std::move(fields)};
    }
    return {MemoryPlace::PlaceKind::Channel, chNo, std::move(fields)};
}

/// The channel record's field names as ChInfo names them.
std::vector<std::string> ChannelRecordFields(std::size_t offset, std::uint8_t bits, bool vfo) {
    std::vector<std::string> fields = FieldsAt(kChannelRecord, offset, bits);
    if (vfo) {
        std::erase(fields, "ChName");  // the VFO carries no name
    }
    return fields;
}

/// The ID-code record's field names as ChInfo names them.
std::vector<std::string> IdCodeFields(std::size_t offset, std::uint8_t bits) {
    std::vector<std::string> fields = FieldsAt(kIdCodeRecord, offset, bits);
    for (std::string& name : fields) {
        // The record table calls the length field IdCodeCount; it is renamed so that both ID-code
        // regions report ChInfo's IdCodeLen.
        if (name == "IdCodeCount") {
            name = "IdCodeLen";
        }
    }
    return fields;
}

/// The name of DTMF code record k (0..3 the single codes, 4.. the code memories).
std::string DtmfCodeName(std::size_t k) {
    static constexpr std::array<const char*, 4> kSingle{"PttIdBot", "PttIdEot", "StunCode",
                                                        "KillCode"};
    // Indexes 0..3 pick the named codes; from 4 on, the memories are numbered from 1, so k = 5
    // gives DtmfMem2.
    return k < kSingle.size() ? std::string(kSingle[k])
                              : "DtmfMem" + std::to_string(k - kSingle.size() + 1);
}

bool Inside(std::size_t address, std::size_t base, std::size_t size) {
    // Half-open range [base, base + size).
    return address >= base && address < base + size;
}

// Returns at the first region that contains a. For record arrays, the record index is the quotient
// by kRecordSize and the offset inside the record is the remainder. Example: kChannelRecordBase +
// 2 * kRecordSize + 5 is channel 3 at offset 5.
MemoryPlace MemPlaceOf(std::size_t a, std::uint8_t bits) {
    const std::size_t chRecords = std::size_t{model::kMaxMemoryChannel} * kRecordSize;
    if (Inside(a, kChannelRecordBase, chRecords)) {
        const std::size_t k = (a - kChannelRecordBase) / kRecordSize;
        return ChannelPlace(
            static_cast<int>(k + 1),
            ChannelRecordFields((a - kChannelRecordBase) % kRecordSize, bits, false));
    }
    if (Inside(a, kPresenceBitmap, kRecordSize) || Inside(a, kScanBitmap, kRecordSize)) {
        // One bit a channel; a difference in any bit names the lowest channel it touches.
        const bool scan = a >= kScanBitmap;
        const std::size_t byte = a - (scan ? kScanBitmap : kPresenceBitmap);
        std::size_t bit = 0;
        // Finds the lowest set bit of bits, stopping at 7, so a zero mask names bit 7. Example:
        // bitmap byte 2 with bits 0x0C gives bit 2 and channel 2 * 8 + 2 + 1 = 19.
        while (bit < 7 && ((bits >> bit) & 1u) == 0) {
            ++bit;
        }
        // A presence-bitmap difference carries no field, which for a channel place stands for
        // whether the channel exists.
        MemoryPlace place{
            MemoryPlace::PlaceKind::Channel, static_cast<int>(byte * 8 + bit + 1), {}};
        if (scan) {
            place.Fields.emplace_back("ScanSkip");
        }
        return place;
    }
    if (Inside(a, kVfoRecord, kRecordSize)) {
        // The VFO record is looked up in the channel record table and turned into a Vfo place by
        // ChannelPlace.
        return ChannelPlace(model::kVfoChNo, ChannelRecordFields(a - kVfoRecord, bits, true));
    }
    if (Inside(a, kVfoIdCodeRecord, kRecordSize)) {
        return ChannelPlace(model::kVfoChNo, IdCodeFields(a - kVfoIdCodeRecord, bits));
    }
    if (Inside(a, kIdCodeRecordBase, chRecords)) {
        const std::size_t k = (a - kIdCodeRecordBase) / kRecordSize;
        return ChannelPlace(static_cast<int>(k + 1),
                            IdCodeFields((a - kIdCodeRecordBase) % kRecordSize, bits));
    }
    if (Inside(a, kFmBitmap, kRecordSize)) {
        std::vector<std::string> fields;
        // Each bit of the FM bitmap is one FM memory, byte by byte from bit 0. Bits past
        // kFmMemories in the last byte are skipped. Example: kFmBitmap + 1 with bits 0x04 gives
        // memory 10, named RadioFre11.
        for (std::size_t bit = 0; bit < 8; ++bit) {
            const std::size_t memory = (a - kFmBitmap) * 8 + bit;
            if (((bits >> bit) & 1u) != 0 && memory < model::kFmMemories) {
                fields.push_back("RadioFre" + std::to_string(memory + 1));
            }
        }
        return Setting(std::move(fields));
    }
    if (Inside(a, kFixedFmFrequency, 4)) {
        return Setting("FixedFm");
    }
    if (Inside(a, kFmMemoryBase, 4 * model::kFmMemories)) {
        // Each FM memory takes four bytes, so the offset divided by 4 picks the memory, numbered
        // from 1.
        return Setting("RadioFre" + std::to_string((a - kFmMemoryBase) / 4 + 1));
    }
    if (Inside(a, kPowerOnTextAddr, 12)) {
        return Setting("PowerOnText");
    }
    // The four single codes come first, then the code memories, one record each.
    const std::size_t dtmfRecords = 4 + model::kDtmfMemories;
    if (Inside(a, kDtmfCodeBase, dtmfRecords * kRecordSize)) {
        const std::size_t k = (a - kDtmfCodeBase) / kRecordSize;
        // An offset inside a DTMF record that no code field covers reports Unused instead of the
        // code's name.
        if (FieldsAt(kDtmfCodeRecord, (a - kDtmfCodeBase) % kRecordSize, bits).empty()) {
            return {};
        }
        return Setting(DtmfCodeName(k));
    }
    if (Inside(a, kOptFeatureAddr, kRecordSize)) {
        return Setting(BoundFieldsAt(kOptFeatureBlock, a - kOptFeatureAddr, bits));
    }
    if (Inside(a, kDtmfSettingsAddr, kRecordSize)) {
        return Setting(BoundFieldsAt(kDtmfSettingsBlock, a - kDtmfSettingsAddr, bits));
    }
    // Test pairs are 8-byte records. The first kTestFrePairs are TestFreList entries; the rest map
    // to adjustFre.
    if (Inside(a, kTestPairBase, kTestPairCount * 8)) {
        const std::size_t pair = (a - kTestPairBase) / 8;
        const std::vector<std::string> fields =
            FieldsAt(kTestPairRecord, (a - kTestPairBase) % 8, bits);
        if (pair < model::kTestFrePairs) {
            return Setting("TestFreList[" + std::to_string(pair) + "]." + fields.front());
        }
        // The five-point adjustment frequencies: receive, then transmit, of each point.
        const std::size_t point = pair - model::kTestFrePairs;
        const bool rx = fields.front() == "TestRxFre";
        // Two adjustFre entries per point, receive first. Example: pair kTestFrePairs + 1 with the
        // transmit field gives adjustFre[3].
        return Setting("adjustFre[" + std::to_string(2 * point + (rx ? 0 : 1)) + "]");
    }
    if (Inside(a, kEmbMsgBase, model::kEmbMsgLines * kRecordSize)) {
        // Message lines are numbered from 0 here, unlike the FM memories and DTMF memories, which
        // start at 1.
        return Setting("EmbMsgLine" + std::to_string((a - kEmbMsgBase) / kRecordSize));
    }
    if (Inside(a, kModelNameAddr, kModelNameSize)) {
        return Setting("CurModel");
    }
    if (a == kBandCodeAddr) {
        return Setting("FreBandText");
    }
    if (Inside(a, kVersionAddr, kVersionSize)) {
        return Setting("DataVersion");
    }
    if (a == kFeatureByteAddr) {
        return Setting("FeatureByte");
    }
    // Bytes between the named regions are reported as Unused.
    return {};
}

}  // namespace

// Test-data addresses are matched before the image bounds check, so they are not rejected as lying
// outside MemImage. They are named by byte index alone, whatever bits are given. Negative or
// out-of-image addresses give Unused.
MemoryPlace PlaceOf(int address, std::uint8_t bits) {
    if (address >= kTestDataAddress &&
        address < kTestDataAddress + static_cast<int>(std::tuple_size_v<TestDataBytes>)) {
        return Setting("TestData[" + std::to_string(address - kTestDataAddress) + "]");
    }
    if (address < 0 || address >= static_cast<int>(kMemImageSize)) {
        return {};
    }
    return MemPlaceOf(static_cast<std::size_t>(address), bits);
}

VerifyResult CompareWritten(const MemImage& sent, const MemImage& readBack,
                            const std::optional<TestDataBytes>& sentTestData,
                            const std::optional<TestDataBytes>& readTestData) {
    VerifyResult result;
    Compare(sent, readBack, 0, result);
    // Test data is compared only when both the sent and the read block exist; otherwise the result
    // covers the image alone.
    if (sentTestData && readTestData) {
        Compare(*sentTestData, *readTestData, kTestDataAddress, result);
    }
    return result;
}

// Each address is printed as at least four uppercase hex digits, and the addresses are joined by
// ", ". A count above the number listed appends an ellipsis. Example: {0x43, 0x100} with count 5
// gives "0x0043, 0x0100, …".
std::string FormatAddresses(const std::vector<int>& addresses, int count) {
    std::string text;
    char buffer[16];
    for (int address : addresses) {
        std::snprintf(buffer, sizeof buffer, "0x%04X", address);
        text += text.empty() ? "" : ", ";
        text += buffer;
    }
    if (count > static_cast<int>(addresses.size())) {
        text += ", \u2026";
    }
    return text;
}

}  // namespace veloran::link
