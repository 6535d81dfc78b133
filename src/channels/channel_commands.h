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

/// A block of grid rows first..last (1..129, first <= last): the grid's row selection.
struct RowRange {
    int First = 1;
    int Last = 1;
    int Count() const { return Last - First + 1; }
    bool Contains(int row) const { return row >= First && row <= Last; }
    bool operator==(const RowRange&) const = default;
};

/// Runs commands 1..7 on the selected rows as one change, and returns the rows to select
/// afterwards (the grid's cursor goes to their first row).
///
/// One row selected: exactly the one-channel command above on that row.
///
/// Several rows:
/// - The VFO (row 129) inside a selection is left out: it is never copied, cut, deleted, moved or
///   pasted onto. The commands act on the memory rows of the block, first..min(last, 128); a
///   block whose only memory row is 128 acts as on that one row.
/// - One confirmation for the whole command: Delete and Cut ask the delete question once, Paste
///   asks the paste question once (unless the habits say not to ask), and the answer holds for
///   every row.
/// - Copy puts every row of the block into the clipboard in order, when at least one of them
///   holds a channel (a row without one is kept as an empty row); otherwise the clipboard stays
///   as it was. Cut copies, then deletes.
/// - Delete removes every channel of the block; with DeleteRemoveSlot the channels above the
///   block move down by the number of rows of the block, otherwise the rows stay empty.
/// - Insert makes as many empty rows as the block has, from its first row on: the channels from
///   there move up by that many, and those that would pass 128 are dropped, as channel 128 is by a
///   one-row Insert. The VFO is untouched.
/// - Paste writes the clipboard's rows from the first selected row on, one row each, whatever the
///   size of the selection (a clipboard of several rows pastes them all also onto one selected
///   row). Rows that would land past 128 are not pasted: the block is cut off there, and nothing
///   is ever pasted onto the VFO this way. With PasteInsert as many rows as are pasted are first
///   inserted, as Insert does. An empty row of the clipboard leaves its row empty. Onto the VFO
///   row alone only the clipboard's first row is pasted, as a one-row paste.
/// - Move Up and Move Down move the block by one row: the channel next to it goes to its other
///   end. A block of several rows does not wrap: Move Up with row 1 in it and Move Down with row
///   128 in it are not offered and do nothing.
/// Each is one change of the image: references follow their channels, CheckFeatureRefs runs once
/// and the views are told once.
RowRange RunChannelCommand(ChannelContext& ctx, ChannelCommand command, RowRange rows);

/// Which of the seven commands are offered for the selected channel.
struct EditCommandState {
    bool Cut = false;
    bool Copy = false;
    bool Paste = false;
    bool Insert = false;
    bool Del = false;
    bool MoveUp = false;
    bool MoveDown = false;
    bool operator==(const EditCommandState&) const = default;
};
EditCommandState UpdateChEditCommands(const ChannelContext& ctx, int n);
/// The commands offered for a selection. One row: as for that channel. Several rows: Cut and Copy
/// when a memory row of the block holds a channel, Paste when the clipboard holds something,
/// Insert and Delete always, Move Up unless row 1 is in the block, Move Down unless row 128 is
/// (a block of the VFO and 128 counts as row 128 alone).
EditCommandState UpdateChEditCommands(const ChannelContext& ctx, RowRange rows);

/// The habits dialog was confirmed: stores the flags, writes "Habit.ini" (when ctx.habitFile is
/// set) and, when UseOffset changed, tells the views. Returns false when the file write failed.
bool ApplyHabits(ChannelContext& ctx, const HabitData& habits);

}  // namespace veloran::channels
