/*
 * Keeps the batch dialog's state without any widget: the item flags it shares with the rest of the
 * program, and the inputs that the boxes, mode and direction lists, option boxes and item lists
 * edit. Box text passes through the key filter as it is typed or set, and is normalised on Enter
 * or when the box loses the focus. Item lists come from the rows in BatchItemFields. Items 2 and 3
 * are kept as tone positions, and the others are kept as the value the entry stands for.
 * ApplySummary and NamePreview read the inputs as they stand, and Apply passes the context, flags
 * and inputs to ApplyBatch.
 */
#include "channels/batch_presenter.h"

#include <initializer_list>

#include "codec/message_ids.h"
#include "codec/report.h"
#include "codec/tone.h"
#include "model/radio_data.h"

namespace veloran::channels {

namespace {

/// A message's text with %1, %2, ... replaced by args.
std::string Fill(const BatchMessageText& messageText, int id,
                 std::initializer_list<std::string> args) {
    // The argument list is copied into a vector because FillArgs takes its arguments that way.
    return codec::FillArgs(messageText(id), std::vector<std::string>(args));
}

}  // namespace

BatchPresenter::BatchPresenter(ChannelContext& ctx, BatchFlags& flags,
                               std::filesystem::path batchFile)
    : m_ctx(ctx), m_flags(flags), m_file(std::move(batchFile)) {
    // The boxes start from DefaultBatchInputs for the current band; the page flag starts false, so
    // the dialog opens on the settings page.
    m_inputs = DefaultBatchInputs(*ctx.Band);
}

int BatchPresenter::PageButtonId() const {
    // The button is captioned with the page it leads to, not the page being shown.
    return m_selectionPage ? msg::BatchToSettings : msg::BatchToSelection;
}

bool BatchPresenter::ItemSelected(int item) const {
    // The bounds check protects the flag array: any item outside 0..kBatchItemCount-1 reads as not
    // selected.
    return item >= 0 && item < kBatchItemCount && m_flags[static_cast<std::size_t>(item)];
}

void BatchPresenter::WriteFlags() {
    // An empty path means there is no flags file, so a change is kept in memory only.
    if (!m_file.empty()) {
        WriteBatchFlags(m_file, m_flags);  // a failed write is ignored
    }
}

void BatchPresenter::SetItem(int item, bool selected) {
    // Out-of-range items are ignored, so they never touch the flag array or the file.
    if (item < 0 || item >= kBatchItemCount) {
        return;
    }
    m_flags[static_cast<std::size_t>(item)] = selected;
    WriteFlags();
}

void BatchPresenter::SelectAll() {
    for (int item = 0; item < kBatchItemCount; ++item) {
        // SetItem rewrites the file for each item, so selecting all items writes it
        // kBatchItemCount times.
        SetItem(item, true);
    }
}

void BatchPresenter::SelectNone() {
    for (int item = 0; item < kBatchItemCount; ++item) {
        SetItem(item, false);
    }
}

std::string& BatchPresenter::MutableBox(BatchBox box) {
    BatchInputs& in = m_inputs;
    // Maps each box to its own string in m_inputs. The line after the switch is reached only for a
    // value outside the enum.
    switch (box) {
        case BatchBox::RangeFrom:
            return in.RangeFrom;
        case BatchBox::RangeTo:
            return in.RangeTo;
        case BatchBox::RxStart:
            return in.RxStart;
        case BatchBox::RxStep:
            return in.RxStep;
        case BatchBox::Shift:
            return in.Shift;
        case BatchBox::TxStart:
            return in.TxStart;
        case BatchBox::TxStep:
            return in.TxStep;
        case BatchBox::DecodeInterval:
            return in.DecodeInterval;
        case BatchBox::EncodeInterval:
            return in.EncodeInterval;
        case BatchBox::NameText:
            return in.NameText;
        case BatchBox::NameStart:
            return in.NameStart;
        case BatchBox::NameStep:
            return in.NameStep;
        case BatchBox::IdStart:
            return in.IdStart;
        case BatchBox::IdInterval:
            return in.IdInterval;
    }
    return in.RangeFrom;
}

const std::string& BatchPresenter::BoxText(BatchBox box) const {
    // MutableBox only returns a reference and changes nothing, so the const version reuses it
    // rather than repeating the switch.
    return const_cast<BatchPresenter*>(this)->MutableBox(box);
}

int BatchBoxMaxLength(BatchBox box, const model::RadioData& data) {
    switch (box) {
        case BatchBox::RangeFrom:
        case BatchBox::RangeTo:
            return 3;
        case BatchBox::RxStart:
        case BatchBox::TxStart:
            return 9;
        case BatchBox::RxStep:
        case BatchBox::TxStep:
            return 6;
        case BatchBox::Shift:
            return 8;
        case BatchBox::DecodeInterval:
        case BatchBox::EncodeInterval:
            return 2;
        case BatchBox::NameText:
        case BatchBox::NameStart:
        case BatchBox::NameStep:
            return 5;
        case BatchBox::IdStart:
            // The ID start box is the only limit that depends on the radio data.
            return BatchIdStartMaxLength(data);
        case BatchBox::IdInterval:
            return 10;
    }
    return 0;
}

/// Names take letters and digits, upper-cased as everywhere else a channel name is typed.
KeyClass BatchBoxKeyClass(BatchBox box) {
    // The five frequency boxes take frequency keys and the name text takes name keys; the range,
    // interval, name start and step, and ID boxes fall to Digits.
    switch (box) {
        case BatchBox::RxStart:
        case BatchBox::RxStep:
        case BatchBox::Shift:
        case BatchBox::TxStart:
        case BatchBox::TxStep:
            return KeyClass::Frequency;
        case BatchBox::NameText:
            return KeyClass::Name;
        default:
            return KeyClass::Digits;
    }
}

bool BatchBoxTakes(BatchBox box, std::string_view text, const model::RadioData& data) {
    const int maxLength = BatchBoxMaxLength(box, data);
    // The length is checked first. After that, if the filter drops or truncates any character, the
    // filtered text is shorter than the original and the text is refused. Upper-casing keeps the
    // length, so lower-case names still pass.
    return static_cast<int>(text.size()) <= maxLength &&
           FilterText(std::string(text), maxLength, BatchBoxKeyClass(box)).size() == text.size();
}

int BatchPresenter::BoxMaxLength(BatchBox box) const {
    return BatchBoxMaxLength(box, *m_ctx.Data);
}

bool BatchPresenter::BoxKey(BatchBox box, char32_t key) {
    // Enter types nothing: it normalises the box and reports the key as handled.
    if (key == kKeyEnter) {
        NormalizeBox(box);
        return true;
    }
    // The key is applied to a copy, so a rejected key leaves the box unchanged.
    std::string text = BoxText(box);
    if (!TypeKey(text, BoxMaxLength(box), BatchBoxKeyClass(box), key)) {
        return false;
    }
    SetBoxText(box, text);
    return true;
}

bool BatchPresenter::BoxTakes(BatchBox box, std::string_view text) const {
    return BatchBoxTakes(box, text, *m_ctx.Data);
}

void BatchPresenter::SetBoxText(BatchBox box, const std::string& text) {
    // The text is filtered again because it can come from a paste. Range boxes are normalised and
    // step boxes limited straight away, while the other boxes wait for NormalizeBox.
    std::string value = FilterText(text, BoxMaxLength(box), BatchBoxKeyClass(box));
    if (box == BatchBox::RangeFrom || box == BatchBox::RangeTo) {
        value = NormalizeRangeBox(value);
    } else if (box == BatchBox::RxStep || box == BatchBox::TxStep) {
        value = LimitStepBox(value);
    }
    MutableBox(box) = value;
}

void BatchPresenter::NormalizeBox(BatchBox box) {
    BatchInputs& in = m_inputs;
    const codec::BandState& band = *m_ctx.Band;
    switch (box) {
        case BatchBox::RangeFrom:
        case BatchBox::RangeTo:
            // Most boxes are normalised on their own text alone. Shift, NameStep, IdStart and
            // IdInterval work on the m_inputs field directly.
            MutableBox(box) = NormalizeRangeBox(BoxText(box));
            break;
        case BatchBox::RxStart:
        case BatchBox::TxStart:
            MutableBox(box) = NormalizeStartFre(BoxText(box), band);
            break;
        case BatchBox::RxStep:
        case BatchBox::TxStep:
            MutableBox(box) = NormalizeStep(BoxText(box));
            break;
        case BatchBox::Shift:
            in.Shift = NormalizeShift(in.Shift);
            break;
        case BatchBox::DecodeInterval:
        case BatchBox::EncodeInterval:
        case BatchBox::NameStart:
            MutableBox(box) = NormalizeNumberBox(BoxText(box));
            break;
        case BatchBox::NameStep:
            // The name step is normalised against the name start as it stands at this moment.
            in.NameStep = NormalizeNameStep(in.NameStep, in.NameStart);
            break;
        case BatchBox::NameText:
            // The name text is only ever filtered; it is never normalised.
            break;
        case BatchBox::IdStart:
            // The ID start is normalised against its current length limit, which comes from the
            // data's DTMF setting.
            in.IdStart = NormalizeIdStart(in.IdStart, BoxMaxLength(BatchBox::IdStart));
            break;
        case BatchBox::IdInterval:
            // The ID interval is checked against the ID start as it currently stands.
            in.IdInterval = NormalizeIdInterval(in.IdInterval, in.IdStart);
            break;
    }
}

namespace {

/// The two-way choices, each a flag of the inputs (the second entry sets it); null for the mode
/// lists.
bool BatchInputs::*FlagOf(BatchChoice choice) {
    // Returns a pointer to the bool member that holds a two-entry list, so reading and writing
    // share one switch.
    switch (choice) {
        case BatchChoice::RxDirection:
            return &BatchInputs::RxDecreasing;
        case BatchChoice::ShiftSign:
            return &BatchInputs::ShiftMinus;
        case BatchChoice::TxDirection:
            return &BatchInputs::TxDecreasing;
        case BatchChoice::DecodeDirection:
            return &BatchInputs::DecodeDecreasing;
        case BatchChoice::EncodeDirection:
            return &BatchInputs::EncodeDecreasing;
        case BatchChoice::NameDirection:
            return &BatchInputs::NameDecreasing;
        case BatchChoice::IdDirection:
            return &BatchInputs::IdDecreasing;
        case BatchChoice::TxMode:
        case BatchChoice::NameMode:
            break;
    }
    return nullptr;
}

}  // namespace

int BatchPresenter::ChoiceIndex(BatchChoice choice) const {
    // For a two-entry list, position 1 means the flag is set.
    if (bool BatchInputs::*flag = FlagOf(choice)) {
        return m_inputs.*flag ? 1 : 0;
    }
    if (choice == BatchChoice::TxMode) {
        // For TxMode, the position read back is the enum's integer value, while SetChoice maps the
        // positions explicitly.
        return static_cast<int>(m_inputs.TxMode);
    }
    // NameMode is the only choice left here: position 1 is Numbered and position 0 is Fixed.
    return m_inputs.NameMode == BatchNameMode::Numbered ? 1 : 0;
}

void BatchPresenter::SetChoice(BatchChoice choice, int index) {
    if (bool BatchInputs::*flag = FlagOf(choice)) {
        // Any index other than 1, including -1, clears the flag.
        m_inputs.*flag = index == 1;
    } else if (choice == BatchChoice::TxMode) {
        // Position 1 is Shift and 2 is Start; any other index, including an out-of-range one,
        // falls back to Simplex.
        m_inputs.TxMode = index == 1   ? BatchTxMode::Shift
                          : index == 2 ? BatchTxMode::Start
                                       : BatchTxMode::Simplex;
    } else {
        m_inputs.NameMode = index == 1 ? BatchNameMode::Numbered : BatchNameMode::Fixed;
    }
}

bool BatchPresenter::OptionChecked(BatchOption option) const {
    switch (option) {
        case BatchOption::DecodeRandom:
            return m_inputs.DecodeRandom;
        case BatchOption::EncodeSame:
            return m_inputs.EncodeSameAsDecode;
        case BatchOption::EncodeRandom:
            return m_inputs.EncodeRandom;
    }
    return false;
}

void BatchPresenter::SetOption(BatchOption option, bool checked) {
    switch (option) {
        case BatchOption::DecodeRandom:
            m_inputs.DecodeRandom = checked;
            break;
        case BatchOption::EncodeSame:
            m_inputs.EncodeSameAsDecode = checked;
            break;
        case BatchOption::EncodeRandom:
            m_inputs.EncodeRandom = checked;
            break;
    }
}

bool BatchPresenter::ValueChecked(int item) const {
    // CheckValues holds one entry for each item from kBatchScanSkip upward, so item kBatchScanSkip
    // is index 0. Items outside that range read as unchecked, and SetValueChecked ignores them.
    return item >= kBatchScanSkip && item < kBatchItemCount &&
           m_inputs.CheckValues[static_cast<std::size_t>(item - kBatchScanSkip)] != 0;
}

void BatchPresenter::SetValueChecked(int item, bool checked) {
    if (item >= kBatchScanSkip && item < kBatchItemCount) {
        m_inputs.CheckValues[static_cast<std::size_t>(item - kBatchScanSkip)] = checked ? 1 : 0;
    }
}

std::vector<ShownText> BatchPresenter::ListEntries(int item) const {
    if (item < 0 || item >= kBatchItemCount) {
        return {};
    }
    const BatchItemField& field = BatchItemFieldOf(item);
    switch (field.Source) {
        case BatchListSource::Tones:
            // The tone list puts DialogOff first, so a position equals its tone code.
            return ToneEntries(msg::DialogOff);
        case BatchListSource::AutoDial:
            // The memory list is rebuilt from the current data on every call, so it follows
            // changes to the DTMF code memories.
            return AutoDialEntries(AutoDialValues(*m_ctx.Data));
        case BatchListSource::Fixed: {
            std::vector<ShownText> out;
            for (int id : field.Entries) {
                out.push_back(ShownText::Message(id));
            }
            return out;
        }
        case BatchListSource::None:
            break;
    }
    return {};
}

std::int16_t BatchPresenter::ListValue(int item, int position) const {
    if (item >= 0 && item < kBatchItemCount &&
        BatchItemFieldOf(item).Rule == BatchValueRule::MemoryNumber) {
        const auto values = AutoDialValues(*m_ctx.Data);
        // Position p reads entry p of AutoDialValues, the same list ListEntries builds for this
        // item. A position outside it stores 0.
        return position >= 0 && static_cast<std::size_t>(position) < values.size()
                   ? values[static_cast<std::size_t>(position)]
                   : 0;
    }
    // All other list items store the position itself.
    return static_cast<std::int16_t>(position);
}

int BatchPresenter::ListPositionShown(int item) const {
    if (item == kBatchRxTone) {
        // The tone items keep a start position rather than a value.
        return m_inputs.DecodeStart;
    }
    if (item == kBatchTxTone) {
        return m_inputs.EncodeStart;
    }
    // ListValues covers kBatchTxPower through kBatchSignalRelation and is indexed from
    // kBatchTxPower. Items outside that range show 0.
    if (item < kBatchTxPower || item > kBatchSignalRelation) {
        return 0;
    }
    const std::int16_t value = m_inputs.ListValues[static_cast<std::size_t>(item - kBatchTxPower)];
    const int count = static_cast<int>(ListEntries(item).size());
    // The search is linear and takes the first position whose value matches. A value that no entry
    // holds, such as a memory no longer in use, shows position 0.
    for (int p = 0; p < count; ++p) {
        if (ListValue(item, p) == value) {
            return p;
        }
    }
    return 0;
}

void BatchPresenter::ChooseListEntry(int item, int position) {
    // The entries are built only to bound the position. An item without a list has no entries, so
    // any choice made for it is ignored.
    const auto entries = ListEntries(item);
    if (position < 0 || static_cast<std::size_t>(position) >= entries.size()) {
        return;
    }
    if (item == kBatchRxTone) {
        m_inputs.DecodeStart = position;
    } else if (item == kBatchTxTone) {
        m_inputs.EncodeStart = position;
    } else {
        // The value is stored rather than the position, so the memory list can change and
        // ListPositionShown will still find the entry by its value.
        m_inputs.ListValues[static_cast<std::size_t>(item - kBatchTxPower)] =
            ListValue(item, position);
    }
}

std::vector<std::string> BatchPresenter::ListTexts(int item,
                                                   const BatchMessageText& messageText) const {
    std::vector<std::string> texts;
    for (const ShownText& entry : ListEntries(item)) {
        // A MessageId of 0 marks literal text. Without a messageText function, a message entry
        // shows its number.
        texts.push_back(entry.MessageId == 0 ? entry.Text
                        : messageText        ? messageText(entry.MessageId)
                                             : std::to_string(entry.MessageId));
    }
    return texts;
}

int BatchPresenter::ListPosition(int item, std::string_view text,
                                 const BatchMessageText& messageText) const {
    const auto texts = ListTexts(item, messageText);
    // The first exact text match wins.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i] == text) {
            return static_cast<int>(i);
        }
    }
    if (item == kBatchRxTone || item == kBatchTxTone) {
        // 0 is "no match" here: off is only taken by its shown text.
        const int code = codec::ToneTextToCode(text);
        // A code of 0 is not accepted here, so "off" is reached only by the exact-text match
        // above. A tone code is used directly as the list position.
        if (code > 0) {
            return code;
        }
    }
    return -1;
}

std::string BatchPresenter::ApplySummary(const BatchMessageText& messageText) const {
    // For example, a range of 5 to 5 gives the one-channel sentence, and 5 to 9 gives the from-to
    // sentence.
    const auto [first, last] = BatchRange(m_inputs);
    const std::string range =
        first == last
            ? Fill(messageText, msg::BatchRangeOne, {std::to_string(first)})
            : Fill(messageText, msg::BatchRangeMany, {std::to_string(first), std::to_string(last)});
    std::string items;
    for (int item = 0; item < kBatchItemCount; ++item) {
        if (ItemSelected(item)) {
            const std::string name = messageText(kMsgBatchItemFirst + item);
            // Names are joined two at a time, so the items A, B and C become Join(Join(A, B), C).
            items = items.empty() ? name : Fill(messageText, msg::BatchListJoin, {items, name});
        }
    }
    // Selecting Receive Frequency is enough, because that item creates channels. Otherwise the
    // loop stops at the first existing channel in the range.
    bool writes = ItemSelected(kBatchRxFre);
    for (int n = first; n <= last && !writes; ++n) {
        writes = model::FindChannel(*m_ctx.Data, n) >= 0;
    }
    const bool clears = m_inputs.DeleteOutside;
    // When nothing would be written, clearing the channels outside the range becomes the whole
    // message. Otherwise the message says whether no item is ticked or no channel exists.
    if (items.empty() || !writes) {
        if (clears) {
            return Fill(messageText, msg::BatchSummaryClear, {range});
        }
        return items.empty() ? messageText(msg::BatchSummaryNoItem)
                             : Fill(messageText, msg::BatchSummaryNoChannel,
                                    {range, messageText(kMsgBatchItemFirst + kBatchRxFre)});
    }
    std::string summary = Fill(messageText, msg::BatchSummary, {items, range});
    if (clears) {
        // Clearing is added as a second line after the sentence about the changes.
        summary += "\n" + Fill(messageText, msg::BatchSummaryAlsoClear, {range});
    }
    return summary;
}

std::string BatchPresenter::NamePreview(const BatchMessageText& messageText) const {
    // The preview normalises a copy, so it matches what Apply will write without changing the
    // boxes the user sees.
    BatchInputs inputs = m_inputs;
    NormalizeNameInputs(inputs);
    const std::pair<int, int> range = BatchRange(inputs);
    const int first = range.first;
    const int last = range.second;
    auto line = [&](int n) {
        // The name is worked out from the channel's offset within the range, so the first channel
        // is offset 0.
        std::string name = BatchChannelName(inputs, n - first);
        if (name.empty()) {
            name = messageText(msg::BatchNameBlank);
        }
        return Fill(messageText, msg::BatchNamePreviewChannel, {std::to_string(n), name});
    };
    // Only the first and last channels are shown, however long the range is.
    return first == last ? line(first) : line(first) + "\n" + line(last);
}

BatchResult BatchPresenter::Apply(const BatchRandom& random) {
    // The flags and inputs are passed as they stand, and the presenter keeps its state afterwards,
    // so the dialog can apply again.
    return ApplyBatch(m_ctx, m_flags, m_inputs, random);
}

}  // namespace veloran::channels
