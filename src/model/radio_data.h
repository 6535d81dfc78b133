#pragma once
/// The radio image: the one record holding a radio's whole configuration, and its 10860-byte
/// file image (little-endian 16-bit integers, fixed text fields, no padding).

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "codec/frequency.h"
#include "model/fixed_text.h"
#include "model/layout.h"

namespace veloran::model {

/// Channel number of the VFO; memory channels are 1 to kMaxMemoryChannel.
inline constexpr std::int16_t kVfoChNo = 129;
inline constexpr std::int16_t kMaxMemoryChannel = 128;
/// Slots of the channel list: 128 memory channels plus the VFO.
inline constexpr std::size_t kChannelSlots = 129;
inline constexpr std::size_t kFmMemories = 20;
inline constexpr std::size_t kTestFrePairs = 11;
inline constexpr std::size_t kDtmfMemories = 16;
inline constexpr std::size_t kEmbMsgLines = 4;
/// This program's data version tag ("V200"): the one declaration of it, made by the build
/// (VELORAN_DATA_VERSION, which also names the program folder).
inline constexpr std::string_view kProgramDataVersion = VELORAN_DATA_VERSION;

/// One channel (77 bytes). Fields are described with the channel item numbers in channel_items.h.
struct ChInfo {
    static constexpr std::size_t kSize = 77;
    std::int16_t ChNo = 0;          ///< 1..128 memory channel, 129 the VFO
    std::int16_t ChMark = 0;        ///< always written 0; non-zero means not programmed
    FixedText<8> RxFre;             ///< receive frequency, 8 digits in 10 Hz; blank/"FFFFFFFF" none
    std::uint8_t TxDir = 0;         ///< 0 none, 1 minus, 2 plus
    FixedText<7> TxOffset;          ///< shift magnitude: 2 digits MHz, 5 digits in 10 Hz
    std::int16_t RxTone = 0;        ///< ToneCode 0..282
    std::int16_t TxTone = 0;        ///< ToneCode 0..282
    std::int16_t RxStep625 = 0;     ///< derived: receive frequency on the 6.25 kHz grid only
    std::int16_t TxStep625 = 0;     ///< derived: shift on the 6.25 kHz grid only
    std::int16_t VoiceEncrypt = 0;  ///< 0..1
    std::int16_t BusyLock = 0;      ///< 0..2 offered; 2 needs a tone
    std::int16_t RevTalkAround = 0;   ///< 0..1
    std::int16_t TxInhibit = 0;       ///< 0..1
    std::int16_t TalkAround = 0;      ///< 0..1
    std::int16_t ChSpare = 0;         ///< reserved, carried unchanged
    std::int16_t PttId = 0;           ///< 0..3
    std::int16_t Whisper = 0;         ///< 0..1
    std::int16_t ChSpacing = 0;       ///< 0..2
    std::int16_t OptSignal = 0;       ///< 0..1
    std::int16_t Compander = 0;       ///< 0..1
    std::int16_t Reverse = 0;         ///< 0..1
    std::int16_t TxPower = 2;         ///< 0..2
    std::int16_t AutoDialMem = 0;     ///< 0 off, else DTMF code memory 1..16
    std::int16_t ScanSkip = 0;        ///< 0..1, always 0 for the VFO
    FixedText<5> ChName;              ///< always empty for the VFO
    FixedText<10> IdCode;             ///< DTMF ID code digits, default "000"
    std::int16_t IdCodeLen = 10;      ///< derived: 3 or 10
    std::int16_t SignalRelation = 0;  ///< 0..1

    template <class Self, class V>
    static constexpr void VisitFields(Self& s, V&& v) {
        v("ChNo", 0, s.ChNo);
        v("ChMark", 2, s.ChMark);
        v("RxFre", 4, s.RxFre);
        v("TxDir", 12, s.TxDir);
        v("TxOffset", 13, s.TxOffset);
        v("RxTone", 20, s.RxTone);
        v("TxTone", 22, s.TxTone);
        v("RxStep625", 24, s.RxStep625);
        v("TxStep625", 26, s.TxStep625);
        v("VoiceEncrypt", 28, s.VoiceEncrypt);
        v("BusyLock", 30, s.BusyLock);
        v("RevTalkAround", 32, s.RevTalkAround);
        v("TxInhibit", 34, s.TxInhibit);
        v("TalkAround", 36, s.TalkAround);
        v("ChSpare", 38, s.ChSpare);
        v("PttId", 40, s.PttId);
        v("Whisper", 42, s.Whisper);
        v("ChSpacing", 44, s.ChSpacing);
        v("OptSignal", 46, s.OptSignal);
        v("Compander", 48, s.Compander);
        v("Reverse", 50, s.Reverse);
        v("TxPower", 52, s.TxPower);
        v("AutoDialMem", 54, s.AutoDialMem);
        v("ScanSkip", 56, s.ScanSkip);
        v("ChName", 58, s.ChName);
        v("IdCode", 63, s.IdCode);
        v("IdCodeLen", 73, s.IdCodeLen);
        v("SignalRelation", 75, s.SignalRelation);
    }
};

/// One FM broadcast memory (10 bytes).
struct RadioFreInfo {
    static constexpr std::size_t kSize = 10;
    std::int16_t RadioFreMark = 1;  ///< 0 holds a frequency; anything else is empty
    FixedText<8> RadioFre;          ///< frequency digits as in RxFre

    template <class Self, class V>
    static constexpr void VisitFields(Self& s, V&& v) {
        v("RadioFreMark", 0, s.RadioFreMark);
        v("RadioFre", 2, s.RadioFre);
    }
};

/// One test frequency pair (16 bytes).
struct TestFreInfo {
    static constexpr std::size_t kSize = 16;
    FixedText<8> TestRxFre;
    FixedText<8> TestTxFre;

    template <class Self, class V>
    static constexpr void VisitFields(Self& s, V&& v) {
        v("TestRxFre", 0, s.TestRxFre);
        v("TestTxFre", 8, s.TestTxFre);
    }
};

/// Model name and band code (9 bytes).
struct ModelInfo {
    static constexpr std::size_t kSize = 9;
    FixedText<7> ModelName;      ///< "ZT515" or "ZT515G"
    std::int16_t ModelBand = 0;  ///< band code (BandCodeOf)

    template <class Self, class V>
    static constexpr void VisitFields(Self& s, V&& v) {
        v("ModelName", 0, s.ModelName);
        v("ModelBand", 7, s.ModelBand);
    }
};

/// The radio's optional features (88 bytes).
struct OptFeature {
    static constexpr std::size_t kSize = 88;
    std::int16_t FreStep = 0;
    std::int16_t SqlLevel = 0;
    std::int16_t PriorityCh = 0;  ///< channel number, 0 = off
    std::int16_t ChDisplayMode = 0;
    std::int16_t ScreenColor = 0;
    std::int16_t Backlight = 0;
    std::int16_t BatterySave = 0;
    std::int16_t TailElimMode = 0;
    std::int16_t VoicePrompt = 0;
    std::int16_t KeyBeep = 0;
    std::int16_t BeepVolume = 0;
    std::int16_t FeatSpare = 0;  ///< not written by any screen, carried unchanged
    std::int16_t VoxToneEnable = 0;
    std::int16_t PowerOnDisplay = 0;
    std::int16_t WireClone = 0;
    std::int16_t FactoryTestMode = 0;
    std::int16_t WhisperFun = 0;
    std::int16_t NoSignalTailElim = 0;
    std::int16_t WorkMode = 0;
    std::int16_t RadioWorkMode = 0;
    std::int16_t ScanMode = 0;
    std::int16_t RadioFun = 0;
    std::int16_t RevFreSet = 0;
    std::int16_t UhfCurCh = 0;    ///< current work channel number
    std::int16_t RadioCurCh = 0;  ///< current FM memory, 1..20
    std::int16_t Tot = 0;
    std::int16_t ScanPauseTime = 0;
    std::int16_t TotPreAlert = 0;
    std::int16_t TotRekey = 0;
    std::int16_t TotReset = 0;
    std::int16_t Pf1Long = 0;
    std::int16_t Pf1Short = 0;
    std::int16_t VoxLevel = 0;
    std::int16_t VoxDelay = 0;
    std::int16_t Pf2Key = 0;
    std::int16_t InitOperation = 0;
    FixedText<12> PowerOnText;
    std::int16_t DisplayModeOption = 0;
    std::int16_t AlarmKey = 0;

    template <class Self, class V>
    static constexpr void VisitFields(Self& s, V&& v) {
        v("FreStep", 0, s.FreStep);
        v("SqlLevel", 2, s.SqlLevel);
        v("PriorityCh", 4, s.PriorityCh);
        v("ChDisplayMode", 6, s.ChDisplayMode);
        v("ScreenColor", 8, s.ScreenColor);
        v("Backlight", 10, s.Backlight);
        v("BatterySave", 12, s.BatterySave);
        v("TailElimMode", 14, s.TailElimMode);
        v("VoicePrompt", 16, s.VoicePrompt);
        v("KeyBeep", 18, s.KeyBeep);
        v("BeepVolume", 20, s.BeepVolume);
        v("FeatSpare", 22, s.FeatSpare);
        v("VoxToneEnable", 24, s.VoxToneEnable);
        v("PowerOnDisplay", 26, s.PowerOnDisplay);
        v("WireClone", 28, s.WireClone);
        v("FactoryTestMode", 30, s.FactoryTestMode);
        v("WhisperFun", 32, s.WhisperFun);
        v("NoSignalTailElim", 34, s.NoSignalTailElim);
        v("WorkMode", 36, s.WorkMode);
        v("RadioWorkMode", 38, s.RadioWorkMode);
        v("ScanMode", 40, s.ScanMode);
        v("RadioFun", 42, s.RadioFun);
        v("RevFreSet", 44, s.RevFreSet);
        v("UhfCurCh", 46, s.UhfCurCh);
        v("RadioCurCh", 48, s.RadioCurCh);
        v("Tot", 50, s.Tot);
        v("ScanPauseTime", 52, s.ScanPauseTime);
        v("TotPreAlert", 54, s.TotPreAlert);
        v("TotRekey", 56, s.TotRekey);
        v("TotReset", 58, s.TotReset);
        v("Pf1Long", 60, s.Pf1Long);
        v("Pf1Short", 62, s.Pf1Short);
        v("VoxLevel", 64, s.VoxLevel);
        v("VoxDelay", 66, s.VoxDelay);
        v("Pf2Key", 68, s.Pf2Key);
        v("InitOperation", 70, s.InitOperation);
        v("PowerOnText", 72, s.PowerOnText);
        v("DisplayModeOption", 84, s.DisplayModeOption);
        v("AlarmKey", 86, s.AlarmKey);
    }
};

/// A DTMF code (18 bytes).
struct DtmfCode {
    static constexpr std::size_t kSize = 18;
    std::int16_t CodeLen = 0;  ///< characters of Code in use
    FixedText<16> Code;        ///< DTMF symbols

    template <class Self, class V>
    static constexpr void VisitFields(Self& s, V&& v) {
        v("CodeLen", 0, s.CodeLen);
        v("Code", 2, s.Code);
    }
};

/// DTMF settings (384 bytes).
struct Dtmf {
    static constexpr std::size_t kSize = 384;
    std::int16_t DtmfRate = 0;
    std::int16_t FirstDigitTime = 0;
    std::int16_t FirstDigitDelay = 0;
    std::int16_t StarHashTime = 0;
    std::int16_t DKeySet = 0;
    std::int16_t DtmfSideTone = 0;
    std::int16_t DtmfSignal = 0;  ///< decides IdCodeLen of every channel
    std::int16_t CallAlert = 0;
    std::int16_t AutoAnswer = 0;
    std::int16_t MidCode = 0;
    std::int16_t GroupCode = 0;
    std::int16_t AutoResetTime = 0;
    DtmfCode PttIdBot;
    DtmfCode PttIdEot;
    DtmfCode StunCode;
    DtmfCode KillCode;
    std::array<DtmfCode, kDtmfMemories> DtmfMem{};

    template <class Self, class V>
    static constexpr void VisitFields(Self& s, V&& v) {
        v("DtmfRate", 0, s.DtmfRate);
        v("FirstDigitTime", 2, s.FirstDigitTime);
        v("FirstDigitDelay", 4, s.FirstDigitDelay);
        v("StarHashTime", 6, s.StarHashTime);
        v("DKeySet", 8, s.DKeySet);
        v("DtmfSideTone", 10, s.DtmfSideTone);
        v("DtmfSignal", 12, s.DtmfSignal);
        v("CallAlert", 14, s.CallAlert);
        v("AutoAnswer", 16, s.AutoAnswer);
        v("MidCode", 18, s.MidCode);
        v("GroupCode", 20, s.GroupCode);
        v("AutoResetTime", 22, s.AutoResetTime);
        v("PttIdBot", 24, s.PttIdBot);
        v("PttIdEot", 42, s.PttIdEot);
        v("StunCode", 60, s.StunCode);
        v("KillCode", 78, s.KillCode);
        v("DtmfMem", 96, s.DtmfMem);
    }
};

/// The embedded message (64 bytes): four lines of 16 characters.
struct EmbMsg {
    static constexpr std::size_t kSize = 64;
    std::array<FixedText<16>, kEmbMsgLines> EmbMsgLine{};

    template <class Self, class V>
    static constexpr void VisitFields(Self& s, V&& v) {
        v("EmbMsgLine", 0, s.EmbMsgLine);
    }
};

/// The radio's settings blocks (536 bytes).
struct RadioSetting {
    static constexpr std::size_t kSize = 536;
    model::OptFeature OptFeature;
    model::Dtmf Dtmf;
    model::EmbMsg EmbMsg;

    template <class Self, class V>
    static constexpr void VisitFields(Self& s, V&& v) {
        v("OptFeature", 0, s.OptFeature);
        v("Dtmf", 88, s.Dtmf);
        v("EmbMsg", 472, s.EmbMsg);
    }
};

/// A radio's whole configuration; its image is a data file (10860 bytes).
struct RadioData {
    static constexpr std::size_t kSize = 10860;
    FixedText<4> DataVersion;
    std::int16_t ChCount = 0;  ///< used slots of ChList, 1..129
    std::array<ChInfo, kChannelSlots> ChList{};
    std::array<RadioFreInfo, kFmMemories> RadioFreList{};
    std::array<TestFreInfo, kTestFrePairs> TestFreList{};
    model::ModelInfo ModelInfo;
    model::RadioSetting RadioSetting;

    template <class Self, class V>
    static constexpr void VisitFields(Self& s, V&& v) {
        v("DataVersion", 0, s.DataVersion);
        v("ChCount", 4, s.ChCount);
        v("ChList", 6, s.ChList);
        v("RadioFreList", 9939, s.RadioFreList);
        v("TestFreList", 10139, s.TestFreList);
        v("ModelInfo", 10315, s.ModelInfo);
        v("RadioSetting", 10324, s.RadioSetting);
    }

    bool operator==(const RadioData&) const;
};

using RadioImage = std::array<std::uint8_t, RadioData::kSize>;

/// The 10860-byte file image of a record.
RadioImage ToFileImage(const RadioData& data);
/// A record read from its file image.
RadioData FromFileImage(std::span<const std::uint8_t, RadioData::kSize> image);

/// Band code of a band text (exact match); 0 for a text that is not in the band table.
std::int16_t BandCodeOf(std::string_view text);
/// Band text of a band code; empty for a code that is not in the band table.
std::string BandTextOf(int code);
/// The band texts in the order the model screen lists them.
const std::array<std::string_view, 18>& BandTexts();

/// Slot index of the used slot holding channel chNo, or -1.
int FindChannel(const RadioData& data, int chNo);
/// True when channel chNo exists, has a receive frequency and ChMark 0.
bool IsChannelProgrammed(const RadioData& data, int chNo);
using codec::IsNoFrequency;

/// ID code length that Dtmf.DtmfSignal calls for: 3 when it is set, else 10.
std::int16_t IdCodeLenFor(const RadioData& data);
/// Appends a new channel in slot ChCount with the fields of a fresh channel; returns its slot.
/// The caller guarantees that chNo is not in use (so the 129 slots cannot overflow).
int AppendChannel(RadioData& data, std::int16_t chNo, std::string_view rxFre);

/// Re-checks the settings that refer to channels and FM memories. When the optional-features
/// screen is open, openFeatureScreen is called instead and does the work itself.
void CheckFeatureRefs(RadioData& data, const std::function<void()>& openFeatureScreen = {});
/// Brings every channel's IdCodeLen in line with Dtmf.DtmfSignal, resetting IdCode to "000" where
/// it changed; refreshIdCodeDisplay (when given) is then called so an open channel dialog redraws.
void RefreshIdCodeLen(RadioData& data, const std::function<void()>& refreshIdCodeDisplay = {});

static_assert(layout::IsContiguous<ChInfo>());
static_assert(layout::IsContiguous<RadioFreInfo>());
static_assert(layout::IsContiguous<TestFreInfo>());
static_assert(layout::IsContiguous<ModelInfo>());
static_assert(layout::IsContiguous<OptFeature>());
static_assert(layout::IsContiguous<DtmfCode>());
static_assert(layout::IsContiguous<Dtmf>());
static_assert(layout::IsContiguous<EmbMsg>());
static_assert(layout::IsContiguous<RadioSetting>());
static_assert(layout::IsContiguous<RadioData>());

}  // namespace veloran::model
