/*
 * Ties the document, the main window, the channel screens, the undo history and the radio link
 * together. The constructor builds these in dependency order, then binds each menu command to a
 * handler. File commands go through the shell's document commands, with WindowHooks supplying the
 * dialogs and screen refreshes they need. Radio transfers go through BeginJob, which makes a fresh
 * TransferDriver and RadioJob, and RunTransfer, which resolves the port and runs behind the
 * progress window. A read is applied, and a write started, only when a single-shot timer fires
 * after the command. Environment callbacks, when set, replace the file, port, model and backup
 * dialogs.
 */
#include "ui/app_controller.h"

#include <QDir>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <algorithm>
#include <array>

#include "channels/habits.h"
#include "codec/frequency.h"
#include "codec/message_ids.h"
#include "link/port_name.h"
#include "model/data_file.h"
#include "model/file_io.h"
#include "platform/desktop_settings.h"
#include "platform/process.h"
#include "platform/threaded_radio_job.h"
#include "shell/document_diff.h"
#include "shell/lang_text.h"
#include "shell/new_document.h"
#include "shell/radio_job.h"
#include "ui/backups_dialog.h"
#include "ui/batch_window.h"
#include "ui/channel_grid_window.h"
#include "ui/channel_screens.h"
#include "ui/child_window_keys.h"
#include "ui/compare_dialog.h"
#include "ui/document_undo.h"
#include "ui/dtmf_window.h"
#include "ui/editor_screen.h"
#include "ui/message_box_reporter.h"
#include "ui/message_window.h"
#include "ui/model_dialog.h"
#include "ui/options_window.h"
#include "ui/password_dialog.h"
#include "ui/port_dialog.h"
#include "ui/progress_window.h"
#include "ui/radio_fre_window.h"
#include "ui/radio_info_window.h"
#include "ui/recent_files_menu.h"
#include "ui/screen_reload.h"
#include "ui/several_radios_dialog.h"
#include "ui/ui_text.h"

namespace veloran::ui {

namespace {

// The path is built from QString::toStdString, which gives UTF-8 bytes.
std::filesystem::path PathOf(const QString& text) {
    return std::filesystem::path(text.toStdString());
}

shell::RadioSessionSetup SessionSetup(const shell::StartupState& state) {
    return shell::RadioSessionSetup{state.FactoryMode, state.StickyFeatureBits, state.Versions};
}

}  // namespace

/// The window side of the document commands.
class AppController::WindowHooks final : public shell::DocumentWindow {
  public:
    explicit WindowHooks(AppController& app) : m_app(app) {}

    // Starts in the folder DialogStartFolder picks. An empty path from the dialog counts as a
    // cancel and gives nullopt.
    std::optional<std::filesystem::path> ChooseOpenPath() override {
        const std::filesystem::path folder =
            shell::DialogStartFolder(m_app.m_lastFolder, m_app.m_doc, PathOf(QDir::homePath()));
        std::optional<std::filesystem::path> chosen;
        if (m_app.m_env.ChooseOpenPath) {
            chosen = m_app.m_env.ChooseOpenPath(folder);
        } else {
            const QString path =
                QFileDialog::getOpenFileName(m_app.m_window.get(), QString(), Str(folder.string()),
                                             m_app.m_window->FileFilter());
            if (!path.isEmpty()) {
                chosen = PathOf(path);
            }
        }
        return Remember(chosen);
    }

    std::optional<std::filesystem::path> ChooseSavePath(const std::string& start) override {
        const std::filesystem::path startPath = shell::SaveDialogStart(
            start, m_app.m_lastFolder, m_app.m_doc, PathOf(QDir::homePath()));
        std::optional<std::filesystem::path> chosen;
        if (m_app.m_env.ChooseSavePath) {
            chosen = m_app.m_env.ChooseSavePath(startPath);
        } else {
            QString path =
                QFileDialog::getSaveFileName(m_app.m_window.get(), QString(),
                                             Str(startPath.string()), m_app.m_window->FileFilter());
            if (!path.isEmpty()) {
                // The ".dat" check ignores case, so "radio" becomes "radio.dat" and "RADIO.DAT"
                // stays as it is. A path from the environment callback is taken unchanged.
                if (!path.endsWith(".dat", Qt::CaseInsensitive)) {
                    path += ".dat";
                }
                chosen = PathOf(path);
            }
        }
        return Remember(chosen);
    }

    void CommitPendingEdits() override { m_app.CommitPendingEdits(); }
    void CloseAllChildWindows() override { m_app.m_window->CloseCurAllWindows(); }
    void LoadNewDoc() override { m_app.m_window->LoadNewDoc(); }
    void ShowLoadedDocument() override { m_app.ShowLoadedDocument(); }
    void DocumentFileUsed(const std::filesystem::path& file) override {
        m_app.RememberRecentFile(file);
    }

  private:
    /// Keeps the folder of a chosen file as the one the dialogs start in next, for this run and
    /// the next ones.
    std::optional<std::filesystem::path> Remember(std::optional<std::filesystem::path> chosen) {
        // A nullopt, or a bare file name with no parent folder, leaves the remembered folder
        // untouched.
        if (chosen && chosen->has_parent_path()) {
            m_app.m_lastFolder = chosen->parent_path();
            platform::StoreLastFolder(Str(m_app.m_lastFolder.string()), m_app.m_env.GeometryFile);
        }
        return chosen;
    }

    AppController& m_app;
};

AppController::AppController(AppEnv env, QObject* parent)
    : QObject(parent), m_env(std::move(env)), m_session(SessionSetup(m_env.State)) {
    auto& state = m_env.State;

    m_lastFolder = PathOf(platform::LoadLastFolder(m_env.GeometryFile));
    m_recentFiles = shell::ReadRecentFiles(m_env.Folders);
    m_versionEnv.Versions = state.Versions;
    m_versionEnv.RootFolder = m_env.Folders.Root;
    m_versionEnv.ExecutableName = m_env.ExecutableName;
    // The abort callback tests m_driver when it is called, because a driver exists only after the
    // first BeginJob.
    m_process = std::make_unique<platform::QtProcessControl>([this] {
        if (m_driver) {
            m_driver->Abort();
        }
    });
    m_versionEnv.Process = m_process.get();

    // The model and band text from start-up go into the document before the session attaches it
    // and before GetFreBand reads the band.
    m_doc.CurModel = state.CurModel;
    m_doc.Band.FreBandText = state.FreBandText;
    m_session.Attach(m_doc);

    MainWindowConfig config;
    config.ProgramFolder = m_env.Folders.Program;
    config.SettingsFile = m_env.GeometryFile;
    config.Language = state.CurrentLanguage;
    config.ScreenArea = m_env.ScreenArea;
    m_window = std::make_unique<MainWindow>(config);

    // The environment's reporter is used when given; otherwise a message-box reporter owned here
    // is made. The password asker follows the same pattern.
    if (m_env.Reporter != nullptr) {
        m_reporter = m_env.Reporter;
    } else {
        m_ownReporter = std::make_unique<MessageBoxReporter>(m_window.get());
        m_reporter = m_ownReporter.get();
    }
    if (m_env.Passwords != nullptr) {
        m_passwords = m_env.Passwords;
    } else {
        m_ownPasswords = std::make_unique<DialogPasswordAsker>(m_window.get());
        m_passwords = m_ownPasswords.get();
    }
    // m_jobPasswords is built over m_questions, so m_questions has to exist first.
    m_questions = std::make_unique<WindowQuestions>(*this);
    m_jobPasswords = std::make_unique<platform::JobPasswordAsker>(*m_questions);
    m_port = std::make_unique<WindowPort>(*this);
    // GetFreBand fills m_doc.Band before the channel context is built over it.
    codec::GetFreBand(m_doc.Band, *m_reporter);

    m_channels = std::make_unique<channels::ChannelContext>(m_doc.Working, m_doc.Band, *m_reporter);
    m_channels->HabitFile =
        m_env.Folders.WritePath(m_env.Folders.Program, channels::kHabitFileName);
    m_channels->Habits = channels::ReadHabits(
        m_env.Folders.ReadPath(m_env.Folders.Program, channels::kHabitFileName));

    m_hooks = std::make_unique<WindowHooks>(*this);
    m_channelScreens = std::make_unique<ChannelScreens>(*m_window, *m_channels, *m_reporter);

    // ReadFromRadio only starts this timer. FinishRead applies the read after kReadOkDelayMs, once
    // control is back in the event loop.
    m_readOkTimer.setObjectName("ReadOKTimer");
    m_readOkTimer.setSingleShot(true);
    m_readOkTimer.setInterval(kReadOkDelayMs);
    connect(&m_readOkTimer, &QTimer::timeout, this, &AppController::FinishRead);
    m_waitSaveDataTimer.setObjectName("WaitSaveDataTimer");
    m_waitSaveDataTimer.setSingleShot(true);
    // WriteToRadio commits edits and starts this timer. The write itself runs in StartWrite when
    // the timer fires.
    m_waitSaveDataTimer.setInterval(kWaitSaveDataMs);
    connect(&m_waitSaveDataTimer, &QTimer::timeout, this, &AppController::StartWrite);

    auto& windowState = m_window->State();
    windowState.SetTestMode(state.FactoryMode);
    // Without --port, the simulated radio's device path becomes the port, before the first port
    // label is built.
    if (m_env.SimulatedRadio && m_env.Port.isEmpty()) {
        m_env.Port = m_env.SimulatedRadio->DevicePath();
    }
    windowState.SetPort(PortLabel().toStdString());
    InstallCommands();
    // The undo history exists only from here on, which is why ShowDocument and ShowTitle test
    // m_undo before refreshing it.
    m_undo = std::make_unique<DocumentUndo>(
        m_doc, *m_reporter, *m_window,
        DocumentUndoHooks{[this] { CommitPendingEdits(); }, [this] { ShowRestoredData(); }});
    // The step a channel command takes is named by its menu row's UndoStep. A command with no menu
    // row falls back to UndoChange.
    m_channelScreens->SetCommandRunning([this](channels::ChannelCommand command) {
        const auto menuCommand = shell::CommandOfChannelCommand(command);
        m_undo->SetPendingAction(menuCommand ? shell::CommandRowOf(*menuCommand).UndoStep
                                             : static_cast<int>(msg::UndoChange));
    });
    m_window->SetNewDocumentBuilder([this] {
        BuildNewDocument();
        m_doc.InitLoadFlag = false;
    });
    m_window->SetExitGuard([this] { return RunExitSequence(); });
    // The language choice is kept both in the run's state and in the setup file.
    connect(m_window.get(), &MainWindow::LanguageChosen, this, [this](int language) {
        m_env.State.CurrentLanguage = language;
        shell::WriteMySetupValue(m_env.Folders, shell::kKeyCurrentLanguage, language);
        // What the port is ("simulated radio", "not connected") is said in the new language when
        // the window re-texts itself.
        m_window->State().SetPort(PortLabel().toStdString());
    });
}

// m_job goes before m_driver because WindowPort's calls from the job reach m_driver.
AppController::~AppController() {
    // The screens hold the channel context; they go before it.
    if (m_window) {
        m_window->SetExitGuard({});
        m_window->CloseCurAllWindows();
    }
    m_job.reset();
    m_driver.reset();
    m_undo.reset();
    m_channelScreens.reset();
    m_window.reset();
}

// The order of choice is the --port or simulated device, then the saved device name, then "COM"
// plus PortNo. Example: PortNo 3 with no device saved gives "COM3".
QString AppController::Port() const {
    if (!m_env.Port.isEmpty()) {
        return m_env.Port;
    }
    if (!m_env.State.ComDevice.empty()) {
        return Str(m_env.State.ComDevice);
    }
    return QStringLiteral("COM%1").arg(m_env.State.PortNo);
}

std::vector<platform::SerialDevice> AppController::ListDevices() const {
    return m_env.ListDevices ? m_env.ListDevices() : platform::ListSerialDevices();
}

// PortNo counts from 1 into the listed devices. PortNo 2 with three devices gives the second
// device's text; PortNo 5 with three gives just "5".
QString AppController::PortLabel() const {
    const std::vector<platform::SerialDevice> devices = ListDevices();
    if (!m_env.Port.isEmpty()) {
        if (m_env.SimulatedRadio && m_env.Port == m_env.SimulatedRadio->DevicePath()) {
            return DeviceText(platform::SerialDevice{
                m_env.Port.toStdString(), std::string(platform::kSimDeviceDescription), {}});
        }
        const auto found = platform::FindDevice(devices, m_env.Port.toStdString());
        return found ? DeviceText(devices[*found]) : m_env.Port;
    }
    const std::string& device = m_env.State.ComDevice;
    if (!device.empty()) {
        if (const auto found = platform::FindDevice(devices, device)) {
            return DeviceText(devices[*found]);
        }
        // A saved device missing from the list, but whose stable name still leads to a present
        // path, shows that path. Otherwise "(not connected)" is appended in the language in force.
        if (const auto present = platform::PresentDevicePath(device)) {
            return Str(*present);
        }
        return Str(device) + QStringLiteral(" (") + Text(msg::DeviceNotConnected) +
               QStringLiteral(")");
    }
    const int portNo = m_env.State.PortNo;
    if (portNo >= 1 && static_cast<std::size_t>(portNo) <= devices.size()) {
        return DeviceText(devices[static_cast<std::size_t>(portNo) - 1]);
    }
    return QString::number(portNo);
}

// ShowPort re-texts the main window and returns the label. RunTransfer hands that label to the
// driver.
QString AppController::ShowPort() {
    const QString label = PortLabel();
    m_window->State().SetPort(label.toStdString());
    m_window->ApplyMainTexts();
    return label;
}

shell::DocumentCommandEnv AppController::CommandEnv() {
    return shell::DocumentCommandEnv{m_doc, m_versionEnv, *m_reporter, *m_hooks};
}

void AppController::InstallCommands() {
    using shell::Command;
    auto& window = *m_window;
    // Clearing the action means a new document built from this command resets the undo history
    // instead of taking a step.
    window.SetCommandHandler(Command::FileNew, [this] {
        m_newDocumentAction = 0;
        shell::FileNew(CommandEnv());
    });
    window.SetCommandHandler(Command::FileOpen, [this] {
        // The history is reset only for a file that loaded; a cancel or a failed load keeps what
        // could be undone.
        if (shell::FileOpen(CommandEnv()) == model::LoadResult::Loaded) {
            m_undo->Reset();
        }
    });
    window.SetCommandHandler(Command::FileSave, [this] {
        shell::FileSave(CommandEnv());
        ShowTitle();
    });
    window.SetCommandHandler(Command::FileSaveAs, [this] {
        shell::FileSaveAs(CommandEnv());
        ShowTitle();
    });
    window.SetCommandHandler(Command::FileRecent, [this] { FillRecentMenu(); });
    // The recent files submenu is filled at install so it has entries before it is first opened.
    FillRecentMenu();
    window.SetCommandHandler(Command::FileCompare, [this] { CompareWithFile(); });
    InstallExchangeCommands(window, [this] {
        return ExchangeEnv{m_window.get(),         &m_doc,
                           m_channels.get(),       m_reporter,
                           &m_lastFolder,          &m_env.ExchangeDialogs,
                           m_session.OffersDtmf(), [this] { CommitPendingEdits(); }};
    });
    // Initialise becomes a single undoable step named MenuInitialize, not a history reset.
    window.SetCommandHandler(Command::Init, [this] {
        m_newDocumentAction = msg::MenuInitialize;
        shell::Initialise(CommandEnv());
    });
    window.SetCommandHandler(Command::ModelInfo, [this] { ChooseModel(); });
    window.SetCommandHandler(Command::Comm, [this] { ChoosePort(); });
    window.SetCommandHandler(Command::ProPassword, [this] { AskPassword(); });
    window.SetCommandHandler(Command::ReadFromRadio, [this] { ReadFromRadio(); });
    window.SetCommandHandler(Command::WriteToRadio, [this] { WriteToRadio(); });
    window.SetCommandHandler(Command::WriteSeveralRadios, [this] { WriteSeveralRadios(); });
    window.SetCommandHandler(Command::LocalInfo, [this] { ReadInfo(); });
    window.SetCommandHandler(Command::OptFeature,
                             [this] { ShowOptionsWindow(*m_window, *m_channels, m_doc.CurModel); });
    window.SetCommandHandler(Command::EmbeddedMsg,
                             [this] { ShowMessageWindow(*m_window, m_doc.Working); });
    m_channelScreens->Install();
    window.SetCommandHandler(Command::RadioFre,
                             [this] { ShowRadioFreWindow(*m_window, *m_channels); });
    window.SetCommandHandler(Command::Dtmf, [this] { ShowDtmfWindow(*m_window, *m_channels); });
    window.SetCommandHandler(Command::FileBackups, [this] { ShowBackups(); });
    // The check state is saved on every toggle. The saved state is loaded into the menu item right
    // after the handler is bound.
    window.SetCommandHandler(Command::VerifyAfterWrite, [this] {
        platform::StoreVerifyAfterWrite(m_window->Action(Command::VerifyAfterWrite)->isChecked(),
                                        m_env.GeometryFile);
    });
    m_window->Action(Command::VerifyAfterWrite)
        ->setChecked(platform::LoadVerifyAfterWrite(m_env.GeometryFile));
    // Offered once a transfer has left a log.
    window.SetCommandHandler(Command::SaveSerialLog, [this] { SaveSerialLog(); });
    // RunTransfer turns this command on once a transfer has left entries in the log.
    window.State().SetAvailable(Command::SaveSerialLog, false);
    window.RefreshCommands();
    window.SetCommandHandler(Command::TestData, [this] {
        // Outside factory mode the command does nothing.
        if (m_session.FactoryMode()) {
            RunTestDataCommand(m_doc, m_env.State.CurrentLanguage, m_lastFolder,
                               m_env.TestDataDialogs, m_env.Reporter, m_window.get());
        }
    });
    // Pending edits are committed before the batch window reads the channels. Its apply callback
    // records one step named MenuChannelBatchSetting.
    window.SetCommandHandler(Command::ChBatch, [this] {
        CommitPendingEdits();
        RunBatchWindow(m_window.get(), *m_channels, m_env.State.BatchFlags,
                       shell::BatchFlagsWritePath(m_env.Folders),
                       [this] { m_undo->RecordNow(msg::MenuChannelBatchSetting); });
    });
}

// A new document is always built first and a file, when given, is loaded over it.
// ShowLoadedDocument runs even when the load fails. The history is reset at the end, so the
// starting point is whatever the document now holds.
void AppController::LoadFirstDocument(const std::optional<std::filesystem::path>& file) {
    BuildNewDocument();
    m_doc.InitLoadFlag = false;
    if (file) {
        m_window->CloseCurAllWindows();
        if (model::LoadDocument(m_doc, *file, m_versionEnv, *m_reporter) ==
            model::LoadResult::Loaded) {
            RememberRecentFile(*file);
        }
        ShowLoadedDocument();
    }
    m_undo->Reset();
}

void AppController::BuildNewDocument() {
    model::NewDocumentEnv env;
    env.ProgramFolder = m_env.Folders.Program;
    env.AreaNo = m_env.State.AreaNo;
    env.SystemLanguageChinese = m_env.State.SysLanguage == shell::kLanguageChinese;
    env.Version = m_versionEnv;
    // A new document aborts a transfer still running.
    env.ResetTransferState = [this] {
        if (m_driver && m_driver->IsRunning()) {
            m_driver->Abort();
        }
    };
    shell::NewDocument(m_doc, env, *m_reporter);
    m_channels->CheckRefs();
    ShowDocument();
    OpenChannelGrid();
    // A zero action resets the history. A non-zero one records a step named by it and is then
    // cleared, so the next new document resets again. Example: the model dialog's LoadNewDoc sets
    // MenuModelInformation, and one step by that name is taken.
    if (m_newDocumentAction == 0) {
        m_undo->Reset();
    } else {
        m_undo->RecordNow(m_newDocumentAction);
        m_newDocumentAction = 0;
    }
    FocusChannelGrid();
}

void AppController::ShowRestoredData() {
    // The model and band already follow the restored image.
    ReloadOpenScreens(*m_window, *m_channels);
    ShowDocument();
    // Typing goes on in the screen in front (the grid: on its current cell).
    const QMdiSubWindow* front = m_window->DocumentArea()->activeSubWindow();
    // The grid is found by comparing the active subwindow with the child window named
    // kScreenChannelGrid.
    if (front != nullptr && front == m_window->FindChildWindow(Str(shell::kScreenChannelGrid))) {
        FocusChannelGrid();
    } else {
        FocusFrontChildWindow(*m_window->DocumentArea());
    }
}

void AppController::ShowLoadedDocument() {
    OpenChannelGrid();
    ShowDocument();
    m_window->CascadeChildWindows();
    FocusChannelGrid();
}

void AppController::FocusChannelGrid() {
    if (ChannelGridWindow* grid = m_channelScreens->Grid()) {
        grid->FocusCurrentCell();
    }
}

// ShowDocument also updates whether DTMF is offered and re-texts the whole window. ShowTitle only
// refreshes the document and the main text.
void AppController::ShowDocument() {
    auto& state = m_window->State();
    state.SetDocument(m_doc.CurModel, m_doc.Band.FreBandText, m_doc.DocFileName);
    state.SetDtmfOffered(m_session.OffersDtmf());
    if (m_undo) {
        m_undo->Refresh();
    }
    m_window->Change_Language();
}

void AppController::ShowTitle() {
    m_window->State().SetDocument(m_doc.CurModel, m_doc.Band.FreBandText, m_doc.DocFileName);
    m_window->ShowMainTxt();
    if (m_undo) {
        m_undo->Refresh();
    }
}

void AppController::OpenChannelGrid() {
    m_window->RunCommand(shell::Command::ChannelInfo);
}

void AppController::CommitPendingEdits() {
    CommitOpenScreens(*m_window->DocumentArea());
}

// Edits are committed so the comparison sees what is on screen. A cancelled dialog or a file that
// fails to load shows nothing further.
void AppController::CompareWithFile() {
    CommitPendingEdits();
    const auto path = m_hooks->ChooseOpenPath();
    if (!path) {
        return;
    }
    // The other file is only read: a file of another data version is not handed over.
    model::VersionEnv readOnly;
    readOnly.Versions = m_versionEnv.Versions;
    readOnly.RootFolder = m_versionEnv.RootFolder;
    model::Document other;
    if (model::LoadDocument(other, *path, readOnly, *m_reporter) != model::LoadResult::Loaded) {
        return;
    }
    const auto lines = shell::DiffDocuments(m_doc, other, StdText, shell::DiffNames::Screen);
    // The dialog is given only the other file's base name.
    CompareDialog dialog(lines, Str(path->filename().string()), m_window.get());
    dialog.exec();
}

void AppController::ChooseModel() {
    features::ModelChoiceHooks hooks;
    hooks.CloseOtherWindows = [this] { m_window->CloseCurAllWindows(); };
    // A model change that rebuilds the document is recorded as a single step named
    // MenuModelInformation.
    hooks.LoadNewDoc = [this] {
        m_newDocumentAction = msg::MenuModelInformation;
        m_window->LoadNewDoc();
    };
    if (m_env.ChooseModel) {
        if (const auto choice = m_env.ChooseModel()) {
            features::ApplyModelChoice(m_doc, choice->first, choice->second, *m_reporter, hooks);
        }
        return;
    }
    ModelDialog dialog(m_doc, *m_reporter, hooks, m_window.get());
    dialog.exec();
}

// A --port device missing from the system list is appended so the dialog can show it. It is
// described as the simulated radio when its path is the simulated one.
std::vector<platform::SerialDevice> AppController::PortChoices() const {
    std::vector<platform::SerialDevice> devices = ListDevices();
    const std::string inUse = m_env.Port.toStdString();
    if (!inUse.empty() && !platform::FindDevice(devices, inUse)) {
        platform::SerialDevice device{inUse, {}, {}};
        if (m_env.SimulatedRadio && m_env.Port == m_env.SimulatedRadio->DevicePath()) {
            device.Description = std::string(platform::kSimDeviceDescription);
        }
        devices.push_back(device);
    }
    return devices;
}

void AppController::ChoosePort() {
    std::optional<int> chosen;
    std::string device;
    // The port in use is the one selected when the dialog opens: the --port device or the
    // simulated radio when there is one, else the device chosen before.
    const std::string inUse =
        m_env.Port.isEmpty() ? m_env.State.ComDevice : m_env.Port.toStdString();
    if (m_env.ChoosePort) {
        chosen = m_env.ChoosePort();
        const auto devices = PortChoices();
        // The environment callback returns a 1-based index into PortChoices. An index out of range
        // leaves the device name empty.
        if (chosen && *chosen >= 1 && static_cast<std::size_t>(*chosen) <= devices.size()) {
            device =
                platform::StableDeviceName(devices[static_cast<std::size_t>(*chosen) - 1].Path);
        }
    } else {
        PortDialog dialog(
            m_env.State.PortNo, m_window.get(), [this] { return PortChoices(); }, inUse);
        if (dialog.exec() == QDialog::Accepted) {
            chosen = dialog.ChosenPort();
            device = dialog.ChosenDevice();
        }
    }
    if (!chosen) {
        return;
    }
    // Two names count as the same port when they are equal or when both lead to the same present
    // path.
    const auto present = platform::PresentDevicePath(device);
    if (!m_env.Port.isEmpty() && !device.empty() &&
        (device == inUse || (present && present == platform::PresentDevicePath(inUse)))) {
        // The port of this run (the simulated radio, --port) chosen again: it stays in use, and
        // the port kept for later runs stays as it was.
        ShowPort();
        return;
    }
    // Any other choice replaces the saved port number and device and drops this run's --port
    // override. Both values are written to the setup file.
    m_env.State.PortNo = *chosen;
    m_env.State.ComDevice = device;
    m_env.Port.clear();
    shell::WriteMySetupValue(m_env.Folders, shell::kKeyComPort, *chosen);
    shell::WriteMySetupText(m_env.Folders, shell::kKeyComDevice, device);
    ShowPort();
}

void AppController::AskPassword() {
    // The dialog is prefilled with the current password. A cancel, nullopt, keeps the password
    // unchanged.
    const auto typed =
        m_passwords->AskPassword(model::Message{{model::TextPiece{msg::PasswordLabel, {}}},
                                                model::Icon::None,
                                                model::Buttons::OkCancel,
                                                msg::PasswordCaption},
                                 m_session.Link().ProgPassword);
    if (typed) {
        m_session.Link().ProgPassword = *typed;
    }
}

/// The window's answers to a radio job: its message boxes and password dialog; the serial log is
/// offered with a question and saved through the save dialog.
class AppController::WindowQuestions final : public shell::JobQuestions {
  public:
    explicit WindowQuestions(AppController& app) : m_app(app) {}
    model::Answer Show(const model::Message& message) override {
        return m_app.m_reporter->Show(message);
    }
    std::optional<std::string> AskPassword(const model::Message& dialog,
                                           const std::string& prefill) override {
        return m_app.m_passwords->AskPassword(dialog, prefill);
    }
    void OfferSerialLog(const link::SerialLog&) override { m_app.AskToSaveSerialLog(); }

  private:
    AppController& m_app;
};

/// The window's port of a radio job: the transfer driver of the job behind the modal progress
/// window, recording into the run's serial log.
class AppController::WindowPort final : public shell::RadioPort {
  public:
    explicit WindowPort(AppController& app) : m_app(app) {}
    link::Transfer& Engine() override { return m_app.m_driver->Engine(); }
    link::SerialLog& Log() override { return m_app.m_serialLog; }
    std::int64_t LogTime() const override { return m_app.m_driver->LogTime(); }
    std::optional<shell::PortTransfer> Run(link::OpKind kind, const link::DocumentFacts& facts,
                                           bool verifying) override {
        return m_app.RunTransfer(kind, facts, verifying);
    }
    void Cancel(bool askFirst) override { m_app.m_driver->Cancel(askFirst); }

  private:
    AppController& m_app;
};

// A job is refused while a driver is running. Otherwise each job gets a new driver that replaces
// the previous one, writing into the same serial log.
bool AppController::BeginJob() {
    if (m_driver && m_driver->IsRunning()) {
        return false;
    }
    m_driver =
        std::make_unique<platform::TransferDriver>(m_session.Link(), *m_questions, *m_jobPasswords);
    m_driver->SetLog(&m_serialLog);
    shell::JobOptions options;
    // Whether to verify is read from the menu check when the job starts.
    options.Verify = m_window->Action(shell::Command::VerifyAfterWrite)->isChecked();
    options.BackupFolder = BackupFolder();
    // The progress window asks before it cancels a write, and says what that leaves.
    options.CancelTold = true;
    // The fields as the screens label them; the log shows what went over the cable.
    options.Names = shell::DiffNames::Screen;
    options.Text = StdText;
    m_job = std::make_unique<shell::RadioJob>(*m_port, m_session, *m_questions, options);
    return true;
}

std::optional<shell::PortTransfer> AppController::RunTransfer(link::OpKind kind,
                                                              const link::DocumentFacts& facts,
                                                              bool verifying) {
    // A full read or write runs behind its modal progress window. The information read has
    // none; the window takes no commands until it has ended.
    const bool quiet = kind == link::OpKind::OpReadInfo;
    if (quiet) {
        m_window->setEnabled(false);
    }
    // The device is looked up now, so that the device named is the device opened. A stable
    // name is opened as the device it leads to (the device's own lock is taken).
    m_driver->SetDeviceLabel(ShowPort());
    QString port = Port();
    // A numbered name opens the device listed at that position: "COM3" with three or more devices
    // opens the third device's path. A number above the count keeps the name as typed.
    if (const auto number = link::PortNumberOfName(port.toStdString())) {
        const auto devices = ListDevices();
        if (static_cast<std::size_t>(*number) <= devices.size()) {
            port = Str(devices[static_cast<std::size_t>(*number) - 1].Path);
        }
    } else if (const auto present = platform::PresentDevicePath(port.toStdString())) {
        port = Str(*present);
    }
    auto result = RunTransferWithProgress(m_window.get(), *m_driver, port, kind, facts, verifying);
    if (quiet) {
        m_window->setEnabled(true);
    }
    // The Save Serial Log command is re-evaluated after every transfer, from whether the log has
    // content.
    m_window->State().SetAvailable(shell::Command::SaveSerialLog, !m_serialLog.Empty());
    m_window->RefreshCommands();
    // A radio that reported a feature bit may offer the DTMF screen from now on.
    m_window->State().SetDtmfOffered(m_session.OffersDtmf());
    if (!result) {
        return std::nullopt;
    }
    return platform::PortTransferOf(*result);
}

void AppController::ReadFromRadio() {
    CommitPendingEdits();
    if (!BeginJob()) {
        emit TransferDone(false);
        return;
    }
    // Any verdict other than Completed reports failure and leaves the document untouched here.
    const shell::RadioJobResult result = m_job->Read(shell::RadioSession::Facts(m_doc));
    if (result.Verdict != shell::JobVerdict::Completed) {
        emit TransferDone(false);
        return;
    }
    // The child windows are closed now. The read is applied, and its notice shown, only when the
    // timer calls FinishRead.
    m_window->CloseCurAllWindows();
    m_pendingNotice = result.Notice;
    m_readOkTimer.start();
}

void AppController::FinishRead() {
    if (m_job) {
        // Even without a job, FinishRead still records a step, shows the document and reports
        // success.
        m_job->FinishRead(m_doc);
    }
    // The whole read is one step named MenuReadFromRadio, so Undo brings back the data from before
    // the read.
    m_undo->RecordNow(msg::MenuReadFromRadio);
    ShowLoadedDocument();
    if (m_pendingNotice) {
        m_reporter->Show(*m_pendingNotice);
        m_pendingNotice.reset();
    }
    emit TransferDone(true);
}

void AppController::WriteToRadio() {
    CommitPendingEdits();
    m_waitSaveDataTimer.start();
}

void AppController::StartWrite() {
    if (!BeginJob()) {
        emit TransferDone(false);
        return;
    }
    // A write stores the model and band into the working image, as it always has.
    model::StoreModelInfo(m_doc);
    const shell::RadioJobResult result = m_job->Write(m_doc);
    // Test data returned by the write replaces the working test data, whatever the verdict.
    if (result.TestData) {
        m_doc.WorkingTestData = *result.TestData;
    }
    emit TransferDone(result.Verdict == shell::JobVerdict::Completed);
}

void AppController::WriteSeveralRadios() {
    CommitPendingEdits();
    if (m_driver && m_driver->IsRunning()) {
        return;
    }
    // The radios get the document as a single write sends it (with the model and band stored in
    // the image); the window's own document stays as it is.
    auto written = std::make_shared<model::Document>(m_doc);
    model::StoreModelInfo(*written);
    shell::JobOptions options;
    options.Verify = m_window->Action(shell::Command::VerifyAfterWrite)->isChecked();
    options.BackupFolder = BackupFolder();
    options.Names = shell::DiffNames::Screen;
    options.Text = StdText;
    // Each job receives a copy of the factory mode and sticky bits as they stand now.
    const shell::RadioSessionSetup session{m_session.FactoryMode(), m_session.Sticky(),
                                           m_env.State.Versions};

    SeveralRadiosSetup setup;
    setup.DocumentName = std::filesystem::path(m_doc.DocFileName).filename().string();
    setup.FactoryMode = m_session.FactoryMode();
    setup.Verify = options.Verify;
    setup.Sticky = m_session.Sticky();
    setup.Password = m_session.Link().ProgPassword;
    setup.EchoOff = m_session.Link().EchoOff;
    setup.Lister = [this] { return ListDevices(); };
    setup.Reporter = m_reporter;
    if (m_env.ChooseSavePath) {
        setup.ChooseReport = [this]() -> std::optional<std::string> {
            const auto chosen = m_env.ChooseSavePath(
                shell::DialogStartFolder(m_lastFolder, m_doc, PathOf(QDir::homePath())) /
                "report.csv");
            return chosen ? std::optional<std::string>(chosen->string()) : std::nullopt;
        };
    }
    setup.Jobs = [written, session, options](const std::string& port, const std::string& password) {
        platform::ThreadedJobSetup job;
        job.Kind = shell::RadioJobKind::Write;
        job.Port = port;
        job.Document = written;
        job.Session = session;
        job.Password = password;
        job.Options = options;
        return std::make_unique<platform::ThreadedRadioJob>(std::move(job));
    };

    SeveralRadiosDialog dialog(std::move(setup), m_window.get());
    if (m_env.RunSeveralRadios) {
        m_env.RunSeveralRadios(dialog);
    } else {
        dialog.exec();
    }
    // A MergedSticky result becomes the link's sticky bits and may bring the DTMF screen into the
    // menus.
    if (const auto sticky = dialog.Presenter().MergedSticky()) {
        // The radios' identities count as a single read's would: the DTMF screen may be offered.
        m_session.Link().Sticky = *sticky;
        m_window->State().SetDtmfOffered(m_session.OffersDtmf());
        m_window->RefreshCommands();
        // The password given is kept for this run, as a confirmed password dialog's is.
        m_session.Link().ProgPassword = dialog.Password();
    }
}

// A backup folder from the environment overrides the one found from the system environment.
std::filesystem::path AppController::BackupFolder() const {
    return m_env.BackupFolder.empty() ? shell::BackupFolder(shell::BackupEnv::FromEnvironment())
                                      : m_env.BackupFolder;
}

void AppController::AskToSaveSerialLog() {
    if (m_serialLog.Empty()) {
        return;
    }
    // The user is asked only when the log has something in it.
    const model::Answer answer = m_reporter->Show(model::Message::Numbered(
        msg::OfferSerialLog, model::Icon::Question, model::Buttons::YesNo));
    if (answer == model::Answer::Yes) {
        SaveSerialLog();
    }
}

void AppController::SaveSerialLog() {
    const std::filesystem::path start =
        shell::DialogStartFolder(m_lastFolder, m_doc, PathOf(QDir::homePath())) /
        "veloran-serial.log";
    std::optional<std::filesystem::path> chosen;
    if (m_env.ChooseSavePath) {
        chosen = m_env.ChooseSavePath(start);
    } else {
        const QString path = QFileDialog::getSaveFileName(
            m_window.get(), QString(), Str(start.string()), Text(msg::SerialLogFilter));
        if (!path.isEmpty()) {
            chosen = PathOf(path);
        }
    }
    // An empty chosen path is treated as a cancel.
    if (!chosen || chosen->empty()) {
        return;
    }
    const std::string text = m_serialLog.Format();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    // The log is written as the bytes of its formatted text. A failure reports TraceWriteFailed
    // with the path.
    if (model::ReplaceFileContent(*chosen, std::span(bytes, text.size()), model::OldTail::Drop) !=
        model::FileError::None) {
        m_reporter->Show(model::Message::Filled(msg::TraceWriteFailed, {chosen->string()},
                                                model::Icon::Critical));
    }
}

void AppController::ShowBackups() {
    const std::filesystem::path folder = BackupFolder();
    std::optional<std::filesystem::path> chosen;
    if (m_env.ChooseBackup) {
        chosen = m_env.ChooseBackup(folder);
    } else {
        BackupsDialog dialog(folder, m_window.get());
        dialog.exec();
        chosen = dialog.Chosen();
    }
    // A backup opens as an untitled document. The history is reset only when it loads.
    if (chosen && shell::OpenAsUntitled(CommandEnv(), *chosen) == model::LoadResult::Loaded) {
        m_undo->Reset();
    }
}

void AppController::RememberRecentFile(const std::filesystem::path& file) {
    // Add reports whether the list changed; only then is the list written and the menu refilled.
    if (m_recentFiles.Add(file)) {
        shell::WriteRecentFiles(m_env.Folders, m_recentFiles);
        FillRecentMenu();
    }
}

void AppController::FillRecentMenu() {
    if (QMenu* menu = m_window->Submenu(shell::Command::FileRecent)) {
        FillRecentFilesMenu(
            *menu, m_recentFiles, PathOf(QDir::homePath()),
            [this](const std::filesystem::path& file) { OpenRecentFile(file); },
            [this] { ClearRecentFiles(); });
    }
}

void AppController::OpenRecentFile(const std::filesystem::path& file) {
    if (shell::OpenRecentFile(CommandEnv(), m_env.Folders, m_recentFiles, file) ==
        shell::RecentOpenResult::Opened) {
        m_undo->Reset();
    }
    FillRecentMenu();
}

void AppController::ClearRecentFiles() {
    m_recentFiles.Clear();
    shell::WriteRecentFiles(m_env.Folders, m_recentFiles);
    FillRecentMenu();
}

void AppController::ReadInfo() {
    // Any information window is closed before the read. A completed read opens a new one over
    // m_doc.LocalInfo.
    m_window->CloseWindowByName(Str(shell::kScreenRadioInfo));
    if (!BeginJob()) {
        emit TransferDone(false);
        return;
    }
    const shell::RadioJobResult result =
        m_job->ReadInfo(shell::RadioSession::Facts(m_doc), m_doc.LocalInfo);
    if (result.Verdict != shell::JobVerdict::Completed) {
        emit TransferDone(false);
        return;
    }
    ShowEditorScreen<RadioInfoWindow>(*m_window, shell::kScreenRadioInfo,
                                      [this] { return new RadioInfoWindow(m_doc.LocalInfo); });
    emit TransferDone(true);
}

// The Platform adapter gives RunExit the window's state, a save that also refreshes the title, and
// a port close that aborts a running driver.
bool AppController::RunExitSequence() {
    class Platform final : public shell::ExitPlatform {
      public:
        explicit Platform(AppController& app) : m_app(app) {}
        bool IsMinimized() override { return m_app.m_window->isMinimized(); }
        shell::WindowGeometry CurrentGeometry() override {
            return m_app.m_window->CurrentGeometry();
        }
        bool SaveDocument() override {
            const bool saved = shell::FileSave(m_app.CommandEnv());
            m_app.ShowTitle();
            return saved;
        }
        void ClosePort() override {
            if (m_app.m_driver) {
                m_app.m_driver->Abort();
            }
        }

      private:
        AppController& m_app;
    };
    Platform platform(*this);
    platform::QtGeometryStore geometry(m_env.GeometryFile);
    // The session's sticky bits are copied into the state before RunExit receives it. The call
    // returns true only when the outcome is Exit.
    m_env.State.StickyFeatureBits = m_session.Sticky();
    CommitPendingEdits();
    return shell::RunExit(m_env.Folders, m_env.State, m_doc, platform, geometry, *m_reporter) ==
           shell::ExitOutcome::Exit;
}

}  // namespace veloran::ui
