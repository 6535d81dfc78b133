#pragma once
/// The optional features screen (FrmOptFeatures): the radio-wide settings of the OptFeature
/// block, every choice stored at once.
///
/// The widget draws features::OptionsPresenter (opened in screen mode, so while the window is open
/// the presenter's ReshowByCh is the channel context's openFeatureScreen hook) and forwards every
/// choice and key to it. The offered lists sit in a grid of four columns, each under its label,
/// the power-on text and the offered check boxes below them, Help and Close at the bottom. The
/// fields that are not offered keep hidden controls, drawn and stored like the others but never
/// shown. Enter in a list, check box or text box moves the focus to the next control; a character
/// accepted in a power-on text box moves it on by itself.
///
/// Controls are named after the fields they store: "Combo<Field>" for a list, "Check<Field>" for a
/// check box (such as ComboFreStep, CheckWireClone) and "TextPowerOnText<n>" (n 0..11) for the
/// power-on text boxes.

#include <QWidget>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "features/options_presenter.h"
#include "ui/editor_screen.h"

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace veloran::ui {

class MainWindow;

class OptionsWindow : public QWidget, public EditorScreen {
    Q_OBJECT
  public:
    /// Opens the screen on ctx (which must outlive the window) for model curModel ("ZT515" or
    /// "ZT515G"). The object name is the screen name "FrmOptFeatures".
    OptionsWindow(channels::ChannelContext& ctx, std::string curModel, QWidget* parent = nullptr);
    ~OptionsWindow() override;

    const features::OptionsPresenter& Presenter() const { return *m_presenter; }
    int HelpTopic() const override { return features::kOptHelpTopic; }
    /// Re-reads the caption, the labels and every list text from the language file.
    void ApplyTexts() override;
    /// Redraws every control from the presenter (after ReshowByCh, for instance).
    void Sync();
    /// After the image was replaced (undo, redo): the presenter shows it again for model curModel
    /// and every control is redrawn. Nothing is stored; the focus stays where it is.
    void Reload(std::string curModel);
    /// Reload for the model of the image's ModelInfo.
    void Reload() override;

    // For tests and the render tool.
    QComboBox* List(features::OptField field) const;
    QCheckBox* Check(features::OptField field) const;
    QLabel* Label(features::OptField field) const;
    QLineEdit* PowerOnBox(int box) const { return m_powerOn[static_cast<std::size_t>(box)]; }
    QPushButton* HelpButton() const { return m_helpButton; }
    QPushButton* CloseButton() const { return m_closeButton; }

  signals:
    /// CommandHelp: open help topic 3200.
    void HelpRequested(int topic);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void SyncList(features::OptField field);
    bool PowerOnKey(int box, QKeyEvent* key);
    void FocusNextAfter(QWidget* control);
    int PowerOnBoxOf(QObject* object) const;

    channels::ChannelContext& m_ctx;
    std::unique_ptr<features::OptionsPresenter> m_presenter;
    std::array<QWidget*, features::kOptFieldCount> m_controls{};
    std::array<QLabel*, features::kOptFieldCount> m_labels{};
    std::array<std::vector<channels::ShownText>, features::kOptFieldCount> m_shown;
    std::array<QLineEdit*, features::kPowerOnBoxes> m_powerOn{};
    QPushButton* m_helpButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    std::vector<QWidget*> m_focusOrder;
    int m_busy = 0;
};

/// Opens the screen as a child window of the main window, or brings the open one to the front.
/// Its Help button opens the window's help at the screen's topic.
OptionsWindow* ShowOptionsWindow(MainWindow& window, channels::ChannelContext& ctx,
                                 const std::string& curModel);

}  // namespace veloran::ui
