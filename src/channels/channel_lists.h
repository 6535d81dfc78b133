#pragma once
/// Texts the channel screens show and the entries of their choice lists. A shown text is either a
/// language-file message number (the screen looks it up) or a computed text shown as it stands.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "codec/message_ids.h"
#include "model/radio_data.h"

namespace veloran::channels {

/// One text of a screen: messageId != 0 means "the text of that message", else text as it stands.
struct ShownText {
    int MessageId = 0;
    std::string Text;

    static ShownText Message(int id) { return {id, {}}; }
    static ShownText Literal(std::string t) { return {0, std::move(t)}; }
    bool Empty() const { return MessageId == 0 && Text.empty(); }
    bool operator==(const ShownText&) const = default;
};

/// Entries (message numbers, in stored order) of the channel dialog's and batch setting's lists.
inline constexpr std::array<int, 3> kPowerEntries{msg::DialogLow, msg::DialogMiddle,
                                                  msg::DialogHigh};
inline constexpr std::array<int, 2> kOptSignalEntries{msg::DialogOff, msg::DialogDtmf};
inline constexpr std::array<int, 4> kPttIdEntries{msg::DialogOff, msg::DialogBot, msg::DialogEot,
                                                  msg::DialogBotPlusEot};
inline constexpr std::array<int, 3> kSpacingEntries{msg::Dialog12p5KHz, msg::Dialog20KHz,
                                                    msg::Dialog25KHz};
/// The master busy-lock list; the channel dialog offers the first two, and the third while the
/// relevant tone is on; batch setting offers all four.
inline constexpr std::array<int, 4> kBusyLockEntries{msg::DialogOff, msg::DialogLockCarrier,
                                                     msg::DialogLockCtcssDcs,
                                                     msg::DialogLockOptionalSignaling};
inline constexpr std::array<int, 2> kRevTalkAroundEntries{msg::DialogRevReverse,
                                                          msg::DialogRevTalkAround};
inline constexpr std::array<int, 2> kSignalRelationEntries{msg::DialogAnd, msg::DialogOr};

/// The grid's lists (columns 6 to 9).
inline constexpr std::array<int, 3> kGridPowerEntries{msg::GridLow, msg::GridMiddle, msg::GridHigh};
inline constexpr std::array<int, 2> kGridScanSkipEntries{msg::GridNo, msg::GridYes};
inline constexpr std::array<int, 2> kGridOptSignalEntries{msg::GridOff, msg::GridDtmf};
inline constexpr std::array<int, 3> kGridSpacingEntries{msg::Grid12p5KHz, msg::Grid20KHz,
                                                        msg::Grid25KHz};

/// The 283 tone entries with offMessage (msg::GridOff or msg::DialogOff) as entry 0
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
