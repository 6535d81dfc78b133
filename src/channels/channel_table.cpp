/*
 * Keeps the channel list of a RadioData image consistent through every edit. SetChannelValue is
 * the single path that stores one item of one channel, and the edit commands (copy, cut, paste,
 * insert, delete, move) reshape the list. Records sit in ChList slots 0..ChCount-1 and are found
 * by their ChNo through FindChannel. So removal closes slot gaps, while renumbering only rewrites
 * ChNo. Changes that add, remove, renumber or skip channels call CheckRefs before the registered
 * views are told, through NotifyRow for one row or NotifyAll after renumbering.
 */
#include "channels/channel_table.h"

#include <algorithm>
#include <cmath>

#include "codec/number.h"

namespace veloran::channels {

namespace {

using model::ChInfo;
using model::RadioData;

// Maps a slot index in ChList to its record. The caller keeps the index inside 0..ChCount-1, or on
// the slot it is about to fill.
ChInfo& Slot(RadioData& data, int slot) {
    return data.ChList[static_cast<std::size_t>(slot)];
}

/// Closes the gap of a removed slot; ChCount falls by one.
void RemoveSlot(RadioData& data, int slot) {
    const int used = data.ChCount;
    // Each later record is copied one slot down. With ChCount 5 and slot 2, the records at 3 and 4
    // move to 2 and 3 and the count becomes 4.
    for (int i = slot; i + 1 < used; ++i) {
        Slot(data, i) = Slot(data, i + 1);
    }
    data.ChCount = static_cast<std::int16_t>(used - 1);
}

/// Removes channel n if it exists; returns true when it did.
bool RemoveChannel(RadioData& data, int n) {
    const int slot = model::FindChannel(data, n);
    if (slot < 0) {
        return false;
    }
    RemoveSlot(data, slot);
    return true;
}

// Gives the field behind a plain number item, for the default branch of SetChannelValue. RxTone,
// TxTone, ScanSkip and the text items are not listed, so for them the result is nullptr and
// nothing is stored.
std::int16_t* NumberField(ChInfo& ch, int item) {
    switch (item) {
        case kItemTxPower:
            return &ch.TxPower;
        case kItemOptSignal:
            return &ch.OptSignal;
        case kItemChSpacing:
            return &ch.ChSpacing;
        case kItemPttId:
            return &ch.PttId;
        case kItemBusyLock:
            return &ch.BusyLock;
        case kItemRevTalkAround:
            return &ch.RevTalkAround;
        case kItemAutoDialMem:
            return &ch.AutoDialMem;
        case kItemVoiceEncrypt:
            return &ch.VoiceEncrypt;
        case kItemTxInhibit:
            return &ch.TxInhibit;
        case kItemTalkAround:
            return &ch.TalkAround;
        case kItemReverse:
            return &ch.Reverse;
        case kItemWhisper:
            return &ch.Whisper;
        case kItemCompander:
            return &ch.Compander;
        case kItemSignalRelation:
            return &ch.SignalRelation;
        default:
            return nullptr;
    }
}

/// Item 1 on an existing channel: the receive frequency changes, the transmit frequency follows
/// the habit (kept with UseOffset off, moved with the shift with it on) and is clamped.
void StoreRxFre(ChannelContext& ctx, ChInfo& ch, const std::string& value) {
    const codec::BandState& band = *ctx.band;
    model::Reporter& reporter = *ctx.reporter;
    const bool useOffset = ctx.habits.UseOffset;
    // The transmit side is captured before RxFre changes, in the form the habit shows. TxToOffset
    // then rebuilds the offset against the new RxFre from that same shown value.
    const std::string oldTx =
        codec::TxShowText(ch.RxFre.Raw(), ch.TxOffset.Raw(), ch.TxDir, useOffset, band, reporter);
    ch.RxFre.Set(codec::ShowFreToStored(value, band));
    std::string offset = std::string(ch.TxOffset.Raw());
    ch.TxOffset.Set(
        codec::TxToOffset(ch.RxFre.Raw(), oldTx, useOffset, offset, ch, band, reporter));
    // The second pass reads the resulting absolute transmit frequency and clamps it into the band,
    // which may report 9021. It then stores the offset again from the clamped text, with useOffset
    // false so that text is taken as a frequency.
    const std::string tx =
        codec::TxShowText(ch.RxFre.Raw(), ch.TxOffset.Raw(), ch.TxDir, false, band, reporter);
    const std::string limited = codec::FormatFreLimited(tx, true, band, reporter);
    offset = std::string(ch.TxOffset.Raw());
    ch.TxOffset.Set(codec::TxToOffset(ch.RxFre.Raw(), limited, false, offset, ch, band, reporter));
    // Alignment runs last so it sees both final frequencies.
    codec::StepAlignChannel(ch, band, reporter);
}

}  // namespace

bool IsTextItem(int item) {
    return item == kItemRxFre || item == kItemTxFre || item == kItemChName || item == kItemIdCode;
}

// These ranges feed the screens; SetChannelValue stores input.number without checking them. Text
// items and unknown item numbers fall to the default {0, 0}.
ItemRange ItemValueRange(int item) {
    switch (item) {
        case kItemRxTone:
        case kItemTxTone:
            return {0, 282};
        case kItemTxPower:
        case kItemChSpacing:
            return {0, 2};
        case kItemPttId:
        case kItemBusyLock:
            return {0, 3};
        case kItemAutoDialMem:
            return {0, static_cast<int>(model::kDtmfMemories)};
        case kItemScanSkip:
        case kItemOptSignal:
        case kItemRevTalkAround:
        case kItemVoiceEncrypt:
        case kItemTxInhibit:
        case kItemTalkAround:
        case kItemReverse:
        case kItemWhisper:
        case kItemCompander:
        case kItemSignalRelation:
            return {0, 1};
        default:
            return {0, 0};
    }
}

// A pointer already registered is not added again, so a view is told once per change.
void ChannelContext::AddView(ChannelView* view) {
    if (std::find(views.begin(), views.end(), view) == views.end()) {
        views.push_back(view);
    }
}

// Unregistering a view that was never added leaves the list unchanged.
void ChannelContext::RemoveView(ChannelView* view) {
    views.erase(std::remove(views.begin(), views.end(), view), views.end());
}

void ChannelContext::NotifyRow(int row) {
    // A view may register or leave while being told; walk a copy.
    const auto current = views;
    for (ChannelView* view : current) {
        view->ChannelRowChanged(row);
    }
}

void ChannelContext::NotifyAll() {
    const auto current = views;
    for (ChannelView* view : current) {
        view->ChannelsChanged();
    }
}

// editRow is stored before the views are told, so a view reading ctx.editRow inside EditRowChanged
// already sees the new row.
void ChannelContext::NotifyEditRow(int row, bool fromGrid) {
    editRow = row;
    const auto current = views;
    for (ChannelView* view : current) {
        view->EditRowChanged(row, fromGrid);
    }
}

void ChannelContext::NotifyAutoDialMemories() {
    const auto current = views;
    for (ChannelView* view : current) {
        view->AutoDialMemoriesChanged();
    }
}

// The hook lets an open optional-features screen be rebuilt when references change; it is unset
// while that screen is closed.
void ChannelContext::CheckRefs() {
    model::CheckFeatureRefs(*data, openFeatureScreen);
}

std::int16_t BusyLockTone(const ChInfo& ch) {
    return ch.Reverse != 0 ? ch.TxTone : ch.RxTone;
}

// Only value 2 is lowered, and only to 1; values 0, 1 and 3 pass unchanged even without a tone. A
// number with no record gives false.
bool NormalizeBusyLock(RadioData& data, int chNo) {
    const int slot = model::FindChannel(data, chNo);
    if (slot < 0) {
        return false;
    }
    ChInfo& ch = Slot(data, slot);
    if (BusyLockTone(ch) == 0 && ch.BusyLock == 2) {
        ch.BusyLock = 1;
        return true;
    }
    return false;
}

void SetChannelValue(ChannelContext& ctx, int chNo, int item, const ChannelValue& input) {
    // kVfoChNo is the highest accepted number, so 1..kVfoChNo covers the memories and the VFO.
    if (chNo < 1 || chNo > model::kVfoChNo || item < kFirstItem || item > kLastItem) {
        return;
    }
    RadioData& data = *ctx.data;
    const codec::BandState& band = *ctx.band;
    model::Reporter& reporter = *ctx.reporter;
    const bool useOffset = ctx.habits.UseOffset;

    std::string value = input.text;
    // Frequencies are clamped into the band before anything else. The exception is a transmit
    // value typed while UseOffset is on, which is handled below once RxFre is known.
    if (!value.empty() && (item == kItemRxFre || (item == kItemTxFre && !useOffset))) {
        value = codec::FormatFreLimited(value, true, band, reporter);
    }

    const int slot = model::FindChannel(data, chNo);
    // A missing channel can only be created, and only by a non-empty receive frequency; any other
    // item for it is dropped without a notice. CheckRefs runs on the grown list, and alignment
    // uses the slot AppendChannel returns.
    if (slot < 0) {
        if (item == kItemRxFre && !value.empty()) {
            const int added = model::AppendChannel(data, static_cast<std::int16_t>(chNo),
                                                   codec::ShowFreToStored(value, band));
            ctx.CheckRefs();
            codec::StepAlignChannel(Slot(data, added), band, reporter);
            ctx.NotifyRow(chNo);
        }
        return;
    }

    // Clearing the receive frequency removes the record, but never the VFO and never below two
    // records. Otherwise the empty value is ignored and no view is told.
    if (item == kItemRxFre && value.empty()) {
        if (data.ChCount > 2 && chNo != model::kVfoChNo) {
            RemoveSlot(data, slot);
            ctx.CheckRefs();
            ctx.NotifyRow(chNo);
        }
        return;
    }

    ChInfo& ch = Slot(data, slot);
    // A signed shift is turned into a frequency, clamped, and turned back, so the stored shift
    // stays inside the band. Example: RX shows 145.000, input -0.6, clamped to 144.500; 14450000 -
    // 14500000 = -50000, giving value "-" plus 0.5. The sign always comes from the input; if
    // either text fails to parse, value stays as typed.
    if (item == kItemTxFre && useOffset && !value.empty() && (value[0] == '+' || value[0] == '-')) {
        const auto shift = codec::ParseNumber(value);
        const auto rx = codec::ParseNumber(codec::StoredFreToShow(ch.RxFre.Text(), band, reporter));
        if (shift && rx) {
            const std::string tx =
                codec::FormatFreLimited(codec::ShortestText(*shift + *rx), true, band, reporter);
            // Both sides are scaled to 10 Hz units and rounded before subtracting, which keeps
            // floating error out of the difference.
            const std::int64_t d = codec::RoundHalfEven(codec::ParseNumber(tx).value_or(0) * 1e5) -
                                   codec::RoundHalfEven(*rx * 1e5);
            value = value.substr(0, 1) +
                    codec::FormatMhz(static_cast<double>(d < 0 ? -d : d) / 100000.0);
        }
    }

    const std::int16_t v = input.number;
    switch (item) {
        case kItemRxFre:
            StoreRxFre(ctx, ch, value);
            break;
        // With UseOffset on, value is a signed shift here; with it off, it is an absolute
        // frequency already clamped above.
        case kItemTxFre: {
            const std::string offset(ch.TxOffset.Raw());
            ch.TxOffset.Set(
                codec::TxToOffset(ch.RxFre.Raw(), value, useOffset, offset, ch, band, reporter));
            codec::StepAlignChannel(ch, band, reporter);
            break;
        }
        // A name for the VFO is dropped, but the row is still notified.
        case kItemChName:
            if (IsMemoryChannel(chNo)) {
                ch.ChName.Set(value);
            }
            break;
        // A receive tone of 0 lowers busy lock 2 to 1. When both tones were 0, the new tone is
        // copied to the other side: RxTone 0, TxTone 0, input 12 gives 12 and 12.
        case kItemRxTone: {
            const std::int16_t old = ch.RxTone;
            ch.RxTone = v;
            if (v == 0 && ch.BusyLock == 2) {
                ch.BusyLock = 1;
            }
            if (old == 0 && ch.TxTone == 0) {
                ch.TxTone = v;
            }
            break;
        }
        case kItemTxTone: {
            const std::int16_t old = ch.TxTone;
            ch.TxTone = v;
            if (old == 0 && ch.RxTone == 0) {
                ch.RxTone = v;
            }
            break;
        }
        // Scan skip is stored only for memory channels, and CheckRefs reruns after it changes.
        case kItemScanSkip:
            if (IsMemoryChannel(chNo)) {
                ch.ScanSkip = v;
                ctx.CheckRefs();
            }
            break;
        // With no receive tone, busy lock 2 or 3 falls to 1.
        case kItemOptSignal:
            ch.OptSignal = v;
            if (ch.RxTone == 0 && ch.BusyLock > 1) {
                ch.BusyLock = 1;
            }
            break;
        case kItemIdCode:
            ch.IdCode.Set(model::TrimFixStr(value));
            break;
        // The remaining number items go through NumberField; an item it does not list stores
        // nothing.
        default:
            if (std::int16_t* field = NumberField(ch, item)) {
                *field = v;
            }
            break;
    }
    // Every path that reaches here notifies the row, even when the VFO name or scan skip was
    // dropped.
    ctx.NotifyRow(chNo);
}

// ---- commands -------------------------------------------------------------------------------

namespace {

/// Asks the confirmation prompt; Yes/No set the habit flag and the check box its no-prompt flag,
/// and "Habit.ini" is written. Closing the prompt changes nothing.
void AskConfirmation(ChannelContext& ctx, bool paste) {
    // Without ctx.confirm the reporter gives only an answer, so dontAskAgain stays false and the
    // prompt appears again next time.
    model::Message message = model::Message::Numbered(paste ? kMsgPromptPaste : kMsgPromptDelete,
                                                      model::Icon::Question, model::Buttons::YesNo);
    message.titleId = kMsgPromptCaption;
    ConfirmReply reply;
    if (ctx.confirm) {
        reply = ctx.confirm(message);
    } else {
        reply.answer = ctx.reporter->Show(message);
    }
    // Any other answer leaves both flags as they were, so the caller goes on with the earlier
    // habit.
    if (reply.answer != model::Answer::Yes && reply.answer != model::Answer::No) {
        return;
    }
    const bool yes = reply.answer == model::Answer::Yes;
    if (paste) {
        ctx.habits.PasteInsert = yes;
        ctx.habits.PasteNoPrompt = reply.dontAskAgain;
    } else {
        ctx.habits.DeleteRemoveSlot = yes;
        ctx.habits.DeleteNoPrompt = reply.dontAskAgain;
    }
    // With an empty habitFile the change stays in memory only.
    if (!ctx.habitFile.empty()) {
        WriteHabits(ctx.habitFile, ctx.habits);
    }
}

/// Gives every used channel numbered from..to (inclusive) the number + delta.
void Renumber(RadioData& data, int from, int to, int delta) {
    // Only ChNo changes; records keep their slots. Example for a delete of 5: from 6, to 128,
    // delta -1 turns 6..128 into 5..127.
    for (int slot = 0; slot < data.ChCount; ++slot) {
        ChInfo& ch = Slot(data, slot);
        if (ch.ChNo >= from && ch.ChNo <= to) {
            ch.ChNo = static_cast<std::int16_t>(ch.ChNo + delta);
        }
    }
}

// Swaps numbers, not records. Both slots are looked up before either number changes, so the second
// assignment cannot hit the record just renumbered. If only n exists, it simply takes the target
// number and n becomes empty.
int ExchangeChannels(ChannelContext& ctx, int n, int target) {
    RadioData& data = *ctx.data;
    const int a = model::FindChannel(data, n);
    const int b = model::FindChannel(data, target);
    if (a >= 0) {
        Slot(data, a).ChNo = static_cast<std::int16_t>(target);
    }
    if (b >= 0) {
        Slot(data, b).ChNo = static_cast<std::int16_t>(n);
    }
    ctx.CheckRefs();
    ctx.NotifyRow(n);
    ctx.NotifyRow(target);
    return target;
}

}  // namespace

// The whole record is copied, ChNo included; PasteChannel overwrites the number. A missing channel
// leaves the clipboard as it was.
void CopyChannel(ChannelContext& ctx, int n) {
    const int slot = model::FindChannel(*ctx.data, n);
    if (slot < 0) {
        return;
    }
    ctx.clipboard.record = Slot(*ctx.data, slot);
    ctx.clipboard.ClipValid = true;
}

// Copy runs first, so the record is in the clipboard before DeleteChannel, which may prompt,
// removes it.
void CutChannel(ChannelContext& ctx, int n) {
    CopyChannel(ctx, n);
    DeleteChannel(ctx, n);
}

void DeleteChannel(ChannelContext& ctx, int n) {
    if (!IsMemoryChannel(n)) {
        return;  // the VFO can never be deleted
    }
    // The prompt only chooses between the two forms below through DeleteRemoveSlot; the channel is
    // removed in either form.
    if (!ctx.habits.DeleteNoPrompt) {
        AskConfirmation(ctx, false);
    }
    RadioData& data = *ctx.data;
    RemoveChannel(data, n);
    // With DeleteRemoveSlot the channels above close the gap, so many rows change and all views
    // redraw. Otherwise only row n becomes empty.
    if (ctx.habits.DeleteRemoveSlot) {
        Renumber(data, n + 1, model::kMaxMemoryChannel, -1);
        ctx.CheckRefs();
        ctx.NotifyAll();
    } else {
        ctx.CheckRefs();
        ctx.NotifyRow(n);
    }
}

void InsertChannel(ChannelContext& ctx, int n) {
    if (!IsMemoryChannel(n)) {
        return;
    }
    RadioData& data = *ctx.data;
    // The top memory is dropped before shifting, so two records never end on kMaxMemoryChannel.
    // For n = 10: old 128 is removed, 10..127 become 11..128, and 10 is left empty.
    RemoveChannel(data, model::kMaxMemoryChannel);
    Renumber(data, n, model::kMaxMemoryChannel - 1, +1);
    ctx.CheckRefs();
    ctx.NotifyAll();
}

void PasteChannel(ChannelContext& ctx, int n) {
    if (!ctx.clipboard.ClipValid || n < 1 || n > model::kVfoChNo) {
        return;
    }
    RadioData& data = *ctx.data;
    bool inserted = false;
    // Insert applies only to memory numbers; pasting on the VFO always overwrites it.
    if (IsMemoryChannel(n)) {
        if (!ctx.habits.PasteNoPrompt) {
            AskConfirmation(ctx, true);
        }
        if (ctx.habits.PasteInsert) {
            InsertChannel(ctx, n);
            inserted = true;
        }
    }
    // A clipboard record with ChMark set counts as unprogrammed, so pasting it empties channel n
    // instead of writing a record.
    if (ctx.clipboard.record.ChMark != 0) {
        if (n != model::kVfoChNo) {  // the VFO is never removed
            RemoveChannel(data, n);
        }
    } else {
        // A number with no record gets a new slot at the end of the list; after an insert this is
        // always the case.
        int slot = model::FindChannel(data, n);
        if (slot < 0) {
            slot = data.ChCount;
            data.ChCount = static_cast<std::int16_t>(slot + 1);
        }
        ChInfo& ch = Slot(data, slot);
        ch = ctx.clipboard.record;
        ch.ChNo = static_cast<std::int16_t>(n);
        if (n == model::kVfoChNo) {
            // The VFO never has a name or a scan-skip flag.
            ch.ChName.Set("");
            ch.ScanSkip = 0;
        }
        const std::int16_t len = model::IdCodeLenFor(data);
        if (ch.IdCodeLen != len) {
            // The ID code length is derived from the DTMF signalling of this document.
            ch.IdCodeLen = len;
            ch.IdCode.Set("000");
        }
    }
    ctx.CheckRefs();
    // An insert also renumbered the channels above n, so all views redraw.
    if (inserted) {
        ctx.NotifyAll();
    } else {
        ctx.NotifyRow(n);
    }
}

int MoveChannelUp(ChannelContext& ctx, int n) {
    if (!IsMemoryChannel(n)) {
        return n;
    }
    return ExchangeChannels(ctx, n, n == 1 ? model::kMaxMemoryChannel : n - 1);
}

int MoveChannelDown(ChannelContext& ctx, int n) {
    if (!IsMemoryChannel(n)) {
        return n;
    }
    return ExchangeChannels(ctx, n, n == model::kMaxMemoryChannel ? 1 : n + 1);
}

// Habits runs nothing here. Every command but the moves returns n, so the cursor stays; the moves
// return their target, so the cursor follows the moved channel.
int RunChannelCommand(ChannelContext& ctx, ChannelCommand command, int n) {
    switch (command) {
        case ChannelCommand::Cut:
            CutChannel(ctx, n);
            break;
        case ChannelCommand::Copy:
            CopyChannel(ctx, n);
            break;
        case ChannelCommand::Paste:
            PasteChannel(ctx, n);
            break;
        case ChannelCommand::Insert:
            InsertChannel(ctx, n);
            break;
        case ChannelCommand::Delete:
            DeleteChannel(ctx, n);
            break;
        case ChannelCommand::MoveUp:
            return MoveChannelUp(ctx, n);
        case ChannelCommand::MoveDown:
            return MoveChannelDown(ctx, n);
        case ChannelCommand::Habits:
            break;
    }
    return n;
}

// Cut needs a programmed memory channel, Copy any programmed channel including the VFO, and Paste
// only a filled clipboard. Insert, Delete and the moves are offered on every memory number, even
// an empty one.
EditCommandState UpdateChEditCommands(const ChannelContext& ctx, int n) {
    EditCommandState state;
    const bool programmed = model::IsChannelProgrammed(*ctx.data, n);
    const bool memory = IsMemoryChannel(n);
    state.cut = memory && programmed;
    state.copy = programmed;
    state.paste = ctx.clipboard.ClipValid;
    state.insert = state.del = state.moveUp = state.moveDown = memory;
    return state;
}

bool ApplyHabits(ChannelContext& ctx, const HabitData& habits) {
    // offsetChanged is taken before the habits are overwritten. An empty habitFile counts as a
    // successful write. Views are told even when the write failed, since the habits in memory
    // already changed.
    const bool offsetChanged = habits.UseOffset != ctx.habits.UseOffset;
    ctx.habits = habits;
    const bool written = ctx.habitFile.empty() || WriteHabits(ctx.habitFile, habits);
    if (offsetChanged) {
        const auto current = ctx.views;
        for (ChannelView* view : current) {
            view->UseOffsetChanged(habits.UseOffset);
        }
    }
    return written;
}

}  // namespace veloran::channels
