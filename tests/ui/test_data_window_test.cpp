// The factory test-data window driven by keys and clicks: the box rules, Load and Save of ".ted"
// files, OK and Cancel, its layout in both languages, and the whole road through the main window
// in factory test mode (menu, tree, document save and reopen).

#include "ui/test_data_window.h"
#include "ui/app_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <memory>
#include <vector>

#include "channel_ui_support.h"
#include "codec/message_ids.h"
#include "common/test_files.h"
#include "link/factory.h"
#include "model/data_file.h"
#include "ui/app_controller.h"
#include "ui/ui_text.h"

namespace veloran::ui {
namespace {

namespace fs = std::filesystem;
using channeltest::RunUntil;
using channeltest::Settle;
using channeltest::ShowActive;
using channeltest::UseLanguage;
using testfiles::ReadBytes;
using testfiles::WriteBytes;
using uitest::App;
using uitest::WhenModal;

/// What a dialog may take at the main window's default size (12500 x 9500 twips, 833 x 633
/// pixels), less the frame and title bar of the window.
constexpr QSize kRoomInMainWindow(820, 590);

/// Bytes 0x10, 0x11, ... 0x1F: every byte differs, so a shifted or partial copy shows.
link::TestDataBytes Counting(std::uint8_t first = 0x10) {
    // Value-initialised, then filled with first + i, so the bytes follow each other. Counting()
    // gives 0x10..0x1F, so box i shows 16 + i; for example, box 3 shows "19". Counting(0x80) gives
    // 128..143. The cast wraps any sum above 0xFF.
    link::TestDataBytes bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(first + i);
    }
    return bytes;
}

// Widens the fixed array to a vector, the form WriteBytes and ReadBytes take and return, so file
// contents compare directly.
std::vector<std::uint8_t> Vec(const link::TestDataBytes& bytes) {
    return {bytes.begin(), bytes.end()};
}

/// Clicks into a box as a user does; the box then holds its whole text selected.
void ClickInto(QLineEdit* box) {
    // Clicks 4 pixels in from the left edge at mid height, which places the click on the text.
    // Settle then lets the focus change and its select-all happen before the caller checks the
    // selection.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    Settle();
}

/// Inside a modal window driven from a timer, where the event loop must not run again: the box
/// as entering it leaves it (focused, whole text selected).
void Enter(QLineEdit* box) {
    // Tab focus reason plus an explicit selectAll gives the state a real click would leave,
    // without running the event loop from inside the timer callback.
    box->setFocus(Qt::TabFocusReason);
    box->selectAll();
}

// Each test gets a scratch folder, a recording reporter and file-dialog stubs. The stubs log the
// folder they were asked to start in and return whatever openPath or savePath holds at the moment
// of the click. A nullopt there stands for a cancelled dialog.
class TestDataWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        App();
        // Tests start in language 1. The layout test switches to 2 through UseLanguage, so
        // TearDown sets 1 again after the window is destroyed.
        UseLanguage(1);
    }
    void TearDown() override {
        // The window goes first, so it never sees the language change that follows.
        window.reset();
        UseLanguage(1);
    }

    // Open starts the open dialog in the scratch folder and the save dialog at scratch/radio.ted;
    // the Load and Save tests compare dialogStarts with exactly these paths. The fixture owns the
    // window, so the returned reference stays valid until TearDown or the next Open.
    TestDataWindow& Open(const link::TestDataBytes& working, int language = 1) {
        TestDataWindowSetup setup;
        setup.Language = language;
        setup.OpenFolder = dir.path();
        setup.SaveStart = dir / "radio.ted";
        setup.Reporter = &reporter;
        setup.Dialogs.ChooseOpenPath = [this](const fs::path& start) {
            dialogStarts.push_back(start);
            return openPath;
        };
        setup.Dialogs.ChooseSavePath = [this](const fs::path& start) {
            dialogStarts.push_back(start);
            return savePath;
        };
        window = std::make_unique<TestDataWindow>(working, setup);
        // The window must become active, or QTest key and mouse events would not reach its boxes.
        EXPECT_TRUE(ShowActive(*window));
        Settle();
        return *window;
    }

    testfiles::ScratchDir dir;
    model::RecordingReporter reporter;
    std::optional<fs::path> openPath;
    std::optional<fs::path> savePath;
    std::vector<fs::path> dialogStarts;
    std::unique_ptr<TestDataWindow> window;
};

// The working bytes come from Counting(), so box i must read the decimal of 0x10 + i; for example,
// box 10 reads "26". A limit of 3 characters fits the largest byte, 255.
TEST_F(TestDataWindowTest, OpensWithTheWorkingBytesAndTheFixedTexts) {
    auto& w = Open(Counting());
    EXPECT_EQ(w.objectName(), "FrmTestData");
    EXPECT_TRUE(w.isModal());
    EXPECT_EQ(w.windowTitle(), "Test Data");
    EXPECT_EQ(w.LoadButton()->text(), "&Load");
    EXPECT_EQ(w.SaveButton()->text(), "&Save");
    EXPECT_EQ(w.OkButton()->text(), Text(msg::ButtonOk));
    EXPECT_EQ(w.CancelButton()->text(), Text(msg::ButtonCancel));
    EXPECT_EQ(w.Label(0)->text(), "Freq");
    EXPECT_EQ(w.Label(4)->text(), QString::fromUtf8("发射音频频偏"));
    EXPECT_EQ(w.Label(10)->text(), QString::fromUtf8("254.1Hz频偏"));
    // Box 10 is the last box used anywhere in this file. The Load test shows that bytes beyond the
    // boxes still travel with the 16-byte buffer.
    for (int i = 0; i < features::kTestDataBoxes; ++i) {
        EXPECT_EQ(w.Box(i)->text(), QString::number(0x10 + i)) << "box " << i;
        EXPECT_EQ(w.Box(i)->maxLength(), 3);
    }
}

// Each case uses its own box, so earlier cases cannot disturb later ones. Every case begins from
// the box's Counting value, selected by the click, so the first key replaces it.
TEST_F(TestDataWindowTest, TypedValuesAreNormalisedAsTheyChange) {
    const struct {
        const char* Name;
        int Box;
        std::vector<int> Keys;  ///< after clicking into the box (its text selected)
        QString Shown;
    } cases[] = {
        {"300 shows 255", 2, {Qt::Key_3, Qt::Key_0, Qt::Key_0}, "255"},
        {"256 shows 255", 3, {Qt::Key_2, Qt::Key_5, Qt::Key_6}, "255"},
        {"a leading zero goes", 4, {Qt::Key_0, Qt::Key_7}, "7"},
        {"emptied shows 0", 5, {Qt::Key_Backspace}, "0"},
        {"Delete empties it too", 6, {Qt::Key_Delete}, "0"},
        {"a fourth digit is refused", 7, {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4}, "123"},
        {"letters, minus and space are refused",
         8,
         {Qt::Key_1, Qt::Key_A, Qt::Key_Minus, Qt::Key_Space, Qt::Key_2},
         "12"},
    };
    auto& w = Open(Counting());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QLineEdit* box = w.Box(c.Box);
        ClickInto(box);
        ASSERT_EQ(box->selectedText(), box->text()) << "entering a box selects its text";
        for (int key : c.Keys) {
            QTest::keyClick(box, static_cast<Qt::Key>(key));
        }
        EXPECT_EQ(box->text(), c.Shown);
        // The presenter's text for the box must match the widget, showing that the normalised text
        // is held by the presenter and not only drawn.
        EXPECT_EQ(QString::fromStdString(w.Presenter().BoxText(c.Box)), c.Shown);
    }
    // Typing changes only the presenter's box texts. The buffer keeps Counting() until OK copies
    // the boxes into it.
    EXPECT_EQ(w.Presenter().Buffer(), Counting()) << "nothing reaches the buffer before OK";
}

// Byte 1 is set to 123. End puts the cursor after the 3, so each Backspace removes one digit: 12,
// 1, then an empty box that shows 0. A further Backspace leaves 0.
TEST_F(TestDataWindowTest, DeletingDigitByDigitEndsAt0AndTypingGoesOnFromThere) {
    link::TestDataBytes working = Counting();
    working[1] = 123;
    auto& w = Open(working);
    QLineEdit* box = w.Box(1);
    ClickInto(box);
    QTest::keyClick(box, Qt::Key_End);
    for (const char* shown : {"12", "1", "0", "0"}) {
        QTest::keyClick(box, Qt::Key_Backspace);
        EXPECT_EQ(box->text(), shown);
    }
    // The replacing 0 comes back selected, so typing 42 gives "42" rather than "042" or "042" cut
    // to a limit.
    EXPECT_EQ(box->selectedText(), "0") << "the 0 of an emptied box is typed over";
    QTest::keyClicks(box, "42");
    EXPECT_EQ(box->text(), "42");
}

// Box 0 starts at "16" (0x10). A Ctrl+V paste of 99, a Ctrl+X cut, a middle-button paste and a
// full-width digit sent as a raw key event must all leave that text exactly.
TEST_F(TestDataWindowTest, ClipboardKeysWideCharactersAndMiddlePasteAreRefused) {
    auto& w = Open(Counting());
    QLineEdit* box = w.Box(0);
    ClickInto(box);
    QApplication::clipboard()->setText("99");
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
    QTest::mouseClick(box, Qt::MiddleButton);
    QKeyEvent wide(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("５"));
    QApplication::sendEvent(box, &wide);
    EXPECT_EQ(box->text(), "16");
}

// Return moves the focus through the boxes in index order, and each box it reaches has its whole
// text selected. The dialog stays open, so Return is not taken as the default button.
TEST_F(TestDataWindowTest, EnterMovesToTheNextBoxWithItsTextSelected) {
    auto& w = Open(Counting());
    ClickInto(w.Box(0));
    for (int i = 1; i < features::kTestDataBoxes; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        Settle();
        ASSERT_EQ(QApplication::focusWidget(), w.Box(i));
        EXPECT_EQ(w.Box(i)->selectedText(), w.Box(i)->text());
    }
    EXPECT_TRUE(w.isVisible()) << "Enter in a box is not OK";
    QTest::keyClicks(w.Box(10), "9");  // the selection is typed over
    EXPECT_EQ(w.Box(10)->text(), "9");
}

// The file holds 17 bytes, 0x80..0x8F then 0x01. Load reads only the first 16, so box 0 shows 128
// and box 10 shows 138. The open dialog starts in OpenFolder, and no message is reported.
TEST_F(TestDataWindowTest, LoadShowsTheFilesBytesAndOkTakesAll16) {
    std::vector<std::uint8_t> content = Vec(Counting(0x80));
    content.push_back(0x01);  // only the first 16 bytes count
    WriteBytes(dir / "bench.ted", content);
    openPath = dir / "bench.ted";
    auto& w = Open(Counting());
    QTest::mouseClick(w.LoadButton(), Qt::LeftButton);
    EXPECT_EQ(dialogStarts, std::vector<fs::path>{dir.path()});
    EXPECT_TRUE(reporter.Shown.empty());
    EXPECT_EQ(w.Box(0)->text(), "128");
    EXPECT_EQ(w.Box(10)->text(), "138");

    // Typing 5 over box 3 after the load shows that OK takes the edited boxes together with the
    // loaded bytes.
    ClickInto(w.Box(3));
    QTest::keyClicks(w.Box(3), "5");
    QTest::mouseClick(w.OkButton(), Qt::LeftButton);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    link::TestDataBytes working = Counting();
    // TakeResult overwrites the caller's array. The expected value is the file's 16 bytes with [3]
    // = 5; the bytes beyond the boxes come from the file, since they have no box.
    w.TakeResult(working);
    link::TestDataBytes expected = Counting(0x80);
    expected[3] = 5;
    EXPECT_EQ(working, expected) << "bytes 11-15 come from the file as well";
}

// A 15-byte file must report TestDataFileTooShort, and a missing file TestDataFileUnreadable. In
// both cases the typed 99 in box 2, the untouched 16 in box 0 and the presenter's buffer all stay
// as they were.
TEST_F(TestDataWindowTest, AFailedLoadSaysWhyAndKeepsWhatWasTyped) {
    WriteBytes(dir / "short.ted", std::vector<std::uint8_t>(15, 0x77));
    const struct {
        fs::path File;
        int Message;
    } cases[] = {{dir / "short.ted", msg::TestDataFileTooShort},
                 {dir / "missing.ted", msg::TestDataFileUnreadable}};
    auto& w = Open(Counting());
    ClickInto(w.Box(2));
    QTest::keyClicks(w.Box(2), "99");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File.string());
        // The reporter is emptied for each case, so Ids() holds only the one message this Load
        // caused.
        reporter = {};
        openPath = c.File;
        QTest::mouseClick(w.LoadButton(), Qt::LeftButton);
        EXPECT_EQ(reporter.Ids(), std::vector<int>{c.Message});
        EXPECT_EQ(w.Box(2)->text(), "99");
        EXPECT_EQ(w.Box(0)->text(), "16");
        EXPECT_EQ(w.Presenter().Buffer(), Counting());
    }
    reporter = {};
    // A nullopt from the stub is a cancelled dialog. It reports nothing and changes no box.
    openPath.reset();  // the dialog cancelled
    QTest::mouseClick(w.LoadButton(), Qt::LeftButton);
    EXPECT_TRUE(reporter.Shown.empty());
    EXPECT_EQ(w.Box(2)->text(), "99");
}

// The target is 48 bytes of 0xEE. Save overwrites bytes 0..15 with the boxes' bytes (box 9 typed
// as 201) and leaves bytes 16..47 as 0xEE. Here want is built by copying the 16 expected bytes
// over a copy of the old content.
TEST_F(TestDataWindowTest, SaveWritesTheTypedBytesAndKeepsALongerFilesTail) {
    const std::vector<std::uint8_t> old(48, 0xEE);
    WriteBytes(dir / "long.ted", old);
    savePath = dir / "long.ted";
    auto& w = Open(Counting());
    ClickInto(w.Box(9));
    QTest::keyClicks(w.Box(9), "201");
    QTest::mouseClick(w.SaveButton(), Qt::LeftButton);
    // The save dialog starts at SaveStart, scratch/radio.ted, and not at the folder the open
    // dialog uses.
    EXPECT_EQ(dialogStarts, std::vector<fs::path>{dir / "radio.ted"});
    EXPECT_TRUE(reporter.Shown.empty());
    link::TestDataBytes expected = Counting();
    expected[9] = 201;
    std::vector<std::uint8_t> want = old;  // the first 16 bytes replaced, the rest kept
    std::copy(expected.begin(), expected.end(), want.begin());
    EXPECT_EQ(ReadBytes(dir / "long.ted"), want);

    // A failed write says so and leaves the file alone; the window stays open.
    fs::create_directory(dir / "folder.ted");
    // A directory named folder.ted cannot be opened as a file for writing. Save then reports
    // exactly TestDataFileNotWritten, the directory remains, and the dialog stays open.
    savePath = dir / "folder.ted";
    QTest::mouseClick(w.SaveButton(), Qt::LeftButton);
    EXPECT_EQ(reporter.Ids(), std::vector<int>{msg::TestDataFileNotWritten});
    EXPECT_TRUE(fs::is_directory(dir / "folder.ted"));
    EXPECT_TRUE(w.isVisible());
}

// Both buttons run the whole command on a document whose working and saved test data are both
// Counting(). The save dialog is asked for and cancelled inside the window, and OK or Cancel
// follows. Only OK may change WorkingTestData; SavedTestData never changes. The document counts as
// modified only when the two differ.
TEST_F(TestDataWindowTest, OkChangesTheDocumentsWorkingTestDataAndCancelNothing) {
    const struct {
        const char* Button;
        bool Accepted;
    } cases[] = {{"Cancel", false}, {"OK", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Button);
        model::Document doc;
        doc.TestMode = true;
        doc.WorkingTestData = doc.SavedTestData = Counting();
        doc.DocFileName = (dir / "radio.dat").string();
        doc.DocUntitled = false;
        fs::path saveStart;
        TestDataFileDialogs dialogs;
        dialogs.ChooseSavePath = [&](const fs::path& start) {
            saveStart = start;
            return std::nullopt;
        };
        // The timer callback returns false for any other modal widget and waits for the test data
        // window. Enter stands in for ClickInto here, because Settle would run the event loop
        // again inside exec().
        WhenModal typer([&](QWidget* modal) {
            auto* w = qobject_cast<TestDataWindow*>(modal);
            if (w == nullptr) {
                return false;
            }
            Enter(w->Box(6));
            QTest::keyClicks(w->Box(6), "250");
            QTest::mouseClick(w->SaveButton(), Qt::LeftButton);  // cancelled: nothing saved
            QTest::mouseClick(c.Accepted ? w->OkButton() : w->CancelButton(), Qt::LeftButton);
            return true;
        });
        // The command returns true only when the window was accepted. The save start it offers is
        // derived from DocFileName: radio.dat gives radio.ted in the same folder.
        EXPECT_EQ(RunTestDataCommand(doc, 1, {}, dialogs, &reporter, nullptr), c.Accepted);
        EXPECT_EQ(saveStart, dir / "radio.ted") << "Save offers the document's companion file";
        link::TestDataBytes expected = Counting();
        if (c.Accepted) {
            expected[6] = 250;
        }
        EXPECT_EQ(doc.WorkingTestData, expected);
        EXPECT_EQ(doc.SavedTestData, Counting());
        // Working [6] = 250 against saved Counting() is what makes IsDocumentModified true after
        // OK.
        EXPECT_EQ(model::IsDocumentModified(doc), c.Accepted);
    }
}

// For each language, the preferred size must fit kRoomInMainWindow. At minimum size, every label,
// box and button must be visible and lie wholly inside the window. Non-box controls must be at
// least as wide as their size hint, and boxes wider than the text "255".
TEST_F(TestDataWindowTest, EveryControlShowsWholeAtTheMainWindowsDefaultSizeInBothLanguages) {
    for (int language : {1, 2}) {
        SCOPED_TRACE(language);
        UseLanguage(language);
        auto& w = Open(Counting(), language);
        w.layout()->activate();
        const QSize hint = w.sizeHint();
        EXPECT_LE(hint.width(), kRoomInMainWindow.width());
        EXPECT_LE(hint.height(), kRoomInMainWindow.height());
        // The minimum size hint is the tightest layout, so controls that fit there fit at any
        // larger size.
        w.resize(w.minimumSizeHint());
        Settle();
        std::vector<QWidget*> controls;
        for (int i = 0; i < features::kTestDataBoxes; ++i) {
            controls.push_back(w.Label(i));
            controls.push_back(w.Box(i));
        }
        for (QWidget* button : {w.LoadButton(), w.SaveButton(), w.OkButton(), w.CancelButton()}) {
            controls.push_back(button);
            EXPECT_FALSE(static_cast<QPushButton*>(button)->text().isEmpty());
        }
        for (QWidget* control : controls) {
            SCOPED_TRACE(control->objectName().toStdString());
            EXPECT_TRUE(control->isVisible());
            EXPECT_TRUE(
                w.rect().contains(QRect(control->mapTo(&w, QPoint(0, 0)), control->size())));
            if (qobject_cast<QLineEdit*>(control) == nullptr) {
                EXPECT_GE(control->width(), control->sizeHint().width()) << "text cut off";
            } else {
                EXPECT_GT(control->width(),
                          control->fontMetrics().horizontalAdvance(QStringLiteral("255")));
            }
        }
        // Only language 2 checks literal captions; the language-1 captions are checked in the
        // first test.
        if (language == 2) {
            EXPECT_EQ(w.windowTitle(), QString::fromUtf8("测试数据"));
            EXPECT_EQ(w.LoadButton()->text(), QString::fromUtf8("加载(&L)"));
            EXPECT_EQ(w.SaveButton()->text(), QString::fromUtf8("保存(&S)"));
            EXPECT_EQ(w.OkButton()->text(), QString::fromUtf8("确定"));
        }
        // Each pass destroys its window before the next Open, so the next pass measures a fresh
        // layout.
        window.reset();
    }
}

// ---- through the main window in factory test mode

/// The laid-out installation (without the executables), with the factory marker file when asked,
/// copied so that what the program writes stays in the test's folder; the program's start-up
/// values for it, factory test mode decided by the marker file.
AppEnv InstallationEnv(const fs::path& dir, bool marker) {
    // The installation is copied under dir/root, so anything the program writes stays in the
    // scratch folder. The marker is an empty file in the versioned data folder. FactoryMode is
    // computed with IsFactoryMarkerPresent rather than set by hand, so the env agrees with what
    // the marker decides.
    const fs::path root = dir / "root";
    uitest::CopyInstallation(root);
    if (marker) {
        testfiles::WriteText(root / VELORAN_DATA_VERSION / link::kFactoryMarkerFileName, "");
    }
    AppEnv env;
    env.Folders = shell::SettingsFolders{root, root / VELORAN_DATA_VERSION, dir / "config"};
    env.State.Versions = model::LoadVersionTable(root);
    env.State.CurrentLanguage = env.State.PrevLanguage = 1;
    env.State.FactoryMode = link::IsFactoryMarkerPresent(env.Folders.Program);
    // The window geometry file also lives in the scratch folder, so tests do not share saved
    // window positions.
    env.GeometryFile = QString::fromStdString((dir / "window.ini").string());
    return env;
}

// Searches only the direct children of the first top-level item for the given UserRole key. It
// returns null when the tree is empty or no child carries the key, which the no-marker test relies
// on.
QTreeWidgetItem* TreeNode(MainWindow& window, const QString& key) {
    QTreeWidgetItem* root = window.Tree()->topLevelItem(0);
    for (int i = 0; root != nullptr && i < root->childCount(); ++i) {
        if (root->child(i)->data(0, Qt::UserRole).toString() == key) {
            return root->child(i);
        }
    }
    return nullptr;
}

// Full factory-mode path: create the document file, give it a companion .ted, reopen it, edit byte
// 3 through the menu, save with confirmation, then start a fresh controller and reopen. The edited
// byte comes back and is seen through the tree entry.
TEST_F(TestDataWindowTest, FactoryModeEditsSavesAndReopensTheCompanionFileThroughTheMainWindow) {
    AppEnv env = InstallationEnv(dir.path(), true);
    ASSERT_TRUE(env.State.FactoryMode);
    env.Reporter = &reporter;
    std::optional<fs::path> open;
    std::optional<fs::path> save;
    env.ChooseOpenPath = [&](const fs::path&) { return open; };
    env.ChooseSavePath = [&](const fs::path&) { return save; };
    auto app = std::make_unique<AppController>(env);
    app->LoadFirstDocument();
    MainWindow& frame = app->Window();
    frame.show();
    Settle();
    QAction* menuEntry = frame.Action(shell::Command::TestData);
    ASSERT_NE(menuEntry, nullptr);
    ASSERT_TRUE(menuEntry->isVisible());
    ASSERT_NE(TreeNode(frame, "N11"), nullptr);

    // A document saved once, then given a companion file of known bytes, is opened.
    const fs::path data = dir / "radio.dat";
    // Save As must create radio.dat first. Only after that is radio.ted written beside it, and
    // FileOpen then loads the test data from that companion.
    save = data;
    frame.RunCommand(shell::Command::FileSaveAs);
    ASSERT_TRUE(fs::exists(data));
    WriteBytes(dir / "radio.ted", Vec(Counting()));
    open = data;
    frame.RunCommand(shell::Command::FileOpen);
    ASSERT_EQ(app->Doc().WorkingTestData, Counting());

    // The menu entry opens the window; byte 3 becomes 77.
    QString shownBefore;
    // The box text read before typing must be "19", byte 0x13 of Counting(), showing the window
    // receives the loaded bytes.
    WhenModal edit([&](QWidget* modal) {
        auto* w = qobject_cast<TestDataWindow*>(modal);
        if (w == nullptr) {
            return false;
        }
        shownBefore = w->Box(3)->text();
        Enter(w->Box(3));
        QTest::keyClicks(w->Box(3), "77");
        QTest::mouseClick(w->OkButton(), Qt::LeftButton);
        return true;
    });
    // trigger runs the window modally. Done proves the callback found the window and pressed OK
    // before trigger returned.
    menuEntry->trigger();
    ASSERT_TRUE(edit.Done());
    EXPECT_EQ(shownBefore, "19");
    EXPECT_TRUE(model::IsDocumentModified(app->Doc())) << "the unsaved-changes check sees it";

    reporter = {};
    // One answer is queued for the confirmation FileSave asks. The test checks that this is the
    // only message, that the document is no longer modified, and that radio.ted now holds
    // Counting() with [3] = 77.
    reporter.Answers = {model::Answer::Ok};  // the save's confirmation
    frame.RunCommand(shell::Command::FileSave);
    EXPECT_EQ(reporter.Ids(), std::vector<int>{msg::ConfirmSave});
    EXPECT_FALSE(model::IsDocumentModified(app->Doc()));
    link::TestDataBytes expected = Counting();
    expected[3] = 77;
    EXPECT_EQ(ReadBytes(dir / "radio.ted"), Vec(expected));

    // The next run starts with zero test data; opening the file brings byte 3 back, shown by the
    // tree's entry.
    app.reset();
    // A new controller from the same env begins with all-zero test data. The 77 can only come from
    // reading radio.ted on FileOpen.
    app = std::make_unique<AppController>(env);
    app->LoadFirstDocument();
    app->Window().show();
    Settle();
    ASSERT_EQ(app->Doc().WorkingTestData, link::TestDataBytes{});
    open = data;
    app->Window().RunCommand(shell::Command::FileOpen);
    ASSERT_EQ(app->Doc().WorkingTestData, expected);
    QString shownAfter;
    WhenModal look([&](QWidget* modal) {
        auto* w = qobject_cast<TestDataWindow*>(modal);
        if (w == nullptr) {
            return false;
        }
        shownAfter = w->Box(3)->text();
        QTest::mouseClick(w->CancelButton(), Qt::LeftButton);
        return true;
    });
    MainWindow& again = app->Window();
    QTreeWidgetItem* node = TreeNode(again, "N11");
    ASSERT_NE(node, nullptr);
    // A click at the centre of node N11 must open the window. Cancel then leaves the reopened
    // document unmodified.
    QTest::mouseClick(again.Tree()->viewport(), Qt::LeftButton, {},
                      again.Tree()->visualItemRect(node).center());
    ASSERT_TRUE(look.Done());
    EXPECT_EQ(shownAfter, "77");
    EXPECT_FALSE(model::IsDocumentModified(app->Doc()));
    app.reset();
}

// Without the marker, FactoryMode is false: the action is hidden and the tree has no N11 node.
TEST_F(TestDataWindowTest, WithoutTheMarkerFileTheCommandIsHiddenAndOpensNothing) {
    AppEnv env = InstallationEnv(dir.path(), false);
    ASSERT_FALSE(env.State.FactoryMode);
    env.Reporter = &reporter;
    auto app = std::make_unique<AppController>(env);
    app->LoadFirstDocument();
    app->Window().show();
    Settle();
    EXPECT_FALSE(app->Window().Action(shell::Command::TestData)->isVisible());
    EXPECT_EQ(TreeNode(app->Window(), "N11"), nullptr);
    // The callback closes any modal that appears and marks itself done. A false Done() after
    // RunCommand therefore proves no window opened, and the test data stays all zero.
    WhenModal anyWindow([](QWidget* modal) {
        if (modal != nullptr) {
            modal->close();
        }
        return modal != nullptr;
    });
    app->Window().RunCommand(shell::Command::TestData);  // as a shortcut would
    Settle();
    EXPECT_FALSE(anyWindow.Done());
    EXPECT_EQ(app->Doc().WorkingTestData, link::TestDataBytes{});
}

}  // namespace
}  // namespace veloran::ui
