// The icons of the main window: the desktop's theme for the standard actions, the program's own
// SVG pictures where the theme has none and for the radio's own commands and screens.

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <filesystem>
#include <memory>

#include "dialog_test_support.h"
#include "shell/main_window_state.h"
#include "ui/artwork.h"
#include "ui/main_window.h"
#include "ui/ui_app.h"

namespace veloran::ui {
namespace {

using dialogtest::kProgramFolder;
using shell::Command;

const QColor kThemeColour(0xff, 0x00, 0xff);

/// How many pixels of a picture are drawn (not transparent), and how many of them are the fake
/// theme's colour.
struct Coverage {
    int drawn = 0;
    int themeColour = 0;
};

Coverage CoverageOf(const QIcon& icon, int side) {
    const QImage image =
        icon.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32);
    Coverage coverage;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            coverage.drawn += colour.alpha() > 0 ? 1 : 0;
            coverage.themeColour += colour == kThemeColour ? 1 : 0;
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
        for (const QString& key : AllKeys()) {
            const QString name = ArtIconThemeName(key);
            if (!name.isEmpty()) {
                ASSERT_TRUE(picture.save(folder + "/16x16/actions/" + name + ".png"));
            }
        }
        QIcon::setThemeName(QStringLiteral("fake"));
    }

    static QStringList AllKeys() {
        QStringList keys;
        for (const auto& tool : shell::ToolBar()) {
            if (!tool.IsSeparator()) {
                keys << QString::fromUtf8(tool.key.data(), static_cast<int>(tool.key.size()));
            }
        }
        keys << "SaveAs"
             << "Exit"
             << "HelpTopics"
             << "Close";
        for (const char* node : {"N0", "N1", "N2", "N3", "N4", "N6", "N7", "N11"}) {
            keys << node;
        }
        return keys;
    }

    std::unique_ptr<MainWindow> Make() {
        MainWindowConfig config;
        config.programFolder = kProgramFolder;
        config.settingsFile = m_settings.filePath("window.ini");
        config.language = 1;
        return std::make_unique<MainWindow>(config);
    }

    /// Every icon the window shows, named by its key: the toolbar's, the menu items' without a
    /// button, and the tree's.
    static std::vector<std::pair<QString, QIcon>> WindowIcons(MainWindow& window) {
        std::vector<std::pair<QString, QIcon>> icons;
        for (const auto& tool : shell::ToolBar()) {
            if (!tool.IsSeparator()) {
                icons.emplace_back(
                    QString::fromUtf8(tool.key.data(), static_cast<int>(tool.key.size())),
                    window.Action(tool.command)->icon());
            }
        }
        icons.emplace_back("SaveAs", window.Action(Command::FileSaveAs)->icon());
        icons.emplace_back("Exit", window.Action(Command::FileExit)->icon());
        icons.emplace_back("HelpTopics", window.Action(Command::HelpTopic)->icon());
        icons.emplace_back("N7", window.Action(Command::LocalInfo)->icon());
        QTreeWidgetItem* root = window.Tree()->topLevelItem(0);
        icons.emplace_back(root->data(0, Qt::UserRole).toString(), root->icon(0));
        for (int i = 0; i < root->childCount(); ++i) {
            icons.emplace_back(root->child(i)->data(0, Qt::UserRole).toString(),
                               root->child(i)->icon(0));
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
    for (const auto& [key, icon] : icons) {
        SCOPED_TRACE(key.toStdString());
        ASSERT_FALSE(icon.isNull());
        EXPECT_TRUE(icon.name().isEmpty());
        EXPECT_GT(CoverageOf(icon, 16).drawn, 16 * 16 / 8);
        // Drawn at any size asked for: a picture of fixed size would stop at its own size.
        for (int side : {96, 256}) {
            EXPECT_EQ(icon.actualSize(QSize(side, side)), QSize(side, side));
            EXPECT_GT(CoverageOf(icon, side).drawn, side * side / 8);
        }
    }
}

TEST_F(IconsTest, StandardActionsTakeTheDesktopThemesIconsAndRadioIconsStayOwn) {
    InstallFakeTheme();
    auto window = Make();
    int themed = 0;
    for (const auto& [key, icon] : WindowIcons(*window)) {
        SCOPED_TRACE(key.toStdString());
        ASSERT_FALSE(icon.isNull());
        const QString name = ArtIconThemeName(key);
        const Coverage coverage = CoverageOf(icon, 16);
        if (name.isEmpty()) {
            EXPECT_EQ(coverage.themeColour, 0);
            EXPECT_GT(coverage.drawn, 16 * 16 / 8);
        } else {
            ++themed;
            EXPECT_EQ(icon.name(), name);
            EXPECT_EQ(coverage.themeColour, 16 * 16);
        }
    }
    EXPECT_GE(themed, 14);
    // The radio's commands and screens have pictures of their own, never a theme's.
    for (const char* key : {"ReadRadio", "WriteRadio", "CommSet", "N0", "N1", "N7"}) {
        EXPECT_TRUE(ArtIconThemeName(key).isEmpty()) << key;
    }
}

}  // namespace
}  // namespace veloran::ui
