#include "features/options_presenter.h"

#include <algorithm>
#include <cassert>
#include <charconv>

#include "channels/key_filter.h"
#include "codec/message_ids.h"
#include "model/document.h"

namespace veloran::features {

namespace {

using model::OptFeature;
using F = OptField;
using K = ControlKind;
using S = OptStore;

// List entries in stored order.
constexpr std::array<std::string_view, 9> kFreStep{"5K",  "6.25K", "10K", "12.5K", "15K",
                                                   "20K", "25K",   "30K", "50K"};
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
constexpr std::array<int, 1> kOff{msg::OptOff};
constexpr std::array<int, 3> kScanPause{msg::OptScanPause5, msg::OptScanPause10,
                                        msg::OptScanPause15};
constexpr std::array<int, 4> kPf1{msg::OptPf1Off, msg::OptPf1Monitor, msg::OptPf1Scan,
                                  msg::OptTxPowerSwitch};
constexpr std::array<int, 2> kPf2{msg::OptPf2Monitor, msg::OptPf2Scan};
constexpr std::array<int, 2> kDisplayModeOption{msg::OptChannelNumberPlusFrequency,
                                                msg::OptChannelNumberPlusName};

constexpr EntryList Messages(std::span<const int> ids) {
    return EntryList{ids, {}, {}};
}
constexpr EntryList Numbers(int count, int start, int step = 1) {
    return EntryList{{}, {}, NumberRun{count, start * 10, step * 10, false, {}}};
}
constexpr EntryList OffThenNumbers(int count, int start, int step) {
    return EntryList{kOff, {}, NumberRun{count, start * 10, step * 10, false, {}}};
}

constexpr EntryList kNoList{};

// clang-format off
constexpr std::array<OptFieldDef, kOptFieldCount> kFields{{
    {F::FreStep,           "FreStep",           msg::OptFrequencyStep, K::List,  0,  0,  EntryList{{}, kFreStep, {}}, S::Position,       true,  &OptFeature::FreStep},
    {F::SqlLevel,          "SqlLevel",          msg::OptSquelchLevel, K::List,  1,  1,  Numbers(10, 0),          S::Position,       true,  &OptFeature::SqlLevel},
    {F::PriorityCh,        "PriorityCh",        msg::OptPriorityChannel, K::List,  2,  2,  kNoList,                 S::PriorityNumber, true,  &OptFeature::PriorityCh},
    {F::ChDisplayMode,     "ChDisplayMode",     msg::OptChannelDisplayMode, K::List,  3,  3,  Messages(kDisplayMode),  S::Position,       true,  &OptFeature::ChDisplayMode},
    {F::ScreenColor,       "ScreenColor",       msg::OptScreenColor, K::List,  4,  4,  Messages(kScreenColor),  S::Position,       true,  &OptFeature::ScreenColor},
    {F::Backlight,         "Backlight",         msg::OptBacklight, K::List,  5,  5,  Messages(kBacklight),    S::Position,       true,  &OptFeature::Backlight},
    {F::BatterySave,       "BatterySave",       msg::OptBatterySave, K::List,  6,  6,  Messages(kBatterySave),  S::Position,       true,  &OptFeature::BatterySave},
    {F::TailElimMode,      "TailElimMode",      msg::OptCtcssTailElimination, K::List,  8,  8,  Messages(kTailElim),     S::Position,       true,  &OptFeature::TailElimMode},
    {F::VoicePrompt,       "VoicePrompt",       msg::OptVoicePrompt, K::List,  9,  9,  Messages(kVoicePrompt),  S::Position,       true,  &OptFeature::VoicePrompt},
    {F::KeyBeep,           "KeyBeep",           msg::OptKeyBeep, K::List,  10, 10, Messages(kOffOn),        S::Position,       true,  &OptFeature::KeyBeep},
    {F::BeepVolume,        "BeepVolume",        msg::OptBeepVolume, K::List,  11, 11, Numbers(5, 1),           S::Position,       true,  &OptFeature::BeepVolume},
    {F::FeatSpare,         "FeatSpare",         0,     K::None,  -1, -1, kNoList,                 S::Other,          false, &OptFeature::FeatSpare},
    {F::VoxToneEnable,     "VoxToneEnable",     msg::OptVoxTone, K::Check, 0,  29, kNoList,                 S::Other,          true,  &OptFeature::VoxToneEnable},
    {F::PowerOnDisplay,    "PowerOnDisplay",    msg::OptPowerOnDisplay, K::List,  12, 12, Messages(kPowerOnDisplay), S::Position,     true,  &OptFeature::PowerOnDisplay},
    {F::WireClone,         "WireClone",         msg::OptWiredClone, K::Check, 1,  30, kNoList,                 S::Other,          false, &OptFeature::WireClone},
    {F::FactoryTestMode,   "FactoryTestMode",   msg::OptFactoryTestMode, K::Check, 2,  31, kNoList,                 S::Other,          false, &OptFeature::FactoryTestMode},
    {F::WhisperFun,        "WhisperFun",        msg::OptWhisperFunction, K::Check, 3,  32, kNoList,                 S::Other,          false, &OptFeature::WhisperFun},
    {F::NoSignalTailElim,  "NoSignalTailElim",  msg::OptTailEliminationWithoutSignaling, K::Check, 4,  33, kNoList,                 S::Other,          true,  &OptFeature::NoSignalTailElim},
    {F::WorkMode,          "WorkMode",          msg::OptWorkMode, K::List,  13, 13, Messages(kWorkMode),     S::Position,       true,  &OptFeature::WorkMode},
    {F::RadioWorkMode,     "RadioWorkMode",     msg::OptFmRadioWorkMode, K::List,  14, 14, Messages(kRadioWorkMode), S::Position,      true,  &OptFeature::RadioWorkMode},
    {F::ScanMode,          "ScanMode",          msg::OptScanMode, K::List,  15, 15, Messages(kScanMode),     S::Position,       false, &OptFeature::ScanMode},
    {F::RadioFun,          "RadioFun",          msg::OptFmRadio, K::List,  29, 46, Messages(kOffOn),        S::Position,       true,  &OptFeature::RadioFun},
    {F::RevFreSet,         "RevFreSet",         msg::OptReverseFrequencySetting, K::List,  16, 16, Messages(kRevFreSet),    S::Position,       true,  &OptFeature::RevFreSet},
    {F::UhfCurCh,          "UhfCurCh",          msg::OptCurrentWorkChannel, K::List,  17, 17, kNoList,                 S::ChannelNumber,  true,  &OptFeature::UhfCurCh},
    {F::RadioCurCh,        "RadioCurCh",        msg::OptCurrentFmRadioChannel, K::List,  18, 18, kNoList,                 S::FmNumber,       true,  &OptFeature::RadioCurCh},
    {F::Tot,               "Tot",               msg::OptTimeOutTimer, K::List,  19, 19, OffThenNumbers(16, 15, 15), S::Position,    true,  &OptFeature::Tot},
    {F::ScanPauseTime,     "ScanPauseTime",     msg::OptScanPauseTime, K::List,  20, 20, Messages(kScanPause),    S::Position,       true,  &OptFeature::ScanPauseTime},
    {F::TotPreAlert,       "TotPreAlert",       msg::OptTotPreAlert, K::List,  21, 21, OffThenNumbers(10, 1, 1), S::Position,      true,  &OptFeature::TotPreAlert},
    {F::TotRekey,          "TotRekey",          msg::OptTotRekeyTime, K::List,  22, 22, Numbers(61, 0),          S::Position,       true,  &OptFeature::TotRekey},
    {F::TotReset,          "TotReset",          msg::OptTotResetTime, K::List,  23, 23, Numbers(31, 0),          S::Position,       true,  &OptFeature::TotReset},
    {F::Pf1Long,           "Pf1Long",           msg::OptPf1LongPress, K::List,  26, 26, Messages(kPf1),          S::Pf1Code,        true,  &OptFeature::Pf1Long},
    {F::Pf1Short,          "Pf1Short",          msg::OptPf1ShortPress, K::List,  27, 27, Messages(kPf1),          S::Pf1Code,        true,  &OptFeature::Pf1Short},
    {F::VoxLevel,          "VoxLevel",          msg::OptVoxLevel, K::List,  24, 24, OffThenNumbers(3, 1, 1), S::Position,       true,  &OptFeature::VoxLevel},
    {F::VoxDelay,          "VoxDelay",          msg::OptVoxDelay, K::List,  25, 25, EntryList{{}, {}, NumberRun{10, 5, 5, true, {}}}, S::Position, true, &OptFeature::VoxDelay},
    {F::Pf2Key,            "Pf2Key",            msg::OptPf2Key, K::List,  28, 28, Messages(kPf2),          S::Position,       true,  &OptFeature::Pf2Key},
    {F::InitOperation,     "InitOperation",     msg::OptAllowInitialization, K::Check, 6,  35, kNoList,                 S::Other,          false, &OptFeature::InitOperation},
    {F::PowerOnText,       "PowerOnText",       msg::OptPowerOnMessage, K::Text,  -1, 40, kNoList,                 S::Other,          true,  nullptr},
    {F::DisplayModeOption, "DisplayModeOption", 0,     K::List,  30, 47, Messages(kDisplayModeOption), S::Position,  true,  &OptFeature::DisplayModeOption},
    {F::AlarmKey,          "AlarmKey",          msg::OptAlarmKey, K::Check, 7,  36, kNoList,                 S::Other,          true,  &OptFeature::AlarmKey},
}};
// clang-format on

constexpr bool TableInBlockOrder() {
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        if (static_cast<std::size_t>(kFields[i].field) != i) {
            return false;
        }
    }
    return true;
}
static_assert(TableInBlockOrder());

constexpr bool ControlsUnique() {
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        for (std::size_t j = i + 1; j < kFields.size(); ++j) {
            const auto& a = kFields[i];
            const auto& b = kFields[j];
            if (a.saveId >= 0 && a.saveId == b.saveId) {
                return false;
            }
            if (a.control == b.control && a.controlIndex >= 0 && a.controlIndex == b.controlIndex) {
                return false;
            }
        }
    }
    return true;
}
static_assert(ControlsUnique());

std::size_t Index(OptField field) {
    return static_cast<std::size_t>(field);
}

int NumberOf(const ShownText& entry) {
    int n = 0;
    std::from_chars(entry.text.data(), entry.text.data() + entry.text.size(), n);
    return n;
}

}  // namespace

const std::array<OptFieldDef, kOptFieldCount>& OptFields() {
    return kFields;
}

const OptFieldDef& OptFieldOf(OptField field) {
    return kFields[Index(field)];
}

const OptFieldDef* FindOptField(std::string_view name) {
    return FindByName(kFields, name);
}

const OptFieldDef* OptFieldOfCombo(int index) {
    for (const auto& def : kFields) {
        if (def.control == K::List && def.controlIndex == index) {
            return &def;
        }
    }
    return nullptr;
}

const OptFieldDef* OptFieldOfCheck(int index) {
    for (const auto& def : kFields) {
        if (def.control == K::Check && def.controlIndex == index) {
            return &def;
        }
    }
    return nullptr;
}

const OptFieldDef* OptFieldOfSaveId(int id) {
    for (const auto& def : kFields) {
        if (def.saveId >= 0 && def.saveId == id) {
            return &def;
        }
    }
    return nullptr;
}

int Pf1CodeToPosition(int code) {
    if (code >= 0 && code <= 2) {
        return code;
    }
    return code >= 4 ? code - 1 : 0;
}

int Pf1PositionToCode(int position) {
    return position <= 2 ? position : position + 1;
}

// ---- opening
// -------------------------------------------------------------------------------------

OptionsPresenter::OptionsPresenter(channels::ChannelContext& ctx, std::string curModel,
                                   OpenMode mode)
    : m_ctx(ctx), m_curModel(std::move(curModel)), m_mode(mode), m_data(ctx.data) {
    if (m_mode == OpenMode::Inspect) {
        OpenOnCopy();
    } else {
        Open();
        m_ctx.openFeatureScreen = [this] { ReshowByCh(); };
    }
}

void OptionsPresenter::OpenOnCopy() {
    // The opening's store-backs go to a copy; afterwards commands store into the image.
    auto scratch = std::make_unique<model::RadioData>(*m_ctx.data);
    m_data = scratch.get();
    Open();
    m_data = m_ctx.data;
}

void OptionsPresenter::Reload(std::string curModel) {
    m_curModel = std::move(curModel);
    m_powerOnFocus = -1;
    OpenOnCopy();
}

OptionsPresenter::~OptionsPresenter() {
    if (m_mode == OpenMode::Screen) {
        m_ctx.openFeatureScreen = nullptr;
    }
}

const ControlState& OptionsPresenter::State(OptField field) const {
    return m_states[Index(field)];
}

ControlState& OptionsPresenter::Mutable(OptField field) {
    return m_states[Index(field)];
}

const std::string& OptionsPresenter::PowerOnBox(int box) const {
    static const std::string kNone;
    return box >= 0 && box < kPowerOnBoxes ? m_powerOn[static_cast<std::size_t>(box)] : kNone;
}

std::int16_t& OptionsPresenter::Value(OptField field) {
    const auto member = OptFieldOf(field).member;
    assert(member != nullptr);
    return m_data->RadioSetting.OptFeature.*member;
}

void OptionsPresenter::Open() {
    for (const auto& def : kFields) {
        ControlState& state = Mutable(def.field);
        state = ControlState{};
        state.entries = BuildEntries(def.list);
        state.visible = def.offered;
    }
    BuildReferenceLists();
    ApplyModelRules();
    for (const auto& def : kFields) {
        ShowField(def);
    }
    ApplyChannelRules();
}

void OptionsPresenter::BuildReferenceLists() {
    const model::RadioData& data = *m_data;
    const int used = std::clamp<int>(data.ChCount, 0, static_cast<int>(model::kChannelSlots));
    std::vector<int> all;
    std::vector<int> scannable;
    for (int slot = 0; slot < used; ++slot) {
        const model::ChInfo& ch = data.ChList[static_cast<std::size_t>(slot)];
        if (ch.ChNo >= 1 && ch.ChNo <= model::kMaxMemoryChannel) {
            all.push_back(ch.ChNo);
            if (ch.ScanSkip == 0) {
                scannable.push_back(ch.ChNo);
            }
        }
    }
    std::sort(all.begin(), all.end());
    std::sort(scannable.begin(), scannable.end());

    auto numbers = [](const std::vector<int>& values) {
        std::vector<ShownText> out;
        out.reserve(values.size() + 1);
        for (int n : values) {
            out.push_back(ShownText::Literal(std::to_string(n)));
        }
        return out;
    };
    ControlState& priority = Mutable(F::PriorityCh);
    priority.entries = numbers(scannable);
    priority.entries.insert(priority.entries.begin(), ShownText::Message(msg::GridOff));
    Mutable(F::UhfCurCh).entries = numbers(all);

    std::vector<int> memories;
    for (std::size_t i = 0; i < data.RadioFreList.size(); ++i) {
        if (data.RadioFreList[i].RadioFreMark == 0) {
            memories.push_back(static_cast<int>(i + 1));
        }
    }
    Mutable(F::RadioCurCh).entries = numbers(memories);
}

void OptionsPresenter::ApplyModelRules() {
    const bool g = m_curModel == model::kModelZT515G;
    if (g) {
        Value(F::Pf1Long) = 1;
        Value(F::Pf1Short) = 4;
    }
    for (OptField pf : {F::Pf1Long, F::Pf1Short}) {
        Mutable(pf).enabled = !g;
        Mutable(pf).dependsOn = g ? "CurModel" : "";
    }
    Mutable(F::AlarmKey).enabled = g;
    Mutable(F::AlarmKey).dependsOn = g ? "" : "CurModel";
}

void OptionsPresenter::ShowField(const OptFieldDef& def) {
    ControlState& state = Mutable(def.field);
    const int count = static_cast<int>(state.entries.size());
    switch (def.control) {
        case K::None:
            return;
        case K::Check:
            state.checked = Value(def.field) == 1;
            return;
        case K::Text: {
            const std::string text = m_data->RadioSetting.OptFeature.PowerOnText.Text();
            for (std::size_t i = 0; i < m_powerOn.size(); ++i) {
                const char c = i < text.size() ? text[i] : ' ';
                m_powerOn[i] = c == ' ' ? std::string() : std::string(1, c);
            }
            return;
        }
        case K::List:
            break;
    }
    const int value = Value(def.field);
    int position = -1;
    switch (def.store) {
        case S::Pf1Code:
            position = PositionOrFirst(Pf1CodeToPosition(value), count);
            break;
        case S::PriorityNumber:
            position = value == 0 ? 0 : std::max(PositionOfNumber(state.entries, value), 0);
            break;
        case S::ChannelNumber:
        case S::FmNumber:
            position = count == 0 ? -1 : std::max(PositionOfNumber(state.entries, value), 0);
            break;
        default:
            position = PositionOrFirst(value, count);
            break;
    }
    SelectAndStore(def.field, position);
}

void OptionsPresenter::SelectAndStore(OptField field, int position) {
    Mutable(field).selected = position;
    if (position >= 0) {
        SaveOptFeat(OptFieldOf(field).saveId);
    }
}

// ---- storing
// -------------------------------------------------------------------------------------

void OptionsPresenter::ChooseEntry(OptField field, int position) {
    const OptFieldDef& def = OptFieldOf(field);
    const ControlState& state = State(field);
    if (def.control != K::List || !state.enabled || !state.visible || position < 0 ||
        position >= static_cast<int>(state.entries.size())) {
        return;
    }
    SelectAndStore(field, position);
}

void OptionsPresenter::ClickCheck(OptField field, bool checked) {
    const OptFieldDef& def = OptFieldOf(field);
    ControlState& state = Mutable(field);
    if (def.control != K::Check || !state.enabled || !state.visible) {
        return;
    }
    state.checked = checked;
    SaveOptFeat(def.saveId);
}

void OptionsPresenter::SaveOptFeat(int id) {
    const OptFieldDef* def = OptFieldOfSaveId(id);
    if (!def) {
        return;
    }
    const ControlState& state = State(def->field);
    if (def->control == K::Text) {
        StorePowerOnText();
        return;
    }
    if (def->control == K::Check) {
        Value(def->field) = state.checked ? 1 : 0;
        return;
    }
    const int p = state.selected;
    if (p < 0 || p >= static_cast<int>(state.entries.size())) {
        return;  // nothing selected: nothing stored
    }
    int value = p;
    switch (def->store) {
        case S::Pf1Code:
            value = Pf1PositionToCode(p);
            break;
        case S::PriorityNumber:
            value = p == 0 ? 0 : NumberOf(state.entries[static_cast<std::size_t>(p)]);
            break;
        case S::ChannelNumber:
        case S::FmNumber:
            value = NumberOf(state.entries[static_cast<std::size_t>(p)]);
            break;
        default:
            break;
    }
    Value(def->field) = static_cast<std::int16_t>(value);
    AfterStore(def->field);
}

void OptionsPresenter::AfterStore(OptField field) {
    if (field != F::ChDisplayMode) {
        return;
    }
    ControlState& option = Mutable(F::DisplayModeOption);
    if (State(F::ChDisplayMode).selected == 1) {
        SelectAndStore(F::WorkMode, 1);
        option.visible = true;
        option.dependsOn = "";
        SelectAndStore(
            F::DisplayModeOption,
            PositionOrFirst(Value(F::DisplayModeOption), static_cast<int>(option.entries.size())));
    } else {
        SelectAndStore(F::DisplayModeOption, 0);
        option.visible = false;
        option.dependsOn = "ChDisplayMode";
    }
    UpdateWorkModeLock();
}

void OptionsPresenter::UpdateWorkModeLock() {
    ControlState& workMode = Mutable(F::WorkMode);
    if (State(F::UhfCurCh).selected < 0) {
        workMode.enabled = false;
        workMode.dependsOn = "ChList";
    } else if (State(F::ChDisplayMode).selected == 1) {
        workMode.enabled = false;
        workMode.dependsOn = "ChDisplayMode";
    } else {
        workMode.enabled = true;
        workMode.dependsOn = "";
    }
}

void OptionsPresenter::ApplyChannelRules() {
    ControlState& uhf = Mutable(F::UhfCurCh);
    if (uhf.selected < 0) {
        SelectAndStore(F::WorkMode, 0);
    }
    uhf.enabled = uhf.selected >= 0;
    uhf.dependsOn = uhf.enabled ? "" : "ChList";
    UpdateWorkModeLock();

    ControlState& radio = Mutable(F::RadioCurCh);
    ControlState& radioMode = Mutable(F::RadioWorkMode);
    if (radio.selected < 0) {
        SelectAndStore(F::RadioWorkMode, 0);
    }
    radio.enabled = radioMode.enabled = radio.selected >= 0;
    radio.dependsOn = radioMode.dependsOn = radio.enabled ? "" : "RadioFreList";
}

void OptionsPresenter::ReshowByCh() {
    BuildReferenceLists();
    for (OptField field : {F::PriorityCh, F::UhfCurCh, F::RadioCurCh}) {
        ShowField(OptFieldOf(field));
    }
    ApplyChannelRules();
}

// ---- power-on text
// -------------------------------------------------------------------------------

void OptionsPresenter::StorePowerOnText() {
    std::string text;
    for (const auto& box : m_powerOn) {
        text += box.empty() ? ' ' : box[0];
    }
    m_data->RadioSetting.OptFeature.PowerOnText.Set(text);
}

KeyAction OptionsPresenter::PowerOnKey(int box, char32_t key) {
    if (box < 0 || box >= kPowerOnBoxes) {
        return KeyAction::Discarded;
    }
    std::string& text = m_powerOn[static_cast<std::size_t>(box)];
    if (key == channels::kKeyEnter) {
        m_powerOnFocus = box + 1;
        return KeyAction::NextControl;
    }
    if (key == channels::kKeyBackspace) {
        if (text.empty()) {
            return KeyAction::Discarded;
        }
        text.clear();
        SaveOptFeat(kSavePowerOnText);
        return KeyAction::Changed;
    }
    const auto c = FilterFeatureChar(FeatureKeys::PowerOnText, key);
    if (!c) {
        return KeyAction::Discarded;
    }
    text = std::string(1, *c);
    SaveOptFeat(kSavePowerOnText);
    m_powerOnFocus = box + 1;  // 12: the control after the boxes
    return KeyAction::NextControl;
}

void OptionsPresenter::SetPowerOnBox(int box, std::string_view text) {
    if (box < 0 || box >= kPowerOnBoxes) {
        return;
    }
    m_powerOn[static_cast<std::size_t>(box)] = FilterFeatureText(text, 1, FeatureKeys::PowerOnText);
    SaveOptFeat(kSavePowerOnText);
}

}  // namespace veloran::features
