#pragma once
/// Data files: one 10860-byte radio image at offset 0, written in place (bytes past the record
/// are kept) and replaced atomically so that an interrupted save never leaves a torn file.

#include <filesystem>
#include <optional>
#include <string>

#include "model/document.h"
#include "model/radio_data.h"
#include "model/report.h"

namespace veloran::model {

/// Message numbers of the data file.
inline constexpr int kMsgFileDescription = 9001;
inline constexpr int kMsgFileError = 9002;
inline constexpr int kMsgNotDataFile = 9065;

/// Result of a low-level file operation.
enum class FileError { None, OpenFailed, ReadFailed, TooShort, WriteFailed };

/// Writes image as the first bytes of the file at path: the new content (the image, then any bytes
/// the old file held beyond it) goes to a temporary file in the same folder, is flushed to disk
/// and renamed over the old file. On failure the old file is untouched and the temporary removed.
FileError WriteRecordFile(const std::filesystem::path& path, const RadioImage& image);

/// Reads the first 10860 bytes of a file; a shorter file gives TooShort.
FileError ReadRecordFile(const std::filesystem::path& path, RadioImage& image);

/// Saves the working image to doc.DocFileName (SyncSavedImage first). On failure shows 9002 and
/// keeps the document in memory. Returns true on success.
bool SaveDocument(Document& doc, Reporter& reporter);

}  // namespace veloran::model
