/*
 * Reads and writes single fields of a radio memory record, one pair of functions per encoding,
 * each working in place on the record's bytes. Numbers are clamped into the field before scale and
 * bias are applied, so a write never touches bits outside its own field.
 */
#include "link/radio_layout.h"

#include <cassert>

namespace veloran::link::layout {

namespace {

std::uint64_t MaskOf(unsigned width) {
    // Shifting a 64-bit value by 64 is undefined, so a full-width mask is returned directly.
    return width >= 64 ? ~0ull : (1ull << width) - 1;
}

}  // namespace

void WriteNumber(std::span<std::uint8_t> record, const Field& f, std::int64_t value) {
    assert(f.Offset + ByteSpan(f) <= record.size());
    // Clamping happens before scaling, so the stored raw value always fits the width. Example: Bit
    // 2, Width 3, Scale 1, Bias 0 gives MaxValue 7. Writing 9 stores 7 into mask 0x1C, and the
    // other five bits of the byte are kept.
    const std::int64_t clamped = std::clamp<std::int64_t>(value, 0, MaxValue(f));
    const std::uint64_t raw = static_cast<std::uint64_t>(clamped) * f.Scale + f.Bias;
    if (f.Enc == Encoding::Bits) {
        const auto mask = static_cast<std::uint8_t>(MaskOf(f.Width) << f.Bit);
        std::uint8_t& byte = record[f.Offset];
        byte = static_cast<std::uint8_t>((byte & ~mask) | ((raw << f.Bit) & mask));
        return;
    }
    assert(f.Enc == Encoding::UIntBE);
    const std::size_t bytes = ByteSpan(f);
    for (std::size_t i = 0; i < bytes; ++i) {
        // Most significant byte first: the value 0x1234 in 16 bits becomes bytes 12 34.
        record[f.Offset + i] = static_cast<std::uint8_t>(raw >> (8 * (bytes - 1 - i)));
    }
}

std::int64_t ReadNumber(std::span<const std::uint8_t> record, const Field& f) {
    assert(f.Offset + ByteSpan(f) <= record.size());
    std::uint64_t raw = 0;
    if (f.Enc == Encoding::Bits) {
        // A nonzero ReadWidth reads back fewer low bits than were written, dropping the upper bits
        // of the field.
        const unsigned width = f.ReadWidth != 0 ? f.ReadWidth : f.Width;
        raw = (record[f.Offset] >> f.Bit) & MaskOf(width);
    } else {
        assert(f.Enc == Encoding::UIntBE);
        for (std::size_t i = 0; i < ByteSpan(f); ++i) {
            raw = (raw << 8) | record[f.Offset + i];
        }
    }
    // A raw value below the bias, for example an erased or foreign byte, reads as 0 instead of
    // wrapping around.
    if (raw < f.Bias) {
        return 0;
    }
    return static_cast<std::int64_t>((raw - f.Bias) / f.Scale);
}

std::uint8_t SymbolNibble(char symbol) {
    if (symbol >= '0' && symbol <= '9') {
        return static_cast<std::uint8_t>(symbol - '0');
    }
    if (symbol >= 'A' && symbol <= 'F') {
        return static_cast<std::uint8_t>(symbol - 'A' + 10);
    }
    if (symbol >= 'a' && symbol <= 'f') {
        return static_cast<std::uint8_t>(symbol - 'a' + 10);
    }
    if (symbol == '*') {
        return 0xE;
    }
    if (symbol == '#') {
        return 0xF;
    }
    return 0;
}

char HexSymbol(std::uint8_t nibble) {
    return "0123456789ABCDEF"[nibble & 0xF];
}

char DtmfSymbol(std::uint8_t nibble) {
    return "0123456789ABCD*#"[nibble & 0xF];
}

void WriteDigits(std::span<std::uint8_t> record, const Field& f, std::string_view symbols) {
    assert(f.Enc == Encoding::Digits && f.Offset + ByteSpan(f) <= record.size());
    // Stops at the field's nibble count, so text longer than the field is dropped. Example: "12A"
    // in a 16-bit field gives bytes 12 A0.
    const std::size_t nibbles = f.Width / 4u;
    for (std::size_t i = 0; i < ByteSpan(f); ++i) {
        std::uint8_t byte = 0;
        for (std::size_t k = 0; k < 2; ++k) {
            const std::size_t n = 2 * i + k;
            const std::uint8_t nibble =
                n < symbols.size() && n < nibbles ? SymbolNibble(symbols[n]) : 0;
            byte = static_cast<std::uint8_t>((byte << 4) | nibble);
        }
        record[f.Offset + i] = byte;
    }
}

std::string ReadDigits(std::span<const std::uint8_t> record, const Field& f, std::size_t count) {
    assert(f.Enc == Encoding::Digits && f.Offset + ByteSpan(f) <= record.size());
    count = std::min<std::size_t>(count, f.Width / 4u);
    std::string out;
    out.reserve(count);
    for (std::size_t n = 0; n < count; ++n) {
        const std::uint8_t byte = record[f.Offset + n / 2];
        // Always hexadecimal: a `*` written as E reads back as "E". DtmfSymbol is the function
        // that maps it back to `*`.
        out.push_back(HexSymbol(n % 2 == 0 ? byte >> 4 : byte & 0xF));
    }
    return out;
}

void WriteText(std::span<std::uint8_t> record, const Field& f, std::string_view text) {
    assert((f.Enc == Encoding::Text00 || f.Enc == Encoding::Text20) &&
           f.Offset + ByteSpan(f) <= record.size());
    const std::uint8_t pad = f.Enc == Encoding::Text20 ? 0x20 : 0x00;
    for (std::size_t i = 0; i < ByteSpan(f); ++i) {
        record[f.Offset + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : pad;
    }
}

std::string ReadText(std::span<const std::uint8_t> record, const Field& f) {
    assert((f.Enc == Encoding::Text00 || f.Enc == Encoding::Text20) &&
           f.Offset + ByteSpan(f) <= record.size());
    std::string out;
    for (std::size_t i = 0; i < ByteSpan(f); ++i) {
        const std::uint8_t byte = record[f.Offset + i];
        // Text00 treats both 00 and FF (erased memory) as the end. Text20 keeps every byte,
        // trailing spaces included.
        if (f.Enc == Encoding::Text00 && (byte == 0x00 || byte == 0xFF)) {
            break;
        }
        out.push_back(static_cast<char>(byte));
    }
    return out;
}

}  // namespace veloran::link::layout
