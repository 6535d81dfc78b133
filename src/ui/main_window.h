#pragma once
/// The main window (frmMain): the multiple-document area that holds the editor screens, with the
/// menu bar, toolbar, navigation tree, status bar and background picture. What it offers and
/// shows is decided by shell::MainWindowState; this class only draws that state and turns menu,
/// toolbar and tree clicks into commands.
///
/// Commands run through RunCommand. The window runs the commands of the frame itself (exit, the
/// view toggles, the window commands, help, about and the language dialog). Every other command
/// runs the handler installed with SetCommandHandler; a command without a handler is shown
/// disabled and does nothing.

#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>

#include "shell/main_window_state.h"
#include "shell/startup.h"
#include "ui/help_viewer.h"

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QSplitter;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace veloran::ui {

struct MainWindowConfig {
    /// The program folder: language/, PIC/ and help/ are found below it.
    std::filesystem::path ProgramFolder;
    /// Where the window geometry is kept; nullptr for the user's own settings store
    /// (platform::QtGeometryStore), or its file settingsFile when that is given (tests).
    shell::GeometryStore* GeometryStore = nullptr;
    QString SettingsFile;
    /// Interface language the window is built in (1 English, 2 Chinese).
    int Language = 1;
    /// The screen area the window may take when it first opens; empty: the available area of
    /// its screen (tests give one).
    QRect ScreenArea;
};

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit MainWindow(MainWindowConfig config, QWidget* parent = nullptr);
    ~MainWindow() override;

    /// The presenter. After changing the document, the port or the feature flags through it, call
    /// ShowMainTxt (title only) or Change_Language (texts, commands and tree).
    shell::MainWindowState& State() { return m_state; }

    /// Installs the handler of a command (an empty function removes it); the command is enabled
    /// while it has a handler and is visible.
    void SetCommandHandler(shell::Command command, std::function<void()> handler);
    /// Runs a command as its menu item does; does nothing for a disabled command.
    void RunCommand(shell::Command command);

    /// Called when the window is about to close, to run the exit sequence (shell::RunExit: store
    /// the geometry, the save question, closing the port, writing the settings records).
    /// Returning false cancels the exit. Without a guard the window stores its geometry itself
    /// (unless minimized) and closes.
    void SetExitGuard(std::function<bool()> guard) { m_exitGuard = std::move(guard); }
    /// Told of every command about to run (menu, toolbar, shortcut, tree or RunCommand).
    void SetCommandObserver(std::function<void(shell::Command)> observer) {
        m_commandObserver = std::move(observer);
    }
    /// Re-texts and enables Undo and Redo and re-shows the title (the modified mark) after the
    /// state's undo actions or modified flag changed.
    void ShowUndoState();
    /// The window's geometry in twips, as the exit sequence stores it (the normal geometry of a
    /// maximized window).
    shell::WindowGeometry CurrentGeometry() const;

    // Child windows of the document area.
    /// Brings the open window of that screen (widget object name) to the front; otherwise opens
    /// the widget create() returns as a child window and cascades the child windows. Every child
    /// window closes on Escape and Ctrl+F4 and presses a focused button on Enter
    /// (InstallChildWindowKeys).
    QMdiSubWindow* ShowChildWindow(const QString& screenName,
                                   const std::function<QWidget*()>& create);
    /// Cascades the child windows, then fits them to the document area: the channel grid fills
    /// it (and follows its size from then on), the others are kept inside it
    /// (shell::FitChildToArea).
    void CascadeChildWindows();
    /// The open child window of a screen, or nullptr.
    QMdiSubWindow* FindChildWindow(const QString& screenName) const;
    void CloseWindowByName(const QString& screenName);
    void CloseCurAllWindows();
    void CloseCurAllOtherWindows(const QString& screenName);
    QMdiArea* DocumentArea() const { return m_mdiArea; }

    /// LoadNewDoc: closes all child windows, then, once the close has taken effect (NewDocTimer,
    /// 100 ms), runs the new-document builder (NewDocument, ApplyMainTexts, opening the channel
    /// grid, ShowMainTxt) and cascades the child windows. Without a builder only the windows close.
    void LoadNewDoc();
    void SetNewDocumentBuilder(std::function<void()> builder) {
        m_newDocumentBuilder = std::move(builder);
    }
    static constexpr int kNewDocDelayMs = 100;

    // Texts and state.
    /// File filter of the open and save dialogs, the status bar, the title, menu captions and
    /// toolbar tooltips, and which commands are shown and enabled.
    void ApplyMainTexts();
    /// The window title and the tree root.
    void ShowMainTxt();
    /// ApplyMainTexts, then LoadTree.
    void Change_Language();
    /// Rebuilds the navigation tree.
    void LoadTree();
    /// Reloads the background picture of the language in force.
    void LoadBKPic();
    /// Shows, hides, enables and disables menu items, toolbar buttons and tree nodes.
    void RefreshCommands();
    /// The filter for the open and save dialogs: message 9001 followed by " (*.dat)".
    QString FileFilter() const { return m_fileFilter; }

    /// What the language dialog does on OK: makes language (1 or 2) the one in force and points
    /// LangText at its file. The window re-texts itself when it next becomes active (or at
    /// CheckLanguageChange).
    void SetLanguage(int language);
    /// When the language changed since the window was texted: re-texts it, rebuilds the tree,
    /// reloads the background, closes all child windows and reopens the channel grid. Returns
    /// whether it did.
    bool CheckLanguageChange();

    // Help.
    void ShowHelpTopics();
    void ShowContextHelp(int context);
    /// F1: the topic of the active screen, or the default topic.
    void ShowHelpForActiveScreen();
    HelpViewer* Help() const { return m_help; }
    /// The help folder of the language in force.
    QString HelpFolder() const;

    // Access for the screens and tests.
    QAction* Action(shell::Command command) const;
    QMenu* Menu(const QString& name) const;
    /// The submenu of a submenu item (File › Recent Files); null for any other command. Its
    /// command runs each time it is about to open, to fill it.
    QMenu* Submenu(shell::Command command) const;
    QToolBar* ToolBar() const { return m_toolBar; }
    QTreeWidget* Tree() const { return m_tree; }
    QWidget* TreePanel() const { return m_treePanel; }
    /// The status bar panels 1 to 5 (message, model, port, date, time).
    QLabel* StatusPanel(int number) const;

  signals:
    /// The language dialog was confirmed with this language (whether or not it changed): the
    /// receiver writes CurrentLanguage to mysetup.ini.
    void LanguageChosen(int language);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    /// On the first show without saved geometry (and without a size given in between): the
    /// window takes the size the channel grid needs, within the screen (shell::FirstWindowPlace).
    void showEvent(QShowEvent* event) override;
    /// Resizes of the document area: child windows that fill it follow its size.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildMenus();
    /// The action of a command, from its row: in the menu (a submenu for a submenu item), or for
    /// a command without a menu item (menu null) on the window itself, where its keys work.
    void AddCommandAction(shell::Command command, QMenu* menu);
    void BuildToolBar();
    void BuildTreePanel();
    void BuildStatusBar();
    void InstallFrameCommands();
    void RestoreGeometry();
    void PlaceFirst();
    void FitChildWindows();
    /// The document area's inner size (inside its frame), where the child windows are placed.
    QSize AreaSize() const;
    void StoreGeometry();
    void UpdateClock();
    void OnSubWindowActivated();
    /// The tree's highlight on the node of the screen in front (none when no screen is open).
    void ShowActiveScreenInTree();
    void OnTreeItemActivated(QTreeWidgetItem* item);
    void FillWindowList();
    void ShowAbout();
    void ChooseLanguage();
    double Dpi() const;

    MainWindowConfig m_config;
    shell::MainWindowState m_state;
    std::array<std::function<void()>, shell::kCommandCount> m_handlers;
    std::function<void(shell::Command)> m_commandObserver;
    std::array<QAction*, shell::kCommandCount> m_actions{};
    std::function<bool()> m_exitGuard;
    std::unique_ptr<shell::GeometryStore> m_ownGeometryStore;
    shell::GeometryStore* m_geometryStore = nullptr;
    /// No geometry was saved: the first show places the window (PlaceFirst), unless the
    /// geometry set at start-up (m_restoredRect) was changed before.
    bool m_placeFirst = false;
    QRect m_restoredRect;
    bool m_shown = false;
    QString m_fileFilter;

    QMdiArea* m_mdiArea = nullptr;
    QSplitter* m_splitter = nullptr;
    QWidget* m_treePanel = nullptr;
    QTreeWidget* m_tree = nullptr;
    QToolBar* m_toolBar = nullptr;
    std::array<QAction*, 21> m_toolPositions{};  // index = toolbar position 1 to 20
    std::array<QLabel*, 6> m_panels{};           // index = status bar panel 1 to 5
    QMenu* m_windowMenu = nullptr;
    QList<QAction*> m_windowListActions;
    QTimer m_clock;
    QTimer m_newDocTimer;
    std::function<void()> m_newDocumentBuilder;
    QPointer<HelpViewer> m_help;
};

}  // namespace veloran::ui
