// Built-in values of a new document.

#include <gtest/gtest.h>

#include "codec/number.h"
#include "model/defaults.h"
#include "model/document.h"
#include "model/local_info.h"

namespace veloran::model {
namespace {

// Builds a new document for one band and model on a fixed date, passing a NewDocumentEnv with
// every other field left at its default, so each value the tests check comes from
// BuildDefaultDocument alone.
Document NewDocumentFor(std::string_view band, std::string_view model = kModelZT515,
                        Date today = Date{2026, 12, 13}) {
    Document doc;
    doc.CurModel = std::string(model);
    doc.Band = codec::MakeBandState(band);
    NewDocumentEnv env;
    env.Today = today;
    RecordingReporter reporter;
    BuildDefaultDocument(doc, env, reporter);
    // A new document built this way must show no message, so any report counts as a failure in
    // every test that uses this helper.
    EXPECT_TRUE(reporter.Shown.empty());
    return doc;
}

TEST(NewDocumentDefaults, TwoChannelsOnTheMiddleOfTheBand) {
    struct Case {
        std::string_view Band;
        std::string_view Rx;
    };
    // The expected receive frequency is the band middle as eight digits in units of 10 Hz: (400 +
    // 470) / 2 = 435 MHz gives "43500000", (136 + 145) / 2 = 140.5 MHz gives "14050000", and 77
    // MHz keeps a leading zero as "07700000".
    const Case cases[] = {
        {"400 - 470 MHz", "43500000"}, {"136 - 174 MHz", "15500000"}, {"136 - 145 MHz", "14050000"},
        {"430 - 432 MHz", "43100000"}, {"66 - 88 MHz", "07700000"},   {"440 - 512 MHz", "47600000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Band);
        const Document doc = NewDocumentFor(c.Band);
        const RadioData& d = doc.Working;
        ASSERT_EQ(d.ChCount, 2);
        // The VFO slot comes first and channel 1 second, both set to the same band middle.
        EXPECT_EQ(d.ChList[0].ChNo, kVfoChNo);
        EXPECT_EQ(d.ChList[1].ChNo, 1);
        EXPECT_EQ(d.ChList[0].RxFre.Text(), c.Rx);
        EXPECT_EQ(d.ChList[1].RxFre.Text(), c.Rx);
        EXPECT_EQ(d.ModelInfo.ModelBand, BandCodeOf(c.Band));
        // A new document starts unmodified, with its saved copy equal to the working copy.
        EXPECT_EQ(doc.Saved, doc.Working);
        EXPECT_TRUE(doc.DocUntitled);
        EXPECT_EQ(doc.DocFileName, "new.dat");
    }
}

TEST(NewDocumentDefaults, EveryBandMiddleLiesOnTheFiveKilohertzGrid) {
    for (std::string_view band : BandTexts()) {
        const codec::BandState state = codec::MakeBandState(band);
        // The middle of a band with odd limits is a half megahertz, such as 140.5 MHz for 136 -
        // 145 MHz.
        const double middle = (state.FreLowLimit + state.FreHighLimit) / 2;
        // Multiplying by 100000 gives units of 10 Hz, and a multiple of 500 of those is a multiple
        // of 5 kHz; rounding first turns a floating result such as 14049999.9999 into the whole
        // number 14050000 before the modulo.
        EXPECT_EQ(codec::RoundHalfEven(middle * 100000) % 500, 0) << band;
    }
}

TEST(NewDocumentDefaults, OnlyTheExactVhfTextSelectsVhfTestValues) {
    struct Case {
        std::string_view Band;
        std::string_view TestFre;
        std::string_view Adjust4;
    };
    // Only the exact text "136 - 174 MHz" picks the VHF test values; another band inside the VHF
    // range, such as "136 - 150 MHz", gets the same values as 400 - 470 MHz, 100 kHz above 435
    // MHz.
    const Case cases[] = {
        {"136 - 174 MHz", "15510000", "15500000"},
        {"136 - 150 MHz", "43510000", "43500000"},
        {"400 - 470 MHz", "43510000", "43500000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Band);
        const Document doc = NewDocumentFor(c.Band);
        EXPECT_EQ(doc.Working.TestFreList[0].TestRxFre.Text(), c.TestFre);
        EXPECT_EQ(doc.Working.TestFreList[0].TestTxFre.Text(), c.TestFre);
        EXPECT_EQ(doc.AdjustFre[4], c.Adjust4);
        for (std::size_t i = 1; i < kTestFrePairs; ++i) {
            // Every test pair after the first is left empty: a NUL byte followed by seven spaces.
            EXPECT_EQ(doc.Working.TestFreList[i].TestRxFre.Raw(), std::string_view("\0       ", 8));
        }
    }
    // Index 9 of the adjustment list lies 100 kHz below the band top: 173.9 MHz and 469.9 MHz.
    EXPECT_EQ(DefaultAdjustFrequencies("136 - 174 MHz")[9], "17390000");
    EXPECT_EQ(DefaultAdjustFrequencies("400 - 470 MHz")[9], "46990000");
}

TEST(NewDocumentDefaults, SettingsBlocks) {
    const Document doc = NewDocumentFor("400 - 470 MHz", kModelZT515G);
    const RadioData& d = doc.Working;
    const OptFeature& opt = d.RadioSetting.OptFeature;
    EXPECT_EQ(opt.TailElimMode, 3);
    EXPECT_EQ(opt.UhfCurCh, 1);
    EXPECT_EQ(opt.RadioCurCh, 1);
    EXPECT_EQ(opt.SqlLevel, 0);
    EXPECT_EQ(opt.AlarmKey, 0);
    // The power-on text field is 12 bytes: a NUL followed by eleven spaces.
    EXPECT_EQ(opt.PowerOnText.Raw(), std::string_view("\0           ", 12));
    for (const auto& line : d.RadioSetting.EmbMsg.EmbMsgLine) {
        EXPECT_EQ(line.Raw()[0], '\0');
    }
    for (const auto& memory : d.RadioSetting.Dtmf.DtmfMem) {
        EXPECT_EQ(memory.CodeLen, 0);
        // Each DTMF memory has length zero and a code of 16 spaces.
        EXPECT_EQ(memory.Code.Raw(), std::string(16, ' '));
    }
    EXPECT_EQ(d.RadioSetting.Dtmf.KillCode.Code.Text(), "");
    for (const auto& memory : d.RadioFreList) {
        EXPECT_EQ(memory.RadioFreMark, 1);
        EXPECT_EQ(memory.RadioFre.Raw(), "        ");
    }
    // The model name is padded with a space to seven bytes.
    EXPECT_EQ(d.ModelInfo.ModelName.Raw(), "ZT515G ");
    EXPECT_EQ(d.DataVersion.Text(), "V200");
}

// The stun code is filled in before the build to show that the build overwrites the DTMF block
// rather than keeping values the document already held.
TEST(NewDocumentDefaults, OldCodesDoNotLeakIntoANewDocument) {
    Document doc;
    doc.Working.RadioSetting.Dtmf.StunCode.CodeLen = 4;
    doc.Working.RadioSetting.Dtmf.StunCode.Code.Set("1234");
    // The silent reporter discards every message, so this test checks only the data.
    BuildDefaultDocument(doc, NewDocumentEnv{}, *std::make_unique<SilentReporter>());
    EXPECT_EQ(doc.Working.RadioSetting.Dtmf.StunCode.CodeLen, 0);
    EXPECT_EQ(doc.Working.RadioSetting.Dtmf.StunCode.Code.Text(), "");
}

TEST(RadioInformationDefaults, FollowModelBandAndDate) {
    const Document doc = NewDocumentFor("136 - 174 MHz", kModelZT515G, Date{2026, 12, 3});
    const LocalInfo& info = doc.LocalInfo;
    // Band "136 - 174 MHz" has code 8.
    EXPECT_EQ(info.InfoBand, 8);
    EXPECT_EQ(info.InfoModel, "ZT515G");
    EXPECT_EQ(info.InfoVersion, "V2.00");
    EXPECT_EQ(info.SalesAreaCode, "0595");
    EXPECT_EQ(info.CustomerCode.Text(), "001A");
    // The batch number begins with the two-digit month of the date: December 2026 gives
    // "12-1-E-1", and March 2027 in the last check gives "03-1-E-1".
    EXPECT_EQ(info.BatchNo.Raw(), "12-1-E-1");
    // The production date is the ISO date followed by a NUL and five spaces, filling a 16-byte
    // field.
    EXPECT_EQ(info.ProductionDate.Raw(), std::string_view("2026-12-03\0     ", 16));
    EXPECT_EQ(info.SaleTime.Text(), "2026-12-03");
    EXPECT_EQ(info.SerialNo.Text(), "");
    // The repair reason keeps its full 96-byte field even when it holds no text.
    EXPECT_EQ(info.RepairReason.Raw().size(), 96u);

    EXPECT_EQ(LocalInfoDefaults(doc.Working.ModelInfo, Date{2027, 3, 1}).BatchNo.Raw(), "03-1-E-1");
}

}  // namespace
}  // namespace veloran::model
