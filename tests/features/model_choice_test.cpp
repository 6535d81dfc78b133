/*
 * Tests the model and band choice lists and ApplyModelChoice. ModelChoices lists the models in
 * dialog order, BandChoices lists the bands for each model, and InitialModelChoice picks the
 * entries a dialog opens on, falling back to entry 0. ApplyModelChoice answers Unchanged for the
 * current choice and Invalid for one outside the lists, asking nothing in either case. Otherwise
 * it asks an OkCancel warning; on Ok it calls CloseOtherWindows, then LoadNewDoc, and stores the
 * model, band code and limits, and on Cancel it keeps the document.
 */
#include "features/model_choice.h"

#include "codec/message_ids.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veloran::features {
namespace {

TEST(ModelChoiceLists, ModelsAndBandsInDialogOrder) {
    EXPECT_EQ(ModelChoices()[0], "ZT515");
    EXPECT_EQ(ModelChoices()[1], "ZT515G");
    for (std::string_view modelName : ModelChoices()) {
        SCOPED_TRACE(std::string(modelName));
        const auto& bands = BandChoices(modelName);
        EXPECT_EQ(bands.front(), "400 - 470 MHz");
        EXPECT_EQ(bands[8], "136 - 174 MHz");
        EXPECT_EQ(bands.back(), "66 - 88 MHz");
    }
}

TEST(ModelChoiceLists, OpensOnTheDocumentsModelAndBandOrOnTheFirstEntries) {
    struct Case {
        const char* Name;
        const char* CurModel;
        const char* Band;
        int Model;
        int BandEntry;
    };
    // An unknown model falls back to entry 0, but the band is still found in that model's list
    // (450 - 520 MHz is entry 16). An unknown band falls back to entry 0.
    const Case cases[] = {
        {"both listed", "ZT515G", "136 - 174 MHz", 1, 8},
        {"last band", "ZT515", "66 - 88 MHz", 0, 17},
        {"unknown model", "XYZ", "450 - 520 MHz", 0, 16},
        {"unknown band", "ZT515G", "1 - 2 MHz", 1, 0},
        {"empty", "", "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ModelChoiceEntries entries = InitialModelChoice(c.CurModel, c.Band);
        EXPECT_EQ(entries.Model, c.Model);
        EXPECT_EQ(entries.Band, c.BandEntry);
    }
}

/// A document of ZT515, 400 - 470 MHz, and a record of the hooks called.
class ModelChoiceTest : public ::testing::Test {
  protected:
    // StoreModelInfo writes the model and band into Working, and InfoBand is copied from it so the
    // tests can check both follow a change.
    void SetUp() override {
        doc.CurModel = "ZT515";
        doc.Band = codec::MakeBandState("400 - 470 MHz");
        model::StoreModelInfo(doc);
        doc.LocalInfo.InfoBand = doc.Working.ModelInfo.ModelBand;
        // Each hook records its name, so the tests can check the order of the calls.
        hooks.CloseOtherWindows = [this] {
            calls.push_back("close");
            // The windows close before anything changes.
            EXPECT_EQ(doc.CurModel, "ZT515");
        };
        hooks.LoadNewDoc = [this] {
            calls.push_back("new");
            // The new document is built for the stored model and band.
            EXPECT_EQ(doc.Working.ModelInfo.ModelBand, model::BandCodeOf(doc.Band.FreBandText));
        };
    }

    model::Document doc;
    model::RecordingReporter reporter;
    ModelChoiceHooks hooks;
    std::vector<std::string> calls;
};

TEST_F(ModelChoiceTest, UnchangedChoiceAsksNothingAndKeepsTheDocument) {
    const model::Document before = doc;
    EXPECT_EQ(ApplyModelChoice(doc, "ZT515", "400 - 470 MHz", reporter, hooks),
              ModelChoiceResult::Unchanged);
    EXPECT_TRUE(reporter.Shown.empty());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(doc.Working, before.Working);
}

TEST_F(ModelChoiceTest, BandChangeAnsweredOkStoresTheBandCodeAndLimits) {
    struct Case {
        const char* Name;
        const char* Model;
        const char* Band;
        std::int16_t Code;
        double Low;
        double High;
    };
    // The stored code is not the entry's position: 66 - 88 MHz is entry 17 but stores code 40.
    const Case cases[] = {
        {"band only", "ZT515", "136 - 174 MHz", 8, 136, 174},
        {"last entry stores its code, not its position", "ZT515", "66 - 88 MHz", 40, 66, 88},
        {"model only", "ZT515G", "400 - 470 MHz", 0, 400, 470},
        {"both", "ZT515G", "450 - 520 MHz", 32, 450, 520},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // TEST_F runs SetUp once before the body, so it is run again for each case to start from
        // the same document.
        SetUp();
        calls.clear();
        reporter = model::RecordingReporter{};
        reporter.Answers = {model::Answer::Ok};
        EXPECT_EQ(ApplyModelChoice(doc, c.Model, c.Band, reporter, hooks),
                  ModelChoiceResult::Changed);
        ASSERT_EQ(reporter.Shown.size(), 1u);
        const model::Message& asked = reporter.Shown[0];
        EXPECT_EQ(asked.FirstId(), msg::ModelChangeQuestion);
        EXPECT_EQ(asked.TitleId, msg::TitleWarning);
        EXPECT_EQ(asked.Icon, model::Icon::Warning);
        EXPECT_EQ(asked.Buttons, model::Buttons::OkCancel);
        EXPECT_EQ(calls, (std::vector<std::string>{"close", "new"}));
        EXPECT_EQ(doc.CurModel, c.Model);
        EXPECT_EQ(doc.Band.FreBandText, c.Band);
        EXPECT_EQ(doc.Working.ModelInfo.ModelName.Text(), c.Model);
        EXPECT_EQ(doc.Working.ModelInfo.ModelBand, c.Code);
        EXPECT_EQ(doc.LocalInfo.InfoBand, c.Code);
        EXPECT_DOUBLE_EQ(doc.Band.FreLowLimit, c.Low);
        EXPECT_DOUBLE_EQ(doc.Band.FreHighLimit, c.High);
    }
}

TEST_F(ModelChoiceTest, CancelKeepsEverything) {
    const model::Document before = doc;
    reporter.Answers = {model::Answer::Cancel};
    EXPECT_EQ(ApplyModelChoice(doc, "ZT515", "136 - 174 MHz", reporter, hooks),
              ModelChoiceResult::Cancelled);
    EXPECT_EQ(reporter.Ids(), std::vector<int>{msg::ModelChangeQuestion});
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(doc.CurModel, before.CurModel);
    EXPECT_EQ(doc.Band.FreBandText, before.Band.FreBandText);
    EXPECT_DOUBLE_EQ(doc.Band.FreHighLimit, 470);
    EXPECT_EQ(doc.Working, before.Working);
    EXPECT_EQ(doc.LocalInfo.InfoBand, before.LocalInfo.InfoBand);
}

// A choice outside the lists is refused before any question, so nothing is shown even with Ok
// queued.
TEST_F(ModelChoiceTest, ChoiceOutsideTheListsChangesNothing) {
    reporter.Answers = {model::Answer::Ok};
    EXPECT_EQ(ApplyModelChoice(doc, "ZT999", "136 - 174 MHz", reporter, hooks),
              ModelChoiceResult::Invalid);
    EXPECT_EQ(ApplyModelChoice(doc, "ZT515", "1 - 2 MHz", reporter, hooks),
              ModelChoiceResult::Invalid);
    EXPECT_TRUE(reporter.Shown.empty());
    EXPECT_EQ(doc.Band.FreBandText, "400 - 470 MHz");
}

TEST_F(ModelChoiceTest, WorksWithoutHooks) {
    reporter.Answers = {model::Answer::Ok};
    // Empty hooks are not called, yet the change is still stored.
    EXPECT_EQ(ApplyModelChoice(doc, "ZT515G", "136 - 150 MHz", reporter, ModelChoiceHooks{}),
              ModelChoiceResult::Changed);
    EXPECT_EQ(doc.CurModel, "ZT515G");
    EXPECT_DOUBLE_EQ(doc.Band.FreHighLimit, 150);
}

}  // namespace
}  // namespace veloran::features
