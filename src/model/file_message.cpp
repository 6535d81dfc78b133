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
    if (failure.error == FileError::TooLarge) {
        return msg::FileTooLarge;
    }
    if (failure.error == FileError::TooShort) {
        return msg::FileTooShort;
    }
    if (failure.notRegular || failure.errorNumber == EISDIR) {
        return msg::FileNotRegular;
    }
    switch (failure.errorNumber) {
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
    systemText = failure.errorNumber != 0;
    return failure.error == FileError::WriteFailed ? msg::FileWriteFailed : msg::FileReadFailed;
}

}  // namespace

Message FileErrorMessage(const FileFailure& failure) {
    if (failure.error == FileError::Busy) {
        return Message::Numbered(msg::FileBusy, Icon::Critical);
    }
    Message message = Message::Numbered(msg::FileError, Icon::Critical);
    if (failure.error == FileError::None) {
        return message;
    }
    bool systemText = false;
    const int reason = ReasonId(failure, systemText);
    const std::string path = failure.path.string();
    std::vector<std::string> args;
    int id = reason;
    if (failure.error == FileError::TooLarge && failure.size > 0) {
        args = {std::to_string(failure.size), std::to_string(failure.limit), path};
    } else if (failure.error == FileError::TooLarge) {
        id = msg::FileTooLargeOverLimit;
        args = {std::to_string(failure.limit), path};
    } else if (failure.error == FileError::TooShort) {
        args = {std::to_string(failure.size), path};
    } else if (systemText) {
        id = reason == msg::FileWriteFailed ? msg::FileWriteFailedBecause
                                            : msg::FileReadFailedBecause;
        args = {std::strerror(failure.errorNumber), path};
    } else {
        args = {path};
    }
    message.pieces.push_back(TextPiece{0, "\r\n"});
    message.pieces.push_back(TextPiece{id, {}, std::move(args)});
    return message;
}

}  // namespace veloran::model
