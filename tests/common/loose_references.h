#pragma once
// A radio image whose references to channels and FM memories are ones the feature screens would
// move, for the checks that a read takes an image exactly as the radio holds it.

#include "link/memory_map.h"
#include "model/document.h"
#include "shell/sample_radio.h"

namespace veloran::testimages {

/// The sample radio with the current FM memory (1) empty while memories 2.. hold frequencies,
/// the priority channel (1) skipping scans, and a work channel (77) that does not exist.
inline link::MemImage LooseReferencesImage() {
    model::Document doc = shell::SampleRadioDocument();
    model::RadioData& data = doc.Working;
    model::OptFeature& opt = data.RadioSetting.OptFeature;
    data.RadioFreList[0].RadioFreMark = 1;
    data.RadioFreList[0].RadioFre.Set("");
    opt.RadioCurCh = 1;
    opt.RadioWorkMode = 1;
    data.ChList[0].ScanSkip = 1;
    opt.PriorityCh = data.ChList[0].ChNo;
    opt.UhfCurCh = 77;
    opt.WorkMode = 1;
    link::MemImage image{};
    link::EncodeImage(doc, image);
    return image;
}

}  // namespace veloran::testimages
