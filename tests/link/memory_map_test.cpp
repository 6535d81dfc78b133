// The radio memory map: worked examples, one golden image per record, round trips, odd input.

#include "link/memory_map.h"
#include "codec/message_ids.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "codec/frequency.h"
#include "model/defaults.h"
#include "model/document.h"

namespace veloran::link {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies size bytes of the image from address, for comparing one region with a byte list.
Bytes Slice(const MemImage& image, std::size_t address, std::size_t size) {
    return Bytes(image.begin() + static_cast<std::ptrdiff_t>(address),
                 image.begin() + static_cast<std::ptrdiff_t>(address + size));
}

/// A document image with the built-in defaults of a band and only the VFO in its channel list.
model::RadioData BaseData(std::string_view band = "400 - 470 MHz") {
    model::RadioData data;
    // Fills the settings with the built-in defaults for ZT515 on the given band.
    model::ApplyBuiltInDefaults(data, "ZT515", codec::MakeBandState(band));
    data.ChCount = 1;  // the VFO of the defaults stays in slot 0
    return data;
}

model::ChInfo& AddChannel(model::RadioData& data, int chNo, std::string_view rxFre) {
    // AppendChannel returns the slot it used; the returned reference lets a test set fields on the
    // new channel in place.
    const int slot = model::AppendChannel(data, static_cast<std::int16_t>(chNo), rxFre);
    return data.ChList[static_cast<std::size_t>(slot)];
}

MemImage Encode(const model::RadioData& data, std::string_view model = "ZT515",
                std::string_view band = "400 - 470 MHz") {
    MemImage image{};
    // The image starts all zero, and the adjustment frequencies are the band's defaults.
    EncodeImage(data, model, band, model::DefaultAdjustFrequencies(band), image);
    return image;
}

model::RadioData Decode(const MemImage& image) {
    model::RadioData data;
    model::AdjustFrequencies adjust{};
    // The adjustment frequencies the decoder reads are dropped; tests that need them call
    // DecodeRadioData themselves.
    DecodeRadioData(image, data, adjust);
    return data;
}

const model::ChInfo* Find(const model::RadioData& data, int chNo) {
    // FindChannel gives a negative slot for a missing number, which becomes nullptr here.
    const int slot = model::FindChannel(data, chNo);
    return slot < 0 ? nullptr : &data.ChList[static_cast<std::size_t>(slot)];
}

// ---------------------------------------------------------------------------------------------
// The worked examples of the memory layout.

TEST(MemoryMapExamples, ReceiveFrequencyCountsStepsOfItsGrid) {
    struct Case {
        const char* Name;
        const char* RxFre;
        std::int16_t Step625;
        link::Bytes Bytes;
    };
    // Frequencies are text in units of 10 Hz, counted in steps of 500 (5 kHz) or 625 (6.25 kHz)
    // and written high byte first. For example 43510000 / 500 = 87020 = 0x0153EC, 43510000 / 625 =
    // 69616 = 0x010FF0 and 13600000 / 500 = 27200 = 0x006A40; ties go to the even count.
    const Case cases[] = {
        {"435.1 MHz on 5 kHz", "43510000", 0, {0x01, 0x53, 0xEC}},
        {"435.1 MHz on 6.25 kHz", "43510000", 1, {0x01, 0x0F, 0xF0}},
        {"435.00625 MHz on 6.25 kHz", "43500625", 1, {0x01, 0x0F, 0xE1}},
        {"136 MHz on 5 kHz", "13600000", 0, {0x00, 0x6A, 0x40}},
        {"tie 87000.5 steps rounds to even 87000", "43500250", 0, {0x01, 0x53, 0xD8}},
        {"tie 87001.5 steps rounds to even 87002", "43500750", 0, {0x01, 0x53, 0xDA}},
        {"seven digits get a 0 appended", "4351000", 0, {0x01, 0x53, 0xEC}},
        {"step flag above 1 counts as 5 kHz", "43510000", 2, {0x01, 0x53, 0xEC}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        model::RadioData data = BaseData();
        model::ChInfo& ch = AddChannel(data, 1, c.RxFre);
        ch.RxStep625 = c.Step625;
        const MemImage image = Encode(data);
        EXPECT_EQ(Slice(image, 0x0000, 3), c.Bytes);
        // Bit 6 of byte 7 holds the 6.25 kHz flag, set only when RxStep625 is exactly 1; a flag of
        // 2 writes 5 kHz steps and a clear bit.
        EXPECT_EQ((image[0x0007] >> 6) & 1, c.Step625 == 1 ? 1 : 0);
    }
}

TEST(MemoryMapExamples, ReceiveFrequencyDecodesBackToTheSameText) {
    for (std::int16_t step625 : {0, 1}) {
        SCOPED_TRACE(step625);
        model::RadioData data = BaseData();
        AddChannel(data, 1, "43510000").RxStep625 = step625;
        const model::RadioData back = Decode(Encode(data));
        ASSERT_NE(Find(back, 1), nullptr);
        // Both grids come back as the same eight-digit text and the same step flag.
        EXPECT_EQ(Find(back, 1)->RxFre.Text(), "43510000");
        EXPECT_EQ(Find(back, 1)->RxStep625, step625);
    }
}

TEST(MemoryMapExamples, InvertedDcsToneWritesTheNormalCodeAndTheInversionBit) {
    model::RadioData data = BaseData();
    model::ChInfo& ch = AddChannel(data, 1, "43510000");
    ch.RxTone = 167;  // "017I"
    ch.TxTone = 282;  // "765I"
    MemImage image = Encode(data);
    // An inverted code is stored as the normal code 116 below it plus bit 7. So 167 becomes 51 in
    // byte 5 with bit 7 of byte 7, and 282 becomes 166 in byte 6 with bit 7 of byte 8.
    EXPECT_EQ(image[0x0005], 51);
    EXPECT_EQ(image[0x0007] & 0x80, 0x80);
    EXPECT_EQ(image[0x0006], 166);
    EXPECT_EQ(image[0x0008] & 0x80, 0x80);
    EXPECT_EQ(Find(Decode(image), 1)->RxTone, 167);

    image[0x0007] &= 0x7F;  // the same byte without the bit is the normal code
    EXPECT_EQ(Find(Decode(image), 1)->RxTone, 51);
}

TEST(MemoryMapExamples, PresenceAndScanBitsFollowTheChannelNumber) {
    struct Case {
        const char* Name;
        bool Present;
        std::int16_t ScanSkip;
        std::uint8_t Presence;
        std::uint8_t Scan;
    };
    // Channel n has bit (n-1) % 8 of byte (n-1) / 8 in both maps. At 0x0800 a cleared bit marks it
    // present, and at 0x0810 a set bit skips it in scans. So channel 9 uses bit 0 of 0x0801 and of
    // 0x0811, and an absent channel leaves both bits set.
    const Case cases[] = {
        {"present and scanned", true, 0, 0xFE, 0xFE},
        {"present, skipped in scans", true, 1, 0xFE, 0xFF},
        {"absent", false, 0, 0xFF, 0xFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        model::RadioData data = BaseData();
        if (c.Present) {
            AddChannel(data, 9, "43510000").ScanSkip = c.ScanSkip;
        }
        const MemImage image = Encode(data);
        EXPECT_EQ(image[0x0801], c.Presence);
        EXPECT_EQ(image[0x0811], c.Scan);
        EXPECT_EQ(image[0x0800], 0xFF);  // the VFO has no bit
    }
}

TEST(MemoryMapExamples, IdCodePacksDigitsWithTheirCount) {
    struct Case {
        const char* Name;
        const char* IdCode;
        std::int16_t DtmfSignal;
        Bytes Record;  // B+0..B+8
    };
    // Channel 1's ID-code record is 16 bytes at 0x0840: the digits packed two per byte, then their
    // count in byte 8. With DTMF signalling on the count is 3 whatever the number of digits; two
    // digits gain a trailing 0 to make three; an empty code writes count 0.
    const Case cases[] = {
        {"three digits", "123", 0, {0x12, 0x30, 0, 0, 0, 0, 0, 0, 3}},
        {"ten digits", "1234567890", 0, {0x12, 0x34, 0x56, 0x78, 0x90, 0, 0, 0, 10}},
        {"ten digits with DTMF signalling on",
         "1234567890",
         1,
         {0x12, 0x34, 0x56, 0x78, 0x90, 0, 0, 0, 3}},
        {"two digits are completed to three", "12", 0, {0x12, 0x00, 0, 0, 0, 0, 0, 0, 3}},
        {"empty", "", 0, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        model::RadioData data = BaseData();
        data.RadioSetting.Dtmf.DtmfSignal = c.DtmfSignal;
        AddChannel(data, 1, "43510000").IdCode.Set(c.IdCode);
        const MemImage image = Encode(data);
        EXPECT_EQ(Slice(image, 0x0840, 9), c.Record);
        // Bytes 9-15 of the record stay zero in every case.
        EXPECT_EQ(Slice(image, 0x0849, 7), Bytes(7, 0));
    }
}

TEST(MemoryMapExamples, DtmfCodePacksStarAndHashAsEAndF) {
    model::RadioData data = BaseData();
    model::DtmfCode& code = data.RadioSetting.Dtmf.DtmfMem[0];
    code.Code.Set("12*#");
    code.CodeLen = 4;
    const MemImage image = Encode(data);
    // DTMF memory 0 is 16 bytes at 0x1100: digits with '*' and '#' as E and F, the count in byte 8
    // and the rest zero.
    EXPECT_EQ(Slice(image, 0x1100, 16),
              (Bytes{0x12, 0xEF, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Decode(image).RadioSetting.Dtmf.DtmfMem[0].Code.Text(), "12*#");
}

TEST(MemoryMapExamples, VfoRecordNeverCarriesANameAndIsNeverSkipped) {
    model::RadioData data = BaseData();
    data.ChList[0].ChName.Set("VFONM");
    data.ChList[0].ScanSkip = 1;
    MemImage image = Encode(data);
    // Bytes 11-15 of the VFO record at 0x0820 hold the name, written as zeros even though the VFO
    // slot has one.
    EXPECT_EQ(Slice(image, 0x082B, 5), Bytes(5, 0));

    // Even a radio that holds letters there, in a slot that held a name before, gives none.
    image[0x082B] = 'X';
    model::RadioData back = BaseData();
    back.ChList[0].ChName.Set("OLD");
    model::AdjustFrequencies adjust{};
    DecodeRadioData(image, back, adjust);
    const model::ChInfo* vfo = Find(back, model::kVfoChNo);
    ASSERT_NE(vfo, nullptr);
    // Decoding gives the VFO an empty name and ScanSkip 0, keeping neither the slot's earlier name
    // nor the letters in the image.
    EXPECT_EQ(vfo->ChName.Text(), "");
    EXPECT_EQ(vfo->ScanSkip, 0);
}

TEST(MemoryMapExamples, ReadChannelsFillSlotsInNumberOrderWithTheirOwnIdCodes) {
    model::RadioData data = BaseData();
    AddChannel(data, 9, "43510000").IdCode.Set("999");
    AddChannel(data, 1, "43510000").IdCode.Set("111");
    AddChannel(data, 5, "43510000").IdCode.Set("555");
    const MemImage image = Encode(data);
    // ID-code records follow the channel number, not the slot: channel 5 is at 0x0840 + 4 × 16 =
    // 0x0880 and holds 0x55 0x50 for "555".
    EXPECT_EQ(Slice(image, 0x0880, 2), (Bytes{0x55, 0x50}));

    const model::RadioData back = Decode(image);
    // Three channels plus the VFO come back in number order, with the VFO last.
    ASSERT_EQ(back.ChCount, 4);
    EXPECT_EQ(back.ChList[0].ChNo, 1);
    EXPECT_EQ(back.ChList[1].ChNo, 5);
    EXPECT_EQ(back.ChList[2].ChNo, 9);
    EXPECT_EQ(back.ChList[3].ChNo, model::kVfoChNo);
    EXPECT_EQ(back.ChList[1].IdCode.Text(), "555");
}

TEST(MemoryMapExamples, ModelZt515gWritesFixedPf1Byte) {
    model::RadioData data = BaseData();
    data.RadioSetting.OptFeature.Pf1Long = 7;
    data.RadioSetting.OptFeature.Pf1Short = 2;
    // ZT515G writes 0x14 here although the document holds 7 and 2; ZT515 puts Pf1Long in the high
    // nibble and Pf1Short in the low, giving 0x72.
    EXPECT_EQ(Encode(data, "ZT515G")[0x120C], 0x14);
    EXPECT_EQ(Encode(data, "ZT515")[0x120C], 0x72);
}

TEST(MemoryMapExamples, AdjustmentFrequenciesBecomeTestPairsElevenToFifteen) {
    // Test pairs are 8 bytes each, with pair 1 at 0x1228, so pair 11 is at 0x1228 + 10 × 8 =
    // 0x1278 and pair 15 at 0x1298.
    const MemImage image = Encode(BaseData("136 - 174 MHz"), "ZT515", "136 - 174 MHz");
    // Pair 11 at 0x1278: transmit first, then receive.
    EXPECT_EQ(Slice(image, 0x1278, 8), (Bytes{0x13, 0x61, 0, 0, 0x13, 0x60, 0, 0}));
    // Pair 15 at 0x1298.
    EXPECT_EQ(Slice(image, 0x1298, 8), (Bytes{0x17, 0x39, 0, 0, 0x17, 0x40, 0, 0}));

    model::RadioData back;
    model::AdjustFrequencies adjust{};
    DecodeRadioData(image, back, adjust);
    // Reading pairs 11-15 back recovers the band's default adjustment frequencies.
    EXPECT_EQ(adjust, model::DefaultAdjustFrequencies("136 - 174 MHz"));
}

TEST(MemoryMapExamples, EncodedImageHasItsFixedBytes) {
    MemImage image{};
    image.fill(0x5A);  // whatever the buffer held before
    EncodeImage(BaseData(), "ZT515", "400 - 470 MHz", model::DefaultAdjustFrequencies(""), image);
    EXPECT_EQ(Slice(image, 0x1050, 4), (Bytes{0x09, 0x05, 0x00, 0x00}));
    EXPECT_EQ(Slice(image, 0x12E0, 16), Bytes(16, 0xFF));
    EXPECT_EQ(Slice(image, 0x12FC, 4), Bytes(4, 0xFF));
    EXPECT_EQ(Slice(image, 0x1040, 16), Bytes(16, 0xFF));  // no FM memory in use
    EXPECT_EQ(Slice(image, 0x0000, 16), Bytes(16, 0x00));  // channel 1 absent
    // The model name fills 0x12F0-0x12F7 padded with zeros, and the version text follows at
    // 0x12F8.
    EXPECT_EQ(Slice(image, 0x12F0, 12),
              (Bytes{'Z', 'T', '5', '1', '5', 0, 0, 0, 'V', '2', '0', '0'}));
    // Bit 6 of 0x1203 and of 0x1209 is written clear.
    EXPECT_EQ(image[0x1203] & 0x40, 0);
    EXPECT_EQ(image[0x1209] & 0x40, 0);
    // Bytes of the zero area that no field writes, e.g. the gap after the power-on text.
    EXPECT_EQ(Slice(image, 0x10BC, 4), Bytes(4, 0x00));
    EXPECT_EQ(Slice(image, 0x1218, 8), Bytes(8, 0x00));
    // Empty test pairs 1-10 are FF.
    EXPECT_EQ(Slice(image, 0x1228, 8), Bytes(8, 0xFF));
    // The pair at 0x1220, just before pair 1, holds 43510000 for both transmit and receive.
    EXPECT_EQ(Slice(image, 0x1220, 8), (Bytes{0x43, 0x51, 0, 0, 0x43, 0x51, 0, 0}));
}

// ---------------------------------------------------------------------------------------------
// Golden images, one per record.

TEST(MemoryMapGolden, ChannelRecordCarriesEveryField) {
    model::RadioData data = BaseData();
    model::ChInfo& ch = AddChannel(data, 3, "43500625");
    ch.RxStep625 = 1;
    ch.TxOffset.Set("0501250");  // 5.0125 MHz = 802 steps of 6.25 kHz
    ch.TxStep625 = 1;
    ch.TxDir = 1;
    ch.RxTone = 12;
    ch.TxTone = 200;  // inverted DCS: byte 84
    ch.VoiceEncrypt = 1;
    ch.BusyLock = 2;
    ch.RevTalkAround = 1;
    ch.TxInhibit = 0;
    ch.TalkAround = 1;
    ch.PttId = 3;
    ch.Whisper = 0;
    ch.SignalRelation = 1;
    ch.ChSpacing = 2;
    ch.OptSignal = 1;
    ch.Compander = 1;
    ch.Reverse = 0;
    ch.TxPower = 1;
    ch.AutoDialMem = 16;
    ch.ChName.Set("AB");
    const MemImage image = Encode(data);
    // Channel 3's record is at 0x0020. It holds 43500625 / 625 = 69601 = 0x010FE1 and the offset
    // 501250 / 625 = 802 = 0x0322. Receive tone 12 is stored as it is, and transmit tone 200 as
    // 200 − 116 = 84 with its inversion bit in byte 8.
    const Bytes expected{
        0x01, 0x0F, 0xE1,  // 69601 steps of 6.25 kHz
        0x03, 0x22,        // 802 steps
        12,   84,
        0x7A,  // step625 rx/tx, voice encrypt, busy lock 2, rev talk-around
        0xDD,  // tx inverted, talk-around, TxDir 1, PttId 3, signal relation
        0x99,  // spacing 2, opt signal 1, compander, power 1
        16,   'A',  'B',  0, 0, 0,
    };
    EXPECT_EQ(Slice(image, 0x0020, 16), expected);
}

TEST(MemoryMapGolden, OptionalFeaturesBlock) {
    model::RadioData data = BaseData();
    model::OptFeature& o = data.RadioSetting.OptFeature;
    o.SqlLevel = 5;
    o.FreStep = 3;
    o.PriorityCh = 128;
    o.ChDisplayMode = 1;
    o.ScreenColor = 2;
    o.Backlight = 3;
    o.BatterySave = 1;
    o.InitOperation = 1;
    o.VoicePrompt = 2;
    o.KeyBeep = 1;
    o.BeepVolume = 4;  // stored plus one
    o.FeatSpare = 1;
    o.VoxToneEnable = 0;
    o.PowerOnDisplay = 2;
    o.WireClone = 1;
    o.FactoryTestMode = 0;
    o.WhisperFun = 1;
    o.NoSignalTailElim = 1;
    o.WorkMode = 1;
    o.RadioWorkMode = 0;
    o.TailElimMode = 3;
    o.RadioFun = 1;
    o.DisplayModeOption = 1;
    o.RevFreSet = 2;
    o.UhfCurCh = 129;
    o.RadioCurCh = 20;
    o.Tot = 4;  // stored times 15
    o.AlarmKey = 1;
    o.ScanPauseTime = 3;
    o.TotPreAlert = 10;
    o.TotRekey = 60;
    o.TotReset = 15;
    o.Pf1Long = 2;
    o.Pf1Short = 9;
    o.VoxDelay = 5;
    o.VoxLevel = 7;
    o.Pf2Key = 3;
    o.ScanMode = 2;  // has no place in the image
    o.PowerOnText.Set("HELLO");
    const MemImage image = Encode(data);
    // 0x1200 holds SqlLevel 5 in the high nibble and FreStep 3 in the low one. 0x1208 holds Tot 4
    // × 15 = 60, and the low three bits of 0x1203 hold BeepVolume 4 + 1 = 5.
    EXPECT_EQ(Slice(image, 0x1200, 16), (Bytes{0x53, 128, 0x6D, 0xAD, 0xAB, 0xBE, 129, 20, 60, 0xBA,
                                               60, 15, 0x29, 0x57, 3, 0x00}));
    // PowerOnText takes 12 bytes at 0x10B0, padded with blanks.
    EXPECT_EQ(Slice(image, 0x10B0, 12),
              (Bytes{'H', 'E', 'L', 'L', 'O', 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20}));

    // Reading back: everything returns except ScanMode, which stays as the reader held it, and
    // Pf2Key, of which only bit 0 comes back.
    model::RadioData back = BaseData();
    // ScanMode is set to 1 first to show that the decoder leaves it alone.
    back.RadioSetting.OptFeature.ScanMode = 1;
    model::AdjustFrequencies adjust{};
    DecodeRadioData(image, back, adjust);
    model::OptFeature expected = o;
    expected.ScanMode = 1;
    expected.Pf2Key = 1;
    // The blank padding comes back as part of the text: five letters and seven blanks.
    expected.PowerOnText.Set("HELLO       ");
    // Comparing the structs' bytes checks every field at once.
    EXPECT_EQ(model::layout::ToBytes(back.RadioSetting.OptFeature),
              model::layout::ToBytes(expected));
}

TEST(MemoryMapGolden, DtmfSettingsBlockAndCodes) {
    model::RadioData data = BaseData();
    model::Dtmf& d = data.RadioSetting.Dtmf;
    d.DtmfRate = 3;
    d.FirstDigitTime = 100;
    d.FirstDigitDelay = 200;
    d.StarHashTime = 7;
    d.DKeySet = 2;
    d.DtmfSideTone = 1;
    d.DtmfSignal = 1;
    d.CallAlert = 2;
    d.AutoAnswer = 3;
    d.MidCode = 14;
    d.GroupCode = 15;
    d.AutoResetTime = 250;
    d.PttIdBot.Code.Set("ABC");
    d.PttIdBot.CodeLen = 3;
    d.KillCode.Code.Set("12");
    d.KillCode.CodeLen = 5;  // extended with "0" up to CodeLen, then to an even count
    d.StunCode.Code.Set("1234567890123456");
    d.StunCode.CodeLen = 17;  // above 16 counts as 0
    const MemImage image = Encode(data);
    // The settings block is 8 bytes at 0x1210, with AutoResetTime 250 in its last byte.
    EXPECT_EQ(Slice(image, 0x1210, 8), (Bytes{3, 100, 200, 7, 2, 0xE3, 0xEF, 250}));
    // Each code is a 16-byte record of packed digits with the count in byte 8. PttIdBot "ABC" at
    // 0x10C0 is 0xAB 0xC0 with count 3, and the record at 0x10D0, left unset, is all zero.
    EXPECT_EQ(Slice(image, 0x10C0, 9), (Bytes{0xAB, 0xC0, 0, 0, 0, 0, 0, 0, 3}));
    EXPECT_EQ(Slice(image, 0x10D0, 9), (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // The stun code's sixteen digits fill all eight digit bytes, while its count of 17 is written
    // as 0.
    EXPECT_EQ(Slice(image, 0x10E0, 9), (Bytes{0x12, 0x34, 0x56, 0x78, 0x90, 0x12, 0x34, 0x56, 0}));
    // The kill code "12" with count 5 becomes "12000", then "120000" to fill whole bytes: 0x12
    // 0x00 0x00.
    EXPECT_EQ(Slice(image, 0x10F0, 9), (Bytes{0x12, 0x00, 0x00, 0, 0, 0, 0, 0, 5}));

    const model::Dtmf back = Decode(image).RadioSetting.Dtmf;
    EXPECT_EQ(back.PttIdBot.Code.Text(), "ABC");
    EXPECT_EQ(back.KillCode.Code.Text(), "12000");
    EXPECT_EQ(back.KillCode.CodeLen, 5);
    // A count of 0 means no digits are read, even though all eight digit bytes are filled.
    EXPECT_EQ(back.StunCode.Code.Text(), "");
    EXPECT_EQ(back.StunCode.CodeLen, 0);
    EXPECT_EQ(back.AutoResetTime, 250);
    EXPECT_EQ(back.MidCode, 14);
}

TEST(MemoryMapGolden, FmMemoriesAndBitmap) {
    model::RadioData data = BaseData();
    data.RadioFreList[0].RadioFreMark = 0;
    data.RadioFreList[0].RadioFre.Set("08750000");
    data.RadioFreList[19].RadioFreMark = 0;
    data.RadioFreList[19].RadioFre.Set("1080");  // extended with "0" to 8 digits
    const MemImage image = Encode(data);
    // FM memory n is 4 bytes at 0x1060 + 4n and owns bit n % 8 of byte n / 8 of the bitmap at
    // 0x1040, cleared when its mark is 0. So memory 0 gives 0xFE, and memory 19 at 0x10AC clears
    // bit 3 of byte 2, giving 0xF7.
    EXPECT_EQ(Slice(image, 0x1040, 4), (Bytes{0xFE, 0xFF, 0xF7, 0xFF}));
    EXPECT_EQ(Slice(image, 0x1060, 4), (Bytes{0x08, 0x75, 0x00, 0x00}));
    EXPECT_EQ(Slice(image, 0x10AC, 4), (Bytes{0x10, 0x80, 0x00, 0x00}));
    EXPECT_EQ(Slice(image, 0x1064, 4), Bytes(4, 0x00));  // empty memory: nothing written

    MemImage radio = image;
    // Memory 1's bit stays set, so its mark reads 1, and its FF bytes come back as the text
    // FFFFFFFF.
    std::fill_n(radio.begin() + 0x1064, 4, 0xFF);
    const model::RadioData back = Decode(radio);
    EXPECT_EQ(back.RadioFreList[0].RadioFreMark, 0);
    EXPECT_EQ(back.RadioFreList[0].RadioFre.Text(), "08750000");
    EXPECT_EQ(back.RadioFreList[1].RadioFreMark, 1);
    EXPECT_EQ(back.RadioFreList[1].RadioFre.Text(), "FFFFFFFF");
    EXPECT_EQ(back.RadioFreList[19].RadioFre.Text(), "10800000");
}

TEST(MemoryMapGolden, TestPairsReadZerosAsNoFrequency) {
    MemImage image = Encode(BaseData());
    std::fill_n(image.begin() + 0x1228, 4, 0x00);  // pair 1 transmit
    const model::RadioData back = Decode(image);
    // TestFreList[0] is the pair at 0x1220 and TestFreList[1] is pair 1 at 0x1228; zero bytes
    // decode as FFFFFFFF, the same text that FF bytes give.
    EXPECT_EQ(back.TestFreList[0].TestRxFre.Text(), "43510000");
    EXPECT_EQ(back.TestFreList[1].TestTxFre.Text(), "FFFFFFFF");
    EXPECT_EQ(back.TestFreList[1].TestRxFre.Text(), "FFFFFFFF");
}

TEST(MemoryMapGolden, EmbeddedMessageLines) {
    model::RadioData data = BaseData();
    data.RadioSetting.EmbMsg.EmbMsgLine[0].Set("HELLO");
    data.RadioSetting.EmbMsg.EmbMsgLine[3].Set("0123456789ABCDEF");
    MemImage image = Encode(data);
    EXPECT_EQ(Slice(image, 0x12A0, 16),
              (Bytes{'H', 'E', 'L', 'L', 'O', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Slice(image, 0x12D0, 16), Bytes(std::string_view("0123456789ABCDEF").begin(),
                                              std::string_view("0123456789ABCDEF").end()));

    image[0x12B2] = 0xFF;  // line 1 read up to the first FF: "\0\0" then a NUL
    const model::RadioData back = Decode(image);
    EXPECT_EQ(back.RadioSetting.EmbMsg.EmbMsgLine[0].Text(), "HELLO");
    EXPECT_EQ(back.RadioSetting.EmbMsg.EmbMsgLine[1].Text(), "");
    // A line that fills its 16 bytes comes back whole.
    EXPECT_EQ(back.RadioSetting.EmbMsg.EmbMsgLine[3].Text(), "0123456789ABCDEF");
}

TEST(MemoryMapGolden, InformationArea) {
    InfoImage info{};
    // Starting from FF makes each text end at the first FF after the copied bytes.
    info.fill(0xFF);
    auto put = [&](std::size_t offset, std::string_view text) {
        std::copy(text.begin(), text.end(), info.begin() + static_cast<std::ptrdiff_t>(offset));
    };
    put(0x000, "0595");
    put(0x010, "12-1-E-1");
    put(0x020, "001A");
    put(0x030, std::string("SN0001\0XYZ", 10));  // ends at the 00
    put(0x040, "2026-01-02");
    put(0x050, "2026-03-04");
    put(0x060, "Display replaced");
    put(0x1C0, "DEALER");
    put(0x1D0, "2026-05-06");
    put(0x1E0, "2026-07-08");
    put(0x1F0, "Ann");
    put(0x02C, "PW12");  // the password bytes are never decoded

    model::LocalInfo local;
    local.InfoModel = "ZT515";
    local.InfoBand = 8;
    local.InfoVersion = "V2.00";
    DecodeInfo(info, local);
    EXPECT_EQ(local.SalesAreaCode, "0595");
    EXPECT_EQ(local.BatchNo.Text(), "12-1-E-1");
    // The customer code ends at the FF after "001A", so the password bytes at 0x02C, inside its 16
    // bytes, are never reached.
    EXPECT_EQ(local.CustomerCode.Text(), "001A");
    EXPECT_EQ(local.SerialNo.Text(), "SN0001");
    EXPECT_EQ(local.ProductionDate.Text(), "2026-01-02");
    EXPECT_EQ(local.RepairDate.Text(), "2026-03-04");
    EXPECT_EQ(local.RepairReason.Text(), "Display replaced");
    EXPECT_EQ(local.DealerCode.Text(), "DEALER");
    EXPECT_EQ(local.StockInTime.Text(), "2026-05-06");
    EXPECT_EQ(local.SaleTime.Text(), "2026-07-08");
    EXPECT_EQ(local.SalesPerson.Text(), "Ann");
    // These three checks show that DecodeInfo leaves InfoModel, InfoBand and InfoVersion as they
    // were before the call.
    EXPECT_EQ(local.InfoModel, "ZT515");
    EXPECT_EQ(local.InfoBand, 8);
    EXPECT_EQ(local.InfoVersion, "V2.00");
}

// ---------------------------------------------------------------------------------------------
// Round trips.

/// A channel with every text field in its plain form (the padding of empty texts differs between
/// a document and a decoded image without changing a value).
std::vector<std::uint8_t> Canonical(model::ChInfo ch) {
    // The lambda receives each field with its own type, and if constexpr limits the rewrite to
    // fixed-text fields. Setting such a field to its own Text drops whatever padding followed the
    // text.
    model::ChInfo::VisitFields(ch, [](std::string_view, std::size_t, auto& field) {
        if constexpr (model::layout::IsFixedText<std::remove_cvref_t<decltype(field)>>::value) {
            field.Set(field.Text());
        }
    });
    // Comparing raw bytes covers every field, numbers and texts alike.
    const auto bytes = model::layout::ToBytes(ch);
    return Bytes(bytes.begin(), bytes.end());
}

TEST(MemoryMapRoundTrip, VariedDocumentComesBackChannelByChannel) {
    model::RadioData data = BaseData();
    model::ChInfo* ch = &AddChannel(data, 1, "43510000");
    ch->RxTone = 1;   // CTCSS
    ch->TxTone = 51;  // DCS normal
    ch->TxDir = 2;
    ch->TxOffset.Set("0500000");
    ch->ChName.Set("ALPHA");
    ch->IdCode.Set("1234567890");
    ch->BusyLock = 2;
    ch->PttId = 3;
    ch->ChSpacing = 2;
    ch->TxPower = 0;
    ch->AutoDialMem = 16;

    ch = &AddChannel(data, 2, "43500625");
    ch->RxStep625 = 1;
    ch->TxStep625 = 1;
    ch->TxOffset.Set("0501250");
    ch->TxDir = 1;
    ch->RxTone = 167;  // DCS inverted
    ch->TxTone = 282;
    ch->ChName.Set("B2");
    ch->IdCode.Set("42");  // completed to three digits
    ch->VoiceEncrypt = 1;
    ch->RevTalkAround = 1;
    ch->TxInhibit = 1;
    ch->TalkAround = 1;
    ch->Whisper = 1;
    ch->OptSignal = 1;
    ch->Compander = 1;
    ch->Reverse = 1;
    ch->SignalRelation = 1;

    ch = &AddChannel(data, 128, "47000000");
    ch->ScanSkip = 1;
    ch->RxTone = 50;
    ch->TxTone = 166;
    ch->ChName.Set("Z");
    ch->IdCode.Set("0000000001");

    ch = &AddChannel(data, 64, "40000000");
    ch->TxDir = 0;
    ch->TxOffset.Set("0060000");  // a magnitude kept while the direction is none
    ch->ChName.Set("12345");

    data.ChList[0].RxFre.Set("44012500");  // the VFO on the 6.25 kHz grid
    data.ChList[0].RxStep625 = 1;

    data.RadioFreList[3].RadioFreMark = 0;
    data.RadioFreList[3].RadioFre.Set("10110000");
    data.RadioSetting.OptFeature.BeepVolume = 6;
    data.RadioSetting.OptFeature.Tot = 17;
    data.RadioSetting.EmbMsg.EmbMsgLine[2].Set("LINE THREE");
    data.RadioSetting.Dtmf.DtmfMem[15].Code.Set("#*0D");
    data.RadioSetting.Dtmf.DtmfMem[15].CodeLen = 4;

    // Encoding as ZT515G writes that model's 0x14 to 0x120C, so Pf1Long and Pf1Short come back
    // below as 1 and 4, not the document's values.
    const MemImage image = Encode(data, "ZT515G", "430 - 440 MHz");
    const model::RadioData back = Decode(image);

    ASSERT_EQ(back.ChCount, data.ChCount);
    for (int slot = 0; slot < data.ChCount; ++slot) {
        model::ChInfo original = data.ChList[static_cast<std::size_t>(slot)];
        SCOPED_TRACE(original.ChNo);
        // Channels are matched by number, because decoding orders the slots differently from the
        // document, which has the VFO in slot 0.
        const model::ChInfo* decoded = Find(back, original.ChNo);
        ASSERT_NE(decoded, nullptr);
        if (original.ChNo == 2) {
            // The decoder returns the completed code "420" for "42", so the expected channel is
            // adjusted before comparing.
            original.IdCode.Set("420");
        }
        EXPECT_EQ(Canonical(*decoded), Canonical(original));
    }
    EXPECT_EQ(back.RadioFreList[3].RadioFre.Text(), "10110000");
    EXPECT_EQ(back.RadioFreList[3].RadioFreMark, 0);
    EXPECT_EQ(back.RadioFreList[4].RadioFreMark, 1);
    EXPECT_EQ(back.RadioSetting.OptFeature.BeepVolume, 6);
    EXPECT_EQ(back.RadioSetting.OptFeature.Tot, 17);
    EXPECT_EQ(back.RadioSetting.OptFeature.Pf1Long, 1);
    EXPECT_EQ(back.RadioSetting.OptFeature.Pf1Short, 4);
    EXPECT_EQ(back.RadioSetting.EmbMsg.EmbMsgLine[2].Text(), "LINE THREE");
    EXPECT_EQ(back.RadioSetting.Dtmf.DtmfMem[15].Code.Text(), "#*0D");
    EXPECT_EQ(back.ModelInfo.ModelName.Text(), "ZT515G");
    EXPECT_EQ(back.ModelInfo.ModelBand, 6);

    // And the decoded image encodes to the same bytes.
    EXPECT_EQ(Encode(back, "ZT515G", "430 - 440 MHz"), image);
}

TEST(MemoryMapRoundTrip, EveryToneCodeComesBack) {
    // Tones run from 0 to 282; the receive tone counts up while the transmit tone counts down, so
    // every code is tried on both sides.
    for (int code = 0; code <= 282; ++code) {
        model::RadioData data = BaseData();
        model::ChInfo& ch = AddChannel(data, 7, "43510000");
        ch.RxTone = static_cast<std::int16_t>(code);
        ch.TxTone = static_cast<std::int16_t>(282 - code);
        const model::RadioData decoded = Decode(Encode(data));
        const model::ChInfo* back = Find(decoded, 7);
        ASSERT_NE(back, nullptr);
        // ASSERT_EQ ends the test at the first mismatch instead of reporting every code after it.
        ASSERT_EQ(back->RxTone, code);
        ASSERT_EQ(back->TxTone, 282 - code);
    }
}

// ---------------------------------------------------------------------------------------------
// Values that do not fit, and images that a radio (or a fuzzer) may send.

TEST(MemoryMapOddValues, OutOfRangeValuesAreClampedIntoTheirBitsWithoutTouchingNeighbours) {
    model::RadioData data = BaseData();
    model::ChInfo& ch = AddChannel(data, 1, "43510000");
    ch.BusyLock = 7;       // 2 bits: 3
    ch.RevTalkAround = 0;  // neighbour below
    ch.VoiceEncrypt = 0;   // neighbour above
    ch.TxPower = -1;       // negative: 0
    ch.Reverse = 0;
    ch.AutoDialMem = 300;  // 8 bits: 255
    ch.TxDir = 9;          // 2 bits: 3, read back as 0
    ch.PttId = 4;
    ch.Whisper = 0;
    ch.RxTone = 400;  // no such tone: off
    ch.TxTone = -5;
    data.RadioSetting.OptFeature.Tot = 20;        // 300 does not fit a byte: 17 × 15
    data.RadioSetting.OptFeature.BeepVolume = 9;  // 3 bits hold 6 + 1
    data.RadioSetting.OptFeature.FreStep = 16;    // 4 bits: 15
    data.RadioSetting.OptFeature.SqlLevel = 0;
    const MemImage image = Encode(data);
    // Byte 7 has only BusyLock's two bits set (0x0C), byte 8 holds TxDir and PttId both clamped to
    // 3 in bits 5-2 (0x3C), TxPower -1 leaves byte 9 zero, and AutoDialMem 300 becomes 255.
    EXPECT_EQ(image[0x0007], 0x0C);
    EXPECT_EQ(image[0x0008], 0x3C);
    EXPECT_EQ(image[0x0009], 0x00);
    EXPECT_EQ(image[0x000A], 255);
    // Both out-of-range tones write 0 in bytes 5 and 6.
    EXPECT_EQ(image[0x0005], 0);
    EXPECT_EQ(image[0x0006], 0);
    EXPECT_EQ(image[0x1208], 255);
    EXPECT_EQ(image[0x1203] & 0x07, 7);
    EXPECT_EQ(image[0x1200], 0x0F);

    const model::RadioData back = Decode(image);
    // A stored TxDir of 3 reads back as 0.
    EXPECT_EQ(Find(back, 1)->TxDir, 0);
    EXPECT_EQ(back.RadioSetting.OptFeature.Tot, 17);
    EXPECT_EQ(back.RadioSetting.OptFeature.BeepVolume, 6);
}

TEST(MemoryMapOddValues, SlotsWithNumbersOutsideTheMapAreSkipped) {
    model::RadioData data = BaseData();
    AddChannel(data, 1, "43510000");
    data.ChList[1].ChNo = 0;
    AddChannel(data, 2, "43510000").ChNo = 300;
    AddChannel(data, 3, "43510000").ChNo = -4;
    data.ChCount = 500;  // beyond the slots: only the 129 slots are looked at
    const MemImage image = Encode(data);
    // Channels numbered 0, 300 and -4 set no bit, and the VFO has none either, so the whole
    // presence map stays FF.
    EXPECT_EQ(Slice(image, 0x0800, 16), Bytes(16, 0xFF));
}

TEST(MemoryMapOddValues, UsedSlotWithoutReceiveFrequencyWritesZeroSteps) {
    model::RadioData data = BaseData();
    data.ChList[0].RxFre.Set("FFFFFFFF");
    AddChannel(data, 4, "");
    AddChannel(data, 5, "43A10000");  // not numeric
    const MemImage image = Encode(data);
    // The VFO record at 0x0820 and channels 4 and 5 at 0x0030 and 0x0040 all start with three zero
    // bytes of receive steps.
    EXPECT_EQ(Slice(image, 0x0820, 3), Bytes(3, 0));
    EXPECT_EQ(Slice(image, 0x0030, 3), Bytes(3, 0));
    EXPECT_EQ(Slice(image, 0x0040, 3), Bytes(3, 0));
    EXPECT_EQ(image[0x0800], 0xEF);  // channel 4 has no presence bit; 5 has a frequency text
}

TEST(MemoryMapOddValues, StepCountsRoundHalfToEven) {
    struct Case {
        double TenHz;
        bool Step625;
        std::int64_t Steps;
    };
    // Steps are 500 or 625 units with ties to even: 1250 / 500 = 2.5 becomes 2, 1750 / 500 = 3.5
    // becomes 4 and 313 / 625 = 0.5008 becomes 1. Negative input gives 0, and 1e300 is capped at
    // 10^15 steps.
    const Case cases[] = {
        {250, false, 0},  {750, false, 2}, {1250, false, 2},
        {1750, false, 4}, {249, false, 0}, {251, false, 1},
        {312, true, 0},   {313, true, 1},  {43510000, true, 69616},
        {-500, false, 0}, {0, false, 0},   {1e300, false, 1000000000000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.TenHz);
        EXPECT_EQ(StepCount(c.TenHz, c.Step625), c.Steps);
    }
}

TEST(MemoryMapOddValues, OffsetOfOddFormsEncodesAsZeroOrItsValue) {
    struct Case {
        const char* Name;
        const char* Offset;
        link::Bytes Bytes;
    };
    // Offsets are seven digits of 10 Hz, counted here in 5 kHz steps: 500000 / 500 = 1000 = 0x03E8
    // and 9999999 / 500 = 19999.998, which becomes 20000 = 0x4E20. Text that is empty, all F or
    // not numeric writes 0.
    const Case cases[] = {
        {"empty", "", {0, 0}},
        {"all F", "FFFFFFF", {0, 0}},
        {"not numeric", "05X0000", {0, 0}},
        {"5 MHz", "0500000", {0x03, 0xE8}},
        {"99.99999 MHz", "9999999", {0x4E, 0x20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        model::RadioData data = BaseData();
        AddChannel(data, 1, "43510000").TxOffset.Set(c.Offset);
        EXPECT_EQ(Slice(Encode(data), 0x0003, 2), c.Bytes);
    }
}

TEST(MemoryMapOddValues, ImpossibleBytesDecodeToValidFields) {
    MemImage image = Encode(BaseData());
    // Clearing bit 0 of 0x0800 makes channel 1 present, so its all-FF record is decoded.
    image[0x0800] = 0xFE;                           // channel 1 present
    std::fill_n(image.begin(), 16, 0xFF);           // its record all FF
    std::fill_n(image.begin() + 0x0840, 16, 0xFF);  // its ID-code record all FF
    image[0x10C8] = 0xFF;                           // PttIdBot count 255
    image[0x1203] = 0x00;                           // BeepVolume stored as 0
    const model::RadioData back = Decode(image);
    const model::ChInfo* ch = Find(back, 1);
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->RxFre.Text(), "99999999");  // 0xFFFFFF × 625 has more than 8 digits
    // 0xFFFF steps give eight digits, more than the offset's seven, so it too becomes all nines.
    EXPECT_EQ(ch->TxOffset.Text(), "9999999");
    EXPECT_EQ(ch->RxTone, 0);  // 255 + 116 is no tone
    EXPECT_EQ(ch->TxTone, 0);
    // Both direction bits set make 3, which reads as 0.
    EXPECT_EQ(ch->TxDir, 0);
    EXPECT_EQ(ch->ChName.Text(), "");     // ends at the first FF
    EXPECT_EQ(ch->IdCode.Text(), "000");  // count 255 read as 3, "FFF" is not numeric
    EXPECT_EQ(back.RadioSetting.Dtmf.PttIdBot.CodeLen, 0);
    // A stored 0 less the bias of 1 stays at 0 instead of -1.
    EXPECT_EQ(back.RadioSetting.OptFeature.BeepVolume, 0);
}

TEST(MemoryMapOddValues, IdCodeCountOutsideThreeToTenReadsThreeDigits) {
    struct Case {
        std::uint8_t Count;
        const char* IdCode;
    };
    // The count at 0x0848 is used only when it lies from 3 to 10; any other value reads three
    // digits.
    const Case cases[] = {{0, "123"},   {2, "123"},         {3, "123"},
                          {5, "12345"}, {10, "1234567890"}, {11, "123"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Count));
        model::RadioData data = BaseData();
        AddChannel(data, 1, "43510000").IdCode.Set("1234567890");
        MemImage image = Encode(data);
        image[0x0848] = c.Count;
        EXPECT_EQ(Find(Decode(image), 1)->IdCode.Text(), c.IdCode);
    }
}

TEST(MemoryMapOddValues, AllFfAndAllZeroImagesDecode) {
    MemImage image{};
    image.fill(0xFF);
    model::RadioData back = Decode(image);
    EXPECT_EQ(back.ChCount, 1);  // the VFO alone
    EXPECT_EQ(back.ChList[0].ChNo, model::kVfoChNo);
    EXPECT_EQ(back.ModelInfo.ModelName.Text(), "");
    // FF ends the model name at once, and the band code reads as the byte's 255.
    EXPECT_EQ(back.ModelInfo.ModelBand, 255);

    image.fill(0x00);
    back = Decode(image);
    // Every presence bit clear makes all 128 channels present, plus the VFO in slot 128.
    EXPECT_EQ(back.ChCount, 129);
    EXPECT_EQ(back.ChList[128].ChNo, model::kVfoChNo);
    EXPECT_EQ(back.TestFreList[0].TestRxFre.Text(), "FFFFFFFF");
}

TEST(MemoryMapOddValues, RandomImagesDecodeAndEncodeAgain) {
    // A fixed seed makes the fifty random images the same on every run.
    std::mt19937 random(4864);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 50; ++round) {
        MemImage image{};
        for (auto& b : image) {
            b = static_cast<std::uint8_t>(byte(random));
        }
        const model::RadioData back = Decode(image);
        ASSERT_GE(back.ChCount, 1);
        ASSERT_LE(back.ChCount, 129);
        // Whatever the bytes, each decoded channel must have a tone from 0 to 282 and a direction
        // of at most 2, and the result must encode again.
        for (int slot = 0; slot < back.ChCount; ++slot) {
            const model::ChInfo& ch = back.ChList[static_cast<std::size_t>(slot)];
            ASSERT_GE(ch.RxTone, 0);
            ASSERT_LE(ch.RxTone, 282);
            ASSERT_LE(ch.TxDir, 2);
        }
        (void)Encode(back);
    }
}

TEST(MemoryMapOddValues, BytesOfTheWrongLengthAreRefused) {
    MemImage mem{};
    mem.fill(0x11);
    for (std::size_t size :
         {std::size_t{0}, std::size_t{16}, kMemImageSize - 1, kMemImageSize + 1}) {
        SCOPED_TRACE(size);
        const Bytes bytes(size, 0x22);
        // Any size other than kMemImageSize is refused with the expected and actual sizes, and the
        // target keeps its 0x11 bytes.
        const ImageStatus status = MemImageFromBytes(bytes, mem);
        EXPECT_EQ(status.Error, ImageError::WrongSize);
        EXPECT_EQ(status.Expected, kMemImageSize);
        EXPECT_EQ(status.Actual, size);
        EXPECT_EQ(mem[0], 0x11);  // untouched
    }
    // The exact size is accepted and copied through to the last byte.
    EXPECT_TRUE(MemImageFromBytes(Bytes(kMemImageSize, 0x22), mem).ok());
    EXPECT_EQ(mem[kMemImageSize - 1], 0x22);

    InfoImage info{};
    // The information image follows the same size rule.
    EXPECT_FALSE(InfoImageFromBytes(Bytes(kInfoImageSize - 1, 0), info).ok());
    EXPECT_FALSE(InfoImageFromBytes(Bytes(kInfoImageSize + 1, 0), info).ok());
    EXPECT_TRUE(InfoImageFromBytes(Bytes(kInfoImageSize, 0x33), info).ok());
    EXPECT_EQ(info[511], 0x33);
}

// ---------------------------------------------------------------------------------------------
// The whole read into a document.

TEST(MemoryMapDocument, DecodeImageTakesModelBandAndFeatureBits) {
    model::RadioData radio = BaseData("136 - 174 MHz");
    MemImage image = Encode(radio, "ZT515G", "136 - 174 MHz");
    image[kFeatureByteAddr] = 0x05;  // bits 2 and 0

    model::Document doc;
    // Sticky entries run from bit 3 down to bit 0, so 0x05 sets entries 1 and 3, and entry 0 stays
    // 1 from before.
    StickyFeatureBits sticky{1, 0, 0, 0};
    model::RecordingReporter reporter;
    DecodeImage(image, doc, sticky, reporter);
    EXPECT_EQ(doc.CurModel, "ZT515G");
    // Model and band come from the image, and the band text sets the document's limits to 136 and
    // 174.
    EXPECT_EQ(doc.Band.FreBandText, "136 - 174 MHz");
    EXPECT_EQ(doc.Band.FreLowLimit, 136);
    EXPECT_EQ(doc.Band.FreHighLimit, 174);
    EXPECT_EQ(doc.LocalInfo.InfoModel, "ZT515G");
    EXPECT_EQ(doc.LocalInfo.InfoBand, 8);
    EXPECT_EQ(doc.AdjustFre, model::DefaultAdjustFrequencies("136 - 174 MHz"));
    EXPECT_EQ(sticky, (StickyFeatureBits{1, 1, 0, 1}));
    // A valid image shows no message.
    EXPECT_TRUE(reporter.Shown.empty());
}

TEST(MemoryMapDocument, ImageWithoutAValidModelOrBandKeepsTheDocumentValidAndSaysSo) {
    struct Case {
        const char* Name;
        bool Blank;  ///< the whole image FF, as a factory-blank radio's memory
        std::optional<ReportedModelBand> Radio;
        const char* Model;
        const char* Band;
    };
    // Band code 15 is not a known band. The model comes from the image, else from the radio's
    // reported identity, else from the document. The band comes from the image, else from the
    // reported band code, else it stays at 66 - 88 MHz, the band the document held before.
    const Case cases[] = {
        {"unknown band code, no identity", false, std::nullopt, "ZT515", "66 - 88 MHz"},
        {"unknown band code, radio's band", false, ReportedModelBand{"ZT515G", 8}, "ZT515",
         "136 - 174 MHz"},
        {"blank memory, radio's identity", true, ReportedModelBand{"ZT515", 16}, "ZT515",
         "350 - 390 MHz"},
        {"blank memory, identity of an unknown band", true, ReportedModelBand{"ZT515", 15}, "ZT515",
         "66 - 88 MHz"},
        {"blank memory, no identity", true, std::nullopt, "ZT515G", "66 - 88 MHz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        MemImage image = Encode(BaseData());
        // Written before the blank fill, so a blank image has FF there instead.
        image[kBandCodeAddr] = 15;
        if (c.Blank) {
            image.fill(0xFF);
        }
        // The document before the read: ZT515G, 66 - 88 MHz.
        model::Document doc;
        doc.CurModel = "ZT515G";
        doc.Band = codec::MakeBandState("66 - 88 MHz");
        StickyFeatureBits sticky{};
        model::RecordingReporter reporter;
        DecodeImage(image, doc, sticky, reporter, c.Radio);
        EXPECT_EQ(doc.CurModel, c.Model);
        EXPECT_EQ(doc.Band.FreBandText, c.Band);
        EXPECT_EQ(doc.Working.ModelInfo.ModelName.Text(), c.Model);
        EXPECT_EQ(model::BandTextOf(doc.Working.ModelInfo.ModelBand), c.Band);
        EXPECT_EQ(doc.LocalInfo.InfoModel, c.Model);
        // The message names the model and band chosen; no other text (such as the band parser's
        // error) is shown.
        EXPECT_EQ(reporter.Literals(), (std::vector<std::string>{c.Model, c.Band}));
        // Each case shows one message, NoValidModelBand, whose literals are the model and band
        // chosen.
        EXPECT_EQ(reporter.Ids(), std::vector<int>{msg::NoValidModelBand});
    }
}

TEST(MemoryMapDocument, ReadKeepsTheRadiosIdCodesWhateverTheSlotsHeldBefore) {
    model::RadioData radio = BaseData();
    radio.RadioSetting.Dtmf.DtmfSignal = 0;
    // With DTMF signalling off, the count stored is the number of digits, seven here.
    AddChannel(radio, 1, "43510000").IdCode.Set("1234567");
    AddChannel(radio, 2, "43510000").IdCode.Set("765");
    const MemImage image = Encode(radio);

    model::Document doc;
    for (auto& ch : doc.Working.ChList) {
        ch.IdCodeLen = 3;  // left over from a document with DTMF signalling on
    }
    StickyFeatureBits sticky{};
    model::RecordingReporter reporter;
    DecodeImage(image, doc, sticky, reporter);
    ASSERT_NE(Find(doc.Working, 1), nullptr);
    EXPECT_EQ(Find(doc.Working, 1)->IdCode.Text(), "1234567");
    // Decoding sets IdCodeLen to 10 for channel 1 and the VFO alike, instead of keeping the 3 left
    // in the document.
    EXPECT_EQ(Find(doc.Working, 1)->IdCodeLen, 10);
    EXPECT_EQ(Find(doc.Working, 2)->IdCode.Text(), "765");
    EXPECT_EQ(Find(doc.Working, model::kVfoChNo)->IdCodeLen, 10);
}

TEST(MemoryMapDocument, DecodeKeepsScanModeAndChSpare) {
    MemImage image = Encode(BaseData());
    model::Document doc;
    doc.Working.RadioSetting.OptFeature.ScanMode = 2;
    doc.Working.ChList[0].ChSpare = 77;
    StickyFeatureBits sticky{};
    model::RecordingReporter reporter;
    DecodeImage(image, doc, sticky, reporter);
    // The read leaves both values as the document held them.
    EXPECT_EQ(doc.Working.RadioSetting.OptFeature.ScanMode, 2);
    EXPECT_EQ(doc.Working.ChList[0].ChSpare, 77);
}

TEST(MemoryMapDocument, EncodeDocumentStoresModelInfoFirst) {
    model::Document doc;
    doc.CurModel = "ZT515G";
    doc.Band = codec::MakeBandState("66 - 88 MHz");
    doc.Working = BaseData("66 - 88 MHz");
    MemImage image{};
    // EncodeImage first fills doc.Working.ModelInfo from CurModel and the band and then encodes,
    // so the document itself changes.
    EncodeImage(doc, image);
    EXPECT_EQ(doc.Working.ModelInfo.ModelName.Text(), "ZT515G");
    EXPECT_EQ(doc.Working.ModelInfo.ModelBand, 40);
    EXPECT_EQ(image[kBandCodeAddr], 40);
    // The six letters of ZT515G and a zero byte go to kModelNameAddr, and band code 40 for 66 - 88
    // MHz goes to kBandCodeAddr.
    EXPECT_EQ(Slice(image, kModelNameAddr, 7), (Bytes{'Z', 'T', '5', '1', '5', 'G', 0}));
}

TEST(MemoryMapFeatureBits, StickyFlagsOnlyEverGoFromZeroToOne) {
    StickyFeatureBits sticky{0, 1, 0, 0};
    // Entry 0 stands for bit 3 and entry 3 for bit 0.
    MergeFeatureByte(0x08, sticky);  // bit 3
    EXPECT_EQ(sticky, (StickyFeatureBits{1, 1, 0, 0}));
    // A zero byte leaves flags that are already set.
    MergeFeatureByte(0x00, sticky);
    EXPECT_EQ(sticky, (StickyFeatureBits{1, 1, 0, 0}));
    MergeFeatureByte(0xF3, sticky);  // bits above 3 are not flags
    // 0xF3's low nibble 0011 sets entries 2 and 3.
    EXPECT_EQ(sticky, (StickyFeatureBits{1, 1, 1, 1}));
}

}  // namespace
}  // namespace veloran::link
