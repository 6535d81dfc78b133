#pragma once
/// The optional features screen (FrmOptFeatures) without its widget: the 39 fields of the
/// OptFeature block, declared once in the field schema (features/field_schema.h, OptFields), from
/// which every list is built and every value shown and stored.
///
/// Every choice is stored into the working image at once (SaveOptFeat). Opening shows the block
/// and stores each list's shown selection back, so out-of-range values become entry 0. While the
/// screen is open it takes over CheckFeatureRefs: it registers its ReshowByCh as the channel
/// context's openFeatureScreen hook and removes it when closed, so a channel or FM memory change
/// made anywhere (grid, channel dialog, list commands, batch, FM screen) rebuilds its channel and
/// FM memory lists and re-selects.
///
/// The widget draws from State(field), PowerOnBox(i) and FocusedPowerOnBox(), looks up message
/// numbers in the language file, and forwards choices, clicks and keys to the commands below.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "channels/channel_write.h"
#include "features/feature_lists.h"
#include "features/field_schema.h"

namespace veloran::features {

inline constexpr int kOptHelpTopic = 3200;
inline constexpr int kPowerOnBoxes = 12;

/// What a control shows. For a check box, entries is empty and checked holds its state.
struct ControlState {
    std::vector<ShownText> Entries;
    int Selected = -1;  ///< -1 none
    bool Checked = false;
    bool Enabled = true;
    bool Visible = true;
    /// What locks or hides the control while it is so: a field's data model name, "CurModel"
    /// (the model rules), "ChList" (no memory channel) or "RadioFreList" (no FM memory in use).
    std::string_view DependsOn;
};

/// Opening for a window (Screen: the opening's store-backs go into the image and ReshowByCh is
/// registered) or for looking and single changes (Inspect: the opening is worked out on a copy of
/// the image, so the document is untouched until a command stores a field; no registration).
enum class OpenMode { Screen, Inspect };

class OptionsPresenter {
  public:
    /// Opens the screen on ctx's image for model curModel ("ZT515" or "ZT515G").
    OptionsPresenter(channels::ChannelContext& ctx, std::string curModel,
                     OpenMode mode = OpenMode::Screen);
    /// Closing: the CheckFeatureRefs hook is removed.
    ~OptionsPresenter();
    OptionsPresenter(const OptionsPresenter&) = delete;
    OptionsPresenter& operator=(const OptionsPresenter&) = delete;

    // ---- state to draw -----------------------------------------------------------------------
    const ControlState& State(OptField field) const;
    /// Power-on text box i (0..11): one character or empty.
    const std::string& PowerOnBox(int box) const;
    /// The box that has the focus after a typed character moved it on: 0..11, 12 for the control
    /// after the boxes, -1 none.
    int FocusedPowerOnBox() const { return m_powerOnFocus; }

    // ---- commands from the widget --------------------------------------------------------------
    /// A list entry chosen: stored at once with its dependencies. Ignored for a locked or hidden
    /// list and a position outside it.
    void ChooseEntry(OptField field, int position);
    /// A check box clicked: stored at once. Ignored while it is locked or hidden.
    void ClickCheck(OptField field, bool checked);
    /// A key typed into power-on box `box`: an accepted character fills the box, is stored and
    /// moves the focus on; Backspace empties the box; Enter moves the focus on.
    KeyAction PowerOnKey(int box, char32_t key);
    /// A box's text set as a whole: its first accepted character (or nothing) is stored.
    void SetPowerOnBox(int box, std::string_view text);
    /// Stores the value of one control (id 0..28 Combo1(id), 29..36 Check1(id - 29), 40 the
    /// power-on text, 46 and 47 Combo1 29 and 30). Ids without a field change nothing.
    void SaveOptFeat(int id);
    /// Rebuilds the priority channel, current channel and current FM memory lists, re-selects the
    /// stored references (falling back to entry 0, stored back) and locks or unlocks the work
    /// mode lists.
    void ReshowByCh();
    /// The image was replaced (undo, redo): every control is shown again from it for model
    /// curModel, worked out as an Inspect opening is, so the image is left exactly as it is (a
    /// value no entry offers shows entry 0 but stays stored). The hook stays registered.
    void Reload(std::string curModel);

  private:
    ControlState& Mutable(OptField field);
    std::int16_t& Value(OptField field);
    void Open();
    /// Open with its store-backs going to a copy of the image.
    void OpenOnCopy();
    void BuildReferenceLists();
    void ApplyModelRules();
    void ShowField(const OptFieldDef& def);
    void SelectAndStore(OptField field, int position);
    /// Stores a field's control state by its value rule, with the dependencies it drives.
    void Store(OptField field);
    void AfterStore(OptField field);
    void ApplyChannelRules();
    void UpdateWorkModeLock();
    void StorePowerOnText();

    channels::ChannelContext& m_ctx;
    std::string m_curModel;
    OpenMode m_mode;
    model::RadioData* m_data;  ///< the image stores go to (a copy while an Inspect opening runs)
    std::array<ControlState, kOptFieldCount> m_states{};
    std::array<std::string, kPowerOnBoxes> m_powerOn{};
    int m_powerOnFocus = -1;
};

}  // namespace veloran::features
