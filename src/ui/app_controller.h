#pragma once
/// The window program's wiring: one document, one radio link session and the main window, with
/// every command of the main window connected to the rules of the core, the radio link and the
/// screens. The main window stays a frame; this class decides what each command does.
///
/// Everything the user is asked goes through the Reporter (message boxes in the program, scripted
/// answers in tests); the file dialogs and the password dialog can be replaced the same way.

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "channels/channel_write.h"
#include "link/memory_map.h"
#include "link/serial_log.h"
#include "link/transfer.h"
#include "model/document.h"
#include "model/report.h"
#include "model/version_table.h"
#include "platform/ports.h"
#include "platform/simulated_radio.h"
#include "platform/transfer_driver.h"
#include "shell/backup_store.h"
#include "shell/document_commands.h"
#include "shell/radio_job.h"
#include "shell/radio_session.h"
#include "shell/recent_files.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "ui/document_exchange.h"
#include "ui/main_window.h"
#include "ui/test_data_window.h"

namespace veloran::ui {

class ChannelScreens;
class SeveralRadiosDialog;
class DocumentUndo;

/// What the program is started with.
struct AppEnv {
    shell::SettingsFolders Folders;
    /// The values start-up set up (language, port, sticky bits, habits, batch flags, versions).
    shell::StartupState State;
    /// Where the main window keeps its geometry (tests: an INI file of their own; empty: the
    /// user's settings store).
    QString GeometryFile;
    /// The screen area the main window may take when it first opens (tests); empty: the
    /// available area of its screen.
    QRect ScreenArea;
    /// A port to use instead of the chosen one: a device path such as /dev/ttyUSB0 or a
    /// simulated radio's pseudo-terminal (the --port option). Empty: the chosen port.
    QString Port;
    /// The simulated radio the first-run wizard started for this run; it is the port until
    /// another port is chosen (null when none).
    std::shared_ptr<platform::SimulatedRadio> SimulatedRadio;
    /// The serial devices present (tests); empty: platform::ListSerialDevices.
    std::function<std::vector<platform::SerialDevice>()> ListDevices;
    /// The program's own file name, for handing a file over to another program version.
    std::string ExecutableName = "veloran";
    /// Replacements for the message boxes, the password dialog and the file dialogs (tests);
    /// null: the real dialogs.
    model::Reporter* Reporter = nullptr;
    platform::PasswordAsker* Passwords = nullptr;
    /// The open dialog, given the folder it starts in.
    std::function<std::optional<std::filesystem::path>(const std::filesystem::path&)>
        ChooseOpenPath;
    /// The save dialog, given the file it starts with (folder and name).
    std::function<std::optional<std::filesystem::path>(const std::filesystem::path&)>
        ChooseSavePath;
    /// The model dialog's choice (tests): returns the chosen model and band, nothing for Cancel.
    std::function<std::optional<std::pair<std::string, std::string>>()> ChooseModel;
    /// The port dialog's choice (tests): the chosen port number, nothing for Cancel.
    std::function<std::optional<int>()> ChoosePort;
    /// The test-data window's Load and Save dialogs (tests); empty: the real dialogs.
    TestDataFileDialogs TestDataDialogs;
    /// The dialogs of Import CSV, Export CSV and Export PDF (tests); empty: the real dialogs.
    ui::ExchangeDialogs ExchangeDialogs;
    /// Where the automatic backups go (tests); empty: the user's data folder
    /// (shell::BackupFolder of the environment).
    std::filesystem::path BackupFolder;
    /// Runs the Write to Several Radios dialog once it is made (tests drive it there, and must
    /// close it); empty: the dialog runs modally (exec).
    std::function<void(SeveralRadiosDialog&)> RunSeveralRadios;
    /// The backups dialog's choice (tests), given the folder; empty: the real dialog.
    std::function<std::optional<std::filesystem::path>(const std::filesystem::path&)> ChooseBackup;
};

class AppController final : public QObject {
    Q_OBJECT

  public:
    explicit AppController(AppEnv env, QObject* parent = nullptr);
    ~AppController() override;

    /// Builds the first document at once (unlike MainWindow::LoadNewDoc, without closing or
    /// cascading child windows) and opens its channel grid; with a file, opens that file instead
    /// (a file that cannot be opened leaves the new document).
    void LoadFirstDocument(const std::optional<std::filesystem::path>& file = std::nullopt);

    MainWindow& Window() { return *m_window; }
    model::Document& Doc() { return m_doc; }
    link::LinkSession& Session() { return m_session.Link(); }
    shell::StartupState& State() { return m_env.State; }
    model::Reporter& Reporter() { return *m_reporter; }
    channels::ChannelContext& Channels() { return *m_channels; }
    /// The port the radio commands open: the --port device or the simulated radio; else the
    /// device chosen (comDevice), whether or not it is present: a device that is gone is reported
    /// missing by the command, never replaced by whatever device holds its COM number now; else
    /// (settings without comDevice) "COM" + PortNo, the PortNo-th device present.
    QString Port() const;
    /// How the port in use is named in the status bar, the confirmations and the progress
    /// window: the device path with what it is (DeviceText), "(not connected)" (message 22013)
    /// after a chosen device that is gone; the number PortNo alone when no device is known.
    QString PortLabel() const;

    /// Refreshes the window from the document: title, tree, status bar, the DTMF offer.
    void ShowDocument();
    /// The window title after the document's name changed.
    void ShowTitle();

    /// The transfer running now (tests and the progress window); null when none.
    platform::TransferDriver* Transfer() { return m_driver.get(); }
    /// Undo and redo of the document's data.
    DocumentUndo& Undo() { return *m_undo; }
    /// The bytes of the last transfer (with the read-back of a verified write).
    const link::SerialLog& SerialLog() const { return m_serialLog; }
    /// The folder the automatic backups go to.
    std::filesystem::path BackupFolder() const;

    /// Delay between a successful full read and decoding it into the document (ReadOKTimer).
    static constexpr int kReadOkDelayMs = 500;
    /// Delay that lets the editors store pending input before a write starts (WaitSaveDataTimer).
    static constexpr int kWaitSaveDataMs = 100;

  signals:
    /// A full read, full write or information read ended (after its messages and, for a read,
    /// after the document took the image).
    void TransferDone(bool success);

  private:
    class WindowHooks;
    class WindowQuestions;
    class WindowPort;

    shell::DocumentCommandEnv CommandEnv();
    void InstallCommands();
    void BuildNewDocument();
    /// After an undo or redo restored the document's data: the window and every open screen
    /// show them.
    void ShowRestoredData();
    void ShowLoadedDocument();
    void OpenChannelGrid();
    /// After the document was replaced (new, open, read, a backup): the grid's current cell takes
    /// the focus, so that typing goes there at once.
    void FocusChannelGrid();
    void CommitPendingEdits();
    /// File › Compare with…: a data file chosen in the open dialog, then the differences of it
    /// from the open document (pending edits stored first) in a modal dialog.
    void CompareWithFile();
    void ChooseModel();
    void ChoosePort();
    std::vector<platform::SerialDevice> ListDevices() const;
    /// What the port dialog lists: the devices present, then the port of this run when it is
    /// none of them (the simulated radio, a --port pseudo-terminal), so that it can be seen and
    /// is selected while in use.
    std::vector<platform::SerialDevice> PortChoices() const;
    /// Shows PortLabel() in the status bar; returns it.
    QString ShowPort();
    void AskPassword();
    void ReadFromRadio();
    void WriteToRadio();
    /// Program › Write to Several Radios…: the open document to every ticked port at once.
    void WriteSeveralRadios();
    void StartWrite();
    void ReadInfo();
    /// Starts a radio job (read, write, information read) on a new driver; false, changing
    /// nothing, while a transfer runs.
    bool BeginJob();
    /// One transfer of the job on the port in use, behind the progress window (the window's
    /// RadioPort). verifying: the read-back after a write (no confirmation).
    std::optional<shell::PortTransfer> RunTransfer(link::OpKind kind,
                                                   const link::DocumentFacts& facts,
                                                   bool verifying);
    void FinishRead();
    /// Asks whether to save the serial log of the transfer (when it holds anything), and saves it.
    void AskToSaveSerialLog();
    void SaveSerialLog();
    void ShowBackups();
    /// File › Recent Files: puts a file just opened or saved at the top of the list and keeps
    /// the list; fills the submenu; opens an entry; clears the list.
    void RememberRecentFile(const std::filesystem::path& file);
    void FillRecentMenu();
    void OpenRecentFile(const std::filesystem::path& file);
    void ClearRecentFiles();
    bool RunExitSequence();

    AppEnv m_env;
    model::Document m_doc;
    shell::RadioSession m_session;
    model::VersionEnv m_versionEnv;
    std::unique_ptr<model::Reporter> m_ownReporter;
    model::Reporter* m_reporter = nullptr;
    std::unique_ptr<platform::PasswordAsker> m_ownPasswords;
    platform::PasswordAsker* m_passwords = nullptr;
    std::unique_ptr<WindowHooks> m_hooks;
    std::unique_ptr<channels::ChannelContext> m_channels;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<ChannelScreens> m_channelScreens;
    std::unique_ptr<platform::TransferDriver> m_driver;
    /// The radio jobs' questions (the message boxes, the password dialog), their port and the
    /// job last started (a read finishes after ReadOKTimer).
    std::unique_ptr<WindowQuestions> m_questions;
    std::unique_ptr<platform::JobPasswordAsker> m_jobPasswords;
    std::unique_ptr<WindowPort> m_port;
    std::unique_ptr<shell::RadioJob> m_job;
    link::SerialLog m_serialLog;
    /// The folder of the file last chosen in the open or save dialog (user settings).
    std::filesystem::path m_lastFolder;
    /// File › Recent Files, as read from the user's settings at start.
    shell::RecentFiles m_recentFiles;
    std::optional<model::Message> m_pendingNotice;
    std::unique_ptr<model::ProcessControl> m_process;
    QTimer m_readOkTimer;
    QTimer m_waitSaveDataTimer;
    std::unique_ptr<DocumentUndo> m_undo;
    /// What the next new document is in the undo history: 0 a fresh start (File › New, the
    /// first document), else the action it is a step of (Initialise, a model change).
    int m_newDocumentAction = 0;
};

}  // namespace veloran::ui
