#include "channels/channel_entry.h"

#include <algorithm>

#include "channels/batch_presenter.h"
#include "channels/channel_write.h"
#include "codec/message_ids.h"
#include "codec/number.h"

namespace veloran::channels {

namespace {

/// The batch window's box that takes the value of a text item.
BatchBox ItemBox(int item, bool useOffset) {
    switch (item) {
        case kItemRxFre:
            return BatchBox::RxStart;
        case kItemTxFre:
            return useOffset ? BatchBox::Shift : BatchBox::TxStart;
        case kItemChName:
            return BatchBox::NameText;
        default:
            return BatchBox::IdStart;
    }
}

/// The first byte of text that box's filter refuses, or -1.
int FirstRefused(std::string_view text, KeyClass keys) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto kept = FilterKey(keys, static_cast<unsigned char>(text[i]));
        if (!kept || static_cast<unsigned char>(*kept) < 32 || *kept == 127) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

/// What a channel record carries for a number item: every value the radio's field holds, which
/// may be more than a screen offers (a blank radio's channel reads spacing 3 and tones 371).
/// Flags take one bit; power, spacing, busy lock, PTT ID and optional signalling two; the
/// auto-dial memory a byte; a tone its byte, or the byte plus 116 for an inverted DCS code.
ItemRange ItemRecordRange(int item) {
    switch (item) {
        case kItemRxTone:
        case kItemTxTone:
            return {0, 255 + 116};
        case kItemAutoDialMem:
            return {0, 255};
        case kItemTxPower:
        case kItemChSpacing:
        case kItemOptSignal:
        case kItemPttId:
        case kItemBusyLock:
            return {0, 3};
        default:
            return {0, 1};
    }
}

bool AllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::optional<RecordFault> CheckChannelRecord(const model::ChInfo& ch) {
    std::optional<RecordFault> fault;
    const auto number = [&](std::string_view name, int value, int low, int high) {
        if (!fault && (value < low || value > high)) {
            fault = RecordFault{std::string(name), true, value, low, high, {}};
        }
    };
    const auto text = [&](std::string_view name, bool ok, int allowedId) {
        if (!fault && !ok) {
            fault = RecordFault{std::string(name), false, 0, 0, 0, allowedId};
        }
    };
    const std::string rx = ch.RxFre.Text();
    text("RxFre", codec::IsNoFrequency(rx) || (rx.size() == 8 && AllDigits(rx)),
         msg::RecordRxFreAllowed);
    number("TxDir", ch.TxDir, 0, 2);
    const std::string shift = ch.TxOffset.Text();
    text("TxOffset", shift.empty() || (shift.size() == 7 && AllDigits(shift)),
         msg::RecordShiftAllowed);
    number("RxStep625", ch.RxStep625, 0, 1);
    number("TxStep625", ch.TxStep625, 0, 1);
    model::ChInfo::VisitFields(ch, [&](std::string_view name, std::size_t, const auto& field) {
        for (int item = kFirstItem; item <= kLastItem; ++item) {
            if (static_cast<const void*>(NumberItemField(ch, item)) ==
                static_cast<const void*>(&field)) {
                const ItemRange range = ItemRecordRange(item);
                number(name, *NumberItemField(ch, item), range.Low, range.High);
            }
        }
    });
    text("IdCode", AllDigits(ch.IdCode.Text()), msg::KeysDigits);
    return fault;
}

EntryCheck CheckChannelEntry(const model::RadioData& data, const codec::BandState& band, int chNo,
                             int item, std::string_view value, bool useOffset) {
    EntryCheck check;
    if (chNo == model::kVfoChNo && (item == kItemChName || item == kItemScanSkip)) {
        check.Fault = EntryFault::NotOnVfo;
        return check;
    }
    if (!IsTextItem(item)) {
        return check;
    }
    const BatchBox box = ItemBox(item, useOffset);
    check.Keys = BatchBoxKeyClass(box);
    check.MaxLength = BatchBoxMaxLength(box, data);
    const bool frequency = item == kItemRxFre || item == kItemTxFre;
    // A shift's sign is its direction; the box takes the magnitude.
    std::string_view boxed = value;
    if (item == kItemTxFre && useOffset && !boxed.empty() &&
        (boxed.front() == '+' || boxed.front() == '-')) {
        boxed.remove_prefix(1);
    }
    const int offset = static_cast<int>(value.size() - boxed.size());
    if (const int bad = FirstRefused(boxed, check.Keys); bad >= 0) {
        check.Fault = EntryFault::BadCharacter;
        check.BadAt = bad + offset;
        return check;
    }
    if (static_cast<int>(boxed.size()) > check.MaxLength) {
        check.Fault = EntryFault::TooLong;
        return check;
    }
    check.Text = std::string(value.substr(0, static_cast<std::size_t>(offset))) +
                 FilterText(std::string(boxed), check.MaxLength, check.Keys);
    if (item == kItemIdCode && static_cast<int>(boxed.size()) < kMinIdCodeLength) {
        check.Fault = EntryFault::TooShort;
        return check;
    }
    if (!frequency || boxed.empty()) {
        return check;
    }
    const auto number = codec::ParseNumber(boxed);
    if (!number) {
        check.Fault = EntryFault::NotNumber;
        return check;
    }
    check.Mhz = *number;
    if (item == kItemTxFre && useOffset) {
        if (offset == 0) {
            return check;  // no sign: no shift, whatever the magnitude
        }
        const int slot = model::FindChannel(data, chNo);
        if (slot < 0) {
            return check;  // nothing is stored for a channel not in use
        }
        model::SilentReporter silent;
        const auto rx = codec::ParseNumber(codec::StoredFreToShow(
            data.ChList[static_cast<std::size_t>(slot)].RxFre.Text(), band, silent));
        if (!rx) {
            return check;
        }
        check.Mhz = *rx + (value.front() == '-' ? -*number : *number);
    }
    if (!codec::InBand(check.Mhz, band)) {
        check.Fault = EntryFault::OutOfBand;
    }
    return check;
}

}  // namespace veloran::channels
