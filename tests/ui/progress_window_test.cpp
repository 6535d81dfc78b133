// The progress window, and transfers run behind it against the simulated radio on a
// pseudo-terminal.

#include "ui/progress_window.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <memory>
#include <vector>

#include "codec/message_ids.h"
#include "dialog_test_support.h"
#include "link/sim_radio.h"
#include "platform/sim_pty.h"
#include "platform/transfer_driver.h"
#include "progress_test_support.h"
#include "ui/password_dialog.h"
#include "ui_app.h"

namespace veloran::ui {
namespace {

using dialogtest::ButtonNamed;
using dialogtest::DialogsTest;
using dialogtest::kProgramFolder;
using dialogtest::PressKey;
using uitest::App;
using uitest::CancelProgressAt;
using uitest::RunUntil;
using uitest::WhenModal;

TEST_F(DialogsTest, ProgressWindowShowsThePercentAndCannotBeClosedByTheUser) {
    // The title follows the OpKind, and the bar runs from 0 to 100.
    ProgressWindow window(link::OpKind::OpWriteAll);
    EXPECT_EQ(window.windowTitle(), "Write to Radio");
    EXPECT_EQ(window.PercentLabel()->text(), "0%");
    EXPECT_EQ(window.Bar()->minimum(), 0);
    EXPECT_EQ(window.Bar()->maximum(), 100);
    window.show();
    window.SetPercent(42);
    EXPECT_EQ(window.Bar()->value(), 42);
    EXPECT_EQ(window.PercentLabel()->text(), "42%");
    // Values above 100 show as "100%" in the label.
    window.SetPercent(140);
    EXPECT_EQ(window.PercentLabel()->text(), "100%");
    // Escape asks for the transfer to be cancelled; only the transfer's end closes the window.
    QSignalSpy cancels(&window, &ProgressWindow::CancelRequested);
    // The close and the Escape together give exactly one CancelRequested, and the window stays
    // visible; only Finish hides it.
    window.close();
    PressKey(&window, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(cancels.count(), 1);
    window.Finish();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(ProgressWindow(link::OpKind::OpReadAll).windowTitle(), "Read from Radio");
}

TEST_F(DialogsTest, CancelButtonSpeaksTheLanguageInForceWithAnAccessKey) {
    struct Case {
        const char* File;
        const char* Caption;
        const char* AccessibleName;
    };
    // The caption carries an ampersand that makes C the access key; the accessible name leaves out
    // the marker, and in Chinese the bracketed key as well.
    const Case cases[] = {
        {"english.ini", "&Cancel", "Cancel"},
        {"chinese.ini", "取消(&C)", "取消"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File);
        shell::SetLangFile(kProgramFolder / "language" / c.File);
        ProgressWindow window(link::OpKind::OpReadAll);
        ASSERT_NE(window.CancelButton(), nullptr);
        EXPECT_EQ(window.CancelButton()->text(), QString::fromUtf8(c.Caption));
        QAccessibleInterface* accessible =
            QAccessible::queryAccessibleInterface(window.CancelButton());
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromUtf8(c.AccessibleName));
        // Its access key (Alt+C) presses it.
        window.show();
        window.activateWindow();
        // Alt+C goes to whichever widget has focus, so the window must be active first; RunUntil
        // then waits up to a second for the signal.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QSignalSpy cancels(&window, &ProgressWindow::CancelRequested);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
        EXPECT_TRUE(RunUntil([&] { return cancels.count() == 1; }, 1000));
        window.Finish();
    }
    // English is restored, so tests that follow see the default language.
    shell::SetLangFile(kProgramFolder / "language" / "english.ini");
}

/// Answers OK to the confirmations (Yes/No questions: yesNoAnswer), records every message.
class OkReporter final : public model::Reporter {
  public:
    // Every message is recorded before it is answered. YesNo questions get YesNoAnswer and
    // OkCancel ones get OkCancelAnswer; any other buttons get whatever model::NegativeAnswer
    // returns for them.
    model::Answer Show(const model::Message& message) override {
        Shown.push_back(message);
        if (message.Buttons == model::Buttons::YesNo) {
            return YesNoAnswer;
        }
        return message.Buttons == model::Buttons::OkCancel ? OkCancelAnswer
                                                           : model::NegativeAnswer(message.Buttons);
    }
    // Gives the FirstId of each shown message in order, so a test can compare the whole sequence
    // at once.
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (const auto& message : Shown) {
            ids.push_back(message.FirstId());
        }
        return ids;
    }
    model::Answer OkCancelAnswer = model::Answer::Ok;
    model::Answer YesNoAnswer = model::Answer::No;
    std::vector<model::Message> Shown;
};

class TransferWindowTest : public DialogsTest {
  protected:
    void SetUp() override {
        DialogsTest::SetUp();
        // A turnaround of zero keeps replies quick. The radio is served on a pseudo-terminal whose
        // slave path the transfers open. Mem is filled with i*7 cut to a byte (i = 40 gives 280 -
        // 256 = 24), so a read can be checked byte for byte.
        radio.TurnaroundMs = 0;
        pty = std::make_unique<platform::SimPty>(platform::SimRadioPeer(radio, false));
        ASSERT_TRUE(pty->Open());
        for (std::size_t i = 0; i < radio.Mem.size(); ++i) {
            radio.Mem[i] = static_cast<std::uint8_t>(i * 7);
        }
    }

    /// Watches the progress window while the transfer runs: every value its bar takes (from the
    /// bar's own signal, so that no value is missed between two looks), and whether the label
    /// shows the bar's value whenever it is looked at.
    void WatchProgress() {
        // Returns false on every call, unlike the typers, which return true once they have acted.
        watcher = std::make_unique<WhenModal>([this](QWidget* modal) {
            auto* window = qobject_cast<ProgressWindow*>(modal);
            if (window == nullptr) {
                return false;
            }
            // watchedBar is a QPointer, so it turns null if the bar is destroyed, and a later
            // progress window then gets its own connection.
            if (!watchedBar) {
                watchedBar = window->Bar();
                percents.push_back(window->Bar()->value());
                QObject::connect(window->Bar(), &QProgressBar::valueChanged,
                                 [this](int value) { percents.push_back(value); });
            }
            // The check runs at every look, so a label that lags behind the bar at any moment is
            // caught.
            if (window->PercentLabel()->text() != QString::number(window->Bar()->value()) + "%") {
                labelMismatch = true;
            }
            return false;
        });
    }

    link::SimRadio radio;
    std::unique_ptr<platform::SimPty> pty;
    link::LinkSession session;
    OkReporter reporter;
    DialogPasswordAsker passwords;
    // The driver holds session, reporter and passwords, which are declared above it; members are
    // built in declaration order, so they exist before the driver does.
    platform::TransferDriver driver{session, reporter, passwords};
    std::unique_ptr<WhenModal> watcher;
    std::vector<int> percents;
    QPointer<QProgressBar> watchedBar;
    bool labelMismatch = false;
};

TEST_F(TransferWindowTest, FullReadRunsBehindTheProgressWindowAndAsksThePassword) {
    // The radio asks for password 77, and the typer answers the dialog with it. The session keeps
    // that password afterwards.
    radio.SetPassword("77");
    WhenModal typer([](QWidget* modal) {
        auto* dialog = qobject_cast<PasswordDialog*>(modal);
        if (dialog == nullptr) {
            return false;
        }
        dialog->Edit()->setText("77");
        ButtonNamed(dialog, "OK")->click();
        return true;
    });
    WatchProgress();
    auto result =
        RunTransferWithProgress(nullptr, driver, pty->SlavePath(), link::OpKind::OpReadAll, {});
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->Success);
    ASSERT_TRUE(result->Notice.has_value());
    EXPECT_EQ(result->Notice->FirstId(), msg::ReadComplete);
    EXPECT_TRUE(typer.Done());
    EXPECT_EQ(session.ProgPassword, "77");
    ASSERT_GE(percents.size(), 2u);
    // Percents never fall and end above 90, which shows that the bar moved forward through the
    // whole read.
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_GT(percents.back(), 90);
    EXPECT_FALSE(labelMismatch);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);  // the window closed at the end
    EXPECT_TRUE(App().findChildren<ProgressWindow*>().isEmpty());
    // The engine's memory must equal the radio's i*7 pattern byte for byte.
    EXPECT_TRUE(std::equal(radio.Mem.begin(), radio.Mem.end(), driver.Engine().Mem().begin()));
}

TEST_F(TransferWindowTest, FullWriteRunsBehindTheProgressWindow) {
    link::MemImage& image = driver.Engine().Mem();
    image.fill(0xFF);
    // Only the first 0x1200 bytes carry the i*3 pattern; the rest stays 0xFF, and the spot checks
    // below lie inside the pattern.
    for (std::size_t i = 0; i < 0x1200; ++i) {
        image[i] = static_cast<std::uint8_t>(i * 3);
    }
    WatchProgress();
    auto result =
        RunTransferWithProgress(nullptr, driver, pty->SlavePath(), link::OpKind::OpWriteAll, {});
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->Success);
    ASSERT_TRUE(result->Notice.has_value());
    EXPECT_EQ(result->Notice->FirstId(), msg::WriteComplete);
    ASSERT_GE(percents.size(), 2u);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_GT(percents.back(), 90);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(radio.Mem[0x0100], image[0x0100]);
    EXPECT_EQ(radio.Mem[0x11FF], image[0x11FF]);
}

TEST_F(TransferWindowTest, CancelOrEscapeEndsAReadAtOnceAndLeavesTheRadio) {
    // Each block is answered a little late, so that the read is still running when it is cancelled.
    radio.AddFault(link::SimFaultRule{
        .Fault = link::SimFault::Slow, .On = link::SimRequest::Read, .Times = -1, .DelayMs = 3});
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        reporter.Shown.clear();
        const int leavesBefore = radio.LeaveCount();
        // The first pass clicks Cancel and the second presses Escape, each once the bar reaches
        // 10%.
        CancelProgressAt cancel(10, escape);
        auto result =
            RunTransferWithProgress(nullptr, driver, pty->SlavePath(), link::OpKind::OpReadAll, {});
        ASSERT_TRUE(cancel.Done());
        ASSERT_TRUE(result.has_value());
        EXPECT_FALSE(result->Success);
        EXPECT_EQ(result->Outcome, link::Outcome::UserCancelled);
        EXPECT_FALSE(result->Notice.has_value());
        EXPECT_FALSE(result->PartlyWritten);
        // Only the opening ConfirmRead is shown; a cancelled read raises no question, unlike a
        // write.
        EXPECT_EQ(reporter.Ids(), std::vector<int>{msg::ConfirmRead}) << "a read asks nothing";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_FALSE(driver.IsRunning());
        EXPECT_FALSE(driver.Port().IsOpen());
        // The leave frame may arrive after the call returns, so LeaveCount is polled for up to a
        // second against its value before this pass.
        ASSERT_TRUE(RunUntil([&] { return radio.LeaveCount() == leavesBefore + 1; }, 1000));
        EXPECT_FALSE(radio.InProgrammingMode());
        // ReadCount is not reset between passes, so the bound is doubled for the Escape pass.
        EXPECT_LT(radio.ReadCount(), 300 * (escape ? 2 : 1));
    }
}

TEST_F(TransferWindowTest, CancelledWriteAsksFirstAndNoGoesOnWhileYesLeavesItPartlyWritten) {
    radio.AddFault(link::SimFaultRule{
        .Fault = link::SimFault::Slow, .On = link::SimRequest::Write, .Times = -1, .DelayMs = 3});
    link::MemImage& image = driver.Engine().Mem();
    for (const auto answer : {model::Answer::No, model::Answer::Yes}) {
        SCOPED_TRACE(answer == model::Answer::Yes ? "Yes" : "No");
        image.fill(0xFF);
        for (std::size_t i = 0; i < 0x1200; ++i) {
            // The Yes pass adds 1 to each byte, so its image differs from what the No pass wrote.
            // At 0x11F0 (4592) the No pass wrote 4592*3 mod 256 = 208, while the Yes image holds
            // 209. Without the offset, the end of the memory would already match.
            image[i] = static_cast<std::uint8_t>(i * 3 + (answer == model::Answer::Yes ? 1 : 0));
        }
        reporter.Shown.clear();
        reporter.YesNoAnswer = answer;
        // Cancel is clicked at 20%, and the reporter answers the question that follows with this
        // pass's answer.
        CancelProgressAt cancel(20, false);
        auto result = RunTransferWithProgress(nullptr, driver, pty->SlavePath(),
                                              link::OpKind::OpWriteAll, {});
        ASSERT_TRUE(cancel.Done());
        ASSERT_TRUE(result.has_value());
        // Shown[0] is ConfirmWrite; the cancel question must come second, as a YesNo question.
        ASSERT_GE(reporter.Shown.size(), 2u);
        EXPECT_EQ(reporter.Shown[1].FirstId(), msg::CancelWriteQuestion);
        EXPECT_EQ(reporter.Shown[1].Buttons, model::Buttons::YesNo);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        if (answer == model::Answer::No) {
            // The write went on to the end.
            EXPECT_TRUE(result->Success);
            EXPECT_EQ(reporter.Ids(),
                      (std::vector<int>{msg::ConfirmWrite, msg::CancelWriteQuestion}));
            // Only the patterned first 0x1200 bytes are compared, since only they were set in the
            // image.
            EXPECT_TRUE(std::equal(radio.Mem.begin(), radio.Mem.begin() + 0x1200, image.begin()));
        } else {
            EXPECT_FALSE(result->Success);
            EXPECT_EQ(result->Outcome, link::Outcome::UserCancelled);
            EXPECT_TRUE(result->PartlyWritten);
            EXPECT_TRUE(RunUntil([&] { return !radio.InProgrammingMode(); }, 1000))
                << "the leave frame came";
            // The start of the memory is the new document's, the end still the earlier one's.
            EXPECT_EQ(radio.Mem[0x0010], image[0x0010]);
            // The write stopped before the end, so the radio still holds 208 from the No pass
            // where the new image has 209.
            EXPECT_NE(radio.Mem[0x11F0], image[0x11F0]);
        }
    }
}

TEST_F(TransferWindowTest, CancelledConfirmationShowsNoWindow) {
    // Cancel on the OkCancel confirmation stops everything before the radio is entered. Outcome is
    // then Cancelled, not UserCancelled, and no bar value is ever seen.
    reporter.OkCancelAnswer = model::Answer::Cancel;
    WatchProgress();
    auto result =
        RunTransferWithProgress(nullptr, driver, pty->SlavePath(), link::OpKind::OpReadAll, {});
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->Success);
    EXPECT_EQ(result->Outcome, link::Outcome::Cancelled);
    EXPECT_TRUE(percents.empty());
    EXPECT_EQ(radio.EntryCount(), 0);
}

TEST_F(TransferWindowTest, PortThatCannotOpenGivesNothing) {
    // A path that cannot be opened gives no result and exactly one CannotOpenPort message.
    EXPECT_FALSE(RunTransferWithProgress(nullptr, driver, "/dev/veloran-missing",
                                         link::OpKind::OpReadAll, {})
                     .has_value());
    ASSERT_EQ(reporter.Shown.size(), 1u);
    EXPECT_EQ(reporter.Shown[0].FirstId(), msg::CannotOpenPort);
}

TEST_F(TransferWindowTest, InformationReadWaitsWithoutAWindow) {
    // An information read runs with no progress window, so percents stays empty; the byte set at
    // Info[0x10] shows that the read reached the engine.
    radio.Info[0x10] = 'S';
    WatchProgress();
    auto result =
        RunTransferWithProgress(nullptr, driver, pty->SlavePath(), link::OpKind::OpReadInfo, {});
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->Success);
    EXPECT_TRUE(percents.empty());
    EXPECT_EQ(driver.Engine().Info()[0x10], 'S');
}

}  // namespace
}  // namespace veloran::ui
