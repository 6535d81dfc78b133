// The tool's get, named set and show's settings against the screens' texts of an installation.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/cli_app.h"
#include "cli/tool_test_support.h"
#include "codec/message_ids.h"
#include "common/scoped_locale.h"
#include "common/test_paths.h"
#include "features/named_settings.h"
#include "model/data_file.h"
#include "model/defaults.h"
#include "model/document.h"
#include "model/text_escape.h"
#include "shell/lang_text.h"

namespace veloran::cli {
namespace {

namespace fs = std::filesystem;
using tooltest::ReadImage;
using tooltest::ToolRun;
using tooltest::WriteRecord;

model::OptFeature& Opt(model::RadioData& data) {
    return data.RadioSetting.OptFeature;
}
model::Dtmf& DtmfOf(model::RadioData& data) {
    return data.RadioSetting.Dtmf;
}

void UseFm(model::RadioData& data, int n, const std::string& stored) {
    auto& memory = data.RadioFreList[static_cast<std::size_t>(n - 1)];
    memory.RadioFreMark = 0;
    memory.RadioFre.Set(stored);
}

/// A ZT515 record whose other fields hold values the screens would put right on opening (an
/// out-of-range step, a missing priority channel, a first digit delay shown as its first entry),
/// so that a set which kept an opening's store-backs would show in the bytes.
model::RadioData Record(std::string_view modelName = "ZT515") {
    model::RadioData data;
    model::ApplyBuiltInDefaults(data, modelName, codec::MakeBandState("400 - 470 MHz"));
    data.ChCount = 0;
    for (int chNo : {1, 3, 7}) {
        model::AppendChannel(data, static_cast<std::int16_t>(chNo), "43500000");
    }
    for (auto& memory : data.RadioFreList) {
        memory.RadioFreMark = 1;
        memory.RadioFre.Set("");
    }
    UseFm(data, 2, "08750000");
    UseFm(data, 6, "10000000");
    Opt(data).RadioCurCh = 6;
    Opt(data).FreStep = 40;
    Opt(data).PriorityCh = 99;
    Opt(data).Pf1Long = 3;
    Opt(data).PowerOnText.Set("HI THERE");
    DtmfOf(data).FirstDigitDelay = 0;
    DtmfOf(data).DtmfSignal = 0;
    DtmfOf(data).CallAlert = 0;
    DtmfOf(data).DtmfMem[15].CodeLen = 3;
    DtmfOf(data).DtmfMem[15].Code.Set("1*#");
    data.RadioSetting.EmbMsg.EmbMsgLine[1].SetWithNul("ON AIR ");
    // ID codes of the length DtmfSignal gives (loading puts that right), one of them typed in.
    model::RefreshIdCodeLen(data);
    data.ChList[1].IdCode.Set("12345");
    return data;
}

/// Offsets at which two record images differ (empty when they are the same).
std::vector<std::size_t> Differences(const model::RadioImage& a, const model::RadioImage& b) {
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) {
            offsets.push_back(i);
        }
    }
    return offsets;
}

class SettingCommands : public tooltest::ToolTest {
  protected:
    void SetUp() override { WriteRecord(Record()); }

    void WriteRecord(const model::RadioData& data) const { tooltest::WriteRecord(File(), data); }
    model::RadioImage Image() const { return tooltest::ReadImage(File()); }

    ToolRun Set(const std::string& name, const std::string& value) const {
        return Run({"set", File().string(), name, value});
    }
    ToolRun Get(const std::string& name) const { return Run({"get", File().string(), name}); }

    fs::path File() const { return m_dir / "radio.dat"; }
};

TEST_F(SettingCommands, SetChangesTheNamedFieldAndItsDependenciesOnly) {
    struct Case {
        const char* Name;
        std::string Value;
        std::function<void(model::RadioData&)> Expect;
    };
    // The rule of every field is the core's (tests/features/named_settings_test.cpp); here what
    // the tool adds: values in the installation's language, the file saved with the field and its
    // dependencies only, and get printing what set stored.
    const Case cases[] = {
        {"PriorityCh", Text(14013), [](auto& d) { Opt(d).PriorityCh = 0; }},
        {"ChDisplayMode", Text(16041),
         [](auto& d) {
             Opt(d).ChDisplayMode = 1;
             Opt(d).WorkMode = 1;
         }},
        {"DtmfMem3", "12ab*#",
         [](auto& d) {
             DtmfOf(d).DtmfMem[2].CodeLen = 6;
             DtmfOf(d).DtmfMem[2].Code.Set("12AB*#");
         }},
        {"DtmfMem16", "",
         [](auto& d) {
             DtmfOf(d).DtmfMem[15].CodeLen = 0;
             DtmfOf(d).DtmfMem[15].Code.Set("");
         }},
        {"EmbMsgLine1", "", [](auto& d) { d.RadioSetting.EmbMsg.EmbMsgLine[1].SetEmpty(); }},
        {"RadioFre6", "",
         [](auto& d) {
             d.RadioFreList[5].RadioFreMark = 1;
             d.RadioFreList[5].RadioFre.Set("");
             Opt(d).RadioCurCh = 2;  // the current memory was cleared
             Opt(d).PriorityCh = 0;
         }},
        {"RadioFre5", "87.5",
         [](auto& d) {
             UseFm(d, 5, "08750000");
             Opt(d).PriorityCh = 0;  // the memory's store checks the feature references
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + " = " + c.Value);
        WriteRecord(Record());
        const model::RadioImage before = Image();
        model::RadioData expected = model::FromFileImage(before);
        c.Expect(expected);
        const ToolRun run = Set(c.Name, c.Value);
        ASSERT_EQ(run.Status, kExitOk) << run.Err;
        EXPECT_EQ(run.Err, "");
        EXPECT_EQ(Differences(Image(), model::ToFileImage(expected)), std::vector<std::size_t>{});
        // What get prints again: the value as typed, or as the screen shows it after the store.
        const std::string shown = c.Value == "12ab*#" ? "12AB*#"
                                  : c.Value == "87.5" ? "87.50000"
                                                      : c.Value;
        const ToolRun got = Get(c.Name);
        EXPECT_EQ(got.Status, kExitOk) << got.Err;
        EXPECT_EQ(got.Out, shown + "\n");
    }
}

TEST_F(SettingCommands, GetPrintsTheValueAsTheScreenShowsIt) {
    // What each field shows is the core's rule; here the line the tool prints for each kind.
    const std::pair<std::string, std::string> shown[] = {
        {"PriorityCh", Text(14013)},  // a list entry in the installation's language
        {"VoxToneEnable", "0"},       // a check box
        {"DtmfSignal", Text(18041)},  // a message entry
        {"PttIdEot", ""},             // an empty code
        {"EmbMsgLine1", "ON AIR "},   // a line, trailing blank kept
        {"RadioFre6", "100.00000"},   // an FM memory
    };
    const model::RadioImage before = Image();
    for (const auto& [name, value] : shown) {
        SCOPED_TRACE(name);
        const ToolRun run = Get(name);
        EXPECT_EQ(run.Status, kExitOk) << run.Err;
        EXPECT_EQ(run.Out, value + "\n");
        EXPECT_EQ(run.Err, "");
    }
    EXPECT_EQ(Differences(Image(), before), std::vector<std::size_t>{});
}

TEST_F(SettingCommands, ValueNotInTheListIsRefusedWithTheAcceptedValues) {
    struct Case {
        const char* Name;
        const char* Value;
        std::vector<std::string> Accepted;
    };
    const Case cases[] = {
        {"ScreenColor", "color 1", {Text(16043), Text(16044), Text(16045)}},
        {"PriorityCh", "12", {Text(14013), "1", "3", "7"}},
        {"DtmfSignal", "", {Text(18041), Text(18042)}},
    };
    const model::RadioImage before = Image();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const ToolRun run = Set(c.Name, c.Value);
        EXPECT_EQ(run.Status, kExitUsage);
        std::string list;
        for (const auto& value : c.Accepted) {
            list += "  " + value + "\n";
        }
        EXPECT_NE(run.Err.find("Accepted values:\n" + list), std::string::npos) << run.Err;
        EXPECT_EQ(Differences(Image(), before), std::vector<std::size_t>{});
    }
}

TEST_F(SettingCommands, TextsTheBoxWouldChangeAreRefusedNotAltered) {
    struct Case {
        const char* Name;
        std::string Value;
        const char* Reason;
    };
    const Case cases[] = {
        {"PowerOnText", "HI!", "does not take character 3 of \"HI!\" (!)"},
        {"RadioFre1", "87.5000", "at most 6 characters"},
        // A byte above 0x7F in the escaped form of the image's texts.
        {"EmbMsgLine2", "caf\xc3\xa9", "does not take character 4 of \"caf\\xC3\\xA9\" (\\xC3)"},
    };
    const model::RadioImage before = Image();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + " = " + c.Value);
        const ToolRun run = Set(c.Name, c.Value);
        EXPECT_EQ(run.Status, kExitUsage);
        EXPECT_NE(run.Err.find(c.Reason), std::string::npos) << run.Err;
        EXPECT_EQ(Differences(Image(), before), std::vector<std::size_t>{});
    }
}

TEST_F(SettingCommands, LockedHiddenAndUnknownFieldsAreRefusedWithTheReason) {
    struct Case {
        const char* Name;
        std::function<void(model::RadioData&)> State;
        std::vector<std::string> Reason;
    };
    const Case cases[] = {
        // Which field locks which is the core's rule; here each kind of reason the tool gives.
        {"MidCode", [](auto&) {}, {"MidCode is locked", "DtmfSignal is \"" + Text(18041) + "\""}},
        {"WorkMode",
         [](auto& d) { Opt(d).ChDisplayMode = 1; },
         {"WorkMode is locked", "ChDisplayMode is \"" + Text(16041) + "\""}},
        {"Pf1Long", [](auto& d) { d = Record("ZT515G"); }, {"Pf1Long is locked", "\"ZT515G\""}},
        {"UhfCurCh",
         [](auto& d) { d.ChCount = 0; },
         {"UhfCurCh is locked", Text(msg::SettingNoChannel)}},
        {"RadioWorkMode",
         [](auto& d) {
             for (auto& memory : d.RadioFreList) {
                 memory.RadioFreMark = 1;
             }
         },
         {"RadioWorkMode is locked", Text(msg::SettingNoFmMemory)}},
        {"WireClone", [](auto&) {}, {"WireClone is not offered"}},
        {"Foo", [](auto&) {}, {"unknown setting name \"Foo\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        model::RadioData data = Record();
        c.State(data);
        WriteRecord(data);
        const model::RadioImage before = Image();
        const ToolRun run = Set(c.Name, "0");
        EXPECT_EQ(run.Status, kExitUsage);
        for (const auto& part : c.Reason) {
            EXPECT_NE(run.Err.find(part), std::string::npos) << run.Err;
        }
        EXPECT_EQ(Differences(Image(), before), std::vector<std::size_t>{});
    }
    const ToolRun unknown = Get("Foo");
    EXPECT_EQ(unknown.Status, kExitUsage);
    EXPECT_EQ(unknown.Out, "");
}

TEST_F(SettingCommands, ChineseInstallationTakesAndShowsTheChineseTexts) {
    SetLanguage(2);
    const std::string chinese = Text(16041, 2);
    ASSERT_FALSE(chinese.empty());
    const model::RadioImage before = Image();
    const ToolRun english = Set("ChDisplayMode", Text(16041, 1));
    EXPECT_EQ(english.Status, kExitUsage);
    EXPECT_NE(english.Err.find("  " + chinese + "\n"), std::string::npos) << english.Err;
    EXPECT_EQ(Differences(Image(), before), std::vector<std::size_t>{});

    const ToolRun run = Set("ChDisplayMode", chinese);
    ASSERT_EQ(run.Status, kExitOk) << run.Err;
    model::RadioData after = model::FromFileImage(Image());
    EXPECT_EQ(Opt(after).ChDisplayMode, 1);
    EXPECT_EQ(Get("ChDisplayMode").Out, chinese + "\n");
    // show in the C locale keeps to plain ASCII: the text in its escaped form.
    const testfiles::ScopedLocale plain("C");
    EXPECT_NE(Run({"show", File().string()})
                  .Out.find("  ChDisplayMode: " + model::EscapeText(chinese) + "\n"),
              std::string::npos);
}

TEST_F(SettingCommands, ShowPrintsTheLanguageFilesTextsAsTheyAreWhereTheLocaleIsUtf8) {
    // Texts of the image keep their escaped form everywhere, even bytes that would make valid
    // UTF-8 (C2 B0 is a degree sign); only the language file's entries follow the locale.
    SetLanguage(2);
    model::RadioData data = Record();
    Opt(data).ChDisplayMode = 1;
    data.ChList[0].ChName.Set("A\xC2\xB0");
    data.RadioSetting.EmbMsg.EmbMsgLine[0].Set("\xC2\xB0 \\ \xFF");
    WriteRecord(data);
    const std::string entry = Text(16041, 2);
    ASSERT_NE(model::EscapeText(entry), entry);

    struct Case {
        const char* Name;
        const char* LcAll;
        const char* LcCtype;
        const char* Lang;
        bool Utf8;
    };
    const Case cases[] = {
        {"C", "C", nullptr, nullptr, false},
        {"POSIX", "POSIX", nullptr, nullptr, false},
        {"nothing set", nullptr, nullptr, nullptr, false},
        {"LC_ALL C.UTF-8", "C.UTF-8", nullptr, nullptr, true},
        {"LC_ALL over LANG", "C", nullptr, "C.UTF-8", false},
        {"LC_CTYPE over LANG", nullptr, "C.UTF-8", "C", true},
        {"LANG alone", nullptr, nullptr, "C.utf8", true},
        {"a UTF-8 locale not installed", nullptr, nullptr, "xx_YY.UTF-8", true},
        {"another codeset", nullptr, nullptr, "de_DE.ISO-8859-1", false},
    };
    std::optional<std::string> json;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const testfiles::ScopedLocale locale(c.LcAll, c.LcCtype, c.Lang);
        const ToolRun show = Run({"show", File().string()});
        ASSERT_EQ(show.Status, kExitOk) << show.Err;
        const std::string shownEntry = c.Utf8 ? entry : model::EscapeText(entry);
        EXPECT_NE(show.Out.find("  ChDisplayMode: " + shownEntry + "\n"), std::string::npos)
            << show.Out;
        EXPECT_NE(show.Out.find("A\\xC2\\xB0"), std::string::npos) << show.Out;
        EXPECT_NE(show.Out.find("  EmbMsgLine0: \\xC2\\xB0 \\\\ \\xFF"), std::string::npos)
            << show.Out;
        EXPECT_NE(show.Out.find("[\\xC2\\xB0 \\\\ \\xFF"), std::string::npos) << show.Out;
        // The JSON is the same in every locale.
        const ToolRun asJson = Run({"show", File().string(), "--json"});
        ASSERT_EQ(asJson.Status, kExitOk);
        if (json) {
            EXPECT_EQ(asJson.Out, *json);
        }
        json = asJson.Out;
    }
}

TEST_F(SettingCommands, WithoutItsLanguageFileNoEntryTakesAnEmptyValue) {
    fs::remove(m_root / "V200" / "language" / "english.ini");
    const model::RadioImage before = Image();
    const ToolRun run = Set("DtmfSignal", "");
    EXPECT_EQ(run.Status, kExitUsage);
    EXPECT_NE(run.Err.find("  [message 18041]\n"), std::string::npos) << run.Err;
    EXPECT_EQ(Differences(Image(), before), std::vector<std::size_t>{});
    EXPECT_EQ(Set("Tot", "60").Status, kExitOk);  // number entries need no language file
}

TEST_F(SettingCommands, ShowListsEveryNamedSettingAsGetPrintsIt) {
    // In the C locale every value in its escaped form; in a UTF-8 locale the list entries as get
    // prints them and the image's texts still escaped.
    for (const char* localeName : {"C", "C.UTF-8"}) {
        SCOPED_TRACE(localeName);
        const testfiles::ScopedLocale locale(localeName);
        const bool utf8 = std::string_view(localeName) != "C";
        const ToolRun show = Run({"show", File().string()});
        ASSERT_EQ(show.Status, kExitOk) << show.Err;
        const auto settings = show.Out.find("Settings:\n");
        ASSERT_NE(settings, std::string::npos) << show.Out;
        for (const auto& name : features::SettingNames()) {
            SCOPED_TRACE(name);
            const ToolRun get = Get(name);
            const std::string line = "  " + name + ": ";
            const auto at = show.Out.find(line, settings);
            ASSERT_NE(at, std::string::npos) << show.Out;
            const std::string shown = show.Out.substr(at, show.Out.find('\n', at) - at + 1);
            if (get.Status == kExitOk) {
                const std::string got = get.Out.substr(0, get.Out.size() - 1);
                const std::string value =
                    utf8 && !features::IsTextSetting(name) ? got : model::EscapeText(got);
                EXPECT_EQ(shown.substr(0, line.size() + value.size()), line + value);
            } else {
                EXPECT_EQ(shown, line + "[not offered]\n");
            }
        }
        EXPECT_NE(show.Out.find("  MidCode: 0  [locked by DtmfSignal]\n"), std::string::npos);
        EXPECT_NE(show.Out.find("  WireClone: 0  [not offered]\n"), std::string::npos);
    }
}

TEST_F(SettingCommands, ChannelFormOfSetKeepsWorking) {
    const ToolRun run = Run({"set", File().string(), "3", "3", "BASE"});
    ASSERT_EQ(run.Status, kExitOk) << run.Err;
    model::RadioData expected = model::FromFileImage(Image());
    EXPECT_EQ(expected.ChList[1].ChName.Text().substr(0, 4), "BASE");
    struct Case {
        const char* Name;
        std::vector<std::string> Args;
    };
    const Case cases[] = {
        {"channel without value", {"3", "3"}},
        {"too many", {"3", "3", "A", "B"}},
        {"item not a number", {"3", "name", "A"}},
        {"offset with a name", {"Tot", "60", "--use-offset"}},
    };
    const model::RadioImage before = Image();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::string> args{"set", File().string()};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        EXPECT_EQ(Run(args).Status, kExitUsage);
        EXPECT_EQ(Differences(Image(), before), std::vector<std::size_t>{});
    }
}

}  // namespace
}  // namespace veloran::cli
