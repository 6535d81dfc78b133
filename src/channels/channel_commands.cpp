#include "channels/channel_commands.h"

#include "codec/message_ids.h"

#include <algorithm>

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

/// Gives every used channel numbered from..to (inclusive) the number + delta.
void Renumber(RadioData& data, int from, int to, int delta) {
    for (int slot = 0; slot < data.ChCount; ++slot) {
        ChInfo& ch = Slot(data, slot);
        if (ch.ChNo >= from && ch.ChNo <= to) {
            ch.ChNo = static_cast<std::int16_t>(ch.ChNo + delta);
        }
    }
}

int ExchangeChannels(ChannelContext& ctx, int n, int target) {
    RadioData& data = *ctx.data;
    const int a = model::FindChannel(data, n);
    const int b = model::FindChannel(data, target);
    if (a >= 0) {
        Slot(data, a).ChNo = static_cast<std::int16_t>(target);
    }
    if (b >= 0) {
        Slot(data, b).ChNo = static_cast<std::int16_t>(n);
    }
    ctx.CheckRefs();
    ctx.NotifyRow(n);
    ctx.NotifyRow(target);
    return target;
}

}  // namespace

void CopyChannel(ChannelContext& ctx, int n) {
    const int slot = model::FindChannel(*ctx.data, n);
    if (slot < 0) {
        return;
    }
    ctx.clipboard.Record = Slot(*ctx.data, slot);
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
    RadioData& data = *ctx.data;
    RemoveChannel(data, n);
    if (ctx.habits.DeleteRemoveSlot) {
        Renumber(data, n + 1, model::kMaxMemoryChannel, -1);
        ctx.CheckRefs();
        ctx.NotifyAll();
    } else {
        ctx.CheckRefs();
        ctx.NotifyRow(n);
    }
}

void InsertChannel(ChannelContext& ctx, int n) {
    if (!IsMemoryChannel(n)) {
        return;
    }
    RadioData& data = *ctx.data;
    RemoveChannel(data, model::kMaxMemoryChannel);
    Renumber(data, n, model::kMaxMemoryChannel - 1, +1);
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
            InsertChannel(ctx, n);
            inserted = true;
        }
    }
    if (ctx.clipboard.Record.ChMark != 0) {
        if (n != model::kVfoChNo) {  // the VFO is never removed
            RemoveChannel(data, n);
        }
    } else {
        int slot = model::FindChannel(data, n);
        if (slot < 0) {
            slot = data.ChCount;
            data.ChCount = static_cast<std::int16_t>(slot + 1);
        }
        ChInfo& ch = Slot(data, slot);
        ch = ctx.clipboard.Record;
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
