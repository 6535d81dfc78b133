// The radio image's file layout, checked field by field against offsets written out by hand, and
// the rules that every writer of the channel table relies on.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "codec/frequency.h"
#include "model/radio_data.h"
#include "model/report.h"

namespace veloran::model {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One field change and the bytes it must produce in the encoded image.
struct LayoutCase {
    const char* Name;
    std::size_t Offset;  ///< absolute offset in the file image
    std::function<void(RadioData&)> Set;
    // Its length is the field's width, so a field written too wide or too narrow shows up as a
    // wrong byte next to it.
    Bytes Expected;
};

// Copies the characters without any terminator; fixed-width text fields in the image carry none.
Bytes Text(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// Each case starts from an image of 0xEE bytes, changes one field and expects exactly the given
// bytes to change, at the given offset: a wrong offset, width, byte order or overlap shows up.
TEST(RadioDataLayout, EachFieldLandsAtItsOffset) {
    // Channel slots start after the 4-byte DataVersion and the 2-byte ChCount, and each slot is 77
    // bytes long. Slot 5 starts at 6 + 385 = 391, and slot 128 at 6 + 9856 = 9862, which ends at
    // 9939, where the FM memories (RadioFreList) begin.
    constexpr std::size_t kSlot5 = 6 + 77 * 5;
    constexpr std::size_t kLastSlot = 6 + 77 * 128;
    // FM memories are 10 bytes each (2-byte mark, 8-byte frequency), so 20 of them end at 10139.
    // The test frequencies are 16 bytes each, and 11 of them end at 10315. The 7-byte ModelName
    // and 2-byte ModelBand then end at 10324.
    constexpr std::size_t kSettings = 10324;
    // The optional features take 88 bytes: the 12-byte PowerOnText at 72 is followed by two 16-bit
    // fields at 84 and 86.
    constexpr std::size_t kDtmf = kSettings + 88;
    // Numbers are little-endian and signed numbers use two's complement: 0x0102 gives 02 01, 282 =
    // 0x011A gives 1A 01, and -2 gives FE FF. Text is padded with spaces. SetWithNul puts a NUL
    // after the text, and SetEmpty puts one NUL at the front. The DTMF codes take 18 bytes each
    // (2-byte length, 16-byte code), so DtmfMem[15].Code lies at 96 + 270 + 2. The 16 memories end
    // at 384, where the 16-byte message lines begin.
    const std::vector<LayoutCase> cases = {
        {"DataVersion", 0, [](RadioData& d) { d.DataVersion.Set("V200"); }, Text("V200")},
        {"ChCount", 4, [](RadioData& d) { d.ChCount = 0x0102; }, {0x02, 0x01}},
        {"ChNo", kSlot5 + 0, [](RadioData& d) { d.ChList[5].ChNo = 129; }, {0x81, 0x00}},
        {"ChMark", kSlot5 + 2, [](RadioData& d) { d.ChList[5].ChMark = -2; }, {0xFE, 0xFF}},
        {"RxFre", kSlot5 + 4, [](RadioData& d) { d.ChList[5].RxFre.Set("43510000"); },
         Text("43510000")},
        {"TxDir", kSlot5 + 12, [](RadioData& d) { d.ChList[5].TxDir = 2; }, {0x02}},
        {"TxOffset", kSlot5 + 13, [](RadioData& d) { d.ChList[5].TxOffset.Set("0500000"); },
         Text("0500000")},
        {"RxTone", kSlot5 + 20, [](RadioData& d) { d.ChList[5].RxTone = 282; }, {0x1A, 0x01}},
        {"TxTone", kSlot5 + 22, [](RadioData& d) { d.ChList[5].TxTone = 51; }, {0x33, 0x00}},
        {"RxStep625", kSlot5 + 24, [](RadioData& d) { d.ChList[5].RxStep625 = 1; }, {1, 0}},
        {"TxStep625", kSlot5 + 26, [](RadioData& d) { d.ChList[5].TxStep625 = 1; }, {1, 0}},
        {"VoiceEncrypt", kSlot5 + 28, [](RadioData& d) { d.ChList[5].VoiceEncrypt = 1; }, {1, 0}},
        {"BusyLock", kSlot5 + 30, [](RadioData& d) { d.ChList[5].BusyLock = 2; }, {2, 0}},
        {"RevTalkAround", kSlot5 + 32, [](RadioData& d) { d.ChList[5].RevTalkAround = 1; }, {1, 0}},
        {"TxInhibit", kSlot5 + 34, [](RadioData& d) { d.ChList[5].TxInhibit = 1; }, {1, 0}},
        {"TalkAround", kSlot5 + 36, [](RadioData& d) { d.ChList[5].TalkAround = 1; }, {1, 0}},
        {"ChSpare", kSlot5 + 38, [](RadioData& d) { d.ChList[5].ChSpare = 0x7F01; }, {1, 0x7F}},
        {"PttId", kSlot5 + 40, [](RadioData& d) { d.ChList[5].PttId = 3; }, {3, 0}},
        {"Whisper", kSlot5 + 42, [](RadioData& d) { d.ChList[5].Whisper = 1; }, {1, 0}},
        {"ChSpacing", kSlot5 + 44, [](RadioData& d) { d.ChList[5].ChSpacing = 2; }, {2, 0}},
        {"OptSignal", kSlot5 + 46, [](RadioData& d) { d.ChList[5].OptSignal = 1; }, {1, 0}},
        {"Compander", kSlot5 + 48, [](RadioData& d) { d.ChList[5].Compander = 1; }, {1, 0}},
        {"Reverse", kSlot5 + 50, [](RadioData& d) { d.ChList[5].Reverse = 1; }, {1, 0}},
        {"TxPower", kSlot5 + 52, [](RadioData& d) { d.ChList[5].TxPower = 1; }, {1, 0}},
        {"AutoDialMem", kSlot5 + 54, [](RadioData& d) { d.ChList[5].AutoDialMem = 16; }, {16, 0}},
        {"ScanSkip", kSlot5 + 56, [](RadioData& d) { d.ChList[5].ScanSkip = 1; }, {1, 0}},
        {"ChName", kSlot5 + 58, [](RadioData& d) { d.ChList[5].ChName.Set("AB"); }, Text("AB   ")},
        {"IdCode",
         kSlot5 + 63,
         [](RadioData& d) { d.ChList[5].IdCode.SetWithNul("000"); },
         {'0', '0', '0', 0, ' ', ' ', ' ', ' ', ' ', ' '}},
        {"IdCodeLen", kSlot5 + 73, [](RadioData& d) { d.ChList[5].IdCodeLen = 3; }, {3, 0}},
        {"SignalRelation",
         kSlot5 + 75,
         [](RadioData& d) { d.ChList[5].SignalRelation = 1; },
         {1, 0}},
        {"last slot SignalRelation",
         kLastSlot + 75,
         [](RadioData& d) { d.ChList[128].SignalRelation = 0x0201; },
         {1, 2}},
        {"RadioFreMark 1", 9939, [](RadioData& d) { d.RadioFreList[0].RadioFreMark = 0; }, {0, 0}},
        {"RadioFre 20", 9939 + 190 + 2, [](RadioData& d) { d.RadioFreList[19].RadioFre.Set("1"); },
         Text("1       ")},
        {"TestRxFre 0", 10139, [](RadioData& d) { d.TestFreList[0].TestRxFre.Set("43510000"); },
         Text("43510000")},
        {"TestTxFre 10", 10139 + 160 + 8,
         [](RadioData& d) { d.TestFreList[10].TestTxFre.Set("15510000"); }, Text("15510000")},
        {"ModelName", 10315, [](RadioData& d) { d.ModelInfo.ModelName.Set("ZT515"); },
         Text("ZT515  ")},
        {"ModelBand", 10322, [](RadioData& d) { d.ModelInfo.ModelBand = 40; }, {40, 0}},
        {"PowerOnText",
         kSettings + 72,
         [](RadioData& d) { d.RadioSetting.OptFeature.PowerOnText.SetEmpty(); },
         {0, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}},
        {"DtmfSignal",
         kDtmf + 12,
         [](RadioData& d) { d.RadioSetting.Dtmf.DtmfSignal = 1; },
         {1, 0}},
        {"AutoResetTime",
         kDtmf + 22,
         [](RadioData& d) { d.RadioSetting.Dtmf.AutoResetTime = 9; },
         {9, 0}},
        {"PttIdBot.CodeLen",
         kDtmf + 24,
         [](RadioData& d) { d.RadioSetting.Dtmf.PttIdBot.CodeLen = 4; },
         {4, 0}},
        {"PttIdEot.Code", kDtmf + 44,
         [](RadioData& d) { d.RadioSetting.Dtmf.PttIdEot.Code.Set("*12#"); },
         Text("*12#            ")},
        {"StunCode.CodeLen",
         kDtmf + 60,
         [](RadioData& d) { d.RadioSetting.Dtmf.StunCode.CodeLen = 5; },
         {5, 0}},
        {"KillCode.Code", kDtmf + 80,
         [](RadioData& d) { d.RadioSetting.Dtmf.KillCode.Code.Set("A"); },
         Text("A               ")},
        {"DtmfMem 16 Code", kDtmf + 96 + 15 * 18 + 2,
         [](RadioData& d) { d.RadioSetting.Dtmf.DtmfMem[15].Code.Set("0123456789ABCD*#"); },
         Text("0123456789ABCD*#")},
        {"EmbMsgLine 4", kSettings + 88 + 384 + 48,
         [](RadioData& d) { d.RadioSetting.EmbMsg.EmbMsgLine[3].Set("HELLO"); },
         Text("HELLO           ")},
    };

    // No expected byte is 0xEE, so a field that is never written fails just as a stray write
    // outside the field does.
    RadioImage base;
    base.fill(0xEE);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case decodes a fresh copy, so no change from an earlier case leaks into the next
        // one.
        RadioData data = FromFileImage(base);
        c.Set(data);
        const RadioImage out = ToFileImage(data);
        for (std::size_t i = 0; i < out.size(); ++i) {
            const bool inField = i >= c.Offset && i < c.Offset + c.Expected.size();
            const std::uint8_t want = inField ? c.Expected[i - c.Offset] : base[i];
            if (out[i] != want) {
                ADD_FAILURE() << "byte " << i << " is " << int(out[i]) << ", expected "
                              << int(want);
                // Stops at the first wrong byte, so a shifted field gives one failure per case
                // instead of hundreds.
                break;
            }
        }
    }
}

// Every 16-bit field of the optional features, by the offsets of the radio's settings table.
TEST(RadioDataLayout, OptionalFeatureOffsets) {
    // A pointer to member lets one loop check every 16-bit field by its offset.
    struct Row {
        const char* Name;
        std::size_t Offset;
        std::int16_t OptFeature::*Field;
    };
    const std::vector<Row> rows = {
        {"FreStep", 0, &OptFeature::FreStep},
        {"SqlLevel", 2, &OptFeature::SqlLevel},
        {"PriorityCh", 4, &OptFeature::PriorityCh},
        {"ChDisplayMode", 6, &OptFeature::ChDisplayMode},
        {"ScreenColor", 8, &OptFeature::ScreenColor},
        {"Backlight", 10, &OptFeature::Backlight},
        {"BatterySave", 12, &OptFeature::BatterySave},
        {"TailElimMode", 14, &OptFeature::TailElimMode},
        {"VoicePrompt", 16, &OptFeature::VoicePrompt},
        {"KeyBeep", 18, &OptFeature::KeyBeep},
        {"BeepVolume", 20, &OptFeature::BeepVolume},
        {"FeatSpare", 22, &OptFeature::FeatSpare},
        {"VoxToneEnable", 24, &OptFeature::VoxToneEnable},
        {"PowerOnDisplay", 26, &OptFeature::PowerOnDisplay},
        {"WireClone", 28, &OptFeature::WireClone},
        {"FactoryTestMode", 30, &OptFeature::FactoryTestMode},
        {"WhisperFun", 32, &OptFeature::WhisperFun},
        {"NoSignalTailElim", 34, &OptFeature::NoSignalTailElim},
        {"WorkMode", 36, &OptFeature::WorkMode},
        {"RadioWorkMode", 38, &OptFeature::RadioWorkMode},
        {"ScanMode", 40, &OptFeature::ScanMode},
        {"RadioFun", 42, &OptFeature::RadioFun},
        {"RevFreSet", 44, &OptFeature::RevFreSet},
        {"UhfCurCh", 46, &OptFeature::UhfCurCh},
        {"RadioCurCh", 48, &OptFeature::RadioCurCh},
        {"Tot", 50, &OptFeature::Tot},
        {"ScanPauseTime", 52, &OptFeature::ScanPauseTime},
        {"TotPreAlert", 54, &OptFeature::TotPreAlert},
        {"TotRekey", 56, &OptFeature::TotRekey},
        {"TotReset", 58, &OptFeature::TotReset},
        {"Pf1Long", 60, &OptFeature::Pf1Long},
        {"Pf1Short", 62, &OptFeature::Pf1Short},
        {"VoxLevel", 64, &OptFeature::VoxLevel},
        {"VoxDelay", 66, &OptFeature::VoxDelay},
        {"Pf2Key", 68, &OptFeature::Pf2Key},
        {"InitOperation", 70, &OptFeature::InitOperation},
        {"DisplayModeOption", 84, &OptFeature::DisplayModeOption},
        {"AlarmKey", 86, &OptFeature::AlarmKey},
    };
    // Every other byte stays zero. Each field gets low byte i+1 and high byte 0x40, so row 0
    // (FreStep) holds bytes 01 40 and must read as 0x4001. Distinct values expose swapped fields,
    // and the high byte exposes reversed byte order.
    RadioImage image{};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::size_t at = 10324 + rows[i].Offset;
        image[at] = static_cast<std::uint8_t>(i + 1);
        image[at + 1] = 0x40;
    }
    const RadioData data = FromFileImage(image);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].Name);
        EXPECT_EQ(data.RadioSetting.OptFeature.*(rows[i].Field), 0x4000 + int(i) + 1);
    }
    // Re-encoding must give back the image unchanged, including the zero bytes between and after
    // the fields, such as PowerOnText at 72 to 83.
    EXPECT_EQ(ToFileImage(data), image);
}

TEST(RadioDataLayout, AnyImageSurvivesARoundTrip) {
    RadioImage image;
    for (std::size_t i = 0; i < image.size(); ++i) {
        // 131 is odd, so the pattern runs through all 256 byte values and neighbouring bytes
        // differ: bytes 0, 1 and 2 are 7, 138 and 13. Text fields therefore also hold bytes that
        // are not text.
        image[i] = static_cast<std::uint8_t>((i * 131 + 7) % 256);
    }
    EXPECT_EQ(ToFileImage(FromFileImage(image)), image);
}

// Reading stops at the first NUL and drops only trailing spaces: " AB  " keeps its leading space,
// and in "A\0B  " nothing after the NUL is read.
TEST(TrimFixStr, BothEmptyFormsReadAsEmpty) {
    struct Case {
        std::string_view Raw;
        std::string Want;
    };
    const Case cases[] = {
        {"        ", ""},
        {std::string_view("\0       ", 8), ""},
        {std::string_view("000\0      ", 10), "000"},
        {"AB   ", "AB"},
        {" AB  ", " AB"},
        {std::string_view("A\0B  ", 5), "A"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrimFixStr(c.Raw), c.Want) << "raw of size " << c.Raw.size();
    }
}

// Set cuts text to the width N (5 here) and pads it with spaces. SetEmpty writes one NUL and then
// spaces, which Text reads as empty.
TEST(FixedText, LongTextIsCutAndShortTextPadded) {
    FixedText<5> name;
    name.Set("ABCDEFG");
    EXPECT_EQ(name.Raw(), "ABCDE");
    name.Set("X");
    EXPECT_EQ(name.Raw(), "X    ");
    name.SetEmpty();
    EXPECT_EQ(name.Raw(), std::string_view("\0    ", 5));
    EXPECT_EQ(name.Text(), "");
}

// Lookups match the exact text, so any difference in spacing fails. Unknown text yields 0, the
// same code as "400 - 470 MHz", and a code with no entry yields empty text.
TEST(BandTable, TextsAndCodesMapExactly) {
    struct Case {
        std::string_view Text;
        int Code;
    };
    const Case known[] = {{"400 - 470 MHz", 0},  {"136 - 174 MHz", 8},  {"144 - 148 MHz", 14},
                          {"350 - 390 MHz", 16}, {"450 - 520 MHz", 32}, {"66 - 88 MHz", 40}};
    for (const auto& c : known) {
        EXPECT_EQ(BandCodeOf(c.Text), c.Code) << c.Text;
        EXPECT_EQ(BandTextOf(c.Code), c.Text) << c.Code;
    }
    for (std::string_view unknown : {"400 - 480 MHz", "400 -  470 MHz", "400-470 MHz", ""}) {
        EXPECT_EQ(BandCodeOf(unknown), 0) << unknown;
    }
    for (int code : {15, 17, 31, 33, 39, 41, -1}) {
        EXPECT_EQ(BandTextOf(code), "") << code;
    }
    EXPECT_EQ(BandTexts().size(), 18u);
    EXPECT_EQ(BandTexts()[17], "66 - 88 MHz");
}

TEST(BandTable, EveryTextParsesIntoItsLimits) {
    for (std::string_view text : BandTexts()) {
        // RecordingReporter keeps every message shown, so an empty list means the band parsed
        // without a complaint.
        RecordingReporter reporter;
        codec::BandState band;
        band.FreBandText = std::string(text);
        EXPECT_TRUE(codec::GetFreBand(band, reporter)) << text;
        EXPECT_TRUE(reporter.Shown.empty());
        EXPECT_LT(band.FreLowLimit, band.FreHighLimit) << text;
    }
}

/// A document of the given channels, appended in order.
RadioData WithChannels(std::initializer_list<std::int16_t> numbers) {
    RadioData data;
    for (std::int16_t number : numbers) {
        // Each channel is appended with the same receive frequency, and slots are used in the
        // order the numbers are given.
        AppendChannel(data, number, "43500000");
    }
    return data;
}

// FindChannel returns the slot index of the channel number, looking only at the first ChCount
// slots, and -1 when it is not found.
TEST(Channels, FoundByNumberAmongUsedSlotsOnly) {
    RadioData data = WithChannels({129, 7, 3});
    EXPECT_EQ(FindChannel(data, 129), 0);
    EXPECT_EQ(FindChannel(data, 3), 2);
    EXPECT_EQ(FindChannel(data, 5), -1);
    data.ChCount = 2;  // slot 2 still holds channel 3, but is no longer in use
    EXPECT_EQ(FindChannel(data, 3), -1);
}

// A channel counts as programmed only if it is found, its RxFre is not the text "FFFFFFFF" and its
// ChMark is 0.
TEST(Channels, ProgrammedNeedsFrequencyAndZeroMark) {
    RadioData data = WithChannels({129, 1, 2, 3});
    data.ChList[2].RxFre.Set("FFFFFFFF");
    data.ChList[3].ChMark = 1;
    EXPECT_TRUE(IsChannelProgrammed(data, 1));
    EXPECT_FALSE(IsChannelProgrammed(data, 2));
    EXPECT_FALSE(IsChannelProgrammed(data, 3));
    EXPECT_FALSE(IsChannelProgrammed(data, 9));
}

// The slot is filled beforehand, so the test shows that appending resets RxTone and the other
// fields to fresh values, while ChSpare keeps what the slot held. With DtmfSignal 1, the IdCode is
// "000" plus a NUL and IdCodeLen is 3.
TEST(Channels, NewChannelStartsWithTheFreshValues) {
    RadioData data;
    data.ChList[0].ChSpare = 77;
    data.ChList[0].RxTone = 5;
    data.RadioSetting.Dtmf.DtmfSignal = 1;
    AppendChannel(data, 12, "43512500");
    const ChInfo& ch = data.ChList[0];
    EXPECT_EQ(data.ChCount, 1);
    EXPECT_EQ(ch.ChNo, 12);
    EXPECT_EQ(ch.RxFre.Text(), "43512500");
    EXPECT_EQ(ch.TxOffset.Text(), "0000000");
    EXPECT_EQ(ch.RxTone, 0);
    EXPECT_EQ(ch.TxPower, 2);
    EXPECT_EQ(ch.ChName.Raw(), "     ");
    EXPECT_EQ(ch.IdCode.Raw(), std::string_view("000\0      ", 10));
    EXPECT_EQ(ch.IdCodeLen, 3);
    EXPECT_EQ(ch.ChSpare, 77) << "the reserved field is carried unchanged";
}

// A priority channel that is set to skip scanning, or that does not exist, is reset to 0.
TEST(CheckFeatureRefs, PriorityChannelMustBeScannable) {
    RadioData data = WithChannels({129, 1, 2});
    data.RadioSetting.OptFeature.PriorityCh = 2;
    CheckFeatureRefs(data);
    EXPECT_EQ(data.RadioSetting.OptFeature.PriorityCh, 2);
    data.ChList[2].ScanSkip = 1;
    CheckFeatureRefs(data);
    EXPECT_EQ(data.RadioSetting.OptFeature.PriorityCh, 0);

    data.RadioSetting.OptFeature.PriorityCh = 9;  // no such channel
    CheckFeatureRefs(data);
    EXPECT_EQ(data.RadioSetting.OptFeature.PriorityCh, 0);
}

// When the work channel has no slot any more, UhfCurCh takes the number of the last used slot:
// with ChCount 2 that is slot 1, which now holds 129. With no channels, UhfCurCh is left alone and
// WorkMode drops to 0.
TEST(CheckFeatureRefs, LostWorkChannelBecomesTheLastUsedSlot) {
    RadioData data = WithChannels({1, 5, 129});
    data.RadioSetting.OptFeature.UhfCurCh = 5;
    data.RadioSetting.OptFeature.WorkMode = 1;
    data.ChList[1] = data.ChList[2];  // delete channel 5: the VFO moves into its slot
    data.ChCount = 2;
    CheckFeatureRefs(data);
    EXPECT_EQ(data.RadioSetting.OptFeature.UhfCurCh, 129);
    EXPECT_EQ(data.RadioSetting.OptFeature.WorkMode, 1);

    data.ChCount = 0;
    data.RadioSetting.OptFeature.UhfCurCh = 42;
    CheckFeatureRefs(data);
    EXPECT_EQ(data.RadioSetting.OptFeature.UhfCurCh, 42);
    EXPECT_EQ(data.RadioSetting.OptFeature.WorkMode, 0);
}

// RadioCurCh counts from 1 and a RadioFreMark of 0 marks a memory in use, so 10 is
// RadioFreList[9]. Once [9] is out of use, it moves to the lowest memory in use, [4], which is
// memory 5. With no memory in use, RadioCurCh stays as it is and RadioWorkMode drops to 0.
TEST(CheckFeatureRefs, FmMemoryMovesToTheLowestMemoryInUse) {
    RadioData data = WithChannels({129});
    auto& opt = data.RadioSetting.OptFeature;
    opt.RadioWorkMode = 1;
    data.RadioFreList[4].RadioFreMark = 0;
    data.RadioFreList[9].RadioFreMark = 0;
    opt.RadioCurCh = 10;
    CheckFeatureRefs(data);
    EXPECT_EQ(opt.RadioCurCh, 10);

    data.RadioFreList[9].RadioFreMark = 1;
    CheckFeatureRefs(data);
    EXPECT_EQ(opt.RadioCurCh, 5);

    data.RadioFreList[4].RadioFreMark = 1;
    CheckFeatureRefs(data);
    EXPECT_EQ(opt.RadioCurCh, 5);
    EXPECT_EQ(opt.RadioWorkMode, 0);

    opt.RadioCurCh = 300;  // out of range in a foreign file: treated as a memory not in use
    data.RadioFreList[19].RadioFreMark = 0;
    CheckFeatureRefs(data);
    EXPECT_EQ(opt.RadioCurCh, 20);
}

// When a callback is passed, a bad reference makes it run once in place of the correction, so
// PriorityCh keeps 9.
TEST(CheckFeatureRefs, OpenFeatureScreenTakesTheWorkOver) {
    RadioData data = WithChannels({129});
    data.RadioSetting.OptFeature.PriorityCh = 9;
    int calls = 0;
    CheckFeatureRefs(data, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(data.RadioSetting.OptFeature.PriorityCh, 9);
}

// DtmfSignal 1 calls for an IdCodeLen of 3 and DtmfSignal 0 for 10. A channel of the other length
// is reset to "000" with the new length, while slot 2, already at 3, keeps "987". The callback
// runs once in this call.
TEST(RefreshIdCodeLen, SignalChangeResetsOnlyChannelsOfTheOtherLength) {
    RadioData data = WithChannels({129, 1, 2});
    data.ChList[1].IdCode.Set("1234567890");
    data.ChList[2].IdCodeLen = 3;  // already of the length that DtmfSignal 1 calls for
    data.ChList[2].IdCode.Set("987");
    data.RadioSetting.Dtmf.DtmfSignal = 1;
    int refreshed = 0;
    RefreshIdCodeLen(data, [&] { ++refreshed; });
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(data.ChList[1].IdCodeLen, 3);
    EXPECT_EQ(data.ChList[1].IdCode.Text(), "000");
    EXPECT_EQ(data.ChList[2].IdCode.Text(), "987");

    data.RadioSetting.Dtmf.DtmfSignal = 0;
    data.ChList[1].IdCode.Set("123");
    // With DtmfSignal 0, every slot differs from length 10, so all three slots are reset,
    // including the "123" just set in slot 1.
    RefreshIdCodeLen(data);
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(data.ChList[slot].IdCodeLen, 10);
        EXPECT_EQ(data.ChList[slot].IdCode.Text(), "000");
    }
}

}  // namespace
}  // namespace veloran::model
