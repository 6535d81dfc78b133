// The tool's batch command over a data file: the batch window's edge cases, its refusals, and
// a document left as it was outside what was asked.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "channels/batch.h"
#include "channels/channel_write.h"
#include "cli/cli_app.h"
#include "cli/tool_test_support.h"
#include "codec/frequency.h"
#include "codec/message_ids.h"
#include "codec/tone.h"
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
using tooltest::WriteRecord;

// Every record and frequency conversion in this file uses this one band, so stepped and clamped
// frequencies stay within 400 to 470 MHz; a start of 480 comes out as 470.00000.
const codec::BandState kBand = codec::MakeBandState("400 - 470 MHz");

/// A ZT515 record of the 400 - 470 MHz band holding the VFO and the given channels, channel n
/// receiving on 430 + n MHz with a 5 MHz plus shift; DTMF memory 16 holds a code.
model::RadioData Record(const std::vector<int>& numbers) {
    model::RadioData data;
    model::ApplyBuiltInDefaults(data, "ZT515", kBand);
    // ChCount is zeroed before appending, so the record holds only the VFO and the listed
    // channels. The delete-outside case relies on this when it expects 4 channels left: 1, 5, 10
    // and the VFO.
    data.ChCount = 0;
    model::AppendChannel(data, model::kVfoChNo, "44000000");
    for (int n : numbers) {
        const int slot =
            model::AppendChannel(data, static_cast<std::int16_t>(n),
                                 codec::ShowFreToStored(std::to_string(430 + n), kBand));
        auto& ch = data.ChList[static_cast<std::size_t>(slot)];
        // The transmit cases show TxDir 2 as the plus shift, 1 as minus and 0 as simplex. They
        // also show that offset texts count 10 Hz, so 0500000 is 5 MHz and 0060000 is 0.6 MHz.
        ch.TxDir = 2;
        ch.TxOffset.Set("0500000");
    }
    data.RadioSetting.Dtmf.DtmfSignal = 0;
    // Index 15 is DTMF memory 16, the only memory given a code here. That is why --auto-dial 16 is
    // taken while --auto-dial 3 is refused with only Off and 16 offered.
    data.RadioSetting.Dtmf.DtmfMem[15].CodeLen = 3;
    data.RadioSetting.Dtmf.DtmfMem[15].Code.Set("1*#");
    model::RefreshIdCodeLen(data);
    return data;
}

// Returns null when FindChannel has no slot for the number; cases use this to show a channel was
// never created or was deleted, and dereference it only for channels they know exist.
model::ChInfo* Ch(model::RadioData& data, int n) {
    const int slot = model::FindChannel(data, n);
    return slot < 0 ? nullptr : &data.ChList[static_cast<std::size_t>(slot)];
}

std::string RxShow(model::RadioData& data, int n) {
    const model::ChInfo* ch = Ch(data, n);
    model::SilentReporter silent;
    return ch ? codec::StoredFreToShow(ch->RxFre.Text(), kBand, silent) : "<none>";
}

// Every test works on radio.dat in the fixture's directory.
class BatchCommand : public tooltest::ToolTest {
  protected:
    void WriteRecord(const model::RadioData& data) const { tooltest::WriteRecord(File(), data); }
    model::RadioData ReadRecord() const { return tooltest::ReadRecord(File()); }

    ToolRun Batch(std::vector<std::string> args) const {
        // The command name and the file go in front of the options, so each case lists only
        // options; args is taken by value so this insert leaves the caller's list alone.
        args.insert(args.begin(), {"batch", File().string()});
        return Run(std::move(args));
    }

    fs::path File() const { return m_dir / "radio.dat"; }
};

// Each case writes a fresh record of its channels, runs batch, requires exit OK, reads the file
// back and runs its check; a non-empty Summary must also appear in standard output.
TEST_F(BatchCommand, EdgeCasesOfTheBatchWindow) {
    struct Case {
        const char* Name;
        std::vector<int> Channels;
        std::vector<std::string> Args;
        std::function<void(model::RadioData&)> Check;
        std::string Summary;  // a line the summary holds
    };
    // The power option takes the current language's text for Low, since list options are given as
    // list texts, not numbers.
    const std::string low = Text(msg::DialogLow);
    const Case cases[] = {
        {"range 10 to 5 is applied as 5 to 10",
         {4, 5, 7, 10, 11},
         {"--from", "10", "--to", "5", "--power", low},
         [](auto& d) {
             // A range given as 10 to 5 covers channels 5, 7 and 10, which drop to power 0, while
             // channels 4 and 11 keep the power 2 the record gave them.
             for (int n : {5, 7, 10}) {
                 EXPECT_EQ(Ch(d, n)->TxPower, 0) << n;
             }
             EXPECT_EQ(Ch(d, 4)->TxPower, 2);
             EXPECT_EQ(Ch(d, 11)->TxPower, 2);
         },
         "Channels 5 to 10: 0 created, 0 deleted"},
        {"stepped receive frequency creates the missing channel",
         {1, 2, 4},
         {"--from", "1", "--to", "4", "--rx", "435.000", "12.5", "up"},
         [](auto& d) {
             // Channel n gets 435 MHz plus (n - 1) steps of 12.5 kHz, so channel 4 is 435 + 3 ×
             // 0.0125 = 435.0375; channel 3 exists only because --rx was given.
             EXPECT_EQ(RxShow(d, 1), "435.00000");
             EXPECT_EQ(RxShow(d, 2), "435.01250");
             EXPECT_EQ(RxShow(d, 3), "435.02500");
             EXPECT_EQ(RxShow(d, 4), "435.03750");
             EXPECT_EQ(Ch(d, 3)->TxDir, 0) << "a new channel has the defaults";
             EXPECT_EQ(Ch(d, 4)->TxDir, 2) << "an existing channel keeps its shift";
         },
         "Channels 1 to 4: 1 created, 0 deleted"},
        {"a 7 kHz step becomes 5 kHz",
         {1, 2, 3},
         {"--from", "1", "--to", "3", "--rx", "435", "7", "up"},
         [](auto& d) {
             // Channel 2 is one 5 kHz step above 435 and channel 3 two steps above, so the 7 kHz
             // asked for was not used.
             EXPECT_EQ(RxShow(d, 2), "435.00500");
             EXPECT_EQ(RxShow(d, 3), "435.01000");
         },
         ""},
        {"a 6.25 kHz step stays, decreasing",
         {1, 2, 3},
         {"--from", "1", "--to", "3", "--rx", "435", "6.25", "down"},
         [](auto& d) {
             // Stepping down by 6.25 kHz gives 435 - 0.00625 = 434.99375, then 434.98750.
             EXPECT_EQ(RxShow(d, 2), "434.99375");
             EXPECT_EQ(RxShow(d, 3), "434.98750");
         },
         ""},
        {"start frequencies are clamped into the band and onto the grid",
         {1, 2},
         {"--from", "1", "--to", "2", "--rx", "480", "0", "up"},
         [](auto& d) { EXPECT_EQ(RxShow(d, 2), "470.00000"); },
         ""},
        {"without --rx missing channels stay missing",
         {1, 2, 4},
         {"--from", "1", "--to", "4", "--name", "ab", "--decode", "88.5", "0", "up"},
         [](auto& d) {
             // Channel 3 is not created without --rx. The name ab is stored upper-cased, and a
             // start of 88.5 with step 0 gives decode tone 9 on channel 4.
             EXPECT_EQ(Ch(d, 3), nullptr);
             EXPECT_EQ(Ch(d, 4)->ChName.Text(), "AB");
             EXPECT_EQ(Ch(d, 4)->RxTone, 9);
         },
         "Channels 1 to 4: 0 created, 0 deleted"},
        {"decode tone stepping wraps from the last entry to off, then 1",
         {1, 2, 3},
         {"--from", "1", "--to", "3", "--decode", "765I", "1", "up"},
         [](auto& d) {
             // From 765I, stepping 1 up, channel 1 gets 282, channel 2 wraps to 0 and channel 3
             // goes on to 1.
             EXPECT_EQ(Ch(d, 1)->RxTone, 282);
             EXPECT_EQ(Ch(d, 2)->RxTone, 0);
             EXPECT_EQ(Ch(d, 3)->RxTone, 1);
             EXPECT_EQ(Ch(d, 1)->TxTone, 0) << "the encode tone is not an item here";
         },
         ""},
        {"tones as the conversion reads them, encode same as decode",
         {1, 2},
         {"--all", "--decode", "D023N", "2", "down", "--encode", "same"},
         [](auto& d) {
             // The start D023N is read as kFirstDcsNormal + 1, and a step of 2 down gives channel
             // 2 kFirstDcsNormal - 1. With --encode same, that value is copied to the transmit
             // tone.
             EXPECT_EQ(Ch(d, 1)->RxTone, codec::kFirstDcsNormal + 1);
             EXPECT_EQ(Ch(d, 2)->RxTone, codec::kFirstDcsNormal - 1);
             EXPECT_EQ(Ch(d, 2)->TxTone, codec::kFirstDcsNormal - 1);
         },
         "Channels 1 to 128: 0 created, 0 deleted"},
        {"encode stepping of its own",
         {1, 2},
         {"--from", "1", "--to", "2", "--encode", "023I", "1", "up"},
         [](auto& d) {
             // 023I stepping 1 up gives kFirstDcsInverted + 1 and + 2; the receive tone stays 0
             // because only the encode item runs.
             EXPECT_EQ(Ch(d, 1)->TxTone, codec::kFirstDcsInverted + 1);
             EXPECT_EQ(Ch(d, 2)->TxTone, codec::kFirstDcsInverted + 2);
             EXPECT_EQ(Ch(d, 2)->RxTone, 0);
         },
         ""},
        {"numbered names CH 01 1",
         {1, 2, 3},
         {"--from", "1", "--to", "3", "--name-numbered", "CH", "01", "1", "up"},
         [](auto& d) {
             // Numbering starts at 01 and steps 1 per channel, so channel 3 is CH03.
             EXPECT_EQ(Ch(d, 1)->ChName.Text(), "CH01");
             EXPECT_EQ(Ch(d, 3)->ChName.Text(), "CH03");
         },
         ""},
        {"numbered names wrap after 99 and cut four letters to three",
         {1, 2},
         {"--from", "1", "--to", "2", "--name-numbered", "abcd", "99", "1", "up"},
         [](auto& d) {
             // A name holds at most five letters, so the four-letter prefix is cut to three to
             // leave room for two digits, and 99 plus 1 wraps to 00.
             EXPECT_EQ(Ch(d, 1)->ChName.Text(), "ABC99");
             EXPECT_EQ(Ch(d, 2)->ChName.Text(), "ABC00");
         },
         ""},
        {"a one-digit start ID becomes 000",
         {1, 2},
         {"--from", "1", "--to", "2", "--id", "5", "1", "up"},
         [](auto& d) {
             // A one-digit start ID is taken as 000 and then stepped by 1 for each channel.
             EXPECT_EQ(Ch(d, 1)->IdCode.Text(), "000");
             EXPECT_EQ(Ch(d, 2)->IdCode.Text(), "001");
         },
         ""},
        {"busy lock 2 with the decode tone of the same run",
         {1, 2},
         {"--from", "1", "--to", "2", "--decode", "88.5", "0", "up", "--busy-lock", "CTCSS/DCS"},
         [](auto& d) {
             // CTCSS/DCS keeps the value 2 here because the same run sets a decode tone; the next
             // case, without a tone, stores 1.
             EXPECT_EQ(Ch(d, 1)->BusyLock, 2);
             EXPECT_EQ(Ch(d, 2)->BusyLock, 2);
         },
         ""},
        {"busy lock 2 without the tone is stored as 1",
         {1, 2},
         {"--from", "1", "--to", "2", "--busy-lock", "CTCSS/DCS"},
         [](auto& d) {
             EXPECT_EQ(Ch(d, 1)->BusyLock, 1);
             EXPECT_EQ(Ch(d, 2)->BusyLock, 1);
         },
         ""},
        {"delete outside 1-10",
         {1, 5, 10, 11, 50, 128},
         {"--from", "1", "--to", "10", "--delete-outside"},
         [](auto& d) {
             // Channels 11, 50 and 128 lie outside 1 to 10 and are deleted. The VFO is kept, so
             // ChCount goes from 7 to 4.
             for (int n : {11, 50, 128}) {
                 EXPECT_EQ(Ch(d, n), nullptr) << n;
             }
             for (int n : {1, 5, 10, static_cast<int>(model::kVfoChNo)}) {
                 EXPECT_NE(Ch(d, n), nullptr) << n;
             }
             EXPECT_EQ(d.ChCount, 4);
         },
         "Channels 1 to 10: 0 created, 3 deleted"},
        {"tx shift minus",
         {1, 2},
         {"--from", "1", "--to", "2", "--tx", "shift", "-", "0.6"},
         [](auto& d) {
             // A minus sign gives TxDir 1, and 0.6 MHz is stored as 0060000 in 10 Hz units.
             EXPECT_EQ(Ch(d, 2)->TxDir, 1);
             EXPECT_EQ(Ch(d, 2)->TxOffset.Text(), "0060000");
         },
         ""},
        {"tx start stepping",
         {1, 2},
         {"--from", "1", "--to", "2", "--tx", "start", "440", "500", "up"},
         [](auto& d) {
             // Channel 1 receives on 431 MHz, channel 2 on 432 MHz.
             EXPECT_EQ(Ch(d, 1)->TxDir, 2);
             // Transmit starts at 440 MHz and steps 500 kHz. Channel 1 sends on 440 against 431, a
             // 9 MHz plus shift stored as 0900000; channel 2 sends on 440.5 against 432, an 8.5
             // MHz shift stored as 0850000.
             EXPECT_EQ(Ch(d, 1)->TxOffset.Text(), "0900000");
             EXPECT_EQ(Ch(d, 2)->TxOffset.Text(), "0850000");
         },
         ""},
        {"tx simplex",
         {1},
         {"--all", "--tx", "simplex"},
         [](auto& d) {
             // Simplex sets TxDir 0 and resets the offset to all zeros.
             EXPECT_EQ(Ch(d, 1)->TxDir, 0);
             EXPECT_EQ(Ch(d, 1)->TxOffset.Text(), "0000000");
         },
         ""},
        {"list items by their texts",
         {1},
         {"--all", "--spacing", "25 kHz", "--ptt-id", "BOT + EOT", "--auto-dial", "16",
          "--opt-signal", "DTMF", "--rev-talk-around", "Talk Around", "--signal-relation", "OR"},
         [](auto& d) {
             const auto* ch = Ch(d, 1);
             // Each list option is matched by its entry text; for example 25 kHz gives spacing 2
             // and BOT + EOT gives PTT ID 3.
             EXPECT_EQ(ch->ChSpacing, 2);
             EXPECT_EQ(ch->PttId, 3);
             EXPECT_EQ(ch->AutoDialMem, 16);
             EXPECT_EQ(ch->OptSignal, 1);
             EXPECT_EQ(ch->RevTalkAround, 1);
             EXPECT_EQ(ch->SignalRelation, 1);
         },
         ""},
        {"check items",
         {1},
         {"--all", "--scan-skip", "1", "--encrypt", "1", "--tx-inhibit", "1", "--talk-around", "1",
          "--reverse", "1", "--whisper", "1", "--compander", "1"},
         [](auto& d) {
             const auto* ch = Ch(d, 1);
             // Check options take 0 or 1, and each 1 here sets its field to 1; a value of 2 is
             // refused in the refusal test.
             EXPECT_EQ(ch->ScanSkip, 1);
             EXPECT_EQ(ch->VoiceEncrypt, 1);
             EXPECT_EQ(ch->TxInhibit, 1);
             EXPECT_EQ(ch->TalkAround, 1);
             EXPECT_EQ(ch->Reverse, 1);
             EXPECT_EQ(ch->Whisper, 1);
             EXPECT_EQ(ch->Compander, 1);
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from a freshly written record, so no case sees another case's changes.
        WriteRecord(Record(c.Channels));
        const ToolRun run = Batch(c.Args);
        ASSERT_EQ(run.Status, kExitOk) << run.Err;
        model::RadioData after = ReadRecord();
        c.Check(after);
        // An empty Summary means the case does not check the output.
        if (!c.Summary.empty()) {
            EXPECT_NE(run.Out.find(c.Summary), std::string::npos) << run.Out;
        }
    }
}

// After SetLanguage(2), list options must match that language's texts: the English Low is refused
// with the usage status, and the language-2 Low gives power 0.
TEST_F(BatchCommand, ListValuesAreTheTextsOfTheCurrentLanguage) {
    WriteRecord(Record({1}));
    SetLanguage(2);
    const std::string chineseLow = Text(msg::DialogLow, 2);
    // These two asserts guard the test; an empty text, or one equal to the English text, would let
    // the refusal below pass for the wrong reason.
    ASSERT_FALSE(chineseLow.empty());
    ASSERT_NE(chineseLow, Text(msg::DialogLow, 1));
    ToolRun run = Batch({"--all", "--power", Text(msg::DialogLow, 1)});
    EXPECT_EQ(run.Status, kExitUsage) << "the English text is not an entry of the Chinese list";
    run = Batch({"--all", "--power", chineseLow});
    ASSERT_EQ(run.Status, kExitOk) << run.Err;
    model::RadioData after = ReadRecord();
    EXPECT_EQ(Ch(after, 1)->TxPower, 0);
}

// Two runs with seed 1234 from the same record must give identical file images. The core's
// ApplyBatch with SeededRandom(1234) must give the same tones in memory, and seed 99 must give a
// different image.
TEST_F(BatchCommand, TheSameSeedGivesTheSameRandomTones) {
    model::RadioData data = Record({1, 2, 3, 4, 5, 6, 7, 8});
    WriteRecord(data);
    const std::vector<std::string> args{"--all",  "--decode", "random", "--encode",
                                        "random", "--seed",   "1234"};
    ASSERT_EQ(Batch(args).Status, kExitOk);
    model::RadioData first = ReadRecord();
    // The record is written again so the second run starts from the same bytes as the first.
    WriteRecord(data);
    ASSERT_EQ(Batch(args).Status, kExitOk);
    EXPECT_EQ(model::ToFileImage(ReadRecord()), model::ToFileImage(first));

    // The seed is the core's: the window's Apply with the same generator gives the same tones.
    model::RecordingReporter reporter;
    // data still holds the record exactly as written before either run, so applying the batch to
    // it in memory starts from the state the tool read.
    channels::ChannelContext ctx(data, kBand, reporter);
    channels::BatchFlags flags{};
    flags[channels::kBatchRxTone] = true;
    flags[channels::kBatchTxTone] = true;
    channels::BatchInputs inputs = channels::DefaultBatchInputs(kBand);
    inputs.DecodeRandom = true;
    // These inputs match --decode random --encode random: the encode tone is drawn on its own
    // instead of copied from decode.
    inputs.EncodeSameAsDecode = false;
    inputs.EncodeRandom = true;
    channels::ApplyBatch(ctx, flags, inputs, channels::SeededRandom(1234));
    bool someTone = false;
    for (int n = 1; n <= 8; ++n) {
        EXPECT_EQ(Ch(first, n)->RxTone, Ch(data, n)->RxTone) << n;
        EXPECT_EQ(Ch(first, n)->TxTone, Ch(data, n)->TxTone) << n;
        // someTone makes sure at least one decode tone is non-zero, so the equality checks above
        // cannot pass just because every tone stayed off.
        someTone = someTone || Ch(first, n)->RxTone != 0;
    }
    EXPECT_TRUE(someTone);

    WriteRecord(Record({1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_EQ(Batch({"--all", "--decode", "random", "--encode", "random", "--seed", "99"}).Status,
              kExitOk);
    // A different seed must change the file, which shows the seed reaches the generator.
    EXPECT_NE(model::ToFileImage(ReadRecord()), model::ToFileImage(first));
}

// The file is written and read back once. Every refusal must exit with the usage status, show each
// expected piece on standard error and leave the file's text exactly as captured.
TEST_F(BatchCommand, RefusalsExitTwoAndLeaveTheFileByteForByte) {
    WriteRecord(Record({1, 2, 3}));
    const std::string before = ReadText(File());
    struct Case {
        const char* Name;
        std::vector<std::string> Args;
        std::vector<std::string> Said;  // pieces the message holds
    };
    const Case cases[] = {
        {"power not offered", {"--all", "--power", "Max"}, {"--power", "\"Low\"", "\"High\""}},
        {"auto dial memory without a code",
         {"--all", "--auto-dial", "3"},
         {"--auto-dial", "\"Off\", \"16\""}},
        {"tone not in the list", {"--all", "--decode", "88.4", "1", "up"}, {"--decode START"}},
        {"tone without polarity", {"--all", "--encode", "023", "1", "up"}, {"D023N"}},
        {"no range", {"--power", "Low"}, {"range"}},
        {"from without to", {"--from", "5", "--power", "Low"}, {"--to"}},
        {"all with from and to",
         {"--all", "--from", "1", "--to", "3", "--power", "Low"},
         {"--all"}},
        {"range not a number", {"--from", "x", "--to", "3", "--power", "Low"}, {"--from"}},
        {"range too long for its box",
         {"--from", "1", "--to", "1000", "--power", "Low"},
         {"--to", "at most 3"}},
        {"direction", {"--all", "--rx", "435", "12.5", "sideways"}, {"\"sideways\"", "up, down"}},
        {"rx start not a number", {"--all", "--rx", "4.3.5", "12.5", "up"}, {"--rx START"}},
        {"shift sign", {"--all", "--tx", "shift", "*", "5"}, {"\"*\"", "+, -"}},
        {"tx start without direction", {"--all", "--tx", "start", "435", "12.5"}, {"--tx"}},
        {"tx mode unknown", {"--all", "--tx", "duplex"}, {"--tx"}},
        {"decode random with more", {"--all", "--decode", "random", "1"}, {"--decode"}},
        {"encode interval too long",
         {"--all", "--encode", "88.5", "100", "up"},
         {"--encode INTERVAL"}},
        {"name with a space", {"--all", "--name", "CH 1"}, {"--name", "letters"}},
        {"name too long", {"--all", "--name", "ABCDEF"}, {"at most 5"}},
        {"name twice over",
         {"--all", "--name", "A", "--name-numbered", "CH", "01", "1", "up"},
         {"not both"}},
        {"check value 2", {"--all", "--scan-skip", "2"}, {"--scan-skip", "0|1"}},
        {"seed not a number", {"--all", "--power", "Low", "--seed", "x"}, {"--seed"}},
        {"nothing to do", {"--all"}, {"nothing to do"}},
        {"unknown option", {"--all", "--colour", "red"}, {}},
        {"list option twice", {"--all", "--power", "Low", "--power", "High"}, {"--power"}},
        {"tx given twice", {"--all", "--tx", "simplex", "--tx", "simplex"}, {"--tx"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const ToolRun run = Batch(c.Args);
        EXPECT_EQ(run.Status, kExitUsage) << run.Out << run.Err;
        for (const auto& piece : c.Said) {
            EXPECT_NE(run.Err.find(piece), std::string::npos) << run.Err;
        }
        // Comparing after every case also shows that no earlier refusal changed the file.
        EXPECT_EQ(ReadText(File()), before);
    }
}

// Five channels get names holding high bytes, tone 12 and busy lock 2, and the record gets an ID
// code and texts elsewhere. A batch on channels 2 and 3 may change only power, encode tone and
// whisper there.
TEST_F(BatchCommand, AFilledDocumentChangesOnlyWhereAsked) {
    model::RadioData data = Record({1, 2, 3, 4, 9});
    // Texts holding bytes above 0x7F, as a radio or another program may leave them.
    const std::string high = "\xB0\xA1\xC4\xFF";
    for (int n : {1, 2, 3, 4, 9}) {
        Ch(data, n)->ChName.Set(high + std::to_string(n));
        Ch(data, n)->RxTone = 12;
        Ch(data, n)->BusyLock = 2;
    }
    Ch(data, 2)->IdCode.Set("98765");
    data.RadioSetting.OptFeature.PowerOnText.Set("\xE4\xBD\xA0OK");
    data.RadioSetting.EmbMsg.EmbMsgLine[0].Set("\xD6\xD0\xCE\xC4 MSG");
    WriteRecord(data);

    const ToolRun run = Batch({"--from", "2", "--to", "3", "--power", Text(msg::DialogLow),
                               "--encode", "D765I", "0", "up", "--whisper", "1"});
    ASSERT_EQ(run.Status, kExitOk) << run.Err;

    // The expected record is the original with only the requested items changed. It also carries
    // data version V200, which the saved file holds after the run.
    model::RadioData expected = data;
    expected.DataVersion.Set("V200");
    for (int n : {2, 3}) {
        Ch(expected, n)->TxPower = 0;
        // D765I with step 0 gives 282 on both channels, the same tone the wrapping case starts
        // from.
        Ch(expected, n)->TxTone = 282;
        Ch(expected, n)->Whisper = 1;
    }
    // The images are compared byte by byte so a failure reports how many bytes differ and where
    // the first one is.
    const auto image = model::ToFileImage(ReadRecord());
    const auto wanted = model::ToFileImage(expected);
    std::vector<std::size_t> differences;
    for (std::size_t i = 0; i < image.size(); ++i) {
        if (image[i] != wanted[i]) {
            differences.push_back(i);
        }
    }
    EXPECT_TRUE(differences.empty()) << differences.size() << " bytes differ, first at "
                                     << (differences.empty() ? 0 : differences[0]);
    // Standard output names the transmit power item by its language text.
    EXPECT_NE(run.Out.find(Text(msg::BatchTxPower)), std::string::npos) << run.Out;
}

TEST_F(BatchCommand, TheWindowsItemFileIsNeitherReadNorWritten) {
    // The window's selection holds no item; the tool's run takes part with the items given.
    const fs::path itemFile = m_root / "V200" / "BatchFun.ini";
    // The item file is filled with zero bytes. It must come through the run unchanged, and once
    // removed, a later run must not create it.
    const std::string noItems(21, '\0');
    std::ofstream(itemFile, std::ios::binary) << noItems;
    WriteRecord(Record({1, 2}));
    const ToolRun run = Batch({"--all", "--name", "AB"});
    ASSERT_EQ(run.Status, kExitOk) << run.Err;
    model::RadioData after = ReadRecord();
    EXPECT_EQ(Ch(after, 2)->ChName.Text(), "AB");
    EXPECT_EQ(ReadText(itemFile), noItems);

    fs::remove(itemFile);
    ASSERT_EQ(Batch({"--all", "--name", "CD"}).Status, kExitOk);
    EXPECT_FALSE(fs::exists(itemFile));
}

// No record was written, so the file is missing; the run must fail and must not create it.
TEST_F(BatchCommand, ABadFileFailsWithoutBeingWritten) {
    const ToolRun run = Batch({"--all", "--power", "Low"});
    EXPECT_EQ(run.Status, kExitFailed);
    EXPECT_FALSE(fs::exists(File()));
}

// Help is run through RunCli directly, and its output must mention every option the batch command
// takes.
TEST_F(BatchCommand, HelpNamesEveryOption) {
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunCli({"batch", "--help"}, out, err), kExitOk);
    for (const char* option : {"--all",
                               "--from",
                               "--to",
                               "--delete-outside",
                               "--rx",
                               "--tx",
                               "--decode",
                               "--encode",
                               "--name",
                               "--name-numbered",
                               "--id",
                               "--power",
                               "--opt-signal",
                               "--ptt-id",
                               "--spacing",
                               "--busy-lock",
                               "--rev-talk-around",
                               "--auto-dial",
                               "--signal-relation",
                               "--scan-skip",
                               "--encrypt",
                               "--tx-inhibit",
                               "--talk-around",
                               "--reverse",
                               "--whisper",
                               "--compander",
                               "--seed"}) {
        EXPECT_NE(out.str().find(option), std::string::npos) << option;
    }
}

}  // namespace
}  // namespace veloran::cli
