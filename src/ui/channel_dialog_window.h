#pragma once
/// The channel dialog (FrmCHInfoEdit): every editable field of one channel, stored at once.
///
/// The widget draws channels::ChannelDialogPresenter and forwards input to it. It follows the
/// grid (the presenter is told when the grid enters a row) and redraws whenever a channel changes.
/// Text boxes edit themselves and hand every change to the presenter, which filters it; the name
/// boxes hand each key to the presenter, which moves the focus on after an accepted character.
/// Clipboard keys, characters above 127, the middle-button paste, drops and the context menu of
/// the text boxes are refused. Leaving a field stores it, except when the focus only leaves with
/// the whole window (another program, a message box), which is not an edit.
///
/// Layout (left to the implementer): the channel selector on top; the frequencies, the name boxes
/// and the ID code on the left, the ten lists in two columns, the seven check boxes below, and the
/// Help and Close buttons at the bottom. Each list keeps the width of its longest entry, so the
/// dialog does not change its layout from channel to channel.

#include <QWidget>
#include <array>
#include <memory>

#include "channels/dialog_presenter.h"
#include "ui/editor_screen.h"

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace veloran::ui {

class ChannelDialogWindow : public QWidget, public EditorScreen {
    Q_OBJECT
  public:
    /// Opens the dialog on ctx (which must outlive it), showing the channel of the shared edit
    /// row. The object name is the screen name "FrmCHInfoEdit".
    explicit ChannelDialogWindow(channels::ChannelContext& ctx, QWidget* parent = nullptr);
    /// Closing: fields typed into since their last store are stored (through the presenter).
    ~ChannelDialogWindow() override;

    const channels::ChannelDialogPresenter& Presenter() const { return *m_dialog; }
    /// Stores the field that has the input focus, as when the user leaves it.
    void CommitEdit() override;
    /// Re-reads every caption and list text from the language file.
    int HelpTopic() const override { return channels::kDialogHelpTopic; }
    void ApplyTexts() override;

    // For tests and the render tool.
    QComboBox* Selector() const { return m_selector; }
    QLineEdit* RxEdit() const { return m_rx; }
    QLineEdit* TxEdit() const { return m_tx; }
    QLabel* TxLabel() const { return m_txLabel; }
    QLineEdit* NameBox(int box) const { return m_names[static_cast<std::size_t>(box)]; }
    QComboBox* List(channels::DialogList list) const {
        return m_lists[static_cast<std::size_t>(list)];
    }
    QCheckBox* Check(channels::DialogCheck check) const {
        return m_checks[static_cast<std::size_t>(check)];
    }
    QLineEdit* IdCodeEdit() const { return m_idCode; }

  signals:
    /// CommandHelp: open help topic 3100.
    void HelpRequested(int topic);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    class Adapter;
    friend class Adapter;

    /// Draws the presenter's state into every control (no signals, no stores).
    void Sync();
    void SyncText(QLineEdit* edit, const channels::DialogText& state);
    void SyncList(QComboBox* box, std::vector<channels::ShownText>& shown,
                  const channels::DialogListState& state);
    /// Every list is at least as wide as its longest entry in the language in force, whatever
    /// channel it shows (an empty channel's lists hold a single blank entry).
    void FitLists();
    /// Leaves the control (stores it) as the presenter's rules say.
    void Leave(QObject* control);
    bool TextKey(QObject* watched, QKeyEvent* key);
    bool NameKey(int box, QKeyEvent* key);
    void OnTextEdited(QLineEdit* edit, const QString& text);
    void FocusNextAfter(QWidget* control);
    int NameBoxOf(QObject* object) const;
    int ListOf(QObject* object) const;

    std::unique_ptr<channels::ChannelDialogPresenter> m_dialog;
    std::unique_ptr<Adapter> m_adapter;
    QComboBox* m_selector = nullptr;
    QLineEdit* m_rx = nullptr;
    QLineEdit* m_tx = nullptr;
    QLabel* m_txLabel = nullptr;
    std::array<QLineEdit*, channels::kDialogNameBoxes> m_names{};
    std::array<QComboBox*, channels::kDialogListCount> m_lists{};
    std::array<std::vector<channels::ShownText>, channels::kDialogListCount> m_listShown;
    std::array<QCheckBox*, channels::kDialogCheckCount> m_checks{};
    QLineEdit* m_idCode = nullptr;
    std::vector<QLabel*> m_labels;  ///< captioned by their message number (property "textId")
    QPushButton* m_helpButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    std::vector<QWidget*> m_focusOrder;
    int m_busy = 0;
};

}  // namespace veloran::ui
