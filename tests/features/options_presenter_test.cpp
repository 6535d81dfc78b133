/*
 * Tests the options screen presenter and the field tables it is built on. The tables map combo,
 * check-box and save ids to members of the options block. On opening, OptionsPresenter reads those
 * members from a channel context. Unless opened for inspection, it stores back whatever entry it
 * falls back to showing. Later choices go through ChooseEntry, ClickCheck, the power-on boxes and
 * SaveOptFeat. Display mode, the model and empty channel or FM lists lock, force or hide other
 * controls. While a normal opening lives, it is hooked into the context, so channel edits made by
 * commands, the grid, the channel dialog and the FM presenter reach it; destroying it removes the
 * hook.
 */
#include "features/options_presenter.h"
#include "codec/message_ids.h"
#include "common/test_paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>

#include "channels/channel_commands.h"
#include "channels/dialog_presenter.h"
#include "channels/grid_presenter.h"
#include "feature_test_support.h"
#include "features/dtmf_presenter.h"
#include "features/radio_fre_presenter.h"

namespace veloran::features {
namespace {

using testing::FeatureFixture;
using testing::Opt;
using testing::Shown;
using testing::UseFm;

// Reuses FeatureFixture's data, band and ctx. Each test builds its own presenter on ctx after
// setting up data.
struct OptionsFixture : FeatureFixture {
    // Reaches the raw int16 member through the table's member pointer, so tests can plant values
    // no entry can show.
    std::int16_t& Field(OptField field) { return Opt(data).*OptFieldOf(field).Member; }
    std::string Selected(const OptionsPresenter& options, OptField field) {
        const ControlState& state = options.State(field);
        return state.Selected < 0 ? "<none>"
                                  : Shown(state.Entries[static_cast<std::size_t>(state.Selected)]);
    }
};

TEST(OptFields, ControlsAndSaveIdsLeadToTheirFields) {
    // Combo1 7, Check1 5 (the hidden duplicate of RadioFun) and the ids 7, 34, 37-39, 41-45 have
    // no field.
    EXPECT_EQ(OptFieldOfCombo(7), nullptr);
    EXPECT_EQ(OptFieldOfCheck(5), nullptr);
    // Every save id that has no field must give nullptr rather than a neighbouring field.
    for (int id : {7, 34, 37, 38, 39, 41, 42, 43, 44, 45}) {
        EXPECT_EQ(OptFieldOfSaveId(id), nullptr) << id;
    }
    struct Case {
        int SaveId;
        OptField Field;
    };
    // Save ids are sparse, so spot checks at both ends and beside the gaps catch an off-by-one in
    // the table.
    const Case cases[] = {
        {0, OptField::FreStep},           {6, OptField::BatterySave},
        {8, OptField::TailElimMode},      {17, OptField::UhfCurCh},
        {24, OptField::VoxLevel},         {26, OptField::Pf1Long},
        {28, OptField::Pf2Key},           {29, OptField::VoxToneEnable},
        {33, OptField::NoSignalTailElim}, {35, OptField::InitOperation},
        {36, OptField::AlarmKey},         {40, OptField::PowerOnText},
        {46, OptField::RadioFun},         {47, OptField::DisplayModeOption},
    };
    for (const auto& c : cases) {
        ASSERT_NE(OptFieldOfSaveId(c.SaveId), nullptr) << c.SaveId;
        EXPECT_EQ(OptFieldOfSaveId(c.SaveId)->Field, c.Field) << c.SaveId;
    }
    // Combo and check ids are a separate numbering from save ids: combo 29 and check 7 lead to
    // fields whose save ids are 46 and 36.
    EXPECT_EQ(OptFieldOfCombo(29)->Field, OptField::RadioFun);
    EXPECT_EQ(OptFieldOfCheck(7)->Field, OptField::AlarmKey);
}

/// Every message a feature screen shows must be in both language files.
TEST(OptFields, EveryMessageIsInBothLanguageFiles) {
    // Starts with the captions and buttons the screens show outside the field tables.
    std::set<int> ids{msg::OptCaption, msg::GridOff, msg::DtmfCaption, msg::ButtonClose,
                      msg::ButtonHelp};
    for (const auto& def : OptFields()) {
        // Label id 0 means the field has no label and must not be looked up.
        if (def.LabelId != 0) {
            ids.insert(def.LabelId);
        }
        ids.insert(def.List.Messages.begin(), def.List.Messages.end());
    }
    for (const auto& def : DtmfFields()) {
        ids.insert(def.LabelId);
        ids.insert(def.List.Messages.begin(), def.List.Messages.end());
    }
    for (int box = 0; box < kDtmfCodeBoxes; ++box) {
        if (DtmfCodeOf(box).Label.MessageId != 0) {
            ids.insert(DtmfCodeOf(box).Label.MessageId);
        }
    }
    // DTMF page captions and the FM and emergency screen texts are collected as well, so every id
    // any feature screen shows is checked.
    ids.insert(kDtmfPageCaptions.begin(), kDtmfPageCaptions.end());
    for (int id :
         {msg::FmCaption, msg::FmNumberHeading, msg::FmFrequencyHeading, msg::EmgCaption}) {
        ids.insert(id);
    }
    for (const char* file : {"english.ini", "chinese.ini"}) {
        std::ifstream in(std::string(VELORAN_SOURCE_DIR) + "/resources/language/" + file);
        ASSERT_TRUE(in) << file;
        std::set<int> present;
        // Counts only lines of the form "number = text", with spaces allowed. Section headers and
        // comments are ignored.
        const std::regex line(R"(^\s*(\d+)\s*=.*)");
        for (std::string text; std::getline(in, text);) {
            std::smatch m;
            if (std::regex_match(text, m, line)) {
                present.insert(std::stoi(m[1]));
            }
        }
        for (int id : ids) {
            // Each file is checked separately, so a message in only one language fails with that
            // file named.
            EXPECT_TRUE(present.count(id)) << file << " lacks " << id;
        }
    }
}

// The fixture data holds memory channels 1, 3, 7 and 12 and FM memories 2, 5 and 9, as the comment
// below records. The channel lists therefore have 5, 4 and 3 entries.
TEST_F(OptionsFixture, ListEntriesInStoredOrder) {
    struct Case {
        OptField Field;
        std::size_t Count;
        int Position;
        const char* Text;
    };
    const Case cases[] = {
        {OptField::FreStep, 9, 3, "12.5K"},
        {OptField::FreStep, 9, 8, "50K"},
        {OptField::SqlLevel, 10, 9, "9"},
        {OptField::ChDisplayMode, 3, 2, "M16042"},
        {OptField::BatterySave, 4, 1, "M16049"},
        {OptField::TailElimMode, 4, 0, "M16300"},
        {OptField::TailElimMode, 4, 3, "M16055"},
        {OptField::BeepVolume, 5, 0, "1"},
        {OptField::BeepVolume, 5, 4, "5"},
        {OptField::ScanMode, 3, 2, "M16068"},
        {OptField::RadioFun, 2, 1, "M16047"},
        {OptField::Tot, 17, 0, "M16046"},
        {OptField::Tot, 17, 1, "15"},
        {OptField::Tot, 17, 16, "240"},
        {OptField::ScanPauseTime, 3, 2, "M16075"},
        {OptField::TotPreAlert, 11, 10, "10"},
        {OptField::TotRekey, 61, 60, "60"},
        {OptField::TotReset, 31, 30, "30"},
        {OptField::Pf1Long, 4, 3, "M16080"},
        {OptField::Pf1Short, 4, 2, "M16078"},
        {OptField::VoxLevel, 4, 0, "M16046"},
        {OptField::VoxLevel, 4, 3, "3"},
        {OptField::VoxDelay, 10, 0, "0.5"},
        {OptField::VoxDelay, 10, 1, "1.0"},
        {OptField::VoxDelay, 10, 9, "5.0"},
        {OptField::Pf2Key, 2, 0, "M16085"},
        {OptField::DisplayModeOption, 2, 1, "M16201"},
        // The reference lists: channels 1, 3, 7, 12 (not the VFO), FM memories 2, 5, 9.
        {OptField::PriorityCh, 5, 0, "M14013"},
        {OptField::PriorityCh, 5, 4, "12"},
        {OptField::UhfCurCh, 4, 0, "1"},
        {OptField::UhfCurCh, 4, 3, "12"},
        {OptField::RadioCurCh, 3, 2, "9"},
    };
    OptionsPresenter options(ctx, "ZT515");
    for (const auto& c : cases) {
        SCOPED_TRACE(OptFieldOf(c.Field).Name);
        const auto& entries = options.State(c.Field).Entries;
        // Checked before indexing so a short list fails the case instead of reading past its end.
        ASSERT_EQ(entries.size(), c.Count);
        EXPECT_EQ(Shown(entries[static_cast<std::size_t>(c.Position)]), c.Text);
    }
}

TEST_F(OptionsFixture, ReferenceListsAreSortedAndLeaveOutTheVfoAndScanSkippedChannels) {
    // Slot order is the order channels were added, not their numbers.
    model::AppendChannel(data, 2, "44000000");
    // A scan-skipped channel leaves the priority list but stays in the current-channel list.
    Chan(7).ScanSkip = 1;
    OptionsPresenter options(ctx, "ZT515");
    std::vector<std::string> priority;
    for (const auto& e : options.State(OptField::PriorityCh).Entries) {
        priority.push_back(Shown(e));
    }
    std::vector<std::string> current;
    for (const auto& e : options.State(OptField::UhfCurCh).Entries) {
        current.push_back(Shown(e));
    }
    // Channel 2 was appended after 12, yet it sorts between 1 and 3 in both lists. Channel 7 is
    // missing from the priority list only.
    EXPECT_EQ(priority, (std::vector<std::string>{"M14013", "1", "2", "3", "12"}));
    EXPECT_EQ(current, (std::vector<std::string>{"1", "2", "3", "7", "12"}));
}

// Positions and codes differ where a list skips codes. Pf1 position 3 stores code 4, and reference
// lists store the channel or memory number: PriorityCh position 4 stores 12, UhfCurCh position 2
// stores 7, and RadioCurCh position 1 stores 5.
TEST_F(OptionsFixture, ChoosingStoresTheCodeOfTheEntry) {
    struct Case {
        OptField Field;
        int Position;
        int Stored;
    };
    const Case cases[] = {
        {OptField::FreStep, 3, 3},  {OptField::Tot, 16, 16},        {OptField::VoxDelay, 9, 9},
        {OptField::Pf1Long, 2, 2},  {OptField::Pf1Long, 3, 4},      {OptField::Pf1Short, 3, 4},
        {OptField::Pf1Short, 0, 0}, {OptField::PriorityCh, 4, 12},  {OptField::PriorityCh, 0, 0},
        {OptField::UhfCurCh, 2, 7}, {OptField::RadioCurCh, 1, 5},   {OptField::RadioFun, 1, 1},
        {OptField::Pf2Key, 1, 1},   {OptField::TailElimMode, 0, 0},
    };
    OptionsPresenter options(ctx, "ZT515");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(OptFieldOf(c.Field).Name) + " " + std::to_string(c.Position));
        options.ChooseEntry(c.Field, c.Position);
        EXPECT_EQ(Field(c.Field), c.Stored);
        // The selection follows the choice, so the screen shows what was stored.
        EXPECT_EQ(options.State(c.Field).Selected, c.Position);
    }
}

// A code a list cannot show falls back to entry 0, and opening stores that entry's code. For
// example, FreStep 9 with nine entries (0–8) shows "5K" and stores 0. A missing current channel
// falls back to the lowest channel, and an unused FM memory to the lowest memory in use.
TEST_F(OptionsFixture, OpeningShowsAndStoresBackWhatItShows) {
    struct Case {
        const char* Name;
        OptField Field;
        int Stored;
        std::string Shown;
        int StoredAfter;
    };
    const Case cases[] = {
        {"in range", OptField::FreStep, 5, "20K", 5},
        {"above the list", OptField::FreStep, 9, "5K", 0},
        {"negative", OptField::SqlLevel, -2, "0", 0},
        {"Tot has no 17", OptField::Tot, 17, "M16046", 0},
        {"PF1 code 3 has no entry", OptField::Pf1Long, 3, "M16076", 0},
        {"PF1 code 4 is the fourth entry", OptField::Pf1Long, 4, "M16080", 4},
        {"PF1 code 5 is beyond the list", OptField::Pf1Short, 5, "M16076", 0},
        {"hidden list", OptField::ScanMode, 7, "M16066", 0},
        {"missing priority channel", OptField::PriorityCh, 77, "M14013", 0},
        {"missing current channel: lowest", OptField::UhfCurCh, 77, "1", 1},
        {"current channel kept", OptField::UhfCurCh, 7, "7", 7},
        {"FM memory not in use: lowest in use", OptField::RadioCurCh, 4, "2", 2},
        {"FM memory kept", OptField::RadioCurCh, 9, "9", 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The field is planted before each construction, because the presenter reads and stores
        // back only while opening.
        Field(c.Field) = static_cast<std::int16_t>(c.Stored);
        OptionsPresenter options(ctx, "ZT515");
        EXPECT_EQ(Selected(options, c.Field), c.Shown);
        EXPECT_EQ(Field(c.Field), c.StoredAfter);
    }
}

// Only 1 shows as ticked. Opening leaves a stored 2 as it is, and only a click overwrites it with
// 1 or 0.
TEST_F(OptionsFixture, CheckBoxShowsOnlyOneAsTickedAndOpeningLeavesItsValue) {
    Opt(data).VoxToneEnable = 2;
    Opt(data).NoSignalTailElim = 1;
    OptionsPresenter options(ctx, "ZT515");
    EXPECT_FALSE(options.State(OptField::VoxToneEnable).Checked);
    EXPECT_TRUE(options.State(OptField::NoSignalTailElim).Checked);
    EXPECT_EQ(Opt(data).VoxToneEnable, 2);
    options.ClickCheck(OptField::VoxToneEnable, true);
    EXPECT_EQ(Opt(data).VoxToneEnable, 1);
    options.ClickCheck(OptField::VoxToneEnable, false);
    EXPECT_EQ(Opt(data).VoxToneEnable, 0);
}

// Hidden controls ignore clicks and choices, so their fields keep the 0 they hold.
TEST_F(OptionsFixture, HiddenControlsCannotBeChanged) {
    OptionsPresenter options(ctx, "ZT515");
    for (OptField field : {OptField::WireClone, OptField::FactoryTestMode, OptField::WhisperFun,
                           OptField::InitOperation}) {
        EXPECT_FALSE(options.State(field).Visible);
        options.ClickCheck(field, true);
        EXPECT_EQ(Field(field), 0) << OptFieldOf(field).Name;
    }
    options.ChooseEntry(OptField::ScanMode, 2);
    EXPECT_EQ(Opt(data).ScanMode, 0);
}

// A block filled with built-in defaults gets its own context, so opening acts on the fresh data
// alone.
TEST_F(OptionsFixture, NewBlockOpensWithItsInitialValues) {
    model::RadioData fresh;
    model::ApplyBuiltInDefaults(fresh, "ZT515", band);
    channels::ChannelContext freshCtx(fresh, band, reporter);
    OptionsPresenter options(freshCtx, "ZT515");
    EXPECT_EQ(Selected(options, OptField::TailElimMode), "M16055");
    EXPECT_EQ(Selected(options, OptField::UhfCurCh), "1");
    EXPECT_EQ(Opt(fresh).UhfCurCh, 1);
    EXPECT_EQ(Opt(fresh).RadioCurCh, 1);  // no FM memory in use: the list is empty, 1 stays
    EXPECT_EQ(options.State(OptField::RadioCurCh).Selected, -1);
    for (OptField field : {OptField::FreStep, OptField::PriorityCh, OptField::Tot,
                           OptField::Pf1Long, OptField::VoxDelay, OptField::DisplayModeOption}) {
        EXPECT_EQ(options.State(field).Selected, 0) << OptFieldOf(field).Name;
    }
    for (int box = 0; box < kPowerOnBoxes; ++box) {
        EXPECT_EQ(options.PowerOnBox(box), "");
    }
    // The default text starts with a NUL, so every box shows empty. Writing box 0 replaces that
    // NUL with a space, giving twelve spaces.
    EXPECT_EQ(Opt(fresh).PowerOnText.Raw(), std::string("\0", 1) + std::string(11, ' '));
    options.SetPowerOnBox(0, "");
    EXPECT_EQ(Opt(fresh).PowerOnText.Raw(), std::string(12, ' '));
}

// ---- power-on text ------------------------------------------------------------------------------

TEST(PowerOnKeys, FilterTakesLettersAndDigitsAsTyped) {
    struct Case {
        char32_t Key;
        std::optional<char> Put;
    };
    // Letters keep the case they were typed in. Space, punctuation, the non-ASCII 233 and control
    // codes give no character.
    const Case cases[] = {
        {'A', 'A'}, {'z', 'z'}, {'0', '0'}, {'9', '9'}, {' ', {}}, {'*', {}},
        {'-', {}},  {233, {}},  {3, {}},    {22, {}},   {24, {}},  {8, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FilterFeatureChar(FeatureKeys::PowerOnText, c.Key), c.Put)
            << static_cast<int>(c.Key);
    }
}

// A stored character moves the focus to the next box. A refused key is Discarded and stores
// nothing.
TEST_F(OptionsFixture, TypedPowerOnTextFillsBoxesAndMovesTheFocus) {
    OptionsPresenter options(ctx, "ZT515");
    EXPECT_EQ(options.PowerOnKey(0, 'A'), KeyAction::NextControl);
    EXPECT_EQ(options.FocusedPowerOnBox(), 1);
    EXPECT_EQ(options.PowerOnKey(1, ' '), KeyAction::Discarded);
    EXPECT_EQ(options.PowerOnKey(1, 'b'), KeyAction::NextControl);
    EXPECT_EQ(Opt(data).PowerOnText.Raw(), "Ab          ");
    // From the last box, index 11, the focus moves past the boxes, to kPowerOnBoxes.
    EXPECT_EQ(options.PowerOnKey(11, '7'), KeyAction::NextControl);
    EXPECT_EQ(options.FocusedPowerOnBox(), kPowerOnBoxes);  // the control after the boxes
    EXPECT_EQ(Opt(data).PowerOnText.Raw(), "Ab         7");
    // Backspace puts a space in its own box and reports Changed. The characters after it keep
    // their places.
    EXPECT_EQ(options.PowerOnKey(0, channels::kKeyBackspace), KeyAction::Changed);
    EXPECT_EQ(Opt(data).PowerOnText.Raw(), " b         7");  // spaces in the middle remain
    EXPECT_EQ(options.PowerOnKey(0, channels::kKeyCtrlV), KeyAction::Discarded);
}

// Each box shows one character of the text, a space shows as empty, and nothing from the first NUL
// on is shown.
TEST_F(OptionsFixture, PowerOnTextShowsTheTextValueOneCharacterABox) {
    Opt(data).PowerOnText.Set(std::string("H I\0XYZ", 7));
    OptionsPresenter options(ctx, "ZT515");
    EXPECT_EQ(options.PowerOnBox(0), "H");
    EXPECT_EQ(options.PowerOnBox(1), "");
    EXPECT_EQ(options.PowerOnBox(2), "I");
    EXPECT_EQ(options.PowerOnBox(3), "");  // everything from the NUL on is cut
    EXPECT_EQ(options.PowerOnBox(4), "");
}

// ---- dependencies and model rules ---------------------------------------------------------------

TEST_F(OptionsFixture, DisplayModeOneSetsAndLocksWorkModeAndOffersItsOption) {
    // A stored option with display mode 0 is hidden on opening and stored back as 0.
    Opt(data).DisplayModeOption = 1;
    OptionsPresenter options(ctx, "ZT515");
    // Opening with display mode 0: the option is hidden and stored as 0.
    EXPECT_FALSE(options.State(OptField::DisplayModeOption).Visible);
    EXPECT_EQ(Opt(data).DisplayModeOption, 0);
    EXPECT_TRUE(options.State(OptField::WorkMode).Enabled);

    Opt(data).DisplayModeOption = 1;  // as if the file held it
    // Display mode 1 forces WorkMode to 1, locks it on ChDisplayMode, and reveals the option
    // selected at the stored 1.
    options.ChooseEntry(OptField::ChDisplayMode, 1);
    EXPECT_EQ(Opt(data).WorkMode, 1);
    EXPECT_FALSE(options.State(OptField::WorkMode).Enabled);
    EXPECT_EQ(options.State(OptField::WorkMode).DependsOn, "ChDisplayMode");
    EXPECT_TRUE(options.State(OptField::DisplayModeOption).Visible);
    EXPECT_EQ(options.State(OptField::DisplayModeOption).Selected, 1);
    // A choice on the locked control is ignored.
    options.ChooseEntry(OptField::WorkMode, 0);
    EXPECT_EQ(Opt(data).WorkMode, 1);

    // Any other display mode unlocks WorkMode, then hides the option and stores it as 0.
    options.ChooseEntry(OptField::ChDisplayMode, 2);
    EXPECT_TRUE(options.State(OptField::WorkMode).Enabled);
    EXPECT_FALSE(options.State(OptField::DisplayModeOption).Visible);
    EXPECT_EQ(Opt(data).DisplayModeOption, 0);
    EXPECT_EQ(Opt(data).WorkMode, 1);  // unlocking leaves it as it was
}

// Opening applies the display-mode rule too: the stored WorkMode 0 becomes 1, and the stored
// option is kept.
TEST_F(OptionsFixture, OpeningWithDisplayModeOneLocksWorkModeAndKeepsTheOption) {
    Opt(data).ChDisplayMode = 1;
    Opt(data).DisplayModeOption = 1;
    Opt(data).WorkMode = 0;
    OptionsPresenter options(ctx, "ZT515");
    EXPECT_FALSE(options.State(OptField::WorkMode).Enabled);
    EXPECT_EQ(Opt(data).WorkMode, 1);
    EXPECT_EQ(Opt(data).DisplayModeOption, 1);
    EXPECT_EQ(options.State(OptField::DisplayModeOption).Selected, 1);
}

TEST_F(OptionsFixture, NoMemoryChannelOrFmMemoryLocksTheirListsAndZeroesTheWorkModes) {
    // Only the VFO exists and every FM memory is marked unused, so both reference lists are empty.
    data = channels::testing::MakeData(band, {});  // the VFO alone
    for (auto& memory : data.RadioFreList) {
        memory.RadioFreMark = 1;
    }
    Opt(data).WorkMode = 1;
    Opt(data).RadioWorkMode = 1;
    Opt(data).UhfCurCh = 5;
    OptionsPresenter options(ctx, "ZT515");
    // Both lists and both work modes are locked. The work modes are also stored as 0, and their
    // DependsOn names the empty list.
    for (OptField field :
         {OptField::UhfCurCh, OptField::WorkMode, OptField::RadioCurCh, OptField::RadioWorkMode}) {
        EXPECT_FALSE(options.State(field).Enabled) << OptFieldOf(field).Name;
    }
    EXPECT_TRUE(options.State(OptField::UhfCurCh).Entries.empty());
    EXPECT_EQ(options.State(OptField::UhfCurCh).Selected, -1);
    EXPECT_EQ(Opt(data).WorkMode, 0);
    EXPECT_EQ(Opt(data).RadioWorkMode, 0);
    EXPECT_EQ(Opt(data).UhfCurCh, 5);  // nothing selected: nothing stored
    EXPECT_EQ(options.State(OptField::WorkMode).DependsOn, "ChList");
    EXPECT_EQ(options.State(OptField::RadioWorkMode).DependsOn, "RadioFreList");
}

// The G model forces Pf1Long to 1 and Pf1Short to 4, locks both, and offers the alarm key. The
// other model keeps the stored PF1 codes and locks the alarm key, which still shows its stored
// tick.
TEST_F(OptionsFixture, ModelRulesForcePf1KeysOfTheGModelAndOfferItsAlarmKey) {
    struct Case {
        const char* Model;
        int Pf1Long, Pf1Short;
        int StoredLong, StoredShort;
        bool Pf1Enabled, AlarmEnabled;
    };
    const Case cases[] = {
        {"ZT515G", 2, 0, 1, 4, false, true},
        {"ZT515G", 3, 5, 1, 4, false, true},
        {"ZT515", 2, 4, 2, 4, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Model) + " " + std::to_string(c.Pf1Long));
        Opt(data).Pf1Long = static_cast<std::int16_t>(c.Pf1Long);
        Opt(data).Pf1Short = static_cast<std::int16_t>(c.Pf1Short);
        Opt(data).AlarmKey = 1;
        OptionsPresenter options(ctx, c.Model);
        EXPECT_EQ(Opt(data).Pf1Long, c.StoredLong);
        EXPECT_EQ(Opt(data).Pf1Short, c.StoredShort);
        EXPECT_EQ(options.State(OptField::Pf1Long).Enabled, c.Pf1Enabled);
        EXPECT_EQ(options.State(OptField::Pf1Short).Enabled, c.Pf1Enabled);
        EXPECT_EQ(options.State(OptField::AlarmKey).Enabled, c.AlarmEnabled);
        EXPECT_TRUE(options.State(OptField::AlarmKey).Checked);  // shown either way
        // Choices on disabled controls are ignored, so the stored values stay unless the control
        // was enabled.
        options.ChooseEntry(OptField::Pf1Long, 0);
        options.ClickCheck(OptField::AlarmKey, false);
        EXPECT_EQ(Opt(data).Pf1Long, c.Pf1Enabled ? 0 : c.StoredLong);
        EXPECT_EQ(Opt(data).AlarmKey, c.AlarmEnabled ? 0 : 1);
    }
}

TEST_F(OptionsFixture, SaveOptFeatStoresTheControlsValueAndIgnoresIdsWithoutField) {
    OptionsPresenter options(ctx, "ZT515");
    const model::RadioData before = data;
    // Ids without a field, including 48 and -1, must change nothing.
    for (int id : {7, 34, 37, 38, 39, 41, 42, 43, 44, 45, 48, -1}) {
        options.SaveOptFeat(id);
    }
    EXPECT_EQ(data, before);
    options.ChooseEntry(OptField::RadioFun, 1);
    // SaveOptFeat rewrites the field from the control's own selection, so a change made behind the
    // screen is overwritten with 1.
    Opt(data).RadioFun = 0;
    options.SaveOptFeat(46);
    EXPECT_EQ(Opt(data).RadioFun, 1);
}

TEST_F(OptionsFixture, InspectOpeningLeavesTheImageUntouchedAndStoresOnlyChoices) {
    Opt(data).FreStep = 40;
    Opt(data).Pf1Long = 0;
    Opt(data).PriorityCh = 77;
    const model::RadioData before = data;
    // An inspecting opening stores nothing back and installs no hook, yet it shows the forced
    // G-model entry.
    OptionsPresenter options(ctx, "ZT515G", OpenMode::Inspect);
    EXPECT_EQ(data, before);
    EXPECT_EQ(Selected(options, OptField::Pf1Long), "M16077");  // as the screen shows it
    EXPECT_FALSE(ctx.OpenFeatureScreen);
    // Choices made while inspecting are still stored.
    options.ChooseEntry(OptField::SqlLevel, 4);
    model::RadioData expected = before;
    Opt(expected).SqlLevel = 4;
    EXPECT_EQ(data, expected);
}

// ---- ReshowByCh ---------------------------------------------------------------------------------

TEST_F(OptionsFixture, ChannelChangesFromEveryEditorReachTheOpenScreen) {
    struct Case {
        const char* Name;
        std::function<void(channels::ChannelContext&)> Change;
        int Priority, Current;
    };
    // Each edit path reaches the open screen. Deleting channel 7, or clearing its frequency, drops
    // the priority to 0 and moves the current channel to the lowest, 1. Scan-skipping 7 drops only
    // the priority. Scan-skipping 3 changes neither.
    const Case cases[] = {
        {"delete command", [](auto& c) { channels::DeleteChannel(c, 7); }, 0, 1},
        {"grid clears the frequency",
         [](auto& c) {
             channels::GridPresenter grid(c);
             grid.ClickCell(7, channels::kColRxFre);
             grid.SetEditorText("");
             grid.Enter();
         },
         0, 1},
        {"dialog sets scan skip",
         [](auto& c) {
             c.EditRow = 7;
             channels::ChannelDialogPresenter dialog(c);
             dialog.ClickCheck(channels::DialogCheck::ScanSkip, true);
         },
         0, 7},
        {"scan skip of another channel",
         [](auto& c) {
             channels::SetChannelValue(c, 3, channels::kItemScanSkip,
                                       channels::ChannelValue::OfNumber(1));
         },
         7, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Data is rebuilt per case, because the previous case removed or changed channel 7.
        data = channels::testing::MakeData(band, {1, 3, 7, 12});
        Opt(data).PriorityCh = 7;
        Opt(data).UhfCurCh = 7;
        // Deletion then runs without asking, so the command completes inside the test.
        ctx.Habits.DeleteNoPrompt = true;
        OptionsPresenter options(ctx, "ZT515");
        c.Change(ctx);
        EXPECT_EQ(Opt(data).PriorityCh, c.Priority);
        EXPECT_EQ(Opt(data).UhfCurCh, c.Current);
        EXPECT_EQ(Selected(options, OptField::PriorityCh),
                  c.Priority == 0 ? "M14013" : std::to_string(c.Priority));
        EXPECT_EQ(Selected(options, OptField::UhfCurCh), std::to_string(c.Current));
    }
}

TEST_F(OptionsFixture, DeletedCurrentChannelBecomesTheLowestNotTheLastSlot) {
    // Without the screen CheckFeatureRefs takes the last used slot; the screen the lowest number.
    ctx.Habits.DeleteNoPrompt = true;
    Opt(data).UhfCurCh = 3;
    {
        OptionsPresenter options(ctx, "ZT515");
        channels::DeleteChannel(ctx, 3);
        EXPECT_EQ(Opt(data).UhfCurCh, 1);
    }
    EXPECT_FALSE(ctx.OpenFeatureScreen);  // closing removed the hook
    Opt(data).UhfCurCh = 7;
    // With no screen open, the fallback is the last used slot, 12, not the lowest number.
    channels::DeleteChannel(ctx, 7);
    EXPECT_EQ(Opt(data).UhfCurCh, 12);
}

// Only memory channel 4 exists, so deleting it empties the list.
TEST_F(OptionsFixture, LastMemoryChannelDeletedLocksCurrentChannelAndWorkMode) {
    data = channels::testing::MakeData(band, {4});
    Opt(data).WorkMode = 1;
    ctx.Habits.DeleteNoPrompt = true;
    OptionsPresenter options(ctx, "ZT515");
    EXPECT_TRUE(options.State(OptField::WorkMode).Enabled);
    channels::DeleteChannel(ctx, 4);
    EXPECT_EQ(Opt(data).WorkMode, 0);
    EXPECT_FALSE(options.State(OptField::UhfCurCh).Enabled);
    EXPECT_FALSE(options.State(OptField::WorkMode).Enabled);
    // Giving channel 9 a frequency refills the list. WorkMode unlocks, and 9 becomes current as
    // the only channel.
    channels::SetChannelValue(ctx, 9, channels::kItemRxFre,
                              channels::ChannelValue::OfText("435.5"));
    EXPECT_TRUE(options.State(OptField::WorkMode).Enabled);
    EXPECT_EQ(Opt(data).UhfCurCh, 9);
}

TEST_F(OptionsFixture, EmptiedFmMemoryMovesTheCurrentMemoryToTheLowestInUse) {
    Opt(data).RadioCurCh = 5;
    Opt(data).RadioWorkMode = 1;
    OptionsPresenter options(ctx, "ZT515");
    {
        RadioFrePresenter radio(ctx);
        // Emptying memory 5 leaves 2 and 9 in use, and the current memory moves to the lowest, 2.
        radio.EnterCell(5);
        radio.SetEditorText("");
        radio.LeaveEditor();
        EXPECT_EQ(Opt(data).RadioCurCh, 2);
        EXPECT_EQ(Selected(options, OptField::RadioCurCh), "2");
        // Memories 2 and 9 are then emptied in turn. The current memory moves from 2 to 9 and then
        // has nowhere left to go. The checks after the block run once the FM presenter is gone.
        for (int row : {2, 9}) {
            radio.EnterCell(row);
            radio.SetEditorText("");
        }
    }
    EXPECT_EQ(Opt(data).RadioWorkMode, 0);
    EXPECT_EQ(Opt(data).RadioCurCh, 9);  // nothing left to select: the last number stays
    EXPECT_FALSE(options.State(OptField::RadioCurCh).Enabled);
    EXPECT_FALSE(options.State(OptField::RadioWorkMode).Enabled);
}

}  // namespace
}  // namespace veloran::features
