#include "shell/main_window_state.h"

#include <algorithm>
#include <cmath>

namespace veloran::shell {

namespace {

constexpr MenuItemSpec Item(Command command, std::string_view name, int textId) {
    return MenuItemSpec{command, name, textId, {}, false};
}
constexpr MenuItemSpec Fixed(Command command, std::string_view name, std::string_view literal) {
    return MenuItemSpec{command, name, 0, literal, false};
}
constexpr MenuItemSpec Separator() {
    return MenuItemSpec{Command::FileNew, {}, 0, {}, true};
}

constexpr std::array kFileItems{
    Item(Command::FileNew, "mnuFileNew", 10001),
    Item(Command::FileOpen, "mnuFileOpen", 10002),
    Item(Command::FileSave, "mnuFileSave", 10003),
    Item(Command::FileSaveAs, "mnuFileSaveAs", 10004),
    Item(Command::FilePrint, "mnuFilePrint", 10005),
    Separator(),
    Item(Command::FileExit, "mnuFileExit", 10006),
};
constexpr std::array kModelItems{Item(Command::ModelInfo, "mnuModelInfo", 10101)};
constexpr std::array kChEditItems{
    Item(Command::ChCut, "MnuCHCut", 10801),
    Item(Command::ChCopy, "MnuCHCopy", 10802),
    Item(Command::ChPaste, "MnuCHPaste", 10803),
    Separator(),
    Item(Command::ChInsert, "MnuCHInsert", 10804),
    Item(Command::ChDelete, "MnuCHDelete", 10805),
    Separator(),
    Item(Command::ChMoveUp, "MnuCHMoveUp", 10806),
    Item(Command::ChMoveDown, "MnuCHMoveDown", 10807),
};
constexpr std::array kEditItems{
    Item(Command::ChannelInfo, "mnuChannelInfo", 10201),
    Item(Command::OptFeature, "mnuOptFeature", 10202),
    Item(Command::RadioFre, "MnuRadioFre", 10203),
    Item(Command::Dtmf, "MnuDTMF", 10204),
    Item(Command::TestFre, "MnuTestFre", 10205),
    Item(Command::TestData, "mnuTestData", 10212),
    Item(Command::EmbeddedMsg, "mnuEmbeddedMsg", 10206),
    Separator(),
    Item(Command::LocalInfo, "MnuLocalInfo", 10207),
    Item(Command::ChBatch, "MnuCHBatch", 10208),
};
constexpr std::array kProgramItems{
    Item(Command::ReadFromRadio, "mnuReadFromRadio", 10301),
    Item(Command::WriteToRadio, "mnuWriteToRadio", 10302),
    Separator(),
    Item(Command::ProPassword, "MnuProPassWord", 10303),
};
constexpr std::array kSetItems{
    Item(Command::Comm, "mnuComm", 10401),
    Item(Command::Language, "mnuLanguage", 10402),
    Item(Command::Init, "MnuInit", 10403),
    Item(Command::ChHabits, "MnuCHHabits", 10808),
};
constexpr std::array kViewItems{
    Item(Command::TreeView, "mnuTreeView", 10501),
    Item(Command::ViewToolbar, "mnuViewToolbar", 10502),
    Item(Command::ViewStatusBar, "mnuViewStatusBar", 10503),
};
constexpr std::array kWindowItems{
    Item(Command::WindowCascade, "mnuWindowCascade", 10601),
    Fixed(Command::WindowTileHorizontal, "mnuWindowTileHorizontal", "Tile Windows &Horizontally"),
    Fixed(Command::WindowTileVertical, "mnuWindowTileVertical", "Tile Windows &Vertically"),
    Fixed(Command::WindowArrangeIcons, "mnuWindowArrangeIcons", "&Arrange Icons"),
    Item(Command::CloseAll, "mnuCloseAll", 10602),
};
constexpr std::array kHelpMenuItems{
    Item(Command::HelpTopic, "mnuHelpTopic", 10701),
    Separator(),
    Item(Command::HelpAbout, "mnuHelpAbout", 10702),
};

constexpr std::array kMenuBar{
    MenuSpec{"mnuFile", 10000, kFileItems},       MenuSpec{"mnuModel", 10100, kModelItems},
    MenuSpec{"MnuCHEdit", 10800, kChEditItems},   MenuSpec{"mnuEdit", 10200, kEditItems},
    MenuSpec{"mnuProgram", 10300, kProgramItems}, MenuSpec{"mnuSet", 10400, kSetItems},
    MenuSpec{"mnuView", 10500, kViewItems},       MenuSpec{"mnuWindow", 10600, kWindowItems},
    MenuSpec{"mnuHelp", 10700, kHelpMenuItems},
};

constexpr ToolButtonSpec Tool(int position, std::string_view key, int tooltipId, Command command) {
    return ToolButtonSpec{position, key, tooltipId, command};
}
constexpr ToolButtonSpec ToolSeparator(int position) {
    return ToolButtonSpec{position, {}, 0, Command::FileNew};
}

constexpr std::array kToolBar{
    Tool(1, "NewFile", 11000, Command::FileNew),
    Tool(2, "OpenFile", 11001, Command::FileOpen),
    Tool(3, "SaveFile", 11002, Command::FileSave),
    ToolSeparator(4),
    Tool(5, "Print", 11003, Command::FilePrint),
    ToolSeparator(6),
    Tool(7, "ReadRadio", 11004, Command::ReadFromRadio),
    Tool(8, "CommSet", 11005, Command::Comm),
    Tool(9, "WriteRadio", 11006, Command::WriteToRadio),
    ToolSeparator(10),
    Tool(11, "CHCut", 11010, Command::ChCut),
    Tool(12, "CHCopy", 11011, Command::ChCopy),
    Tool(13, "CHPaste", 11012, Command::ChPaste),
    ToolSeparator(14),
    Tool(15, "CHInsert", 11013, Command::ChInsert),
    Tool(16, "CHDelete", 11014, Command::ChDelete),
    Tool(17, "CHMoveUp", 11015, Command::ChMoveUp),
    Tool(18, "CHMoveDown", 11016, Command::ChMoveDown),
    ToolSeparator(19),
    Tool(20, "About", 11007, Command::HelpAbout),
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
        case Command::FilePrint:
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
    if (position == 5 || position == 6) {
        return false;  // Print does nothing, so neither it nor its separator is shown
    }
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
    return text(12000) + "[" + m_curModel + ":" + m_freBandText + "][" + text(12009) + ":" +
           FileNamePart() + "]";
}

std::string MainWindowState::ModelPanel() const {
    return m_curModel + "[" + m_freBandText + "]";
}

std::string MainWindowState::PortPanel(const TextLookup& text) const {
    std::string label = text(12008);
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
    nodes.push_back(TreeNode{"N1", 12001, {}, Command::ChannelInfo});
    nodes.push_back(TreeNode{"N2", 12002, {}, Command::OptFeature});
    nodes.push_back(TreeNode{"N3", 12003, {}, Command::RadioFre});
    if (m_dtmfOffered) {
        nodes.push_back(TreeNode{"N4", 12004, {}, Command::Dtmf});
    }
    if (m_testMode) {
        nodes.push_back(TreeNode{"N11", 12013, {}, Command::TestData});
    }
    nodes.push_back(TreeNode{"N6", 12006, {}, Command::EmbeddedMsg});
    nodes.push_back(TreeNode{"N7", 12007, {}, Command::LocalInfo});
    return nodes;
}

std::string MainWindowState::BackgroundPicture() const {
    return "PIC/BK_" + std::to_string(m_currentLanguage) + ".jpg";
}

std::string MainWindowState::SplashPicture() const {
    return m_currentLanguage == 2 ? "StartC.jpg" : "StartE.jpg";
}

}  // namespace veloran::shell
