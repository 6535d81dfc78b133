#pragma once
/// The FM radio frequency screen (FrmRadio) without its widget: a grid of the 20 FM broadcast
/// memories (rows 1..20; column 0 the memory number, column 1 the frequency) with one editor laid
/// over the cell being edited.
///
/// The edited memory is stored when the editor loses the focus, before another cell is entered and
/// when the screen closes; each store ends with CheckFeatureRefs through the channel context, so
/// an open optional features screen re-selects its current FM memory.

#include <array>
#include <string>
#include <string_view>

#include "channels/channel_write.h"
#include "features/feature_lists.h"

namespace veloran::features {

inline constexpr int kRadioHelpTopic = 3300;
inline constexpr int kRadioRows = 21;  ///< row 0 the headings, rows 1..20 the memories
inline constexpr int kRadioEditorMaxLength = 6;
inline constexpr double kRadioLowMhz = 76;
inline constexpr double kRadioHighMhz = 108;

/// An entered frequency as a display text "000.00000" (MHz, clamped into 76..108 and put on the
/// 50 kHz raster); empty for an empty entry. A text that is not numeric counts as 76.
std::string CheckRadioFre(std::string_view rStr);
/// MHz value on the 50 kHz raster: the value in 10 kHz units rounded half to even, then to the
/// nearest multiple of 5 (a remainder above 2 rounds up): 87.52 -> 87.50, 87.53 -> 87.55.
double StepRadio(double rRadioFre);
/// The stored form of a display text: the point removed (087.50000 -> 08750000); an empty text
/// stays empty and a text without a point is returned unchanged.
std::string GetSaveRadioFreData(std::string_view rStr);

class RadioFrePresenter {
  public:
    /// Opens the screen: every memory's frequency shown, no cell entered.
    explicit RadioFrePresenter(channels::ChannelContext& ctx);
    /// Closing: the pending input is validated and stored.
    ~RadioFrePresenter();
    RadioFrePresenter(const RadioFrePresenter&) = delete;
    RadioFrePresenter& operator=(const RadioFrePresenter&) = delete;

    // ---- state to draw -----------------------------------------------------------------------
    /// Heading of column 0 or 1 (a message number).
    static ShownText Heading(int col);
    /// Frequency shown in row 1..20 ("87.50000"), empty for an empty memory.
    const std::string& FreCell(int row) const;
    /// The edit position: the row and column of the cell being edited, both 0 before the first
    /// cell is entered.
    int EditRow() const { return m_row; }
    int EditCol() const { return m_col; }
    bool EditorVisible() const { return m_row != 0; }
    const std::string& EditorText() const { return m_editor; }

    // ---- commands from the widget --------------------------------------------------------------
    /// Enters the frequency cell of row 1..20 (click or cursor move): the previous edit is stored,
    /// then the editor shows the cell's text cut to 6 characters. Other cells are ignored.
    void EnterCell(int row, int col = 1);
    /// A key typed into the editor: digits and "." while there is room, Backspace; Enter moves to
    /// the next row (after row 20 to row 1), which stores the edit.
    KeyAction EditorKey(char32_t key);
    /// The editor's text set as a whole, filtered as typed.
    void SetEditorText(std::string_view text);
    /// Escape: the editor shows its memory's text again (cut to 6 characters), nothing stored.
    /// Returns false when there was nothing typed to put back (the key is then the screen's).
    bool RevertEditor();
    /// The editor lost the focus: the edit is stored.
    void LeaveEditor();
    /// CommandClose: the pending input is stored (done by the destructor when not called).
    void Close();
    /// The image was replaced (undo, redo): every memory is shown again, and an entered cell's
    /// editor shows its memory's new text (cut to 6 characters), so that leaving it later stores
    /// the restored value rather than the text typed before. Nothing is stored.
    void Reload();

  private:
    void StoreEdit();
    std::string ShowMemory(int row) const;

    channels::ChannelContext& m_ctx;
    std::array<std::string, kRadioRows> m_cells{};
    int m_row = 0;
    int m_col = 0;
    std::string m_editor;
    bool m_closed = false;
};

}  // namespace veloran::features
