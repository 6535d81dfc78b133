#pragma once
/// The model dialog's rule (FrmModelInfo): which model and band the document is made for.
///
/// The dialog lists the models and the bands, opens on the document's model and band, and on OK
/// either leaves everything as it is (nothing changed), or asks whether to throw the document
/// away (message 9016, title 9019, warning, OK/Cancel) and, on OK, switches the document to the
/// chosen model and band and has a new document built for them.

#include <array>
#include <functional>
#include <string_view>

#include "model/document.h"
#include "model/report.h"

namespace veloran::features {

/// The model list, in order: "ZT515", "ZT515G".
const std::array<std::string_view, 2>& ModelChoices();
/// The band list of a model (the same 18 bands for both models, in the order the dialog shows).
const std::array<std::string_view, 18>& BandChoices(std::string_view model);

/// The entries the dialog opens with (list positions).
struct ModelChoiceEntries {
    int Model = 0;
    int Band = 0;
};

/// The model entry equal to curModel, else 0; the band entry equal to freBandText, else 0.
ModelChoiceEntries InitialModelChoice(std::string_view curModel, std::string_view freBandText);

/// What the caller does around a confirmed change.
struct ModelChoiceHooks {
    /// Close every window except the main window and the model dialog (CloseCurAllOtherWindows).
    std::function<void()> CloseOtherWindows;
    /// Build a new document for the new model and band (LoadNewDoc).
    std::function<void()> LoadNewDoc;
};

enum class ModelChoiceResult {
    Unchanged,  ///< model and band as before: nothing asked, nothing changed
    Cancelled,  ///< the question was answered Cancel: nothing changed
    Changed,    ///< the document now has the chosen model and band; a new document was asked for
    Invalid,    ///< a model or band that is not in the lists: nothing asked, nothing changed
};

/// OK in the model dialog. On a confirmed change: closeOtherWindows, then CurModel, FreBandText,
/// StoreModelInfo (ModelName and ModelBand of the working image), InfoBand := ModelBand, the band
/// limits recomputed (GetFreBand), then loadNewDoc. An empty hook is skipped.
ModelChoiceResult ApplyModelChoice(model::Document& doc, std::string_view chosenModel,
                                   std::string_view chosenBand, model::Reporter& reporter,
                                   const ModelChoiceHooks& hooks);

}  // namespace veloran::features
