// The progress window, and transfers run behind it against the simulated radio on a
// pseudo-terminal.

#include "ui/progress_window.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <algorithm>
#include <memory>
#include <vector>

#include "codec/message_ids.h"
#include "dialog_test_support.h"
#include "link/sim_radio.h"
#include "platform/sim_pty.h"
#include "platform/transfer_driver.h"
#include "ui/password_dialog.h"
#include "ui_app.h"

namespace veloran::ui {
namespace {

using dialogtest::ButtonNamed;
using dialogtest::DialogsTest;
using dialogtest::PressKey;
using uitest::App;
using uitest::WhenModal;

TEST_F(DialogsTest, ProgressWindowShowsThePercentAndCannotBeClosedByTheUser) {
    ProgressWindow window(link::OpKind::OpWriteAll);
    EXPECT_EQ(window.windowTitle(), "Write to Radio");
    EXPECT_EQ(window.PercentLabel()->text(), "0%");
    EXPECT_EQ(window.Bar()->minimum(), 0);
    EXPECT_EQ(window.Bar()->maximum(), 100);
    window.show();
    window.SetPercent(42);
    EXPECT_EQ(window.Bar()->value(), 42);
    EXPECT_EQ(window.PercentLabel()->text(), "42%");
    window.SetPercent(140);
    EXPECT_EQ(window.PercentLabel()->text(), "100%");
    window.close();
    PressKey(&window, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
    window.Finish();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(ProgressWindow(link::OpKind::OpReadAll).windowTitle(), "Read from Radio");
}

/// Answers OK to the confirmations, records every message.
class OkReporter final : public model::Reporter {
  public:
    model::Answer Show(const model::Message& message) override {
        shown.push_back(message);
        return message.buttons == model::Buttons::OkCancel ? okCancelAnswer
                                                           : model::NegativeAnswer(message.buttons);
    }
    model::Answer okCancelAnswer = model::Answer::Ok;
    std::vector<model::Message> shown;
};

class TransferWindowTest : public DialogsTest {
  protected:
    void SetUp() override {
        DialogsTest::SetUp();
        radio.turnaroundMs = 0;
        pty = std::make_unique<platform::SimPty>(platform::SimRadioPeer(radio, false));
        ASSERT_TRUE(pty->Open());
        for (std::size_t i = 0; i < radio.mem.size(); ++i) {
            radio.mem[i] = static_cast<std::uint8_t>(i * 7);
        }
    }

    /// Watches the progress window while the transfer runs: every value its bar takes (from the
    /// bar's own signal, so that no value is missed between two looks), and whether the label
    /// shows the bar's value whenever it is looked at.
    void WatchProgress() {
        watcher = std::make_unique<WhenModal>([this](QWidget* modal) {
            auto* window = qobject_cast<ProgressWindow*>(modal);
            if (window == nullptr) {
                return false;
            }
            if (!watchedBar) {
                watchedBar = window->Bar();
                percents.push_back(window->Bar()->value());
                QObject::connect(window->Bar(), &QProgressBar::valueChanged,
                                 [this](int value) { percents.push_back(value); });
            }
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
    platform::TransferDriver driver{session, reporter, passwords};
    std::unique_ptr<WhenModal> watcher;
    std::vector<int> percents;
    QPointer<QProgressBar> watchedBar;
    bool labelMismatch = false;
};

TEST_F(TransferWindowTest, FullReadRunsBehindTheProgressWindowAndAsksThePassword) {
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
    EXPECT_TRUE(result->success);
    ASSERT_TRUE(result->notice.has_value());
    EXPECT_EQ(result->notice->FirstId(), msg::ReadComplete);
    EXPECT_TRUE(typer.Done());
    EXPECT_EQ(session.ProgPassword, "77");
    ASSERT_GE(percents.size(), 2u);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_GT(percents.back(), 90);
    EXPECT_FALSE(labelMismatch);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);  // the window closed at the end
    EXPECT_TRUE(App().findChildren<ProgressWindow*>().isEmpty());
    EXPECT_TRUE(std::equal(radio.mem.begin(), radio.mem.end(), driver.Engine().Mem().begin()));
}

TEST_F(TransferWindowTest, FullWriteRunsBehindTheProgressWindow) {
    link::MemImage& image = driver.Engine().Mem();
    image.fill(0xFF);
    for (std::size_t i = 0; i < 0x1200; ++i) {
        image[i] = static_cast<std::uint8_t>(i * 3);
    }
    WatchProgress();
    auto result =
        RunTransferWithProgress(nullptr, driver, pty->SlavePath(), link::OpKind::OpWriteAll, {});
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->success);
    ASSERT_TRUE(result->notice.has_value());
    EXPECT_EQ(result->notice->FirstId(), msg::WriteComplete);
    ASSERT_GE(percents.size(), 2u);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_GT(percents.back(), 90);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(radio.mem[0x0100], image[0x0100]);
    EXPECT_EQ(radio.mem[0x11FF], image[0x11FF]);
}

TEST_F(TransferWindowTest, CancelledConfirmationShowsNoWindow) {
    reporter.okCancelAnswer = model::Answer::Cancel;
    WatchProgress();
    auto result =
        RunTransferWithProgress(nullptr, driver, pty->SlavePath(), link::OpKind::OpReadAll, {});
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->success);
    EXPECT_EQ(result->outcome, link::Outcome::Cancelled);
    EXPECT_TRUE(percents.empty());
    EXPECT_EQ(radio.EntryCount(), 0);
}

TEST_F(TransferWindowTest, PortThatCannotOpenGivesNothing) {
    EXPECT_FALSE(RunTransferWithProgress(nullptr, driver, "/dev/veloran-missing",
                                         link::OpKind::OpReadAll, {})
                     .has_value());
    ASSERT_EQ(reporter.shown.size(), 1u);
    EXPECT_EQ(reporter.shown[0].FirstId(), msg::CannotOpenPort);
}

TEST_F(TransferWindowTest, InformationReadWaitsWithoutAWindow) {
    radio.info[0x10] = 'S';
    WatchProgress();
    auto result =
        RunTransferWithProgress(nullptr, driver, pty->SlavePath(), link::OpKind::OpReadInfo, {});
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->success);
    EXPECT_TRUE(percents.empty());
    EXPECT_EQ(driver.Engine().Info()[0x10], 'S');
}

}  // namespace
}  // namespace veloran::ui
