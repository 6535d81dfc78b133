/*
 * Tests the embedded message lines and the FM memory screen. MessagePresenter edits the
 * RadioSetting.EmbMsg lines in place: each holds 16 bytes, with a NUL after a shorter text. The FM
 * part checks CheckRadioFre's clamping and raster steps, GetSaveRadioFreData's stored form and the
 * FM key filter. It then follows RadioFrePresenter's editing cycle: a cell is entered and typed
 * into, Enter, leaving, closing or entering another cell stores it, and Escape reverts it.
 */
#include <gtest/gtest.h>

#include "codec/message_ids.h"
#include "feature_test_support.h"
#include "features/message_presenter.h"
#include "features/options_presenter.h"
#include "features/radio_fre_presenter.h"

namespace veloran::features {
namespace {

using testing::FeatureFixture;
using testing::Opt;

// ---- embedded message ---------------------------------------------------------------------------

std::string Raw(const model::RadioData& data, int line) {
    return std::string(data.RadioSetting.EmbMsg.EmbMsgLine[static_cast<std::size_t>(line)].Raw());
}

TEST(MessageKeys, FilterTakesEveryPrintableCharacterAsTyped) {
    struct Case {
        char32_t Key;
        std::optional<char> Put;
    };
    // Printable ASCII from space to '~' passes as typed; 127, bytes above it and control codes are
    // dropped.
    const Case cases[] = {{' ', ' '}, {'a', 'a'}, {'~', '~'}, {'!', '!'}, {127, {}},
                          {128, {}},  {233, {}},  {3, {}},    {22, {}},   {24, {}}};
    for (const auto& c : cases) {
        EXPECT_EQ(FilterFeatureChar(FeatureKeys::MessageLine, c.Key), c.Put)
            << static_cast<int>(c.Key);
    }
}

TEST(MessagePresenter, LinesAreStoredWithANulAfterAShortText) {
    model::RadioData data;
    // Built-in defaults for ZT515 leave every line empty.
    model::ApplyBuiltInDefaults(data, "ZT515", codec::MakeBandState("400 - 470 MHz"));
    MessagePresenter message(data);
    EXPECT_EQ(message.Line(0), "");
    // Seventeen keys are typed into a line that holds 16.
    for (char c : std::string("ABCDEFGHIJKLMNOPQ")) {
        message.LineKey(1, static_cast<unsigned char>(c));
    }
    EXPECT_EQ(Raw(data, 1), "ABCDEFGHIJKLMNOP");  // 16 characters: no NUL, the 17th discarded
    // Backspace removes the last character and a NUL takes its place, since the text is now
    // shorter than the line.
    EXPECT_EQ(message.LineKey(1, channels::kKeyBackspace), KeyAction::Changed);
    EXPECT_EQ(Raw(data, 1), std::string("ABCDEFGHIJKLMNO\0", 16));

    // The NUL follows the eighth character and the rest stays spaces, so trailing spaces in the
    // text are kept.
    message.SetLineText(2, "ON AIR  ");
    EXPECT_EQ(Raw(data, 2), std::string("ON AIR  \0       ", 16));
    EXPECT_EQ(MessagePresenter(data).Line(2), "ON AIR  ");  // trailing spaces survive a reload

    message.SetLineText(2, "");
    EXPECT_EQ(Raw(data, 2), std::string("\0               ", 16));
    EXPECT_EQ(message.LineKey(3, channels::kKeyEnter), KeyAction::NextControl);
    EXPECT_EQ(message.LineKey(3, 233), KeyAction::Discarded);
    EXPECT_EQ(Raw(data, 3), std::string("\0               ", 16));
}

// ---- FM memories --------------------------------------------------------------------------------

TEST(RadioFre, CheckRadioFreClampsAndStepsOntoTheRaster) {
    struct Case {
        const char* Entered;
        const char* Shown;
    };
    // Empty stays empty, values outside 76..108 clamp, and "." or two points give the lower limit.
    // Values step onto a 0.05 MHz raster: 87.53 is 8753 in tens of kHz, and remainder 3 rounds up
    // to 8755 (087.55000), while 87.52 has remainder 2 and rounds down to 8750.
    const Case cases[] = {
        {"", ""},
        {"50", "076.00000"},
        {"120", "108.00000"},
        {"87.53", "087.55000"},
        {"87.52", "087.50000"},
        {".", "076.00000"},
        {"87.5.1", "076.00000"},
        {"76", "076.00000"},
        {"108", "108.00000"},
        {"99.99", "100.00000"},
        {"87.525", "087.50000"},  // 8752.5 ties to even 8752, remainder 2 rounds down
        {"87.575", "087.60000"},  // 8757.5 ties to even 8758, remainder 3 rounds up
        {"87.5", "087.50000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CheckRadioFre(c.Entered), c.Shown) << c.Entered;
    }
}

// Only the point is removed; "123" has none and passes unchanged.
TEST(RadioFre, GetSaveRadioFreDataRemovesThePoint) {
    EXPECT_EQ(GetSaveRadioFreData("087.50000"), "08750000");
    EXPECT_EQ(GetSaveRadioFreData("108.00000"), "10800000");
    EXPECT_EQ(GetSaveRadioFreData(""), "");
    EXPECT_EQ(GetSaveRadioFreData("123"), "123");
}

TEST(RadioFreKeys, FilterTakesDigitsAndPoint) {
    for (char32_t key : {U'0', U'9', U'.'}) {
        EXPECT_TRUE(FilterFeatureChar(FeatureKeys::FmFrequency, key).has_value());
    }
    for (char32_t key : {U'a', U'-', U'+', U' ', U'e', char32_t{200}, char32_t{22}}) {
        EXPECT_FALSE(FilterFeatureChar(FeatureKeys::FmFrequency, key).has_value());
    }
}

struct RadioFixture : FeatureFixture {
    // Memories are numbered from 1, so n - 1 is the list index.
    const model::RadioFreInfo& Memory(int n) {
        return data.RadioFreList[static_cast<std::size_t>(n - 1)];
    }
    void Type(RadioFrePresenter& radio, const std::string& keys) {
        for (char c : keys) {
            radio.EditorKey(static_cast<unsigned char>(c));
        }
    }
};

// Cells show no leading zero: stored "08750000" shows as "87.50000", and unused memory 1 shows
// empty. Nothing is stored while no cell has been entered.
TEST_F(RadioFixture, OpensShowingEveryMemoryWithNoCellEntered) {
    RadioFrePresenter radio(ctx);
    EXPECT_EQ(radio.FreCell(2), "87.50000");
    EXPECT_EQ(radio.FreCell(5), "108.00000");
    EXPECT_EQ(radio.FreCell(1), "");
    EXPECT_FALSE(radio.EditorVisible());
    EXPECT_EQ(radio.EditRow(), 0);
    EXPECT_EQ(radio.EditCol(), 0);
    EXPECT_EQ(RadioFrePresenter::Heading(0).MessageId, msg::FmNumberHeading);
    const model::RadioData before = data;
    radio.LeaveEditor();  // no cell entered yet: nothing stored
    radio.Close();
    EXPECT_EQ(data, before);
}

// Entering a cell cuts its text to the editor's 6 characters. Enter stores the stepped value, puts
// the memory in use and moves one row down; after row 20 it wraps to row 1, and "50" is clamped to
// 76.
TEST_F(RadioFixture, EnterStoresAndMovesDownWrappingAfterRowTwenty) {
    RadioFrePresenter radio(ctx);
    radio.EnterCell(5);
    EXPECT_EQ(radio.EditorText(), "108.00");  // cut to 6 characters
    radio.SetEditorText("");
    Type(radio, "87.53x1");  // the letter is discarded, the 7th character too
    EXPECT_EQ(radio.EditorText(), "87.531");
    radio.SetEditorText("87.53");
    EXPECT_EQ(radio.EditorKey(channels::kKeyEnter), KeyAction::NextControl);
    EXPECT_EQ(Memory(5).RadioFreMark, 0);
    EXPECT_EQ(Memory(5).RadioFre.Raw(), "08755000");
    EXPECT_EQ(radio.FreCell(5), "87.55000");
    EXPECT_EQ(radio.EditRow(), 6);

    radio.EnterCell(20);
    Type(radio, "50");
    radio.EditorKey(channels::kKeyEnter);
    EXPECT_EQ(radio.EditRow(), 1);
    EXPECT_EQ(Memory(20).RadioFre.Raw(), "07600000");
    EXPECT_EQ(radio.FreCell(20), "76.00000");
}

// Clearing memory 2 marks it unused with eight spaces stored. The current memory then moves to 5,
// the first memory still in use.
TEST_F(RadioFixture, ClearedMemoryIsMarkedEmptyAndTheCurrentMemoryMoves) {
    Opt(data).RadioCurCh = 2;
    RadioFrePresenter radio(ctx);
    radio.EnterCell(2);
    radio.SetEditorText("");
    radio.LeaveEditor();
    EXPECT_EQ(Memory(2).RadioFreMark, 1);
    EXPECT_EQ(Memory(2).RadioFre.Raw(), "        ");
    EXPECT_EQ(radio.FreCell(2), "");
    EXPECT_EQ(Opt(data).RadioCurCh, 5);  // CheckFeatureRefs: the first memory in use
}

// Leaving the scope destroys the presenter, which stores the pending "120" clamped to 108.
TEST_F(RadioFixture, PendingInputIsStoredOnClose) {
    {
        RadioFrePresenter radio(ctx);
        radio.EnterCell(11);
        Type(radio, "120");
    }
    EXPECT_EQ(Memory(11).RadioFreMark, 0);
    EXPECT_EQ(Memory(11).RadioFre.Raw(), "10800000");
}

// Column 0 holds the numbers and cannot be entered, so memory 3 is not stored yet; entering the
// frequency column of row 1 stores it first.
TEST_F(RadioFixture, StoresBeforeEnteringAnotherCell) {
    RadioFrePresenter radio(ctx);
    radio.EnterCell(3);
    Type(radio, "90");
    radio.EnterCell(1, 0);  // the number column cannot be entered
    EXPECT_EQ(Memory(3).RadioFreMark, 1);
    radio.EnterCell(1);
    EXPECT_EQ(Memory(3).RadioFre.Raw(), "09000000");
    EXPECT_EQ(radio.EditRow(), 1);
    EXPECT_EQ(radio.EditorText(), "");
}

// RevertEditor answers false when no cell is entered or nothing was typed, leaving Escape to the
// screen. After typing it restores the cell's text and keeps the row, storing nothing.
TEST_F(RadioFixture, EscapePutsTheMemoryBackAndIsLeftToTheScreenWithNothingTyped) {
    const model::RadioData before = data;
    RadioFrePresenter radio(ctx);
    EXPECT_FALSE(radio.RevertEditor()) << "no cell entered";
    radio.EnterCell(5);
    EXPECT_FALSE(radio.RevertEditor()) << "nothing typed";
    radio.SetEditorText("9");
    EXPECT_TRUE(radio.RevertEditor());
    EXPECT_EQ(radio.EditorText(), "108.00");
    EXPECT_EQ(radio.EditRow(), 5);
    EXPECT_EQ(data, before) << "Escape stores nothing";
}

}  // namespace
}  // namespace veloran::features
