/*
 * Builds new documents and keeps a Document's working and saved images in step.
 * BuildDefaultDocument applies the built-in defaults, copies them to the saved image, then lets
 * LoadDefaultFiles overlay a band default file or else a model default file. SyncSavedImage and
 * RestoreFromSaved copy in opposite directions; each copies the test data only in test mode. The
 * first writes the current model and band into ModelInfo before copying, and the second reads them
 * back after copying. The companion file handler is one process-wide pointer, set and read through
 * a function-local static.
 */
#include "model/document.h"

#include <algorithm>
#include <system_error>

#include "codec/message_ids.h"
#include "model/data_file.h"
#include "model/file_message.h"

namespace veloran::model {

namespace {

// Returns a reference to the single pointer, so SetTestDataFile and GetTestDataFile share it; it
// starts null.
TestDataFile*& TestDataFileSlot() {
    static TestDataFile* io = nullptr;
    return io;
}

// Empty names fail, and so does any name with another character: "ZT515" passes, "../x" fails on
// '.' and '/'.
bool IsPlainModelName(std::string_view model) {
    return !model.empty() && std::all_of(model.begin(), model.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_';
    });
}

/// Keeps channel 1 and the VFO of a band default file, in this order from slot 0. A file holding
/// neither gets the two built-in channels, so the list is never empty.
void ReduceToDefaultChannels(RadioData& data, const codec::BandState& band) {
    std::vector<ChInfo> kept;
    // Channel 1 is looked up before the VFO, so a file holding both gives channel 1 in slot 0 and
    // the VFO in slot 1; a file with only the VFO gives it alone in slot 0 with a count of 1.
    for (int chNo : {1, static_cast<int>(kVfoChNo)}) {
        const int slot = FindChannel(data, chNo);
        if (slot >= 0) {
            kept.push_back(data.ChList[static_cast<std::size_t>(slot)]);
        }
    }
    if (kept.empty()) {
        ResetToDefaultChannels(data, band);
        return;
    }
    for (std::size_t i = 0; i < kept.size(); ++i) {
        data.ChList[i] = kept[i];
    }
    data.ChCount = static_cast<std::int16_t>(kept.size());
}

/// Step 4 of a new document: the band default file, else the model default file.
void LoadDefaultFiles(Document& doc, const NewDocumentEnv& env, Reporter& reporter) {
    if (env.ProgramFolder.empty()) {
        return;  // no installation: the built-in document
    }
    const auto bandFile = BandDefaultFile(env.ProgramFolder, doc.CurModel, doc.Band.FreBandText);
    std::error_code ec;
    if (!bandFile.empty() && std::filesystem::is_regular_file(bandFile, ec)) {
        RadioData data;
        // Starts from the saved test data, so the value stays as it was when ReadDataFile does not
        // read a companion file.
        TestData testData = doc.SavedTestData;
        if (ReadDataFile(bandFile, doc.TestMode, data, testData) != FileError::None) {
            SyncSavedImage(doc);  // silent: the built-in document stays
            return;
        }
        // With InitLoadFlag set, every channel of the band file is kept.
        if (!doc.InitLoadFlag) {
            ReduceToDefaultChannels(data, doc.Band);
        }
        if (doc.CurModel == kModelZT515G) {
            data.RadioSetting.OptFeature.Pf1Long = 1;
            data.RadioSetting.OptFeature.Pf1Short = 4;
        }
        // The file's own ModelInfo is kept, so RestoreFromSaved takes the model and band from the
        // file and re-parses the limits.
        doc.Saved = data;
        if (doc.TestMode) {
            doc.SavedTestData = testData;
        }
        RestoreFromSaved(doc, reporter);
        return;
    }

    const auto modelFile = ModelDefaultFile(env.ProgramFolder, doc.CurModel);
    if (modelFile.empty()) {
        return;
    }
    // Only the four tag bytes are read here; a shorter file fails this read.
    std::array<std::uint8_t, 4> tagBytes{};
    if (ReadFixedRecord(modelFile, tagBytes) != FileError::None) {
        // The shipped installation always has both model files: a missing one is no data file.
        reporter.Show(Message::Numbered(msg::NotDataFile, Icon::Critical));
    } else if (CheckFileTag(std::string_view(reinterpret_cast<const char*>(tagBytes.data()), 4),
                            env.Version, reporter) == TagCheck::Accepted) {
        RadioData data;
        TestData testData = doc.SavedTestData;
        if (ReadDataFile(modelFile, doc.TestMode, data, testData) == FileError::None) {
            // The file's channels are dropped, and its ModelInfo is replaced by the working one,
            // so RestoreFromSaved keeps the current model and band.
            data.ChCount = 0;
            data.ModelInfo = doc.Working.ModelInfo;
            doc.Saved = data;
            if (doc.TestMode) {
                doc.SavedTestData = testData;
            }
            RestoreFromSaved(doc, reporter);
        } else {
            reporter.Show(FileErrorMessage());
        }
    }
    // Reached on every model-file outcome, including a refused tag or a failed read: the two
    // built-in channels are put back and the saved image follows.
    ResetToDefaultChannels(doc.Working, doc.Band);
    SyncSavedImage(doc);
}

}  // namespace

void SetTestDataFile(TestDataFile* io) {
    TestDataFileSlot() = io;
}

TestDataFile* GetTestDataFile() {
    return TestDataFileSlot();
}

std::filesystem::path BandDefaultFile(const std::filesystem::path& programFolder,
                                      std::string_view model, std::string_view bandText) {
    if (!IsPlainModelName(model)) {
        return {};
    }
    return programFolder / "Init" /
           (std::string(model) + "_" + std::to_string(BandCodeOf(bandText)) + ".dat");
}

std::filesystem::path ModelDefaultFile(const std::filesystem::path& programFolder,
                                       std::string_view model) {
    // Only these two models have a model default file.
    if (model != kModelZT515 && model != kModelZT515G) {
        return {};
    }
    return programFolder / "Init" / (std::string(model) + "_0.dat");
}

void StoreModelInfo(Document& doc) {
    doc.Working.ModelInfo.ModelName.Set(doc.CurModel);
    doc.Working.ModelInfo.ModelBand = BandCodeOf(doc.Band.FreBandText);
}

void ApplyModelInfo(Document& doc, Reporter& reporter) {
    doc.CurModel = doc.Working.ModelInfo.ModelName.Text();
    doc.Band.FreBandText = BandTextOf(doc.Working.ModelInfo.ModelBand);
    // Re-parses the band limits from the new band text; messages from parsing go to reporter.
    codec::GetFreBand(doc.Band, reporter);
    doc.LocalInfo.InfoModel = doc.CurModel;
    doc.LocalInfo.InfoBand = doc.Working.ModelInfo.ModelBand;
}

void SyncSavedImage(Document& doc) {
    StoreModelInfo(doc);
    // ModelInfo is written first, so the saved image carries the current model and band.
    doc.Saved = doc.Working;
    if (doc.TestMode) {
        doc.SavedTestData = doc.WorkingTestData;
    }
}

void RestoreFromSaved(Document& doc, Reporter& reporter) {
    doc.Working = doc.Saved;
    if (doc.TestMode) {
        doc.WorkingTestData = doc.SavedTestData;
    }
    ApplyModelInfo(doc, reporter);
    RefreshIdCodeLen(doc.Working);
}

void BuildDefaultDocument(Document& doc, const NewDocumentEnv& env, Reporter& reporter) {
    doc.DocUntitled = true;
    doc.DocFileName = std::string(kUntitledFileName);
    // The callback is empty when no radio link exists, so it is called only when set.
    if (env.ResetTransferState) {
        env.ResetTransferState();
    }

    ApplyBuiltInDefaults(doc.Working, doc.CurModel, doc.Band);
    doc.AdjustFre = DefaultAdjustFrequencies(doc.Band.FreBandText);
    // Uses the ModelInfo that ApplyBuiltInDefaults has just written.
    doc.LocalInfo = LocalInfoDefaults(doc.Working.ModelInfo, env.Today);
    // The saved image matches the built-in document before any file is read, so an early return
    // from LoadDefaultFiles still leaves the two in step.
    SyncSavedImage(doc);

    LoadDefaultFiles(doc, env, reporter);

    OptFeature& opt = doc.Working.RadioSetting.OptFeature;
    // A prompt value of 0 is kept; any positive value becomes 1 for a Chinese system and 2
    // otherwise.
    if (opt.VoicePrompt > 0) {
        opt.VoicePrompt = env.SystemLanguageChinese ? 1 : 2;
    }
    // Copied again after the voice prompt change so the new document does not count as modified;
    // the test data is not touched here.
    doc.Saved = doc.Working;
}

}  // namespace veloran::model
