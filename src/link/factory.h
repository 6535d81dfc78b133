#pragma once
/// Factory test mode: the marker file that turns it on, the 16 test-data bytes and their companion
/// ".ted" files.
///
/// Test mode is on when the program folder holds the marker file "TestData.ini"; the marker's
/// content is not examined (there is no built-in secret). It is decided once at start-up and never
/// changes during a run.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "model/document.h"

namespace veloran::link {

/// The 16 test-data bytes: 0-10 calibration values, 11-14 carried unchanged, 15 set to A5 by every
/// write to a radio.
using TestDataBytes = std::array<std::uint8_t, 16>;

inline constexpr std::uint16_t kTestDataAddress = 0x1FF0;
inline constexpr std::uint8_t kTestDataWrittenMark = 0xA5;
inline constexpr const char* kFactoryMarkerFileName = "TestData.ini";

/// Process-wide test-data state.
struct FactoryState {
    bool FactoryMode = false;
    TestDataBytes TestData{};       ///< the working copy
    TestDataBytes TestDataSaved{};  ///< the copy ".ted" files are written from and read into
};

/// True when the program folder holds the marker file (a regular file or a link to one).
bool IsFactoryMarkerPresent(const std::filesystem::path& programFolder);

/// Start-up: both copies of the test data become 16 x 00; FactoryMode := markerPresent.
FactoryState DetectFactoryMode(bool markerPresent);
/// DetectFactoryMode(IsFactoryMarkerPresent(programFolder)).
FactoryState DetectFactoryMode(const std::filesystem::path& programFolder);

/// The companion ".ted" path of a data-file path: the last 4 characters of the path replaced by
/// ".ted" ("a.dat" -> "a.ted"); nothing for a path of 3 characters or fewer.
std::optional<std::filesystem::path> CompanionTedPath(const std::filesystem::path& dataFile);

/// Reads the first 16 bytes of the companion file of dataFile into saved. A missing companion, a
/// file shorter than 16 bytes or a read error leaves saved unchanged; returns whether it was read.
bool LoadTed(const std::filesystem::path& dataFile, TestDataBytes& saved);
/// Writes saved as bytes 0-15 of the companion file of dataFile; an existing longer file keeps
/// its remaining bytes. Returns false on a write error (which the caller passes over silently).
bool SaveTed(const std::filesystem::path& dataFile, const TestDataBytes& saved);

/// Reads the first 16 bytes of any file (the test-data window's Load); nothing when the file is
/// missing, shorter than 16 bytes or unreadable.
std::optional<TestDataBytes> ReadTestDataFile(const std::filesystem::path& file);
/// Writes 16 bytes as bytes 0-15 of file, keeping any bytes beyond them (the window's Save).
bool WriteTestDataFile(const std::filesystem::path& file, const TestDataBytes& bytes);

/// The companion-file handler the data files use in factory test mode (register it with
/// model::SetTestDataFile when FactoryMode is on).
///
/// Read: a missing companion file, or one that cannot be read whole, leaves the test data as they
/// were and counts as success, so opening the data file goes on without a message.
/// Write: a failed write is reported (false), so the save shows its file error instead of
/// pretending the calibration values were kept.
class TedFiles final : public model::TestDataFile {
  public:
    bool Read(const std::filesystem::path& companion, model::TestData& data) override;
    bool Write(const std::filesystem::path& companion, const model::TestData& data) override;
};

/// The process-wide handler instance.
TedFiles& TheTedFiles();

/// The value a test-data box shows after a change: a text that is not a number and a negative
/// number become 0, a number above 255 becomes 255; otherwise the number without leading zeros.
std::uint8_t NormaliseTestDataEntry(std::string_view text);

}  // namespace veloran::link
