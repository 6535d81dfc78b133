// Undo and redo of the document's data: which changes make a step, how steps group, the limit,
// the saved state, and every kind of change taken back and done again to the same bytes.

#include "shell/undo_history.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "channels/batch.h"
#include "channels/channel_commands.h"
#include "channels/channel_csv.h"
#include "channels/channel_sort.h"
#include "channels/channel_write.h"
#include "model/data_file.h"
#include "shell/new_document.h"
#include "shell/sample_radio.h"

namespace veloran::shell {
namespace {

constexpr int kTyping = 1;
constexpr int kPaste = 2;
constexpr int kOther = 3;

struct UndoFixture : ::testing::Test {
    model::Document doc = SampleRadioDocument();
    model::RecordingReporter reporter;
    channels::ChannelContext ctx{doc.Working, doc.Band, reporter};
    UndoHistory history;

    UndoFixture() { history.Reset(doc); }

    void SetName(int chNo, const std::string& name) {
        channels::SetChannelValue(ctx, chNo, 3, channels::ChannelValue::OfText(name));
    }
    std::string NameOf(int chNo) const {
        const int slot = model::FindChannel(doc.Working, chNo);
        return slot < 0 ? "<none>"
                        : doc.Working.ChList[static_cast<std::size_t>(slot)].ChName.Text();
    }
};

// Nothing has changed since Reset, so Record reports false and makes no step; with no step and no
// pending change, Undo also returns false.
TEST_F(UndoFixture, OnlyAChangeMakesAStepAndAManyChannelChangeIsOne) {
    EXPECT_FALSE(history.Record(doc, kTyping));
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.Undo(doc, reporter, kOther));

    // Twenty channels pasted over at once: one step.
    const DocumentState before = CaptureState(doc);
    // One copy and twenty pastes change many channels between two Records; only Record makes a
    // step, so all of it becomes the single step checked below.
    channels::CopyChannel(ctx, 1);
    for (int n = 2; n <= 21; ++n) {
        channels::PasteChannel(ctx, n);
    }
    EXPECT_TRUE(history.Record(doc, kPaste));
    EXPECT_EQ(history.UndoCount(), 1u);
    EXPECT_EQ(history.UndoAction(), kPaste);
    // Undo moves the step to the redo side, keeping its action, and restores exactly the state
    // captured before the copy.
    ASSERT_TRUE(history.Undo(doc, reporter, kOther));
    EXPECT_EQ(CaptureState(doc), before);
    EXPECT_EQ(history.RedoAction(), kPaste);
    EXPECT_FALSE(history.CanUndo());
}

TEST_F(UndoFixture, TypingIntoOneBoxIsOneStepUntilSomethingComesBetween) {
    // Arbitrary nonzero keys standing for two edit boxes; a key of 0 is the no-key case.
    const std::uintptr_t boxA = 0x10;
    const std::uintptr_t boxB = 0x20;
    struct Case {
        const char* Name;
        std::function<void(UndoHistory&)> Between;  ///< after the first two keys
        std::uintptr_t ThirdKey;
        std::size_t Steps;
    };
    // Three keystrokes make three Records and only the third varies: the same box with nothing
    // between merges all into one step, while another box, no key, or a BreakMerge between splits
    // the third off, giving 2.
    const std::vector<Case> cases = {
        {"same box", [](UndoHistory&) {}, boxA, 1},
        {"other box", [](UndoHistory&) {}, boxB, 2},
        {"no key", [](UndoHistory&) {}, 0, 2},
        {"a click between", [](UndoHistory& h) { h.BreakMerge(); }, boxA, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string original = NameOf(3);
        // Reset drops the previous case's steps, and undoing every step at the end restores the
        // name, so each case starts from the same original.
        history.Reset(doc);
        SetName(3, "A");
        history.Record(doc, kTyping, boxA);
        SetName(3, "AB");
        history.Record(doc, kTyping, boxA);
        c.Between(history);
        SetName(3, "ABC");
        history.Record(doc, kTyping, c.ThirdKey);
        EXPECT_EQ(history.UndoCount(), c.Steps);
        // Undo returns false once no step is left, which ends the loop.
        while (history.Undo(doc, reporter, kOther)) {
        }
        EXPECT_EQ(NameOf(3), original);
    }

    // After an undo, typing in the same box starts a new step.
    history.Reset(doc);
    // X then XY with the same key merge into one step, which the undo below removes entirely.
    SetName(3, "X");
    history.Record(doc, kTyping, boxA);
    SetName(3, "XY");
    history.Record(doc, kTyping, boxA);
    ASSERT_TRUE(history.Undo(doc, reporter, kOther));
    // Z and ZW form one fresh step: a single undo then empties the history, showing that neither
    // merged into the typing that was undone.
    SetName(3, "Z");
    history.Record(doc, kTyping, boxA);
    SetName(3, "ZW");
    history.Record(doc, kTyping, boxA);
    ASSERT_TRUE(history.Undo(doc, reporter, kOther));
    EXPECT_FALSE(history.CanUndo());
}

TEST_F(UndoFixture, TheOldestStepsGoFirstBeyondTheLimit) {
    // A history limited to three steps; the five Records use actions 1 to 5, and each changes the
    // name, so each makes a step.
    UndoHistory small(3);
    small.Reset(doc);
    for (int i = 1; i <= 5; ++i) {
        SetName(1, "N" + std::to_string(i));
        small.Record(doc, i);
    }
    // Steps 1 and 2 were dropped as the oldest, leaving actions 3, 4 and 5 with 5 on top.
    EXPECT_EQ(small.UndoCount(), 3u);
    EXPECT_EQ(small.UndoAction(), 5);
    while (small.Undo(doc, reporter, kOther)) {
    }
    // Undoing the three kept steps only gets back to the state after step 2, the name N2, and all
    // three then sit on the redo side.
    EXPECT_EQ(NameOf(1), "N2");
    EXPECT_EQ(small.RedoCount(), 3u);
    EXPECT_GE(UndoHistory::kDefaultLimit, 200u);

    // The default history keeps at least 200 steps.
    for (int i = 0; i < 250; ++i) {
        // i % 100 gives S0 to S99 in turn, so each name differs from the one before and every
        // Record returns true; 250 steps exceed the limit, so the count stops at kDefaultLimit.
        SetName(1, "S" + std::to_string(i % 100));
        ASSERT_TRUE(history.Record(doc, kTyping));
    }
    EXPECT_EQ(history.UndoCount(), UndoHistory::kDefaultLimit);
}

TEST_F(UndoFixture, UndoingBackToTheSavedStateMakesTheDocumentUnmodified) {
    ASSERT_FALSE(model::IsDocumentModified(doc));
    // The sample starts unmodified, and two recorded edits make it modified.
    SetName(5, "ONE");
    history.Record(doc, kTyping);
    SetName(6, "TWO");
    history.Record(doc, kTyping);
    EXPECT_TRUE(model::IsDocumentModified(doc));

    // One undo leaves the first edit in place, so the document is still modified; the second undo
    // returns to the state that matches the saved image.
    history.Undo(doc, reporter, kOther);
    EXPECT_TRUE(model::IsDocumentModified(doc));
    history.Undo(doc, reporter, kOther);
    EXPECT_FALSE(model::IsDocumentModified(doc));
    history.Redo(doc, reporter, kOther);
    EXPECT_TRUE(model::IsDocumentModified(doc));

    // Saved in between: the saved state is now the one after the first step.
    model::SyncSavedImage(doc);
    EXPECT_FALSE(model::IsDocumentModified(doc));
    history.Undo(doc, reporter, kOther);
    EXPECT_TRUE(model::IsDocumentModified(doc));
    history.Redo(doc, reporter, kOther);
    EXPECT_FALSE(model::IsDocumentModified(doc));
}

TEST_F(UndoFixture, AChangeNotYetRecordedIsWhatUndoTakesBackAndItForgetsTheRedo) {
    SetName(1, "KEEP");
    history.Record(doc, kTyping);
    // This change comes after the last Record, so Undo first records it as a step labelled with
    // its third argument, kPaste, then takes that step back: KEEP returns and the redo side holds
    // kPaste.
    SetName(1, "LOST");
    // Recorded by the undo itself, then taken back.
    ASSERT_TRUE(history.Undo(doc, reporter, kPaste));
    EXPECT_EQ(NameOf(1), "KEEP");
    EXPECT_EQ(history.RedoAction(), kPaste);

    SetName(2, "NEW");  // a new change: nothing to redo any more
    // Redo also records the unrecorded change first, which clears the redo side, so it returns
    // false and NEW stays.
    EXPECT_FALSE(history.Redo(doc, reporter, kTyping));
    EXPECT_EQ(NameOf(2), "NEW");
    EXPECT_EQ(NameOf(1), "KEEP");
    EXPECT_FALSE(history.CanRedo());
}

TEST_F(UndoFixture, EveryKindOfChangeIsUndoneAndRedoneToTheSameBytes) {
    struct Case {
        const char* Name;
        std::function<void(model::Document&, channels::ChannelContext&)> Change;
    };
    // Each case makes one kind of change on a fresh document; the loop records it as a single step
    // and checks undo and redo against the states captured around it.
    const std::vector<Case> cases = {
        {"typed cell",
         [](model::Document&, channels::ChannelContext& c) {
             channels::SetChannelValue(c, 2, 1, channels::ChannelValue::OfText("445.12500"));
         }},
        {"cut", [](model::Document&, channels::ChannelContext& c) { channels::CutChannel(c, 1); }},
        {"insert",
         [](model::Document&, channels::ChannelContext& c) { channels::InsertChannel(c, 1); }},
        {"delete",
         [](model::Document&, channels::ChannelContext& c) { channels::DeleteChannel(c, 2); }},
        {"move down",
         [](model::Document&, channels::ChannelContext& c) { channels::MoveChannelDown(c, 1); }},
        {"sort by name",
         [](model::Document&, channels::ChannelContext& c) {
             channels::SortChannels(c, channels::SortKey::Name);
         }},
        {"batch",
         [](model::Document& d, channels::ChannelContext& c) {
             // The batch fills RX frequencies from 430.000 in steps of 25 and names them with BAT;
             // the fixed seed makes any random part the same on each run.
             channels::BatchFlags flags{};
             flags[channels::kBatchRxFre] = true;
             flags[channels::kBatchChName] = true;
             auto inputs = channels::DefaultBatchInputs(d.Band);
             inputs.RxStart = "430.000";
             inputs.RxStep = "25";
             inputs.NameText = "BAT";
             channels::ApplyBatch(c, flags, inputs, channels::SeededRandom(1));
         }},
        {"csv import",
         [](model::Document& d, channels::ChannelContext& c) {
             // ReplaceAll with a one-row CSV: CheckCsvImport parses it against the band, and
             // ApplyCsvImport applies the checked result.
             channels::CsvImportOptions options;
             options.ReplaceAll = true;
             const auto check = channels::CheckCsvImport(
                 "Location,Name,Frequency\r\n7,CSV\xC3\xA9,446.00625\r\n", d.Band, options);
             channels::ApplyCsvImport(c, check, options);
         }},
        {"options",
         [](model::Document& d, channels::ChannelContext&) {
             // XOR with a nonzero constant always changes the value, whatever the sample holds, so
             // this case is always a real change.
             d.Working.RadioSetting.OptFeature.SqlLevel ^= 3;
             d.Working.RadioSetting.OptFeature.KeyBeep ^= 1;
         }},
        {"embedded message with bytes above 0x7F",
         [](model::Document& d, channels::ChannelContext&) {
             // The line holds bytes above 0x7F, checking that it survives undo and redo byte for
             // byte.
             d.Working.RadioSetting.EmbMsg.EmbMsgLine[2].Set("\xB0\xA1 HELLO");
         }},
        {"DTMF signal and the ID code lengths it decides",
         [](model::Document& d, channels::ChannelContext&) {
             // Flipping the bit always changes the signal, and RefreshIdCodeLen then updates the
             // lengths that depend on it, so both are part of the step.
             d.Working.RadioSetting.Dtmf.DtmfSignal ^= 1;
             model::RefreshIdCodeLen(d.Working);
         }},
        {"FM memory",
         [](model::Document& d, channels::ChannelContext&) {
             d.Working.RadioFreList[4].RadioFre.Set("09870000");
         }},
        {"test data",
         [](model::Document& d, channels::ChannelContext&) {
             // The test mode flag and the test data buffer are members of the document, outside
             // Working.
             d.TestMode = true;
             d.WorkingTestData[3] = 0x5A;
         }},
        {"model and band",
         [](model::Document& d, channels::ChannelContext&) {
             // Model and band are compared by their own checks below, as well as through the
             // captured state.
             d.CurModel = std::string(model::kModelZT515G);
             d.Band = codec::MakeBandState("136 - 174 MHz");
             model::StoreModelInfo(d);
         }},
        {"initialise",
         [](model::Document& d, channels::ChannelContext&) {
             model::RecordingReporter quiet;
             d.InitLoadFlag = true;
             NewDocument(d, model::NewDocumentEnv{}, quiet);
             d.InitLoadFlag = false;
         }},
        {"read of a blank radio",
         [](model::Document& d, channels::ChannelContext&) {
             // An image with every byte set to 0xFF, converted the same way as file data.
             model::RadioImage blank;
             blank.fill(0xFF);
             d.Working = model::FromFileImage(blank);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case gets its own document, context and history, so no case sees another's steps.
        model::Document d = SampleRadioDocument();
        model::RecordingReporter r;
        channels::ChannelContext cx{d.Working, d.Band, r};
        UndoHistory h;
        h.Reset(d);
        // The model name and band text are copied out before and after the change for the checks
        // after undo and redo.
        const DocumentState before = CaptureState(d);
        const std::string modelBefore = d.CurModel;
        const std::string bandBefore = d.Band.FreBandText;
        c.Change(d, cx);
        // A case that changed nothing would make Record return false and stop here, so every case
        // must alter the sample.
        ASSERT_TRUE(h.Record(d, kOther));
        const DocumentState after = CaptureState(d);
        const std::string modelAfter = d.CurModel;
        const std::string bandAfter = d.Band.FreBandText;

        ASSERT_TRUE(h.Undo(d, r, kOther));
        EXPECT_TRUE(CaptureState(d) == before);
        // The image rebuilt from the restored Working data must equal the captured bytes, not just
        // compare equal as a state.
        EXPECT_EQ(model::ToFileImage(d.Working), before.Image);
        EXPECT_EQ(d.CurModel, modelBefore);
        EXPECT_EQ(d.Band.FreBandText, bandBefore);

        ASSERT_TRUE(h.Redo(d, r, kOther));
        EXPECT_TRUE(CaptureState(d) == after);
        EXPECT_EQ(d.CurModel, modelAfter);
        EXPECT_EQ(d.Band.FreBandText, bandAfter);
        // Redo uses up the only step, leaving nothing to redo.
        EXPECT_FALSE(h.CanRedo());
    }
}

// ActionName strips access-key markers, a trailing (&X) and trailing dots, turns && into &, and
// leaves an empty caption empty.
TEST(UndoCaption, MenuCaptionsBecomeActionNames) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"&Paste", "Paste"},
        {"Sort Channels...", "Sort Channels"},
        {"&Import CSV...", "Import CSV"},
        {"\xE7\xB2\x98\xE8\xB4\xB4(&P)", "\xE7\xB2\x98\xE8\xB4\xB4"},
        {"\xE5\xAF\xBC\xE5\x85\xA5"
         "CSV(&I)...",
         "\xE5\xAF\xBC\xE5\x85\xA5"
         "CSV"},
        {"Save && Close", "Save & Close"},
        {"Batch\xE2\x80\xA6", "Batch"},
        {"", ""},
    };
    for (const auto& [menu, name] : cases) {
        EXPECT_EQ(ActionName(menu), name) << menu;
    }
    // UndoCaption fills %1 with the action name and falls back to the plain caption when the name
    // is empty.
    EXPECT_EQ(UndoCaption("&Undo %1", "&Undo", "Paste"), "&Undo Paste");
    EXPECT_EQ(UndoCaption("&Undo %1", "&Undo", ""), "&Undo");
}

}  // namespace
}  // namespace veloran::shell
