#pragma once
/// Batch setting: chosen channel fields written into every channel number of a range at once,
/// with stepped or random values, and the item selection file "BatchFun.ini" (21 bytes, byte i
/// = 1 when item i takes part).
///
/// The dialog's inputs are held as the texts of its boxes; the Normalize* functions are what a box
/// does to its text on a change, on Enter or when it loses the focus, and ApplyBatch normalises
/// the inputs of the enabled items before it writes anything.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "channels/channel_write.h"
#include "codec/frequency.h"
#include "codec/message_ids.h"
#include "model/radio_data.h"

namespace veloran::channels {

inline constexpr int kBatchItemCount = 21;
inline constexpr std::string_view kBatchFileName = "BatchFun.ini";
/// Message number of batch item i's name: kMsgBatchItemFirst + i.
inline constexpr int kMsgBatchItemFirst = msg::BatchRxFrequency;

/// Batch items 0..20.
enum BatchItem : int {
    kBatchRxFre = 0,
    kBatchTxFre = 1,
    kBatchRxTone = 2,
    kBatchTxTone = 3,
    kBatchChName = 4,
    kBatchIdCode = 5,
    kBatchTxPower = 6,
    kBatchOptSignal = 7,
    kBatchPttId = 8,
    kBatchChSpacing = 9,
    kBatchBusyLock = 10,
    kBatchRevTalkAround = 11,
    kBatchAutoDialMem = 12,
    kBatchSignalRelation = 13,
    kBatchScanSkip = 14,
    kBatchVoiceEncrypt = 15,
    kBatchTxInhibit = 16,
    kBatchTalkAround = 17,
    kBatchReverse = 18,
    kBatchWhisper = 19,
    kBatchCompander = 20,
};

/// The program's item flags (true = the item takes part), one type from the file to the dialog.
using BatchFlags = std::array<bool, kBatchItemCount>;

/// Reads "BatchFun.ini"; a missing, short or unreadable file selects all 21 items. Any non-zero
/// byte selects its item. readOk, when given, tells whether the file held its 21 bytes.
BatchFlags ReadBatchFlags(const std::filesystem::path& path, bool* readOk = nullptr);
/// Writes the 21 flags (1/0) as the file's first 21 bytes; false when it failed (the dialog
/// ignores that).
bool WriteBatchFlags(const std::filesystem::path& path, const BatchFlags& flags);

enum class BatchTxMode { Simplex, Shift, Start };
enum class BatchNameMode { Fixed, Numbered };

/// The dialog's inputs, as the texts of its boxes and the states of its choices.
struct BatchInputs {
    bool AllChannels = true;
    std::string RangeFrom = "1";  ///< 1..128
    std::string RangeTo = "128";
    bool DeleteOutside = false;  ///< delete the memory channels outside the range

    std::string RxStart;       ///< MHz
    std::string RxStep = "0";  ///< kHz
    bool RxDecreasing = false;

    BatchTxMode TxMode = BatchTxMode::Simplex;
    std::string Shift = "0.00000";  ///< MHz, magnitude
    bool ShiftMinus = false;
    std::string TxStart;       ///< MHz
    std::string TxStep = "0";  ///< kHz
    bool TxDecreasing = false;

    int DecodeStart = 0;  ///< ToneList position (= ToneCode)
    std::string DecodeInterval = "0";
    bool DecodeDecreasing = false;
    bool DecodeRandom = false;

    int EncodeStart = 0;
    std::string EncodeInterval = "0";
    bool EncodeDecreasing = false;
    bool EncodeRandom = false;
    bool EncodeSameAsDecode = true;

    BatchNameMode NameMode = BatchNameMode::Fixed;
    std::string NameText;
    std::string NameStart = "0";
    std::string NameStep = "0";
    bool NameDecreasing = false;

    std::string IdStart = "000";
    std::string IdInterval = "0";
    bool IdDecreasing = false;

    /// Values stored by the list items 6..13: the chosen position, except item 12 (AutoDialMem)
    /// which holds the memory number (0 for its first entry).
    std::array<std::int16_t, 8> ListValues{};
    /// Check boxes of items 14..20, 0 or 1.
    std::array<std::int16_t, 7> CheckValues{};
};

/// The inputs a freshly opened dialog shows: both start frequencies at the lower band limit.
BatchInputs DefaultBatchInputs(const codec::BandState& band);

/// Maximum length of the start-ID box: 3 while Dtmf.DtmfSignal is not 0, else 10.
int BatchIdStartMaxLength(const model::RadioData& data);

/// Range boxes on every change: non-numeric -> "1", above 128 -> "128", below 1 -> "1", else the
/// integer part.
std::string NormalizeRangeBox(std::string_view text);
/// Step boxes on every change: a numeric value above 1000 becomes "1000"; others stay.
std::string LimitStepBox(std::string_view text);
/// Receive or transmit start: clamped into the band without warning (non-numeric gives the lower
/// limit), then moved down onto the 5 kHz grid counted from the lower limit unless it lies on
/// the 6.25 kHz grid. Shown "#0.00000".
std::string NormalizeStartFre(std::string_view text, const codec::BandState& band);
/// Shift (MHz): the value (0 if non-numeric) onto the 5 kHz / 6.25 kHz grid, "#0.00000".
std::string NormalizeShift(std::string_view text);
/// Step (kHz): a multiple of 5 kHz or 6.25 kHz (moved down), at most 1000, shown as a plain number.
std::string NormalizeStep(std::string_view text);
/// Tone intervals, the name start number, the ID interval before its cut: non-numeric -> "0".
std::string NormalizeNumberBox(std::string_view text);
/// Name step: non-numeric -> "0", then cut to as many characters as the start number has.
std::string NormalizeNameStep(std::string_view step, std::string_view start);
/// Start ID: non-numeric or shorter than 3 characters -> "000"; cut to maxLength.
std::string NormalizeIdStart(std::string_view text, int maxLength);
/// ID interval: non-numeric -> "0", then cut to as many characters as the start ID has.
std::string NormalizeIdInterval(std::string_view interval, std::string_view start);

/// The numbered-name inputs as Apply takes them: the start number non-numeric -> "0" and at most
/// 5 digits, the step cut to as many characters as the start number has.
void NormalizeNameInputs(BatchInputs& inputs);

/// Normalises the inputs of the enabled items (and the range) in place, as Apply does first.
void NormalizeBatchInputs(BatchInputs& inputs, const BatchFlags& flags,
                          const codec::BandState& band, const model::RadioData& data);

/// The first and last channel number Apply runs over: 1 and 128 for all channels, otherwise the
/// two range boxes (taken as on every change) in increasing order. Never empty.
std::pair<int, int> BatchRange(const BatchInputs& inputs);

/// The name item 4 writes into channel first + k of the range. Fixed: the text. Numbered: the text
/// cut to 5 - w characters followed by start +/- step * k written with w digits, w being the
/// number of digits of the start number (so with a start of 99 the next name ends in 00). Takes
/// the name inputs normalised (NormalizeNameInputs).
std::string BatchChannelName(const BatchInputs& inputs, int k);

/// A number in [0, 1) for the random tones; tests pass a seeded one.
using BatchRandom = std::function<double()>;
/// A generator seeded from the clock, as Apply uses when the tones are random.
BatchRandom ClockSeededRandom();
/// The same generator with a fixed seed: the same seed gives the same sequence.
BatchRandom SeededRandom(std::uint32_t seed);

/// What one Apply did.
struct BatchResult {
    int First = 1;  ///< the range applied
    int Last = 128;
    int Created = 0;
    int Deleted = 0;
};

/// Runs the batch over the range on ctx's image: normalises the enabled inputs, deletes outside
/// the range when asked, then per channel number writes the enabled items in their fixed order
/// (busy lock last, needing the relevant tone for position 2). Missing channels are created only
/// by item 0. Every channel the batch writes keeps the busy-lock rule, also when only its tones or
/// Reverse changed. Ends with CheckFeatureRefs when channels were created or deleted or scan skip
/// was written (a skipped channel cannot stay the priority channel), and tells the views to
/// redraw everything. random is used for random tones; when unset a clock-seeded generator is
/// made. Frequencies are clamped into the band without warning.
BatchResult ApplyBatch(ChannelContext& ctx, const BatchFlags& flags, BatchInputs& inputs,
                       const BatchRandom& random = {});

}  // namespace veloran::channels
