#pragma once
/// The channel dialog (FrmCHInfoEdit) without its widget: every editable field of one channel,
/// stored at once through SetChannelValue and re-read after each store.
///
/// It follows the grid (whenever the grid enters a cell the dialog shows that row's channel) and
/// can pick a channel with its own selector. The widget forwards input to the commands and
/// redraws from the state; texts are message numbers or computed texts (ShownText).

#include <array>
#include <string>
#include <vector>

#include "channels/channel_lists.h"
#include "channels/channel_write.h"
#include "channels/key_filter.h"
#include "codec/message_ids.h"

namespace veloran::channels {

inline constexpr int kDialogHelpTopic = 3100;
inline constexpr int kDialogNameBoxes = 5;
inline constexpr int kDialogFreMaxLength = 9;

/// The dialog's choice lists (labels 15005.. in this order: decode, encode, power, optional
/// signalling, PTT ID, spacing, busy lock, reverse/talk-around, auto-dial, signalling relation).
enum class DialogList {
    Decode,
    Encode,
    Power,
    OptSignal,
    PttId,
    Spacing,
    BusyLock,
    RevTalkAround,
    AutoDial,
    SignalRelation
};
inline constexpr int kDialogListCount = 10;

/// Check boxes 0..6 (labels 15014..15020).
enum class DialogCheck {
    ScanSkip,
    VoiceEncrypt,
    TxInhibit,
    TalkAround,
    Reverse,
    Whisper,
    Compander
};
inline constexpr int kDialogCheckCount = 7;

/// The label message of each list, in DialogList order (the screen and the printed report).
inline constexpr std::array<int, kDialogListCount> kDialogListLabels{msg::DialogCtcssDcsDecode,
                                                                     msg::DialogCtcssDcsEncode,
                                                                     msg::DialogTxPower,
                                                                     msg::DialogOptionalSignaling,
                                                                     msg::DialogPttId,
                                                                     msg::DialogChannelSpacing,
                                                                     msg::DialogBusyChannelLockout,
                                                                     msg::DialogReverseTalkAround,
                                                                     msg::DialogAutoDialMemory,
                                                                     msg::DialogSignalingLogic};
/// The caption message of each check box, in DialogCheck order.
inline constexpr std::array<int, kDialogCheckCount> kDialogCheckCaptions{
    msg::DialogScanSkip, msg::DialogVoiceScrambler, msg::DialogTxInhibit, msg::DialogTalkAround,
    msg::DialogReverse,  msg::DialogWhisper,        msg::DialogCompander};

/// The dialog's fields that are neither lists nor check boxes.
enum class DialogField { Channel, RxFre, TxFre, Name, IdCode };
inline constexpr int kDialogFieldCount = 5;
/// The label message of each, in DialogField order; the transmit field's label follows the
/// habits (ChannelDialogPresenter::TxLabelId) and is 0 here.
inline constexpr std::array<int, kDialogFieldCount> kDialogFieldLabels{
    msg::DialogChannel, msg::DialogRxFrequency, 0, msg::DialogChannelName, msg::DialogIdCode};
/// Every caption of the dialog, as the printed report heads its channel table: the channel, the
/// receive and transmit frequencies (txLabelId), the name, the lists, the check boxes, the ID code.
std::vector<int> DialogHeadings(int txLabelId);

struct DialogText {
    std::string Text;
    bool Enabled = false;
    int MaxLength = 0;
};
struct DialogListState {
    std::vector<ShownText> Entries;
    int Selected = 0;  ///< -1 none
    bool Enabled = false;
};
struct DialogCheckState {
    bool Checked = false;
    bool Enabled = false;
};

class ChannelDialogPresenter final : public ChannelView {
  public:
    /// Opens the dialog: registers with ctx and shows the channel of ctx.editRow.
    explicit ChannelDialogPresenter(ChannelContext& ctx);
    /// Closing: the text fields typed into since their last store are stored.
    ~ChannelDialogPresenter() override;
    ChannelDialogPresenter(const ChannelDialogPresenter&) = delete;
    ChannelDialogPresenter& operator=(const ChannelDialogPresenter&) = delete;

    // ---- state to draw -----------------------------------------------------------------------
    int Channel() const { return m_channel; }
    /// Selector entries "1".."128", "VFO"; position p is channel p + 1.
    const std::vector<ShownText>& SelectorEntries() const;
    int SelectorPosition() const { return m_channel - 1; }
    const DialogText& Rx() const { return m_rx; }
    const DialogText& Tx() const { return m_tx; }
    /// Label of the transmit field: 15100 while UseOffset is on, else 15003.
    int TxLabelId() const { return m_txLabel; }
    const DialogText& NameBox(int box) const;
    /// The name box that has the focus after a typed character moved it on (-1: none).
    int FocusedNameBox() const { return m_nameFocus; }
    const DialogListState& List(DialogList list) const;
    /// Every entry a list can offer for any channel (the auto-dial list all 16 code memories), so
    /// that a widget can size the list for its longest entry whatever it shows now.
    static std::vector<ShownText> AllEntries(DialogList list);
    const DialogCheckState& Check(DialogCheck check) const;
    const DialogText& IdCode() const { return m_idCode; }
    /// Cleared while the controls are filled from a channel; list and check changes are stored
    /// only while it is set.
    bool WandToSave() const { return m_wandToSave; }

    // ---- commands from the widget --------------------------------------------------------------
    /// Shows a channel: with isGridChange the grid's edit row, else the selector's channel, which
    /// becomes the shared edit row.
    void SetGridEditData(bool isGridChange);
    /// The selector picked position p (channel p + 1).
    void SelectChannel(int position);

    bool RxKey(char32_t key);  ///< a typed key; Enter stores (the widget moves the focus)
    void SetRxText(const std::string& text);
    void LeaveRx();

    /// The transmit field got the focus: when empty it receives the receive field's text.
    void FocusTx();
    bool TxKey(char32_t key);
    void SetTxText(const std::string& text);
    void LeaveTx();

    /// A key typed into name box `box`: a valid character fills the box and the focus moves on to
    /// the next box. Returns true when accepted.
    bool NameKey(int box, char32_t key);
    void SetNameBox(int box, const std::string& text);
    /// A name box lost the focus: the name is built from the five boxes and stored.
    void LeaveName();

    bool IdCodeKey(char32_t key);
    void SetIdCodeText(const std::string& text);
    /// Stores the box (fewer than 3 digits store "000"), once it has been typed into since shown.
    void LeaveIdCode();

    /// A list entry chosen: stored at once (while WandToSave).
    void ChooseEntry(DialogList list, int position);
    /// A list lost the focus: its value is stored; after the decode or optional-signalling list
    /// the busy-lock list is rebuilt, offering its third entry by the same relevant tone as when a
    /// channel is shown (the encode tone while Reverse is set).
    void LeaveList(DialogList list);
    void ClickCheck(DialogCheck check, bool checked);

    /// The UseOffset habit changed: the transmit field switches between frequency and shift.
    void ReShowEditTxFre(bool rOffSet);

    // ---- ChannelView ---------------------------------------------------------------------------
    void ChannelRowChanged(int row) override;
    void ChannelsChanged() override { Show(); }
    void UseOffsetChanged(bool useOffset) override { ReShowEditTxFre(useOffset); }
    void EditRowChanged(int row, bool fromGrid) override;
    /// Rebuilds the auto-dial list from the memories in use and re-selects the value selected
    /// before, or entry 0 when that memory is no longer in use. Only the display changes: the
    /// channel keeps its stored AutoDialMem, as it does while the dialog is closed.
    void AutoDialMemoriesChanged() override;
    /// Shows the channel of the dialog's row again as it now stands in the replaced image, without
    /// the store-backs of showing (the busy lock is shown normalised but stays as stored); text
    /// fields typed into since their last store are dropped.
    void ImageReplaced() override { Show(false); }

  private:
    /// Fills every field from the channel. With storeBack the channel's busy lock is normalised
    /// in the image (NormalizeBusyLock, an unoffered value stored as 0); without it only the
    /// fields show the normalised value.
    void Show(bool storeBack = true);
    void ShowMissing();
    void BuildBusyLockList(const model::ChInfo& ch);
    void StoreNumber(int item, int value);
    void StoreText(int item, const std::string& text);
    DialogListState& MutableList(DialogList list);
    const model::ChInfo* CurrentChannel() const;

    ChannelContext& m_ctx;
    int m_channel = 1;
    bool m_wandToSave = true;
    bool m_showing = false;
    DialogText m_rx;
    DialogText m_tx;
    int m_txLabel = msg::DialogTxFrequency;
    std::array<DialogText, kDialogNameBoxes> m_name{};
    int m_nameFocus = -1;
    std::array<DialogListState, kDialogListCount> m_lists{};
    std::vector<std::int16_t> m_autoDialValues;
    std::array<DialogCheckState, kDialogCheckCount> m_checks{};
    DialogText m_idCode;
    bool m_rxTyped = false;
    bool m_txTyped = false;
    bool m_nameTyped = false;
    bool m_idTyped = false;
};

}  // namespace veloran::channels
