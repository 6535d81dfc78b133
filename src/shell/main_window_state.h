#pragma once
/// What the main window offers and shows: its menus, toolbar, navigation tree, title, status bar
/// panels and background picture, decided from the document, the interface language, the sticky
/// radio feature flags, the test mode and the active editor screen. The window draws this state;
/// it makes none of these decisions itself.

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/command_table.h"
#include "shell/help.h"

namespace veloran::shell {

/// One entry of a menu: a command's item (its row in the command table says what it is), or a
/// separator line (isSeparator, no command).
struct MenuItemSpec {
    shell::Command Command = shell::Command::Count;
    bool IsSeparator = false;
};

/// One menu of the menu bar, with its items in display order: the commands of the command table
/// that go in it, in the table's order, a separator before those that ask for one.
struct MenuSpec {
    MenuId Id = MenuId::None;
    std::string_view Name;  ///< object name, e.g. "mnuFile"
    int TextId = 0;
    std::vector<MenuItemSpec> Items;
};

/// The menu bar, menus and items in display order. The window list of the Window menu follows
/// its items and is kept by the window itself.
std::span<const MenuSpec> MenuBar();

/// One position of the toolbar (positions 1 to 20); separators have an empty key.
struct ToolButtonSpec {
    int Position = 0;
    std::string_view Key;  ///< "NewFile", "OpenFile", ...; empty for a separator
    int TooltipId = 0;
    shell::Command Command = shell::Command::FileNew;
    bool IsSeparator() const { return Key.empty(); }
};
std::span<const ToolButtonSpec> ToolBar();

/// Editor screens the window knows by name (the object names of their windows).
inline constexpr std::string_view kScreenChannelGrid = "frmCommChInfo";
inline constexpr std::string_view kScreenChannelDialog = "FrmCHInfoEdit";
inline constexpr std::string_view kScreenOptFeatures = "FrmOptFeatures";
inline constexpr std::string_view kScreenRadio = "FrmRadio";
inline constexpr std::string_view kScreenDtmf = "FrmDTMF";
inline constexpr std::string_view kScreenEmbMsg = "FrmEmbMsg";
inline constexpr std::string_view kScreenRadioInfo = "FrmRadioInfo";

/// The command that opens a screen (the tree node standing for it); nothing for no screen.
std::optional<Command> ScreenCommand(std::string_view screenName);
/// The action a change made in a screen is named by in the undo history: the undo step of the
/// command that opens the screen (the channel grid and dialog: Channel Information); 0 for no
/// screen.
int ScreenActionId(std::string_view screenName);

/// The help topic of an editor screen (by window object name): the topic of the command that
/// opens it; nullopt for any other window, which gets the help's default topic.
std::optional<int> HelpTopicForScreen(std::string_view screenName);

/// One node of the navigation tree. The root "N0" carries the model name as literal text; the
/// other nodes carry a message number and the command a click runs.
struct TreeNode {
    std::string Key;
    int TextId = 0;
    std::string Literal;
    std::optional<shell::Command> Command;
};

/// Looks up a message number in the current language (LangText in the program; a table in tests).
using TextLookup = std::function<std::string(int)>;

/// Twips to device-independent pixels at the given logical resolution (dots per inch), rounded
/// half away from zero; and back.
int TwipsToPixels(int twips, double dpi);
int PixelsToTwips(int pixels, double dpi);

/// The smallest width of the tree panel, in twips; the splitter keeps the panel at least this wide.
inline constexpr int kTreeMinWidthTwips = 300;

/// A size and a rectangle in device-independent pixels.
struct PixelSize {
    int Width = 0;
    int Height = 0;
    bool operator==(const PixelSize&) const = default;
};
struct PixelRect {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const PixelRect&) const = default;
};

/// The main window's place when no geometry was saved: wide and high enough for a document area
/// of areaNeeded (the channel grid with all its columns and about twenty rows) plus what the
/// window draws around that area (frameExtra: menu bar, toolbar, tree panel, status bar,
/// frames), never smaller than smallest (the default geometry), each side at most the available
/// screen area's; centred in the available area.
PixelRect FirstWindowPlace(PixelSize areaNeeded, PixelSize frameExtra, PixelSize smallest,
                           PixelRect available);

/// Whether a screen's child window fills the whole document area and follows its size: the
/// channel grid, the screen the window is opened for.
bool FillsDocumentArea(std::string_view screenName);

/// Where a child window goes in a document area of the given size once the child windows have
/// been arranged (opened, cascaded): a screen that fills the area takes all of it; any other
/// keeps its place but is cut to the area's size, moved in as far as needed, so that its title
/// bar and frame buttons stay inside the area.
PixelRect FitChildToArea(std::string_view screenName, PixelRect child, PixelSize area);

/// Where a child window goes when the document area changes size from oldArea to newArea: one
/// that filled the old area (a screen that fills it, left as it was placed) fills the new one;
/// any other, and one the user has moved or resized, stays as it is.
PixelRect FollowAreaResize(std::string_view screenName, PixelRect child, PixelSize oldArea,
                           PixelSize newArea);

/// The presenter of the main window.
class MainWindowState {
  public:
    /// The current document: model (CurModel), band text (FreBandText) and file path
    /// (DocFileName; a full path or a bare name).
    void SetDocument(std::string curModel, std::string freBandText, std::string docFileName);
    const std::string& CurModel() const { return m_curModel; }
    const std::string& FreBandText() const { return m_freBandText; }
    const std::string& DocFileName() const { return m_docFileName; }

    /// The serial port in use: a number ("1" for COM1) or a device path ("/dev/ttyUSB0").
    void SetPort(std::string port) { m_port = std::move(port); }

    /// Byte 3 of the sticky radio feature flags (bit 0 of a radio's feature byte): offers DTMF.
    void SetDtmfOffered(bool offered) { m_dtmfOffered = offered; }
    bool DtmfOffered() const { return m_dtmfOffered; }
    /// Factory test mode: offers the test data dialog.
    void SetTestMode(bool testMode) { m_testMode = testMode; }

    /// The object name of the active child window ("" when none). The channel edit commands are
    /// offered exactly while the channel grid is the active child.
    void SetActiveScreen(std::string screenName) { m_activeScreen = std::move(screenName); }
    const std::string& ActiveScreen() const { return m_activeScreen; }
    bool ChannelEditShown() const { return m_activeScreen == kScreenChannelGrid; }

    /// Whether a command has something to run in this build of the window. A command without
    /// machinery is shown but disabled. All commands start unavailable.
    void SetAvailable(Command command, bool available);
    bool IsAvailable(Command command) const;

    /// Whether the command's menu item (and toolbar button) is shown, by its row's flags: Test
    /// Frequencies and the three tile/arrange items never; DTMF only when offered; Test Data only
    /// in test mode; the channel edit items only while the channel grid is active.
    bool IsVisible(Command command) const;
    /// Shown and available.
    bool IsEnabled(Command command) const;
    /// Whether a whole menu is shown ("MnuCHEdit" only while the channel grid is active).
    bool IsMenuVisible(std::string_view menuName) const;
    /// Whether a toolbar position (1 to 20) is shown: 11 to 19 only while the channel grid is
    /// active.
    bool IsToolPositionVisible(int position) const;

    /// Interface language in force (1 English, 2 Chinese) and the one the window was last
    /// texted in. SetCurrentLanguage is what the language dialog changes.
    void SetCurrentLanguage(int language) { m_currentLanguage = language; }
    int CurrentLanguage() const { return m_currentLanguage; }
    int PrevLanguage() const { return m_prevLanguage; }
    /// Sets both (at start-up: the window is built in the language in force).
    void InitLanguage(int language) { m_currentLanguage = m_prevLanguage = language; }
    /// Called when the window becomes active: true when the language changed since the window was
    /// last texted, in which case PrevLanguage takes the current language and the window must
    /// re-text itself, rebuild its tree, close its child windows and reopen the channel grid.
    bool TakeLanguageChange();

    /// Window title: message 12000, "[", model, ":", band, "][", message 12009, ":", file name,
    /// "]"; a modified document has "*" after its file name.
    std::string Title(const TextLookup& text) const;
    /// Whether the document differs from what was last created, loaded or saved.
    void SetModified(bool modified) { m_modified = modified; }
    bool Modified() const { return m_modified; }
    /// The actions Undo and Redo would take back or do again (caption messages, 0: none).
    void SetUndoActions(int undoAction, int redoAction) {
        m_undoAction = undoAction;
        m_redoAction = redoAction;
    }
    /// The caption of a command's menu item: its message (or literal); Undo and Redo name their
    /// action ("&Undo Paste", message 27702 with the action's caption as an action name).
    std::string CommandText(Command command, const TextLookup& text) const;
    /// The file name part of DocFileName: the text after its last "/" or "\".
    std::string FileNamePart() const;
    /// Status bar panel 2: model, "[", band, "]".
    std::string ModelPanel() const;
    /// Status bar panel 3: message 12008 followed by the port number; for a device path the
    /// "COM" ending of the message is replaced by the path ("Port: /dev/ttyUSB0").
    std::string PortPanel(const TextLookup& text) const;
    /// Navigation tree: the root "N0" (model name) followed by its children in display order.
    std::vector<TreeNode> Tree() const;
    /// The background picture, relative to the program folder: "PIC/BK_<language>.jpg".
    std::string BackgroundPicture() const;
    /// The splash picture, relative to the program folder: "StartC.jpg" for Chinese, else
    /// "StartE.jpg".
    std::string SplashPicture() const;
    /// The help topic for F1: the topic of the active screen, or nullopt for the default topic.
    std::optional<int> HelpTopicForF1() const { return HelpTopicForScreen(m_activeScreen); }

  private:
    std::string m_curModel{"ZT515"};
    std::string m_freBandText{"400 - 470 MHz"};
    std::string m_docFileName{"new.dat"};
    std::string m_port{"1"};
    bool m_dtmfOffered = false;
    bool m_testMode = false;
    std::string m_activeScreen;
    bool m_modified = false;
    int m_undoAction = 0;
    int m_redoAction = 0;
    std::array<bool, kCommandCount> m_available{};
    int m_currentLanguage = 1;
    int m_prevLanguage = 1;
};

}  // namespace veloran::shell
