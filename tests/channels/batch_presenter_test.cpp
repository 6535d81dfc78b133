/*
 * Tests BatchPresenter against the fixture's radio data. The tests cover its page and item ticks
 * with the flag file, box normalisation, how lists are built and looked up by their shown text,
 * and what each box accepts. They also check the summary and name preview against what Apply
 * really writes, and the seeded random source. FakeText and SummaryText give message ids fixed
 * texts so that the expected strings can be written out in full.
 */
#include "channels/batch_presenter.h"
#include "codec/message_ids.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "codec/tone.h"

#include "channel_test_support.h"

namespace veloran::channels {
namespace {

using testing::MakeData;
using testing::NameOf;

// Builds flags with just the listed items ticked; Only({}) ticks none.
BatchFlags Only(std::initializer_list<int> items) {
    BatchFlags flags{};
    for (int i : items) {
        flags[static_cast<std::size_t>(i)] = true;
    }
    return flags;
}

using BatchPresenterFixture = testing::ChannelFixture;

TEST_F(BatchPresenterFixture, ItemsRewriteFileAndBoxesNormalise) {
    // The process id in the folder name keeps test processes that run side by side from sharing
    // one flag file. The folder is removed at the end of the test.
    const auto dir =
        std::filesystem::temp_directory_path() / ("veloran_batchp_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto path = dir / "BatchFun.ini";
    BatchFlags flags;
    flags.fill(true);
    // The presenter edits flags in place: the caller's array is checked below to follow the ticks.
    BatchPresenter batch(ctx, flags, path);
    EXPECT_EQ(batch.PageButtonId(), msg::BatchToSelection);
    batch.TogglePage();
    EXPECT_EQ(batch.PageButtonId(), msg::BatchToSettings);
    batch.SelectNone();
    batch.SetItem(kBatchChName, true);
    // The file is read back straight after SetItem and holds only the channel-name tick left by
    // SelectNone and SetItem, so each tick rewrites it.
    EXPECT_EQ(ReadBatchFlags(path), Only({kBatchChName}));
    EXPECT_EQ(flags, Only({kBatchChName}));
    EXPECT_EQ(BatchPresenter::ItemName(4).MessageId, msg::BatchChannelName);

    EXPECT_EQ(batch.BoxText(BatchBox::RxStart), "400.00000");
    // 500 lies above the range limit and is stored as 128.
    batch.SetBoxText(BatchBox::RangeTo, "500");
    EXPECT_EQ(batch.BoxText(BatchBox::RangeTo), "128");
    batch.SetBoxText(BatchBox::RxStep, "");
    // Fed as keys, 'a' is refused and the digits build 1200. The box limits that to 1000 as it
    // changes.
    for (char c : std::string("12a00")) {
        batch.BoxKey(BatchBox::RxStep, static_cast<unsigned char>(c));
    }
    EXPECT_EQ(batch.BoxText(BatchBox::RxStep), "1000") << "1200 limited on change";
    batch.SetBoxText(BatchBox::RxStep, "7");
    // Enter makes the box normalise its text: "7" becomes "5".
    batch.BoxKey(BatchBox::RxStep, kKeyEnter);
    EXPECT_EQ(batch.BoxText(BatchBox::RxStep), "5");
    // Set as text, the name is upper-cased and the '-' dropped.
    batch.SetBoxText(BatchBox::NameText, "ch1-");
    EXPECT_EQ(batch.BoxText(BatchBox::NameText), "CH1");
    EXPECT_EQ(batch.BoxMaxLength(BatchBox::IdStart), 10);

    // The presenter already exists when memory 3 (index 2) gets a code, and the auto-dial list
    // then holds Off and 3, with entry 1 carrying the value 3. So lists are read from the data
    // when asked for.
    data.RadioSetting.Dtmf.DtmfMem[2].CodeLen = 4;
    EXPECT_EQ(batch.ListEntries(kBatchAutoDialMem).size(), 2u);
    EXPECT_EQ(batch.ListValue(kBatchAutoDialMem, 1), 3);
    EXPECT_EQ(batch.ListEntries(kBatchBusyLock).size(), 4u);
    // 283 receive tone entries; the next test uses index 283 as one past the end.
    EXPECT_EQ(batch.ListEntries(kBatchRxTone).size(), 283u);

    // Inputs() is writable directly. With only the name item ticked, Apply writes "AB" into
    // channel 1.
    batch.Inputs().NameText = "AB";
    batch.Apply();
    EXPECT_EQ(NameOf(data, 1), "AB");
    std::filesystem::remove_all(dir);
}

/// Message texts as a language file would give them, for matching list entries by text.
std::string FakeText(int id) {
    switch (id) {
        case msg::DialogOff:
            return "Off";
        case msg::GridOff:
            return "None";
        case msg::DialogLow:
            return "Low";
        case msg::DialogHigh:
            return "High";
        case msg::DialogLockCarrier:
            return "Carrier";
        default:
            return "m" + std::to_string(id);
    }
}

TEST_F(BatchPresenterFixture, ListPositionFindsEntriesByTheirShownText) {
    data.RadioSetting.Dtmf.DtmfMem[4].CodeLen = 2;  // memory 5 holds a code, the rest none
    BatchFlags flags{};
    BatchPresenter batch(ctx, flags, {});
    struct Case {
        int Item;
        std::string Text;
        int Position;  // -1: not offered
    };
    // Matching is exact and by text: "high" and "2" miss the "High" entry. A tone is read as a
    // tone, so "88.50" finds 88.5 and "D023N" finds 023N. A DCS code needs its N or I, and a tone
    // not offered, or an item that has no list, gives -1.
    const Case cases[] = {
        {kBatchTxPower, "High", 2},
        {kBatchTxPower, "high", -1},
        {kBatchTxPower, "2", -1},
        {kBatchBusyLock, "Carrier", 1},
        {kBatchRxTone, "Off", 0},
        {kBatchRxTone, "67.0", 1},
        {kBatchRxTone, "88.5", 9},
        {kBatchRxTone, "88.50", 9},  // as the tone conversion reads it
        {kBatchTxTone, "023N", codec::kFirstDcsNormal + 1},
        {kBatchTxTone, "D023N", codec::kFirstDcsNormal + 1},
        {kBatchTxTone, "023I", codec::kFirstDcsInverted + 1},
        {kBatchTxTone, "D023I", codec::kFirstDcsInverted + 1},
        {kBatchRxTone, "023", -1},
        {kBatchRxTone, "0", -1},
        {kBatchRxTone, "88.4", -1},
        {kBatchAutoDialMem, "None", 0},
        {kBatchAutoDialMem, "5", 1},
        {kBatchAutoDialMem, "3", -1},  // memory 3 holds no code
        {kBatchChName, "Off", -1},     // not a list item
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Item) + " " + c.Text);
        EXPECT_EQ(batch.ListPosition(c.Item, c.Text, FakeText), c.Position);
    }
    EXPECT_EQ(batch.ListTexts(kBatchAutoDialMem, FakeText),
              (std::vector<std::string>{"None", "5"}));

    // Choosing by position: item 12 stores the memory number, the tone lists their start.
    batch.ChooseListEntry(kBatchAutoDialMem, batch.ListPosition(kBatchAutoDialMem, "5", FakeText));
    // ListValues starts at kBatchTxPower, so an item's slot is its number minus that.
    EXPECT_EQ(batch.Inputs().ListValues[kBatchAutoDialMem - kBatchTxPower], 5);
    batch.ChooseListEntry(kBatchRxTone, 9);
    // 283 is one past the last index of the 283-entry list, so the choice is ignored and
    // EncodeStart keeps 0.
    batch.ChooseListEntry(kBatchTxTone, 283);  // past the list: ignored
    EXPECT_EQ(batch.Inputs().DecodeStart, 9);
    EXPECT_EQ(batch.Inputs().EncodeStart, 0);
}

TEST_F(BatchPresenterFixture, BoxTakesWhatTheBoxWouldTakeAsTyped) {
    BatchFlags flags{};
    BatchPresenter batch(ctx, flags, {});
    struct Case {
        BatchBox Box;
        std::string Text;
        bool Taken;
    };
    // The receive start takes five decimals but not six, and the step takes no minus. The range
    // end refuses 1000. The name refuses a space and six characters, the decode interval three
    // digits, and the ID start takes ten digits but no letter.
    const Case cases[] = {
        {BatchBox::RxStart, "435.00000", true},   {BatchBox::RxStart, "435.000001", false},
        {BatchBox::RxStep, "12.5", true},         {BatchBox::RxStep, "-5", false},
        {BatchBox::RangeFrom, "128", true},       {BatchBox::RangeFrom, "1000", false},
        {BatchBox::NameText, "ch01", true},       {BatchBox::NameText, "CH 01", false},
        {BatchBox::NameText, "ABCDEF", false},    {BatchBox::DecodeInterval, "12", true},
        {BatchBox::DecodeInterval, "123", false}, {BatchBox::IdStart, "0123456789", true},
        {BatchBox::IdStart, "1a3", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(batch.BoxTakes(c.Box, c.Text), c.Taken);
    }
    // A byte above 0x7F is discarded by the box's filter.
    EXPECT_FALSE(batch.BoxTakes(BatchBox::NameText, std::string("A") + static_cast<char>(0xB0)));
    data.RadioSetting.Dtmf.DtmfSignal = 1;  // ID codes of 3 digits
    // BoxTakes reads the data when called, so the shorter ID length applies at once.
    EXPECT_FALSE(batch.BoxTakes(BatchBox::IdStart, "1234"));
}

/// The formats of the dialog's summary and preview messages, shaped as the language files have
/// them; item i is named "I<i>".
std::string SummaryText(int id) {
    switch (id) {
        case msg::BatchSummary:
            return "change: %1 of %2";
        case msg::BatchSummaryNoItem:
            return "nothing: no item";
        case msg::BatchSummaryNoChannel:
            return "nothing: none in %1, only %2 creates";
        case msg::BatchSummaryAlsoClear:
            return "also clear outside %1";
        case msg::BatchSummaryClear:
            return "clear outside %1";
        case msg::BatchRangeOne:
            return "ch %1";
        case msg::BatchRangeMany:
            return "chs %1-%2";
        case msg::BatchListJoin:
            return "%1, %2";
        case msg::BatchNamePreviewChannel:
            return "%1=%2";
        case msg::BatchNameBlank:
            return "(blank)";
        default:
            // Item captions are the ids from kMsgBatchItemFirst up, so id kMsgBatchItemFirst + 4
            // reads "I4".
            return id >= kMsgBatchItemFirst && id < kMsgBatchItemFirst + kBatchItemCount
                       ? "I" + std::to_string(id - kMsgBatchItemFirst)
                       : "m" + std::to_string(id);
    }
}

TEST_F(BatchPresenterFixture, SummarySaysWhatApplyWillChange) {
    struct Case {
        const char* What;
        BatchFlags Items;
        const char* From;  // nullptr: all channels
        const char* To;
        bool DeleteOutside;
        const char* Summary;
    };
    // Items are named in item order whatever order they were given in, and a range entered
    // backwards is shown low to high: "10" to "5" reads "chs 5-10". When the range holds no
    // channel, the summary names item 0 as the only one that would change anything.
    const Case cases[] = {
        {"nothing ticked", Only({}), nullptr, nullptr, false, "nothing: no item"},
        {"nothing ticked, clear outside", Only({}), "1", "10", true, "clear outside chs 1-10"},
        {"two items, range either way", Only({kBatchTxPower, kBatchChName}), "10", "5", false,
         "change: I4, I6 of chs 5-10"},
        {"one channel", Only({kBatchChName}), "3", "3", false, "change: I4 of ch 3"},
        {"no channel in the range", Only({kBatchChName, kBatchScanSkip}), "50", "60", false,
         "nothing: none in chs 50-60, only I0 creates"},
        {"receive frequency creates them", Only({kBatchRxFre}), "50", "60", false,
         "change: I0 of chs 50-60"},
        {"clear outside as well", Only({kBatchChName}), "1", "10", true,
         "change: I4 of chs 1-10\nalso clear outside chs 1-10"},
        {"only the clearing", Only({kBatchChName}), "60", "50", true, "clear outside chs 50-60"},
    };
    // Twelve channels, 1 to 12, so the ranges from 50 up hold none.
    const model::RadioData before = MakeData(band, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        data = before;
        BatchFlags flags = c.Items;
        BatchPresenter batch(ctx, flags, {});
        batch.SetBoxText(BatchBox::NameText, "ZZ");
        if (c.From != nullptr) {
            batch.Inputs().AllChannels = false;
            batch.SetBoxText(BatchBox::RangeFrom, c.From);
            batch.SetBoxText(BatchBox::RangeTo, c.To);
        }
        batch.Inputs().DeleteOutside = c.DeleteOutside;
        const std::string summary = batch.ApplySummary(SummaryText);
        EXPECT_EQ(summary, c.Summary);
        // The line tells the truth: Apply changes a byte exactly when it says it will.
        batch.Apply(SeededRandom(1));
        // rfind(x, 0) == 0 is a starts-with test. The data must stay unchanged exactly when the
        // summary begins with "nothing", so each clearing case must change it.
        EXPECT_EQ(data == before, summary.rfind("nothing", 0) == 0);
    }

    // The dialog's defaults: every item into every channel.
    data = before;
    BatchFlags all;
    all.fill(true);
    BatchPresenter batch(ctx, all, {});
    std::string items = "I0";
    for (int item = 1; item < kBatchItemCount; ++item) {
        items += ", I" + std::to_string(item);
    }
    // With every item ticked and all channels, the summary names I0 to the last item and the full
    // range 1-128.
    EXPECT_EQ(batch.ApplySummary(SummaryText), "change: " + items + " of chs 1-128");
    batch.SetItem(kBatchRxFre, false);
    // Unticking item 0 drops it, so the list now begins with I1.
    EXPECT_EQ(batch.ApplySummary(SummaryText).rfind("change: I1, I2", 0), 0u) << "follows a tick";
    EXPECT_TRUE(data == before) << "the summary only looks";
}

TEST_F(BatchPresenterFixture, NamePreviewShowsTheFirstAndLastNamesApplyWrites) {
    struct Case {
        BatchNameMode Mode;
        const char* Text;
        const char* Start;
        const char* Step;
        bool Decreasing;
        const char* From;  // nullptr: all channels
        const char* To;
        const char* Preview;
    };
    // The number has as many digits as Start and wraps within them. "99" is followed by "00", and
    // an empty start gives one digit, so channel 12 of a step-1 run from 0 shows 11 wrapped to 1.
    // The text is cut so that text and number fit five characters, so "ABCD" becomes "ABC".
    const Case cases[] = {
        {BatchNameMode::Numbered, "CH", "01", "1", false, nullptr, nullptr, "1=CH01\n128=CH28"},
        {BatchNameMode::Numbered, "CH", "99", "1", false, "1", "2", "1=CH99\n2=CH00"},
        {BatchNameMode::Numbered, "ABCD", "01", "1", false, "1", "3", "1=ABC01\n3=ABC03"},
        {BatchNameMode::Numbered, "R", "0", "5", true, "1", "3", "1=R0\n3=R0"},
        {BatchNameMode::Numbered, "X", "12345", "2", false, "7", "7", "7=12345"},
        {BatchNameMode::Numbered, "CH", "", "1", false, "1", "12", "1=CH0\n12=CH1"},
        {BatchNameMode::Numbered, "CH", "01", "123", false, "3", "1", "1=CH01\n3=CH25"},
        {BatchNameMode::Numbered, "", "5", "x", false, "1", "4", "1=5\n4=5"},
        {BatchNameMode::Fixed, "", "0", "0", false, nullptr, nullptr, "1=(blank)\n128=(blank)"},
        {BatchNameMode::Fixed, "AB", "0", "0", false, "4", "9", "4=AB\n9=AB"},
    };
    model::RadioData every = MakeData(band, {});
    // Every channel from 1 to kMaxMemoryChannel exists, so the full-range cases reach 128.
    for (int n = 1; n <= model::kMaxMemoryChannel; ++n) {
        model::AppendChannel(every, static_cast<std::int16_t>(n), "40000000");
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Text) + " " + c.Start + " " + c.Step);
        data = every;
        BatchFlags flags = Only({kBatchChName});
        BatchPresenter batch(ctx, flags, {});
        BatchInputs& in = batch.Inputs();
        in.NameMode = c.Mode;
        in.NameText = c.Text;
        in.NameStart = c.Start;
        in.NameStep = c.Step;
        in.NameDecreasing = c.Decreasing;
        if (c.From != nullptr) {
            in.AllChannels = false;
            in.RangeFrom = c.From;
            in.RangeTo = c.To;
        }
        const std::string preview = batch.NamePreview(SummaryText);
        EXPECT_EQ(preview, c.Preview);
        EXPECT_EQ(batch.BoxText(BatchBox::NameStart), c.Start) << "the preview changes no box";

        // The names Apply then writes are the ones shown.
        const BatchResult result = batch.Apply();
        // Apply's result gives the first and last channel it wrote. An empty name reads "(blank)"
        // as in the preview, and a one-channel range gives one line.
        auto shown = [](const std::string& name) { return name.empty() ? "(blank)" : name; };
        std::string written =
            std::to_string(result.First) + "=" + shown(NameOf(data, result.First));
        if (result.Last != result.First) {
            written += "\n" + std::to_string(result.Last) + "=" + shown(NameOf(data, result.Last));
        }
        EXPECT_EQ(written, preview);
    }
}

// Two draws from the same seed must match and lie in [0, 1), and a different seed must differ at
// least once in twenty draws.
TEST(BatchRandomSeed, SameSeedGivesSameSequence) {
    BatchRandom a = SeededRandom(42);
    BatchRandom b = SeededRandom(42);
    BatchRandom c = SeededRandom(43);
    bool differs = false;
    for (int i = 0; i < 20; ++i) {
        const double x = a();
        EXPECT_EQ(x, b());
        EXPECT_GE(x, 0.0);
        EXPECT_LT(x, 1.0);
        differs = differs || x != c();
    }
    EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace veloran::channels
