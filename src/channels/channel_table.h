#pragma once
/// Every change to the channel list: the one write path for a channel field (SetChannelValue),
/// the busy-lock rule, the channel edit commands with their clipboard and confirmation prompt,
/// and the enabling of those commands.
///
/// All operations work on a ChannelContext: the working image, the band, the reporter for
/// messages (9021 when a frequency is clamped), the habits and the clipboard. Open views (the
/// channel grid and the channel dialog presenters) register themselves in the context and are told
/// which rows changed.

#include <cstdint>
#include <filesystem>
#include <functional>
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
    int low = 0;
    int high = 0;
};
ItemRange ItemValueRange(int item);

/// A value to store: text for the text items, number for the others.
struct ChannelValue {
    std::string text;
    std::int16_t number = 0;
    static ChannelValue Text(std::string_view t) { return {std::string(t), 0}; }
    static ChannelValue Number(int n) { return {{}, static_cast<std::int16_t>(n)}; }
};

/// The channel clipboard: one whole channel record, valid once something was copied.
struct ChannelClipboard {
    model::ChInfo record;
    bool ClipValid = false;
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
};

/// Answer of the confirmation prompt (paste or delete form).
struct ConfirmReply {
    model::Answer answer = model::Answer::Cancel;  ///< Yes, No, or anything else = closed
    bool dontAskAgain = false;                     ///< state of the check box (message 25003)
};

/// Message numbers of the confirmation prompt and the habits dialog.
inline constexpr int kMsgPromptCaption = 25000;
inline constexpr int kMsgPromptPaste = 25001;
inline constexpr int kMsgPromptDelete = 25002;
inline constexpr int kMsgPromptDontAsk = 25003;
inline constexpr int kMsgYes = 25004;
inline constexpr int kMsgNo = 25005;
inline constexpr int kMsgHabitsCaption = 25006;
inline constexpr int kMsgHabitFirst = 25007;  ///< 25007..25011, one per flag in table order

/// What the channel rules work on. The pointers must outlive the context.
struct ChannelContext {
    model::RadioData* data = nullptr;
    const codec::BandState* band = nullptr;
    model::Reporter* reporter = nullptr;
    HabitData habits;
    ChannelClipboard clipboard;
    /// Where the habits are written when the prompt is answered; empty: not written.
    std::filesystem::path habitFile;
    /// Puts the confirmation prompt. The message names caption 25000, question 25001 (paste) or
    /// 25002 (delete), buttons Yes/No. When unset, the reporter is asked and the check box counts
    /// as clear.
    std::function<ConfirmReply(const model::Message&)> confirm;
    /// The open optional-features screen's rebuild, handed to CheckFeatureRefs; unset when closed.
    std::function<void()> openFeatureScreen;
    /// The row the grid and the dialog both store into.
    int editRow = 1;
    /// Registered open views (grid, dialog).
    std::vector<ChannelView*> views;

    ChannelContext(model::RadioData& d, const codec::BandState& b, model::Reporter& r)
        : data(&d), band(&b), reporter(&r) {}

    void AddView(ChannelView* view);
    void RemoveView(ChannelView* view);
    void NotifyRow(int row);
    void NotifyAll();
    void NotifyEditRow(int row, bool fromGrid);
    /// Tells the views that a DTMF code memory was stored (the DTMF screen).
    void NotifyAutoDialMemories();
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
/// Returns true when it changed the channel.
bool NormalizeBusyLock(model::RadioData& data, int chNo);
/// The tone that busy lock 2 depends on.
std::int16_t BusyLockTone(const model::ChInfo& ch);

/// The channel edit commands, n = the selected channel. Each ends with CheckFeatureRefs (Copy
/// changes nothing) and tells the open views what to redraw.
///
/// Delete, Insert and the moves act on memory channels 1..128 only (they are not offered for the
/// VFO). Paste keeps the channel table sound: a pasted VFO gets no name and no scan-skip flag, a
/// pasted record takes the ID code length of this document (ID code "000" when it differs), and
/// an unprogrammed clipboard record never removes the VFO. The confirmation prompt goes through
/// ctx.confirm (or the reporter) and writes "Habit.ini" when answered Yes or No.
void CopyChannel(ChannelContext& ctx, int n);
void CutChannel(ChannelContext& ctx, int n);
void PasteChannel(ChannelContext& ctx, int n);
void InsertChannel(ChannelContext& ctx, int n);
void DeleteChannel(ChannelContext& ctx, int n);
/// Exchange channel n with n - 1 (n = 1 wraps to 128); returns the target row, or n when nothing
/// was done (n outside 1..128).
int MoveChannelUp(ChannelContext& ctx, int n);
/// Exchange channel n with n + 1 (n = 128 wraps to 1); returns the target row.
int MoveChannelDown(ChannelContext& ctx, int n);

/// Operation codes of the channel edit menu.
enum class ChannelCommand : int {
    Cut = 1,
    Copy = 2,
    Paste = 3,
    Insert = 4,
    Delete = 5,
    MoveUp = 6,
    MoveDown = 7,
    Habits = 8
};
/// Runs commands 1..7 on channel n; returns the row the grid's cursor should be on afterwards.
int RunChannelCommand(ChannelContext& ctx, ChannelCommand command, int n);

/// Which of the seven commands are offered for the selected channel.
struct EditCommandState {
    bool cut = false;
    bool copy = false;
    bool paste = false;
    bool insert = false;
    bool del = false;
    bool moveUp = false;
    bool moveDown = false;
    bool operator==(const EditCommandState&) const = default;
};
EditCommandState UpdateChEditCommands(const ChannelContext& ctx, int n);

/// The habits dialog was confirmed: stores the flags, writes "Habit.ini" (when ctx.habitFile is
/// set) and, when UseOffset changed, tells the views. Returns false when the file write failed.
bool ApplyHabits(ChannelContext& ctx, const HabitData& habits);

/// Channel numbers of memory channels.
inline bool IsMemoryChannel(int n) {
    return n >= 1 && n <= model::kMaxMemoryChannel;
}

}  // namespace veloran::channels
