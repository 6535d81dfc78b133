#pragma once
/// The screens of the document area, seen alike: every editor screen (a child window of the main
/// window) implements EditorScreen, and the main window, the undo and the exit sequence reach the
/// open ones through OpenEditorScreens instead of naming each screen type.
///
/// A screen registers by deriving from EditorScreen (beside QWidget); a child window whose widget
/// does not is simply left out of the loops (it shows nothing of the image that an undo could
/// replace and keeps no typing to store). The helpers below are the parts every screen has:
/// the Help and Close row, closing its own child window, the chained tab order and letting go of
/// its controls when it is taken down (ReleaseControls).

#include <QMdiSubWindow>
#include <QObject>
#include <functional>
#include <string_view>
#include <vector>

class QHBoxLayout;
class QMdiArea;
class QPushButton;
class QWidget;

namespace veloran::ui {

class MainWindow;

class EditorScreen {
  public:
    EditorScreen() = default;
    EditorScreen(const EditorScreen&) = delete;
    EditorScreen& operator=(const EditorScreen&) = delete;
    virtual ~EditorScreen() = default;

    /// The help topic of the screen's Help button.
    virtual int HelpTopic() const = 0;
    /// Re-reads the caption and every text from the language file.
    virtual void ApplyTexts() = 0;
    /// After the working image was replaced as a whole (undo, redo): shows it as an opening
    /// would, storing nothing, keeping the focus. Screens that show no part of the image, or
    /// that the channel context redraws itself (the channel grid and dialog), do nothing.
    virtual void Reload() {}
    /// Stores text typed but not yet stored (before a command reads the image).
    virtual void CommitEdit() {}
};

/// The registered screen of a child window, or nullptr (closed, or a screen not registered).
EditorScreen* ScreenOf(const QMdiSubWindow* sub);
/// The registered screens open in area, in the area's creation order.
std::vector<EditorScreen*> OpenEditorScreens(const QMdiArea& area);
/// Every open registered screen stores its pending input (before a command reads the image:
/// a write, a save, an undo).
void CommitOpenScreens(const QMdiArea& area);

/// The child window of window that shows the screen of that name (widget object name): brought
/// to the front when open, else opened on the widget create() returns (MainWindow::
/// ShowChildWindow).
QMdiSubWindow* ShowChildScreen(MainWindow& window, std::string_view name,
                               const std::function<QWidget*()>& create);
/// Opens window's help viewer at topic.
void ShowScreenHelp(MainWindow& window, int topic);

/// ShowChildScreen for a screen of class Screen, which make() creates when none is open; the
/// screen's HelpRequested opens window's help viewer. The screen shown, or nullptr.
template <class Screen, class Make>
Screen* ShowEditorScreen(MainWindow& window, std::string_view name, Make make) {
    QMdiSubWindow* sub = ShowChildScreen(window, name, [&]() -> QWidget* {
        Screen* screen = make();
        QObject::connect(screen, &Screen::HelpRequested, screen,
                         [&window](int topic) { ShowScreenHelp(window, topic); });
        return screen;
    });
    return sub != nullptr ? qobject_cast<Screen*>(sub->widget()) : nullptr;
}

/// The Help and Close buttons at the bottom of a screen: captions from ApplyTexts, object names
/// CommandHelp and CommandClose, neither an auto-default button. Help runs help; Close closes
/// the screen's child window (CloseScreen). layout holds a stretch, then the two buttons.
struct HelpCloseRow {
    QHBoxLayout* Layout = nullptr;
    QPushButton* Help = nullptr;
    QPushButton* Close = nullptr;
};
HelpCloseRow MakeHelpCloseRow(QWidget& screen, std::function<void()> help);

/// Closes the child window that holds screen, or screen itself when it stands alone.
void CloseScreen(QWidget& screen);

/// For a screen's destructor (or a dialog's): no event of its controls reaches screen's event
/// filter any more, and no signal of theirs reaches screen. While a screen is taken down its
/// controls lose the focus and are hidden; that is no edit and must not reach its presenter.
void ReleaseControls(QWidget& screen);

/// Tab order along order, the first control to the last; with a filter, it watches the events
/// of every control of order (the screen's keys for Enter and the like).
void ChainTabOrder(const std::vector<QWidget*>& order, QObject* filter = nullptr);

}  // namespace veloran::ui
