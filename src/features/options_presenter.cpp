/*
 * Drives the optional features screen without its widget. Each field's ControlState in m_states
 * mirrors an int16_t member of the OptFeature block, reached through m_data, and Store writes a
 * control back into that member. Open builds every list from the field schema, applies the model
 * rules, shows each field (storing list selections back) and then applies the channel rules.
 * ReshowByCh repeats that for the lists that are not Fixed. Screen mode opens on the image and
 * registers ReshowByCh on the channel context until destruction, while Inspect mode and Reload
 * open on a copy. The power-on text is held as twelve one-character boxes and stored as one
 * string.
 */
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

// OptField values index m_states directly, so each field's enum value must lie below
// kOptFieldCount.
std::size_t Index(OptField field) {
    return static_cast<std::size_t>(field);
}

}  // namespace

// ---- opening ------------------------------------------------------------------------------------

OptionsPresenter::OptionsPresenter(channels::ChannelContext& ctx, std::string curModel,
                                   OpenMode mode)
    : m_ctx(ctx), m_curModel(std::move(curModel)), m_mode(mode), m_data(ctx.Data) {
    // Inspect works the opening out on a copy and registers nothing. Screen opens on the image
    // itself, so its store-backs (out-of-range list values becoming entry 0) change the document.
    if (m_mode == OpenMode::Inspect) {
        OpenOnCopy();
    } else {
        Open();
        // The hook captures this, so the destructor clears it in Screen mode; a channel or FM
        // change made elsewhere then re-selects this screen's reference lists.
        m_ctx.OpenFeatureScreen = [this] { ReshowByCh(); };
    }
}

void OptionsPresenter::OpenOnCopy() {
    // The opening's store-backs go to a copy; afterwards commands store into the image.
    auto scratch = std::make_unique<model::RadioData>(*m_ctx.Data);
    // m_data points at the scratch copy only while Open runs. It must be reset before scratch is
    // destroyed at the end of this function, or later commands would write through a dangling
    // pointer.
    m_data = scratch.get();
    Open();
    m_data = m_ctx.Data;
}

void OptionsPresenter::Reload(std::string curModel) {
    m_curModel = std::move(curModel);
    // The typing focus from before the replaced image no longer applies. Reopening on a copy shows
    // the new image without writing any normalised selection back.
    m_powerOnFocus = -1;
    OpenOnCopy();
}

OptionsPresenter::~OptionsPresenter() {
    if (m_mode == OpenMode::Screen) {
        m_ctx.OpenFeatureScreen = nullptr;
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

// Only Check and List fields reach here, because ShowField and Store return before calling it for
// None and Text; the assert catches a schema entry with a null Member.
std::int16_t& OptionsPresenter::Value(OptField field) {
    const auto member = OptFieldOf(field).Member;
    assert(member != nullptr);
    return m_data->RadioSetting.OptFeature.*member;
}

// Order matters. Entries and visibility are reset first. The model rules run before ShowField so
// that the forced ZT515G values are the ones shown. The channel rules come last because they read
// the UhfCurCh and RadioCurCh selections that ShowField has just set.
void OptionsPresenter::Open() {
    for (const auto& def : OptFields()) {
        ControlState& state = Mutable(def.Field);
        state = ControlState{};
        state.Entries = FieldEntries(def.List, def.Source, *m_data);
        state.Visible = def.Offered();
    }
    ApplyModelRules();
    for (const auto& def : OptFields()) {
        ShowField(def);
    }
    ApplyChannelRules();
}

void OptionsPresenter::BuildReferenceLists() {
    for (const auto& def : OptFields()) {
        if (def.Source != ListSource::Fixed) {
            Mutable(def.Field).Entries = FieldEntries(def.List, def.Source, *m_data);
        }
    }
}

void OptionsPresenter::ApplyModelRules() {
    // For the ZT515G, Pf1Long and Pf1Short are forced to 1 and 4 and locked under "CurModel" while
    // AlarmKey is enabled; for any other model the two Pf1 lists are editable and AlarmKey is the
    // locked one.
    const bool g = m_curModel == model::kModelZT515G;
    if (g) {
        Value(F::Pf1Long) = 1;
        Value(F::Pf1Short) = 4;
    }
    for (OptField pf : {F::Pf1Long, F::Pf1Short}) {
        Mutable(pf).Enabled = !g;
        Mutable(pf).DependsOn = g ? "CurModel" : "";
    }
    Mutable(F::AlarmKey).Enabled = g;
    Mutable(F::AlarmKey).DependsOn = g ? "" : "CurModel";
}

void OptionsPresenter::ShowField(const OptFieldDef& def) {
    ControlState& state = Mutable(def.Field);
    switch (def.Control) {
        case K::None:
            return;
        case K::Check:
            // Only a stored 1 shows as checked, so any other value, 2 for example, shows unchecked
            // and is stored as 0 on the next click.
            state.Checked = Value(def.Field) == 1;
            return;
        case K::Text: {
            const std::string text = m_data->RadioSetting.OptFeature.PowerOnText.Text();
            for (std::size_t i = 0; i < m_powerOn.size(); ++i) {
                // A text shorter than twelve pads with spaces, and a space shows as an empty box;
                // "AB" gives boxes "A", "B" and ten empty ones.
                const char c = i < text.size() ? text[i] : ' ';
                m_powerOn[i] = c == ' ' ? std::string() : std::string(1, c);
            }
            return;
        }
        case K::List:
            break;
    }
    // ShownPosition maps the stored value to an entry, and SelectAndStore writes that entry's
    // value back, which is how an opening normalises the image.
    SelectAndStore(def.Field, ShownPosition(def.Rule, Value(def.Field), state.Entries));
}

void OptionsPresenter::SelectAndStore(OptField field, int position) {
    Mutable(field).Selected = position;
    // A position of -1 only clears the selection, and the stored value is left as it was.
    if (position >= 0) {
        Store(field);
    }
}

// ---- storing ------------------------------------------------------------------------------------

void OptionsPresenter::ChooseEntry(OptField field, int position) {
    const OptFieldDef& def = OptFieldOf(field);
    const ControlState& state = State(field);
    // These are the same guards the widget shows, so a locked, hidden or out-of-range choice never
    // reaches the image.
    if (def.Control != K::List || !state.Enabled || !state.Visible || position < 0 ||
        position >= static_cast<int>(state.Entries.size())) {
        return;
    }
    SelectAndStore(field, position);
}

void OptionsPresenter::ClickCheck(OptField field, bool checked) {
    const OptFieldDef& def = OptFieldOf(field);
    ControlState& state = Mutable(field);
    if (def.Control != K::Check || !state.Enabled || !state.Visible) {
        return;
    }
    state.Checked = checked;
    Store(field);
}

void OptionsPresenter::SaveOptFeat(int id) {
    // An id with no field gives a null pointer and changes nothing.
    if (const OptFieldDef* def = OptFieldOfSaveId(id)) {
        Store(def->Field);
    }
}

void OptionsPresenter::Store(OptField field) {
    const OptFieldDef& def = OptFieldOf(field);
    const ControlState& state = State(field);
    switch (def.Control) {
        case K::None:
            return;
        case K::Text:
            StorePowerOnText();
            return;
        case K::Check:
            Value(field) = state.Checked ? 1 : 0;
            return;
        case K::List:
            break;
    }
    const int p = state.Selected;
    // A selection outside the entries stores nothing and skips AfterStore, so its dependencies are
    // not touched either.
    if (p < 0 || p >= static_cast<int>(state.Entries.size())) {
        return;  // nothing selected: nothing stored
    }
    Value(field) = static_cast<std::int16_t>(StoredValue(def.Rule, p, state.Entries));
    AfterStore(field);
}

void OptionsPresenter::AfterStore(OptField field) {
    // ChDisplayMode is the only field that drives others when it is stored.
    if (field != F::ChDisplayMode) {
        return;
    }
    ControlState& option = Mutable(F::DisplayModeOption);
    // With entry 1 chosen, WorkMode is forced to entry 1 and DisplayModeOption is shown with its
    // stored value. With any other entry, the option is reset to entry 0 and hidden under
    // "ChDisplayMode".
    if (State(F::ChDisplayMode).Selected == 1) {
        SelectAndStore(F::WorkMode, 1);
        option.Visible = true;
        option.DependsOn = "";
        SelectAndStore(
            F::DisplayModeOption,
            PositionOrFirst(Value(F::DisplayModeOption), static_cast<int>(option.Entries.size())));
    } else {
        SelectAndStore(F::DisplayModeOption, 0);
        option.Visible = false;
        option.DependsOn = "ChDisplayMode";
    }
    UpdateWorkModeLock();
}

void OptionsPresenter::UpdateWorkModeLock() {
    ControlState& workMode = Mutable(F::WorkMode);
    // The missing channel takes precedence: with no memory channel the lock names "ChList" even
    // when ChDisplayMode is also 1.
    if (State(F::UhfCurCh).Selected < 0) {
        workMode.Enabled = false;
        workMode.DependsOn = "ChList";
    } else if (State(F::ChDisplayMode).Selected == 1) {
        workMode.Enabled = false;
        workMode.DependsOn = "ChDisplayMode";
    } else {
        workMode.Enabled = true;
        workMode.DependsOn = "";
    }
}

void OptionsPresenter::ApplyChannelRules() {
    ControlState& uhf = Mutable(F::UhfCurCh);
    // With no current memory channel, WorkMode is stored as entry 0 before it is locked. The FM
    // block below does the same for RadioWorkMode when no FM memory is in use.
    if (uhf.Selected < 0) {
        SelectAndStore(F::WorkMode, 0);
    }
    uhf.Enabled = uhf.Selected >= 0;
    uhf.DependsOn = uhf.Enabled ? "" : "ChList";
    UpdateWorkModeLock();

    ControlState& radio = Mutable(F::RadioCurCh);
    ControlState& radioMode = Mutable(F::RadioWorkMode);
    if (radio.Selected < 0) {
        SelectAndStore(F::RadioWorkMode, 0);
    }
    // The current FM memory list and the FM work mode list lock and unlock together, both under
    // "RadioFreList".
    radio.Enabled = radioMode.Enabled = radio.Selected >= 0;
    radio.DependsOn = radioMode.DependsOn = radio.Enabled ? "" : "RadioFreList";
}

void OptionsPresenter::ReshowByCh() {
    BuildReferenceLists();
    // Fixed lists keep their selection, and only the channel and FM memory lists are rebuilt,
    // re-selected and stored back.
    for (const auto& def : OptFields()) {
        if (def.Source != ListSource::Fixed) {
            ShowField(def);
        }
    }
    ApplyChannelRules();
}

// ---- power-on text ------------------------------------------------------------------------------

void OptionsPresenter::StorePowerOnText() {
    std::string text;
    for (const auto& box : m_powerOn) {
        // An empty box is written as a space, so the text passed to Set always has twelve
        // characters, and ShowField turns each space back into an empty box.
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
        // Enter only moves the focus, and nothing is stored.
        m_powerOnFocus = box + 1;
        return KeyAction::NextControl;
    }
    if (key == channels::kKeyBackspace) {
        // Backspace on an empty box is refused without storing, so the document is not touched.
        if (text.empty()) {
            return KeyAction::Discarded;
        }
        text.clear();
        Store(F::PowerOnText);
        return KeyAction::Changed;
    }
    // A character the filter refuses leaves the box and the image as they were.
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
    // Only the first accepted character is kept. The text is stored even when the box ends up
    // empty, which clears that position to a space.
    m_powerOn[static_cast<std::size_t>(box)] = FilterFeatureText(text, 1, FeatureKeys::PowerOnText);
    Store(F::PowerOnText);
}

}  // namespace veloran::features
