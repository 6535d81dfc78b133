/*
 * Provides the write primitives for channel records and the edit rules built on them. These cover
 * field lookup by item number; adding, removing and renumbering channels; and storing frequency,
 * text and number items. SetChannelValue combines them for one item of one channel. Records are
 * found by ChNo through FindChannel; removal compacts ChList slots in place and lowers ChCount,
 * while RenumberChannels rewrites numbers from a per-slot table and carries the priority and
 * current-channel settings along. Each frequency write ends in StepAlignChannel.
 */
#include "channels/channel_write.h"

#include <algorithm>
#include <cmath>

#include "channels/channel_frequency.h"
#include "codec/number.h"

namespace veloran::channels {

namespace {

using model::ChInfo;
using model::RadioData;

// Maps a slot index in ChList to its record; the caller keeps it inside 0..ChCount-1 or on a slot
// just appended.
ChInfo& Slot(RadioData& data, int slot) {
    return data.ChList[static_cast<std::size_t>(slot)];
}

/// Item 1 on an existing channel: the receive frequency changes, the transmit frequency follows
/// the habit (kept with UseOffset off, moved with the shift with it on) and is clamped.
void StoreRxFre(ChannelContext& ctx, ChInfo& ch, const std::string& value) {
    const codec::BandState& band = *ctx.Band;
    model::Reporter& reporter = *ctx.Reporter;
    const bool useOffset = ctx.Habits.UseOffset;
    // The transmit side is read in the habit's shown form before RxFre changes, then turned back
    // into an offset against the new RxFre.
    const std::string oldTx =
        codec::TxShowText(ch.RxFre.Raw(), ch.TxOffset.Raw(), ch.TxDir, useOffset, band, reporter);
    ch.RxFre.Set(codec::ShowFreToStored(value, band));
    std::string offset = std::string(ch.TxOffset.Raw());
    ch.TxOffset.Set(TxToOffset(ch.RxFre.Raw(), oldTx, useOffset, offset, ch, band, reporter));
    // A second pass clamps the absolute transmit frequency into the band and stores the offset
    // from that clamped text as a frequency. Alignment comes last, on both final values.
    const std::string tx =
        codec::TxShowText(ch.RxFre.Raw(), ch.TxOffset.Raw(), ch.TxDir, false, band, reporter);
    const std::string limited = codec::FormatFreLimited(tx, true, band, reporter);
    offset = std::string(ch.TxOffset.Raw());
    ch.TxOffset.Set(TxToOffset(ch.RxFre.Raw(), limited, false, offset, ch, band, reporter));
    StepAlignChannel(ch, band, reporter);
}

}  // namespace

// All 17 number items map to their field. The four text items and numbers outside 1..21 give
// nullptr, so the result also tells the two kinds apart.
std::int16_t* NumberItemField(model::ChInfo& ch, int item) {
    switch (item) {
        case kItemTxPower:
            return &ch.TxPower;
        case kItemOptSignal:
            return &ch.OptSignal;
        case kItemChSpacing:
            return &ch.ChSpacing;
        case kItemPttId:
            return &ch.PttId;
        case kItemRxTone:
            return &ch.RxTone;
        case kItemTxTone:
            return &ch.TxTone;
        case kItemScanSkip:
            return &ch.ScanSkip;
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

// Casts away const only so both forms share one switch; the pointer handed back is const again.
const std::int16_t* NumberItemField(const model::ChInfo& ch, int item) {
    return NumberItemField(const_cast<model::ChInfo&>(ch), item);
}

// Converts the shown frequency to stored form, appends a record numbered chNo, aligns it and
// returns its slot. CheckRefs and view notices are left to the caller.
int AddChannel(RadioData& data, int chNo, std::string_view rxShown, const codec::BandState& band,
               model::Reporter& reporter) {
    const int slot = model::AppendChannel(data, static_cast<std::int16_t>(chNo),
                                          codec::ShowFreToStored(rxShown, band));
    StepAlignChannel(Slot(data, slot), band, reporter);
    return slot;
}

// Single pass: kept is the next slot to fill, and a survivor is copied down only when a gap lies
// before it, so survivors keep their order. Example: ChCount 4 with slots 1 and 2 removed moves
// slot 3 to 1, sets ChCount 2 and returns 2.
int RemoveChannels(RadioData& data, const std::function<bool(const ChInfo&)>& remove) {
    int kept = 0;
    for (int slot = 0; slot < data.ChCount; ++slot) {
        if (remove(Slot(data, slot))) {
            continue;
        }
        if (kept != slot) {
            Slot(data, kept) = Slot(data, slot);
        }
        ++kept;
    }
    const int removed = data.ChCount - kept;
    data.ChCount = static_cast<std::int16_t>(kept);
    return removed;
}

// Removes every record numbered n; the result is true when at least one went.
bool RemoveChannel(RadioData& data, int n) {
    return RemoveChannels(data, [n](const ChInfo& ch) { return ch.ChNo == n; }) > 0;
}

namespace {

/// The new number of the channel a setting names; a number naming no channel stays as it was.
std::int16_t Follow(std::int16_t reference, const RadioData& data,
                    const std::vector<int>& numbers) {
    const int slot = model::FindChannel(data, reference);
    // A slot beyond the numbers table keeps its reference unchanged.
    if (slot < 0 || static_cast<std::size_t>(slot) >= numbers.size()) {
        return reference;
    }
    const int number = numbers[static_cast<std::size_t>(slot)];
    // A removed channel clears the setting to 0.
    return number == kChannelRemoved ? std::int16_t{0} : static_cast<std::int16_t>(number);
}

}  // namespace

// numbers gives the new number of each slot in current slot order, or kChannelRemoved; slots past
// its end keep their ChNo. Priority and current channel are resolved before the loop because
// Follow looks channels up by the old numbers, which the loop overwrites.
void RenumberChannels(RadioData& data, const std::vector<int>& numbers) {
    // First the references are brought in line, so that each names a channel (or none), then they
    // follow their channels.
    model::CheckFeatureRefs(data);
    model::OptFeature& opt = data.RadioSetting.OptFeature;
    // A priority of 0 or less stays 0 without a lookup.
    const std::int16_t priority = opt.PriorityCh > 0 ? Follow(opt.PriorityCh, data, numbers) : 0;
    const std::int16_t current = Follow(opt.UhfCurCh, data, numbers);
    // Example: ChCount 3 and numbers {5, kChannelRemoved, 1} give slot 0 ChNo 5 and move slot 2 to
    // slot 1 with ChNo 1; ChCount becomes 2.
    int kept = 0;
    for (int slot = 0; slot < data.ChCount; ++slot) {
        const auto index = static_cast<std::size_t>(slot);
        const int number = index < numbers.size() ? numbers[index] : Slot(data, slot).ChNo;
        if (number == kChannelRemoved) {
            continue;  // removed: the slots after it close up
        }
        if (kept != slot) {
            Slot(data, kept) = Slot(data, slot);
        }
        Slot(data, kept).ChNo = static_cast<std::int16_t>(number);
        ++kept;
    }
    data.ChCount = static_cast<std::int16_t>(kept);
    opt.PriorityCh = priority;
    opt.UhfCurCh = current;
}

// Stores only RxFre and aligns; TxOffset keeps its stored value, unlike item 1 in SetChannelValue,
// which re-derives the transmit side.
void WriteRxFre(ChInfo& ch, std::string_view rxShown, const codec::BandState& band,
                model::Reporter& reporter) {
    ch.RxFre.Set(codec::ShowFreToStored(rxShown, band));
    StepAlignChannel(ch, band, reporter);
}

// signedShift says whether txShown is read as a signed shift or as an absolute frequency; the
// current offset and record go to TxToOffset with it.
void WriteTxFre(ChInfo& ch, std::string_view txShown, bool signedShift,
                const codec::BandState& band, model::Reporter& reporter) {
    const std::string offset(ch.TxOffset.Raw());
    ch.TxOffset.Set(TxToOffset(ch.RxFre.Raw(), txShown, signedShift, offset, ch, band, reporter));
    StepAlignChannel(ch, band, reporter);
}

// Items other than ChName and IdCode store nothing; the VFO name rule is left to the caller.
void WriteTextItem(ChInfo& ch, int item, std::string_view value) {
    if (item == kItemChName) {
        ch.ChName.Set(value);
    } else if (item == kItemIdCode) {
        ch.IdCode.Set(model::TrimFixStr(value));
    }
}

// An item without a number field stores nothing.
void WriteNumberItem(ChInfo& ch, int item, std::int16_t value) {
    if (std::int16_t* field = NumberItemField(ch, item)) {
        *field = value;
    }
}

bool IsTextItem(int item) {
    return item == kItemRxFre || item == kItemTxFre || item == kItemChName || item == kItemIdCode;
}

// These ranges feed the screens; stores do not check them. Text items and unknown numbers give {0,
// 0}.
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

// A pointer already registered is not added again.
void ChannelContext::AddView(ChannelView* view) {
    if (std::find(Views.begin(), Views.end(), view) == Views.end()) {
        Views.push_back(view);
    }
}

void ChannelContext::RemoveView(ChannelView* view) {
    Views.erase(std::remove(Views.begin(), Views.end(), view), Views.end());
}

void ChannelContext::NotifyRow(int row) {
    // A view may register or leave while being told; walk a copy.
    const auto current = Views;
    for (ChannelView* view : current) {
        view->ChannelRowChanged(row);
    }
}

void ChannelContext::NotifyAll() {
    const auto current = Views;
    for (ChannelView* view : current) {
        view->ChannelsChanged();
    }
}

// EditRow is stored before the views are told, so they read the new row inside EditRowChanged.
void ChannelContext::NotifyEditRow(int row, bool fromGrid) {
    EditRow = row;
    const auto current = Views;
    for (ChannelView* view : current) {
        view->EditRowChanged(row, fromGrid);
    }
}

void ChannelContext::NotifyAutoDialMemories() {
    const auto current = Views;
    for (ChannelView* view : current) {
        view->AutoDialMemoriesChanged();
    }
}

// After a whole image is replaced, the shared edit row is clamped into 1..kVfoChNo before the
// views rebuild, so any row they read exists in range.
void ChannelContext::NotifyImageReplaced() {
    EditRow = std::clamp(EditRow, 1, static_cast<int>(model::kVfoChNo));
    const auto current = Views;
    for (ChannelView* view : current) {
        view->ImageReplaced();
    }
}

// OpenFeatureScreen lets an open optional-features screen rebuild when references change.
void ChannelContext::CheckRefs() {
    model::CheckFeatureRefs(*Data, OpenFeatureScreen);
}

std::int16_t BusyLockTone(const ChInfo& ch) {
    return ch.Reverse != 0 ? ch.TxTone : ch.RxTone;
}

// A missing channel gives false without touching anything.
bool NormalizeBusyLock(RadioData& data, int chNo) {
    const int slot = model::FindChannel(data, chNo);
    return slot >= 0 && NormalizeBusyLock(Slot(data, slot));
}

// Only busy lock 2 is lowered, to 1; other values stay even without the tone.
bool NormalizeBusyLock(ChInfo& ch) {
    if (BusyLockTone(ch) == 0 && ch.BusyLock == 2) {
        ch.BusyLock = 1;
        return true;
    }
    return false;
}

void SetChannelValue(ChannelContext& ctx, int chNo, int item, const ChannelValue& input) {
    if (chNo < 1 || chNo > model::kVfoChNo || item < kFirstItem || item > kLastItem) {
        return;
    }
    RadioData& data = *ctx.Data;
    const codec::BandState& band = *ctx.Band;
    model::Reporter& reporter = *ctx.Reporter;
    const bool useOffset = ctx.Habits.UseOffset;

    std::string value = input.Text;
    // Frequencies are clamped first, except a transmit shift typed with UseOffset on, which needs
    // RxFre and is handled below.
    if (!value.empty() && (item == kItemRxFre || (item == kItemTxFre && !useOffset))) {
        value = codec::FormatFreLimited(value, true, band, reporter);
    }

    const int slot = model::FindChannel(data, chNo);
    // Only a non-empty receive frequency creates a missing channel; other items for it are dropped
    // without a notice.
    if (slot < 0) {
        if (item == kItemRxFre && !value.empty()) {
            AddChannel(data, chNo, value, band, reporter);
            ctx.CheckRefs();
            ctx.NotifyRow(chNo);
        }
        return;
    }

    // Clearing item 1 removes the channel, but never the VFO and never below two records;
    // otherwise nothing changes and no view is told.
    if (item == kItemRxFre && value.empty()) {
        if (data.ChCount > 2 && chNo != model::kVfoChNo) {
            RemoveChannel(data, chNo);
            ctx.CheckRefs();
            ctx.NotifyRow(chNo);
        }
        return;
    }

    ChInfo& ch = Slot(data, slot);
    // The shift is turned into a frequency, clamped, and turned back from values rounded in 10 Hz
    // units. Example: RX 145.000 with -0.6 clamped to 144.500 gives 14450000 - 14500000 = -50000,
    // so value becomes "-" plus 0.5.
    if (item == kItemTxFre && useOffset && !value.empty() && (value[0] == '+' || value[0] == '-')) {
        const auto shift = codec::ParseNumber(value);
        const auto rx = codec::ParseNumber(codec::StoredFreToShow(ch.RxFre.Text(), band, reporter));
        if (shift && rx) {
            const std::string tx =
                codec::FormatFreLimited(codec::ShortestText(*shift + *rx), true, band, reporter);
            const std::int64_t d = codec::RoundHalfEven(codec::ParseNumber(tx).value_or(0) * 1e5) -
                                   codec::RoundHalfEven(*rx * 1e5);
            value = value.substr(0, 1) +
                    codec::FormatMhz(static_cast<double>(d < 0 ? -d : d) / 100000.0);
        }
    }

    const std::int16_t v = input.Number;
    switch (item) {
        case kItemRxFre:
            StoreRxFre(ctx, ch, value);
            break;
        case kItemTxFre:
            // useOffset doubles as signedShift: with it on, value is a signed shift.
            WriteTxFre(ch, value, useOffset, band, reporter);
            break;
        case kItemChName:
            // The VFO keeps no name; the row is notified anyway.
            if (IsMemoryChannel(chNo)) {
                WriteTextItem(ch, item, value);
            }
            break;
        // A receive tone of 0 lowers busy lock 2 to 1. When both tones were 0, the new tone fills
        // the other side too: RxTone 0, TxTone 0, input 12 gives 12 and 12.
        case kItemRxTone: {
            const std::int16_t old = ch.RxTone;
            WriteNumberItem(ch, item, v);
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
            WriteNumberItem(ch, item, v);
            if (old == 0 && ch.RxTone == 0) {
                ch.RxTone = v;
            }
            break;
        }
        // Scan skip applies to memory channels only, and CheckRefs reruns after the flag changes.
        case kItemScanSkip:
            if (IsMemoryChannel(chNo)) {
                WriteNumberItem(ch, item, v);
                ctx.CheckRefs();
            }
            break;
        // With no receive tone, busy lock 2 or 3 falls to 1.
        case kItemOptSignal:
            WriteNumberItem(ch, item, v);
            if (ch.RxTone == 0 && ch.BusyLock > 1) {
                ch.BusyLock = 1;
            }
            break;
        case kItemIdCode:
            WriteTextItem(ch, item, value);
            break;
        default:
            WriteNumberItem(ch, item, v);
            break;
    }
    // Every store that reaches here notifies the row, even when a VFO name or scan skip was
    // dropped.
    ctx.NotifyRow(chNo);
}

}  // namespace veloran::channels
