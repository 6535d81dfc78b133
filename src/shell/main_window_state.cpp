/*
 * Works out what the main window shows from MainWindowState's fields and from static tables. The
 * menu bar is built once from the command table, grouped in kMenus order, and the toolbar is a
 * fixed array of 20 positions. Screen names lead through ScreenCommand to the command rows that
 * hold their undo step and help topic. Visibility combines row flags with the DTMF, test mode and
 * active screen fields. Free helpers convert twips and place child windows in the document area.
 */
#include "shell/main_window_state.h"

#include "codec/message_ids.h"
#include "shell/undo_history.h"

#include <algorithm>
#include <cmath>

namespace veloran::shell {

namespace {

struct MenuDef {
    MenuId Id;
    std::string_view Name;
    int TextId;
};
constexpr std::array kMenus{
    MenuDef{MenuId::File, "mnuFile", msg::MenuFile},
    MenuDef{MenuId::Model, "mnuModel", msg::MenuModel},
    MenuDef{MenuId::ChannelEdit, "MnuCHEdit", msg::MenuChannelEdit},
    MenuDef{MenuId::Edit, "mnuEdit", msg::MenuEdit},
    MenuDef{MenuId::Program, "mnuProgram", msg::MenuProgram},
    MenuDef{MenuId::Settings, "mnuSet", msg::MenuSettings},
    MenuDef{MenuId::View, "mnuView", msg::MenuView},
    MenuDef{MenuId::Window, "mnuWindow", msg::MenuWindow},
    MenuDef{MenuId::Help, "mnuHelp", msg::MenuHelp},
};

// Each menu scans the whole command table, so its items keep the table's order; a separator is
// added only after the menu already has an item, so no menu starts with one.
std::vector<MenuSpec> BuildMenuBar() {
    std::vector<MenuSpec> menus;
    for (const MenuDef& def : kMenus) {
        MenuSpec menu{def.Id, def.Name, def.TextId, {}};
        for (const CommandSpec& row : CommandTable()) {
            if (row.Menu != def.Id) {
                continue;
            }
            if (row.Has(kSeparatorBefore) && !menu.Items.empty()) {
                // A separator item is told apart by IsSeparator being true; its Command is Count.
                menu.Items.push_back(MenuItemSpec{Command::Count, true});
            }
            menu.Items.push_back(MenuItemSpec{row.Id, false});
        }
        menus.push_back(std::move(menu));
    }
    return menus;
}

constexpr ToolButtonSpec Tool(int position, std::string_view key, int tooltipId, Command command) {
    return ToolButtonSpec{position, key, tooltipId, command};
}
constexpr ToolButtonSpec ToolSeparator(int position) {
    return ToolButtonSpec{position, {}, 0, Command::FileNew};
}

constexpr std::array kToolBar{
    Tool(1, "NewFile", msg::ToolNew, Command::FileNew),
    Tool(2, "OpenFile", msg::ToolOpen, Command::FileOpen),
    Tool(3, "SaveFile", msg::ToolSave, Command::FileSave),
    ToolSeparator(4),
    Tool(5, "Print", msg::ToolPrint, Command::FilePrint),
    ToolSeparator(6),
    Tool(7, "ReadRadio", msg::ToolReadFromRadio, Command::ReadFromRadio),
    Tool(8, "CommSet", msg::ToolCommPortSettings, Command::Comm),
    Tool(9, "WriteRadio", msg::ToolWriteToRadio, Command::WriteToRadio),
    ToolSeparator(10),
    Tool(11, "CHCut", msg::ToolCutChannel, Command::ChCut),
    Tool(12, "CHCopy", msg::ToolCopyChannel, Command::ChCopy),
    Tool(13, "CHPaste", msg::ToolPasteChannel, Command::ChPaste),
    ToolSeparator(14),
    Tool(15, "CHInsert", msg::ToolInsertChannel, Command::ChInsert),
    Tool(16, "CHDelete", msg::ToolDeleteChannel, Command::ChDelete),
    Tool(17, "CHMoveUp", msg::ToolMoveChannelUp, Command::ChMoveUp),
    Tool(18, "CHMoveDown", msg::ToolMoveChannelDown, Command::ChMoveDown),
    ToolSeparator(19),
    Tool(20, "About", msg::ToolAbout, Command::HelpAbout),
};

bool IsDevicePath(std::string_view port) {
    // Text made only of digits is a port number such as "1"; empty text, or text with any other
    // character such as "/dev/ttyUSB0", counts as a device path.
    return port.empty() || port.find_first_not_of("0123456789") != std::string_view::npos;
}

}  // namespace

std::span<const MenuSpec> MenuBar() {
    // Built on the first call and kept for the rest of the process.
    static const std::vector<MenuSpec> menus = BuildMenuBar();
    return menus;
}
std::span<const ToolButtonSpec> ToolBar() {
    return kToolBar;
}

std::optional<Command> ScreenCommand(std::string_view screenName) {
    struct Entry {
        std::string_view Screen;
        shell::Command Command;
    };
    // The grid and the channel dialog both map to ChannelInfo, so they share its undo step and
    // help topic; a name that is not listed gives nullopt.
    static constexpr std::array kScreens{
        Entry{kScreenChannelGrid, Command::ChannelInfo},
        Entry{kScreenChannelDialog, Command::ChannelInfo},
        Entry{kScreenOptFeatures, Command::OptFeature},
        Entry{kScreenRadio, Command::RadioFre},
        Entry{kScreenDtmf, Command::Dtmf},
        Entry{kScreenEmbMsg, Command::EmbeddedMsg},
        Entry{kScreenRadioInfo, Command::LocalInfo},
    };
    for (const auto& entry : kScreens) {
        if (entry.Screen == screenName) {
            return entry.Command;
        }
    }
    return std::nullopt;
}

int ScreenActionId(std::string_view screenName) {
    // The radio information screen shows what was read; nothing made in it is a change.
    const auto command = ScreenCommand(screenName);
    return command && screenName != kScreenRadioInfo ? CommandRowOf(*command).UndoStep : 0;
}

std::optional<int> HelpTopicForScreen(std::string_view screenName) {
    const auto command = ScreenCommand(screenName);
    // A row whose HelpTopic is 0 has no topic of its own, so the caller falls back to the default
    // page.
    if (!command || CommandRowOf(*command).HelpTopic == 0) {
        return std::nullopt;
    }
    return CommandRowOf(*command).HelpTopic;
}

int TwipsToPixels(int twips, double dpi) {
    // An inch is 1440 twips, so 300 twips at 96 dpi gives 300 * 96 / 1440 = 20 pixels.
    return static_cast<int>(std::lround(static_cast<double>(twips) * dpi / 1440.0));
}

int PixelsToTwips(int pixels, double dpi) {
    // Guards the division; a resolution of zero or below gives 0 twips.
    if (dpi <= 0.0) {
        return 0;
    }
    return static_cast<int>(std::lround(static_cast<double>(pixels) * 1440.0 / dpi));
}

PixelRect FirstWindowPlace(PixelSize areaNeeded, PixelSize frameExtra, PixelSize smallest,
                           PixelRect available) {
    // With area 800x500, frame 200x100, smallest 640x480 and available {0,0,1920,1040}: width =
    // min(max(1000,640),1920) = 1000, height = 600, X = (1920-1000)/2 = 460, Y = (1040-600)/2 =
    // 220.
    const int width =
        std::min(std::max(areaNeeded.Width + frameExtra.Width, smallest.Width), available.Width);
    const int height = std::min(std::max(areaNeeded.Height + frameExtra.Height, smallest.Height),
                                available.Height);
    return PixelRect{available.X + (available.Width - width) / 2,
                     available.Y + (available.Height - height) / 2, width, height};
}

bool FillsDocumentArea(std::string_view screenName) {
    return screenName == kScreenChannelGrid;
}

PixelRect FitChildToArea(std::string_view screenName, PixelRect child, PixelSize area) {
    if (FillsDocumentArea(screenName)) {
        return PixelRect{0, 0, area.Width, area.Height};
    }
    // The size is cut before the position is clamped, so the clamp uses the final size. A child
    // {700,50,400,300} in a 1000x600 area keeps its size and moves to X = 600; the outer max keeps
    // X and Y at 0 or above.
    child.Width = std::min(child.Width, area.Width);
    child.Height = std::min(child.Height, area.Height);
    child.X = std::max(0, std::min(child.X, area.Width - child.Width));
    child.Y = std::max(0, std::min(child.Y, area.Height - child.Height));
    return child;
}

PixelRect FollowAreaResize(std::string_view screenName, PixelRect child, PixelSize oldArea,
                           PixelSize newArea) {
    // Only an exact match with the old full-area rectangle counts as still filling it; a grid that
    // was moved or resized by a single pixel is left alone.
    if (FillsDocumentArea(screenName) && child == PixelRect{0, 0, oldArea.Width, oldArea.Height}) {
        return PixelRect{0, 0, newArea.Width, newArea.Height};
    }
    return child;
}

void MainWindowState::SetDocument(std::string curModel, std::string freBandText,
                                  std::string docFileName) {
    m_curModel = std::move(curModel);
    m_freBandText = std::move(freBandText);
    m_docFileName = std::move(docFileName);
}

void MainWindowState::SetAvailable(Command command, bool available) {
    // An index outside m_available is ignored, and IsAvailable reports such a command as false.
    if (const std::size_t index = CommandIndex(command); index < m_available.size()) {
        m_available[index] = available;
    }
}

bool MainWindowState::IsAvailable(Command command) const {
    const std::size_t index = CommandIndex(command);
    return index < m_available.size() && m_available[index];
}

bool MainWindowState::IsVisible(Command command) const {
    const CommandSpec& row = CommandRowOf(command);
    // The order matters: never-shown beats everything, and the DTMF and test mode flags decide on
    // their own, so such commands skip the channel grid rule.
    if (row.Has(kNeverShown)) {
        return false;
    }
    if (row.Has(kDtmfOffered)) {
        return m_dtmfOffered;
    }
    if (row.Has(kTestMode)) {
        return m_testMode;
    }
    return !row.Has(kChannelGrid) || ChannelEditShown();
}

bool MainWindowState::IsEnabled(Command command) const {
    return IsVisible(command) && IsAvailable(command);
}

bool MainWindowState::IsMenuVisible(std::string_view menuName) const {
    return menuName != "MnuCHEdit" || ChannelEditShown();
}

bool MainWindowState::IsToolPositionVisible(int position) const {
    // Positions 11 to 19 hold the channel edit buttons and the separators between them; a position
    // outside 1 to 20 is never shown.
    if (position >= 11 && position <= 19) {
        return ChannelEditShown();
    }
    return position >= 1 && position <= 20;
}

bool MainWindowState::TakeLanguageChange() {
    // Works only once per change: after it returns true, later calls return false until
    // SetCurrentLanguage sets a different value.
    if (m_currentLanguage == m_prevLanguage) {
        return false;
    }
    m_prevLanguage = m_currentLanguage;
    return true;
}

std::string MainWindowState::FileNamePart() const {
    // Both separators are searched, so "C:\data\a.dat" and "/home/a.dat" both give "a.dat"; a bare
    // name is returned whole.
    const auto cut = m_docFileName.find_last_of("/\\");
    return cut == std::string::npos ? m_docFileName : m_docFileName.substr(cut + 1);
}

std::string MainWindowState::Title(const TextLookup& text) const {
    return text(msg::ProgramTitle) + "[" + m_curModel + ":" + m_freBandText + "][" +
           text(msg::MainFile) + ":" + FileNamePart() + (m_modified ? "*" : "") + "]";
}

std::string MainWindowState::CommandText(Command command, const TextLookup& text) const {
    const CommandSpec& row = CommandRowOf(command);
    // Undo and Redo captions are built by UndoCaption from three parts: the undo or redo message,
    // the item's own message, and the action's name. The name is empty while the action is 0.
    if (command == Command::EditUndo || command == Command::EditRedo) {
        const bool undo = command == Command::EditUndo;
        const int action = undo ? m_undoAction : m_redoAction;
        return UndoCaption(text(undo ? msg::MenuUndoAction : msg::MenuRedoAction), text(row.TextId),
                           action != 0 ? ActionName(text(action)) : "");
    }
    // Other rows use their message, or the row's literal text when TextId is 0.
    return row.TextId != 0 ? text(row.TextId) : std::string(row.Literal);
}

std::string MainWindowState::ModelPanel() const {
    return m_curModel + "[" + m_freBandText + "]";
}

std::string MainWindowState::PortPanel(const TextLookup& text) const {
    std::string label = text(msg::MainPortCom);
    // A numbered port simply follows the label. For a device path, a trailing "COM" is cut off
    // before the path is added; a label without that ending is kept whole.
    if (IsDevicePath(m_port)) {
        constexpr std::string_view kCom = "COM";
        if (label.size() >= kCom.size() &&
            label.compare(label.size() - kCom.size(), kCom.size(), kCom) == 0) {
            label.erase(label.size() - kCom.size());
        }
    }
    return label + m_port;
}

std::vector<TreeNode> MainWindowState::Tree() const {
    std::vector<TreeNode> nodes;
    nodes.push_back(TreeNode{"N0", 0, m_curModel, std::nullopt});
    nodes.push_back(TreeNode{"N1", msg::MainChannelInformation, {}, Command::ChannelInfo});
    nodes.push_back(TreeNode{"N2", msg::MainOptionalFeatures, {}, Command::OptFeature});
    nodes.push_back(TreeNode{"N3", msg::MainFmRadio, {}, Command::RadioFre});
    // The DTMF and Test Data nodes depend on their flags, so the keys are not consecutive and a
    // node's index changes with the flags.
    if (m_dtmfOffered) {
        nodes.push_back(TreeNode{"N4", msg::MainDtmf, {}, Command::Dtmf});
    }
    if (m_testMode) {
        nodes.push_back(TreeNode{"N11", msg::MainTestData, {}, Command::TestData});
    }
    nodes.push_back(TreeNode{"N6", msg::MainEmbeddedMessage, {}, Command::EmbeddedMsg});
    nodes.push_back(TreeNode{"N7", msg::MainRadioInformation, {}, Command::LocalInfo});
    return nodes;
}

std::string MainWindowState::BackgroundPicture() const {
    // The language number goes into the name as it is: language 2 gives "PIC/BK_2.jpg".
    return "PIC/BK_" + std::to_string(m_currentLanguage) + ".jpg";
}

std::string MainWindowState::SplashPicture() const {
    return m_currentLanguage == 2 ? "StartC.jpg" : "StartE.jpg";
}

}  // namespace veloran::shell
