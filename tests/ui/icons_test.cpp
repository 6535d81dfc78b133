// The icons of the main window: the desktop's theme for the standard actions, the program's own
// SVG pictures where the theme has none and for the radio's own commands and screens. And what
// each command's menu item is: its name, caption, keys and icon, as the window has always had them.

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QKeySequence>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <filesystem>
#include <memory>
#include <set>

#include "codec/message_ids.h"
#include "dialog_test_support.h"
#include "shell/main_window_state.h"
#include "ui/artwork.h"
#include "ui/main_window.h"
#include "ui/ui_app.h"
#include "ui/ui_text.h"

namespace veloran::ui {
namespace {

using dialogtest::kProgramFolder;
using shell::Command;

const QColor kThemeColour(0xff, 0x00, 0xff);

/// How many pixels of a picture are drawn (not transparent), and how many of them are the fake
/// theme's colour.
struct Coverage {
    int Drawn = 0;
    int ThemeColour = 0;
};

Coverage CoverageOf(const QIcon& icon, int side) {
    const QImage image =
        icon.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32);
    Coverage coverage;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            coverage.Drawn += colour.alpha() > 0 ? 1 : 0;
            coverage.ThemeColour += colour == kThemeColour ? 1 : 0;
        }
    }
    return coverage;
}

class IconsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        uitest::App();
        m_savedName = QIcon::themeName();
        m_savedPaths = QIcon::themeSearchPaths();
        m_savedFallback = QIcon::fallbackSearchPaths();
        ASSERT_TRUE(m_themes.isValid());
        ASSERT_TRUE(m_settings.isValid());
        // No theme on the search path: nothing of the machine's own themes gets in.
        QIcon::setThemeSearchPaths({m_themes.path()});
        QIcon::setFallbackSearchPaths({});
        QIcon::setThemeName(QStringLiteral("veloran-none"));
    }
    void TearDown() override {
        QIcon::setThemeSearchPaths(m_savedPaths);
        QIcon::setFallbackSearchPaths(m_savedFallback);
        QIcon::setThemeName(m_savedName);
    }

    /// A theme that has a plain magenta picture for every freedesktop name the window asks for.
    void InstallFakeTheme() {
        QStringList names;
        for (const auto& row : shell::CommandTable()) {
            names << Str(row.Icon.ThemeName);
        }
        for (const QString& key : OwnKeys()) {
            names << ArtIconThemeName(key);
        }
        InstallFakeTheme(names);
    }
    /// A theme that has a plain magenta picture for each of these freedesktop names.
    void InstallFakeTheme(const QStringList& themeNames) {
        const QString folder = m_themes.path() + "/fake";
        ASSERT_TRUE(QDir().mkpath(folder + "/16x16/actions"));
        QFile index(folder + "/index.theme");
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        index.write(
            "[Icon Theme]\nName=fake\nDirectories=16x16/actions\n\n"
            "[16x16/actions]\nSize=16\nType=Fixed\nContext=Actions\n");
        index.close();
        QImage picture(16, 16, QImage::Format_ARGB32);
        picture.fill(kThemeColour);
        for (const QString& name : themeNames) {
            if (!name.isEmpty()) {
                ASSERT_TRUE(picture.save(folder + "/16x16/actions/" + name + ".png"));
            }
        }
        QIcon::setThemeName(QStringLiteral("fake"));
    }

    /// The keys of the icons that are not a command's: the tree panel's close button, the tree.
    static QStringList OwnKeys() {
        return {"Close", "N0", "N1", "N2", "N3", "N4", "N6", "N7", "N11"};
    }

    std::unique_ptr<MainWindow> Make() {
        MainWindowConfig config;
        config.ProgramFolder = kProgramFolder;
        config.SettingsFile = m_settings.filePath("window.ini");
        config.Language = 1;
        return std::make_unique<MainWindow>(config);
    }

    /// An icon the window shows, with the freedesktop name it asks of the theme (empty: always
    /// the program's own picture).
    struct ShownIcon {
        QString Label;
        QIcon Icon;
        QString ThemeName;
    };
    /// Every icon the window shows: the commands' (menu items and toolbar buttons share their
    /// action) and the tree's.
    static std::vector<ShownIcon> WindowIcons(MainWindow& window) {
        std::vector<ShownIcon> icons;
        for (const auto& row : shell::CommandTable()) {
            if (!row.Icon.File.empty()) {
                icons.push_back(
                    {Str(row.Name), window.Action(row.Id)->icon(), Str(row.Icon.ThemeName)});
            }
        }
        QTreeWidgetItem* root = window.Tree()->topLevelItem(0);
        const auto node = [&](QTreeWidgetItem* item) {
            const QString key = item->data(0, Qt::UserRole).toString();
            icons.push_back({key, item->icon(0), ArtIconThemeName(key)});
        };
        node(root);
        for (int i = 0; i < root->childCount(); ++i) {
            node(root->child(i));
        }
        return icons;
    }

    QTemporaryDir m_themes;
    QTemporaryDir m_settings;
    QString m_savedName;
    QStringList m_savedPaths;
    QStringList m_savedFallback;
};

TEST_F(IconsTest, WithoutADesktopThemeEveryIconIsTheProgramsOwnPicture) {
    auto window = Make();
    const auto icons = WindowIcons(*window);
    ASSERT_GE(icons.size(), 20u);
    for (const auto& [key, icon, themeName] : icons) {
        SCOPED_TRACE(key.toStdString());
        ASSERT_FALSE(icon.isNull());
        EXPECT_TRUE(icon.name().isEmpty());
        EXPECT_GT(CoverageOf(icon, 16).Drawn, 16 * 16 / 8);
        // Drawn at any size asked for: a picture of fixed size would stop at its own size.
        for (int side : {96, 256}) {
            EXPECT_EQ(icon.actualSize(QSize(side, side)), QSize(side, side));
            EXPECT_GT(CoverageOf(icon, side).Drawn, side * side / 8);
        }
    }
}

TEST_F(IconsTest, StandardActionsTakeTheDesktopThemesIconsAndRadioIconsStayOwn) {
    InstallFakeTheme();
    auto window = Make();
    int themed = 0;
    for (const auto& [key, icon, name] : WindowIcons(*window)) {
        SCOPED_TRACE(key.toStdString());
        ASSERT_FALSE(icon.isNull());
        const Coverage coverage = CoverageOf(icon, 16);
        if (name.isEmpty()) {
            EXPECT_EQ(coverage.ThemeColour, 0);
            EXPECT_GT(coverage.Drawn, 16 * 16 / 8);
        } else {
            ++themed;
            EXPECT_EQ(icon.name(), name);
            EXPECT_EQ(coverage.ThemeColour, 16 * 16);
        }
    }
    EXPECT_GE(themed, 14);
    // The radio's commands and screens have pictures of their own, never a theme's.
    for (Command command : {Command::ReadFromRadio, Command::WriteToRadio, Command::Comm}) {
        EXPECT_TRUE(shell::CommandRowOf(command).Icon.ThemeName.empty())
            << shell::CommandName(command);
        EXPECT_FALSE(shell::CommandRowOf(command).Icon.File.empty()) << shell::CommandName(command);
    }
    for (const char* key : {"N0", "N1", "N7"}) {
        EXPECT_TRUE(ArtIconThemeName(key).isEmpty()) << key;
    }
}

/// What every command's menu item is, written out as the window has always had it: the object
/// name, the caption (message number, or the fixed literal), the keys, and the icon (the
/// freedesktop name asked of the theme, empty for the radio's own pictures, and the program's own
/// picture). Nothing here comes from the window's own tables, so a change to them that moves a
/// name, key or icon shows.
struct ExpectedCommand {
    shell::Command Command;
    const char* Name;
    int TextId;
    const char* Literal;
    QList<QKeySequence> Keys;
    const char* ThemeName;
    const char* File;  ///< the program's own picture; empty: no icon
};

QList<ExpectedCommand> ExpectedCommands() {
    using K = QKeySequence;
    return {
        {Command::FileNew,
         "mnuFileNew",
         msg::MenuNew,
         "",
         {K(Qt::CTRL | Qt::Key_N)},
         "document-new",
         "document-new"},
        {Command::FileOpen,
         "mnuFileOpen",
         msg::MenuOpen,
         "",
         {K(Qt::CTRL | Qt::Key_O)},
         "document-open",
         "document-open"},
        {Command::FileRecent, "mnuFileRecent", msg::MenuRecentFiles, "", {}, "", ""},
        {Command::FileSave,
         "mnuFileSave",
         msg::MenuSave,
         "",
         {K(Qt::CTRL | Qt::Key_S)},
         "document-save",
         "document-save"},
        {Command::FileSaveAs,
         "mnuFileSaveAs",
         msg::MenuSaveAs,
         "",
         {K(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
         "document-save-as",
         "document-save-as"},
        {Command::FileCompare, "mnuFileCompare", msg::MenuCompareWith, "", {}, "", ""},
        {Command::FileImportCsv, "mnuImportCsv", msg::MenuImportCsv, "", {}, "", ""},
        {Command::FileExportCsv, "mnuExportCsv", msg::MenuExportCsv, "", {}, "", ""},
        {Command::FilePrint,
         "mnuFilePrint",
         msg::MenuPrint,
         "",
         {K(Qt::CTRL | Qt::Key_P)},
         "document-print",
         "document-print"},
        {Command::FilePrintPreview, "mnuPrintPreview", msg::MenuPrintPreview, "", {}, "", ""},
        {Command::FileExportPdf, "mnuExportPdf", msg::MenuExportPdf, "", {}, "", ""},
        {Command::FileBackups, "mnuFileBackups", msg::MenuBackups, "", {}, "", ""},
        {Command::FileExit,
         "mnuFileExit",
         msg::MenuExit,
         "",
         {K(Qt::CTRL | Qt::Key_Q)},
         "application-exit",
         "application-exit"},
        {Command::ModelInfo, "mnuModelInfo", msg::MenuModelInformation, "", {}, "", ""},
        {Command::ChCut,
         "MnuCHCut",
         msg::MenuCut,
         "",
         {K(Qt::CTRL | Qt::Key_X)},
         "edit-cut",
         "edit-cut"},
        {Command::ChCopy,
         "MnuCHCopy",
         msg::MenuCopy,
         "",
         {K(Qt::CTRL | Qt::Key_C)},
         "edit-copy",
         "edit-copy"},
        {Command::ChPaste,
         "MnuCHPaste",
         msg::MenuPaste,
         "",
         {K(Qt::CTRL | Qt::Key_V)},
         "edit-paste",
         "edit-paste"},
        {Command::ChInsert,
         "MnuCHInsert",
         msg::MenuInsert,
         "",
         {K(Qt::CTRL | Qt::Key_Plus)},
         "list-add",
         "list-add"},
        {Command::ChDelete,
         "MnuCHDelete",
         msg::MenuDelete,
         "",
         {K(Qt::CTRL | Qt::Key_Minus)},
         "list-remove",
         "list-remove"},
        {Command::ChMoveUp,
         "MnuCHMoveUp",
         msg::MenuMoveUp,
         "",
         {K(Qt::CTRL | Qt::SHIFT | Qt::Key_Up)},
         "go-up",
         "go-up"},
        {Command::ChMoveDown,
         "MnuCHMoveDown",
         msg::MenuMoveDown,
         "",
         {K(Qt::CTRL | Qt::SHIFT | Qt::Key_Down)},
         "go-down",
         "go-down"},
        {Command::ChSort, "MnuCHSort", msg::MenuSortChannels, "", {}, "", ""},
        {Command::EditUndo, "mnuEditUndo", msg::MenuUndo, "", {K(Qt::CTRL | Qt::Key_Z)}, "", ""},
        {Command::EditRedo,
         "mnuEditRedo",
         msg::MenuRedo,
         "",
         {K(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), K(Qt::CTRL | Qt::Key_Y)},
         "",
         ""},
        {Command::ChannelInfo, "mnuChannelInfo", msg::MenuChannelInformation, "", {}, "", ""},
        {Command::OptFeature, "mnuOptFeature", msg::MenuOptionalFeatures, "", {}, "", ""},
        {Command::RadioFre, "MnuRadioFre", msg::MenuFmRadio, "", {}, "", ""},
        {Command::Dtmf, "MnuDTMF", msg::MenuDtmf, "", {}, "", ""},
        {Command::TestFre, "MnuTestFre", msg::MenuTestFrequencies, "", {}, "", ""},
        {Command::TestData, "mnuTestData", msg::MenuTestData, "", {}, "", ""},
        {Command::EmbeddedMsg, "mnuEmbeddedMsg", msg::MenuEmbeddedMessage, "", {}, "", ""},
        {Command::LocalInfo,
         "MnuLocalInfo",
         msg::MenuRadioInformation,
         "",
         {},
         "",
         "veloran-radio-info"},
        {Command::ChBatch, "MnuCHBatch", msg::MenuChannelBatchSetting, "", {}, "", ""},
        {Command::ReadFromRadio,
         "mnuReadFromRadio",
         msg::MenuReadFromRadio,
         "",
         {},
         "",
         "veloran-radio-read"},
        {Command::WriteToRadio,
         "mnuWriteToRadio",
         msg::MenuWriteToRadio,
         "",
         {},
         "",
         "veloran-radio-write"},
        {Command::ProPassword, "MnuProPassWord", msg::MenuProgrammingPassword, "", {}, "", ""},
        {Command::Comm, "mnuComm", msg::MenuCommPort, "", {}, "", "veloran-port-settings"},
        {Command::Language, "mnuLanguage", msg::MenuLanguage, "", {}, "", ""},
        {Command::Init, "MnuInit", msg::MenuInitialize, "", {}, "", ""},
        {Command::ChHabits, "MnuCHHabits", msg::MenuEditingHabits, "", {}, "", ""},
        {Command::VerifyAfterWrite,
         "mnuVerifyAfterWrite",
         msg::MenuVerifyAfterWrite,
         "",
         {},
         "",
         ""},
        {Command::TreeView, "mnuTreeView", msg::MenuTreeView, "", {}, "", ""},
        {Command::ViewToolbar, "mnuViewToolbar", msg::MenuToolbar, "", {}, "", ""},
        {Command::ViewStatusBar, "mnuViewStatusBar", msg::MenuStatusBar, "", {}, "", ""},
        {Command::WindowCascade, "mnuWindowCascade", msg::MenuCascade, "", {}, "", ""},
        {Command::CloseAll, "mnuCloseAll", msg::MenuCloseAll, "", {}, "", ""},
        {Command::WindowTileHorizontal,
         "mnuWindowTileHorizontal",
         0,
         "Tile Windows &Horizontally",
         {},
         "",
         ""},
        {Command::WindowTileVertical,
         "mnuWindowTileVertical",
         0,
         "Tile Windows &Vertically",
         {},
         "",
         ""},
        {Command::WindowArrangeIcons, "mnuWindowArrangeIcons", 0, "Arrange &Icons", {}, "", ""},
        {Command::HelpTopic,
         "mnuHelpTopic",
         msg::MenuHelpTopics,
         "",
         {},
         "help-contents",
         "help-contents"},
        {Command::SaveSerialLog, "mnuSaveSerialLog", msg::MenuSaveSerialLog, "", {}, "", ""},
        {Command::HelpAbout, "mnuHelpAbout", msg::MenuAbout, "", {}, "help-about", "help-about"},
    };
}

QImage Picture(const QIcon& icon) {
    return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST_F(IconsTest, EveryCommandKeepsItsNameCaptionKeysAndIcon) {
    const auto expected = ExpectedCommands();
    // Without a theme: every icon is the program's own picture.
    {
        auto window = Make();
        // Every command the window had, once (a command added later is checked by the command
        // table's own test).
        std::set<Command> commands;
        for (const ExpectedCommand& c : expected) {
            commands.insert(c.Command);
        }
        ASSERT_EQ(commands.size(), 52u);
        ASSERT_EQ(expected.size(), 52);
        for (const ExpectedCommand& c : expected) {
            SCOPED_TRACE(c.Name);
            QAction* action = window->Action(c.Command);
            ASSERT_NE(action, nullptr);
            EXPECT_EQ(action->objectName(), c.Name);
            EXPECT_EQ(action->shortcuts(), c.Keys);
            if (c.TextId != 0) {
                // Undo and Redo name the action they would take back; none yet.
                EXPECT_EQ(action->text(), dialogtest::FileText(1, c.TextId));
            } else {
                EXPECT_EQ(action->text(), c.Literal);
            }
            if (*c.File == '\0') {
                EXPECT_TRUE(action->icon().isNull());
            } else {
                ASSERT_FALSE(action->icon().isNull());
                EXPECT_EQ(Picture(action->icon()),
                          Picture(QIcon(QStringLiteral(":/icons/%1.svg").arg(c.File))));
            }
        }
    }
    // With a theme: the standard actions take its icons by their freedesktop names.
    QStringList themeNames;
    for (const ExpectedCommand& c : expected) {
        themeNames << c.ThemeName;
    }
    InstallFakeTheme(themeNames);
    auto window = Make();
    for (const ExpectedCommand& c : expected) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(window->Action(c.Command)->icon().name(), c.ThemeName);
    }
}

}  // namespace
}  // namespace veloran::ui
