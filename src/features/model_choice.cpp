/*
 * Supplies the model dialog's lists and applies a chosen model and band to a document.
 * InitialModelChoice turns the document's texts into list positions. ApplyModelChoice validates
 * the choice, returns early when nothing changed, asks the reporter for confirmation, then
 * rewrites the document's model, band, model info and band limits, calling the optional hooks
 * before and after.
 */
#include "features/model_choice.h"

#include <algorithm>

#include "codec/frequency.h"
#include "codec/message_ids.h"
#include "model/radio_data.h"

namespace veloran::features {

namespace {

// Position of text in the list, or -1; for example "ZT515G" in ModelChoices gives 1.
template <std::size_t N>
int IndexOf(const std::array<std::string_view, N>& list, std::string_view text) {
    auto found = std::find(list.begin(), list.end(), text);
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

}  // namespace

const std::array<std::string_view, 2>& ModelChoices() {
    static constexpr std::array<std::string_view, 2> kModels{model::kModelZT515,
                                                             model::kModelZT515G};
    return kModels;
}

// The model is not looked at: every model gets the same band list.
const std::array<std::string_view, 18>& BandChoices(std::string_view /*model*/) {
    return model::BandTexts();
}

ModelChoiceEntries InitialModelChoice(std::string_view curModel, std::string_view freBandText) {
    ModelChoiceEntries entries;
    // std::max turns the -1 of an unknown model into entry 0; the band below gets the same
    // fallback.
    entries.Model = std::max(IndexOf(ModelChoices(), curModel), 0);
    const auto& bands = BandChoices(ModelChoices()[static_cast<std::size_t>(entries.Model)]);
    entries.Band = std::max(IndexOf(bands, freBandText), 0);
    return entries;
}

ModelChoiceResult ApplyModelChoice(model::Document& doc, std::string_view chosenModel,
                                   std::string_view chosenBand, model::Reporter& reporter,
                                   const ModelChoiceHooks& hooks) {
    // Checked before the question, so an invalid choice never asks anything.
    if (IndexOf(ModelChoices(), chosenModel) < 0 ||
        IndexOf(BandChoices(chosenModel), chosenBand) < 0) {
        return ModelChoiceResult::Invalid;
    }
    if (chosenModel == doc.CurModel && chosenBand == doc.Band.FreBandText) {
        return ModelChoiceResult::Unchanged;
    }
    const model::Message question{{model::TextPiece{msg::ModelChangeQuestion, {}}},
                                  model::Icon::Warning,
                                  model::Buttons::OkCancel,
                                  msg::TitleWarning};
    // Any answer other than Ok counts as Cancelled.
    if (reporter.Show(question) != model::Answer::Ok) {
        return ModelChoiceResult::Cancelled;
    }
    if (hooks.CloseOtherWindows) {
        hooks.CloseOtherWindows();
    }
    doc.CurModel = std::string(chosenModel);
    doc.Band.FreBandText = std::string(chosenBand);
    // Must run before the next line, which copies the ModelBand this call writes into the working
    // image.
    model::StoreModelInfo(doc);
    doc.LocalInfo.InfoBand = doc.Working.ModelInfo.ModelBand;
    // The band limits are recomputed from the FreBandText set above, so this must follow it.
    codec::GetFreBand(doc.Band, reporter);
    if (hooks.LoadNewDoc) {
        hooks.LoadNewDoc();
    }
    return ModelChoiceResult::Changed;
}

}  // namespace veloran::features
