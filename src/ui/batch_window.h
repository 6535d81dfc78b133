#pragma once
/// The batch channel setting dialog (FrmCHBatch): chosen channel fields written into every
/// channel of a range at once. Modal over the main window; Apply runs the batch and leaves the
/// dialog open, Close (or Escape) closes it.
///
/// The widget draws channels::BatchPresenter and forwards every key, click and choice to it. Two
/// pages share the dialog, switched by the page button (caption 26005 / 26006):
/// - the settings page: the range (all channels, or from .. to, and the box that clears the
///   channels outside the range), then one editor per ticked item: receive frequency, transmit
///   frequency, decode and encode tones, name and own ID code in group boxes, the option lists of
///   items 6 to 13 and the check boxes of items 14 to 20. An editor that is not ticked is hidden
///   and keeps its place, so the dialog does not change its size.
/// - the item page: the 21 item check boxes with Select All and Select None. Each tick shows or
///   hides its editor at once and rewrites "BatchFun.ini".
///
/// The text boxes take only what the presenter's key filter lets through (clipboard keys,
/// characters above 127, the middle-button paste, drops and the context menu are refused). Enter
/// normalises a box and moves the focus to the next control; so does Enter in a list, check box
/// or option button. A box is normalised as well when it loses the focus.
///
/// Under the pages a line says what Apply will change with the items and inputs as they stand
/// ("LabelApplySummary", BatchPresenter::ApplySummary), and the name editor shows the names of the
/// range's first and last channels ("LabelNamePreview", BatchPresenter::NamePreview); both follow
/// every tick, choice and key at once, on either page.
///
/// Controls are named for tests: "OptionAllChannels", "OptionRange", "Text<Box>" (TextRangeFrom,
/// TextRxStart, ...), "CheckDeleteOutside", "FrameItem<i>" (the editor of item i), "ComboItem<i>"
/// (the lists of items 2, 3 and 6 to 13), "CheckValue<i>" (items 14 to 20), "Combo<Choice>" (the
/// mode and direction lists), "CheckDecodeRandom", "CheckEncodeRandom", "CheckEncodeSame",
/// "CheckItem<i>" (item page), "CommandSelectAll", "CommandSelectNone", "CommandPage",
/// "CommandApply", "CommandClose".

#include <QDialog>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "channels/batch_presenter.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace veloran::ui {

/// The mode and direction lists of the settings page.
enum class BatchChoice {
    RxDirection,
    TxMode,
    ShiftSign,
    TxDirection,
    DecodeDirection,
    EncodeDirection,
    NameMode,
    NameDirection,
    IdDirection,
};
inline constexpr int kBatchChoiceCount = 9;
/// Number of channels::BatchBox values.
inline constexpr int kBatchBoxCount = 14;

class BatchWindow : public QDialog {
    Q_OBJECT
  public:
    /// Opens on the settings page with fresh inputs. ctx (the document's channels) and flags (the
    /// program's item flags, changed in place) must outlive the dialog; every change of a flag
    /// rewrites batchFile (when not empty). random draws the random tones; unset: a generator
    /// seeded from the clock at each Apply.
    BatchWindow(channels::ChannelContext& ctx, channels::BatchFlags& flags,
                std::filesystem::path batchFile, QWidget* parent = nullptr,
                channels::BatchRandom random = {});
    ~BatchWindow() override;

    const channels::BatchPresenter& Presenter() const { return *m_presenter; }
    /// The random source of later Applies (tests give a seeded one).
    void SetRandom(channels::BatchRandom random) { m_random = std::move(random); }
    /// Re-reads every caption and list text from the language file.
    void ApplyTexts();
    /// Runs the batch, as the Apply button does.
    void Apply();

    // For tests and the render tool.
    QStackedWidget* Pages() const { return m_pages; }
    QLineEdit* Box(channels::BatchBox box) const;
    QComboBox* Choice(BatchChoice choice) const;
    /// The list of item 2, 3 or 6..13; nullptr for other items.
    QComboBox* List(int item) const;
    /// The value check box of item 14..20; nullptr for other items.
    QCheckBox* ValueCheck(int item) const;
    /// The editor of item i on the settings page (its group box, list or check box).
    QWidget* Editor(int item) const { return m_editors[static_cast<std::size_t>(item)]; }
    /// The check box of item i on the item page.
    QCheckBox* ItemCheck(int item) const { return m_itemChecks[static_cast<std::size_t>(item)]; }
    QRadioButton* AllChannels() const { return m_allChannels; }
    QRadioButton* RangeChoice() const { return m_range; }
    QCheckBox* DeleteOutside() const { return m_deleteOutside; }
    QCheckBox* DecodeRandom() const { return m_decodeRandom; }
    QCheckBox* EncodeRandom() const { return m_encodeRandom; }
    QCheckBox* EncodeSame() const { return m_encodeSame; }
    QPushButton* PageButton() const { return m_pageButton; }
    QPushButton* SelectAllButton() const { return m_selectAll; }
    QPushButton* SelectNoneButton() const { return m_selectNone; }
    QPushButton* ApplyButton() const { return m_applyButton; }
    QPushButton* CloseButton() const { return m_closeButton; }
    QLabel* Summary() const { return m_summary; }
    QLabel* NamePreview() const { return m_namePreview; }

  signals:
    /// An Apply ran (whether or not it changed a channel).
    void Applied();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* BuildSettingsPage();
    QWidget* BuildItemPage();
    QLineEdit* MakeBox(channels::BatchBox box, QWidget* parent);
    QComboBox* MakeChoice(BatchChoice choice, QWidget* parent);
    QComboBox* MakeList(int item, QWidget* parent);
    QLabel* MakeLabel(int textId, QWidget* parent);
    QCheckBox* MakeCheck(int textId, const QString& name, QWidget* parent);
    /// Draws the presenter's state into every control (no signals, no stores).
    void Sync();
    /// Redraws the summary line and the name preview from the presenter.
    void SyncPreview();
    int ChoiceIndex(BatchChoice choice) const;
    void SetChoice(BatchChoice choice, int index);
    void SetRandomFlag(QCheckBox* box, bool checked);
    int BoxOf(const QObject* object) const;
    bool BoxKey(channels::BatchBox box, QKeyEvent* key);
    void OnBoxEdited(channels::BatchBox box, const QString& text);
    void NormalizeBox(channels::BatchBox box);
    /// The controls Enter and Tab walk through on the page shown.
    std::vector<QWidget*> FocusChain() const;
    void FocusNextAfter(QWidget* control);
    void TogglePage();

    std::unique_ptr<channels::BatchPresenter> m_presenter;
    channels::BatchRandom m_random;
    QStackedWidget* m_pages = nullptr;
    std::array<QLineEdit*, kBatchBoxCount> m_boxes{};
    std::array<QComboBox*, kBatchChoiceCount> m_choices{};
    std::array<QComboBox*, channels::kBatchItemCount> m_lists{};
    std::array<std::vector<channels::ShownText>, channels::kBatchItemCount> m_listShown;
    std::array<QCheckBox*, channels::kBatchItemCount> m_valueChecks{};
    std::array<QWidget*, channels::kBatchItemCount> m_editors{};
    std::array<QCheckBox*, channels::kBatchItemCount> m_itemChecks{};
    QRadioButton* m_allChannels = nullptr;
    QRadioButton* m_range = nullptr;
    QCheckBox* m_deleteOutside = nullptr;
    QCheckBox* m_decodeRandom = nullptr;
    QCheckBox* m_encodeRandom = nullptr;
    QCheckBox* m_encodeSame = nullptr;
    QLabel* m_hint = nullptr;
    QLabel* m_summary = nullptr;
    QLabel* m_namePreview = nullptr;
    QPushButton* m_pageButton = nullptr;
    QPushButton* m_selectAll = nullptr;
    QPushButton* m_selectNone = nullptr;
    QPushButton* m_applyButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    /// Controls captioned from the language file by their property "textId".
    std::vector<QWidget*> m_captioned;
    std::vector<QWidget*> m_settingsOrder;
    std::vector<QWidget*> m_itemOrder;
    int m_busy = 0;
};

/// Channel Edit › Batch: runs the dialog modally over parent on the document's channels.
/// applied is called after every Apply.
void RunBatchWindow(QWidget* parent, channels::ChannelContext& ctx, channels::BatchFlags& flags,
                    const std::filesystem::path& batchFile,
                    const std::function<void()>& applied = {});

}  // namespace veloran::ui
