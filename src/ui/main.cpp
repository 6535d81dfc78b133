#include <QApplication>

#include "platform/desktop_settings.h"
#include "platform/paths.h"
#include "shell/lang_text.h"
#include "ui/main_window.h"
#include "ui/splash_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Veloran");
    QApplication::setOrganizationName("Veloran");

    const auto folders = veloran::platform::FoldersOfExecutable();
    const int language = veloran::platform::SystemLanguage();

    veloran::ui::MainWindowConfig config;
    config.programFolder = folders.program;
    config.language = language;
    veloran::ui::MainWindow window(config);

    const auto splashPath = folders.program / window.State().SplashPicture();
    auto* splash = new veloran::ui::SplashWindow(QString::fromStdString(splashPath.string()));
    QObject::connect(splash, &veloran::ui::SplashWindow::Finished, &window, &QWidget::show);
    splash->Start();
    return QApplication::exec();
}
