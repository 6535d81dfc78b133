/*
 * Tests the main window built from a config that points at the program folder's language files and
 * at a settings file in a fresh temporary folder. Texts are checked against the language files
 * through FileText. Tree nodes are found by the key stored in their Qt::UserRole data, such as
 * "N1". Child screens are plain labels opened by name through ShowChildWindow. Commands are wired
 * with SetCommandHandler, which decides whether actions and tree nodes are enabled. Tests that
 * switch language restore the English file at their end, because the language file is
 * process-wide.
 */
#include "ui/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QSettings>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <filesystem>
#include <memory>

#include "codec/message_ids.h"
#include "dialog_test_support.h"
#include "shell/lang_text.h"
#include "ui/help_viewer.h"
#include "ui/ui_app.h"

namespace veloran::ui {
namespace {

using shell::Command;

using dialogtest::FileText;
using dialogtest::kProgramFolder;
using uitest::App;

// The length is passed explicitly because a string_view need not end in a null character.
QString Name(std::string_view name) {
    return QString::fromUtf8(name.data(), static_cast<int>(name.size()));
}

class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // App makes sure the application object exists before any widget is built.
        App();
        ASSERT_TRUE(m_settings.isValid());
        ASSERT_TRUE(std::filesystem::exists(kProgramFolder / "language" / "english.ini"));
    }

    // Each call builds a new window on the same settings file, so a later window reads what an
    // earlier one stored.
    std::unique_ptr<MainWindow> Make(int language = 1) {
        MainWindowConfig config;
        config.ProgramFolder = kProgramFolder;
        config.SettingsFile = SettingsFile();
        config.Language = language;
        return std::make_unique<MainWindow>(config);
    }

    // The file lives in the temporary folder, so every test starts without stored settings.
    QString SettingsFile() const { return m_settings.filePath("window.ini"); }

    // The label's window title is the title its sub-window shows. The label is created without a
    // parent.
    static QWidget* Screen(const char* title) {
        auto* label = new QLabel(title);
        label->setWindowTitle(title);
        return label;
    }

    // Searches only the root and its direct children and returns nullptr when no node has the key.
    // It expects the tree to have a top-level item.
    static QTreeWidgetItem* Node(MainWindow& window, const QString& key) {
        QTreeWidgetItem* root = window.Tree()->topLevelItem(0);
        if (root->data(0, Qt::UserRole).toString() == key) {
            return root;
        }
        for (int i = 0; i < root->childCount(); ++i) {
            if (root->child(i)->data(0, Qt::UserRole).toString() == key) {
                return root->child(i);
            }
        }
        return nullptr;
    }

    QTemporaryDir m_settings;
};

// Every menu of shell::MenuBar and every non-separator item must carry the language file's text,
// in language 1 and in language 2. A row with TextId 0 uses its literal text instead.
TEST_F(MainWindowTest, MenusAndToolTipsCarryTheLanguageFileTextsInBothLanguages) {
    for (int language : {1, 2}) {
        SCOPED_TRACE(language);
        auto window = Make(language);
        EXPECT_EQ(window->objectName(), "frmMain");
        for (const auto& menuDef : shell::MenuBar()) {
            QMenu* menu = window->Menu(Name(menuDef.Name));
            ASSERT_NE(menu, nullptr) << menuDef.Name;
            EXPECT_FALSE(FileText(language, menuDef.TextId).isEmpty()) << menuDef.Name;
            EXPECT_EQ(menu->title(), FileText(language, menuDef.TextId)) << menuDef.Name;
            for (const auto& item : menuDef.Items) {
                if (item.IsSeparator) {
                    continue;
                }
                const shell::CommandSpec& row = shell::CommandRowOf(item.Command);
                QAction* action = window->Action(item.Command);
                ASSERT_NE(action, nullptr) << row.Name;
                EXPECT_EQ(action->objectName(), Name(row.Name));
                const QString expected =
                    row.TextId != 0 ? FileText(language, row.TextId) : Name(row.Literal);
                EXPECT_FALSE(expected.isEmpty()) << row.Name;
                EXPECT_EQ(action->text(), expected) << row.Name;
            }
        }
        for (const auto& tool : shell::ToolBar()) {
            if (!tool.IsSeparator()) {
                // Only the start of the tool tip is compared with the language file's text.
                EXPECT_TRUE(window->Action(tool.Command)
                                ->toolTip()
                                .startsWith(FileText(language, tool.TooltipId)))
                    << tool.Key;
            }
        }
    }
    EXPECT_TRUE(Make(2)->Menu("mnuFile")->title().contains(QString::fromUtf8("文件")));
}

// The title shows only the file name of the path. It joins the program title, [model:band], and
// [file label:file name].
TEST_F(MainWindowTest, TitleTreeAndStatusBarShowTheDocument) {
    auto window = Make();
    window->State().SetDocument("ZT515G", "136 - 174 MHz", "/home/u/club.dat");
    window->State().SetPort("3");
    // Change_Language applies the state set above to the title, the tree and the status bar.
    window->Change_Language();
    EXPECT_EQ(window->windowTitle(), FileText(1, msg::ProgramTitle) + "[ZT515G:136 - 174 MHz][" +
                                         FileText(1, msg::MainFile) + ":club.dat]");
    EXPECT_EQ(window->Tree()->topLevelItem(0)->text(0), "ZT515G");
    EXPECT_TRUE(window->Tree()->topLevelItem(0)->isExpanded());
    // Status panel 2 shows the model with the band in brackets, and panel 3 shows the port label
    // followed by the port.
    EXPECT_EQ(window->StatusPanel(2)->text(), "ZT515G[136 - 174 MHz]");
    EXPECT_EQ(window->StatusPanel(3)->text(), FileText(1, msg::MainPortCom) + "3");
    EXPECT_EQ(window->FileFilter(), FileText(1, msg::FileDescription) + " (*.dat)");
}

// Until DTMF is offered, the DTMF action is hidden and node N4 is absent. Rebuilding after
// SetDtmfOffered(true) adds both.
TEST_F(MainWindowTest, DtmfItemAndTreeNodeFollowTheStickyFeatureBit) {
    auto window = Make();
    EXPECT_FALSE(window->Action(Command::Dtmf)->isVisible());
    EXPECT_EQ(Node(*window, "N4"), nullptr);
    EXPECT_NE(Node(*window, "N3"), nullptr);

    window->State().SetDtmfOffered(true);
    window->Change_Language();
    EXPECT_TRUE(window->Action(Command::Dtmf)->isVisible());
    QTreeWidgetItem* dtmf = Node(*window, "N4");
    ASSERT_NE(dtmf, nullptr);
    EXPECT_EQ(dtmf->text(0), FileText(1, msg::MainDtmf));
    // N4 sits between N3 and N6.
    QTreeWidgetItem* root = window->Tree()->topLevelItem(0);
    EXPECT_EQ(root->indexOfChild(dtmf), root->indexOfChild(Node(*window, "N3")) + 1);
    EXPECT_EQ(root->indexOfChild(Node(*window, "N6")), root->indexOfChild(dtmf) + 1);
}

// The channel edit menu and its commands are visible only while frmCommChInfo is the active
// sub-window. They hide when another screen comes to the front or all windows close.
TEST_F(MainWindowTest, ChannelEditCommandsShowOnlyWhileTheGridIsActive) {
    auto window = Make();
    window->show();
    QAction* chEditMenu = window->Menu("MnuCHEdit")->menuAction();
    QAction* cut = window->Action(Command::ChCut);
    EXPECT_FALSE(chEditMenu->isVisible());
    EXPECT_FALSE(cut->isVisible());

    QMdiSubWindow* grid = window->ShowChildWindow("frmCommChInfo", [] { return Screen("grid"); });
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(chEditMenu->isVisible());
    EXPECT_TRUE(cut->isVisible());
    EXPECT_TRUE(window->Action(Command::ChMoveDown)->isVisible());

    window->ShowChildWindow("FrmOptFeatures", [] { return Screen("options"); });
    EXPECT_FALSE(chEditMenu->isVisible());
    EXPECT_FALSE(cut->isVisible());

    window->DocumentArea()->setActiveSubWindow(grid);
    EXPECT_TRUE(chEditMenu->isVisible());

    window->CloseCurAllWindows();
    EXPECT_TRUE(window->DocumentArea()->subWindowList().isEmpty());
    EXPECT_FALSE(chEditMenu->isVisible());
}

// Each screen name maps to a node: frmCommChInfo and FrmCHInfoEdit to N1, FrmOptFeatures to N2,
// FrmRadio to N3 and FrmRadioInfo to N7. With no screen open there is no current item.
TEST_F(MainWindowTest, TreeHighlightFollowsTheScreenInFront) {
    auto window = Make();
    window->show();
    // The screens' nodes are enabled while their commands have handlers, as in the program.
    for (const Command command :
         {Command::ChannelInfo, Command::OptFeature, Command::RadioFre, Command::LocalInfo}) {
        window->SetCommandHandler(command, [] {});
    }
    // Returns the key of the current tree item, or an empty string when there is none.
    const auto current = [&] {
        QTreeWidgetItem* item = window->Tree()->currentItem();
        return item != nullptr ? item->data(0, Qt::UserRole).toString() : QString();
    };
    QMdiSubWindow* grid = window->ShowChildWindow("frmCommChInfo", [] { return Screen("grid"); });
    EXPECT_EQ(current(), "N1");
    QMdiSubWindow* radio = window->ShowChildWindow("FrmRadio", [] { return Screen("radio"); });
    EXPECT_EQ(current(), "N3");
    window->ShowChildWindow("FrmOptFeatures", [] { return Screen("options"); });
    EXPECT_EQ(current(), "N2");
    window->ShowChildWindow("FrmRadioInfo", [] { return Screen("info"); });
    EXPECT_EQ(current(), "N7");
    window->DocumentArea()->setActiveSubWindow(radio);
    EXPECT_EQ(current(), "N3");
    window->ShowChildWindow("FrmCHInfoEdit", [] { return Screen("dialog"); });
    EXPECT_EQ(current(), "N1") << "the channel dialog belongs to Channel Information";
    window->DocumentArea()->setActiveSubWindow(grid);
    // Rebuilding the tree (the document or the language changed) keeps the highlight.
    window->LoadTree();
    EXPECT_EQ(current(), "N1");
    window->CloseCurAllWindows();
    EXPECT_EQ(current(), "");
}

// A second request for an open screen brings the existing sub-window to the front without calling
// the factory again.
TEST_F(MainWindowTest, ShowChildWindowOpensEachScreenOnce) {
    auto window = Make();
    window->show();
    int created = 0;
    auto create = [&created] {
        ++created;
        return Screen("radio");
    };
    QMdiSubWindow* first = window->ShowChildWindow("FrmRadio", create);
    window->ShowChildWindow("FrmDTMF", [] { return Screen("dtmf"); });
    QMdiSubWindow* again = window->ShowChildWindow("FrmRadio", create);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(first, again);
    EXPECT_EQ(window->DocumentArea()->activeSubWindow(), first);

    window->CloseCurAllOtherWindows("FrmDTMF");
    // Events are processed before counting, so closes that finish in the event loop are counted.
    QApplication::processEvents();
    ASSERT_EQ(window->DocumentArea()->subWindowList().size(), 1);
    EXPECT_NE(window->FindChildWindow("FrmDTMF"), nullptr);
    window->CloseWindowByName("FrmDTMF");
    QApplication::processEvents();
    EXPECT_TRUE(window->DocumentArea()->subWindowList().isEmpty());
}

// An action without a handler is visible but disabled, and triggering it runs nothing. Installing
// a handler enables the action and its tree node, and an empty handler disables it again.
TEST_F(MainWindowTest, CommandsWithoutHandlerAreDisabledAndInstalledHandlersRun) {
    auto window = Make();
    struct Case {
        const char* Name;
        shell::Command Command;
        QString Node;
    } cases[] = {{"read", Command::ReadFromRadio, {}},
                 {"open", Command::FileOpen, {}},
                 {"channel grid", Command::ChannelInfo, "N1"},
                 {"radio information", Command::LocalInfo, "N7"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QAction* action = window->Action(c.Command);
        EXPECT_TRUE(action->isVisible());
        EXPECT_FALSE(action->isEnabled());
        int runs = 0;
        // This trigger happens while the action is disabled. runs reaching exactly 1 below shows
        // it ran nothing.
        action->trigger();
        window->show();
        window->SetCommandHandler(c.Command, [&runs] { ++runs; });
        EXPECT_TRUE(action->isEnabled());
        action->trigger();
        EXPECT_EQ(runs, 1);
        if (!c.Node.isEmpty()) {
            QTreeWidgetItem* node = Node(*window, c.Node);
            ASSERT_NE(node, nullptr);
            EXPECT_FALSE(node->isDisabled());
            // A click on the command's tree node runs the same handler as the action.
            uitest::Click(window->Tree()->viewport(),
                          window->Tree()->visualItemRect(node).center());
            EXPECT_EQ(runs, 2);
        }
        window->SetCommandHandler(c.Command, {});
        EXPECT_FALSE(action->isEnabled());
    }
    // The frame's own commands work from the start.
    EXPECT_TRUE(window->Action(Command::HelpAbout)->isEnabled());
    EXPECT_TRUE(window->Action(Command::WindowCascade)->isEnabled());
    // Test frequencies and the tiling items are never shown.
    for (auto command :
         {Command::TestFre, Command::WindowTileHorizontal, Command::WindowArrangeIcons}) {
        EXPECT_FALSE(window->Action(command)->isVisible());
    }
}

TEST_F(MainWindowTest, ATreeNodeRunsItsCommandOncePerClickOrEnterWhateverTheStyle) {
    // Some desktop styles activate an item on a single click; the click must still run the
    // command once, or a modal screen would open again as soon as it was closed.
    class SingleClickStyle : public QProxyStyle {
      public:
        int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                      QStyleHintReturn* returned) const override {
            if (hint == SH_ItemView_ActivateItemOnSingleClick) {
                return 1;
            }
            return QProxyStyle::styleHint(hint, option, widget, returned);
        }
    };
    // Runs once with the default style and once with a style that activates items on a single
    // click.
    for (bool singleClick : {false, true}) {
        SCOPED_TRACE(singleClick);
        auto window = Make();
        SingleClickStyle style;
        if (singleClick) {
            window->Tree()->setStyle(&style);
        }
        window->show();
        int runs = 0;
        window->SetCommandHandler(Command::LocalInfo, [&runs] { ++runs; });
        QTreeWidgetItem* node = Node(*window, "N7");
        ASSERT_NE(node, nullptr);
        uitest::Click(window->Tree()->viewport(), window->Tree()->visualItemRect(node).center());
        EXPECT_EQ(runs, 1);
        window->Tree()->setCurrentItem(node);
        window->Tree()->setFocus();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(window->Tree(), &enter);
        EXPECT_EQ(runs, 2);
        // The style is a local declared after the window, so it is destroyed first. The tree is
        // detached from it before that happens.
        window->Tree()->setStyle(nullptr);
    }
}

// The tree view action is checked from the start and hides and shows the tree panel in turn.
TEST_F(MainWindowTest, ViewCommandsToggleTheirPanels) {
    auto window = Make();
    window->show();
    QAction* tree = window->Action(Command::TreeView);
    ASSERT_TRUE(tree->isChecked());
    tree->trigger();
    EXPECT_FALSE(window->TreePanel()->isVisible());
    tree->trigger();
    EXPECT_TRUE(window->TreePanel()->isVisible());

    // The tree panel's own close button hides it and clears the check mark.
    auto* closeBar = window->TreePanel()->findChild<QToolBar*>("Toolbar1");
    ASSERT_NE(closeBar, nullptr);
    // The close button lives in a tool bar named Toolbar1 inside the panel. Hiding the panel
    // through it also updates the view action.
    closeBar->findChild<QAction*>("CommandTreeClose")->trigger();
    EXPECT_FALSE(window->TreePanel()->isVisible());
    EXPECT_FALSE(tree->isChecked());

    window->Action(Command::ViewToolbar)->trigger();
    EXPECT_FALSE(window->ToolBar()->isVisible());
}

// SetLanguage only records the new language. CheckLanguageChange returns true once when a change
// is pending and applies it. The rest is checked after processing events. Other screens are
// closed, and the grid is reopened through its command handler, which runs exactly once.
TEST_F(MainWindowTest, LanguageSwitchRetextsTheWindowAndReopensTheChannelGrid) {
    auto window = Make(1);
    window->show();
    int gridOpened = 0;
    window->SetCommandHandler(Command::ChannelInfo, [&] {
        ++gridOpened;
        window->ShowChildWindow("frmCommChInfo", [] { return Screen("grid"); });
    });
    window->ShowChildWindow("FrmOptFeatures", [] { return Screen("options"); });
    EXPECT_FALSE(window->CheckLanguageChange());

    window->SetLanguage(2);
    // Nothing changes until the window takes the change.
    EXPECT_EQ(window->Menu("mnuFile")->title(), FileText(1, msg::MenuFile));
    EXPECT_TRUE(window->CheckLanguageChange());
    QApplication::processEvents();
    EXPECT_EQ(window->Menu("mnuFile")->title(), FileText(2, msg::MenuFile));
    EXPECT_EQ(window->Action(Command::ReadFromRadio)->text(), FileText(2, msg::MenuReadFromRadio));
    EXPECT_EQ(Node(*window, "N1")->text(0), FileText(2, msg::MainChannelInformation));
    EXPECT_TRUE(window->windowTitle().startsWith(FileText(2, msg::ProgramTitle)));
    EXPECT_EQ(gridOpened, 1);
    EXPECT_EQ(window->FindChildWindow("FrmOptFeatures"), nullptr);
    EXPECT_NE(window->FindChildWindow("frmCommChInfo"), nullptr);
    // Once applied, the change is no longer pending.
    EXPECT_FALSE(window->CheckLanguageChange());
    // The help folder follows the language: language 2 uses help/chinese.
    EXPECT_EQ(window->HelpFolder(),
              QString::fromStdString((kProgramFolder / "help" / "chinese").string()));
    shell::SetLangFile(kProgramFolder / "language" / "english.ini");
}

// Each screen maps to its help page, and a screen without a topic gets index.html. Closing all
// windows first makes the case's screen the only one, and so the active one.
TEST_F(MainWindowTest, HelpOpensTheTopicOfTheActiveScreen) {
    auto window = Make();
    window->show();
    struct Case {
        const char* Screen;
        QString Page;
    } cases[] = {{"frmCommChInfo", "3100.html"}, {"FrmOptFeatures", "3200.html"},
                 {"FrmRadio", "3300.html"},      {"FrmDTMF", "3400.html"},
                 {"FrmEmbMsg", "3500.html"},     {"FrmRadioInfo", "3600.html"},
                 {"FrmOther", "index.html"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Screen);
        window->CloseCurAllWindows();
        window->ShowChildWindow(c.Screen, [&] { return Screen(c.Screen); });
        window->ShowHelpForActiveScreen();
        ASSERT_NE(window->Help(), nullptr);
        const QUrl page = window->Help()->CurrentPage();
        EXPECT_EQ(page.fileName(), c.Page);
        EXPECT_TRUE(page.toLocalFile().contains("/help/english/"));
        EXPECT_FALSE(window->Help()->Browser()->toPlainText().isEmpty());
    }
}

// Geometry is stored in twips at 15 per pixel: width 700 is stored as 10500 and top 60 as 900. The
// values are read back as strings, then converted. The inner block destroys the first window
// before the settings are read.
TEST_F(MainWindowTest, GeometryIsKeptAcrossRunsInTwips) {
    {
        auto window = Make();
        window->show();
        window->setGeometry(50, 60, 700, 500);
        window->close();
    }
    QSettings stored(SettingsFile(), QSettings::IniFormat);
    EXPECT_EQ(stored.value("Settings/MainWidth").toString().toInt(), 700 * 15);
    EXPECT_EQ(stored.value("Settings/MainTop").toString().toInt(), 60 * 15);
    auto again = Make();
    // A new window on the same settings file restores the same rectangle in pixels.
    EXPECT_EQ(again->geometry(), QRect(50, 60, 700, 500));
}

// The exit guard is asked on File Exit. Returning false keeps the window open, and returning true
// lets it close.
TEST_F(MainWindowTest, ExitGuardCanCancelTheClose) {
    auto window = Make();
    window->show();
    int asked = 0;
    window->SetExitGuard([&asked] {
        ++asked;
        return false;
    });
    window->Action(Command::FileExit)->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(window->isVisible());
    window->SetExitGuard([] { return true; });
    window->Action(Command::FileExit)->trigger();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindowTest, KeyboardShortcutsAreBoundToTheirCommands) {
    auto window = Make();
    window->show();
    struct Case {
        const char* Name;
        QKeySequence Keys;
        shell::Command Command;
    } cases[] = {{"Ctrl+N", QKeySequence("Ctrl+N"), Command::FileNew},
                 {"Ctrl+O", QKeySequence("Ctrl+O"), Command::FileOpen},
                 {"Ctrl+S", QKeySequence("Ctrl+S"), Command::FileSave},
                 {"Ctrl+Shift+S", QKeySequence("Ctrl+Shift+S"), Command::FileSaveAs},
                 {"Ctrl+Q", QKeySequence("Ctrl+Q"), Command::FileExit}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(window->Action(c.Command)->shortcut(), c.Keys);
    }
    // F1 opens the help of the active screen.
    QShortcut* f1 = nullptr;
    // The F1 shortcut is a QShortcut among the window's children, not an action shortcut.
    for (auto* shortcut : window->findChildren<QShortcut*>()) {
        if (shortcut->key() == QKeySequence(Qt::Key_F1)) {
            f1 = shortcut;
        }
    }
    ASSERT_NE(f1, nullptr);
    window->ShowChildWindow("FrmDTMF", [] { return Screen("dtmf"); });
    // Emitting activated runs the shortcut without a key event. With FrmDTMF in front it opens
    // 3400.html.
    emit f1->activated();
    ASSERT_NE(window->Help(), nullptr);
    EXPECT_EQ(window->Help()->CurrentPage().fileName(), "3400.html");
}

// LoadNewDoc closes the open screens right away. It runs the builder only after a delay, so the
// builder sees an empty document area.
TEST_F(MainWindowTest, LoadNewDocClosesTheWindowsThenBuildsTheDocumentLater) {
    auto window = Make();
    window->show();
    window->ShowChildWindow("FrmRadio", [] { return Screen("radio"); });
    int built = 0;
    window->SetNewDocumentBuilder([&] {
        ++built;
        EXPECT_TRUE(window->DocumentArea()->subWindowList().isEmpty());
        window->ShowChildWindow("frmCommChInfo", [] { return Screen("grid"); });
    });
    window->LoadNewDoc();
    EXPECT_EQ(built, 0);
    QEventLoop loop;
    // Waiting three times the delay leaves room for the deferred build to run.
    QTimer::singleShot(MainWindow::kNewDocDelayMs * 3, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(built, 1);
    EXPECT_NE(window->FindChildWindow("frmCommChInfo"), nullptr);
}

}  // namespace
}  // namespace veloran::ui
