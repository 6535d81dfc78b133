// The FM radio window as a user drives it: frequencies typed into the cells and stored as they
// are left, Enter walking down the 20 memories and round to the first, and the pending input
// stored when the window closes.

#include "ui/radio_fre_window.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <memory>

#include "channel_ui_support.h"
#include "codec/message_ids.h"
#include "ui/table_colours.h"
#include "ui/ui_text.h"

namespace veloran::ui {
namespace {

using namespace channeltest;

class RadioFreWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        App();
        UseLanguage(1);
        // Memories 1 and 2 hold frequencies, the others are empty.
        SetMemory(1, "08750000");
        SetMemory(2, "10800000");
    }
    void TearDown() override { UseLanguage(1); }

    void SetMemory(int n, const std::string& stored) {
        auto& memory = doc.data.RadioFreList[static_cast<std::size_t>(n - 1)];
        memory.RadioFreMark = 0;
        memory.RadioFre.Set(stored);
    }
    const model::RadioFreInfo& Memory(int n) const {
        return doc.data.RadioFreList[static_cast<std::size_t>(n - 1)];
    }

    RadioFreWindow& Open() {
        m_window = std::make_unique<RadioFreWindow>(doc.ctx);
        m_window->resize(m_window->sizeHint());
        EXPECT_TRUE(ShowActive(*m_window));
        Settle();
        return *m_window;
    }
    /// A click on the frequency cell of memory row (1..20).
    void ClickRow(int row) {
        QTableWidget* table = m_window->Table();
        ClickCell(*table, table->model()->index(row - 1, 1));
        Settle();
    }
    /// Empties the editor (Backspace on all of it) and types keys.
    void Retype(const std::string& keys) {
        QLineEdit* editor = m_window->Editor();
        editor->end(false);
        while (!editor->text().isEmpty()) {
            Key(Qt::Key_Backspace, "\b");
        }
        Type(keys);
    }

    ChannelDoc doc{1};
    std::unique_ptr<RadioFreWindow> m_window;
};

TEST_F(RadioFreWindowTest, OpensWithEveryMemoryShownAndNoEditor) {
    auto& window = Open();
    EXPECT_EQ(window.objectName(), "FrmRadio");
    EXPECT_EQ(window.windowTitle(), Text(17000));
    EXPECT_EQ(window.Table()->rowCount(), 20);
    EXPECT_EQ(window.Table()->horizontalHeaderItem(0)->text(), Text(17001));
    EXPECT_EQ(window.Table()->horizontalHeaderItem(1)->text(), Text(17002));
    EXPECT_EQ(window.Table()->item(19, 0)->text(), "20");
    EXPECT_EQ(window.FreText(1), "87.50000");
    EXPECT_EQ(window.FreText(2), "108.00000");
    EXPECT_EQ(window.FreText(3), "");
    EXPECT_FALSE(window.Editor()->isVisible());
    EXPECT_EQ(window.Presenter().EditRow(), 0);
}

TEST_F(RadioFreWindowTest, EntriesAreCheckedAndStoredWhenTheCellIsLeft) {
    struct Case {
        const char* Typed;
        const char* Shown;
        const char* Stored;  ///< RadioFre; "" for an empty memory
    } cases[] = {
        {"50", "76.00000", "07600000"},      // below the band: 76 MHz
        {"120", "108.00000", "10800000"},    // above: 108 MHz
        {"87.52", "87.50000", "08750000"},   // onto the 50 kHz raster, down
        {"87.53", "87.55000", "08755000"},   // and up
        {".", "76.00000", "07600000"},       // not a number: 76 MHz
        {"9a8.x1", "98.10000", "09810000"},  // letters are refused as typed
        {"", "", ""},                        // emptied: the memory is marked empty
    };
    auto& window = Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        ClickRow(5);
        ASSERT_TRUE(window.Editor()->hasFocus());
        Retype(c.Typed);
        ClickRow(6);  // entering another cell stores the one left
        EXPECT_EQ(window.FreText(5).toStdString(), c.Shown);
        const std::string stored = c.Stored;
        EXPECT_EQ(Memory(5).RadioFreMark, stored.empty() ? 1 : 0);
        EXPECT_EQ(Memory(5).RadioFre.Text(), stored);
    }
    // The editor shows a cell's text cut to six characters; six is all it takes.
    ClickRow(2);
    EXPECT_EQ(window.Editor()->text(), "108.00");
    window.Editor()->end(false);
    Type("5");
    EXPECT_EQ(window.Editor()->text(), "108.00");
}

TEST_F(RadioFreWindowTest, LeavingTheEditorStoresAndClearingMovesTheCurrentFmMemory) {
    doc.data.RadioSetting.OptFeature.RadioCurCh = 1;
    auto& window = Open();
    ClickRow(1);
    Retype("");
    // The focus goes to a button: the emptied memory is stored.
    window.HelpButton()->setFocus(Qt::TabFocusReason);
    Settle();
    EXPECT_EQ(Memory(1).RadioFreMark, 1);
    EXPECT_EQ(Memory(1).RadioFre.Text(), "");
    EXPECT_EQ(window.FreText(1), "");
    EXPECT_EQ(doc.data.RadioSetting.OptFeature.RadioCurCh, 2) << "the first memory in use";
}

TEST_F(RadioFreWindowTest, EnterMovesDownAndWrapsFromTheLastRowToTheFirst) {
    auto& window = Open();
    ClickRow(19);
    Type("90\r");
    EXPECT_EQ(window.Presenter().EditRow(), 20);
    EXPECT_EQ(Memory(19).RadioFre.Text(), "09000000");
    EXPECT_EQ(window.FreText(19), "90.00000");
    Type("100\r");
    EXPECT_EQ(Memory(20).RadioFre.Text(), "10000000");
    EXPECT_EQ(window.Presenter().EditRow(), 1);
    EXPECT_TRUE(window.Editor()->hasFocus());
    EXPECT_EQ(window.Editor()->text(), "87.500");
    // The editor lies over the cell of row 1 again, in view.
    const QRect cell = window.Table()->visualItemRect(window.Table()->item(0, 1));
    EXPECT_TRUE(cell.intersects(window.Editor()->geometry()));
    EXPECT_TRUE(window.Table()->viewport()->rect().contains(cell.center()));
}

TEST_F(RadioFreWindowTest, ClosingStoresThePendingInput) {
    auto& window = Open();
    ClickRow(7);
    Type("99.9");
    EXPECT_EQ(Memory(7).RadioFreMark, 1) << "not stored while typing";
    window.CloseButton()->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(Memory(7).RadioFreMark, 0);
    EXPECT_EQ(Memory(7).RadioFre.Text(), "09990000");
}

TEST_F(RadioFreWindowTest, RefusesClipboardKeysAndTheContextMenu) {
    auto& window = Open();
    ClickRow(3);
    Type("88");
    Key(Qt::Key_V, QString(QChar(22)), Qt::ControlModifier);
    EXPECT_EQ(window.Editor()->text(), "88");
    EXPECT_EQ(window.Editor()->contextMenuPolicy(), Qt::NoContextMenu);
    // Leaving the editor for the Help button stores it.
    window.HelpButton()->setFocus(Qt::TabFocusReason);
    Settle();
    EXPECT_EQ(Memory(3).RadioFre.Text(), "08800000");
    QSignalSpy help(&window, &RadioFreWindow::HelpRequested);
    window.HelpButton()->click();
    ASSERT_EQ(help.count(), 1);
    EXPECT_EQ(help.at(0).at(0).toInt(), 3300);
}

TEST_F(RadioFreWindowTest, BothLanguagesAndAllTwentyRowsInView) {
    for (int language : {1, 2}) {
        SCOPED_TRACE(language);
        UseLanguage(language);
        auto& window = Open();
        EXPECT_EQ(window.windowTitle(), Text(17000));
        EXPECT_FALSE(window.windowTitle().isEmpty());
        EXPECT_EQ(window.Table()->horizontalHeaderItem(1)->text(), Text(17002));
        EXPECT_EQ(window.HelpButton()->text(), Text(9025));
        EXPECT_EQ(window.CloseButton()->text(), Text(9023));
        // Fits the main window's document area at its first size, title bar aside.
        EXPECT_LE(window.sizeHint().height(), 580);
        const QRect last = window.Table()->visualItemRect(window.Table()->item(19, 1));
        EXPECT_TRUE(window.Table()->viewport()->rect().contains(last))
            << "row 20 without scrolling";
        const QString heading = window.Table()->horizontalHeaderItem(1)->text();
        EXPECT_LE(window.Table()->horizontalHeader()->fontMetrics().horizontalAdvance(heading),
                  window.Table()->columnWidth(1));
    }
}

TEST_F(RadioFreWindowTest, TheTableItsCellsAndTheEditorAreNamedInEitherLanguage) {
    auto& window = Open();
    for (int language : {1, 2}) {
        SCOPED_TRACE(language);
        UseLanguage(language);
        window.ApplyTexts();
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(window.Table());
        EXPECT_EQ(table->text(QAccessible::Name), Text(msg::FmTableName));
        const QString heading = Text(msg::FmFrequencyHeading);
        auto cellName = [&](int row) {
            return table->tableInterface()->cellAt(row - 1, 1)->text(QAccessible::Name);
        };
        const QString memory1 = FilledText(msg::FmRowName, QString("1"));
        EXPECT_EQ(cellName(1), FilledText(msg::GridCellName, memory1, heading, window.FreText(1)));
        EXPECT_EQ(cellName(5),
                  FilledText(msg::GridCellName, FilledText(msg::FmRowName, QString("5")), heading,
                             Text(msg::GridCellEmpty)));
        EXPECT_EQ(table->tableInterface()->cellAt(0, 0)->text(QAccessible::Name), memory1);
        // The editor carries the name of its cell, and Down moves it on.
        ClickRow(1);
        ASSERT_TRUE(window.Editor()->hasFocus());
        EXPECT_EQ(QAccessible::queryAccessibleInterface(window.Editor())->text(QAccessible::Name),
                  cellName(1));
        QTest::keyClick(window.Editor(), Qt::Key_Down);
        EXPECT_EQ(window.Editor()->accessibleName(), cellName(2));
    }
}

TEST_F(RadioFreWindowTest, TheNumberColumnFollowsADarkPalette) {
    auto& window = Open();
    auto numberBack = [&] { return window.Table()->item(0, 0)->background().color(); };
    EXPECT_EQ(numberBack(), QColor(230, 230, 230));
    QPalette dark;
    for (auto [role, colour] : {std::pair{QPalette::Window, QColor(53, 53, 53)},
                                {QPalette::WindowText, QColor(230, 230, 230)},
                                {QPalette::Base, QColor(35, 35, 35)},
                                {QPalette::Text, QColor(230, 230, 230)},
                                {QPalette::Button, QColor(60, 60, 60)}}) {
        dark.setColor(role, colour);
    }
    window.setPalette(dark);
    Settle();
    EXPECT_GE(ContrastRatio(dark.color(QPalette::Text), numberBack()), 4.5);
}

}  // namespace
}  // namespace veloran::ui
