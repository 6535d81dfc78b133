// Why a file operation failed: reading whole files and streams within a size limit, and the
// message that names the reason and the file under message 9002.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <istream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "codec/message_ids.h"
#include "common/message_text.h"
#include "common/test_files.h"
#include "model/file_io.h"
#include "model/file_message.h"

namespace veloran::model {
namespace {

namespace fs = std::filesystem;
using testfiles::ScratchDir;

/// Gives as many zero bytes as anyone reads, one at a time, and counts them: standard input on
/// /dev/zero.
class EndlessZeros final : public std::streambuf {
  public:
    // Counts the calls to underflow, and so the bytes read, since each call hands out exactly one
    // byte.
    std::size_t HandedOut = 0;

  protected:
    // Resets the get area to the single stored byte on every call, so the reader must come back
    // for each byte and HandedOut stays an exact count.
    int_type underflow() override {
        m_byte = '\0';
        setg(&m_byte, &m_byte, &m_byte + 1);
        ++HandedOut;
        return traits_type::to_int_type(m_byte);
    }

  private:
    char m_byte = '\0';
};

/// Fails every read, as a device that reports an error.
class FailingInput final : public std::streambuf {
  protected:
    // A standard istream catches an exception from its buffer and sets badbit, so every read
    // reports an error.
    int_type underflow() override { throw std::ios_base::failure("read error"); }
};

TEST(ReadWhole, FilesAreTakenUpToTheLimitAndRefusedPastIt) {
    ScratchDir dir;
    const auto fifo = dir / "pipe.json";
    // A FIFO opened for reading would wait for a writer; this case shows that it is refused as not
    // regular instead.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(dir / "folder.json");
    testfiles::WriteText(dir / "exact.json", std::string(100, 'a'));
    testfiles::WriteText(dir / "over.json", std::string(101, 'a'));
    testfiles::WriteText(dir / "empty.json", "");
    struct Case {
        std::string Name;
        FileError Error;
        int ErrorNumber;
        bool NotRegular;
        std::uintmax_t Size;
    };
    for (const Case& c : std::vector<Case>{
             {"exact.json", FileError::None, 0, false, 0},
             {"empty.json", FileError::None, 0, false, 0},
             {"over.json", FileError::TooLarge, 0, false, 101},
             {"pipe.json", FileError::OpenFailed, EINVAL, true, 0},
             {"folder.json", FileError::OpenFailed, EINVAL, true, 0},
             {"missing.json", FileError::OpenFailed, ENOENT, false, 0},
         }) {
        SCOPED_TRACE(c.Name);
        // The sentinel text shows that a failed read leaves the output untouched.
        std::string text = "unchanged";
        // With a limit of 100, exactly 100 bytes are accepted and 101 are refused as TooLarge,
        // with Size 101 recorded.
        const FileError error = ReadWholeFile(dir / c.Name, 100, text);
        EXPECT_EQ(error, c.Error);
        // LastFileFailure describes the most recent call, and a success records None.
        const FileFailure& failure = LastFileFailure();
        EXPECT_EQ(failure.Error, c.Error);
        if (c.Error == FileError::None) {
            EXPECT_EQ(text, testfiles::ReadText(dir / c.Name));
            continue;
        }
        EXPECT_EQ(text, "unchanged");
        EXPECT_EQ(failure.Path, dir / c.Name);
        EXPECT_EQ(failure.NotRegular, c.NotRegular);
        EXPECT_EQ(failure.Size, c.Size);
        // A size refusal records the limit, and other failures record the error number; for the
        // pipe and the folder only NotRegular is checked.
        if (c.Error == FileError::TooLarge) {
            EXPECT_EQ(failure.Limit, 100U);
        } else if (!c.NotRegular) {
            EXPECT_EQ(failure.ErrorNumber, c.ErrorNumber);
        }
    }
    // The refused FIFO is still in place afterwards.
    EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST(ReadWhole, AnEndlessStreamIsRefusedAfterOneByteMoreThanTheLimit) {
    EndlessZeros zeros;
    std::istream in(&zeros);
    std::string text = "unchanged";
    EXPECT_EQ(ReadWholeStream(in, "-", 1000, text), FileError::TooLarge);
    EXPECT_EQ(text, "unchanged");
    // At most 1001 bytes are taken from the endless stream, one past the limit of 1000, which is
    // enough to prove the stream too long.
    EXPECT_LE(zeros.HandedOut, 1001U);
    EXPECT_EQ(LastFileFailure().Error, FileError::TooLarge);
    EXPECT_EQ(LastFileFailure().Path, fs::path("-"));
    EXPECT_EQ(LastFileFailure().Size, 0U);  // unknown: more than the limit
    EXPECT_EQ(LastFileFailure().Limit, 1000U);
}

TEST(ReadWhole, StreamsUpToTheLimitAreTakenWholeAndReadErrorsRefused) {
    // Sizes 0, 999 and 1000 are all accepted whole, so the limit itself is allowed.
    for (std::size_t size : {std::size_t{0}, std::size_t{999}, std::size_t{1000}}) {
        SCOPED_TRACE(size);
        std::istringstream in(std::string(size, 'x'));
        std::string text;
        EXPECT_EQ(ReadWholeStream(in, "-", 1000, text), FileError::None);
        EXPECT_EQ(text, std::string(size, 'x'));
        EXPECT_EQ(LastFileFailure().Error, FileError::None);
    }
    FailingInput failing;
    std::istream in(&failing);
    std::string text = "unchanged";
    // The failing buffer gives ReadFailed and leaves the output unchanged.
    EXPECT_EQ(ReadWholeStream(in, "-", 1000, text), FileError::ReadFailed);
    EXPECT_EQ(text, "unchanged");
}

TEST(FileFailureRecord, ASaveThatFailsRecordsTheSystemsReasonAndTheFile) {
    ScratchDir dir;
    const std::vector<std::uint8_t> bytes(64, 0x11);
    for (int errorNumber : {ENOSPC, EFBIG, EIO}) {
        SCOPED_TRACE(errorNumber);
        // SetWriteFunction replaces the write call that saves use. This replacement fails every
        // write with the chosen errno, and passing nullptr afterwards restores the real call.
        testing::SetWriteFunction([errorNumber](int, const void*, std::size_t) -> ssize_t {
            errno = errorNumber;
            return -1;
        });
        EXPECT_EQ(ReplaceFileContent(dir / "doc.dat", bytes, OldTail::Keep),
                  FileError::WriteFailed);
        testing::SetWriteFunction(nullptr);
        EXPECT_EQ(LastFileFailure().Error, FileError::WriteFailed);
        EXPECT_EQ(LastFileFailure().ErrorNumber, errorNumber);
        EXPECT_EQ(LastFileFailure().Path, dir / "doc.dat");
    }
    // A success clears the record.
    EXPECT_EQ(ReplaceFileContent(dir / "doc.dat", bytes, OldTail::Keep), FileError::None);
    EXPECT_EQ(LastFileFailure().Error, FileError::None);
    // A folder that does not exist.
    EXPECT_NE(ReplaceFileContent(dir / "no" / "doc.dat", bytes, OldTail::Keep), FileError::None);
    // A folder that does not exist is recorded with ENOENT.
    EXPECT_EQ(LastFileFailure().ErrorNumber, ENOENT);
    // A record shorter than asked for.
    std::vector<std::uint8_t> record(100);
    // Asking for 100 bytes from the 64-byte file written above gives TooShort and records the
    // file's real size, 64.
    EXPECT_EQ(ReadFixedRecord(dir / "doc.dat", record), FileError::TooShort);
    EXPECT_EQ(LastFileFailure().Size, 64U);
}

// Renders a message as its numbered form: each id as "#id", lines joined by CRLF, each argument
// followed by "|", and the last argument closed by ")".
std::string Literal(const Message& message) {
    return testfiles::NumberedText(message);
}

TEST(FileErrorMessage, NamesTheReasonAndTheFileUnderMessage9002) {
    auto failure = [](FileError error, int errorNumber, std::uintmax_t size = 0,
                      std::uintmax_t limit = 0, bool notRegular = false) {
        FileFailure f;
        f.Error = error;
        f.Path = "/data/list.csv";
        f.ErrorNumber = errorNumber;
        f.Size = size;
        f.Limit = limit;
        f.NotRegular = notRegular;
        return f;
    };
    const std::string file = "/data/list.csv)";
    struct Case {
        FileFailure Failure;
        std::string Text;
    };
    // A TooLarge failure of known size gives 28030 with both the size and the limit, while an
    // unknown size gives 28042 with the limit only. ENOSPC and EDQUOT share 28031, and NotRegular
    // gives 28034 whatever its error number. An errno without a message of its own, such as EIO,
    // passes its strerror text under 28015 for reads or 28016 for writes. A read failure with no
    // errno gives 28038, None gives only the 9002 header, and Busy uses 27970 in place of 9002.
    const std::vector<Case> cases = {
        {failure(FileError::TooLarge, 0, 20971520, 16777216),
         "#9002\r\n#28030(20971520|16777216|" + file},
        {failure(FileError::TooLarge, 0, 0, 16777216), "#9002\r\n#28042(16777216|" + file},
        {failure(FileError::WriteFailed, ENOSPC), "#9002\r\n#28031(" + file},
        {failure(FileError::WriteFailed, EDQUOT), "#9002\r\n#28031(" + file},
        {failure(FileError::OpenFailed, EACCES), "#9002\r\n#28032(" + file},
        {failure(FileError::OpenFailed, ENOENT), "#9002\r\n#28033(" + file},
        {failure(FileError::OpenFailed, EINVAL, 0, 0, true), "#9002\r\n#28034(" + file},
        {failure(FileError::WriteFailed, EFBIG), "#9002\r\n#28035(" + file},
        {failure(FileError::OpenFailed, EROFS), "#9002\r\n#28036(" + file},
        {failure(FileError::TooShort, 0, 12), "#9002\r\n#28037(12|" + file},
        {failure(FileError::ReadFailed, EIO),
         "#9002\r\n#28015(" + std::string(std::strerror(EIO)) + "|" + file},
        {failure(FileError::WriteFailed, EIO),
         "#9002\r\n#28016(" + std::string(std::strerror(EIO)) + "|" + file},
        {failure(FileError::ReadFailed, 0), "#9002\r\n#28038(" + file},
        {failure(FileError::None, 0), "#9002"},
        {failure(FileError::Busy, 0), "#27970"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        const Message message = FileErrorMessage(c.Failure);
        EXPECT_EQ(Literal(message), c.Text);
        // Every file message is critical, and its first id is FileBusy only for Busy.
        EXPECT_EQ(message.Icon, Icon::Critical);
        EXPECT_EQ(message.FirstId(),
                  c.Failure.Error == FileError::Busy ? msg::FileBusy : msg::FileError);
    }
}

}  // namespace
}  // namespace veloran::model
