// What a screen reader hears, asked the way it asks (QAccessible::queryAccessibleInterface): every
// showing control of every screen, the main window, its dialogs and its child screens, in both
// languages, has a name that is neither empty nor only its current value; every menu item has an
// access key, unique within its menu. The same walk through the desktop accessibility bus is
// tests/desktop/accessible_names_test.py.

#include "ui/accessible_names.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "codec/message_ids.h"
#include "common/test_files.h"
#include "model/local_info.h"
#include "shell/command_table.h"
#include "shell/lang_text.h"
#include "shell/main_window_state.h"
#include "ui/app_controller.h"
#include "ui/app_test_support.h"
#include "ui/compare_dialog.h"
#include "ui/csv_import_dialog.h"
#include "ui/help_viewer.h"
#include "ui/link_check_window.h"
#include "ui/main_window.h"
#include "ui/message_box_reporter.h"
#include "ui/progress_window.h"
#include "ui/radio_info_window.h"
#include "ui/several_radios_dialog.h"
#include "ui/ui_app.h"
#include "ui/ui_text.h"

namespace veloran::ui {
namespace {

using shell::Command;
using uitest::App;

/// The roles a listener reaches and operates: each needs a name of its own.
bool IsControl(QAccessible::Role role) {
    switch (role) {
        case QAccessible::PushButton:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::ComboBox:
        case QAccessible::EditableText:
        case QAccessible::SpinBox:
        case QAccessible::Slider:
        case QAccessible::List:
        case QAccessible::Table:
        case QAccessible::Tree:
        case QAccessible::PageTabList:
        case QAccessible::ProgressBar:
        case QAccessible::ToolBar:
        case QAccessible::StatusBar:
        case QAccessible::ButtonMenu:
        case QAccessible::ButtonDropDown:
        case QAccessible::MenuItem:
            return true;
        default:
            return false;
    }
}

/// The items of a list, table or tree are named by their own text (the grid's cells, for
/// instance, by their channel and column); the walk does not go into them.
bool HoldsItems(QAccessible::Role role) {
    // A combo box and the menu bar are listed too, so the walk stops at them as well.
    return role == QAccessible::List || role == QAccessible::Table || role == QAccessible::Tree ||
           role == QAccessible::ComboBox || role == QAccessible::MenuBar;
}

// Collects results across every screen walked: counts of screens and controls, the distinct names
// heard, and one line per fault, all reported at the end of a test.
struct Audit {
    int Screens = 0;
    int Controls = 0;
    std::set<std::string> Names;
    std::vector<std::string> Faults;

    void Walk(QAccessibleInterface* iface, const std::string& screen, int depth = 0) {
        // The depth limit of 40 bounds the recursion.
        if (iface == nullptr || !iface->isValid() || depth > 40) {
            return;
        }
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface* child = iface->child(i);
            // Hidden children are skipped along with everything under them.
            if (child == nullptr || !child->isValid() || child->state().invisible) {
                continue;
            }
            const QAccessible::Role role = child->role();
            if (IsControl(role)) {
                QObject* object = child->object();
                ++Controls;
                // Names are trimmed, so a name made only of spaces counts as empty.
                const QString name = child->text(QAccessible::Name).trimmed();
                // A list, table or tree has no value of its own (Qt answers with its name).
                const QString value = HoldsItems(role) && role != QAccessible::ComboBox
                                          ? QString()
                                          : child->text(QAccessible::Value).trimmed();
                // Each fault line gives the screen, the object's class and object name and the
                // numeric role, with ? when the interface has no object.
                const std::string what =
                    screen + ": " + (object != nullptr ? object->metaObject()->className() : "?") +
                    " '" + (object != nullptr ? object->objectName().toStdString() : "") +
                    "' role " + std::to_string(role);
                if (name.isEmpty()) {
                    Faults.push_back(what + " has no name");
                } else if (!value.isEmpty() && name == value) {
                    Faults.push_back(what + " is named only by its value '" + value.toStdString() +
                                     "'");
                } else {
                    Names.insert(name.toStdString());
                }
            }
            // The walk goes down into everything except item containers, whose items name
            // themselves.
            if (!HoldsItems(role)) {
                Walk(child, screen, depth + 1);
            }
        }
    }

    void Screen(QWidget& root, const std::string& screen) {
        ++Screens;
        // Pending events are handled first, so widgets just shown or laid out appear in the
        // accessibility tree.
        QApplication::processEvents();
        Walk(QAccessible::queryAccessibleInterface(&root), screen);
    }
};

// Runs once per language parameter; SetUp starts the application in that language.
class AccessibleNamesTest : public uitest::EveryScreenTest<::testing::TestWithParam<int>> {
  protected:
    void SetUp() override { StartApp(GetParam()); }
    MainWindow& Window() { return app->Window(); }

    /// Runs command; the modal dialog it opens is walked and closed with Escape's answer.
    void WalkModal(Command command, const std::string& screen) {
        bool seen = false;
        // The callback walks the dialog as it opens modally; a null widget is ignored and answers
        // false.
        uitest::WhenModal modal([&](QWidget* dialog) {
            if (dialog == nullptr) {
                return false;
            }
            audit.Screen(*dialog, screen);
            seen = true;
            // A QDialog is rejected, as Escape would do; any other widget is closed.
            if (auto* box = qobject_cast<QDialog*>(dialog)) {
                box->reject();
            } else {
                dialog->close();
            }
            return true;
        });
        Window().RunCommand(command);
        QApplication::processEvents();
        // seen stays false if the command opened no modal widget.
        EXPECT_TRUE(seen) << screen << " showed no dialog";
        // A dialog that a closed one led to is closed as well.
        while (QWidget* left = QApplication::activeModalWidget()) {
            left->close();
            QApplication::processEvents();
        }
    }

    /// Runs command and walks the child screen it opens, then closes it.
    void WalkChild(Command command, std::string_view screen) {
        Window().RunCommand(command);
        QApplication::processEvents();
        // The child window is found by its screen's object name; if it is missing, the helper ends
        // with a failure.
        QMdiSubWindow* sub = Window().FindChildWindow(Str(screen));
        ASSERT_NE(sub, nullptr) << screen;
        audit.Screen(*sub->widget(), std::string(screen));
    }

    /// Shows a dialog made here (one a command opens only with a radio or a file) and walks it.
    void WalkMade(QWidget& dialog, const std::string& screen) {
        // The dialog is shown and walked, then closed, without running modally.
        dialog.show();
        QApplication::processEvents();
        audit.Screen(dialog, screen);
        dialog.close();
    }

    Audit audit;
};

TEST_P(AccessibleNamesTest, EveryShowingControlOfEveryScreenHasAName) {
    // The main window is walked first, then the five child screens, the channel dialog, ten modal
    // dialogs, the help viewer and the dialogs built below.
    audit.Screen(Window(), "main window");
    const std::pair<Command, std::string_view> children[] = {
        {Command::ChannelInfo, shell::kScreenChannelGrid},
        {Command::OptFeature, shell::kScreenOptFeatures},
        {Command::RadioFre, shell::kScreenRadio},
        {Command::Dtmf, shell::kScreenDtmf},
        {Command::EmbeddedMsg, shell::kScreenEmbMsg},
    };
    for (const auto& [command, screen] : children) {
        WalkChild(command, screen);
    }
    Window().RunCommand(Command::ChannelInfo);
    QApplication::processEvents();
    // The channel dialog is opened by clicking the grid's edit button.
    auto* edit = Window().findChild<QPushButton*>("CommandCHInfoEdit");
    ASSERT_NE(edit, nullptr);
    QTest::mouseClick(edit, Qt::LeftButton);
    QApplication::processEvents();
    QMdiSubWindow* dialog = Window().FindChildWindow(Str(shell::kScreenChannelDialog));
    ASSERT_NE(dialog, nullptr);
    audit.Screen(*dialog->widget(), std::string(shell::kScreenChannelDialog));

    const std::pair<Command, const char*> modals[] = {
        {Command::ModelInfo, "model"},
        {Command::Comm, "port"},
        {Command::Language, "language"},
        {Command::ChHabits, "editing habits"},
        {Command::ProPassword, "password"},
        {Command::ChSort, "sort"},
        {Command::HelpAbout, "about"},
        {Command::FileBackups, "backups"},
        {Command::ChBatch, "batch setting"},
        {Command::WriteSeveralRadios, "write to several radios"},
    };
    for (const auto& [command, screen] : modals) {
        // The channel grid is brought up again before each modal command, so each one starts from
        // the same screen.
        Window().RunCommand(Command::ChannelInfo);
        WalkModal(command, screen);
    }

    Window().RunCommand(Command::HelpTopic);
    QApplication::processEvents();
    // The help viewer is a separate top-level window, found by its type among the visible ones.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* help = qobject_cast<HelpViewer*>(top); help != nullptr && help->isVisible()) {
            audit.Screen(*help, "help viewer");
            help->close();
        }
    }

    model::LocalInfo info;
    RadioInfoWindow radioInfo(info);
    WalkMade(radioInfo, std::string(shell::kScreenRadioInfo));
    // The read and the write progress windows are both walked, each with the bar set to 40 so it
    // has a value.
    for (link::OpKind kind : {link::OpKind::OpReadAll, link::OpKind::OpWriteAll}) {
        ProgressWindow progress(kind);
        if (auto* bar = progress.findChild<QProgressBar*>()) {
            bar->setValue(40);
        }
        WalkMade(progress, "progress");
    }
    bool echoOff = false;
    // A lister with no ports, so the window opens with an empty list.
    LinkCheckWindow check(echoOff, 1, reporter, nullptr,
                          [] { return std::vector<platform::SerialDevice>{}; });
    WalkMade(check, "link check");
    CompareDialog compare({{"Channel 1 RX Frequency", "435.00000", "436.00000"}},
                          QStringLiteral("other.dat"));
    WalkMade(compare, "compare");
    CsvImportDialog csv("Location,Name,Frequency\n1,HOME,435.000\n", codec::BandState{},
                        QStringLiteral("channels.csv"));
    WalkMade(csv, "csv import");
    SeveralRadiosSetup several;
    // Two ports are listed so that the dialog's port list has rows to walk.
    several.Lister = [] {
        return std::vector<platform::SerialDevice>{{"/dev/ttyUSB0", "FT232R USB UART", "FTDI"},
                                                   {"/dev/pts/901", "simulated radio", ""}};
    };
    SeveralRadiosDialog severalRadios(std::move(several));
    WalkMade(severalRadios, "write to several radios, with ports");

    // Each fault becomes its own failure, so one run lists all of them.
    for (const std::string& fault : audit.Faults) {
        ADD_FAILURE() << fault;
    }
    // The counts are printed to show how much the walk covered.
    std::printf("[ names ] language %d: %d screens, %d controls, %zu names\n", GetParam(),
                audit.Screens, audit.Controls, audit.Names.size());
}

TEST_P(AccessibleNamesTest, EveryMenuItemHasAnAccessKeyUniqueInItsMenu) {
    // The Window menu lists the open child windows when it opens; a submenu fills itself.
    const QList<QMenu*> menus = Window().menuBar()->findChildren<QMenu*>();
    std::vector<std::string> faults;
    auto check = [&faults](const QString& where, const QList<QAction*>& actions) {
        // Maps each access letter already used in this menu to the text of the item that uses it.
        std::map<QChar, QString> used;
        for (QAction* action : actions) {
            if (action->isSeparator() || action->text().isEmpty()) {
                continue;
            }
            // A greyed line that no command stands behind (the empty recent-files list's
            // "(empty)") is passed over by the keys; every command has its key.
            bool command = false;
            // An action counts as a command when its object name matches the name of any row in
            // the command table.
            for (const shell::CommandSpec& row : shell::CommandTable()) {
                command = command || action->objectName() == Str(row.Name);
            }
            if (!command && !action->isEnabled()) {
                continue;
            }
            // QKeySequence::mnemonic gives the key after a single &, and is empty when there is
            // none.
            const QKeySequence key = QKeySequence::mnemonic(action->text());
            if (key.isEmpty()) {
                faults.push_back(
                    (where + ": '" + action->text() + "' has no access key").toStdString());
                continue;
            }
            // The letter is upper-cased so that &a and &A count as the same key.
            const QChar letter = QChar(key[0].key()).toUpper();
            // emplace fails on a letter already in use, and the fault names both items.
            if (auto [at, added] = used.emplace(letter, action->text()); !added) {
                faults.push_back(
                    (where + ": '" + action->text() + "' and '" + at->second + "' share " + letter)
                        .toStdString());
            }
        }
    };
    // The menu bar's own items are checked as one menu.
    check("menu bar", Window().menuBar()->actions());
    for (QMenu* menu : menus) {
        // Emitting aboutToShow lets menus that fill themselves on opening add their items before
        // the check.
        emit menu->aboutToShow();
        check(menu->objectName(), menu->actions());
    }
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

TEST_P(AccessibleNamesTest, KeysReachTheTreeTheScreensAndEachChildWindow) {
    // Opens the embedded message screen, which must then be the active child window.
    Window().RunCommand(Command::EmbeddedMsg);
    QApplication::processEvents();
    QMdiArea* area = Window().DocumentArea();
    QMdiSubWindow* message = area->activeSubWindow();
    ASSERT_NE(message, nullptr);
    ASSERT_EQ(message->widget()->objectName(), Str(shell::kScreenEmbMsg));

    // Ctrl+Tab goes to the next open child window, Ctrl+Shift+Tab back, from wherever the focus
    // is inside a screen.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_NE(area->activeSubWindow(), nullptr);
    // From the message screen, Ctrl+Tab reaches the channel grid, and the focus moves inside it.
    EXPECT_EQ(area->activeSubWindow()->widget()->objectName(), Str(shell::kScreenChannelGrid));
    EXPECT_TRUE(area->activeSubWindow()->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab,
                    Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::processEvents();
    // Ctrl+Shift+Tab returns to the same message window.
    EXPECT_EQ(area->activeSubWindow(), message);

    // F6 moves between the tree and the screen in front.
    auto* tree = Window().findChild<QWidget*>("TreeView1");
    ASSERT_NE(tree, nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), tree);
    // A second F6 takes the focus from the tree back into the message window.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    QApplication::processEvents();
    EXPECT_TRUE(message->isAncestorOf(QApplication::focusWidget()));
}

TEST(AccessibleNameText, ACaptionIsNamedWithoutItsAccessKeyAndColon) {
    const std::pair<const char*, const char*> cases[] = {
        {"&Cancel", "Cancel"},
        {"Frequency &Step:", "Frequency Step"},
        {"R&&D", "R&D"},
        {"\u53d6\u6d88(&C)", "\u53d6\u6d88"},
        {"\u9891\u7387\uff1a", "\u9891\u7387"},
        {"Plain", "Plain"},
    };
    for (const auto& [caption, name] : cases) {
        // Each caption loses its access key and trailing colon, && becomes &, and a plain caption
        // is unchanged, in either script.
        EXPECT_EQ(NameFromCaption(QString::fromUtf8(caption)).toStdString(), name) << caption;
    }
}

// A screen reader follows a progress bar by its value (QProgressBar reports each change to it as
// a value change) and reads a message box as an alert (Qt sends the alert event as it shows).
TEST(AccessibleAnnouncements, ATransfersProgressIsAValueOfANamedBar) {
    App();
    testfiles::ScratchDir dir;
    model::RecordingReporter reporter;
    // The progress windows are built only after a scratch installation is set up in dir.
    uitest::InstalledEnv(dir.path(), reporter);
    for (link::OpKind kind : {link::OpKind::OpReadAll, link::OpKind::OpWriteAll}) {
        ProgressWindow progress(kind);
        progress.show();
        QApplication::processEvents();
        auto* bar = progress.findChild<QProgressBar*>();
        ASSERT_NE(bar, nullptr);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(bar);
        ASSERT_NE(iface, nullptr);
        ASSERT_NE(iface->valueInterface(), nullptr);
        for (int percent : {10, 55, 100}) {
            progress.SetPercent(percent);
            // The bar's accessible value follows each SetPercent directly.
            EXPECT_EQ(iface->valueInterface()->currentValue().toInt(), percent);
        }
        // The bar is named by the window title and has a description; changing the title changes
        // the name.
        EXPECT_EQ(iface->text(QAccessible::Name), progress.windowTitle());
        EXPECT_FALSE(iface->text(QAccessible::Name).isEmpty());
        EXPECT_FALSE(iface->text(QAccessible::Description).isEmpty());
        progress.setWindowTitle(QStringLiteral("Verifying"));
        EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Verifying"));
        progress.Finish();
    }
    // Clears the language file setting for the tests that follow.
    shell::SetLangFile({});
}

TEST(AccessibleAnnouncements, ResultsAndErrorsAreAlerts) {
    App();
    for (model::Icon icon :
         {model::Icon::Information, model::Icon::Warning, model::Icon::Critical}) {
        // For each icon, the built box reports the AlertMessage role.
        auto box = MessageBoxReporter::BuildBox(model::Message::Literal("Done.", icon), nullptr);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box.get());
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), QAccessible::AlertMessage) << "icon " << static_cast<int>(icon);
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, AccessibleNamesTest, ::testing::Values(1, 2),
                         [](const auto& param) {
                             // Parameters 1 and 2 become English and Chinese in the test names.
                             return param.param == 1 ? std::string("English")
                                                     : std::string("Chinese");
                         });

}  // namespace
}  // namespace veloran::ui
