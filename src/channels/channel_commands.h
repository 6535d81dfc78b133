#pragma once
/// The channel edit commands of the menu, the context menu and the toolbar (cut, copy, paste,
/// insert, delete, move up, move down) with the clipboard and the confirmation prompt, the
/// enabling of the commands for the selected channel, and the confirmed habits.

#include "channels/channel_write.h"
#include "channels/habits.h"
#include "codec/message_ids.h"

namespace veloran::channels {

/// Message numbers of the confirmation prompt and the habits dialog.
inline constexpr int kMsgHabitFirst =
    msg::HabitPasteWithoutAsking;  ///< 25007..25011, one per flag in table order

/// The channel edit commands, n = the selected channel. Each ends with CheckFeatureRefs (Copy
/// changes nothing) and tells the open views what to redraw.
///
/// References follow their channel: Insert, Delete, Cut, Paste with insert and the moves carry
/// OptFeature.PriorityCh and OptFeature.UhfCurCh to the number their channel now has, as Sort
/// Channels does (RenumberChannels), before CheckFeatureRefs runs. This departs from the older rule
/// of keeping the references by number, which let the priority channel land on whichever channel
/// moved onto its number (Delete at 3 made the former 6 the priority channel 5) and lost it after
/// Insert then Delete at the same row. A reference to a channel that is deleted or pushed out
/// past 128 names none, and CheckFeatureRefs puts it right. A paste that overwrites channel n
/// leaves references to n on n: the number now names the pasted record.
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

}  // namespace veloran::channels
