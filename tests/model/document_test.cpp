// New documents seeded from the default data files of the program folder.

#include "model/document.h"
#include "codec/message_ids.h"

#include <gtest/gtest.h>

#include "common/test_files.h"
#include "model/data_file.h"

namespace veloran::model {
namespace {

using testfiles::ScratchDir;
using testfiles::WriteBytes;

/// A record holding the given channels (by number, each on 435.10000 MHz) and a marker setting.
RadioData RecordWithChannels(std::initializer_list<int> channels, std::string_view model = "ZT515",
                             int band = 7) {
    // Starts from the built-in defaults for 400 - 470 MHz and then empties the channel list, so
    // the record holds only the listed channels, appended in the order given.
    RadioData data;
    ApplyBuiltInDefaults(data, model, codec::MakeBandState("400 - 470 MHz"));
    data.ChCount = 0;
    for (int chNo : channels) {
        AppendChannel(data, static_cast<std::int16_t>(chNo), "43510000");
    }
    // These values serve as markers: the built-in document has SqlLevel 0, so a 6 in a result
    // shows that the settings came from a file.
    data.RadioSetting.OptFeature.SqlLevel = 6;
    data.RadioSetting.OptFeature.Pf1Long = 7;
    data.RadioSetting.OptFeature.Pf1Short = 7;
    data.ModelInfo.ModelName.Set(model);
    // The model name and band code are written into the record so that tests can check whether the
    // loader keeps them or replaces them with the document's own.
    data.ModelInfo.ModelBand = static_cast<std::int16_t>(band);
    return data;
}

void WriteRecord(const std::filesystem::path& path, const RadioData& data,
                 std::string_view tag = "V200") {
    // Works on a copy, so the caller's record keeps its own tag; "V200" is the tag that a new
    // document carries.
    RadioData copy = data;
    copy.DataVersion.Set(tag);
    const RadioImage image = ToFileImage(copy);
    WriteBytes(path, {image.begin(), image.end()});
}

std::vector<int> ChannelNumbers(const RadioData& data) {
    std::vector<int> numbers;
    // Collects the channel numbers in slot order, so a test sees both which channels remain and in
    // what order.
    for (int slot = 0; slot < data.ChCount; ++slot) {
        numbers.push_back(data.ChList[static_cast<std::size_t>(slot)].ChNo);
    }
    return numbers;
}

struct NewDocumentFixture : ::testing::Test {
    void SetUp() override {
        // Default files are looked up in the Init folder under the program folder.
        std::filesystem::create_directories(dir / "Init");
        env.ProgramFolder = dir.path();
        env.AreaNo = 1;
    }
    /// A new document of a model and band ("430 - 470 MHz" is band code 7).
    Document Make(std::string_view model = "ZT515", std::string_view band = "430 - 470 MHz",
                  bool initialise = false) {
        Document doc;
        doc.CurModel = std::string(model);
        doc.Band = codec::MakeBandState(band);
        // InitLoadFlag selects initialise mode, in which every channel of the band default file is
        // kept.
        doc.InitLoadFlag = initialise;
        BuildDefaultDocument(doc, env, reporter);
        return doc;
    }
    std::filesystem::path Init(const std::string& name) const { return dir / "Init" / name; }

    ScratchDir dir;
    NewDocumentEnv env;
    RecordingReporter reporter;
};

TEST_F(NewDocumentFixture, BandDefaultFileKeepsOnlyChannelOneAndTheVfo) {
    // A band default file is named after the model and the band code, and code 7 stands for 430 -
    // 470 MHz. Of channels 2, 129, 3 and 1 only 1 and 129 remain, while SqlLevel 6 shows that the
    // settings came from the file.
    WriteRecord(Init("ZT515_7.dat"), RecordWithChannels({2, 129, 3, 1}));
    const Document doc = Make();
    EXPECT_TRUE(reporter.Shown.empty());
    EXPECT_EQ(ChannelNumbers(doc.Working), (std::vector<int>{1, 129}));
    EXPECT_EQ(doc.Working.RadioSetting.OptFeature.SqlLevel, 6);
    EXPECT_TRUE(doc.DocUntitled);
    EXPECT_EQ(doc.DocFileName, "new.dat");
    // The loaded file counts as the saved state, so the new document is not modified.
    EXPECT_FALSE(IsDocumentModified(doc));
}

TEST_F(NewDocumentFixture, InitialiseKeepsEveryChannelOfTheBandDefaultFile) {
    WriteRecord(Init("ZT515_7.dat"), RecordWithChannels({1, 2, 3, 129}));
    const Document doc = Make("ZT515", "430 - 470 MHz", true);
    EXPECT_EQ(ChannelNumbers(doc.Working), (std::vector<int>{1, 2, 3, 129}));
}

TEST_F(NewDocumentFixture, BandDefaultFileLackingChannelsIsKeptConsistent) {
    struct Case {
        const char* Name;
        std::initializer_list<int> Channels;
        std::vector<int> Expected;
    };
    // When the file lacks one of the two channels, only the one it has remains. When it lacks
    // both, the built-in pair takes their place: the VFO (129) first, then channel 1.
    const Case cases[] = {
        {"only the VFO", {5, 129}, {129}},
        {"only channel 1", {1, 5}, {1}},
        {"neither: the built-in channels", {5, 6}, {129, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteRecord(Init("ZT515_7.dat"), RecordWithChannels(c.Channels));
        EXPECT_EQ(ChannelNumbers(Make().Working), c.Expected);
    }
}

// The ZT515G values Pf1Long 1 and Pf1Short 4 replace the file's 7 whether or not initialise mode
// is on.
TEST_F(NewDocumentFixture, Zt515gBandDefaultFileAlwaysGivesPf1LongOneShortFour) {
    WriteRecord(Init("ZT515G_7.dat"), RecordWithChannels({1, 129}, "ZT515G"));
    for (bool initialise : {false, true}) {
        SCOPED_TRACE(initialise);
        const Document doc = Make("ZT515G", "430 - 470 MHz", initialise);
        EXPECT_EQ(doc.Working.RadioSetting.OptFeature.Pf1Long, 1);
        EXPECT_EQ(doc.Working.RadioSetting.OptFeature.Pf1Short, 4);
    }
}

TEST_F(NewDocumentFixture, UnreadableBandDefaultFileSilentlyGivesTheBuiltInDocument) {
    // A file holding only the four-byte tag is no readable record. The builder falls back to the
    // built-in document without showing a message and without taking settings from the model
    // default file, since its marker SqlLevel 6 does not appear.
    WriteBytes(Init("ZT515_7.dat"), {'V', '2', '0', '0'});
    WriteRecord(Init("ZT515_0.dat"), RecordWithChannels({1, 129}));
    const Document doc = Make();
    EXPECT_TRUE(reporter.Shown.empty());
    EXPECT_EQ(ChannelNumbers(doc.Working), (std::vector<int>{129, 1}));
    EXPECT_EQ(doc.Working.RadioSetting.OptFeature.SqlLevel, 0);
}

TEST_F(NewDocumentFixture, ModelDefaultFileGivesSettingsButNotChannelsModelOrBand) {
    // The model default file "<model>_0.dat" is used when there is no band file. This one names
    // model ZT515G, band 8 and four channels, yet only its settings are taken over.
    WriteRecord(Init("ZT515_0.dat"), RecordWithChannels({1, 2, 3, 129}, "ZT515G", 8));
    const Document doc = Make();
    EXPECT_TRUE(reporter.Shown.empty());
    EXPECT_EQ(doc.Working.RadioSetting.OptFeature.SqlLevel, 6);
    EXPECT_EQ(ChannelNumbers(doc.Working), (std::vector<int>{129, 1}));
    EXPECT_EQ(doc.Working.ChList[0].RxFre.Text(), "45000000");  // middle of 430 - 470 MHz
    EXPECT_EQ(doc.CurModel, "ZT515");
    EXPECT_EQ(doc.Band.FreBandText, "430 - 470 MHz");
    EXPECT_EQ(doc.Working.ModelInfo.ModelBand, 7);
    EXPECT_FALSE(IsDocumentModified(doc));
}

TEST_F(NewDocumentFixture, BadModelDefaultFileIsReportedAndTheBuiltInDocumentStays) {
    struct Case {
        const char* Name;
        std::function<void(const std::filesystem::path&)> Write;
        std::vector<int> Messages;
    };
    // Each broken model default file shows exactly one message, compared by its first id. A
    // missing file or a bad tag gives NotDataFile, a record cut short gives FileError, and another
    // version tag gives VersionQuestion.
    const Case cases[] = {
        {"missing", [](const std::filesystem::path&) {}, {msg::NotDataFile}},
        {"invalid tag",
         [](const std::filesystem::path& p) { WriteRecord(p, RecordWithChannels({1}), "XYZW"); },
         {msg::NotDataFile}},
        {"short",
         [](const std::filesystem::path& p) {
             WriteBytes(p, {'V', '2', '0', '0', 0});
         },
         {msg::FileError}},
        {"other version",
         [](const std::filesystem::path& p) { WriteRecord(p, RecordWithChannels({1}), "V100"); },
         {msg::VersionQuestion}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The file is removed before each case so that the "missing" case does not find a file
        // left by an earlier case.
        std::filesystem::remove(Init("ZT515_0.dat"));
        c.Write(Init("ZT515_0.dat"));
        // Clearing the reporter makes each case count only its own messages.
        reporter.Shown.clear();
        const Document doc = Make();
        std::vector<int> firstIds;
        for (const auto& message : reporter.Shown) {
            firstIds.push_back(message.FirstId());
        }
        EXPECT_EQ(firstIds, c.Messages);
        EXPECT_EQ(ChannelNumbers(doc.Working), (std::vector<int>{129, 1}));
        EXPECT_EQ(doc.Working.RadioSetting.OptFeature.SqlLevel, 0);
        EXPECT_FALSE(IsDocumentModified(doc));
    }
}

TEST_F(NewDocumentFixture, ModelNameThatIsNoPlainNameReadsNoBandDefaultFile) {
    // A model name that contains path parts gives an empty path, so nothing outside the Init
    // folder is read, and model ZT999 has no model default file name at all.
    EXPECT_TRUE(BandDefaultFile(dir.path(), "../x", "400 - 470 MHz").empty());
    EXPECT_EQ(BandDefaultFile(dir.path(), "ZT515", "136 - 174 MHz"),
              dir.path() / "Init" / "ZT515_8.dat");
    EXPECT_TRUE(ModelDefaultFile(dir.path(), "ZT999").empty());
}

TEST_F(NewDocumentFixture, OtherModelWithoutBandFileUsesNoDefaultFile) {
    // Unlike ZT515, whose missing model default file is reported, a model that has no default file
    // name builds silently from the built-in values.
    const Document doc = Make("ZT999");
    EXPECT_TRUE(reporter.Shown.empty());
    EXPECT_EQ(ChannelNumbers(doc.Working), (std::vector<int>{129, 1}));
}

TEST_F(NewDocumentFixture, VoicePromptFollowsTheSystemLanguage) {
    RadioData data = RecordWithChannels({1, 129});
    data.RadioSetting.OptFeature.VoicePrompt = 2;
    WriteRecord(Init("ZT515_7.dat"), data);
    env.SystemLanguageChinese = true;
    // With the system language set to Chinese, VoicePrompt is forced to 1; otherwise the file's
    // value 2 is kept.
    EXPECT_EQ(Make().Working.RadioSetting.OptFeature.VoicePrompt, 1);
    env.SystemLanguageChinese = false;
    EXPECT_EQ(Make().Working.RadioSetting.OptFeature.VoicePrompt, 2);
}

TEST_F(NewDocumentFixture, ResetsTheTransferStateFirst) {
    int resets = 0;
    // The transfer-state reset is called exactly once for each new document built.
    env.ResetTransferState = [&] { ++resets; };
    Make();
    EXPECT_EQ(resets, 1);
}

}  // namespace
}  // namespace veloran::model
