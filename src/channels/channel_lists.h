#pragma once
/// Texts the channel screens show and the entries of their choice lists. A shown text is either a
/// language-file message number (the screen looks it up) or a computed text shown as it stands.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/radio_data.h"

namespace veloran::channels {

/// One text of a screen: messageId != 0 means "the text of that message", else text as it stands.
struct ShownText {
    int messageId = 0;
    std::string text;

    static ShownText Message(int id) { return {id, {}}; }
    static ShownText Literal(std::string t) { return {0, std::move(t)}; }
    bool Empty() const { return messageId == 0 && text.empty(); }
    bool operator==(const ShownText&) const = default;
};

/// Off text of the tone lists: the grid's and the dialog's own.
inline constexpr int kMsgGridToneOff = 14013;
inline constexpr int kMsgDialogToneOff = 15030;

/// Entries (message numbers, in stored order) of the channel dialog's and batch setting's lists.
inline constexpr std::array<int, 3> kPowerEntries{15044, 15045, 15046};
inline constexpr std::array<int, 2> kOptSignalEntries{15030, 15043};
inline constexpr std::array<int, 4> kPttIdEntries{15030, 15037, 15038, 15039};
inline constexpr std::array<int, 3> kSpacingEntries{15040, 15041, 15042};
/// The master busy-lock list; the channel dialog offers the first two, and the third while the
/// relevant tone is on; batch setting offers all four.
inline constexpr std::array<int, 4> kBusyLockEntries{15030, 15031, 15032, 15033};
inline constexpr std::array<int, 2> kRevTalkAroundEntries{15034, 15035};
inline constexpr std::array<int, 2> kSignalRelationEntries{15050, 15051};

/// The grid's lists (columns 6 to 9).
inline constexpr std::array<int, 3> kGridPowerEntries{14014, 14015, 14016};
inline constexpr std::array<int, 2> kGridScanSkipEntries{14017, 14018};
inline constexpr std::array<int, 2> kGridOptSignalEntries{14013, 14019};
inline constexpr std::array<int, 3> kGridSpacingEntries{14020, 14021, 14022};

/// The 283 tone entries with offMessage (kMsgGridToneOff or kMsgDialogToneOff) as entry 0
/// (position = ToneCode).
const std::vector<ShownText>& ToneEntries(int offMessage);
/// Text of a tone code in a list whose off entry is offMessage (codes outside 0..282 show off).
ShownText ToneShown(int code, int offMessage);

/// Values of the auto-dial list: 0 (shown as message 14013), then the numbers 1..16 of the DTMF
/// code memories whose CodeLen is greater than 0, ascending.
std::vector<std::int16_t> AutoDialValues(const model::RadioData& data);
/// The shown texts of those values.
std::vector<ShownText> AutoDialEntries(const std::vector<std::int16_t>& values);

/// Message entries as shown texts.
template <std::size_t N>
std::vector<ShownText> Entries(const std::array<int, N>& ids, std::size_t count = N) {
    std::vector<ShownText> out;
    for (std::size_t i = 0; i < count && i < N; ++i) {
        out.push_back(ShownText::Message(ids[i]));
    }
    return out;
}

}  // namespace veloran::channels
