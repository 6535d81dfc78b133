#include "channels/batch_presenter.h"
#include "codec/message_ids.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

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

}  // namespace
}  // namespace veloran::channels
