// Program › Write to Several Radios…: the window's dialog driven by clicks and keys, writing the
// open document to three simulated radios on pseudo-terminals at once (one healthy, one whose
// memory flips a byte under verify, one stopped from its row), the report saved, the window's
// document untouched; and the dialog's keys over jobs the test ends by hand.

#include "ui/several_radios_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "codec/message_ids.h"
#include "common/test_files.h"
#include "link/sim_radio.h"
#include "model/radio_data.h"
#include "platform/sim_pty.h"
#include "shell/command_table.h"
#include "shell/lang_text.h"
#include "ui/app_controller.h"
#include "ui/app_test_support.h"
#include "ui/fit_test_support.h"
#include "ui/main_window.h"
#include "ui/served_radio.h"
#include "ui/ui_app.h"
#include "ui/ui_text.h"

namespace veloran::ui {
namespace {

namespace fs = std::filesystem;
using uitest::RunUntil;

using uitest::ServedRadio;

/// The bytes of a document as its file holds them, and its name.
std::pair<model::RadioImage, std::string> BytesOf(const model::Document& doc) {
    return {model::ToFileImage(doc.Working), doc.DocFileName};
}

class SeveralRadiosAppTest : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        uitest::App();
        env = uitest::InstalledEnv(dir.path(), reporter);
        const int language = GetParam();
        env.State.CurrentLanguage = env.State.PrevLanguage = language;
        shell::SetLangFile(env.Folders.Program / "language" / shell::LanguageFileName(language));
        for (auto& radio : radios) {
            ASSERT_TRUE(radio.Pty->Open()) << radio.Pty->ErrorText().toStdString();
        }
        env.ListDevices = [this] {
            std::vector<platform::SerialDevice> devices;
            for (const auto& radio : radios) {
                devices.push_back({radio.Pty->SlavePath().toStdString(), "simulated radio", ""});
            }
            return devices;
        };
    }
    void TearDown() override { shell::SetLangFile({}); }

    testfiles::ScratchDir dir;
    model::RecordingReporter reporter;
    AppEnv env;
    ServedRadio radios[3];
};

TEST_P(SeveralRadiosAppTest, WritesThreeRadiosAtOnceOneFailsOneIsStoppedAndTheReportIsSaved) {
    // The second radio's memory flips a bit of the first block it stores: verify finds it. The
    // third acknowledges every block late, so that it is still writing when its Stop is pressed.
    radios[1].Radio.AddFault({link::SimFault::Flip, link::SimRequest::Write});
    link::SimFaultRule slow;
    slow.Fault = link::SimFault::Slow;
    slow.On = link::SimRequest::Write;
    slow.Times = -1;
    slow.DelayMs = 100;
    radios[2].Radio.AddFault(slow);
    const fs::path reportFile = dir.path() / "report.json";
    env.ChooseSavePath = [&](const fs::path&) { return std::optional<fs::path>(reportFile); };

    bool driven = false;
    env.RunSeveralRadios = [&](SeveralRadiosDialog& dialog) {
        // Driven without exec: every return below leaves the dialog to its owner, which closes
        // it (stopping what still runs), so that no failure leaves a modal dialog open.
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        ASSERT_NE(dialog.RowTick(2), nullptr);
        for (std::size_t row = 0; row < 3; ++row) {
            EXPECT_EQ(dialog.RowTick(row)->text(), radios[row].Pty->SlavePath());
            QTest::mouseClick(dialog.RowTick(row), Qt::LeftButton);
            EXPECT_TRUE(dialog.RowTick(row)->isChecked());
        }
        reporter.Answers = {model::Answer::Ok};
        QTest::mouseClick(dialog.StartButton(), Qt::LeftButton);
        ASSERT_EQ(reporter.Ids(), std::vector<int>{msg::MultiConfirmWrite});
        EXPECT_TRUE(dialog.Presenter().Running());
        EXPECT_FALSE(dialog.StartButton()->isEnabled());
        EXPECT_FALSE(dialog.RowTick(0)->isEnabled());

        ASSERT_TRUE(RunUntil([&] { return dialog.RowProgress(2)->value() >= 2; }, 20000));
        QTest::mouseClick(dialog.RowStop(2), Qt::LeftButton);
        ASSERT_TRUE(RunUntil([&] { return !dialog.Presenter().Running(); }, 60000));

        EXPECT_EQ(dialog.RowState(0)->text(), Text(msg::MultiResultOk));
        EXPECT_EQ(dialog.RowProgress(0)->value(), 100);
        EXPECT_EQ(dialog.RowState(1)->text(), Text(msg::MultiResultFailed));
        EXPECT_FALSE(dialog.RowResult(1)->text().isEmpty());
        EXPECT_EQ(dialog.RowState(2)->text(), Text(msg::MultiResultPartlyWritten));
        EXPECT_EQ(dialog.SummaryLabel()->text(),
                  FilledText(msg::MultiSummary, QString("1"), QString("3")));
        EXPECT_FALSE(dialog.RowStop(0)->isEnabled());

        ASSERT_TRUE(dialog.SaveReportButton()->isEnabled());
        // The save dialog's title is the caption as words: no access key marker shows in it.
        const QString title = SeveralRadiosDialog::ReportDialogTitle();
        EXPECT_FALSE(title.isEmpty());
        EXPECT_FALSE(title.contains('&')) << title.toStdString();
        QTest::mouseClick(dialog.SaveReportButton(), Qt::LeftButton);
        QTest::mouseClick(dialog.CloseButton(), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        driven = true;
    };

    auto app = std::make_unique<AppController>(env);
    app->LoadFirstDocument();
    app->Window().show();
    const auto before = BytesOf(app->Doc());
    app->Window().RunCommand(shell::Command::WriteSeveralRadios);
    ASSERT_TRUE(driven);

    // Both radios that ran to the end were sent the same blocks: the healthy one holds them as
    // sent (and was read back), the faulty one differs in the one byte its memory flipped.
    const auto& healthy = radios[0].Radio.Mem;
    const auto& flipped = radios[1].Radio.Mem;
    EXPECT_GT(radios[0].Radio.ReadCount(), 300) << "the healthy radio was read back";
    EXPECT_NE(healthy, ServedRadio().Radio.Mem) << "the healthy radio was written";
    std::size_t differences = 0;
    for (std::size_t i = 0; i < healthy.size(); ++i) {
        differences += healthy[i] != flipped[i] ? 1 : 0;
    }
    EXPECT_EQ(differences, 1U);

    std::ifstream in(reportFile);
    ASSERT_TRUE(in.good());
    const auto report = nlohmann::json::parse(in);
    ASSERT_EQ(report.size(), 3U);
    const std::string results[] = {"ok", "failed", "partly-written"};
    for (std::size_t row = 0; row < 3; ++row) {
        EXPECT_EQ(report[row]["port"], radios[row].Pty->SlavePath().toStdString());
        EXPECT_EQ(report[row]["result"], results[row]);
    }
    EXPECT_EQ(report[0]["model"], "ZT515");
    EXPECT_FALSE(report[1]["message"].get<std::string>().empty());

    // Nothing of the window's document changed.
    EXPECT_EQ(BytesOf(app->Doc()), before);
    EXPECT_FALSE(model::IsDocumentModified(app->Doc()));
    app.reset();
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, SeveralRadiosAppTest, ::testing::Values(1, 2));

/// A job that ends when the test says so; Stop ends it at once as stopped.
class HeldJob final : public shell::MultiRadioJob {
  public:
    void Start(shell::MultiRadioSink& sink) override { m_sink = &sink; }
    void Stop() override { End(shell::RadioOutcome::Stopped); }
    void End(shell::RadioOutcome outcome) {
        shell::MultiRadioResult result;
        result.Outcome = outcome;
        m_sink->Finished(result);
    }
    shell::MultiRadioSink* m_sink = nullptr;
};

class SeveralRadiosKeysTest : public ::testing::Test {
  protected:
    void SetUp() override {
        uitest::App();
        shell::SetLangFile(fs::path(VELORAN_BUILD_ROOT) / VELORAN_DATA_VERSION / "language" /
                           "english.ini");
    }
    void TearDown() override { shell::SetLangFile({}); }

    std::unique_ptr<SeveralRadiosDialog> Make() {
        SeveralRadiosSetup setup;
        setup.DocumentName = "fleet.dat";
        setup.Password = "12";
        setup.Reporter = &reporter;
        setup.Lister = [] {
            return std::vector<platform::SerialDevice>{{"/dev/pts/901", "simulated radio", ""},
                                                       {"/dev/pts/902", "simulated radio", ""}};
        };
        setup.Jobs = [this](const std::string& port, const std::string& password) {
            passwords.push_back(password);
            auto job = std::make_unique<HeldJob>();
            jobs[port] = job.get();
            return job;
        };
        auto dialog = std::make_unique<SeveralRadiosDialog>(std::move(setup));
        dialog->show();
        return dialog;
    }

    model::RecordingReporter reporter;
    std::map<std::string, HeldJob*> jobs;
    std::vector<std::string> passwords;
};

TEST_F(SeveralRadiosKeysTest, SpaceTicksEnterStartsAndEscapeAsksBeforeItStopsAndCloses) {
    auto dialog = Make();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    auto* password = dialog->findChild<QLineEdit*>("TextPassword");
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(password->text(), "12");
    // Tab order follows the layout: the password, then each row's tick, Check and Stop.
    password->setFocus();
    QTest::keyClick(dialog.get(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dialog->RowTick(0));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(dialog->RowTick(0)->isChecked());
    // Enter acts: Start is the default button.
    reporter.Answers = {model::Answer::Ok};
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(reporter.Ids(), std::vector<int>{msg::MultiConfirmWrite});
    ASSERT_EQ(jobs.size(), 1U);
    EXPECT_EQ(passwords, std::vector<std::string>{"12"});
    EXPECT_TRUE(dialog->RowStop(0)->isEnabled());
    EXPECT_FALSE(dialog->RowStop(1)->isEnabled());

    // Escape while the job runs asks first; No leaves everything running.
    reporter.Answers = {model::Answer::No};
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_EQ(reporter.Ids().back(), msg::SeveralStopQuestion);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->Presenter().Running());
    // Yes stops every job and closes once the last has ended.
    reporter.Answers = {model::Answer::Yes};
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->Presenter().Running());
    EXPECT_TRUE(RunUntil([&] { return !dialog->isVisible(); }, 2000));
    EXPECT_EQ(dialog->Presenter().Results()[0].Outcome, shell::RadioOutcome::Stopped);
}

TEST_F(SeveralRadiosKeysTest, StartWithNothingTickedSaysSoAndTouchesNoRadio) {
    auto dialog = Make();
    QTest::mouseClick(dialog->StartButton(), Qt::LeftButton);
    EXPECT_EQ(reporter.Ids(), std::vector<int>{msg::SeveralNoneTicked});
    EXPECT_TRUE(jobs.empty());
    EXPECT_FALSE(dialog->SaveReportButton()->isEnabled());
    // Escape with nothing running closes at once.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(SeveralRadiosKeysTest, InBothLanguagesTheEndedRunFitsA1366By768ScreenWithNothingClipped) {
    for (const char* file : {"english.ini", "chinese.ini"}) {
        SCOPED_TRACE(file);
        shell::SetLangFile(fs::path(VELORAN_BUILD_ROOT) / VELORAN_DATA_VERSION / "language" / file);
        jobs.clear();
        auto dialog = Make();
        dialog->Presenter().SetTicked(0, true);
        dialog->Presenter().SetTicked(1, true);
        reporter.Answers = {model::Answer::Ok};
        dialog->StartRun();
        ASSERT_EQ(jobs.size(), 2U);
        jobs.at("/dev/pts/901")->End(shell::RadioOutcome::PartlyWritten);
        jobs.at("/dev/pts/902")->End(shell::RadioOutcome::Refused);
        QApplication::processEvents();
        EXPECT_LE(dialog->width(), 1366);
        EXPECT_LE(dialog->height(), 768);
        EXPECT_LE(dialog->minimumSizeHint().width(), 1366);
        EXPECT_LE(dialog->minimumSizeHint().height(), 768);
        uitest::ExpectNothingClipped(*dialog);
        // Every column shows without scrolling sideways.
        auto* list = dialog->findChild<QScrollArea*>("ListPorts");
        ASSERT_NE(list, nullptr);
        EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
        EXPECT_EQ(dialog->RowState(0)->text(), Text(msg::MultiResultPartlyWritten));
    }
}

}  // namespace
}  // namespace veloran::ui
