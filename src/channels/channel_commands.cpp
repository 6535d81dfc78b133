#include "channels/channel_commands.h"

#include "codec/message_ids.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace veloran::channels {

namespace {

using model::ChInfo;
using model::RadioData;

ChInfo& Slot(RadioData& data, int slot) {
    return data.ChList[static_cast<std::size_t>(slot)];
}

/// Asks the confirmation prompt; Yes/No set the habit flag and the check box its no-prompt flag,
/// and "Habit.ini" is written. Closing the prompt changes nothing.
void AskConfirmation(ChannelContext& ctx, bool paste) {
    model::Message message = model::Message::Numbered(paste ? msg::PromptPaste : msg::PromptDelete,
                                                      model::Icon::Question, model::Buttons::YesNo);
    message.TitleId = msg::PromptCaption;
    ConfirmReply reply;
    if (ctx.Confirm) {
        reply = ctx.Confirm(message);
    } else {
        reply.Answer = ctx.Reporter->Show(message);
    }
    if (reply.Answer != model::Answer::Yes && reply.Answer != model::Answer::No) {
        return;
    }
    const bool yes = reply.Answer == model::Answer::Yes;
    if (paste) {
        ctx.Habits.PasteInsert = yes;
        ctx.Habits.PasteNoPrompt = reply.DontAskAgain;
    } else {
        ctx.Habits.DeleteRemoveSlot = yes;
        ctx.Habits.DeleteNoPrompt = reply.DontAskAgain;
    }
    if (!ctx.HabitFile.empty()) {
        WriteHabits(ctx.HabitFile, ctx.Habits);
    }
}

/// Gives every channel the number newNumber returns for its number (kChannelRemoved removes it).
/// PriorityCh and UhfCurCh follow their channel (RenumberChannels).
void Renumber(RadioData& data, const std::function<int(int)>& newNumber) {
    std::vector<int> numbers;
    numbers.reserve(static_cast<std::size_t>(std::max<int>(data.ChCount, 0)));
    for (int slot = 0; slot < data.ChCount; ++slot) {
        numbers.push_back(newNumber(Slot(data, slot).ChNo));
    }
    RenumberChannels(data, numbers);
}

int ExchangeChannels(ChannelContext& ctx, int n, int target) {
    Renumber(*ctx.Data, [n, target](int k) { return k == n ? target : k == target ? n : k; });
    ctx.CheckRefs();
    ctx.NotifyRow(n);
    ctx.NotifyRow(target);
    return target;
}

/// Removes the channels of rows first..last (memory rows); with closeGap the channels above move
/// down by the number of rows. Tells nobody.
void RemoveRows(RadioData& data, int first, int last, bool closeGap) {
    const int rows = last - first + 1;
    Renumber(data, [first, last, rows, closeGap](int k) {
        if (k >= first && k <= last) {
            return kChannelRemoved;
        }
        return closeGap && k > last && k <= model::kMaxMemoryChannel ? k - rows : k;
    });
}

/// Makes rows empty rows from first on: channels first..128 move up by rows, those passing 128
/// are dropped. Tells nobody.
void InsertRows(RadioData& data, int first, int rows) {
    Renumber(data, [first, rows](int k) {
        if (k < first || k > model::kMaxMemoryChannel) {
            return k;
        }
        return k + rows > model::kMaxMemoryChannel ? kChannelRemoved : k + rows;
    });
}

/// Writes one clipboard record into row n: a record marked not programmed empties the row (never
/// the VFO's), any other overwrites or adds channel n and fits it to this document. Tells nobody.
void PlaceRecord(RadioData& data, const ChInfo& record, int n) {
    if (record.ChMark != 0) {
        if (n != model::kVfoChNo) {  // the VFO is never removed
            RemoveChannel(data, n);
        }
        return;
    }
    int slot = model::FindChannel(data, n);
    if (slot < 0) {
        slot = data.ChCount;
        data.ChCount = static_cast<std::int16_t>(slot + 1);
    }
    ChInfo& ch = Slot(data, slot);
    ch = record;
    ch.ChNo = static_cast<std::int16_t>(n);
    if (n == model::kVfoChNo) {
        // The VFO never has a name or a scan-skip flag.
        ch.ChName.Set("");
        ch.ScanSkip = 0;
    }
    const std::int16_t len = model::IdCodeLenFor(data);
    if (ch.IdCodeLen != len) {
        // The ID code length is derived from the DTMF signalling of this document.
        ch.IdCodeLen = len;
        ch.IdCode.Set("000");
    }
}

/// The clipboard's record for row index i (0 = Record).
const ChInfo& ClipRecord(const ChannelClipboard& clip, int i) {
    return i == 0 ? clip.Record : clip.More[static_cast<std::size_t>(i - 1)];
}

/// The memory rows of a selection: first..min(last, 128); empty (first > last) for the VFO alone.
RowRange MemoryRows(RowRange rows) {
    return {rows.First, std::min(rows.Last, static_cast<int>(model::kMaxMemoryChannel))};
}

bool AnyChannel(const RadioData& data, RowRange rows) {
    for (int n = rows.First; n <= rows.Last; ++n) {
        if (model::FindChannel(data, n) >= 0) {
            return true;
        }
    }
    return false;
}

bool AnyProgrammed(const RadioData& data, RowRange rows) {
    for (int n = rows.First; n <= rows.Last; ++n) {
        if (model::IsChannelProgrammed(data, n)) {
            return true;
        }
    }
    return false;
}

void CopyRows(ChannelContext& ctx, RowRange rows) {
    const RadioData& data = *ctx.Data;
    if (!AnyChannel(data, rows)) {
        return;  // as a copy of an empty row: the clipboard stays as it was
    }
    std::vector<ChInfo> records;
    for (int n = rows.First; n <= rows.Last; ++n) {
        const int slot = model::FindChannel(data, n);
        ChInfo record;
        if (slot >= 0) {
            record = data.ChList[static_cast<std::size_t>(slot)];
        } else {
            record.ChNo = static_cast<std::int16_t>(n);
            record.ChMark = 1;  // an empty row: a paste leaves its row empty
        }
        records.push_back(record);
    }
    ctx.Clipboard.Record = records.front();
    ctx.Clipboard.More.assign(records.begin() + 1, records.end());
    ctx.Clipboard.ClipValid = true;
}

void DeleteRows(ChannelContext& ctx, RowRange rows) {
    if (!ctx.Habits.DeleteNoPrompt) {
        AskConfirmation(ctx, false);
    }
    RemoveRows(*ctx.Data, rows.First, rows.Last, ctx.Habits.DeleteRemoveSlot);
    ctx.CheckRefs();
    ctx.NotifyAll();
}

void InsertRowsCommand(ChannelContext& ctx, RowRange rows) {
    InsertRows(*ctx.Data, rows.First, rows.Count());
    ctx.CheckRefs();
    ctx.NotifyAll();
}

/// Pastes the whole clipboard from row first on (first 1..128); returns the rows written.
RowRange PasteRows(ChannelContext& ctx, int first) {
    const int rows = std::min(ctx.Clipboard.Rows(), model::kMaxMemoryChannel - first + 1);
    if (!ctx.Habits.PasteNoPrompt) {
        AskConfirmation(ctx, true);
    }
    RadioData& data = *ctx.Data;
    if (ctx.Habits.PasteInsert) {
        InsertRows(data, first, rows);
    }
    for (int i = 0; i < rows; ++i) {
        PlaceRecord(data, ClipRecord(ctx.Clipboard, i), first + i);
    }
    ctx.CheckRefs();
    ctx.NotifyAll();
    return {first, first + rows - 1};
}

/// Moves the block of memory rows by one row (up: delta -1); the neighbour goes to the other end.
RowRange MoveRows(ChannelContext& ctx, RowRange rows, int delta) {
    const int neighbour = delta < 0 ? rows.First - 1 : rows.Last + 1;
    if (!IsMemoryChannel(neighbour)) {
        return rows;  // a block does not wrap
    }
    const int otherEnd = delta < 0 ? rows.Last : rows.First;
    Renumber(*ctx.Data, [rows, delta, neighbour, otherEnd](int k) {
        if (k == neighbour) {
            return otherEnd;
        }
        return rows.Contains(k) ? k + delta : k;
    });
    ctx.CheckRefs();
    ctx.NotifyAll();
    return {rows.First + delta, rows.Last + delta};
}

}  // namespace

void CopyChannel(ChannelContext& ctx, int n) {
    const int slot = model::FindChannel(*ctx.Data, n);
    if (slot < 0) {
        return;
    }
    ctx.Clipboard.Record = Slot(*ctx.Data, slot);
    ctx.Clipboard.More.clear();
    ctx.Clipboard.ClipValid = true;
}

void CutChannel(ChannelContext& ctx, int n) {
    CopyChannel(ctx, n);
    DeleteChannel(ctx, n);
}

void DeleteChannel(ChannelContext& ctx, int n) {
    if (!IsMemoryChannel(n)) {
        return;  // the VFO can never be deleted
    }
    if (!ctx.Habits.DeleteNoPrompt) {
        AskConfirmation(ctx, false);
    }
    const bool closeGap = ctx.Habits.DeleteRemoveSlot;
    RemoveRows(*ctx.Data, n, n, closeGap);
    ctx.CheckRefs();
    if (closeGap) {
        ctx.NotifyAll();
    } else {
        ctx.NotifyRow(n);
    }
}

void InsertChannel(ChannelContext& ctx, int n) {
    if (!IsMemoryChannel(n)) {
        return;
    }
    InsertRows(*ctx.Data, n, 1);
    ctx.CheckRefs();
    ctx.NotifyAll();
}

void PasteChannel(ChannelContext& ctx, int n) {
    if (!ctx.Clipboard.ClipValid || n < 1 || n > model::kVfoChNo) {
        return;
    }
    RadioData& data = *ctx.Data;
    bool inserted = false;
    if (IsMemoryChannel(n)) {
        if (!ctx.Habits.PasteNoPrompt) {
            AskConfirmation(ctx, true);
        }
        if (ctx.Habits.PasteInsert) {
            InsertRows(data, n, 1);
            inserted = true;
        }
    }
    PlaceRecord(data, ctx.Clipboard.Record, n);
    ctx.CheckRefs();
    if (inserted) {
        ctx.NotifyAll();
    } else {
        ctx.NotifyRow(n);
    }
}

int MoveChannelUp(ChannelContext& ctx, int n) {
    if (!IsMemoryChannel(n)) {
        return n;
    }
    return ExchangeChannels(ctx, n, n == 1 ? model::kMaxMemoryChannel : n - 1);
}

int MoveChannelDown(ChannelContext& ctx, int n) {
    if (!IsMemoryChannel(n)) {
        return n;
    }
    return ExchangeChannels(ctx, n, n == model::kMaxMemoryChannel ? 1 : n + 1);
}

int RunChannelCommand(ChannelContext& ctx, ChannelCommand command, int n) {
    switch (command) {
        case ChannelCommand::Cut:
            CutChannel(ctx, n);
            break;
        case ChannelCommand::Copy:
            CopyChannel(ctx, n);
            break;
        case ChannelCommand::Paste:
            PasteChannel(ctx, n);
            break;
        case ChannelCommand::Insert:
            InsertChannel(ctx, n);
            break;
        case ChannelCommand::Delete:
            DeleteChannel(ctx, n);
            break;
        case ChannelCommand::MoveUp:
            return MoveChannelUp(ctx, n);
        case ChannelCommand::MoveDown:
            return MoveChannelDown(ctx, n);
        case ChannelCommand::Habits:
            break;
    }
    return n;
}

RowRange RunChannelCommand(ChannelContext& ctx, ChannelCommand command, RowRange rows) {
    rows.First = std::clamp(rows.First, 1, static_cast<int>(model::kVfoChNo));
    rows.Last = std::clamp(rows.Last, rows.First, static_cast<int>(model::kVfoChNo));
    const RowRange memory = MemoryRows(rows);
    if (command == ChannelCommand::Paste && ctx.Clipboard.Rows() > 1 &&
        IsMemoryChannel(rows.First)) {
        return PasteRows(ctx, rows.First);
    }
    if (memory.Count() <= 1) {
        // One row (the VFO alone, or one memory row with or without the VFO): the one-row command.
        const int n = memory.Count() == 1 ? memory.First : rows.First;
        const int target = RunChannelCommand(ctx, command, n);
        return {target, target};
    }
    switch (command) {
        case ChannelCommand::Cut:
            CopyRows(ctx, memory);
            DeleteRows(ctx, memory);
            break;
        case ChannelCommand::Copy:
            CopyRows(ctx, memory);
            break;
        case ChannelCommand::Paste:
            if (ctx.Clipboard.ClipValid) {
                return PasteRows(ctx, memory.First);
            }
            break;
        case ChannelCommand::Insert:
            InsertRowsCommand(ctx, memory);
            break;
        case ChannelCommand::Delete:
            DeleteRows(ctx, memory);
            break;
        case ChannelCommand::MoveUp:
        case ChannelCommand::MoveDown: {
            const RowRange moved =
                MoveRows(ctx, memory, command == ChannelCommand::MoveUp ? -1 : +1);
            return moved == memory ? rows : moved;  // a block that cannot move stays selected
        }
        case ChannelCommand::Habits:
            break;
    }
    return rows;
}

EditCommandState UpdateChEditCommands(const ChannelContext& ctx, int n) {
    EditCommandState state;
    const bool programmed = model::IsChannelProgrammed(*ctx.Data, n);
    const bool memory = IsMemoryChannel(n);
    state.Cut = memory && programmed;
    state.Copy = programmed;
    state.Paste = ctx.Clipboard.ClipValid;
    state.Insert = state.Del = state.MoveUp = state.MoveDown = memory;
    return state;
}

EditCommandState UpdateChEditCommands(const ChannelContext& ctx, RowRange rows) {
    const RowRange memory = MemoryRows(rows);
    if (memory.Count() <= 1) {
        return UpdateChEditCommands(ctx, memory.Count() == 1 ? memory.First : rows.First);
    }
    EditCommandState state;
    state.Cut = state.Copy = AnyProgrammed(*ctx.Data, memory);
    state.Paste = ctx.Clipboard.ClipValid;
    state.Insert = state.Del = true;
    state.MoveUp = memory.First > 1;
    state.MoveDown = memory.Last < model::kMaxMemoryChannel;
    return state;
}

bool ApplyHabits(ChannelContext& ctx, const HabitData& habits) {
    const bool offsetChanged = habits.UseOffset != ctx.Habits.UseOffset;
    ctx.Habits = habits;
    const bool written = ctx.HabitFile.empty() || WriteHabits(ctx.HabitFile, habits);
    if (offsetChanged) {
        const auto current = ctx.Views;
        for (ChannelView* view : current) {
            view->UseOffsetChanged(habits.UseOffset);
        }
    }
    return written;
}

}  // namespace veloran::channels
