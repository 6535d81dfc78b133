// A message's text composed from its pieces, placeholders filled.

#include "codec/report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veloran::codec {
namespace {

/// Message texts of a pretend language: 1 takes two values, 2 none, 3 one.
std::string Texts(int id) {
    switch (id) {
        case 1:
            return "%2 before %1";
        case 2:
            return "plain";
        case 3:
            return "value: %1";
        default:
            return "";
    }
}

TEST(ComposeText, FillsEachNumberedPieceWithItsOwnValues) {
    struct Case {
        const char* Name;
        codec::Message Message;
        std::string Text;
    };
    const std::vector<Case> cases = {
        {"values in the order the text wants", Message::Filled(1, {"a", "b"}), "b before a"},
        {"a text without values", Message::Numbered(2), "plain"},
        {"literal and numbered pieces",
         Message{{TextPiece{2}, TextPiece{0, "\n"}, TextPiece{3, {}, {"42"}}}}, "plain\nvalue: 42"},
        // A value that itself holds "%1" is not filled again.
        {"a value holding a placeholder", Message::Filled(3, {"%1 %2"}), "value: %1 %2"},
        // A placeholder without a value stays, so that a missing one shows.
        {"a value missing", Message::Filled(1, {"a"}), "%2 before a"},
        {"a literal piece's values are not used", Message{{TextPiece{0, "x %1", {"y"}}}}, "x %1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ComposeText(c.Message, Texts), c.Text);
    }
}

TEST(RecordingReporter, LiteralsHoldTheValuesOfFilledPieces) {
    RecordingReporter reporter;
    reporter.Show(Message{{TextPiece{3, {}, {"42"}}, TextPiece{0, "tail"}}});
    EXPECT_EQ(reporter.Literals(), (std::vector<std::string>{"42", "tail"}));
    EXPECT_EQ(reporter.Ids(), std::vector<int>{3});
}

}  // namespace
}  // namespace veloran::codec
