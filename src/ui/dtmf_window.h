#pragma once
/// The DTMF screen (FrmDTMF): the settings and code memories of the Dtmf record, stored at once.
///
/// The widget draws features::DtmfPresenter and forwards input to it. Three pages: encoding (the
/// digit timing lists, the D key, the side tone and the PTT ID codes), decoding (signalling, call
/// alert, separator and group codes, the auto reset timer, the stun and kill codes) and the 16
/// auto-dial memories in two columns of eight. Every list and box has its label; the hidden
/// AutoAnswer list is built but never shown.
///
/// The code boxes edit themselves and hand every change to the presenter, which filters and
/// stores it (a-d become A-D). Clipboard keys, characters above 127, the middle-button paste,
/// drops and the context menu are refused. Enter in a list, check box, code box or on the page bar
/// moves the focus to the next control of the page.

#include <QWidget>
#include <array>
#include <memory>
#include <vector>

#include "features/dtmf_presenter.h"
#include "ui/editor_screen.h"

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace veloran::ui {

class MainWindow;

class DtmfWindow : public QWidget, public EditorScreen {
    Q_OBJECT
  public:
    /// Opens the screen on ctx (which must outlive it): the stored selections are normalised and
    /// the channels' ID code length follows DtmfSignal. The object name is "FrmDTMF"; a
    /// control is named by its kind and its field ("ComboDtmfRate", "CheckDtmfSideTone",
    /// "TextPttIdBot"), the pages "Page0" to "Page2" in "TabPages".
    explicit DtmfWindow(channels::ChannelContext& ctx, QWidget* parent = nullptr);
    ~DtmfWindow() override;

    const features::DtmfPresenter& Presenter() const { return *m_dtmf; }
    int HelpTopic() const override { return features::kDtmfHelpTopic; }
    /// Re-reads every caption and list text from the language file.
    void ApplyTexts() override;
    /// After the image was replaced (undo, redo): the presenter shows it again and every control
    /// is redrawn. Nothing is stored; the focus and the page stay.
    void Reload() override;

    // For tests and the render tool.
    QTabWidget* Pages() const { return m_pages; }
    /// The list of a setting (nullptr for the check box).
    QComboBox* List(features::DtmfField field) const;
    QCheckBox* SideTone() const { return m_sideTone; }
    /// Code box 0..19: PttIdBot, PttIdEot, StunCode, KillCode, memories 1..16.
    QLineEdit* CodeBox(int box) const { return m_codes[static_cast<std::size_t>(box)]; }
    QPushButton* HelpButton() const { return m_helpButton; }
    QPushButton* CloseButton() const { return m_closeButton; }

  signals:
    /// CommandHelp: open help topic 3400.
    void HelpRequested(int topic);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    /// Draws the presenter's state into every control (no signals, no stores).
    void Sync();
    bool CodeKey(int box, QKeyEvent* key);
    void OnCodeEdited(int box, const QString& text);
    /// The controls Enter walks through: the page bar, the shown page's controls, Help, Close.
    std::vector<QWidget*> FocusChain() const;
    void FocusNextAfter(QWidget* control);
    int CodeBoxOf(const QObject* object) const;

    std::unique_ptr<features::DtmfPresenter> m_dtmf;
    QTabWidget* m_pages = nullptr;
    std::array<QComboBox*, features::kDtmfFieldCount> m_lists{};  ///< nullptr for the check box
    QCheckBox* m_sideTone = nullptr;
    std::array<QLineEdit*, features::kDtmfCodeBoxes> m_codes{};
    /// Each page's controls in focus order.
    std::array<std::vector<QWidget*>, 3> m_pageControls;
    std::vector<QLabel*> m_labels;  ///< captioned by property "textId" or the literal "text"
    QPushButton* m_helpButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    int m_busy = 0;
};

/// Edit › DTMF and the tree node "N4": opens the screen in the main window, or brings the open
/// one to the front. Help goes to the main window's help viewer.
DtmfWindow* ShowDtmfWindow(MainWindow& window, channels::ChannelContext& ctx);

}  // namespace veloran::ui
