#pragma once
/// Byte layouts of binary records, declared once as data.
///
/// A record type declares its wire size `kSize` and a static `VisitFields(self, visit)` that calls
/// `visit(name, offset, member)` for every field in order, with the field's byte offset inside the
/// record. One generic reader and writer serve every record; the layout check below proves at
/// compile time that the declared offsets follow each other without gap or overlap.
///
/// Field kinds: `std::int16_t` (little-endian), `std::uint8_t`, `FixedText<N>`, a nested record,
/// and `std::array` of any of these.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

#include "model/fixed_text.h"

namespace veloran::model::layout {

template <class T>
struct IsStdArray : std::false_type {};
template <class E, std::size_t K>
struct IsStdArray<std::array<E, K>> : std::true_type {};

template <class T>
struct IsFixedText : std::false_type {};
template <std::size_t N>
struct IsFixedText<FixedText<N>> : std::true_type {};

/// Bytes a field occupies in the record image.
template <class T>
constexpr std::size_t WireSize() {
    if constexpr (std::is_same_v<T, std::int16_t>) {
        return 2;
    } else if constexpr (std::is_same_v<T, std::uint8_t>) {
        return 1;
    } else if constexpr (IsFixedText<T>::value) {
        return T::kSize;
    } else if constexpr (IsStdArray<T>::value) {
        return std::tuple_size_v<T> * WireSize<typename T::value_type>();
    } else {
        return T::kSize;
    }
}

/// True when the declared offsets of Rec cover its kSize bytes in order, without gap or overlap.
template <class Rec>
constexpr bool IsContiguous() {
    Rec rec{};
    std::size_t expected = 0;
    bool ok = true;
    Rec::VisitFields(rec, [&](std::string_view, std::size_t offset, auto& field) {
        ok = ok && offset == expected;
        expected = offset + WireSize<std::remove_cvref_t<decltype(field)>>();
    });
    return ok && expected == Rec::kSize;
}

/// Writes a field's image at out (which holds at least WireSize<T>() bytes).
template <class T>
void Write(const T& value, std::uint8_t* out) {
    if constexpr (std::is_same_v<T, std::int16_t>) {
        auto bits = static_cast<std::uint16_t>(value);
        out[0] = static_cast<std::uint8_t>(bits & 0xFF);
        out[1] = static_cast<std::uint8_t>(bits >> 8);
    } else if constexpr (std::is_same_v<T, std::uint8_t>) {
        out[0] = value;
    } else if constexpr (IsFixedText<T>::value) {
        for (std::size_t i = 0; i < T::kSize; ++i) {
            out[i] = static_cast<std::uint8_t>(value.Bytes[i]);
        }
    } else if constexpr (IsStdArray<T>::value) {
        constexpr std::size_t step = WireSize<typename T::value_type>();
        for (std::size_t i = 0; i < value.size(); ++i) {
            Write(value[i], out + i * step);
        }
    } else {
        T::VisitFields(value, [&](std::string_view, std::size_t offset, const auto& field) {
            Write(field, out + offset);
        });
    }
}

/// Reads a field from its image at in (which holds at least WireSize<T>() bytes).
template <class T>
void Read(T& value, const std::uint8_t* in) {
    if constexpr (std::is_same_v<T, std::int16_t>) {
        value = static_cast<std::int16_t>(static_cast<std::uint16_t>(in[0] | (in[1] << 8)));
    } else if constexpr (std::is_same_v<T, std::uint8_t>) {
        value = in[0];
    } else if constexpr (IsFixedText<T>::value) {
        for (std::size_t i = 0; i < T::kSize; ++i) {
            value.Bytes[i] = static_cast<char>(in[i]);
        }
    } else if constexpr (IsStdArray<T>::value) {
        constexpr std::size_t step = WireSize<typename T::value_type>();
        for (std::size_t i = 0; i < value.size(); ++i) {
            Read(value[i], in + i * step);
        }
    } else {
        T::VisitFields(value, [&](std::string_view, std::size_t offset, auto& field) {
            Read(field, in + offset);
        });
    }
}

/// The whole image of a record.
template <class Rec>
std::array<std::uint8_t, Rec::kSize> ToBytes(const Rec& rec) {
    std::array<std::uint8_t, Rec::kSize> out{};
    Write(rec, out.data());
    return out;
}

/// A record read from its whole image.
template <class Rec>
Rec FromBytes(std::span<const std::uint8_t, Rec::kSize> in) {
    Rec rec{};
    Read(rec, in.data());
    return rec;
}

}  // namespace veloran::model::layout
