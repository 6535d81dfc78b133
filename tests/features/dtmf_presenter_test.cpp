/*
 * Drives the DTMF settings presenter over a fixture's radio data: the entries of each list and the
 * codes they store, how opening normalises stored values or, in inspect mode, leaves them, how
 * typed codes are filtered and written, and how the DtmfSignal and CallAlert choices enable other
 * controls and reach the channels and an open channel dialog. Each presenter is built on ctx only
 * after its data is set, because opening reads that data and may rewrite it.
 */
#include "features/dtmf_presenter.h"

#include <gtest/gtest.h>

#include "channels/dialog_presenter.h"
#include "codec/message_ids.h"
#include "feature_test_support.h"

namespace veloran::features {
namespace {

using testing::DtmfOf;
using testing::FeatureFixture;
using testing::Shown;

struct DtmfFixture : FeatureFixture {
    // The member pointer from DtmfFieldOf lets this one helper read and write the stored int16 of
    // any list field.
    std::int16_t& Field(DtmfField field) { return DtmfOf(data).*DtmfFieldOf(field).Member; }
    std::string Selected(const DtmfPresenter& dtmf, DtmfField field) {
        const ControlState& state = dtmf.State(field);
        return state.Selected < 0 ? "<none>"
                                  : Shown(state.Entries[static_cast<std::size_t>(state.Selected)]);
    }
    // Each character goes through CodeKey, so it is filtered exactly like a typed key.
    void Type(DtmfPresenter& dtmf, int box, const std::string& keys) {
        for (char c : keys) {
            dtmf.CodeKey(box, static_cast<unsigned char>(c));
        }
    }
};

// Position and stored code differ only where a list is offset: FirstDigitDelay's first entry "100"
// stores 1, so its entry 24 stores 25.
TEST_F(DtmfFixture, ListEntriesAndStoredCodes) {
    struct Case {
        DtmfField Field;
        std::size_t Count;
        int Position;
        const char* Text;
        int Stored;
    };
    const Case cases[] = {
        {DtmfField::DtmfRate, 10, 0, "50", 0},
        {DtmfField::DtmfRate, 10, 9, "500", 9},
        {DtmfField::FirstDigitTime, 11, 10, "1000", 10},
        {DtmfField::FirstDigitDelay, 25, 0, "100", 1},
        {DtmfField::FirstDigitDelay, 25, 24, "2500", 25},
        {DtmfField::StarHashTime, 4, 2, "500", 2},
        {DtmfField::DKeySet, 17, 0, "M18040", 0},
        {DtmfField::DKeySet, 17, 16, "16s", 16},
        {DtmfField::DtmfSignal, 2, 1, "M18042", 1},
        {DtmfField::CallAlert, 3, 2, "M18045", 2},
        {DtmfField::MidCode, 16, 10, "A", 10},
        {DtmfField::MidCode, 16, 14, "*", 14},
        {DtmfField::MidCode, 16, 15, "#", 15},
        {DtmfField::GroupCode, 7, 0, "M18043", 0},
        {DtmfField::GroupCode, 7, 6, "#", 6},
        {DtmfField::AutoResetTime, 16, 1, "1s", 1},
        {DtmfField::AutoResetTime, 16, 15, "15s", 15},
    };
    DtmfOf(data).DtmfSignal = 1;  // MidCode is offered only then
    DtmfPresenter dtmf(ctx);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(DtmfFieldOf(c.Field).Name) + " " + std::to_string(c.Position));
        const auto& entries = dtmf.State(c.Field).Entries;
        ASSERT_EQ(entries.size(), c.Count);
        EXPECT_EQ(Shown(entries[static_cast<std::size_t>(c.Position)]), c.Text);
        dtmf.ChooseEntry(c.Field, c.Position);
        EXPECT_EQ(Field(c.Field), c.Stored);
    }
}

// Each case opens a fresh presenter: a value outside the list shows the first entry and is
// rewritten to its code, so delays of 0 and 26 both become 1; DKeySet has an entry for 16, while
// AutoResetTime has none and drops to 0.
TEST_F(DtmfFixture, OpeningNormalisesOutOfRangeValues) {
    struct Case {
        const char* Name;
        DtmfField Field;
        int Stored;
        const char* Shown;
        int StoredAfter;
    };
    const Case cases[] = {
        {"new document's first digit delay", DtmfField::FirstDigitDelay, 0, "100", 1},
        {"first digit delay above the list", DtmfField::FirstDigitDelay, 26, "100", 1},
        {"first digit delay in range", DtmfField::FirstDigitDelay, 25, "2500", 25},
        {"D key 16", DtmfField::DKeySet, 16, "16s", 16},
        {"auto reset has no 16", DtmfField::AutoResetTime, 16, "M18043", 0},
        {"hidden auto answer", DtmfField::AutoAnswer, 9, "M18046", 0},
        {"negative rate", DtmfField::DtmfRate, -1, "50", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Field(c.Field) = static_cast<std::int16_t>(c.Stored);
        DtmfPresenter dtmf(ctx);
        EXPECT_EQ(Selected(dtmf, c.Field), c.Shown);
        EXPECT_EQ(Field(c.Field), c.StoredAfter);
    }
}

// Lower-case a to d come back capitalised; e, spaces, "+", control characters and codes above the
// ASCII range are refused.
TEST(DtmfKeys, FilterTakesDtmfSymbolsAndCapitalisesAToD) {
    struct Case {
        char32_t Key;
        std::optional<char> Put;
    };
    const Case cases[] = {
        {'0', '0'}, {'9', '9'}, {'*', '*'}, {'#', '#'}, {'A', 'A'}, {'D', 'D'},
        {'a', 'A'}, {'d', 'D'}, {'e', {}},  {'E', {}},  {' ', {}},  {'+', {}},
        {200, {}},  {3, {}},    {22, {}},   {24, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FilterFeatureChar(FeatureKeys::DtmfCode, c.Key), c.Put)
            << static_cast<int>(c.Key);
    }
}

// Each accepted key writes the record at once, padding the code with spaces to 16 and counting
// symbols in CodeLen. Box 3 keeps only the first 16 of 20 digits, and SetCodeText filters a whole
// text as typed keys would, dropping "x" and capitalising "c".
TEST_F(DtmfFixture, TypedCodeIsStoredAtEveryChange) {
    DtmfPresenter dtmf(ctx);
    Type(dtmf, 0, "12ab*#");
    EXPECT_EQ(DtmfOf(data).PttIdBot.CodeLen, 6);
    EXPECT_EQ(DtmfOf(data).PttIdBot.Code.Raw(), "12AB*#          ");
    EXPECT_EQ(dtmf.CodeText(0), "12AB*#");
    EXPECT_EQ(dtmf.CodeKey(0, 'x'), KeyAction::Discarded);
    EXPECT_EQ(dtmf.CodeKey(0, channels::kKeyBackspace), KeyAction::Changed);
    EXPECT_EQ(DtmfOf(data).PttIdBot.CodeLen, 5);
    EXPECT_EQ(dtmf.CodeKey(0, channels::kKeyEnter), KeyAction::NextControl);

    Type(dtmf, 3, "01234567890123456789");  // at most 16 symbols
    EXPECT_EQ(DtmfOf(data).KillCode.CodeLen, 16);
    EXPECT_EQ(DtmfOf(data).KillCode.Code.Raw(), "0123456789012345");
    dtmf.SetCodeText(2, "9x9c");
    EXPECT_EQ(DtmfOf(data).StunCode.Code.Raw(), "99C             ");
    EXPECT_EQ(DtmfOf(data).StunCode.CodeLen, 3);
}

// The padded record is cut to CodeLen, so 16 keeps the padding spaces, while lengths below 0 or
// above 16 show nothing.
TEST_F(DtmfFixture, CodeShowsItsFirstCodeLenSymbols) {
    struct Case {
        int CodeLen;
        const char* Shown;
    };
    const Case cases[] = {{2, "12"}, {0, ""}, {16, "1234            "}, {17, ""}, {-1, ""}};
    for (const auto& c : cases) {
        DtmfOf(data).DtmfMem[0].Code.Set("1234");
        DtmfOf(data).DtmfMem[0].CodeLen = static_cast<std::int16_t>(c.CodeLen);
        DtmfPresenter dtmf(ctx);
        EXPECT_EQ(dtmf.CodeText(kDtmfFirstMemoryBox), c.Shown) << c.CodeLen;
    }
}

// Box 5 maps to DtmfMem[1], so the memories start at box 4 and run to box 19; names outside
// DtmfMem1 to DtmfMem16 give -1.
TEST_F(DtmfFixture, CodeBoxesByName) {
    EXPECT_EQ(FindDtmfCode("PttIdBot"), 0);
    EXPECT_EQ(FindDtmfCode("KillCode"), 3);
    EXPECT_EQ(FindDtmfCode("DtmfMem1"), kDtmfFirstMemoryBox);
    EXPECT_EQ(FindDtmfCode("DtmfMem16"), kDtmfCodeBoxes - 1);
    EXPECT_EQ(FindDtmfCode("DtmfMem0"), -1);
    EXPECT_EQ(FindDtmfCode("DtmfMem17"), -1);
    EXPECT_EQ(&DtmfCodeRecord(DtmfOf(data), 5), &DtmfOf(data).DtmfMem[1]);
    EXPECT_EQ(DtmfCodeOf(2).Label.MessageId, msg::DtmfRemoteStunCode);
    EXPECT_EQ(DtmfCodeOf(kDtmfFirstMemoryBox + 7).Label.Text, "8");
}

// With DtmfSignal 0, MidCode is disabled and ignores choices. Choosing 1 enables it and cuts the
// ID code of each channel to three symbols, refilled as "000"; choosing 0 again restores a length
// of 10.
TEST_F(DtmfFixture, SignalDecidesIdCodeLengthAndSeparatorCode) {
    Chan(3).IdCode.Set("1234567");
    DtmfPresenter dtmf(ctx);
    EXPECT_FALSE(dtmf.State(DtmfField::MidCode).Enabled);
    EXPECT_EQ(dtmf.State(DtmfField::MidCode).DependsOn, "DtmfSignal");
    dtmf.ChooseEntry(DtmfField::MidCode, 3);
    EXPECT_EQ(DtmfOf(data).MidCode, 0);

    // The dialog is built before the signal changes, so the later MaxLength of 3 shows it is told
    // of the change.
    ctx.EditRow = 3;
    channels::ChannelDialogPresenter dialog(ctx);
    EXPECT_EQ(dialog.IdCode().MaxLength, 10);
    dtmf.ChooseEntry(DtmfField::DtmfSignal, 1);
    EXPECT_TRUE(dtmf.State(DtmfField::MidCode).Enabled);
    EXPECT_EQ(Chan(3).IdCodeLen, 3);
    EXPECT_EQ(Chan(3).IdCode.Text(), "000");
    EXPECT_EQ(dialog.IdCode().MaxLength, 3);  // the open dialog redrew
    dtmf.ChooseEntry(DtmfField::MidCode, 3);
    EXPECT_EQ(DtmfOf(data).MidCode, 3);
    dtmf.ChooseEntry(DtmfField::DtmfSignal, 0);
    EXPECT_FALSE(dtmf.State(DtmfField::MidCode).Enabled);
    EXPECT_EQ(Chan(1).IdCodeLen, 10);
}

// Opening alone applies the stored signal to the channels, without any choice being made.
TEST_F(DtmfFixture, OpeningAppliesTheSignalToTheChannels) {
    DtmfOf(data).DtmfSignal = 1;  // as a file may hold it beside channels of length 10
    DtmfPresenter dtmf(ctx);
    EXPECT_EQ(Chan(7).IdCodeLen, 3);
}

// CallAlert 2 enables AutoAnswer and 1 disables it, but it stays invisible and a choice leaves the
// stored 0.
TEST_F(DtmfFixture, AutoAnswerIsHiddenAndUnlockedOnlyByCallAlertTwo) {
    DtmfPresenter dtmf(ctx);
    EXPECT_FALSE(dtmf.State(DtmfField::AutoAnswer).Visible);
    EXPECT_FALSE(dtmf.State(DtmfField::AutoAnswer).Enabled);
    dtmf.ChooseEntry(DtmfField::CallAlert, 2);
    EXPECT_TRUE(dtmf.State(DtmfField::AutoAnswer).Enabled);
    dtmf.ChooseEntry(DtmfField::AutoAnswer, 1);
    EXPECT_EQ(DtmfOf(data).AutoAnswer, 0);  // hidden: the user cannot choose
    dtmf.ChooseEntry(DtmfField::CallAlert, 1);
    EXPECT_FALSE(dtmf.State(DtmfField::AutoAnswer).Enabled);
}

// The dialog's AutoDial list holds a first entry and then only those memories that hold a code,
// and each stored memory rebuilds it at once. When the selected memory empties, only the display
// falls back to the first entry, and refilling that memory does not restore the earlier selection.
TEST_F(DtmfFixture, StoredMemoryRebuildsTheOpenDialogsAutoDialList) {
    DtmfOf(data).DtmfMem[2].CodeLen = 2;
    DtmfOf(data).DtmfMem[2].Code.Set("12");
    Chan(3).AutoDialMem = 3;
    ctx.EditRow = 3;
    channels::ChannelDialogPresenter dialog(ctx);
    DtmfPresenter dtmf(ctx);
    auto shownList = [&] {
        std::vector<std::string> out;
        for (const auto& e : dialog.List(channels::DialogList::AutoDial).Entries) {
            out.push_back(Shown(e));
        }
        return out;
    };
    auto selected = [&] {
        const auto& list = dialog.List(channels::DialogList::AutoDial);
        return Shown(list.Entries[static_cast<std::size_t>(list.Selected)]);
    };
    EXPECT_EQ(selected(), "3");

    // One symbol in memory 10's box gives it a code, so 10 joins the list after 3.
    Type(dtmf, kDtmfFirstMemoryBox + 9, "5");  // memory 10
    EXPECT_EQ(shownList(), (std::vector<std::string>{"M14013", "3", "10"}));
    EXPECT_EQ(selected(), "3");

    dtmf.SetCodeText(kDtmfFirstMemoryBox + 2, "");  // memory 3 cleared
    EXPECT_EQ(DtmfOf(data).DtmfMem[2].CodeLen, 0);
    EXPECT_EQ(shownList(), (std::vector<std::string>{"M14013", "10"}));
    EXPECT_EQ(selected(), "M14013");
    EXPECT_EQ(Chan(3).AutoDialMem, 3);  // only the display falls back

    dtmf.SetCodeText(kDtmfFirstMemoryBox + 2, "7");
    EXPECT_EQ(selected(), "M14013");  // re-selects what was selected before
}

// Inspect mode skips normalising: delay 0 shows "100" but stays 0, DtmfSignal 1 leaves the
// channels alone, and a later choice writes only its own field.
TEST_F(DtmfFixture, InspectOpeningLeavesTheImageUntouched) {
    DtmfOf(data).DtmfSignal = 1;
    DtmfOf(data).FirstDigitDelay = 0;
    const model::RadioData before = data;
    DtmfPresenter dtmf(ctx, OpenMode::Inspect);
    EXPECT_EQ(data, before);
    EXPECT_EQ(Selected(dtmf, DtmfField::FirstDigitDelay), "100");
    dtmf.ChooseEntry(DtmfField::DtmfRate, 2);
    model::RadioData expected = before;
    DtmfOf(expected).DtmfRate = 2;
    EXPECT_EQ(data, expected);
}

}  // namespace
}  // namespace veloran::features
