// The window and the tool write a radio the same way: the same document written with verify
// through the window (its command, progress window and message boxes) and through
// `veloran-cli write` leaves the same image in the radio, keeps the same backup and ends with the
// same verdict and messages, for a normal radio, factory test mode and an echoing cable.

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "codec/message_ids.h"
#include "common/test_files.h"
#include "link/sim_radio.h"
#include "model/data_file.h"
#include "platform/sim_pty.h"
#include "shell/backup_store.h"
#include "shell/lang_text.h"
#include "shell/new_document.h"
#include "ui/app_controller.h"
#include "ui/app_test_support.h"
#include "ui/served_radio.h"

namespace veloran::ui {
namespace {

namespace fs = std::filesystem;
using veloran::testing::RunUntil;

/// The one backup in folder (its name without the date and time, and its bytes); nothing when the
/// folder does not hold exactly one.
struct Backup {
    std::string NameTail;
    std::vector<std::uint8_t> Bytes;
};
std::optional<Backup> OnlyBackup(const fs::path& folder) {
    const auto backups = shell::ListBackups(folder);
    if (backups.size() != 1) {
        return std::nullopt;
    }
    const std::string name = backups[0].Path.filename().string();
    // "2026-12-13_101500_written_ZT515_400-470MHz.dat": the tail after the time.
    return Backup{name.substr(name.find('_', name.find('_') + 1)),
                  testfiles::ReadBytes(backups[0].Path)};
}

/// A message's text as both programs show it (message numbers in the language in force).
std::string TextOf(const model::Message& message) {
    return codec::ComposeText(message, [](int id) { return shell::LangText(id); });
}

using uitest::ServedRadio;

struct ParityCase {
    const char* Name;
    bool Factory;
    bool EchoingCable;
};
void PrintTo(const ParityCase& c, std::ostream* out) {
    *out << c.Name;
}

class RadioJobParityTest : public ::testing::TestWithParam<ParityCase> {
  protected:
    void SetUp() override {
        uitest::App();
        env = uitest::InstalledEnv(dir.path(), reporter);
        env.Passwords = &passwords;
        env.State.FactoryMode = GetParam().Factory;
        if (GetParam().Factory) {
            // The tool finds factory test mode by its marker in the program folder.
            std::ofstream(env.Folders.Program / "TestData.ini") << "[Test]\n";
        }
        // The document written: a new document with settings and a name of its own, and in
        // factory test mode the test data of its companion file.
        model::Document doc;
        model::NewDocumentEnv newEnv;
        newEnv.ProgramFolder = env.Folders.Program;
        model::SilentReporter silent;
        shell::NewDocument(doc, newEnv, silent);
        doc.Working.RadioSetting.OptFeature.SqlLevel = 6;
        doc.DocFileName = DocFile().string();
        ASSERT_TRUE(model::SaveDocument(doc, silent));
        for (std::size_t i = 0; i < testData.size(); ++i) {
            testData[i] = static_cast<std::uint8_t>(0xC0 + i);
        }
        testfiles::WriteBytes(dir.path() / "doc.ted",
                              std::vector<std::uint8_t>(testData.begin(), testData.end()));
    }
    void TearDown() override { shell::SetLangFile({}); }

    fs::path DocFile() const { return dir.path() / "doc.dat"; }

    testfiles::ScratchDir dir;
    AppEnv env;
    model::RecordingReporter reporter;
    platform::FixedPasswordAsker passwords;
    link::TestDataBytes testData{};
};

TEST_P(RadioJobParityTest, WindowAndToolWriteWithVerifyAlike) {
    const ParityCase& c = GetParam();

    // The window: the document opened, Write to Radio with Verify after Write (on by default).
    ServedRadio windowRadio(c.EchoingCable);
    ASSERT_TRUE(windowRadio.Pty->Open()) << windowRadio.Pty->ErrorText().toStdString();
    env.Port = windowRadio.Pty->SlavePath();
    auto app = std::make_unique<AppController>(env);
    app->LoadFirstDocument(DocFile());
    app->Window().show();
    ASSERT_TRUE(app->Window().Action(shell::Command::VerifyAfterWrite)->isChecked());
    if (c.Factory) {
        ASSERT_EQ(app->Doc().WorkingTestData, testData) << "the companion file was read";
    }
    std::optional<bool> windowDone;
    QObject::connect(app.get(), &AppController::TransferDone,
                     [&](bool success) { windowDone = success; });
    reporter.Answers = {model::Answer::Ok};
    app->Window().RunCommand(shell::Command::WriteToRadio);
    ASSERT_TRUE(RunUntil([&] { return windowDone.has_value(); }, 20000));

    // The tool: `veloran-cli write` of the same file (verify is its default).
    ServedRadio toolRadio(c.EchoingCable);
    ASSERT_TRUE(toolRadio.Pty->Open()) << toolRadio.Pty->ErrorText().toStdString();
    QProcess tool;
    QProcessEnvironment toolEnv = QProcessEnvironment::systemEnvironment();
    toolEnv.insert("XDG_DATA_HOME", QString::fromStdString((dir.path() / "data").string()));
    tool.setProcessEnvironment(toolEnv);
    tool.start(QString::fromStdString(
                   (fs::path(VELORAN_BUILD_ROOT) / VELORAN_DATA_VERSION / "veloran-cli").string()),
               {"--root", QString::fromStdString(env.Folders.Root.string()), "write", "--port",
                toolRadio.Pty->SlavePath(), QString::fromStdString(DocFile().string()), "--yes"});
    ASSERT_TRUE(tool.waitForStarted(5000));
    ASSERT_TRUE(RunUntil([&] { return tool.state() == QProcess::NotRunning; }, 30000));
    const std::string toolErr = tool.readAllStandardError().toStdString();

    // The radios hold the same.
    EXPECT_EQ(windowRadio.Radio.Mem, toolRadio.Radio.Mem);
    EXPECT_EQ(windowRadio.Radio.TestData, toolRadio.Radio.TestData);
    if (c.Factory) {
        link::TestDataBytes written = testData;
        written[15] = 0xA5;
        EXPECT_EQ(toolRadio.Radio.TestData, written);
        // The window's document keeps the test data as sent, not as read back.
        EXPECT_EQ(app->Doc().WorkingTestData, written);
    }
    EXPECT_GT(windowRadio.Radio.ReadCount(), 300) << "the window read the memory back";
    EXPECT_EQ(windowRadio.Radio.ReadCount(), toolRadio.Radio.ReadCount());
    EXPECT_EQ(windowRadio.Radio.WriteCount(), toolRadio.Radio.WriteCount());

    // The same backup.
    const auto windowBackup = OnlyBackup(env.BackupFolder);
    const auto toolBackup = OnlyBackup(dir.path() / "data" / "veloran" / "backups");
    ASSERT_TRUE(windowBackup.has_value());
    ASSERT_TRUE(toolBackup.has_value());
    EXPECT_EQ(windowBackup->NameTail, toolBackup->NameTail);
    EXPECT_EQ(windowBackup->Bytes, toolBackup->Bytes);

    // The same verdict and messages: the window's message boxes after its confirmation are the
    // last lines of the tool.
    ASSERT_TRUE(windowDone.value_or(false));
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tool.exitCode(), 0) << toolErr;
    ASSERT_EQ(reporter.Ids(),
              (std::vector<int>{msg::ConfirmWrite, msg::VerifyPassed, msg::WriteComplete}));
    std::string windowTail;
    for (std::size_t i = 1; i < reporter.Shown.size(); ++i) {
        windowTail += TextOf(reporter.Shown[i]) + "\n";
    }
    ASSERT_GE(toolErr.size(), windowTail.size()) << toolErr;
    EXPECT_EQ(toolErr.substr(toolErr.size() - windowTail.size()), windowTail) << toolErr;
    app.reset();
}

INSTANTIATE_TEST_SUITE_P(Radios, RadioJobParityTest,
                         ::testing::Values(ParityCase{"NormalRadio", false, false},
                                           ParityCase{"FactoryTestMode", true, false},
                                           ParityCase{"EchoingCable", false, true}),
                         [](const ::testing::TestParamInfo<ParityCase>& param) {
                             return std::string(param.param.Name);
                         });

}  // namespace
}  // namespace veloran::ui
