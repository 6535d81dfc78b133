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
    message.titleId = msg::PromptCaption;
    ConfirmReply reply;
    if (ctx.confirm) {
        reply = ctx.confirm(message);
    } else {
        reply.answer = ctx.reporter->Show(message);
    }
    if (reply.answer != model::Answer::Yes && reply.answer != model::Answer::No) {
        return;
    }
    const bool yes = reply.answer == model::Answer::Yes;
    if (paste) {
        ctx.habits.PasteInsert = yes;
        ctx.habits.PasteNoPrompt = reply.dontAskAgain;
    } else {
        ctx.habits.DeleteRemoveSlot = yes;
        ctx.habits.DeleteNoPrompt = reply.dontAskAgain;
    }
    if (!ctx.habitFile.empty()) {
        WriteHabits(ctx.habitFile, ctx.habits);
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
    Renumber(*ctx.data, [n, target](int k) { return k == n ? target : k == target ? n : k; });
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
    return {rows.first, std::min(rows.last, static_cast<int>(model::kMaxMemoryChannel))};
}

bool AnyChannel(const RadioData& data, RowRange rows) {
    for (int n = rows.first; n <= rows.last; ++n) {
        if (model::FindChannel(data, n) >= 0) {
            return true;
        }
    }
    return false;
}

bool AnyProgrammed(const RadioData& data, RowRange rows) {
    for (int n = rows.first; n <= rows.last; ++n) {
        if (model::IsChannelProgrammed(data, n)) {
            return true;
        }
    }
    return false;
}

void CopyRows(ChannelContext& ctx, RowRange rows) {
    const RadioData& data = *ctx.data;
    if (!AnyChannel(data, rows)) {
        return;  // as a copy of an empty row: the clipboard stays as it was
    }
    std::vector<ChInfo> records;
    for (int n = rows.first; n <= rows.last; ++n) {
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
    ctx.clipboard.Record = records.front();
    ctx.clipboard.More.assign(records.begin() + 1, records.end());
    ctx.clipboard.ClipValid = true;
}

void DeleteRows(ChannelContext& ctx, RowRange rows) {
    if (!ctx.habits.DeleteNoPrompt) {
        AskConfirmation(ctx, false);
    }
    RemoveRows(*ctx.data, rows.first, rows.last, ctx.habits.DeleteRemoveSlot);
    ctx.CheckRefs();
    ctx.NotifyAll();
}

void InsertRowsCommand(ChannelContext& ctx, RowRange rows) {
    InsertRows(*ctx.data, rows.first, rows.Count());
    ctx.CheckRefs();
    ctx.NotifyAll();
}

/// Pastes the whole clipboard from row first on (first 1..128); returns the rows written.
RowRange PasteRows(ChannelContext& ctx, int first) {
    const int rows = std::min(ctx.clipboard.Rows(), model::kMaxMemoryChannel - first + 1);
    if (!ctx.habits.PasteNoPrompt) {
        AskConfirmation(ctx, true);
    }
    RadioData& data = *ctx.data;
    if (ctx.habits.PasteInsert) {
        InsertRows(data, first, rows);
    }
    for (int i = 0; i < rows; ++i) {
        PlaceRecord(data, ClipRecord(ctx.clipboard, i), first + i);
    }
    ctx.CheckRefs();
    ctx.NotifyAll();
    return {first, first + rows - 1};
}

/// Moves the block of memory rows by one row (up: delta -1); the neighbour goes to the other end.
RowRange MoveRows(ChannelContext& ctx, RowRange rows, int delta) {
    const int neighbour = delta < 0 ? rows.first - 1 : rows.last + 1;
    if (!IsMemoryChannel(neighbour)) {
        return rows;  // a block does not wrap
    }
    const int otherEnd = delta < 0 ? rows.last : rows.first;
    Renumber(*ctx.data, [rows, delta, neighbour, otherEnd](int k) {
        if (k == neighbour) {
            return otherEnd;
        }
        return rows.Contains(k) ? k + delta : k;
    });
    ctx.CheckRefs();
    ctx.NotifyAll();
    return {rows.first + delta, rows.last + delta};
}

}  // namespace

void CopyChannel(ChannelContext& ctx, int n) {
    const int slot = model::FindChannel(*ctx.data, n);
    if (slot < 0) {
        return;
    }
    ctx.clipboard.Record = Slot(*ctx.data, slot);
    ctx.clipboard.More.clear();
    ctx.clipboard.ClipValid = true;
}

void CutChannel(ChannelContext& ctx, int n) {
    CopyChannel(ctx, n);
    DeleteChannel(ctx, n);
}

void DeleteChannel(ChannelContext& ctx, int n) {
    if (!IsMemoryChannel(n)) {
        return;  // the VFO can never be deleted
    }
    if (!ctx.habits.DeleteNoPrompt) {
        AskConfirmation(ctx, false);
    }
    const bool closeGap = ctx.habits.DeleteRemoveSlot;
    RemoveRows(*ctx.data, n, n, closeGap);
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
    InsertRows(*ctx.data, n, 1);
    ctx.CheckRefs();
    ctx.NotifyAll();
}

void PasteChannel(ChannelContext& ctx, int n) {
    if (!ctx.clipboard.ClipValid || n < 1 || n > model::kVfoChNo) {
        return;
    }
    RadioData& data = *ctx.data;
    bool inserted = false;
    if (IsMemoryChannel(n)) {
        if (!ctx.habits.PasteNoPrompt) {
            AskConfirmation(ctx, true);
        }
        if (ctx.habits.PasteInsert) {
            InsertRows(data, n, 1);
            inserted = true;
        }
    }
    PlaceRecord(data, ctx.clipboard.Record, n);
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
    rows.first = std::clamp(rows.first, 1, static_cast<int>(model::kVfoChNo));
    rows.last = std::clamp(rows.last, rows.first, static_cast<int>(model::kVfoChNo));
    const RowRange memory = MemoryRows(rows);
    if (command == ChannelCommand::Paste && ctx.clipboard.Rows() > 1 &&
        IsMemoryChannel(rows.first)) {
        return PasteRows(ctx, rows.first);
    }
    if (memory.Count() <= 1) {
        // One row (the VFO alone, or one memory row with or without the VFO): the one-row command.
        const int n = memory.Count() == 1 ? memory.first : rows.first;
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
            if (ctx.clipboard.ClipValid) {
                return PasteRows(ctx, memory.first);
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
    const bool programmed = model::IsChannelProgrammed(*ctx.data, n);
    const bool memory = IsMemoryChannel(n);
    state.cut = memory && programmed;
    state.copy = programmed;
    state.paste = ctx.clipboard.ClipValid;
    state.insert = state.del = state.moveUp = state.moveDown = memory;
    return state;
}

EditCommandState UpdateChEditCommands(const ChannelContext& ctx, RowRange rows) {
    const RowRange memory = MemoryRows(rows);
    if (memory.Count() <= 1) {
        return UpdateChEditCommands(ctx, memory.Count() == 1 ? memory.first : rows.first);
    }
    EditCommandState state;
    state.cut = state.copy = AnyProgrammed(*ctx.data, memory);
    state.paste = ctx.clipboard.ClipValid;
    state.insert = state.del = true;
    state.moveUp = memory.first > 1;
    state.moveDown = memory.last < model::kMaxMemoryChannel;
    return state;
}

bool ApplyHabits(ChannelContext& ctx, const HabitData& habits) {
    const bool offsetChanged = habits.UseOffset != ctx.habits.UseOffset;
    ctx.habits = habits;
    const bool written = ctx.habitFile.empty() || WriteHabits(ctx.habitFile, habits);
    if (offsetChanged) {
        const auto current = ctx.views;
        for (ChannelView* view : current) {
            view->UseOffsetChanged(habits.UseOffset);
        }
    }
    return written;
}

}  // namespace veloran::channels
