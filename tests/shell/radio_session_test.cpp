// The radio session: the steps before and after a transfer, run around the real engine and the
// simulated radio on a virtual clock, in normal and in factory test mode.

#include "shell/radio_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "codec/message_ids.h"
#include "common/loose_references.h"
#include "common/test_files.h"
#include "link/harness.h"
#include "link/memory_map.h"
#include "link/sim_radio.h"
#include "model/data_file.h"
#include "shell/sample_radio.h"

namespace veloran::shell {
namespace {

using link::OpKind;
using link::testing::Harness;
using link::testing::Ok;

constexpr link::TestDataBytes kRadioTestData{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
constexpr link::TestDataBytes kDocTestData{90, 91, 92,  93,  94,  95,  96,  97,
                                           98, 99, 100, 101, 102, 103, 104, 0};

struct Mode {
    const char* Name;
    bool Factory;
};
constexpr Mode kModes[] = {{"normal", false}, {"factory test mode", true}};

/// A radio holding the sample document, with test data of its own.
link::SimRadio SampleRadio() {
    link::SimRadio radio;
    radio.TurnaroundMs = 0;
    radio.Mem = SampleRadioImage();
    radio.Identity.Model = "ZT515";
    radio.Identity.BandCode = 0;
    radio.Identity.Version = "V200";
    radio.TestData = kRadioTestData;
    return radio;
}

/// A document of another model and band, with test data of its own, attached to session.
model::Document OtherDocument(const RadioSession& session) {
    model::Document doc;
    session.Attach(doc);
    doc.CurModel = "ZT515G";
    doc.Band = codec::MakeBandState("136 - 174 MHz");
    doc.WorkingTestData = kDocTestData;
    doc.SavedTestData = kDocTestData;
    return doc;
}

TEST(RadioSession, ReadGivesAnUntitledModifiedDocumentWithTheRadiosDataAndFeatureBits) {
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.Name);
        RadioSession session(RadioSessionSetup{mode.Factory, {}, model::BuiltInVersionTable()});
        link::SimRadio radio = SampleRadio();
        radio.Identity.FeatureByte = 0x01;  // the DTMF feature
        Harness harness(radio, session.Link());
        harness.Script = {Ok()};
        model::Document doc = OtherDocument(session);
        doc.DocFileName = "/somewhere/old.dat";
        doc.DocUntitled = false;

        const auto finished = harness.Run(OpKind::OpReadAll, RadioSession::Facts(doc));
        ASSERT_TRUE(finished && finished->Success);
        session.TakeRead(harness.Engine);
        // Whatever the engine does next, the read kept stays as it was.
        harness.Engine.Mem().fill(0x00);
        session.Link().Factory.TestData.fill(0x77);
        EXPECT_TRUE(session.HasPendingRead());
        model::RecordingReporter reporter;
        ASSERT_TRUE(session.FinishRead(doc, reporter));

        EXPECT_TRUE(reporter.Shown.empty());
        EXPECT_FALSE(session.HasPendingRead());
        EXPECT_EQ(doc.CurModel, "ZT515");
        EXPECT_EQ(doc.Band.FreBandText, "400 - 470 MHz");
        EXPECT_EQ(doc.Working.ChCount, SampleRadioDocument().Working.ChCount);
        EXPECT_EQ(doc.DocFileName, "new.dat");
        EXPECT_TRUE(doc.DocUntitled);
        EXPECT_TRUE(model::IsDocumentModified(doc));
        EXPECT_TRUE(session.OffersDtmf());
        EXPECT_EQ(doc.TestMode, mode.Factory);
        EXPECT_EQ(doc.WorkingTestData, mode.Factory ? kRadioTestData : kDocTestData);
        EXPECT_EQ(doc.SavedTestData, kDocTestData);

        // Nothing kept: nothing to finish, and the document stays as it is.
        const model::Document before = doc;
        EXPECT_FALSE(session.FinishRead(doc, reporter));
        EXPECT_EQ(doc.Working.ChCount, before.Working.ChCount);
        EXPECT_EQ(doc.WorkingTestData, before.WorkingTestData);
    }
}

TEST(RadioSession, ReadPutsTheImageIntoTheDocumentAsItIsAndChangesNothingElse) {
    struct Case {
        const char* Name;
        link::MemImage Image;
    };
    link::MemImage blank;
    blank.fill(0xFF);
    const Case cases[] = {{"the sample radio", SampleRadioImage()},
                          {"loose references", testimages::LooseReferencesImage()},
                          {"a blank radio", blank}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        RadioSession session;
        link::SimRadio radio = SampleRadio();
        radio.Mem = c.Image;
        Harness harness(radio, session.Link());
        harness.Script = {Ok()};
        model::Document doc = SampleRadioDocument();
        session.Attach(doc);
        doc.Working.RadioSetting.OptFeature.SqlLevel = 9;  // an edit the read replaces
        ASSERT_TRUE(harness.Run(OpKind::OpReadAll, RadioSession::Facts(doc))->Success);

        // What the plain decode of the same image into the same earlier document gives.
        model::Document expected = doc;
        link::StickyFeatureBits sticky = session.Link().Sticky;
        model::SilentReporter silent;
        link::DecodeImage(harness.Engine.Mem(), expected, sticky, silent,
                          link::ReportedModelBand{radio.Identity.Model, radio.Identity.BandCode});

        session.TakeRead(harness.Engine);
        ASSERT_TRUE(session.FinishRead(doc, silent));
        EXPECT_EQ(model::ToFileImage(doc.Working), model::ToFileImage(expected.Working));
        EXPECT_EQ(model::ToFileImage(doc.Saved), model::ToFileImage(expected.Saved));
        EXPECT_EQ(doc.CurModel, expected.CurModel);
        EXPECT_EQ(doc.Band.FreBandText, expected.Band.FreBandText);
        if (c.Image != blank) {
            // A write of the document gives the radio back what it held.
            link::MemImage back{};
            link::EncodeImage(doc, back);
            EXPECT_TRUE(std::equal(back.begin(), back.begin() + 0x12E0, c.Image.begin()));
        }
    }
}

TEST(RadioSession, ReadOfABlankRadioTakesTheModelAndBandTheRadioReported) {
    RadioSession session;
    link::SimRadio radio = SampleRadio();
    radio.Mem.fill(0xFF);
    radio.Identity.BandCode = 8;  // 136 - 174 MHz
    Harness harness(radio, session.Link());
    harness.Script = {Ok()};
    model::Document doc;
    session.Attach(doc);
    ASSERT_TRUE(harness.Run(OpKind::OpReadAll, RadioSession::Facts(doc))->Success);
    session.TakeRead(harness.Engine);
    model::RecordingReporter reporter;
    ASSERT_TRUE(session.FinishRead(doc, reporter));
    EXPECT_EQ(reporter.Ids(), std::vector<int>{msg::NoValidModelBand});
    EXPECT_EQ(doc.CurModel, "ZT515");
    EXPECT_EQ(doc.Band.FreBandText, "136 - 174 MHz");
}

TEST(RadioSession, WriteSendsTheEncodedDocumentAndInFactoryModeItsTestDataMarked) {
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.Name);
        RadioSession session(RadioSessionSetup{mode.Factory, {}, model::BuiltInVersionTable()});
        link::SimRadio radio = SampleRadio();
        const link::MemImage image = SampleRadioImage();
        radio.Mem.fill(0x11);
        radio.Mem[link::kResetByteAddr] = image[link::kResetByteAddr];  // the radio's reset bit
        Harness harness(radio, session.Link());
        harness.Script = {Ok()};
        model::Document doc = SampleRadioDocument();
        session.Attach(doc);
        doc.WorkingTestData = kDocTestData;
        doc.SavedTestData = kDocTestData;
        // The engine's image holds a former transfer; the write must not send any of it.
        harness.Engine.Mem().fill(0x22);

        session.PrepareWrite(doc, harness.Engine);
        const auto finished = harness.Run(OpKind::OpWriteAll, RadioSession::Facts(doc));
        ASSERT_TRUE(finished && finished->Success);
        session.FinishWrite(doc);

        EXPECT_TRUE(std::equal(image.begin(), image.begin() + 0x12E0, radio.Mem.begin()));
        link::TestDataBytes marked = kDocTestData;
        marked[15] = link::kTestDataWrittenMark;
        EXPECT_EQ(radio.TestData, mode.Factory ? marked : kRadioTestData);
        // The test data as sent are the document's now, for the next save.
        EXPECT_EQ(doc.WorkingTestData, mode.Factory ? marked : kDocTestData);
        EXPECT_EQ(model::IsDocumentModified(doc), mode.Factory);
    }
}

TEST(RadioSession, FactoryModeKeepsTheTestDataInTheCompanionFileWhileASessionLives) {
    testfiles::ScratchDir dir;
    model::SilentReporter silent;
    {
        RadioSession first(RadioSessionSetup{true, {}, model::BuiltInVersionTable()});
        {
            RadioSession second(RadioSessionSetup{true, {}, model::BuiltInVersionTable()});
            RadioSession normal;
        }
        // A document read in factory mode and saved has its test data beside it.
        link::SimRadio radio = SampleRadio();
        Harness harness(radio, first.Link());
        harness.Script = {Ok()};
        model::Document doc = SampleRadioDocument();
        first.Attach(doc);
        ASSERT_TRUE(harness.Run(OpKind::OpReadAll, RadioSession::Facts(doc))->Success);
        first.TakeRead(harness.Engine);
        ASSERT_TRUE(first.FinishRead(doc, silent));
        doc.DocFileName = (dir / "radio.dat").string();
        ASSERT_TRUE(model::SaveDocument(doc, silent));
        EXPECT_EQ(testfiles::ReadBytes(dir / "radio.ted"),
                  std::vector<std::uint8_t>(kRadioTestData.begin(), kRadioTestData.end()));

        // Loading it into another document of the session brings them back.
        model::Document loaded;
        first.Attach(loaded);
        ASSERT_EQ(model::LoadDocument(loaded, dir / "radio.dat", model::VersionEnv{}, silent),
                  model::LoadResult::Loaded);
        EXPECT_EQ(loaded.WorkingTestData, kRadioTestData);
    }
    // With no factory-mode session left, data files have no companion file.
    EXPECT_EQ(model::GetTestDataFile(), nullptr);
}

TEST(RadioSession, InformationReadFillsTheTextFieldsOnly) {
    RadioSession session;
    link::SimRadio radio = SampleRadio();
    const std::string serial = "SN-0042";
    std::copy(serial.begin(), serial.end(), radio.Info.begin() + 0x30);
    Harness harness(radio, session.Link());
    ASSERT_TRUE(harness.Run(OpKind::OpReadInfo)->Success);
    model::LocalInfo info;
    info.InfoModel = "ZT515G";
    info.InfoBand = 8;
    RadioSession::FinishInfoRead(harness.Engine, info);
    EXPECT_EQ(info.SerialNo.Text(), serial);
    EXPECT_EQ(info.InfoModel, "ZT515G");
    EXPECT_EQ(info.InfoBand, 8);
}

}  // namespace
}  // namespace veloran::shell
