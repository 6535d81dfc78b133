#pragma once
/// The embedded message screen (FrmEmbMsg) without its widget: four lines of at most 16
/// characters, each stored at every change.
///
/// Stored form of a line with text t: t itself when it has 16 characters, else t, one NUL and
/// spaces up to 16 characters, so spaces at the end of a line survive a reload.

#include <array>
#include <string>
#include <string_view>

#include "features/feature_lists.h"
#include "model/radio_data.h"

namespace veloran::features {

inline constexpr int kEmbMsgHelpTopic = 3500;
inline constexpr int kEmbMsgLineLength = 16;

/// Stores text (at most 16 characters) into a line in the stored form above.
void StoreEmbMsgLine(model::FixedText<16>& line, std::string_view text);

class MessagePresenter {
  public:
    /// Opens the screen: each box shows the text value of its line. Nothing is stored.
    explicit MessagePresenter(model::RadioData& data);

    /// Text of box `line` (0..3).
    const std::string& Line(int line) const;

    /// A key typed into box `line`: printable characters (space included) are appended while
    /// there is room, Backspace removes the last one, and each change is stored; Enter moves the
    /// focus on; Ctrl+C, Ctrl+V, Ctrl+X and characters above 127 are discarded.
    KeyAction LineKey(int line, char32_t key);
    /// A box's text set as a whole: filtered as typed, then stored.
    void SetLineText(int line, std::string_view text);
    /// The image was replaced (undo, redo): each box shows its line's text value again. Nothing
    /// is stored.
    void Reload();

  private:
    void Store(int line);

    model::RadioData& m_data;
    std::array<std::string, model::kEmbMsgLines> m_lines{};
};

}  // namespace veloran::features
