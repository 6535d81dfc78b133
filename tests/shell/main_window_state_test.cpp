/*
 * Tests MainWindowState and the static tables around it: the menu bar, the command table and the
 * tool bar must agree with one another, and the state object decides from its flags and the active
 * screen which commands, menus, tool positions and tree nodes show, which are enabled, and what
 * title, status panels, pictures and help topic to present. Visibility and enabling are separate:
 * SetAvailable enables a command only while it is also visible. Free functions convert twips to
 * pixels and back and place and fit the main window and its child screens within the available
 * area.
 */
#include "shell/main_window_state.h"

#include "channels/channel_commands.h"
#include "codec/message_ids.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace veloran::shell {
namespace {

// Gives readable words for the three ids the title and port panel use, so those strings can be
// compared in full; every other id renders as '#' and the number.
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

// Menu names and command row names share one set and must all be unique, each non-separator item
// needs a caption from a message id or a literal, and CommandName must agree with the row.
TEST(MainWindowMenus, EveryItemHasAUniqueNameAndACaption) {
    std::set<std::string_view> names;
    for (const auto& menu : MenuBar()) {
        EXPECT_TRUE(names.insert(menu.Name).second) << menu.Name;
        for (const auto& item : menu.Items) {
            if (item.IsSeparator) {
                continue;
            }
            const CommandSpec& row = CommandRowOf(item.Command);
            EXPECT_TRUE(names.insert(row.Name).second) << row.Name;
            EXPECT_TRUE(row.TextId != 0 || !row.Literal.empty()) << row.Name;
            EXPECT_EQ(CommandName(item.Command), row.Name);
        }
    }
}

// The command table: every command has its row, in range, under a name of its own, and appears
// in the menus exactly once unless its row says it has no menu item.
TEST(CommandTable, EveryCommandHasOneRowAndOneMenuItem) {
    // Counts how often each command appears across all menus and checks that each item's row names
    // the menu it sits in.
    std::map<Command, int> menuItems;
    for (const auto& menu : MenuBar()) {
        bool afterSeparator = true;  // no menu starts with a separator or has two in a row
        for (const auto& item : menu.Items) {
            EXPECT_FALSE(item.IsSeparator && afterSeparator) << menu.Name;
            afterSeparator = item.IsSeparator;
            if (!item.IsSeparator) {
                ++menuItems[item.Command];
                EXPECT_EQ(CommandRowOf(item.Command).Menu, menu.Id) << CommandName(item.Command);
            }
        }
        // afterSeparator must be false after the last item, so no menu ends with a separator
        // either.
        EXPECT_FALSE(afterSeparator) << menu.Name;
    }
    std::set<std::string_view> names;
    const auto table = CommandTable();
    // The table has exactly kCommandCount rows, row i being the command whose index is i, and
    // CommandRowOf returns a reference into this table itself, as the address comparison shows.
    ASSERT_EQ(table.size(), kCommandCount);
    for (std::size_t i = 0; i < table.size(); ++i) {
        const CommandSpec& row = table[i];
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(CommandIndex(row.Id), i);
        EXPECT_LT(CommandIndex(row.Id), kCommandCount);
        EXPECT_EQ(&CommandRowOf(row.Id), &row);
        EXPECT_TRUE(names.insert(row.Name).second);
        EXPECT_TRUE(row.TextId != 0 || !row.Literal.empty());
        // HasMenuItem decides whether the command must appear exactly once or never across the
        // menus.
        EXPECT_EQ(menuItems[row.Id], row.HasMenuItem() ? 1 : 0);
        // The undo keys name no step; every other command is named by its caption.
        EXPECT_EQ(row.UndoStep, row.Has(kUndoKeys) ? 0 : row.TextId);
        if (row.Channel) {
            EXPECT_EQ(CommandOfChannelCommand(*row.Channel), row.Id);
        }
    }
    // A value that is no command has no row, name or place.
    EXPECT_EQ(CommandIndex(Command::Count), kCommandCount);
    EXPECT_TRUE(CommandName(Command::Count).empty());
    EXPECT_EQ(CommandTextId(static_cast<Command>(-1)), 0);
    MainWindowState state;
    // Marking Command::Count available is ignored, so the value past the last command never
    // reports as available.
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
            deferred.push_back(row.Id);
        }
        if (row.Has(kUndoKeys)) {
            undoKeys.push_back(row.Id);
        }
    }
    // Rows are walked in table order, so these lists also fix the order of these commands within
    // the table.
    EXPECT_EQ(deferred, (std::vector<Command>{Command::ChCut, Command::ChCopy, Command::ChPaste,
                                              Command::ChInsert, Command::ChDelete,
                                              Command::ChMoveUp, Command::ChMoveDown}));
    EXPECT_EQ(undoKeys, (std::vector<Command>{Command::EditUndo, Command::EditRedo}));
    EXPECT_EQ(CommandOfChannelCommand(channels::ChannelCommand::MoveDown), Command::ChMoveDown);
    // Habits is a channel command with no main command row, so the mapping gives nullopt.
    EXPECT_EQ(CommandOfChannelCommand(channels::ChannelCommand::Habits), std::nullopt);
    EXPECT_EQ(CommandRowOf(Command::EditRedo).Keys[1], "Ctrl+Y");
}

TEST(MainWindowMenus, MenuBarIsInDisplayOrder) {
    std::vector<std::string_view> order;
    for (const auto& menu : MenuBar()) {
        order.push_back(menu.Name);
    }
    EXPECT_EQ(order, (std::vector<std::string_view>{"mnuFile", "mnuModel", "MnuCHEdit", "mnuEdit",
                                                    "mnuProgram", "mnuSet", "mnuView", "mnuWindow",
                                                    "mnuHelp"}));
}

// Positions are 1-based and equal index + 1; 4, 6, 10, 14 and 19 are separators. So index 6 is
// position 7, the read-from-radio button, and index 19 is the last position, 20, carrying the
// About tooltip.
TEST(MainWindowToolBar, HasTwentyPositionsWithSeparatorsAtTheGaps) {
    const auto tools = ToolBar();
    ASSERT_EQ(tools.size(), 20u);
    for (std::size_t i = 0; i < tools.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tools[i].Position, static_cast<int>(i) + 1);
        const bool separator = std::set<int>{4, 6, 10, 14, 19}.count(tools[i].Position) == 1;
        EXPECT_EQ(tools[i].IsSeparator(), separator);
    }
    EXPECT_EQ(tools[6].Key, "ReadRadio");
    EXPECT_EQ(tools[6].Command, Command::ReadFromRadio);
    EXPECT_EQ(tools[19].TooltipId, msg::ToolAbout);
}

// The channel edit menu, its eight commands and tool positions 11 to 19 show only while the
// channel grid is the active screen; the channel dialog, another screen or none hides them, while
// position 7, position 20 and the Edit menu stay shown.
TEST(MainWindowVisibility, ChannelEditCommandsOnlyWhileTheGridIsActive) {
    MainWindowState state;
    const Command edits[] = {Command::ChCut,      Command::ChCopy,   Command::ChPaste,
                             Command::ChInsert,   Command::ChDelete, Command::ChMoveUp,
                             Command::ChMoveDown, Command::ChSort};
    struct Case {
        const char* Name;
        std::string Active;
        bool Shown;
    } cases[] = {{"no child", "", false},
                 {"grid", std::string(kScreenChannelGrid), true},
                 {"channel dialog", std::string(kScreenChannelDialog), false},
                 {"features", std::string(kScreenOptFeatures), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The same state is reused across the cases, so each SetActiveScreen must replace every
        // effect of the previous screen.
        state.SetActiveScreen(c.Active);
        EXPECT_EQ(state.IsMenuVisible("MnuCHEdit"), c.Shown);
        for (auto command : edits) {
            EXPECT_EQ(state.IsVisible(command), c.Shown);
        }
        for (int position = 11; position <= 19; ++position) {
            EXPECT_EQ(state.IsToolPositionVisible(position), c.Shown) << position;
        }
        EXPECT_TRUE(state.IsToolPositionVisible(7));
        EXPECT_TRUE(state.IsToolPositionVisible(20));
        EXPECT_TRUE(state.IsMenuVisible("mnuEdit"));
    }
}

// Dtmf and TestData start hidden, and each shows once its own flag is set.
TEST(MainWindowVisibility, DtmfAndTestDataFollowTheirFlags) {
    MainWindowState state;
    EXPECT_FALSE(state.IsVisible(Command::Dtmf));
    EXPECT_FALSE(state.IsVisible(Command::TestData));
    state.SetDtmfOffered(true);
    EXPECT_TRUE(state.IsVisible(Command::Dtmf));
    state.SetTestMode(true);
    EXPECT_TRUE(state.IsVisible(Command::TestData));
}

// These four stay hidden and disabled even with both flags set, the grid active and the command
// marked available.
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

// These commands are visible from the start without the grid and enable once available; tool
// positions 5 and 6 show as well.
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

// Nodes come in a fixed order: N4 is added after N3 when DTMF is offered, N11 follows in test
// mode, and both come before N6 and N7.
TEST(MainWindowTree, NodesInOrderWithDtmfAndTestDataByFlag) {
    struct Case {
        const char* Name;
        bool Dtmf;
        bool Test;
        std::vector<std::string> Keys;
    } cases[] = {
        {"plain", false, false, {"N0", "N1", "N2", "N3", "N6", "N7"}},
        {"dtmf", true, false, {"N0", "N1", "N2", "N3", "N4", "N6", "N7"}},
        {"test mode", false, true, {"N0", "N1", "N2", "N3", "N11", "N6", "N7"}},
        {"both", true, true, {"N0", "N1", "N2", "N3", "N4", "N11", "N6", "N7"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        MainWindowState state;
        state.SetDtmfOffered(c.Dtmf);
        state.SetTestMode(c.Test);
        std::vector<std::string> keys;
        for (const auto& node : state.Tree()) {
            keys.push_back(node.Key);
        }
        EXPECT_EQ(keys, c.Keys);
    }
}

// The root node shows the model name as literal text and opens no screen; the last node opens
// LocalInfo under the radio information caption.
TEST(MainWindowTree, RootShowsTheModelAndOpensNothing) {
    MainWindowState state;
    state.SetDocument("ZT515G", "136 - 174 MHz", "a.dat");
    const auto tree = state.Tree();
    EXPECT_EQ(tree[0].Literal, "ZT515G");
    EXPECT_FALSE(tree[0].Command.has_value());
    EXPECT_EQ(tree.back().Command, Command::LocalInfo);
    EXPECT_EQ(tree.back().TextId, msg::MainRadioInformation);
}

// The title is the program title followed by [model:band][File:name], where name is the part after
// the last '/' or '\\', so a bare name, a Unix path and a Windows path all reduce to the file
// name.
TEST(MainWindowTitle, NamesModelBandAndFileNamePart) {
    struct Case {
        const char* Name;
        std::string File;
        std::string Title;
    } cases[] = {
        {"new document", "new.dat", "Prog[ZT515:400 - 470 MHz][File:new.dat]"},
        {"unix path", "/home/u/radios/club.dat", "Prog[ZT515:400 - 470 MHz][File:club.dat]"},
        {"windows path", "C:\\data\\old.dat", "Prog[ZT515:400 - 470 MHz][File:old.dat]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        MainWindowState state;
        state.SetDocument("ZT515", "400 - 470 MHz", c.File);
        EXPECT_EQ(state.Title(FakeText), c.Title);
    }
}

// The model panel is the model with the band in brackets. The port defaults to 1, shown after the
// port caption as COM1; a number set later is shown the same way, while a device path is shown
// after "Port: " without the COM.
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

// InitLanguage sets both current and previous language, so nothing is pending at first.
// TakeLanguageChange reports true only while the current language differs from the previous, then
// makes the current one the previous, so a second call or choosing the same language again reports
// nothing.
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

// Picture names follow the current language: the background uses its number in BK_n, and the
// splash uses StartE for language 1 and StartC for language 2.
TEST(MainWindowLanguage, PicturesAndHelpFollowTheLanguage) {
    MainWindowState state;
    state.InitLanguage(1);
    EXPECT_EQ(state.BackgroundPicture(), "PIC/BK_1.jpg");
    EXPECT_EQ(state.SplashPicture(), "StartE.jpg");
    state.SetCurrentLanguage(2);
    EXPECT_EQ(state.BackgroundPicture(), "PIC/BK_2.jpg");
    EXPECT_EQ(state.SplashPicture(), "StartC.jpg");
}

// Each known screen maps to its help topic, the grid and the channel dialog sharing 3100; an empty
// or unknown screen gives nullopt.
TEST(MainWindowHelp, F1OpensTheTopicOfTheActiveScreen) {
    struct Case {
        std::string_view Screen;
        std::optional<int> Topic;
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
        SCOPED_TRACE(std::string(c.Screen));
        MainWindowState state;
        state.SetActiveScreen(std::string(c.Screen));
        EXPECT_EQ(state.HelpTopicForF1(), c.Topic);
    }
}

// A twip is 1/1440 inch, so pixels are twips * dpi / 1440: 1440 twips at 96 dpi is 96, 12500 gives
// 833.33 shown as 833, 9500 gives 633.33 shown as 633, and 300 gives exactly 20. Back again, 833
// pixels are 12495 twips, 96 pixels at 192 dpi are 720, and a zero resolution gives 0 rather than
// a division by zero.
TEST(MainWindowGeometry, TwipsConvertAtTheScreenResolution) {
    EXPECT_EQ(TwipsToPixels(1440, 96.0), 96);
    EXPECT_EQ(TwipsToPixels(12500, 96.0), 833);
    EXPECT_EQ(TwipsToPixels(9500, 96.0), 633);
    EXPECT_EQ(TwipsToPixels(300, 96.0), 20);
    EXPECT_EQ(PixelsToTwips(833, 96.0), 12495);
    EXPECT_EQ(PixelsToTwips(96, 192.0), 720);
    EXPECT_EQ(PixelsToTwips(10, 0.0), 0);
}

// The wanted size is grid plus frame, 1340 by 680. On a 1600 by 1000 area it is centred: x = (1600
// - 1340) / 2 = 130, y = (1000 - 680) / 2 = 160; with the area starting at y 40 and 960 high, y =
// 40 + 140 = 180. A 1280-wide area cuts the width to 1280 at x 0, and an area smaller both ways is
// used whole.
TEST(MainWindowGeometry, FirstPlaceHoldsTheWholeGridWithinTheScreen) {
    const PixelSize grid{1040, 560};  // all columns, twenty rows
    const PixelSize frame{300, 120};  // tree panel, bars and frames
    const PixelSize smallest{833, 633};
    struct Case {
        const char* Name;
        PixelRect Available;
        PixelRect Place;
    };
    const Case cases[] = {
        {"large screen: the grid's size, centred", {0, 0, 1600, 1000}, {130, 160, 1340, 680}},
        {"screen with a panel at the top", {0, 40, 1600, 960}, {130, 180, 1340, 680}},
        {"narrow screen: cut to the screen", {0, 0, 1280, 1000}, {0, 160, 1280, 680}},
        {"small screen: the whole screen", {0, 0, 1024, 600}, {0, 0, 1024, 600}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(FirstWindowPlace(grid, frame, smallest, c.Available), c.Place);
    }
    // A grid smaller than the default geometry keeps the default size.
    EXPECT_EQ(FirstWindowPlace({300, 200}, frame, smallest, {0, 0, 1600, 1000}),
              (PixelRect{383, 183, 833, 633}));
}

// The grid always takes the whole area, whatever its own rectangle. Other screens keep their place
// when they fit; otherwise they are moved back inside, e.g. x 600 + 400 exceeds 900 so x becomes
// 500, and y 300 + 300 exceeds 500 so y becomes 200. A screen taller than the area is cut to its
// height at y 0.
TEST(MainWindowGeometry, GridFillsTheDocumentAreaAndOtherScreensStayInside) {
    const PixelSize area{900, 500};
    struct Case {
        const char* Name;
        std::string_view Screen;
        PixelRect Child;
        PixelRect Fitted;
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
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(FitChildToArea(c.Screen, c.Child, area), c.Fitted);
    }
}

// A grid whose rectangle equals the whole old area follows the resize in either direction; a grid
// moved or resized by the user, and any other screen even when it fills the area, keep their
// rectangle.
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
