#pragma once
/// The commands of the main window, each declared once: one row of the command table holds
/// everything the window builds for it (its menu item, caption, keys and icon) and everything the
/// rest of the program asks about it (when it is shown, how its change is named in the undo
/// history, whether it is a channel command that runs once the event loop is back, its help
/// topic).
///
/// Adding a command: an enumerator in `Command` and a row in the table (command_table.cpp), in the
/// same place, then a handler (MainWindow::SetCommandHandler). The build checks that every
/// command has its row and that no two rows share a name.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace veloran::channels {
enum class ChannelCommand : int;
}  // namespace veloran::channels

namespace veloran::shell {

/// Every command the main window offers through its menus, toolbar, keys or tree, in the order of
/// the command table (which is also their order within each menu).
enum class Command {
    FileNew,
    FileOpen,
    FileRecent,  ///< the Recent Files submenu: its command fills the submenu as it opens
    FileSave,
    FileSaveAs,
    FileCompare,
    FileImportCsv,
    FileExportCsv,
    FilePrint,
    FilePrintPreview,
    FileExportPdf,
    FileBackups,  ///< the list of automatic backups
    FileExit,
    ModelInfo,
    ChCut,
    ChCopy,
    ChPaste,
    ChInsert,
    ChDelete,
    ChMoveUp,
    ChMoveDown,
    ChSort,    ///< renumbers the memory channels in the order of a key
    EditUndo,  ///< takes back the last change of the document's data
    EditRedo,  ///< does the last undone change again
    ChannelInfo,
    OptFeature,
    RadioFre,
    Dtmf,
    TestFre,
    TestData,
    EmbeddedMsg,
    LocalInfo,
    ChBatch,
    ReadFromRadio,
    WriteToRadio,
    WriteSeveralRadios,  ///< the open document to several radios at once, in a modal dialog
    ProPassword,
    Comm,
    Language,
    Init,
    ChHabits,
    VerifyAfterWrite,  ///< checkable: read the memory back after every write
    TreeView,
    ViewToolbar,
    ViewStatusBar,
    WindowCascade,
    WindowTileHorizontal,
    WindowTileVertical,
    WindowArrangeIcons,
    CloseAll,
    HelpTopic,
    SaveSerialLog,  ///< saves the serial log of the last transfer
    HelpAbout,
    Count  ///< not a command: the number of commands, which the compiler counts
};
inline constexpr std::size_t kCommandCount = static_cast<std::size_t>(Command::Count);

/// The command's place in arrays of kCommandCount entries; kCommandCount for a value that is no
/// command (callers check the bound).
constexpr std::size_t CommandIndex(Command command) {
    const auto index = static_cast<std::size_t>(command);
    return index < kCommandCount ? index : kCommandCount;
}

/// The menus of the menu bar, in display order; None for a command without a menu item.
enum class MenuId { None, File, Model, ChannelEdit, Edit, Program, Settings, View, Window, Help };

/// What a row says about its command, beyond its texts, keys and icon.
enum CommandFlag : unsigned {
    kSeparatorBefore = 1u << 0,  ///< a separator line goes before its menu item
    kSubmenu = 1u << 1,          ///< opens a submenu, which its command fills each time it opens
    kCheckable = 1u << 2,        ///< a check mark: a view toggle or a setting
    kStartsChecked = 1u << 3,    ///< checked when the window opens
    kNeverShown = 1u << 4,       ///< in the menu but never shown (Test Frequencies, tile, arrange)
    kChannelGrid = 1u << 5,      ///< shown only while the channel grid is the active screen
    kDtmfOffered = 1u << 6,      ///< shown only when the radio offers DTMF
    kTestMode = 1u << 7,         ///< shown only in factory test mode
    /// Undo and Redo: their keys are the document's undo keys, which the text boxes give up to
    /// them, and running them records no step of their own.
    kUndoKeys = 1u << 8,
};

/// A command's icon: the freedesktop name asked of the desktop's theme (empty: always the
/// program's own picture) and the program's own picture (the SVG ":/icons/<file>.svg"). Both
/// empty: no icon.
struct IconSpec {
    std::string_view ThemeName;
    std::string_view File;
};

/// One row of the command table.
struct CommandSpec {
    Command Id = Command::Count;
    std::string_view Name;     ///< the object name of its menu item (and action), e.g. "mnuFileNew"
    int TextId = 0;            ///< the caption's message; 0 when the caption is the fixed literal
    std::string_view Literal;  ///< the fixed caption of the few items without a message
    MenuId Menu = MenuId::None;
    /// Its keys in portable text ("Ctrl+Shift+Z"; QKeySequence reads them), the first the one
    /// menus show; empty: no key.
    std::array<std::string_view, 2> Keys{};
    IconSpec Icon;
    unsigned Flags = 0;
    /// A channel command (Cut .. Move Down): its menu item first stores the cell being typed in
    /// (a step named Typing) and the command runs once the event loop is back, where its own
    /// step is named (ChannelScreens' command-running hook).
    std::optional<channels::ChannelCommand> Channel;
    int HelpTopic = 0;  ///< the help topic of the screen it opens; 0: none
    /// The action its change is named by in the undo history (its caption's message); 0 for a
    /// command that records no step of its own (Undo, Redo).
    int UndoStep = 0;

    constexpr bool Has(CommandFlag flag) const { return (Flags & flag) != 0; }
    constexpr bool HasMenuItem() const { return Menu != MenuId::None; }
    constexpr bool IsDeferredChannelCommand() const { return Channel.has_value(); }

    // Builders for the table's rows.
    constexpr CommandSpec WithKeys(std::string_view first, std::string_view second = {}) const {
        CommandSpec row = *this;
        row.Keys = {first, second};
        return row;
    }
    constexpr CommandSpec WithIcon(std::string_view themeName, std::string_view file) const {
        CommandSpec row = *this;
        row.Icon = IconSpec{themeName, file};
        return row;
    }
    constexpr CommandSpec WithFlags(unsigned more) const {
        CommandSpec row = *this;
        row.Flags |= more;
        if ((more & kUndoKeys) != 0) {
            row.UndoStep = 0;
        }
        return row;
    }
    constexpr CommandSpec WithChannel(channels::ChannelCommand command) const {
        CommandSpec row = *this;
        row.Channel = command;
        return row;
    }
    constexpr CommandSpec Help(int topic) const {
        CommandSpec row = *this;
        row.HelpTopic = topic;
        return row;
    }
};

/// The command table, one row per command in the order of the enum.
std::span<const CommandSpec, kCommandCount> CommandTable();

/// A command's row (an empty row, without name or caption, for a value that is no command).
const CommandSpec& CommandRowOf(Command command);

/// The object name of a command's menu item ("mnuFileNew", "MnuCHCut", ...).
std::string_view CommandName(Command command);
/// The caption message of a command's menu item; 0 for a fixed literal caption.
int CommandTextId(Command command);

/// The menu command of a channel command run from the grid (Cut .. Move Down); nothing for
/// another (Habits).
std::optional<Command> CommandOfChannelCommand(channels::ChannelCommand command);

}  // namespace veloran::shell
