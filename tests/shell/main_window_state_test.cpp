#include "shell/main_window_state.h"

#include "channels/channel_commands.h"
#include "codec/message_ids.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace veloran::shell {
namespace {

std::string FakeText(int id) {
    switch (id) {
        case msg::ProgramTitle:
            return "Prog";
        case msg::MainFile:
            return "File";
        case msg::MainPortCom:
            return "Port: COM";
        default:
            return "#" + std::to_string(id);
    }
}

TEST(MainWindowMenus, EveryItemHasAUniqueNameAndACaption) {
    std::set<std::string_view> names;
    for (const auto& menu : MenuBar()) {
        EXPECT_TRUE(names.insert(menu.name).second) << menu.name;
        for (const auto& item : menu.items) {
            if (item.isSeparator) {
                continue;
            }
            const CommandSpec& row = CommandRowOf(item.command);
            EXPECT_TRUE(names.insert(row.name).second) << row.name;
            EXPECT_TRUE(row.textId != 0 || !row.literal.empty()) << row.name;
            EXPECT_EQ(CommandName(item.command), row.name);
        }
    }
}

// The command table: every command has its row, in range, under a name of its own, and appears
// in the menus exactly once unless its row says it has no menu item.
TEST(CommandTable, EveryCommandHasOneRowAndOneMenuItem) {
    std::map<Command, int> menuItems;
    for (const auto& menu : MenuBar()) {
        bool afterSeparator = true;  // no menu starts with a separator or has two in a row
        for (const auto& item : menu.items) {
            EXPECT_FALSE(item.isSeparator && afterSeparator) << menu.name;
            afterSeparator = item.isSeparator;
            if (!item.isSeparator) {
                ++menuItems[item.command];
                EXPECT_EQ(CommandRowOf(item.command).menu, menu.id) << CommandName(item.command);
            }
        }
        EXPECT_FALSE(afterSeparator) << menu.name;
    }
    std::set<std::string_view> names;
    const auto table = CommandTable();
    ASSERT_EQ(table.size(), kCommandCount);
    for (std::size_t i = 0; i < table.size(); ++i) {
        const CommandSpec& row = table[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CommandIndex(row.id), i);
        EXPECT_LT(CommandIndex(row.id), kCommandCount);
        EXPECT_EQ(&CommandRowOf(row.id), &row);
        EXPECT_TRUE(names.insert(row.name).second);
        EXPECT_TRUE(row.textId != 0 || !row.literal.empty());
        EXPECT_EQ(menuItems[row.id], row.HasMenuItem() ? 1 : 0);
        // The undo keys name no step; every other command is named by its caption.
        EXPECT_EQ(row.undoStep, row.Has(kUndoKeys) ? 0 : row.textId);
        if (row.channel) {
            EXPECT_EQ(CommandOfChannelCommand(*row.channel), row.id);
        }
    }
    // A value that is no command has no row, name or place.
    EXPECT_EQ(CommandIndex(Command::Count), kCommandCount);
    EXPECT_TRUE(CommandName(Command::Count).empty());
    EXPECT_EQ(CommandTextId(static_cast<Command>(-1)), 0);
    MainWindowState state;
    state.SetAvailable(Command::Count, true);
    EXPECT_FALSE(state.IsAvailable(Command::Count));
}

// Which commands the undo history treats apart: the seven channel commands run deferred, each
// from its grid operation; Undo and Redo carry the undo keys; the others run at once.
TEST(CommandTable, DeferredChannelCommandsAndUndoKeysComeFromTheRows) {
    std::vector<Command> deferred;
    std::vector<Command> undoKeys;
    for (const CommandSpec& row : CommandTable()) {
        if (row.IsDeferredChannelCommand()) {
            deferred.push_back(row.id);
        }
        if (row.Has(kUndoKeys)) {
            undoKeys.push_back(row.id);
        }
    }
    EXPECT_EQ(deferred, (std::vector<Command>{Command::ChCut, Command::ChCopy, Command::ChPaste,
                                              Command::ChInsert, Command::ChDelete,
                                              Command::ChMoveUp, Command::ChMoveDown}));
    EXPECT_EQ(undoKeys, (std::vector<Command>{Command::EditUndo, Command::EditRedo}));
    EXPECT_EQ(CommandOfChannelCommand(channels::ChannelCommand::MoveDown), Command::ChMoveDown);
    EXPECT_EQ(CommandOfChannelCommand(channels::ChannelCommand::Habits), std::nullopt);
    EXPECT_EQ(CommandRowOf(Command::EditRedo).keys[1], "Ctrl+Y");
}

TEST(MainWindowMenus, MenuBarIsInDisplayOrder) {
    std::vector<std::string_view> order;
    for (const auto& menu : MenuBar()) {
        order.push_back(menu.name);
    }
    EXPECT_EQ(order, (std::vector<std::string_view>{"mnuFile", "mnuModel", "MnuCHEdit", "mnuEdit",
                                                    "mnuProgram", "mnuSet", "mnuView", "mnuWindow",
                                                    "mnuHelp"}));
}

TEST(MainWindowToolBar, HasTwentyPositionsWithSeparatorsAtTheGaps) {
    const auto tools = ToolBar();
    ASSERT_EQ(tools.size(), 20u);
    for (std::size_t i = 0; i < tools.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tools[i].position, static_cast<int>(i) + 1);
        const bool separator = std::set<int>{4, 6, 10, 14, 19}.count(tools[i].position) == 1;
        EXPECT_EQ(tools[i].IsSeparator(), separator);
    }
    EXPECT_EQ(tools[6].key, "ReadRadio");
    EXPECT_EQ(tools[6].command, Command::ReadFromRadio);
    EXPECT_EQ(tools[19].tooltipId, msg::ToolAbout);
}

TEST(MainWindowVisibility, ChannelEditCommandsOnlyWhileTheGridIsActive) {
    MainWindowState state;
    const Command edits[] = {Command::ChCut,      Command::ChCopy,   Command::ChPaste,
                             Command::ChInsert,   Command::ChDelete, Command::ChMoveUp,
                             Command::ChMoveDown, Command::ChSort};
    struct Case {
        const char* name;
        std::string active;
        bool shown;
    } cases[] = {{"no child", "", false},
                 {"grid", std::string(kScreenChannelGrid), true},
                 {"channel dialog", std::string(kScreenChannelDialog), false},
                 {"features", std::string(kScreenOptFeatures), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        state.SetActiveScreen(c.active);
        EXPECT_EQ(state.IsMenuVisible("MnuCHEdit"), c.shown);
        for (auto command : edits) {
            EXPECT_EQ(state.IsVisible(command), c.shown);
        }
        for (int position = 11; position <= 19; ++position) {
            EXPECT_EQ(state.IsToolPositionVisible(position), c.shown) << position;
        }
        EXPECT_TRUE(state.IsToolPositionVisible(7));
        EXPECT_TRUE(state.IsToolPositionVisible(20));
        EXPECT_TRUE(state.IsMenuVisible("mnuEdit"));
    }
}

TEST(MainWindowVisibility, DtmfAndTestDataFollowTheirFlags) {
    MainWindowState state;
    EXPECT_FALSE(state.IsVisible(Command::Dtmf));
    EXPECT_FALSE(state.IsVisible(Command::TestData));
    state.SetDtmfOffered(true);
    EXPECT_TRUE(state.IsVisible(Command::Dtmf));
    state.SetTestMode(true);
    EXPECT_TRUE(state.IsVisible(Command::TestData));
}

TEST(MainWindowVisibility, TestFrequenciesAndTilingAreNeverShown) {
    MainWindowState state;
    state.SetDtmfOffered(true);
    state.SetTestMode(true);
    state.SetActiveScreen(std::string(kScreenChannelGrid));
    for (auto command : {Command::TestFre, Command::WindowTileHorizontal,
                         Command::WindowTileVertical, Command::WindowArrangeIcons}) {
        state.SetAvailable(command, true);
        EXPECT_FALSE(state.IsVisible(command));
        EXPECT_FALSE(state.IsEnabled(command));
    }
}

TEST(MainWindowVisibility, PrintAndTheChannelFileCommandsAreShownWithTheirToolButton) {
    MainWindowState state;
    for (auto command : {Command::FileImportCsv, Command::FileExportCsv, Command::FilePrint,
                         Command::FilePrintPreview, Command::FileExportPdf}) {
        EXPECT_TRUE(state.IsVisible(command));
        state.SetAvailable(command, true);
        EXPECT_TRUE(state.IsEnabled(command));
    }
    EXPECT_TRUE(state.IsToolPositionVisible(5));
    EXPECT_TRUE(state.IsToolPositionVisible(6));
}

TEST(MainWindowVisibility, ACommandWithoutMachineryIsShownButDisabled) {
    MainWindowState state;
    EXPECT_TRUE(state.IsVisible(Command::ReadFromRadio));
    EXPECT_FALSE(state.IsEnabled(Command::ReadFromRadio));
    state.SetAvailable(Command::ReadFromRadio, true);
    EXPECT_TRUE(state.IsEnabled(Command::ReadFromRadio));
    // Available but hidden is still not enabled.
    state.SetAvailable(Command::Dtmf, true);
    EXPECT_FALSE(state.IsEnabled(Command::Dtmf));
}

TEST(MainWindowTree, NodesInOrderWithDtmfAndTestDataByFlag) {
    struct Case {
        const char* name;
        bool dtmf;
        bool test;
        std::vector<std::string> keys;
    } cases[] = {
        {"plain", false, false, {"N0", "N1", "N2", "N3", "N6", "N7"}},
        {"dtmf", true, false, {"N0", "N1", "N2", "N3", "N4", "N6", "N7"}},
        {"test mode", false, true, {"N0", "N1", "N2", "N3", "N11", "N6", "N7"}},
        {"both", true, true, {"N0", "N1", "N2", "N3", "N4", "N11", "N6", "N7"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindowState state;
        state.SetDtmfOffered(c.dtmf);
        state.SetTestMode(c.test);
        std::vector<std::string> keys;
        for (const auto& node : state.Tree()) {
            keys.push_back(node.key);
        }
        EXPECT_EQ(keys, c.keys);
    }
}

TEST(MainWindowTree, RootShowsTheModelAndOpensNothing) {
    MainWindowState state;
    state.SetDocument("ZT515G", "136 - 174 MHz", "a.dat");
    const auto tree = state.Tree();
    EXPECT_EQ(tree[0].literal, "ZT515G");
    EXPECT_FALSE(tree[0].command.has_value());
    EXPECT_EQ(tree.back().command, Command::LocalInfo);
    EXPECT_EQ(tree.back().textId, msg::MainRadioInformation);
}

TEST(MainWindowTitle, NamesModelBandAndFileNamePart) {
    struct Case {
        const char* name;
        std::string file;
        std::string title;
    } cases[] = {
        {"new document", "new.dat", "Prog[ZT515:400 - 470 MHz][File:new.dat]"},
        {"unix path", "/home/u/radios/club.dat", "Prog[ZT515:400 - 470 MHz][File:club.dat]"},
        {"windows path", "C:\\data\\old.dat", "Prog[ZT515:400 - 470 MHz][File:old.dat]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindowState state;
        state.SetDocument("ZT515", "400 - 470 MHz", c.file);
        EXPECT_EQ(state.Title(FakeText), c.title);
    }
}

TEST(MainWindowStatus, PanelsShowModelAndPort) {
    MainWindowState state;
    state.SetDocument("ZT515", "136 - 174 MHz", "new.dat");
    EXPECT_EQ(state.ModelPanel(), "ZT515[136 - 174 MHz]");
    EXPECT_EQ(state.PortPanel(FakeText), "Port: COM1");
    state.SetPort("12");
    EXPECT_EQ(state.PortPanel(FakeText), "Port: COM12");
    state.SetPort("/dev/ttyUSB0");
    EXPECT_EQ(state.PortPanel(FakeText), "Port: /dev/ttyUSB0");
}

TEST(MainWindowLanguage, ChangeIsTakenOnceOnActivation) {
    MainWindowState state;
    state.InitLanguage(1);
    EXPECT_FALSE(state.TakeLanguageChange());
    state.SetCurrentLanguage(2);
    EXPECT_TRUE(state.TakeLanguageChange());
    EXPECT_EQ(state.PrevLanguage(), 2);
    EXPECT_FALSE(state.TakeLanguageChange());
    // Choosing the language already in force changes nothing.
    state.SetCurrentLanguage(2);
    EXPECT_FALSE(state.TakeLanguageChange());
}

TEST(MainWindowLanguage, PicturesAndHelpFollowTheLanguage) {
    MainWindowState state;
    state.InitLanguage(1);
    EXPECT_EQ(state.BackgroundPicture(), "PIC/BK_1.jpg");
    EXPECT_EQ(state.SplashPicture(), "StartE.jpg");
    state.SetCurrentLanguage(2);
    EXPECT_EQ(state.BackgroundPicture(), "PIC/BK_2.jpg");
    EXPECT_EQ(state.SplashPicture(), "StartC.jpg");
}

TEST(MainWindowHelp, F1OpensTheTopicOfTheActiveScreen) {
    struct Case {
        std::string_view screen;
        std::optional<int> topic;
    } cases[] = {{kScreenChannelGrid, 3100},
                 {kScreenChannelDialog, 3100},
                 {kScreenOptFeatures, 3200},
                 {kScreenRadio, 3300},
                 {kScreenDtmf, 3400},
                 {kScreenEmbMsg, 3500},
                 {kScreenRadioInfo, 3600},
                 {"", std::nullopt},
                 {"FrmSomethingElse", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.screen));
        MainWindowState state;
        state.SetActiveScreen(std::string(c.screen));
        EXPECT_EQ(state.HelpTopicForF1(), c.topic);
    }
}

TEST(MainWindowGeometry, TwipsConvertAtTheScreenResolution) {
    EXPECT_EQ(TwipsToPixels(1440, 96.0), 96);
    EXPECT_EQ(TwipsToPixels(12500, 96.0), 833);
    EXPECT_EQ(TwipsToPixels(9500, 96.0), 633);
    EXPECT_EQ(TwipsToPixels(300, 96.0), 20);
    EXPECT_EQ(PixelsToTwips(833, 96.0), 12495);
    EXPECT_EQ(PixelsToTwips(96, 192.0), 720);
    EXPECT_EQ(PixelsToTwips(10, 0.0), 0);
}

TEST(MainWindowGeometry, FirstPlaceHoldsTheWholeGridWithinTheScreen) {
    const PixelSize grid{1040, 560};  // all columns, twenty rows
    const PixelSize frame{300, 120};  // tree panel, bars and frames
    const PixelSize smallest{833, 633};
    struct Case {
        const char* name;
        PixelRect available;
        PixelRect place;
    };
    const Case cases[] = {
        {"large screen: the grid's size, centred", {0, 0, 1600, 1000}, {130, 160, 1340, 680}},
        {"screen with a panel at the top", {0, 40, 1600, 960}, {130, 180, 1340, 680}},
        {"narrow screen: cut to the screen", {0, 0, 1280, 1000}, {0, 160, 1280, 680}},
        {"small screen: the whole screen", {0, 0, 1024, 600}, {0, 0, 1024, 600}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FirstWindowPlace(grid, frame, smallest, c.available), c.place);
    }
    // A grid smaller than the default geometry keeps the default size.
    EXPECT_EQ(FirstWindowPlace({300, 200}, frame, smallest, {0, 0, 1600, 1000}),
              (PixelRect{383, 183, 833, 633}));
}

TEST(MainWindowGeometry, GridFillsTheDocumentAreaAndOtherScreensStayInside) {
    const PixelSize area{900, 500};
    struct Case {
        const char* name;
        std::string_view screen;
        PixelRect child;
        PixelRect fitted;
    };
    const Case cases[] = {
        {"grid larger than the area", kScreenChannelGrid, {0, 0, 1300, 700}, {0, 0, 900, 500}},
        {"grid smaller than the area", kScreenChannelGrid, {30, 30, 400, 300}, {0, 0, 900, 500}},
        {"screen that fits stays", kScreenOptFeatures, {30, 30, 400, 300}, {30, 30, 400, 300}},
        {"cascaded screen moved in",
         kScreenOptFeatures,
         {600, 300, 400, 300},
         {500, 200, 400, 300}},
        {"screen taller than the area", kScreenRadioInfo, {60, 60, 420, 640}, {60, 0, 420, 500}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FitChildToArea(c.screen, c.child, area), c.fitted);
    }
}

TEST(MainWindowGeometry, GridFollowsTheAreaWhileItFillsIt) {
    const PixelSize oldArea{900, 500};
    const PixelSize newArea{1200, 700};
    EXPECT_EQ(FollowAreaResize(kScreenChannelGrid, {0, 0, 900, 500}, oldArea, newArea),
              (PixelRect{0, 0, 1200, 700}));
    EXPECT_EQ(FollowAreaResize(kScreenChannelGrid, {0, 0, 1200, 700}, newArea, oldArea),
              (PixelRect{0, 0, 900, 500}));
    // Moved or resized by the user: left alone.
    EXPECT_EQ(FollowAreaResize(kScreenChannelGrid, {20, 0, 600, 400}, oldArea, newArea),
              (PixelRect{20, 0, 600, 400}));
    EXPECT_EQ(FollowAreaResize(kScreenOptFeatures, {0, 0, 900, 500}, oldArea, newArea),
              (PixelRect{0, 0, 900, 500}));
}

}  // namespace
}  // namespace veloran::shell
