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

using testing::NameOf;

BatchFlags Only(std::initializer_list<int> items) {
    BatchFlags flags{};
    for (int i : items) {
        flags[static_cast<std::size_t>(i)] = true;
    }
    return flags;
}

using BatchPresenterFixture = testing::ChannelFixture;

TEST_F(BatchPresenterFixture, ItemsRewriteFileAndBoxesNormalise) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("veloran_batchp_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto path = dir / "BatchFun.ini";
    BatchFlags flags;
    flags.fill(true);
    BatchPresenter batch(ctx, flags, path);
    EXPECT_EQ(batch.PageButtonId(), msg::BatchToSelection);
    batch.TogglePage();
    EXPECT_EQ(batch.PageButtonId(), msg::BatchToSettings);
    batch.SelectNone();
    batch.SetItem(kBatchChName, true);
    EXPECT_EQ(ReadBatchFlags(path), Only({kBatchChName}));
    EXPECT_EQ(flags, Only({kBatchChName}));
    EXPECT_EQ(BatchPresenter::ItemName(4).messageId, msg::BatchChannelName);

    EXPECT_EQ(batch.BoxText(BatchBox::RxStart), "400.00000");
    batch.SetBoxText(BatchBox::RangeTo, "500");
    EXPECT_EQ(batch.BoxText(BatchBox::RangeTo), "128");
    batch.SetBoxText(BatchBox::RxStep, "");
    for (char c : std::string("12a00")) {
        batch.BoxKey(BatchBox::RxStep, static_cast<unsigned char>(c));
    }
    EXPECT_EQ(batch.BoxText(BatchBox::RxStep), "1000") << "1200 limited on change";
    batch.SetBoxText(BatchBox::RxStep, "7");
    batch.BoxKey(BatchBox::RxStep, kKeyEnter);
    EXPECT_EQ(batch.BoxText(BatchBox::RxStep), "5");
    batch.SetBoxText(BatchBox::NameText, "ch1-");
    EXPECT_EQ(batch.BoxText(BatchBox::NameText), "CH1");
    EXPECT_EQ(batch.BoxMaxLength(BatchBox::IdStart), 10);

    data.RadioSetting.Dtmf.DtmfMem[2].CodeLen = 4;
    EXPECT_EQ(batch.ListEntries(kBatchAutoDialMem).size(), 2u);
    EXPECT_EQ(batch.ListValue(kBatchAutoDialMem, 1), 3);
    EXPECT_EQ(batch.ListEntries(kBatchBusyLock).size(), 4u);
    EXPECT_EQ(batch.ListEntries(kBatchRxTone).size(), 283u);

    batch.Inputs().nameText = "AB";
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
        int item;
        std::string text;
        int position;  // -1: not offered
    };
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
        SCOPED_TRACE(std::to_string(c.item) + " " + c.text);
        EXPECT_EQ(batch.ListPosition(c.item, c.text, FakeText), c.position);
    }
    EXPECT_EQ(batch.ListTexts(kBatchAutoDialMem, FakeText),
              (std::vector<std::string>{"None", "5"}));

    // Choosing by position: item 12 stores the memory number, the tone lists their start.
    batch.ChooseListEntry(kBatchAutoDialMem, batch.ListPosition(kBatchAutoDialMem, "5", FakeText));
    EXPECT_EQ(batch.Inputs().listValues[kBatchAutoDialMem - kBatchTxPower], 5);
    batch.ChooseListEntry(kBatchRxTone, 9);
    batch.ChooseListEntry(kBatchTxTone, 283);  // past the list: ignored
    EXPECT_EQ(batch.Inputs().decodeStart, 9);
    EXPECT_EQ(batch.Inputs().encodeStart, 0);
}

TEST_F(BatchPresenterFixture, BoxTakesWhatTheBoxWouldTakeAsTyped) {
    BatchFlags flags{};
    BatchPresenter batch(ctx, flags, {});
    struct Case {
        BatchBox box;
        std::string text;
        bool taken;
    };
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
        SCOPED_TRACE(c.text);
        EXPECT_EQ(batch.BoxTakes(c.box, c.text), c.taken);
    }
    // A byte above 0x7F is discarded by the box's filter.
    EXPECT_FALSE(batch.BoxTakes(BatchBox::NameText, std::string("A") + static_cast<char>(0xB0)));
    data.RadioSetting.Dtmf.DtmfSignal = 1;  // ID codes of 3 digits
    EXPECT_FALSE(batch.BoxTakes(BatchBox::IdStart, "1234"));
}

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
