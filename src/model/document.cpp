#include "model/document.h"

#include "regional/area_plan.h"

namespace veloran::model {

void StoreModelInfo(Document& doc) {
    doc.working.ModelInfo.ModelName.Set(doc.CurModel);
    doc.working.ModelInfo.ModelBand = BandCodeOf(doc.band.FreBandText);
}

void ApplyModelInfo(Document& doc, Reporter& reporter) {
    doc.CurModel = doc.working.ModelInfo.ModelName.Text();
    doc.band.FreBandText = BandTextOf(doc.working.ModelInfo.ModelBand);
    codec::GetFreBand(doc.band, reporter);
    doc.localInfo.InfoModel = doc.CurModel;
    doc.localInfo.InfoBand = doc.working.ModelInfo.ModelBand;
}

void SyncSavedImage(Document& doc) {
    StoreModelInfo(doc);
    doc.saved = doc.working;
}

void RestoreFromSaved(Document& doc, Reporter& reporter) {
    doc.working = doc.saved;
    ApplyModelInfo(doc, reporter);
    RefreshIdCodeLen(doc.working);
}

void NewDocument(Document& doc, const NewDocumentEnv& env, Reporter& reporter) {
    (void)reporter;
    doc.DocUntitled = true;
    doc.DocFileName = std::string(kUntitledFileName);

    ApplyBuiltInDefaults(doc.working, doc.CurModel, doc.band);
    doc.adjustFre = DefaultAdjustFrequencies(doc.band.FreBandText);
    doc.localInfo = LocalInfoDefaults(doc.working.ModelInfo, env.today);
    SyncSavedImage(doc);

    // Default data files of the program folder are read here (not built yet).
    regional::ApplyAreaPlan(doc.working, doc.band, env.areaNo);

    OptFeature& opt = doc.working.RadioSetting.OptFeature;
    if (opt.VoicePrompt > 0) {
        opt.VoicePrompt = env.systemLanguageChinese ? 1 : 2;
    }
    doc.saved = doc.working;
}

}  // namespace veloran::model
