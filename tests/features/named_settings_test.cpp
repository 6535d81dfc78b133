/*
 * Tests setting and reading options by name through SetSetting, GetSetting and SettingNames on a
 * Document, with FakeLanguage turning message entries into fixed strings. Each test starts from
 * MakeDoc and compares the whole Working image before and after. A set must therefore store
 * exactly what the options screen would store for that choice, plus the fields that choice drives,
 * and no store-back from an opening. Refusals are checked for their status and detail: the
 * accepted values, the text limits and first bad position, or the field a lock depends on. Get
 * must show values as the screen shows them without writing anything.
 */
#include "features/named_settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "feature_test_support.h"

namespace veloran::features {
namespace {

using testing::DtmfOf;
using testing::FakeLanguage;
using testing::Opt;
using testing::UseFm;

/// A document whose other fields hold values the screens would normalise on opening, so that a
/// set which let an opening's store-backs through would show up.
model::Document MakeDoc() {
    // Memory channels 1, 3 and 7 exist, so the reference lists offer just those three.
    model::Document doc;
    doc.Working = channels::testing::MakeData(doc.Band, {1, 3, 7});
    // FM memories 2 and 6 are the only ones in use, so RadioCurCh accepts only "2" and "6".
    UseFm(doc.Working, 2);
    // Get shows this stored frequency as "100.00000": three integer digits, then five decimals,
    // with the dot dropped when stored.
    UseFm(doc.Working, 6, "10000000");
    // Memory 6 is in use, so an opening would keep this value and it does not expose store-backs.
    Opt(doc.Working).RadioCurCh = 6;
    Opt(doc.Working).FreStep = 40;            // out of range
    Opt(doc.Working).PriorityCh = 99;         // no such channel
    Opt(doc.Working).Pf1Long = 3;             // no entry
    DtmfOf(doc.Working).FirstDigitDelay = 0;  // shown as entry 0, stored back as 1
    DtmfOf(doc.Working).AutoResetTime = 16;
    // Empty text, so a set that wrote back the boxes' spaces would differ from the expectation.
    Opt(doc.Working).PowerOnText.SetEmpty();
    return doc;
}

// Each test owns one document, and each call passes it by reference so Set changes it in place.
struct NamedFixture : ::testing::Test {
    model::Document doc = MakeDoc();
    SettingResult Set(std::string_view name, std::string_view value) {
        return SetSetting(doc, name, value, FakeLanguage);
    }
    SettingResult Get(std::string_view name) { return GetSetting(doc, name, FakeLanguage); }
};

// Each case applies only its own expected change to a copy, so any other field a set touches makes
// the whole-image comparison fail.
TEST_F(NamedFixture, SetStoresAsTheScreenAndChangesNothingElse) {
    struct Case {
        const char* Name;
        const char* Value;
        std::function<void(model::RadioData&)> Expect;
    };
    // Stored codes follow the screen's lists. "12.5K" is FreStep entry 3 and stores 3. The fourth
    // Pf1 entry stores code 4 because no entry carries code 3. The no-priority entry stores 0, and
    // DTMF letters are stored upper-case.
    const Case cases[] = {
        {"FreStep", "12.5K", [](auto& d) { Opt(d).FreStep = 3; }},
        {"Tot", "60", [](auto& d) { Opt(d).Tot = 4; }},
        {"SqlLevel", "3", [](auto& d) { Opt(d).SqlLevel = 3; }},
        {"VoxDelay", "1.0", [](auto& d) { Opt(d).VoxDelay = 1; }},
        {"Pf1Short", "M16080", [](auto& d) { Opt(d).Pf1Short = 4; }},
        {"PriorityCh", "7", [](auto& d) { Opt(d).PriorityCh = 7; }},
        {"PriorityCh", "M14013", [](auto& d) { Opt(d).PriorityCh = 0; }},
        {"UhfCurCh", "3", [](auto& d) { Opt(d).UhfCurCh = 3; }},
        {"RadioCurCh", "2", [](auto& d) { Opt(d).RadioCurCh = 2; }},
        {"VoxToneEnable", "1", [](auto& d) { Opt(d).VoxToneEnable = 1; }},
        {"PowerOnText", "HELLO", [](auto& d) { Opt(d).PowerOnText.Set("HELLO"); }},
        {"PowerOnText", "Ab 9", [](auto& d) { Opt(d).PowerOnText.Set("Ab 9"); }},
        {"PowerOnText", "", [](auto& d) { Opt(d).PowerOnText.Set(""); }},
        {"ChDisplayMode", "M16041",
         [](auto& d) {
             // Display mode 1 also forces WorkMode to 1, as choosing it on the screen does.
             Opt(d).ChDisplayMode = 1;
             Opt(d).WorkMode = 1;  // its dependency
         }},
        {"DtmfRate", "100", [](auto& d) { DtmfOf(d).DtmfRate = 1; }},
        {"FirstDigitDelay", "300", [](auto& d) { DtmfOf(d).FirstDigitDelay = 3; }},
        {"DKeySet", "16s", [](auto& d) { DtmfOf(d).DKeySet = 16; }},
        {"DtmfSideTone", "1", [](auto& d) { DtmfOf(d).DtmfSideTone = 1; }},
        {"DtmfSignal", "M18042",
         [](auto& d) {
             DtmfOf(d).DtmfSignal = 1;
             model::RefreshIdCodeLen(d);  // its dependency
         }},
        {"DtmfMem3", "12ab*#",
         [](auto& d) {
             // Numbered names count from 1, so DtmfMem3 is index 2. The stored length is the count
             // of keys typed, here 6.
             DtmfOf(d).DtmfMem[2].CodeLen = 6;
             DtmfOf(d).DtmfMem[2].Code.Set("12AB*#");
         }},
        {"PttIdBot", "",
         [](auto& d) {
             // An empty code is accepted and stores length 0 with an empty text.
             DtmfOf(d).PttIdBot.CodeLen = 0;
             DtmfOf(d).PttIdBot.Code.Set("");
         }},
        {"KillCode", "0123456789ABCD*#",  // every key, the whole length
         [](auto& d) {
             DtmfOf(d).KillCode.CodeLen = 16;
             DtmfOf(d).KillCode.Code.Set("0123456789ABCD*#");
         }},
        {"EmbMsgLine0", "ON AIR",
         [](auto& d) { d.RadioSetting.EmbMsg.EmbMsgLine[0].SetWithNul("ON AIR"); }},
        {"EmbMsgLine3", "", [](auto& d) { d.RadioSetting.EmbMsg.EmbMsgLine[3].SetEmpty(); }},
        {"RadioFre5", "87.5",
         [](auto& d) {
             // Mark 0 marks the memory as in use. "87.5" is written with three integer digits and
             // five decimals, giving "087.50000", then stored without the dot.
             d.RadioFreList[4].RadioFreMark = 0;
             d.RadioFreList[4].RadioFre.Set("08750000");
             Opt(d).PriorityCh = 0;  // CheckFeatureRefs after the store: no such channel
         }},
        {"RadioFre6", "",
         [](auto& d) {
             // Emptying a memory marks it unused with 1 and clears its text.
             d.RadioFreList[5].RadioFreMark = 1;
             d.RadioFreList[5].RadioFre.Set("");
             Opt(d).RadioCurCh = 2;  // CheckFeatureRefs: the current memory was emptied
             Opt(d).PriorityCh = 0;  // and the priority channel that does not exist
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + " = " + c.Value);
        // Rebuilt per case so one case's store cannot leak into the next.
        doc = MakeDoc();
        model::RadioData expected = doc.Working;
        c.Expect(expected);
        const SettingResult result = Set(c.Name, c.Value);
        EXPECT_EQ(result.Status, SettingStatus::Ok);
        // Only the FM cases show PriorityCh moving from 99 to 0, so other sets must not run the
        // reference check nor any opening normalisation.
        EXPECT_EQ(doc.Working, expected);
    }
}

// Display mode entry 0 also stores 0 into DisplayModeOption, mirroring the screen hiding that
// option.
TEST_F(NamedFixture, DisplayModeBackToZeroClearsItsOption) {
    Opt(doc.Working).ChDisplayMode = 1;
    Opt(doc.Working).DisplayModeOption = 1;
    ASSERT_EQ(Set("ChDisplayMode", "M16040").Status, SettingStatus::Ok);
    EXPECT_EQ(Opt(doc.Working).ChDisplayMode, 0);
    EXPECT_EQ(Opt(doc.Working).DisplayModeOption, 0);
}

// Stored Tot 4 shows "60" and VoxDelay 9 shows the last list entry "5.0". The same entry texts
// stored those codes in the set test.
TEST_F(NamedFixture, GetShowsTheValueAsTheScreenShowsIt) {
    Opt(doc.Working).Tot = 4;
    Opt(doc.Working).VoxDelay = 9;
    Opt(doc.Working).PowerOnText.Set("HI THERE");
    Opt(doc.Working).ScanMode = 2;
    Opt(doc.Working).WireClone = 1;
    // CodeLen 3 with a four-key text: Get shows only the first CodeLen keys, "1*#".
    DtmfOf(doc.Working).DtmfMem[15].CodeLen = 3;
    DtmfOf(doc.Working).DtmfMem[15].Code.Set("1*#9");
    // Trailing spaces of a message line are kept in what Get returns.
    doc.Working.RadioSetting.EmbMsg.EmbMsgLine[1].SetWithNul("ON AIR ");
    struct Case {
        const char* Name;
        const char* Value;
    };
    const Case cases[] = {
        {"Tot", "60"},
        {"VoxDelay", "5.0"},
        {"FreStep", "5K"},         // out of range: entry 0
        {"PriorityCh", "M14013"},  // missing channel: no priority channel
        {"Pf1Long", "M16076"},     // code 3: entry 0
        {"TailElimMode", "M16055"},
        {"ScanMode", "M16068"},  // hidden controls show their value too
        {"WireClone", "1"},
        {"UhfCurCh", "1"},
        {"RadioCurCh", "6"},
        {"MidCode", "0"},  // locked, still shown
        {"PowerOnText", "HI THERE"},
        {"FirstDigitDelay", "100"},
        {"AutoResetTime", "M18043"},
        {"DtmfMem16", "1*#"},
        {"DtmfMem1", ""},
        {"EmbMsgLine1", "ON AIR "},
        {"RadioFre6", "100.00000"},
        {"RadioFre7", ""},
    };
    // Opening normalisation would rewrite FreStep 40, PriorityCh 99 and Pf1Long 3. This snapshot
    // proves Get only shows the fallback entries.
    const model::RadioData before = doc.Working;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const SettingResult result = Get(c.Name);
        EXPECT_EQ(result.Status, SettingStatus::Ok);
        EXPECT_EQ(result.Value, c.Value);
    }
    EXPECT_EQ(doc.Working, before);
}

// For the G model, Get shows the entries the screen forces (codes 1 and 4 in the model-rule test),
// while the stored Pf1Long is left at 3.
TEST_F(NamedFixture, GetOfTheGModelShowsTheForcedPf1Keys) {
    doc.CurModel = "ZT515G";
    EXPECT_EQ(Get("Pf1Long").Value, "M16077");
    EXPECT_EQ(Get("Pf1Short").Value, "M16080");
    EXPECT_EQ(Opt(doc.Working).Pf1Long, 3);
}

// A value not in the control's list is refused, and the result lists every accepted value in entry
// order.
TEST_F(NamedFixture, ValueNotOfferedIsRefusedWithTheAcceptedValues) {
    struct Case {
        const char* Name;
        const char* Value;
        std::vector<std::string> Accepted;
    };
    // Matching is exact: "12.5" without its unit and "on" for a check box are refused. An empty
    // value is refused for list fields. Reference lists accept the no-priority entry and only
    // existing channels or in-use memories.
    const Case cases[] = {
        {"FreStep", "12.5", {"5K", "6.25K", "10K", "12.5K", "15K", "20K", "25K", "30K", "50K"}},
        {"ScreenColor", "Color 1", {"M16043", "M16044", "M16045"}},
        {"PriorityCh", "12", {"M14013", "1", "3", "7"}},
        {"RadioCurCh", "5", {"2", "6"}},
        {"VoxToneEnable", "on", {"0", "1"}},
        {"Pf1Long", "M16079", {"M16076", "M16077", "M16078", "M16080"}},
        {"StarHashTime", "", {"0", "100", "500", "1000"}},
        {"DtmfSignal", "", {"M18041", "M18042"}},
    };
    // No refusal may write anything.
    const model::RadioData before = doc.Working;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const SettingResult result = Set(c.Name, c.Value);
        EXPECT_EQ(result.Status, SettingStatus::ValueRefused);
        EXPECT_EQ(result.Accepted, c.Accepted);
    }
    EXPECT_EQ(doc.Working, before);
}

// BadAt is the zero-based position of the first character the box would not accept, or MaxLength
// when the text is too long.
TEST_F(NamedFixture, TextsTheBoxWouldChangeAreRefused) {
    struct Case {
        const char* Name;
        std::string Value;
        int MaxLength;
        FeatureKeys Keys;
        int BadAt;
    };
    // For example, "HI!" fails at 2 on '!'. Thirteen letters fail at 12, the limit. "12E" fails at
    // 2 because E is not a DTMF key. The UTF-8 "caf\xc3\xa9" fails at byte 3. "87.5000" passes six
    // characters and fails at 6.
    const Case cases[] = {
        {"PowerOnText", "HI!", 12, FeatureKeys::PowerOnText, 2},
        {"PowerOnText", "ABCDEFGHIJKLM", 12, FeatureKeys::PowerOnText, 12},
        {"DtmfMem1", "12E", 16, FeatureKeys::DtmfCode, 2},
        {"KillCode", "1 2", 16, FeatureKeys::DtmfCode, 1},
        {"StunCode", "12345678901234567", 16, FeatureKeys::DtmfCode, 16},
        {"EmbMsgLine2", "ABCDEFGHIJKLMNOPQ", 16, FeatureKeys::MessageLine, 16},
        {"EmbMsgLine2", "A\tB", 16, FeatureKeys::MessageLine, 1},
        {"EmbMsgLine2", "caf\xc3\xa9", 16, FeatureKeys::MessageLine, 3},
        {"RadioFre1", "87,5", 6, FeatureKeys::FmFrequency, 2},
        {"RadioFre1", "87.5000", 6, FeatureKeys::FmFrequency, 6},
        {"RadioFre1", "-87", 6, FeatureKeys::FmFrequency, 0},
    };
    const model::RadioData before = doc.Working;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + " = " + c.Value);
        const SettingResult result = Set(c.Name, c.Value);
        EXPECT_EQ(result.Status, SettingStatus::ValueRefused);
        EXPECT_EQ(result.MaxLength, c.MaxLength);
        EXPECT_EQ(result.Keys, c.Keys);
        EXPECT_EQ(result.BadAt, c.BadAt);
    }
    EXPECT_EQ(doc.Working, before);
}

// Locked fields name the field or list they depend on. Hidden fields report NotOffered, with no
// dependency except DisplayModeOption, which names ChDisplayMode. AutoAnswer is locked by
// CallAlert in the default document, but with CallAlert 2 it is no longer offered at all.
TEST_F(NamedFixture, LockedOrHiddenFieldsAreRefusedWithTheReason) {
    struct Case {
        const char* Name;
        std::function<void(model::Document&)> State;
        SettingStatus Status;
        const char* DependsOn;
    };
    const Case cases[] = {
        {"MidCode", [](auto&) {}, SettingStatus::Locked, "DtmfSignal"},
        {"AutoAnswer", [](auto&) {}, SettingStatus::Locked, "CallAlert"},
        {"AutoAnswer", [](auto& d) { DtmfOf(d.Working).CallAlert = 2; }, SettingStatus::NotOffered,
         ""},
        {"WorkMode", [](auto& d) { Opt(d.Working).ChDisplayMode = 1; }, SettingStatus::Locked,
         "ChDisplayMode"},
        {"Pf1Long", [](auto& d) { d.CurModel = "ZT515G"; }, SettingStatus::Locked, "CurModel"},
        {"Pf1Short", [](auto& d) { d.CurModel = "ZT515G"; }, SettingStatus::Locked, "CurModel"},
        {"AlarmKey", [](auto&) {}, SettingStatus::Locked, "CurModel"},
        {"DisplayModeOption", [](auto&) {}, SettingStatus::NotOffered, "ChDisplayMode"},
        {"WireClone", [](auto&) {}, SettingStatus::NotOffered, ""},
        {"InitOperation", [](auto&) {}, SettingStatus::NotOffered, ""},
        {"ScanMode", [](auto&) {}, SettingStatus::NotOffered, ""},
        {"FeatSpare", [](auto&) {}, SettingStatus::NotOffered, ""},
        {"UhfCurCh", [](auto& d) { d.Working = channels::testing::MakeData(d.Band, {}); },
         SettingStatus::Locked, "ChList"},
        {"RadioWorkMode",
         [](auto& d) {
             for (auto& memory : d.Working.RadioFreList) {
                 memory.RadioFreMark = 1;
             }
         },
         SettingStatus::Locked, "RadioFreList"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The state is applied before the snapshot, so only the effect of Set is compared.
        doc = MakeDoc();
        c.State(doc);
        const model::RadioData before = doc.Working;
        const SettingResult result = Set(c.Name, "0");
        EXPECT_EQ(result.Status, c.Status);
        EXPECT_EQ(result.DependsOn, c.DependsOn);
        EXPECT_EQ(doc.Working, before);
    }
}

// The steps build on each other in one document: each change of a dependency unlocks its field
// before the set. MidCode "#" stores key code 15.
TEST_F(NamedFixture, UnlockedByTheirDependencyTheyAreAccepted) {
    DtmfOf(doc.Working).DtmfSignal = 1;
    EXPECT_EQ(Set("MidCode", "#").Status, SettingStatus::Ok);
    EXPECT_EQ(DtmfOf(doc.Working).MidCode, 15);
    doc.CurModel = "ZT515G";
    EXPECT_EQ(Set("AlarmKey", "1").Status, SettingStatus::Ok);
    EXPECT_EQ(Opt(doc.Working).AlarmKey, 1);
    Opt(doc.Working).ChDisplayMode = 1;
    EXPECT_EQ(Set("DisplayModeOption", "M16201").Status, SettingStatus::Ok);
    EXPECT_EQ(Opt(doc.Working).DisplayModeOption, 1);
}

// Names are case-sensitive. Numbered names must lie in range without leading zeros: DtmfMem 1–16,
// EmbMsgLine 0–3, RadioFre 1–20. An empty name is also unknown.
TEST_F(NamedFixture, UnknownNamesAreRefused) {
    for (const char* name : {"Foo", "freStep", "DtmfMem0", "DtmfMem17", "EmbMsgLine4", "RadioFre0",
                             "RadioFre21", "RadioFre05", "ChCount", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Get(name).Status, SettingStatus::UnknownName);
        EXPECT_EQ(Set(name, "1").Status, SettingStatus::UnknownName);
    }
}

// SettingNames must hold no duplicates, Get must accept every listed name, and the highest
// numbered names must be listed.
TEST_F(NamedFixture, EveryListedNameIsKnownAndUnique) {
    const auto names = SettingNames();
    const std::set<std::string> unique(names.begin(), names.end());
    EXPECT_EQ(unique.size(), names.size());
    for (const auto& name : names) {
        EXPECT_NE(Get(name).Status, SettingStatus::UnknownName) << name;
    }
    for (const char* name : {"PttIdEot", "StunCode", "DtmfMem16", "EmbMsgLine3", "RadioFre20"}) {
        EXPECT_TRUE(unique.count(name)) << name;
    }
}

}  // namespace
}  // namespace veloran::features
