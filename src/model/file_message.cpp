#include "model/file_message.h"

#include <cerrno>
#include <cstring>
#include <string>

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
    auto& pieces = message.pieces;
    pieces.push_back(TextPiece{0, "\r\n"});
    pieces.push_back(TextPiece{ReasonId(failure, systemText), {}});
    if (failure.error == FileError::TooLarge) {
        if (failure.size > 0) {
            pieces.push_back(TextPiece{0, " (" + std::to_string(failure.size) + " "});
            pieces.push_back(TextPiece{msg::FileBytes, {}});
            pieces.push_back(TextPiece{0, ", "});
        } else {
            pieces.push_back(TextPiece{0, " ("});
            pieces.push_back(TextPiece{msg::FileMoreThan, {}});
            pieces.push_back(TextPiece{0, " "});
        }
        if (failure.size > 0) {
            pieces.push_back(TextPiece{msg::FileLimit, {}});
            pieces.push_back(TextPiece{0, " "});
        }
        pieces.push_back(TextPiece{0, std::to_string(failure.limit) + " "});
        pieces.push_back(TextPiece{msg::FileBytes, {}});
        pieces.push_back(TextPiece{0, ")"});
    } else if (failure.error == FileError::TooShort) {
        pieces.push_back(TextPiece{0, " (" + std::to_string(failure.size) + " "});
        pieces.push_back(TextPiece{msg::FileBytes, {}});
        pieces.push_back(TextPiece{0, ")"});
    } else if (systemText) {
        pieces.push_back(
            TextPiece{0, std::string(" (") + std::strerror(failure.errorNumber) + ")"});
    }
    pieces.push_back(TextPiece{0, ": " + failure.path.string()});
    return message;
}

}  // namespace veloran::model
