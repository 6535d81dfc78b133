#pragma once
/// The embedded message screen (FrmEmbMsg): four centred lines of at most 16 characters, each
/// stored at every change.
///
/// The widget draws features::MessagePresenter and hands each change of a box to it. Clipboard
/// keys, characters above 127, the middle-button paste, drops and the context menu of the boxes
/// are refused; Enter moves the focus to the next control. The boxes are "TextMessageLine<n>" (n
/// 0..3).

#include <QWidget>
#include <array>
#include <memory>
#include <vector>

#include "features/message_presenter.h"
#include "ui/editor_screen.h"

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace veloran::ui {

class MainWindow;

class MessageWindow : public QWidget, public EditorScreen {
    Q_OBJECT
  public:
    /// Opens the screen on radio (which must outlive the window). The object name is the screen
    /// name "FrmEmbMsg".
    explicit MessageWindow(model::RadioData& radio, QWidget* parent = nullptr);
    ~MessageWindow() override;

    const features::MessagePresenter& Presenter() const { return *m_presenter; }
    int HelpTopic() const override { return features::kEmbMsgHelpTopic; }
    /// Re-reads the caption and labels from the language file.
    void ApplyTexts() override;
    /// After the image was replaced (undo, redo): each box shows its line again. Nothing is
    /// stored; the focus stays.
    void Reload() override;

    // For tests and the render tool.
    QLineEdit* LineBox(int line) const { return m_lines[static_cast<std::size_t>(line)]; }
    QPushButton* HelpButton() const { return m_helpButton; }
    QPushButton* CloseButton() const { return m_closeButton; }

  signals:
    /// CommandHelp: open help topic 3500.
    void HelpRequested(int topic);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    int LineOf(QObject* object) const;
    void Sync(int line);
    void FocusNextAfter(QWidget* control);

    std::unique_ptr<features::MessagePresenter> m_presenter;
    std::array<QLineEdit*, model::kEmbMsgLines> m_lines{};
    std::array<QLabel*, model::kEmbMsgLines> m_labels{};
    QPushButton* m_helpButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    std::vector<QWidget*> m_focusOrder;
    int m_busy = 0;
};

/// Opens the screen as a child window of the main window, or brings the open one to the front.
MessageWindow* ShowMessageWindow(MainWindow& window, model::RadioData& data);

}  // namespace veloran::ui
