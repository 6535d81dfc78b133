#pragma once
/// The open document: the working and saved images, the document's file, model and band.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "codec/frequency.h"
#include "model/defaults.h"
#include "model/local_info.h"
#include "model/radio_data.h"
#include "model/report.h"
#include "model/version_table.h"

namespace veloran::model {

inline constexpr std::string_view kUntitledFileName = "new.dat";
inline constexpr std::string_view kModelZT515 = "ZT515";
inline constexpr std::string_view kModelZT515G = "ZT515G";

/// Factory test data kept beside the image in test mode (16 bytes).
using TestData = std::array<std::uint8_t, 16>;

/// Reading and writing the companion file (".ted") of a data file in factory test mode. The
/// factory test mode registers its implementation; without one, the companion file is skipped.
class TestDataFile {
  public:
    virtual ~TestDataFile() = default;
    /// Reads the companion file into data; false on failure (the load then fails with 9002).
    virtual bool Read(const std::filesystem::path& companion, TestData& data) = 0;
    /// Writes data to the companion file; false on failure (the save then shows 9002).
    virtual bool Write(const std::filesystem::path& companion, const TestData& data) = 0;
};

/// Registers the process-wide companion file handler (null to remove it).
void SetTestDataFile(TestDataFile* io);
TestDataFile* GetTestDataFile();

/// One document at a time: there is no closed state.
struct Document {
    RadioData Working;  ///< the image every screen edits
    RadioData Saved;    ///< what was last created, loaded or saved
    std::string DocFileName{kUntitledFileName};
    bool DocUntitled = true;
    std::string CurModel{kModelZT515};
    codec::BandState Band;  ///< FreBandText and its limits
    bool InitLoadFlag = false;
    AdjustFrequencies AdjustFre = DefaultAdjustFrequencies(Band.FreBandText);
    model::LocalInfo LocalInfo;
    bool TestMode = false;       ///< factory test mode: the test data belongs to the document
    TestData WorkingTestData{};  ///< test data being edited (test mode only)
    TestData SavedTestData{};    ///< test data last loaded or saved (test mode only)
};

/// What a new document needs to know about its surroundings.
struct NewDocumentEnv {
    /// Holds Init/ with the default data files; empty: no default file is read.
    std::filesystem::path ProgramFolder;
    int AreaNo = 1;                      ///< the installation's area for the channel plan
    bool SystemLanguageChinese = false;  ///< decides the voice prompt language
    Date Today = Date::Today();
    VersionEnv Version;  ///< checks the model default file's tag and hands it over if needed
    /// Resets the radio link's transfer state to idle (empty when no link exists).
    std::function<void()> ResetTransferState;
};

/// The band default file of a model and band: Init/<model>_<band code>.dat in the program folder
/// (ZT515 and "136 - 174 MHz" give ZT515_8.dat). Empty when the model name is not a plain name
/// (letters, digits, '-' and '_'), so that a model name read from a file cannot point elsewhere.
std::filesystem::path BandDefaultFile(const std::filesystem::path& programFolder,
                                      std::string_view model, std::string_view bandText);
/// The model default file of a model: Init/<model>_0.dat; empty for a model other than ZT515 or
/// ZT515G.
std::filesystem::path ModelDefaultFile(const std::filesystem::path& programFolder,
                                       std::string_view model);

/// ModelInfo of the working image := CurModel and the band code of FreBandText.
void StoreModelInfo(Document& doc);
/// CurModel and the band from the working image's ModelInfo; the limits are re-parsed and the
/// radio information takes the same model and band.
void ApplyModelInfo(Document& doc, Reporter& reporter);
/// StoreModelInfo, then saved := working (and the test data in test mode).
void SyncSavedImage(Document& doc);
/// working := saved (and the test data in test mode), then ApplyModelInfo and RefreshIdCodeLen.
void RestoreFromSaved(Document& doc, Reporter& reporter);

/// Builds a fresh document for doc.CurModel and doc.Band: DocUntitled, "new.dat", built-in
/// defaults, five-point adjustment frequencies, radio information defaults, then the default
/// data files of env.programFolder/Init:
/// - the band default file, when it exists, is read without a version check; unless
///   doc.InitLoadFlag is set only channel 1 and the VFO are kept (packed from slot 0 in that
///   order; the two built-in channels when the file holds neither); for ZT515G Pf1Long := 1 and
///   Pf1Short := 4. A read failure is silent.
/// - otherwise the model default file: a missing file or invalid tag shows 9065, another version
///   asks the version question, a read failure shows 9002; its channels are never used (the two
///   built-in channels) and the current model and band win over the file's.
/// Then the voice prompt language. The area channel plan of env.areaNo is not applied here: the
/// complete new document is shell::NewDocument, which applies it after this. The caller clears
/// InitLoadFlag once the document is complete.
void BuildDefaultDocument(Document& doc, const NewDocumentEnv& env, Reporter& reporter);

}  // namespace veloran::model
