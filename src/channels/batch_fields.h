#pragma once
/// The batch setting dialog's items and the controls of its settings page, declared once. One row
/// per item (BatchItemFields) says everything the program knows about it:
/// - its name: the data model's name of the channel field it writes;
/// - its caption (message kMsgBatchItemFirst + item) and the kind of its editor: a group of
///   inputs, one list, or one check box;
/// - where its list comes from (fixed entries, the tones, the DTMF code memories in use);
/// - how a value is stored (BatchValueRule) and the channel item it writes (kItem...);
/// - where the settings page places its editor (BatchPlace).
///
/// The inputs of a group (receive and transmit frequency, tones, name, ID code) are rows of label
/// and controls (BatchGroupRows): a box (BatchBox), a mode or direction list (BatchChoice, with
/// its entries), the item's own list, a check box (BatchOption) or the name preview. The dialog
/// lays its settings page out from these rows, the presenter builds its lists and stores through
/// them, and Apply writes the channel items they name.

#include <array>
#include <span>
#include <string_view>

#include "channels/batch.h"

namespace veloran::channels {

/// The input boxes of the settings page.
enum class BatchBox {
    RangeFrom,
    RangeTo,
    RxStart,
    RxStep,
    Shift,
    TxStart,
    TxStep,
    DecodeInterval,
    EncodeInterval,
    NameText,
    NameStart,
    NameStep,
    IdStart,
    IdInterval,
};
inline constexpr int kBatchBoxCount = 14;

/// The mode and direction lists of the groups.
enum class BatchChoice {
    RxDirection,
    TxMode,
    ShiftSign,
    TxDirection,
    DecodeDirection,
    EncodeDirection,
    NameMode,
    NameDirection,
    IdDirection,
};
inline constexpr int kBatchChoiceCount = 9;

/// The entries (message numbers) of a mode or direction list, in position order.
std::span<const int> BatchChoiceEntries(BatchChoice choice);

/// The check boxes inside the tone groups.
enum class BatchOption {
    DecodeRandom,  ///< random decode tones
    EncodeSame,    ///< the encode tone is the decode tone
    EncodeRandom,  ///< random encode tones
};
inline constexpr int kBatchOptionCount = 3;

/// The kind of an item's editor on the settings page.
enum class BatchEditor {
    Group,  ///< a group box of inputs (BatchGroupRows)
    List,   ///< one list under the item's caption
    Check,  ///< one check box captioned with the item's name
};

/// Where an item's list comes from.
enum class BatchListSource {
    None,      ///< no list of its own
    Fixed,     ///< the row's entries
    Tones,     ///< the 283 tones, "Off" first (position = tone code)
    AutoDial,  ///< "Off", then the DTMF code memories in use (AutoDialValues)
};

/// How an item's value is kept and stored.
enum class BatchValueRule {
    Inputs,        ///< worked out from the group's inputs for each channel
    ListPosition,  ///< the list position
    MemoryNumber,  ///< the memory number the entry shows (0 for "Off")
    Check,         ///< the check box, 0 or 1
};

/// Where the settings page shows an item's editor: in the grid of groups, among the option lists
/// or among the check boxes, at a row and column of that part. The focus goes through the groups,
/// the lists and the check boxes in item order.
enum class BatchPart { Groups, Lists, Checks };
struct BatchPlace {
    BatchPart Part;
    int Row;
    int Column;
};

/// One batch item.
struct BatchItemField {
    int Item;               ///< BatchItem
    std::string_view Name;  ///< the data model's name of the channel field it writes
    BatchEditor Editor;
    BatchListSource Source;
    std::span<const int> Entries;  ///< a fixed list's entries, in stored order
    BatchValueRule Rule;
    int ChannelItem;  ///< the channel item (kItem...) Apply writes
    BatchPlace Place;

    constexpr int CaptionId() const { return kMsgBatchItemFirst + Item; }
};

/// Every item, in item order (index = item).
const std::array<BatchItemField, kBatchItemCount>& BatchItemFields();
/// The row of item 0..20.
const BatchItemField& BatchItemFieldOf(int item);

/// One control in a group's row.
enum class BatchControlKind {
    None,
    Box,          ///< index: BatchBox
    Choice,       ///< index: BatchChoice
    ItemList,     ///< the list of the group's item
    Option,       ///< index: BatchOption
    NamePreview,  ///< the names the name item writes (BatchPresenter::NamePreview)
};
struct BatchControl {
    BatchControlKind Kind = BatchControlKind::None;
    int Index = 0;
};

/// One row of a group: its label (0: the first control spans the row, as a check box does) and
/// one control, or two side by side.
struct BatchGroupRow {
    int Item;
    int LabelId;
    BatchControl First;
    BatchControl Second;
};

/// The rows of every group, item by item, top to bottom (which is also the focus order).
std::span<const BatchGroupRow> BatchGroupRows();

}  // namespace veloran::channels
