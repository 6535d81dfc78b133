// The tool's export-csv and import-csv against the core functions they stand for.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "channels/channel_csv.h"
#include "cli/cli_app.h"
#include "cli/tool_test_support.h"
#include "codec/message_ids.h"
#include "common/test_paths.h"
#include "model/data_file.h"
#include "model/defaults.h"
#include "model/document.h"
#include "model/layout.h"
#include "model/version_table.h"
#include "platform/desktop_settings.h"
#include "shell/lang_text.h"
#include "shell/new_document.h"

namespace veloran::cli {
namespace {

namespace fs = std::filesystem;
using testfiles::ReadText;
using testfiles::WriteText;
using tooltest::ToolRun;

// The header row has 21 columns and CRLF line endings. CsvRow fills the same 21 columns in the
// same order.
const std::string kHeader =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
    "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\r\n";

std::string CsvRow(int location, const std::string& frequency, const std::string& name = "A") {
    return std::to_string(location) + "," + name + "," + frequency +
           ",,0.000000,Tone,100.0,88.5,023,NN,023,Tone->Tone,NFM,5.00,,Low,,,,,\r\n";
}

// Copies the base fixture's scratch folder and installation root under short names.
struct CsvCommandsTest : tooltest::ToolTest {
    const fs::path dir = m_dir;
    const fs::path root = m_root;

    /// A new document as the core builds it for this root.
    model::Document CoreNew() const { return tooltest::CoreNewDocument(root); }

    /// Saves a document holding channels 1 to 3 (and the VFO), a 20 kHz channel 3 and a squelch
    /// level that an import must keep.
    fs::path SaveBase(const std::string& name) const {
        // The ChannelContext works on doc.Working and doc.Band, so each SetChannelValue below
        // changes the document that is saved afterwards.
        model::Document doc = CoreNew();
        model::SilentReporter silent;
        channels::ChannelContext ctx(doc.Working, doc.Band, silent);
        // Gives channels 1, 2 and 3 the frequency texts "431", "432" and "433".
        for (int n = 1; n <= 3; ++n) {
            channels::SetChannelValue(ctx, n, channels::kItemRxFre,
                                      channels::ChannelValue::OfText(std::to_string(430 + n)));
        }
        channels::SetChannelValue(ctx, 3, channels::kItemChSpacing,
                                  channels::ChannelValue::OfNumber(1));
        doc.Working.RadioSetting.OptFeature.SqlLevel = 7;
        doc.DocFileName = (dir / name).string();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // that return void.
        EXPECT_TRUE(model::SaveDocument(doc, silent));
        return dir / name;
    }

    // Loads the file the way the tool does, with the version table of this root. The result must
    // be Loaded, and only the working radio data is returned.
    model::RadioData Load(const fs::path& path) const {
        model::Document doc;
        model::SilentReporter silent;
        model::VersionEnv env;
        env.Versions = model::LoadVersionTable(root);
        EXPECT_EQ(model::LoadDocument(doc, path, env, silent), model::LoadResult::Loaded);
        return doc.Working;
    }
};

// Lists the channel numbers present, from 1 up to kVfoChNo, in ascending order. FindChannel
// returns a negative value for a number that is absent. The list is sorted whatever order the
// channels are stored in, so tests can compare it with a literal.
std::vector<int> Numbers(const model::RadioData& data) {
    std::vector<int> out;
    for (int n = 1; n <= model::kVfoChNo; ++n) {
        if (model::FindChannel(data, n) >= 0) {
            out.push_back(n);
        }
    }
    return out;
}

// The exported CSV must match, byte for byte, what the core export makes from the same file once
// it is reloaded. The output must also carry a note on channel 3's Mode column and report a count
// of 3 channels.
TEST_F(CsvCommandsTest, ExportWritesWhatTheCoreWritesAndNotesTheSpacing) {
    const fs::path base = SaveBase("base.dat");
    const fs::path csv = dir / "out.csv";
    const ToolRun run = Run({"export-csv", base.string(), "-o", csv.string()});
    ASSERT_EQ(run.Status, kExitOk) << run.Err;
    EXPECT_EQ(ReadText(csv), channels::ExportChannelsCsv(Load(base)).Text);
    EXPECT_NE(run.Out.find("Channel 3, column Mode: " + Text(msg::CsvNoteSpacing)),
              std::string::npos)
        << run.Out;
    EXPECT_NE(run.Out.find(shell::FillArgs(Text(msg::CsvChannelsExported), {"3"})),
              std::string::npos)
        << run.Out;
}

// A file that does not load fails the export, and no CSV file is created.
TEST_F(CsvCommandsTest, ExportOfAFileThatIsNoDataFileFails) {
    WriteText(dir / "junk.dat", "not a data file");
    const ToolRun run =
        Run({"export-csv", (dir / "junk.dat").string(), "-o", (dir / "out.csv").string()});
    EXPECT_EQ(run.Status, kExitFailed);
    EXPECT_FALSE(fs::exists(dir / "out.csv"));
}

TEST_F(CsvCommandsTest, BadRowRefusesTheWholeImportAndLeavesOutUntouched) {
    const fs::path csv = dir / "in.csv";
    WriteText(csv, kHeader + CsvRow(1, "435.000000") + CsvRow(2, "146.520000"));
    const fs::path out = dir / "out.dat";

    ToolRun run = Run({"import-csv", csv.string(), "-o", out.string()});
    EXPECT_EQ(run.Status, kExitFailed);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_NE(run.Err.find(Text(msg::CsvRowsRefused)), std::string::npos);
    EXPECT_NE(run.Err.find("Line 3, column Frequency: " +
                           shell::FillArgs(Text(msg::CsvOutOfBand), {"146.520000"})),
              std::string::npos)
        << run.Err;
    EXPECT_NE(run.Err.find(Text(msg::CsvNothingImported)), std::string::npos);

    // An existing output file must also stay byte for byte as it was, even with --replace-all.
    WriteText(out, "earlier content");
    run = Run({"import-csv", csv.string(), "-o", out.string(), "--replace-all"});
    EXPECT_EQ(run.Status, kExitFailed);
    EXPECT_EQ(ReadText(out), "earlier content");
}

TEST_F(CsvCommandsTest, SkipInvalidTakesTheValidRows) {
    const fs::path csv = dir / "in.csv";
    WriteText(csv, kHeader + CsvRow(0, "146.520000") + CsvRow(5, "435.100000", "ab") +
                       CsvRow(6, "146.520000"));
    const fs::path out = dir / "out.dat";
    const ToolRun run = Run({"import-csv", csv.string(), "-o", out.string(), "--skip-invalid"});
    ASSERT_EQ(run.Status, kExitOk) << run.Err;
    EXPECT_NE(run.Err.find("Line 2, column Location: " +
                           shell::FillArgs(Text(msg::CsvNoSuchLocation), {"0"})),
              std::string::npos)
        << run.Err;
    EXPECT_NE(run.Out.find(shell::FillArgs(Text(msg::CsvChannelsImported), {"1"})),
              std::string::npos)
        << run.Out;
    EXPECT_NE(run.Out.find(shell::FillArgs(Text(msg::CsvRowsLeftOut), {"2"})), std::string::npos)
        << run.Out;
    EXPECT_NE(run.Out.find("Line 3, column Name: " +
                           shell::FillArgs(Text(msg::CsvNoteName), {"ab -> AB"})),
              std::string::npos)
        << run.Out;
    const model::RadioData data = Load(out);
    EXPECT_EQ(model::FindChannel(data, 0), -1);
    ASSERT_GE(model::FindChannel(data, 5), 0);
    const model::ChInfo& five = data.ChList[static_cast<std::size_t>(model::FindChannel(data, 5))];
    EXPECT_EQ(five.ChName.Text(), "AB");
    EXPECT_EQ(five.TxPower, 0);
    EXPECT_EQ(five.TxTone, 13);  // 100.0 Hz
}

// The expected result is built by the core pipeline itself: a new document with CheckCsvImport and
// ApplyCsvImport run with empty options. The whole radio data must then be equal.
TEST_F(CsvCommandsTest, WithoutBaseStartsFromANewDocumentAsNewMakesIt) {
    const fs::path csv = dir / "in.csv";
    const std::string text = kHeader + CsvRow(7, "435.000000") + CsvRow(8, "436.012500");
    WriteText(csv, text);
    const fs::path out = dir / "out.dat";
    const ToolRun run = Run({"import-csv", csv.string(), "-o", out.string()});
    ASSERT_EQ(run.Status, kExitOk) << run.Err;

    model::Document expected = CoreNew();
    model::SilentReporter silent;
    channels::ChannelContext ctx(expected.Working, expected.Band, silent);
    channels::ApplyCsvImport(ctx, channels::CheckCsvImport(text, expected.Band, {}), {});
    EXPECT_TRUE(Load(out) == expected.Working);
}

// The base holds channels 1, 2 and 3, and the CSV holds 2 and 9. Merging keeps 1 and 3, replaces 2
// with 440 MHz (written "44000000") and adds 9. Channel 129 and the squelch level 7 remain in both
// results.
TEST_F(CsvCommandsTest, BaseKeepsItsOtherChannelsAndSettingsUnlessReplaceAll) {
    const fs::path base = SaveBase("base.dat");
    const std::string baseBytes = ReadText(base);
    const fs::path csv = dir / "in.csv";
    WriteText(csv, kHeader + CsvRow(2, "440.000000") + CsvRow(9, "441.000000"));

    const fs::path merged = dir / "merged.dat";
    ToolRun run = Run({"import-csv", csv.string(), "-o", merged.string(), "--base", base.string()});
    ASSERT_EQ(run.Status, kExitOk) << run.Err;
    model::RadioData data = Load(merged);
    EXPECT_EQ(Numbers(data), (std::vector<int>{1, 2, 3, 9, 129}));
    EXPECT_EQ(data.ChList[static_cast<std::size_t>(model::FindChannel(data, 2))].RxFre.Text(),
              "44000000");
    EXPECT_EQ(data.RadioSetting.OptFeature.SqlLevel, 7);

    // --replace-all drops 1 and 3 but still keeps channel 129 and the settings. Neither run may
    // change the base file's bytes.
    const fs::path replaced = dir / "replaced.dat";
    run = Run({"import-csv", csv.string(), "-o", replaced.string(), "--base", base.string(),
               "--replace-all"});
    ASSERT_EQ(run.Status, kExitOk) << run.Err;
    data = Load(replaced);
    EXPECT_EQ(Numbers(data), (std::vector<int>{2, 9, 129}));
    EXPECT_EQ(data.RadioSetting.OptFeature.SqlLevel, 7);
    EXPECT_EQ(ReadText(base), baseBytes);
}

TEST_F(CsvCommandsTest, RenumberPlacesRowsFromN) {
    const fs::path csv = dir / "in.csv";
    WriteText(csv, kHeader + CsvRow(0, "435.000000") + CsvRow(0, "436.000000"));
    const fs::path out = dir / "out.dat";
    const ToolRun run =
        Run({"import-csv", csv.string(), "-o", out.string(), "--replace-all", "--renumber", "10"});
    ASSERT_EQ(run.Status, kExitOk) << run.Err;
    EXPECT_EQ(Numbers(Load(out)), (std::vector<int>{10, 11, 129}));
}

// A --renumber value of 0 or 129, or a missing -o, is a usage error (2). A missing CSV, a folder
// given as the CSV, or a missing base is a file error (1). No case may create the output.
TEST_F(CsvCommandsTest, UsageAndFileErrors) {
    const fs::path csv = dir / "in.csv";
    WriteText(csv, kHeader + CsvRow(1, "435"));
    const fs::path out = dir / "out.dat";
    struct Case {
        const char* Name;
        std::vector<std::string> Args;
        int Status;
    };
    const Case cases[] = {
        {"renumber 0", {"import-csv", csv.string(), "-o", out.string(), "--renumber", "0"}, 2},
        {"renumber 129", {"import-csv", csv.string(), "-o", out.string(), "--renumber", "129"}, 2},
        {"no output", {"import-csv", csv.string()}, 2},
        {"export without output", {"export-csv", out.string()}, 2},
        {"missing CSV", {"import-csv", (dir / "none.csv").string(), "-o", out.string()}, 1},
        {"CSV is a folder", {"import-csv", dir.string(), "-o", out.string()}, 1},
        {"missing base",
         {"import-csv", csv.string(), "-o", out.string(), "--base", (dir / "none.dat").string()},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const ToolRun run = Run(c.Args);
        EXPECT_EQ(run.Status, c.Status) << run.Err;
        EXPECT_FALSE(fs::exists(out));
    }
}

// A CSV file that is absent, or is a folder, must be reported as a file error, not read as empty
// text and then refused for having no header.
TEST_F(CsvCommandsTest, ACsvFileThatCannotBeReadIsAFileErrorNotAnEmptyList) {
    const fs::path out = dir / "out.dat";
    for (const fs::path& csv : {dir / "none.csv", dir}) {
        SCOPED_TRACE(csv.string());
        const ToolRun run = Run({"import-csv", csv.string(), "-o", out.string()});
        EXPECT_EQ(run.Status, kExitFailed);
        EXPECT_NE(run.Err.find(Text(msg::FileError)), std::string::npos) << run.Err;
        EXPECT_EQ(run.Err.find(Text(msg::CsvNoHeader)), std::string::npos) << run.Err;
    }
}

TEST_F(CsvCommandsTest, FileWithoutFrequencyColumnIsRefusedEvenWithSkipInvalid) {
    const fs::path csv = dir / "in.csv";
    WriteText(csv, "Location,Name\r\n1,A\r\n");
    const fs::path out = dir / "out.dat";
    const ToolRun run = Run({"import-csv", csv.string(), "-o", out.string(), "--skip-invalid"});
    EXPECT_EQ(run.Status, kExitFailed);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_NE(
        run.Err.find("Line 1: " + shell::FillArgs(Text(msg::CsvColumnMissing), {"Frequency"})),
        std::string::npos)
        << run.Err;
}

// Export, then import with --replace-all, then export again must give back the first CSV text
// unchanged.
TEST_F(CsvCommandsTest, ExportThenImportGivesTheSameCsvBack) {
    const fs::path base = SaveBase("base.dat");
    const fs::path csv = dir / "first.csv";
    ASSERT_EQ(Run({"export-csv", base.string(), "-o", csv.string()}).Status, kExitOk);
    const fs::path copy = dir / "copy.dat";
    ASSERT_EQ(Run({"import-csv", csv.string(), "-o", copy.string(), "--replace-all"}).Status,
              kExitOk);
    const fs::path second = dir / "second.csv";
    ASSERT_EQ(Run({"export-csv", copy.string(), "-o", second.string()}).Status, kExitOk);
    EXPECT_EQ(ReadText(second), ReadText(csv));
}

}  // namespace
}  // namespace veloran::cli
