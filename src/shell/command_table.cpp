/*
 * Builds the main window's command table once, at compile time, and answers questions about it by
 * command. Each row starts from Row or Fixed and is finished by the builder calls of CommandSpec,
 * each returning a changed copy, so the whole array stays constexpr. Two static_asserts check the
 * finished array: every row sits at its enum value's index with a name and a caption, and no two
 * rows share a name. The lookups index the array directly by enum value and fall back to an empty
 * row for values outside it; only the channel-command lookup scans.
 */
#include "shell/command_table.h"

#include "channels/channel_commands.h"
#include "codec/message_ids.h"
#include "shell/help.h"

namespace veloran::shell {

namespace {

using channels::ChannelCommand;

// A row captioned by a message names its undo step by that same message, so a change made through
// the command is shown in the undo history under its menu caption. WithFlags(kUndoKeys) later
// clears UndoStep again, which is how Undo and Redo record no step of their own.
constexpr CommandSpec Row(Command id, std::string_view name, int textId, MenuId menu) {
    CommandSpec row;
    row.Id = id;
    row.Name = name;
    row.TextId = textId;
    row.Menu = menu;
    row.UndoStep = textId;
    return row;
}

// The caption comes from Literal instead of a message, so TextId stays 0 and the UndoStep copied
// from it by Row is 0 as well. Without a Literal, such a row would fail the caption check below.
constexpr CommandSpec Fixed(Command id, std::string_view name, std::string_view literal,
                            MenuId menu) {
    CommandSpec row = Row(id, name, 0, menu);
    row.Literal = literal;
    return row;
}

// The rows, in the order of the enum, which is also their order within each menu. The channel
// commands act on whole channels from the grid, whose text boxes take no clipboard keys; Insert
// and Delete are the spreadsheet keys for rows, so plain Delete and Backspace keep editing a cell.
// A menu item without a toolbar button mostly has no icon; Save As, Exit, Help Topics and Radio
// Information have their own.
constexpr std::array<CommandSpec, kCommandCount> kTable{
    Row(Command::FileNew, "mnuFileNew", msg::MenuNew, MenuId::File)
        .WithKeys("Ctrl+N")
        .WithIcon("document-new", "document-new"),
    Row(Command::FileOpen, "mnuFileOpen", msg::MenuOpen, MenuId::File)
        .WithKeys("Ctrl+O")
        .WithIcon("document-open", "document-open"),
    Row(Command::FileRecent, "mnuFileRecent", msg::MenuRecentFiles, MenuId::File)
        .WithFlags(kSubmenu),
    Row(Command::FileSave, "mnuFileSave", msg::MenuSave, MenuId::File)
        .WithKeys("Ctrl+S")
        .WithIcon("document-save", "document-save"),
    Row(Command::FileSaveAs, "mnuFileSaveAs", msg::MenuSaveAs, MenuId::File)
        .WithKeys("Ctrl+Shift+S")
        .WithIcon("document-save-as", "document-save-as"),
    Row(Command::FileCompare, "mnuFileCompare", msg::MenuCompareWith, MenuId::File),
    Row(Command::FileImportCsv, "mnuImportCsv", msg::MenuImportCsv, MenuId::File)
        .WithFlags(kSeparatorBefore),
    Row(Command::FileExportCsv, "mnuExportCsv", msg::MenuExportCsv, MenuId::File),
    Row(Command::FilePrint, "mnuFilePrint", msg::MenuPrint, MenuId::File)
        .WithKeys("Ctrl+P")
        .WithIcon("document-print", "document-print")
        .WithFlags(kSeparatorBefore),
    Row(Command::FilePrintPreview, "mnuPrintPreview", msg::MenuPrintPreview, MenuId::File),
    Row(Command::FileExportPdf, "mnuExportPdf", msg::MenuExportPdf, MenuId::File),
    Row(Command::FileBackups, "mnuFileBackups", msg::MenuBackups, MenuId::File)
        .WithFlags(kSeparatorBefore),
    Row(Command::FileExit, "mnuFileExit", msg::MenuExit, MenuId::File)
        .WithKeys("Ctrl+Q")
        .WithIcon("application-exit", "application-exit")
        .WithFlags(kSeparatorBefore),
    Row(Command::ModelInfo, "mnuModelInfo", msg::MenuModelInformation, MenuId::Model),
    Row(Command::ChCut, "MnuCHCut", msg::MenuCut, MenuId::ChannelEdit)
        .WithKeys("Ctrl+X")
        .WithIcon("edit-cut", "edit-cut")
        .WithFlags(kChannelGrid)
        .WithChannel(ChannelCommand::Cut),
    Row(Command::ChCopy, "MnuCHCopy", msg::MenuCopy, MenuId::ChannelEdit)
        .WithKeys("Ctrl+C")
        .WithIcon("edit-copy", "edit-copy")
        .WithFlags(kChannelGrid)
        .WithChannel(ChannelCommand::Copy),
    Row(Command::ChPaste, "MnuCHPaste", msg::MenuPaste, MenuId::ChannelEdit)
        .WithKeys("Ctrl+V")
        .WithIcon("edit-paste", "edit-paste")
        .WithFlags(kChannelGrid)
        .WithChannel(ChannelCommand::Paste),
    Row(Command::ChInsert, "MnuCHInsert", msg::MenuInsert, MenuId::ChannelEdit)
        .WithKeys("Ctrl++")
        .WithIcon("list-add", "list-add")
        .WithFlags(kChannelGrid | kSeparatorBefore)
        .WithChannel(ChannelCommand::Insert),
    Row(Command::ChDelete, "MnuCHDelete", msg::MenuDelete, MenuId::ChannelEdit)
        .WithKeys("Ctrl+-")
        .WithIcon("list-remove", "list-remove")
        .WithFlags(kChannelGrid)
        .WithChannel(ChannelCommand::Delete),
    Row(Command::ChMoveUp, "MnuCHMoveUp", msg::MenuMoveUp, MenuId::ChannelEdit)
        .WithKeys("Ctrl+Shift+Up")
        .WithIcon("go-up", "go-up")
        .WithFlags(kChannelGrid | kSeparatorBefore)
        .WithChannel(ChannelCommand::MoveUp),
    Row(Command::ChMoveDown, "MnuCHMoveDown", msg::MenuMoveDown, MenuId::ChannelEdit)
        .WithKeys("Ctrl+Shift+Down")
        .WithIcon("go-down", "go-down")
        .WithFlags(kChannelGrid)
        .WithChannel(ChannelCommand::MoveDown),
    // The sort runs within its command (not deferred like Cut .. Move Down): its dialog stands
    // between the menu and the change, and the whole change belongs to the one command.
    Row(Command::ChSort, "MnuCHSort", msg::MenuSortChannels, MenuId::ChannelEdit)
        .WithFlags(kChannelGrid | kSeparatorBefore),
    Row(Command::EditUndo, "mnuEditUndo", msg::MenuUndo, MenuId::Edit)
        .WithKeys("Ctrl+Z")
        .WithFlags(kUndoKeys),
    // Both of the usual redo keys.
    Row(Command::EditRedo, "mnuEditRedo", msg::MenuRedo, MenuId::Edit)
        .WithKeys("Ctrl+Shift+Z", "Ctrl+Y")
        .WithFlags(kUndoKeys),
    Row(Command::ChannelInfo, "mnuChannelInfo", msg::MenuChannelInformation, MenuId::Edit)
        .WithFlags(kSeparatorBefore)
        .Help(kHelpChannels),
    Row(Command::OptFeature, "mnuOptFeature", msg::MenuOptionalFeatures, MenuId::Edit)
        .Help(kHelpOptions),
    Row(Command::RadioFre, "MnuRadioFre", msg::MenuFmRadio, MenuId::Edit).Help(kHelpFmRadio),
    Row(Command::Dtmf, "MnuDTMF", msg::MenuDtmf, MenuId::Edit)
        .WithFlags(kDtmfOffered)
        .Help(kHelpDtmf),
    Row(Command::TestFre, "MnuTestFre", msg::MenuTestFrequencies, MenuId::Edit)
        .WithFlags(kNeverShown),
    Row(Command::TestData, "mnuTestData", msg::MenuTestData, MenuId::Edit).WithFlags(kTestMode),
    Row(Command::EmbeddedMsg, "mnuEmbeddedMsg", msg::MenuEmbeddedMessage, MenuId::Edit)
        .Help(kHelpMessage),
    Row(Command::LocalInfo, "MnuLocalInfo", msg::MenuRadioInformation, MenuId::Edit)
        .WithIcon("", "veloran-radio-info")
        .WithFlags(kSeparatorBefore)
        .Help(kHelpRadioInfo),
    Row(Command::ChBatch, "MnuCHBatch", msg::MenuChannelBatchSetting, MenuId::Edit),
    Row(Command::ReadFromRadio, "mnuReadFromRadio", msg::MenuReadFromRadio, MenuId::Program)
        .WithIcon("", "veloran-radio-read"),
    Row(Command::WriteToRadio, "mnuWriteToRadio", msg::MenuWriteToRadio, MenuId::Program)
        .WithIcon("", "veloran-radio-write"),
    Row(Command::WriteSeveralRadios, "mnuWriteSeveralRadios", msg::MenuWriteSeveralRadios,
        MenuId::Program)
        .Help(kHelpSeveralRadios),
    Row(Command::ProPassword, "MnuProPassWord", msg::MenuProgrammingPassword, MenuId::Program)
        .WithFlags(kSeparatorBefore),
    Row(Command::Comm, "mnuComm", msg::MenuCommPort, MenuId::Settings)
        .WithIcon("", "veloran-port-settings"),
    Row(Command::Language, "mnuLanguage", msg::MenuLanguage, MenuId::Settings),
    Row(Command::Init, "MnuInit", msg::MenuInitialize, MenuId::Settings),
    Row(Command::ChHabits, "MnuCHHabits", msg::MenuEditingHabits, MenuId::Settings),
    // Its check mark is the setting; the controller sets it from the user's settings.
    Row(Command::VerifyAfterWrite, "mnuVerifyAfterWrite", msg::MenuVerifyAfterWrite,
        MenuId::Settings)
        .WithFlags(kSeparatorBefore | kCheckable),
    Row(Command::TreeView, "mnuTreeView", msg::MenuTreeView, MenuId::View)
        .WithFlags(kCheckable | kStartsChecked),
    Row(Command::ViewToolbar, "mnuViewToolbar", msg::MenuToolbar, MenuId::View)
        .WithFlags(kCheckable | kStartsChecked),
    Row(Command::ViewStatusBar, "mnuViewStatusBar", msg::MenuStatusBar, MenuId::View)
        .WithFlags(kCheckable | kStartsChecked),
    Row(Command::WindowCascade, "mnuWindowCascade", msg::MenuCascade, MenuId::Window),
    Fixed(Command::WindowTileHorizontal, "mnuWindowTileHorizontal", "Tile Windows &Horizontally",
          MenuId::Window)
        .WithFlags(kNeverShown),
    Fixed(Command::WindowTileVertical, "mnuWindowTileVertical", "Tile Windows &Vertically",
          MenuId::Window)
        .WithFlags(kNeverShown),
    Fixed(Command::WindowArrangeIcons, "mnuWindowArrangeIcons", "Arrange &Icons", MenuId::Window)
        .WithFlags(kNeverShown),
    Row(Command::CloseAll, "mnuCloseAll", msg::MenuCloseAll, MenuId::Window),
    Row(Command::HelpTopic, "mnuHelpTopic", msg::MenuHelpTopics, MenuId::Help)
        .WithIcon("help-contents", "help-contents"),
    Row(Command::SaveSerialLog, "mnuSaveSerialLog", msg::MenuSaveSerialLog, MenuId::Help),
    Row(Command::HelpAbout, "mnuHelpAbout", msg::MenuAbout, MenuId::Help)
        .WithIcon("help-about", "help-about")
        .WithFlags(kSeparatorBefore),
};

// Every command has its row, in its place: a row left out leaves the last rows empty.
constexpr bool EveryCommandHasItsRow() {
    // Omitting a row shifts every later row one place down and leaves the array's last element
    // default-built, with Id Count and an empty Name. For example, leaving out the ChSort row puts
    // the EditUndo row, whose Id is 22, at index 21, so the Id check fails there.
    for (std::size_t i = 0; i < kTable.size(); ++i) {
        if (static_cast<std::size_t>(kTable[i].Id) != i || kTable[i].Name.empty() ||
            (kTable[i].TextId == 0 && kTable[i].Literal.empty())) {
            // A row with neither a TextId nor a Literal would give its menu item no caption, so it
            // is refused here as well.
            return false;
        }
    }
    return true;
}
// Evaluated by the compiler, so a table out of step with the enum stops the build instead of
// showing a wrong menu at run time.
static_assert(EveryCommandHasItsRow(), "every command needs its row, in the order of the enum");

// Compares every pair of rows, roughly n squared over 2 comparisons, at compile time only. The
// string_view operator== compares characters, so two rows with the same text clash even when their
// literals are separate objects.
constexpr bool NamesAreUnique() {
    for (std::size_t i = 0; i < kTable.size(); ++i) {
        for (std::size_t j = i + 1; j < kTable.size(); ++j) {
            if (kTable[i].Name == kTable[j].Name) {
                return false;
            }
        }
    }
    return true;
}
// The object names have to be unique because a menu item or action looked up by its name must be
// found only once.
static_assert(NamesAreUnique(), "two commands share an object name");

}  // namespace

// The fixed extent lets callers rely on exactly kCommandCount rows. The span refers to the static
// array itself, which lives for the whole program.
std::span<const CommandSpec, kCommandCount> CommandTable() {
    return kTable;
}

const CommandSpec& CommandRowOf(Command command) {
    // A default CommandSpec has Id Count, an empty Name, TextId 0, no menu and no flags. Callers
    // given a value that is no command therefore get an empty name, caption 0 and no channel
    // command, instead of reading past the array.
    static constexpr CommandSpec kNoCommand{};
    const std::size_t index = CommandIndex(command);
    // CommandIndex maps any out-of-range value to kCommandCount, so this one bound check covers
    // both Command::Count and casts beyond it. For example, Command::Count gives kCommandCount,
    // which is not below kTable.size(), so kNoCommand is returned.
    return index < kTable.size() ? kTable[index] : kNoCommand;
}

std::string_view CommandName(Command command) {
    // Empty only for a value that is no command, since the static_assert guarantees every table
    // row has a name.
    return CommandRowOf(command).Name;
}

int CommandTextId(Command command) {
    // Zero for the three Window rows built by Fixed and for any value that is no command. Callers
    // then take the caption from Literal.
    return CommandRowOf(command).TextId;
}

std::optional<Command> CommandOfChannelCommand(ChannelCommand command) {
    // A linear scan in enum order; rows without a channel command hold an empty optional, which
    // never compares equal to a value. In the table only Cut through Move Down carry one, each
    // once, so any other channel command falls through to nullopt.
    for (const CommandSpec& row : kTable) {
        if (row.Channel == command) {
            return row.Id;
        }
    }
    return std::nullopt;
}

}  // namespace veloran::shell
