// File › Compare with… as a user drives it: the menu item, the open dialog (replaced), the list of
// differences and its Close button and keys.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "codec/message_ids.h"
#include "common/test_files.h"
#include "common/test_paths.h"
#include "model/data_file.h"
#include "shell/lang_text.h"
#include "ui/app_controller.h"
#include "ui/compare_dialog.h"
#include "ui/ui_app.h"
#include "ui/ui_text.h"

namespace veloran::ui {
namespace {

namespace fs = std::filesystem;
using shell::Command;
using uitest::WhenModal;

// Root of the build tree. SetUp copies the version table, the language files and the data folders
// from here into a scratch program folder, so the test never writes into the build tree.
const fs::path kBuildRoot = fs::path(VELORAN_BUILD_ROOT);

using uitest::Click;

// Sends a press and then a release straight to the widget through sendEvent, with no modifiers and
// no text. Escape and Return need only the key code, which is all this sends.
void PressKey(QWidget* widget, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

/// What the compare dialog showed before it was closed.
struct Shown {
    // Set only when the modal watcher met a CompareDialog. It stays false when the choice is
    // cancelled or the file cannot be read, so a test can tell that no list opened.
    bool Opened = false;
    QString Title;
    QString Summary;
    bool TableVisible = false;
    // One entry per table row, each holding the texts of columns 0, 1 and 2 in that order.
    std::vector<std::vector<QString>> Rows;
};

/// Runs in English (1) and in Chinese (2): the window names the fields as the screens label them
/// in the language in force.
class CompareWithTest : public ::testing::TestWithParam<int> {
  protected:
    // The language file is set before the AppController is constructed, so the window is built
    // under the parameter's language. The copied folders make the scratch root a complete program
    // folder.
    void SetUp() override {
        uitest::App();
        const fs::path root = dir / "root";
        fs::create_directories(root / VELORAN_DATA_VERSION);
        fs::copy(kBuildRoot / "Version.ini", root / "Version.ini");
        fs::copy(kBuildRoot / "language", root / "language", fs::copy_options::recursive);
        for (const char* folder : {"language", "Init", "PIC", "help"}) {
            fs::copy(kBuildRoot / VELORAN_DATA_VERSION / folder,
                     root / VELORAN_DATA_VERSION / folder, fs::copy_options::recursive);
        }
        env.Folders = shell::SettingsFolders{root, root / VELORAN_DATA_VERSION, dir / "config"};
        env.State.Versions = model::LoadVersionTable(root);
        // The current and previous language are both the parameter, so nothing sees a language
        // change during the test.
        env.State.CurrentLanguage = env.State.PrevLanguage = GetParam();
        shell::SetLangFile(env.Folders.Program / "language" / shell::LanguageFileName(GetParam()));
        env.GeometryFile = QString::fromStdString((dir / "window.ini").string());
        env.Reporter = &reporter;
        // The controller calls this when it asks for a file to compare. Each call increments
        // chooserAsked and returns openPath, so an empty openPath acts as a cancelled choice.
        env.ChooseOpenPath = [this](const fs::path&) {
            ++chooserAsked;
            return openPath;
        };
        app = std::make_unique<AppController>(env);
        app->LoadFirstDocument();
        app->Window().resize(900, 600);
        app->Window().show();
    }
    // The controller is destroyed before the language file is cleared, so it is torn down under
    // the language it was built with.
    void TearDown() override {
        app.reset();
        shell::SetLangFile({});
    }

    /// Saves a copy of the open document, changed by edit, as name.
    fs::path SaveChanged(const std::string& name,
                         const std::function<void(model::RadioData&)>& edit) {
        // The edit is applied to a copy, so only the saved file changes. The open document keeps
        // its data, and the comparison finds exactly the edit's differences.
        model::Document copy = app->Doc();
        edit(copy.Working);
        copy.DocFileName = (dir / name).string();
        // EXPECT, not ASSERT: a failed save is recorded, and the path is still returned.
        EXPECT_TRUE(model::SaveDocument(copy, reporter));
        return dir / name;
    }

    /// Chooses File › Compare with… from the menu; the dialog that opens is read, then closed by
    /// close (a click or a key).
    Shown CompareThroughMenu(const std::function<void(CompareDialog&)>& close) {
        Shown shown;
        // The callback returns false for any modal that is not a CompareDialog. It returns true
        // only after the dialog has been read and closed.
        WhenModal driver([&](QWidget* modal) {
            auto* dialog = qobject_cast<CompareDialog*>(modal);
            if (dialog == nullptr) {
                return false;
            }
            shown.Opened = true;
            shown.Title = dialog->windowTitle();
            shown.Summary = dialog->Summary()->text();
            // Read while the dialog is still open, because visibility is false on a hidden or
            // closed widget.
            shown.TableVisible = dialog->Table()->isVisible();
            for (int row = 0; row < dialog->Table()->rowCount(); ++row) {
                std::vector<QString> cells;
                // Columns are the field, then the open document's value, then the chosen file's
                // value. The receive frequency row shows 435.00000 from the document and 435.13750
                // from the saved edit. Every cell is also checked to be read-only.
                for (int col = 0; col < 3; ++col) {
                    cells.push_back(dialog->Table()->item(row, col)->text());
                    EXPECT_FALSE(dialog->Table()->item(row, col)->flags() & Qt::ItemIsEditable);
                }
                shown.Rows.push_back(cells);
            }
            // close runs inside the callback, while the dialog is still modal, so it ends the
            // dialog the way a user's click or key would.
            close(*dialog);
            return true;
        });
        QAction* action = app->Window().Action(Command::FileCompare);
        EXPECT_NE(action, nullptr);
        EXPECT_TRUE(action->isEnabled() && action->isVisible());
        // The dialog runs modally inside trigger, so shown is complete once trigger returns. The
        // next check then proves that no modal was left open.
        action->trigger();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        return shown;
    }

    testfiles::ScratchDir dir;
    AppEnv env;
    model::RecordingReporter reporter;
    std::optional<fs::path> openPath;
    int chooserAsked = 0;
    std::unique_ptr<AppController> app;
};

TEST_P(CompareWithTest, ListsTheDifferencesOfTheChosenFileByTheScreensLabels) {
    // The saved file differs in channel 1's receive frequency, power and busy lock, in channel
    // 129's transmit direction and offset, and in the first embedded message line.
    openPath = SaveChanged("other.dat", [](model::RadioData& data) {
        model::ChInfo& ch1 = data.ChList[static_cast<std::size_t>(model::FindChannel(data, 1))];
        ch1.RxFre.Set("43513750");
        ch1.TxPower = 0;
        ch1.BusyLock = 1;
        model::ChInfo& vfo = data.ChList[static_cast<std::size_t>(model::FindChannel(data, 129))];
        vfo.TxDir = 2;
        vfo.TxOffset.Set("0500000");
        data.RadioSetting.EmbMsg.EmbMsgLine[0].Set("HELLO");
    });
    const Shown shown = CompareThroughMenu(
        [](CompareDialog& dialog) { Click(dialog.findChild<QPushButton*>("CommandClose")); });
    EXPECT_EQ(chooserAsked, 1);
    ASSERT_TRUE(shown.Opened);
    // The file stands where the language puts it ("Compare with other.dat", "与other.dat比较").
    EXPECT_EQ(shown.Title, FilledText(msg::DiffTitle, {QStringLiteral("other.dat")}));
    EXPECT_EQ(shown.Summary, Text(msg::DiffDifferent));
    EXPECT_TRUE(shown.TableVisible);
    // A channel's rows begin with its screen name followed by one space.
    const QString ch1 = FilledText(msg::DiffChannelScreen, {QStringLiteral("1")}) + " ";
    // Rows are expected in this order: the message line, then channel 1's fields, then the VFO.
    // The VFO's direction and offset changes show as a single transmit frequency row, 435.00000
    // against 440.00000.
    const std::vector<std::vector<QString>> expected = {
        {Text(msg::EmgLine1), "", "HELLO"},
        {ch1 + Text(msg::GridRxFrequency), "435.00000", "435.13750"},
        {ch1 + Text(msg::DialogBusyChannelLockout), Text(msg::DialogOff),
         Text(msg::DialogLockCarrier)},
        {ch1 + Text(msg::GridTxPower), Text(msg::GridHigh), Text(msg::GridLow)},
        {Text(msg::ReportVfo) + " " + Text(msg::GridTxFrequency), "435.00000", "440.00000"},
    };
    EXPECT_EQ(shown.Rows, expected);
}

TEST_P(CompareWithTest, AnEqualFileSaysSoAndEscapeCloses) {
    // An unchanged copy, so the comparison finds nothing and the table is hidden.
    openPath = SaveChanged("same.dat", [](model::RadioData&) {});
    const Shown shown =
        CompareThroughMenu([](CompareDialog& dialog) { PressKey(&dialog, Qt::Key_Escape); });
    ASSERT_TRUE(shown.Opened);
    EXPECT_EQ(shown.Summary, Text(msg::DiffNoDifferences));
    EXPECT_FALSE(shown.TableVisible);
    EXPECT_TRUE(shown.Rows.empty());
}

TEST_P(CompareWithTest, PendingChangesCountAndTheDocumentStaysAsItWas) {
    openPath = SaveChanged("saved.dat", [](model::RadioData&) {});
    // This change exists only in memory, after the save, so one differing row proves the
    // comparison uses the working data with its pending change.
    app->Doc().Working.RadioSetting.OptFeature.SqlLevel = 7;
    // Snapshot taken to prove that comparing leaves the document as it was.
    const model::RadioData before = app->Doc().Working;
    const Shown shown =
        CompareThroughMenu([](CompareDialog& dialog) { PressKey(&dialog, Qt::Key_Return); });
    ASSERT_TRUE(shown.Opened);
    ASSERT_EQ(shown.Rows.size(), 1u);
    EXPECT_EQ(shown.Rows[0][0], Text(msg::OptSquelchLevel));
    EXPECT_TRUE(app->Doc().Working == before);
}

TEST_P(CompareWithTest, CancelledChoiceOrUnreadableFileOpensNoList) {
    // With no path, the chooser gives nothing, so no dialog opens and nothing is reported.
    openPath.reset();
    EXPECT_FALSE(CompareThroughMenu([](CompareDialog& dialog) { dialog.reject(); }).Opened);
    EXPECT_TRUE(reporter.Ids().empty());

    // A six-byte file that the loader must reject.
    testfiles::WriteBytes(dir / "broken.dat", {'V', '2', '0', '0', 0, 1});
    openPath = dir / "broken.dat";
    // The reporter is not cleared between the two halves. A single FileError therefore also proves
    // the cancelled choice reported nothing.
    EXPECT_FALSE(CompareThroughMenu([](CompareDialog& dialog) { dialog.reject(); }).Opened);
    EXPECT_EQ(reporter.Ids(), (std::vector<int>{msg::FileError}));
}

// Instances are named by language rather than by parameter index.
std::string LanguageName(const ::testing::TestParamInfo<int>& param) {
    return param.param == 2 ? "Chinese" : "English";
}

INSTANTIATE_TEST_SUITE_P(Languages, CompareWithTest, ::testing::Values(1, 2), LanguageName);

}  // namespace
}  // namespace veloran::ui
