#pragma once
/// Verifying a write: what a full write sends, compared with what the radio gives back.
///
/// A full write sends the memory blocks 0x0000 to 0x12F0 (the whole of `MemImage`, 304 blocks of
/// 16 bytes) and, in factory test mode, the test-data block 0x1FF0. A full read reads the same
/// memory blocks (and in factory test mode the same test-data block), so the read-back is a
/// second, unconfirmed full read right after the write (Transfer::StartUnconfirmed) and its
/// image is compared with the image as sent (the engine's `Mem()` at the end of the write, which
/// carries the radio's identity bytes and reset bit the engine merged in).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "link/factory.h"
#include "link/images.h"

namespace veloran::link {

/// How many differing addresses a comparison names.
inline constexpr std::size_t kListedDifferences = 8;

struct VerifyResult {
    bool Equal = true;
    /// The first differing radio addresses, ascending (at most kListedDifferences).
    std::vector<int> FirstDifferences;
    /// For each of firstDifferences, the bits in which the byte read back differs from the one
    /// sent.
    std::vector<std::uint8_t> FirstDifferingBits;
    int DifferenceCount = 0;  ///< all differing bytes
};

/// What the radio memory holds at an address, as the data model names it.
struct MemoryPlace {
    enum class PlaceKind {
        Channel,  ///< a memory channel's field (channel 1..128); no field: whether it exists
        Vfo,      ///< a field of the VFO
        Setting,  ///< a radio-wide setting, the model area, the test frequencies or data
        Unused,   ///< a byte that no field uses (nothing in fields)
    };
    PlaceKind Kind = PlaceKind::Unused;
    int Channel = 0;  ///< Channel: 1..128
    /// The fields held in the bits asked about, in record order: ChInfo's names for a channel
    /// ("RxFre", "TxTone", "IdCode", ...), the named settings' names otherwise ("SqlLevel",
    /// "PttIdBot", "DtmfMem3", "EmbMsgLine1", "RadioFre4", "PowerOnText"), the other fields by
    /// their data model names ("TestFreList[2].TestRxFre", "CurModel", "DataVersion", ...).
    std::vector<std::string> Fields;
    bool operator==(const MemoryPlace&) const = default;
};

/// The place of a radio address of a full write (0x0000-0x12FF, and the test data at
/// 0x1FF0-0x1FFF), narrowed to the fields that use any of bits where a byte holds several.
MemoryPlace PlaceOf(int address, std::uint8_t bits = 0xFF);

/// Compares the image sent with the image read back, byte by byte; in factory test mode also the
/// test data sent (at 0x1FF0) with those read back.
VerifyResult CompareWritten(const MemImage& sent, const MemImage& readBack,
                            const std::optional<TestDataBytes>& sentTestData = std::nullopt,
                            const std::optional<TestDataBytes>& readTestData = std::nullopt);

/// The addresses as "0x0043, 0x0100" (four hex digits each), "…" appended when count says there
/// are more than listed.
std::string FormatAddresses(const std::vector<int>& addresses, int count);

}  // namespace veloran::link
