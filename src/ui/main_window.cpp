/*
 * Builds the program's main window from shared command tables: a navigation tree beside an MDI
 * document area, menus, a toolbar and a five-field status bar. Menu items, toolbar buttons, keys,
 * submenus and tree nodes all go through RunCommand, which checks the window state and calls the
 * handler SetCommandHandler stored at the command's table index. RefreshCommands copies that state
 * back onto actions, menus, toolbar separators and tree items. Screens open once each by object
 * name and follow the area as it resizes; a pending language change is applied on activation, and
 * geometry is read and stored in twips.
 */
#include "ui/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>
#include <memory>
#include <optional>

#include "codec/message_ids.h"
#include "platform/desktop_settings.h"
#include "shell/help.h"
#include "ui/about_dialog.h"
#include "ui/accessible_names.h"
#include "ui/artwork.h"
#include "ui/child_window_keys.h"
#include "ui/help_viewer.h"
#include "ui/language_dialog.h"
#include "ui/qt_translations.h"
#include "ui/ui_text.h"

namespace veloran::ui {

using shell::Command;

namespace {

/// The document area with the background picture of the language in force, scaled to cover
/// the area (keeping its proportions, cropped at the edges) and redrawn on every resize.
class BackgroundArea final : public QMdiArea {
  public:
    using QMdiArea::QMdiArea;

    // Dropping the scaled copy makes the next paintEvent rescale the new picture.
    void SetPicture(const QString& path) {
        m_picture = QPixmap(path);
        m_scaled = QPixmap();
        viewport()->update();
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        // With no picture, or one that failed to load, the area paints as a plain MDI area.
        if (m_picture.isNull()) {
            QMdiArea::paintEvent(event);
            return;
        }
        const QSize area = viewport()->size();
        const qreal ratio = devicePixelRatioF();
        // Rescales only when the viewport size changed, so ordinary repaints reuse the cached
        // copy.
        if (m_scaled.isNull() || m_scaledFor != area) {
            // Scaled in device pixels and tagged with the ratio: on a 2x screen an 800x600 area
            // gets a 1600x1200 image, drawn at 800x600 logical size and sharp.
            const QSize target = area * ratio;
            // Expanding keeps the proportions while covering both sides: a 4:3 picture in a
            // 1000x500 area becomes 1000x750.
            m_scaled =
                m_picture.scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            m_scaled.setDevicePixelRatio(ratio);
            m_scaledFor = area;
        }
        QPainter painter(viewport());
        const QSizeF shown = m_scaled.deviceIndependentSize();
        // Centred, so in that example the picture starts at y = (500 - 750) / 2 = -125 and 125
        // pixels are cropped at the top and at the bottom.
        painter.drawPixmap(
            QPointF((area.width() - shown.width()) / 2.0, (area.height() - shown.height()) / 2.0),
            m_scaled);
    }

  private:
    QPixmap m_picture;
    QPixmap m_scaled;
    // The viewport size m_scaled was made for.
    QSize m_scaledFor;
};

/// Shows text in a status bar field; a screen reader reads the text, and what the field is as
/// its description (fieldId 0: none, the text says it).
void ShowPanel(QLabel* panel, int fieldId, const QString& text) {
    panel->setText(text);
    // With fieldId 0 no description is set.
    if (fieldId != 0) {
        panel->setAccessibleDescription(NameFromCaption(Text(fieldId)));
    }
}

/// The help viewer's arrow buttons are named with Qt's own words for them (its file dialog's
/// Back and Forward, in the language of Qt's texts in force).
void NameHelpButtons(HelpViewer& help) {
    help.SetButtonTips(QCoreApplication::translate("QFileDialog", "Back"),
                       QCoreApplication::translate("QFileDialog", "Forward"),
                       NameFromCaption(Text(msg::MenuHelpTopics)));
}

/// A command's keys, read from its row's portable texts.
QList<QKeySequence> KeysOf(const shell::CommandSpec& row) {
    QList<QKeySequence> keys;
    // Empty key texts in the row are skipped, so an unused key slot adds no empty shortcut.
    for (std::string_view key : row.Keys) {
        if (!key.empty()) {
            keys << QKeySequence::fromString(Str(key), QKeySequence::PortableText);
        }
    }
    return keys;
}

}  // namespace

MainWindow::MainWindow(MainWindowConfig config, QWidget* parent)
    : QMainWindow(parent), m_config(std::move(config)) {
    // A store passed in the config is used as it is; otherwise the window makes and owns one on
    // the settings file.
    m_geometryStore = m_config.GeometryStore;
    if (m_geometryStore == nullptr) {
        m_ownGeometryStore = std::make_unique<platform::QtGeometryStore>(m_config.SettingsFile);
        m_geometryStore = m_ownGeometryStore.get();
    }
    setObjectName("frmMain");
    setContextMenuPolicy(Qt::NoContextMenu);
    // An application icon set earlier is kept.
    if (QApplication::windowIcon().isNull()) {
        QApplication::setWindowIcon(AppIcon());
    }
    // The language file and Qt's translations are chosen before the widgets are built, since the
    // constructor texts them at its end through ApplyMainTexts and LoadTree.
    m_state.InitLanguage(m_config.Language);
    shell::SetLangFile(m_config.ProgramFolder / "language" /
                       shell::LanguageFileName(m_config.Language));
    UseQtTranslations(m_config.Language);

    auto* area = new BackgroundArea(this);
    area->setObjectName("MDIClient");
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The window watches the area's resizes to move the child windows along (see eventFilter).
    area->installEventFilter(this);
    m_mdiArea = area;
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &MainWindow::OnSubWindowActivated);

    BuildTreePanel();
    // The minimum width is given in twips and converted at the screen's DPI.
    m_treePanel->setMinimumWidth(shell::TwipsToPixels(shell::kTreeMinWidthTwips, Dpi()));
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName("CommandMove");
    // The panes cannot be collapsed, so dragging the splitter never shrinks the tree panel below
    // its minimum width.
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(m_treePanel);
    m_splitter->addWidget(m_mdiArea);
    // Only the document area grows when the window widens.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    setCentralWidget(m_splitter);

    // Menus first: BuildToolBar, ApplyMainTexts and the command handlers look up the actions
    // BuildMenus stores in m_actions.
    BuildMenus();
    BuildToolBar();
    BuildStatusBar();
    InstallFrameCommands();

    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    // The F1 and F6 keys work anywhere in this window, whichever child has the focus.
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, &MainWindow::ShowHelpForActiveScreen);
    // F6 moves the focus between the navigation tree and the screen in front.
    auto* panes = new QShortcut(QKeySequence(Qt::Key_F6), this);
    panes->setContext(Qt::WindowShortcut);
    connect(panes, &QShortcut::activated, this, [this] {
        // With the tree focused or hidden the focus goes to the front child window; otherwise it
        // goes to the tree.
        if (m_tree->hasFocus() || !m_treePanel->isVisible()) {
            FocusFrontChildWindow(*m_mdiArea, m_mdiArea->activeSubWindow());
        } else {
            m_tree->setFocus(Qt::ShortcutFocusReason);
        }
    });

    m_newDocTimer.setObjectName("NewDocTimer");
    m_newDocTimer.setSingleShot(true);
    m_newDocTimer.setInterval(kNewDocDelayMs);
    // A new document is built kNewDocDelayMs after LoadNewDoc on this single-shot timer, and the
    // windows it opens are then cascaded.
    connect(&m_newDocTimer, &QTimer::timeout, this, [this] {
        if (m_newDocumentBuilder) {
            m_newDocumentBuilder();
        }
        CascadeChildWindows();
    });

    connect(&m_clock, &QTimer::timeout, this, &MainWindow::UpdateClock);
    // Ticks every second to keep the date and time panels current.
    m_clock.start(1000);

    // Geometry before the splitter sizes: the area's share comes from the restored width, e.g.
    // 1024 wide with a 230 tree leaves 794.
    RestoreGeometry();
    // The tree is at least 230 px wide, or its twips minimum when that is larger.
    const int treeWidth = std::max(m_treePanel->minimumWidth(), 230);
    m_splitter->setSizes({treeWidth, std::max(1, width() - treeWidth)});
    ApplyMainTexts();
    LoadTree();
    LoadBKPic();
}

MainWindow::~MainWindow() {
    // The child windows are destroyed after this body; their going must not call back into a
    // half-destroyed main window.
    disconnect(m_mdiArea, nullptr, this, nullptr);
    // Removing the filter keeps the area's resizes during teardown out of eventFilter.
    m_mdiArea->removeEventFilter(this);
    m_mdiArea->closeAllSubWindows();
    // The help viewer is made without a parent, so Qt's parent ownership does not delete it with
    // the window.
    if (m_help) {
        delete m_help;
    }
}

// Each menu and its menu action get the table's name, which Menu and RefreshCommands use to find
// them again.
void MainWindow::BuildMenus() {
    for (const auto& menuDef : shell::MenuBar()) {
        QMenu* menu = menuBar()->addMenu(QString());
        menu->setObjectName(Str(menuDef.Name));
        menu->menuAction()->setObjectName(Str(menuDef.Name));
        for (const auto& item : menuDef.Items) {
            if (item.IsSeparator) {
                menu->addSeparator();
            } else {
                AddCommandAction(item.Command, menu);
            }
        }
        // The Window menu's list of open screens is rebuilt each time it opens (FillWindowList).
        if (menuDef.Id == shell::MenuId::Window) {
            m_windowMenu = menu;
            connect(menu, &QMenu::aboutToShow, this, &MainWindow::FillWindowList);
        }
    }
    // A command without a menu item still has its action: its keys work in the whole window.
    for (const shell::CommandSpec& row : shell::CommandTable()) {
        if (!row.HasMenuItem()) {
            AddCommandAction(row.Id, nullptr);
        }
    }
}

void MainWindow::AddCommandAction(Command command, QMenu* menu) {
    const shell::CommandSpec& row = shell::CommandRowOf(command);
    const std::size_t index = shell::CommandIndex(command);
    // A command whose index lies past m_actions gets no action, and Action returns null for it.
    if (index >= m_actions.size()) {
        return;
    }
    QAction* action = nullptr;
    // A submenu command runs its handler each time the submenu is about to show, so the handler
    // can fill it.
    if (row.Has(shell::kSubmenu) && menu != nullptr) {
        auto* submenu = new QMenu(menu);
        submenu->setObjectName(Str(row.Name));
        action = menu->addMenu(submenu);
        connect(submenu, &QMenu::aboutToShow, this, [this, command] { RunCommand(command); });
    } else {
        // Without a menu the action is added to the window itself, so its shortcuts still fire.
        action = menu != nullptr ? menu->addAction(QString()) : new QAction(this);
        if (menu == nullptr) {
            addAction(action);
        }
        if (!row.Icon.File.empty()) {
            action->setIcon(ArtIcon(row.Icon));
        }
        action->setShortcuts(KeysOf(row));
        action->setCheckable(row.Has(shell::kCheckable));
        action->setChecked(row.Has(shell::kStartsChecked));
        connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
    }
    action->setObjectName(Str(row.Name));
    // m_actions is indexed by the command's table index, the same index m_handlers uses.
    m_actions[index] = action;
}

void MainWindow::BuildToolBar() {
    m_toolBar = addToolBar(QString());
    m_toolBar->setObjectName("tbToolBar");
    m_toolBar->setMovable(false);
    m_toolBar->setIconSize(QSize(24, 24));
    for (const auto& tool : shell::ToolBar()) {
        QAction* action = nullptr;
        if (tool.IsSeparator()) {
            action = m_toolBar->addSeparator();
        } else {
            // The button and the menu item of a command share one action, so both are enabled,
            // shown and run alike; the button's tooltip is its own message.
            action = Action(tool.Command);
            m_toolBar->addAction(action);
            if (QWidget* button = m_toolBar->widgetForAction(action)) {
                button->setObjectName(Str(tool.Key));
            }
        }
        // Each tool position, separator or button, is recorded so RefreshCommands can show or hide
        // separators by position.
        m_toolPositions[static_cast<std::size_t>(tool.Position)] = action;
    }
}

// The tree panel: a small bar whose only button hides the panel, above the navigation tree.
void MainWindow::BuildTreePanel() {
    m_treePanel = new QWidget(this);
    m_treePanel->setObjectName("Picture1");
    auto* layout = new QVBoxLayout(m_treePanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QToolBar(m_treePanel);
    bar->setObjectName("Toolbar1");
    bar->setIconSize(QSize(14, 14));
    auto* spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    QAction* close = bar->addAction(ArtIcon("Close"), QString());
    close->setObjectName("CommandTreeClose");
    connect(close, &QAction::triggered, this, [this] {
        m_treePanel->hide();
        // Unchecking keeps the View menu's tree item in step with the panel hidden here;
        // setChecked does not emit triggered, so the TreeView handler does not run.
        Action(Command::TreeView)->setChecked(false);
    });
    layout->addWidget(bar);

    m_tree = new QTreeWidget(m_treePanel);
    m_tree->setObjectName("TreeView1");
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setIconSize(QSize(20, 20));
    m_tree->setFrameShape(QFrame::NoFrame);
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        // Styles that activate an item on a single click report that click as an activation as
        // well; running the command for both would open a modal screen again once it closed.
        if (m_tree->style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr,
                                       m_tree) == 0) {
            OnTreeItemActivated(item);
        }
    });
    connect(m_tree, &QTreeWidget::itemActivated, this, &MainWindow::OnTreeItemActivated);
    layout->addWidget(m_tree);
}

void MainWindow::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName("sbStatusBar");
    // Panels 1 to 5 fill m_panels at their own numbers, leaving index 0 unused; panel 1 stretches
    // and the others sit at the right.
    for (int i = 1; i <= 5; ++i) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QString("Panel%1").arg(i));
        panel->setContentsMargins(6, 0, 6, 0);
        if (i == 1) {
            bar->addWidget(panel, 1);
        } else {
            bar->addPermanentWidget(panel);
        }
        m_panels[static_cast<std::size_t>(i)] = panel;
    }
    // Fills the date and time at once instead of waiting for the clock's first tick.
    UpdateClock();
}

void MainWindow::InstallFrameCommands() {
    // The View toggles read the action's check state, which Qt has already flipped when triggered
    // fires.
    SetCommandHandler(Command::FileExit, [this] { close(); });
    SetCommandHandler(Command::TreeView,
                      [this] { m_treePanel->setVisible(Action(Command::TreeView)->isChecked()); });
    SetCommandHandler(Command::ViewToolbar,
                      [this] { m_toolBar->setVisible(Action(Command::ViewToolbar)->isChecked()); });
    SetCommandHandler(Command::ViewStatusBar, [this] {
        statusBar()->setVisible(Action(Command::ViewStatusBar)->isChecked());
    });
    SetCommandHandler(Command::WindowCascade, [this] { CascadeChildWindows(); });
    SetCommandHandler(Command::CloseAll, [this] { CloseCurAllWindows(); });
    SetCommandHandler(Command::HelpTopic, [this] { ShowHelpTopics(); });
    SetCommandHandler(Command::HelpAbout, [this] { ShowAbout(); });
    SetCommandHandler(Command::Language, [this] { ChooseLanguage(); });
}

// An empty handler marks the command unavailable in the state, so passing an empty function
// withdraws a command; each call refreshes every control.
void MainWindow::SetCommandHandler(Command command, std::function<void()> handler) {
    const std::size_t index = shell::CommandIndex(command);
    if (index >= m_handlers.size()) {
        return;
    }
    const bool available = static_cast<bool>(handler);
    m_handlers[index] = std::move(handler);
    m_state.SetAvailable(command, available);
    RefreshCommands();
}

void MainWindow::RunCommand(Command command) {
    const std::size_t index = shell::CommandIndex(command);
    // Disabled commands are dropped here as well, so keys, tree clicks and submenu openings obey
    // the same state as the menus; the observer sees each command before its handler runs.
    if (index >= m_handlers.size() || !m_state.IsEnabled(command)) {
        return;
    }
    if (m_commandObserver) {
        m_commandObserver(command);
    }
    // Copy: a handler may replace itself.
    const auto handler = m_handlers[index];
    if (handler) {
        handler();
    }
}

QAction* MainWindow::Action(Command command) const {
    const std::size_t index = shell::CommandIndex(command);
    return index < m_actions.size() ? m_actions[index] : nullptr;
}

// Only direct children of the menu bar, found by the table name set in BuildMenus.
QMenu* MainWindow::Menu(const QString& name) const {
    return menuBar()->findChild<QMenu*>(name, Qt::FindDirectChildrenOnly);
}

QMenu* MainWindow::Submenu(Command command) const {
    const QString name = Str(shell::CommandName(command));
    // The search is recursive because submenus sit inside their menus; an empty name finds
    // nothing.
    return name.isEmpty() ? nullptr : menuBar()->findChild<QMenu*>(name);
}

QLabel* MainWindow::StatusPanel(int number) const {
    // Numbers outside 1 to 5 give null.
    return number >= 1 && number <= 5 ? m_panels[static_cast<std::size_t>(number)] : nullptr;
}

// Pushes the window state onto the controls: action visibility and enabling, top menu visibility,
// toolbar separators by position, and disabling of tree items whose command is off.
void MainWindow::RefreshCommands() {
    for (const shell::CommandSpec& row : shell::CommandTable()) {
        if (QAction* action = Action(row.Id)) {
            action->setVisible(m_state.IsVisible(row.Id));
            action->setEnabled(m_state.IsEnabled(row.Id));
        }
    }
    for (const auto& menuDef : shell::MenuBar()) {
        if (QMenu* menu = Menu(Str(menuDef.Name))) {
            menu->menuAction()->setVisible(m_state.IsMenuVisible(menuDef.Name));
        }
    }
    if (m_toolBar != nullptr) {
        for (const auto& tool : shell::ToolBar()) {
            if (tool.IsSeparator()) {
                // Only separators are handled here; buttons follow the visibility of the actions
                // they share with the menus.
                m_toolPositions[static_cast<std::size_t>(tool.Position)]->setVisible(
                    m_state.IsToolPositionVisible(tool.Position));
            }
        }
    }
    if (m_tree != nullptr) {
        for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* root = m_tree->topLevelItem(i);
            // Only second-level items carry commands; the root keeps its state.
            for (int c = 0; c < root->childCount(); ++c) {
                QTreeWidgetItem* item = root->child(c);
                // LoadTree stores the Command at UserRole + 1; an item stored without one reads as
                // 0.
                const auto command = static_cast<Command>(item->data(0, Qt::UserRole + 1).toInt());
                item->setDisabled(!m_state.IsEnabled(command));
            }
        }
    }
}

// Re-texts everything that shows words, in the language in force; runs at construction and on each
// language change.
void MainWindow::ApplyMainTexts() {
    m_fileFilter = Text(msg::FileDescription) + " (*.dat)";
    for (const auto& menuDef : shell::MenuBar()) {
        if (QMenu* menu = Menu(Str(menuDef.Name))) {
            menu->setTitle(Text(menuDef.TextId));
        }
    }
    for (const shell::CommandSpec& row : shell::CommandTable()) {
        Action(row.Id)->setText(QString::fromStdString(m_state.CommandText(row.Id, StdText)));
    }
    for (const auto& tool : shell::ToolBar()) {
        if (!tool.IsSeparator()) {
            // The tooltip gets the shortcut appended in the platform's notation: a tooltip "Open"
            // with Ctrl+O becomes "Open (Ctrl+O)".
            QString tip = Text(tool.TooltipId);
            const QKeySequence shortcut = Action(tool.Command)->shortcut();
            if (!shortcut.isEmpty()) {
                tip += QString(" (%1)").arg(shortcut.toString(QKeySequence::NativeText));
            }
            Action(tool.Command)->setToolTip(tip);
        }
    }
    m_toolBar->setWindowTitle(NameFromCaption(Text(msg::MenuToolbar)));
    m_toolBar->setAccessibleName(m_toolBar->windowTitle());
    // Panel 3 shows the port, described by the Comm Port menu caption.
    ShowPanel(m_panels[3], msg::MenuCommPort, QString::fromStdString(m_state.PortPanel(StdText)));
    statusBar()->setAccessibleName(NameFromCaption(Text(msg::MenuStatusBar)));
    // The tree, its panel's bar and the bar's icon-only Close button, named for a screen reader.
    m_tree->setAccessibleName(NameFromCaption(Text(msg::MenuTreeView)));
    if (auto* bar = m_treePanel->findChild<QToolBar*>("Toolbar1")) {
        bar->setAccessibleName(m_tree->accessibleName());
    }
    if (auto* close = m_treePanel->findChild<QAction*>("CommandTreeClose")) {
        close->setText(Text(msg::ButtonClose));
        close->setToolTip(Text(msg::ButtonClose));
    }
    if (m_help) {
        NameHelpButtons(*m_help);
    }
    ShowMainTxt();
    // Refreshed last, so the visibility and enabling set by the state hold over the new texts.
    RefreshCommands();
}

// Only commands flagged kUndoKeys are re-texted and re-enabled, then the title is redrawn; the
// rest of the window is left alone.
void MainWindow::ShowUndoState() {
    for (const shell::CommandSpec& row : shell::CommandTable()) {
        if (row.Has(shell::kUndoKeys)) {
            QAction* action = Action(row.Id);
            action->setText(QString::fromStdString(m_state.CommandText(row.Id, StdText)));
            action->setEnabled(m_state.IsEnabled(row.Id));
        }
    }
    setWindowTitle(QString::fromStdString(m_state.Title(StdText)));
}

// Redraws the title, the root node's text (the current model) and the model in panel 2.
void MainWindow::ShowMainTxt() {
    setWindowTitle(QString::fromStdString(m_state.Title(StdText)));
    if (m_tree != nullptr && m_tree->topLevelItemCount() > 0) {
        m_tree->topLevelItem(0)->setText(0, QString::fromStdString(m_state.CurModel()));
    }
    ShowPanel(m_panels[2], msg::ModelLabel, QString::fromStdString(m_state.ModelPanel()));
}

void MainWindow::Change_Language() {
    ApplyMainTexts();
    LoadTree();
}

// Rebuilds the tree from the state's nodes: the first node becomes the only top-level item and
// every later node its child, with the key in UserRole for the icon and the command in UserRole +
// 1.
void MainWindow::LoadTree() {
    m_tree->clear();
    QTreeWidgetItem* root = nullptr;
    for (const auto& node : m_state.Tree()) {
        const QString key = QString::fromStdString(node.Key);
        const QString text =
            node.TextId != 0 ? Text(node.TextId) : QString::fromStdString(node.Literal);
        QTreeWidgetItem* item =
            root == nullptr ? new QTreeWidgetItem(m_tree) : new QTreeWidgetItem(root);
        item->setText(0, text);
        item->setData(0, Qt::UserRole, key);
        item->setIcon(0, ArtIcon(key));
        if (node.Command) {
            item->setData(0, Qt::UserRole + 1, static_cast<int>(*node.Command));
        }
        if (root == nullptr) {
            root = item;
        }
    }
    if (root != nullptr) {
        root->setExpanded(true);
    }
    // New items start enabled and unselected, so the state's enabling and the active screen's
    // highlight are applied again.
    RefreshCommands();
    ShowActiveScreenInTree();
}

void MainWindow::LoadBKPic() {
    // The picture path is the state's BackgroundPicture relative to the program folder.
    const auto path = m_config.ProgramFolder / m_state.BackgroundPicture();
    // m_mdiArea is only ever the BackgroundArea made in the constructor.
    static_cast<BackgroundArea*>(m_mdiArea)->SetPicture(QString::fromStdString(path.string()));
}

void MainWindow::OnTreeItemActivated(QTreeWidgetItem* item) {
    // The root, an empty click and disabled items run nothing.
    if (item == nullptr || item->parent() == nullptr || item->isDisabled()) {
        return;
    }
    RunCommand(static_cast<Command>(item->data(0, Qt::UserRole + 1).toInt()));
}

// Screens are told apart by their widget's object name; the first match is returned.
QMdiSubWindow* MainWindow::FindChildWindow(const QString& screenName) const {
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList()) {
        if (sub->widget() != nullptr && sub->widget()->objectName() == screenName) {
            return sub;
        }
    }
    return nullptr;
}

// An open screen of that name is restored and brought forward instead of opening a second;
// otherwise create builds one, and a null result opens nothing. New windows delete on close, get
// the child window keys and are cascaded before being activated.
QMdiSubWindow* MainWindow::ShowChildWindow(const QString& screenName,
                                           const std::function<QWidget*()>& create) {
    if (QMdiSubWindow* open = FindChildWindow(screenName)) {
        if (open->isMinimized()) {
            open->showNormal();
        }
        m_mdiArea->setActiveSubWindow(open);
        return open;
    }
    QWidget* widget = create();
    if (widget == nullptr) {
        return nullptr;
    }
    widget->setObjectName(screenName);
    QMdiSubWindow* sub = m_mdiArea->addSubWindow(widget);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    InstallChildWindowKeys(*m_mdiArea, *sub);
    sub->show();
    CascadeChildWindows();
    m_mdiArea->setActiveSubWindow(sub);
    return sub;
}

void MainWindow::CascadeChildWindows() {
    // Qt's cascade first, then each window goes through shell::FitChildToArea for the area's
    // present size.
    m_mdiArea->cascadeSubWindows();
    FitChildWindows();
}

QSize MainWindow::AreaSize() const {
    // The area's inside, without its frame.
    return m_mdiArea->contentsRect().size();
}

namespace {

shell::PixelRect ToPixels(const QRect& rect) {
    return shell::PixelRect{rect.x(), rect.y(), rect.width(), rect.height()};
}

QRect ToRect(const shell::PixelRect& rect) {
    return QRect(rect.X, rect.Y, rect.Width, rect.Height);
}

shell::PixelSize ToPixels(const QSize& size) {
    return shell::PixelSize{size.width(), size.height()};
}

}  // namespace

void MainWindow::FitChildWindows() {
    const shell::PixelSize area = ToPixels(AreaSize());
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList()) {
        // Minimized and maximized windows are left where Qt has them.
        if (sub->widget() == nullptr || sub->isMinimized() || sub->isMaximized()) {
            continue;
        }
        const std::string name = sub->widget()->objectName().toStdString();
        sub->setGeometry(ToRect(shell::FitChildToArea(name, ToPixels(sub->geometry()), area)));
    }
}

// Keeps the child windows placed as the document area resizes: the first resize fits them, later
// ones move each through FollowAreaResize from the old inner size to the new.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_mdiArea && event->type() == QEvent::Resize) {
        const auto* sized = static_cast<QResizeEvent*>(event);
        // Resize sizes include the frame on both sides, so twice its width comes off: a 1002x702
        // area with a 1 px frame is 1000x700 inside.
        const int frame = 2 * m_mdiArea->frameWidth();
        const QSize oldSize = sized->oldSize();
        if (!oldSize.isValid()) {
            // The first layout of the area: the children were placed before it had its size.
            FitChildWindows();
        } else {
            const shell::PixelSize oldArea{oldSize.width() - frame, oldSize.height() - frame};
            const shell::PixelSize newArea{sized->size().width() - frame,
                                           sized->size().height() - frame};
            for (QMdiSubWindow* sub : m_mdiArea->subWindowList()) {
                if (sub->widget() == nullptr || sub->isMinimized() || sub->isMaximized()) {
                    continue;
                }
                const std::string name = sub->widget()->objectName().toStdString();
                sub->setGeometry(ToRect(
                    shell::FollowAreaResize(name, ToPixels(sub->geometry()), oldArea, newArea)));
            }
        }
    }
    // The event is passed on, never consumed here.
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::LoadNewDoc() {
    CloseCurAllWindows();
    // Starting the timer again before it fires restarts the wait, so back-to-back calls build only
    // one new document.
    m_newDocTimer.start();
}

void MainWindow::CloseWindowByName(const QString& screenName) {
    // Closes every window of that name, not only the first.
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList()) {
        if (sub->widget() != nullptr && sub->widget()->objectName() == screenName) {
            sub->close();
        }
    }
}

void MainWindow::CloseCurAllWindows() {
    m_mdiArea->closeAllSubWindows();
    // The activation is read again at once so the state and the tree highlight drop the closed
    // screens.
    OnSubWindowActivated();
}

void MainWindow::CloseCurAllOtherWindows(const QString& screenName) {
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList()) {
        // Windows without a widget are closed too.
        if (sub->widget() == nullptr || sub->widget()->objectName() != screenName) {
            sub->close();
        }
    }
    OnSubWindowActivated();
}

void MainWindow::OnSubWindowActivated() {
    // The current window rather than the signal's argument: the area reports no active window
    // while another program has the focus, which must not hide the channel commands.
    QMdiSubWindow* current = m_mdiArea->currentSubWindow();
    const QString name =
        current != nullptr && current->widget() != nullptr ? current->widget()->objectName() : "";
    // Commands refresh only when the active screen really changes; the tree highlight is set every
    // time.
    if (name.toStdString() != m_state.ActiveScreen()) {
        m_state.SetActiveScreen(name.toStdString());
        RefreshCommands();
    }
    ShowActiveScreenInTree();
}

// Looks among the root's children for the one whose command opens the active screen; with none,
// the tree's current item is cleared.
void MainWindow::ShowActiveScreenInTree() {
    const auto command = shell::ScreenCommand(m_state.ActiveScreen());
    QTreeWidgetItem* node = nullptr;
    if (QTreeWidgetItem* root = m_tree->topLevelItem(0); root != nullptr && command) {
        for (int i = 0; i < root->childCount() && node == nullptr; ++i) {
            if (root->child(i)->data(0, Qt::UserRole + 1).toInt() == static_cast<int>(*command)) {
                node = root->child(i);
            }
        }
    }
    if (node != m_tree->currentItem()) {
        // Only the highlight moves: no command runs.
        const QSignalBlocker block(m_tree);
        m_tree->setCurrentItem(node);
        m_tree->viewport()->update();
    }
}

// The list below the menu's fixed items is rebuilt each time the menu opens; the old entries are
// removed and deleted later.
void MainWindow::FillWindowList() {
    for (QAction* action : m_windowListActions) {
        m_windowMenu->removeAction(action);
        action->deleteLater();
    }
    m_windowListActions.clear();
    const auto windows = m_mdiArea->subWindowList();
    if (windows.isEmpty()) {
        return;
    }
    m_windowListActions.append(m_windowMenu->addSeparator());
    int number = 1;
    for (QMdiSubWindow* sub : windows) {
        // Windows 1 to 9 get a mnemonic: the third window titled Channel shows as "&3 Channel",
        // the tenth as "10 Channel" without one.
        const QString label = number < 10 ? QString("&%1 %2").arg(number).arg(sub->windowTitle())
                                          : QString("%1 %2").arg(number).arg(sub->windowTitle());
        QAction* action = m_windowMenu->addAction(label);
        action->setCheckable(true);
        action->setChecked(sub == m_mdiArea->activeSubWindow());
        // Guarded pointer: a window closed after the list was built is skipped rather than
        // activated.
        QPointer<QMdiSubWindow> target(sub);
        connect(action, &QAction::triggered, this, [this, target] {
            if (target) {
                m_mdiArea->setActiveSubWindow(target);
            }
        });
        m_windowListActions.append(action);
        ++number;
    }
}

// Date and time in the user locale's short formats; panel 4 is described by the backups date
// column's caption, panel 5 has no description.
void MainWindow::UpdateClock() {
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale;
    ShowPanel(m_panels[4], msg::BackupsDateColumn,
              locale.toString(now.date(), QLocale::ShortFormat));
    ShowPanel(m_panels[5], 0, locale.toString(now.time(), QLocale::ShortFormat));
}

// Switches the language file and Qt's texts only; the windows are re-texted by
// CheckLanguageChange.
void MainWindow::SetLanguage(int language) {
    m_state.SetCurrentLanguage(language);
    shell::SetLangFile(m_config.ProgramFolder / "language" / shell::LanguageFileName(language));
    UseQtTranslations(language);
}

bool MainWindow::CheckLanguageChange() {
    // Does nothing unless the state reports a pending change; then the window is re-texted, the
    // tree and background reloaded, all screens and help closed, and channel info opened again.
    if (!m_state.TakeLanguageChange()) {
        return false;
    }
    Change_Language();
    LoadBKPic();
    CloseCurAllWindows();
    if (m_help) {
        m_help->close();
    }
    // Goes through RunCommand, so it opens nothing when channel info is disabled.
    RunCommand(Command::ChannelInfo);
    return true;
}

void MainWindow::ChooseLanguage() {
    LanguageDialog dialog(m_state.CurrentLanguage(), this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const int chosen = dialog.Chosen();
    if (chosen != m_state.CurrentLanguage()) {
        SetLanguage(chosen);
    }
    // Emitted even when the same language is chosen again.
    emit LanguageChosen(chosen);
    // The window becomes active again as the dialog closes; re-text now rather than rely on
    // the activation arriving.
    CheckLanguageChange();
}

void MainWindow::ShowAbout() {
    AboutDialog dialog(this);
    dialog.exec();
}

QString MainWindow::HelpFolder() const {
    return QString::fromStdString(
        shell::HelpFolder(m_config.ProgramFolder, m_state.CurrentLanguage()).string());
}

// One help viewer is made on demand, without a parent, and deletes itself when closed; later calls
// reuse it and bring it forward.
void MainWindow::ShowHelpTopics() {
    if (!m_help) {
        m_help = new HelpViewer(nullptr);
        m_help->setAttribute(Qt::WA_DeleteOnClose);
    }
    // Renamed on every call, since the language may have changed since the viewer was made.
    NameHelpButtons(*m_help);
    m_help->ShowHelpTopics(HelpFolder());
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

void MainWindow::ShowContextHelp(int context) {
    // Opening the topics first makes sure m_help exists for the context topic.
    ShowHelpTopics();
    m_help->ShowContextHelp(HelpFolder(), context);
}

void MainWindow::ShowHelpForActiveScreen() {
    // F1 opens the active screen's topic when the state has one, else the topic list.
    if (const auto topic = m_state.HelpTopicForF1()) {
        ShowContextHelp(*topic);
    } else {
        ShowHelpTopics();
    }
}

double MainWindow::Dpi() const {
    const QScreen* current = screen();
    // 96 dpi when the window has no screen.
    return current != nullptr ? current->logicalDotsPerInch() : 96.0;
}

void MainWindow::RestoreGeometry() {
    const std::optional<shell::WindowGeometry> saved = m_geometryStore->LoadSaved();
    // With nothing saved the default WindowGeometry is used, and m_placeFirst asks showEvent to
    // compute a first place; stored values are twips converted at the current DPI.
    m_placeFirst = !saved.has_value();
    const shell::WindowGeometry stored = saved.value_or(shell::WindowGeometry{});
    const double dpi = Dpi();
    QRect rect(
        shell::TwipsToPixels(stored.MainLeft, dpi), shell::TwipsToPixels(stored.MainTop, dpi),
        shell::TwipsToPixels(stored.MainWidth, dpi), shell::TwipsToPixels(stored.MainHeight, dpi));
    // Keep the window reachable when the stored place lies off the screens of today.
    if (const QScreen* current = screen()) {
        const QRect available = current->availableVirtualGeometry();
        // The size is held within the available desktop and at least 400x300: a stored 3000x2000
        // on an available 1920x1040 becomes 1920x1040.
        rect.setSize(rect.size().boundedTo(available.size()).expandedTo(QSize(400, 300)));
        // Moved to the top left only when it does not touch the available area at all.
        if (!available.intersects(rect)) {
            rect.moveTopLeft(available.topLeft());
        }
    }
    setGeometry(rect);
    // Kept for showEvent to tell whether anything moved the window in between.
    m_restoredRect = geometry();
}

// Sizes the window around the screen that fills the document area, on the config's ScreenArea when
// that is valid, else on the current screen's available area.
void MainWindow::PlaceFirst() {
    QMdiSubWindow* fill = nullptr;
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList()) {
        if (sub->widget() != nullptr &&
            shell::FillsDocumentArea(sub->widget()->objectName().toStdString())) {
            // When several windows qualify, the last one in the list wins.
            fill = sub;
        }
    }
    const QScreen* current = screen();
    if (fill == nullptr || (current == nullptr && !m_config.ScreenArea.isValid())) {
        // Nothing to place around, or no screen to place on: the restored geometry stays.
        return;
    }
    QRect available =
        m_config.ScreenArea.isValid() ? m_config.ScreenArea : current->availableGeometry();
    // The window manager's frame goes around the client area; before the first show its size is
    // not known, so a title bar's height is kept free.
    QMargins frame = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
    if (frame.isNull() && !m_config.ScreenArea.isValid()) {
        frame.setTop(style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this));
    }
    available = available.marginsRemoved(frame);
    // What the window draws around the document area: menu bar, toolbar, tree panel, status
    // bar. The layout has been set when the window is shown.
    const QSize extra = size() - AreaSize();
    // FirstWindowPlace gets the screen's preferred size, that overhead, the default main window
    // size in pixels and the free screen rectangle.
    const shell::PixelRect place = shell::FirstWindowPlace(
        ToPixels(fill->sizeHint()), ToPixels(extra),
        ToPixels(QSize(shell::TwipsToPixels(shell::WindowGeometry{}.MainWidth, Dpi()),
                       shell::TwipsToPixels(shell::WindowGeometry{}.MainHeight, Dpi()))),
        ToPixels(available));
    setGeometry(ToRect(place));
    // The tree panel keeps its width; the document area takes the rest.
    const int treeWidth = m_splitter->sizes().value(0);
    m_splitter->setSizes({treeWidth, std::max(1, place.Width - treeWidth)});
}

shell::WindowGeometry MainWindow::CurrentGeometry() const {
    // Client-area geometry both ways, so the place does not creep by the frame on every run.
    const QRect rect = isMaximized() && normalGeometry().isValid() ? normalGeometry() : geometry();
    const double dpi = Dpi();
    return shell::WindowGeometry{
        shell::PixelsToTwips(rect.x(), dpi), shell::PixelsToTwips(rect.y(), dpi),
        shell::PixelsToTwips(rect.width(), dpi), shell::PixelsToTwips(rect.height(), dpi)};
}

void MainWindow::StoreGeometry() {
    // A minimized window's geometry is not stored.
    if (!isMinimized()) {
        m_geometryStore->Store(CurrentGeometry());
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // With an exit guard set, the guard decides and nothing is stored here; a false answer cancels
    // the close. Without one the geometry is stored directly.
    if (m_exitGuard) {
        if (!m_exitGuard()) {
            event->ignore();
            return;
        }
    } else {
        StoreGeometry();
    }
    // Screens and help are closed only once the close is certain.
    CloseCurAllWindows();
    if (m_help) {
        m_help->close();
    }
    event->accept();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Runs once, on the first show: places the window when nothing was saved and nothing moved it
    // since RestoreGeometry, then fits the children now the area has its size.
    if (m_shown) {
        return;
    }
    m_shown = true;
    if (m_placeFirst && geometry() == m_restoredRect) {
        PlaceFirst();
    }
    m_placeFirst = false;
    FitChildWindows();
}

void MainWindow::changeEvent(QEvent* event) {
    // Each time the window becomes active a pending language change is applied.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        CheckLanguageChange();
    }
    QMainWindow::changeEvent(event);
}

}  // namespace veloran::ui
