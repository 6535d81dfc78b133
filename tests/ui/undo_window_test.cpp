// Edit › Undo and Redo as a user drives them: keys and clicks change the document in the grid,
// the batch window and the optional features screen; Ctrl+Z takes each change back and
// Ctrl+Shift+Z (or Ctrl+Y) does it again, with every open screen showing the data.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "channels/channel_test_support.h"
#include "codec/message_ids.h"
#include "codec/tone.h"
#include "common/test_files.h"
#include "features/options_presenter.h"
#include "model/data_file.h"
#include "shell/undo_history.h"
#include "ui/app_controller.h"
#include "ui/app_test_support.h"
#include "ui/batch_window.h"
#include "ui/channel_grid_window.h"
#include "ui/document_undo.h"
#include "ui/main_window.h"
#include "ui/options_window.h"
#include "ui/ui_app.h"
#include "ui/ui_text.h"

namespace veloran::ui {
namespace {

namespace fs = std::filesystem;
using model::Answer;
using shell::Command;
using uitest::App;
using uitest::RunUntil;
using uitest::WhenModal;

using uitest::Click;

// Each test gets an installed environment in a scratch folder. The save and open stubs return
// whatever savePath and openPath hold when asked, and all batch item flags start cleared.
class UndoWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        App();
        env = uitest::InstalledEnv(dir.path(), reporter);
        env.ChooseSavePath = [this](const fs::path&) { return savePath; };
        env.ChooseOpenPath = [this](const fs::path&) { return openPath; };
        // The cleared flags mean the batch dialog begins with nothing ticked, so the first test
        // ticks only the name item.
        env.State.BatchFlags.fill(false);
    }
    void TearDown() override {
        // The controller goes before the language file is reset, so no window sees the reset.
        app.reset();
        shell::SetLangFile({});
    }

    // Focuses the grid's text editor so that Type writes into channel 1's current cell.
    // processEvents lets the focus change arrive before the first key.
    void Start() {
        app = std::make_unique<AppController>(env);
        ASSERT_TRUE(uitest::ShowFirstDocument(*app, 1000, 700));
        ASSERT_NE(Grid(), nullptr);
        Grid()->TextEditor()->setFocus();
        QApplication::processEvents();
    }
    // Looks up the MDI child by its screen name. It returns null while that screen is not open,
    // which the Init and New steps wait on.
    ChannelGridWindow* Grid() {
        QMdiSubWindow* sub =
            app->Window().FindChildWindow(QString::fromUtf8(shell::kScreenChannelGrid.data()));
        return sub != nullptr ? qobject_cast<ChannelGridWindow*>(sub->widget()) : nullptr;
    }
    OptionsWindow* Options() {
        QMdiSubWindow* sub =
            app->Window().FindChildWindow(QString::fromUtf8(shell::kScreenOptFeatures.data()));
        return sub != nullptr ? qobject_cast<OptionsWindow*>(sub->widget()) : nullptr;
    }
    /// A key as the user presses it, to the widget with the focus.
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr ? focus : &app->Window(), static_cast<Qt::Key>(key),
                        modifiers);
    }
    // Each character goes to the focus widget as it is at that moment, so a focus change mid-word
    // redirects the rest.
    void Type(const std::string& text) {
        for (char c : text) {
            QTest::keyClick(QApplication::focusWidget(), c);
        }
    }
    QString UndoText() { return app->Window().Action(Command::EditUndo)->text(); }
    QString RedoText() { return app->Window().Action(Command::EditRedo)->text(); }
    bool UndoEnabled() { return app->Window().Action(Command::EditUndo)->isEnabled(); }
    // An unsaved document shows "*]" in the window title; this is the only modified test used
    // here.
    bool Modified() { return app->Window().windowTitle().contains("*]"); }
    /// "&Undo Paste": the caption for a command's menu item.
    static QString Caption(int format, int action) {
        return QString::fromStdString(
            shell::UndoCaption(StdText(format), "", shell::ActionName(StdText(action))));
    }
    // Compares whole file images, so an undo that restores one field but disturbs another still
    // fails.
    model::RadioImage Image() { return model::ToFileImage(app->Doc().Working); }
    // Returns "-" for a channel that does not exist, as opposed to an empty frequency.
    std::string Rx(int n) {
        const model::ChInfo* ch = channels::testing::Ch(app->Doc().Working, n);
        return ch != nullptr ? ch->RxFre.Text() : "-";
    }

    testfiles::ScratchDir dir;
    model::RecordingReporter reporter;
    AppEnv env;
    std::optional<fs::path> savePath;
    std::optional<fs::path> openPath;
    std::unique_ptr<AppController> app;
};

// Builds four actions on a saved document: typing, paste, a batch applied twice, and an option.
// Undo walks back through all five steps one by one, and an extra Ctrl+Z at the bottom does
// nothing. Redo then walks forward with Ctrl+Shift+Z and Ctrl+Y until Redo is disabled.
TEST_F(UndoWindowTest, EachActionIsUndoneWithCtrlZAndRedoneWithCtrlShiftZ) {
    ASSERT_NO_FATAL_FAILURE(Start());
    app->Channels().Habits.PasteNoPrompt = true;
    savePath = dir / "club.dat";
    // Saving first gives a clean saved state, so Modified can later be checked against it.
    app->Window().RunCommand(Command::FileSave);
    ASSERT_TRUE(fs::exists(*savePath));
    EXPECT_FALSE(Modified());
    EXPECT_FALSE(UndoEnabled());
    EXPECT_EQ(UndoText(), Text(msg::MenuUndo));
    const model::RadioImage saved = Image();
    const std::string rx1 = Rx(1);

    // 1. A frequency typed over channel 1's.
    Type("435.1");
    // "435.1" is stored as 43510000 once Return commits the cell.
    Press(Qt::Key_Return);
    EXPECT_EQ(Rx(1), "43510000");
    EXPECT_EQ(UndoText(), Caption(msg::MenuUndoAction, msg::UndoTyping));
    EXPECT_TRUE(Modified());
    const model::RadioImage typed = Image();

    // 2. Channel 1 copied and pasted onto the empty row 3.
    reporter.Answers = {Answer::Yes, Answer::Yes};
    Press(Qt::Key_C, Qt::ControlModifier);
    // The copy finishes through the event loop, so the test waits for ClipValid before moving on.
    ASSERT_TRUE(RunUntil([this] { return app->Channels().Clipboard.ClipValid; }, 2000));
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    Press(Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(RunUntil([this] { return Rx(3) != "-"; }, 2000));
    EXPECT_EQ(Rx(3), "43510000");
    EXPECT_EQ(Grid()->CellText(3, channels::kColRxFre), "435.10000");
    EXPECT_EQ(UndoText(), Caption(msg::MenuUndoAction, msg::MenuPaste));
    const model::RadioImage pasted = Image();

    // 3. A batch naming every channel, applied twice in one visit: two steps.
    WhenModal batch([](QWidget* modal) {
        auto* dialog = qobject_cast<BatchWindow*>(modal);
        if (dialog == nullptr) {
            return false;
        }
        Click(dialog->PageButton());
        Click(dialog->ItemCheck(channels::kBatchChName));
        Click(dialog->PageButton());
        QTest::keyClicks(dialog->Box(channels::BatchBox::NameText), "zz");
        Click(dialog->ApplyButton());
        dialog->Box(channels::BatchBox::NameText)->setFocus();
        QTest::keyClick(dialog->Box(channels::BatchBox::NameText), Qt::Key_Backspace);
        QTest::keyClicks(dialog->Box(channels::BatchBox::NameText), "y");
        Click(dialog->ApplyButton());
        Click(dialog->CloseButton());
        return true;
    });
    app->Window().Action(Command::ChBatch)->trigger();
    ASSERT_TRUE(batch.Done());
    EXPECT_EQ(Grid()->CellText(3, channels::kColName), "ZY");
    EXPECT_EQ(UndoText(), Caption(msg::MenuUndoAction, msg::MenuChannelBatchSetting));
    EXPECT_EQ(app->Undo().History().UndoCount(), 4u);
    const model::RadioImage batched = Image();

    // 4. An option chosen in the optional features screen.
    app->Window().RunCommand(Command::OptFeature);
    ASSERT_NE(Options(), nullptr);
    // The main window must be active before the combo takes focus, or the later Ctrl+Z would go
    // elsewhere. End then selects the last entry, which changes the time-out value.
    app->Window().activateWindow();
    ASSERT_TRUE(RunUntil([this] { return app->Window().isActiveWindow(); }, 2000));
    QComboBox* tot = Options()->List(features::OptField::Tot);
    tot->setFocus();
    ASSERT_TRUE(RunUntil([tot] { return tot->hasFocus(); }, 2000));
    const QString totBefore = tot->currentText();
    QTest::keyClick(tot, Qt::Key_End);
    ASSERT_NE(tot->currentText(), totBefore);
    EXPECT_EQ(UndoText(), Caption(msg::MenuUndoAction, msg::MenuOptionalFeatures));
    const model::RadioImage optioned = Image();

    // Back, one step at a time; the open screens follow.
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Image(), batched);
    EXPECT_EQ(tot->currentText(), totBefore);
    EXPECT_EQ(RedoText(), Caption(msg::MenuRedoAction, msg::MenuOptionalFeatures));
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Grid()->CellText(3, channels::kColName), "ZZ");
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Image(), pasted);
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Image(), typed);
    // After the paste is undone, row 3 is empty again, both in the grid and in the image.
    EXPECT_EQ(Grid()->CellText(3, channels::kColRxFre), "");
    EXPECT_TRUE(Modified());
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Image(), saved);
    EXPECT_EQ(Rx(1), rx1);
    EXPECT_FALSE(Modified()) << "back at the saved state";
    EXPECT_FALSE(UndoEnabled());
    // With the history empty, Ctrl+Z must leave the image untouched.
    Press(Qt::Key_Z, Qt::ControlModifier);  // nothing left: nothing changes
    EXPECT_EQ(Image(), saved);

    // And forward again, with both redo keys.
    Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Image(), typed);
    EXPECT_TRUE(Modified());
    Press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Image(), pasted);
    EXPECT_EQ(Grid()->CellText(3, channels::kColRxFre), "435.10000");
    Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Image(), batched);
    EXPECT_EQ(Grid()->CellText(3, channels::kColName), "ZY");
    Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Image(), optioned);
    EXPECT_NE(tot->currentText(), totBefore);
    EXPECT_FALSE(app->Window().Action(Command::EditRedo)->isEnabled());
}

// Six channels are filled directly, the grid is redrawn, and the history is reset, so none of the
// setup counts as a step. Multi-row paste and delete must each be a single step.
TEST_F(UndoWindowTest, SelectedRowsAreOneCommandAndOneUndoStep) {
    ASSERT_NO_FATAL_FAILURE(Start());
    channels::ChannelContext& ctx = app->Channels();
    ctx.Habits.PasteNoPrompt = ctx.Habits.DeleteNoPrompt = true;
    ctx.Habits.PasteInsert = false;
    ctx.Habits.DeleteRemoveSlot = true;
    for (int n = 1; n <= 6; ++n) {
        channels::SetChannelValue(ctx, n, channels::kItemRxFre,
                                  channels::ChannelValue::OfText("43" + std::to_string(n)));
        channels::SetChannelValue(ctx, n, channels::kItemChName,
                                  channels::ChannelValue::OfText("C" + std::to_string(n)));
    }
    Grid()->ReShowAllGrid();
    app->Undo().Reset();
    auto name = [this](int n) {
        const model::ChInfo* ch = channels::testing::Ch(app->Doc().Working, n);
        return ch != nullptr ? ch->ChName.Text() : std::string("-");
    };
    auto selection = [this] { return Grid()->Presenter().Selection(); };
    QTableView* table = Grid()->Table();
    // Scrolls the row into view before clicking the centre of its number in the vertical header;
    // rows are numbered from 1.
    auto clickNumber = [table](int row, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QHeaderView* header = table->verticalHeader();
        table->scrollTo(table->model()->index(row - 1, 0));
        const QPoint pos(header->width() / 2, header->sectionViewportPosition(row - 1) +
                                                  header->sectionSize(row - 1) / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, mods, pos);
    };
    const model::RadioImage start = Image();

    // Mouse: rows 2..4 by a click and a Shift+click on their numbers, copied with Ctrl+C.
    clickNumber(2);
    clickNumber(4, Qt::ShiftModifier);
    EXPECT_EQ(selection(), (channels::RowRange{2, 4}));
    EXPECT_EQ(Image(), start) << "selecting changes nothing";
    Press(Qt::Key_C, Qt::ControlModifier);
    // The copy lands through the event loop, so the test waits until all three rows are on the
    // clipboard.
    ASSERT_TRUE(RunUntil([&] { return ctx.Clipboard.Rows() == 3; }, 2000));
    EXPECT_FALSE(UndoEnabled()) << "a copy is no step";

    // Pasted onto row 10 with Ctrl+V: three rows, one step.
    clickNumber(10);
    EXPECT_EQ(selection(), (channels::RowRange{10, 10}));
    Press(Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(RunUntil([&] { return name(12) == "C4"; }, 2000));
    EXPECT_EQ(name(10) + name(11) + name(12), "C2C3C4");
    EXPECT_EQ(selection(), (channels::RowRange{10, 12}));
    EXPECT_EQ(Grid()->CellText(12, channels::kColName), "C4");
    EXPECT_EQ(app->Undo().History().UndoCount(), 1u);
    EXPECT_EQ(UndoText(), Caption(msg::MenuUndoAction, msg::MenuPaste));
    const model::RadioImage pasted = Image();
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Image(), start);
    Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Image(), pasted);

    // Keys from an open text box: Shift+Down twice, then Ctrl+- deletes the three rows.
    table->scrollToTop();
    // The model's columns start at 0 and the kCol constants one higher, hence kColName - 1.
    // Clicking the cell opens the text editor.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualRect(table->model()->index(0, channels::kColName - 1)).center());
    ASSERT_TRUE(Grid()->TextEditor()->hasFocus());
    // Shift+Down from inside the open editor extends the row selection while the editor keeps the
    // focus.
    Press(Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_TRUE(Grid()->TextEditor()->hasFocus()) << "the cell editor keeps the focus";
    Press(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(selection(), (channels::RowRange{1, 3}));
    EXPECT_EQ(Grid()->Presenter().CurrentRow(), 3);
    EXPECT_EQ(Image(), pasted);
    // With DeleteRemoveSlot on, deleting rows 1 to 3 moves C4, C5 and C6 up into rows 1 to 3 as a
    // single step.
    Press(Qt::Key_Minus, Qt::ControlModifier);
    ASSERT_TRUE(RunUntil([&] { return name(1) == "C4"; }, 2000));
    EXPECT_EQ(name(1) + name(2) + name(3), "C4C5C6");
    EXPECT_EQ(app->Undo().History().UndoCount(), 2u);
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Image(), pasted);

    // Ctrl+A in the text box is the box's own; on the grid it selects every row.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualRect(table->model()->index(0, channels::kColName - 1)).center());
    ASSERT_TRUE(Grid()->TextEditor()->hasFocus());
    // Inside the editor, Ctrl+A only selects the box's text; the row selection stays at one row.
    Press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(selection().Count(), 1);
    EXPECT_TRUE(Grid()->TextEditor()->hasSelectedText());
    // Clicking the Dialog column closes the text editor, so the next Ctrl+A goes to the grid.
    QTest::mouseClick(
        table->viewport(), Qt::LeftButton, Qt::NoModifier,
        table->visualRect(table->model()->index(0, channels::kColDialog - 1)).center());
    ASSERT_EQ(Grid()->Presenter().Editor(), channels::EditorKind::None);
    EXPECT_EQ(Image(), pasted) << "Ctrl+A typed nothing into the box";
    Press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(selection(), (channels::RowRange{1, model::kVfoChNo}));
    const std::string vfo = Rx(model::kVfoChNo);
    // Deleting every row clears all channels but the VFO and is still a single step. One undo
    // brings back the pasted image, with C3 at row 11.
    Press(Qt::Key_Minus, Qt::ControlModifier);
    ASSERT_TRUE(RunUntil([&] { return Rx(1) == "-"; }, 2000));
    for (int n : {1, 5, 12, 128}) {
        EXPECT_EQ(Rx(n), "-") << n;
    }
    EXPECT_EQ(Rx(model::kVfoChNo), vfo) << "the VFO is never deleted";
    EXPECT_EQ(app->Undo().History().UndoCount(), 2u);
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Image(), pasted);
    EXPECT_EQ(Grid()->CellText(11, channels::kColName), "C3");
}

// Channel 1's receive frequency 440 is committed, then 441 is typed into the transmit box without
// Return. Ctrl+Z throws away only that text and keeps the earlier step. The typing becomes a
// redoable step: Ctrl+Shift+Z puts 441 into the transmit cell, and the receive frequency stays
// 440.
TEST_F(UndoWindowTest, CtrlZWhileTypingInACellTakesBackTheTypingAndNotMore) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Type("440");
    Press(Qt::Key_Return);  // stored; the cursor moves on to the transmit frequency
    ASSERT_EQ(Grid()->Presenter().CurrentCol(), channels::kColTxFre);
    const model::RadioImage first = Image();
    const QString txBefore = Grid()->CellText(1, channels::kColTxFre);
    Type("441");  // still in the box, not stored
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Image(), first);
    EXPECT_EQ(Grid()->CellText(1, channels::kColTxFre), txBefore);
    // The editor may be closed after the undo, so its text is checked only when it is shown.
    if (Grid()->TextEditor()->isVisible()) {
        EXPECT_EQ(Grid()->TextEditor()->text(), txBefore);
    }
    EXPECT_EQ(app->Undo().History().UndoCount(), 1u) << "the frequency typed before stays";
    EXPECT_EQ(UndoText(), Caption(msg::MenuUndoAction, msg::UndoTyping));

    Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Grid()->CellText(1, channels::kColTxFre), "441.00000");
    EXPECT_EQ(Rx(1), "44000000");
}

// A long keyboard input interval makes "107" one search word in the tone list. The keys that move
// between lists must add no step. The typed entry, committed by Down, must add exactly one, and
// the Up that follows none.
TEST_F(UndoWindowTest, AnEntryTypedIntoAListIsOneStepAndMovingThroughListsNone) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const int interval = QApplication::keyboardInputInterval();
    QApplication::setKeyboardInputInterval(60000);  // the word is typed at a person's pace
    QTableView* table = Grid()->Table();
    const QModelIndex decode = table->model()->index(0, channels::kColRxTone - 1);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(decode).center());
    ASSERT_EQ(Grid()->Presenter().CurrentCol(), channels::kColRxTone);
    ASSERT_TRUE(Grid()->ListEditor()->hasFocus());
    const model::RadioImage before = Image();
    const std::size_t steps = app->Undo().History().UndoCount();
    // On row 1, Up has no row to move to, and Tab then Backtab come back to the same column.
    Press(Qt::Key_Up);  // row 1 stays
    Press(Qt::Key_Tab);
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Image(), before) << "moving through the lists changes nothing";
    ASSERT_EQ(Grid()->Presenter().CurrentCol(), channels::kColRxTone);
    ASSERT_TRUE(Grid()->ListEditor()->hasFocus());
    Type("107");
    EXPECT_EQ(Grid()->ListEditor()->currentText(), "107.2");
    Press(Qt::Key_Down);
    EXPECT_EQ(channels::testing::Ch(app->Doc().Working, 1)->RxTone, codec::ToneTextToCode("107.2"));
    EXPECT_EQ(app->Undo().History().UndoCount(), steps + 1) << "the typed entry is one step";
    Press(Qt::Key_Up);
    EXPECT_EQ(app->Undo().History().UndoCount(), steps + 1);
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Image(), before);
    QApplication::setKeyboardInputInterval(interval);
}

// A second saved document is opened, which must clear the history and the modified mark.
// Initialise must be one undoable step. New must clear both undo and redo.
TEST_F(UndoWindowTest, OpenAndNewForgetTheHistoryAndInitialiseIsAStep) {
    ASSERT_NO_FATAL_FAILURE(Start());
    model::Document other = app->Doc();
    other.DocFileName = (dir / "other.dat").string();
    ASSERT_TRUE(model::SaveDocument(other, reporter));

    Type("450");
    Press(Qt::Key_Return);
    ASSERT_TRUE(UndoEnabled());
    openPath = dir / "other.dat";
    // One No is queued for what FileOpen asks about the typed, unsaved change.
    reporter.Answers = {Answer::No};
    app->Window().RunCommand(Command::FileOpen);
    EXPECT_FALSE(UndoEnabled());
    EXPECT_FALSE(Modified());

    // Initialise replaces the data as one step that can be taken back.
    Grid()->TextEditor()->setFocus();
    Type("451");
    Press(Qt::Key_Return);
    const model::RadioImage typed = Image();
    reporter.Answers = {Answer::No, Answer::Ok};
    app->Window().Action(Command::Init)->trigger();
    // Initialise rebuilds the grid through the event loop, so the test waits for the grid to
    // return, then for the undo caption to name Initialise.
    ASSERT_TRUE(RunUntil([this] { return Grid() != nullptr && !app->Doc().InitLoadFlag; }, 2000));
    ASSERT_TRUE(RunUntil(
        [this] { return UndoText() == Caption(msg::MenuUndoAction, msg::MenuInitialize); }, 2000))
        << UndoText().toStdString();
    EXPECT_NE(Image(), typed);
    app->Window().RunCommand(Command::EditUndo);
    EXPECT_EQ(Image(), typed);
    EXPECT_EQ(Grid()->CellText(1, channels::kColRxFre), "451.00000");

    // New starts afresh.
    reporter.Answers = {Answer::No, Answer::Ok};
    // New also rebuilds the grid. After one more processEvents, neither Undo nor Redo may be
    // enabled.
    app->Window().Action(Command::FileNew)->trigger();
    ASSERT_TRUE(RunUntil([this] { return Grid() != nullptr; }, 2000));
    QApplication::processEvents();
    EXPECT_FALSE(UndoEnabled());
    EXPECT_FALSE(app->Window().Action(Command::EditRedo)->isEnabled());
}

// The caption is checked in English after typing. Then the language-2 file is loaded and the main
// texts are applied again, and the same step's caption must be rebuilt in that language. TearDown
// clears the language file afterwards.
TEST_F(UndoWindowTest, CaptionsFollowTheLanguage) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Type("436");
    Press(Qt::Key_Return);
    EXPECT_EQ(UndoText(), "&Undo Typing");
    shell::SetLangFile(env.Folders.Program / "language" / shell::LanguageFileName(2));
    app->Window().ApplyMainTexts();
    EXPECT_EQ(UndoText(), Caption(msg::MenuUndoAction, msg::UndoTyping));
    // Checks only that the caption starts with the given language-2 bytes, so the rest of the
    // wording may change.
    EXPECT_TRUE(UndoText().startsWith(QString::fromUtf8("\xE6\x92\xA4\xE9\x94\x80")))
        << UndoText().toStdString();
}

}  // namespace
}  // namespace veloran::ui
