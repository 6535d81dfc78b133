/*
 * Fills a radio image with the values of a new document and picks a band's adjustment frequencies.
 * ApplyBuiltInDefaults resets each section in turn and calls ResetToDefaultChannels, which puts
 * both default channels on the middle of the band. The VHF or UHF choice, for the test pair and
 * for the adjustment table, depends only on whether the band text equals "136 - 174 MHz" exactly.
 */
#include "model/defaults.h"

#include "codec/number.h"

namespace veloran::model {

namespace {

constexpr std::string_view kVhfBand = "136 - 174 MHz";

void ResetDtmfCode(DtmfCode& code) {
    code.CodeLen = 0;
    code.Code.Set("");
}

}  // namespace

void ResetToDefaultChannels(RadioData& data, const codec::BandState& band) {
    // The midpoint of the band limits: limits of 136 and 174 give 155, which is then shortened to
    // text and converted to the stored form for this band.
    const double middle = (band.FreLowLimit + band.FreHighLimit) / 2.0;
    const std::string rx = codec::ShowFreToStored(codec::ShortestText(middle), band);
    // The count is cleared first so that the VFO lands in slot 0 and channel 1 in slot 1; later
    // slots are not cleared, only cut off by the count.
    data.ChCount = 0;
    AppendChannel(data, kVfoChNo, rx);
    AppendChannel(data, 1, rx);
}

void ApplyBuiltInDefaults(RadioData& data, std::string_view curModel,
                          const codec::BandState& band) {
    data.DataVersion.Set(kProgramDataVersion);

    OptFeature& opt = data.RadioSetting.OptFeature;
    // Value-initialises every optional feature first, so only the four fields below differ from
    // their type's defaults.
    opt = OptFeature{};
    opt.TailElimMode = 3;
    opt.UhfCurCh = 1;
    opt.RadioCurCh = 1;
    opt.PowerOnText.SetEmpty();

    for (auto& line : data.RadioSetting.EmbMsg.EmbMsgLine) {
        line.SetEmpty();
    }

    // The four single codes are reset like the code memories, so that no code of an earlier
    // document leaks into a new one.
    Dtmf& dtmf = data.RadioSetting.Dtmf;
    dtmf = Dtmf{};
    for (DtmfCode* code : {&dtmf.PttIdBot, &dtmf.PttIdEot, &dtmf.StunCode, &dtmf.KillCode}) {
        ResetDtmfCode(*code);
    }
    for (auto& code : dtmf.DtmfMem) {
        ResetDtmfCode(code);
    }

    ResetToDefaultChannels(data, band);

    for (auto& memory : data.RadioFreList) {
        memory.RadioFreMark = 1;
        memory.RadioFre.Set("");
    }

    // Any band text other than the exact VHF text gets the UHF test frequency.
    const std::string_view testFre = band.FreBandText == kVhfBand ? "15510000" : "43510000";
    for (std::size_t i = 0; i < data.TestFreList.size(); ++i) {
        TestFreInfo& pair = data.TestFreList[i];
        // Only the first test pair gets a frequency (receive and transmit alike); every other pair
        // is emptied.
        if (i == 0) {
            pair.TestRxFre.Set(testFre);
            pair.TestTxFre.Set(testFre);
        } else {
            pair.TestRxFre.SetEmpty();
            pair.TestTxFre.SetEmpty();
        }
    }

    data.ModelInfo.ModelName.Set(curModel);
    // The band is stored as the code of the band text, the same conversion StoreModelInfo uses.
    data.ModelInfo.ModelBand = BandCodeOf(band.FreBandText);
}

AdjustFrequencies DefaultAdjustFrequencies(std::string_view bandText) {
    if (bandText == kVhfBand) {
        return {"13600000", "13610000", "14550000", "14560000", "15500000",
                "15510000", "16450000", "16460000", "17400000", "17390000"};
    }
    return {"40000000", "40010000", "41750000", "41760000", "43500000",
            "43510000", "45250000", "45260000", "47000000", "46990000"};
}

}  // namespace veloran::model
