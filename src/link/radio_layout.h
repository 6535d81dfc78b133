#pragma once
/// The radio's memory layout, declared as data.
///
/// Every field of the radio memory is declared once, by name, byte offset, bits and encoding; one
/// generic reader and writer per encoding does the work, and the tables are checked at compile
/// time (every field inside its record, no two fields sharing a bit).
///
/// Encodings:
///  - `Bits`: an unsigned value in bits [bit, bit + width) of one byte, stored as
///    value × scale + bias. Values that do not fit are clamped into the field, never allowed to
///    spill into a neighbouring field.
///  - `UIntBE`: an unsigned big-endian integer over width / 8 whole bytes (clamped likewise).
///  - `Digits`: a text packed two symbols per byte, first symbol in the high nibble, in address
///    order; 0-9 and A-F are the hexadecimal nibbles, `*` is E and `#` is F.
///  - `Text00`: one byte per character, unused positions 00; read up to the first 00 or FF.
///  - `Text20`: one byte per character, unused positions 20 (space); read as it stands.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "model/local_info.h"
#include "model/radio_data.h"

namespace veloran::link::layout {

enum class Encoding : std::uint8_t { Bits, UIntBE, Digits, Text00, Text20 };

/// One field of a record of the radio memory.
struct Field {
    std::string_view Name;
    std::uint16_t Offset = 0;  ///< byte offset inside the record
    std::uint8_t Bit = 0;      ///< lowest bit (Bits only; 0 otherwise)
    std::uint16_t Width = 0;   ///< bits the field occupies (whole bytes unless Bits)
    Encoding Enc = Encoding::Bits;
    std::uint8_t Scale = 1;      ///< Bits/UIntBE: stored = value × scale + bias
    std::uint8_t Bias = 0;       ///<
    std::uint8_t ReadWidth = 0;  ///< Bits: low bits taken back on reading; 0 = the whole width
};

/// A field bound to the record member it carries.
template <class Rec, class M = std::int16_t>
struct Bound {
    link::layout::Field Field;
    M Rec::*Member;
};

// ---------------------------------------------------------------------------------------------
// Compile-time checks

/// Bytes a field spans.
constexpr std::size_t ByteSpan(const Field& f) {
    return f.Enc == Encoding::Bits ? 1 : f.Width / 8u;
}

/// True when every field lies inside a record of `size` bytes and is well formed for its encoding.
template <std::size_t N>
constexpr bool FitsIn(const std::array<Field, N>& fields, std::size_t size) {
    for (const Field& f : fields) {
        if (f.Width == 0 || f.Scale == 0 || f.Offset + ByteSpan(f) > size) {
            return false;
        }
        switch (f.Enc) {
            case Encoding::Bits:
                if (f.Bit + f.Width > 8 || f.ReadWidth > f.Width) {
                    return false;
                }
                break;
            case Encoding::UIntBE:
                if (f.Bit != 0 || f.Width % 8 != 0 || f.Width > 32) {
                    return false;
                }
                break;
            case Encoding::Digits:
            case Encoding::Text00:
            case Encoding::Text20:
                if (f.Bit != 0 || f.Width % 8 != 0 || f.Scale != 1 || f.Bias != 0) {
                    return false;
                }
                break;
        }
    }
    return true;
}

/// True when two fields share a bit.
template <std::size_t N>
constexpr bool Overlaps(const std::array<Field, N>& fields) {
    for (std::size_t i = 0; i < N; ++i) {
        for (std::size_t j = i + 1; j < N; ++j) {
            const Field& a = fields[i];
            const Field& b = fields[j];
            // Bit ranges counted from the record start, bit 0 of byte k being bit 8k.
            const std::size_t aLo = a.Offset * 8u + (a.Enc == Encoding::Bits ? a.Bit : 0u);
            const std::size_t bLo = b.Offset * 8u + (b.Enc == Encoding::Bits ? b.Bit : 0u);
            if (aLo < bLo + b.Width && bLo < aLo + a.Width) {
                return true;
            }
        }
    }
    return false;
}

/// The plain fields of a bound table.
template <class B, std::size_t N>
constexpr std::array<Field, N> FieldsOf(const std::array<B, N>& bound) {
    std::array<Field, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        out[i] = bound[i].Field;
    }
    return out;
}

/// Several field tables as one.
template <std::size_t... N>
constexpr auto Concat(const std::array<Field, N>&... parts) {
    std::array<Field, (N + ...)> out{};
    std::size_t k = 0;
    ((std::copy(parts.begin(), parts.end(), out.begin() + static_cast<std::ptrdiff_t>(k)), k += N),
     ...);
    return out;
}

/// The field of a table with the given name; naming a field that does not exist fails to compile.
template <std::size_t N>
consteval Field Named(const std::array<Field, N>& fields, std::string_view name) {
    for (const Field& f : fields) {
        if (f.Name == name) {
            return f;
        }
    }
    throw "no field of that name";
}

// ---------------------------------------------------------------------------------------------
// Generic readers and writers. `record` is the record's bytes; the tables above guarantee that
// every field lies inside it (asserted again at run time in debug builds).

/// Largest value a field can hold, after scale and bias are taken off.
constexpr std::int64_t MaxValue(const Field& f) {
    const std::uint64_t maxRaw = f.Width >= 32 ? 0xFFFFFFFFull : (1ull << f.Width) - 1;
    if (maxRaw < f.Bias) {
        return 0;
    }
    return static_cast<std::int64_t>((maxRaw - f.Bias) / f.Scale);
}

/// Writes value into a Bits or UIntBE field, clamped into 0..MaxValue(f).
void WriteNumber(std::span<std::uint8_t> record, const Field& f, std::int64_t value);
/// Reads a Bits or UIntBE field: (raw − bias) / scale, 0 when raw is below bias. A Bits field
/// with readWidth takes back only its lowest readWidth bits.
std::int64_t ReadNumber(std::span<const std::uint8_t> record, const Field& f);

/// Nibble of a packed symbol: 0-9, A-F (either case), `*` = E, `#` = F; any other symbol is 0.
std::uint8_t SymbolNibble(char symbol);
/// Symbol of a nibble for frequency texts: 0-9, A-F.
char HexSymbol(std::uint8_t nibble);
/// Symbol of a nibble for DTMF codes: 0-9, A-D, `*` for E, `#` for F.
char DtmfSymbol(std::uint8_t nibble);

/// Packs symbols into a Digits field; symbols beyond the field are dropped and the nibbles after
/// the last symbol are 0.
void WriteDigits(std::span<std::uint8_t> record, const Field& f, std::string_view symbols);
/// The first `count` nibbles of a Digits field (at most the field's nibbles) as hexadecimal text
/// (0-9, A-F).
std::string ReadDigits(std::span<const std::uint8_t> record, const Field& f, std::size_t count);

/// Writes characters into a Text00/Text20 field, cut to its width, the rest 00 or 20.
void WriteText(std::span<std::uint8_t> record, const Field& f, std::string_view text);
/// Text00: the characters up to, not including, the first 00 or FF. Text20: all the bytes.
std::string ReadText(std::span<const std::uint8_t> record, const Field& f);

}  // namespace veloran::link::layout
