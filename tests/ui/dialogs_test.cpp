// Widget tests of the radio and model dialogs: message boxes, password, progress (against the
// simulated radio on a pseudo-terminal), radio information, model, port and link check.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "common/test_files.h"

#include "link/sim_radio.h"
#include "model/document.h"
#include "platform/sim_pty.h"
#include "shell/lang_text.h"
#include "shell/main_window_state.h"
#include "ui/link_check_window.h"
#include "ui/message_box_reporter.h"
#include "ui/model_dialog.h"
#include "ui/password_dialog.h"
#include "ui/port_dialog.h"
#include "ui/progress_window.h"
#include "ui/radio_info_window.h"
#include "ui/ui_text.h"
#include "ui_app.h"

namespace veloran::ui {
namespace {

using uitest::App;
using uitest::RunUntil;
using uitest::WhenModal;

// The program folder of the build. Its language folder supplies the English and Chinese texts that
// the tests compare against.
const std::filesystem::path kProgramFolder =
    std::filesystem::path(VELORAN_BUILD_ROOT) / VELORAN_DATA_VERSION;

// Each test starts in English. TearDown clears the message box hook, so a hook set by one test
// cannot answer the boxes of the next.
class DialogsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        App();
        shell::SetLangFile(kProgramFolder / "language" / "english.ini");
    }
    void TearDown() override { MessageBoxReporter::SetTestHook({}); }
};

/// Sends a key press and release, as typing does.
void PressKey(QWidget* widget, int key, const QString& text = {}) {
    // The text argument carries the typed character. Line edits insert the text, not the key code,
    // so TypeText passes both.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

// Letters and digits are sent with their upper-case code as the key; other characters are sent as
// Key_unknown but still carry their text. For example, "12  " sends keys '1' and '2', then two
// Key_unknown events with text " ".
void TypeText(QWidget* widget, const QString& text) {
    for (QChar c : text) {
        PressKey(widget, c.isLetterOrNumber() ? int(c.toUpper().unicode()) : int(Qt::Key_unknown),
                 QString(c));
    }
}

/// A mouse press and release at the middle of a widget, as a click does.
void Click(QWidget* widget) {
    // The centre of the widget in its own coordinates. The global point is mapped from it, so
    // receivers reading either position agree.
    const QPointF local(widget->rect().center());
    const QPointF global = widget->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    // The release reports no button still held, as a real release does.
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

/// The button of a box or dialog with this caption.
QAbstractButton* ButtonNamed(QWidget* parent, const QString& caption) {
    for (QAbstractButton* button : parent->findChildren<QAbstractButton*>()) {
        // Exact comparison, '&' included. The captions passed in this file carry no access-key
        // marks.
        if (button->text() == caption) {
            return button;
        }
    }
    return nullptr;
}

// ---- Message boxes ---------------------------------------------------------------------------

TEST_F(DialogsTest, MessageBoxCarriesTextTitleIconAndTheButtonsOfItsSet) {
    // For each button set: the captions expected, and the answer and caption of the box's escape
    // button.
    struct Case {
        const char* name;
        model::Buttons buttons;
        QStringList captions;
        model::Answer escape;
        const char* escapeCaption;
    };
    const Case cases[] = {
        {"ok", model::Buttons::Ok, {"OK"}, model::Answer::Ok, "OK"},
        {"ok cancel", model::Buttons::OkCancel, {"OK", "Cancel"}, model::Answer::Cancel, "Cancel"},
        {"yes no", model::Buttons::YesNo, {"Yes", "No"}, model::Answer::No, "No"},
        {"yes no cancel",
         model::Buttons::YesNoCancel,
         {"Yes", "No", "Cancel"},
         model::Answer::Cancel,
         "Cancel"},
        {"retry cancel",
         model::Buttons::RetryCancel,
         {"Retry", "Cancel"},
         model::Answer::Cancel,
         "Cancel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The message is made of an id's text followed by the literal " V1.00", joined into one
        // text. Its title id is 0, so the title falls back to Text(12000).
        const model::Message message{
            {{9060, {}}, {0, " V1.00"}}, model::Icon::Question, c.buttons, 0};
        auto box = MessageBoxReporter::BuildBox(message, nullptr);
        EXPECT_EQ(box->text(), "Radio data version: V1.00");
        EXPECT_EQ(box->windowTitle(), Text(12000));
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        QStringList captions;
        for (QAbstractButton* button : box->buttons()) {
            captions << button->text();
        }
        // Both lists are sorted, so only the set of buttons is checked, not their order in the
        // box.
        std::sort(captions.begin(), captions.end());
        QStringList expected = c.captions;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(captions, expected);
        ASSERT_NE(box->escapeButton(), nullptr);
        EXPECT_EQ(box->escapeButton()->text(), c.escapeCaption);
        // Nothing clicked (the box closed another way) counts as the negative answer.
        EXPECT_EQ(MessageBoxReporter::AnswerOf(*box, message), c.escape);
    }
}

TEST_F(DialogsTest, MessageBoxTitleComesFromTheMessageWhenItNamesOne) {
    // The last field names the title id, so the window title comes from the message (expected
    // "Warning") and not from the default. OK is also checked to be the default button.
    const model::Message message{
        {{9016, {}}}, model::Icon::Warning, model::Buttons::OkCancel, 9019};
    auto box = MessageBoxReporter::BuildBox(message, nullptr);
    EXPECT_EQ(box->windowTitle(), "Warning");
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_EQ(box->defaultButton()->text(), "OK");
}

TEST_F(DialogsTest, OpenMessageBoxIsAnsweredByClickingItsButton) {
    struct Case {
        model::Buttons buttons;
        const char* click;
        model::Answer answer;
    };
    const Case cases[] = {
        {model::Buttons::OkCancel, "Cancel", model::Answer::Cancel},
        {model::Buttons::OkCancel, "OK", model::Answer::Ok},
        {model::Buttons::YesNoCancel, "No", model::Answer::No},
        {model::Buttons::YesNo, "Yes", model::Answer::Yes},
        {model::Buttons::RetryCancel, "Retry", model::Answer::Retry},
    };
    // One reporter serves every case. Each case installs its own watcher, which clicks the named
    // button once.
    MessageBoxReporter reporter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.click);
        QString seenText;
        WhenModal clicker([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box == nullptr) {
                return false;
            }
            seenText = box->text();
            ButtonNamed(box, c.click)->click();
            return true;
        });
        EXPECT_EQ(reporter.Show(model::Message::Numbered(9008, model::Icon::Question, c.buttons)),
                  c.answer);
        // Done proves the watcher met the box and clicked it, so the answer came from the click.
        EXPECT_TRUE(clicker.Done());
        EXPECT_TRUE(seenText.startsWith("Communication with the radio failed."));
    }
    // Escape gives the negative answer.
    WhenModal escaper([](QWidget* modal) {
        if (qobject_cast<QMessageBox*>(modal) == nullptr) {
            return false;
        }
        PressKey(modal, Qt::Key_Escape);
        return true;
    });
    EXPECT_EQ(reporter.Show(
                  model::Message::Numbered(9004, model::Icon::Question, model::Buttons::OkCancel)),
              model::Answer::Cancel);
}

TEST_F(DialogsTest, TestHookAnswersInsteadOfShowing) {
    MessageBoxReporter reporter;
    std::vector<QString> texts;
    // The hook receives the built box, and its return value becomes the answer. Retry comes back
    // although a literal message box has no Retry button.
    MessageBoxReporter::SetTestHook([&](QMessageBox& box, const model::Message&) {
        texts.push_back(box.text());
        return model::Answer::Retry;
    });
    EXPECT_EQ(reporter.Show(model::Message::Literal("PassWord Failure!")), model::Answer::Retry);
    EXPECT_EQ(texts, std::vector<QString>{"PassWord Failure!"});
}

// ---- Password --------------------------------------------------------------------------------

TEST_F(DialogsTest, PasswordDialogShowsStarsAndGivesTheTrimmedText) {
    // The dialog opens with the current password "ab" already in the field.
    PasswordDialog dialog("ab");
    EXPECT_EQ(dialog.windowTitle(), Text(23100));
    EXPECT_EQ(dialog.Edit()->text(), "ab");
    EXPECT_EQ(dialog.Edit()->echoMode(), QLineEdit::Password);
    // The limit of 4 is why typing "abcdef" gives "abcd".
    EXPECT_EQ(dialog.Edit()->maxLength(), 4);
    struct Case {
        const char* typed;
        std::string password;
    };
    // "12  " loses its trailing spaces and becomes "12", while " x" keeps its leading space, so
    // only the end is trimmed. Empty input gives an empty password.
    const Case cases[] = {{"12  ", "12"}, {"abcdef", "abcd"}, {" x", " x"}, {"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dialog.Edit()->clear();
        TypeText(dialog.Edit(), c.typed);
        EXPECT_EQ(dialog.Password(), c.password);
    }
    // Characters the radio cannot hold are refused.
    dialog.Edit()->clear();
    // The middle character is two UTF-8 bytes of one accented letter. It is refused, so only "ab"
    // remains.
    TypeText(dialog.Edit(), QString::fromUtf8("a\xC3\xA9"
                                              "b"));
    EXPECT_EQ(dialog.Password(), "ab");
}

TEST_F(DialogsTest, PasswordCommandSetsProgPasswordOnlyOnOk) {
    link::LinkSession session;
    session.ProgPassword = "old";
    struct Case {
        const char* button;
        bool accepted;
        std::string after;
    };
    // Cancel leaves "old". OK stores "77", which is "77 " trimmed.
    const Case cases[] = {{"Cancel", false, "old"}, {"OK", true, "77"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        QString prefill;
        WhenModal typer([&](QWidget* modal) {
            auto* dialog = qobject_cast<PasswordDialog*>(modal);
            if (dialog == nullptr) {
                return false;
            }
            prefill = dialog->Edit()->text();
            dialog->Edit()->setText("77 ");
            ButtonNamed(dialog, c.button)->click();
            return true;
        });
        // The return value tells whether the dialog was accepted.
        EXPECT_EQ(RunPasswordCommand(session, nullptr), c.accepted);
        EXPECT_EQ(prefill, "old");
        EXPECT_EQ(session.ProgPassword, c.after);
        // Restored, so the next case again sees "old" prefilled.
        session.ProgPassword = "old";
    }
}

// ---- Progress window and transfers -----------------------------------------------------------

TEST_F(DialogsTest, ProgressWindowShowsThePercentAndCannotBeClosedByTheUser) {
    // The title comes from the kind of operation: write here, read at the end.
    ProgressWindow window(link::OpKind::OpWriteAll);
    EXPECT_EQ(window.windowTitle(), "Write to Radio");
    EXPECT_EQ(window.PercentLabel()->text(), "0%");
    EXPECT_EQ(window.Bar()->minimum(), 0);
    EXPECT_EQ(window.Bar()->maximum(), 100);
    window.show();
    window.SetPercent(42);
    EXPECT_EQ(window.Bar()->value(), 42);
    EXPECT_EQ(window.PercentLabel()->text(), "42%");
    // A value above 100 shows as "100%" on the label.
    window.SetPercent(140);
    EXPECT_EQ(window.PercentLabel()->text(), "100%");
    // Neither close nor Escape hides the window. Only Finish, called when the work ends, closes
    // it.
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
    // Every message is recorded. OK/Cancel questions get okCancelAnswer, and every other set gets
    // its negative answer.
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
        // No turnaround delay, so the simulated transfers finish quickly.
        radio.turnaroundMs = 0;
        pty = std::make_unique<platform::SimPty>(platform::SimRadioPeer(radio, false));
        ASSERT_TRUE(pty->Open());
        // A byte pattern of i*7 modulo 256, so the read image can be compared byte by byte. Index
        // 40 gives 280, which is stored as 24.
        for (std::size_t i = 0; i < radio.mem.size(); ++i) {
            radio.mem[i] = static_cast<std::uint8_t>(i * 7);
        }
    }

    /// Watches the progress window while the transfer runs: every value its bar takes (from the
    /// bar's own signal, so that no value is missed between two looks), and whether the label
    /// shows the bar's value whenever it is looked at.
    void WatchProgress() {
        // The callback is called again and again while the progress window is modal. It always
        // returns false, so it never counts as handled and only observes until the window closes
        // itself.
        watcher = std::make_unique<WhenModal>([this](QWidget* modal) {
            auto* window = qobject_cast<ProgressWindow*>(modal);
            if (window == nullptr) {
                return false;
            }
            // Connects only on the first look; connecting on every look would record each value
            // several times. The bar's starting value is recorded first, then every change through
            // valueChanged.
            if (!watchedBar) {
                watchedBar = window->Bar();
                percents.push_back(window->Bar()->value());
                QObject::connect(window->Bar(), &QProgressBar::valueChanged,
                                 [this](int value) { percents.push_back(value); });
            }
            // The label must match the bar each time the window is looked at. One mismatch is
            // enough to fail the test.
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
    // Declared after session, reporter and passwords, so those members are constructed before the
    // driver that takes them.
    platform::TransferDriver driver{session, reporter, passwords};
    // Held by pointer so WatchProgress can install the watcher inside a test, after SetUp.
    std::unique_ptr<WhenModal> watcher;
    std::vector<int> percents;
    // Used as the first-look flag. QPointer becomes null if the bar is destroyed.
    QPointer<QProgressBar> watchedBar;
    bool labelMismatch = false;
};

TEST_F(TransferWindowTest, FullReadRunsBehindTheProgressWindowAndAsksThePassword) {
    // The simulated radio demands "77", so the transfer asks for the password and the typer enters
    // it.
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
    EXPECT_EQ(result->notice->FirstId(), 9009);
    EXPECT_TRUE(typer.Done());
    EXPECT_EQ(session.ProgPassword, "77");
    ASSERT_GE(percents.size(), 2u);
    // Values may repeat but never fall, and the last one exceeds 90.
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_GT(percents.back(), 90);
    EXPECT_FALSE(labelMismatch);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);  // the window closed at the end
    // No ProgressWindow is left as a child of the application, so the window was destroyed at the
    // end, not just hidden.
    EXPECT_TRUE(App().findChildren<ProgressWindow*>().isEmpty());
    EXPECT_TRUE(std::equal(radio.mem.begin(), radio.mem.end(), driver.Engine().Mem().begin()));
}

TEST_F(TransferWindowTest, FullWriteRunsBehindTheProgressWindow) {
    link::MemImage& image = driver.Engine().Mem();
    // The image is filled with 0xFF, then the first 0x1200 bytes get i*3 modulo 256. The checks at
    // 0x0100 and 0x11FF expect 0 and 253 at those offsets.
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
    EXPECT_EQ(result->notice->FirstId(), 9010);
    ASSERT_GE(percents.size(), 2u);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_GT(percents.back(), 90);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(radio.mem[0x0100], image[0x0100]);
    EXPECT_EQ(radio.mem[0x11FF], image[0x11FF]);
}

TEST_F(TransferWindowTest, CancelledConfirmationShowsNoWindow) {
    // With the confirmation cancelled, no progress value is ever seen and the radio is never
    // entered (EntryCount 0).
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
    // A missing port gives no result at all, and exactly one message, 9003.
    EXPECT_FALSE(RunTransferWithProgress(nullptr, driver, "/dev/veloran-missing",
                                         link::OpKind::OpReadAll, {})
                     .has_value());
    ASSERT_EQ(reporter.shown.size(), 1u);
    EXPECT_EQ(reporter.shown[0].FirstId(), 9003);
}

TEST_F(TransferWindowTest, InformationReadWaitsWithoutAWindow) {
    // A marker byte in the radio's information block. The read succeeds and shows it, yet no
    // progress window ever appears (percents stays empty).
    radio.info[0x10] = 'S';
    WatchProgress();
    auto result =
        RunTransferWithProgress(nullptr, driver, pty->SlavePath(), link::OpKind::OpReadInfo, {});
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->success);
    EXPECT_TRUE(percents.empty());
    EXPECT_EQ(driver.Engine().Info()[0x10], 'S');
}

// ---- Radio information -----------------------------------------------------------------------

model::LocalInfo SampleInfo() {
    // The fields include trailing blanks, NUL endings, an embedded NUL and an empty value, to
    // exercise the window's trimming: DealerCode's trailing spaces go, and SaleTime shows only the
    // text before its NUL.
    model::LocalInfo info;
    info.InfoBand = 40;
    info.InfoModel = "ZT515G";
    info.InfoVersion = "V2.00";
    info.SalesAreaCode = "0595";
    info.SerialNo.SetWithNul("SN123456");
    info.ProductionDate.Set("2026-03-01");
    info.RepairDate.SetEmpty();
    info.RepairReason.Set("Antenna replaced");
    info.BatchNo.Set("12-1-E-1");
    info.CustomerCode.Set("001A");
    info.DealerCode.Set("D-77   ");
    info.StockInTime.SetWithNul("2026-04-02");
    // Built with an explicit length of 14, so the NUL and the characters after it stay in the
    // value.
    info.SaleTime.Set(std::string("2026-05-03\0xyz", 14));
    info.SalesPerson.Set("Li");
    return info;
}

TEST_F(DialogsTest, RadioInformationShowsEveryFieldTrimmedInItsOrder) {
    RadioInfoWindow window(SampleInfo());
    EXPECT_EQ(window.objectName(), "FrmRadioInfo");
    EXPECT_EQ(window.windowTitle(), "Radio Information");
    ASSERT_EQ(window.ModelList()->count(), 1);
    EXPECT_EQ(window.ModelList()->currentText(), "ZT515G");
    // The band list has 18 entries. InfoBand 40 selects "66 - 88 MHz", the same number the model
    // dialog test writes for that band.
    EXPECT_EQ(window.BandList()->count(), 18);
    EXPECT_EQ(window.BandList()->currentText(), "66 - 88 MHz");
    EXPECT_EQ(window.RepairReasonBox()->toPlainText(), "Antenna replaced");

    struct Case {
        const char* field;
        const char* shown;
    };
    const Case cases[] = {
        {"SalesAreaCode", "0595"},
        {"BatchNo", "12-1-E-1"},
        {"CustomerCode", "001A"},
        {"SerialNo", "SN123456"},
        {"ProductionDate", "2026-03-01"},
        {"RepairDate", ""},
        {"InfoVersion", "V2.00"},
        {"DealerCode", "D-77"},
        {"StockInTime", "2026-04-02"},
        {"SaleTime", "2026-05-03"},
        {"SalesPerson", "Li"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        ASSERT_NE(window.Field(c.field), nullptr);
        EXPECT_EQ(window.Field(c.field)->text(), c.shown);
        EXPECT_TRUE(window.Field(c.field)->isReadOnly());
    }

    // Top to bottom as the screen lists them.
    window.show();
    // Runs the event loop for about 20 ms with a condition that never holds, so the shown window
    // is laid out before positions are read.
    RunUntil([] { return false; }, 20);
    const std::vector<QWidget*> order{window.Field("SalesAreaCode"),
                                      window.Field("BatchNo"),
                                      window.Field("CustomerCode"),
                                      window.ModelList(),
                                      window.BandList(),
                                      window.Field("SerialNo"),
                                      window.Field("ProductionDate"),
                                      window.Field("RepairDate"),
                                      window.Field("InfoVersion"),
                                      window.RepairReasonBox(),
                                      window.Field("DealerCode"),
                                      window.Field("StockInTime"),
                                      window.Field("SaleTime"),
                                      window.Field("SalesPerson")};
    // Each widget's top edge, mapped into the window, must be strictly lower than the previous
    // widget's.
    for (std::size_t i = 1; i < order.size(); ++i) {
        SCOPED_TRACE(order[i]->objectName().toStdString());
        EXPECT_GT(order[i]->mapTo(&window, QPoint()).y(),
                  order[i - 1]->mapTo(&window, QPoint()).y());
    }
}

TEST_F(DialogsTest, RadioInformationBoxesLookAsReadOnlyAsTheyAre) {
    RadioInfoWindow window(SampleInfo());
    window.show();
    const QColor background = window.palette().color(QPalette::Window);
    std::vector<QWidget*> boxes{window.ModelList(), window.BandList(), window.RepairReasonBox()};
    for (const char* name :
         {"SalesAreaCode", "BatchNo", "CustomerCode", "SerialNo", "ProductionDate", "RepairDate",
          "InfoVersion", "DealerCode", "StockInTime", "SaleTime", "SalesPerson"}) {
        boxes.push_back(window.Field(name));
    }
    for (QWidget* box : boxes) {
        ASSERT_NE(box, nullptr);
        SCOPED_TRACE(box->objectName().toStdString());
        // No frame and the window's own background: nothing invites typing.
        if (auto* line = qobject_cast<QLineEdit*>(box)) {
            EXPECT_FALSE(line->hasFrame());
        } else if (auto* list = qobject_cast<QComboBox*>(box)) {
            EXPECT_FALSE(list->hasFrame());
        } else if (auto* text = qobject_cast<QPlainTextEdit*>(box)) {
            EXPECT_EQ(text->frameShape(), QFrame::NoFrame);
        }
        // The Base and Button colours equal the window background, so edit boxes and lists look
        // like plain text.
        EXPECT_EQ(box->palette().color(QPalette::Base), background);
        EXPECT_EQ(box->palette().color(QPalette::Button), background);
    }
    // And typing changes nothing.
    QLineEdit* serial = window.Field("SerialNo");
    // Neither typed characters nor Backspace change the field, since it is read-only.
    serial->setFocus();
    TypeText(serial, "99");
    PressKey(serial, Qt::Key_Backspace);
    EXPECT_EQ(serial->text(), "SN123456");
    window.RepairReasonBox()->setFocus();
    TypeText(window.RepairReasonBox(), "x");
    EXPECT_EQ(window.RepairReasonBox()->toPlainText(), "Antenna replaced");
}

TEST_F(DialogsTest, RadioInformationWithAnUnknownBandShowsNoBand) {
    model::LocalInfo info = SampleInfo();
    // 99 matches no band, so no band is selected (index -1).
    info.InfoBand = 99;
    RadioInfoWindow window(info);
    EXPECT_EQ(window.BandList()->currentIndex(), -1);
}

TEST_F(DialogsTest, RadioInformationHelpAndCloseInAChildWindow) {
    QMdiArea area;
    auto* window = new RadioInfoWindow(SampleInfo());
    QMdiSubWindow* sub = area.addSubWindow(window);
    // With delete-on-close, closing destroys the sub-window, and the area's list empties.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    area.show();
    sub->show();
    std::vector<int> contexts;
    QObject::connect(window, &RadioInfoWindow::HelpRequested,
                     [&](int context) { contexts.push_back(context); });
    window->HelpButton()->click();
    // The Help button emits one request with context 3600.
    EXPECT_EQ(contexts, std::vector<int>{3600});
    window->CloseButton()->click();
    // Waited for with up to 1000 ms of event processing, rather than checked at once after the
    // click.
    EXPECT_TRUE(RunUntil([&] { return area.subWindowList().isEmpty(); }, 1000));
}

// ---- Model dialog ----------------------------------------------------------------------------

TEST_F(DialogsTest, ModelDialogOpensOnTheDocumentAndAppliesTheChoice) {
    model::Document doc;
    doc.CurModel = "ZT515G";
    doc.band = codec::MakeBandState("430 - 440 MHz");
    // Stores the model and band into the document before the dialog reads them.
    model::StoreModelInfo(doc);
    model::RecordingReporter reporter;
    int closed = 0;
    int newDocs = 0;
    // The two hooks count calls, to prove they run only when a change is accepted.
    features::ModelChoiceHooks hooks{[&] { ++closed; }, [&] { ++newDocs; }};

    {
        ModelDialog dialog(doc, reporter, hooks);
        EXPECT_EQ(dialog.windowTitle(), "Model Information");
        EXPECT_EQ(dialog.ModelList()->count(), 2);
        EXPECT_EQ(dialog.ModelList()->currentText(), "ZT515G");
        EXPECT_EQ(dialog.BandList()->count(), 18);
        EXPECT_EQ(dialog.BandList()->currentText(), "430 - 440 MHz");
        // The band list is refilled for another model, keeping the band.
        dialog.ModelList()->setCurrentIndex(0);
        EXPECT_EQ(dialog.BandList()->currentText(), "430 - 440 MHz");
        dialog.ModelList()->setCurrentIndex(1);
        // Enter in a list moves on instead of pressing OK.
        dialog.show();
        // Return in the band list must not accept the dialog.
        PressKey(dialog.BandList(), Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        // With nothing changed, the result is Unchanged, the dialog is Rejected, and no question
        // is asked.
        dialog.OkButton()->click();  // unchanged: nothing asked
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.Result(), features::ModelChoiceResult::Unchanged);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_TRUE(reporter.shown.empty());
    }
    {
        // The question is answered Cancel: the result is Cancelled, the band is unchanged and no
        // hook runs.
        reporter.answers = {model::Answer::Cancel};
        ModelDialog dialog(doc, reporter, hooks);
        dialog.BandList()->setCurrentText("136 - 174 MHz");
        dialog.OkButton()->click();
        EXPECT_EQ(dialog.Result(), features::ModelChoiceResult::Cancelled);
        EXPECT_EQ(doc.band.FreBandText, "430 - 440 MHz");
        EXPECT_EQ(closed + newDocs, 0);
    }
    {
        // The question is answered OK: the band's number 40 is written to both the working model
        // info and localInfo, and each hook runs once.
        reporter.answers = {model::Answer::Ok};
        ModelDialog dialog(doc, reporter, hooks);
        dialog.BandList()->setCurrentText("66 - 88 MHz");
        dialog.OkButton()->click();
        EXPECT_EQ(dialog.Result(), features::ModelChoiceResult::Changed);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(doc.working.ModelInfo.ModelBand, 40);
        EXPECT_EQ(doc.localInfo.InfoBand, 40);
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(newDocs, 1);
    }
    // Only the two changed attempts asked a question, each with id 9016.
    EXPECT_EQ(reporter.Ids(), (std::vector<int>{9016, 9016}));
}

TEST_F(DialogsTest, ModelQuestionThroughMessageBoxes) {
    model::Document doc;
    MessageBoxReporter reporter;
    // Empty hooks, since only the message box path is under test here.
    ModelDialog dialog(doc, reporter, {});
    dialog.BandList()->setCurrentText("136 - 174 MHz");
    QString title;
    WhenModal clicker([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr) {
            return false;
        }
        title = box->windowTitle();
        ButtonNamed(box, "OK")->click();
        return true;
    });
    dialog.OkButton()->click();
    EXPECT_EQ(title, "Warning");
    // After OK the band text and its lower limit, 136, are both updated.
    EXPECT_EQ(doc.band.FreBandText, "136 - 174 MHz");
    EXPECT_DOUBLE_EQ(doc.band.FreLowLimit, 136);
}

TEST_F(DialogsTest, ModelDialogStepsAsideForItsQuestionAndClosesOnEitherAnswer) {
    /// Answers the question and notes whether the dialog was still on screen behind it.
    class WatchingReporter final : public model::Reporter {
      public:
        // Records each question's id, and whether the dialog was still visible when the question
        // came.
        model::Answer Show(const model::Message& message) override {
            ids.push_back(message.pieces.front().id);
            dialogShown.push_back(dialog != nullptr && dialog->isVisible());
            return answer;
        }
        QWidget* dialog = nullptr;
        model::Answer answer = model::Answer::Ok;
        std::vector<int> ids;
        std::vector<bool> dialogShown;
    };
    for (const model::Answer answer : {model::Answer::Cancel, model::Answer::Ok}) {
        SCOPED_TRACE(answer == model::Answer::Ok ? "OK" : "Cancel");
        model::Document doc;
        doc.band = codec::MakeBandState("400 - 470 MHz");
        WatchingReporter reporter;
        reporter.answer = answer;
        ModelDialog dialog(doc, reporter, {});
        reporter.dialog = &dialog;
        // Another band by keyboard, then OK.
        QTimer::singleShot(0, &dialog, [&dialog] {
            dialog.BandList()->setFocus();
            // Down moves from "400 - 470 MHz" to the next entry, "420 - 490 MHz".
            PressKey(dialog.BandList(), Qt::Key_Down);
            dialog.OkButton()->setFocus();
            // Space with text " " presses the focused button, as the keyboard does.
            PressKey(dialog.OkButton(), Qt::Key_Space, " ");
        });
        EXPECT_EQ(dialog.exec(),
                  answer == model::Answer::Ok ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(reporter.ids, std::vector<int>{9016});
        // Exactly one question, asked while the dialog was already hidden.
        EXPECT_EQ(reporter.dialogShown, std::vector<bool>{false});
        EXPECT_FALSE(dialog.isVisible());
        // The band changes only when the question is answered OK.
        EXPECT_EQ(doc.band.FreBandText,
                  answer == model::Answer::Ok ? "420 - 490 MHz" : "400 - 470 MHz");
    }
}

// ---- Port dialog -----------------------------------------------------------------------------

std::vector<platform::SerialDevice> Devices(int count) {
    std::vector<platform::SerialDevice> devices;
    // Device i is /dev/ttyUSBi, so COMk maps to /dev/ttyUSB(k-1).
    for (int i = 0; i < count; ++i) {
        devices.push_back({"/dev/ttyUSB" + std::to_string(i), "USB UART", {}});
    }
    return devices;
}

TEST_F(DialogsTest, PortDialogEnablesThePresentPortsAndSelectsPortNo) {
    struct Case {
        const char* name;
        int devices;
        int portNo;
        int enabledUpTo;
        int selected;
        int chosen;
        const char* line;
    };
    // With three devices and PortNo 2, COM1 to COM3 are enabled, COM2 is selected and the line
    // names ttyUSB1. Twenty devices still enable only 16 choices. PortNo 20 selects no choice (0),
    // while ChosenPort keeps 20 and the line reads "Port: COM20".
    const Case cases[] = {
        {"three devices", 3, 2, 3, 2, 2, "/dev/ttyUSB1 (USB UART)"},
        {"port 12 present", 12, 12, 12, 12, 12, "/dev/ttyUSB11 (USB UART)"},
        {"twenty devices enable all sixteen", 20, 1, 16, 1, 1, "/dev/ttyUSB0 (USB UART)"},
        {"no device", 0, 1, 0, 1, 1, ""},
        {"PortNo above 16 selects nothing and is kept", 20, 20, 16, 0, 20, "Port: COM20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PortDialog dialog(c.portNo, nullptr, [&] { return Devices(c.devices); });
        EXPECT_EQ(dialog.windowTitle(), "Communication Port");
        // There are always 16 choices, COM1 to COM16; only those with a device present are
        // enabled.
        for (int k = 1; k <= 16; ++k) {
            EXPECT_EQ(dialog.Choice(k)->text(), "COM" + QString::number(k));
            EXPECT_EQ(dialog.Choice(k)->isEnabled(), k <= c.enabledUpTo) << k;
        }
        EXPECT_EQ(dialog.SelectedChoice(), c.selected);
        EXPECT_EQ(dialog.ChosenPort(), c.chosen);
        EXPECT_EQ(dialog.DeviceLine()->text(), c.line);
        if (c.enabledUpTo > 0) {
            // The first choice's tooltip names its device, in the same form as the device line.
            EXPECT_EQ(dialog.Choice(1)->toolTip(), "/dev/ttyUSB0 (USB UART)");
        }
    }
}

TEST_F(DialogsTest, PortListsNameWhatEachDeviceIs) {
    struct Case {
        const char* name;
        platform::SerialDevice device;
        const char* text;
    };
    // The maker is put before the product unless the product already names it. A maker alone is
    // shown in parentheses, and a device with neither shows its path only.
    const Case cases[] = {
        {"USB adapter: maker and product",
         {"/dev/ttyUSB0", "FT232R USB UART", "FTDI"},
         "/dev/ttyUSB0 (FTDI FT232R USB UART)"},
        {"product that names its maker",
         {"/dev/ttyUSB1", "Silicon Labs CP210x UART Bridge", "Silicon Labs"},
         "/dev/ttyUSB1 (Silicon Labs CP210x UART Bridge)"},
        {"maker only", {"/dev/ttyACM0", "", "Arduino"}, "/dev/ttyACM0 (Arduino)"},
        {"on-board port", {"/dev/ttyS0", "", ""}, "/dev/ttyS0"},
        {"simulated radio", {"/dev/pts/3", "simulated radio", ""}, "/dev/pts/3 (simulated radio)"},
    };
    model::RecordingReporter reporter;
    bool echoOff = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto lister = [&] { return std::vector<platform::SerialDevice>{c.device}; };
        LinkCheckWindow window(echoOff, 1, reporter, nullptr, lister);
        ASSERT_EQ(window.PortList()->count(), 1);
        // The link check list prefixes the same device text with "COM1 — ".
        EXPECT_EQ(window.PortList()->itemText(0), QString::fromUtf8("COM1 \u2014 ") + c.text);
        PortDialog dialog(1, nullptr, lister);
        EXPECT_EQ(dialog.DeviceLine()->text(), c.text);
        EXPECT_EQ(dialog.Choice(1)->toolTip(), c.text);
    }
    // The simulated radio is named in the language in force.
    shell::SetLangFile(kProgramFolder / "language" / "chinese.ini");
    LinkCheckWindow window(echoOff, 1, reporter, nullptr, [] {
        return std::vector<platform::SerialDevice>{{"/dev/pts/3", "simulated radio", ""}};
    });
    EXPECT_TRUE(window.PortList()->itemText(0).endsWith(QString::fromUtf8("(模拟电台)")));
}

TEST_F(DialogsTest, PortDialogOpensOnTheRememberedDeviceWhereverItIsNow) {
    testfiles::ScratchDir dir;
    // Creates real files in the scratch folder, so the device paths exist on disk.
    const auto device = [&](const char* name) {
        std::ofstream(dir.path() / name).put('\n');
        return (dir.path() / name).string();
    };
    const std::string chosen = device("ttyUSB0");
    const std::string other = device("ttyUSB1");
    std::vector<platform::SerialDevice> devices{{other, "CP2102", "Silicon Labs"},
                                                {chosen, "FT232R USB UART", "FTDI"}};
    // PortNo 1 was the device when it was chosen; another device took COM1 since.
    PortDialog dialog(
        1, nullptr, [&] { return devices; }, chosen);
    EXPECT_EQ(dialog.SelectedChoice(), 2);
    EXPECT_EQ(dialog.ChosenPort(), 2);
    EXPECT_EQ(dialog.ChosenDevice(), chosen);
    // Clicking COM1 moves both the port and the device to the other adapter.
    Click(dialog.Choice(1));
    EXPECT_EQ(dialog.ChosenPort(), 1);
    EXPECT_EQ(dialog.ChosenDevice(), other);
    // A remembered device that is gone: PortNo is selected, and OK on it keeps the device.
    PortDialog gone(
        1, nullptr, [&] { return std::vector<platform::SerialDevice>{}; }, chosen);
    EXPECT_EQ(gone.SelectedChoice(), 1);
    EXPECT_EQ(gone.ChosenDevice(), chosen);
}

TEST_F(DialogsTest, PortDialogKeepsTheSelectionAcrossARefresh) {
    int count = 4;
    PortDialog dialog(1, nullptr, [&] { return Devices(count); });
    dialog.Choice(4)->click();
    EXPECT_EQ(dialog.ChosenPort(), 4);
    // After Refresh, COM4 is disabled but stays checked. When six devices appear, COM6 is enabled
    // and the choice is still COM4.
    count = 2;  // the adapter of COM4 is unplugged
    dialog.Refresh();
    EXPECT_FALSE(dialog.Choice(4)->isEnabled());
    EXPECT_TRUE(dialog.Choice(4)->isChecked());
    count = 6;
    dialog.Refresh();
    EXPECT_TRUE(dialog.Choice(6)->isEnabled());
    EXPECT_EQ(dialog.ChosenPort(), 4);
}

TEST_F(DialogsTest, PortDialogRefreshesEverySecond) {
    int calls = 0;
    // Each call lists one more device than the last. Choice 2 becomes enabled only through a later
    // refresh, which the dialog's timer must make within 2500 ms.
    PortDialog dialog(1, nullptr, [&] {
        ++calls;
        return Devices(calls);
    });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(RunUntil([&] { return dialog.Choice(2)->isEnabled(); }, 2500));
    EXPECT_GE(calls, 2);
}

// ---- Link check ------------------------------------------------------------------------------

TEST_F(DialogsTest, LinkCheckListFollowsThePortRules) {
    struct Case {
        const char* name;
        int devices;
        int portNo;
        int index;
        int portAfter;
    };
    // PortNo 2 is listed, so index 1 is selected. PortNo 7 is not listed, so the first entry is
    // chosen and PortNo becomes 1. An empty list selects -1 and gives 1. PortNo 0 selects nothing
    // and stays 0.
    const Case cases[] = {
        {"stored port listed", 3, 2, 1, 2},
        {"stored port not listed: the first", 3, 7, 0, 1},
        {"empty list", 0, 2, -1, 1},
        {"PortNo 0 selects nothing", 3, 0, -1, 0},
    };
    model::RecordingReporter reporter;
    bool echoOff = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkCheckWindow window(echoOff, c.portNo, reporter, nullptr,
                               [&] { return Devices(c.devices); });
        EXPECT_EQ(window.windowTitle(), "Initial Setup");
        EXPECT_EQ(window.PortList()->count(), c.devices);
        EXPECT_EQ(window.PortList()->currentIndex(), c.index);
        EXPECT_EQ(window.PortNo(), c.portAfter);
    }
    LinkCheckWindow window(echoOff, 1, reporter, nullptr, [] { return Devices(3); });
    // The instructions are one text: 9054, a blank line, then 9050 to 9053 on one line each.
    EXPECT_EQ(window.Instructions()->toPlainText(), Text(9054) + "\n\n" + Text(9050) + "\n" +
                                                        Text(9051) + "\n" + Text(9052) + "\n" +
                                                        Text(9053));
    window.PortList()->setCurrentIndex(2);
    // Qt emits activated only on user interaction, not from setCurrentIndex, so the signal is
    // emitted here by hand. Index 2 gives PortNo 3.
    emit window.PortList()->activated(2);
    EXPECT_EQ(window.PortNo(), 3);
}

TEST_F(DialogsTest, LinkCheckKeepsTheChosenDeviceWhenAnotherIsPluggedIn) {
    std::vector<platform::SerialDevice> devices{{"/dev/ttyUSB0", "FT232R USB UART", "FTDI"},
                                                {"/dev/ttyUSB1", "CP2102", "Silicon Labs"}};
    model::RecordingReporter reporter;
    bool echoOff = true;
    LinkCheckWindow window(echoOff, 1, reporter, nullptr, [&] { return devices; });
    window.show();
    window.PortList()->setFocus();
    // A key in the list moves to the second entry, so PortNo becomes 2.
    PressKey(window.PortList(), Qt::Key_Down);
    EXPECT_EQ(window.PortNo(), 2);
    // A new adapter comes first in the list: the chosen one is COM3 now, and stays chosen.
    devices.insert(devices.begin(), platform::SerialDevice{"/dev/ttyACM0", "", ""});
    window.Refresh();
    EXPECT_EQ(window.PortList()->currentIndex(), 2);
    EXPECT_EQ(window.PortNo(), 3);
    EXPECT_TRUE(window.PortList()->currentText().contains("/dev/ttyUSB1"));
}

TEST_F(DialogsTest, LinkCheckSpeaksTheLanguageInForce) {
    struct Case {
        const char* file;
        const char* title;
        const char* label;
        const char* ok;
        const char* cancel;
    };
    // Captions as each language file gives them, access-key marks included.
    const Case cases[] = {
        {"english.ini", "Initial Setup", "Com Port", "&OK", "&Cancel"},
        {"chinese.ini", "初始设置", "通信端口", "确定(&O)", "取消(&C)"},
    };
    model::RecordingReporter reporter;
    bool echoOff = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        shell::SetLangFile(kProgramFolder / "language" / c.file);
        LinkCheckWindow window(echoOff, 1, reporter, nullptr, [] {
            // A path that no device has; only the texts are checked here.
            return std::vector<platform::SerialDevice>{{"/dev/pts/987654", {}, {}}};
        });
        EXPECT_EQ(window.windowTitle(), QString::fromUtf8(c.title));
        QStringList labels;
        for (auto* label : window.findChildren<QLabel*>()) {
            labels << label->text();
        }
        EXPECT_TRUE(labels.contains(QString::fromUtf8(c.label))) << labels.join("|").toStdString();
        EXPECT_EQ(window.OkButton()->text(), QString::fromUtf8(c.ok));
        EXPECT_EQ(window.CancelButton()->text(), QString::fromUtf8(c.cancel));
    }
    // The messages of the check come in the language in force as well.
    EXPECT_EQ(Text(22104), QString::fromUtf8("通信错误！"));
    EXPECT_EQ(Text(22105), QString::fromUtf8("无法打开通信端口。"));
    shell::SetLangFile(kProgramFolder / "language" / "english.ini");
}

class LinkCheckWindowTest : public DialogsTest {
  protected:
    void SetUp() override {
        DialogsTest::SetUp();
        // Each test gets its own pseudo-terminal peer on a fresh simulated radio.
        pty = std::make_unique<platform::SimPty>(platform::SimRadioPeer(radio, false));
        ASSERT_TRUE(pty->Open());
    }
    // Lists only the pseudo-terminal, with the product "simulated radio".
    DeviceLister Lister() {
        return [this] {
            return std::vector<platform::SerialDevice>{
                {pty->SlavePath().toStdString(), "simulated radio", {}}};
        };
    }
    link::SimRadio radio;
    std::unique_ptr<platform::SimPty> pty;
    model::RecordingReporter reporter;
    bool echoOff = true;
};

TEST_F(LinkCheckWindowTest, RadioThatAnswersClosesTheWindowAccepted) {
    radio.echoingCable = true;  // the acknowledge comes after the echoed request
    // PortNo 5 is not in the one-entry list, so the window falls back to 1.
    LinkCheckWindow window(echoOff, 5, reporter, nullptr, Lister());
    EXPECT_EQ(window.PortNo(), 1);
    // The click is queued 10 ms ahead, so it runs inside exec.
    QTimer::singleShot(10, &window, [&] { window.OkButton()->click(); });
    EXPECT_EQ(window.exec(), QDialog::Accepted);
    EXPECT_TRUE(window.Answered());
    EXPECT_EQ(window.PortNo(), 1);
    EXPECT_TRUE(reporter.shown.empty());
    // The port is closed again once the check succeeds.
    EXPECT_FALSE(window.Driver().Port().IsOpen());
}

TEST_F(LinkCheckWindowTest, SilentRadioReportsCommunicationErrorAndStaysOpen) {
    // times -1 keeps the radio silent for every request. The error is reported within 3000 ms of
    // the click, and the window stays open.
    radio.AddFault(link::SimFaultRule{.fault = link::SimFault::Silent, .times = -1});
    LinkCheckWindow window(echoOff, 1, reporter, nullptr, Lister());
    window.show();
    window.OkButton()->click();
    ASSERT_TRUE(RunUntil([&] { return !reporter.shown.empty(); }, 3000));
    EXPECT_EQ(reporter.Ids(), std::vector<int>{22104});
    EXPECT_EQ(Text(22104), "Communication Error!");
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.Answered());
    window.CancelButton()->click();
    EXPECT_EQ(window.result(), QDialog::Rejected);
    // Cancel rejects the window and leaves the port closed.
    EXPECT_FALSE(window.Driver().Port().IsOpen());
}

TEST_F(LinkCheckWindowTest, PortThatCannotOpenIsReportedAndTheWindowStays) {
    LinkCheckWindow window(echoOff, 1, reporter, nullptr, [] {
        return std::vector<platform::SerialDevice>{{"/dev/pts/987654", {}, {}}};
    });
    window.show();
    window.OkButton()->click();
    // Checked right after the click, with no waiting, so the open failure is reported before click
    // returns.
    ASSERT_EQ(reporter.shown.size(), 1u);
    EXPECT_EQ(reporter.Ids(), std::vector<int>{22105});
    EXPECT_EQ(Text(22105), "Cannot Open Communication Port.");
    EXPECT_EQ(reporter.shown[0].icon, model::Icon::Critical);
    EXPECT_TRUE(window.isVisible());
}

}  // namespace
}  // namespace veloran::ui
