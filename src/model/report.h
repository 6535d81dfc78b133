#pragma once
/// Messages and questions that the rules of the core put to the user.
///
/// The core never builds user-facing text: a message names language-file message numbers and a few
/// fixed literal texts. The window answers with message boxes, the command-line tool with a line on
/// standard error (or its flags), and tests with scripted answers.

#include <string>
#include <utility>
#include <vector>

namespace veloran::model {

enum class Icon { None, Information, Warning, Critical, Question };

/// An exception that reached the top of the window or the tool: the text is followed by the
/// exception's own detail, and the step it interrupted is abandoned.
inline constexpr int kMsgUnexpectedError = 9067;
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class Answer { Ok, Cancel, Yes, No, Retry };

/// One piece of a message's text: a language-file message number, or a literal text.
struct TextPiece {
    int id = 0;           ///< message number; 0 when the piece is a literal
    std::string literal;  ///< shown as it stands when id is 0
};

/// A message box: its text is the concatenation of its pieces.
struct Message {
    std::vector<TextPiece> pieces;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    int titleId = 0;  ///< message number of the title; 0 for the program's own title

    /// A message that is just the text of one message number.
    static Message Numbered(int id, Icon icon = Icon::Information, Buttons buttons = Buttons::Ok) {
        return Message{{TextPiece{id, {}}}, icon, buttons, 0};
    }
    /// A message whose text is a fixed literal (such as "GetFreBand Error!").
    static Message Literal(std::string text, Icon icon = Icon::None,
                           Buttons buttons = Buttons::Ok) {
        return Message{{TextPiece{0, std::move(text)}}, icon, buttons, 0};
    }
    /// The first message number among the pieces, or 0.
    int FirstId() const {
        for (const auto& piece : pieces) {
            if (piece.id != 0) {
                return piece.id;
            }
        }
        return 0;
    }
};

/// Shows messages and asks questions. Show returns the button the user chose; for an OK-only
/// message the answer is Answer::Ok.
class Reporter {
  public:
    virtual ~Reporter() = default;
    virtual Answer Show(const Message& message) = 0;
};

/// A reporter that shows nothing: informational messages vanish and every question is answered
/// with the first button's negative counterpart (Cancel / No). Useful where nobody can be asked.
class SilentReporter final : public Reporter {
  public:
    Answer Show(const Message& message) override;
};

/// A reporter that records every message and answers questions from a script (tests, batch runs).
class RecordingReporter final : public Reporter {
  public:
    std::vector<Message> shown;
    std::vector<Answer> answers;  ///< consumed front to back; questions beyond them get Cancel/No
    Answer Show(const Message& message) override;
    /// The message numbers (or -1 for a literal) of everything shown, in order.
    std::vector<int> Ids() const;
    std::vector<std::string> Literals() const;
};

/// The negative answer of a button set: Ok for OK-only, No for Yes/No, Cancel otherwise.
Answer NegativeAnswer(Buttons buttons);

}  // namespace veloran::model
