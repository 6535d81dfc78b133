#include "channels/channel_sort.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <string>

#include "codec/message_ids.h"

namespace veloran::channels {

namespace {

using model::ChInfo;
using model::RadioData;

constexpr std::array kChoices{
    SortChoice{SortKey::RxFrequency, msg::SortByRxFrequency, "rx"},
    SortChoice{SortKey::Name, msg::SortByName, "name"},
    SortChoice{SortKey::TxFrequency, msg::SortByTxFrequency, "tx"},
};

/// The number of a text of decimal digits only; nullopt for an empty text or any other character.
std::optional<std::int64_t> DigitsValue(std::string_view text) {
    if (text.empty() || text.size() > 12) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || text.front() == '-') {
        return std::nullopt;
    }
    return value;
}

/// The receive frequency in 10 Hz units; nullopt for a channel that is not programmed.
std::optional<std::int64_t> RxValue(const ChInfo& ch) {
    if (ch.ChMark != 0) {
        return std::nullopt;
    }
    return DigitsValue(ch.RxFre.Text());  // "FFFFFFFF" and empty are not digits
}

/// The transmit frequency in 10 Hz units; nullopt without receive frequency or with TX inhibit.
std::optional<std::int64_t> TxValue(const ChInfo& ch) {
    const std::optional<std::int64_t> rx = RxValue(ch);
    if (!rx || ch.TxInhibit != 0) {
        return std::nullopt;
    }
    // Two digits of MHz and five of 10 Hz: the 7 digits are the shift in 10 Hz units.
    const std::int64_t shift = DigitsValue(ch.TxOffset.Text()).value_or(0);
    switch (ch.TxDir) {
        case 1:
            return *rx - shift;
        case 2:
            return *rx + shift;
        default:
            return *rx;
    }
}

unsigned char FoldAscii(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 'a' && byte <= 'z') ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

/// Name order: a..z as A..Z, other bytes unsigned; a prefix first. Negative, zero or positive.
int CompareNames(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char x = FoldAscii(a[i]);
        const unsigned char y = FoldAscii(b[i]);
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

/// One memory channel as the sort sees it.
struct Entry {
    int Slot = 0;
    int Number = 0;
    bool HasValue = false;
    std::int64_t Frequency = 0;
    std::string Name;
};

Entry MakeEntry(const ChInfo& ch, int slot, SortKey key) {
    Entry entry;
    entry.Slot = slot;
    entry.Number = ch.ChNo;
    switch (key) {
        case SortKey::RxFrequency:
        case SortKey::TxFrequency: {
            const auto value = key == SortKey::RxFrequency ? RxValue(ch) : TxValue(ch);
            entry.HasValue = value.has_value();
            entry.Frequency = value.value_or(0);
            break;
        }
        case SortKey::Name:
            entry.Name = ch.ChName.Text();
            entry.HasValue = !entry.Name.empty();
            break;
    }
    return entry;
}

/// True when a goes before b: by value, those without a value last, equal ones by number.
bool Before(const Entry& a, const Entry& b, SortKey key) {
    if (a.HasValue != b.HasValue) {
        return a.HasValue;
    }
    if (a.HasValue) {
        if (key == SortKey::Name) {
            const int order = CompareNames(a.Name, b.Name);
            if (order != 0) {
                return order < 0;
            }
        } else if (a.Frequency != b.Frequency) {
            return a.Frequency < b.Frequency;
        }
    }
    return a.Number < b.Number;
}

int UsedSlots(const RadioData& data) {
    return std::clamp<int>(data.ChCount, 0, static_cast<int>(model::kChannelSlots));
}

}  // namespace

std::span<const SortChoice> SortChoices() {
    return kChoices;
}

const SortChoice& SortChoiceOf(SortKey key) {
    for (const SortChoice& choice : kChoices) {
        if (choice.Key == key) {
            return choice;
        }
    }
    return kChoices.front();
}

std::optional<SortKey> SortKeyFromWord(std::string_view word) {
    for (const SortChoice& choice : kChoices) {
        if (choice.Word == word) {
            return choice.Key;
        }
    }
    return std::nullopt;
}

std::vector<int> SortedNumbers(const RadioData& data, SortKey key) {
    const int used = UsedSlots(data);
    std::vector<int> numbers(static_cast<std::size_t>(used));
    std::vector<Entry> entries;
    entries.reserve(static_cast<std::size_t>(used));
    for (int slot = 0; slot < used; ++slot) {
        const ChInfo& ch = data.ChList[static_cast<std::size_t>(slot)];
        numbers[static_cast<std::size_t>(slot)] = ch.ChNo;
        if (IsMemoryChannel(ch.ChNo)) {
            entries.push_back(MakeEntry(ch, slot, key));
        }
    }
    // Numbers are unique, so ordering equal keys by number is a total order: the result does not
    // depend on the slots.
    std::sort(entries.begin(), entries.end(),
              [key](const Entry& a, const Entry& b) { return Before(a, b, key); });
    for (std::size_t i = 0; i < entries.size(); ++i) {
        numbers[static_cast<std::size_t>(entries[i].Slot)] = static_cast<int>(i) + 1;
    }
    return numbers;
}

SortResult SortChannels(RadioData& data, SortKey key) {
    const std::vector<int> numbers = SortedNumbers(data, key);
    SortResult result;
    for (std::size_t slot = 0; slot < numbers.size(); ++slot) {
        const ChInfo& ch = data.ChList[slot];
        if (IsMemoryChannel(ch.ChNo)) {
            ++result.Channels;
            result.Renumbered += ch.ChNo != numbers[slot] ? 1 : 0;
        }
    }
    if (result.Renumbered == 0) {
        return result;
    }
    RenumberChannels(data, numbers);
    return result;
}

SortResult SortChannels(ChannelContext& ctx, SortKey key) {
    const SortResult result = SortChannels(*ctx.Data, key);
    if (result.Renumbered > 0) {
        ctx.CheckRefs();
        ctx.NotifyAll();
    }
    return result;
}

}  // namespace veloran::channels
