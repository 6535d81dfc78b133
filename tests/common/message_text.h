#pragma once
// A message as the tests compare it without a language file: each numbered piece as "#number",
// its placeholders' values after it as "(a|b)", literal pieces as they stand.

#include <string>
#include <vector>

#include "codec/report.h"

namespace veloran::testfiles {

inline std::string NumberedText(const std::vector<codec::TextPiece>& pieces) {
    std::string text;
    for (const auto& piece : pieces) {
        text += piece.Id == 0 ? piece.Literal : "#" + std::to_string(piece.Id);
        for (std::size_t i = 0; i < piece.Args.size(); ++i) {
            text += (i == 0 ? "(" : "|") + piece.Args[i] + (i + 1 == piece.Args.size() ? ")" : "");
        }
    }
    return text;
}

inline std::string NumberedText(const codec::Message& message) {
    return NumberedText(message.Pieces);
}

}  // namespace veloran::testfiles
