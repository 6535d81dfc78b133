/*
 * Writes chosen channel fields into every channel number of a range in one pass, with values that
 * step per channel or come from a random generator, and keeps the item selection flags in a
 * settings record. The Normalize functions rewrite the dialog's box texts. ApplyBatch first
 * normalises the inputs in place, takes the range from BatchRange and optionally removes memory
 * channels outside it. It then writes the enabled items channel by channel through the channel
 * write functions, busy lock last, and ends by checking references and notifying every view.
 * Frequencies are worked as integer counts of 10 Hz so that grid checks are exact remainders, then
 * turned back into MHz text.
 */
#include "channels/batch.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <tuple>

#include "channels/batch_fields.h"
#include "channels/channel_frequency.h"
#include "channels/settings_record.h"
#include "codec/number.h"
#include "codec/tone.h"

namespace veloran::channels {

namespace {

using model::ChInfo;
using model::RadioData;

// 500 units of 10 Hz is 5 kHz; kStep625 is 6.25 kHz in the same units.
constexpr std::int64_t kStep5k = 500;  // 10 Hz units
constexpr std::int64_t kStep625 = 625;

// Unlike C++ %, which keeps the sign of a, this stays in [0, m) for positive m: FloorMod(-3, 10) =
// (-3 + 10) % 10 = 7.
std::int64_t FloorMod(std::int64_t a, std::int64_t m) {
    return ((a % m) + m) % m;
}

/// Moves a count of 10 Hz units down onto the 5 kHz grid unless it lies on the 6.25 kHz grid.
std::int64_t OntoGrid(std::int64_t value, std::int64_t from = 0) {
    // The grid is counted from `from`, so a start frequency is aligned to the lower band limit.
    // With from 0, 14501200 (145.012 MHz) leaves 200 on the 5 kHz grid and 575 on the 6.25 kHz
    // grid, so it moves down to 14501000. 14500625 leaves 0 on the 6.25 kHz grid and stays.
    const std::int64_t d = value - from;
    const std::int64_t r = FloorMod(d, kStep5k);
    if (r != 0 && FloorMod(d, kStep625) != 0) {
        return value - r;
    }
    return value;
}

std::int64_t TenHz(double mhz) {
    // Rounding half to even keeps texts such as "145.00625" on their exact count, 14500625.
    return codec::RoundHalfEven(mhz * 100000.0);
}

std::string MhzText(std::int64_t tenHz) {
    return codec::FormatMhz(static_cast<double>(tenHz) / 100000.0);
}

/// Largest magnitude a box's number is taken with (boxes hold at most 10 digits).
constexpr double kMaxBoxValue = 1e15;

/// The integer value of a digits box (0 when not numeric).
std::int64_t IntValue(std::string_view text) {
    // Clamping before the cast keeps a huge parsed value inside int64; trunc goes toward zero, so
    // "-2.7" gives -2.
    const auto value = codec::ParseNumber(text);
    return value ? static_cast<std::int64_t>(
                       std::trunc(std::clamp(*value, -kMaxBoxValue, kMaxBoxValue)))
                 : 0;
}

// Callers clamp digits to at most 10, and 10^10 still fits in int64.
std::int64_t Pow10(std::size_t digits) {
    std::int64_t m = 1;
    for (std::size_t i = 0; i < digits; ++i) {
        m *= 10;
    }
    return m;
}

/// x written with exactly `digits` digits (leading zeros).
std::string Digits(std::int64_t x, std::size_t digits) {
    // Pads only and never cuts; callers pass a FloorMod result below 10^digits, so the text is
    // exactly `digits` long.
    std::string text = std::to_string(x);
    if (text.size() < digits) {
        text.insert(0, digits - text.size(), '0');
    }
    return text;
}

/// A shift of d (10 Hz units) as a signed text: "+5.00000", "-0.60000", "0.00000".
std::string SignedShiftText(std::int64_t d) {
    // Zero gets no sign; the magnitude is formatted, so -60000 becomes "-" followed by the text of
    // 60000.
    return (d > 0 ? "+" : d < 0 ? "-" : "") + MhzText(d < 0 ? -d : d);
}

/// The value an option item (6 to 20) writes.
std::int16_t OptionValue(const BatchInputs& in, int batchItem) {
    // Items 14..20 index CheckValues from 0 and items 6..13 index ListValues from 0. Item 18 reads
    // CheckValues[4] and item 12 reads ListValues[6]. Callers pass only items 6..20.
    if (batchItem >= kBatchScanSkip) {
        return in.CheckValues[static_cast<std::size_t>(batchItem - kBatchScanSkip)];
    }
    return in.ListValues[static_cast<std::size_t>(batchItem - kBatchTxPower)];
}

std::int16_t StepTone(int start, std::string_view interval, bool decreasing, int k, bool randomTone,
                      const BatchRandom& random) {
    if (randomTone) {
        // Clamping to the largest double below 1 keeps the floor at most kToneCount - 1, even when
        // the generator returns 1.0.
        const double r = std::clamp(random(), 0.0, std::nextafter(1.0, 0.0));
        return static_cast<std::int16_t>(std::floor(r * codec::kToneCount));
    }
    // The interval is multiplied by the channel offset k and wraps around the tone list. Start 2,
    // interval "3", decreasing and k 1 give -1, which wraps to kToneCount - 1.
    const std::int64_t step = IntValue(interval) * k;
    const std::int64_t p = start + (decreasing ? -step : step);
    return static_cast<std::int16_t>(FloorMod(p, codec::kToneCount));
}

}  // namespace

BatchFlags ReadBatchFlags(const std::filesystem::path& path, bool* readOk) {
    BatchFlags flags;
    // All items are selected by default, so a failed read returns every flag true.
    flags.fill(true);
    const auto bytes = ReadSettingsRecord(path, kBatchItemCount, false);
    if (readOk != nullptr) {
        *readOk = bytes.has_value();
    }
    if (!bytes) {
        return flags;
    }
    // Only the first kBatchItemCount bytes are read; any non-zero byte counts as selected.
    for (std::size_t i = 0; i < flags.size(); ++i) {
        flags[i] = (*bytes)[i] != 0;
    }
    return flags;
}

bool WriteBatchFlags(const std::filesystem::path& path, const BatchFlags& flags) {
    // Value-initialised, so every byte is written as exactly 0 or 1.
    std::array<std::uint8_t, kBatchItemCount> bytes{};
    for (std::size_t i = 0; i < flags.size(); ++i) {
        bytes[i] = flags[i] ? 1 : 0;
    }
    return WriteSettingsRecord(path, bytes);
}

BatchInputs DefaultBatchInputs(const codec::BandState& band) {
    BatchInputs inputs;
    inputs.RxStart = codec::FormatMhz(band.FreLowLimit);
    inputs.TxStart = codec::FormatMhz(band.FreLowLimit);
    return inputs;
}

int BatchIdStartMaxLength(const RadioData& data) {
    return model::IdCodeLenFor(data);
}

// Non-numeric text and values below 1 give "1", and values above the last memory channel give that
// channel. Anything else is truncated: "12.9" becomes "12", and "0.5" becomes "1" because it is
// below 1.
std::string NormalizeRangeBox(std::string_view text) {
    const auto value = codec::ParseNumber(text);
    if (!value) {
        return "1";
    }
    if (*value > model::kMaxMemoryChannel) {
        return std::to_string(model::kMaxMemoryChannel);
    }
    if (*value < 1) {
        return "1";
    }
    return std::to_string(static_cast<int>(std::trunc(*value)));
}

// Only caps the value; non-numeric text passes through unchanged and is reduced later by
// NormalizeStep.
std::string LimitStepBox(std::string_view text) {
    const auto value = codec::ParseNumber(text);
    if (value && *value > 1000) {
        return "1000";
    }
    return std::string(text);
}

std::string NormalizeStartFre(std::string_view text, const codec::BandState& band) {
    // The silent reporter keeps this per-edit clamping free of warnings; a failed parse falls back
    // to the lower limit.
    model::SilentReporter silent;  // no warning here
    const std::string limited = codec::FormatFreLimited(text, false, band, silent);
    const std::int64_t f = TenHz(codec::ParseNumber(limited).value_or(band.FreLowLimit));
    return MhzText(OntoGrid(f, TenHz(band.FreLowLimit)));
}

std::string NormalizeShift(std::string_view text) {
    // A stored shift holds at most 99.99999 MHz.
    const double value = std::min(std::fabs(codec::ParseNumber(text).value_or(0)), 99.99999);
    return MhzText(OntoGrid(TenHz(value)));
}

std::string NormalizeStep(std::string_view text) {
    const double value = std::min(std::fabs(codec::ParseNumber(text).value_or(0)), 1000.0);
    // Multiplying kHz by 100 gives 10 Hz units, so the same grid applies. "7" gives 700, which
    // moves down to 500 and shows "5". "12.5" gives 1250, which lies on the 6.25 kHz grid and
    // stays "12.5".
    const std::int64_t s = OntoGrid(codec::RoundHalfEven(value * 100.0));
    return codec::ShortestText(static_cast<double>(s) / 100.0);
}

std::string NormalizeNumberBox(std::string_view text) {
    return codec::IsNumeric(text) ? std::string(text) : std::string("0");
}

std::string NormalizeNameStep(std::string_view step, std::string_view start) {
    std::string out = NormalizeNumberBox(step);
    // The step is cut to the start's length, with at least 1 character: start "99" and step "123"
    // give "12".
    return out.substr(0, std::max<std::size_t>(start.size(), 1));
}

std::string NormalizeIdStart(std::string_view text, int maxLength) {
    // The length check looks at the uncut text. A maxLength below 3 still keeps 3 characters, so
    // "12345" with maxLength 3 gives "123".
    if (!codec::IsNumeric(text) || text.size() < 3) {
        return "000";
    }
    return std::string(text.substr(0, static_cast<std::size_t>(std::max(maxLength, 3))));
}

std::string NormalizeIdInterval(std::string_view interval, std::string_view start) {
    std::string out = NormalizeNumberBox(interval);
    return out.substr(0, std::max<std::size_t>(start.size(), 1));
}

void NormalizeNameInputs(BatchInputs& in) {
    // The start is cut to 5 characters before the step is cut, so the step is measured against the
    // cut start.
    in.NameStart = NormalizeNumberBox(in.NameStart).substr(0, 5);
    in.NameStep = NormalizeNameStep(in.NameStep, in.NameStart);
}

void NormalizeBatchInputs(BatchInputs& in, const BatchFlags& flags, const codec::BandState& band,
                          const RadioData& data) {
    // The range is always normalised; the other boxes are normalised only when their item is
    // enabled.
    in.RangeFrom = NormalizeRangeBox(in.RangeFrom);
    in.RangeTo = NormalizeRangeBox(in.RangeTo);
    if (flags[kBatchRxFre]) {
        in.RxStart = NormalizeStartFre(in.RxStart, band);
        in.RxStep = NormalizeStep(in.RxStep);
    }
    if (flags[kBatchTxFre]) {
        // Only the boxes of the chosen transmit mode are touched; Simplex uses no box.
        if (in.TxMode == BatchTxMode::Shift) {
            in.Shift = NormalizeShift(in.Shift);
        } else if (in.TxMode == BatchTxMode::Start) {
            in.TxStart = NormalizeStartFre(in.TxStart, band);
            in.TxStep = NormalizeStep(in.TxStep);
        }
    }
    if (flags[kBatchRxTone]) {
        in.DecodeInterval = NormalizeNumberBox(in.DecodeInterval);
    }
    if (flags[kBatchTxTone]) {
        in.EncodeInterval = NormalizeNumberBox(in.EncodeInterval);
    }
    if (flags[kBatchChName] && in.NameMode == BatchNameMode::Numbered) {
        NormalizeNameInputs(in);
    }
    if (flags[kBatchIdCode]) {
        // The ID interval is normalised after the start because its length follows the normalised
        // start.
        in.IdStart = NormalizeIdStart(in.IdStart, BatchIdStartMaxLength(data));
        in.IdInterval = NormalizeIdInterval(in.IdInterval, in.IdStart);
    }
}

std::pair<int, int> BatchRange(const BatchInputs& in) {
    if (in.AllChannels) {
        return {1, model::kMaxMemoryChannel};
    }
    // Re-normalising lets raw box text be passed. Reversed boxes are swapped, so "20" and "5" give
    // {5, 20}.
    const auto from = static_cast<int>(IntValue(NormalizeRangeBox(in.RangeFrom)));
    const auto to = static_cast<int>(IntValue(NormalizeRangeBox(in.RangeTo)));
    return {std::min(from, to), std::max(from, to)};
}

std::string BatchChannelName(const BatchInputs& in, int k) {
    if (in.NameMode == BatchNameMode::Fixed) {
        return in.NameText;
    }
    // w is the start's width clamped to 1..5, so the prefix and the digits together take at most 5
    // characters. With text "CH", start "01", step "1" and k 3, the name is "CH" plus (1 + 3) %
    // 100 written as "04", giving "CH04". Decreasing gives -2, which wraps to "CH98".
    const std::size_t w = std::clamp<std::size_t>(in.NameStart.size(), 1, 5);
    const std::int64_t m = Pow10(w);
    const std::string prefix = in.NameText.substr(0, 5 - w);
    const std::int64_t step = IntValue(in.NameStep) * k;
    const std::int64_t x = FloorMod(IntValue(in.NameStart) + (in.NameDecreasing ? -step : step), m);
    return prefix + Digits(x, w);
}

BatchRandom ClockSeededRandom() {
    // The steady-clock tick count is truncated to 32 bits to form the seed.
    return SeededRandom(
        static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
}

BatchRandom SeededRandom(std::uint32_t seed) {
    // The engine sits behind a shared_ptr, so copies of the returned function advance one common
    // sequence.
    auto engine = std::make_shared<std::mt19937>(seed);
    return [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
}

BatchResult ApplyBatch(ChannelContext& ctx, const BatchFlags& flags, BatchInputs& in,
                       const BatchRandom& random) {
    // ctx must have Data, Band and Reporter set; they are dereferenced without a check.
    RadioData& data = *ctx.Data;
    const codec::BandState& band = *ctx.Band;
    model::Reporter& reporter = *ctx.Reporter;
    model::SilentReporter silent;  // batch setting clamps without warning

    // 1. Range; 2. normalised inputs and the random generator.
    NormalizeBatchInputs(in, flags, band, data);
    BatchResult result;
    std::tie(result.First, result.Last) = BatchRange(in);
    BatchRandom rnd = random;
    // A generator is made only when a tone item is enabled and none was passed in; otherwise rnd
    // may stay empty, because StepTone is reached only for enabled tone items.
    if (!rnd && (flags[kBatchRxTone] || flags[kBatchTxTone])) {
        rnd = ClockSeededRandom();
    }

    // 3. Delete the memory channels outside the range.
    if (in.DeleteOutside) {
        // Only memory channels (numbers up to kMaxMemoryChannel) outside the range are removed;
        // higher-numbered channels are kept.
        result.Deleted = RemoveChannels(data, [&result](const ChInfo& ch) {
            return ch.ChNo <= model::kMaxMemoryChannel &&
                   (ch.ChNo < result.First || ch.ChNo > result.Last);
        });
    }

    const std::int64_t rxStart = TenHz(codec::ParseNumber(in.RxStart).value_or(band.FreLowLimit));
    // The step is in kHz, so ×100 gives 10 Hz units: "12.5" becomes 1250.
    const std::int64_t rxStep =
        codec::RoundHalfEven(codec::ParseNumber(in.RxStep).value_or(0) * 100);
    const std::int64_t txStart = TenHz(codec::ParseNumber(in.TxStart).value_or(band.FreLowLimit));
    const std::int64_t txStep =
        codec::RoundHalfEven(codec::ParseNumber(in.TxStep).value_or(0) * 100);
    const std::int64_t shift = TenHz(codec::ParseNumber(in.Shift).value_or(0));
    // anyItem is true when at least one flag is set; it decides below whether the busy-lock rule
    // runs.
    const bool anyItem = std::find(flags.begin(), flags.end(), true) != flags.end();

    // 4. Channel by channel, every field through the write path's field writes.
    for (int n = result.First; n <= result.Last; ++n) {
        // k is the offset from the first channel, so the first channel gets the start value
        // unchanged.
        const int k = n - result.First;
        int slot = model::FindChannel(data, n);

        if (flags[kBatchRxFre]) {
            // rxStart 14500000, step 1250 and k 2 give 14502500 (145.025 MHz), which is then
            // clamped into the band without warning.
            const std::int64_t f = rxStart + (in.RxDecreasing ? -1 : 1) * rxStep * k;
            const std::string t = codec::FormatFreLimited(MhzText(f), false, band, silent);
            if (slot < 0) {
                // Receive frequency is the only item that creates missing channels; AddChannel may
                // still report through the real reporter.
                slot = AddChannel(data, n, t, band, reporter);
                ++result.Created;
            } else {
                WriteRxFre(data.ChList[static_cast<std::size_t>(slot)], t, band, reporter);
            }
        }
        // A channel that is still missing here gets none of the other items.
        if (slot < 0) {
            continue;
        }
        ChInfo& ch = data.ChList[static_cast<std::size_t>(slot)];

        if (flags[kBatchTxFre]) {
            if (in.TxMode == BatchTxMode::Simplex) {
                ch.TxDir = 0;
                ch.TxOffset.Set("0000000");
            } else if (const auto rx = codec::ParseNumber(
                           codec::StoredFreToShow(ch.RxFre.Text(), band, reporter))) {
                const std::int64_t r = TenHz(*rx);
                const std::int64_t t = in.TxMode == BatchTxMode::Shift
                                           ? r + (in.ShiftMinus ? -shift : shift)
                                           : txStart + (in.TxDecreasing ? -1 : 1) * txStep * k;
                // Written as the signed shift: a transmit frequency equal to the receive
                // frequency leaves no shift behind.
                const std::string limited =
                    codec::FormatFreLimited(MhzText(t), false, band, silent);
                // The shift is taken after clamping t into the band. For r 14500000 and a minus
                // shift of 60000, t is 14440000; if the band's lower limit is above that, d
                // shrinks to match.
                const std::int64_t d = TenHz(codec::ParseNumber(limited).value_or(0)) - r;
                WriteTxFre(ch, SignedShiftText(d), true, band, reporter);
            }
        }

        if (flags[kBatchRxTone]) {
            WriteNumberItem(ch, kItemRxTone,
                            StepTone(in.DecodeStart, in.DecodeInterval, in.DecodeDecreasing, k,
                                     in.DecodeRandom, rnd));
        }
        if (flags[kBatchTxTone]) {
            // Same-as-decode copies ch.RxTone, which already holds this pass's decode tone when
            // item 2 is enabled, and the channel's earlier tone otherwise.
            WriteNumberItem(ch, kItemTxTone,
                            in.EncodeSameAsDecode
                                ? ch.RxTone
                                : StepTone(in.EncodeStart, in.EncodeInterval, in.EncodeDecreasing,
                                           k, in.EncodeRandom, rnd));
        }

        if (flags[kBatchChName]) {
            WriteTextItem(ch, kItemChName, BatchChannelName(in, k));
        }

        if (flags[kBatchIdCode]) {
            // The ID wraps within w digits. Start "998", interval "5" and k 1 give 1003 % 1000 =
            // 3, written "003".
            const std::size_t w = std::clamp<std::size_t>(in.IdStart.size(), 1, 10);
            const std::int64_t m = Pow10(w);
            const std::int64_t step = IntValue(in.IdInterval) * k;
            const std::int64_t x =
                FloorMod(IntValue(in.IdStart) + (in.IdDecreasing ? -step : step), m);
            WriteTextItem(ch, kItemIdCode, Digits(x, w));
        }

        // The option items (6 to 20) in item order, the busy lock last: its rule reads the tones
        // and the other items written here.
        for (const BatchItemField& option : BatchItemFields()) {
            // Group items are written above and the busy lock below, so this loop writes items
            // 6..20 except 10, in table order.
            if (option.Editor != BatchEditor::Group && option.Item != kBatchBusyLock &&
                flags[static_cast<std::size_t>(option.Item)]) {
                WriteNumberItem(ch, option.ChannelItem, OptionValue(in, option.Item));
            }
        }
        if (flags[kBatchBusyLock]) {
            WriteNumberItem(ch, BatchItemFieldOf(kBatchBusyLock).ChannelItem,
                            OptionValue(in, kBatchBusyLock));
        }
        // Busy lock 2 needs the relevant tone, also when the tones or Reverse changed here.
        if (anyItem) {
            // Runs on every channel reached whenever any item is enabled, even when the items
            // written were unrelated.
            NormalizeBusyLock(ch);
        }
    }

    // 5. References, then every view redraws.
    if (result.Created > 0 || result.Deleted > 0 || flags[kBatchScanSkip]) {
        ctx.CheckRefs();
    }
    // Views are notified after every apply, even when nothing was written.
    ctx.NotifyAll();
    return result;
}

}  // namespace veloran::channels
