// The window program as a user drives it: document commands with their questions, the language
// switch, the model change, and full reads and writes against a simulated radio on a
// pseudo-terminal through the progress window.

#include "ui/app_controller.h"
#include "codec/message_ids.h"
#include "ui/app_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QTreeWidget>
#include <QtMath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "channels/channel_test_support.h"
#include "common/loose_references.h"
#include "common/test_files.h"
#include "link/memory_map.h"
#include "link/sim_radio.h"
#include "model/data_file.h"
#include "platform/qt_app.h"
#include "platform/sim_pty.h"
#include "shell/lang_text.h"
#include "shell/new_document.h"
#include "shell/startup.h"
#include "shell/undo_history.h"
#include "ui/backups_dialog.h"
#include "ui/batch_window.h"
#include "ui/channel_grid_window.h"
#include "ui/fit_test_support.h"
#include "ui/help_viewer.h"
#include "ui/language_dialog.h"
#include "ui/link_check_window.h"
#include "ui/message_box_reporter.h"
#include "ui/port_dialog.h"
#include "ui/progress_test_support.h"
#include "ui/progress_window.h"
#include "ui/qt_translations.h"
#include "ui/ui_app.h"
#include "ui/ui_text.h"

namespace veloran::ui {
namespace {

namespace fs = std::filesystem;
using model::Answer;
using shell::Command;
using veloran::testing::RunUntil;

using uitest::App;
using uitest::WhenModal;

// Builds a document for the given model and band, as a read or an open would bring it. The band
// text is parsed into the band fields first (the tests later compare FreLowLimit and FreHighLimit
// with it), and then NewDocument fills in the contents. Both steps report to a silent reporter, so
// nothing they say reaches the fixture's recording reporter.
model::Document DocumentFor(const std::string& modelName, const std::string& band) {
    model::Document doc;
    model::SilentReporter silent;
    doc.CurModel = modelName;
    doc.Band.FreBandText = band;
    codec::GetFreBand(doc.Band, silent);
    shell::NewDocument(doc, model::NewDocumentEnv{}, silent);
    return doc;
}

/// Picks the language in row (0 English, 1 Chinese) of Settings > Language and confirms.
void ChooseLanguage(AppController& app, int row) {
    // The callback declines any modal that is not the language dialog by returning false. It sets
    // the row before accepting, because accept() closes the dialog and the controller then reads
    // the choice. The ASSERT at the end can only abort this helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE or check HasFatalFailure.
    WhenModal chooser([row](QWidget* modal) {
        auto* dialog = qobject_cast<LanguageDialog*>(modal);
        if (dialog == nullptr) {
            return false;
        }
        dialog->List()->setCurrentIndex(row);
        dialog->accept();
        return true;
    });
    app.Window().RunCommand(Command::Language);
    ASSERT_TRUE(chooser.Done());
}

// Fixture that starts a real AppController on an installed layout in a scratch folder. The device
// list and both file dialogs are replaced by fields the test sets. Each test fills env before
// calling Start, because the controller is built from env at that point.
class AppControllerTest : public ::testing::Test {
  protected:
    // App() makes sure the application object exists before any widget is built. The dialog hooks
    // record where each dialog would start, then return openPath or savePath. An empty optional
    // counts as a cancelled dialog, as the FileOpen calls marked cancelled show.
    void SetUp() override {
        App();
        env = uitest::InstalledEnv(dir.path(), reporter);
        env.Passwords = &passwords;
        env.ListDevices = [this] { return devices; };
        env.ChooseOpenPath = [this](const fs::path& folder) {
            dialogStarts.push_back(folder);
            return openPath;
        };
        env.ChooseSavePath = [this](const fs::path& start) {
            dialogStarts.push_back(start);
            return savePath;
        };
    }
    // The controller and its window are destroyed first. Then the language file and Qt's
    // translations are put back to English, so a test that switched to Chinese does not leak into
    // the next one.
    void TearDown() override {
        app.reset();
        shell::SetLangFile({});
        UseQtTranslations(shell::kLanguageEnglish);
    }

    // The controller loads the untitled first document before the window is sized and shown. Tests
    // that need the first-start placement (FirstWindowTest) skip this and build the controller
    // themselves, since the fixed 900 x 600 resize would override that placement.
    AppController& Start() {
        app = std::make_unique<AppController>(env);
        app->LoadFirstDocument();
        app->Window().resize(900, 600);
        app->Window().show();
        return *app;
    }
    // Null while the channel grid is closed, for example between a File › New and the timer that
    // builds the new document.
    QMdiSubWindow* Grid() {
        return app->Window().FindChildWindow(QString::fromUtf8(shell::kScreenChannelGrid.data()));
    }
    /// Runs the event loop until the NewDocTimer has built the new document.
    bool WaitForNewDocument() {
        return RunUntil([this] { return Grid() != nullptr; }, 2000);
    }
    // Squelch level 7 serves as a marker. Later checks of SqlLevel against 7 tell whether a
    // command kept or replaced the edited data.
    void Modify() { app->Doc().Working.RadioSetting.OptFeature.SqlLevel = 7; }
    QString Title() { return app->Window().windowTitle(); }

    testfiles::ScratchDir dir;
    AppEnv env;
    // Records every message shown and answers questions from Answers in order; tests clear it with
    // reporter = {} between steps.
    model::RecordingReporter reporter;
    // Answers password prompts with a fixed text and counts how often it was asked (AskedCount).
    platform::FixedPasswordAsker passwords;
    std::optional<fs::path> openPath;
    std::optional<fs::path> savePath;
    std::vector<platform::SerialDevice> devices;  ///< the serial devices present
    std::vector<fs::path> dialogStarts;           ///< where each file dialog started
    std::unique_ptr<AppController> app;
};

using uitest::Click;

/// The text of a message as a message box shows it.
QString TextOf(const model::Message& message) {
    return MessageBoxReporter::MessageText(message);
}

TEST_F(AppControllerTest, StartsWithUntitledDocumentAndItsChannelGrid) {
    Start();
    EXPECT_NE(Grid(), nullptr);
    // An untitled document is named new.dat. The title carries model and band in brackets, and a
    // '*' before the closing bracket once it is modified (see the broken-file test).
    EXPECT_TRUE(Title().endsWith(":new.dat]")) << Title().toStdString();
    EXPECT_TRUE(Title().contains("[ZT515:400 - 470 MHz]"));
    EXPECT_FALSE(model::IsDocumentModified(app->Doc()));
    EXPECT_TRUE(reporter.Shown.empty());
}

TEST_F(AppControllerTest, TypingInANewDocumentReplacesTheFirstReceiveFrequency) {
    Start();
    app->Window().activateWindow();
    ASSERT_TRUE(RunUntil([this] { return app->Window().isActiveWindow(); }, 2000));
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    ASSERT_TRUE(Grid()->isAncestorOf(focus)) << focus->objectName().toStdString();
    // Each character goes to whatever holds the focus at that moment, since the grid may open an
    // editor on the first key. 435.1 MHz is stored as eight digits, "43510000": the MHz value
    // times 100000, zero-padded, which also gives 99.9 as "09990000" in the FM test.
    for (char c : std::string("435.1")) {
        QTest::keyClick(QApplication::focusWidget(), c);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    const model::ChInfo* ch = channels::testing::Ch(app->Doc().Working, 1);
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->RxFre.Text(), "43510000");
}

TEST_F(AppControllerTest, FileNewAsksBothQuestionsAndOnlyOkReplacesTheDocument) {
    Start();
    Modify();
    // Two Cancels: the test checks that both questions are asked and that neither Cancel replaces
    // the data (SqlLevel stays 7) or closes the grid.
    reporter.Answers = {Answer::Cancel, Answer::Cancel};
    app->Window().RunCommand(Command::FileNew);
    EXPECT_EQ(reporter.Ids(), (std::vector<int>{msg::SaveChanges, msg::ConfirmNew}));
    EXPECT_EQ(app->Doc().Working.RadioSetting.OptFeature.SqlLevel, 7);
    EXPECT_NE(Grid(), nullptr);

    reporter = {};
    // No declines saving the changes; Ok confirms the new document. The grid closes at once and is
    // rebuilt later by a timer, so the new state is checked only after WaitForNewDocument.
    reporter.Answers = {Answer::No, Answer::Ok};
    app->Window().RunCommand(Command::FileNew);
    EXPECT_EQ(reporter.Ids(), (std::vector<int>{msg::SaveChanges, msg::ConfirmNew}));
    EXPECT_EQ(Grid(), nullptr);  // closed until the new document is built
    ASSERT_TRUE(WaitForNewDocument());
    EXPECT_FALSE(model::IsDocumentModified(app->Doc()));
    EXPECT_NE(app->Doc().Working.RadioSetting.OptFeature.SqlLevel, 7);
    EXPECT_FALSE(app->Doc().InitLoadFlag);
}

TEST_F(AppControllerTest, SaveOfUntitledDocumentGoesToSaveAsThenAsksWithTheFileName) {
    Start();
    Modify();
    // With an untitled document, Save takes the Save As path: savePath is returned by the hook, so
    // the file is written without any question.
    savePath = dir / "club.dat";
    app->Window().RunCommand(Command::FileSave);
    EXPECT_TRUE(reporter.Shown.empty());
    ASSERT_TRUE(fs::exists(dir / "club.dat"));
    EXPECT_EQ(fs::file_size(dir / "club.dat"), model::RadioData::kSize);
    EXPECT_TRUE(Title().endsWith(":club.dat]")) << Title().toStdString();
    EXPECT_FALSE(model::IsDocumentModified(app->Doc()));

    app->Doc().Working.RadioSetting.OptFeature.SqlLevel = 3;
    // The second save goes to the now-named file and asks first. The message is a quoted file name
    // as a literal piece, followed by the ConfirmSave text; Ok lets it write, and reloading proves
    // SqlLevel 3 reached the disk.
    reporter.Answers = {Answer::Ok};
    app->Window().RunCommand(Command::FileSave);
    ASSERT_EQ(reporter.Shown.size(), 1u);
    EXPECT_EQ(reporter.Shown[0].Pieces[0].Literal, "\"club.dat\"");
    EXPECT_EQ(reporter.Shown[0].Pieces[1].Id, msg::ConfirmSave);
    model::Document reloaded;
    EXPECT_EQ(model::LoadDocument(reloaded, dir / "club.dat", model::VersionEnv{}, reporter),
              model::LoadResult::Loaded);
    EXPECT_EQ(reloaded.Working.RadioSetting.OptFeature.SqlLevel, 3);
}

TEST_F(AppControllerTest, OpenShowsTheFileModelBandAndNameAndReopensTheGrid) {
    auto other = DocumentFor("ZT515G", "136 - 174 MHz");
    other.DocFileName = (dir / "vhf.dat").string();
    ASSERT_TRUE(model::SaveDocument(other, reporter));
    Start();
    openPath = dir / "vhf.dat";
    app->Window().RunCommand(Command::FileOpen);
    EXPECT_EQ(app->Doc().CurModel, "ZT515G");
    EXPECT_EQ(app->Doc().Band.FreBandText, "136 - 174 MHz");
    EXPECT_TRUE(Title().contains("[ZT515G:136 - 174 MHz]")) << Title().toStdString();
    EXPECT_TRUE(Title().endsWith(":vhf.dat]"));
    EXPECT_NE(Grid(), nullptr);
}

TEST_F(AppControllerTest, OpenOfBrokenFileKeepsTheDocument) {
    // A few bytes that start like a data file but are far too short to be one.
    testfiles::WriteBytes(dir / "broken.dat", {'V', '2', '0', '0', 0, 1});
    Start();
    Modify();
    // No answers the save-changes question, so the open goes ahead and fails on the file. The
    // edited data, its modified mark and the grid all stay.
    reporter.Answers = {Answer::No};
    openPath = dir / "broken.dat";
    app->Window().RunCommand(Command::FileOpen);
    EXPECT_EQ(reporter.Ids(), (std::vector<int>{msg::SaveChanges, msg::FileError}));
    EXPECT_EQ(app->Doc().Working.RadioSetting.OptFeature.SqlLevel, 7);
    EXPECT_TRUE(Title().endsWith(":new.dat*]")) << "still modified";
    EXPECT_NE(Grid(), nullptr);
}

TEST_F(AppControllerTest, ExitAsksOnModifiedDocumentAndCancelKeepsTheWindow) {
    Start();
    Modify();
    reporter.Answers = {Answer::Cancel};
    // close() returns false when the exit question is cancelled, and the window stays visible.
    EXPECT_FALSE(app->Window().close());
    EXPECT_TRUE(app->Window().isVisible());
    EXPECT_EQ(reporter.Ids(), std::vector<int>{msg::SaveChanges});

    // On a real exit the session's sticky feature bits are written to Setting.ini as four raw
    // bytes.
    app->Session().Sticky = {0, 0, 0, 1};
    reporter.Answers = {Answer::No};
    EXPECT_TRUE(app->Window().close());
    EXPECT_EQ(testfiles::ReadBytes(env.Folders.Program / "Setting.ini"),
              (std::vector<std::uint8_t>{0, 0, 0, 1}));
}

TEST_F(AppControllerTest, LanguageDialogSwitchesTheWindowAndKeepsTheChoice) {
    Start();
    const QString english = Title();
    // The user picks Chinese in the language dialog and confirms.
    ASSERT_NO_FATAL_FAILURE(ChooseLanguage(*app, 1));
    EXPECT_NE(Title(), english);
    // The expected title is read from the installed chinese.ini, so the test follows that file's
    // text rather than a copy of it.
    EXPECT_TRUE(Title().startsWith(QString::fromStdString(shell::LangTextFromFile(
        env.Folders.Program / "language" / "chinese.ini", msg::ProgramTitle))));
    // Choosing Chinese stores language code 2 in mysetup.ini; elsewhere these tests use 1 with
    // english.ini.
    EXPECT_NE(testfiles::ReadText(env.Folders.Root / "language" / "mysetup.ini")
                  .find("CurrentLanguage=2"),
              std::string::npos);
    // The child windows were closed and the channel grid comes back in the new language.
    ASSERT_TRUE(WaitForNewDocument());
    EXPECT_TRUE(Grid()->windowTitle().startsWith(QString::fromStdString(shell::LangTextFromFile(
        env.Folders.Program / "language" / "chinese.ini", msg::GridTitle))));
}

/// The texts of the Save As dialog that File > Save As opens (the program's own file dialog, not
/// the desktop's): its labels and buttons.
QStringList SaveAsDialogTexts(AppController& app) {
    // Collects the texts of every label and push button of the Qt file dialog, then rejects it so
    // the Save As ends without writing. It sees the real dialog only when the caller has cleared
    // env.ChooseSavePath.
    QStringList texts;
    WhenModal look([&texts](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (dialog == nullptr) {
            return false;
        }
        for (auto* label : dialog->findChildren<QLabel*>()) {
            texts << label->text();
        }
        for (auto* button : dialog->findChildren<QPushButton*>()) {
            texts << button->text();
        }
        dialog->reject();
        return true;
    });
    app.Window().RunCommand(Command::FileSaveAs);
    EXPECT_TRUE(look.Done());
    return texts;
}

TEST_F(AppControllerTest, SaveAsDialogSpeaksTheLanguageInForce) {
    env.ChooseSavePath = nullptr;  // the real dialog
    // Qt's own Chinese catalogue gives the expected texts. The non-empty and not-equal checks keep
    // the test from passing when a lookup returns nothing or English.
    QTranslator chinese;
    ASSERT_TRUE(chinese.load("qtbase_zh_CN", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        << "Qt's translations (qt6-translations-l10n) are installed";
    const QString fileName = "File &name:";
    const QString save = "Save";
    const QString chineseFileName = chinese.translate("QFileDialog", fileName.toUtf8());
    // The Save button's text belongs to the QPlatformTheme context, while the label belongs to
    // QFileDialog.
    const QString chineseSave = chinese.translate("QPlatformTheme", save.toUtf8());
    ASSERT_FALSE(chineseFileName.isEmpty());
    ASSERT_NE(chineseFileName, fileName);

    // Chinese from the start.
    env.State.CurrentLanguage = env.State.PrevLanguage = shell::kLanguageChinese;
    Start();
    QStringList texts = SaveAsDialogTexts(*app);
    EXPECT_TRUE(texts.contains(chineseFileName)) << texts.join("|").toStdString();
    EXPECT_TRUE(texts.contains(chineseSave)) << texts.join("|").toStdString();
    EXPECT_FALSE(texts.contains(fileName)) << texts.join("|").toStdString();

    // English chosen while the program runs.
    ChooseLanguage(*app, 0);
    texts = SaveAsDialogTexts(*app);
    EXPECT_TRUE(texts.contains(fileName)) << texts.join("|").toStdString();
    EXPECT_TRUE(texts.contains(save)) << texts.join("|").toStdString();
    EXPECT_FALSE(texts.contains(chineseFileName)) << texts.join("|").toStdString();

    // And Chinese again.
    ChooseLanguage(*app, 1);
    texts = SaveAsDialogTexts(*app);
    EXPECT_TRUE(texts.contains(chineseFileName)) << texts.join("|").toStdString();
}

TEST_F(AppControllerTest, LanguageSwitchReTextsWhatTheStatusBarSaysOfThePort) {
    // Reads a message's text from the installed chinese.ini by its id.
    const auto chinese = [this](int id) {
        return QString::fromStdString(
            shell::LangTextFromFile(env.Folders.Program / "language" / "chinese.ini", id));
    };
    struct Case {
        const char* Name;
        std::function<void()> SetUp;
        int What;  ///< the message the panel ends with, in parentheses
    };
    const Case cases[] = {
        {"the simulated radio of this run",
         [this] {
             auto simulated = std::make_shared<platform::SimulatedRadio>();
             ASSERT_TRUE(simulated->Start());
             env.SimulatedRadio = simulated;
         },
         msg::SimulatedRadio},
        {"the chosen adapter unplugged",
         [this] {
             env.SimulatedRadio.reset();
             env.Port.clear();
             env.State.ComDevice = "/dev/ttyUSB7";
         },
         msg::DeviceNotConnected},
    };
    // Each case starts a fresh controller in English, checks the port panel, switches to Chinese
    // and checks again. At the end of a case app is reset, so the next Start builds its own window
    // from the changed env.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        env.State.CurrentLanguage = env.State.PrevLanguage = 1;
        shell::SetLangFile(env.Folders.Program / "language" / "english.ini");
        c.SetUp();
        ASSERT_FALSE(HasFatalFailure());
        Start();
        ASSERT_TRUE(app->Window().StatusPanel(3)->text().endsWith("(" + Text(c.What) + ")"))
            << app->Window().StatusPanel(3)->text().toStdString();
        ASSERT_NO_FATAL_FAILURE(ChooseLanguage(*app, 1));
        const QString panel = app->Window().StatusPanel(3)->text();
        // The panel's prefix is the Chinese MainPortCom text with "COM" removed; the rest of the
        // panel is the device.
        EXPECT_TRUE(panel.startsWith(chinese(msg::MainPortCom).remove("COM")))
            << panel.toStdString();
        EXPECT_TRUE(panel.endsWith("(" + chinese(c.What) + ")")) << panel.toStdString();
        app.reset();
    }
}

TEST_F(AppControllerTest, PortDialogListsTheSimulatedRadioInUseAndSelectsIt) {
    auto simulated = std::make_shared<platform::SimulatedRadio>();
    ASSERT_TRUE(simulated->Start());
    env.SimulatedRadio = simulated;
    // One serial device listed, so the simulated radio comes second in the dialog (choice 2).
    devices = {{"/dev/ttyS0", "", ""}};
    Start();
    const QString path = simulated->DevicePath();
    // The setup file's text before the dialog, to prove a simulated-radio choice writes nothing to
    // it.
    const std::string setupBefore =
        testfiles::ReadText(env.Folders.Root / "language" / "mysetup.ini");
    // Opened and confirmed at once: the simulated radio, second in the list, is selected and
    // stays in use; nothing is stored for later runs.
    int selected = 0;
    // The lambda copies these values out of the dialog while it is still open; it is gone once the
    // command returns.
    QString label;
    QString line;
    WhenModal confirm([&](QWidget* modal) {
        auto* dialog = qobject_cast<PortDialog*>(modal);
        if (dialog == nullptr) {
            return false;
        }
        selected = dialog->SelectedChoice();
        label = dialog->DeviceLabel(2)->text();
        line = dialog->DeviceLine()->text();
        dialog->accept();
        return true;
    });
    app->Window().RunCommand(Command::Comm);
    ASSERT_TRUE(confirm.Done());
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(label, path + " (simulated radio)");
    EXPECT_EQ(line, label);
    EXPECT_EQ(app->Port(), path);
    EXPECT_EQ(testfiles::ReadText(env.Folders.Root / "language" / "mysetup.ini"), setupBefore);

    // COM1 chosen: the serial port is used from now on, and kept.
    WhenModal chooseCom1([](QWidget* modal) {
        auto* dialog = qobject_cast<PortDialog*>(modal);
        if (dialog == nullptr) {
            return false;
        }
        // Click goes through the real button, so the dialog's own handling of the choice runs
        // before accept.
        Click(dialog->Choice(1));
        dialog->accept();
        return true;
    });
    app->Window().RunCommand(Command::Comm);
    ASSERT_TRUE(chooseCom1.Done());
    EXPECT_NE(app->Port(), path);
    // The serial choice keeps its number in the state and the device path in mysetup.ini as
    // comDevice.
    EXPECT_EQ(app->State().PortNo, 1);
    EXPECT_NE(testfiles::ReadText(env.Folders.Root / "language" / "mysetup.ini")
                  .find("comDevice=/dev/ttyS0"),
              std::string::npos);
}

TEST_F(AppControllerTest, ModelChangeAsksAndStartsANewDocumentForTheNewBand) {
    // Stands in for the model dialog: it always returns the ZT515 on 136 - 174 MHz.
    env.ChooseModel = [] {
        return std::make_optional(
            std::make_pair(std::string("ZT515"), std::string("136 - 174 MHz")));
    };
    Start();
    // Cancel to ModelChangeQuestion leaves the document on its first band.
    reporter.Answers = {Answer::Cancel};
    app->Window().RunCommand(Command::ModelInfo);
    EXPECT_EQ(reporter.Ids(), std::vector<int>{msg::ModelChangeQuestion});
    EXPECT_EQ(app->Doc().Band.FreBandText, "400 - 470 MHz");

    reporter = {};
    reporter.Answers = {Answer::Ok};
    app->Window().RunCommand(Command::ModelInfo);
    // The new document is built by a timer, so the wait lasts until both the grid and the new band
    // in the title are there.
    ASSERT_TRUE(
        RunUntil([this] { return Grid() != nullptr && Title().contains("136 - 174"); }, 2000));
    // For this model the 136 - 174 MHz band has code 8; the blank-radio test reads the same
    // pairing from the radio.
    EXPECT_EQ(app->Doc().Working.ModelInfo.ModelBand, 8);
    EXPECT_DOUBLE_EQ(app->Doc().Band.FreLowLimit, 136.0);
    EXPECT_DOUBLE_EQ(app->Doc().Band.FreHighLimit, 174.0);
}

TEST_F(AppControllerTest, FileGivenAtStartIsTheFirstDocument) {
    auto other = DocumentFor("ZT515G", "136 - 174 MHz");
    other.DocFileName = (dir / "start.dat").string();
    ASSERT_TRUE(model::SaveDocument(other, reporter));
    // No Start here: the file is given to LoadFirstDocument directly, and the title and grid exist
    // without the window being shown.
    app = std::make_unique<AppController>(env);
    app->LoadFirstDocument(dir / "start.dat");
    EXPECT_EQ(app->Doc().CurModel, "ZT515G");
    EXPECT_TRUE(Title().endsWith(":start.dat]"));
    EXPECT_NE(Grid(), nullptr);
    EXPECT_TRUE(reporter.Shown.empty());
}

TEST_F(AppControllerTest, PortChoiceIsStoredAndShown) {
    // Stands in for the port dialog and returns port number 3.
    env.ChoosePort = [] { return std::make_optional(3); };
    Start();
    app->Window().RunCommand(Command::Comm);
    EXPECT_EQ(app->Port(), "COM3");
    EXPECT_NE(testfiles::ReadText(env.Folders.Root / "language" / "mysetup.ini").find("comPort=3"),
              std::string::npos);
    // The status bar's port panel ends with the chosen number.
    EXPECT_TRUE(app->Window().StatusPanel(3)->text().endsWith("3"));
}

TEST_F(AppControllerTest, FileDialogsStartInTheFolderLastUsedInThisAndLaterRuns) {
    // The home folder is where the first dialog of a fresh installation starts.
    const fs::path home = QDir::homePath().toStdString();
    const fs::path first = dir / "first";
    const fs::path second = dir / "second";
    fs::create_directories(first);
    fs::create_directories(second);
    auto other = DocumentFor("ZT515G", "136 - 174 MHz");
    other.DocFileName = (second / "other.dat").string();
    ASSERT_TRUE(model::SaveDocument(other, reporter));

    Start();
    // The four dialogs start at home, at home/new.dat (Save As offers the untitled name), then at
    // first twice. The open from second succeeds, so second becomes the folder to remember.
    app->Window().RunCommand(Command::FileOpen);  // cancelled
    savePath = first / "mine.dat";
    app->Window().RunCommand(Command::FileSaveAs);
    app->Window().RunCommand(Command::FileOpen);  // cancelled
    openPath = second / "other.dat";
    app->Window().RunCommand(Command::FileOpen);
    EXPECT_EQ(app->Doc().CurModel, "ZT515G");
    EXPECT_EQ(dialogStarts, (std::vector<fs::path>{home, home / "new.dat", first, first}));

    // The next run starts where this one left off.
    app.reset();
    dialogStarts.clear();
    openPath.reset();
    Start();
    app->Window().RunCommand(Command::FileOpen);
    savePath.reset();
    app->Window().RunCommand(Command::FileSaveAs);
    EXPECT_EQ(dialogStarts, (std::vector<fs::path>{second, second / "new.dat"}));

    // A folder that is gone gives way to the home folder.
    app.reset();
    dialogStarts.clear();
    // With second deleted, the open dialog falls back to home without any message to the user.
    fs::remove_all(second);
    Start();
    app->Window().RunCommand(Command::FileOpen);
    EXPECT_EQ(dialogStarts, (std::vector<fs::path>{home}));
    EXPECT_TRUE(reporter.Shown.empty());
}

// ---- The first window: the whole channel grid within the screen ---------------------------

/// Whether every column of the grid is in view and the table shows at least twenty rows.
::testing::AssertionResult ShowsTheWholeGrid(QMdiSubWindow* sub) {
    // Fails when the child is missing or holds something other than a channel grid.
    auto* grid = sub != nullptr ? qobject_cast<ChannelGridWindow*>(sub->widget()) : nullptr;
    if (grid == nullptr) {
        return ::testing::AssertionFailure() << "no channel grid";
    }
    QTableView* table = grid->Table();
    // Only the last column is measured: if it ends within the viewport, every column before it
    // does too.
    const int last = table->model()->columnCount() - 1;
    const int right = table->columnViewportPosition(last) + table->columnWidth(last);
    if (right > table->viewport()->width()) {
        return ::testing::AssertionFailure()
               << "last column ends at " << right << " of " << table->viewport()->width();
    }
    // Whole rows in view by integer division; for example a 500-pixel viewport with 25-pixel rows
    // gives 20 and passes, while 24-pixel rows over 470 pixels give 19 and fail.
    const int rows = table->viewport()->height() / table->verticalHeader()->defaultSectionSize();
    if (rows < 20) {
        return ::testing::AssertionFailure() << "only " << rows << " rows in view";
    }
    return ::testing::AssertionSuccess();
}

/// Whether the child window takes exactly the inside of the document area.
::testing::AssertionResult FillsTheArea(MainWindow& window, QMdiSubWindow* sub) {
    // The comparison is exact, in the area viewport's own coordinates, so a child one pixel off
    // fails with both sizes in the message.
    const QRect area = window.DocumentArea()->viewport()->rect();
    if (sub == nullptr || sub->geometry() != area) {
        return ::testing::AssertionFailure() << "child at " << (sub ? sub->geometry().width() : 0)
                                             << "x" << (sub ? sub->geometry().height() : 0)
                                             << ", area " << area.width() << "x" << area.height();
    }
    return ::testing::AssertionSuccess();
}

/// The program's first start on a screen of a given size, with no window place saved.
class FirstWindowTest : public AppControllerTest {
  protected:
    /// Starts in the language on the screen and waits until the grid fills the document area.
    ::testing::AssertionResult FirstOpen(int language, const QRect& screen) {
        env.State.CurrentLanguage = env.State.PrevLanguage = language;
        env.ScreenArea = screen;
        app = std::make_unique<AppController>(env);
        app->LoadFirstDocument();
        app->Window().show();
        // The wait's result is ignored; the final check is returned instead, so a failure carries
        // the sizes in its message.
        RunUntil([&] { return FillsTheArea(app->Window(), Grid()); }, 2000);
        return FillsTheArea(app->Window(), Grid());
    }
};

TEST_F(FirstWindowTest, FirstOpenWithoutSavedGeometryShowsTheWholeGridWithinTheScreen) {
    // Language 1 is English and 2 is Chinese, as the setup file's CurrentLanguage values show.
    for (int language : {1, 2}) {
        SCOPED_TRACE(language);
        const QRect screen(0, 0, 1600, 1000);
        ASSERT_TRUE(FirstOpen(language, screen));
        MainWindow& window = app->Window();
        EXPECT_TRUE(screen.contains(window.geometry()));
        EXPECT_TRUE(ShowsTheWholeGrid(Grid()));
        EXPECT_FALSE(window.DocumentArea()->horizontalScrollBar()->isVisible());

        // The grid follows the window's size, its frame buttons staying in view.
        window.resize(760, 520);
        EXPECT_TRUE(RunUntil([&] { return FillsTheArea(window, Grid()); }, 2000))
            << FillsTheArea(window, Grid());
        window.resize(1300, 900);
        EXPECT_TRUE(RunUntil([&] { return FillsTheArea(window, Grid()); }, 2000))
            << FillsTheArea(window, Grid());
        // Cascading keeps it filling the area.
        window.RunCommand(Command::WindowCascade);
        EXPECT_TRUE(FillsTheArea(window, Grid()));
        // Each pass ends by destroying the controller and deleting the geometry file, so the next
        // language again starts with no window place saved.
        window.SetExitGuard({});
        app.reset();
        QFile::remove(env.GeometryFile);
    }
    // Leaves the English language file set for the tests that follow.
    shell::SetLangFile(env.Folders.Program / "language" / shell::LanguageFileName(1));
}

/// Whether the grid shows every column whole, without a horizontal scroll bar, and every caption
/// whole: each column as wide, and the header as high, as the header needs for its caption.
::testing::AssertionResult ShowsEveryColumnAndCaptionWhole(MainWindow& window, QMdiSubWindow* sub) {
    auto* grid = sub != nullptr ? qobject_cast<ChannelGridWindow*>(sub->widget()) : nullptr;
    if (grid == nullptr) {
        return ::testing::AssertionFailure() << "no channel grid";
    }
    QTableView* table = grid->Table();
    // A scroll bar on either the table or the document area means part of the grid is hidden.
    if (table->horizontalScrollBar()->isVisible() ||
        window.DocumentArea()->horizontalScrollBar()->isVisible()) {
        return ::testing::AssertionFailure() << "a horizontal scroll bar shows";
    }
    QHeaderView* header = table->horizontalHeader();
    // The header must be at least as high as its own size hint, or a caption of two lines would be
    // cut.
    if (header->height() < header->sizeHint().height()) {
        return ::testing::AssertionFailure()
               << "header " << header->height() << " high of " << header->sizeHint().height();
    }
    for (int col = 0; col < table->model()->columnCount(); ++col) {
        const QString caption = table->model()->headerData(col, Qt::Horizontal).toString();
        const int left = table->columnViewportPosition(col);
        const int right = left + table->columnWidth(col);
        if (left < 0 || right > table->viewport()->width()) {
            return ::testing::AssertionFailure() << caption.toStdString() << " ends at " << right
                                                 << " of " << table->viewport()->width();
        }
        // Each section must be as wide as its caption asks for; a narrower one would elide or clip
        // the text.
        if (header->sectionSizeHint(col) > header->sectionSize(col)) {
            return ::testing::AssertionFailure()
                   << caption.toStdString() << " needs " << header->sectionSizeHint(col) << " of "
                   << header->sectionSize(col);
        }
        // More than one line break means three or more lines, which the header's height is not
        // allowed to need.
        if (caption.count('\n') > 1) {
            return ::testing::AssertionFailure() << caption.toStdString() << " on three lines";
        }
    }
    return ::testing::AssertionSuccess();
}

TEST_F(FirstWindowTest, OnA1366By768ScreenTheWholeGridFitsInEitherLanguage) {
    QSize englishSize;
    for (int language : {1, 2}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(FirstOpen(language, QRect(0, 0, 1366, 768)));
        MainWindow& window = app->Window();
        QApplication::processEvents();
        EXPECT_TRUE(ShowsEveryColumnAndCaptionWhole(window, Grid()));
        if (language == 1) {
            englishSize = window.size();
        } else {
            // The Chinese grid fits the window the English one was first shown in.
            window.resize(englishSize);
            ASSERT_TRUE(RunUntil([&] { return FillsTheArea(window, Grid()); }, 2000))
                << FillsTheArea(window, Grid());
            QApplication::processEvents();
            EXPECT_TRUE(ShowsEveryColumnAndCaptionWhole(window, Grid()));
        }
        window.SetExitGuard({});
        app.reset();
        QFile::remove(env.GeometryFile);
    }
    shell::SetLangFile(env.Folders.Program / "language" / shell::LanguageFileName(1));
}

TEST_F(FirstWindowTest, OnA1920By1080ScreenAtTheScaleInForceTheWindowFitsWhole) {
    // Runs at QT_SCALE_FACTOR=1.5 as well (ui_screens_at_scale_1_5), where such a screen holds
    // 1280 x 720 device-independent pixels.
    const qreal scale = QGuiApplication::primaryScreen()->devicePixelRatio();
    const QRect screen(0, 0, qFloor(1920 / scale), qFloor(1080 / scale));
    for (int language : {1, 2}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(FirstOpen(language, screen));
        MainWindow& window = app->Window();
        QApplication::processEvents();
        EXPECT_TRUE(screen.contains(window.geometry()));
        // The window's minimum size must also fit, so the layout can never be forced beyond the
        // screen.
        EXPECT_LE(window.minimumSizeHint().width(), screen.width());
        EXPECT_LE(window.minimumSizeHint().height(), screen.height());
        uitest::ExpectNothingClipped(window);
        window.SetExitGuard({});
        app.reset();
        QFile::remove(env.GeometryFile);
    }
    shell::SetLangFile(env.Folders.Program / "language" / shell::LanguageFileName(1));
}

TEST_F(AppControllerTest, SavedGeometryWinsOverTheFirstPlace) {
    {
        // Written in a block so QSettings flushes and closes the file before the controller reads
        // it. Each stored value is fifteen times the pixel value expected below: 1500, 1200, 10500
        // and 7500 give 100, 80, 700 and 500.
        QSettings stored(env.GeometryFile, QSettings::IniFormat);
        stored.setValue("Settings/MainLeft", "1500");
        stored.setValue("Settings/MainTop", "1200");
        stored.setValue("Settings/MainWidth", "10500");
        stored.setValue("Settings/MainHeight", "7500");
    }
    env.ScreenArea = QRect(0, 0, 1600, 1000);
    app = std::make_unique<AppController>(env);
    app->LoadFirstDocument();
    app->Window().show();
    EXPECT_EQ(app->Window().geometry(), QRect(100, 80, 700, 500));
    // The grid does not fit whole, but fills the area, so its frame stays in view.
    EXPECT_TRUE(RunUntil([&] { return FillsTheArea(app->Window(), Grid()); }, 2000))
        << FillsTheArea(app->Window(), Grid());
}

TEST_F(AppControllerTest, FmAndDtmfScreensOpenOnceFromTheirMenuItemsAndTreeNodes) {
    // With this bit stored from an earlier radio, the DTMF menu item is visible from the start.
    env.State.StickyFeatureBits = {0, 0, 0, 1};  // a radio with DTMF was connected before
    Start();
    MainWindow& window = app->Window();
    const struct {
        shell::Command Command;
        const char* Node;
        const char* Screen;
        const char* HelpPage;
    } cases[] = {{Command::RadioFre, "N3", "FrmRadio", "3300.html"},
                 {Command::Dtmf, "N4", "FrmDTMF", "3400.html"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Screen);
        // The action is triggered as a menu click would be, and the screen it opens becomes the
        // current child.
        ASSERT_TRUE(window.Action(c.Command)->isVisible());
        window.Action(c.Command)->trigger();
        QMdiSubWindow* sub = window.FindChildWindow(c.Screen);
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(window.DocumentArea()->currentSubWindow(), sub);
        const auto open = window.DocumentArea()->subWindowList().size();
        // Another screen comes to the front; the tree node brings this one back, not a second.
        window.RunCommand(Command::ChannelInfo);
        EXPECT_NE(window.DocumentArea()->currentSubWindow(), sub);
        QTreeWidgetItem* node = nullptr;
        // The node is found by the key stored in its UserRole data, not by its text, which depends
        // on the language.
        QTreeWidgetItem* root = window.Tree()->topLevelItem(0);
        for (int i = 0; i < root->childCount(); ++i) {
            if (root->child(i)->data(0, Qt::UserRole).toString() == c.Node) {
                node = root->child(i);
            }
        }
        ASSERT_NE(node, nullptr);
        const QPoint at = window.Tree()->visualItemRect(node).center();
        // A mouse click on the node's visible rectangle, so the tree's own click handling decides
        // what opens.
        QTest::mouseClick(window.Tree()->viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(window.DocumentArea()->subWindowList().size(), open);
        EXPECT_EQ(window.DocumentArea()->currentSubWindow(), sub);
        EXPECT_EQ(window.FindChildWindow(c.Screen), sub);
        // F1 opens the screen's help topic.
        window.ShowHelpForActiveScreen();
        ASSERT_NE(window.Help(), nullptr);
        EXPECT_EQ(window.Help()->CurrentPage().fileName(), c.HelpPage);
    }
}

TEST_F(AppControllerTest, ExitStoresTheFmFrequencyBeingTypedBeforeAskingToSave) {
    Start();
    MainWindow& window = app->Window();
    window.RunCommand(Command::RadioFre);
    QMdiSubWindow* sub = window.FindChildWindow("FrmRadio");
    ASSERT_NE(sub, nullptr);
    auto* table = sub->widget()->findChild<QTableView*>("GridFmMemories");
    ASSERT_NE(table, nullptr);
    // Row 19, column 1 of the FM memory table; the click opens the text editor over that cell.
    const QModelIndex cell = table->model()->index(19, 1);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
    auto* editor = sub->widget()->findChild<QLineEdit*>("TextFmEditor");
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isVisible());
    QTest::keyClicks(editor, "99.9");
    // Typed text stays in the editor only; the document is not modified until the edit is
    // committed.
    ASSERT_FALSE(model::IsDocumentModified(app->Doc())) << "nothing stored while typing";
    reporter.Answers = {Answer::Cancel};
    EXPECT_FALSE(window.close());
    // Closing commits the editor before the question, so the question is asked even though nothing
    // was stored while typing. After Cancel the window stays, and the memory holds 99.9 MHz as
    // "09990000".
    EXPECT_EQ(reporter.Ids(), std::vector<int>{9006});
    EXPECT_EQ(app->Doc().Working.RadioFreList[19].RadioFreMark, 0);
    EXPECT_EQ(app->Doc().Working.RadioFreList[19].RadioFre.Text(), "09990000");
}

/// A simulated radio on a pseudo-terminal that the program uses as its port.
class AppWithRadioTest : public AppControllerTest {
  protected:
    void SetUp() override {
        AppControllerTest::SetUp();
        radio.TurnaroundMs = 0;
        pty = std::make_unique<platform::SimPty>(platform::SimRadioPeer(radio, false));
        ASSERT_TRUE(pty->Open()) << pty->ErrorText().toStdString();
        env.Port = pty->SlavePath();
    }
    // The base TearDown destroys the controller first, so the pseudo-terminal that is its port
    // outlives it.
    void TearDown() override {
        AppControllerTest::TearDown();
        pty.reset();
    }
    /// Runs a radio command and waits until it has ended; records the progress bar's values.
    bool RunRadioCommand(Command command) {
        // Set by TransferDone. It stays empty when the command ends without a transfer, for
        // example after a cancelled confirmation or a port that cannot be opened; then the wait
        // runs out and false is returned.
        std::optional<bool> done;
        QObject::connect(app.get(), &AppController::TransferDone,
                         [&](bool success) { done = success; });
        // The bar's values from its own signal, so that none is missed between two looks.
        QPointer<QProgressBar> watched;
        QTimer watch;
        // Every 5 ms the active modal is checked. A progress window whose bar differs from the one
        // watched gets its device line copied and its valueChanged connected, so each step of that
        // bar lands in barValues.
        QObject::connect(&watch, &QTimer::timeout, [this, &watched] {
            auto* window = qobject_cast<ProgressWindow*>(QApplication::activeModalWidget());
            if (window != nullptr && watched != window->Bar()) {
                watched = window->Bar();
                progressDevice = window->DeviceLine()->text();
                QObject::connect(watched, &QProgressBar::valueChanged,
                                 [this](int value) { barValues.push_back(value); });
            }
        });
        watch.start(5);
        app->Window().RunCommand(command);
        // The wait allows up to five seconds, enough for a full transfer with a zero turnaround.
        RunUntil([&] { return done.has_value(); }, 5000);
        return done.value_or(false);
    }

    link::SimRadio radio;
    std::unique_ptr<platform::SimPty> pty;
    std::vector<int> barValues;
    QString progressDevice;  ///< the device line of the last progress window
};

TEST_F(AppWithRadioTest, FullReadThroughTheProgressWindowReplacesTheDocument) {
    auto held = DocumentFor("ZT515", "400 - 470 MHz");
    held.Working.RadioSetting.OptFeature.SqlLevel = 2;
    // The radio's memory is the held document encoded, with the feature byte added at the place
    // where the radio keeps it.
    link::EncodeImage(held, radio.Mem);
    radio.Mem[0x12FC] = radio.Identity.FeatureByte;
    Start();
    // Saving first gives a named, unmodified document, so the undo of the read can be compared
    // with a known saved state.
    savePath = dir / "before.dat";
    app->Window().RunCommand(Command::FileSave);
    reporter.Answers = {Answer::Ok};
    ASSERT_TRUE(RunRadioCommand(Command::ReadFromRadio));
    EXPECT_EQ(reporter.Ids(), (std::vector<int>{msg::ConfirmRead, msg::ReadComplete}));
    EXPECT_EQ(app->Doc().Working.RadioSetting.OptFeature.SqlLevel, 2);
    // The document read is untitled and counts as modified.
    EXPECT_TRUE(app->Doc().DocUntitled);
    EXPECT_TRUE(Title().endsWith(":new.dat*]")) << "untitled and modified";
    EXPECT_TRUE(model::IsDocumentModified(app->Doc()));
    EXPECT_NE(Grid(), nullptr);
    // The read is one step of the undo history: undone, the data before it come back.
    const QString undoText = app->Window().Action(Command::EditUndo)->text();
    EXPECT_TRUE(undoText.endsWith(
        QString::fromStdString(shell::ActionName(StdText(msg::MenuReadFromRadio)))))
        << undoText.toStdString();
    // The saved image before undo; undoing the read must bring the working data back to exactly
    // it.
    const auto before = model::ToFileImage(app->Doc().Saved);
    app->Window().RunCommand(Command::EditUndo);
    EXPECT_EQ(model::ToFileImage(app->Doc().Working), before);
    EXPECT_FALSE(model::IsDocumentModified(app->Doc()));
    app->Window().RunCommand(Command::EditRedo);
    EXPECT_EQ(app->Doc().Working.RadioSetting.OptFeature.SqlLevel, 2);
    ASSERT_FALSE(barValues.empty());
    // The last value the bar reached must be past half, so the bar moved during the read.
    EXPECT_GT(barValues.back(), 50);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(AppWithRadioTest, ReadTakesTheRadioAsItIsAndAWriteGivesItBackUnchanged) {
    // References the feature screens would move stay as the radio holds them: the read is the
    // decode alone, and the grid that opens after it changes nothing either.
    radio.Mem = testimages::LooseReferencesImage();
    // The memory held before the read, kept for the byte comparison after the write.
    const link::MemImage held = radio.Mem;
    Start();
    // Expected result: the document as it stands decoded with the raw image and nothing more.
    model::Document expected = app->Doc();
    link::StickyFeatureBits sticky{};
    model::SilentReporter silent;
    link::DecodeImage(held, expected, sticky, silent);
    reporter.Answers = {Answer::Ok};
    ASSERT_TRUE(RunRadioCommand(Command::ReadFromRadio));
    ASSERT_NE(Grid(), nullptr);
    EXPECT_EQ(model::ToFileImage(app->Doc().Working), model::ToFileImage(expected.Working));
    EXPECT_EQ(app->Doc().Working.RadioSetting.OptFeature.RadioCurCh, 1);

    reporter.Answers = {Answer::Ok};
    ASSERT_TRUE(RunRadioCommand(Command::WriteToRadio));
    // Only the bytes up to kZeroAreaEnd are compared: those must come back exactly as the radio
    // held them.
    EXPECT_TRUE(std::equal(held.begin(), held.begin() + link::kZeroAreaEnd, radio.Mem.begin()));
}

TEST_F(AppWithRadioTest, EveryCommandThatReplacesTheDocumentGivesTheFocusToTheGridsCell) {
    std::optional<fs::path> backup;
    env.ChooseBackup = [&backup](const fs::path&) { return backup; };
    Start();
    app->Window().activateWindow();
    ASSERT_TRUE(RunUntil([this] { return app->Window().isActiveWindow(); }, 2000));
    savePath = dir / "saved.dat";
    app->Window().RunCommand(Command::FileSave);
    ASSERT_TRUE(fs::exists(*savePath));
    // The widget of the grid's current cell: its open editor, or the table.
    const auto cellHasFocus = [this] {
        // Holds only when the grid is the active child and the focus is on the widget of its
        // current cell: the text editor, the list editor or the table, as the presenter reports.
        auto* grid =
            Grid() != nullptr ? qobject_cast<ChannelGridWindow*>(Grid()->widget()) : nullptr;
        if (grid == nullptr || app->Window().DocumentArea()->activeSubWindow() != Grid()) {
            return false;
        }
        QWidget* cell = grid->Table();
        if (grid->Presenter().Editor() == channels::EditorKind::Text) {
            cell = grid->TextEditor();
        } else if (grid->Presenter().Editor() == channels::EditorKind::List) {
            cell = grid->ListEditor();
        }
        return QApplication::focusWidget() == cell && cell->isVisible();
    };
    struct Case {
        const char* Name;
        std::function<void()> Run;
    };
    const Case cases[] = {
        {"Read from Radio",
         [&] {
             reporter.Answers = {Answer::Ok};
             ASSERT_TRUE(RunRadioCommand(Command::ReadFromRadio));
         }},
        {"Undo of the read", [&] { app->Window().RunCommand(Command::EditUndo); }},
        {"File › New",
         [&] {
             // A read leaves the document modified, so the save question comes first; otherwise
             // only the confirmation is asked.
             if (model::IsDocumentModified(app->Doc())) {
                 reporter.Answers = {Answer::No, Answer::Ok};
             } else {
                 reporter.Answers = {Answer::Ok};
             }
             QPointer<QMdiSubWindow> old = Grid();
             app->Window().RunCommand(Command::FileNew);
             // Holds until the old grid has been destroyed and a new one built; the QPointer turns
             // null once the old window is deleted.
             ASSERT_TRUE(RunUntil([&] { return !old && Grid() != nullptr; }, 2000));
         }},
        {"File › Open",
         [&] {
             reporter.Answers = {Answer::No};
             // Opens the file saved at the start of the test; No answers the save-changes
             // question.
             openPath = savePath;
             app->Window().RunCommand(Command::FileOpen);
         }},
        {"a backup restored",
         [&] {
             // A backup file from the read earlier in this test; the last entry the directory
             // iteration gives is used.
             for (const auto& entry : fs::directory_iterator(app->BackupFolder())) {
                 backup = entry.path();
             }
             ASSERT_TRUE(backup.has_value());
             reporter.Answers = {Answer::No};
             app->Window().RunCommand(Command::FileBackups);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh reporter each case, so the answers queued by one case never reach the next.
        reporter = {};
        // The focus is elsewhere when the command starts (the tree, the menu, a question box).
        app->Window().activateWindow();
        ASSERT_TRUE(RunUntil([this] { return app->Window().isActiveWindow(); }, 2000));
        // The focus is moved to the tree on purpose, so each case has to bring it back to the cell
        // itself.
        app->Window().Tree()->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(app->Window().Tree()->hasFocus());
        c.Run();
        ASSERT_FALSE(HasFatalFailure());
        // The window manager activates the window again once a question or the progress window
        // has closed: the focus then lands where the window kept it.
        app->Window().activateWindow();
        EXPECT_TRUE(RunUntil(cellHasFocus, 2000))
            << "the focus is on "
            << (QApplication::focusWidget() != nullptr
                    ? QApplication::focusWidget()->metaObject()->className()
                    : "nothing");
        // Typing goes into the cell: a key opens no question and reaches the editor.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST_F(AppWithRadioTest, ReadOfAFactoryBlankRadioSaysSoAndKeepsAValidModelAndBand) {
    // All 0xFF is what an unprogrammed memory holds. Only the identity tells the model and band.
    radio.Mem.fill(0xFF);
    radio.Identity.Model = "ZT515";
    radio.Identity.BandCode = 8;
    Start();
    reporter.Answers = {Answer::Ok};
    ASSERT_TRUE(RunRadioCommand(Command::ReadFromRadio));
    EXPECT_EQ(reporter.Ids(),
              (std::vector<int>{msg::ConfirmRead, msg::NoValidModelBand, msg::ReadComplete}));
    // The confirmation names the device; the notice names the model and band the data took.
    const std::vector<std::string> literals = reporter.Literals();
    ASSERT_GE(literals.size(), 2u);
    // The last two literals are the model and band named by the NoValidModelBand notice.
    EXPECT_EQ(std::vector<std::string>(literals.end() - 2, literals.end()),
              (std::vector<std::string>{"ZT515", "136 - 174 MHz"}));
    EXPECT_EQ(app->Doc().CurModel, "ZT515");
    EXPECT_EQ(app->Doc().Band.FreBandText, "136 - 174 MHz");
    // Band code 8 from the identity gives the 136 - 174 MHz band.
    EXPECT_EQ(app->Doc().Working.ModelInfo.ModelBand, 8);
}

/// The desktop pieces of a later start: English, no wizard, no splash.
class LaterStart final : public shell::StartupPlatform {
  public:
    int SystemLanguage() override { return shell::kLanguageEnglish; }
    shell::WizardOutcome RunFirstRunWizard(int&, std::string&) override {
        return shell::WizardOutcome::SimulatedRadio;
    }
    void ShowSplash(int) override {}
};

TEST_F(AppWithRadioTest, RadioWithDtmfFeatureBringsTheDtmfScreenForGood) {
    struct Case {
        const char* Name;
        // Each case runs on the same installation folder; the end of the loop copies the shipped
        // records back.
        bool BatchFileShipped;  ///< false: an installation that lost its BatchFun.ini
    };
    for (const Case& c : {Case{"as installed", true}, Case{"without BatchFun.ini", false}}) {
        SCOPED_TRACE(c.Name);
        const fs::path batchFile = env.Folders.Program / shell::kBatchFunFileName;
        if (!c.BatchFileShipped) {
            fs::remove(batchFile);
        }
        radio.Identity.FeatureByte = 0x01;
        radio.Mem[0x12FC] = 0x01;  // the radio's memory holds its feature byte as well
        Start();
        // No DTMF item before the read, since nothing recorded the feature yet.
        EXPECT_FALSE(app->Window().State().IsVisible(Command::Dtmf));
        reporter.Answers = {Answer::Ok};
        ASSERT_TRUE(RunRadioCommand(Command::ReadFromRadio));
        EXPECT_TRUE(app->Window().State().IsVisible(Command::Dtmf));
        reporter.Answers = {Answer::No};
        // No to saving; the close writes the sticky bits to Setting.ini, the fourth byte now set
        // by the radio's feature.
        EXPECT_TRUE(app->Window().close());
        EXPECT_EQ(testfiles::ReadBytes(env.Folders.Program / "Setting.ini"),
                  (std::vector<std::uint8_t>{0, 0, 0, 1}));
        // Missing, it is written with the run's batch items, so the next start reads it.
        EXPECT_EQ(testfiles::ReadBytes(batchFile).size(), 21u);
        app.reset();

        // The next run, started as the program starts, offers the DTMF screen at once.
        LaterStart platform;
        // RunStartup reads the installation's records into env.State, so the second Start sees the
        // stored feature bits.
        ASSERT_EQ(shell::RunStartup(env.Folders, platform, env.State),
                  shell::StartupOutcome::ShowMainWindow);
        Start();
        EXPECT_TRUE(app->Window().State().IsVisible(Command::Dtmf));
        reporter.Answers = {Answer::No};
        EXPECT_TRUE(app->Window().close());
        app.reset();
        // The next case starts from the installation as laid out.
        env.State = AppEnv{}.State;
        env.State.Versions = model::LoadVersionTable(env.Folders.Root);
        env.State.CurrentLanguage = env.State.PrevLanguage = 1;
        uitest::CopyShippedRecords(env.Folders.Program);
    }
}

TEST_F(AppWithRadioTest, CancelledReadConfirmationLeavesTheDocument) {
    Start();
    Modify();
    reporter.Answers = {Answer::Cancel};
    EXPECT_FALSE(RunRadioCommand(Command::ReadFromRadio));
    EXPECT_EQ(reporter.Ids(), std::vector<int>{msg::ConfirmRead});
    EXPECT_EQ(app->Doc().Working.RadioSetting.OptFeature.SqlLevel, 7);
    // No entry into programming mode: the radio was never contacted.
    EXPECT_EQ(radio.EntryCount(), 0);
}

TEST_F(AppWithRadioTest, FullWriteSendsTheDocumentToTheRadio) {
    Start();
    app->Doc().Working.RadioSetting.OptFeature.SqlLevel = 4;
    reporter.Answers = {Answer::Ok};
    ASSERT_TRUE(RunRadioCommand(Command::WriteToRadio));
    EXPECT_EQ(reporter.Ids(),
              (std::vector<int>{msg::ConfirmWrite, msg::VerifyPassed, msg::WriteComplete}));
    // The document encoded into an empty image, to compare with what the radio now holds.
    link::MemImage expected{};
    link::EncodeImage(app->Doc(), expected);
    // Everything but the radio's own identity bytes is the document's.
    for (int address : {0x0000, 0x0100, 0x1200, 0x12F0}) {
        SCOPED_TRACE(address);
        EXPECT_EQ(radio.Mem[address], expected[address]);
    }
    model::Document back;
    model::SilentReporter silent;
    link::StickyFeatureBits sticky{};
    // Decoding the radio's memory must give back the squelch level written.
    link::DecodeImage(radio.Mem, back, sticky, silent);
    EXPECT_EQ(back.Working.RadioSetting.OptFeature.SqlLevel, 4);
}

TEST_F(AppWithRadioTest, PasswordFailureEndsTheReadWithoutChangingTheDocument) {
    // The radio expects a password the fixed asker does not give, so the read stops after one
    // prompt.
    radio.SetPassword("1234");
    Start();
    Modify();
    reporter.Answers = {Answer::Ok};
    EXPECT_FALSE(RunRadioCommand(Command::ReadFromRadio));
    EXPECT_EQ(passwords.AskedCount, 1);
    // The last literal shown is the radio's failure text.
    EXPECT_EQ(reporter.Literals().back(), "PassWord Failure!");
    EXPECT_EQ(app->Doc().Working.RadioSetting.OptFeature.SqlLevel, 7);
}

TEST_F(AppWithRadioTest, RadioInformationOpensItsScreen) {
    Start();
    // No question is queued: the radio information command runs without a confirmation.
    ASSERT_TRUE(RunRadioCommand(Command::LocalInfo));
    EXPECT_NE(app->Window().FindChildWindow(QString::fromUtf8(shell::kScreenRadioInfo.data())),
              nullptr);
}

TEST_F(AppWithRadioTest, MissingPortShowsThePortMessageAndStartsNothing) {
    // A path in the scratch folder that does not exist, so opening the port fails before any
    // transfer.
    env.Port = QString::fromStdString((dir / "no-such-device").string());
    Start();
    EXPECT_FALSE(RunRadioCommand(Command::ReadFromRadio));
    EXPECT_EQ(reporter.Ids(), std::vector<int>{msg::CannotOpenPort});
}

TEST_F(AppWithRadioTest, ChosenDeviceIsWrittenWhenAnotherDeviceTakesItsComNumber) {
    env.Port.clear();
    link::SimRadio other;
    // A second radio on its own pseudo-terminal; it must never be contacted.
    platform::SimPty otherPty(platform::SimRadioPeer(other, false));
    ASSERT_TRUE(otherPty.Open());
    const std::string chosen = pty->SlavePath().toStdString();
    // The chosen device is second in this list, so choice 2 in the dialog (COM2) stands for it.
    devices = {{"/dev/ttyS0", "", ""}, {chosen, "FT232R USB UART", "FTDI"}};
    Start();
    // Settings › Comm Port: COM2 clicked, then OK.
    WhenModal chooser([](QWidget* modal) {
        auto* dialog = qobject_cast<PortDialog*>(modal);
        if (dialog == nullptr) {
            return false;
        }
        Click(dialog->Choice(2));
        // OK is found by its text and clicked as a user would, rather than calling accept.
        for (auto* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == Text(msg::ButtonOk)) {
                Click(button);
            }
        }
        return true;
    });
    app->Window().RunCommand(Command::Comm);
    ASSERT_TRUE(chooser.Done());
    EXPECT_EQ(app->State().PortNo, 2);
    const std::string setup = testfiles::ReadText(env.Folders.Root / "language" / "mysetup.ini");
    EXPECT_NE(setup.find("comPort=2"), std::string::npos) << setup;
    EXPECT_NE(setup.find("comDevice=" + chosen), std::string::npos) << setup;

    // Another adapter is plugged in and comes before the chosen one: it is COM2 now.
    devices = {{"/dev/ttyS0", "", ""},
               {otherPty.SlavePath().toStdString(), "CP2102", "Silicon Labs"},
               {chosen, "FT232R USB UART", "FTDI"}};
    app->Doc().Working.RadioSetting.OptFeature.SqlLevel = 4;
    reporter.Answers = {Answer::Ok};
    ASSERT_TRUE(RunRadioCommand(Command::WriteToRadio));
    // Only the chosen radio saw the write; the other radio was never entered.
    EXPECT_EQ(other.EntryCount(), 0);
    EXPECT_GT(radio.WriteCount(), 0);
    // The confirmation, the progress window and the status bar name the device written.
    const QString named = QString::fromStdString(chosen) + " (FTDI FT232R USB UART)";
    ASSERT_EQ(reporter.Ids(),
              (std::vector<int>{msg::ConfirmWrite, msg::VerifyPassed, msg::WriteComplete}));
    EXPECT_TRUE(TextOf(reporter.Shown[0]).endsWith("\n\nDevice: " + named))
        << TextOf(reporter.Shown[0]).toStdString();
    EXPECT_EQ(progressDevice, "Device: " + named);
    EXPECT_EQ(app->Window().StatusPanel(3)->text(), "Port: " + named);
}

TEST_F(AppWithRadioTest, ChosenDeviceThatIsGoneIsReportedMissingNotReplaced) {
    env.Port.clear();
    // A path that does not exist, stored as the chosen device under number 1.
    const std::string gone = (dir / "ttyUSB7").string();
    env.State.PortNo = 1;
    env.State.ComDevice = gone;
    // A real radio now sits at COM1, but it is not the device chosen.
    devices = {{pty->SlavePath().toStdString(), "CP2102", "Silicon Labs"}};  // now COM1
    Start();
    EXPECT_EQ(app->Window().StatusPanel(3)->text(),
              "Port: " + QString::fromStdString(gone) + " (not connected)");
    reporter.Answers = {Answer::Ok};
    // The write stops at the port with the missing device's path in the message; the radio at COM1
    // is never entered.
    EXPECT_FALSE(RunRadioCommand(Command::WriteToRadio));
    ASSERT_EQ(reporter.Ids(), std::vector<int>{msg::CannotOpenPort});
    EXPECT_TRUE(TextOf(reporter.Shown[0]).contains(QString::fromStdString(gone)));
    EXPECT_EQ(radio.EntryCount(), 0);
}

TEST_F(AppWithRadioTest, RememberedStableNameOpensTheDeviceItLeadsTo) {
    env.Port.clear();
    const fs::path stable = dir / "usb-Maker_Cable_X1-if00-port0";
    // A symlink stands for a stable name that leads to the pseudo-terminal.
    fs::create_symlink(pty->SlavePath().toStdString(), stable);
    env.State.PortNo = 4;  // a number from before the adapter moved
    env.State.ComDevice = stable.string();
    devices = {{pty->SlavePath().toStdString(), "FT232R USB UART", "FTDI"}};
    Start();
    // The panel shows the device the link leads to, with its vendor and product, not the link's
    // name or port number 4.
    EXPECT_EQ(app->Window().StatusPanel(3)->text(),
              "Port: " + pty->SlavePath() + " (FTDI FT232R USB UART)");
    reporter.Answers = {Answer::Ok};
    ASSERT_TRUE(RunRadioCommand(Command::ReadFromRadio));
    EXPECT_GT(radio.ReadCount(), 0);
    // The transfer opened the resolved path.
    EXPECT_EQ(app->Transfer()->DevicePath(), pty->SlavePath());
}

TEST_F(AppWithRadioTest, FirstRunWithoutARadioTriesTheProgramWithTheSimulatedRadio) {
    env.Port.clear();
    std::shared_ptr<platform::SimulatedRadio> simulated;
    {
        model::RecordingReporter wizardReporter;
        bool echoOff = true;
        // The wizard sees no serial ports at all; its device list is empty.
        LinkCheckWindow wizard(echoOff, 1, wizardReporter, nullptr, [] {
            return std::vector<platform::SerialDevice>{};  // no serial port at all
        });
        EXPECT_EQ(wizard.PortList()->count(), 0);
        // exec blocks in its own loop, so the click is queued to run 10 ms into it.
        QTimer::singleShot(10, &wizard, [&] { Click(wizard.SimulatedRadioButton()); });
        ASSERT_EQ(wizard.exec(), QDialog::Accepted);
        EXPECT_TRUE(wizard.Answered());
        EXPECT_TRUE(wizard.UsesSimulatedRadio());
        ASSERT_EQ(wizard.PortList()->count(), 1);
        EXPECT_EQ(wizard.PortList()->currentIndex(), 0);
        EXPECT_TRUE(wizard.PortList()->currentText().endsWith("(simulated radio)"));
        EXPECT_TRUE(wizardReporter.Shown.empty());
        // The simulated radio is taken out of the wizard before the wizard is destroyed at the end
        // of the block.
        simulated = wizard.TakeSimulatedRadio();
    }
    ASSERT_NE(simulated, nullptr);
    const QString path = simulated->DevicePath();
    env.SimulatedRadio = simulated;
    Start();
    // The controller uses the simulated radio's device path as its port.
    EXPECT_EQ(app->Port(), path);
    EXPECT_EQ(app->Window().StatusPanel(3)->text(), "Port: " + path + " (simulated radio)");

    // The simulated radio reads like a radio: its document replaces the one edited.
    Modify();
    reporter.Answers = {Answer::Ok};
    ASSERT_TRUE(RunRadioCommand(Command::ReadFromRadio));
    EXPECT_EQ(reporter.Ids(), (std::vector<int>{msg::ConfirmRead, msg::ReadComplete}));
    // The simulated radio's data replace the marked squelch level 7.
    EXPECT_NE(app->Doc().Working.RadioSetting.OptFeature.SqlLevel, 7);
    EXPECT_EQ(app->Doc().CurModel, "ZT515");

    // And keeps what is written to it for the rest of the run.
    Modify();
    reporter = {};
    reporter.Answers = {Answer::Ok};
    ASSERT_TRUE(RunRadioCommand(Command::WriteToRadio));
    reporter = {};
    reporter.Answers = {Answer::Ok};
    ASSERT_TRUE(RunRadioCommand(Command::ReadFromRadio));
    EXPECT_EQ(app->Doc().Working.RadioSetting.OptFeature.SqlLevel, 7);
}

TEST_F(AppControllerTest, BatchSettingRunsModalOverTheMainWindowAndKeepsItsTicks) {
    // Every batch item starts ticked, so the test can see its own choices replace them.
    env.State.BatchFlags.fill(true);
    Start();
    ASSERT_TRUE(WaitForNewDocument());
    auto* grid = qobject_cast<ChannelGridWindow*>(Grid()->widget());
    ASSERT_NE(grid, nullptr);
    WhenModal batch([this](QWidget* modal) {
        auto* dialog = qobject_cast<BatchWindow*>(modal);
        if (dialog == nullptr) {
            return false;
        }
        EXPECT_EQ(dialog->parentWidget(), &app->Window());
        EXPECT_TRUE(dialog->isModal());
        // To the items page, clear every tick, tick only the receive frequency and channel name,
        // back to the inputs page, type a name, apply, close.
        Click(dialog->PageButton());
        Click(dialog->SelectNoneButton());
        Click(dialog->ItemCheck(channels::kBatchRxFre));
        Click(dialog->ItemCheck(channels::kBatchChName));
        Click(dialog->PageButton());
        QTest::keyClicks(dialog->Box(channels::BatchBox::NameText), "zz");
        Click(dialog->ApplyButton());
        Click(dialog->CloseButton());
        return true;
    });
    app->Window().Action(Command::ChBatch)->trigger();
    ASSERT_TRUE(batch.Done());
    // The typed "zz" lands in rows 1 and 128 in capitals.
    EXPECT_EQ(grid->CellText(128, channels::kColName), "ZZ");
    EXPECT_EQ(grid->CellText(1, channels::kColName), "ZZ");

    // The ticks live on for the run and in the program folder's file.
    std::string expected(21, '\0');
    expected[channels::kBatchRxFre] = expected[channels::kBatchChName] = '\1';
    const auto file = env.Folders.Program / "BatchFun.ini";
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), expected);
    EXPECT_TRUE(app->State().BatchFlags[channels::kBatchChName]);
    EXPECT_FALSE(app->State().BatchFlags[channels::kBatchTxFre]);
    WhenModal again([](QWidget* modal) {
        auto* dialog = qobject_cast<BatchWindow*>(modal);
        if (dialog == nullptr) {
            return false;
        }
        // The second run shows the editors of ticked items only, with the name box empty again.
        EXPECT_TRUE(
            dialog->Editor(channels::kBatchChName)->isVisibleTo(dialog->Pages()->widget(0)));
        EXPECT_FALSE(
            dialog->Editor(channels::kBatchTxFre)->isVisibleTo(dialog->Pages()->widget(0)));
        EXPECT_EQ(dialog->Box(channels::BatchBox::NameText)->text(), "") << "inputs start afresh";
        dialog->reject();
        return true;
    });
    app->Window().Action(Command::ChBatch)->trigger();
    ASSERT_TRUE(again.Done());
}

// ---- Backups, verify after write, serial log ----------------------------------------------------

/// The files of a folder, in name order.
std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    // The error_code form makes a missing folder give an empty list instead of throwing.
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; ++it) {
        files.push_back(it->path());
    }
    // Sorted because directory order is not specified, and the tests compare lists.
    std::sort(files.begin(), files.end());
    return files;
}

TEST_F(AppWithRadioTest, ReadKeepsABackupThatTheBackupsDialogOpensAsUntitled) {
    auto held = DocumentFor("ZT515", "400 - 470 MHz");
    held.Working.RadioSetting.OptFeature.SqlLevel = 3;
    link::EncodeImage(held, radio.Mem);
    Start();
    reporter.Answers = {Answer::Ok};
    ASSERT_TRUE(RunRadioCommand(Command::ReadFromRadio));
    const auto backups = FilesIn(env.BackupFolder);
    ASSERT_EQ(backups.size(), 1u);
    // The backup's name carries the kind of transfer, the model and the band with its spaces
    // removed.
    EXPECT_NE(backups[0].filename().string().find("_read_ZT515_400-470MHz.dat"), std::string::npos);
    // The backup is the document read, byte for byte as saving it writes it.
    savePath = dir / "read.dat";
    app->Window().RunCommand(Command::FileSaveAs);
    // Save As writes the same bytes as the backup, so the backup is a full data file.
    EXPECT_EQ(testfiles::ReadBytes(backups[0]), testfiles::ReadBytes(dir / "read.dat"));

    // Another document, then the backup opened from the list.
    app->Doc().Working.RadioSetting.OptFeature.SqlLevel = 8;
    reporter = {};
    reporter.Answers = {Answer::No};  // do not save the changes
    QString shownKind;
    int rows = -1;
    WhenModal choose([&](QWidget* modal) {
        auto* dialog = qobject_cast<BackupsDialog*>(modal);
        if (dialog == nullptr) {
            return false;
        }
        rows = dialog->List()->topLevelItemCount();
        // Column 1 of the first row holds the kind of backup.
        shownKind = dialog->List()->topLevelItem(0)->text(1);
        // The open button is clicked; No to the save question lets the backup replace the edited
        // document.
        QTest::mouseClick(dialog->OpenButton(), Qt::LeftButton);
        return true;
    });
    app->Window().Action(Command::FileBackups)->trigger();
    ASSERT_TRUE(choose.Done());
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(shownKind, Text(msg::BackupKindRead));
    EXPECT_EQ(app->Doc().Working.RadioSetting.OptFeature.SqlLevel, 3);
    // The opened backup is untitled and unmodified, so saving never overwrites the backup file.
    EXPECT_TRUE(app->Doc().DocUntitled);
    EXPECT_TRUE(Title().endsWith(":new.dat]"));
    EXPECT_FALSE(model::IsDocumentModified(app->Doc()));
    EXPECT_EQ(FilesIn(env.BackupFolder), backups) << "the backup itself is left as it was";
}

TEST_F(AppWithRadioTest, VerifyAfterWriteIsOnByDefaultAndKeptWhenTurnedOff) {
    Start();
    QAction* verify = app->Window().Action(Command::VerifyAfterWrite);
    ASSERT_TRUE(verify->isCheckable());
    EXPECT_TRUE(verify->isChecked());
    reporter.Answers = {Answer::Ok};
    ASSERT_TRUE(RunRadioCommand(Command::WriteToRadio));
    EXPECT_EQ(reporter.Ids(),
              (std::vector<int>{msg::ConfirmWrite, msg::VerifyPassed, msg::WriteComplete}));
    // A write with verify reads 2 + 1 + 304 blocks; without verify only 2 (see below), so the rest
    // is the read-back.
    EXPECT_EQ(radio.ReadCount(), 2 + 1 + 304) << "the whole memory was read back";
    const auto backups = FilesIn(env.BackupFolder);
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_NE(backups[0].filename().string().find("_written_"), std::string::npos);

    // Turning verify off is stored; the restarted controller still has it off.
    verify->trigger();
    EXPECT_FALSE(verify->isChecked());
    app.reset();
    Start();
    EXPECT_FALSE(app->Window().Action(Command::VerifyAfterWrite)->isChecked());
    reporter = {};
    reporter.Answers = {Answer::Ok};
    const int readsBefore = radio.ReadCount();
    ASSERT_TRUE(RunRadioCommand(Command::WriteToRadio));
    EXPECT_EQ(radio.ReadCount() - readsBefore, 2) << "no read-back";
    EXPECT_EQ(reporter.Ids(), (std::vector<int>{msg::ConfirmWrite, msg::WriteComplete}))
        << "no verify, so nothing says it passed";
}

TEST_F(AppWithRadioTest, AByteTheRadioChangesFailsTheWriteNamingItsFieldAndOffersTheLog) {
    // 0x0105 is the decode tone of channel 17.
    radio.AddFault(link::SimFaultRule{.Fault = link::SimFault::Flip, .Address = 0x0105});
    Start();
    // Ok to the write, Yes to saving the serial log, which goes to savePath.
    reporter.Answers = {Answer::Ok, Answer::Yes};
    savePath = dir / "verify.log";
    EXPECT_FALSE(RunRadioCommand(Command::WriteToRadio));
    EXPECT_EQ(reporter.Ids(),
              (std::vector<int>{msg::ConfirmWrite, msg::VerifyDiffers, msg::OfferSerialLog}));
    ASSERT_GE(reporter.Shown.size(), 2u);
    const auto& pieces = reporter.Shown[1].Pieces;
    ASSERT_EQ(pieces.size(), 1u);
    // The one piece of VerifyDiffers carries the channel, the grid's column name and the address.
    EXPECT_EQ(pieces[0].Args,
              std::vector<std::string>{"channel 17, " + StdText(msg::GridCtcssDcsDecode) +
                                       " (address 0x0105)"});
    const std::string log = testfiles::ReadText(dir / "verify.log");
    // The log holds both the block written and the same block read back, as sent lines.
    EXPECT_NE(log.find("\u2192 57 01 00 10"), std::string::npos) << "the block written";
    EXPECT_NE(log.find("\u2192 52 01 00 10"), std::string::npos) << "the block read back";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(AppWithRadioTest, FailedReadOffersTheSerialLogAndHelpSavesItAgain) {
    radio.SetPassword("Qx7");
    passwords = platform::FixedPasswordAsker("Qx7");
    // Every read of block 0x0200 gets a wrong checksum; Times -1 keeps the fault on for all
    // attempts.
    radio.AddFault(link::SimFaultRule{.Fault = link::SimFault::WrongChecksum,
                                      .On = link::SimRequest::Read,
                                      .Address = 0x0200,
                                      .Times = -1});
    Start();
    EXPECT_FALSE(app->Window().State().IsEnabled(Command::SaveSerialLog)) << "no log yet";
    // Ok to the read, Cancel to the failure prompt, Yes to saving the serial log.
    reporter.Answers = {Answer::Ok, Answer::Cancel, Answer::Yes};
    savePath = dir / "failed.log";
    EXPECT_FALSE(RunRadioCommand(Command::ReadFromRadio));
    EXPECT_EQ(reporter.Ids(),
              (std::vector<int>{msg::ConfirmRead, msg::CommunicationFailed, msg::OfferSerialLog}));
    const std::string log = testfiles::ReadText(dir / "failed.log");
    EXPECT_NE(log.find("\u2192 50 52 4F 47 52 41 4D  PROGRAM"), std::string::npos) << log;
    EXPECT_NE(log.find("\u2192 52 02 00 10"), std::string::npos) << "the failing block";
    // The password's bytes are kept out of the log.
    EXPECT_EQ(log.find("51 78 37"), std::string::npos) << "no password bytes";
    EXPECT_TRUE(FilesIn(env.BackupFolder).empty()) << "a failed read keeps no backup";

    // A failed transfer leaves a log that the command can save again; the second file matches the
    // first.
    ASSERT_TRUE(app->Window().State().IsEnabled(Command::SaveSerialLog));
    savePath = dir / "again.log";
    app->Window().RunCommand(Command::SaveSerialLog);
    EXPECT_EQ(testfiles::ReadText(dir / "again.log"), log);
}

TEST_F(AppWithRadioTest, WriteThatFailsAfterABlockWasStoredSaysTheRadioIsPartlyWritten) {
    struct Case {
        const char* Name;
        // Writes from this block on get no answer; 0x0000 means the very first block.
        std::uint16_t SilentBlock;  ///< the first block the radio never acknowledges
        std::vector<int> Ids;
    };
    const Case cases[] = {
        {"blocks stored before the failure",
         0x0050,
         {msg::ConfirmWrite, msg::CommunicationFailed, msg::PartlyWritten, msg::OfferSerialLog}},
        {"no block stored",
         0x0000,
         {msg::ConfirmWrite, msg::CommunicationFailed, msg::OfferSerialLog}},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        radio.ClearFaults();
        // 0x11 everywhere, so any block the write stores shows up as changed.
        radio.Mem.fill(0x11);
        radio.AddFault(link::SimFaultRule{.Fault = link::SimFault::Silent,
                                          .On = link::SimRequest::Write,
                                          .Address = c.SilentBlock,
                                          .Times = -1});
        reporter = {};
        // OK to the confirmation, Cancel to the failure prompt, No to the serial log.
        reporter.Answers = {Answer::Ok, Answer::Cancel, Answer::No};
        EXPECT_FALSE(RunRadioCommand(Command::WriteToRadio));
        EXPECT_EQ(reporter.Ids(), c.Ids);
        EXPECT_EQ(radio.Mem[c.SilentBlock], 0x11);
        // The first block changes only when the silent block comes after it; that case alone adds
        // PartlyWritten.
        EXPECT_EQ(radio.Mem[0x0000] != 0x11, c.SilentBlock != 0x0000);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST_F(AppWithRadioTest, CancelledReadOrWriteChangesNothingInTheDocument) {
    // Each block is answered a little late, so that the transfer is still running at the click.
    radio.AddFault(link::SimFaultRule{
        .Fault = link::SimFault::Slow, .On = link::SimRequest::Any, .Times = -1, .DelayMs = 3});
    const link::MemImage radioBefore = radio.Mem;
    Start();
    Modify();
    const auto working = model::ToFileImage(app->Doc().Working);
    const auto saved = model::ToFileImage(app->Doc().Saved);
    const std::string fileName = app->Doc().DocFileName;
    const bool untitled = app->Doc().DocUntitled;

    reporter.Answers = {Answer::Ok};
    uitest::CancelProgressAt cancelRead(10);
    EXPECT_FALSE(RunRadioCommand(Command::ReadFromRadio));
    ASSERT_TRUE(cancelRead.Done());
    // Nothing is decoded later either (a read's decoding waits ReadOKTimer).
    RunUntil([] { return false; }, link::kReadOkTimerMs + 200);
    EXPECT_EQ(reporter.Ids(), std::vector<int>{msg::ConfirmRead}) << "no serial log offered";
    EXPECT_EQ(model::ToFileImage(app->Doc().Working), working);
    EXPECT_EQ(model::ToFileImage(app->Doc().Saved), saved);
    EXPECT_EQ(app->Doc().DocFileName, fileName);
    EXPECT_EQ(app->Doc().DocUntitled, untitled);
    EXPECT_TRUE(FilesIn(env.BackupFolder).empty()) << "a cancelled read keeps no backup";
    // The radio left programming mode once after the cancelled read, and again after the cancelled
    // write.
    EXPECT_EQ(radio.LeaveCount(), 1);
    EXPECT_FALSE(radio.InProgrammingMode());
    EXPECT_EQ(radio.Mem, radioBefore);

    // A write: the warning first, Yes cancels; the radio keeps part of the document.
    reporter = {};
    // Ok to the write, Yes to the question that confirms cancelling it.
    reporter.Answers = {Answer::Ok, Answer::Yes};
    uitest::CancelProgressAt cancelWrite(10);
    EXPECT_FALSE(RunRadioCommand(Command::WriteToRadio));
    ASSERT_TRUE(cancelWrite.Done());
    EXPECT_EQ(reporter.Ids(), (std::vector<int>{msg::ConfirmWrite, msg::CancelWriteQuestion}));
    EXPECT_EQ(model::ToFileImage(app->Doc().Working), working);
    EXPECT_TRUE(FilesIn(env.BackupFolder).empty()) << "nothing was written whole";
    EXPECT_EQ(radio.LeaveCount(), 2);
    EXPECT_FALSE(radio.InProgrammingMode());
    EXPECT_NE(radio.Mem, radioBefore);
    // The radio's memory changed, but the block at 0x11F0 is still as before, so the write stopped
    // partway.
    EXPECT_EQ(radio.Mem[0x11F0], radioBefore[0x11F0]);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace veloran::ui
