/*
 * Saves and loads the radio data document, keeping the test data in a companion .ted file in test
 * mode, and tells whether the working data differs from the saved copy. Loading reads the
 * four-byte version tag first and checks it with CheckFileTag, which may ask the user and hand the
 * file to another program. It then reads the record and the companion into temporaries before
 * changing the document. Saving syncs the saved image, writes the record and then the companion,
 * and puts the previous saved state back if either write fails. IsDocumentModified compares
 * Working with Saved field by field, text fields by text value.
 */
#include "model/data_file.h"

#include "codec/message_ids.h"
#include "model/file_message.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

namespace veloran::model {

FileError WriteRecordFile(const std::filesystem::path& path, const RadioImage& image) {
    return ReplaceFileContent(path, image, OldTail::Keep);
}

FileError ReadRecordFile(const std::filesystem::path& path, RadioImage& image) {
    return ReadFixedRecord(path, image);
}

bool IsDataVersionTag(std::string_view text) {
    // A tag is valid only as "V" followed by three digits once TrimFixStr has trimmed it; any
    // other length fails.
    const std::string value = TrimFixStr(text);
    if (value.size() != 4 || value[0] != 'V') {
        return false;
    }
    for (std::size_t i = 1; i < 4; ++i) {
        if (value[i] < '0' || value[i] > '9') {
            return false;
        }
    }
    return true;
}

// The texts below are built by appending to one string: GCC 12 at -O3 mistakes the inlined
// insert of `"literal" + std::string&&` for an overlapping copy (-Wrestrict).
std::string ShowVersionTag(std::string_view tag) {
    // Puts a dot after the first two characters, so "V123" shows as "V1.23"; a tag shorter than
    // two characters is shown unchanged.
    if (tag.size() < 2) {
        return std::string(tag);
    }
    std::string shown(tag.substr(0, 2));
    shown += '.';
    shown += tag.substr(2);
    return shown;
}

// Builds a Yes/No question that alternates numbered messages with literal text: the question, then
// the file's version and the program's version, each shown through ShowVersionTag.
Message VersionQuestion(std::string_view fileTag) {
    std::string fileLine(" ");
    fileLine += ShowVersionTag(fileTag);
    fileLine += "\r\n";
    std::string programLine(" ");
    programLine += ShowVersionTag(kProgramDataVersion);
    Message message;
    message.Pieces = {TextPiece{msg::VersionQuestion, {}},    TextPiece{0, "\r\n"},
                      TextPiece{msg::FileDataVersion, {}},    TextPiece{0, std::move(fileLine)},
                      TextPiece{msg::ProgramDataVersion, {}}, TextPiece{0, std::move(programLine)}};
    message.Icon = Icon::Question;
    message.Buttons = Buttons::YesNo;
    return message;
}

// Replaces the last four characters, taken as a dot and a three-letter extension, with ".ted", so
// "radio.dat" becomes "radio.ted". Paths of three characters or fewer give an empty path, which
// the callers treat as having no companion.
std::filesystem::path CompanionFileName(const std::filesystem::path& path) {
    const std::string text = path.string();
    if (text.size() <= 3) {
        return {};
    }
    return text.substr(0, text.size() - 4) + ".ted";
}

bool SaveDocument(Document& doc, Reporter& reporter) {
    // Kept so that a failed save can put it back: otherwise the document would count as
    // unchanged and the exit would not offer to save it again.
    const RadioData previousSaved = doc.Saved;
    const TestData previousTestData = doc.SavedTestData;
    // The copies above are taken before this call, so a failed write can undo whatever it changed
    // in doc.Saved.
    SyncSavedImage(doc);
    const FileError written = WriteRecordFile(doc.DocFileName, ToFileImage(doc.Saved));
    bool ok = written == FileError::None;
    if (ok && doc.TestMode) {
        TestDataFile* io = GetTestDataFile();
        const auto companion = CompanionFileName(doc.DocFileName);
        // A missing test-data handler or an empty companion name counts as success. The companion
        // is written only after the record write succeeded.
        ok = io == nullptr || companion.empty() || io->Write(companion, doc.SavedTestData);
    }
    if (!ok) {
        doc.Saved = previousSaved;
        doc.SavedTestData = previousTestData;
        // Another save of the same file that does not finish in time is its own message: the
        // name and the rights are fine, and trying again helps.
        reporter.Show(FileErrorMessage());
        return false;
    }
    // Only a successful save clears the untitled flag.
    doc.DocUntitled = false;
    return true;
}

// Test data is read into a copy, and data is converted only after both reads succeed, so an error
// leaves both outputs untouched. Without test mode or a handler, testData keeps its incoming
// value.
FileError ReadDataFile(const std::filesystem::path& path, bool testMode, RadioData& data,
                       TestData& testData) {
    RadioImage image{};
    if (auto error = ReadRecordFile(path, image); error != FileError::None) {
        return error;
    }
    TestData readTestData = testData;
    if (testMode) {
        TestDataFile* io = GetTestDataFile();
        const auto companion = CompanionFileName(path);
        if (io != nullptr && !companion.empty() && !io->Read(companion, readTestData)) {
            return FileError::ReadFailed;
        }
    }
    data = FromFileImage(image);
    // The loaded data is stamped with the program's own version, whatever tag the file carried.
    data.DataVersion.Set(kProgramDataVersion);
    testData = readTestData;
    return FileError::None;
}

// Returns Accepted only for a well-formed tag that the version table pairs with this program.
// Otherwise it asks the user, and only a Yes leads to HandOver. A failed start shows the file
// error message; when no program is found, the result falls through to OtherVersion with no
// further message.
TagCheck CheckFileTag(std::string_view tagBytes, const VersionEnv& env, Reporter& reporter) {
    if (!IsDataVersionTag(tagBytes)) {
        reporter.Show(Message::Numbered(msg::NotDataFile, Icon::Critical));
        return TagCheck::NotDataFile;
    }
    const std::string tag = TrimFixStr(tagBytes);
    if (env.Versions.IsSupportedPair(kProgramDataVersion, tag)) {
        return TagCheck::Accepted;
    }
    if (reporter.Show(VersionQuestion(tag)) != Answer::Yes) {
        return TagCheck::OtherVersion;
    }
    switch (HandOver(tag, env, reporter)) {
        case HandOverResult::Started:
            return TagCheck::HandedOver;
        case HandOverResult::StartFailed:
            reporter.Show(Message::Numbered(msg::FileError, Icon::Critical));
            return TagCheck::OtherVersion;
        case HandOverResult::NoProgram:
            break;
    }
    return TagCheck::OtherVersion;
}

LoadResult LoadDocument(Document& doc, const std::filesystem::path& path, const VersionEnv& env,
                        Reporter& reporter) {
    // Only the first four bytes are read here, so the tag is checked before the whole record is
    // read.
    std::array<std::uint8_t, 4> tagBytes{};
    switch (ReadFixedRecord(path, tagBytes)) {
        case FileError::None:
            break;
        case FileError::TooShort:  // fewer than four bytes: no valid tag
            reporter.Show(Message::Numbered(msg::NotDataFile, Icon::Critical));
            return LoadResult::NotDataFile;
        default:
            reporter.Show(FileErrorMessage());
            return LoadResult::FileError;
    }
    // The tag bytes are viewed as characters without copying. CheckFileTag shows its own messages,
    // so the cases here only map its result.
    switch (CheckFileTag(std::string_view(reinterpret_cast<const char*>(tagBytes.data()), 4), env,
                         reporter)) {
        case TagCheck::Accepted:
            break;
        case TagCheck::NotDataFile:
            return LoadResult::NotDataFile;
        case TagCheck::OtherVersion:
            return LoadResult::OtherVersion;
        case TagCheck::HandedOver:
            return LoadResult::HandedOver;
    }

    // Everything is read into temporaries first, so a failure leaves the document as it was.
    RadioData data;
    // Starts from the current test data, so the document keeps it when no companion is read.
    TestData testData = doc.SavedTestData;
    if (ReadDataFile(path, doc.TestMode, data, testData) != FileError::None) {
        reporter.Show(FileErrorMessage());
        return LoadResult::FileError;
    }
    doc.Saved = data;
    // Outside test mode, the saved test data is left as it was.
    if (doc.TestMode) {
        doc.SavedTestData = testData;
    }
    // Runs only after Saved holds the loaded data. The file name and the untitled flag are set
    // only once loading has succeeded.
    RestoreFromSaved(doc, reporter);
    doc.DocFileName = path.string();
    doc.DocUntitled = false;
    return LoadResult::Loaded;
}

namespace {

// Compares the listed ChInfo fields, name and ID code by their Text() value.
bool SameChannel(const ChInfo& a, const ChInfo& b) {
    return a.ChNo == b.ChNo && a.ChMark == b.ChMark && a.RxFre == b.RxFre && a.TxDir == b.TxDir &&
           a.TxOffset == b.TxOffset && a.RxTone == b.RxTone && a.TxTone == b.TxTone &&
           a.RxStep625 == b.RxStep625 && a.TxStep625 == b.TxStep625 &&
           a.VoiceEncrypt == b.VoiceEncrypt && a.BusyLock == b.BusyLock &&
           a.RevTalkAround == b.RevTalkAround && a.TxInhibit == b.TxInhibit &&
           a.TalkAround == b.TalkAround && a.ChSpare == b.ChSpare && a.PttId == b.PttId &&
           a.Whisper == b.Whisper && a.ChSpacing == b.ChSpacing && a.OptSignal == b.OptSignal &&
           a.Compander == b.Compander && a.Reverse == b.Reverse && a.TxPower == b.TxPower &&
           a.AutoDialMem == b.AutoDialMem && a.ScanSkip == b.ScanSkip &&
           a.ChName.Text() == b.ChName.Text() && a.IdCode.Text() == b.IdCode.Text() &&
           a.IdCodeLen == b.IdCodeLen && a.SignalRelation == b.SignalRelation;
}

/// Integer fields compared exactly, text fields by text value.
template <class Record>
bool SameByTextValue(const Record& a, const Record& b) {
    // collect returns a visitor that appends each integral field to numbers and each other field's
    // Text() to texts. Two records match when both sequences are equal in visiting order.
    auto collect = [](std::vector<long>& numbers, std::vector<std::string>& texts) {
        return [&numbers, &texts](std::string_view, auto, const auto& field) {
            using Field = std::decay_t<decltype(field)>;
            if constexpr (std::is_integral_v<Field>) {
                numbers.push_back(field);
            } else {
                texts.push_back(field.Text());
            }
        };
    };
    std::vector<long> numbersA, numbersB;
    std::vector<std::string> textsA, textsB;
    Record::VisitFields(a, collect(numbersA, textsA));
    Record::VisitFields(b, collect(numbersB, textsB));
    return numbersA == numbersB && textsA == textsB;
}

}  // namespace

// Returns true at the first difference found. Channels are matched by ChNo through FindChannel,
// not by slot, so a change in channel order alone is not a change.
bool IsDocumentModified(const Document& doc) {
    const RadioData& w = doc.Working;
    const RadioData& s = doc.Saved;
    if (w.ChCount != s.ChCount) {
        return true;
    }
    // Clamping keeps the loop inside ChList, and a negative count checks no channel.
    const int used = std::clamp<int>(s.ChCount, 0, static_cast<int>(kChannelSlots));
    for (int slot = 0; slot < used; ++slot) {
        const ChInfo& saved = s.ChList[static_cast<std::size_t>(slot)];
        const int found = FindChannel(w, saved.ChNo);
        if (found < 0 || !SameChannel(w.ChList[static_cast<std::size_t>(found)], saved)) {
            return true;
        }
    }
    if (w.ModelInfo.ModelName.Text() != s.ModelInfo.ModelName.Text() ||
        w.ModelInfo.ModelBand != s.ModelInfo.ModelBand) {
        return true;
    }
    for (std::size_t i = 0; i < kEmbMsgLines; ++i) {
        if (w.RadioSetting.EmbMsg.EmbMsgLine[i].Text() !=
            s.RadioSetting.EmbMsg.EmbMsgLine[i].Text()) {
            return true;
        }
    }
    for (std::size_t i = 0; i < kFmMemories; ++i) {
        if (w.RadioFreList[i].RadioFreMark != s.RadioFreList[i].RadioFreMark ||
            w.RadioFreList[i].RadioFre.Text() != s.RadioFreList[i].RadioFre.Text()) {
            return true;
        }
    }
    if (!SameByTextValue(w.RadioSetting.OptFeature, s.RadioSetting.OptFeature)) {
        return true;
    }
    for (std::size_t i = 0; i < kTestFrePairs; ++i) {
        if (w.TestFreList[i].TestRxFre.Text() != s.TestFreList[i].TestRxFre.Text() ||
            w.TestFreList[i].TestTxFre.Text() != s.TestFreList[i].TestTxFre.Text()) {
            return true;
        }
    }
    const Dtmf& wd = w.RadioSetting.Dtmf;
    const Dtmf& sd = s.RadioSetting.Dtmf;
    const bool sameDtmfFields =
        wd.DtmfRate == sd.DtmfRate && wd.FirstDigitTime == sd.FirstDigitTime &&
        wd.FirstDigitDelay == sd.FirstDigitDelay && wd.StarHashTime == sd.StarHashTime &&
        wd.DKeySet == sd.DKeySet && wd.DtmfSideTone == sd.DtmfSideTone &&
        wd.DtmfSignal == sd.DtmfSignal && wd.CallAlert == sd.CallAlert &&
        wd.AutoAnswer == sd.AutoAnswer && wd.MidCode == sd.MidCode &&
        wd.GroupCode == sd.GroupCode && wd.AutoResetTime == sd.AutoResetTime;
    if (!sameDtmfFields) {
        return true;
    }
    auto sameCode = [](const DtmfCode& a, const DtmfCode& b) {
        return a.CodeLen == b.CodeLen && a.Code.Text() == b.Code.Text();
    };
    // The four special codes and the sixteen code memories: twenty codes.
    if (!sameCode(wd.PttIdBot, sd.PttIdBot) || !sameCode(wd.PttIdEot, sd.PttIdEot) ||
        !sameCode(wd.StunCode, sd.StunCode) || !sameCode(wd.KillCode, sd.KillCode)) {
        return true;
    }
    for (std::size_t i = 0; i < kDtmfMemories; ++i) {
        if (!sameCode(wd.DtmfMem[i], sd.DtmfMem[i])) {
            return true;
        }
    }
    // Test data counts only in test mode, and it decides the result once everything above is
    // equal.
    return doc.TestMode && doc.WorkingTestData != doc.SavedTestData;
}

}  // namespace veloran::model
