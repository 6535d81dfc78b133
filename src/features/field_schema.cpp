/*
 * Defines the constant tables behind three groups of settings: the options block's fields, the
 * DTMF record's fields, and the text boxes for embedded message lines, FM memories and test data.
 * Each option and DTMF row ties a field's enum and name to its label, control kind, entry list,
 * list source, value rule, screen place and model member. Static asserts check at compile time
 * that rows sit in enum order, that names, places and control numbers don't repeat, and that each
 * text block's rows stand together. Lookups find rows by enum, name, control index or save id. For
 * a list control, FieldEntries builds the shown entries, and ShownPosition and StoredValue convert
 * between a stored value and the selected position under the row's ValueRule.
 */
#include "features/field_schema.h"

#include <algorithm>
#include <charconv>

#include "codec/message_ids.h"

namespace veloran::features {

namespace {

using model::Dtmf;
using model::OptFeature;
using D = DtmfField;
using F = OptField;
using K = ControlKind;
using L = ListSource;
using R = ValueRule;

// ---- the options block's lists, entries in stored order ----------------------------------------

constexpr std::array<std::string_view, 9> kFreStep{"5K",  "6.25K", "10K", "12.5K", "15K",
                                                   "20K", "25K",   "30K", "50K"};
// Message ids in the order a Position-rule row stores them: the default branch of StoredValue
// writes the selected position itself, so a stored 0 is the first entry and 2 the third.
constexpr std::array<int, 3> kDisplayMode{msg::OptFrequency, msg::OptChannelNumber,
                                          msg::OptChannelName};
constexpr std::array<int, 3> kScreenColor{msg::OptColor1, msg::OptColor2, msg::OptColor3};
constexpr std::array<int, 3> kBacklight{msg::OptOff, msg::OptOn, msg::OptAuto};
constexpr std::array<int, 4> kBatterySave{msg::OptOff, msg::OptLevel1, msg::OptLevel2,
                                          msg::OptLevel3};
constexpr std::array<int, 4> kTailElim{msg::OptTailElimOff, msg::OptPhaseShift120,
                                       msg::OptPhaseShift180, msg::OptPhaseShift240};
constexpr std::array<int, 3> kVoicePrompt{msg::OptVoicePromptOff, msg::OptChinese, msg::OptEnglish};
constexpr std::array<int, 2> kOffOn{msg::OptOff, msg::OptOn};
constexpr std::array<int, 3> kPowerOnDisplay{msg::OptLogo, msg::OptShowPowerOnMessage,
                                             msg::OptBatteryVoltage};
constexpr std::array<int, 2> kWorkMode{msg::OptWorkFrequencyMode, msg::OptWorkChannelMode};
constexpr std::array<int, 2> kRadioWorkMode{msg::OptFmFrequencyMode, msg::OptFmChannelMode};
constexpr std::array<int, 3> kScanMode{msg::OptTimeOperated, msg::OptCarrierOperated,
                                       msg::OptSearch};
constexpr std::array<int, 4> kRevFreSet{msg::OptRevOff, msg::OptReverse, msg::OptTalkAround,
                                        msg::OptReversePlusTalkAround};
// The lone Off message that OffThenNumbers pairs with a run of numbers.
constexpr std::array<int, 1> kOff{msg::OptOff};
constexpr std::array<int, 3> kScanPause{msg::OptScanPause5, msg::OptScanPause10,
                                        msg::OptScanPause15};
// For the Pf1Code rule, these four positions are not the stored codes; Pf1CodeToPosition and
// Pf1PositionToCode convert between the two.
constexpr std::array<int, 4> kPf1{msg::OptPf1Off, msg::OptPf1Monitor, msg::OptPf1Scan,
                                  msg::OptTxPowerSwitch};
constexpr std::array<int, 2> kPf2{msg::OptPf2Monitor, msg::OptPf2Scan};
constexpr std::array<int, 2> kDisplayModeOption{msg::OptChannelNumberPlusFrequency,
                                                msg::OptChannelNumberPlusName};

// Wraps message ids as an EntryList with no literals and no number run; the span refers to one of
// the constexpr arrays above rather than copying it.
constexpr EntryList Messages(std::span<const int> ids) {
    return EntryList{ids, {}, {}};
}
constexpr EntryList Literals(std::span<const std::string_view> texts) {
    return EntryList{{}, texts, {}};
}
// Multiplies start and step by ten before storing them in the run. Numbers(10, 0) for SqlLevel
// stores start 0 and step 10, and Numbers(5, 1) for BeepVolume stores start 10 and step 10.
// VoxDelay writes its own run with the flag set instead of coming through here.
constexpr EntryList Numbers(int count, int start, int step = 1) {
    return EntryList{{}, {}, NumberRun{count, start * 10, step * 10, false, {}}};
}
// Adds the one-entry kOff message list to a scaled run; Tot's OffThenNumbers(16, 15, 15) stores a
// run of 16 with start 150 and step 150.
constexpr EntryList OffThenNumbers(int count, int start, int step) {
    return EntryList{kOff, {}, NumberRun{count, start * 10, step * 10, false, {}}};
}
// The empty list is used by check boxes, the power-on text, the hidden spare field, and rows whose
// entries come from the radio data through their ListSource.
constexpr EntryList kNoList{};

/// The options screen's places: the grid of lists (and the power-on text after them) and the row
/// of check boxes.
constexpr FieldPlace Grid(int order) {
    // Part 0 is the grid of lists and part 1 the row of check boxes. The order sorts a row among
    // its neighbours, and NamesAndPlacesUnique requires it to be distinct among offered rows.
    return FieldPlace{0, order};
}
constexpr FieldPlace Checks(int order) {
    return FieldPlace{1, order};
}

// clang-format off
constexpr std::array<OptFieldDef, kOptFieldCount> kOptFields{{
    {F::FreStep,           "FreStep",           msg::OptFrequencyStep,               K::List,  Literals(kFreStep),          L::Fixed,             R::Position,       Grid(10),  "",                   &OptFeature::FreStep},
    {F::SqlLevel,          "SqlLevel",          msg::OptSquelchLevel,                K::List,  Numbers(10, 0),              L::Fixed,             R::Position,       Grid(20),  "",                   &OptFeature::SqlLevel},
    {F::PriorityCh,        "PriorityCh",        msg::OptPriorityChannel,             K::List,  kNoList,                     L::ScannableChannels, R::PriorityNumber, Grid(30),  "",                   &OptFeature::PriorityCh},
    {F::ChDisplayMode,     "ChDisplayMode",     msg::OptChannelDisplayMode,          K::List,  Messages(kDisplayMode),      L::Fixed,             R::Position,       Grid(50),  "",                   &OptFeature::ChDisplayMode},
    {F::ScreenColor,       "ScreenColor",       msg::OptScreenColor,                 K::List,  Messages(kScreenColor),      L::Fixed,             R::Position,       Grid(40),  "",                   &OptFeature::ScreenColor},
    {F::Backlight,         "Backlight",         msg::OptBacklight,                   K::List,  Messages(kBacklight),        L::Fixed,             R::Position,       Grid(120), "",                   &OptFeature::Backlight},
    {F::BatterySave,       "BatterySave",       msg::OptBatterySave,                 K::List,  Messages(kBatterySave),      L::Fixed,             R::Position,       Grid(130), "",                   &OptFeature::BatterySave},
    {F::TailElimMode,      "TailElimMode",      msg::OptCtcssTailElimination,        K::List,  Messages(kTailElim),         L::Fixed,             R::Position,       Grid(140), "",                   &OptFeature::TailElimMode},
    {F::VoicePrompt,       "VoicePrompt",       msg::OptVoicePrompt,                 K::List,  Messages(kVoicePrompt),      L::Fixed,             R::Position,       Grid(150), "",                   &OptFeature::VoicePrompt},
    {F::KeyBeep,           "KeyBeep",           msg::OptKeyBeep,                     K::List,  Messages(kOffOn),            L::Fixed,             R::Position,       Grid(160), "",                   &OptFeature::KeyBeep},
    {F::BeepVolume,        "BeepVolume",        msg::OptBeepVolume,                  K::List,  Numbers(5, 1),               L::Fixed,             R::Position,       Grid(170), "",                   &OptFeature::BeepVolume},
    {F::FeatSpare,         "FeatSpare",         0,                                   K::None,  kNoList,                     L::Fixed,             R::None,           kHidden,   "",                   &OptFeature::FeatSpare},
    {F::VoxToneEnable,     "VoxToneEnable",     msg::OptVoxTone,                     K::Check, kNoList,                     L::Fixed,             R::Check,          Checks(10), "",                  &OptFeature::VoxToneEnable},
    {F::PowerOnDisplay,    "PowerOnDisplay",    msg::OptPowerOnDisplay,              K::List,  Messages(kPowerOnDisplay),   L::Fixed,             R::Position,       Grid(180), "",                   &OptFeature::PowerOnDisplay},
    {F::WireClone,         "WireClone",         msg::OptWiredClone,                  K::Check, kNoList,                     L::Fixed,             R::Check,          kHidden,   "",                   &OptFeature::WireClone},
    {F::FactoryTestMode,   "FactoryTestMode",   msg::OptFactoryTestMode,             K::Check, kNoList,                     L::Fixed,             R::Check,          kHidden,   "",                   &OptFeature::FactoryTestMode},
    {F::WhisperFun,        "WhisperFun",        msg::OptWhisperFunction,             K::Check, kNoList,                     L::Fixed,             R::Check,          kHidden,   "",                   &OptFeature::WhisperFun},
    {F::NoSignalTailElim,  "NoSignalTailElim",  msg::OptTailEliminationWithoutSignaling, K::Check, kNoList,                 L::Fixed,             R::Check,          Checks(20), "",                  &OptFeature::NoSignalTailElim},
    {F::WorkMode,          "WorkMode",          msg::OptWorkMode,                    K::List,  Messages(kWorkMode),         L::Fixed,             R::Position,       Grid(70),  "ChList ChDisplayMode", &OptFeature::WorkMode},
    {F::RadioWorkMode,     "RadioWorkMode",     msg::OptFmRadioWorkMode,             K::List,  Messages(kRadioWorkMode),    L::Fixed,             R::Position,       Grid(100), "RadioFreList",       &OptFeature::RadioWorkMode},
    {F::ScanMode,          "ScanMode",          msg::OptScanMode,                    K::List,  Messages(kScanMode),         L::Fixed,             R::Position,       kHidden,   "",                   &OptFeature::ScanMode},
    {F::RadioFun,          "RadioFun",          msg::OptFmRadio,                     K::List,  Messages(kOffOn),            L::Fixed,             R::Position,       Grid(90),  "",                   &OptFeature::RadioFun},
    {F::RevFreSet,         "RevFreSet",         msg::OptReverseFrequencySetting,     K::List,  Messages(kRevFreSet),        L::Fixed,             R::Position,       Grid(190), "",                   &OptFeature::RevFreSet},
    {F::UhfCurCh,          "UhfCurCh",          msg::OptCurrentWorkChannel,          K::List,  kNoList,                     L::MemoryChannels,    R::EntryNumber,    Grid(80),  "ChList",             &OptFeature::UhfCurCh},
    {F::RadioCurCh,        "RadioCurCh",        msg::OptCurrentFmRadioChannel,       K::List,  kNoList,                     L::FmMemories,        R::EntryNumber,    Grid(110), "RadioFreList",       &OptFeature::RadioCurCh},
    {F::Tot,               "Tot",               msg::OptTimeOutTimer,                K::List,  OffThenNumbers(16, 15, 15),  L::Fixed,             R::Position,       Grid(210), "",                   &OptFeature::Tot},
    {F::ScanPauseTime,     "ScanPauseTime",     msg::OptScanPauseTime,               K::List,  Messages(kScanPause),        L::Fixed,             R::Position,       Grid(200), "",                   &OptFeature::ScanPauseTime},
    {F::TotPreAlert,       "TotPreAlert",       msg::OptTotPreAlert,                 K::List,  OffThenNumbers(10, 1, 1),    L::Fixed,             R::Position,       Grid(220), "",                   &OptFeature::TotPreAlert},
    {F::TotRekey,          "TotRekey",          msg::OptTotRekeyTime,                K::List,  Numbers(61, 0),              L::Fixed,             R::Position,       Grid(230), "",                   &OptFeature::TotRekey},
    {F::TotReset,          "TotReset",          msg::OptTotResetTime,                K::List,  Numbers(31, 0),              L::Fixed,             R::Position,       Grid(240), "",                   &OptFeature::TotReset},
    {F::Pf1Long,           "Pf1Long",           msg::OptPf1LongPress,                K::List,  Messages(kPf1),              L::Fixed,             R::Pf1Code,        Grid(270), "CurModel",           &OptFeature::Pf1Long},
    {F::Pf1Short,          "Pf1Short",          msg::OptPf1ShortPress,               K::List,  Messages(kPf1),              L::Fixed,             R::Pf1Code,        Grid(280), "CurModel",           &OptFeature::Pf1Short},
    {F::VoxLevel,          "VoxLevel",          msg::OptVoxLevel,                    K::List,  OffThenNumbers(3, 1, 1),     L::Fixed,             R::Position,       Grid(250), "",                   &OptFeature::VoxLevel},
    {F::VoxDelay,          "VoxDelay",          msg::OptVoxDelay,                    K::List,  EntryList{{}, {}, NumberRun{10, 5, 5, true, {}}}, L::Fixed, R::Position,   Grid(260), "",                   &OptFeature::VoxDelay},
    {F::Pf2Key,            "Pf2Key",            msg::OptPf2Key,                      K::List,  Messages(kPf2),              L::Fixed,             R::Position,       Grid(290), "",                   &OptFeature::Pf2Key},
    {F::InitOperation,     "InitOperation",     msg::OptAllowInitialization,         K::Check, kNoList,                     L::Fixed,             R::Check,          kHidden,   "",                   &OptFeature::InitOperation},
    {F::PowerOnText,       "PowerOnText",       msg::OptPowerOnMessage,              K::Text,  kNoList,                     L::Fixed,             R::Text,           Grid(300), "",                   nullptr},
    {F::DisplayModeOption, "DisplayModeOption", 0,                                   K::List,  Messages(kDisplayModeOption), L::Fixed,            R::Position,       Grid(60),  "ChDisplayMode",      &OptFeature::DisplayModeOption, msg::OptDisplayContentLabel},
    {F::AlarmKey,          "AlarmKey",          msg::OptAlarmKey,                    K::Check, kNoList,                     L::Fixed,             R::Check,          Checks(30), "CurModel",          &OptFeature::AlarmKey},
}};

/// The radio's numbering of the options screen's controls.
constexpr auto kOptNumbers = std::to_array<OptControlNumber>({
    {F::FreStep, 0, 0},          {F::SqlLevel, 1, 1},        {F::PriorityCh, 2, 2},
    {F::ChDisplayMode, 3, 3},    {F::ScreenColor, 4, 4},     {F::Backlight, 5, 5},
    {F::BatterySave, 6, 6},      {F::TailElimMode, 8, 8},    {F::VoicePrompt, 9, 9},
    {F::KeyBeep, 10, 10},        {F::BeepVolume, 11, 11},    {F::PowerOnDisplay, 12, 12},
    {F::WorkMode, 13, 13},       {F::RadioWorkMode, 14, 14}, {F::ScanMode, 15, 15},
    {F::RevFreSet, 16, 16},      {F::UhfCurCh, 17, 17},      {F::RadioCurCh, 18, 18},
    {F::Tot, 19, 19},            {F::ScanPauseTime, 20, 20}, {F::TotPreAlert, 21, 21},
    {F::TotRekey, 22, 22},       {F::TotReset, 23, 23},      {F::VoxLevel, 24, 24},
    {F::VoxDelay, 25, 25},       {F::Pf1Long, 26, 26},       {F::Pf1Short, 27, 27},
    {F::Pf2Key, 28, 28},         {F::RadioFun, 29, 46},      {F::DisplayModeOption, 30, 47},
    {F::VoxToneEnable, 0, 29},   {F::WireClone, 1, 30},      {F::FactoryTestMode, 2, 31},
    {F::WhisperFun, 3, 32},      {F::NoSignalTailElim, 4, 33}, {F::InitOperation, 6, 35},
    {F::AlarmKey, 7, 36},        {F::PowerOnText, -1, kSavePowerOnText},
});

// ---- the DTMF record's lists --------------------------------------------------------------------

constexpr std::array<std::string_view, 4> kStarHash{"0", "100", "500", "1000"};
// The lone Off entry that OffThenSeconds puts with DKeySet's sixteen seconds values.
constexpr std::array<int, 1> kDKeyOff{msg::DtmfDKeyOff};
constexpr std::array<int, 2> kSignal{msg::DtmfIdUpTo10Digits, msg::DtmfThreeDigitId};
constexpr std::array<int, 3> kCallAlert{msg::DtmfCallAlertOff, msg::DtmfCallAlert,
                                        msg::DtmfCallAutoAnswer};
constexpr std::array<int, 3> kAutoAnswer{msg::DtmfAutoAnswerOff, msg::DtmfAnswerWithTone,
                                         msg::DtmfAnswerWithVoice};
// Sixteen DTMF symbols; under the Position rule MidCode stores the chosen symbol's position, so
// "*" is stored as 14.
constexpr std::array<std::string_view, 16> kMidCode{"0", "1", "2", "3", "4", "5", "6", "7",
                                                    "8", "9", "A", "B", "C", "D", "*", "#"};
// The call-alert Off message, reused as the Off entry of GroupCode and AutoResetTime.
constexpr std::array<int, 1> kDtmfOff{msg::DtmfCallAlertOff};
constexpr std::array<std::string_view, 6> kGroupCode{"A", "B", "C", "D", "*", "#"};

// Scales the same way as Numbers, but the step must be given. FirstDigitDelay's Run(25, 100, 100)
// stores start 1000 and step 1000, and that row's PositionPlusOne rule stores position p as p + 1.
constexpr EntryList Run(int count, int start, int step) {
    return EntryList{{}, {}, NumberRun{count, start * 10, step * 10, false, {}}};
}
// Gives the Off entries plus a run whose start and step are fixed at 10, the scaled form of 1,
// with the suffix "s". Only the count varies: 16 for DKeySet and 15 for AutoResetTime.
constexpr EntryList OffThenSeconds(std::span<const int> off, int count) {
    return EntryList{off, {}, NumberRun{count, 10, 10, false, "s"}};
}

/// The DTMF screen's pages.
constexpr FieldPlace Encoding(int order) {
    // Part 0 is the encoding page and part 1 the decoding page.
    return FieldPlace{0, order};
}
constexpr FieldPlace Decoding(int order) {
    return FieldPlace{1, order};
}

// The rows are in DtmfField order, as InFieldOrder checks, so DtmfFieldOf can index this array by
// the enum.
constexpr std::array<DtmfFieldDef, kDtmfFieldCount> kDtmfFields{{
    {D::DtmfRate,        "DtmfRate",        msg::DtmfSpeed,               K::List,  Run(10, 50, 50),                 L::Fixed, R::Position,        Encoding(10), "",           &Dtmf::DtmfRate},
    {D::FirstDigitTime,  "FirstDigitTime",  msg::DtmfFirstDigitTime,      K::List,  Run(11, 0, 100),                 L::Fixed, R::Position,        Encoding(20), "",           &Dtmf::FirstDigitTime},
    {D::FirstDigitDelay, "FirstDigitDelay", msg::DtmfFirstDigitDelay,     K::List,  Run(25, 100, 100),               L::Fixed, R::PositionPlusOne, Encoding(30), "",           &Dtmf::FirstDigitDelay},
    {D::StarHashTime,    "StarHashTime",    msg::DtmfStarHashTone,        K::List,  Literals(kStarHash),             L::Fixed, R::Position,        Encoding(40), "",           &Dtmf::StarHashTime},
    {D::DKeySet,         "DKeySet",         msg::DtmfDKeySetting,         K::List,  OffThenSeconds(kDKeyOff, 16),    L::Fixed, R::Position,        Encoding(50), "",           &Dtmf::DKeySet},
    {D::DtmfSideTone,    "DtmfSideTone",    msg::DtmfSideTone,            K::Check, kNoList,                         L::Fixed, R::Check,           Encoding(60), "",           &Dtmf::DtmfSideTone},
    {D::DtmfSignal,      "DtmfSignal",      msg::DtmfSignaling,           K::List,  Messages(kSignal),               L::Fixed, R::Position,        Decoding(10), "",           &Dtmf::DtmfSignal},
    {D::CallAlert,       "CallAlert",       msg::DtmfCallAlertAutoAnswer, K::List,  Messages(kCallAlert),            L::Fixed, R::Position,        Decoding(20), "",           &Dtmf::CallAlert},
    {D::AutoAnswer,      "AutoAnswer",      msg::DtmfAutoAnswer,          K::List,  Messages(kAutoAnswer),           L::Fixed, R::Position,        kHidden,      "CallAlert",  &Dtmf::AutoAnswer},
    {D::MidCode,         "MidCode",         msg::DtmfSeparatorCode,       K::List,  Literals(kMidCode),              L::Fixed, R::Position,        Decoding(40), "DtmfSignal", &Dtmf::MidCode},
    {D::GroupCode,       "GroupCode",       msg::DtmfGroupCode,           K::List,  EntryList{kDtmfOff, kGroupCode, {}}, L::Fixed, R::Position,    Decoding(50), "",           &Dtmf::GroupCode},
    {D::AutoResetTime,   "AutoResetTime",   msg::DtmfAutoResetTime,       K::List,  OffThenSeconds(kDtmfOff, 15),    L::Fixed, R::Position,        Decoding(60), "",           &Dtmf::AutoResetTime},
}};
// clang-format on

// ---- the text blocks ----------------------------------------------------------------------------

using B = TextBlock;
using Keys = FeatureKeys;

constexpr TextFieldDef Line(std::string_view name, int labelId, int index) {
    return {B::Message,
            name,
            labelId,
            {},
            false,
            BoxKind::Text,
            index,
            kEmbMsgLineLength,
            Keys::MessageLine,
            0,
            0,
            FieldPlace{0, (index + 1) * 10},
            true};
}
// An FM memory box, numbered from 1. Numbered is true, so TextFieldCaption adds the memory number
// to the FmNumberHeading text, and the place order is memory * 10. The bounds are kRadioLowMhz and
// kRadioHighMhz cast to int.
constexpr TextFieldDef Fm(std::string_view name, int memory) {
    return {B::FmMemory,
            name,
            msg::FmNumberHeading,
            {},
            true,
            BoxKind::Text,
            memory,
            kRadioEditorMaxLength,
            Keys::FmFrequency,
            static_cast<int>(kRadioLowMhz),
            static_cast<int>(kRadioHighMhz),
            FieldPlace{0, memory * 10},
            true};
}
// A test-data number box. LabelId 0 makes TextFieldCaption return the caption as written, the
// bounds 0 to 255 fit one byte, and the box has no feature key.
constexpr TextFieldDef Byte(std::string_view name, std::string_view caption, int index) {
    return {B::TestData,
            name,
            0,
            caption,
            false,
            BoxKind::Number,
            index,
            kTestDataBoxLength,
            std::nullopt,
            0,
            255,
            FieldPlace{0, (index + 1) * 10},
            false};
}

// The blocks lie back to back in the order RowsOf expects: message lines, then FM memories, then
// test-data boxes. TextRowsInOrder checks that each block's rows stand where RowsOf puts them.
constexpr std::array<TextFieldDef, model::kEmbMsgLines + model::kFmMemories + kTestDataBoxes>
    kTextFields{{
        Line("EmbMsgLine0", msg::EmgLine1, 0),
        Line("EmbMsgLine1", msg::EmgLine2, 1),
        Line("EmbMsgLine2", msg::EmgLine3, 2),
        Line("EmbMsgLine3", msg::EmgLine4, 3),
        Fm("RadioFre1", 1),
        Fm("RadioFre2", 2),
        Fm("RadioFre3", 3),
        Fm("RadioFre4", 4),
        Fm("RadioFre5", 5),
        Fm("RadioFre6", 6),
        Fm("RadioFre7", 7),
        Fm("RadioFre8", 8),
        Fm("RadioFre9", 9),
        Fm("RadioFre10", 10),
        Fm("RadioFre11", 11),
        Fm("RadioFre12", 12),
        Fm("RadioFre13", 13),
        Fm("RadioFre14", 14),
        Fm("RadioFre15", 15),
        Fm("RadioFre16", 16),
        Fm("RadioFre17", 17),
        Fm("RadioFre18", 18),
        Fm("RadioFre19", 19),
        Fm("RadioFre20", 20),
        Byte("TestData0", "Freq", 0),
        Byte("TestData1", "PowerH", 1),
        Byte("TestData2", "PowerM", 2),
        Byte("TestData3", "PowerL", 3),
        Byte("TestData4", "发射音频频偏", 4),
        Byte("TestData5", "DTMF 频偏", 5),
        Byte("TestData6", "单音1.5K频偏", 6),
        Byte("TestData7", "D017N频偏", 7),
        Byte("TestData8", "67.0Hz频偏", 8),
        Byte("TestData9", "136.5Hz频偏", 9),
        Byte("TestData10", "254.1Hz频偏", 10),
    }};

// These are the FM memory table's columns: the number heading, which the FM boxes also use as
// their caption, and the frequency heading.
constexpr std::array<TableColumn, 2> kFmColumns{
    {{msg::FmNumberHeading, false}, {msg::FmFrequencyHeading, true}}};

/// Where a block's rows begin in kTextFields, and how many it has.
struct BlockRows {
    std::size_t First;
    std::size_t Count;
};
// TestData, like any value outside the three named blocks, falls out of the switch to the last
// range, which begins after the message lines and FM memories.
constexpr BlockRows RowsOf(TextBlock block) {
    switch (block) {
        case B::Message:
            return {0, model::kEmbMsgLines};
        case B::FmMemory:
            return {model::kEmbMsgLines, model::kFmMemories};
        case B::TestData:
            break;
    }
    return {model::kEmbMsgLines + model::kFmMemories, static_cast<std::size_t>(kTestDataBoxes)};
}

/// Each block's rows stand together, numbered from the block's first box in order, their places
/// ascending (so a screen lays its boxes out in row order).
constexpr bool TextRowsInOrder() {
    for (TextBlock block : {B::Message, B::FmMemory, B::TestData}) {
        const BlockRows rows = RowsOf(block);
        // FM memories count from 1 and the other blocks from 0, matching the indexes given to Fm,
        // Line and Byte.
        const int first = block == B::FmMemory ? 1 : 0;
        for (std::size_t i = 0; i < rows.Count; ++i) {
            const TextFieldDef& def = kTextFields[rows.First + i];
            if (def.Block != block || def.Index != first + static_cast<int>(i) ||
                def.Place.Part != 0 ||
                (i > 0 && kTextFields[rows.First + i - 1].Place.Order >= def.Place.Order)) {
                return false;
            }
        }
    }
    return true;
}
static_assert(TextRowsInOrder());

// ---- checks over the rows -----------------------------------------------------------------------

template <class Def, std::size_t N>
constexpr bool InFieldOrder(const std::array<Def, N>& rows) {
    // Row i must carry the enum value i, because OptFieldOf and DtmfFieldOf index the arrays by
    // the enum and would return another field's row otherwise.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (static_cast<std::size_t>(rows[i].Field) != i) {
            return false;
        }
    }
    return true;
}
static_assert(InFieldOrder(kOptFields));
static_assert(InFieldOrder(kDtmfFields));

template <class Def, std::size_t N>
constexpr bool NamesAndPlacesUnique(const std::array<Def, N>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (std::size_t j = i + 1; j < rows.size(); ++j) {
            if (rows[i].Name == rows[j].Name) {
                return false;
            }
            // A shared place counts as a clash only when the earlier row of the pair is Offered().
            if (rows[i].Offered() && rows[i].Place.Part == rows[j].Place.Part &&
                rows[i].Place.Order == rows[j].Place.Order) {
                return false;
            }
        }
    }
    return true;
}
static_assert(NamesAndPlacesUnique(kOptFields));
static_assert(NamesAndPlacesUnique(kDtmfFields));

/// No name is given twice within the text blocks, nor to a row of the options or DTMF blocks;
/// within a block no two boxes share a place.
constexpr bool TextNamesAndPlacesUnique() {
    for (std::size_t i = 0; i < kTextFields.size(); ++i) {
        const TextFieldDef& a = kTextFields[i];
        for (std::size_t j = i + 1; j < kTextFields.size(); ++j) {
            const TextFieldDef& b = kTextFields[j];
            // Places are compared by Order alone within a block, since TextRowsInOrder already
            // requires every text row to lie in part 0.
            if (a.Name == b.Name || (a.Block == b.Block && a.Place.Order == b.Place.Order)) {
                return false;
            }
        }
        // Text names must also differ from every option and DTMF name, so a name given to get or
        // set matches a row in at most one table.
        for (const auto& def : kOptFields) {
            if (def.Name == a.Name) {
                return false;
            }
        }
        for (const auto& def : kDtmfFields) {
            if (def.Name == a.Name) {
                return false;
            }
        }
    }
    return true;
}
static_assert(TextNamesAndPlacesUnique());

/// Every numbered control stands for a field whose control is of its kind, and no index or id is
/// given twice.
constexpr bool NumbersUnique() {
    for (std::size_t i = 0; i < kOptNumbers.size(); ++i) {
        const OptControlNumber& a = kOptNumbers[i];
        const K kind = kOptFields[static_cast<std::size_t>(a.Field)].Control;
        // A field without a control cannot be numbered, and only a Text control takes a negative
        // index: PowerOnText's -1, paired with kSavePowerOnText.
        if (kind == K::None || (kind == K::Text) != (a.Index < 0)) {
            return false;
        }
        for (std::size_t j = i + 1; j < kOptNumbers.size(); ++j) {
            const OptControlNumber& b = kOptNumbers[j];
            const K other = kOptFields[static_cast<std::size_t>(b.Field)].Control;
            // Save ids must differ across all kinds, but an index need only differ within its
            // kind: FreStep and VoxToneEnable both use index 0, one as a list and one as a check.
            if (a.Field == b.Field || a.SaveId == b.SaveId ||
                (kind == other && a.Index >= 0 && a.Index == b.Index)) {
                return false;
            }
        }
    }
    return true;
}
static_assert(NumbersUnique());

// One slot more than the values is reserved, for the Off entry that FieldEntries inserts at the
// front of the scannable-channel list.
std::vector<ShownText> NumberEntries(const std::vector<int>& values) {
    std::vector<ShownText> out;
    out.reserve(values.size() + 1);
    for (int n : values) {
        out.push_back(ShownText::Literal(std::to_string(n)));
    }
    return out;
}

// Reads the leading decimal digits of the entry's text. from_chars leaves n at 0 when the text
// does not start with a number, and it never throws.
int NumberOf(const ShownText& entry) {
    int n = 0;
    std::from_chars(entry.Text.data(), entry.Text.data() + entry.Text.size(), n);
    return n;
}

}  // namespace

const std::array<OptFieldDef, kOptFieldCount>& OptFields() {
    return kOptFields;
}

// Indexes directly by the enum, which InFieldOrder makes valid; the value must be below
// kOptFieldCount.
const OptFieldDef& OptFieldOf(OptField field) {
    return kOptFields[static_cast<std::size_t>(field)];
}

// Matches against the Name column, for example "SqlLevel", not against the label.
const OptFieldDef* FindOptField(std::string_view name) {
    return FindByName(kOptFields, name);
}

const std::array<DtmfFieldDef, kDtmfFieldCount>& DtmfFields() {
    return kDtmfFields;
}

const DtmfFieldDef& DtmfFieldOf(DtmfField field) {
    return kDtmfFields[static_cast<std::size_t>(field)];
}

const DtmfFieldDef* FindDtmfField(std::string_view name) {
    return FindByName(kDtmfFields, name);
}

std::span<const OptControlNumber> OptControlNumbers() {
    return kOptNumbers;
}

namespace {

// Does a linear search of kOptNumbers and returns the first match or nullptr. List and check
// indexes overlap, so the kind must match too: list 0 is FreStep, while check 0 is VoxToneEnable.
const OptFieldDef* NumberedField(ControlKind kind, int index) {
    for (const OptControlNumber& number : kOptNumbers) {
        const OptFieldDef& def = OptFieldOf(number.Field);
        if (def.Control == kind && number.Index == index) {
            return &def;
        }
    }
    return nullptr;
}

}  // namespace

// A negative index is turned away before the search. No list row carries index 7, so that index
// also yields nullptr.
const OptFieldDef* OptFieldOfCombo(int index) {
    return index >= 0 ? NumberedField(K::List, index) : nullptr;
}

// Check indexes run 0 to 4, 6 and 7; index 5 yields nullptr.
const OptFieldDef* OptFieldOfCheck(int index) {
    return index >= 0 ? NumberedField(K::Check, index) : nullptr;
}

// Save ids follow the list indexes up to 28, then take their own values. Id 29 gives
// VoxToneEnable, whereas list index 29 is RadioFun, whose save id is 46.
const OptFieldDef* OptFieldOfSaveId(int id) {
    for (const OptControlNumber& number : kOptNumbers) {
        if (number.SaveId == id) {
            return &OptFieldOf(number.Field);
        }
    }
    return nullptr;
}

// Returns -1 for a field with no numbered control, such as FeatSpare or ScanMode's neighbours that
// are kHidden checks without a row here; NumbersUnique ensures a field appears at most once.
int SaveIdOf(OptField field) {
    for (const OptControlNumber& number : kOptNumbers) {
        if (number.Field == field) {
            return number.SaveId;
        }
    }
    return -1;
}

// Slices kTextFields with RowsOf, so the span points into the static table.
std::span<const TextFieldDef> TextFields(TextBlock block) {
    const BlockRows rows = RowsOf(block);
    return std::span<const TextFieldDef>(kTextFields).subspan(rows.First, rows.Count);
}

std::span<const TextFieldDef> AllTextFields() {
    return kTextFields;
}

// Searches all three blocks at once, which works because names do not repeat across them.
const TextFieldDef* FindTextField(std::string_view name) {
    return FindByName(kTextFields, name);
}

// Matches by Index rather than by position in the block, so FM memory n is found with n from 1,
// and index 0 in that block gives nullptr.
const TextFieldDef* TextFieldOf(TextBlock block, int index) {
    for (const TextFieldDef& def : TextFields(block)) {
        if (def.Index == index) {
            return &def;
        }
    }
    return nullptr;
}

std::span<const TableColumn> FmColumns() {
    return kFmColumns;
}

// A zero LabelId selects the caption as written, so test-data boxes show their own text. Otherwise
// the label comes from text, and a numbered box gets a space and its index, so FM memory 5 shows
// the heading text followed by " 5".
std::string TextFieldCaption(const TextFieldDef& def, const std::function<std::string(int)>& text) {
    if (def.LabelId == 0) {
        return std::string(def.Caption);
    }
    std::string caption = text(def.LabelId);
    if (def.Numbered) {
        caption += " " + std::to_string(def.Index);
    }
    return caption;
}

// Reads a box's current text from the radio data; test-data boxes get no text from here.
std::optional<std::string> StoredFieldText(const TextFieldDef& def, const model::RadioData& data) {
    switch (def.Block) {
        case B::Message:
            return data.RadioSetting.EmbMsg.EmbMsgLine[static_cast<std::size_t>(def.Index)].Text();
        case B::FmMemory: {
            const model::RadioFreInfo& memory =
                data.RadioFreList[static_cast<std::size_t>(def.Index - 1)];
            // A nonzero RadioFreMark yields no text. FieldEntries applies the same test to leave
            // that memory out of the RadioCurCh list.
            if (memory.RadioFreMark != 0) {
                return std::nullopt;
            }
            return memory.RadioFre.Text();
        }
        case B::TestData:
            break;
    }
    return std::nullopt;
}

// Codes 0 to 2 are their own positions. Code 3, like any negative code, shows as position 0, and
// codes from 4 up move down one, so the TX power switch code 4 shows at position 3.
int Pf1CodeToPosition(int code) {
    if (code >= 0 && code <= 2) {
        return code;
    }
    return code >= 4 ? code - 1 : 0;
}

// The inverse for positions 0 to 3: position 3 becomes code 4, so code 3 is never written back.
int Pf1PositionToCode(int position) {
    return position <= 2 ? position : position + 1;
}

// Fixed rows build their entries from the row's own list. FmMemories lists the 1-based numbers of
// memories whose mark is 0. Every other source lists channel numbers taken from the used channel
// slots.
std::vector<ShownText> FieldEntries(const EntryList& list, ListSource source,
                                    const model::RadioData& data) {
    if (source == L::Fixed) {
        return BuildEntries(list);
    }
    if (source == L::FmMemories) {
        std::vector<int> memories;
        for (std::size_t i = 0; i < data.RadioFreList.size(); ++i) {
            if (data.RadioFreList[i].RadioFreMark == 0) {
                memories.push_back(static_cast<int>(i + 1));
            }
        }
        return NumberEntries(memories);
    }
    // Clamps ChCount to the number of slots, so a count out of range can neither read past ChList
    // nor go negative.
    const int used = std::clamp<int>(data.ChCount, 0, static_cast<int>(model::kChannelSlots));
    std::vector<int> numbers;
    for (int slot = 0; slot < used; ++slot) {
        const model::ChInfo& ch = data.ChList[static_cast<std::size_t>(slot)];
        // Only channel numbers from 1 to kMaxMemoryChannel count, and the scannable list also
        // drops channels whose ScanSkip is set.
        if (ch.ChNo >= 1 && ch.ChNo <= model::kMaxMemoryChannel &&
            (source == L::MemoryChannels || ch.ScanSkip == 0)) {
            numbers.push_back(ch.ChNo);
        }
    }
    // Sorts by channel number rather than by slot: slots holding channels 5, 2 and 9 list as 2, 5,
    // 9, and if 9 has ScanSkip set, ScannableChannels gives Off, 2, 5.
    std::sort(numbers.begin(), numbers.end());
    std::vector<ShownText> entries = NumberEntries(numbers);
    if (source == L::ScannableChannels) {
        // Off becomes position 0, which the PriorityNumber rule maps to and from a stored 0.
        entries.insert(entries.begin(), ShownText::Message(msg::GridOff));
    }
    return entries;
}

// Turns a stored value into the list position to select, the reverse of StoredValue. The
// Position-like rules go through PositionOrFirst, and the number rules look the value up among the
// entries' texts.
int ShownPosition(ValueRule rule, int value, const std::vector<ShownText>& entries) {
    const int count = static_cast<int>(entries.size());
    switch (rule) {
        case R::Pf1Code:
            return PositionOrFirst(Pf1CodeToPosition(value), count);
        case R::PositionPlusOne:
            return PositionOrFirst(value - 1, count);
        case R::PriorityNumber:
            // A stored 0 selects the Off entry at the front. A negative result from
            // PositionOfNumber is raised to 0, which also shows Off.
            return value == 0 ? 0 : std::max(PositionOfNumber(entries, value), 0);
        case R::EntryNumber:
            // An empty list yields -1, meaning nothing is selected; otherwise a negative lookup
            // falls back to the first entry.
            return count == 0 ? -1 : std::max(PositionOfNumber(entries, value), 0);
        default:
            return PositionOrFirst(value, count);
    }
}

// Turns a selected position back into the value to store. For PriorityNumber (above position 0)
// and EntryNumber, position must index entries, since the value is read from that entry's number
// text.
int StoredValue(ValueRule rule, int position, const std::vector<ShownText>& entries) {
    switch (rule) {
        case R::Pf1Code:
            return Pf1PositionToCode(position);
        case R::PositionPlusOne:
            // FirstDigitDelay's first entry, position 0, is stored as 1.
            return position + 1;
        case R::PriorityNumber:
            return position == 0 ? 0 : NumberOf(entries[static_cast<std::size_t>(position)]);
        case R::EntryNumber:
            return NumberOf(entries[static_cast<std::size_t>(position)]);
        default:
            return position;
    }
}

}  // namespace veloran::features
