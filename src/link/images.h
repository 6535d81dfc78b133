#pragma once
/// The radio-side byte images moved by the transfer engine and translated by the memory map.
///
/// `MemImage` holds radio addresses 0x0000-0x12FF (index = address),
/// `InfoImage` radio addresses 0x1400-0x15FF (index = address - 0x1400).

#include <array>
#include <cstdint>

namespace veloran::link {

using MemImage = std::array<std::uint8_t, 4864>;
using InfoImage = std::array<std::uint8_t, 512>;

/// Four persisted radio feature flags (settings record): byte 0 for feature bit 3 ... byte 3 for
/// bit 0. A radio's identity only ever turns them from 0 to 1.
using StickyFeatureBits = std::array<std::uint8_t, 4>;

}  // namespace veloran::link
