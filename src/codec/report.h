#pragma once
/// Messages and questions that the rules of the core put to the user.
///
/// The core never builds user-facing text: a message names language-file message numbers and a few
/// fixed literal texts. The window answers with message boxes, the command-line tool with a line on
/// standard error (or its flags), and tests with scripted answers.
///
/// These types sit in the lowest layer because every layer reports through them, the frequency
/// forms included; the layers above name them as model::Reporter, model::Message and so on.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veloran::codec {

enum class Icon { None, Information, Warning, Critical, Question };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class Answer { Ok, Cancel, Yes, No, Retry };

/// A message's text with its placeholders filled: "%1" becomes the first of args, "%2" the
/// second, and so on up to "%9", in one pass (an argument's own "%2" stays as it is); a
/// placeholder without an argument stays as it is.
std::string FillArgs(std::string_view format, const std::vector<std::string>& args);

/// One piece of a message's text: a language-file message number, or a literal text. A numbered
/// piece with args has its placeholders (%1, %2, ...) filled with them.
struct TextPiece {
    TextPiece() = default;
    TextPiece(int messageId, std::string literalText = {}, std::vector<std::string> values = {})
        : Id(messageId), Literal(std::move(literalText)), Args(std::move(values)) {}

    int Id = 0;                     ///< message number; 0 when the piece is a literal
    std::string Literal;            ///< shown as it stands when id is 0
    std::vector<std::string> Args;  ///< the values of the message's placeholders
};

/// A message box: its text is the concatenation of its pieces.
struct Message {
    std::vector<TextPiece> Pieces;
    codec::Icon Icon = codec::Icon::None;
    codec::Buttons Buttons = codec::Buttons::Ok;
    int TitleId = 0;  ///< message number of the title; 0 for the program's own title

    /// A message that is just the text of one message number.
    static Message Numbered(int id, codec::Icon icon = codec::Icon::Information,
                            codec::Buttons buttons = codec::Buttons::Ok) {
        return Message{{TextPiece{id, {}}}, icon, buttons, 0};
    }
    /// The text of one message number with its placeholders filled with args.
    static Message Filled(int id, std::vector<std::string> args,
                          codec::Icon icon = codec::Icon::Information,
                          codec::Buttons buttons = codec::Buttons::Ok) {
        return Message{{TextPiece{id, {}, std::move(args)}}, icon, buttons, 0};
    }
    /// A message whose text is a fixed literal (such as "GetFreBand Error!").
    static Message Literal(std::string text, codec::Icon icon = codec::Icon::None,
                           codec::Buttons buttons = codec::Buttons::Ok) {
        return Message{{TextPiece{0, std::move(text)}}, icon, buttons, 0};
    }
    /// The first message number among the pieces, or 0.
    int FirstId() const {
        for (const auto& piece : Pieces) {
            if (piece.Id != 0) {
                return piece.Id;
            }
        }
        return 0;
    }
};

/// The text of a message: its pieces one after another, each number looked up with text and its
/// placeholders filled with the piece's args.
std::string ComposeText(const Message& message, const std::function<std::string(int)>& text);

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
    std::vector<Message> Shown;
    std::vector<Answer> Answers;  ///< consumed front to back; questions beyond them get Cancel/No
    Answer Show(const Message& message) override;
    /// The message numbers (or -1 for a literal) of everything shown, in order.
    std::vector<int> Ids() const;
    /// The literal pieces and the placeholders' values of everything shown, in order.
    std::vector<std::string> Literals() const;
};

/// The negative answer of a button set: Ok for OK-only, No for Yes/No, Cancel otherwise.
Answer NegativeAnswer(Buttons buttons);

}  // namespace veloran::codec
