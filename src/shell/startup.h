#pragma once
/// The start-up and exit sequences of the window program, as core logic. The pieces that need the
/// desktop (the system locale, the first-run port wizard, the splash window, the window geometry
/// store, closing the serial port) are behind StartupPlatform and ExitPlatform.
///
/// Numbers are always formatted and parsed with "." by this program, so the system's decimal
/// separator is neither read nor changed; there is no operating-system version check on Linux.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "model/document.h"
#include "model/report.h"
#include "model/version_table.h"
#include "shell/settings.h"

namespace veloran::shell {

/// The main window's geometry in twips (1/1440 inch).
struct WindowGeometry {
    int MainLeft = 1000;
    int MainTop = 1000;
    int MainWidth = 12500;
    int MainHeight = 9500;
    bool operator==(const WindowGeometry&) const = default;
};

/// The per-user store of the main window's geometry (section "Settings").
class GeometryStore {
  public:
    virtual ~GeometryStore() = default;
    /// The stored geometry; the defaults for keys that are absent.
    virtual WindowGeometry Load() = 0;
    /// The stored geometry, or nothing when none was ever stored (no key present), in which
    /// case the window chooses its first place itself.
    virtual std::optional<WindowGeometry> LoadSaved() { return Load(); }
    virtual void Store(const WindowGeometry& geometry) = 0;
};

/// How the first-run port wizard closed.
enum class WizardOutcome {
    Closed,         ///< without a radio answering: the program ends
    RadioAnswered,  ///< a radio answered: its port is stored and the wizard is not shown again
    /// The user tries the program with a simulated radio for this run: nothing is stored and the
    /// wizard comes again at the next start.
    SimulatedRadio,
};

/// What start-up needs from the desktop.
class StartupPlatform {
  public:
    virtual ~StartupPlatform() = default;
    /// 2 when the system's default locale is Chinese (PRC), else 1.
    virtual int SystemLanguage() = 0;
    /// Shows the first-run port wizard modally. When a radio answered, portNo and device take
    /// its port number and its device (the device's stable name, empty when unknown); otherwise
    /// both are left as they were.
    virtual WizardOutcome RunFirstRunWizard(int& portNo, std::string& device) = 0;
    /// Shows the splash window for the language; it goes on to the main window.
    virtual void ShowSplash(int language) = 0;
    /// Detects the factory test mode (TestData.ini) and clears the test data.
    virtual bool DetectFactoryMode() { return false; }
};

/// Program-wide values set up at start-up.
struct StartupState {
    model::VersionTable Versions;
    int SysLanguage = 1;
    int CurrentLanguage = 1;
    int PrevLanguage = 1;
    std::filesystem::path LangFileName;  ///< full path of english.ini or chinese.ini
    std::string CurModel{model::kModelZT515};
    std::string FreBandText = "400 - 470 MHz";
    int PortNo = 1;
    /// The device chosen with PortNo (comDevice), by its stable name; empty when none is known.
    std::string ComDevice;
    int Handshaking = 0;
    int StopBit = 0;
    int AreaNo = 1;
    std::filesystem::path HelpFolder;  ///< the help pages of CurrentLanguage
    bool FactoryMode = false;
    shell::StickyFeatureBits StickyFeatureBits{};
    shell::BatchFlags BatchFlags{};
    shell::Habits Habits{};
};

enum class StartupOutcome {
    ShowMainWindow,  ///< the splash window was shown and goes on to the main window
    EndProgram,      ///< the first-run wizard closed without finding a radio
};

/// Runs start-up in order: the version table; the language defaults from the system; mysetup.ini
/// (IsFirstRun, comPort, comDevice, Handshaking, StopBit, and CurrentLanguage, which when 1 or 2
/// wins over the system's language on every run, the first included); the language file set for
/// LangText; the first-run wizard when IsFirstRun is non-zero (closed without a radio ends the
/// program, mysetup.ini unchanged; a radio that answered gives IsFirstRun := 0 and its comDevice;
/// the simulated radio changes nothing); comPort and CurrentLanguage written back; the splash
/// window; the help folder; the factory test mode; Setting.ini with BatchFun.ini; Habit.ini.
StartupOutcome RunStartup(const SettingsFolders& folders, StartupPlatform& platform,
                          StartupState& state);

/// What the exit sequence needs from the desktop.
class ExitPlatform {
  public:
    virtual ~ExitPlatform() = default;
    virtual bool IsMinimized() = 0;
    /// The main window's current geometry.
    virtual WindowGeometry CurrentGeometry() = 0;
    /// Runs File › Save (Save As for an untitled document); true when the document was saved.
    virtual bool SaveDocument() = 0;
    virtual void ClosePort() = 0;
};

enum class ExitOutcome { Exit, Cancelled };

/// Runs the exit sequence: the geometry is stored unless the window is minimized; a modified
/// document asks 9006 (Yes/No/Cancel): Cancel stops the exit, Yes saves, and a save that did not
/// happen (failed or its dialog cancelled) also stops the exit so that no change is lost; then
/// the port is closed, Setting.ini written, and BatchFun.ini written when it is missing.
ExitOutcome RunExit(const SettingsFolders& folders, const StartupState& state,
                    const model::Document& doc, ExitPlatform& platform, GeometryStore& geometry,
                    model::Reporter& reporter);

}  // namespace veloran::shell
