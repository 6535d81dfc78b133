// ReloadOpenScreens: every open screen of the main window shows a replaced image (undo, redo) as
// a newly opened one would, keeps the focus, the active window and the geometry, and stores
// nothing into the image.

#include "ui/screen_reload.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "channel_ui_support.h"
#include "features/reload_images.h"
#include "ui/channel_dialog_window.h"
#include "ui/channel_grid_window.h"
#include "ui/channel_screens.h"
#include "ui/dtmf_window.h"
#include "ui/editor_screen.h"
#include "ui/main_window.h"
#include "ui/message_window.h"
#include "ui/options_window.h"
#include "ui/radio_fre_window.h"

namespace veloran::ui {
namespace {

using namespace channeltest;
using features::testing::kReplacedImages;
using features::testing::OtherImage;
using features::testing::ReplacedImage;

/// What the named controls of a screen show: texts, entries, selections, check marks, enabled and
/// hidden states, and the cells of its tables. Controls in skip are left out.
QStringList Shown(const QWidget& screen, const QStringList& skip = {}) {
    QStringList out;
    // findChildren walks all descendants in object-tree order, so two screens only compare equal
    // when their named controls come in the same order.
    for (const QWidget* w : screen.findChildren<QWidget*>()) {
        const QString name = w->objectName();
        // Unnamed widgets and names in skip are left out; so are widgets of any type not handled
        // below, through the continue further down.
        if (name.isEmpty() || skip.contains(name)) {
            continue;
        }
        QString state;
        if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
            state = edit->text();
        } else if (const auto* box = qobject_cast<const QComboBox*>(w)) {
            for (int i = 0; i < box->count(); ++i) {
                state += box->itemText(i) + ";";
            }
            // The current index follows the item texts, so no selection gives " @-1".
            state += " @" + QString::number(box->currentIndex());
        } else if (const auto* check = qobject_cast<const QCheckBox*>(w)) {
            state = check->isChecked() ? "checked" : "clear";
        } else if (const auto* table = qobject_cast<const QTableWidget*>(w)) {
            for (int r = 0; r < table->rowCount(); ++r) {
                for (int c = 0; c < table->columnCount(); ++c) {
                    // A missing item counts as empty text, so an absent cell and an empty cell
                    // look the same.
                    state += (table->item(r, c) ? table->item(r, c)->text() : QString()) + ";";
                }
            }
        } else {
            continue;
        }
        // For example, a disabled, hidden check box named X gives "X = clear [locked] [hidden]".
        out << name + " = " + state + (w->isEnabled() ? "" : " [locked]") +
                   (w->isHidden() ? " [hidden]" : "");
    }
    return out;
}

/// One feature screen: how it is opened in the main window, the control the user is in, and the
/// same screen built anew on another context (to compare with).
struct FeatureScreen {
    const char* Name;
    // Opens the screen inside the main window and returns it.
    std::function<QWidget*(MainWindow&, channels::ChannelContext&)> Open;
    // Picks, from the open screen, the control that gets the focus before the reload.
    std::function<QWidget*(QWidget* screen)> Control;
    // Builds a stand-alone screen of the same kind, to compare against the reloaded one.
    std::function<std::unique_ptr<QWidget>(channels::ChannelContext&, const std::string& model)>
        Fresh;
};

const FeatureScreen kScreens[] = {
    {"optional features",
     [](MainWindow& w, channels::ChannelContext& c) { return ShowOptionsWindow(w, c, "ZT515"); },
     [](QWidget* s) { return static_cast<OptionsWindow*>(s)->PowerOnBox(3); },
     [](channels::ChannelContext& c, const std::string& model) {
         return std::make_unique<OptionsWindow>(c, model);
     }},
    {"DTMF", [](MainWindow& w, channels::ChannelContext& c) { return ShowDtmfWindow(w, c); },
     [](QWidget* s) { return static_cast<DtmfWindow*>(s)->CodeBox(0); },
     [](channels::ChannelContext& c, const std::string&) {
         return std::make_unique<DtmfWindow>(c);
     }},
    {"embedded message",
     [](MainWindow& w, channels::ChannelContext& c) { return ShowMessageWindow(w, *c.Data); },
     [](QWidget* s) { return static_cast<MessageWindow*>(s)->LineBox(0); },
     [](channels::ChannelContext& c, const std::string&) {
         return std::make_unique<MessageWindow>(*c.Data);
     }},
    {"FM radio",
     [](MainWindow& w, channels::ChannelContext& c) { return ShowRadioFreWindow(w, c); },
     [](QWidget* s) { return static_cast<RadioFreWindow*>(s)->CloseButton(); },
     [](channels::ChannelContext& c, const std::string&) {
         return std::make_unique<RadioFreWindow>(c);
     }},
};

class ScreenReloadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        App();
        UseLanguage(1);
        ASSERT_TRUE(m_temp.isValid());
        // Channels 1 to 3 are tagged, and the image gets a first message line, a three-digit PTT
        // ID and FM memories, so every feature screen has content that a replaced image can
        // change.
        for (int n : {1, 2, 3}) {
            channels::testing::Tag(doc.data, n);
        }
        doc.data.RadioSetting.EmbMsg.EmbMsgLine[0].Set("BEFORE");
        doc.data.RadioSetting.Dtmf.PttIdBot.Code.Set("777");
        // CodeLen matches the three characters of "777".
        doc.data.RadioSetting.Dtmf.PttIdBot.CodeLen = 3;
        features::testing::UseFm(doc.data, 2);
        MainWindowConfig config;
        config.ProgramFolder = kProgramFolder;
        config.SettingsFile = m_temp.filePath("window.ini");
        config.Language = 1;
        window = std::make_unique<MainWindow>(config);
        screens = std::make_unique<ChannelScreens>(*window, doc.ctx, doc.reporter);
        screens->Install();
        ASSERT_TRUE(ShowActive(*window));
        // The channel information command opens the grid, which is checked right after.
        window->RunCommand(shell::Command::ChannelInfo);
        Settle();
        ASSERT_NE(screens->Grid(), nullptr);
    }
    void TearDown() override {
        // The screens are destroyed before the window, since ChannelScreens was built on a
        // reference to it.
        screens.reset();
        window.reset();
    }

    // The ASSERT returns only from this helper, not from the calling test, but it still records
    // the failure when the focus did not move.
    static void Focus(QWidget* control) {
        control->setFocus(Qt::TabFocusReason);
        Settle();
        ASSERT_EQ(QApplication::focusWidget(), control);
    }
    // Geometries are listed in subwindow order, so a reordering counts as a change too.
    QList<QRect> Places() const {
        QList<QRect> places;
        for (QMdiSubWindow* sub : window->DocumentArea()->subWindowList()) {
            places << sub->geometry();
        }
        return places;
    }
    /// Replaces the image as an undo does, reloads the screens and checks what must not move:
    /// the image bytes, the focus, the active window, the child windows and their geometry.
    void ReplaceAndReload(const model::RadioData& image) {
        // The focus, the active window, the open windows and their places are captured before the
        // image changes, so they can be compared afterwards.
        QWidget* focus = QApplication::focusWidget();
        QMdiSubWindow* active = window->DocumentArea()->activeSubWindow();
        const QList<QMdiSubWindow*> open = window->DocumentArea()->subWindowList();
        const QList<QRect> places = Places();
        doc.data = image;
        ReloadOpenScreens(*window, doc.ctx);
        Settle();
        // The file images of the data and of the image given must match, which shows that the
        // reload wrote nothing back.
        EXPECT_EQ(model::ToFileImage(doc.data), model::ToFileImage(image))
            << "the reload stored into the image";
        EXPECT_EQ(QApplication::focusWidget(), focus);
        EXPECT_EQ(window->DocumentArea()->activeSubWindow(), active);
        EXPECT_EQ(window->DocumentArea()->subWindowList(), open);
        EXPECT_EQ(Places(), places);
    }

    QTemporaryDir m_temp;
    ChannelDoc doc{1, 2, 3};
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<ChannelScreens> screens;
};

TEST_F(ScreenReloadTest, FeatureScreensShowTheReplacedImageAsANewScreenWould) {
    const model::RadioData first = doc.data;
    for (const FeatureScreen& screen : kScreens) {
        for (const ReplacedImage& image : kReplacedImages) {
            SCOPED_TRACE(std::string(screen.Name) + " over " + image.Name);
            // Every pass starts again from the initial image.
            doc.data = first;
            QWidget* open = screen.Open(*window, doc.ctx);
            ASSERT_NE(open, nullptr);
            Settle();
            Focus(screen.Control(open));
            const QStringList before = Shown(*open);

            const model::RadioData replaced = image.Make(doc.band);
            ReplaceAndReload(replaced);

            // The fresh screen is built on a copy, so building it cannot touch doc.data.
            model::RadioData copy = replaced;
            channels::ChannelContext other{copy, doc.band, doc.reporter};
            const auto fresh = screen.Fresh(other, replaced.ModelInfo.ModelName.Text());
            EXPECT_EQ(Shown(*open), Shown(*fresh));
            // Only the other filled image must change what the screen shows; for the other
            // replaced images, an unchanged screen can be correct.
            if (std::string(image.Name) == "other filled image") {
                EXPECT_NE(Shown(*open), before) << "the test image shows nothing new";
            }
            // Closing the screen makes the next pass open it anew.
            window->CloseWindowByName(open->objectName());
            Settle();
        }
    }
}

TEST_F(ScreenReloadTest, TextWithBytesAboveAsciiShowsAsOnOpening) {
    auto* message = ShowMessageWindow(*window, doc.data);
    auto* options = ShowOptionsWindow(*window, doc.ctx, "ZT515");
    Settle();
    // Power-on box 0 keeps the focus through the reload, and its text is then expected to be "U".
    Focus(options->PowerOnBox(0));
    const model::RadioData replaced = OtherImage(doc.band);
    ReplaceAndReload(replaced);
    EXPECT_EQ(message->LineBox(0)->text(),
              QString::fromStdString(replaced.RadioSetting.EmbMsg.EmbMsgLine[0].Text()));
    EXPECT_NE(message->LineBox(0)->text(), "BEFORE");
    // The image is a ZT515G: its key lists are locked and the alarm key is offered.
    EXPECT_FALSE(options->List(features::OptField::Pf1Long)->isEnabled());
    EXPECT_TRUE(options->Check(features::OptField::AlarmKey)->isEnabled());
    EXPECT_EQ(options->PowerOnBox(0)->text(), "U");
}

TEST_F(ScreenReloadTest, GridAndDialogShowGoneChannelsEmptyAndNewOnesFilled) {
    ChannelGridWindow* grid = screens->Grid();
    QTableView* table = grid->Table();
    ClickCell(*table, table->model()->index(2, channels::kColName - 1));  // channel 3's name
    Settle();
    ChannelDialogWindow* dialog = screens->ShowDialog();
    ASSERT_NE(dialog, nullptr);
    Settle();
    ASSERT_EQ(dialog->NameBox(0)->text(), "C");
    Focus(dialog->RxEdit());
    CommitOpenScreens(*window->DocumentArea());  // as before an undo

    // The replaced image holds only channels 2 and 5, so 1 and 3 disappear and 5 is new.
    model::RadioData replaced = channels::testing::MakeData(doc.band, {2, 5});
    channels::testing::Tag(replaced, 5);
    // The slot of channel 2 in ChList, whose name and busy lock are changed next.
    const int slot = model::FindChannel(replaced, 2);
    replaced.ChList[static_cast<std::size_t>(slot)].ChName.Set("UNDO");
    replaced.ChList[static_cast<std::size_t>(slot)].BusyLock = 3;  // shown as the first entry
    ReplaceAndReload(replaced);

    // The rows of the vanished channels 1 and 3 show every cell from RxFre to Spacing empty.
    for (int col = channels::kColRxFre; col <= channels::kColSpacing; ++col) {
        EXPECT_EQ(grid->CellText(3, col), "") << col;
        EXPECT_EQ(grid->CellText(1, col), "") << col;
    }
    EXPECT_EQ(grid->CellText(2, channels::kColName), "UNDO");
    EXPECT_EQ(grid->CellText(5, channels::kColName), "C5");
    EXPECT_EQ(grid->CellText(5, channels::kColRxFre), QString::fromStdString(doc.Rx(5)));
    EXPECT_FALSE(window->Action(shell::Command::ChCut)->isEnabled())
        << "the current row's channel is gone";

    // The dialog stays on channel 3 even though it is gone: Rx is empty but editable, while the
    // name and power controls are locked.
    EXPECT_EQ(dialog->Selector()->currentText(), "3");
    EXPECT_EQ(dialog->RxEdit()->text(), "");
    EXPECT_TRUE(dialog->RxEdit()->isEnabled());
    EXPECT_FALSE(dialog->NameBox(0)->isEnabled());
    EXPECT_EQ(dialog->NameBox(0)->text(), "");
    EXPECT_FALSE(dialog->List(channels::DialogList::Power)->isEnabled());

    // The channel that was renamed, picked in the dialog afterwards, shows the restored name.
    dialog->Selector()->setFocus();
    // setCurrentIndex does not emit activated, so the signal is emitted by hand, as a user's pick
    // would emit it.
    dialog->Selector()->setCurrentIndex(1);
    emit dialog->Selector()->activated(1);
    Settle();
    // Name box 0 must show "U", taken from the UNDO name set in the replaced image.
    EXPECT_EQ(dialog->NameBox(0)->text(), "U");
}

TEST_F(ScreenReloadTest, FmEditorBeingEditedTakesTheRestoredMemory) {
    const model::RadioData first = doc.data;
    auto* radio = ShowRadioFreWindow(*window, doc.ctx);
    Settle();
    QTableWidget* table = radio->Table();
    // Row 1 is memory 2; the click opens the editor, which takes the focus.
    ClickCell(*table, table->model()->index(1, 1));  // memory 2
    Settle();
    ASSERT_EQ(QApplication::focusWidget(), radio->Editor());
    Type("99");
    // Committing the typed 99 stores it the way an undo would find it: memory 2 shows 99.00000.
    CommitOpenScreens(*window->DocumentArea());  // as before an undo
    ASSERT_EQ(radio->FreText(2), "99.00000");
    Focus(radio->Editor());

    // Reloading the first image while the editor is open must update both the table and the open
    // editor; the editor shows three decimals, the table five.
    ReplaceAndReload(first);
    EXPECT_EQ(radio->FreText(2), "87.50000");
    EXPECT_TRUE(radio->Editor()->isVisible());
    EXPECT_EQ(radio->Editor()->text(), "87.500");
    // Leaving the box now stores what it shows, the restored frequency.
    Focus(radio->CloseButton());
    EXPECT_EQ(doc.data.RadioFreList[1].RadioFre.Text(), "08750000");
    EXPECT_EQ(radio->FreText(2), "87.50000");
}

}  // namespace
}  // namespace veloran::ui
