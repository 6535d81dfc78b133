#include "features/field_schema.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "codec/message_ids.h"
#include "feature_test_support.h"
#include "features/named_settings.h"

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

}  // namespace
}  // namespace veloran::features
