// The window program: start-up (version table, settings, the first-run link check, the splash),
// then the main window with its first document.
//
//   veloran [--port DEVICE] [FILE.dat]
//
// --port uses a serial device (such as /dev/ttyUSB0, or a simulated radio's pseudo-terminal)
// instead of the port chosen in Settings › Comm Port. FILE is opened as the first document.
// --measure-startup prints, in milliseconds of the system clock, when the splash and the main
// window were first painted, and ends the program (for the start-up benchmark).
// --quit-after-start ends the program as soon as it has started, by the user's own ways out: the
// main window, once painted, is closed as by File › Exit (so the exit stores what it stores), and
// a first-run Initial Setup is closed as by its Cancel button. It checks that an installation
// starts (the installation test runs it); the exit status is 0.

#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QEvent>
#include <QMouseEvent>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <memory>
#include <string>

#include "link/factory.h"
#include "model/document.h"
#include "platform/desktop_settings.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/simulated_radio.h"
#include "shell/lang_text.h"
#include "shell/startup.h"
#include "ui/app_controller.h"
#include "ui/guarded_application.h"
#include "ui/link_check_window.h"
#include "ui/message_box_reporter.h"
#include "ui/splash_window.h"

namespace {

using namespace veloran;

/// Reports when a widget was first painted.
class FirstPaintWatcher final : public QObject {
  public:
    FirstPaintWatcher(QWidget* widget, std::function<void()> painted)
        : QObject(widget), m_painted(std::move(painted)) {
        widget->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && m_painted) {
            auto painted = std::move(m_painted);
            m_painted = nullptr;
            // After the paint has been carried out.
            QTimer::singleShot(0, this, painted);
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> m_painted;
};

class DesktopStartup final : public shell::StartupPlatform {
  public:
    DesktopStartup(const std::filesystem::path& program, bool& echoOff, bool quitAfterStart)
        : m_program(program), m_echoOff(echoOff), m_quitAfterStart(quitAfterStart) {}

    int SystemLanguage() override { return platform::SystemLanguage(); }

    shell::WizardOutcome RunFirstRunWizard(int& portNo, std::string& device) override {
        ui::MessageBoxReporter reporter(nullptr);
        ui::LinkCheckWindow wizard(m_echoOff, portNo, reporter);
        if (m_quitAfterStart) {
            QTimer::singleShot(0, &wizard, &QDialog::reject);
        }
        if (wizard.exec() != QDialog::Accepted || !wizard.Answered()) {
            return shell::WizardOutcome::Closed;
        }
        if (wizard.UsesSimulatedRadio()) {
            m_simulated = wizard.TakeSimulatedRadio();
            return shell::WizardOutcome::SimulatedRadio;
        }
        portNo = wizard.PortNo();
        device = wizard.Device();
        return shell::WizardOutcome::RadioAnswered;
    }

    /// The simulated radio the wizard started, for the rest of the run (null when none).
    std::shared_ptr<platform::SimulatedRadio> SimulatedRadio() const { return m_simulated; }

    void ShowSplash(int language) override { m_splashLanguage = language; }

    bool DetectFactoryMode() override { return link::DetectFactoryMode(m_program).FactoryMode; }

    int SplashLanguage() const { return m_splashLanguage; }

  private:
    std::filesystem::path m_program;
    bool& m_echoOff;
    bool m_quitAfterStart;
    std::shared_ptr<platform::SimulatedRadio> m_simulated;
    int m_splashLanguage = 1;
};

qint64 NowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

/// Resident memory of this process (VmRSS), in kB; 0 when unknown.
long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return 0;
}

int RunWindowProgram(int argc, char** argv);

}  // namespace

int main(int argc, char** argv) {
    // Exceptions inside the event loop are caught by GuardedApplication::notify; this catches
    // those of the start-up before it and of the shut-down after it.
    try {
        return RunWindowProgram(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "veloran: unexpected error: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "veloran: unexpected error\n");
    }
    return 1;
}

namespace {

int RunWindowProgram(int argc, char** argv) {
    ui::GuardedApplication app(argc, argv);
    QApplication::setApplicationName("Veloran");
    QApplication::setOrganizationName("Veloran");
    // The desktop entry installed with the program (its Wayland app id): the desktop shows the
    // entry's name and icon for the program's windows.
    QGuiApplication::setDesktopFileName("org.veloran.Veloran");

    QCommandLineParser parser;
    parser.setApplicationDescription("Programs ZT515 and ZT515G radios.");
    parser.addHelpOption();
    const QCommandLineOption portOption(
        "port", "Serial device to use instead of the chosen COM port.", "device");
    const QCommandLineOption measureOption(
        "measure-startup", "Print when the splash and the main window were painted, then end.");
    const QCommandLineOption quitOption(
        "quit-after-start",
        "Close the main window as File > Exit does once it is shown (Initial Setup as Cancel).");
    parser.addOption(portOption);
    parser.addOption(measureOption);
    parser.addOption(quitOption);
    parser.addPositionalArgument("file", "Data file to open.", "[FILE.dat]");
    parser.process(app);
    const bool measure = parser.isSet(measureOption);
    const bool quitAfterStart = parser.isSet(quitOption);

    const auto folders = platform::FoldersOfExecutable();
    const auto settingsFolders = shell::SettingsFolders::For(folders.Root, folders.Program);

    ui::AppEnv env;
    env.Folders = settingsFolders;
    env.Port = parser.value(portOption);
    env.ExecutableName = platform::OwnExecutableName();
    bool echoOff = true;
    DesktopStartup startup(folders.Program, echoOff, quitAfterStart);
    if (shell::RunStartup(settingsFolders, startup, env.State) ==
        shell::StartupOutcome::EndProgram) {
        return 0;
    }
    env.SimulatedRadio = startup.SimulatedRadio();

    std::optional<std::filesystem::path> file;
    if (!parser.positionalArguments().isEmpty()) {
        file = std::filesystem::path(parser.positionalArguments().first().toStdString());
    }

    // The splash is painted first; the main window is built behind it and shown at hand-over.
    const std::string splashName =
        startup.SplashLanguage() == shell::kLanguageChinese ? "StartC.jpg" : "StartE.jpg";
    auto* splash =
        new ui::SplashWindow(QString::fromStdString((folders.Program / splashName).string()));
    std::unique_ptr<ui::AppController> controller;
    bool splashDone = false;
    auto showMain = [&] {
        if (!controller || !splashDone) {
            return;
        }
        if (measure) {
            new FirstPaintWatcher(&controller->Window(), [] {
                std::printf("main %lld\nrss_kb %ld\n", static_cast<long long>(NowMs()),
                            ResidentKb());
                std::fflush(stdout);
                QApplication::quit();
            });
        } else if (quitAfterStart) {
            new FirstPaintWatcher(&controller->Window(), [&] { controller->Window().close(); });
        }
        controller->Window().show();
        QApplication::setQuitOnLastWindowClosed(true);
    };
    QObject::connect(splash, &ui::SplashWindow::Finished, [&] {
        splashDone = true;
        showMain();
    });
    new FirstPaintWatcher(splash, [&, splash] {
        if (measure) {
            std::printf("splash %lld\n", static_cast<long long>(NowMs()));
            std::fflush(stdout);
        }
        controller = std::make_unique<ui::AppController>(env);
        controller->Session().EchoOff = echoOff;
        controller->LoadFirstDocument(file);
        if (measure || quitAfterStart) {
            // Hand over at once instead of after the splash's time.
            QTimer::singleShot(0, splash, [splash] {
                QMouseEvent click(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1),
                                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(splash, &click);
            });
        }
        showMain();
    });
    // The splash closes before the main window has been built when the user clicks it early.
    QApplication::setQuitOnLastWindowClosed(false);
    splash->Start();
    const int status = QApplication::exec();
    controller.reset();
    return status;
}

}  // namespace
