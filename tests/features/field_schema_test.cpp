/*
 * Tests the tables that name every setting of the feature screens, and the GetSetting and
 * SetSetting calls built on them. Names must be unique across the option, DTMF, code box and text
 * tables, and each screen control number must map to one field and back. Each control's caption,
 * list and value rule must match its kind, and every value get shows must be taken back by set.
 * FilledDoc builds a document whose lists all have entries, and TextBlockDocs adds a blank and a
 * filled image for the text rows. Every message is rendered through FakeLanguage, so an expected
 * text is an "M<id>" string.
 */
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
    // Splits on whitespace, so repeated words collapse into one entry and an empty DependsOn gives
    // an empty set.
    std::istringstream in{std::string(text)};
    std::set<std::string> words;
    for (std::string word; in >> word;) {
        words.insert(word);
    }
    return words;
}

// Each lookup must return the very row it was built from (pointer equality), and no option name
// may also resolve as a DTMF field, since one name must lead to one table.
TEST(FieldSchema, NamesAreUniqueAcrossEveryNamedSetting) {
    std::set<std::string> names;
    for (const std::string& name : SettingNames()) {
        EXPECT_TRUE(names.insert(name).second) << name;
    }
    for (const auto& def : OptFields()) {
        EXPECT_EQ(FindOptField(def.Name), &def) << def.Name;
        EXPECT_EQ(FindDtmfField(def.Name), nullptr) << def.Name;
    }
    for (const auto& def : DtmfFields()) {
        EXPECT_EQ(FindDtmfField(def.Name), &def) << def.Name;
    }
}

TEST(FieldSchema, EveryNumberOfTheControlMappingIsUsedOnce) {
    // The store ids the screen numbers its controls with: Combo1 0..28 but 7, Check1 0..7 as 29..36
    // but the hidden duplicate 34, the power-on text 40, and Combo1 29 and 30 as 46 and 47.
    std::set<int> expected{40, 46, 47};
    // Adds 0..36 without 7 and 34 to the three ids already listed, giving the full set the mapping
    // must cover.
    for (int id = 0; id <= 36; ++id) {
        if (id != 7 && id != 34) {
            expected.insert(id);
        }
    }
    std::set<int> ids;
    std::set<OptField> fields;
    // Save ids and fields must each appear once, and every reverse lookup must return the same
    // row. A list's save id follows from its Combo1 index: up to 28 it is kept, above it 17 is
    // added (29 gives 46, 30 gives 47). A check adds 29 (0 gives 29, 7 gives 36); any other kind
    // must be the power-on text.
    for (const OptControlNumber& number : OptControlNumbers()) {
        SCOPED_TRACE(OptFieldOf(number.Field).Name);
        EXPECT_TRUE(ids.insert(number.SaveId).second) << number.SaveId;
        EXPECT_TRUE(fields.insert(number.Field).second);
        EXPECT_EQ(OptFieldOfSaveId(number.SaveId), &OptFieldOf(number.Field));
        EXPECT_EQ(SaveIdOf(number.Field), number.SaveId);
        const ControlKind kind = OptFieldOf(number.Field).Control;
        if (kind == ControlKind::List) {
            EXPECT_EQ(OptFieldOfCombo(number.Index), &OptFieldOf(number.Field));
            EXPECT_EQ(number.SaveId, number.Index <= 28 ? number.Index : number.Index + 17);
        } else if (kind == ControlKind::Check) {
            EXPECT_EQ(OptFieldOfCheck(number.Index), &OptFieldOf(number.Field));
            EXPECT_EQ(number.SaveId, number.Index + 29);
        } else {
            EXPECT_EQ(number.SaveId, kSavePowerOnText);
        }
    }
    EXPECT_EQ(ids, expected);
    // Combo1 7 and Check1 5 (which would be save id 34) are the gaps in the mapping, so both
    // lookups give null.
    EXPECT_EQ(OptFieldOfCombo(7), nullptr);
    EXPECT_EQ(OptFieldOfCheck(5), nullptr);
    // A field without a control has no number (a field of our own may have none either).
    for (const auto& def : OptFields()) {
        if (def.Control == ControlKind::None) {
            // A negative save id is how SaveIdOf answers that a field has no number.
            EXPECT_LT(SaveIdOf(def.Field), 0) << def.Name;
        }
    }
}

TEST(FieldSchema, EveryFieldWithAControlHasItsCaptionAndAListWhereItNeedsOne) {
    // A field without a control must not be offered at all. Any other needs a caption id and has a
    // list exactly when it is a list control, whether from fixed entries or from a non-fixed
    // source. Its value rule is Check or Text exactly when its control is.
    auto check = [](const auto& def) {
        SCOPED_TRACE(std::string(def.Name));
        if (def.Control == ControlKind::None) {
            EXPECT_FALSE(def.Offered());
            return;
        }
        EXPECT_NE(def.ShownLabelId(), 0);
        const bool hasList = def.List.Count() > 0 || def.Source != ListSource::Fixed;
        EXPECT_EQ(hasList, def.Control == ControlKind::List);
        EXPECT_EQ(def.Rule == ValueRule::Check, def.Control == ControlKind::Check);
        EXPECT_EQ(def.Rule == ValueRule::Text, def.Control == ControlKind::Text);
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
    // Channel 7 is made to skip scans, FM memories 2 and 6 are put in use, and the current FM
    // memory points at 6, so lists of scanned channels and used memories are not empty.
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
    // Each field is tried under both models, on a fresh FilledDoc each time, so values set for one
    // field do not carry over to the next.
    for (const std::string curModel : {"ZT515", "ZT515G"}) {
        for (const std::string& name : SettingNames()) {
            const auto* opt = FindOptField(name);
            const auto* dtmf = FindDtmfField(name);
            if (opt == nullptr && dtmf == nullptr) {
                continue;  // the code boxes, lines and FM memories are texts of their own
            }
            SCOPED_TRACE(curModel + " " + name);
            const ControlKind kind = opt != nullptr ? opt->Control : dtmf->Control;
            const std::set<std::string> declared =
                Words(opt != nullptr ? opt->DependsOn : dtmf->DependsOn);
            model::Document doc = FilledDoc(curModel);
            // These three fields depend on another setting; the controlling field is first set to
            // the entry named by its FakeLanguage text, so the field under test is not refused for
            // it.
            if (name == "DisplayModeOption") {
                ASSERT_EQ(SetSetting(doc, "ChDisplayMode", FakeLanguage(msg::OptChannelNumber),
                                     FakeLanguage)
                              .Status,
                          SettingStatus::Ok);
            }
            if (name == "MidCode") {
                ASSERT_EQ(
                    SetSetting(doc, "DtmfSignal", FakeLanguage(msg::DtmfThreeDigitId), FakeLanguage)
                        .Status,
                    SettingStatus::Ok);
            }
            if (name == "AutoAnswer") {
                ASSERT_EQ(SetSetting(doc, "CallAlert", FakeLanguage(msg::DtmfCallAutoAnswer),
                                     FakeLanguage)
                              .Status,
                          SettingStatus::Ok);
            }
            // A text field takes free text; "AB12" must be stored and shown back unchanged.
            if (kind == ControlKind::Text) {
                ASSERT_EQ(SetSetting(doc, name, "AB12", FakeLanguage).Status, SettingStatus::Ok);
                EXPECT_EQ(GetSetting(doc, name, FakeLanguage).Value, "AB12");
                continue;
            }
            // "\x01" is no list entry or check value, so a field the user may change answers
            // ValueRefused with its accepted values; any other answer must be Locked or
            // NotOffered.
            const SettingResult refused = SetSetting(doc, name, "\x01", FakeLanguage);
            if (refused.Status != SettingStatus::ValueRefused) {
                const bool hidden = opt != nullptr ? !opt->Offered() : !dtmf->Offered();
                ASSERT_TRUE(refused.Status == SettingStatus::Locked ||
                            refused.Status == SettingStatus::NotOffered);
                // Only a hidden field may be refused without naming a cause; otherwise the cause
                // must be one of the words of the row's DependsOn.
                if (!(hidden && refused.DependsOn.empty())) {
                    EXPECT_EQ(declared.count(refused.DependsOn), 1U) << refused.DependsOn;
                }
                continue;
            }
            ASSERT_FALSE(refused.Accepted.empty());
            // Each accepted value is set on the document as the previous one left it, and get must
            // show it exactly as listed.
            for (const std::string& value : refused.Accepted) {
                SCOPED_TRACE(value);
                ASSERT_EQ(SetSetting(doc, name, value, FakeLanguage).Status, SettingStatus::Ok);
                EXPECT_EQ(GetSetting(doc, name, FakeLanguage).Value, value);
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
    // Option, DTMF and code box names are collected first, so each text row's name must be new
    // across all of them.
    std::set<std::string> names;
    for (const auto& def : OptFields()) {
        names.emplace(def.Name);
    }
    for (const auto& def : DtmfFields()) {
        names.emplace(def.Name);
    }
    for (int box = 0; box < kDtmfCodeBoxes; ++box) {
        names.emplace(DtmfCodeOf(box).Name);
    }
    const std::vector<std::string> settings = SettingNames();
    for (const TextFieldDef& def : AllTextFields()) {
        SCOPED_TRACE(def.Name);
        // Each row must resolve by name and by block and index, be in SettingNames exactly when it
        // is a setting, and have a key set only for a text box. It also needs a positive length
        // and a caption.
        EXPECT_TRUE(names.emplace(def.Name).second);
        EXPECT_EQ(FindTextField(def.Name), &def);
        EXPECT_EQ(TextFieldOf(def.Block, def.Index), &def);
        EXPECT_EQ(std::count(settings.begin(), settings.end(), def.Name), def.Setting ? 1 : 0);
        EXPECT_EQ(IsTextSetting(def.Name), def.Setting);
        EXPECT_EQ(def.Keys.has_value(), def.Kind == BoxKind::Text);
        EXPECT_GT(def.MaxLength, 0);
        EXPECT_FALSE(TextFieldCaption(def, FakeLanguage).empty());
        // Only the image's boxes are settings; the test data is not part of the image.
        EXPECT_EQ(def.Setting, def.Block != TextBlock::TestData);
    }
    // The blocks' boxes, in the order of their screens.
    struct Block {
        TextBlock Block;
        std::size_t Rows;
        int First;
        const char* FirstName;
        std::string FirstCaption;
    };
    const Block blocks[] = {
        {TextBlock::Message, model::kEmbMsgLines, 0, "EmbMsgLine0", FakeLanguage(msg::EmgLine1)},
        {TextBlock::FmMemory, model::kFmMemories, 1, "RadioFre1",
         FakeLanguage(msg::FmNumberHeading) + " 1"},
        {TextBlock::TestData, kTestDataBoxes, 0, "TestData0", "Freq"}};
    // For each block: the row count, the first row's index, name and caption, and a strictly
    // rising Place.Order, which keeps the boxes in screen order.
    for (const Block& block : blocks) {
        const auto rows = TextFields(block.Block);
        ASSERT_EQ(rows.size(), block.Rows);
        EXPECT_EQ(rows.front().Index, block.First);
        EXPECT_EQ(rows.front().Name, block.FirstName);
        EXPECT_EQ(TextFieldCaption(rows.front(), FakeLanguage), block.FirstCaption);
        for (std::size_t i = 1; i < rows.size(); ++i) {
            EXPECT_LT(rows[i - 1].Place.Order, rows[i].Place.Order);
        }
    }
    // FM memories are numbered from 1 and the message block ends before index 4, so both lookups
    // fall outside their rows.
    EXPECT_EQ(TextFieldOf(TextBlock::FmMemory, 0), nullptr);
    EXPECT_EQ(TextFieldOf(TextBlock::Message, 4), nullptr);
    // Test data rows are not settings, so GetSetting does not know the name even on an empty
    // document.
    EXPECT_EQ(GetSetting(model::Document{}, "TestData0", FakeLanguage).Status,
              SettingStatus::UnknownName);
    // The FM grid has two columns: the memory number, which cannot be edited, and the frequency.
    ASSERT_EQ(FmColumns().size(), 2u);
    EXPECT_EQ(FmColumns()[0].HeadingId, msg::FmNumberHeading);
    EXPECT_FALSE(FmColumns()[0].Editable);
    EXPECT_EQ(FmColumns()[1].HeadingId, msg::FmFrequencyHeading);
}

TEST(FieldSchema, EveryTextSettingIsGotAsTheImageHoldsItAndRoundTripsThroughSet) {
    // Runs every setting text row against both the blank and the filled image.
    for (auto& [what, doc] : TextBlockDocs()) {
        for (const TextFieldDef& def : AllTextFields()) {
            if (!def.Setting) {
                continue;
            }
            SCOPED_TRACE(what + " " + std::string(def.Name));
            const model::RadioData before = doc.Working;
            // The image is copied before the call so a change made by get alone would show.
            const SettingResult got = GetSetting(doc, def.Name, FakeLanguage);
            ASSERT_EQ(got.Status, SettingStatus::Ok);
            EXPECT_TRUE(doc.Working == before);  // get only looks
            const auto stored = StoredFieldText(def, doc.Working);
            // A message line is shown as stored; an FM memory is shown empty exactly when no text
            // is stored for it.
            if (def.Block == TextBlock::Message) {
                EXPECT_EQ(got.Value, stored.value());
            } else {
                EXPECT_EQ(got.Value.empty(), !stored.has_value());
            }
            // What get shows, where its box would take it, set takes back; a typed value is stored
            // and shown as the screen shows it.
            model::Document copy = doc;
            // A shown value the box itself would refuse, by its keys or length, is not set back;
            // the typed checks below still run.
            if (AcceptFeatureText(got.Value, def.MaxLength, *def.Keys)) {
                ASSERT_EQ(SetSetting(copy, def.Name, got.Value, FakeLanguage).Status,
                          SettingStatus::Ok);
                EXPECT_EQ(GetSetting(copy, def.Name, FakeLanguage).Value, got.Value);
            }
            // An FM memory is stored through the screen's steps, so "100.1" comes back as
            // "100.10000"; a message line comes back as typed.
            const std::string typed = def.Block == TextBlock::Message ? "Hi ~there" : "100.1";
            ASSERT_EQ(SetSetting(copy, def.Name, typed, FakeLanguage).Status, SettingStatus::Ok);
            EXPECT_EQ(GetSetting(copy, def.Name, FakeLanguage).Value,
                      def.Block == TextBlock::Message ? typed : "100.10000");
            // A value longer than the box is refused, naming the box's length; nothing changes.
            const model::RadioData kept = copy.Working;
            // One character past MaxLength must be refused, the result must report the box's
            // length and keys, and the image must stay as it was.
            const SettingResult refused = SetSetting(
                copy, def.Name, std::string(static_cast<std::size_t>(def.MaxLength) + 1, '1'),
                FakeLanguage);
            EXPECT_EQ(refused.Status, SettingStatus::ValueRefused);
            EXPECT_EQ(refused.MaxLength, def.MaxLength);
            EXPECT_EQ(refused.Keys, def.Keys);
            EXPECT_TRUE(copy.Working == kept);
        }
    }
}

TEST(FieldSchema, TheTextRowsLimitsAreWhatTheirBoxesKeep) {
    struct Case {
        TextBlock Block;
        std::string Typed;
        std::string Kept;
    };
    // A value beyond a limit is kept at the limit; a number box keeps no leading zero.
    const Case cases[] = {
        {TextBlock::FmMemory, "200", "108.00000"},   {TextBlock::FmMemory, "1", "076.00000"},
        {TextBlock::FmMemory, "99.98", "100.00000"}, {TextBlock::TestData, "999", "255"},
        {TextBlock::TestData, "007", "7"},           {TextBlock::TestData, "", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed);
        const TextFieldDef& def = TextFields(c.Block).front();
        if (c.Block == TextBlock::FmMemory) {
            EXPECT_EQ(CheckRadioFre(c.Typed), c.Kept);
            // The row's own High and Low must map to the same limits CheckRadioFre clamps to.
            EXPECT_EQ(CheckRadioFre(std::to_string(def.High)), "108.00000");
            EXPECT_EQ(CheckRadioFre(std::to_string(def.Low)), "076.00000");
        } else {
            // A fresh presenter over default bytes for each case, so earlier cases leave nothing
            // behind.
            TestDataPresenter presenter(link::TestDataBytes{});
            presenter.SetBoxText(def.Index, c.Typed);
            EXPECT_EQ(presenter.BoxText(def.Index), c.Kept);
            // One above High normalises down to High, and Low is kept as it is.
            EXPECT_EQ(link::NormaliseTestDataEntry(std::to_string(def.High + 1)), def.High);
            EXPECT_EQ(link::NormaliseTestDataEntry(std::to_string(def.Low)), def.Low);
        }
    }
}

}  // namespace
}  // namespace veloran::features
