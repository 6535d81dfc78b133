// Renders the window program as a user sees it after start-up, in English and in Chinese: the
// main window as it first opens with its first document and channel grid (on a 1600x1000 and on a
// 1366x768 screen), the same after a few channels were typed
// and the channel dialog was opened, the radio information screen as a child window, and the
// window under a light desktop icon theme (Adwaita) and under a dark one (breeze-dark, with a dark
// palette) where those themes are installed in /usr/share/icons; and the File menu with its
// Recent Files submenu open, empty and after three files were opened.
//
//   QT_QPA_PLATFORM=offscreen render_app <root folder> <output folder>
//
// Nothing is written to the installation: the window geometry goes to a temporary file and the
// program is not closed through its exit sequence.

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPalette>
#include <QRect>
#include <QTemporaryDir>
#include <cstdio>

#include "channels/channel_write.h"
#include "codec/message_ids.h"
#include "model/data_file.h"
#include "model/version_table.h"
#include "shell/lang_text.h"
#include "shell/main_window_state.h"
#include "ui/app_controller.h"
#include "ui/channel_screens.h"
#include "ui/document_undo.h"
#include "ui/radio_info_window.h"

#include "render_support.h"

namespace {

using namespace veloran;

using veloran::render::Save;

/// A dark desktop's palette.
QPalette DarkPalette() {
    QPalette palette;
    const QColor window(0x2a, 0x2e, 0x32);
    const QColor base(0x1b, 0x1e, 0x20);
    const QColor text(0xfc, 0xfc, 0xfc);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(0x31, 0x36, 0x3b));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
    palette.setColor(QPalette::HighlightedText, text);
    palette.setColor(QPalette::PlaceholderText, QColor(0xa1, 0xa9, 0xb1));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x6e, 0x74, 0x7a));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x6e, 0x74, 0x7a));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x6e, 0x74, 0x7a));
    return palette;
}

/// The main window with one of its menus open (and a submenu of it, when given), as one picture:
/// the popups are painted where they stand over the window.
bool SaveOpenMenu(ui::MainWindow& window, const QDir& out, const QString& name,
                  const QString& menuName, QMenu* submenu) {
    QMenu* menu = window.Menu(menuName);
    window.menuBar()->setActiveAction(menu->menuAction());
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
    }
    if (submenu != nullptr) {
        menu->setActiveAction(submenu->menuAction());
        submenu->popup(menu->mapToGlobal(menu->actionGeometry(submenu->menuAction()).topRight()));
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
        }
    }
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    const QRect menuRect(menu->pos() - origin, menu->size());
    QRect area = window.rect().united(menuRect);
    QRect submenuRect;
    if (submenu != nullptr) {
        submenuRect = QRect(submenu->pos() - origin, submenu->size());
        area = area.united(submenuRect);
    }
    QPixmap picture(area.size());
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawPixmap(0, 0, window.grab());
    painter.drawPixmap(menuRect.topLeft(), menu->grab());
    if (submenu != nullptr) {
        painter.drawPixmap(submenuRect.topLeft(), submenu->grab());
        submenu->hide();
    }
    painter.end();
    menu->hide();
    const QString path = out.filePath(name + ".png");
    const bool ok = picture.save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

bool SaveRecentFilesMenu(ui::MainWindow& window, const QDir& out, const QString& name) {
    return SaveOpenMenu(window, out, name, QStringLiteral("mnuFile"),
                        window.Submenu(shell::Command::FileRecent));
}

/// File › Recent Files, empty and after three files with awkward names were opened. The settings
/// are those of an installed copy, so the list goes to the scratch folder, never to root.
bool RenderRecentFiles(const std::filesystem::path& root, const QTemporaryDir& scratch,
                       const QDir& out) {
    bool ok = true;
    const std::filesystem::path files = scratch.filePath("radios").toStdString();
    const std::filesystem::path names[] = {
        files / "R&D_bench.dat", files / "对讲机" / "频道 表.dat", files / "club_vhf.dat"};
    for (int language : {1, 2}) {
        const QString suffix = language == 2 ? "_zh" : "_en";
        ui::AppEnv env;
        env.Folders = shell::SettingsFolders{root, root / VELORAN_DATA_VERSION,
                                             scratch.filePath("recent-config").toStdString(), true};
        std::filesystem::remove_all(env.Folders.UserConfig);
        env.State.Versions = model::LoadVersionTable(root);
        env.State.CurrentLanguage = env.State.PrevLanguage = language;
        env.GeometryFile = scratch.filePath("window.ini");
        env.Port = "/dev/ttyUSB0";
        env.ScreenArea = QRect(0, 0, 1366, 768);
        ui::AppController controller(env);
        controller.LoadFirstDocument();
        controller.Window().resize(1000, 640);
        controller.Window().show();
        ok &= SaveRecentFilesMenu(controller.Window(), out, "app_recent_empty" + suffix);
        for (const auto& name : names) {
            std::filesystem::create_directories(name.parent_path());
            model::Document doc = controller.Doc();
            doc.DocFileName = name.string();
            model::SilentReporter silent;
            ok &= model::SaveDocument(doc, silent);
            controller.LoadFirstDocument(name);
        }
        ok &= SaveRecentFilesMenu(controller.Window(), out, "app_recent" + suffix);

        // A change made: the Edit menu names it and the title carries the modified mark.
        channels::SetChannelValue(controller.Channels(), 1, channels::kItemChName,
                                  channels::ChannelValue::OfText("EDIT"));
        controller.Undo().RecordNow(msg::UndoTyping);
        ok &= SaveOpenMenu(controller.Window(), out, "app_undo" + suffix, QStringLiteral("mnuEdit"),
                           nullptr);
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const auto arguments =
        veloran::render::ParseArguments(argc, argv, "render_app <root folder> <output folder>");
    if (!arguments) {
        return 2;
    }
    const std::filesystem::path root = arguments->Folder;
    const QDir out = arguments->Out;
    QTemporaryDir scratch;
    bool ok = true;

    for (int language : {1, 2}) {
        const QString suffix = language == 2 ? "_zh" : "_en";
        ui::AppEnv env;
        env.Folders = shell::SettingsFolders{root, root / VELORAN_DATA_VERSION,
                                             scratch.filePath("config").toStdString()};
        env.State.Versions = model::LoadVersionTable(root);
        env.State.CurrentLanguage = env.State.PrevLanguage = language;
        env.GeometryFile = scratch.filePath("window.ini");
        env.Port = "/dev/ttyUSB0";

        // The window as it first opens (no saved geometry) on a large screen; the rest on a
        // small one.
        env.ScreenArea = QRect(0, 0, 1600, 1000);
        {
            ui::AppController large(env);
            large.LoadFirstDocument();
            large.Window().show();
            ok &= Save(large.Window(), out, "app_1600x1000" + suffix);
        }
        env.ScreenArea = QRect(0, 0, 1366, 768);
        ui::AppController controller(env);
        controller.LoadFirstDocument();
        auto& window = controller.Window();
        window.show();
        ok &= Save(window, out, "app" + suffix);

        // A few channels typed in, the channel dialog beside the grid.
        auto& channels = controller.Channels();
        const char* frequencies[] = {"438.5", "439.125", "462.5625", "446.00625"};
        for (int n = 0; n < 4; ++n) {
            channels::SetChannelValue(channels, 3 + n, 1,
                                      channels::ChannelValue::OfText(frequencies[n]));
        }
        channels.NotifyAll();
        window.RunCommand(shell::Command::ChannelInfo);
        ok &= Save(window, out, "app_channels" + suffix);

        model::LocalInfo info = controller.Doc().LocalInfo;
        window.ShowChildWindow(QString::fromUtf8(shell::kScreenRadioInfo.data()),
                               [&info] { return new ui::RadioInfoWindow(info); });
        ok &= Save(window, out, "app_radio_info" + suffix);
        window.CloseCurAllWindows();
    }

    // The desktop's icon theme for the standard actions, a light and a dark one.
    const QPalette lightPalette = QApplication::palette();
    struct Theme {
        const char* Name;
        const char* File;
        bool Dark;
    };
    for (const Theme& theme : {Theme{"Adwaita", "app_theme_light", false},
                               Theme{"breeze-dark", "app_theme_dark", true}}) {
        if (!QDir(QStringLiteral("/usr/share/icons/") + theme.Name).exists()) {
            std::fprintf(stderr, "icon theme %s is not installed; not rendered\n", theme.Name);
            continue;
        }
        QIcon::setThemeSearchPaths({QStringLiteral("/usr/share/icons")});
        QIcon::setThemeName(theme.Name);
        QApplication::setPalette(theme.Dark ? DarkPalette() : lightPalette);
        for (int language : {1, 2}) {
            ui::AppEnv env;
            env.Folders = shell::SettingsFolders{root, root / VELORAN_DATA_VERSION,
                                                 scratch.filePath("config").toStdString()};
            env.State.Versions = model::LoadVersionTable(root);
            env.State.CurrentLanguage = env.State.PrevLanguage = language;
            env.GeometryFile = scratch.filePath("window.ini");
            env.Port = "/dev/ttyUSB0";
            env.ScreenArea = QRect(0, 0, 1366, 768);
            ui::AppController controller(env);
            controller.LoadFirstDocument();
            controller.Window().show();
            ok &= Save(controller.Window(), out,
                       QString(theme.File) + (language == 2 ? "_zh" : "_en"));
        }
    }
    QApplication::setPalette(lightPalette);
    ok &= RenderRecentFiles(root, scratch, out);
    return ok ? 0 : 1;
}
