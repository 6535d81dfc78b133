#include "shell/main_window_state.h"

#include "codec/message_ids.h"
#include "shell/undo_history.h"

#include <algorithm>
#include <cmath>

namespace veloran::shell {

namespace {

constexpr MenuItemSpec Item(Command command, std::string_view name, int textId) {
    return MenuItemSpec{command, name, textId, {}, false, false};
}
constexpr MenuItemSpec Fixed(Command command, std::string_view name, std::string_view literal) {
    return MenuItemSpec{command, name, 0, literal, false, false};
}
constexpr MenuItemSpec Submenu(Command command, std::string_view name, int textId) {
    return MenuItemSpec{command, name, textId, {}, false, true};
}
constexpr MenuItemSpec Separator() {
    return MenuItemSpec{Command::FileNew, {}, 0, {}, true, false};
}

constexpr std::array kFileItems{
    Item(Command::FileNew, "mnuFileNew", msg::MenuNew),
    Item(Command::FileOpen, "mnuFileOpen", msg::MenuOpen),
    Submenu(Command::FileRecent, "mnuFileRecent", msg::MenuRecentFiles),
    Item(Command::FileSave, "mnuFileSave", msg::MenuSave),
    Item(Command::FileSaveAs, "mnuFileSaveAs", msg::MenuSaveAs),
    Item(Command::FileCompare, "mnuFileCompare", msg::MenuCompareWith),
    Separator(),
    Item(Command::FileImportCsv, "mnuImportCsv", msg::MenuImportCsv),
    Item(Command::FileExportCsv, "mnuExportCsv", msg::MenuExportCsv),
    Separator(),
    Item(Command::FilePrint, "mnuFilePrint", msg::MenuPrint),
    Item(Command::FilePrintPreview, "mnuPrintPreview", msg::MenuPrintPreview),
    Item(Command::FileExportPdf, "mnuExportPdf", msg::MenuExportPdf),
    Separator(),
    Item(Command::FileBackups, "mnuFileBackups", msg::MenuBackups),
    Separator(),
    Item(Command::FileExit, "mnuFileExit", msg::MenuExit),
};
constexpr std::array kModelItems{
    Item(Command::ModelInfo, "mnuModelInfo", msg::MenuModelInformation)};
constexpr std::array kChEditItems{
    Item(Command::ChCut, "MnuCHCut", msg::MenuCut),
    Item(Command::ChCopy, "MnuCHCopy", msg::MenuCopy),
    Item(Command::ChPaste, "MnuCHPaste", msg::MenuPaste),
    Separator(),
    Item(Command::ChInsert, "MnuCHInsert", msg::MenuInsert),
    Item(Command::ChDelete, "MnuCHDelete", msg::MenuDelete),
    Separator(),
    Item(Command::ChMoveUp, "MnuCHMoveUp", msg::MenuMoveUp),
    Item(Command::ChMoveDown, "MnuCHMoveDown", msg::MenuMoveDown),
    Separator(),
    Item(Command::ChSort, "MnuCHSort", msg::MenuSortChannels),
};
constexpr std::array kEditItems{
    Item(Command::EditUndo, "mnuEditUndo", msg::MenuUndo),
    Item(Command::EditRedo, "mnuEditRedo", msg::MenuRedo),
    Separator(),
    Item(Command::ChannelInfo, "mnuChannelInfo", msg::MenuChannelInformation),
    Item(Command::OptFeature, "mnuOptFeature", msg::MenuOptionalFeatures),
    Item(Command::RadioFre, "MnuRadioFre", msg::MenuFmRadio),
    Item(Command::Dtmf, "MnuDTMF", msg::MenuDtmf),
    Item(Command::TestFre, "MnuTestFre", msg::MenuTestFrequencies),
    Item(Command::TestData, "mnuTestData", msg::MenuTestData),
    Item(Command::EmbeddedMsg, "mnuEmbeddedMsg", msg::MenuEmbeddedMessage),
    Separator(),
    Item(Command::LocalInfo, "MnuLocalInfo", msg::MenuRadioInformation),
    Item(Command::ChBatch, "MnuCHBatch", msg::MenuChannelBatchSetting),
};
constexpr std::array kProgramItems{
    Item(Command::ReadFromRadio, "mnuReadFromRadio", msg::MenuReadFromRadio),
    Item(Command::WriteToRadio, "mnuWriteToRadio", msg::MenuWriteToRadio),
    Separator(),
    Item(Command::ProPassword, "MnuProPassWord", msg::MenuProgrammingPassword),
};
constexpr std::array kSetItems{
    Item(Command::Comm, "mnuComm", msg::MenuCommPort),
    Item(Command::Language, "mnuLanguage", msg::MenuLanguage),
    Item(Command::Init, "MnuInit", msg::MenuInitialize),
    Item(Command::ChHabits, "MnuCHHabits", msg::MenuEditingHabits),
    Separator(),
    Item(Command::VerifyAfterWrite, "mnuVerifyAfterWrite", msg::MenuVerifyAfterWrite),
};
constexpr std::array kViewItems{
    Item(Command::TreeView, "mnuTreeView", msg::MenuTreeView),
    Item(Command::ViewToolbar, "mnuViewToolbar", msg::MenuToolbar),
    Item(Command::ViewStatusBar, "mnuViewStatusBar", msg::MenuStatusBar),
};
constexpr std::array kWindowItems{
    Item(Command::WindowCascade, "mnuWindowCascade", msg::MenuCascade),
    Fixed(Command::WindowTileHorizontal, "mnuWindowTileHorizontal", "Tile Windows &Horizontally"),
    Fixed(Command::WindowTileVertical, "mnuWindowTileVertical", "Tile Windows &Vertically"),
    Fixed(Command::WindowArrangeIcons, "mnuWindowArrangeIcons", "&Arrange Icons"),
    Item(Command::CloseAll, "mnuCloseAll", msg::MenuCloseAll),
};
constexpr std::array kHelpMenuItems{
    Item(Command::HelpTopic, "mnuHelpTopic", msg::MenuHelpTopics),
    Item(Command::SaveSerialLog, "mnuSaveSerialLog", msg::MenuSaveSerialLog),
    Separator(),
    Item(Command::HelpAbout, "mnuHelpAbout", msg::MenuAbout),
};

constexpr std::array kMenuBar{
    MenuSpec{"mnuFile", msg::MenuFile, kFileItems},
    MenuSpec{"mnuModel", msg::MenuModel, kModelItems},
    MenuSpec{"MnuCHEdit", msg::MenuChannelEdit, kChEditItems},
    MenuSpec{"mnuEdit", msg::MenuEdit, kEditItems},
    MenuSpec{"mnuProgram", msg::MenuProgram, kProgramItems},
    MenuSpec{"mnuSet", msg::MenuSettings, kSetItems},
    MenuSpec{"mnuView", msg::MenuView, kViewItems},
    MenuSpec{"mnuWindow", msg::MenuWindow, kWindowItems},
    MenuSpec{"mnuHelp", msg::MenuHelp, kHelpMenuItems},
};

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

bool IsChannelEditCommand(Command command) {
    switch (command) {
        case Command::ChCut:
        case Command::ChCopy:
        case Command::ChPaste:
        case Command::ChInsert:
        case Command::ChDelete:
        case Command::ChMoveUp:
        case Command::ChMoveDown:
        case Command::ChSort:
            return true;
        default:
            return false;
    }
}

bool IsDevicePath(std::string_view port) {
    return port.empty() || port.find_first_not_of("0123456789") != std::string_view::npos;
}

}  // namespace

std::span<const MenuSpec> MenuBar() {
    return kMenuBar;
}
std::span<const ToolButtonSpec> ToolBar() {
    return kToolBar;
}

std::string_view CommandName(Command command) {
    for (const auto& menu : kMenuBar) {
        for (const auto& item : menu.items) {
            if (!item.isSeparator && item.command == command) {
                return item.name;
            }
        }
    }
    return {};
}

int CommandTextId(Command command) {
    for (const auto& menu : kMenuBar) {
        for (const auto& item : menu.items) {
            if (!item.isSeparator && item.command == command) {
                return item.textId;
            }
        }
    }
    return 0;
}

std::optional<Command> ScreenCommand(std::string_view screenName) {
    struct Entry {
        std::string_view screen;
        Command command;
    };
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
        if (entry.screen == screenName) {
            return entry.command;
        }
    }
    return std::nullopt;
}

int ScreenActionId(std::string_view screenName) {
    // The radio information screen shows what was read; nothing made in it is a change.
    const auto command = ScreenCommand(screenName);
    return command && screenName != kScreenRadioInfo ? CommandTextId(*command) : 0;
}

std::optional<int> HelpTopicForScreen(std::string_view screenName) {
    struct Entry {
        std::string_view screen;
        int topic;
    };
    static constexpr std::array kTopics{
        Entry{kScreenChannelGrid, kHelpChannels},
        Entry{kScreenChannelDialog, kHelpChannels},
        Entry{kScreenOptFeatures, kHelpOptions},
        Entry{kScreenRadio, kHelpFmRadio},
        Entry{kScreenDtmf, kHelpDtmf},
        Entry{kScreenEmbMsg, kHelpMessage},
        Entry{kScreenRadioInfo, kHelpRadioInfo},
    };
    for (const auto& entry : kTopics) {
        if (entry.screen == screenName) {
            return entry.topic;
        }
    }
    return std::nullopt;
}

int TwipsToPixels(int twips, double dpi) {
    return static_cast<int>(std::lround(static_cast<double>(twips) * dpi / 1440.0));
}

int PixelsToTwips(int pixels, double dpi) {
    if (dpi <= 0.0) {
        return 0;
    }
    return static_cast<int>(std::lround(static_cast<double>(pixels) * 1440.0 / dpi));
}

PixelRect FirstWindowPlace(PixelSize areaNeeded, PixelSize frameExtra, PixelSize smallest,
                           PixelRect available) {
    const int width =
        std::min(std::max(areaNeeded.width + frameExtra.width, smallest.width), available.width);
    const int height = std::min(std::max(areaNeeded.height + frameExtra.height, smallest.height),
                                available.height);
    return PixelRect{available.x + (available.width - width) / 2,
                     available.y + (available.height - height) / 2, width, height};
}

bool FillsDocumentArea(std::string_view screenName) {
    return screenName == kScreenChannelGrid;
}

PixelRect FitChildToArea(std::string_view screenName, PixelRect child, PixelSize area) {
    if (FillsDocumentArea(screenName)) {
        return PixelRect{0, 0, area.width, area.height};
    }
    child.width = std::min(child.width, area.width);
    child.height = std::min(child.height, area.height);
    child.x = std::max(0, std::min(child.x, area.width - child.width));
    child.y = std::max(0, std::min(child.y, area.height - child.height));
    return child;
}

PixelRect FollowAreaResize(std::string_view screenName, PixelRect child, PixelSize oldArea,
                           PixelSize newArea) {
    if (FillsDocumentArea(screenName) && child == PixelRect{0, 0, oldArea.width, oldArea.height}) {
        return PixelRect{0, 0, newArea.width, newArea.height};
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
    m_available[static_cast<std::size_t>(command)] = available;
}

bool MainWindowState::IsAvailable(Command command) const {
    return m_available[static_cast<std::size_t>(command)];
}

bool MainWindowState::IsVisible(Command command) const {
    switch (command) {
        case Command::TestFre:
        case Command::WindowTileHorizontal:
        case Command::WindowTileVertical:
        case Command::WindowArrangeIcons:
            return false;
        case Command::Dtmf:
            return m_dtmfOffered;
        case Command::TestData:
            return m_testMode;
        default:
            return !IsChannelEditCommand(command) || ChannelEditShown();
    }
}

bool MainWindowState::IsEnabled(Command command) const {
    return IsVisible(command) && IsAvailable(command);
}

bool MainWindowState::IsMenuVisible(std::string_view menuName) const {
    return menuName != "MnuCHEdit" || ChannelEditShown();
}

bool MainWindowState::IsToolPositionVisible(int position) const {
    if (position >= 11 && position <= 19) {
        return ChannelEditShown();
    }
    return position >= 1 && position <= 20;
}

bool MainWindowState::TakeLanguageChange() {
    if (m_currentLanguage == m_prevLanguage) {
        return false;
    }
    m_prevLanguage = m_currentLanguage;
    return true;
}

std::string MainWindowState::FileNamePart() const {
    const auto cut = m_docFileName.find_last_of("/\\");
    return cut == std::string::npos ? m_docFileName : m_docFileName.substr(cut + 1);
}

std::string MainWindowState::Title(const TextLookup& text) const {
    return text(msg::ProgramTitle) + "[" + m_curModel + ":" + m_freBandText + "][" +
           text(msg::MainFile) + ":" + FileNamePart() + (m_modified ? "*" : "") + "]";
}

std::string MainWindowState::CommandText(const MenuItemSpec& item, const TextLookup& text) const {
    if (item.command == Command::EditUndo || item.command == Command::EditRedo) {
        const bool undo = item.command == Command::EditUndo;
        const int action = undo ? m_undoAction : m_redoAction;
        return UndoCaption(text(undo ? msg::MenuUndoAction : msg::MenuRedoAction),
                           text(item.textId), action != 0 ? ActionName(text(action)) : "");
    }
    return item.textId != 0 ? text(item.textId) : std::string(item.literal);
}

std::string MainWindowState::ModelPanel() const {
    return m_curModel + "[" + m_freBandText + "]";
}

std::string MainWindowState::PortPanel(const TextLookup& text) const {
    std::string label = text(msg::MainPortCom);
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
    return "PIC/BK_" + std::to_string(m_currentLanguage) + ".jpg";
}

std::string MainWindowState::SplashPicture() const {
    return m_currentLanguage == 2 ? "StartC.jpg" : "StartE.jpg";
}

}  // namespace veloran::shell
