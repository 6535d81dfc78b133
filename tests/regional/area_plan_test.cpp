/*
 * Checks the regional area plan. ApplyAreaPlan rewrites channels 1 to 16 with the receive
 * frequency and tone an area owns in a band. BuildAreaPlan shares out the (frequency, tone) cells
 * among the areas. Each test builds default data for a band made by MakeBandState and applies the
 * plan. It then checks channels looked up by number, not slot. The cases cover UHF, VHF and 66-88
 * plans, narrow bands that take only some channels, a special area 16 plan in the 350-390 band,
 * areas with no plan, and which fields of existing channels survive.
 */
#include "regional/area_plan.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "codec/tone.h"
#include "model/defaults.h"
#include "model/document.h"

namespace veloran::regional {
namespace {

// One expected planned channel; Tone is compared after ToneTextToCode turns it into a code.
struct Expect {
    int ChNo;
    const char* Rx;    // stored text
    const char* Tone;  // tone text as in the plan ("67.0", "D043N")
};

model::RadioData NewData(const codec::BandState& band) {
    model::RadioData data;
    model::ApplyBuiltInDefaults(data, "ZT515", band);
    return data;
}

// FindChannel gives a slot, or a negative value when the number is absent, so absent channels come
// back as null.
const model::ChInfo* Ch(const model::RadioData& data, int n) {
    const int slot = model::FindChannel(data, n);
    return slot < 0 ? nullptr : &data.ChList[static_cast<std::size_t>(slot)];
}

// Channel numbers of the first ChCount slots, in slot order.
std::vector<int> Numbers(const model::RadioData& data) {
    std::vector<int> out;
    for (int slot = 0; slot < data.ChCount; ++slot) {
        out.push_back(data.ChList[static_cast<std::size_t>(slot)].ChNo);
    }
    return out;
}

// Every planned channel is simplex: nonzero tone, the same tone for transmit and receive, TxDir 0
// and an all-zero offset.
void ExpectChannels(const model::RadioData& data, const std::vector<Expect>& expected) {
    for (const auto& e : expected) {
        SCOPED_TRACE("channel " + std::to_string(e.ChNo));
        const model::ChInfo* ch = Ch(data, e.ChNo);
        ASSERT_NE(ch, nullptr);
        EXPECT_EQ(ch->RxFre.Text(), e.Rx);
        EXPECT_EQ(ch->RxTone, codec::ToneTextToCode(e.Tone));
        EXPECT_NE(ch->RxTone, 0);
        EXPECT_EQ(ch->TxTone, ch->RxTone);
        EXPECT_EQ(ch->TxDir, 0);
        EXPECT_EQ(ch->TxOffset.Text(), "0000000");
    }
}

TEST(AreaPlan, Area2InUhfTakesEveryEighthTone) {
    const auto band = codec::MakeBandState("400 - 470 MHz");
    auto data = NewData(band);
    ApplyAreaPlan(data, band, 2);
    const char* tones[] = {"67.0",  "88.5",  "114.8", "151.4", "177.3", "D043N", "D071N", "D125N",
                           "D172N", "D243N", "D261N", "D311N", "D351N", "D423N", "D455N", "D523N"};
    std::vector<Expect> expected;
    std::vector<std::string> rx;
    for (int n = 1; n <= 16; ++n) {
        // Frequencies are 8-digit text in 10 Hz units: channel 1 at 43522500 is 435.225 MHz, and
        // each step of 200000 adds 2 MHz, so channel 16 is 46522500.
        rx.push_back(std::to_string(43522500 + (n - 1) * 200000));
    }
    for (int n = 1; n <= 16; ++n) {
        expected.push_back({n, rx[static_cast<std::size_t>(n - 1)].c_str(), tones[n - 1]});
    }
    ExpectChannels(data, expected);
    // Seventeen channels: the 16 planned ones plus channel 129, which the plan leaves in place.
    EXPECT_EQ(data.ChCount, 17);
}

TEST(AreaPlan, RegularPlansOfOtherAreasAndBands) {
    struct Case {
        const char* Name;
        const char* Band;
        int Area;
        std::vector<Expect> Channels;
    };
    // Area 10's channel 1 sits at 43572500, 0.5 MHz above area 2's 43522500, because area 2
    // already owns that cell; area 64's tone runs past the end of its list and wraps.
    const Case cases[] = {
        {"area 10 moves off area 2's cell",
         "400 - 470 MHz",
         10,
         {{1, "43572500", "67.0"}, {2, "43772500", "88.5"}}},
        {"area 64 wraps its tone",
         "400 - 470 MHz",
         64,
         {{1, "43672500", "110.9"}, {16, "46672500", "85.4"}}},
        {"VHF uses list B",
         "136 - 174 MHz",
         2,
         {{1, "14322500", "67.0"}, {6, "14822500", "D371N"}, {16, "15822500", "D274N"}}},
        {"66-88 band", "66 - 88 MHz", 2, {{1, "06922500", "67.0"}, {16, "08422500", "D274N"}}},
        // Area 8 owns (436.225, "82.5"), so area 16's first request moves to 436.725.
        {"area 16 outside the 350 band is regular", "400 - 470 MHz", 16, {{1, "43672500", "82.5"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto band = codec::MakeBandState(c.Band);
        auto data = NewData(band);
        ApplyAreaPlan(data, band, c.Area);
        ExpectChannels(data, c.Channels);
    }
}

TEST(AreaPlan, NarrowBandsWriteOnlyChannelsInBand) {
    struct Case {
        const char* Name;
        const char* Band;
        std::vector<int> Numbers;  // slot order
        std::vector<Expect> Channels;
    };
    const Case cases[] = {
        {"144-146",
         "144 - 146 MHz",
         {129, 1, 2, 3},
         {{2, "14422500", "88.5"}, {3, "14522500", "114.8"}}},
        {"430-440",
         "430 - 440 MHz",
         {129, 1, 2, 3},
         {{1, "43522500", "67.0"}, {2, "43722500", "88.5"}, {3, "43922500", "114.8"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto band = codec::MakeBandState(c.Band);
        auto data = NewData(band);
        // Copy of channel 1 taken before planning, used by the 144-146 case.
        const model::ChInfo before = *Ch(data, 1);
        ApplyAreaPlan(data, band, 2);
        // The slot order stays 129, 1, 2, 3, so no channel is added; only channels whose planned
        // frequency lies inside the band are rewritten.
        EXPECT_EQ(Numbers(data), c.Numbers);
        ExpectChannels(data, c.Channels);
        if (std::string(c.Band) == "144 - 146 MHz") {
            EXPECT_EQ(Ch(data, 1)->RxFre, before.RxFre) << "143.225 lies below the band";
            EXPECT_EQ(Ch(data, 1)->RxTone, before.RxTone);
        }
    }
}

TEST(AreaPlan, Area16In350BandGetsSpecialPlan) {
    const auto band = codec::MakeBandState("350 - 390 MHz");
    auto data = NewData(band);
    ApplyAreaPlan(data, band, 16);
    // Channels 9 and 10 are missing, and numbering runs on to 19.
    EXPECT_EQ(Numbers(data),
              (std::vector<int>{129, 1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    struct Row {
        int N;
        const char* Rx;
        int Dir;
        const char* Offset;
    };
    // Repeater rows carry TxDir 1 with offset 1000000 (10 MHz in 10 Hz units); simplex rows carry
    // 0. None has a tone, and all use power 2.
    const Row rows[] = {{1, "36507500", 1, "1000000"},
                        {2, "36520000", 1, "1000000"},
                        {3, "35525000", 0, "0000000"},
                        {12, "35817500", 0, "0000000"},
                        {19, "36572500", 1, "1000000"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.N);
        const model::ChInfo* ch = Ch(data, r.N);
        ASSERT_NE(ch, nullptr);
        EXPECT_EQ(ch->RxFre.Text(), r.Rx);
        EXPECT_EQ(ch->TxDir, r.Dir);
        EXPECT_EQ(ch->TxOffset.Text(), r.Offset);
        EXPECT_EQ(ch->RxTone, 0);
        EXPECT_EQ(ch->TxTone, 0);
        EXPECT_EQ(ch->TxPower, 2);
    }
}

TEST(AreaPlan, AreasWithoutPlanChangeNothing) {
    struct Case {
        const char* Name;
        const char* Band;
        int Area;
    };
    const Case cases[] = {
        {"area 1", "400 - 470 MHz", 1},
        {"area 0", "400 - 470 MHz", 0},
        {"area 65", "400 - 470 MHz", 65},
        {"band above 470", "440 - 512 MHz", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto band = codec::MakeBandState(c.Band);
        if (std::string(c.Name) == "band above 470") {
            // Raising the low limit to 471 puts the whole band above 470, where the plan must
            // leave the data untouched.
            band.FreLowLimit = 471;  // no band of the table lies wholly above 470
        }
        auto data = NewData(band);
        // The whole file image is compared, so a change anywhere in the data fails the case.
        const auto before = model::ToFileImage(data);
        ApplyAreaPlan(data, band, c.Area);
        EXPECT_EQ(model::ToFileImage(data), before);
    }
}

TEST(AreaPlan, PlanKeepsPowerNameAndIdCodeAndDropsChannelsAbove16) {
    const auto band = codec::MakeBandState("400 - 470 MHz");
    auto data = NewData(band);
    // Fills channels 2 to 128 at 400 MHz so the plan has 17 to 128 to delete.
    for (int n = 2; n <= 128; ++n) {
        model::AppendChannel(data, static_cast<std::int16_t>(n), "40000000");
    }
    model::ChInfo& ch5 = data.ChList[static_cast<std::size_t>(model::FindChannel(data, 5))];
    ch5.TxPower = 0;
    ch5.ChName.Set("HOME");
    ch5.IdCode.Set("123");
    ch5.PttId = 3;
    ch5.TxDir = 2;
    ch5.TxOffset.Set("0500000");
    // Points the work channel at channel 100, which the plan deletes.
    data.RadioSetting.OptFeature.UhfCurCh = 100;
    ApplyAreaPlan(data, band, 2);
    EXPECT_EQ(data.ChCount, 17);
    EXPECT_EQ(Ch(data, 17), nullptr);
    EXPECT_NE(Ch(data, 129), nullptr);
    const model::ChInfo* ch = Ch(data, 5);
    // Power, name and id code survive; PttId and TxDir are reset, and channel 5 gets 43522500 + 4
    // × 200000 = 44322500.
    EXPECT_EQ(ch->TxPower, 0);
    EXPECT_EQ(ch->ChName.Text(), "HOME");
    EXPECT_EQ(ch->IdCode.Text(), "123");
    EXPECT_EQ(ch->PttId, 0);
    EXPECT_EQ(ch->TxDir, 0);
    EXPECT_EQ(ch->RxFre.Text(), "44322500");
    // After deleting channels, UhfCurCh must name a channel that still exists.
    EXPECT_NE(model::FindChannel(data, data.RadioSetting.OptFeature.UhfCurCh), -1)
        << "work channel no longer points at a deleted channel";
}

TEST(AreaPlan, AllocationGivesEachPairToOneAreaAndEveryAreaSixteenCells) {
    // Each code builds its own plan, with no messages shown and no request dropped.
    for (int code : {0, 8, 16, 40}) {
        SCOPED_TRACE(code);
        model::RecordingReporter reporter;
        const AreaPlan plan = BuildAreaPlan(code, reporter);
        EXPECT_TRUE(reporter.Shown.empty());
        EXPECT_EQ(plan.DroppedRequests, 0);
        std::vector<int> cells(kLastArea + 1, 0);
        // Tallies the owner of every cell in the kAreaFreCount by kAreaToneCount table, one owner
        // per cell.
        for (int f = 0; f < kAreaFreCount; ++f) {
            std::set<int> inGroupRow;
            for (int t = 0; t < kAreaToneCount; ++t) {
                const int owner =
                    plan.AreaPlanTable[static_cast<std::size_t>(f)][static_cast<std::size_t>(t)];
                ++cells[static_cast<std::size_t>(owner)];
            }
        }
        // Areas 2 to kLastArea own 16 cells each, and area 1 owns none.
        for (int area = 2; area <= kLastArea; ++area) {
            EXPECT_EQ(cells[static_cast<std::size_t>(area)], 16) << "area " << area;
        }
        EXPECT_EQ(cells[1], 0);
        // The tone list holds 128 distinct entries, each turning into a nonzero code.
        std::set<std::string> distinct(plan.AreaToneList.begin(), plan.AreaToneList.end());
        EXPECT_EQ(distinct.size(), 128u);
        for (const auto& tone : plan.AreaToneList) {
            EXPECT_NE(codec::ToneTextToCode(tone), 0) << tone;
        }
    }
}

}  // namespace
}  // namespace veloran::regional
