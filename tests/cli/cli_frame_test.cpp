// The tool's frame: commands, usage errors and exit statuses, and new/show on an empty root.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/cli_app.h"
#include "cli/tool_test_support.h"

namespace veloran::cli {
namespace {

namespace fs = std::filesystem;
using tooltest::RunTool;
using tooltest::ToolRun;

// Fixture for these tests: each test gets a fresh scratch folder. m_dir is initialised from
// m_scratch, which works only because m_scratch is declared first and members are initialised in
// declaration order. Moving m_dir above m_scratch would read a scratch folder that does not exist
// yet.
class CliFrame : public ::testing::Test {
  protected:
    void SetUp() override {
        // An installation with nothing in it: a root holding only an empty program folder.
        fs::create_directories(m_dir / "empty" / "V200");
    }
    // Only builds a path inside the scratch folder and creates nothing, so tests can check
    // afterwards whether the tool wrote the file.
    std::string Path(const std::string& name) const { return (m_dir / name).string(); }
    std::string EmptyRoot() const { return (m_dir / "empty").string(); }

    testfiles::ScratchDir m_scratch;
    const fs::path m_dir = m_scratch.path();
};

// Each argument list is malformed in a different way: no command, an unknown command, new without
// -o, an unknown model, an unknown band text, area 0, show without a file, and show with two
// files. All of them must end with the usage status.
TEST_F(CliFrame, UsageErrorsGiveStatusTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"new"},
        {"new", "-o", Path("x.dat"), "--model", "ZT999"},
        {"new", "-o", Path("x.dat"), "--band", "400 - 480 MHz"},
        {"new", "-o", Path("x.dat"), "--area", "0"},
        {"show"},
        {"show", "a", "b"},
    };
    // PrintToString(args) names the argument list that failed, since the loop has no other label.
    for (const auto& args : cases) {
        ToolRun run = RunTool(args);
        EXPECT_EQ(run.Status, kExitUsage) << ::testing::PrintToString(args);
    }
    // Several cases name x.dat as the output. Its absence shows that argument errors are caught
    // before anything is written.
    EXPECT_FALSE(fs::exists(Path("x.dat")));
}

// The help must mention the new command, and the version text must mention V200, the name of the
// program folder that SetUp creates.
TEST_F(CliFrame, HelpAndVersionSucceed) {
    ToolRun help = RunTool({"--help"});
    EXPECT_EQ(help.Status, kExitOk);
    EXPECT_NE(help.Out.find("new"), std::string::npos);
    ToolRun version = RunTool({"--version"});
    EXPECT_EQ(version.Status, kExitOk);
    EXPECT_NE(version.Out.find("V200"), std::string::npos);
}

TEST_F(CliFrame, SimHelpNamesEveryFaultAndTheBlankRadio) {
    ToolRun help = RunTool({"sim", "--help"});
    EXPECT_EQ(help.Status, kExitOk);
    // Every fault mode of the sim command, and its --blank option, must appear in its help text.
    for (const char* name : {"silent", "wrong-checksum", "wrong-address", "junk", "split", "repeat",
                             "slow", "hang-up", "--blank"}) {
        EXPECT_NE(help.Out.find(name), std::string::npos) << name;
    }
}

// No --model or --band is given, so the tool writes its built-in default document, and the fixed
// byte count pins the written size. The JSON checks then pin those defaults: two channels with 129
// stored before 1, both with RxFre "43500000", and band text "400 - 470 MHz" with ModelBand 0.
TEST_F(CliFrame, NewOnAnEmptyRootWritesTheBuiltInDocument) {
    const std::string file = Path("x.dat");
    ASSERT_EQ(RunTool({"--root", EmptyRoot(), "new", "-o", file}).Status, kExitOk);
    EXPECT_EQ(fs::file_size(file), 10860u);

    ToolRun show = RunTool({"show", "--json", file});
    ASSERT_EQ(show.Status, kExitOk) << show.Err;
    // parse throws on output that is not JSON, which fails the test.
    const auto json = nlohmann::json::parse(show.Out);
    EXPECT_EQ(json["ChCount"], 2);
    EXPECT_EQ(json["ChList"][0]["ChNo"], 129);
    EXPECT_EQ(json["ChList"][1]["ChNo"], 1);
    EXPECT_EQ(json["ChList"][0]["RxFre"], "43500000");
    EXPECT_EQ(json["ChList"][1]["RxFre"], "43500000");
    EXPECT_EQ(json["CurModel"], "ZT515");
    EXPECT_EQ(json["FreBandText"], "400 - 470 MHz");
    EXPECT_EQ(json["RadioSetting"]["OptFeature"]["TailElimMode"], 3);
    EXPECT_EQ(json["RadioSetting"]["Dtmf"]["DtmfMem"].size(), 16u);
    EXPECT_EQ(json["RadioSetting"]["EmbMsg"]["EmbMsgLine"].size(), 4u);
    EXPECT_EQ(json["RadioFreList"].size(), 20u);
    EXPECT_EQ(json["TestFreList"].size(), 11u);
    EXPECT_EQ(json["ModelInfo"]["ModelBand"], 0);
}

// "136 - 174 MHz" moves the defaults into that band. Both channels get "15500000", the test
// frequency gets "15510000" and ModelBand becomes 8. AdjustFre[0] is "13600000", the band's lower
// edge of 136 MHz written in the same text form.
TEST_F(CliFrame, NewTakesModelAndBand) {
    const std::string file = Path("v.dat");
    ASSERT_EQ(RunTool({"--root", EmptyRoot(), "new", "-o", file, "--band", "136 - 174 MHz",
                       "--model", "ZT515G"})
                  .Status,
              kExitOk);
    ToolRun show = RunTool({"show", file, "--json"});
    const auto json = nlohmann::json::parse(show.Out);
    EXPECT_EQ(json["ChList"][0]["RxFre"], "15500000");
    EXPECT_EQ(json["ChList"][1]["RxFre"], "15500000");
    EXPECT_EQ(json["TestFreList"][0]["TestRxFre"], "15510000");
    EXPECT_EQ(json["TestFreList"][0]["TestTxFre"], "15510000");
    EXPECT_EQ(json["ModelInfo"]["ModelName"], "ZT515G");
    EXPECT_EQ(json["ModelInfo"]["ModelBand"], 8);
    EXPECT_EQ(json["AdjustFre"][0], "13600000");
}

// Without --json the same default document is printed for a reader: the "43500000" text from the
// JSON appears as 435.00000, and a VFO row is present.
TEST_F(CliFrame, ShowPrintsTheChannelTableForAPerson) {
    const std::string file = Path("t.dat");
    ASSERT_EQ(RunTool({"--root", EmptyRoot(), "new", "-o", file}).Status, kExitOk);
    ToolRun show = RunTool({"show", file});
    EXPECT_EQ(show.Status, kExitOk);
    EXPECT_NE(show.Out.find("VFO"), std::string::npos);
    EXPECT_NE(show.Out.find("435.00000"), std::string::npos);
}

// A missing parent folder is a failure (status one), not a usage error, and it must come with a
// message on standard error.
TEST_F(CliFrame, UnwritableOutputFailsWithStatusOne) {
    ToolRun run = RunTool({"--root", EmptyRoot(), "new", "-o", Path("no/such/folder/x.dat")});
    EXPECT_EQ(run.Status, kExitFailed);
    EXPECT_FALSE(run.Err.empty());
}

// The V100 root has a folder but not V200, and the absent root has nothing at all. Both must be
// refused by name, the error must not contain the text "[message", and no output file may appear.
TEST_F(CliFrame, RootWithoutAProgramFolderIsRefusedBeforeAnythingIsWritten) {
    fs::create_directories(m_dir / "not-a-root" / "V100");
    for (const std::string& root : {Path("not-a-root"), Path("absent")}) {
        SCOPED_TRACE(root);
        ToolRun run = RunTool({"--root", root, "new", "-o", Path("x.dat")});
        EXPECT_EQ(run.Status, kExitFailed);
        EXPECT_NE(run.Err.find("not an installation root"), std::string::npos) << run.Err;
        EXPECT_EQ(run.Err.find("[message"), std::string::npos) << run.Err;
        EXPECT_FALSE(fs::exists(Path("x.dat")));
    }
}

// A file that does not exist gives status one and a message, not a usage error.
TEST_F(CliFrame, MissingFileCannotBeShown) {
    ToolRun run = RunTool({"show", Path("absent.dat")});
    EXPECT_EQ(run.Status, kExitFailed);
    EXPECT_FALSE(run.Err.empty());
}

}  // namespace
}  // namespace veloran::cli
