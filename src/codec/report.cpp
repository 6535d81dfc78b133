#include "codec/report.h"

namespace veloran::codec {

Answer NegativeAnswer(Buttons buttons) {
    switch (buttons) {
        case Buttons::Ok:
            return Answer::Ok;
        case Buttons::YesNo:
            return Answer::No;
        case Buttons::OkCancel:
        case Buttons::YesNoCancel:
        case Buttons::RetryCancel:
            return Answer::Cancel;
    }
    return Answer::Cancel;
}

Answer SilentReporter::Show(const Message& message) {
    return NegativeAnswer(message.buttons);
}

Answer RecordingReporter::Show(const Message& message) {
    shown.push_back(message);
    if (message.buttons == Buttons::Ok) {
        return Answer::Ok;
    }
    if (answers.empty()) {
        return NegativeAnswer(message.buttons);
    }
    Answer answer = answers.front();
    answers.erase(answers.begin());
    return answer;
}

std::vector<int> RecordingReporter::Ids() const {
    std::vector<int> ids;
    for (const auto& message : shown) {
        int id = message.FirstId();
        ids.push_back(id == 0 ? -1 : id);
    }
    return ids;
}

std::vector<std::string> RecordingReporter::Literals() const {
    std::vector<std::string> literals;
    for (const auto& message : shown) {
        for (const auto& piece : message.pieces) {
            if (piece.id == 0) {
                literals.push_back(piece.literal);
            }
        }
    }
    return literals;
}

}  // namespace veloran::codec
