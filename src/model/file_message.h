#pragma once
/// The message shown when a file cannot be read or written: message 9002, and under it a line
/// with the real reason and the file (too large, no space left, no permission, not found, ...).

#include "model/file_io.h"
#include "model/report.h"

namespace veloran::model {

/// 9002 and, when failure holds one, a second line: the reason, the sizes where they count, and
/// the file, in one message whose placeholders take the values, such as "Too large (20971520
/// bytes, limit 16777216 bytes): list.csv". A save that waited too long for another save of the
/// file (FileError::Busy) is message 27970 instead. The
/// reason comes from the failure's errno: ENOSPC and EDQUOT no space, EACCES and EPERM permission,
/// ENOENT and ENOTDIR not found, EFBIG the system's limit for one file, EROFS a read-only file
/// system; any other is a read or write error with the system's own text for it.
Message FileErrorMessage(const FileFailure& failure = LastFileFailure());

}  // namespace veloran::model
