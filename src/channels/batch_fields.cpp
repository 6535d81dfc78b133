/*
 * Describes the 21 batch items as one compile-time table: how each is edited, where its list
 * entries come from, which value rule and channel item it writes, and where it sits in the dialog.
 * A second table lists the rows of the group editors, each pairing a label message with one or two
 * controls. Compile-time checks prove that the item table is indexed by item number, that names
 * and places are unique, and that every box, choice and option is placed exactly once. The
 * accessors hand out references and spans into these constexpr arrays, so ApplyBatch and the
 * dialog read the same description.
 */
#include "channels/batch_fields.h"

#include "channels/channel_lists.h"
#include "codec/message_ids.h"

namespace veloran::channels {

namespace {

using E = BatchEditor;
using S = BatchListSource;
using R = BatchValueRule;
using P = BatchPart;
using K = BatchControlKind;

// Message numbers shown as a choice's entries, in entry order; BatchChoiceEntries picks among
// these four.
constexpr std::array<int, 2> kDirections{msg::BatchIncreasing, msg::BatchDecreasing};
constexpr std::array<int, 3> kTxModes{msg::BatchTxSimplex, msg::BatchTxShift, msg::BatchTxStart};
constexpr std::array<int, 2> kSigns{msg::BatchPlus, msg::BatchMinus};
constexpr std::array<int, 2> kNameModes{msg::BatchNameFixed, msg::BatchNameNumbered};

// An empty entry list for items whose entries are not a fixed list.
constexpr std::span<const int> kNoEntries{};

/// A group in the grid of groups: receive, decode and ID above transmit, encode and name.
constexpr BatchPlace Group(int row, int column) {
    // The table puts the frequency groups in column 0, the tone groups in column 1, and ID and
    // name in column 2.
    return {P::Groups, row, column};
}
/// The option lists four to a row, then the check boxes four to a row, in item order.
constexpr int kColumns = 4;
constexpr BatchPlace ListAt(int item) {
    // The offset from TxPower gives the position: BusyLock (10) is offset 4, row 1, column 0, and
    // SignalRelation (13) is offset 7, row 1, column 3.
    return {P::Lists, (item - kBatchTxPower) / kColumns, (item - kBatchTxPower) % kColumns};
}
constexpr BatchPlace CheckAt(int item) {
    // Counted from ScanSkip: Compander (20) is offset 6, which is row 1, column 2.
    return {P::Checks, (item - kBatchScanSkip) / kColumns, (item - kBatchScanSkip) % kColumns};
}

// clang-format off
constexpr std::array<BatchItemField, kBatchItemCount> kItems{{
    {kBatchRxFre,          "RxFre",          E::Group, S::None,     kNoEntries,             R::Inputs,       kItemRxFre,          Group(0, 0)},
    {kBatchTxFre,          "TxFre",          E::Group, S::None,     kNoEntries,             R::Inputs,       kItemTxFre,          Group(1, 0)},
    {kBatchRxTone,         "RxTone",         E::Group, S::Tones,    kNoEntries,             R::Inputs,       kItemRxTone,         Group(0, 1)},
    {kBatchTxTone,         "TxTone",         E::Group, S::Tones,    kNoEntries,             R::Inputs,       kItemTxTone,         Group(1, 1)},
    {kBatchChName,         "ChName",         E::Group, S::None,     kNoEntries,             R::Inputs,       kItemChName,         Group(1, 2)},
    {kBatchIdCode,         "IdCode",         E::Group, S::None,     kNoEntries,             R::Inputs,       kItemIdCode,         Group(0, 2)},
    {kBatchTxPower,        "TxPower",        E::List,  S::Fixed,    kPowerEntries,          R::ListPosition, kItemTxPower,        ListAt(kBatchTxPower)},
    {kBatchOptSignal,      "OptSignal",      E::List,  S::Fixed,    kOptSignalEntries,      R::ListPosition, kItemOptSignal,      ListAt(kBatchOptSignal)},
    {kBatchPttId,          "PttId",          E::List,  S::Fixed,    kPttIdEntries,          R::ListPosition, kItemPttId,          ListAt(kBatchPttId)},
    {kBatchChSpacing,      "ChSpacing",      E::List,  S::Fixed,    kSpacingEntries,        R::ListPosition, kItemChSpacing,      ListAt(kBatchChSpacing)},
    {kBatchBusyLock,       "BusyLock",       E::List,  S::Fixed,    kBusyLockEntries,       R::ListPosition, kItemBusyLock,       ListAt(kBatchBusyLock)},
    {kBatchRevTalkAround,  "RevTalkAround",  E::List,  S::Fixed,    kRevTalkAroundEntries,  R::ListPosition, kItemRevTalkAround,  ListAt(kBatchRevTalkAround)},
    {kBatchAutoDialMem,    "AutoDialMem",    E::List,  S::AutoDial, kNoEntries,             R::MemoryNumber, kItemAutoDialMem,    ListAt(kBatchAutoDialMem)},
    {kBatchSignalRelation, "SignalRelation", E::List,  S::Fixed,    kSignalRelationEntries, R::ListPosition, kItemSignalRelation, ListAt(kBatchSignalRelation)},
    {kBatchScanSkip,       "ScanSkip",       E::Check, S::None,     kNoEntries,             R::Check,        kItemScanSkip,       CheckAt(kBatchScanSkip)},
    {kBatchVoiceEncrypt,   "VoiceEncrypt",   E::Check, S::None,     kNoEntries,             R::Check,        kItemVoiceEncrypt,   CheckAt(kBatchVoiceEncrypt)},
    {kBatchTxInhibit,      "TxInhibit",      E::Check, S::None,     kNoEntries,             R::Check,        kItemTxInhibit,      CheckAt(kBatchTxInhibit)},
    {kBatchTalkAround,     "TalkAround",     E::Check, S::None,     kNoEntries,             R::Check,        kItemTalkAround,     CheckAt(kBatchTalkAround)},
    {kBatchReverse,        "Reverse",        E::Check, S::None,     kNoEntries,             R::Check,        kItemReverse,        CheckAt(kBatchReverse)},
    {kBatchWhisper,        "Whisper",        E::Check, S::None,     kNoEntries,             R::Check,        kItemWhisper,        CheckAt(kBatchWhisper)},
    {kBatchCompander,      "Compander",      E::Check, S::None,     kNoEntries,             R::Check,        kItemCompander,      CheckAt(kBatchCompander)},
}};
// clang-format on

constexpr BatchControl Box(BatchBox box) {
    // The enum is stored as Index; Kind tells GroupRowsComplete which counter that index belongs
    // to.
    return {K::Box, static_cast<int>(box)};
}
constexpr BatchControl Choice(BatchChoice choice) {
    return {K::Choice, static_cast<int>(choice)};
}
constexpr BatchControl Option(BatchOption option) {
    return {K::Option, static_cast<int>(option)};
}
// The start-tone list is used by both tone groups under the same index 0 and is not one of the
// counted control kinds.
constexpr BatchControl kItemList{K::ItemList, 0};
// The name preview row's control; like the tone list, it is not counted.
constexpr BatchControl kPreview{K::NamePreview, 0};
// Fills the Second slot of rows that hold a single control.
constexpr BatchControl kNone{};

using B = BatchBox;
using C = BatchChoice;
using O = BatchOption;

// clang-format off
constexpr auto kGroupRows = std::to_array<BatchGroupRow>({
    {kBatchRxFre,  msg::BatchStartMhz,    Box(B::RxStart),              kNone},
    {kBatchRxFre,  msg::BatchStepKhz,     Box(B::RxStep),               kNone},
    {kBatchRxFre,  msg::BatchDirection,   Choice(C::RxDirection),       kNone},
    {kBatchTxFre,  msg::BatchMode,        Choice(C::TxMode),            kNone},
    {kBatchTxFre,  msg::BatchShiftMhz,    Choice(C::ShiftSign),         Box(B::Shift)},
    {kBatchTxFre,  msg::BatchStartMhz,    Box(B::TxStart),              kNone},
    {kBatchTxFre,  msg::BatchStepKhz,     Box(B::TxStep),               kNone},
    {kBatchTxFre,  msg::BatchDirection,   Choice(C::TxDirection),       kNone},
    {kBatchRxTone, msg::BatchStartTone,   kItemList,                    kNone},
    {kBatchRxTone, msg::BatchInterval,    Box(B::DecodeInterval),       kNone},
    {kBatchRxTone, msg::BatchDirection,   Choice(C::DecodeDirection),   kNone},
    {kBatchRxTone, 0,                     Option(O::DecodeRandom),      kNone},
    {kBatchTxTone, 0,                     Option(O::EncodeSame),        kNone},
    {kBatchTxTone, msg::BatchStartTone,   kItemList,                    kNone},
    {kBatchTxTone, msg::BatchInterval,    Box(B::EncodeInterval),       kNone},
    {kBatchTxTone, msg::BatchDirection,   Choice(C::EncodeDirection),   kNone},
    {kBatchTxTone, 0,                     Option(O::EncodeRandom),      kNone},
    {kBatchChName, msg::BatchMode,        Choice(C::NameMode),          kNone},
    {kBatchChName, msg::BatchNameText,    Box(B::NameText),             kNone},
    {kBatchChName, msg::BatchStartNumber, Box(B::NameStart),            kNone},
    {kBatchChName, msg::BatchStep,        Box(B::NameStep),             kNone},
    {kBatchChName, msg::BatchDirection,   Choice(C::NameDirection),     kNone},
    {kBatchChName, msg::BatchNamePreview, kPreview,                     kNone},
    {kBatchIdCode, msg::BatchStartId,     Box(B::IdStart),              kNone},
    {kBatchIdCode, msg::BatchInterval,    Box(B::IdInterval),           kNone},
    {kBatchIdCode, msg::BatchDirection,   Choice(C::IdDirection),       kNone},
});
// clang-format on

// ---- checks over the rows ----------------------------------------------------------------------

constexpr bool ItemsInOrderAndPlacesUnique() {
    // Item i must sit at index i, so BatchItemFieldOf can index directly, and an item uses the
    // Group editor exactly when its place is in the Groups part.
    for (std::size_t i = 0; i < kItems.size(); ++i) {
        if (kItems[i].Item != static_cast<int>(i) ||
            (kItems[i].Editor == E::Group) != (kItems[i].Place.Part == P::Groups)) {
            return false;
        }
        // Each pair is compared once, for both a repeated name and a repeated part, row and
        // column.
        for (std::size_t j = i + 1; j < kItems.size(); ++j) {
            const BatchPlace& a = kItems[i].Place;
            const BatchPlace& b = kItems[j].Place;
            if (kItems[i].Name == kItems[j].Name ||
                (a.Part == b.Part && a.Row == b.Row && a.Column == b.Column)) {
                return false;
            }
        }
    }
    return true;
}
// Any table edit that breaks these rules stops the build.
static_assert(ItemsInOrderAndPlacesUnique());

/// The rows come group by group in item order, only groups have rows, and every box, choice and
/// option is placed exactly once (the range's two boxes are not in a group).
constexpr bool GroupRowsComplete() {
    // One counter per box, choice and option index, counting how often each control is placed.
    std::array<int, kBatchBoxCount> boxes{};
    std::array<int, kBatchChoiceCount> choices{};
    std::array<int, kBatchOptionCount> options{};
    int previous = 0;
    for (const BatchGroupRow& row : kGroupRows) {
        // Items must not decrease, so each group's rows stay together in item order, and only
        // items with the Group editor may own rows.
        if (row.Item < previous || kItems[static_cast<std::size_t>(row.Item)].Editor != E::Group) {
            return false;
        }
        previous = row.Item;
        // Both slots of a row are counted; control kinds other than box, choice and option are
        // ignored.
        for (const BatchControl& control : {row.First, row.Second}) {
            if (control.Kind == K::Box) {
                ++boxes[static_cast<std::size_t>(control.Index)];
            } else if (control.Kind == K::Choice) {
                ++choices[static_cast<std::size_t>(control.Index)];
            } else if (control.Kind == K::Option) {
                ++options[static_cast<std::size_t>(control.Index)];
            }
        }
    }
    for (int b = 0; b < kBatchBoxCount; ++b) {
        // The two range boxes must appear nowhere in the rows, and every other box exactly once.
        const bool range = b == static_cast<int>(B::RangeFrom) || b == static_cast<int>(B::RangeTo);
        if (boxes[static_cast<std::size_t>(b)] != (range ? 0 : 1)) {
            return false;
        }
    }
    // Every choice and every option must be placed exactly once.
    for (int count : choices) {
        if (count != 1) {
            return false;
        }
    }
    for (int count : options) {
        if (count != 1) {
            return false;
        }
    }
    return true;
}
static_assert(GroupRowsComplete());

}  // namespace

std::span<const int> BatchChoiceEntries(BatchChoice choice) {
    switch (choice) {
        case BatchChoice::TxMode:
            return kTxModes;
        case BatchChoice::ShiftSign:
            return kSigns;
        case BatchChoice::NameMode:
            return kNameModes;
        // Every choice not named above, meaning all the direction choices, gets the increasing and
        // decreasing pair.
        default:
            return kDirections;
    }
}

const std::array<BatchItemField, kBatchItemCount>& BatchItemFields() {
    // A reference to static constexpr storage, valid for the whole run.
    return kItems;
}

const BatchItemField& BatchItemFieldOf(int item) {
    // item must be 0..20; the compile-time check guarantees that index and item number agree.
    return kItems[static_cast<std::size_t>(item)];
}

std::span<const BatchGroupRow> BatchGroupRows() {
    // A span over the constexpr rows in group order, as checked above.
    return kGroupRows;
}

}  // namespace veloran::channels
