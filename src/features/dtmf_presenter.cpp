/*
 * Drives the DTMF screen's state from the image. Open builds each field's ControlState from the
 * DtmfFields schema, stores the shown selection back, loads the twenty code texts, and then works
 * out the enabled dependencies once. Inspect openings and Reload run Open against a temporary
 * copy, so the store-backs land there and the image is left as it was. Each widget command checks
 * the control's kind, visibility and enabled state, updates the state and calls Store, which
 * writes the value through the schema's member pointer. Storing DtmfSignal refreshes IdCodeLen,
 * and storing a memory box notifies the auto-dial memory views.
 */
#include "features/dtmf_presenter.h"

#include <cassert>
#include <memory>

#include "channels/key_filter.h"
#include "codec/message_ids.h"

namespace veloran::features {

namespace {

using D = DtmfField;
using K = ControlKind;

// Names of boxes 0..3, in the same order as the switch in DtmfCodeRecord.
constexpr std::array<std::string_view, 4> kNamedCodes{"PttIdBot", "PttIdEot", "StunCode",
                                                      "KillCode"};

std::size_t Index(DtmfField field) {
    return static_cast<std::size_t>(field);
}

bool ValidBox(int box) {
    return box >= 0 && box < kDtmfCodeBoxes;
}

}  // namespace

// Boxes 0..3 take their label from consecutive messages: boxes 0 and 1 (the PTT ID codes) are on
// page 0 and boxes 2 and 3 (stun, kill) are on page 1. Box 4 becomes "DtmfMem1" with the label "1"
// on page 2.
DtmfCodeDef DtmfCodeOf(int box) {
    if (box >= 0 && box < kDtmfFirstMemoryBox) {
        return {std::string(kNamedCodes[static_cast<std::size_t>(box)]),
                ShownText::Message(msg::DtmfPttIdBot + box), box < 2 ? 0 : 1};
    }
    const int memory = box - kDtmfFirstMemoryBox + 1;
    return {"DtmfMem" + std::to_string(memory), ShownText::Literal(std::to_string(memory)), 2};
}

// Builds each box's definition in turn and compares its name; an unknown name gives -1.
int FindDtmfCode(std::string_view name) {
    for (int box = 0; box < kDtmfCodeBoxes; ++box) {
        if (DtmfCodeOf(box).Name == name) {
            return box;
        }
    }
    return -1;
}

model::DtmfCode& DtmfCodeRecord(model::Dtmf& dtmf, int box) {
    // Precondition: box lies in 0..19.
    assert(ValidBox(box));
    switch (box) {
        case 0:
            return dtmf.PttIdBot;
        case 1:
            return dtmf.PttIdEot;
        case 2:
            return dtmf.StunCode;
        case 3:
            return dtmf.KillCode;
        default:
            // Boxes 4..19 map to DtmfMem[0..15].
            return dtmf.DtmfMem[static_cast<std::size_t>(box - kDtmfFirstMemoryBox)];
    }
}

std::string DtmfCodeText(const model::DtmfCode& code) {
    const int len = code.CodeLen >= 0 && code.CodeLen <= kDtmfCodeMaxLength ? code.CodeLen : 0;
    // substr also stops at the end of Raw when CodeLen is longer than the stored characters.
    return std::string(code.Code.Raw().substr(0, static_cast<std::size_t>(len)));
}

DtmfPresenter::DtmfPresenter(channels::ChannelContext& ctx, OpenMode mode)
    : m_ctx(ctx), m_mode(mode), m_data(ctx.Data) {
    if (m_mode == OpenMode::Inspect) {
        OpenOnCopy();
    } else {
        Open();
    }
}

void DtmfPresenter::OpenOnCopy() {
    // The copy lives only until this call returns. m_data points at it during Open and is then
    // reset to the image, so the states and the code texts come from the image's values, while
    // Store writes to the copy and, since m_data is not the image, does not notify.
    auto scratch = std::make_unique<model::RadioData>(*m_ctx.Data);
    m_data = scratch.get();
    Open();
    m_data = m_ctx.Data;
}

void DtmfPresenter::Reload() {
    // Always works on a copy, whatever mode the screen was opened in.
    OpenOnCopy();
}

const ControlState& DtmfPresenter::State(DtmfField field) const {
    return m_states[Index(field)];
}

ControlState& DtmfPresenter::Mutable(DtmfField field) {
    return m_states[Index(field)];
}

const std::string& DtmfPresenter::CodeText(int box) const {
    static const std::string kNone;
    // A box outside 0..19 shows an empty text instead of indexing past m_codes.
    return ValidBox(box) ? m_codes[static_cast<std::size_t>(box)] : kNone;
}

std::int16_t& DtmfPresenter::Value(DtmfField field) {
    // The schema's member pointer picks which int16 of the Dtmf record this field stores.
    return m_data->RadioSetting.Dtmf.*DtmfFieldOf(field).Member;
}

void DtmfPresenter::Open() {
    // While m_opening is set, Store does not apply the dependencies after each field, because they
    // read other fields' selections that may not be set yet; they are applied once after the loop.
    m_opening = true;
    for (const auto& def : DtmfFields()) {
        ControlState& state = Mutable(def.Field);
        state = ControlState{};
        state.Entries = FieldEntries(def.List, def.Source, *m_data);
        state.Visible = def.Offered();
        const int value = Value(def.Field);
        if (def.Control == K::Check) {
            // Only the value 1 counts as checked. The continue skips Store, so check fields are
            // never written back on opening.
            state.Checked = value == 1;
            continue;
        }
        state.Selected = ShownPosition(def.Rule, value, state.Entries);
        // The shown selection is stored back: opening normalises a value the list has no entry
        // for to what it shows (entry 0), e.g. a first digit delay of 0 is shown as "100" and
        // stored as 1. A value in range is stored unchanged.
        Store(def.Field);
    }
    for (int box = 0; box < kDtmfCodeBoxes; ++box) {
        m_codes[static_cast<std::size_t>(box)] =
            DtmfCodeText(DtmfCodeRecord(m_data->RadioSetting.Dtmf, box));
    }
    ApplyDependencies();
    m_opening = false;
}

void DtmfPresenter::ApplyDependencies() {
    ControlState& mid = Mutable(D::MidCode);
    // Dependencies follow the shown positions, not the stored values: MidCode is enabled only at
    // DtmfSignal position 1, and AutoAnswer only at CallAlert position 2.
    mid.Enabled = State(D::DtmfSignal).Selected == 1;
    mid.DependsOn = mid.Enabled ? "" : "DtmfSignal";
    ControlState& answer = Mutable(D::AutoAnswer);
    answer.Enabled = State(D::CallAlert).Selected == 2;
    answer.DependsOn = answer.Enabled ? "" : "CallAlert";
}

void DtmfPresenter::Store(DtmfField field) {
    const DtmfFieldDef& def = DtmfFieldOf(field);
    const ControlState& state = State(field);
    if (def.Control == K::Check) {
        Value(field) = state.Checked ? 1 : 0;
        return;
    }
    // A list with no selection leaves the stored value unchanged.
    if (state.Selected < 0) {
        return;
    }
    Value(field) = static_cast<std::int16_t>(StoredValue(def.Rule, state.Selected, state.Entries));
    if (field == D::DtmfSignal) {
        // Views are told only when the real image changed, not when an Inspect copy did.
        if (m_data == m_ctx.Data) {
            model::RefreshIdCodeLen(*m_data, [this] { m_ctx.NotifyAll(); });
        } else {
            model::RefreshIdCodeLen(*m_data);  // an Inspect opening's copy
        }
    }
    if (!m_opening) {
        ApplyDependencies();
    }
}

void DtmfPresenter::ChooseEntry(DtmfField field, int position) {
    ControlState& state = Mutable(field);
    // Refuses a field that is not a list, a locked or hidden list, and any position outside the
    // entries.
    if (DtmfFieldOf(field).Control != K::List || !state.Enabled || !state.Visible || position < 0 ||
        position >= static_cast<int>(state.Entries.size())) {
        return;
    }
    state.Selected = position;
    Store(field);
}

void DtmfPresenter::ClickCheck(DtmfField field, bool checked) {
    ControlState& state = Mutable(field);
    // Refuses a field that is not a check box, and a locked or hidden one.
    if (DtmfFieldOf(field).Control != K::Check || !state.Enabled || !state.Visible) {
        return;
    }
    state.Checked = checked;
    Store(field);
}

void DtmfPresenter::StoreCode(int box) {
    // The text value of the box (trailing spaces and anything from a NUL on cut).
    const std::string text = model::TrimFixStr(m_codes[static_cast<std::size_t>(box)]);
    model::DtmfCode& code = DtmfCodeRecord(m_data->RadioSetting.Dtmf, box);
    // The record stores the trimmed length, while m_codes keeps the text as it was typed.
    code.CodeLen = static_cast<std::int16_t>(text.size());
    code.Code.Set(text);
    // Only the sixteen memories feed the channel dialogs' auto-dial list; boxes 0..3 notify
    // nothing.
    if (box >= kDtmfFirstMemoryBox) {
        m_ctx.NotifyAutoDialMemories();
    }
}

KeyAction DtmfPresenter::CodeKey(int box, char32_t key) {
    if (!ValidBox(box)) {
        return KeyAction::Discarded;
    }
    if (key == channels::kKeyEnter) {
        return KeyAction::NextControl;
    }
    // False covers a refused key, a full 16-character box, and Backspace on an empty box; in each
    // case nothing is stored.
    if (!TypeFeatureKey(m_codes[static_cast<std::size_t>(box)], kDtmfCodeMaxLength,
                        FeatureKeys::DtmfCode, key)) {
        return KeyAction::Discarded;
    }
    StoreCode(box);
    return KeyAction::Changed;
}

void DtmfPresenter::SetCodeText(int box, std::string_view text) {
    if (!ValidBox(box)) {
        return;
    }
    // Refused characters are dropped and the text is cut at 16: "12x34" becomes "1234" and "abc"
    // becomes "ABC".
    m_codes[static_cast<std::size_t>(box)] =
        FilterFeatureText(text, kDtmfCodeMaxLength, FeatureKeys::DtmfCode);
    StoreCode(box);
}

}  // namespace veloran::features
