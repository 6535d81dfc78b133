#pragma once
/// The channel write path: the one way a channel field is stored (SetChannelValue), with the
/// adding and removing of channels it implies, the busy-lock rule, and the field writes that
/// SetChannelValue and batch setting share.
///
/// All channel rules work on a ChannelContext: the working image, the band, the reporter for
/// messages (9021 when a frequency is clamped), the habits and the clipboard. Open views (the
/// channel grid and the channel dialog presenters) register themselves in the context and are told
/// which rows changed. The channel edit commands are in channel_commands.h.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "channels/habits.h"
#include "codec/frequency.h"
#include "model/radio_data.h"
#include "model/report.h"

namespace veloran::channels {

/// Channel item numbers (1..21), shared by the grid, the dialog and the tool.
enum Item : int {
    kItemRxFre = 1,
    kItemTxFre = 2,  ///< TxDir and TxOffset
    kItemChName = 3,
    kItemRxTone = 4,
    kItemTxTone = 5,
    kItemTxPower = 6,
    kItemScanSkip = 7,
    kItemOptSignal = 8,
    kItemChSpacing = 9,
    kItemPttId = 10,
    kItemBusyLock = 11,
    kItemRevTalkAround = 12,
    kItemAutoDialMem = 13,
    kItemVoiceEncrypt = 14,
    kItemTxInhibit = 15,
    kItemTalkAround = 16,
    kItemReverse = 17,
    kItemWhisper = 18,
    kItemCompander = 19,
    kItemIdCode = 20,
    kItemSignalRelation = 21,
};
inline constexpr int kFirstItem = 1;
inline constexpr int kLastItem = 21;

/// True for the items whose value is a text (1, 2, 3 and 20); the others take a number.
bool IsTextItem(int item);
/// Values a number item can take on the screens (inclusive): power 0..2, tones 0..282, ...
/// For a text item both are 0.
struct ItemRange {
    int Low = 0;
    int High = 0;
};
ItemRange ItemValueRange(int item);
/// The field of a number item (4 to 19 and 21); nullptr for the text items and numbers outside
/// 1..21.
std::int16_t* NumberItemField(model::ChInfo& ch, int item);
const std::int16_t* NumberItemField(const model::ChInfo& ch, int item);

/// A value to store: text for the text items, number for the others.
struct ChannelValue {
    std::string Text;
    std::int16_t Number = 0;
    static ChannelValue OfText(std::string_view t) { return {std::string(t), 0}; }
    static ChannelValue OfNumber(int n) { return {{}, static_cast<std::int16_t>(n)}; }
};

/// The channel clipboard: one whole channel record, valid once something was copied. A copy of
/// several rows keeps the first row in Record and the rows after it in More, in row order; a row
/// that held no channel is kept as a record marked not programmed (ChMark 1), so a paste leaves
/// that row empty and the block keeps its shape. A copy of one row empties More.
struct ChannelClipboard {
    model::ChInfo Record;
    bool ClipValid = false;
    std::vector<model::ChInfo> More;
    /// Rows a paste writes: 0 while nothing was copied.
    int Rows() const { return ClipValid ? 1 + static_cast<int>(More.size()) : 0; }
};

/// A screen that shows channels and must be redrawn when they change.
class ChannelView {
  public:
    virtual ~ChannelView() = default;
    /// The channel numbered row (1..129) changed, appeared or disappeared.
    virtual void ChannelRowChanged(int row) = 0;
    /// Any number of channels changed (renumbering, batch).
    virtual void ChannelsChanged() = 0;
    /// The UseOffset habit changed: the transmit column/field switches between frequency and shift.
    virtual void UseOffsetChanged(bool useOffset) = 0;
    /// The shared edit row changed; fromGrid is set when the grid entered a cell of that row.
    virtual void EditRowChanged(int row, bool fromGrid) {
        (void)row;
        (void)fromGrid;
    }
    /// A DTMF code memory was stored: lists of the memories in use must be rebuilt.
    virtual void AutoDialMemoriesChanged() {}
    /// The whole image was replaced (undo, redo): everything shown is read again, and nothing is
    /// stored while doing so (no normalising store-backs). Views without rules of their own
    /// redraw as for ChannelsChanged.
    virtual void ImageReplaced() { ChannelsChanged(); }
};

/// Answer of the confirmation prompt (paste or delete form).
struct ConfirmReply {
    model::Answer Answer = model::Answer::Cancel;  ///< Yes, No, or anything else = closed
    bool DontAskAgain = false;                     ///< state of the check box (message 25003)
};

/// What the channel rules work on. The pointers must outlive the context.
struct ChannelContext {
    model::RadioData* Data = nullptr;
    const codec::BandState* Band = nullptr;
    model::Reporter* Reporter = nullptr;
    HabitData Habits;
    ChannelClipboard Clipboard;
    /// Where the habits are written when the prompt is answered; empty: not written.
    std::filesystem::path HabitFile;
    /// Puts the confirmation prompt. The message names caption 25000, question 25001 (paste) or
    /// 25002 (delete), buttons Yes/No. When unset, the reporter is asked and the check box counts
    /// as clear.
    std::function<ConfirmReply(const model::Message&)> Confirm;
    /// The open optional-features screen's rebuild, handed to CheckFeatureRefs; unset when closed.
    std::function<void()> OpenFeatureScreen;
    /// The row the grid and the dialog both store into.
    int EditRow = 1;
    /// Registered open views (grid, dialog).
    std::vector<ChannelView*> Views;

    ChannelContext(model::RadioData& d, const codec::BandState& b, model::Reporter& r)
        : Data(&d), Band(&b), Reporter(&r) {}

    void AddView(ChannelView* view);
    void RemoveView(ChannelView* view);
    void NotifyRow(int row);
    void NotifyAll();
    void NotifyEditRow(int row, bool fromGrid);
    /// Tells the views that a DTMF code memory was stored (the DTMF screen).
    void NotifyAutoDialMemories();
    /// Tells the views that the whole image was replaced; editRow is kept (within 1..129), so the
    /// grid and the dialog stay on their row whether or not its channel still exists.
    void NotifyImageReplaced();
    /// CheckFeatureRefs on the image with the open features screen hook.
    void CheckRefs();
};

/// The one write path for a channel field (item 1..21) of channel chNo (1..129). Adds a channel
/// when item 1 gives a frequency to a missing one, removes it when item 1 is emptied (not the VFO,
/// and only while ChCount > 2), clamps frequencies into the band (message 9021), aligns them to
/// the 5 kHz / 6.25 kHz grid and applies the tone and busy-lock dependencies. Other items for a
/// missing channel, channel numbers outside 1..129 and items outside 1..21 store nothing.
void SetChannelValue(ChannelContext& ctx, int chNo, int item, const ChannelValue& value);

/// Busy lock 2 needs a tone: TxTone when Reverse is set, else RxTone. Without it 2 becomes 1.
/// Returns true when it changed the channel (false also for a missing channel).
bool NormalizeBusyLock(model::RadioData& data, int chNo);
bool NormalizeBusyLock(model::ChInfo& ch);
/// The tone that busy lock 2 depends on.
std::int16_t BusyLockTone(const model::ChInfo& ch);

// ---- field writes ------------------------------------------------------------------------------
// The steps SetChannelValue and batch setting both write channels with. Each changes the list or
// one record only: no message, no CheckFeatureRefs, no view told; the caller does that once.
// Frequencies are texts in MHz, already clamped into the band.

/// Adds channel chNo (1..129, not yet in the list) with the defaults of a new channel and the
/// receive frequency rxShown, aligned to the 5 kHz / 6.25 kHz grid. Returns its slot.
int AddChannel(model::RadioData& data, int chNo, std::string_view rxShown,
               const codec::BandState& band, model::Reporter& reporter);
/// Removes every channel for which remove is true; the slots close up in order and ChCount falls.
/// Returns how many were removed.
int RemoveChannels(model::RadioData& data, const std::function<bool(const model::ChInfo&)>& remove);
/// Removes channel n if it exists; returns true when it did.
bool RemoveChannel(model::RadioData& data, int n);
/// Gives the channels new numbers in one step: the channel in slot s (0..ChCount - 1) takes
/// numbers[s], and a slot whose number is kChannelRemoved is removed (the slots close up in
/// order). A slot beyond numbers keeps its number.
///
/// References follow their channel: OptFeature.PriorityCh and OptFeature.UhfCurCh, the only
/// settings that name a channel by its number, take the new number of the channel they named, so
/// they name the same channel as before. A reference whose channel is removed names none
/// afterwards (0), and the caller's CheckFeatureRefs puts it right as for any missing channel. A
/// reference that names no channel (a file may hold one) is first put right by CheckFeatureRefs,
/// so that it cannot land on a channel that moves onto its number. Tells nobody.
void RenumberChannels(model::RadioData& data, const std::vector<int>& numbers);
/// The number RenumberChannels removes a channel with: none that a channel can have.
inline constexpr int kChannelRemoved = std::numeric_limits<int>::min();
/// Replaces only the receive frequency: direction and shift stay, so the transmit frequency moves
/// with it. Aligned to the grid.
void WriteRxFre(model::ChInfo& ch, std::string_view rxShown, const codec::BandState& band,
                model::Reporter& reporter);
/// Sets TxDir and TxOffset so that the channel transmits on txShown (MHz), or with signedShift
/// on the shift txShown gives ("+5", "-0.6"; no sign: none). Aligned to the grid. A channel
/// without a receive frequency gets direction 0 and keeps its shift's magnitude.
void WriteTxFre(model::ChInfo& ch, std::string_view txShown, bool signedShift,
                const codec::BandState& band, model::Reporter& reporter);
/// The field of a text item (3 ChName, padded or cut to 5; 20 IdCode, trimmed, in its 10
/// characters) as it stands. Other items change nothing.
void WriteTextItem(model::ChInfo& ch, int item, std::string_view value);
/// The field of a number item (4 to 19 and 21) as it stands, without the rules between fields.
/// Other items change nothing.
void WriteNumberItem(model::ChInfo& ch, int item, std::int16_t value);

/// Channel numbers of memory channels.
inline bool IsMemoryChannel(int n) {
    return n >= 1 && n <= model::kMaxMemoryChannel;
}

}  // namespace veloran::channels
