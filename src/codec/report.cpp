/*
 * Builds message texts and implements the two reporters that ask nobody. ComposeText walks a
 * message's pieces, adds literals as they stand, looks numbered pieces up through the caller's
 * text function and fills their placeholders with FillArgs. SilentReporter answers every message
 * with NegativeAnswer. RecordingReporter answers from its script and falls back to NegativeAnswer
 * when the script is empty.
 */
#include "codec/report.h"

namespace veloran::codec {

std::string FillArgs(std::string_view format, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(format.size());
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char next = i + 1 < format.size() ? format[i + 1] : '\0';
        // at is used only after next has been checked to be 1 to 9. "%2" with args {"a","b"} gives
        // "b", and ++i skips the digit, so an argument's text is never scanned again. "%10" gives
        // the first argument followed by "0".
        const auto at = static_cast<std::size_t>(next - '1');
        if (format[i] == '%' && next >= '1' && next <= '9' && at < args.size()) {
            out += args[at];
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

std::string ComposeText(const Message& message, const std::function<std::string(int)>& text) {
    std::string out;
    for (const TextPiece& piece : message.Pieces) {
        if (piece.Id == 0) {
            out += piece.Literal;
        } else {
            out += piece.Args.empty() ? text(piece.Id) : FillArgs(text(piece.Id), piece.Args);
        }
    }
    return out;
}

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
    // This covers a Buttons value outside the listed enumerators.
    return Answer::Cancel;
}

Answer SilentReporter::Show(const Message& message) {
    return NegativeAnswer(message.Buttons);
}

Answer RecordingReporter::Show(const Message& message) {
    Shown.push_back(message);
    // OK-only messages never consume a scripted answer, so Answers lines up with the questions
    // alone.
    if (message.Buttons == Buttons::Ok) {
        return Answer::Ok;
    }
    if (Answers.empty()) {
        return NegativeAnswer(message.Buttons);
    }
    Answer answer = Answers.front();
    Answers.erase(Answers.begin());
    return answer;
}

std::vector<int> RecordingReporter::Ids() const {
    std::vector<int> ids;
    for (const auto& message : Shown) {
        int id = message.FirstId();
        // A message made only of literals has FirstId 0 and is recorded as -1.
        ids.push_back(id == 0 ? -1 : id);
    }
    return ids;
}

std::vector<std::string> RecordingReporter::Literals() const {
    std::vector<std::string> literals;
    for (const auto& message : Shown) {
        for (const auto& piece : message.Pieces) {
            if (piece.Id == 0) {
                literals.push_back(piece.Literal);
            }
            // The Args of every piece follow its literal, whether the piece is numbered or
            // literal.
            literals.insert(literals.end(), piece.Args.begin(), piece.Args.end());
        }
    }
    return literals;
}

}  // namespace veloran::codec
