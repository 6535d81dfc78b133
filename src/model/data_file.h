#pragma once
/// Data files: one 10860-byte radio image at offset 0, written in place (bytes past the record
/// are kept) and replaced atomically so that an interrupted save never leaves a torn file.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/document.h"
#include "model/file_io.h"
#include "model/radio_data.h"
#include "model/report.h"
#include "model/version_table.h"

namespace veloran::model {

/// Writes image as the first bytes of the file at path, keeping bytes beyond the record
/// (ReplaceFileContent with OldTail::Keep).
FileError WriteRecordFile(const std::filesystem::path& path, const RadioImage& image);

/// Reads the first 10860 bytes of a file; a shorter file gives TooShort.
FileError ReadRecordFile(const std::filesystem::path& path, RadioImage& image);

/// True when the text value (TrimFixStr) has exactly 4 characters, the first is "V" and the
/// last three are decimal digits.
bool IsDataVersionTag(std::string_view text);

/// The tag as the version question shows it: a point after its second character ("V100" gives
/// "V1.00").
std::string ShowVersionTag(std::string_view tag);

/// The version question for a file tag: 9062, CR LF, 9064, " ", the shown tag, CR LF, 9061,
/// " V2.00"; Yes/No.
Message VersionQuestion(std::string_view fileTag);

/// The companion file of a data file, used in factory test mode: the path with its last four
/// characters replaced by ".ted" (radio.dat gives radio.ted); empty for a path of 3 characters
/// or fewer.
std::filesystem::path CompanionFileName(const std::filesystem::path& path);

/// Saves the working image to doc.DocFileName: SyncSavedImage, the record (bytes beyond it kept),
/// in test mode the companion file, then DocUntitled := false. On failure shows FileErrorMessage
/// (9002 with the reason and the file; 27970 when another save of the file held it for too long)
/// and keeps
/// the document in memory with its saved image as before, so it still counts as modified and the
/// exit still offers to save it. Returns true on success.
bool SaveDocument(Document& doc, Reporter& reporter);

/// Outcome of checking a file's tag against the version table.
enum class TagCheck {
    Accepted,      ///< a supported pair: the file may be read
    NotDataFile,   ///< no valid tag: 9065 shown
    OtherVersion,  ///< question answered No, no program for the tag (9063) or start failed (9002)
    HandedOver,    ///< the other program version was started and asked to end this one
};

/// Checks the first four bytes of a file: not a valid tag shows 9065; a tag without a supported
/// pair (V200, tag) asks the version question and on Yes hands the file over.
TagCheck CheckFileTag(std::string_view tagBytes, const VersionEnv& env, Reporter& reporter);

/// Reads a data file's record into data (DataVersion set to "V200") and, in test mode, its
/// companion file into testData (through the registered TestDataFile). Nothing is changed on
/// failure.
FileError ReadDataFile(const std::filesystem::path& path, bool testMode, RadioData& data,
                       TestData& testData);

/// Outcome of LoadDocument.
enum class LoadResult {
    Loaded,        ///< the document now holds the file, under its name
    NotDataFile,   ///< the tag is not valid (9065 shown)
    FileError,     ///< the file could not be read, or is shorter than a record (9002 shown)
    OtherVersion,  ///< another data version: the question was answered No, or no program version
                   ///< handles the tag (9063 shown)
    HandedOver,    ///< the other program version was started and asked to end this one
};

/// Loads the data file at path into the document. A file that cannot be opened or read, or is
/// shorter than a record, shows 9002 with the reason and the file (FileErrorMessage); fewer than
/// four bytes or an invalid tag shows 9065; another version asks the version question. On any
/// outcome but Loaded the document (its images, name, model and band) is unchanged. On Loaded: the
/// record becomes the saved and working image with DataVersion "V200", in test mode the companion
/// file becomes the test data, DocFileName := path and DocUntitled := false.
LoadResult LoadDocument(Document& doc, const std::filesystem::path& path, const VersionEnv& env,
                        Reporter& reporter);

/// True when the working image differs from the saved image: channels compared by number (slot
/// order does not count), text fields by text value, plus the test data in test mode.
bool IsDocumentModified(const Document& doc);

}  // namespace veloran::model
