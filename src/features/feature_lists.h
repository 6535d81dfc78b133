#pragma once
/// What the feature screens share: the form of their choice lists (message entries, literal
/// entries and runs of numbers, declared as data and built by one function), the outcome of a key
/// typed into one of their boxes, and the key filters of those boxes.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "channels/channel_lists.h"

namespace veloran::features {

using channels::ShownText;

/// A run of numbered entries: entry i shows (start + i * step) tenths, with one decimal when
/// decimals is set ("0.5", "1.0" ...), else as a whole number, followed by suffix ("1s").
struct NumberRun {
    int Count = 0;
    int StartTenths = 0;
    int StepTenths = 0;
    bool Decimals = false;
    std::string_view Suffix;
};

/// One choice list in stored order: its message entries, then its literal entries, then its run
/// of numbers. Position p of the built list is entry p.
struct EntryList {
    std::span<const int> Messages;
    std::span<const std::string_view> Literals;
    NumberRun Numbers;

    constexpr int Count() const {
        return static_cast<int>(Messages.size() + Literals.size()) + Numbers.Count;
    }
};

/// The entries of a list, in stored order.
std::vector<ShownText> BuildEntries(const EntryList& list);

/// Selected position of a stored position: itself when the list has it, else entry 0 (none for an
/// empty list).
int PositionOrFirst(int position, int count);

/// Position of the entry with this number text ("5"), or -1: the channel and FM memory lists.
int PositionOfNumber(const std::vector<ShownText>& entries, int number);

/// What a key typed into a box did.
enum class KeyAction {
    Discarded,    ///< nothing changed
    Changed,      ///< the box's text changed (and was stored)
    NextControl,  ///< the focus moves on (Enter, or a filled one-character box)
};

/// The feature screens' boxes. Every filter discards Ctrl+C, Ctrl+V, Ctrl+X and every character
/// code above 127, and lets Backspace pass.
enum class FeatureKeys {
    PowerOnText,  ///< "0"-"9", "A"-"Z", "a"-"z" as typed
    DtmfCode,     ///< "0"-"9", "*", "#" as typed; "a"-"d" and "A"-"D" as the capital letter
    MessageLine,  ///< every printable character (32-126), space included, as typed
    FmFrequency,  ///< "0"-"9" and "."
};

/// The printable character a key puts into a box, or nullopt when it puts none (a discarded key
/// or a control key such as Backspace or Enter).
std::optional<char> FilterFeatureChar(FeatureKeys keys, char32_t key);

/// Typing a key into a box of at most maxLength characters: Backspace removes the last character,
/// an accepted character is appended while there is room. Returns true when text changed.
bool TypeFeatureKey(std::string& text, int maxLength, FeatureKeys keys, char32_t key);

/// A whole text for a box, checked as if typed: the text the box would then hold, or nullopt when
/// a character would be discarded or the text is longer than maxLength. badAt (when given) is set
/// to the position of the first refused character, or to maxLength when the text is too long.
std::optional<std::string> AcceptFeatureText(std::string_view text, int maxLength, FeatureKeys keys,
                                             int* badAt = nullptr);

/// The same, keeping only what the box would accept: for boxes whose text is set as a whole.
std::string FilterFeatureText(std::string_view text, int maxLength, FeatureKeys keys);

/// The entry of a field table whose `name` is name; null when there is none.
template <class Def, std::size_t N>
const Def* FindByName(const std::array<Def, N>& table, std::string_view name) {
    for (const Def& def : table) {
        if (def.Name == name) {
            return &def;
        }
    }
    return nullptr;
}

}  // namespace veloran::features
