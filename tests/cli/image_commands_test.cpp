// The tool's encode and decode commands against the memory map they stand for.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_app.h"
#include "cli/tool_test_support.h"
#include "codec/message_ids.h"
#include "link/memory_map.h"
#include "model/data_file.h"
#include "model/document.h"
#include "shell/lang_text.h"
#include "shell/new_document.h"

namespace veloran::cli {
namespace {

namespace fs = std::filesystem;
using testfiles::ReadBytes;
using testfiles::WriteBytes;
using tooltest::RunTool;
using tooltest::ToolRun;
using Bytes = std::vector<std::uint8_t>;

model::RadioData ReadData(const fs::path& path) {
    return tooltest::ReadRecord(path);
}

// Each test gets a fresh fixture whose folder is named after the process id, so two test processes
// running at once never share files. The folder holds its own tool root, and TearDown removes all
// of it, so nothing one test writes is seen by the next.
struct ImageCommandsTest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("veloran_cli_image_" + std::to_string(::getpid()));
    fs::path root = dir / "root";
    fs::path doc = dir / "doc.dat";
    fs::path mem = dir / "radio.mem";
    fs::path back = dir / "back.dat";
    tooltest::ToolRoot installation{root};

    void TearDown() override { fs::remove_all(dir); }

    // Prepends --root so the tool reads its language and model files from this fixture's root, not
    // the build tree.
    ToolRun Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--root", root.string()});
        return RunTool(args);
    }

    /// A data file holding a document with varied channels, written by the core.
    void WriteVariedDocument(const std::string& model, const std::string& band) {
        // Builds the document the way the core makes a new one, then moves one channel's fields
        // away from their defaults. That way a round trip through the image checks each field
        // rather than defaults that would match anyway.
        model::Document d;
        d.CurModel = model;
        d.Band = codec::MakeBandState(band);
        model::NewDocumentEnv env;
        env.ProgramFolder = root / VELORAN_DATA_VERSION;
        model::SilentReporter silent;
        shell::NewDocument(d, env, silent);
        // AppendChannel returns the slot it filled, and that slot is then used to reach the new
        // entry in ChList.
        const int slot = model::AppendChannel(d.Working, 17, "14612500");
        model::ChInfo& ch = d.Working.ChList[static_cast<std::size_t>(slot)];
        ch.RxStep625 = 1;
        ch.TxDir = 2;
        ch.TxOffset.Set("0060000");
        ch.RxTone = 170;
        ch.TxTone = 12;
        ch.ChName.Set("REP");
        ch.IdCode.Set("4711");
        d.Working.RadioSetting.EmbMsg.EmbMsgLine[0].Set("HELLO");
        // SaveDocument writes to DocFileName, so the document must be named before it is saved;
        // the assertion stops the test if the save fails.
        d.DocFileName = doc.string();
        ASSERT_TRUE(model::SaveDocument(d, silent));
    }
};

// The expected image is built in this process from the file as read back, with model info applied
// and the default adjustment frequencies of its band. The test therefore holds only if encode
// prepares the data in the same way before calling EncodeImage.
TEST_F(ImageCommandsTest, EncodeWritesTheImageEncodeImageGives) {
    WriteVariedDocument("ZT515G", "136 - 174 MHz");
    const ToolRun run = Run({"encode", doc.string(), "-o", mem.string()});
    ASSERT_EQ(run.Status, kExitOk) << run.Err;

    model::Document d;
    d.Working = ReadData(doc);
    d.Saved = d.Working;
    model::SilentReporter silent;
    model::ApplyModelInfo(d, silent);
    d.AdjustFre = model::DefaultAdjustFrequencies(d.Band.FreBandText);
    link::MemImage expected{};
    link::EncodeImage(d, expected);

    const Bytes written = ReadBytes(mem);
    // The size is checked first because std::equal reads written.size() bytes from expected. A
    // longer file would read past the image, and a shorter one would compare only its head.
    ASSERT_EQ(written.size(), link::kMemImageSize);
    EXPECT_TRUE(std::equal(written.begin(), written.end(), expected.begin()));
    // Model, band and the adjustment frequencies of the file's band.
    EXPECT_EQ(written[link::kBandCodeAddr], 8);
    EXPECT_EQ(written[0x120C], 0x14);
    EXPECT_EQ(Bytes(written.begin() + 0x1278, written.begin() + 0x1280),
              (Bytes{0x13, 0x61, 0, 0, 0x13, 0x60, 0, 0}));
}

// A 10000-byte file of 0xAA stands in the way. If encode only overwrote the start, the tail would
// remain and the size would stay 10000, so the size check catches it.
TEST_F(ImageCommandsTest, EncodeReplacesALongerImageFileWhole) {
    WriteVariedDocument("ZT515", "400 - 470 MHz");
    WriteBytes(mem, Bytes(10000, 0xAA));
    ASSERT_EQ(Run({"encode", doc.string(), "-o", mem.string()}).Status, kExitOk);
    EXPECT_EQ(fs::file_size(mem), link::kMemImageSize);
}

TEST_F(ImageCommandsTest, DecodeOfAnEncodedImageGivesTheChannelsBack) {
    WriteVariedDocument("ZT515", "144 - 148 MHz");
    ASSERT_EQ(Run({"encode", doc.string(), "-o", mem.string()}).Status, kExitOk);
    const ToolRun run = Run({"decode", mem.string(), "-o", back.string()});
    ASSERT_EQ(run.Status, kExitOk) << run.Err;

    const model::RadioData original = ReadData(doc);
    const model::RadioData decoded = ReadData(back);
    ASSERT_EQ(decoded.ChCount, original.ChCount);
    // Channels are looked up by ChNo through FindChannel, not by slot. This way the test does not
    // depend on decode putting them back in the same slots.
    for (int slot = 0; slot < original.ChCount; ++slot) {
        const model::ChInfo& o = original.ChList[static_cast<std::size_t>(slot)];
        SCOPED_TRACE(o.ChNo);
        const int found = model::FindChannel(decoded, o.ChNo);
        ASSERT_GE(found, 0);
        const model::ChInfo& d = decoded.ChList[static_cast<std::size_t>(found)];
        EXPECT_EQ(d.RxFre.Text(), o.RxFre.Text());
        EXPECT_EQ(d.TxOffset.Text(), o.TxOffset.Text());
        EXPECT_EQ(d.TxDir, o.TxDir);
        EXPECT_EQ(d.RxTone, o.RxTone);
        EXPECT_EQ(d.TxTone, o.TxTone);
        EXPECT_EQ(d.RxStep625, o.RxStep625);
        EXPECT_EQ(d.ChName.Text(), o.ChName.Text());
        EXPECT_EQ(d.IdCode.Text(), o.IdCode.Text());
        EXPECT_EQ(d.TxPower, o.TxPower);
    }
    // The model and band come from the image, not from the options of the new document.
    EXPECT_EQ(decoded.ModelInfo.ModelBand, 14);
    EXPECT_EQ(decoded.ModelInfo.ModelName.Text(), "ZT515");
    EXPECT_EQ(decoded.RadioSetting.EmbMsg.EmbMsgLine[0].Text(), "HELLO");
    EXPECT_EQ(decoded.DataVersion.Text(), "V200");
}

// The options name another model and band than the ones encoded. The decoded file must still carry
// ZT515G and the band taken from the image.
TEST_F(ImageCommandsTest, DecodeTakesModelAndBandOfTheImageOverTheOptions) {
    WriteVariedDocument("ZT515G", "66 - 88 MHz");
    ASSERT_EQ(Run({"encode", doc.string(), "-o", mem.string()}).Status, kExitOk);
    ASSERT_EQ(Run({"decode", mem.string(), "-o", back.string(), "--model", "ZT515", "--band",
                   "400 - 470 MHz"})
                  .Status,
              kExitOk);
    const model::RadioData decoded = ReadData(back);
    EXPECT_EQ(decoded.ModelInfo.ModelName.Text(), "ZT515G");
    EXPECT_EQ(decoded.ModelInfo.ModelBand, 40);
}

// An image that is all 0xFF except a band code the tool does not know. Decode still succeeds,
// falls back to ZT515 and the band given by --band, and reports that in the user's language. The
// raw internal error text must not appear.
TEST_F(ImageCommandsTest, DecodeOfAnUnknownBandCodeSaysSoAndKeepsTheGivenBand) {
    Bytes image(link::kMemImageSize, 0xFF);
    image[link::kBandCodeAddr] = 15;
    WriteBytes(mem, image);
    const ToolRun run =
        Run({"decode", mem.string(), "-o", back.string(), "--band", "136 - 174 MHz"});
    EXPECT_EQ(run.Status, kExitOk);
    EXPECT_EQ(run.Err.find("GetFreBand Error!"), std::string::npos) << run.Err;
    // The message, then the model and band the data were set to.
    EXPECT_NE(run.Err.find(shell::FillArgs(installation.Text(msg::NoValidModelBand),
                                           {"ZT515", "136 - 174 MHz"})),
              std::string::npos)
        << run.Err;
    const model::RadioData decoded = ReadData(back);
    EXPECT_EQ(decoded.ChCount, 1);  // an all-FF image holds only the VFO
    EXPECT_EQ(decoded.ModelInfo.ModelName.Text(), "ZT515");
    EXPECT_EQ(decoded.ModelInfo.ModelBand, 8);
}

// Sizes around the exact image size, plus the size of a data file, each of which could plausibly
// be mistaken for an image. Every one must fail, naming the actual size, the expected size and the
// path. No output file may be created; back does not exist at the start of this test.
TEST_F(ImageCommandsTest, DecodeRefusesAnImageOfTheWrongSizeAndWritesNothing) {
    struct Case {
        const char* Name;
        std::size_t Size;
    };
    const Case cases[] = {
        {"empty", 0},
        {"one block short", link::kMemImageSize - 16},
        {"one byte short", link::kMemImageSize - 1},
        {"one byte long", link::kMemImageSize + 1},
        {"a data file", model::RadioData::kSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteBytes(mem, Bytes(c.Size, 0x00));
        const ToolRun run = Run({"decode", mem.string(), "-o", back.string()});
        EXPECT_EQ(run.Status, kExitFailed);
        EXPECT_NE(run.Err.find(shell::FillArgs(
                      installation.Text(msg::MemImageWrongSize),
                      {std::to_string(c.Size), std::to_string(link::kMemImageSize), mem.string()})),
                  std::string::npos)
            << run.Err;
        EXPECT_FALSE(fs::exists(back));
    }
}

// Both output files hold three known bytes before any run. A failure that opened its output for
// writing before checking its input would truncate them, and these checks would catch it.
TEST_F(ImageCommandsTest, FailuresExitOneAndLeaveTheOutputAlone) {
    WriteBytes(back, Bytes{1, 2, 3});
    WriteBytes(mem, Bytes{4, 5, 6});
    // Large enough to be read in full, yet not laid out as a data file, so encode must reject its
    // content rather than its absence.
    WriteBytes(dir / "notes.txt", Bytes(20000, 'x'));
    struct Case {
        const char* Name;
        std::vector<std::string> Args;
    };
    const Case cases[] = {
        {"decode of a missing image", {"decode", (dir / "none.mem").string(), "-o", back.string()}},
        {"encode of a missing file", {"encode", (dir / "none.dat").string(), "-o", mem.string()}},
        {"encode of a file that is no data file",
         {"encode", (dir / "notes.txt").string(), "-o", mem.string()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Run(c.Args).Status, kExitFailed);
        EXPECT_EQ(ReadBytes(back), (Bytes{1, 2, 3}));
        EXPECT_EQ(ReadBytes(mem), (Bytes{4, 5, 6}));
    }
}

// Each case is a usage error rather than a run failure: a missing -o, a missing input, an unknown
// model, or band text not spelled exactly as listed. All of them must give kExitUsage.
TEST_F(ImageCommandsTest, WrongUsageExitsTwo) {
    WriteVariedDocument("ZT515", "400 - 470 MHz");
    const std::vector<std::vector<std::string>> cases = {
        {"encode", doc.string()},
        {"encode", "-o", mem.string()},
        {"decode", mem.string()},
        {"decode", mem.string(), "-o", back.string(), "--model", "ZT999"},
        {"decode", mem.string(), "-o", back.string(), "--band", "400-470 MHz"},
    };
    for (const auto& args : cases) {
        // For the first two cases the trace shows only the last argument, a path, which still
        // tells them apart.
        SCOPED_TRACE(args.back());
        EXPECT_EQ(Run(args).Status, kExitUsage);
    }
}

}  // namespace
}  // namespace veloran::cli
