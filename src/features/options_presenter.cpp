#include "features/options_presenter.h"

#include <algorithm>
#include <cassert>

#include "channels/key_filter.h"
#include "codec/message_ids.h"
#include "model/document.h"

namespace veloran::features {

namespace {

using F = OptField;
using K = ControlKind;

std::size_t Index(OptField field) {
    return static_cast<std::size_t>(field);
}

}  // namespace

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
    for (const auto& def : OptFields()) {
        ControlState& state = Mutable(def.field);
        state = ControlState{};
        state.entries = FieldEntries(def.list, def.source, *m_data);
        state.visible = def.Offered();
    }
    ApplyModelRules();
    for (const auto& def : OptFields()) {
        ShowField(def);
    }
    ApplyChannelRules();
}

void OptionsPresenter::BuildReferenceLists() {
    for (const auto& def : OptFields()) {
        if (def.source != ListSource::Fixed) {
            Mutable(def.field).entries = FieldEntries(def.list, def.source, *m_data);
        }
    }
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
    SelectAndStore(def.field, ShownPosition(def.rule, Value(def.field), state.entries));
}

void OptionsPresenter::SelectAndStore(OptField field, int position) {
    Mutable(field).selected = position;
    if (position >= 0) {
        Store(field);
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
    Store(field);
}

void OptionsPresenter::SaveOptFeat(int id) {
    if (const OptFieldDef* def = OptFieldOfSaveId(id)) {
        Store(def->field);
    }
}

void OptionsPresenter::Store(OptField field) {
    const OptFieldDef& def = OptFieldOf(field);
    const ControlState& state = State(field);
    switch (def.control) {
        case K::None:
            return;
        case K::Text:
            StorePowerOnText();
            return;
        case K::Check:
            Value(field) = state.checked ? 1 : 0;
            return;
        case K::List:
            break;
    }
    const int p = state.selected;
    if (p < 0 || p >= static_cast<int>(state.entries.size())) {
        return;  // nothing selected: nothing stored
    }
    Value(field) = static_cast<std::int16_t>(StoredValue(def.rule, p, state.entries));
    AfterStore(field);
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
    for (const auto& def : OptFields()) {
        if (def.source != ListSource::Fixed) {
            ShowField(def);
        }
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
        Store(F::PowerOnText);
        return KeyAction::Changed;
    }
    const auto c = FilterFeatureChar(FeatureKeys::PowerOnText, key);
    if (!c) {
        return KeyAction::Discarded;
    }
    text = std::string(1, *c);
    Store(F::PowerOnText);
    m_powerOnFocus = box + 1;  // 12: the control after the boxes
    return KeyAction::NextControl;
}

void OptionsPresenter::SetPowerOnBox(int box, std::string_view text) {
    if (box < 0 || box >= kPowerOnBoxes) {
        return;
    }
    m_powerOn[static_cast<std::size_t>(box)] = FilterFeatureText(text, 1, FeatureKeys::PowerOnText);
    Store(F::PowerOnText);
}

}  // namespace veloran::features
