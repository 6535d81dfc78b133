#include "model/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <system_error>
#include <type_traits>
#include <vector>

namespace veloran::model {

namespace {

std::function<ssize_t(int, const void*, std::size_t)>& WriteFunction() {
    static std::function<ssize_t(int, const void*, std::size_t)> write;
    return write;
}

ssize_t DoWrite(int fd, const void* data, std::size_t size) {
    const auto& write = WriteFunction();
    return write ? write(fd, data, size) : ::write(fd, data, size);
}

/// Closes a descriptor on scope exit.
class Fd {
  public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    int release() {
        int fd = m_fd;
        m_fd = -1;
        return fd;
    }

  private:
    int m_fd;
};

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = DoWrite(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (n == 0) {
            return false;  // no progress: treat as a full device
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

/// Reads up to size bytes; returns the count read, or -1 on error.
ssize_t ReadUpTo(int fd, std::uint8_t* data, std::size_t size) {
    std::size_t total = 0;
    while (total < size) {
        ssize_t n = ::read(fd, data + total, size - total);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        if (n == 0) {
            break;
        }
        total += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(total);
}

/// Where the write goes: a symbolic link is followed to the file it names.
std::filesystem::path ResolveTarget(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_symlink(path, ec)) {
        auto target = std::filesystem::weakly_canonical(path, ec);
        if (!ec) {
            return target;
        }
    }
    return path;
}

}  // namespace

namespace testing {
void SetWriteFunction(std::function<ssize_t(int, const void*, std::size_t)> write) {
    WriteFunction() = std::move(write);
}
}  // namespace testing

FileError ReplaceFileContent(const std::filesystem::path& requested,
                             std::span<const std::uint8_t> bytes, OldTail keepTail) {
    const std::filesystem::path path = ResolveTarget(requested);
    std::vector<std::uint8_t> tail;
    mode_t mode = 0644;
    bool haveOld = false;
    struct stat oldStat {};
    {
        Fd old(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        if (old.get() < 0) {
            // Only a file that does not exist yet may be created; any other failure would lose
            // the old file's tail or replace a file we are not allowed to read.
            if (errno != ENOENT) {
                return FileError::OpenFailed;
            }
        } else {
            if (::fstat(old.get(), &oldStat) != 0 || !S_ISREG(oldStat.st_mode)) {
                return FileError::OpenFailed;
            }
            haveOld = true;
            mode = oldStat.st_mode & 07777;
            const auto oldSize = static_cast<std::size_t>(oldStat.st_size);
            if (keepTail == OldTail::Keep && oldSize > bytes.size()) {
                tail.resize(oldSize - bytes.size());
                if (::lseek(old.get(), static_cast<off_t>(bytes.size()), SEEK_SET) < 0 ||
                    ReadUpTo(old.get(), tail.data(), tail.size()) !=
                        static_cast<ssize_t>(tail.size())) {
                    return FileError::ReadFailed;
                }
            }
        }
    }

    const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : ".";
    std::string tmpl = (dir / ("." + path.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    Fd tmp(::mkostemp(name.data(), O_CLOEXEC));
    if (tmp.get() < 0) {
        return FileError::OpenFailed;
    }
    if (haveOld) {
        // Best effort: keep the owner when we may (running as another user is allowed to fail).
        [[maybe_unused]] int ignored = ::fchown(tmp.get(), oldStat.st_uid, oldStat.st_gid);
    }
    const bool written = WriteAll(tmp.get(), bytes.data(), bytes.size()) &&
                         WriteAll(tmp.get(), tail.data(), tail.size()) &&
                         ::fchmod(tmp.get(), mode) == 0 && ::fsync(tmp.get()) == 0 &&
                         ::close(tmp.release()) == 0;
    if (!written || ::rename(name.data(), path.c_str()) != 0) {
        ::unlink(name.data());
        return FileError::WriteFailed;
    }
    // Make the rename itself durable.
    Fd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.get() >= 0) {
        ::fsync(dirFd.get());
    }
    return FileError::None;
}

FileError WriteRecordFile(const std::filesystem::path& path, const RadioImage& image) {
    return ReplaceFileContent(path, image, OldTail::Keep);
}

FileError ReadFixedRecord(const std::filesystem::path& path, std::span<std::uint8_t> out) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        return FileError::OpenFailed;
    }
    std::vector<std::uint8_t> buffer(out.size());
    ssize_t n = ReadUpTo(fd.get(), buffer.data(), buffer.size());
    if (n < 0) {
        return FileError::ReadFailed;
    }
    if (static_cast<std::size_t>(n) < buffer.size()) {
        return FileError::TooShort;
    }
    std::copy(buffer.begin(), buffer.end(), out.begin());
    return FileError::None;
}

FileError ReadRecordFile(const std::filesystem::path& path, RadioImage& image) {
    return ReadFixedRecord(path, image);
}

bool IsDataVersionTag(std::string_view text) {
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

std::string ShowVersionTag(std::string_view tag) {
    if (tag.size() < 2) {
        return std::string(tag);
    }
    return std::string(tag.substr(0, 2)) + "." + std::string(tag.substr(2));
}

Message VersionQuestion(std::string_view fileTag) {
    Message message;
    message.pieces = {TextPiece{kMsgVersionQuestion, {}},
                      TextPiece{0, "\r\n"},
                      TextPiece{kMsgVersionFile, {}},
                      TextPiece{0, " " + ShowVersionTag(fileTag) + "\r\n"},
                      TextPiece{kMsgVersionNew, {}},
                      TextPiece{0, " " + ShowVersionTag(kProgramDataVersion)}};
    message.icon = Icon::Question;
    message.buttons = Buttons::YesNo;
    return message;
}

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
    const RadioData previousSaved = doc.saved;
    const TestData previousTestData = doc.savedTestData;
    SyncSavedImage(doc);
    bool ok = WriteRecordFile(doc.DocFileName, ToFileImage(doc.saved)) == FileError::None;
    if (ok && doc.TestMode) {
        TestDataFile* io = GetTestDataFile();
        const auto companion = CompanionFileName(doc.DocFileName);
        ok = io == nullptr || companion.empty() || io->Write(companion, doc.savedTestData);
    }
    if (!ok) {
        doc.saved = previousSaved;
        doc.savedTestData = previousTestData;
        reporter.Show(Message::Numbered(kMsgFileError, Icon::Critical));
        return false;
    }
    doc.DocUntitled = false;
    return true;
}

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
    data.DataVersion.Set(kProgramDataVersion);
    testData = readTestData;
    return FileError::None;
}

TagCheck CheckFileTag(std::string_view tagBytes, const VersionEnv& env, Reporter& reporter) {
    if (!IsDataVersionTag(tagBytes)) {
        reporter.Show(Message::Numbered(kMsgNotDataFile, Icon::Critical));
        return TagCheck::NotDataFile;
    }
    const std::string tag = TrimFixStr(tagBytes);
    if (env.versions.IsSupportedPair(kProgramDataVersion, tag)) {
        return TagCheck::Accepted;
    }
    if (reporter.Show(VersionQuestion(tag)) != Answer::Yes) {
        return TagCheck::OtherVersion;
    }
    switch (HandOver(tag, env, reporter)) {
        case HandOverResult::Started:
            return TagCheck::HandedOver;
        case HandOverResult::StartFailed:
            reporter.Show(Message::Numbered(kMsgFileError, Icon::Critical));
            return TagCheck::OtherVersion;
        case HandOverResult::NoProgram:
            break;
    }
    return TagCheck::OtherVersion;
}

LoadResult LoadDocument(Document& doc, const std::filesystem::path& path, const VersionEnv& env,
                        Reporter& reporter) {
    std::array<std::uint8_t, 4> tagBytes{};
    switch (ReadFixedRecord(path, tagBytes)) {
        case FileError::None:
            break;
        case FileError::TooShort:  // fewer than four bytes: no valid tag
            reporter.Show(Message::Numbered(kMsgNotDataFile, Icon::Critical));
            return LoadResult::NotDataFile;
        default:
            reporter.Show(Message::Numbered(kMsgFileError, Icon::Critical));
            return LoadResult::FileError;
    }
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
    TestData testData = doc.savedTestData;
    if (ReadDataFile(path, doc.TestMode, data, testData) != FileError::None) {
        reporter.Show(Message::Numbered(kMsgFileError, Icon::Critical));
        return LoadResult::FileError;
    }
    doc.saved = data;
    if (doc.TestMode) {
        doc.savedTestData = testData;
    }
    RestoreFromSaved(doc, reporter);
    doc.DocFileName = path.string();
    doc.DocUntitled = false;
    return LoadResult::Loaded;
}

namespace {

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

bool IsDocumentModified(const Document& doc) {
    const RadioData& w = doc.working;
    const RadioData& s = doc.saved;
    if (w.ChCount != s.ChCount) {
        return true;
    }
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
    return doc.TestMode && doc.workingTestData != doc.savedTestData;
}

}  // namespace veloran::model
