#include "shell/command_table.h"

#include "channels/channel_commands.h"
#include "codec/message_ids.h"
#include "shell/help.h"

namespace veloran::shell {

namespace {

using channels::ChannelCommand;

constexpr CommandSpec Row(Command id, std::string_view name, int textId, MenuId menu) {
    CommandSpec row;
    row.id = id;
    row.name = name;
    row.textId = textId;
    row.menu = menu;
    row.undoStep = textId;
    return row;
}

constexpr CommandSpec Fixed(Command id, std::string_view name, std::string_view literal,
                            MenuId menu) {
    CommandSpec row = Row(id, name, 0, menu);
    row.literal = literal;
    return row;
}

// The rows, in the order of the enum, which is also their order within each menu. The channel
// commands act on whole channels from the grid, whose text boxes take no clipboard keys; Insert
// and Delete are the spreadsheet keys for rows, so plain Delete and Backspace keep editing a cell.
// A menu item without a toolbar button mostly has no icon; Save As, Exit, Help Topics and Radio
// Information have their own.
constexpr std::array<CommandSpec, kCommandCount> kTable{
    Row(Command::FileNew, "mnuFileNew", msg::MenuNew, MenuId::File)
        .Keys("Ctrl+N")
        .Icon("document-new", "document-new"),
    Row(Command::FileOpen, "mnuFileOpen", msg::MenuOpen, MenuId::File)
        .Keys("Ctrl+O")
        .Icon("document-open", "document-open"),
    Row(Command::FileRecent, "mnuFileRecent", msg::MenuRecentFiles, MenuId::File).Flags(kSubmenu),
    Row(Command::FileSave, "mnuFileSave", msg::MenuSave, MenuId::File)
        .Keys("Ctrl+S")
        .Icon("document-save", "document-save"),
    Row(Command::FileSaveAs, "mnuFileSaveAs", msg::MenuSaveAs, MenuId::File)
        .Keys("Ctrl+Shift+S")
        .Icon("document-save-as", "document-save-as"),
    Row(Command::FileCompare, "mnuFileCompare", msg::MenuCompareWith, MenuId::File),
    Row(Command::FileImportCsv, "mnuImportCsv", msg::MenuImportCsv, MenuId::File)
        .Flags(kSeparatorBefore),
    Row(Command::FileExportCsv, "mnuExportCsv", msg::MenuExportCsv, MenuId::File),
    Row(Command::FilePrint, "mnuFilePrint", msg::MenuPrint, MenuId::File)
        .Keys("Ctrl+P")
        .Icon("document-print", "document-print")
        .Flags(kSeparatorBefore),
    Row(Command::FilePrintPreview, "mnuPrintPreview", msg::MenuPrintPreview, MenuId::File),
    Row(Command::FileExportPdf, "mnuExportPdf", msg::MenuExportPdf, MenuId::File),
    Row(Command::FileBackups, "mnuFileBackups", msg::MenuBackups, MenuId::File)
        .Flags(kSeparatorBefore),
    Row(Command::FileExit, "mnuFileExit", msg::MenuExit, MenuId::File)
        .Keys("Ctrl+Q")
        .Icon("application-exit", "application-exit")
        .Flags(kSeparatorBefore),
    Row(Command::ModelInfo, "mnuModelInfo", msg::MenuModelInformation, MenuId::Model),
    Row(Command::ChCut, "MnuCHCut", msg::MenuCut, MenuId::ChannelEdit)
        .Keys("Ctrl+X")
        .Icon("edit-cut", "edit-cut")
        .Flags(kChannelGrid)
        .Channel(ChannelCommand::Cut),
    Row(Command::ChCopy, "MnuCHCopy", msg::MenuCopy, MenuId::ChannelEdit)
        .Keys("Ctrl+C")
        .Icon("edit-copy", "edit-copy")
        .Flags(kChannelGrid)
        .Channel(ChannelCommand::Copy),
    Row(Command::ChPaste, "MnuCHPaste", msg::MenuPaste, MenuId::ChannelEdit)
        .Keys("Ctrl+V")
        .Icon("edit-paste", "edit-paste")
        .Flags(kChannelGrid)
        .Channel(ChannelCommand::Paste),
    Row(Command::ChInsert, "MnuCHInsert", msg::MenuInsert, MenuId::ChannelEdit)
        .Keys("Ctrl++")
        .Icon("list-add", "list-add")
        .Flags(kChannelGrid | kSeparatorBefore)
        .Channel(ChannelCommand::Insert),
    Row(Command::ChDelete, "MnuCHDelete", msg::MenuDelete, MenuId::ChannelEdit)
        .Keys("Ctrl+-")
        .Icon("list-remove", "list-remove")
        .Flags(kChannelGrid)
        .Channel(ChannelCommand::Delete),
    Row(Command::ChMoveUp, "MnuCHMoveUp", msg::MenuMoveUp, MenuId::ChannelEdit)
        .Keys("Ctrl+Shift+Up")
        .Icon("go-up", "go-up")
        .Flags(kChannelGrid | kSeparatorBefore)
        .Channel(ChannelCommand::MoveUp),
    Row(Command::ChMoveDown, "MnuCHMoveDown", msg::MenuMoveDown, MenuId::ChannelEdit)
        .Keys("Ctrl+Shift+Down")
        .Icon("go-down", "go-down")
        .Flags(kChannelGrid)
        .Channel(ChannelCommand::MoveDown),
    // The sort runs within its command (not deferred like Cut .. Move Down): its dialog stands
    // between the menu and the change, and the whole change belongs to the one command.
    Row(Command::ChSort, "MnuCHSort", msg::MenuSortChannels, MenuId::ChannelEdit)
        .Flags(kChannelGrid | kSeparatorBefore),
    Row(Command::EditUndo, "mnuEditUndo", msg::MenuUndo, MenuId::Edit)
        .Keys("Ctrl+Z")
        .Flags(kUndoKeys),
    // Both of the usual redo keys.
    Row(Command::EditRedo, "mnuEditRedo", msg::MenuRedo, MenuId::Edit)
        .Keys("Ctrl+Shift+Z", "Ctrl+Y")
        .Flags(kUndoKeys),
    Row(Command::ChannelInfo, "mnuChannelInfo", msg::MenuChannelInformation, MenuId::Edit)
        .Flags(kSeparatorBefore)
        .Help(kHelpChannels),
    Row(Command::OptFeature, "mnuOptFeature", msg::MenuOptionalFeatures, MenuId::Edit)
        .Help(kHelpOptions),
    Row(Command::RadioFre, "MnuRadioFre", msg::MenuFmRadio, MenuId::Edit).Help(kHelpFmRadio),
    Row(Command::Dtmf, "MnuDTMF", msg::MenuDtmf, MenuId::Edit).Flags(kDtmfOffered).Help(kHelpDtmf),
    Row(Command::TestFre, "MnuTestFre", msg::MenuTestFrequencies, MenuId::Edit).Flags(kNeverShown),
    Row(Command::TestData, "mnuTestData", msg::MenuTestData, MenuId::Edit).Flags(kTestMode),
    Row(Command::EmbeddedMsg, "mnuEmbeddedMsg", msg::MenuEmbeddedMessage, MenuId::Edit)
        .Help(kHelpMessage),
    Row(Command::LocalInfo, "MnuLocalInfo", msg::MenuRadioInformation, MenuId::Edit)
        .Icon("", "veloran-radio-info")
        .Flags(kSeparatorBefore)
        .Help(kHelpRadioInfo),
    Row(Command::ChBatch, "MnuCHBatch", msg::MenuChannelBatchSetting, MenuId::Edit),
    Row(Command::ReadFromRadio, "mnuReadFromRadio", msg::MenuReadFromRadio, MenuId::Program)
        .Icon("", "veloran-radio-read"),
    Row(Command::WriteToRadio, "mnuWriteToRadio", msg::MenuWriteToRadio, MenuId::Program)
        .Icon("", "veloran-radio-write"),
    Row(Command::WriteSeveralRadios, "mnuWriteSeveralRadios", msg::MenuWriteSeveralRadios,
        MenuId::Program)
        .Help(kHelpSeveralRadios),
    Row(Command::ProPassword, "MnuProPassWord", msg::MenuProgrammingPassword, MenuId::Program)
        .Flags(kSeparatorBefore),
    Row(Command::Comm, "mnuComm", msg::MenuCommPort, MenuId::Settings)
        .Icon("", "veloran-port-settings"),
    Row(Command::Language, "mnuLanguage", msg::MenuLanguage, MenuId::Settings),
    Row(Command::Init, "MnuInit", msg::MenuInitialize, MenuId::Settings),
    Row(Command::ChHabits, "MnuCHHabits", msg::MenuEditingHabits, MenuId::Settings),
    // Its check mark is the setting; the controller sets it from the user's settings.
    Row(Command::VerifyAfterWrite, "mnuVerifyAfterWrite", msg::MenuVerifyAfterWrite,
        MenuId::Settings)
        .Flags(kSeparatorBefore | kCheckable),
    Row(Command::TreeView, "mnuTreeView", msg::MenuTreeView, MenuId::View)
        .Flags(kCheckable | kStartsChecked),
    Row(Command::ViewToolbar, "mnuViewToolbar", msg::MenuToolbar, MenuId::View)
        .Flags(kCheckable | kStartsChecked),
    Row(Command::ViewStatusBar, "mnuViewStatusBar", msg::MenuStatusBar, MenuId::View)
        .Flags(kCheckable | kStartsChecked),
    Row(Command::WindowCascade, "mnuWindowCascade", msg::MenuCascade, MenuId::Window),
    Fixed(Command::WindowTileHorizontal, "mnuWindowTileHorizontal", "Tile Windows &Horizontally",
          MenuId::Window)
        .Flags(kNeverShown),
    Fixed(Command::WindowTileVertical, "mnuWindowTileVertical", "Tile Windows &Vertically",
          MenuId::Window)
        .Flags(kNeverShown),
    Fixed(Command::WindowArrangeIcons, "mnuWindowArrangeIcons", "Arrange &Icons", MenuId::Window)
        .Flags(kNeverShown),
    Row(Command::CloseAll, "mnuCloseAll", msg::MenuCloseAll, MenuId::Window),
    Row(Command::HelpTopic, "mnuHelpTopic", msg::MenuHelpTopics, MenuId::Help)
        .Icon("help-contents", "help-contents"),
    Row(Command::SaveSerialLog, "mnuSaveSerialLog", msg::MenuSaveSerialLog, MenuId::Help),
    Row(Command::HelpAbout, "mnuHelpAbout", msg::MenuAbout, MenuId::Help)
        .Icon("help-about", "help-about")
        .Flags(kSeparatorBefore),
};

// Every command has its row, in its place: a row left out leaves the last rows empty.
constexpr bool EveryCommandHasItsRow() {
    for (std::size_t i = 0; i < kTable.size(); ++i) {
        if (static_cast<std::size_t>(kTable[i].id) != i || kTable[i].name.empty() ||
            (kTable[i].textId == 0 && kTable[i].literal.empty())) {
            return false;
        }
    }
    return true;
}
static_assert(EveryCommandHasItsRow(), "every command needs its row, in the order of the enum");

constexpr bool NamesAreUnique() {
    for (std::size_t i = 0; i < kTable.size(); ++i) {
        for (std::size_t j = i + 1; j < kTable.size(); ++j) {
            if (kTable[i].name == kTable[j].name) {
                return false;
            }
        }
    }
    return true;
}
static_assert(NamesAreUnique(), "two commands share an object name");

}  // namespace

std::span<const CommandSpec, kCommandCount> CommandTable() {
    return kTable;
}

const CommandSpec& CommandRowOf(Command command) {
    static constexpr CommandSpec kNoCommand{};
    const std::size_t index = CommandIndex(command);
    return index < kTable.size() ? kTable[index] : kNoCommand;
}

std::string_view CommandName(Command command) {
    return CommandRowOf(command).name;
}

int CommandTextId(Command command) {
    return CommandRowOf(command).textId;
}

std::optional<Command> CommandOfChannelCommand(ChannelCommand command) {
    for (const CommandSpec& row : kTable) {
        if (row.channel == command) {
            return row.id;
        }
    }
    return std::nullopt;
}

}  // namespace veloran::shell
