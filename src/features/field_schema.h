#pragma once
/// The fields of the radio-wide settings blocks, declared once: the optional features block
/// (OptFeature), the DTMF record, and the text blocks (the embedded message, the FM memories and
/// the factory test data, see TextFieldDef below). One row per field says everything the program
/// knows about it:
/// - its name: the data model's name, which the tool's get and set take;
/// - its caption (a message number) and the kind of its control (list, check box, text);
/// - where its list comes from: fixed entries, or the image's channels or FM memories;
/// - how a value is shown and stored (ValueRule);
/// - where its screen places it (FieldPlace), or that the screen keeps it hidden;
/// - what can lock or hide it (dependsOn), as the presenter reports it in ControlState::dependsOn.
///
/// The screens lay their controls out from these rows, the presenters build their lists and store
/// through them, and get/set, the settings listing and the printed report walk them. The radio's
/// own numbering of the options screen's controls (the Combo1 and Check1 indexes and the
/// SaveOptFeat ids) is a mapping beside the rows (OptControlNumbers): a field of our own has no
/// such number, and adding one is then a row here and, where its value needs one, a store rule.

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "features/feature_lists.h"
#include "features/message_presenter.h"
#include "features/radio_fre_presenter.h"
#include "features/test_data_presenter.h"
#include "model/radio_data.h"

namespace veloran::features {

/// The fields of the OptFeature block, in block order.
enum class OptField {
    FreStep,
    SqlLevel,
    PriorityCh,
    ChDisplayMode,
    ScreenColor,
    Backlight,
    BatterySave,
    TailElimMode,
    VoicePrompt,
    KeyBeep,
    BeepVolume,
    FeatSpare,
    VoxToneEnable,
    PowerOnDisplay,
    WireClone,
    FactoryTestMode,
    WhisperFun,
    NoSignalTailElim,
    WorkMode,
    RadioWorkMode,
    ScanMode,
    RadioFun,
    RevFreSet,
    UhfCurCh,
    RadioCurCh,
    Tot,
    ScanPauseTime,
    TotPreAlert,
    TotRekey,
    TotReset,
    Pf1Long,
    Pf1Short,
    VoxLevel,
    VoxDelay,
    Pf2Key,
    InitOperation,
    PowerOnText,
    DisplayModeOption,
    AlarmKey,
    Count,  ///< not a field: the number of fields
};
inline constexpr int kOptFieldCount = static_cast<int>(OptField::Count);

/// The settings of the Dtmf record, in record order.
enum class DtmfField {
    DtmfRate,
    FirstDigitTime,
    FirstDigitDelay,
    StarHashTime,
    DKeySet,
    DtmfSideTone,
    DtmfSignal,
    CallAlert,
    AutoAnswer,
    MidCode,
    GroupCode,
    AutoResetTime,
    Count,  ///< not a field: the number of fields
};
inline constexpr int kDtmfFieldCount = static_cast<int>(DtmfField::Count);

/// The kind of a field's control.
enum class ControlKind {
    None,   ///< no control (FeatSpare)
    List,   ///< a pick-only list
    Check,  ///< a check box, 0 or 1
    Text,   ///< a text typed into boxes (the twelve power-on text boxes)
};

/// Where a list's entries come from.
enum class ListSource {
    Fixed,              ///< the row's EntryList
    ScannableChannels,  ///< "Off", then the memory channels not skipped in scans, by number
    MemoryChannels,     ///< the memory channels, by number
    FmMemories,         ///< the FM memories in use, by number
};

/// How a control's state becomes the stored value, and back.
enum class ValueRule {
    None,             ///< nothing stored (FeatSpare)
    Position,         ///< the entry position
    PositionPlusOne,  ///< the entry position plus 1 (FirstDigitDelay)
    Pf1Code,          ///< position p stored as p for p <= 2, p + 1 above (code 3 has no entry)
    PriorityNumber,   ///< entry 0 stores 0, any other the channel number it shows
    EntryNumber,      ///< the channel or FM memory number the entry shows
    Check,            ///< the check box, 0 or 1
    Text,             ///< the text of the boxes (the power-on text)
};

/// Where a screen shows a field: in which part of it (the options screen: 0 the grid of lists and
/// the power-on text, 1 the row of check boxes; the DTMF screen: the page) and at which place in
/// that part, in ascending order, which is also the focus order. Places are numbered in tens so
/// that a field can go between two others. kHidden: the screen keeps a hidden control for the
/// field, drawn and stored like the others but never shown nor changed by the user.
struct FieldPlace {
    int Part = -1;
    int Order = 0;
};
inline constexpr FieldPlace kHidden{};

/// One field of a settings block.
template <class FieldEnum, class Block>
struct SettingField {
    FieldEnum Field;
    std::string_view Name;  ///< the data model's name
    int LabelId;            ///< caption: the label, or a check box's text; 0 none
    ControlKind Control;
    EntryList List;  ///< entries of a fixed list
    ListSource Source;
    ValueRule Rule;
    FieldPlace Place;
    /// What can lock or hide the control, space-separated: a field's name, "CurModel" (the model
    /// rules), "ChList" (no memory channel) or "RadioFreList" (no FM memory in use).
    std::string_view DependsOn;
    std::int16_t Block::*Member;  ///< null for a text kept elsewhere (PowerOnText)
    /// The label the screen shows when it is not the caption (0: the caption).
    int ScreenLabelId = 0;

    constexpr bool Offered() const { return Place.Part >= 0; }
    constexpr int ShownLabelId() const { return ScreenLabelId != 0 ? ScreenLabelId : LabelId; }
};

using OptFieldDef = SettingField<OptField, model::OptFeature>;
using DtmfFieldDef = SettingField<DtmfField, model::Dtmf>;

/// The options block's rows, in block order (index = OptField).
const std::array<OptFieldDef, kOptFieldCount>& OptFields();
const OptFieldDef& OptFieldOf(OptField field);
/// The field of a data model name, or null.
const OptFieldDef* FindOptField(std::string_view name);

/// The DTMF record's rows, in record order (index = DtmfField).
const std::array<DtmfFieldDef, kDtmfFieldCount>& DtmfFields();
const DtmfFieldDef& DtmfFieldOf(DtmfField field);
const DtmfFieldDef* FindDtmfField(std::string_view name);

/// The rows a screen shows in one part, in their order.
template <class Def, std::size_t N>
std::vector<const Def*> FieldsInPart(const std::array<Def, N>& rows, int part) {
    std::vector<const Def*> out;
    for (const Def& def : rows) {
        if (def.Place.Part == part) {
            out.push_back(&def);
        }
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Def* a, const Def* b) { return a->Place.Order < b->Place.Order; });
    return out;
}

// ---- the radio's numbering of the options screen's controls ------------------------------------

/// SaveOptFeat id of the power-on text.
inline constexpr int kSavePowerOnText = 40;
inline constexpr int kComboCount = 31;  ///< Combo1 0..30; 7 has no field
inline constexpr int kCheckCount = 8;   ///< Check1 0..7; 5 is a hidden duplicate with no field

/// One numbered control: a list is Combo1(index), a check box Check1(index), the text has no
/// index (-1); saveId is its SaveOptFeat id (0..28 Combo1 0..28, 29..36 Check1 0..7, 40 the
/// power-on text, 46 and 47 Combo1 29 and 30).
struct OptControlNumber {
    OptField Field;
    int Index;
    int SaveId;
};

/// Every numbered control of the options screen.
std::span<const OptControlNumber> OptControlNumbers();
/// The field of a Combo1 index (0..30), a Check1 index (0..7) or a SaveOptFeat id; null for the
/// numbers without a field.
const OptFieldDef* OptFieldOfCombo(int index);
const OptFieldDef* OptFieldOfCheck(int index);
const OptFieldDef* OptFieldOfSaveId(int id);
/// The SaveOptFeat id of a field, or -1.
int SaveIdOf(OptField field);

// ---- values ------------------------------------------------------------------------------------

/// Stored Pf1Long/Pf1Short code -> list position (0-2 stay, 3 -> 0, c >= 4 -> c - 1).
int Pf1CodeToPosition(int code);
/// List position -> stored code (p <= 2 stays, p >= 3 -> p + 1).
int Pf1PositionToCode(int position);

/// The entries a list offers for the image: its fixed entries, or those of its source.
std::vector<ShownText> FieldEntries(const EntryList& list, ListSource source,
                                    const model::RadioData& data);
/// The position a list shows for a stored value: the rule's position when the list has it, else
/// entry 0 (-1 for an empty list of channels or FM memories).
int ShownPosition(ValueRule rule, int value, const std::vector<ShownText>& entries);
/// The value a list stores for the entry at `position` (a valid position).
int StoredValue(ValueRule rule, int position, const std::vector<ShownText>& entries);

// ---- the text blocks: the embedded message, the FM memories, the test data ---------------------

/// The blocks whose fields are boxes typed into, one row per box.
enum class TextBlock {
    Message,   ///< the embedded message screen: four lines
    FmMemory,  ///< the FM radio screen: a table of twenty memories, one frequency each
    TestData,  ///< the factory test data window: bytes 0-10 of the test data
};

/// The kind of a text block's box.
enum class BoxKind {
    Text,    ///< a text typed as it is kept (a message line, an FM frequency)
    Number,  ///< a whole number within limits (a test data byte)
};

/// One box of a text block.
///
/// Its value is shown and stored as its screen does it: a message line as typed, kept in the
/// line's stored form (StoreEmbMsgLine); an FM frequency as a display text of 76 to 108 MHz on
/// the 50 kHz raster, stored without its point, an empty box freeing the memory (CheckRadioFre);
/// a test data byte as a number 0..255 without leading zeros (a box never stays empty).
struct TextFieldDef {
    TextBlock Block;
    /// The data model's name, which get and set take (EmbMsgLine0..3, RadioFre1..20); the test
    /// data's bytes are named TestData0..10, which get and set do not take (see `setting`).
    std::string_view Name;
    /// Caption: a message, or (0) the fixed caption below. With `numbered` the caption is the
    /// heading of the table's number column followed by the row's number ("No. 5").
    int LabelId;
    std::string_view Caption;  ///< a caption the same in every language (the test data's)
    bool Numbered;
    BoxKind Kind;
    int Index;      ///< the line 0..3, the memory 1..20, the byte 0..10
    int MaxLength;  ///< the box's length in characters
    /// The characters a Text box takes; none for a Number, whose box takes the digits 0-9.
    std::optional<FeatureKeys> Keys;
    int Low;           ///< a Number's least value; an FM frequency's least MHz
    int High;          ///< a Number's greatest value; an FM frequency's greatest MHz
    FieldPlace Place;  ///< part 0, in box order (a table: the row)
    /// True when get and set take the name: the lines and the memories are part of the image;
    /// the test data belongs to the factory test window and its own file, not to the image.
    bool Setting;
};

/// One column of a block that its screen shows as a table (the FM memories).
struct TableColumn {
    int HeadingId;  ///< the column's heading (a message)
    bool Editable;  ///< false: the row's number, drawn as a fixed column
};

/// The rows of a text block, in box order.
std::span<const TextFieldDef> TextFields(TextBlock block);
/// Every text block's rows: the message lines, the FM memories, the test data bytes.
std::span<const TextFieldDef> AllTextFields();
/// The row of a name, or null.
const TextFieldDef* FindTextField(std::string_view name);
/// The row of a block's box (line 0..3, memory 1..20, byte 0..10), or null.
const TextFieldDef* TextFieldOf(TextBlock block, int index);
/// The FM memory table's columns: the memory number, then the frequency.
std::span<const TableColumn> FmColumns();
/// The caption of a row as its screen labels it, in the language of text: a message, the fixed
/// caption, or the number column's heading followed by the row's number.
std::string TextFieldCaption(const TextFieldDef& def, const std::function<std::string(int)>& text);
/// The text the image holds for a message line or an FM memory, as stored (an FM memory not in
/// use: nullopt); nullopt for a test data byte, which the image does not hold.
std::optional<std::string> StoredFieldText(const TextFieldDef& def, const model::RadioData& data);

}  // namespace veloran::features
