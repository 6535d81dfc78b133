// Renders the main window, the about window, the splash, the language dialog and the help window
// to PNG files, in English and in Chinese, for checking the layout by eye.
//
//   QT_QPA_PLATFORM=offscreen render_screens <program folder> <output folder>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>

#include "ui/about_dialog.h"
#include "ui/artwork.h"
#include "ui/help_viewer.h"
#include "ui/language_dialog.h"
#include "ui/main_window.h"
#include "ui/splash_window.h"

namespace {

bool Save(QWidget& widget, const QDir& out, const QString& name) {
    // Let pending layouts settle first.
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
    }
    const QString path = out.filePath(name + ".png");
    const bool ok = widget.grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: render_screens <program folder> <output folder>\n");
        return 2;
    }
    const std::filesystem::path program(argv[1]);
    QDir out(QString::fromLocal8Bit(argv[2]));
    out.mkpath(".");
    QTemporaryDir settings;
    bool ok = true;

    // Every icon at toolbar size, at twice that (a high-resolution screen) and disabled.
    const QStringList keys{"NewFile",  "OpenFile",   "SaveFile", "Print",      "ReadRadio",
                           "CommSet",  "WriteRadio", "CHCut",    "CHCopy",     "CHPaste",
                           "CHInsert", "CHDelete",   "CHMoveUp", "CHMoveDown", "About",
                           "Close",    "N0",         "N1",       "N2",         "N3",
                           "N4",       "N6",         "N7",       "N11"};
    QImage sheet(keys.size() * 56 + 8, 140, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    {
        QPainter painter(&sheet);
        for (int i = 0; i < keys.size(); ++i) {
            const QIcon icon = veloran::ui::ArtIcon(keys[i]);
            painter.drawPixmap(8 + i * 56, 8, icon.pixmap(QSize(24, 24)));
            painter.drawPixmap(8 + i * 56, 40, icon.pixmap(QSize(48, 48)));
            painter.drawPixmap(8 + i * 56, 96, icon.pixmap(QSize(24, 24), QIcon::Disabled));
        }
    }
    ok &= sheet.save(out.filePath("icons.png"));

    for (int language : {1, 2}) {
        const QString suffix = language == 2 ? "_zh" : "_en";
        using namespace veloran;
        ui::MainWindowConfig config;
        config.programFolder = program;
        config.settingsFile = settings.filePath("window.ini");
        config.language = language;

        ui::MainWindow window(config);
        window.resize(1000, 680);
        window.show();
        ok &= Save(window, out, "main" + suffix);

        // With the DTMF screen offered and the channel grid active (a stand-in grid).
        window.State().SetDtmfOffered(true);
        window.State().SetPort("/dev/ttyUSB0");
        window.State().SetDocument("ZT515G", "136 - 174 MHz", "/home/user/radios/club.dat");
        window.Change_Language();
        window.ShowChildWindow(QString::fromUtf8(shell::kScreenChannelGrid.data()), [] {
            auto* grid = new QLabel("channel grid");
            grid->setMinimumSize(420, 260);
            grid->setWindowTitle("Channel Information");
            return grid;
        });
        ok &= Save(window, out, "main_grid" + suffix);

        for (const char* name : {"mnuFile", "mnuEdit", "mnuProgram", "mnuSet", "MnuCHEdit"}) {
            QMenu* menu = window.Menu(name);
            menu->popup(window.mapToGlobal(QPoint(40, 40)));
            ok &= Save(*menu, out, QString("menu_%1%2").arg(name, suffix));
            menu->hide();
        }

        ui::AboutDialog about(&window);
        about.show();
        about.adjustSize();
        ok &= Save(about, out, "about" + suffix);

        ui::LanguageDialog languageDialog(language, &window);
        languageDialog.show();
        ok &= Save(languageDialog, out, "language" + suffix);

        window.ShowContextHelp(3100);
        ok &= Save(*window.Help(), out, "help" + suffix);

        ui::SplashWindow splash(
            QString::fromStdString((program / window.State().SplashPicture()).string()));
        splash.setAttribute(Qt::WA_DeleteOnClose, false);
        splash.show();
        ok &= Save(splash, out, "splash" + suffix);
        window.close();
    }
    return ok ? 0 : 1;
}
