// Channel Edit › Sort Channels in the window: the menu reached with the keyboard, the sort dialog
// driven with its keys, and the grid and the channel dialog showing the new order; the dialog
// itself in both languages.

#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "channel_ui_support.h"
#include "codec/message_ids.h"
#include "model/radio_data.h"
#include "ui/channel_dialog_window.h"
#include "ui/channel_grid_window.h"
#include "ui/channel_screens.h"
#include "ui/editor_screen.h"
#include "ui/main_window.h"
#include "ui/sort_dialog.h"

namespace veloran::ui {
namespace {

using shell::Command;
using namespace channeltest;

/// Channels 1..5 with receive frequencies and names in different orders, the grid open.
class SortCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        App();
        UseLanguage(1);
        ASSERT_TRUE(m_temp.isValid());
        const char* rx[] = {"44000000", "41000000", "43000000", "42000000", "45000000"};
        const char* names[] = {"ECHO", "DELTA", "ALFA", "CHARL", "BRAVO"};
        for (int n = 1; n <= 5; ++n) {
            model::ChInfo& ch = doc.Mutable(n);
            ch.RxFre.Set(rx[n - 1]);
            ch.ChName.Set(names[n - 1]);
        }
        MainWindowConfig config;
        config.ProgramFolder = kProgramFolder;
        config.SettingsFile = m_temp.filePath("window.ini");
        config.Language = 1;
        window = std::make_unique<MainWindow>(config);
        screens = std::make_unique<ChannelScreens>(*window, doc.ctx, doc.reporter);
        screens->Install();
        ASSERT_TRUE(ShowActive(*window));
        window->RunCommand(Command::ChannelInfo);
        Settle();
        ASSERT_NE(screens->Grid(), nullptr);
    }
    void TearDown() override {
        screens.reset();
        window.reset();
    }

    std::vector<std::string> GridNames() const {
        std::vector<std::string> names;
        for (int row = 1; row <= 5; ++row) {
            names.push_back(screens->Grid()->CellText(row, channels::kColName).toStdString());
        }
        return names;
    }

    /// Opens Channel Edit with Alt+C and picks Sort Channels with its letter S, as a user does;
    /// drive runs the dialog (its keys) once it is up. Returns when the command is over.
    void SortFromMenu(const std::function<void(SortDialog&)>& drive) {
        bool seen = false;
        WhenModal answer([&](QWidget* modal) {
            auto* dialog = qobject_cast<SortDialog*>(modal);
            // Driven once it is up and has the focus, as the user sees it (a slow machine shows
            // the dialog some time before it is activated).
            QWidget* focus = QApplication::focusWidget();
            if (dialog == nullptr || !dialog->isVisible() || focus == nullptr ||
                !dialog->isAncestorOf(focus)) {
                return false;
            }
            seen = true;
            drive(*dialog);
            if (dialog->isVisible()) {
                dialog->reject();  // a failed check inside drive must not leave the test waiting
            }
            return true;
        });
        // The keys go where a user's go: to the widget with the focus, inside the grid.
        QWidget* focus = QApplication::focusWidget();
        if (focus == nullptr || !screens->Grid()->isAncestorOf(focus)) {
            // The user comes back to the grid: its current cell takes the focus.
            EXPECT_TRUE(ShowActive(*window));
            screens->Grid()->Table()->setFocus(Qt::OtherFocusReason);
            Settle();
            focus = QApplication::focusWidget();
        }
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key_C, Qt::AltModifier);
        QMenu* menu = window->Menu("MnuCHEdit");
        ASSERT_TRUE(RunUntil([&] { return menu->isVisible(); })) << "Alt+C opens Channel Edit";
        QTest::keyClick(menu, Qt::Key_S);
        ASSERT_TRUE(RunUntil([&] { return answer.Done(); }));
        Settle();
        EXPECT_TRUE(seen);
    }

    QTemporaryDir m_temp;
    ChannelDoc doc{1, 2, 3, 4, 5};
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<ChannelScreens> screens;
};

TEST_F(SortCommandTest, ArrowKeysAndEnterSortTheGridAndTheOpenDialogByName) {
    ClickCell(*screens->Grid()->Table(),
              screens->Grid()->Table()->model()->index(1, channels::kColRxFre - 1));
    ChannelDialogWindow* channelDialog = screens->ShowDialog();
    ASSERT_NE(channelDialog, nullptr);
    Settle();
    EXPECT_EQ(channelDialog->RxEdit()->text(), "410.00000");
    window->DocumentArea()->setActiveSubWindow(
        window->FindChildWindow(QString::fromStdString(std::string(shell::kScreenChannelGrid))));
    Settle();
    ASSERT_TRUE(window->Action(Command::ChSort)->isVisible());
    ASSERT_TRUE(window->Action(Command::ChSort)->isEnabled());

    SortFromMenu([](SortDialog& dialog) {
        EXPECT_TRUE(dialog.Option(0)->isChecked()) << "RX frequency is the first order";
        ASSERT_EQ(QApplication::focusWidget(), dialog.Option(0));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        EXPECT_TRUE(dialog.Option(1)->isChecked()) << "the arrow key moves to By name";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(GridNames(), (std::vector<std::string>{"ALFA", "BRAVO", "CHARL", "DELTA", "ECHO"}));
    EXPECT_EQ(screens->Grid()->CellText(2, channels::kColRxFre), "450.00000");
    EXPECT_EQ(screens->Grid()->CellText(model::kVfoChNo, channels::kColRxFre), "440.00000");
    EXPECT_EQ(channelDialog->RxEdit()->text(), "450.00000")
        << "the channel dialog shows what channel 2 is now";

    // The next sort starts on the order chosen last; Enter alone sorts by it again: no change.
    const model::RadioImage sorted = model::ToFileImage(doc.data);
    SortFromMenu([](SortDialog& dialog) {
        EXPECT_TRUE(dialog.Option(1)->isChecked());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(model::ToFileImage(doc.data), sorted);
}

TEST_F(SortCommandTest, EscapeAndCancelChangeNothing) {
    const model::RadioImage before = model::ToFileImage(doc.data);
    const std::vector<std::string> shown = GridNames();
    SortFromMenu([](SortDialog& dialog) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(model::ToFileImage(doc.data), before);
    SortFromMenu([](SortDialog& dialog) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        dialog.CancelButton()->click();
    });
    EXPECT_EQ(model::ToFileImage(doc.data), before);
    EXPECT_EQ(GridNames(), shown);
}

TEST_F(SortCommandTest, PendingCellIsStoredBeforeTheSort) {
    // A frequency typed into row 5 and not yet confirmed counts for the sort.
    QTableView* table = screens->Grid()->Table();
    ClickCell(*table, table->model()->index(4, channels::kColRxFre - 1));
    Settle();
    for (char c : std::string("405")) {
        Key(KeyOf(c), QString(QChar(c)));
    }
    SortFromMenu([](SortDialog& dialog) {
        EXPECT_TRUE(dialog.Option(0)->isChecked());
        dialog.OkButton()->click();
    });
    EXPECT_EQ(screens->Grid()->CellText(1, channels::kColName), "BRAVO");
    EXPECT_EQ(screens->Grid()->CellText(1, channels::kColRxFre), "405.00000");
}

/// A registered screen that only counts how often it was asked to store its typing.
class CountingScreen final : public QWidget, public EditorScreen {
  public:
    int HelpTopic() const override { return 0; }
    void ApplyTexts() override {}
    void CommitEdit() override { ++Commits; }
    int Commits = 0;
};

TEST_F(SortCommandTest, EveryOpenScreenStoresItsTypingBeforeTheDialogAsks) {
    // As before a write or a save: whatever screen holds typing, the sort sees it stored.
    auto* other = new CountingScreen;
    other->setObjectName("FrmCounting");
    window->ShowChildWindow("FrmCounting", [other] { return other; });
    Settle();
    int commitsSeen = -1;
    SortFromMenu([&](SortDialog& dialog) {
        commitsSeen = other->Commits;
        dialog.CancelButton()->click();
    });
    EXPECT_EQ(commitsSeen, 1);
}

/// Every text of the dialog fits: the window is at least as large as its layout wants, each
/// button and radio button shows its whole caption, and no caption is left untranslated.
TEST(SortDialogLook, BothLanguagesShowEveryTextWhole) {
    App();
    for (int language : {1, 2}) {
        SCOPED_TRACE(language);
        UseLanguage(language);
        SortDialog dialog(channels::SortKey::TxFrequency);
        dialog.show();
        ASSERT_TRUE(RunUntil([&] { return dialog.isVisible(); }));
        Settle();
        EXPECT_TRUE(dialog.Option(2)->isChecked());
        EXPECT_FALSE(dialog.windowTitle().isEmpty());
        const QSize hint = dialog.sizeHint();
        EXPECT_GE(dialog.width(), hint.width());
        EXPECT_GE(dialog.height(), hint.height());
        std::vector<QAbstractButton*> buttons{dialog.OkButton(), dialog.CancelButton()};
        for (int i = 0; i < 3; ++i) {
            buttons.push_back(dialog.Option(i));
        }
        for (QAbstractButton* button : buttons) {
            SCOPED_TRACE(button->objectName().toStdString());
            EXPECT_FALSE(button->text().isEmpty());
            EXPECT_GE(button->width(), button->sizeHint().width());
            if (language == 2) {
                // Chinese captions: at least one character beyond ASCII.
                const QString text = button->text();
                EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](QChar c) {
                    return c.unicode() > 0x7F;
                })) << text.toStdString();
            }
        }
        auto* note = dialog.findChild<QLabel*>("LabelNote");
        ASSERT_NE(note, nullptr);
        EXPECT_GE(note->height(), note->heightForWidth(note->width()));
        // A picture to look at: VELORAN_SHOTS=folder keeps one per language.
        if (const QByteArray folder = qgetenv("VELORAN_SHOTS"); !folder.isEmpty()) {
            EXPECT_TRUE(dialog.grab().save(QString::fromLocal8Bit(folder) +
                                           QString("/sort_dialog_%1.png").arg(language)));
        }
        dialog.close();
    }
    UseLanguage(1);
}

}  // namespace
}  // namespace veloran::ui
