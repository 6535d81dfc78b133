#include "channels/channel_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "channel_test_support.h"

namespace veloran::channels {
namespace {

using testing::Ch;
using testing::MakeData;

/// before with the channel numbers and the two channel references of after: equal to after's
/// image exactly when a sort changed nothing else.
model::RadioImage WithNumbersOf(model::RadioData before, const model::RadioData& after) {
    for (std::size_t slot = 0; slot < before.ChList.size(); ++slot) {
        before.ChList[slot].ChNo = after.ChList[slot].ChNo;
    }
    before.RadioSetting.OptFeature.PriorityCh = after.RadioSetting.OptFeature.PriorityCh;
    before.RadioSetting.OptFeature.UhfCurCh = after.RadioSetting.OptFeature.UhfCurCh;
    return model::ToFileImage(before);
}

/// A view that counts what it is told.
struct CountingView : ChannelView {
    int Rows = 0;
    int All = 0;
    void ChannelRowChanged(int) override { ++Rows; }
    void ChannelsChanged() override { ++All; }
    void UseOffsetChanged(bool) override {}
};

/// A table with every kind of key: ties, blanks, a frequency whose digits are fewer than eight,
/// names in both cases and with bytes above 0x7F, shifts both ways and transmit inhibit. Each
/// channel carries its original number in RxTone, so it can be followed to its new number.
struct SortFixture : testing::ChannelFixture {
    struct Row {
        int Number;
        const char* Rx;  ///< the stored digits as the file holds them
        const char* Name;
        int TxDir;
        const char* Offset;
        bool TxInhibit;
    };
    static constexpr Row kRows[] = {
        {3, "43500000", "beta", 2, "0500000", false},       // tx 440.00000
        {7, "14550000", "Alpha", 1, "0060000", false},      // tx 144.90000
        {10, "43500000", "ALPHA", 0, "0500000", false},     // tx 435.00000 (shift ignored)
        {12, "FFFFFFFF", "", 2, "0500000", false},          // no frequency, no name
        {20, "5000000", "alph", 0, "0000000", false},       // 50.00000 MHz: fewer digits, lowest
        {25, "44000000", "", 2, "0500000", true},           // TX inhibited, no name
        {30, "43000000", "\xC4\xE3", 2, "1000000", false},  // tx 440.00000, a name above 0x7F
        {31, "43000000", "Z", 1, "1000000", false},         // tx 420.00000
    };

    void SetUp() override {
        data = MakeData(band, std::initializer_list<int>{});
        for (const Row& row : kRows) {
            const int slot = model::AppendChannel(data, static_cast<std::int16_t>(row.Number), "");
            model::ChInfo& ch = data.ChList[static_cast<std::size_t>(slot)];
            ch.RxFre.Set(row.Rx);
            ch.ChName.Set(row.Name);
            ch.TxDir = static_cast<std::uint8_t>(row.TxDir);
            ch.TxOffset.Set(row.Offset);
            ch.TxInhibit = row.TxInhibit ? 1 : 0;
            ch.RxTone = static_cast<std::int16_t>(row.Number);
        }
        ctx.AddView(&view);
    }
    void TearDown() override { ctx.RemoveView(&view); }

    /// The original numbers of channels 1, 2, ... in the order they now have.
    std::vector<int> Order() const {
        std::vector<int> order;
        for (int n = 1; n <= model::kMaxMemoryChannel; ++n) {
            if (const model::ChInfo* ch = Ch(data, n)) {
                order.push_back(ch->RxTone);
            }
        }
        return order;
    }
    /// The new number of the channel that had number original.
    int NewNumberOf(int original) const {
        for (int slot = 0; slot < data.ChCount; ++slot) {
            const model::ChInfo& ch = data.ChList[static_cast<std::size_t>(slot)];
            if (ch.RxTone == original && ch.ChNo != model::kVfoChNo) {
                return ch.ChNo;
            }
        }
        return -1;
    }

    CountingView view;
};

TEST_F(SortFixture, EachKeyOrdersByValueWithTiesInOrderAndBlanksLast) {
    struct Case {
        const char* Name;
        SortKey Key;
        std::vector<int> Order;
    };
    const Case cases[] = {
        // 20 holds 5000000 (50 MHz): as a text it would come after "43500000".
        {"rx", SortKey::RxFrequency, {20, 7, 30, 31, 3, 10, 25, 12}},
        // alph < Alpha = ALPHA (in number order) < beta < Z < a name above 0x7F; blanks last.
        {"name", SortKey::Name, {20, 7, 10, 3, 31, 30, 12, 25}},
        // 3 and 30 both transmit on 440: by number. 25 is TX inhibited, 12 has no frequency.
        {"tx", SortKey::TxFrequency, {20, 7, 31, 10, 3, 30, 12, 25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        const model::RadioData before = data;
        const SortResult result = SortChannels(ctx, c.Key);
        EXPECT_EQ(Order(), c.Order);
        EXPECT_EQ(result.Channels, 8);
        EXPECT_EQ(result.Renumbered, 8) << "every number changes: the gaps close";
        EXPECT_EQ(model::FindChannel(data, model::kVfoChNo), model::FindChannel(before, 129))
            << "the VFO keeps its number and its slot";
        EXPECT_EQ(model::ToFileImage(data), WithNumbersOf(before, data))
            << "nothing but numbers and references changes";
        EXPECT_EQ(view.All, 1);
        EXPECT_EQ(view.Rows, 0);
        TearDown();
        view = {};
    }
}

TEST_F(SortFixture, PriorityAndCurrentChannelFollowTheirChannels) {
    struct Case {
        const char* Name;
        SortKey Key;
        int Priority;  ///< original number, 0 = off
        int Current;   ///< original number
    };
    const Case cases[] = {
        {"rx", SortKey::RxFrequency, 10, 30},
        {"name", SortKey::Name, 3, 7},
        {"tx", SortKey::TxFrequency, 31, 20},
        {"priority off stays off", SortKey::Name, 0, 12},
        {"the VFO as current channel", SortKey::TxFrequency, 7, model::kVfoChNo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        model::OptFeature& opt = data.RadioSetting.OptFeature;
        opt.PriorityCh = static_cast<std::int16_t>(c.Priority);
        opt.UhfCurCh = static_cast<std::int16_t>(c.Current);
        SortChannels(ctx, c.Key);
        EXPECT_EQ(opt.PriorityCh, c.Priority == 0 ? 0 : NewNumberOf(c.Priority));
        EXPECT_EQ(opt.UhfCurCh,
                  c.Current == model::kVfoChNo ? model::kVfoChNo : NewNumberOf(c.Current));
        TearDown();
    }
}

TEST_F(SortFixture, AReferenceToNoChannelIsPutRightBeforeTheSort) {
    // Channels 5 and 6 do not exist, but after the sort they do: the stale numbers must not land
    // on whatever channel then holds them.
    model::OptFeature& opt = data.RadioSetting.OptFeature;
    opt.PriorityCh = 5;
    opt.UhfCurCh = 6;
    SortChannels(ctx, SortKey::RxFrequency);
    EXPECT_EQ(opt.PriorityCh, 0);
    // CheckFeatureRefs gives the current channel the number of the last used slot: 31.
    EXPECT_EQ(opt.UhfCurCh, NewNumberOf(31));
}

TEST_F(SortFixture, OpenFeaturesScreenIsAskedOnceToRebuild) {
    int rebuilds = 0;
    ctx.OpenFeatureScreen = [&] { ++rebuilds; };
    data.RadioSetting.OptFeature.PriorityCh = 10;
    SortChannels(ctx, SortKey::RxFrequency);
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(data.RadioSetting.OptFeature.PriorityCh, NewNumberOf(10))
        << "the screen rebuilds from references that already follow their channels";
}

TEST_F(SortFixture, SortingASortedTableChangesNoByteAndTellsNobody) {
    for (const SortChoice& choice : SortChoices()) {
        SCOPED_TRACE(std::string(choice.Word));
        SetUp();
        SortChannels(ctx, choice.Key);
        // A stale reference must not be repaired by a sort that changes nothing.
        data.RadioSetting.OptFeature.PriorityCh = 77;
        const model::RadioImage before = model::ToFileImage(data);
        int rebuilds = 0;
        ctx.OpenFeatureScreen = [&] { ++rebuilds; };
        view = {};
        const SortResult again = SortChannels(ctx, choice.Key);
        EXPECT_EQ(again.Renumbered, 0);
        EXPECT_EQ(again.Channels, 8);
        EXPECT_EQ(model::ToFileImage(data), before);
        EXPECT_EQ(view.All + view.Rows, 0);
        EXPECT_EQ(rebuilds, 0);
        ctx.OpenFeatureScreen = nullptr;
        TearDown();
    }
}

TEST(ChannelSort, FullTableWithHighByteNamesSortsStablyAndOnlyRenumbers) {
    // All 128 memory channels in scrambled slots, names drawn from a small set (many ties) with
    // lower case and bytes above 0x7F, one empty; the VFO in the middle slot.
    const codec::BandState band = codec::MakeBandState("400 - 470 MHz");
    model::RadioData data = MakeData(band, std::initializer_list<int>{});
    const std::vector<std::string> names = {"b", "\xB0\xA1", "B", "", "a\xFF", "A", "\x80", "AB"};
    data.ChCount = 0;
    for (int i = 0; i < 129; ++i) {
        const int number = i == 64 ? model::kVfoChNo : ((i < 64 ? i : i - 1) * 37) % 128 + 1;
        const int slot = model::AppendChannel(data, static_cast<std::int16_t>(number), "43500000");
        model::ChInfo& ch = data.ChList[static_cast<std::size_t>(slot)];
        if (number != model::kVfoChNo) {
            ch.ChName.Set(names[static_cast<std::size_t>(number) % names.size()]);
            ch.RxTone = static_cast<std::int16_t>(number);
        }
    }
    const model::RadioData before = data;
    const SortResult result = SortChannels(data, SortKey::Name);
    EXPECT_EQ(result.Channels, 128);

    // Expected: groups of equal names in this order, each group in the order of the old numbers.
    // "A" is the start of "AB", and 'B' (0x42) comes before 0xFF; "b" and "B" are one group.
    const std::vector<std::vector<std::string>> groups = {
        {"A"}, {"AB"}, {"a\xFF"}, {"b", "B"}, {"\x80"}, {"\xB0\xA1"}, {""}};
    std::vector<int> expected;
    for (const auto& group : groups) {
        for (int n = 1; n <= 128; ++n) {
            const std::string& name = names[static_cast<std::size_t>(n) % names.size()];
            if (std::find(group.begin(), group.end(), name) != group.end()) {
                expected.push_back(n);
            }
        }
    }
    std::vector<int> got;
    for (int n = 1; n <= 128; ++n) {
        const model::ChInfo* ch = Ch(data, n);
        ASSERT_NE(ch, nullptr) << n;
        got.push_back(ch->RxTone);
    }
    EXPECT_EQ(got, expected);

    // Only the numbers moved: every slot holds its old record.
    EXPECT_EQ(model::ToFileImage(data), WithNumbersOf(before, data));
    EXPECT_EQ(data.ChList[64].ChNo, model::kVfoChNo);

    // Sorting again changes nothing.
    const model::RadioImage sorted = model::ToFileImage(data);
    EXPECT_EQ(SortChannels(data, SortKey::Name).Renumbered, 0);
    EXPECT_EQ(model::ToFileImage(data), sorted);
}

TEST(ChannelSort, TheToolsWordsNameTheDialogsChoices) {
    ASSERT_EQ(SortChoices().size(), 3u);
    EXPECT_EQ(SortChoices().front().Key, SortKey::RxFrequency) << "the default order";
    for (const SortChoice& choice : SortChoices()) {
        EXPECT_EQ(SortKeyFromWord(choice.Word), choice.Key);
        EXPECT_EQ(&SortChoiceOf(choice.Key), &choice);
    }
    for (const char* word : {"", "RX", "Name", "rx ", "frequency"}) {
        EXPECT_FALSE(SortKeyFromWord(word).has_value()) << word;
    }
}

}  // namespace
}  // namespace veloran::channels
