#include "features/field_schema.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "codec/message_ids.h"
#include "feature_test_support.h"
#include "features/dtmf_presenter.h"
#include "features/named_settings.h"
#include "features/test_data_presenter.h"

namespace veloran::features {
namespace {

using testing::FakeLanguage;
using testing::Opt;
using testing::UseFm;

/// The words of a row's dependsOn.
std::set<std::string> Words(std::string_view text) {
    std::istringstream in{std::string(text)};
    std::set<std::string> words;
    for (std::string word; in >> word;) {
        words.insert(word);
    }
    return words;
}

TEST(FieldSchema, NamesAreUniqueAcrossEveryNamedSetting) {
    std::set<std::string> names;
    for (const std::string& name : SettingNames()) {
        EXPECT_TRUE(names.insert(name).second) << name;
    }
    for (const auto& def : OptFields()) {
        EXPECT_EQ(FindOptField(def.name), &def) << def.name;
        EXPECT_EQ(FindDtmfField(def.name), nullptr) << def.name;
    }
    for (const auto& def : DtmfFields()) {
        EXPECT_EQ(FindDtmfField(def.name), &def) << def.name;
    }
}

TEST(FieldSchema, EveryNumberOfTheControlMappingIsUsedOnce) {
    // The store ids the screen numbers its controls with: Combo1 0..28 but 7, Check1 0..7 as 29..36
    // but the hidden duplicate 34, the power-on text 40, and Combo1 29 and 30 as 46 and 47.
    std::set<int> expected{40, 46, 47};
    for (int id = 0; id <= 36; ++id) {
        if (id != 7 && id != 34) {
            expected.insert(id);
        }
    }
    std::set<int> ids;
    std::set<OptField> fields;
    for (const OptControlNumber& number : OptControlNumbers()) {
        SCOPED_TRACE(OptFieldOf(number.field).name);
        EXPECT_TRUE(ids.insert(number.saveId).second) << number.saveId;
        EXPECT_TRUE(fields.insert(number.field).second);
        EXPECT_EQ(OptFieldOfSaveId(number.saveId), &OptFieldOf(number.field));
        EXPECT_EQ(SaveIdOf(number.field), number.saveId);
        const ControlKind kind = OptFieldOf(number.field).control;
        if (kind == ControlKind::List) {
            EXPECT_EQ(OptFieldOfCombo(number.index), &OptFieldOf(number.field));
            EXPECT_EQ(number.saveId, number.index <= 28 ? number.index : number.index + 17);
        } else if (kind == ControlKind::Check) {
            EXPECT_EQ(OptFieldOfCheck(number.index), &OptFieldOf(number.field));
            EXPECT_EQ(number.saveId, number.index + 29);
        } else {
            EXPECT_EQ(number.saveId, kSavePowerOnText);
        }
    }
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(OptFieldOfCombo(7), nullptr);
    EXPECT_EQ(OptFieldOfCheck(5), nullptr);
    // A field without a control has no number (a field of our own may have none either).
    for (const auto& def : OptFields()) {
        if (def.control == ControlKind::None) {
            EXPECT_LT(SaveIdOf(def.field), 0) << def.name;
        }
    }
}

TEST(FieldSchema, EveryFieldWithAControlHasItsCaptionAndAListWhereItNeedsOne) {
    auto check = [](const auto& def) {
        SCOPED_TRACE(std::string(def.name));
        if (def.control == ControlKind::None) {
            EXPECT_FALSE(def.Offered());
            return;
        }
        EXPECT_NE(def.ScreenLabelId(), 0);
        const bool hasList = def.list.Count() > 0 || def.source != ListSource::Fixed;
        EXPECT_EQ(hasList, def.control == ControlKind::List);
        EXPECT_EQ(def.rule == ValueRule::Check, def.control == ControlKind::Check);
        EXPECT_EQ(def.rule == ValueRule::Text, def.control == ControlKind::Text);
    };
    for (const auto& def : OptFields()) {
        check(def);
    }
    for (const auto& def : DtmfFields()) {
        check(def);
    }
}

/// A document with channels (7 skipped in scans) and FM memories, so that every list has entries.
model::Document FilledDoc(const std::string& curModel) {
    model::Document doc;
    doc.CurModel = curModel;
    doc.Working = channels::testing::MakeData(doc.Band, {1, 3, 7});
    doc.Working.ChList[static_cast<std::size_t>(model::FindChannel(doc.Working, 7))].ScanSkip = 1;
    UseFm(doc.Working, 2);
    UseFm(doc.Working, 6, "10000000");
    Opt(doc.Working).RadioCurCh = 6;
    return doc;
}

/// Every value that get shows is taken back by set and shown again, for every field the
/// document's state lets the user change. A field refused as locked or not offered names what
/// decides it, and that is one of the things its row says it depends on.
TEST(FieldSchema, EveryFieldRoundTripsThroughGetAndSet) {
    for (const std::string curModel : {"ZT515", "ZT515G"}) {
        for (const std::string& name : SettingNames()) {
            const auto* opt = FindOptField(name);
            const auto* dtmf = FindDtmfField(name);
            if (opt == nullptr && dtmf == nullptr) {
                continue;  // the code boxes, lines and FM memories are texts of their own
            }
            SCOPED_TRACE(curModel + " " + name);
            const ControlKind kind = opt != nullptr ? opt->control : dtmf->control;
            const std::set<std::string> declared =
                Words(opt != nullptr ? opt->dependsOn : dtmf->dependsOn);
            model::Document doc = FilledDoc(curModel);
            if (name == "DisplayModeOption") {
                ASSERT_EQ(SetSetting(doc, "ChDisplayMode", FakeLanguage(msg::OptChannelNumber),
                                     FakeLanguage)
                              .status,
                          SettingStatus::Ok);
            }
            if (name == "MidCode") {
                ASSERT_EQ(
                    SetSetting(doc, "DtmfSignal", FakeLanguage(msg::DtmfThreeDigitId), FakeLanguage)
                        .status,
                    SettingStatus::Ok);
            }
            if (name == "AutoAnswer") {
                ASSERT_EQ(SetSetting(doc, "CallAlert", FakeLanguage(msg::DtmfCallAutoAnswer),
                                     FakeLanguage)
                              .status,
                          SettingStatus::Ok);
            }
            if (kind == ControlKind::Text) {
                ASSERT_EQ(SetSetting(doc, name, "AB12", FakeLanguage).status, SettingStatus::Ok);
                EXPECT_EQ(GetSetting(doc, name, FakeLanguage).value, "AB12");
                continue;
            }
            const SettingResult refused = SetSetting(doc, name, "\x01", FakeLanguage);
            if (refused.status != SettingStatus::ValueRefused) {
                const bool hidden = opt != nullptr ? !opt->Offered() : !dtmf->Offered();
                ASSERT_TRUE(refused.status == SettingStatus::Locked ||
                            refused.status == SettingStatus::NotOffered);
                if (!(hidden && refused.dependsOn.empty())) {
                    EXPECT_EQ(declared.count(refused.dependsOn), 1U) << refused.dependsOn;
                }
                continue;
            }
            ASSERT_FALSE(refused.accepted.empty());
            for (const std::string& value : refused.accepted) {
                SCOPED_TRACE(value);
                ASSERT_EQ(SetSetting(doc, name, value, FakeLanguage).status, SettingStatus::Ok);
                EXPECT_EQ(GetSetting(doc, name, FakeLanguage).value, value);
            }
        }
    }
}

// ---- the text blocks: the embedded message, the FM memories, the test data ---------------------

/// A blank radio's image, and one whose lines and memories hold bytes above 0x7F.
std::vector<std::pair<std::string, model::Document>> TextBlockDocs() {
    model::Document blank;
    model::Document filled = FilledDoc("ZT515");
    auto& lines = filled.Working.RadioSetting.EmbMsg.EmbMsgLine;
    lines[0].Set("\xC4\xE3\xBA\xC3 ok");
    lines[1].SetWithNul("A~ ");
    lines[3].Set("0123456789ABCDEF");
    UseFm(filled.Working, 9, std::string("\xC4") + "1");
    return {{"blank", blank}, {"filled", filled}};
}

TEST(FieldSchema, EveryTextRowIsNamedOnceAndGetTakesTheImageRowsAlone) {
    std::set<std::string> names;
    for (const auto& def : OptFields()) {
        names.emplace(def.name);
    }
    for (const auto& def : DtmfFields()) {
        names.emplace(def.name);
    }
    for (int box = 0; box < kDtmfCodeBoxes; ++box) {
        names.emplace(DtmfCodeOf(box).name);
    }
    const std::vector<std::string> settings = SettingNames();
    for (const TextFieldDef& def : AllTextFields()) {
        SCOPED_TRACE(def.name);
        EXPECT_TRUE(names.emplace(def.name).second);
        EXPECT_EQ(FindTextField(def.name), &def);
        EXPECT_EQ(TextFieldOf(def.block, def.index), &def);
        EXPECT_EQ(std::count(settings.begin(), settings.end(), def.name), def.setting ? 1 : 0);
        EXPECT_EQ(IsTextSetting(def.name), def.setting);
        EXPECT_EQ(def.keys.has_value(), def.kind == BoxKind::Text);
        EXPECT_GT(def.maxLength, 0);
        EXPECT_FALSE(TextFieldCaption(def, FakeLanguage).empty());
        // Only the image's boxes are settings; the test data is not part of the image.
        EXPECT_EQ(def.setting, def.block != TextBlock::TestData);
    }
    // The blocks' boxes, in the order of their screens.
    struct Block {
        TextBlock block;
        std::size_t rows;
        int first;
        const char* firstName;
        std::string firstCaption;
    };
    const Block blocks[] = {
        {TextBlock::Message, model::kEmbMsgLines, 0, "EmbMsgLine0", FakeLanguage(msg::EmgLine1)},
        {TextBlock::FmMemory, model::kFmMemories, 1, "RadioFre1",
         FakeLanguage(msg::FmNumberHeading) + " 1"},
        {TextBlock::TestData, kTestDataBoxes, 0, "TestData0", "Freq"}};
    for (const Block& block : blocks) {
        const auto rows = TextFields(block.block);
        ASSERT_EQ(rows.size(), block.rows);
        EXPECT_EQ(rows.front().index, block.first);
        EXPECT_EQ(rows.front().name, block.firstName);
        EXPECT_EQ(TextFieldCaption(rows.front(), FakeLanguage), block.firstCaption);
        for (std::size_t i = 1; i < rows.size(); ++i) {
            EXPECT_LT(rows[i - 1].place.order, rows[i].place.order);
        }
    }
    EXPECT_EQ(TextFieldOf(TextBlock::FmMemory, 0), nullptr);
    EXPECT_EQ(TextFieldOf(TextBlock::Message, 4), nullptr);
    EXPECT_EQ(GetSetting(model::Document{}, "TestData0", FakeLanguage).status,
              SettingStatus::UnknownName);
    ASSERT_EQ(FmColumns().size(), 2u);
    EXPECT_EQ(FmColumns()[0].headingId, msg::FmNumberHeading);
    EXPECT_FALSE(FmColumns()[0].editable);
    EXPECT_EQ(FmColumns()[1].headingId, msg::FmFrequencyHeading);
}

TEST(FieldSchema, EveryTextSettingIsGotAsTheImageHoldsItAndRoundTripsThroughSet) {
    for (auto& [what, doc] : TextBlockDocs()) {
        for (const TextFieldDef& def : AllTextFields()) {
            if (!def.setting) {
                continue;
            }
            SCOPED_TRACE(what + " " + std::string(def.name));
            const model::RadioData before = doc.Working;
            const SettingResult got = GetSetting(doc, def.name, FakeLanguage);
            ASSERT_EQ(got.status, SettingStatus::Ok);
            EXPECT_TRUE(doc.Working == before);  // get only looks
            const auto stored = StoredFieldText(def, doc.Working);
            if (def.block == TextBlock::Message) {
                EXPECT_EQ(got.value, stored.value());
            } else {
                EXPECT_EQ(got.value.empty(), !stored.has_value());
            }
            // What get shows, where its box would take it, set takes back; a typed value is stored
            // and shown as the screen shows it.
            model::Document copy = doc;
            if (AcceptFeatureText(got.value, def.maxLength, *def.keys)) {
                ASSERT_EQ(SetSetting(copy, def.name, got.value, FakeLanguage).status,
                          SettingStatus::Ok);
                EXPECT_EQ(GetSetting(copy, def.name, FakeLanguage).value, got.value);
            }
            const std::string typed = def.block == TextBlock::Message ? "Hi ~there" : "100.1";
            ASSERT_EQ(SetSetting(copy, def.name, typed, FakeLanguage).status, SettingStatus::Ok);
            EXPECT_EQ(GetSetting(copy, def.name, FakeLanguage).value,
                      def.block == TextBlock::Message ? typed : "100.10000");
            // A value longer than the box is refused, naming the box's length; nothing changes.
            const model::RadioData kept = copy.Working;
            const SettingResult refused = SetSetting(
                copy, def.name, std::string(static_cast<std::size_t>(def.maxLength) + 1, '1'),
                FakeLanguage);
            EXPECT_EQ(refused.status, SettingStatus::ValueRefused);
            EXPECT_EQ(refused.maxLength, def.maxLength);
            EXPECT_EQ(refused.keys, def.keys);
            EXPECT_TRUE(copy.Working == kept);
        }
    }
}

TEST(FieldSchema, TheTextRowsLimitsAreWhatTheirBoxesKeep) {
    struct Case {
        TextBlock block;
        std::string typed;
        std::string kept;
    };
    // A value beyond a limit is kept at the limit; a number box keeps no leading zero.
    const Case cases[] = {
        {TextBlock::FmMemory, "200", "108.00000"},   {TextBlock::FmMemory, "1", "076.00000"},
        {TextBlock::FmMemory, "99.98", "100.00000"}, {TextBlock::TestData, "999", "255"},
        {TextBlock::TestData, "007", "7"},           {TextBlock::TestData, "", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const TextFieldDef& def = TextFields(c.block).front();
        if (c.block == TextBlock::FmMemory) {
            EXPECT_EQ(CheckRadioFre(c.typed), c.kept);
            EXPECT_EQ(CheckRadioFre(std::to_string(def.high)), "108.00000");
            EXPECT_EQ(CheckRadioFre(std::to_string(def.low)), "076.00000");
        } else {
            TestDataPresenter presenter(link::TestDataBytes{});
            presenter.SetBoxText(def.index, c.typed);
            EXPECT_EQ(presenter.BoxText(def.index), c.kept);
            EXPECT_EQ(link::NormaliseTestDataEntry(std::to_string(def.high + 1)), def.high);
            EXPECT_EQ(link::NormaliseTestDataEntry(std::to_string(def.low)), def.low);
        }
    }
}

}  // namespace
}  // namespace veloran::features
