/*
 * Checks the channel edit commands on the 128 memory channels and the VFO: insert, delete, move,
 * cut, copy and paste on one row or a block of rows. It also checks which commands are offered for
 * a selection, how the priority and current channel references follow their channel, and the
 * confirmation prompt that records habits. Most tests call FillAll to fill every row with a
 * channel tagged by its number, so NameOf shows where each channel ended up. Habits held in the
 * context choose between closing and leaving gaps and between inserting and overwriting pastes.
 * The clipboard also lives in the context, carrying a copy through to a later paste.
 */
#include "channels/channel_commands.h"
#include "codec/message_ids.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <vector>

#include "channel_test_support.h"

namespace veloran::channels {
namespace {

using testing::Ch;
using testing::ChannelFixture;
using testing::MakeData;
using testing::NameOf;
using testing::Tag;

// ---- commands ---------------------------------------------------------------------------------

struct CommandFixture : ChannelFixture {
    // Rebuilds data as the VFO plus channels 1 to 128 at 435 MHz, each tagged so that NameOf reads
    // C1 to C128. It also turns off the delete and paste prompts, so commands run without calling
    // Confirm.
    void FillAll() {
        std::initializer_list<int> none{};
        data = MakeData(band, none);
        for (int n = 1; n <= 128; ++n) {
            model::AppendChannel(data, static_cast<std::int16_t>(n), "43500000");
            Tag(data, n);
        }
        ctx.Habits.DeleteNoPrompt = ctx.Habits.PasteNoPrompt = true;
    }
};

// Row 5 is emptied and channels 5 to 127 move down one. The table is full, so old channel 128 is
// dropped, and ChCount, which counts the VFO, stays 128.
TEST_F(CommandFixture, InsertAtFiveWithFullTableDropsLastChannel) {
    FillAll();
    InsertChannel(ctx, 5);
    EXPECT_EQ(Ch(data, 5), nullptr);
    EXPECT_EQ(NameOf(data, 4), "C4");
    EXPECT_EQ(NameOf(data, 6), "C5");
    EXPECT_EQ(NameOf(data, 128), "C127");
    EXPECT_EQ(data.ChCount, 128);
    EXPECT_NE(Ch(data, model::kVfoChNo), nullptr);
}

// Inserting at 128 only drops channel 128, leaving its row empty. Inserting at 1 then shifts
// everything down, so C1 sits at 2 and C127, the last channel left, ends at 128.
TEST_F(CommandFixture, InsertAtBothEnds) {
    FillAll();
    InsertChannel(ctx, 128);
    EXPECT_EQ(Ch(data, 128), nullptr);
    EXPECT_EQ(NameOf(data, 127), "C127");
    InsertChannel(ctx, 1);
    EXPECT_EQ(Ch(data, 1), nullptr);
    EXPECT_EQ(NameOf(data, 2), "C1");
    EXPECT_EQ(NameOf(data, 128), "C127");
}

// With RemoveSlot on, the channels above the deleted one move up and row 128 ends empty; with it
// off, only the deleted row is left empty. Deleting 1 with closing puts C128 at 127, and deleting
// 128 leaves row 127 as it was.
TEST_F(CommandFixture, DeleteWithAndWithoutClosingGap) {
    struct Case {
        const char* Name;
        int N;
        bool RemoveSlot;
        int Probe;
        const char* ProbeName;
    };
    const Case cases[] = {
        {"gap stays", 10, false, 11, "C11"},
        {"gap closes", 10, true, 10, "C11"},
        {"gap closes at 1", 1, true, 127, "C128"},
        {"last channel", 128, true, 127, "C127"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        FillAll();
        ctx.Habits.DeleteRemoveSlot = c.RemoveSlot;
        DeleteChannel(ctx, c.N);
        EXPECT_EQ(NameOf(data, c.Probe), c.ProbeName);
        if (c.RemoveSlot) {
            EXPECT_EQ(Ch(data, 128), nullptr);
        } else {
            EXPECT_EQ(Ch(data, c.N), nullptr);
        }
    }
}

// The fixture's default data holds channel 1 and the VFO. The last memory channel can be deleted,
// but deleting the VFO changes nothing, and the current channel falls back to the VFO.
TEST_F(CommandFixture, DeleteCanRemoveLastMemoryChannelButNeverVfo) {
    ctx.Habits.DeleteNoPrompt = true;
    DeleteChannel(ctx, 1);
    EXPECT_EQ(data.ChCount, 1);
    DeleteChannel(ctx, model::kVfoChNo);
    EXPECT_EQ(data.ChCount, 1);
    EXPECT_EQ(data.RadioSetting.OptFeature.UhfCurCh, model::kVfoChNo);
}

// A move swaps the channel with its neighbour and returns the row it went to. Moving up from 1
// wraps to 128 and moving down from 128 wraps to 1, so C1 and C128 trade places.
TEST_F(CommandFixture, MoveWrapsAtBothEnds) {
    struct Case {
        const char* Name;
        bool Up;
        int N, Target;
    };
    const Case cases[] = {
        {"up at 1", true, 1, 128},
        {"down at 128", false, 128, 1},
        {"up at 10", true, 10, 9},
        {"down at 10", false, 10, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        FillAll();
        // The returned target is checked before the names, since the names are looked up through
        // it.
        const int t = c.Up ? MoveChannelUp(ctx, c.N) : MoveChannelDown(ctx, c.N);
        EXPECT_EQ(t, c.Target);
        EXPECT_EQ(NameOf(data, c.Target), "C" + std::to_string(c.N));
        EXPECT_EQ(NameOf(data, c.N), "C" + std::to_string(c.Target));
    }
}

// Only channel 1 exists, so moving it down into the empty row 2 leaves row 1 empty; no channel is
// swapped back.
TEST_F(CommandFixture, MoveIntoEmptyRowLeavesSourceEmpty) {
    MoveChannelDown(ctx, 1);
    EXPECT_EQ(Ch(data, 1), nullptr);
    EXPECT_NE(Ch(data, 2), nullptr);
}

// The copy of C3 lands at 7, and the channels from 7 on shift down one. Old C128 is dropped and
// C127 ends at 128.
TEST_F(CommandFixture, PasteInsertOnProgrammedChannelShiftsAndPlacesCopy) {
    FillAll();
    CopyChannel(ctx, 3);
    ctx.Habits.PasteInsert = true;
    PasteChannel(ctx, 7);
    EXPECT_EQ(NameOf(data, 7), "C3");
    EXPECT_EQ(NameOf(data, 8), "C7");
    EXPECT_EQ(NameOf(data, 128), "C127");
}

// Pasting C1 onto the empty row 128 adds a channel, so ChCount goes from 2 to 3. Row 2 is then
// given a channel at 450 MHz, and pasting over it replaces its name and receive frequency with
// those of C1.
TEST_F(CommandFixture, PasteOverwritesOrAppends) {
    Tag(data, 1);
    CopyChannel(ctx, 1);
    PasteChannel(ctx, 128);
    EXPECT_EQ(NameOf(data, 128), "C1");
    EXPECT_EQ(data.ChCount, 3);
    SetText(2, kItemRxFre, "450");
    PasteChannel(ctx, 2);
    EXPECT_EQ(NameOf(data, 2), "C1");
    EXPECT_EQ(Ch(data, 2)->RxFre.Text(), Ch(data, 1)->RxFre.Text());
}

// The prompt and insert habits are both on, yet pasting onto the VFO shows no message and inserts
// nothing. The VFO is left without a name and with scan skip cleared, although the copy had scan
// skip set.
TEST_F(CommandFixture, PasteOntoVfoKeepsVfoWithoutNameAndAsksNothing) {
    ctx.Habits.PasteNoPrompt = false;
    ctx.Habits.PasteInsert = true;
    Tag(data, 1);
    data.ChList[static_cast<std::size_t>(model::FindChannel(data, 1))].ScanSkip = 1;
    CopyChannel(ctx, 1);
    PasteChannel(ctx, model::kVfoChNo);
    EXPECT_TRUE(reporter.Shown.empty());
    EXPECT_EQ(NameOf(data, model::kVfoChNo), "");
    EXPECT_EQ(Ch(data, model::kVfoChNo)->ScanSkip, 0);
    EXPECT_EQ(NameOf(data, 1), "C1") << "no insert for the VFO";
}

// The copied ID code has seven digits. Turning DTMF signalling on and refreshing sets the
// document's ID length to 3. The pasted channel takes that length, with code 000 instead of the
// copied digits.
TEST_F(CommandFixture, PasteTakesIdCodeLengthOfDocument) {
    SetText(1, kItemIdCode, "1234567");
    CopyChannel(ctx, 1);
    data.RadioSetting.Dtmf.DtmfSignal = 1;
    model::RefreshIdCodeLen(data);
    PasteChannel(ctx, 5);
    EXPECT_EQ(Ch(data, 5)->IdCodeLen, 3);
    EXPECT_EQ(Ch(data, 5)->IdCode.Text(), "000");
}

// Setting ChMark on the clipboard record turns the paste into a removal of channel 5. The same
// paste onto the VFO keeps the VFO.
TEST_F(CommandFixture, PasteOfUnprogrammedRecordRemovesTargetButNeverVfo) {
    SetText(5, kItemRxFre, "450");
    CopyChannel(ctx, 5);
    ctx.Clipboard.Record.ChMark = 1;
    PasteChannel(ctx, 5);
    EXPECT_EQ(Ch(data, 5), nullptr);
    PasteChannel(ctx, model::kVfoChNo);
    EXPECT_NE(Ch(data, model::kVfoChNo), nullptr);
}

// The record goes to the clipboard before the channel is deleted, so its name survives the delete.
TEST_F(CommandFixture, CutCopiesThenDeletes) {
    Tag(data, 1);
    CutChannel(ctx, 1);
    EXPECT_EQ(Ch(data, 1), nullptr);
    EXPECT_TRUE(ctx.Clipboard.ClipValid);
    EXPECT_EQ(ctx.Clipboard.Record.ChName.Text(), "C1");
}

// Row 50 has no channel, so the copy does nothing and the clipboard still holds C1.
TEST_F(CommandFixture, CopyOfEmptyRowKeepsClipboard) {
    Tag(data, 1);
    CopyChannel(ctx, 1);
    CopyChannel(ctx, 50);
    EXPECT_EQ(ctx.Clipboard.Record.ChName.Text(), "C1");
}

// The seven-flag state is compared whole for a programmed channel, for an empty row with a valid
// clipboard, and for the VFO.
TEST_F(CommandFixture, EditCommandEnabling) {
    struct Case {
        const char* Name;
        int N;
        bool Clip;
        EditCommandState Expected;
    };
    const Case cases[] = {
        {"programmed memory channel", 1, false, {true, true, false, true, true, true, true}},
        {"empty row with clipboard", 50, true, {false, false, true, true, true, true, true}},
        {"VFO", model::kVfoChNo, false, {false, true, false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ctx.Clipboard.ClipValid = c.Clip;
        EXPECT_EQ(UpdateChEditCommands(ctx, c.N), c.Expected);
    }
}

// ---- channel references ------------------------------------------------------------------------

TEST_F(CommandFixture, PriorityAndCurrentChannelFollowTheirChannel) {
    // Both references are set to ref before the command; each expected value is where that
    // channel went. A channel that is gone leaves the reference to CheckFeatureRefs: no priority
    // channel, and the current channel becomes the channel in the last used slot.
    enum class Op { Insert, DeleteClose, DeleteGap, CutClose, PasteInsert, PasteOver, Up, Down };
    struct Case {
        const char* Name;
        enum Op Op;
        int N;
        int Ref;
        int Priority;  ///< expected PriorityCh
        int Current;   ///< expected UhfCurCh
    };
    // FillAll's slots: the VFO, then 1..128 in order; after a removal the last slot holds the
    // channel now numbered 127 (closing) or 128.
    const Case cases[] = {
        {"insert below", Op::Insert, 3, 2, 2, 2},
        {"insert at", Op::Insert, 3, 3, 4, 4},
        {"insert above", Op::Insert, 3, 5, 6, 6},
        {"insert pushes 128 out", Op::Insert, 3, 128, 0, 128},
        {"delete closing below", Op::DeleteClose, 3, 2, 2, 2},
        {"delete closing at", Op::DeleteClose, 3, 3, 0, 127},
        {"delete closing above", Op::DeleteClose, 3, 5, 4, 4},
        {"delete gap above", Op::DeleteGap, 3, 5, 5, 5},
        {"delete gap at", Op::DeleteGap, 3, 3, 0, 128},
        {"cut closing above", Op::CutClose, 3, 5, 4, 4},
        {"cut closing at", Op::CutClose, 3, 3, 0, 127},
        {"paste insert at", Op::PasteInsert, 3, 3, 4, 4},
        {"paste insert above", Op::PasteInsert, 3, 5, 6, 6},
        {"paste over keeps n on n", Op::PasteOver, 3, 3, 3, 3},
        {"paste over leaves others", Op::PasteOver, 3, 5, 5, 5},
        {"move up from", Op::Up, 5, 5, 4, 4},
        {"move up onto", Op::Up, 5, 4, 5, 5},
        {"move up wraps", Op::Up, 1, 1, 128, 128},
        {"move down from", Op::Down, 5, 5, 6, 6},
        {"move down wraps", Op::Down, 128, 1, 128, 128},
        {"move down elsewhere", Op::Down, 5, 7, 7, 7},
    };
    // Each case refills the table and points both references at Ref. For example, inserting at 3
    // with Ref 128 pushes C128 out: PriorityCh becomes 0, and the current channel becomes 128, the
    // last used slot, which now holds C127. Deleting 3 with closing and Ref 3 leaves 127 as
    // current instead, because closing empties row 128.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FillAll();
        model::OptFeature& opt = data.RadioSetting.OptFeature;
        opt.PriorityCh = opt.UhfCurCh = static_cast<std::int16_t>(c.Ref);
        // Channel 10 goes to the clipboard first, so the paste cases have a record to paste.
        CopyChannel(ctx, 10);
        // Only the gap case leaves rows empty, and only PasteInsert inserts, so each Op sets the
        // two habits it depends on.
        ctx.Habits.DeleteRemoveSlot = c.Op != Op::DeleteGap;
        ctx.Habits.PasteInsert = c.Op == Op::PasteInsert;
        switch (c.Op) {
            case Op::Insert:
                InsertChannel(ctx, c.N);
                break;
            case Op::DeleteClose:
            case Op::DeleteGap:
                DeleteChannel(ctx, c.N);
                break;
            case Op::CutClose:
                CutChannel(ctx, c.N);
                break;
            case Op::PasteInsert:
            case Op::PasteOver:
                PasteChannel(ctx, c.N);
                break;
            case Op::Up:
                MoveChannelUp(ctx, c.N);
                break;
            case Op::Down:
                MoveChannelDown(ctx, c.N);
                break;
        }
        EXPECT_EQ(opt.PriorityCh, c.Priority);
        EXPECT_EQ(opt.UhfCurCh, c.Current);
        // A paste over puts C10 on the row, so the name check is skipped there. A priority of 0
        // names no channel to check.
        if (c.Priority != 0 && c.Op != Op::PasteOver) {
            EXPECT_EQ(NameOf(data, c.Priority), "C" + std::to_string(c.Ref))
                << "the reference names the channel it named before";
        }
    }
}

// Inserting at 1 moves C1 and the priority reference to row 2. Deleting the now empty row 1 with
// closing brings both back to 1.
TEST_F(CommandFixture, InsertThenDeleteAtOneKeepsThePriorityChannel) {
    FillAll();
    ctx.Habits.DeleteRemoveSlot = true;
    data.RadioSetting.OptFeature.PriorityCh = 1;
    InsertChannel(ctx, 1);
    DeleteChannel(ctx, 1);
    EXPECT_EQ(data.RadioSetting.OptFeature.PriorityCh, 1);
    EXPECT_EQ(NameOf(data, 1), "C1");
}

// Priority 5 names an empty row. When C4 moves into row 5, the reference must not pick it up, so
// it becomes 0.
TEST_F(CommandFixture, AReferenceToNoChannelDoesNotLandOnAMovedChannel) {
    FillAll();
    ctx.Habits.DeleteRemoveSlot = false;
    DeleteChannel(ctx, 5);
    data.RadioSetting.OptFeature.PriorityCh = 5;  // stale: channel 5 is empty
    InsertChannel(ctx, 4);                        // channel 4 becomes 5
    EXPECT_EQ(data.RadioSetting.OptFeature.PriorityCh, 0);
}

// ---- several rows -------------------------------------------------------------------------------

TEST_F(CommandFixture, OneSelectedRowRunsTheOneChannelCommand) {
    // For every command, row and habit setting, a one-row range must behave exactly like the
    // one-channel form: the same row comes back as the selection, and the two documents give the
    // same file image.
    const ChannelCommand commands[] = {ChannelCommand::Cut,     ChannelCommand::Copy,
                                       ChannelCommand::Paste,   ChannelCommand::Insert,
                                       ChannelCommand::Delete,  ChannelCommand::MoveUp,
                                       ChannelCommand::MoveDown};
    for (ChannelCommand command : commands) {
        for (int n : {1, 7, 128, static_cast<int>(model::kVfoChNo)}) {
            for (bool habit : {false, true}) {
                SCOPED_TRACE(std::to_string(static_cast<int>(command)) + " at " +
                             std::to_string(n) + (habit ? " with habits" : ""));
                FillAll();
                ctx.Habits.PasteInsert = ctx.Habits.DeleteRemoveSlot = habit;
                data.RadioSetting.OptFeature.PriorityCh = 7;
                CopyChannel(ctx, 3);
                // single is a copy of the filled document, with priority 7 and the clipboard
                // already set. other runs on it with the same habits and clipboard, so both runs
                // start from identical state.
                model::RadioData single = data;
                ChannelContext other{single, band, reporter};
                other.Habits = ctx.Habits;
                other.Clipboard = ctx.Clipboard;
                const int target = RunChannelCommand(other, command, n);
                EXPECT_EQ(RunChannelCommand(ctx, command, RowRange{n, n}),
                          (RowRange{target, target}));
                EXPECT_EQ(model::ToFileImage(data), model::ToFileImage(single));
            }
        }
    }
}

// Every case starts from the full table with priority channel 5. Cutting 3 to 4 with closing moves
// C5 to row 3, and the priority with it. The paste then overwrites rows 10 and 11 with C3 and C4
// and returns that two-row block. Moving 3 to 5 up takes C2 to row 5 and brings C5, the priority,
// to 4. Pasting three copied rows onto 10 to 20 writes only rows 10 to 12. At 127 only rows 127
// and 128 are written.
TEST_F(CommandFixture, CommandsOnSeveralRows) {
    using C = ChannelCommand;
    struct Step {
        C Command;
        RowRange Rows;
    };
    struct Case {
        const char* Name;
        bool CloseGap;
        bool PasteInsert;
        std::vector<Step> Steps;
        RowRange Selected;                               ///< returned by the last step
        std::vector<std::pair<int, std::string>> Names;  ///< row, expected name
        int Priority;                                    ///< PriorityCh, set to 5 before
    };
    // The text NameOf gives for a row with no channel.
    const std::string none = "<none>";
    const Case cases[] = {
        {"delete closing",
         true,
         false,
         {{C::Delete, {3, 5}}},
         {3, 5},
         {{2, "C2"}, {3, "C6"}, {125, "C128"}, {126, none}, {128, none}},
         0},
        {"delete leaving the rows empty",
         false,
         false,
         {{C::Delete, {3, 5}}},
         {3, 5},
         {{3, none}, {5, none}, {6, "C6"}, {128, "C128"}},
         0},
        {"delete with the VFO selected",
         true,
         false,
         {{C::Delete, {127, 129}}},
         {127, 129},
         {{126, "C126"}, {127, none}, {128, none}},
         5},
        {"cut then paste elsewhere",
         true,
         false,
         {{C::Cut, {3, 4}}, {C::Paste, {10, 10}}},
         {10, 11},
         {{3, "C5"}, {9, "C11"}, {10, "C3"}, {11, "C4"}, {12, "C14"}},
         3},
        {"insert",
         false,
         false,
         {{C::Insert, {3, 5}}},
         {3, 5},
         {{2, "C2"}, {3, none}, {5, none}, {6, "C3"}, {8, "C5"}, {128, "C125"}},
         8},
        {"insert with the VFO selected",
         false,
         false,
         {{C::Insert, {127, 129}}},
         {127, 129},
         {{126, "C126"}, {127, none}, {128, none}},
         5},
        {"move up",
         false,
         false,
         {{C::MoveUp, {3, 5}}},
         {2, 4},
         {{1, "C1"}, {2, "C3"}, {3, "C4"}, {4, "C5"}, {5, "C2"}, {6, "C6"}},
         4},
        {"move down",
         false,
         false,
         {{C::MoveDown, {3, 5}}},
         {4, 6},
         {{3, "C6"}, {4, "C3"}, {5, "C4"}, {6, "C5"}, {7, "C7"}},
         6},
        {"move up at row 1 does not wrap",
         false,
         false,
         {{C::MoveUp, {1, 3}}},
         {1, 3},
         {{1, "C1"}, {3, "C3"}, {128, "C128"}},
         5},
        {"move down next to the VFO does not wrap",
         false,
         false,
         {{C::MoveDown, {127, 129}}},
         {127, 129},
         {{127, "C127"}, {128, "C128"}, {1, "C1"}},
         5},
        {"copy and paste over",
         false,
         false,
         {{C::Copy, {3, 5}}, {C::Paste, {10, 20}}},
         {10, 12},
         {{3, "C3"}, {10, "C3"}, {11, "C4"}, {12, "C5"}, {13, "C13"}},
         5},
        {"paste is cut off at 128",
         false,
         false,
         {{C::Copy, {3, 5}}, {C::Paste, {127, 129}}},
         {127, 128},
         {{126, "C126"}, {127, "C3"}, {128, "C4"}},
         5},
        {"paste inserting",
         false,
         true,
         {{C::Copy, {3, 5}}, {C::Paste, {4, 4}}},
         {4, 6},
         {{3, "C3"}, {4, "C3"}, {6, "C5"}, {7, "C4"}, {8, "C5"}, {128, "C125"}},
         8},
        {"paste inserting at 127",
         false,
         true,
         {{C::Copy, {3, 5}}, {C::Paste, {127, 127}}},
         {127, 128},
         {{126, "C126"}, {127, "C3"}, {128, "C4"}},
         5},
        {"an empty row of the block stays empty",
         false,
         false,
         {{C::Delete, {4, 4}}, {C::Copy, {3, 5}}, {C::Paste, {10, 10}}},
         {10, 12},
         {{10, "C3"}, {11, none}, {12, "C5"}},
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FillAll();
        ctx.Habits.DeleteRemoveSlot = c.CloseGap;
        ctx.Habits.PasteInsert = c.PasteInsert;
        data.RadioSetting.OptFeature.PriorityCh = 5;
        // Every case has at least one step, so selected always ends as the range the last command
        // returned.
        RowRange selected;
        for (const Step& step : c.Steps) {
            selected = RunChannelCommand(ctx, step.Command, step.Rows);
        }
        EXPECT_EQ(selected, c.Selected);
        for (const auto& [row, name] : c.Names) {
            EXPECT_EQ(NameOf(data, row), name) << "row " << row;
        }
        // Selections reaching row 129 include the VFO, but delete and insert act only on 127 and
        // 128 there, and the VFO remains unnamed after every case.
        ASSERT_NE(Ch(data, model::kVfoChNo), nullptr) << "the VFO is never removed";
        EXPECT_EQ(NameOf(data, model::kVfoChNo), "");
        EXPECT_EQ(data.RadioSetting.OptFeature.PriorityCh, c.Priority);
    }
}

// Eleven rows bring a single prompt. The reply Yes sets the habit the prompt asks about, so it
// applies to every row. The delete therefore closes the gap, leaving C21 onward from row 10. The
// paste inserts C1 to C4 at row 10 and pushes C10 down to 14.
TEST_F(CommandFixture, SeveralRowsAreConfirmedOnce) {
    for (bool paste : {false, true}) {
        SCOPED_TRACE(paste ? "paste" : "delete");
        FillAll();
        ctx.Habits.DeleteNoPrompt = ctx.Habits.PasteNoPrompt = false;
        int asked = 0;
        ctx.Confirm = [&](const model::Message&) {
            ++asked;
            return ConfirmReply{model::Answer::Yes, false};
        };
        RunChannelCommand(ctx, ChannelCommand::Copy, RowRange{1, 4});
        RunChannelCommand(ctx, paste ? ChannelCommand::Paste : ChannelCommand::Delete,
                          RowRange{10, 20});
        EXPECT_EQ(asked, 1);
        // Yes: the habit holds for every row.
        EXPECT_EQ(NameOf(data, 10), paste ? "C1" : "C21");
        EXPECT_EQ(NameOf(data, 14), paste ? "C10" : "C25");
    }
}

TEST_F(CommandFixture, CommandsOfferedForSeveralRows) {
    struct Case {
        const char* Name;
        RowRange Rows;
        bool Clip;
        EditCommandState Expected;
    };
    const Case cases[] = {
        {"block of channels", {3, 5}, false, {true, true, false, true, true, true, true}},
        {"block of empty rows", {50, 60}, true, {false, false, true, true, true, true, true}},
        {"block at row 1", {1, 2}, false, {true, true, false, true, true, false, true}},
        {"block up to the VFO", {120, 129}, false, {false, false, false, true, true, true, false}},
        {"128 and the VFO act as 128",
         {128, 129},
         false,
         {false, false, false, true, true, true, true}},
        {"every row", {1, 129}, true, {true, true, true, true, true, false, false}},
    };
    // Channels 1, 2, 3 and 5 exist, so 3 to 5 is a block of channels with one empty row, and 50 to
    // 60 holds no channel.
    data = MakeData(band, {1, 2, 3, 5});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ctx.Clipboard.ClipValid = c.Clip;
        // Each case compares the whole seven-flag state for a row range, with the clipboard
        // validity set as the case gives it.
        EXPECT_EQ(UpdateChEditCommands(ctx, c.Rows), c.Expected);
    }
}

// ---- confirmation prompt and habits -----------------------------------------------------------

struct PromptFixture : CommandFixture {
    // Each process gets its own temporary directory for the habits file.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("veloran_prompt_" + std::to_string(::getpid()));
    // Runs before each test, creating the directory and pointing the habits file inside it.
    // TearDown removes the directory after each test.
    void SetUp() override {
        std::filesystem::create_directories(dir);
        ctx.HabitFile = dir / "Habit.ini";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

// Row 3 is given a channel, so both paste and delete there ask first. The answers Yes and No both
// write the habits file; Cancel writes nothing and leaves the habits at their defaults.
TEST_F(PromptFixture, PromptAnswerSetsFlagsAndWritesHabits) {
    struct Case {
        const char* Name;
        bool Paste;
        ConfirmReply Reply;
        HabitData Expected;
        bool Written;
    };
    const Case cases[] = {
        {"paste yes + dont ask",
         true,
         {model::Answer::Yes, true},
         {true, true, false, false, false},
         true},
        {"paste no", true, {model::Answer::No, false}, {false, false, false, false, false}, true},
        {"delete yes",
         false,
         {model::Answer::Yes, false},
         {false, false, false, true, false},
         true},
        {"delete closed", false, {model::Answer::Cancel, true}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts with no habits file and with default habits, so any written file comes
        // only from this case's answer.
        std::filesystem::remove(ctx.HabitFile);
        ctx.Habits = {};
        std::vector<int> asked;
        // Records the first message id of each prompt and checks its caption.
        ctx.Confirm = [&](const model::Message& m) {
            asked.push_back(m.FirstId());
            EXPECT_EQ(m.TitleId, msg::PromptCaption);
            return c.Reply;
        };
        SetText(3, kItemRxFre, "450");
        CopyChannel(ctx, 1);
        if (c.Paste) {
            PasteChannel(ctx, 3);
        } else {
            DeleteChannel(ctx, 3);
        }
        // Exactly one prompt is shown, carrying the paste or the delete question.
        EXPECT_EQ(asked, std::vector<int>{c.Paste ? msg::PromptPaste : msg::PromptDelete});
        EXPECT_EQ(ctx.Habits, c.Expected);
        EXPECT_EQ(std::filesystem::exists(ctx.HabitFile), c.Written);
        if (c.Written) {
            // Reading the file back must give the same habits as those held in memory.
            EXPECT_EQ(ReadHabits(ctx.HabitFile), c.Expected);
        }
    }
}

}  // namespace
}  // namespace veloran::channels
