#pragma once
/// The DTMF screen (FrmDTMF) without its widget: the twelve settings of the Dtmf record, declared
/// once in the field schema (features/field_schema.h, DtmfFields) from which the lists are built
/// and the values shown and stored, and its twenty code boxes (the
/// PTT ID codes, the stun and kill codes and the 16 auto-dial memories).
///
/// Every change is stored at once. Storing DtmfSignal (also when opening shows it) runs
/// RefreshIdCodeLen, and the open channel screens are told that every channel changed; storing a
/// code memory tells them that the memories changed, so an open channel dialog rebuilds its
/// auto-dial list.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "channels/channel_write.h"
#include "codec/message_ids.h"
#include "features/feature_lists.h"
#include "features/options_presenter.h"

namespace veloran::features {

inline constexpr int kDtmfHelpTopic = 3400;
/// Page captions: encoding, decoding, auto-dial memories.
inline constexpr std::array<int, 3> kDtmfPageCaptions{msg::DtmfEncode, msg::DtmfDecode,
                                                      msg::DtmfAutoDialMemory};
inline constexpr int kDtmfCodeBoxes = 20;  ///< PttIdBot, PttIdEot, StunCode, KillCode, 16 memories
inline constexpr int kDtmfFirstMemoryBox = 4;
inline constexpr int kDtmfCodeMaxLength = 16;

/// A code box: its data model name ("PttIdBot" ... "KillCode", "DtmfMem1" ... "DtmfMem16"), its
/// label (message 18016..18019, or the memory number as a literal) and its page.
struct DtmfCodeDef {
    std::string Name;
    ShownText Label;
    int Page;
};
DtmfCodeDef DtmfCodeOf(int box);
/// The code box of a data model name, or -1.
int FindDtmfCode(std::string_view name);
/// The record of code box `box` (0..19).
model::DtmfCode& DtmfCodeRecord(model::Dtmf& dtmf, int box);
/// The text a code box shows: the first CodeLen characters of Code (a CodeLen outside 0..16
/// counts as 0).
std::string DtmfCodeText(const model::DtmfCode& code);

class DtmfPresenter {
  public:
    /// Opens the screen on ctx's image. Screen: the lists' shown selections are stored back (a
    /// FirstDigitDelay of 0 becomes 1) and RefreshIdCodeLen runs. Inspect: all that is worked out
    /// on a copy; the image is untouched until a command stores.
    explicit DtmfPresenter(channels::ChannelContext& ctx, OpenMode mode = OpenMode::Screen);
    DtmfPresenter(const DtmfPresenter&) = delete;
    DtmfPresenter& operator=(const DtmfPresenter&) = delete;

    // ---- state to draw -----------------------------------------------------------------------
    const ControlState& State(DtmfField field) const;
    const std::string& CodeText(int box) const;

    // ---- commands from the widget --------------------------------------------------------------
    /// A list entry chosen: stored at once. Ignored for a locked or hidden list.
    void ChooseEntry(DtmfField field, int position);
    void ClickCheck(DtmfField field, bool checked);
    /// A key typed into a code box: stored at every change; Enter moves the focus on.
    KeyAction CodeKey(int box, char32_t key);
    /// A code box's text set as a whole: filtered as typed, then stored.
    void SetCodeText(int box, std::string_view text);
    /// The image was replaced (undo, redo): every control is shown again from it, worked out as
    /// an Inspect opening is, so the image is left exactly as it is (no selection stored back, no
    /// RefreshIdCodeLen, no view told).
    void Reload();

  private:
    ControlState& Mutable(DtmfField field);
    std::int16_t& Value(DtmfField field);
    void Open();
    /// Open with its store-backs going to a copy of the image.
    void OpenOnCopy();
    void Store(DtmfField field);
    void StoreCode(int box);
    void ApplyDependencies();

    channels::ChannelContext& m_ctx;
    OpenMode m_mode;
    model::RadioData* m_data;
    bool m_opening = false;
    std::array<ControlState, kDtmfFieldCount> m_states{};
    std::array<std::string, kDtmfCodeBoxes> m_codes{};
};

}  // namespace veloran::features
