// The tool's new and show against an installation of its own: default data files, the area
// setting, the load checks and the language of the messages.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/cli_app.h"
#include "cli/tool_test_support.h"
#include "common/scoped_locale.h"
#include "common/test_paths.h"
#include "model/data_file.h"
#include "model/defaults.h"
#include "model/text_escape.h"

namespace veloran::cli {
namespace {

namespace fs = std::filesystem;
using testfiles::ReadBytes;
using testfiles::WriteText;
using tooltest::ToolRun;
using tooltest::WriteRecord;

// Fixture over the base fixture's own installation. Program() is its program folder and m_root its
// root, so tests can place default files and setup files there.
class DocumentCommands : public tooltest::ToolTest {
  protected:
    /// A record of model ZT515 holding the given channels.
    static model::RadioData Record(std::initializer_list<int> channels, int band) {
        // Starts from the built-in ZT515 defaults for the given band number. Setting ChCount to 0
        // discards the default channels, so the record holds exactly the listed ones, each at
        // "15510000", in list order.
        model::RadioData data;
        const auto bandState = codec::MakeBandState(model::BandTextOf(band));
        model::ApplyBuiltInDefaults(data, "ZT515", bandState);
        data.ChCount = 0;
        for (int chNo : channels) {
            model::AppendChannel(data, static_cast<std::int16_t>(chNo), "15510000");
        }
        data.RadioSetting.OptFeature.SqlLevel = 4;
        return data;
    }
    // Reads the raw record without the load checks and lists ChNo in slot order, unsorted. Tests
    // therefore compare the stored order as well.
    static std::vector<int> Channels(const fs::path& file) {
        model::RadioImage image{};
        EXPECT_EQ(model::ReadRecordFile(file, image), model::FileError::None);
        const model::RadioData data = model::FromFileImage(image);
        std::vector<int> numbers;
        for (int slot = 0; slot < data.ChCount; ++slot) {
            numbers.push_back(data.ChList[static_cast<std::size_t>(slot)].ChNo);
        }
        return numbers;
    }
};

// Band 8 is "136 - 174 MHz" (see ModelBand in the frame tests). With --initialise, all four
// channels of ZT515_8.dat are kept and nothing is written to standard error. A plain new gives
// only channels 1 and 129.
TEST_F(DocumentCommands, InitialiseKeepsEveryChannelOfTheBandDefaultFile) {
    WriteRecord(Program() / "Init" / "ZT515_8.dat", Record({1, 2, 3, 129}, 8));
    const std::vector<std::string> band = {"--band", "136 - 174 MHz"};

    auto args = std::vector<std::string>{"new", "-o", Path("init.dat").string(), "--initialise"};
    args.insert(args.end(), band.begin(), band.end());
    ToolRun run = Run(args);
    ASSERT_EQ(run.Status, kExitOk) << run.Err;
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(Channels(Path("init.dat")), (std::vector<int>{1, 2, 3, 129}));

    args = {"new", "-o", Path("plain.dat").string()};
    args.insert(args.end(), band.begin(), band.end());
    run = Run(args);
    ASSERT_EQ(run.Status, kExitOk) << run.Err;
    EXPECT_EQ(Channels(Path("plain.dat")), (std::vector<int>{1, 129}));
}

// Copies the build root's default files into this test root, then asks for ZT515G in the 136 - 174
// MHz band. The result must name ZT515G with ModelBand 8, two channels and no warning.
TEST_F(DocumentCommands, NewTakesTheModelDefaultFileOfTheBuildRoot) {
    const fs::path built = fs::path(VELORAN_BUILD_ROOT) / "V200" / "Init";
    ASSERT_TRUE(fs::exists(built / "ZT515_0.dat"));
    ASSERT_TRUE(fs::exists(built / "ZT515G_0.dat"));
    fs::copy(built, Program() / "Init",
             fs::copy_options::overwrite_existing | fs::copy_options::recursive);
    const ToolRun run =
        Run({"new", "-o", Path("g.dat").string(), "--model", "ZT515G", "--band", "136 - 174 MHz"});
    ASSERT_EQ(run.Status, kExitOk) << run.Err;
    EXPECT_EQ(run.Err, "");
    const ToolRun show = Run({"show", Path("g.dat").string(), "--json"});
    ASSERT_EQ(show.Status, kExitOk) << show.Err;
    const auto json = nlohmann::json::parse(show.Out);
    EXPECT_EQ(json["ModelInfo"]["ModelName"], "ZT515G");
    EXPECT_EQ(json["ModelInfo"]["ModelBand"], 8);
    EXPECT_EQ(json["ChCount"], 2);
}

// This root has no default file for this band. That is reported on standard error, yet the status
// is success and a full-size record is still written.
TEST_F(DocumentCommands, MissingModelDefaultFileIsReportedButTheDocumentIsWritten) {
    const ToolRun run = Run({"new", "-o", Path("m.dat").string(), "--band", "430 - 470 MHz"});
    EXPECT_EQ(run.Status, kExitOk);
    EXPECT_NE(run.Err.find("not a valid data file"), std::string::npos) << run.Err;
    EXPECT_EQ(fs::file_size(Path("m.dat")), model::RadioData::kSize);
}

TEST_F(DocumentCommands, AreaDefaultsToTheInstallationsSetting) {
    // Area 2 puts channel 16 on 465.225 MHz in the 400 - 470 MHz band.
    auto channel16 = [&](const fs::path& file) {
        const ToolRun show = Run({"show", file.string(), "--json"});
        const auto json = nlohmann::json::parse(show.Out);
        for (const auto& ch : json["ChList"]) {
            if (ch["ChNo"] == 16) {
                return ch["RxFre"].get<std::string>();
            }
        }
        return std::string{};
    };
    // No --area is given, so AreaNo=2 from the installation's setup file applies. The explicit
    // --area 1 that follows overrides it.
    WriteText(m_root / "language" / "mysetup.ini", "[language]\nIsFirstRun=0\nAreaNo=2\n");
    ASSERT_EQ(Run({"new", "-o", Path("a2.dat").string()}).Status, kExitOk);
    EXPECT_EQ(channel16(Path("a2.dat")), "46522500");
    ASSERT_EQ(Run({"new", "-o", Path("a1.dat").string(), "--area", "1"}).Status, kExitOk);
    EXPECT_NE(channel16(Path("a1.dat")), "46522500");
}

// A short file whose tag is "V200" counts as a read error. A full-size record whose tag has
// letters, and an empty file, count as invalid data files. Standard output must stay empty in
// every case.
TEST_F(DocumentCommands, ShowRefusesBadFilesWithTheirMessage) {
    struct Case {
        const char* Name;
        std::string Bytes;
        std::string Message;
    };
    std::string record(model::RadioData::kSize, ' ');
    record.replace(0, 4, "Vab1");
    const Case cases[] = {
        {"short", "V200" + std::string(100, '\0'), "could not be read or written"},
        {"letters in the tag", record, "not a valid data file"},
        {"empty", "", "not a valid data file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteText(Path("bad.dat"), c.Bytes);
        const ToolRun run = Run({"show", Path("bad.dat").string()});
        EXPECT_EQ(run.Status, kExitFailed);
        EXPECT_EQ(run.Out, "");
        EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
    }
    const ToolRun missing = Run({"show", Path("missing.dat").string()});
    EXPECT_EQ(missing.Status, kExitFailed);
    EXPECT_NE(missing.Err.find("could not be read or written"), std::string::npos);

    // Files that are not regular files are refused before anything waits on them.
    fs::create_directories(Path("folder.dat"));
    // Opening a FIFO for reading blocks until a writer appears, so this test would hang if the
    // tool opened the pipe before checking the file type. Both the text and the JSON form are
    // tried.
    ASSERT_EQ(::mkfifo(Path("pipe.dat").c_str(), 0600), 0);
    for (const char* name : {"folder.dat", "pipe.dat"}) {
        SCOPED_TRACE(name);
        for (bool json : {false, true}) {
            std::vector<std::string> args{"show", Path(name).string()};
            if (json) {
                args.emplace_back("--json");
            }
            const ToolRun run = Run(args);
            EXPECT_EQ(run.Status, kExitFailed);
            EXPECT_EQ(run.Out, "");
            EXPECT_NE(run.Err.find("could not be read or written"), std::string::npos) << run.Err;
        }
    }
}

TEST_F(DocumentCommands, ShowEscapesBytesThatAreNotTextAndJsonMapsBackToThem) {
    model::RadioData data = Record({1, 129}, 0);
    // The name starts with the bytes 0xFF 0x80, followed by "A\". In the text output these must
    // appear as \xFF\x80 followed by A and a doubled backslash.
    data.ChList[0].ChName.Set(std::string("\xFF\x80", 2) + "A\\");
    data.RadioSetting.EmbMsg.EmbMsgLine[2].Set(std::string(16, '\xFF'));
    data.RadioSetting.OptFeature.PowerOnText.Set("\xE9t\xE9");
    WriteRecord(Path("odd.dat"), data);
    const std::string chName = data.ChList[0].ChName.Text();

    // In the C locale all of it is plain ASCII (a UTF-8 locale prints the language file's own
    // texts as they are, while the image's stay escaped: see the setting commands' tests).
    const testfiles::ScopedLocale plain("C");
    const ToolRun text = Run({"show", Path("odd.dat").string()});
    ASSERT_EQ(text.Status, kExitOk) << text.Err;
    EXPECT_NE(text.Out.find("\\xFF\\x80A\\\\"), std::string::npos) << text.Out;
    EXPECT_NE(text.Out.find("[\\xFF\\xFF"), std::string::npos) << text.Out;
    // Every byte printed must be below 0x80, so no raw image byte reaches the output.
    for (char c : text.Out) {
        EXPECT_TRUE(static_cast<unsigned char>(c) < 0x80) << text.Out;
    }

    const ToolRun json = Run({"show", Path("odd.dat").string(), "--json"});
    ASSERT_EQ(json.Status, kExitOk) << json.Err;
    const auto parsed = nlohmann::json::parse(json.Out);
    // Unescaping each JSON string must give back the exact original bytes of the field.
    EXPECT_EQ(model::UnescapeText(parsed["ChList"][0]["ChName"].get<std::string>()), chName);
    EXPECT_EQ(
        model::UnescapeText(parsed["RadioSetting"]["EmbMsg"]["EmbMsgLine"][2].get<std::string>()),
        data.RadioSetting.EmbMsg.EmbMsgLine[2].Text());
    EXPECT_EQ(
        model::UnescapeText(parsed["RadioSetting"]["OptFeature"]["PowerOnText"].get<std::string>()),
        "\xE9t\xE9");
}

// A record tagged V100 makes the tool ask a question it cannot ask, so it answers No. The message
// shows both versions on separate lines joined by CRLF, and the file is left byte for byte
// unchanged.
TEST_F(DocumentCommands, ShowOfAnotherVersionAsksAndTakesNoForAnAnswer) {
    WriteRecord(Path("old.dat"), Record({1}, 8), "V100");
    const auto before = ReadBytes(Path("old.dat"));
    const ToolRun run = Run({"show", Path("old.dat").string()});
    EXPECT_EQ(run.Status, kExitFailed);
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find("This data version is not supported by this program."),
              std::string::npos);
    EXPECT_NE(run.Err.find("File data version: V1.00\r\nProgram data version: V2.00"),
              std::string::npos)
        << run.Err;
    EXPECT_NE(run.Err.find("(answered No: the tool cannot ask this question)"), std::string::npos)
        << run.Err;
    EXPECT_EQ(ReadBytes(Path("old.dat")), before);
}

TEST_F(DocumentCommands, MessagesFollowTheInstallationsLanguage) {
    // CurrentLanguage=2 switches the messages to the Chinese text of the invalid-file message.
    WriteText(m_root / "language" / "mysetup.ini", "[language]\nCurrentLanguage=2\n");
    WriteText(Path("bad.dat"), "nonsense");
    const ToolRun run = Run({"show", Path("bad.dat").string()});
    EXPECT_EQ(run.Status, kExitFailed);
    EXPECT_NE(run.Err.find("该文件不是本程序的有效数据文件"), std::string::npos) << run.Err;
}

TEST_F(DocumentCommands, ShowOfASupportedOlderTagLoads) {
    // A version table that lists V200V150 lets a V150 record load. The loaded document then
    // reports data version V200.
    WriteText(m_root / "Version.ini",
              "[Version]\nSoftVersionCount=1\nFirmVersionCount=2\n[Firm]\nFirm0=V200V200\n"
              "Firm1=V200V150\n");
    WriteRecord(Path("v150.dat"), Record({1, 129}, 8), "V150");
    const ToolRun run = Run({"show", Path("v150.dat").string(), "--json"});
    ASSERT_EQ(run.Status, kExitOk) << run.Err;
    EXPECT_EQ(nlohmann::json::parse(run.Out)["DataVersion"], "V200");
}

}  // namespace
}  // namespace veloran::cli
