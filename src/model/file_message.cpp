/*
 * Turns a recorded file failure into the message shown for it. Busy has a message of its own; any
 * other failure gets the general error message, followed by a line with the reason and the file
 * unless nothing failed. ReasonId picks the reason from the error kind first, then from errno.
 * FileErrorMessage then picks the placeholder values and, for unknown sizes or the system's text,
 * a variant message number.
 */
#include "model/file_message.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "codec/message_ids.h"

namespace veloran::model {

namespace {

/// The message number of the reason, and whether the system's text for errno follows it.
int ReasonId(const FileFailure& failure, bool& systemText) {
    systemText = false;
    if (failure.Error == FileError::TooLarge) {
        return msg::FileTooLarge;
    }
    if (failure.Error == FileError::TooShort) {
        return msg::FileTooShort;
    }
    // Checked before the errno switch, so a folder or device is reported as not regular whatever
    // errno the failing call left.
    if (failure.NotRegular || failure.ErrorNumber == EISDIR) {
        return msg::FileNotRegular;
    }
    switch (failure.ErrorNumber) {
        case ENOSPC:
        case EDQUOT:
            return msg::FileNoSpace;
        case EACCES:
        case EPERM:
            return msg::FilePermission;
        case ENOENT:
        case ENOTDIR:
            return msg::FileNotFound;
        case EFBIG:
            return msg::FileSystemLimit;
        case EROFS:
            return msg::FileReadOnly;
        default:
            break;
    }
    // The system's text is only added for an errno the switch did not name; errno 0 gives the
    // plain read or write failure.
    systemText = failure.ErrorNumber != 0;
    // Every kind other than WriteFailed, such as OpenFailed or ReadFailed, is reported as a read
    // failure.
    return failure.Error == FileError::WriteFailed ? msg::FileWriteFailed : msg::FileReadFailed;
}

}  // namespace

Message FileErrorMessage(const FileFailure& failure) {
    if (failure.Error == FileError::Busy) {
        return Message::Numbered(msg::FileBusy, Icon::Critical);
    }
    Message message = Message::Numbered(msg::FileError, Icon::Critical);
    if (failure.Error == FileError::None) {
        return message;
    }
    bool systemText = false;
    const int reason = ReasonId(failure, systemText);
    const std::string path = failure.Path.string();
    std::vector<std::string> args;
    int id = reason;
    // Size 0 means the size is unknown, only that it passed the limit. Such a failure takes the
    // over-limit variant, which has just the limit and the path.
    if (failure.Error == FileError::TooLarge && failure.Size > 0) {
        args = {std::to_string(failure.Size), std::to_string(failure.Limit), path};
    } else if (failure.Error == FileError::TooLarge) {
        id = msg::FileTooLargeOverLimit;
        args = {std::to_string(failure.Limit), path};
    } else if (failure.Error == FileError::TooShort) {
        args = {std::to_string(failure.Size), path};
    } else if (systemText) {
        id = reason == msg::FileWriteFailed ? msg::FileWriteFailedBecause
                                            : msg::FileReadFailedBecause;
        args = {std::strerror(failure.ErrorNumber), path};
    } else {
        args = {path};
    }
    // The line break is a plain text piece, so the reason line sits under the general message.
    message.Pieces.push_back(TextPiece{0, "\r\n"});
    message.Pieces.push_back(TextPiece{id, {}, std::move(args)});
    return message;
}

}  // namespace veloran::model
