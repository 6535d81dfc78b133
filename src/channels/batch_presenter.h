#pragma once
/// The batch setting dialog (FrmCHBatch) without its widget: the two pages, the 21 item check
/// boxes with their file, the input boxes with their filters and normalisation, the lists, and
/// Apply. The widget forwards input and redraws from the state.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "channels/batch.h"
#include "channels/batch_fields.h"
#include "channels/channel_lists.h"
#include "channels/key_filter.h"

namespace veloran::channels {

/// The most characters box takes; the start ID's limit depends on data's DTMF setting.
int BatchBoxMaxLength(BatchBox box, const model::RadioData& data);
/// The characters box takes (names upper-cased).
KeyClass BatchBoxKeyClass(BatchBox box);
/// True when box would take text as typed: every character passes its filter and the text fits
/// its maximum length (letters of the name box count although they are upper-cased).
bool BatchBoxTakes(BatchBox box, std::string_view text, const model::RadioData& data);

/// The text of a message number in the current language.
using BatchMessageText = std::function<std::string(int messageId)>;

class BatchPresenter {
  public:
    /// Opens the dialog on the settings page with fresh inputs. flags are the program's item
    /// flags (read at start-up) and are changed in place; every change rewrites batchFile (when
    /// not empty), write failures ignored.
    BatchPresenter(ChannelContext& ctx, BatchFlags& flags, std::filesystem::path batchFile);

    // ---- pages and items ---------------------------------------------------------------------
    bool SelectionPage() const { return m_selectionPage; }
    /// Caption of the page button: 26005 on the settings page, 26006 on the selection page.
    int PageButtonId() const;
    void TogglePage() { m_selectionPage = !m_selectionPage; }
    /// Name of item i: message 26010 + i.
    static ShownText ItemName(int item) { return ShownText::Message(kMsgBatchItemFirst + item); }
    /// True when item i takes part (its editor is shown on the settings page).
    bool ItemSelected(int item) const;
    void SetItem(int item, bool selected);
    void SelectAll();
    void SelectNone();

    // ---- inputs ------------------------------------------------------------------------------
    BatchInputs& Inputs() { return m_inputs; }
    const BatchInputs& Inputs() const { return m_inputs; }
    const std::string& BoxText(BatchBox box) const;
    int BoxMaxLength(BatchBox box) const;
    /// A key typed into a box (filtered); Enter normalises the box (the widget moves on).
    bool BoxKey(BatchBox box, char32_t key);
    /// True when the box would take text as typed: every character passes its filter and the
    /// text fits its maximum length (letters of the name box count although they are upper-cased).
    bool BoxTakes(BatchBox box, std::string_view text) const;
    /// The box's whole text changed (filtered, then the on-change rules of range and step boxes).
    void SetBoxText(BatchBox box, const std::string& text);
    /// The box lost the focus (or Enter): its text is normalised.
    void NormalizeBox(BatchBox box);
    /// The position a mode or direction list shows, and the choice of an entry there.
    int ChoiceIndex(BatchChoice choice) const;
    void SetChoice(BatchChoice choice, int index);
    /// The check boxes inside the tone groups.
    bool OptionChecked(BatchOption option) const;
    void SetOption(BatchOption option, bool checked);
    /// The value check box of item 14..20.
    bool ValueChecked(int item) const;
    void SetValueChecked(int item, bool checked);

    /// Entries of the list of item 2, 3 (tones, entry 0 message 15030) or 6 to 13, from the
    /// item's row (BatchItemFields); none for the other items.
    std::vector<ShownText> ListEntries(int item) const;
    /// The position the list of item 2, 3 or 6..13 shows: the start tone, or the entry whose
    /// value is the item's value (the first entry when none is).
    int ListPositionShown(int item) const;
    /// The value item 6..13 stores for list position p (item 12: the memory number).
    std::int16_t ListValue(int item, int position) const;
    /// Chooses entry p of the list of item 6..13, or the start tone (entry p = ToneCode) of
    /// item 2 or 3. A position the list does not hold is ignored.
    void ChooseListEntry(int item, int position);
    /// The entries of ListEntries(item) as shown, message entries through messageText.
    std::vector<std::string> ListTexts(int item, const BatchMessageText& messageText) const;
    /// Position of the entry of item item's list (2, 3, 6..13) whose shown text is text; the tone
    /// lists also take a tone as the tone conversion reads it ("D023N", "88.50"). -1 when the
    /// list offers no such entry.
    int ListPosition(int item, std::string_view text, const BatchMessageText& messageText) const;

    // ---- what Apply will do ------------------------------------------------------------------
    /// What Apply will change with the items ticked and the inputs as they stand, in the language
    /// of messageText, one sentence a line:
    /// - "Apply will change: <items> of channels <from>-<to>" (27870), the items being the ticked
    ///   items' names in item order joined by 27877 ("channel <n>" when the range is one channel);
    /// - nothing ticked: "Apply will change nothing: no item is ticked." (27871);
    /// - items ticked, but Receive Frequency (the only item that creates channels) is not and no
    ///   channel exists in the range: 27872, which says so. The range boxes are never empty (a
    ///   cleared box reads "1"), so this is the only empty range there is;
    /// - the box that clears the channels outside the range adds 27873 as a second line, or is
    ///   the whole text (27874) when nothing else would change.
    std::string ApplySummary(const BatchMessageText& messageText) const;
    /// The names item 4 writes into the first and the last channel of the range, one line each
    /// ("Channel 1: CH01", message 27879; one line when the range is one channel); an empty name
    /// shows as 27880. Worked out from the inputs as Apply will normalise them.
    std::string NamePreview(const BatchMessageText& messageText) const;

    /// Runs the batch (the dialog stays open).
    BatchResult Apply(const BatchRandom& random = {});

  private:
    std::string& MutableBox(BatchBox box);
    void WriteFlags();

    ChannelContext& m_ctx;
    BatchFlags& m_flags;
    std::filesystem::path m_file;
    BatchInputs m_inputs;
    bool m_selectionPage = false;
};

}  // namespace veloran::channels
