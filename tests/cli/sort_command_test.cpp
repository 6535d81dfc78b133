// The tool's sort command over a data file: each order, the references that follow their
// channels, and a file left byte for byte as it was when nothing is to be done or the command
// is refused.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_app.h"
#include "cli/tool_test_support.h"
#include "codec/frequency.h"
#include "codec/message_ids.h"
#include "common/test_paths.h"
#include "model/data_file.h"
#include "model/defaults.h"
#include "model/document.h"
#include "shell/lang_text.h"

namespace veloran::cli {
namespace {

namespace fs = std::filesystem;
using testfiles::ReadText;
using tooltest::ReadRecord;
using tooltest::ToolRun;

// One band state shared by every record these tests build; Record applies the ZT515 defaults for
// it, and the frequencies below all lie inside 400 - 470 MHz.
const codec::BandState kBand = codec::MakeBandState("400 - 470 MHz");

// One channel to append: its number, stored receive frequency, name, transmit direction and stored
// offset. As the comments in kChannels trace, direction 1 subtracts the offset and 2 adds it: 440
// MHz with offset 10 MHz and direction 1 transmits on 430.
struct Channel {
    int Number;
    const char* Rx;
    const char* Name;
    int TxDir;
    const char* Offset;
};

/// A ZT515 record holding the VFO and the given channels; each carries its number in RxTone.
model::RadioData Record(const std::vector<Channel>& channels) {
    model::RadioData data;
    model::ApplyBuiltInDefaults(data, "ZT515", kBand);
    data.DataVersion.Set("V200");
    // The count is cleared so the defaults' channels are dropped and the VFO, appended first,
    // takes slot 0, which the sort test later checks.
    data.ChCount = 0;
    model::AppendChannel(data, model::kVfoChNo, "44000000");
    for (const Channel& c : channels) {
        // AppendChannel returns the slot index in ChList, which is used at once to fill the rest
        // of the channel.
        const int slot = model::AppendChannel(data, static_cast<std::int16_t>(c.Number), c.Rx);
        auto& ch = data.ChList[static_cast<std::size_t>(slot)];
        ch.ChName.Set(c.Name);
        ch.TxDir = static_cast<std::uint8_t>(c.TxDir);
        ch.TxOffset.Set(c.Offset);
        // RxTone is a free marker here: it still holds the channel's old number after the tool
        // renumbers, so Order can tell which channel landed where.
        ch.RxTone = static_cast<std::int16_t>(c.Number);
    }
    return data;
}

/// Channels 2, 5, 9 and 40: every order is different, none is the present one.
const std::vector<Channel> kChannels = {
    {2, "44000000", "DELTA", 1, "1000000"},  // tx 430
    {5, "43000000", "charl", 2, "1500000"},  // tx 445
    {9, "45000000", "Bravo", 1, "0500000"},  // tx 445: tie with 5
    {40, "41000000", "ALFA", 2, "3000000"},  // tx 440
};

class SortCommand : public tooltest::ToolTest {
  protected:
    // The file is truncated and rewritten from the record, so each case starts from exactly the
    // image ToFileImage makes and not from a previous case's result.
    void WriteRecord(const model::RadioData& data) const {
        const auto image = model::ToFileImage(data);
        std::ofstream out(File(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(image.data()),
                  static_cast<std::streamsize>(image.size()));
    }
    model::RadioData ReadRecord() const { return tooltest::ReadRecord(File()); }
    /// The numbers the channels had before, in the order of their numbers now.
    std::vector<int> Order() const {
        const model::RadioData data = ReadRecord();
        std::vector<int> order;
        for (int n = 1; n <= model::kMaxMemoryChannel; ++n) {
            const int slot = model::FindChannel(data, n);
            if (slot >= 0) {
                order.push_back(data.ChList[static_cast<std::size_t>(slot)].RxTone);
            }
        }
        return order;
    }

    fs::path File() const { return m_dir / "radio.dat"; }
};

TEST_F(SortCommand, EachOrderRenumbersTheFileAndTheReferencesFollow) {
    struct Case {
        const char* By;
        std::vector<int> Order;
    };
    // Traced from kChannels: rx 410, 430, 440, 450; names ALFA, Bravo, charl, DELTA, so names
    // compare without regard to case; tx 430, 440, 445, 445, with the tie keeping 5 before 9.
    const Case cases[] = {
        {"rx", {40, 5, 2, 9}},
        {"name", {40, 9, 5, 2}},
        {"tx", {2, 40, 5, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.By);
        model::RadioData data = Record(kChannels);
        // Both settings hold old channel numbers; the test expects the tool to rewrite them to the
        // numbers those channels get.
        data.RadioSetting.OptFeature.PriorityCh = 9;
        data.RadioSetting.OptFeature.UhfCurCh = 40;
        WriteRecord(data);
        const ToolRun run = Run({"sort", File().string(), "--by", c.By});
        EXPECT_EQ(run.Status, kExitOk) << run.Err;
        EXPECT_EQ(run.Err, "");
        EXPECT_NE(run.Out.find("channels 1 to 4"), std::string::npos) << run.Out;
        EXPECT_EQ(Order(), c.Order);
        const model::RadioData sorted = ReadRecord();
        // A channel's new number is its position in the expected order plus one. By rx, old 9 is
        // fourth and becomes 4, and old 40 becomes 1.
        auto newNumber = [&](int old) {
            const auto at = std::find(c.Order.begin(), c.Order.end(), old);
            return static_cast<int>(at - c.Order.begin()) + 1;
        };
        EXPECT_EQ(sorted.RadioSetting.OptFeature.PriorityCh, newNumber(9));
        EXPECT_EQ(sorted.RadioSetting.OptFeature.UhfCurCh, newNumber(40));
        // Renumbering must not touch the VFO entry, which stays in the slot it was appended to.
        EXPECT_EQ(model::FindChannel(sorted, model::kVfoChNo), 0) << "the VFO stays in its slot";
    }
}

TEST_F(SortCommand, ATableInOrderLeavesTheFileAsItWas) {
    // Channel 1's ID code length does not fit the DTMF setting: any save would rewrite it.
    model::RadioData data =
        Record({{1, "41000000", "A", 0, "0000000"}, {2, "42000000", "B", 0, "0000000"}});
    // Slot 1 is channel 1, because the VFO holds slot 0.
    data.RadioSetting.Dtmf.DtmfSignal = 0;
    data.ChList[1].IdCodeLen = 3;
    WriteRecord(data);
    const std::string before = ReadText(File());
    // With offset 0, channel 1 (A, 410 MHz) comes before channel 2 (B, 420 MHz) by rx, name and tx
    // alike, so none of the three orders has anything to change. The byte comparison then shows no
    // save happened.
    for (const char* by : {"rx", "name", "tx"}) {
        SCOPED_TRACE(by);
        const ToolRun run = Run({"sort", File().string(), "--by", by});
        EXPECT_EQ(run.Status, kExitOk) << run.Err;
        EXPECT_NE(run.Out.find("already in this order"), std::string::npos) << run.Out;
        EXPECT_EQ(ReadText(File()), before);
    }
}

TEST_F(SortCommand, RefusalsLeaveTheFileAsItWas) {
    WriteRecord(Record(kChannels));
    const std::string before = ReadText(File());
    struct Case {
        const char* Name;
        std::vector<std::string> Args;
        int Status;
        std::string Says;
    };
    // This path is never written; the last check confirms that the refused command did not create
    // it.
    const fs::path missing = m_dir / "missing.dat";
    // Only the message's first 12 bytes are matched against standard error.
    const std::string fileError = Text(msg::FileError);
    // The capitals case shows that the order name is matched case-sensitively.
    const Case cases[] = {
        {"unknown order",
         {"sort", File().string(), "--by", "frequency"},
         kExitUsage,
         "give one of rx, name, tx"},
        {"order in capitals", {"sort", File().string(), "--by", "RX"}, kExitUsage, "--by"},
        {"no order", {"sort", File().string()}, kExitUsage, "--by"},
        {"no file", {"sort", "--by", "rx"}, kExitUsage, "file"},
        {"missing file",
         {"sort", missing.string(), "--by", "name"},
         kExitFailed,
         fileError.substr(0, 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const ToolRun run = Run(c.Args);
        EXPECT_EQ(run.Status, c.Status);
        EXPECT_NE(run.Err.find(c.Says), std::string::npos) << run.Err;
        // Whatever the refusal, the existing file must keep the bytes it had before the command
        // ran.
        EXPECT_EQ(ReadText(File()), before);
    }
    EXPECT_FALSE(fs::exists(missing)) << "a missing file is not created";
}

}  // namespace
}  // namespace veloran::cli
