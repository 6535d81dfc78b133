// show and show --json of a filled document against what they printed before the settings blocks
// were declared once, and show's own lines in the language in force.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/tool_test_support.h"
#include "codec/message_ids.h"
#include "common/test_files.h"
#include "common/test_paths.h"
#include "features/field_schema.h"

namespace veloran::cli {
namespace {

namespace fs = std::filesystem;
using testfiles::ReadText;
using tooltest::ToolRun;

/// The filled document (channels with shifts and tones, every settings block filled, texts with
/// bytes above 0x7F) and the tool's output for it.
fs::path Fixture(const std::string& name) {
    return fs::path(VELORAN_SOURCE_DIR) / "tests/data/settings_blocks" / name;
}

class ShowSettings : public tooltest::ToolTest {};

TEST_F(ShowSettings, AFilledDocumentShowsAsItAlwaysHas) {
    struct Case {
        std::vector<std::string> Options;
        const char* Expected;
    };
    const Case cases[] = {{{}, "filled.show.txt"}, {{"--json"}, "filled.show.json"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Expected);
        std::vector<std::string> args{"show", Fixture("filled.dat").string()};
        args.insert(args.end(), c.Options.begin(), c.Options.end());
        const ToolRun run = Run(args);
        EXPECT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(run.Out, ReadText(Fixture(c.Expected)));
    }
}

TEST_F(ShowSettings, ShowsItsOwnLinesInTheLanguageInForceAndTheJsonKeysStay) {
    SetLanguage(shell::kLanguageChinese);
    const ToolRun run = Run({"show", Fixture("filled.dat").string()});
    ASSERT_EQ(run.Status, 0) << run.Err;
    for (int id : {msg::ShowFmMemories, msg::ShowOptionalFeatures, msg::ShowEmbeddedMessage}) {
        const std::string heading = Text(id, shell::kLanguageChinese);
        EXPECT_NE(run.Out.find("\n" + heading + " "), std::string::npos) << heading;
    }
    EXPECT_EQ(run.Out.find("FM memories:"), std::string::npos);
    // The table's headings are padded by the columns they take, a Chinese character two.
    const std::string channel = Text(msg::ShowColumnChannel, shell::kLanguageChinese);
    ASSERT_EQ(channel, "信道");
    EXPECT_NE(run.Out.find("\n" + channel + " " + Text(msg::ShowColumnRx, shell::kLanguageChinese)),
              std::string::npos);
    EXPECT_NE(run.Out.find(" 1=08750000 "), std::string::npos);  // the names stay the model's
    const ToolRun json = Run({"show", Fixture("filled.dat").string(), "--json"});
    EXPECT_EQ(json.Out, ReadText(Fixture("filled.show.json")));
}

TEST_F(ShowSettings, EveryRowOfTheSettingsBlocksIsAKeyOfItsBlockInTheJson) {
    const ToolRun run = Run({"show", Fixture("filled.dat").string(), "--json"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const auto json = nlohmann::json::parse(run.Out);
    const auto& settings = json.at("RadioSetting");
    for (const auto& def : features::OptFields()) {
        EXPECT_TRUE(settings.at("OptFeature").contains(std::string(def.Name))) << def.Name;
    }
    for (const auto& def : features::DtmfFields()) {
        EXPECT_TRUE(settings.at("Dtmf").contains(std::string(def.Name))) << def.Name;
    }
    EXPECT_EQ(settings.at("EmbMsg").at("EmbMsgLine").size(),
              features::TextFields(features::TextBlock::Message).size());
    EXPECT_EQ(json.at("RadioFreList").size(),
              features::TextFields(features::TextBlock::FmMemory).size());
}

}  // namespace
}  // namespace veloran::cli
