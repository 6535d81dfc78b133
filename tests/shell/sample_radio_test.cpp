// The programmed sample radio: a valid radio memory that reads back as the document it came from.

#include "shell/sample_radio.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "codec/tone.h"
#include "link/memory_map.h"
#include "model/data_file.h"

namespace veloran::shell {
namespace {

TEST(SampleRadio, ImageReadsBackWithItsModelBandAndChannelsAndEncodesToTheSameBytes) {
    const link::MemImage image = SampleRadioImage();

    // A read into a document of another model and band.
    model::Document read;
    read.CurModel = "ZT515G";
    read.Band = codec::MakeBandState("136 - 174 MHz");
    link::StickyFeatureBits sticky{};
    model::RecordingReporter reporter;
    link::DecodeImage(image, read, sticky, reporter);
    EXPECT_TRUE(reporter.Shown.empty());
    EXPECT_EQ(read.CurModel, "ZT515");
    EXPECT_EQ(read.Band.FreBandText, "400 - 470 MHz");
    EXPECT_EQ(read.Working.ChCount, 13);
    const int first = model::FindChannel(read.Working, 1);
    ASSERT_GE(first, 0);
    EXPECT_EQ(read.Working.ChList[static_cast<std::size_t>(first)].ChName.Text(), "BASE");

    // Everything the radio holds comes back: encoding the document read gives the same bytes.
    link::MemImage again{};
    link::EncodeImage(read, again);
    EXPECT_EQ(again, image);
}

TEST(SampleRadio, ChannelsCarryNamesTonesAndShifts) {
    const model::RadioData data = SampleRadioDocument().Working;
    auto channel = [&](int chNo) -> const model::ChInfo& {
        const int slot = model::FindChannel(data, chNo);
        EXPECT_GE(slot, 0) << chNo;
        return data.ChList[static_cast<std::size_t>(std::max(slot, 0))];
    };
    EXPECT_EQ(channel(1).ChName.Text(), "BASE");
    EXPECT_EQ(codec::ToneCodeToText(channel(1).RxTone, "Off"), "88.5");
    EXPECT_EQ(channel(2).TxDir, 2);
    EXPECT_EQ(channel(2).TxOffset.Text(), "0500000");
    EXPECT_EQ(codec::ToneCodeToText(channel(3).TxTone, "Off"), "023N");
    EXPECT_EQ(channel(3).TxDir, 1);
    EXPECT_EQ(channel(12).ChName.Text(), "EMERG");
    EXPECT_TRUE(channel(model::kVfoChNo).ChName.Text().empty());
    EXPECT_EQ(data.RadioSetting.Dtmf.DtmfMem[0].Code.Text(), "1234");
    EXPECT_EQ(data.RadioSetting.OptFeature.PowerOnText.Text(), "WELCOME");
    EXPECT_EQ(data.RadioFreList[0].RadioFreMark, 0);
    EXPECT_EQ(data.RadioFreList[0].RadioFre.Text(), "08810000");
}

}  // namespace
}  // namespace veloran::shell
