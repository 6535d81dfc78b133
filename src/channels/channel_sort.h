#pragma once
/// Sorting the channel table: the memory channels are renumbered 1..n in the order of one key
/// (receive frequency, name or transmit frequency), in one change of the image.
///
/// Rules of the order:
/// - Only memory channels (ChNo 1..128) take part; the VFO (129) keeps its number and its record.
///   Gaps close: the n memory channels in use become channels 1..n.
/// - Equal keys keep their current order (the order of their current numbers).
/// - Channels without a value for the key come after all channels with one, in their current
///   order: for the frequencies a channel that is not programmed (no receive frequency, "FFFFFFFF",
///   digits that are not a number, or ChMark not 0); for the transmit frequency also a channel
///   with transmit inhibit set, which does not transmit at all; for the name an empty name.
/// - Frequencies compare as numbers in 10 Hz units, never as texts. The transmit frequency is the
///   receive frequency plus the shift (TxDir 2), minus it (TxDir 1), or the receive frequency
///   itself (TxDir 0 or any other value, as the radio treats it); a blank or non-numeric shift
///   counts as none.
/// - Names compare by their text value (trailing blanks removed): letters a..z as A..Z, every
///   other byte by its unsigned value (so bytes above 0x7F, which the file may hold, come after
///   every ASCII character, in byte order); a name that is the beginning of another comes first.
///   No natural-number order: "CH10" comes before "CH2", as the radio's own lists show them.
///
/// References kept: the two settings that name a channel by its number, OptFeature.PriorityCh
/// and OptFeature.UhfCurCh, follow their channel to its new number, so they name the same channel
/// as before (the VFO, 129, stays 129). A reference that names no channel (a file may hold one)
/// is first put right by CheckFeatureRefs, as after any change of the table, and then follows
/// the channel it names now. Nothing else in the image names a channel: AutoDialMem names a DTMF
/// code memory, RadioCurCh an FM memory, and channels are found by number, never by slot.
///
/// Slots are not moved: only ChNo changes. So a table already in this order (numbered 1..n in
/// it) changes no byte of the image, and no view is told.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "channels/channel_write.h"
#include "model/radio_data.h"

namespace veloran::channels {

/// The orders the table can be sorted in.
enum class SortKey {
    RxFrequency,
    Name,
    TxFrequency,
};

/// One order as the sort dialog offers it and the tool names it.
struct SortChoice {
    SortKey Key = SortKey::RxFrequency;
    int MessageId = 0;      ///< caption of its radio button
    std::string_view Word;  ///< the tool's name for it: "rx", "name", "tx"
};

/// The three orders in the order the dialog lists them (the first is the default).
std::span<const SortChoice> SortChoices();
/// The choice of a key (always found).
const SortChoice& SortChoiceOf(SortKey key);
/// The key the tool's word names ("rx", "name", "tx", exact); nullopt for any other word.
std::optional<SortKey> SortKeyFromWord(std::string_view word);

/// What a sort did.
struct SortResult {
    int Channels = 0;    ///< memory channels in the table (they are now 1..channels)
    int Renumbered = 0;  ///< how many of them got another number (0: nothing changed)
};

/// The new numbers without changing anything: for each used slot (0..ChCount - 1) the number its
/// channel gets; the VFO and any number outside 1..128 keep theirs.
std::vector<int> SortedNumbers(const model::RadioData& data, SortKey key);

/// Sorts the table of data in place: renumbers its memory channels and moves PriorityCh and
/// UhfCurCh with their channels. Tells nobody; SortChannels(ChannelContext&, ...) is the command.
SortResult SortChannels(model::RadioData& data, SortKey key);

/// The sort command: sorts ctx's table in one change, then, when any number changed, runs
/// CheckFeatureRefs (through the open features screen when there is one) and tells the open
/// views once (NotifyAll). A table already in order is left byte for byte as it was.
SortResult SortChannels(ChannelContext& ctx, SortKey key);

}  // namespace veloran::channels
