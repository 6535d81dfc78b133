/*
 * Presents one channel in the channel dialog: it holds the shown state of every box, list and
 * check, fills that state from the image in Show, and sends each edit through SetChannelValue
 * before showing the channel again. The shown channel is m_channel (1..kVfoChNo). It follows the
 * context's EditRow when the grid moves (SetGridEditData(true)) and announces its own row when the
 * selector moves (SetGridEditData(false)). Typed text stays in its box, marked by a *Typed flag,
 * until the box is left, Enter is pressed or the presenter is destroyed; lists and checks store at
 * once. m_showing and m_wandToSave keep notifications and control events raised while filling from
 * storing or re-entering.
 */
#include "channels/dialog_presenter.h"

#include <algorithm>

#include "codec/frequency.h"
#include "codec/message_ids.h"
#include "codec/number.h"

namespace veloran::channels {

namespace {

// These are returned for out-of-range boxes, lists and checks, so the accessors can always hand
// back a reference.
const DialogText kNoText{};
const DialogListState kNoList{};
const DialogCheckState kNoCheck{};

// These are the items each list and check stores, indexed by DialogList and DialogCheck, so their
// order must match the order of those enums.
constexpr std::array<int, kDialogListCount> kListItems{
    kItemRxTone,    kItemTxTone,   kItemTxPower,       kItemOptSignal,   kItemPttId,
    kItemChSpacing, kItemBusyLock, kItemRevTalkAround, kItemAutoDialMem, kItemSignalRelation};
constexpr std::array<int, kDialogCheckCount> kCheckItems{
    kItemScanSkip, kItemVoiceEncrypt, kItemTxInhibit, kItemTalkAround,
    kItemReverse,  kItemWhisper,      kItemCompander};

std::size_t Index(DialogList list) {
    return static_cast<std::size_t>(list);
}
std::size_t Index(DialogCheck check) {
    return static_cast<std::size_t>(check);
}

/// Selected position for a stored value: the value itself when the list has it, else entry 0.
int PositionOf(int value, std::size_t count) {
    return value >= 0 && static_cast<std::size_t>(value) < count ? value : 0;
}

template <std::size_t N>
void SetList(DialogListState& state, const std::array<int, N>& ids, int value) {
    // These lists hold their values 0..N-1 in order, so the stored value is used directly as the
    // position.
    state.Entries = Entries(ids);
    state.Selected = PositionOf(value, N);
    state.Enabled = true;
}

std::string FormatRxEntry(const std::string& text) {
    // A parsable entry is rewritten with FormatFixed(value, 5, 3). Text that is not a number goes
    // on unchanged, and SetChannelValue decides what it means; an empty text removes the channel.
    const auto value = codec::ParseNumber(text);
    return value ? codec::FormatFixed(*value, 5, 3) : text;
}

}  // namespace

// The order is: channel, receive, the transmit label passed in (frequency or offset), name, every
// list label, every check caption, and the ID code last.
std::vector<int> DialogHeadings(int txLabelId) {
    using F = DialogField;
    auto label = [](F field) { return kDialogFieldLabels[static_cast<std::size_t>(field)]; };
    std::vector<int> out{label(F::Channel), label(F::RxFre), txLabelId, label(F::Name)};
    out.insert(out.end(), kDialogListLabels.begin(), kDialogListLabels.end());
    out.insert(out.end(), kDialogCheckCaptions.begin(), kDialogCheckCaptions.end());
    out.push_back(label(F::IdCode));
    return out;
}

// The presenter registers first so that row notices reach it, then takes the edit row as the shown
// channel.
ChannelDialogPresenter::ChannelDialogPresenter(ChannelContext& ctx) : m_ctx(ctx) {
    m_ctx.AddView(this);
    SetGridEditData(true);
}

// Text typed but not yet stored is stored on closing. This happens while the presenter is still
// registered, so the resulting notices still reach it.
ChannelDialogPresenter::~ChannelDialogPresenter() {
    if (m_rxTyped) {
        LeaveRx();
    }
    if (m_txTyped) {
        LeaveTx();
    }
    if (m_nameTyped) {
        LeaveName();
    }
    if (m_idTyped) {
        LeaveIdCode();
    }
    m_ctx.RemoveView(this);
}

const std::vector<ShownText>& ChannelDialogPresenter::SelectorEntries() const {
    // Built once: the entries are 1..kMaxMemoryChannel followed by VFO. SelectChannel maps
    // position p to channel p + 1.
    static const std::vector<ShownText> entries = [] {
        std::vector<ShownText> out;
        for (int n = 1; n <= model::kMaxMemoryChannel; ++n) {
            out.push_back(ShownText::Literal(std::to_string(n)));
        }
        out.push_back(ShownText::Literal("VFO"));
        return out;
    }();
    return entries;
}

const DialogText& ChannelDialogPresenter::NameBox(int box) const {
    return box >= 0 && box < kDialogNameBoxes ? m_name[static_cast<std::size_t>(box)] : kNoText;
}

const DialogListState& ChannelDialogPresenter::List(DialogList list) const {
    return Index(list) < m_lists.size() ? m_lists[Index(list)] : kNoList;
}

// Returns every entry a list can have, regardless of channel. Busy lock is cut to three entries,
// and auto-dial is value 0 plus each memory 1..kDtmfMemories.
std::vector<ShownText> ChannelDialogPresenter::AllEntries(DialogList list) {
    switch (list) {
        case DialogList::Decode:
        case DialogList::Encode:
            return ToneEntries(msg::DialogOff);
        case DialogList::Power:
            return Entries(kPowerEntries);
        case DialogList::OptSignal:
            return Entries(kOptSignalEntries);
        case DialogList::PttId:
            return Entries(kPttIdEntries);
        case DialogList::Spacing:
            return Entries(kSpacingEntries);
        case DialogList::BusyLock:
            return Entries(kBusyLockEntries, 3);  // the fourth entry is never offered
        case DialogList::RevTalkAround:
            return Entries(kRevTalkAroundEntries);
        case DialogList::AutoDial: {
            std::vector<std::int16_t> values{0};
            for (std::size_t n = 1; n <= model::kDtmfMemories; ++n) {
                values.push_back(static_cast<std::int16_t>(n));
            }
            return AutoDialEntries(values);
        }
        case DialogList::SignalRelation:
            return Entries(kSignalRelationEntries);
    }
    return {};
}

DialogListState& ChannelDialogPresenter::MutableList(DialogList list) {
    return m_lists[Index(list)];
}

const DialogCheckState& ChannelDialogPresenter::Check(DialogCheck check) const {
    return Index(check) < m_checks.size() ? m_checks[Index(check)] : kNoCheck;
}

// The channel is looked up on each call, so channels added or removed since the last Show are
// seen; a missing channel gives nullptr.
const model::ChInfo* ChannelDialogPresenter::CurrentChannel() const {
    const int slot = model::FindChannel(*m_ctx.Data, m_channel);
    return slot < 0 ? nullptr : &m_ctx.Data->ChList[static_cast<std::size_t>(slot)];
}

// ---- showing a channel -------------------------------------------------------------------------

void ChannelDialogPresenter::SetGridEditData(bool isGridChange) {
    // When the change comes from the grid, the grid's row is taken, clamped into 1..kVfoChNo. When
    // it comes from the selector, the other views are told the new row instead.
    if (isGridChange) {
        m_channel = std::clamp(m_ctx.EditRow, 1, static_cast<int>(model::kVfoChNo));
    } else {
        m_ctx.NotifyEditRow(m_channel, false);
    }
    Show();
}

void ChannelDialogPresenter::SelectChannel(int position) {
    // Positions outside the selector's range are ignored.
    if (position < 0 || position >= static_cast<int>(model::kVfoChNo)) {
        return;
    }
    m_channel = position + 1;
    SetGridEditData(false);
}

void ChannelDialogPresenter::EditRowChanged(int row, bool fromGrid) {
    // Only rows the grid entered are followed, and not while Show runs, so the presenter's own
    // notice does not re-enter.
    if (fromGrid && !m_showing) {
        (void)row;
        SetGridEditData(true);
    }
}

void ChannelDialogPresenter::ChannelRowChanged(int row) {
    // Stores from the grid or this dialog re-read the shown channel; notices arriving during Show
    // are ignored.
    if (row == m_channel && !m_showing) {
        Show();
    }
}

void ChannelDialogPresenter::AutoDialMemoriesChanged() {
    DialogListState& list = MutableList(DialogList::AutoDial);
    if (!CurrentChannel()) {
        return;  // a missing channel offers no list
    }
    // The selected memory is kept by value rather than by position. For example, if the selected
    // value stood at position 2 and one value before it disappears, the same value is selected at
    // position 1. A value no longer offered falls back to entry 0.
    const int before = list.Selected;
    const std::int16_t value =
        before >= 0 && static_cast<std::size_t>(before) < m_autoDialValues.size()
            ? m_autoDialValues[static_cast<std::size_t>(before)]
            : 0;
    m_autoDialValues = AutoDialValues(*m_ctx.Data);
    list.Entries = AutoDialEntries(m_autoDialValues);
    const auto it = std::find(m_autoDialValues.begin(), m_autoDialValues.end(), value);
    list.Selected =
        it == m_autoDialValues.end() ? 0 : static_cast<int>(it - m_autoDialValues.begin());
}

void ChannelDialogPresenter::ShowMissing() {
    // Only the receive box stays enabled, so typing a frequency can add the missing channel
    // through item 1; everything else is blank and disabled.
    m_rx = {"", true, kDialogFreMaxLength};
    m_tx = {"", false, kDialogFreMaxLength};
    for (auto& box : m_name) {
        box = {"", false, 1};
    }
    for (auto& list : m_lists) {
        list.Entries = {ShownText{}};
        list.Selected = 0;
        list.Enabled = false;
    }
    m_autoDialValues = {0};
    for (auto& check : m_checks) {
        check = {};
    }
    m_idCode = {"", false, model::IdCodeLenFor(*m_ctx.Data)};
}

void ChannelDialogPresenter::BuildBusyLockList(const model::ChInfo& ch) {
    DialogListState& list = MutableList(DialogList::BusyLock);
    // Entry 2 is offered only while the tone that busy lock 2 depends on is set. For example,
    // BusyLock 2 with that tone at 0 gives two entries, and PositionOf selects entry 0.
    const std::size_t offered = BusyLockTone(ch) != 0 ? 3 : 2;
    list.Entries = Entries(kBusyLockEntries, offered);
    list.Selected = PositionOf(ch.BusyLock, offered);
    list.Enabled = true;
}

void ChannelDialogPresenter::Show(bool storeBack) {
    // m_wandToSave stays false while filling, so list and check events raised by the filling store
    // nothing; m_showing blocks re-entry from notifications.
    m_showing = true;
    m_wandToSave = false;
    m_txLabel = m_ctx.Habits.UseOffset ? msg::DialogTxOffset : msg::DialogTxFrequency;
    m_nameFocus = -1;
    m_rxTyped = m_txTyped = m_nameTyped = m_idTyped = false;

    if (!CurrentChannel()) {
        ShowMissing();
    } else {
        model::ChInfo& stored =
            m_ctx.Data
                ->ChList[static_cast<std::size_t>(model::FindChannel(*m_ctx.Data, m_channel))];
        // With storeBack, the busy-lock rule and the rule for values the list does not offer are
        // also written into the stored channel.
        if (storeBack) {
            NormalizeBusyLock(stored);
        }
        // The fields are filled from a copy, so that showing alone changes nothing stored.
        model::ChInfo ch = stored;
        NormalizeBusyLock(ch);
        const codec::BandState& band = *m_ctx.Band;
        model::Reporter& reporter = *m_ctx.Reporter;
        m_rx = {codec::StoredFreToShow(ch.RxFre.Text(), band, reporter), true, kDialogFreMaxLength};
        m_tx = {codec::TxShowText(ch.RxFre.Raw(), ch.TxOffset.Raw(), ch.TxDir,
                                  m_ctx.Habits.UseOffset, band, reporter),
                true, kDialogFreMaxLength};

        const bool memory = IsMemoryChannel(m_channel);
        // Only memory channels show a name; the VFO's boxes are empty and disabled.
        const std::string name = memory ? ch.ChName.Text() : std::string();
        for (std::size_t i = 0; i < m_name.size(); ++i) {
            m_name[i] = {i < name.size() ? name.substr(i, 1) : std::string(), memory, 1};
        }

        DialogListState& decode = MutableList(DialogList::Decode);
        decode.Entries = ToneEntries(msg::DialogOff);
        // The selection is the stored tone index; an index beyond the entries shows entry 0.
        decode.Selected = PositionOf(ch.RxTone, decode.Entries.size());
        decode.Enabled = true;
        DialogListState& encode = MutableList(DialogList::Encode);
        encode.Entries = decode.Entries;
        encode.Selected = PositionOf(ch.TxTone, encode.Entries.size());
        encode.Enabled = true;
        SetList(MutableList(DialogList::Power), kPowerEntries, ch.TxPower);
        SetList(MutableList(DialogList::OptSignal), kOptSignalEntries, ch.OptSignal);
        SetList(MutableList(DialogList::PttId), kPttIdEntries, ch.PttId);
        SetList(MutableList(DialogList::Spacing), kSpacingEntries, ch.ChSpacing);
        SetList(MutableList(DialogList::RevTalkAround), kRevTalkAroundEntries, ch.RevTalkAround);
        SetList(MutableList(DialogList::SignalRelation), kSignalRelationEntries, ch.SignalRelation);
        BuildBusyLockList(ch);
        if (ch.BusyLock != MutableList(DialogList::BusyLock).Selected) {
            // A stored value the list does not offer (3) is shown as the first entry and
            // stored back as 0.
            ch.BusyLock = 0;
            if (storeBack) {
                stored.BusyLock = 0;
            }
        }
        m_autoDialValues = AutoDialValues(*m_ctx.Data);
        DialogListState& autoDial = MutableList(DialogList::AutoDial);
        autoDial.Entries = AutoDialEntries(m_autoDialValues);
        // Auto-dial entries are the memories in use, so the stored memory is found by value; a
        // memory not in the list selects entry 0.
        const auto it = std::find(m_autoDialValues.begin(), m_autoDialValues.end(), ch.AutoDialMem);
        autoDial.Selected =
            it == m_autoDialValues.end() ? 0 : static_cast<int>(it - m_autoDialValues.begin());
        autoDial.Enabled = true;

        const std::array<std::int16_t, kDialogCheckCount> values{
            ch.ScanSkip, ch.VoiceEncrypt, ch.TxInhibit, ch.TalkAround,
            ch.Reverse,  ch.Whisper,      ch.Compander};
        for (std::size_t i = 0; i < m_checks.size(); ++i) {
            m_checks[i] = {values[i] != 0, true};
        }
        // Scan skip applies to memory channels only. Reverse and TalkAround exclude each other by
        // RevTalkAround: Reverse is enabled when it is 0, TalkAround when it is not.
        m_checks[Index(DialogCheck::ScanSkip)].Enabled = memory;
        m_checks[Index(DialogCheck::Reverse)].Enabled = ch.RevTalkAround == 0;
        m_checks[Index(DialogCheck::TalkAround)].Enabled = ch.RevTalkAround != 0;

        m_idCode = {ch.IdCode.Text(), true, ch.IdCodeLen};
    }
    m_wandToSave = true;
    m_showing = false;
}

// ---- storing -----------------------------------------------------------------------------------

void ChannelDialogPresenter::StoreNumber(int item, int value) {
    // The channel is re-shown after every store, because SetChannelValue may change other fields
    // (busy lock, a clamped frequency) or add or remove the channel.
    SetChannelValue(m_ctx, m_channel, item, ChannelValue::OfNumber(value));
    Show();
}

void ChannelDialogPresenter::StoreText(int item, const std::string& text) {
    SetChannelValue(m_ctx, m_channel, item, ChannelValue::OfText(text));
    Show();
}

// Enter stores at once. Other keys only edit the box, and m_rxTyped records a change so that the
// destructor knows to store it.
bool ChannelDialogPresenter::RxKey(char32_t key) {
    if (key == kKeyEnter) {
        LeaveRx();
        return true;
    }
    const bool changed =
        m_rx.Enabled && TypeKey(m_rx.Text, m_rx.MaxLength, KeyClass::Frequency, key);
    m_rxTyped = m_rxTyped || changed;
    return changed;
}

void ChannelDialogPresenter::SetRxText(const std::string& text) {
    if (m_rx.Enabled) {
        m_rx.Text = FilterText(text, m_rx.MaxLength, KeyClass::Frequency);
        m_rxTyped = true;
    }
}

void ChannelDialogPresenter::LeaveRx() {
    if (m_rx.Enabled) {
        // Leaving stores every time, typed or not. The text goes to item 1, which can add, move or
        // remove the channel.
        StoreText(kItemRxFre, FormatRxEntry(m_rx.Text));
    }
}

void ChannelDialogPresenter::FocusTx() {
    if (m_tx.Enabled && m_tx.Text.empty()) {
        m_tx.Text = m_rx.Text;  // a new channel starts simplex
    }
}

bool ChannelDialogPresenter::TxKey(char32_t key) {
    if (key == kKeyEnter) {
        LeaveTx();
        return true;
    }
    // With UseOffset the box holds a signed shift, so the signed key class is used.
    const KeyClass keyClass =
        m_ctx.Habits.UseOffset ? KeyClass::SignedFrequency : KeyClass::Frequency;
    const bool changed = m_tx.Enabled && TypeKey(m_tx.Text, m_tx.MaxLength, keyClass, key);
    m_txTyped = m_txTyped || changed;
    return changed;
}

void ChannelDialogPresenter::SetTxText(const std::string& text) {
    if (m_tx.Enabled) {
        m_tx.Text =
            FilterText(text, m_tx.MaxLength,
                       m_ctx.Habits.UseOffset ? KeyClass::SignedFrequency : KeyClass::Frequency);
        m_txTyped = true;
    }
}

void ChannelDialogPresenter::LeaveTx() {
    if (m_tx.Enabled) {
        StoreText(kItemTxFre, m_tx.Text);
    }
}

bool ChannelDialogPresenter::NameKey(int box, char32_t key) {
    if (box < 0 || box >= kDialogNameBoxes || !m_name[static_cast<std::size_t>(box)].Enabled) {
        return false;
    }
    DialogText& field = m_name[static_cast<std::size_t>(box)];
    if (key == kKeyEnter) {
        m_nameFocus = box + 1;
        return false;
    }
    // Backspace empties the box; on leaving, an empty box is stored as a blank.
    if (key == kKeyBackspace) {
        field.Text.clear();
        m_nameTyped = true;
        return true;
    }
    const auto c = FilterKey(KeyClass::Name, key);
    // Keys the filter rejects and control characters change nothing. An accepted key replaces the
    // box's single character and moves focus on.
    if (!c || static_cast<unsigned char>(*c) < 32) {
        return false;
    }
    field.Text = std::string(1, *c);
    m_nameTyped = true;
    m_nameFocus = box + 1;  // 5: the control after the name boxes
    return true;
}

void ChannelDialogPresenter::SetNameBox(int box, const std::string& text) {
    if (box >= 0 && box < kDialogNameBoxes && m_name[static_cast<std::size_t>(box)].Enabled) {
        m_name[static_cast<std::size_t>(box)].Text = FilterText(text, 1, KeyClass::Name);
        m_nameTyped = true;
    }
}

void ChannelDialogPresenter::LeaveName() {
    if (!m_name[0].Enabled) {
        return;
    }
    std::string name;
    for (const auto& box : m_name) {
        // Each box gives exactly one character, a blank when it is empty; for example, boxes
        // holding A, nothing and B give "A B".
        name += box.Text.empty() ? std::string(" ") : box.Text.substr(0, 1);
    }
    // StoreText re-shows the channel, which resets m_nameFocus, so the focus the keys asked for is
    // put back afterwards.
    const int focus = m_nameFocus;
    StoreText(kItemChName, name);
    m_nameFocus = focus;
}

bool ChannelDialogPresenter::IdCodeKey(char32_t key) {
    if (key == kKeyEnter) {
        LeaveIdCode();
        return true;
    }
    const bool changed =
        m_idCode.Enabled && TypeKey(m_idCode.Text, m_idCode.MaxLength, KeyClass::Digits, key);
    m_idTyped = m_idTyped || changed;
    return changed;
}

void ChannelDialogPresenter::SetIdCodeText(const std::string& text) {
    if (m_idCode.Enabled) {
        m_idCode.Text = FilterText(text, m_idCode.MaxLength, KeyClass::Digits);
        m_idTyped = true;
    }
}

void ChannelDialogPresenter::LeaveIdCode() {
    // An untouched box stores nothing: a new channel's "000" is followed by zero bytes, which the
    // box's store would pad with spaces.
    if (!m_idCode.Enabled || !m_idTyped) {
        return;
    }
    // A code shorter than three digits is stored as "000"; for example, typing 12 stores 000.
    StoreText(kItemIdCode, m_idCode.Text.size() < 3 ? std::string("000") : m_idCode.Text);
}

void ChannelDialogPresenter::ChooseEntry(DialogList list, int position) {
    DialogListState& state = MutableList(list);
    // Ignored while Show fills the controls, for disabled lists and for positions outside the
    // entries.
    if (!m_wandToSave || !state.Enabled || position < 0 ||
        position >= static_cast<int>(state.Entries.size())) {
        return;
    }
    state.Selected = position;
    // Auto-dial positions map to values through m_autoDialValues, the list built at the last show.
    const int value = list == DialogList::AutoDial
                          ? m_autoDialValues[static_cast<std::size_t>(position)]
                          : position;  // busy lock: the offered entries lead the master list
    StoreNumber(kListItems[Index(list)], value);
}

void ChannelDialogPresenter::LeaveList(DialogList list) {
    const DialogListState& state = List(list);
    // Leaving stores the current selection again, so a value shown as entry 0 because it was not
    // offered gets stored as that entry.
    if (m_wandToSave && state.Enabled && state.Selected >= 0) {
        ChooseEntry(list, state.Selected);
    }
    if ((list == DialogList::Decode || list == DialogList::OptSignal) && CurrentChannel()) {
        // The busy-lock list follows the tone that matters (the encode tone while Reverse is
        // set), as when the channel is shown.
        BuildBusyLockList(*CurrentChannel());
    }
}

void ChannelDialogPresenter::ClickCheck(DialogCheck check, bool checked) {
    DialogCheckState& state = m_checks[Index(check)];
    if (!m_wandToSave || !state.Enabled) {
        return;
    }
    state.Checked = checked;
    StoreNumber(kCheckItems[Index(check)], checked ? 1 : 0);
}

// Converts the transmit box between frequency and shift without storing anything, working in 10 Hz
// units (MHz × 1e5, rounded half-even).
void ChannelDialogPresenter::ReShowEditTxFre(bool rOffSet) {
    m_txLabel = rOffSet ? msg::DialogTxOffset : msg::DialogTxFrequency;
    const auto tx = codec::ParseNumber(m_tx.Text);
    const auto rx = codec::ParseNumber(m_rx.Text);
    // If either box is not a number, the text stays as it is and only the label changes.
    if (!tx || !rx) {
        return;
    }
    if (rOffSet) {
        const std::int64_t d = codec::RoundHalfEven(*tx * 1e5) - codec::RoundHalfEven(*rx * 1e5);
        const std::string magnitude =
            codec::FormatMhz(static_cast<double>(d < 0 ? -d : d) / 100000.0);
        // For example, rx 145.000 and tx 145.600 give d = 60000 and "+" followed by
        // FormatMhz(0.6); equal frequencies give "0.00000" with no sign.
        m_tx.Text = d > 0 ? "+" + magnitude : d < 0 ? "-" + magnitude : std::string("0.00000");
    } else {
        // Going back from shift to frequency adds the signed shift to the receive frequency; for
        // example, 145.0 and -0.6 give 144.4, written by FormatFixed(…, 5, 3).
        const std::int64_t sum = codec::RoundHalfEven(*rx * 1e5) + codec::RoundHalfEven(*tx * 1e5);
        m_tx.Text = codec::FormatFixed(static_cast<double>(sum) / 100000.0, 5, 3);
    }
}

}  // namespace veloran::channels
