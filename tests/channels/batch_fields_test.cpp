// The batch items' rows: each list and check item writes the channel field it is named for, with
// the value its editor shows; each group's rows place every input once.

#include "channels/batch_fields.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "channel_test_support.h"
#include "channels/batch_presenter.h"

namespace veloran::channels {
namespace {

/// The value of the channel's whole-number field of that data-model name, if it has one.
std::optional<int> FieldValue(const model::ChInfo& ch, std::string_view name) {
    std::optional<int> value;
    model::ChInfo::VisitFields(ch, [&](std::string_view field, std::size_t, const auto& member) {
        if constexpr (std::is_integral_v<std::decay_t<decltype(member)>>) {
            if (field == name) {
                value = member;
            }
        }
    });
    return value;
}

struct BatchFieldsFixture : testing::ChannelFixture {
    BatchFieldsFixture() {
        data = testing::MakeData(band, {1, 2});
        // Two DTMF code memories in use: the auto-dial list offers Off, 3 and 7.
        data.RadioSetting.Dtmf.DtmfMem[2].CodeLen = 3;
        data.RadioSetting.Dtmf.DtmfMem[6].CodeLen = 4;
    }
};

TEST_F(BatchFieldsFixture, EachOptionItemWritesTheFieldItIsNamedForWithTheValueItShows) {
    for (const BatchItemField& field : BatchItemFields()) {
        if (field.Editor == BatchEditor::Group) {
            continue;
        }
        SCOPED_TRACE(std::string(field.Name));
        BatchFlags flags{};
        flags[static_cast<std::size_t>(field.Item)] = true;
        BatchPresenter batch(ctx, flags, {});
        int expected = 1;
        if (field.Editor == BatchEditor::List) {
            // The last entry, a value no fresh channel holds; the busy lock's carrier lock, which
            // needs no tone.
            const int last = field.Item == kBatchBusyLock
                                 ? 1
                                 : static_cast<int>(batch.ListEntries(field.Item).size()) - 1;
            ASSERT_GT(last, 0);
            batch.ChooseListEntry(field.Item, last);
            EXPECT_EQ(batch.ListPositionShown(field.Item), last);
            expected = batch.ListValue(field.Item, last);
        } else {
            batch.SetValueChecked(field.Item, true);
            EXPECT_TRUE(batch.ValueChecked(field.Item));
        }
        batch.Apply();
        for (int n : {1, 2}) {
            const model::ChInfo* ch = testing::Ch(data, n);
            ASSERT_NE(ch, nullptr);
            const std::optional<int> value = FieldValue(*ch, field.Name);
            ASSERT_TRUE(value.has_value()) << "no such channel field";
            EXPECT_EQ(*value, expected) << "channel " << n;
        }
        data = testing::MakeData(band, {1, 2});
        data.RadioSetting.Dtmf.DtmfMem[2].CodeLen = 3;
        data.RadioSetting.Dtmf.DtmfMem[6].CodeLen = 4;
    }
}

TEST_F(BatchFieldsFixture, EveryEntryOfEveryChoiceIsKeptAndShownBack) {
    BatchFlags flags{};
    BatchPresenter batch(ctx, flags, {});
    for (int c = 0; c < kBatchChoiceCount; ++c) {
        const auto choice = static_cast<BatchChoice>(c);
        const int count = static_cast<int>(BatchChoiceEntries(choice).size());
        ASSERT_GE(count, 2) << c;
        for (int index : {count - 1, 0}) {
            batch.SetChoice(choice, index);
            EXPECT_EQ(batch.ChoiceIndex(choice), index) << "choice " << c;
        }
    }
    // What the choices set, as Apply reads it.
    batch.SetChoice(BatchChoice::TxMode, 2);
    batch.SetChoice(BatchChoice::NameMode, 1);
    batch.SetChoice(BatchChoice::ShiftSign, 1);
    EXPECT_EQ(batch.Inputs().TxMode, BatchTxMode::Start);
    EXPECT_EQ(batch.Inputs().NameMode, BatchNameMode::Numbered);
    EXPECT_TRUE(batch.Inputs().ShiftMinus);
    EXPECT_FALSE(batch.Inputs().RxDecreasing);
}

TEST(BatchFields, ListsComeFromTheirSourceAndGroupsHaveNoValueOfTheirOwn) {
    std::set<std::string_view> names;
    for (const BatchItemField& field : BatchItemFields()) {
        SCOPED_TRACE(std::string(field.Name));
        EXPECT_TRUE(names.insert(field.Name).second);
        EXPECT_EQ(field.CaptionId(), kMsgBatchItemFirst + field.Item);
        switch (field.Editor) {
            case BatchEditor::Group:
                EXPECT_EQ(field.Rule, BatchValueRule::Inputs);
                break;
            case BatchEditor::List:
                EXPECT_NE(field.Source, BatchListSource::None);
                EXPECT_EQ(field.Source == BatchListSource::Fixed, !field.Entries.empty());
                break;
            case BatchEditor::Check:
                EXPECT_EQ(field.Rule, BatchValueRule::Check);
                EXPECT_EQ(field.Source, BatchListSource::None);
                break;
        }
    }
    // The tone groups show the item's own list; the other groups have none.
    for (const BatchGroupRow& row : BatchGroupRows()) {
        if (row.First.Kind == BatchControlKind::ItemList) {
            EXPECT_EQ(BatchItemFieldOf(row.Item).Source, BatchListSource::Tones) << row.Item;
        }
    }
}

}  // namespace
}  // namespace veloran::channels
