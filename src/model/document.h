#pragma once
/// The open document: the working and saved images, the document's file, model and band.

#include <filesystem>
#include <string>

#include "codec/frequency.h"
#include "model/defaults.h"
#include "model/local_info.h"
#include "model/radio_data.h"
#include "model/report.h"

namespace veloran::model {

inline constexpr std::string_view kUntitledFileName = "new.dat";
inline constexpr std::string_view kModelZT515 = "ZT515";
inline constexpr std::string_view kModelZT515G = "ZT515G";

/// One document at a time: there is no closed state.
struct Document {
    RadioData working;  ///< the image every screen edits
    RadioData saved;    ///< what was last created, loaded or saved
    std::string DocFileName{kUntitledFileName};
    bool DocUntitled = true;
    std::string CurModel{kModelZT515};
    codec::BandState band;  ///< FreBandText and its limits
    bool InitLoadFlag = false;
    AdjustFrequencies adjustFre = DefaultAdjustFrequencies(band.FreBandText);
    LocalInfo localInfo;
};

/// What a new document needs to know about its surroundings.
struct NewDocumentEnv {
    std::filesystem::path programFolder;  ///< holds Init/ with the default data files
    int areaNo = 1;                       ///< the installation's area for the channel plan
    bool systemLanguageChinese = false;   ///< decides the voice prompt language
    Date today = Date::Today();
};

/// ModelInfo of the working image := CurModel and the band code of FreBandText.
void StoreModelInfo(Document& doc);
/// CurModel and the band from the working image's ModelInfo; the limits are re-parsed and the
/// radio information takes the same model and band.
void ApplyModelInfo(Document& doc, Reporter& reporter);
/// StoreModelInfo, then saved := working.
void SyncSavedImage(Document& doc);
/// working := saved, then ApplyModelInfo and RefreshIdCodeLen.
void RestoreFromSaved(Document& doc, Reporter& reporter);

/// Builds a fresh document for doc.CurModel and doc.band: built-in defaults, five-point
/// adjustment frequencies, radio information defaults, then the voice prompt language.
void NewDocument(Document& doc, const NewDocumentEnv& env, Reporter& reporter);

}  // namespace veloran::model
