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
        std::vector<std::string> options;
        const char* expected;
    };
    const Case cases[] = {{{}, "filled.show.txt"}, {{"--json"}, "filled.show.json"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        std::vector<std::string> args{"show", Fixture("filled.dat").string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ToolRun run = Run(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, ReadText(Fixture(c.expected)));
    }
}

TEST_F(ShowSettings, ShowsItsOwnLinesInTheLanguageInForceAndTheJsonKeysStay) {
    SetLanguage(shell::kLanguageChinese);
    const ToolRun run = Run({"show", Fixture("filled.dat").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    for (int id : {msg::ShowFmMemories, msg::ShowOptionalFeatures, msg::ShowEmbeddedMessage}) {
        const std::string heading = Text(id, shell::kLanguageChinese);
        EXPECT_NE(run.out.find("\n" + heading + " "), std::string::npos) << heading;
    }
    EXPECT_EQ(run.out.find("FM memories:"), std::string::npos);
    // The table's headings are padded by the columns they take, a Chinese character two.
    const std::string channel = Text(msg::ShowColumnChannel, shell::kLanguageChinese);
    ASSERT_EQ(channel, "信道");
    EXPECT_NE(run.out.find("\n" + channel + " " + Text(msg::ShowColumnRx, shell::kLanguageChinese)),
              std::string::npos);
    EXPECT_NE(run.out.find(" 1=08750000 "), std::string::npos);  // the names stay the model's
    const ToolRun json = Run({"show", Fixture("filled.dat").string(), "--json"});
    EXPECT_EQ(json.out, ReadText(Fixture("filled.show.json")));
}

TEST_F(ShowSettings, EveryRowOfTheSettingsBlocksIsAKeyOfItsBlockInTheJson) {
    const ToolRun run = Run({"show", Fixture("filled.dat").string(), "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto json = nlohmann::json::parse(run.out);
    const auto& settings = json.at("RadioSetting");
    for (const auto& def : features::OptFields()) {
        EXPECT_TRUE(settings.at("OptFeature").contains(std::string(def.name))) << def.name;
    }
    for (const auto& def : features::DtmfFields()) {
        EXPECT_TRUE(settings.at("Dtmf").contains(std::string(def.name))) << def.name;
    }
    EXPECT_EQ(settings.at("EmbMsg").at("EmbMsgLine").size(),
              features::TextFields(features::TextBlock::Message).size());
    EXPECT_EQ(json.at("RadioFreList").size(),
              features::TextFields(features::TextBlock::FmMemory).size());
}

}  // namespace
}  // namespace veloran::cli
