// The tool's set and new --area commands against the core functions they stand for.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "channels/channel_write.h"
#include "cli/cli_app.h"
#include "cli/tool_test_support.h"
#include "codec/message_ids.h"
#include "common/test_paths.h"
#include "model/data_file.h"
#include "model/document.h"
#include "model/version_table.h"
#include "platform/desktop_settings.h"
#include "shell/lang_text.h"
#include "shell/new_document.h"

namespace veloran::cli {
namespace {

namespace fs = std::filesystem;
using testfiles::ReadText;
using tooltest::RunTool;
using tooltest::ToolRun;

// Every test works on doc.dat in the fixture's directory. Documents are built and saved by the
// core, so the tool's file can be compared byte for byte with what the core writes.
struct ChannelCommandsTest : tooltest::ToolTest {
    const fs::path dir = m_dir;
    const fs::path root = m_root;
    const fs::path file = dir / "doc.dat";

    std::string clampText;  ///< the installation's text of message 9021

    // The test stops early if the installation has no out-of-band text, because finding an empty
    // text would match any standard error.
    void SetUp() override {
        clampText = Text(msg::OutOfBand);
        ASSERT_FALSE(clampText.empty());
    }

    /// A new document of the band and area, as the core builds it for this root.
    model::Document CoreNew(const std::string& band, int area) {
        return tooltest::CoreNewDocument(root, band, area);
    }

    model::RadioImage FileImage(const fs::path& path) { return tooltest::ReadImage(path); }

    // The core saves to DocFileName, so it is set first; the assertion ends the test if saving
    // fails.
    void SaveCore(model::Document& doc, const fs::path& path) {
        doc.DocFileName = path.string();
        model::SilentReporter silent;
        ASSERT_TRUE(model::SaveDocument(doc, silent));
    }
};

// Each case saves a fresh document and runs set through the tool. It then applies SetChannelValue
// with the same value and UseOffset habit to the in-memory document and saves that as
// expected.dat. The two files must match, and no case may warn on either path.
TEST_F(ChannelCommandsTest, SetGivesWhatSetChannelValueGives) {
    struct Case {
        const char* Name;
        std::string Channel;
        int Item;
        std::string Value;
        bool UseOffset;
        bool Warns;  // message 9021 on standard error
    };
    const Case cases[] = {
        {"new channel from frequency", "7", 1, "435.0073", false, false},
        {"lower band limit", "1", 1, "400", false, false},
        {"upper band limit", "1", 1, "470.00000", false, false},
        {"tx frequency", "1", 2, "440", false, false},
        {"signed shift", "1", 2, "+5", true, false},
        {"negative shift", "1", 2, "-0.6", true, false},
        {"name", "1", 3, "AB12", false, false},
        {"empty name", "1", 3, "", false, false},
        {"decode tone copies to encode", "1", 4, "12", false, false},
        {"power", "1", 6, "0", false, false},
        {"id code", "1", 20, "12345", false, false},
        {"id code of ten digits", "1", 20, "0123456789", false, false},
        {"vfo by name", "VFO", 1, "445", false, false},
        {"vfo power", "129", 6, "1", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        model::Document doc = CoreNew("400 - 470 MHz", 1);
        SaveCore(doc, file);

        std::vector<std::string> args{"--root",  root.string(),          "set",  file.string(),
                                      c.Channel, std::to_string(c.Item), c.Value};
        if (c.UseOffset) {
            args.push_back("--use-offset");
        }
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.Status, kExitOk) << run.Err;

        model::RecordingReporter reporter;
        channels::ChannelContext ctx(doc.Working, doc.Band, reporter);
        ctx.Habits.UseOffset = c.UseOffset;
        // The word VFO stands for kVfoChNo; any other channel text is parsed as a number.
        const int chNo = c.Channel == "VFO" ? model::kVfoChNo : std::stoi(c.Channel);
        // Text items get the value as text; all other items get it as a number parsed with stoi.
        channels::SetChannelValue(ctx, chNo, c.Item,
                                  channels::IsTextItem(c.Item)
                                      ? channels::ChannelValue::OfText(c.Value)
                                      : channels::ChannelValue::OfNumber(std::stoi(c.Value)));
        const fs::path expectedFile = dir / "expected.dat";
        SaveCore(doc, expectedFile);
        EXPECT_EQ(FileImage(file), FileImage(expectedFile));
        const bool warned = run.Err.find(clampText) != std::string::npos;
        EXPECT_EQ(warned, c.Warns) << run.Err;
        // The reporter must be empty exactly when no warning is expected.
        EXPECT_EQ(reporter.Ids().empty(), !c.Warns);
    }
}

// A lower-case name is stored upper-cased, so ab1 becomes AB1.
TEST_F(ChannelCommandsTest, SetTakesANameAsTheNameBoxDoesInCapitals) {
    model::Document doc = CoreNew("400 - 470 MHz", 1);
    SaveCore(doc, file);
    const ToolRun run = RunTool({"--root", root.string(), "set", file.string(), "1", "3", "ab1"});
    ASSERT_EQ(run.Status, kExitOk) << run.Err;
    model::RadioImage image = FileImage(file);
    const model::RadioData data = model::FromFileImage(image);
    const int slot = model::FindChannel(data, 1);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(data.ChList[static_cast<std::size_t>(slot)].ChName.Text(), "AB1");
}

/// The channel form refuses, with the usage status and a reason, every value the batch window's
/// boxes would not take, a frequency outside the band and a field the VFO does not have; the
/// file keeps every byte.
TEST_F(ChannelCommandsTest, SetRefusesWhatTheBoxesWouldNotTakeAndLeavesEveryByte) {
    model::Document doc = CoreNew("400 - 470 MHz", 1);
    doc.Working.RadioSetting.Dtmf.DtmfSignal = 0;  // ID codes of up to 10 digits
    SaveCore(doc, file);
    const std::string before = ReadText(file);
    struct Case {
        const char* Name;
        std::vector<std::string> Args;
        const char* Says;  // part of the reason
    };
    const Case cases[] = {
        {"letters for a frequency", {"1", "1", "abc"}, "character 1"},
        {"decimal comma", {"1", "1", "435,125"}, "character 4"},
        {"nan", {"1", "1", "nan"}, "character 1"},
        {"two points", {"1", "1", "435.1.2"}, "not a number"},
        {"a point alone", {"1", "1", "."}, "not a number"},
        {"frequency too long", {"1", "1", "435.000000"}, "at most 9"},
        {"negative frequency", {"1", "1", "-435"}, "character 1"},
        {"above the band", {"1", "1", "480"}, "outside the band"},
        {"below the band", {"1", "1", "399.99375"}, "outside the band"},
        {"new channel above the band", {"7", "1", "145"}, "outside the band"},
        {"vfo above the band", {"VFO", "1", "145"}, "outside the band"},
        {"tx above the band", {"1", "2", "470.005"}, "outside the band"},
        {"tx letters", {"1", "2", "44O"}, "character 3"},
        {"shift out of the band", {"1", "2", "+50", "--use-offset"}, "outside the band"},
        {"shift below the band", {"1", "2", "-40", "--use-offset"}, "outside the band"},
        {"shift with two signs", {"1", "2", "+-5", "--use-offset"}, "character 2"},
        {"shift too long", {"1", "2", "+1.0000000", "--use-offset"}, "at most 8"},
        {"id with letters", {"1", "20", "12ab"}, "character 3"},
        {"id too long", {"1", "20", "01234567890"}, "at most 10"},
        {"id too short", {"1", "20", "12"}, "3 to 10"},
        {"id empty", {"1", "20", ""}, "3 to 10"},
        {"name of ten letters", {"1", "3", "ABCDEFGHIJ"}, "at most 5"},
        {"name with a space", {"1", "3", "A B"}, "character 2"},
        {"name with raw bytes", {"1", "3", "\xff\xfe"}, "\\xFF"},
        {"name with a dash", {"1", "3", "CH-1"}, "character 3"},
        {"name of the vfo", {"129", "3", "X"}, "VFO"},
        {"name of the vfo by name", {"VFO", "3", "X"}, "VFO"},
        {"scan skip of the vfo", {"129", "7", "1"}, "VFO"},
        {"channel 130", {"130", "3", "X"}, "CHANNEL"},
        {"item of a number", {"1", "6", "1.5"}, "VALUE"},
    };
    // Reasons point at the first bad character by its 1-based position: the comma in 435,125 is
    // character 4, the O in 44O is character 3 and the minus in +-5 is character 2.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::string> args{"--root", root.string(), "set", file.string()};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.Status, kExitUsage) << run.Err;
        EXPECT_NE(run.Err.find(c.Says), std::string::npos) << run.Err;
        // No refusal may show the out-of-band warning, and the file's text must stay as it was.
        EXPECT_EQ(run.Err.find(clampText), std::string::npos) << run.Err;
        EXPECT_EQ(ReadText(file), before);
    }
}

// This test gives no --root. Items 0 and 22, channels 0 and 130, power 3, tone 283, a word for a
// number and a missing value must each exit with the usage status and leave the image unchanged.
TEST_F(ChannelCommandsTest, SetRefusesBadArgumentsWithUsageStatus) {
    model::Document doc = CoreNew("400 - 470 MHz", 1);
    SaveCore(doc, file);
    const auto before = FileImage(file);
    struct Case {
        const char* Name;
        std::vector<std::string> Args;
    };
    const Case cases[] = {
        {"item 0", {"1", "0", "1"}},          {"item 22", {"1", "22", "1"}},
        {"channel 0", {"0", "6", "1"}},       {"channel 130", {"130", "6", "1"}},
        {"power 3", {"1", "6", "3"}},         {"tone 283", {"1", "4", "283"}},
        {"not a number", {"1", "6", "high"}}, {"missing value", {"1", "6"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::string> args{"set", file.string()};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        EXPECT_EQ(RunTool(args).Status, kExitUsage);
        EXPECT_EQ(FileImage(file), before);
    }
}

// A missing file and a file saved with data version V100 both fail with the failed status, and the
// V100 file keeps its image.
TEST_F(ChannelCommandsTest, SetOnMissingOrForeignFileFails) {
    EXPECT_EQ(RunTool({"set", (dir / "none.dat").string(), "1", "6", "1"}).Status, kExitFailed);

    model::Document doc = CoreNew("400 - 470 MHz", 1);
    doc.Working.DataVersion.Set("V100");
    doc.DocFileName = file.string();
    model::SilentReporter silent;
    ASSERT_TRUE(model::SaveDocument(doc, silent));
    const auto before = FileImage(file);
    EXPECT_EQ(RunTool({"set", file.string(), "1", "6", "1"}).Status, kExitFailed);
    EXPECT_EQ(FileImage(file), before);
}

// A new document for area 1 does not use channels 50, 128 or 9, so set on them fails with not in
// use, even for an empty frequency. By contrast, the first test shows a frequency on unused
// channel 7 creating it.
TEST_F(ChannelCommandsTest, SetOnAChannelNotInUseSaysSoAndLeavesTheFileUntouched) {
    model::Document doc = CoreNew("400 - 470 MHz", 1);
    SaveCore(doc, file);
    const auto before = FileImage(file);
    struct Case {
        const char* Name;
        std::vector<std::string> Args;
    };
    const Case cases[] = {
        {"power of channel 50", {"50", "6", "1"}},
        {"name of channel 128", {"128", "3", "ab"}},
        {"empty frequency of channel 9", {"9", "1", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::string> args{"--root", root.string(), "set", file.string()};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.Status, kExitFailed);
        EXPECT_NE(run.Err.find("not in use"), std::string::npos) << run.Err;
        EXPECT_EQ(FileImage(file), before);
    }
}

// A named pipe must be refused with the installation's file error text and still be a pipe
// afterwards, so the tool did not replace it with a regular file.
TEST_F(ChannelCommandsTest, SetOnAFifoIsRefusedAsAFileThatCannotBeRead) {
    const fs::path fifo = dir / "pipe.dat";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const ToolRun run = RunTool({"--root", root.string(), "set", fifo.string(), "1", "6", "1"});
    EXPECT_EQ(run.Status, kExitFailed);
    // The expected text is read from the English language file of this data version under the
    // root.
    const std::string fileError = shell::LangTextFromFile(
        root / VELORAN_DATA_VERSION / "language" / "english.ini", msg::FileError);
    ASSERT_FALSE(fileError.empty());
    EXPECT_NE(run.Err.find(fileError), std::string::npos) << run.Err;
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// For each band and area, the tool's new command must write the same bytes as the core's new
// document. The out path is reused, so each run writes over the previous file.
TEST_F(ChannelCommandsTest, NewWithAreaGivesWhatNewDocumentGives) {
    struct Case {
        const char* Band;
        int Area;
    };
    const Case cases[] = {{"400 - 470 MHz", 2}, {"400 - 470 MHz", 10}, {"400 - 470 MHz", 64},
                          {"136 - 174 MHz", 2}, {"350 - 390 MHz", 16}, {"144 - 146 MHz", 2},
                          {"400 - 470 MHz", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Band) + " area " + std::to_string(c.Area));
        const fs::path out = dir / "new.dat";
        const ToolRun run = RunTool({"--root", root.string(), "new", "-o", out.string(), "--band",
                                     c.Band, "--area", std::to_string(c.Area)});
        ASSERT_EQ(run.Status, kExitOk) << run.Err;
        model::Document doc = CoreNew(c.Band, c.Area);
        const fs::path expected = dir / "expected.dat";
        SaveCore(doc, expected);
        EXPECT_EQ(FileImage(out), FileImage(expected));
    }
}

}  // namespace
}  // namespace veloran::cli
