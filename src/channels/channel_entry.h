#pragma once
/// Whether a channel field can take a value as it is given, for callers that give a whole value at
/// once (the tool) and must refuse what a screen would never let through rather than store
/// something else. The rules are the batch window's boxes: a frequency takes digits and "." as a
/// number within the band, a name letters and digits (lower case taken as capitals), an ID code
/// digits, each no longer than its box. The VFO has neither a name nor a scan-skip flag.
///
/// The grid and the channel dialog keep their own behaviour: they filter keys as they are typed
/// and clamp a frequency outside the band to its limit (message 9021).

#include <optional>
#include <string>
#include <string_view>

#include "channels/key_filter.h"
#include "codec/frequency.h"
#include "model/radio_data.h"

namespace veloran::channels {

/// Why a value is refused.
enum class EntryFault {
    None,
    BadCharacter,  ///< the character at badAt is not one the box takes
    TooLong,       ///< more than maxLength characters
    TooShort,      ///< an ID code of fewer than kMinIdCodeLength digits
    NotNumber,     ///< a frequency or shift that is no number ("1.2.3", ".")
    OutOfBand,     ///< a frequency (or receive frequency plus shift) outside the band
    NotOnVfo,      ///< the VFO has no such field (name, scan skip)
};

inline constexpr int kMinIdCodeLength = 3;

/// The verdict on one value.
struct EntryCheck {
    EntryFault Fault = EntryFault::None;
    int BadAt = -1;     ///< BadCharacter: the byte's position
    int MaxLength = 0;  ///< the box's length (text items)
    KeyClass Keys = KeyClass::Digits;
    double Mhz = 0;    ///< OutOfBand: the frequency the value would give
    std::string Text;  ///< accepted: the value as its box holds it (a name in capitals)
    bool Ok() const { return Fault == EntryFault::None; }
};

/// Checks value for item (1..21) of channel chNo (1..129) of data. Text items (1, 2, 3, 20) are
/// checked against their box; an empty frequency (which removes a channel or makes it simplex)
/// and an empty name are taken. With useOffset item 2 is a shift: an optional sign and the batch
/// shift box's number, and the receive frequency of the channel (when it exists) plus the shift
/// must lie in the band. Number items are checked here only for the VFO; their ranges are
/// ItemValueRange's.
EntryCheck CheckChannelEntry(const model::RadioData& data, const codec::BandState& band, int chNo,
                             int item, std::string_view value, bool useOffset);

/// A field of a channel record that holds what no channel can hold.
struct RecordFault {
    std::string Field;  ///< its data-model name ("TxPower")
    bool Number = false;
    int Value = 0;  ///< number: the value held, low..high the values it can hold
    int Low = 0;
    int High = 0;
    int AllowedId = 0;  ///< text: the message that says what it can hold
};

/// The first field of a used channel record (ChNo aside, which the list decides) that holds what
/// no channel can: a number item outside what the radio's field for it holds (a flag 0..1; power,
/// spacing, busy lock, PTT ID and optional signalling 0..3; the auto-dial memory 0..255; a tone
/// 0..371, as a read decodes them), TxDir outside 0..2, a grid flag
/// (RxStep625, TxStep625) other than 0 or 1, a receive frequency that is neither none nor eight
/// digits, a shift that is neither blank nor seven digits, an ID code of anything but digits.
/// Names, marks and spare fields carry whatever bytes they hold.
std::optional<RecordFault> CheckChannelRecord(const model::ChInfo& ch);

}  // namespace veloran::channels
