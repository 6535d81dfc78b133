/*
 * Tests the options screen that edits the option feature block of a channel document. The fixture
 * opens an OptionsWindow on the document's context for a chosen model, drives it with focus
 * changes, keys and clicks, and reads back the stored block. Schema tests walk
 * features::OptFields() in both languages and check each field's control, label, buddy,
 * screen-reader relation, layout order and text. A last test builds a full AppController from a
 * copied installation. It opens the screen from the tree and checks that a channel deleted in the
 * grid reaches the open screen.
 */
#include "ui/options_window.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "channel_ui_support.h"
#include "common/test_files.h"
#include "features/options_presenter.h"
#include "ui/app_controller.h"
#include "ui/app_test_support.h"
#include "ui/channel_grid_window.h"
#include "ui/channel_screens.h"
#include "ui/main_window.h"
#include "ui/message_window.h"
#include "ui/ui_text.h"

namespace veloran::ui {
namespace {

namespace fs = std::filesystem;
using F = features::OptField;
using namespace channeltest;
using uitest::CopyInstallation;

/// What the screen may take inside the main window at its default size: the document area beside
/// the tree, less the child window's title bar and frame.
constexpr QSize kRoomInMainWindow(840, 590);

class OptionsWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        App();
        UseLanguage(1);
    }
    void TearDown() override {
        m_window.reset();
        UseLanguage(1);
    }

    // The window is built on the test document's context with a model name, ZT515 unless a test
    // passes another, since some controls depend on the model.
    OptionsWindow& Open(const std::string& curModel = "ZT515") {
        m_window = std::make_unique<OptionsWindow>(doc.ctx, curModel);
        EXPECT_TRUE(ShowActive(*m_window));
        Settle();
        return *m_window;
    }
    // The option block the window edits: tests set it before Open and read back what the window
    // stored.
    model::OptFeature& Block() { return doc.data.RadioSetting.OptFeature; }
    // ASSERT_EQ inside this void helper ends only the helper on failure. The calling test still
    // runs on.
    static void Focus(QWidget* control) {
        control->setFocus(Qt::TabFocusReason);
        Settle();
        ASSERT_EQ(QApplication::focusWidget(), control);
    }

    ChannelDoc doc{1, 2, 3};
    std::unique_ptr<OptionsWindow> m_window;
};

// There are twelve one-character boxes. An accepted character is stored and moves the focus on,
// while a refused one such as space or '-' leaves the box and focus as they were. Enter moves on
// alone. Untouched positions are stored as spaces, so typing A and B gives A, B and ten spaces.
TEST_F(OptionsWindowTest, PowerOnTextTakesLettersAndDigitsOneABoxAndMovesOn) {
    auto& window = Open();
    Focus(window.PowerOnBox(0));
    QTest::keyClicks(QApplication::focusWidget(), "A");
    EXPECT_EQ(QApplication::focusWidget(), window.PowerOnBox(1)) << "an accepted letter moves on";
    QTest::keyClicks(QApplication::focusWidget(), "B");
    EXPECT_EQ(QApplication::focusWidget(), window.PowerOnBox(2));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(QApplication::focusWidget(), window.PowerOnBox(2)) << "a space is refused";
    EXPECT_EQ(window.PowerOnBox(2)->text(), "");
    QTest::keyClicks(QApplication::focusWidget(), "-");
    EXPECT_EQ(window.PowerOnBox(2)->text(), "");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), window.PowerOnBox(3)) << "Enter moves on";
    EXPECT_EQ(window.PowerOnBox(0)->text(), "A");
    EXPECT_EQ(window.PowerOnBox(1)->text(), "B");
    EXPECT_EQ(Block().PowerOnText.Raw(), std::string_view("AB          "));

    // Backspace empties a box, which stores a space in the middle of the text.
    Focus(window.PowerOnBox(0));
    // Emptying a box in the middle stores a space there rather than shortening the text.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    EXPECT_EQ(window.PowerOnBox(0)->text(), "");
    EXPECT_EQ(Block().PowerOnText.Raw(), std::string_view(" B          "));

    // A click into a box selects its character, so the next one typed replaces it.
    QTest::mouseClick(window.PowerOnBox(1), Qt::LeftButton);
    Settle();
    EXPECT_EQ(QApplication::focusWidget(), window.PowerOnBox(1));
    EXPECT_EQ(window.PowerOnBox(1)->selectedText(), "B");

    // A character in the last box moves the focus out of the text, to the first check box.
    Focus(window.PowerOnBox(11));
    // The 9 goes into the last of the twelve positions, and the focus leaves the text for the
    // VoxToneEnable check box.
    QTest::keyClicks(QApplication::focusWidget(), "9");
    EXPECT_EQ(QApplication::focusWidget(), window.Check(F::VoxToneEnable));
    EXPECT_EQ(Block().PowerOnText.Raw(), std::string_view(" B         9"));
}

// The stored space opens as an empty box, and the positions after the text open empty too.
TEST_F(OptionsWindowTest, PowerOnTextOpensAsStored) {
    Block().PowerOnText.Set("HI 7");
    auto& window = Open();
    EXPECT_EQ(window.PowerOnBox(0)->text(), "H");
    EXPECT_EQ(window.PowerOnBox(1)->text(), "I");
    EXPECT_EQ(window.PowerOnBox(2)->text(), "");
    EXPECT_EQ(window.PowerOnBox(3)->text(), "7");
    EXPECT_EQ(window.PowerOnBox(4)->text(), "");
}

// Enter moves between lists and check boxes. From the channel display mode list it skips the
// hidden option list and lands on the work mode list.
TEST_F(OptionsWindowTest, EnterMovesTheFocusThroughListsAndCheckBoxes) {
    auto& window = Open();
    Focus(window.List(F::FreStep));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), window.List(F::SqlLevel));
    // The hidden display mode option list is passed over.
    Focus(window.List(F::ChDisplayMode));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), window.List(F::WorkMode));
    Focus(window.Check(F::VoxToneEnable));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), window.Check(F::NoSignalTailElim));
}

TEST_F(OptionsWindowTest, ChannelDisplayModeLocksWorkModeAndShowsItsOption) {
    // This is set before opening while the option is hidden, so the window writes it back as 0.
    Block().DisplayModeOption = 1;
    auto& window = Open();
    QComboBox* mode = window.List(F::ChDisplayMode);
    QComboBox* work = window.List(F::WorkMode);
    QComboBox* option = window.List(F::DisplayModeOption);
    EXPECT_FALSE(option->isVisible());
    EXPECT_FALSE(window.Label(F::DisplayModeOption)->isVisible());
    EXPECT_EQ(Block().DisplayModeOption, 0) << "hidden, the option is stored as 0";
    EXPECT_TRUE(work->isEnabled());

    Focus(mode);
    // Entry 1 of the display mode forces work mode 1, locks the work mode list and shows the
    // option list with its label.
    QTest::keyClick(mode, Qt::Key_Down);  // entry 1
    EXPECT_EQ(Block().ChDisplayMode, 1);
    EXPECT_EQ(Block().WorkMode, 1);
    EXPECT_EQ(work->currentIndex(), 1);
    EXPECT_FALSE(work->isEnabled());
    EXPECT_TRUE(option->isVisible());
    EXPECT_TRUE(window.Label(F::DisplayModeOption)->isVisible());
    EXPECT_EQ(window.Label(F::DisplayModeOption)->text(), Text(16038));

    Focus(option);
    QTest::keyClick(option, Qt::Key_Down);
    EXPECT_EQ(Block().DisplayModeOption, 1);

    // Entry 2 unlocks the work mode but keeps its value. It also hides the option list again and
    // clears the option back to 0.
    QTest::keyClick(mode, Qt::Key_Down);  // entry 2
    EXPECT_EQ(Block().ChDisplayMode, 2);
    EXPECT_TRUE(work->isEnabled());
    EXPECT_FALSE(option->isVisible());
    EXPECT_EQ(Block().DisplayModeOption, 0);
    EXPECT_EQ(Block().WorkMode, 1) << "unlocking keeps the work mode";
}

TEST_F(OptionsWindowTest, ModelDecidesThePf1KeysAndTheAlarmKey) {
    // Each case starts from Pf1Long 2, Pf1Short 0 and AlarmKey 1. For ZT515G the window rewrites
    // the Pf1 values to 1 and 4 and locks their lists. For ZT515 it keeps 2 and 0 and locks the
    // alarm key instead.
    struct Case {
        const char* Model;
        int StoredLong, StoredShort;
        bool Pf1Enabled, AlarmEnabled;
    } cases[] = {{"ZT515G", 1, 4, false, true}, {"ZT515", 2, 0, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Model);
        Block().Pf1Long = 2;
        Block().Pf1Short = 0;
        Block().AlarmKey = 1;
        auto& window = Open(c.Model);
        EXPECT_EQ(Block().Pf1Long, c.StoredLong);
        EXPECT_EQ(Block().Pf1Short, c.StoredShort);
        EXPECT_EQ(window.List(F::Pf1Long)->isEnabled(), c.Pf1Enabled);
        EXPECT_EQ(window.List(F::Pf1Short)->isEnabled(), c.Pf1Enabled);
        EXPECT_EQ(window.List(F::Pf1Long)->currentText(), Text(c.StoredLong == 1 ? 16077 : 16078));
        EXPECT_EQ(window.List(F::Pf1Short)->currentText(),
                  Text(c.StoredShort == 4 ? 16080 : 16076));
        EXPECT_EQ(window.Check(F::AlarmKey)->isEnabled(), c.AlarmEnabled);
        EXPECT_TRUE(window.Check(F::AlarmKey)->isChecked());
        // A click on the locked alarm key changes nothing.
        QTest::mouseClick(window.Check(F::AlarmKey), Qt::LeftButton);
        // An enabled alarm key toggles from 1 to 0, while a locked one stays at 1.
        EXPECT_EQ(Block().AlarmKey, c.AlarmEnabled ? 0 : 1);
        // The window is closed inside the loop so the next case opens on a fresh window.
        m_window.reset();
    }
}

TEST_F(OptionsWindowTest, FieldsNotOfferedKeepHiddenControlsThatStoreBack) {
    // Hidden controls write back what they show, so the out-of-range scan mode becomes 0.
    // WireClone stays 1 and FeatSpare is left at 77.
    Block().WireClone = 1;
    Block().ScanMode = 9;  // outside the list: shown and stored as entry 0
    Block().FeatSpare = 77;
    auto& window = Open();
    QCheckBox* wire = window.findChild<QCheckBox*>("CheckWireClone");
    QComboBox* scan = window.findChild<QComboBox*>("ComboScanMode");
    ASSERT_NE(wire, nullptr);
    ASSERT_NE(scan, nullptr);
    EXPECT_EQ(wire, window.Check(F::WireClone));
    EXPECT_FALSE(wire->isVisible());
    EXPECT_TRUE(wire->isChecked());
    EXPECT_FALSE(scan->isVisible());
    EXPECT_EQ(scan->currentIndex(), 0);
    for (F field : {F::FactoryTestMode, F::WhisperFun, F::InitOperation}) {
        EXPECT_FALSE(window.Check(field)->isVisible());
    }
    EXPECT_EQ(Block().WireClone, 1);
    EXPECT_EQ(Block().ScanMode, 0);
    EXPECT_EQ(Block().FeatSpare, 77);
}

TEST_F(OptionsWindowTest, ChoicesAreStoredAtOnce) {
    auto& window = Open();
    // Each choice is stored as soon as it is made. The last TOT entry shows 240 and stores 16.
    QComboBox* tot = window.List(F::Tot);
    Focus(tot);
    QTest::keyClick(tot, Qt::Key_End);
    EXPECT_EQ(tot->currentText(), "240");
    EXPECT_EQ(Block().Tot, 16);
    QComboBox* priority = window.List(F::PriorityCh);
    EXPECT_EQ(priority->currentText(), Text(14013));
    Focus(priority);
    QTest::keyClick(priority, Qt::Key_End);
    EXPECT_EQ(Block().PriorityCh, 3) << "the channel number, not the position";
    QTest::keyClick(window.Check(F::VoxToneEnable), Qt::Key_Space);
    EXPECT_EQ(Block().VoxToneEnable, 1);
}

// While open, the window is registered in the context as the feature screen, so the reference
// check after channel 2 is marked ScanSkip updates its lists. The priority list drops channel 2
// and falls back to its Text(14013) entry with a stored value of 0, while the UHF current channel
// list still shows 2.
TEST_F(OptionsWindowTest, ChannelChangesWhileOpenRedrawTheChannelLists) {
    Block().PriorityCh = 2;
    Block().UhfCurCh = 2;
    auto& window = Open();
    EXPECT_EQ(window.List(F::PriorityCh)->currentText(), "2");
    ASSERT_TRUE(doc.ctx.OpenFeatureScreen) << "the window takes over the reference checks";
    doc.Mutable(2).ScanSkip = 1;
    doc.ctx.CheckRefs();
    EXPECT_EQ(window.List(F::PriorityCh)->currentText(), Text(14013));
    EXPECT_EQ(window.List(F::PriorityCh)->count(), 3);
    EXPECT_EQ(Block().PriorityCh, 0);
    EXPECT_EQ(window.List(F::UhfCurCh)->currentText(), "2");
    m_window.reset();
    EXPECT_FALSE(doc.ctx.OpenFeatureScreen) << "closing hands the checks back";
}

TEST_F(OptionsWindowTest, HelpAndCloseButtons) {
    auto& window = Open();
    QSignalSpy help(&window, &OptionsWindow::HelpRequested);
    QTest::mouseClick(window.HelpButton(), Qt::LeftButton);
    ASSERT_EQ(help.count(), 1);
    // Help asks for topic 3200 through HelpRequested, and Close hides the window.
    EXPECT_EQ(help.at(0).at(0).toInt(), 3200);
    QTest::mouseClick(window.CloseButton(), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
}

/// The screen is laid out from the field schema: one control per field, named after it, each list
/// and the power-on text under its label, which is the control's buddy (so a screen reader reads
/// the label as the control's name), the offered controls in the order of their places.
TEST_F(OptionsWindowTest, EveryFieldHasOneControlLaidOutFromTheSchemaWithItsLabelAsBuddy) {
    for (int language : {1, 2}) {
        SCOPED_TRACE(language);
        UseLanguage(language);
        auto& window = Open();
        std::set<QWidget*> controls;
        std::vector<std::pair<int, QWidget*>> grid;
        for (const auto& def : features::OptFields()) {
            SCOPED_TRACE(std::string(def.Name));
            QWidget* control = nullptr;
            // Each schema kind maps to a control. None has neither list nor check, lists and check
            // boxes are named Combo or Check plus the field name, and the text field stands for
            // all power-on boxes.
            switch (def.Control) {
                case features::ControlKind::None:
                    EXPECT_EQ(window.List(def.Field), nullptr);
                    EXPECT_EQ(window.Check(def.Field), nullptr);
                    continue;
                case features::ControlKind::List:
                    control = window.List(def.Field);
                    ASSERT_NE(control, nullptr);
                    EXPECT_EQ(control->objectName(), "Combo" + Str(def.Name));
                    break;
                case features::ControlKind::Check:
                    control = window.Check(def.Field);
                    ASSERT_NE(control, nullptr);
                    EXPECT_EQ(control->objectName(), "Check" + Str(def.Name));
                    EXPECT_EQ(window.Check(def.Field)->text(), Text(def.LabelId));
                    break;
                case features::ControlKind::Text:
                    control = window.PowerOnBox(0);
                    // Each box's accessible name holds the label text and its 1-based position, so
                    // box 0 carries the number 1.
                    for (int box = 0; box < features::kPowerOnBoxes; ++box) {
                        const QString name = window.PowerOnBox(box)->accessibleName();
                        EXPECT_TRUE(name.contains(Text(def.LabelId))) << box;
                        EXPECT_TRUE(name.contains(QString::number(box + 1))) << box;
                    }
                    break;
            }
            // Inserting the same control a second time would mean two fields share it.
            EXPECT_TRUE(controls.insert(control).second) << "one control per field";
            // Check boxes carry their own text. Every other control must have a label that names
            // it as buddy and that the accessibility layer reports as its Label relation.
            if (def.Control != features::ControlKind::Check) {
                QLabel* label = window.Label(def.Field);
                ASSERT_NE(label, nullptr);
                EXPECT_EQ(label->buddy(), control);
                EXPECT_EQ(label->text(), Text(def.ShownLabelId()));
                // What a screen reader is told: the control is labelled by its label.
                QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
                ASSERT_NE(accessible, nullptr);
                bool labelled = false;
                for (const auto& [other, relation] : accessible->relations(QAccessible::Label)) {
                    labelled |= other->object() == label;
                }
                EXPECT_TRUE(labelled);
            }
            // Fields not offered must be hidden. Offered, visible fields in part 0 are gathered
            // with their place order to check the grid layout.
            if (!def.Offered()) {
                EXPECT_FALSE(control->isVisibleTo(&window));
            } else if (def.Place.Part == 0 && control->isVisibleTo(&window)) {
                grid.emplace_back(def.Place.Order, control);
            }
        }
        // The grid's shown controls follow one another row by row in the order of their places.
        std::sort(grid.begin(), grid.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        // After sorting by order, each control's top-left corner must be lower than the one
        // before, or on the same row and to its right. For example, (10,40) after (200,10) passes,
        // but (5,10) after (200,10) fails.
        for (std::size_t i = 1; i < grid.size(); ++i) {
            const QPoint before = grid[i - 1].second->mapTo(&window, QPoint(0, 0));
            const QPoint after = grid[i].second->mapTo(&window, QPoint(0, 0));
            EXPECT_TRUE(after.y() > before.y() ||
                        (after.y() == before.y() && after.x() > before.x()))
                << grid[i].second->objectName().toStdString();
        }
        m_window.reset();
    }
}

TEST_F(OptionsWindowTest, EveryTextComesFromTheLanguageFileAndTheScreenFitsTheMainWindow) {
    for (int language : {1, 2}) {
        SCOPED_TRACE(language);
        UseLanguage(language);
        // ZT515G with the display mode option shown gives the largest layout, which must still fit
        // the room left in the main window.
        auto& window = Open("ZT515G");
        EXPECT_EQ(window.windowTitle(), Text(16000));
        EXPECT_FALSE(window.windowTitle().isEmpty());
        for (const auto& def : features::OptFields()) {
            SCOPED_TRACE(std::string(def.Name));
            if (QLabel* label = window.Label(def.Field)) {
                EXPECT_FALSE(label->text().isEmpty());
            }
            if (QCheckBox* box = window.Check(def.Field)) {
                EXPECT_EQ(box->text(), Text(def.LabelId));
                EXPECT_FALSE(box->text().isEmpty());
            }
            if (QComboBox* list = window.List(def.Field)) {
                EXPECT_NE(window.Label(def.Field), nullptr) << "every list has its label";
                // Every list entry must have text in both languages.
                for (int i = 0; i < list->count(); ++i) {
                    EXPECT_FALSE(list->itemText(i).isEmpty()) << i;
                }
            }
        }
        EXPECT_EQ(window.Label(F::PowerOnText)->text(), Text(16039));
        EXPECT_EQ(window.HelpButton()->text(), Text(9025));
        EXPECT_EQ(window.CloseButton()->text(), Text(9023));
        // The display mode option shown too: the largest the screen gets.
        Focus(window.List(F::ChDisplayMode));
        QTest::keyClick(window.List(F::ChDisplayMode), Qt::Key_Down);
        // The layout is activated so the size hint includes the option list that was just shown.
        window.layout()->activate();
        const QSize hint = window.sizeHint();
        EXPECT_LE(hint.width(), kRoomInMainWindow.width());
        EXPECT_LE(hint.height(), kRoomInMainWindow.height());
        m_window.reset();
    }
}

// ---- through the main window --------------------------------------------------------------------

QTreeWidgetItem* TreeNode(MainWindow& window, const QString& key) {
    // Looks only among the direct children of the first top-level item, matching the key kept as
    // each item's UserRole data. Returns null when there is no root or no match.
    QTreeWidgetItem* root = window.Tree()->topLevelItem(0);
    for (int i = 0; root != nullptr && i < root->childCount(); ++i) {
        if (root->child(i)->data(0, Qt::UserRole).toString() == key) {
            return root->child(i);
        }
    }
    return nullptr;
}

TEST(OptionsWindowFlowTest, OpenedFromTheTreeFollowsAChannelDeletedInTheGrid) {
    // Builds a full application from a copied installation, with settings, geometry and the
    // language file under the scratch directory.
    App();
    testfiles::ScratchDir dir;
    const fs::path root = dir / "root";
    CopyInstallation(root);
    model::RecordingReporter reporter;
    AppEnv env;
    env.Folders = shell::SettingsFolders{root, root / VELORAN_DATA_VERSION, dir / "config"};
    env.State.Versions = model::LoadVersionTable(root);
    env.State.CurrentLanguage = env.State.PrevLanguage = 1;
    shell::SetLangFile(env.Folders.Program / "language" / shell::LanguageFileName(1));
    env.GeometryFile = QString::fromStdString((dir / "window.ini").string());
    env.Reporter = &reporter;
    auto app = std::make_unique<AppController>(env);
    app->LoadFirstDocument();
    MainWindow& window = app->Window();
    ASSERT_TRUE(ShowActive(window));

    // A document whose channel 1 is the priority channel.
    auto& data = app->Doc().Working;
    ASSERT_GE(model::FindChannel(data, 1), 0) << "the new document holds channel 1";
    data.RadioSetting.OptFeature.PriorityCh = 1;
    // DeleteNoPrompt lets the grid delete the channel without asking first.
    app->Channels().Habits.DeleteNoPrompt = true;

    QTreeWidgetItem* node = TreeNode(window, "N2");
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->isDisabled());
    // Clicking the centre of node N2 in the tree viewport opens the options screen as an MDI child
    // window.
    QTest::mouseClick(window.Tree()->viewport(), Qt::LeftButton, {},
                      window.Tree()->visualItemRect(node).center());
    Settle();
    const QString name = QString::fromUtf8(shell::kScreenOptFeatures.data());
    QMdiSubWindow* sub = window.FindChildWindow(name);
    ASSERT_NE(sub, nullptr);
    auto* options = qobject_cast<OptionsWindow*>(sub->widget());
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->List(F::PriorityCh)->currentText(), "1");
    // The menu item brings the open screen to the front instead of opening another.
    window.RunCommand(shell::Command::OptFeature);
    EXPECT_EQ(window.FindChildWindow(name), sub);

    // Delete channel 1 in the grid.
    QMdiSubWindow* gridSub =
        window.FindChildWindow(QString::fromUtf8(shell::kScreenChannelGrid.data()));
    ASSERT_NE(gridSub, nullptr);
    // The grid is made the active child window, and a cell in its first row is clicked before the
    // delete command is triggered.
    window.DocumentArea()->setActiveSubWindow(gridSub);
    auto* grid = qobject_cast<ChannelGridWindow*>(gridSub->widget());
    ASSERT_NE(grid, nullptr);
    QTableView* table = grid->Table();
    const QModelIndex cell = table->model()->index(0, channels::kColRxFre - 1);
    ClickCell(*table, cell);
    QAction* remove = window.Action(shell::Command::ChDelete);
    ASSERT_TRUE(remove->isEnabled());
    remove->trigger();
    // The test waits until channel 1 can no longer be found before checking the options screen.
    ASSERT_TRUE(RunUntil([&] { return model::FindChannel(data, 1) < 0; }));

    // The open screen has followed the deletion: the priority list falls back to its Text(14013)
    // entry and the stored priority channel is 0.
    EXPECT_EQ(options->List(F::PriorityCh)->currentText(), Text(14013));
    EXPECT_EQ(data.RadioSetting.OptFeature.PriorityCh, 0);

    // The embedded message node opens its screen the same way.
    QTreeWidgetItem* message = TreeNode(window, "N6");
    ASSERT_NE(message, nullptr);
    EXPECT_FALSE(message->isDisabled());
    QTest::mouseClick(window.Tree()->viewport(), Qt::LeftButton, {},
                      window.Tree()->visualItemRect(message).center());
    Settle();
    QMdiSubWindow* messageSub =
        window.FindChildWindow(QString::fromUtf8(shell::kScreenEmbMsg.data()));
    ASSERT_NE(messageSub, nullptr);
    EXPECT_NE(qobject_cast<MessageWindow*>(messageSub->widget()), nullptr);

    // The application is destroyed before the language file is cleared.
    app.reset();
    shell::SetLangFile({});
}

}  // namespace
}  // namespace veloran::ui
