// Every registered screen of the main window (ui::EditorScreen), driven as a user drives it: a
// value changed through the widget is taken back by Ctrl+Z, and after a language change each
// screen opens in the new language. A screen that registers needs its row here.

#include "ui/editor_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "channels/grid_presenter.h"
#include "codec/message_ids.h"
#include "common/test_files.h"
#include "features/options_presenter.h"
#include "model/radio_data.h"
#include "shell/lang_text.h"
#include "ui/app_controller.h"
#include "ui/app_test_support.h"
#include "ui/channel_dialog_window.h"
#include "ui/channel_grid_window.h"
#include "ui/dialog_test_support.h"
#include "ui/document_undo.h"
#include "ui/dtmf_window.h"
#include "ui/fit_test_support.h"
#include "ui/main_window.h"
#include "ui/message_window.h"
#include "ui/options_window.h"
#include "ui/radio_fre_window.h"
#include "ui/radio_info_window.h"
#include "ui/ui_app.h"
#include "ui/ui_text.h"

namespace veloran::ui {
namespace {

namespace fs = std::filesystem;
using shell::Command;
using uitest::App;

void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
}

void Type(const std::string& text) {
    for (char c : text) {
        QTest::keyClick(QApplication::focusWidget(), c);
    }
}

void Focus(QWidget* control) {
    control->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
}

/// One registered screen: the command that opens it, a change through its widget (the screen in
/// front, the focus in it), and what the widget shows of the changed value. A screen that only
/// shows (displayOnly) is typed into all the same, and shows what it showed before.
struct ScreenCase {
    std::string_view Name;
    std::function<void(MainWindow&)> Open;
    std::function<void(QWidget& screen)> Change;
    std::function<QString(QWidget& screen)> Shown;
    bool DisplayOnly = false;
};

/// What an information read found, as the radio information screen shows it.
model::LocalInfo ReadInfo() {
    model::LocalInfo info;
    info.InfoModel = "ZT515G";
    info.SerialNo.SetWithNul("SN0042");
    return info;
}

const ScreenCase kScreens[] = {
    {shell::kScreenChannelGrid, [](MainWindow& w) { w.RunCommand(Command::ChannelInfo); },
     [](QWidget& s) {
         auto& grid = static_cast<ChannelGridWindow&>(s);
         Focus(grid.TextEditor());
         Type("435.1");
         Press(Qt::Key_Return);
     },
     [](QWidget& s) {
         return static_cast<ChannelGridWindow&>(s).CellText(1, channels::kColRxFre);
     }},
    {shell::kScreenOptFeatures, [](MainWindow& w) { w.RunCommand(Command::OptFeature); },
     [](QWidget& s) {
         QComboBox* list = static_cast<OptionsWindow&>(s).List(features::OptField::FreStep);
         Focus(list);
         Press(Qt::Key_Down);
     },
     [](QWidget& s) {
         return static_cast<OptionsWindow&>(s).List(features::OptField::FreStep)->currentText();
     }},
    {shell::kScreenDtmf, [](MainWindow& w) { w.RunCommand(Command::Dtmf); },
     [](QWidget& s) {
         Focus(static_cast<DtmfWindow&>(s).CodeBox(0));
         Type("123");
     },
     [](QWidget& s) { return static_cast<DtmfWindow&>(s).CodeBox(0)->text(); }},
    {shell::kScreenEmbMsg, [](MainWindow& w) { w.RunCommand(Command::EmbeddedMsg); },
     [](QWidget& s) {
         Focus(static_cast<MessageWindow&>(s).LineBox(0));
         Type("HELLO");
     },
     [](QWidget& s) { return static_cast<MessageWindow&>(s).LineBox(0)->text(); }},
    {shell::kScreenRadio, [](MainWindow& w) { w.RunCommand(Command::RadioFre); },
     [](QWidget& s) {
         auto& radio = static_cast<RadioFreWindow&>(s);
         QTableWidget* table = radio.Table();
         const QRect cell = table->visualRect(table->model()->index(0, 1));
         QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
         QApplication::processEvents();
         Type("99");
         Press(Qt::Key_Return);
     },
     [](QWidget& s) { return static_cast<RadioFreWindow&>(s).FreText(1); }},
    {shell::kScreenChannelDialog,
     [](MainWindow& w) {
         w.RunCommand(Command::ChannelInfo);
         QTest::mouseClick(w.findChild<QPushButton*>("CommandCHInfoEdit"), Qt::LeftButton);
     },
     [](QWidget& s) {
         auto* rx = s.findChild<QLineEdit*>("TextRxFre");
         ASSERT_NE(rx, nullptr);
         Focus(rx);
         rx->selectAll();
         Type("436.2");
         Press(Qt::Key_Return);
     },
     [](QWidget& s) { return s.findChild<QLineEdit*>("TextRxFre")->text(); }},
    // Opened as the information read opens it.
    {shell::kScreenRadioInfo,
     [](MainWindow& w) {
         ShowEditorScreen<RadioInfoWindow>(w, shell::kScreenRadioInfo,
                                           [] { return new RadioInfoWindow(ReadInfo()); });
     },
     [](QWidget& s) {
         Focus(static_cast<RadioInfoWindow&>(s).Field("SerialNo"));
         Type("99");
     },
     [](QWidget& s) { return static_cast<RadioInfoWindow&>(s).Field("SerialNo")->text(); }, true},
};

class EditorScreensTest : public uitest::EveryScreenTest<> {
  protected:
    void SetUp() override { StartApp(); }
    QWidget* Open(const ScreenCase& screen) {
        screen.Open(app->Window());
        QApplication::processEvents();
        QMdiSubWindow* sub = app->Window().FindChildWindow(Str(screen.Name));
        return sub != nullptr ? sub->widget() : nullptr;
    }
};

TEST_F(EditorScreensTest, EveryOpenScreenIsRegisteredAndHasItsRow) {
    std::set<std::string> listed;
    for (const ScreenCase& screen : kScreens) {
        ASSERT_NE(Open(screen), nullptr) << screen.Name;
        listed.emplace(screen.Name);
    }
    std::set<std::string> registered;
    for (QMdiSubWindow* sub : app->Window().DocumentArea()->subWindowList()) {
        EditorScreen* screen = ScreenOf(sub);
        EXPECT_NE(screen, nullptr)
            << sub->widget()->objectName().toStdString() << " is open but not registered";
        registered.insert(sub->widget()->objectName().toStdString());
    }
    EXPECT_EQ(registered, listed);
}

TEST_F(EditorScreensTest, CtrlZShowsTheOldValueInTheWidget) {
    for (const ScreenCase& screen : kScreens) {
        SCOPED_TRACE(std::string(screen.Name));
        QWidget* open = Open(screen);
        ASSERT_NE(open, nullptr);
        const std::string before = screen.Shown(*open).toStdString();
        const model::RadioImage image = model::ToFileImage(app->Doc().Working);
        ASSERT_NO_FATAL_FAILURE(screen.Change(*open));
        QApplication::processEvents();
        if (screen.DisplayOnly) {
            EXPECT_EQ(screen.Shown(*open).toStdString(), before) << "a display took typing";
            EXPECT_EQ(model::ToFileImage(app->Doc().Working), image);
        } else {
            EXPECT_NE(screen.Shown(*open).toStdString(), before) << "the change did not show";
        }
        Press(Qt::Key_Z, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(screen.Shown(*open).toStdString(), before);
        if (!screen.DisplayOnly) {  // else the undo takes back an earlier step of the document
            EXPECT_EQ(model::ToFileImage(app->Doc().Working), image);
        }
    }
}

TEST_F(EditorScreensTest, ALanguageChangeClosesTheScreensAndEachReopensInTheNewLanguage) {
    std::map<std::string_view, QString> englishTitles;
    for (const ScreenCase& screen : kScreens) {
        QWidget* open = Open(screen);
        ASSERT_NE(open, nullptr) << screen.Name;
        englishTitles[screen.Name] = open->windowTitle();
    }
    app->Window().SetLanguage(2);
    ASSERT_TRUE(app->Window().CheckLanguageChange());
    QApplication::processEvents();
    const QList<QMdiSubWindow*> open = app->Window().DocumentArea()->subWindowList();
    ASSERT_EQ(open.size(), 1) << "the screens close and the grid opens again";
    EXPECT_EQ(open.front()->widget()->objectName(), Str(shell::kScreenChannelGrid));

    for (const ScreenCase& screen : kScreens) {
        SCOPED_TRACE(std::string(screen.Name));
        QWidget* reopened = Open(screen);
        ASSERT_NE(reopened, nullptr);
        auto* help = reopened->findChild<QPushButton*>("CommandHelp");
        auto* close = reopened->findChild<QPushButton*>("CommandClose");
        ASSERT_NE(help, nullptr);
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(help->text(), dialogtest::FileText(2, msg::ButtonHelp));
        EXPECT_EQ(close->text(), dialogtest::FileText(2, msg::ButtonClose));
        EXPECT_FALSE(reopened->windowTitle().isEmpty());
        EXPECT_NE(reopened->windowTitle(), englishTitles[screen.Name]);
    }
}

TEST_F(EditorScreensTest, AtTheScaleInForceEveryScreenFitsA1920By1080ScreenWhole) {
    // Runs at QT_SCALE_FACTOR=1.5 as well (ui_screens_at_scale_1_5), where such a screen holds
    // 1280 x 720 device-independent pixels.
    const qreal scale = QGuiApplication::primaryScreen()->devicePixelRatio();
    const QSize room(static_cast<int>(1920 / scale), static_cast<int>(1080 / scale));
    for (int language : {1, 2}) {
        SCOPED_TRACE(language);
        if (language == 2) {
            app->Window().SetLanguage(2);
            ASSERT_TRUE(app->Window().CheckLanguageChange());
            QApplication::processEvents();
        }
        for (const ScreenCase& screen : kScreens) {
            SCOPED_TRACE(std::string(screen.Name));
            QWidget* open = Open(screen);
            ASSERT_NE(open, nullptr);
            auto* sub = qobject_cast<QMdiSubWindow*>(open->parentWidget());
            ASSERT_NE(sub, nullptr);
            // Whole at its own size, which a 1920 x 1080 screen holds.
            const QSize wanted = sub->sizeHint().boundedTo(room);
            EXPECT_LE(sub->minimumSizeHint().width(), room.width());
            EXPECT_LE(sub->minimumSizeHint().height(), room.height());
            sub->showNormal();
            sub->resize(wanted);
            QApplication::processEvents();
            uitest::ExpectNothingClipped(*open);
        }
    }
}

/// The screens whose lists show stored settings, and the images they open over: a blank radio
/// (all 0x00), an erased one (all 0xFF) and a new document with its settings in range.
const ScreenCase* SettingsScreen(std::string_view name) {
    for (const ScreenCase& screen : kScreens) {
        if (screen.Name == name) {
            return &screen;
        }
    }
    return nullptr;
}

struct OpeningImage {
    std::string_view Name;
    std::function<model::RadioImage(const model::RadioData& fresh)> Make;
};

const OpeningImage kOpeningImages[] = {
    {"blank",
     [](const model::RadioData&) {
         model::RadioImage image{};
         image.fill(0x00);
         return image;
     }},
    {"erased",
     [](const model::RadioData&) {
         model::RadioImage image{};
         image.fill(0xFF);
         return image;
     }},
    {"filled",
     [](const model::RadioData& fresh) {
         model::RadioData data = fresh;
         data.RadioSetting.Dtmf.FirstDigitDelay = 5;  // "500", in the list's range
         return model::ToFileImage(data);
     }},
};

/// The offsets where two images differ (the first few).
std::vector<std::size_t> ChangedOffsets(const model::RadioImage& before,
                                        const model::RadioImage& after) {
    std::vector<std::size_t> changed;
    for (std::size_t at = 0; at < before.size() && changed.size() < 16; ++at) {
        if (before[at] != after[at]) {
            changed.push_back(at);
        }
    }
    return changed;
}

class OpeningChangesNothingTest : public EditorScreensTest {
  protected:
    /// The image alone in the document: the screens that showed the one before are closed.
    void Load(const model::RadioImage& image) {
        app->Window().DocumentArea()->closeAllSubWindows();
        QApplication::processEvents();
        app->Doc().Working = model::FromFileImage(image);
        app->Undo().Reset();
    }
    void Close(const ScreenCase& screen) {
        QMdiSubWindow* sub = app->Window().FindChildWindow(Str(screen.Name));
        ASSERT_NE(sub, nullptr);
        sub->close();
        QApplication::processEvents();
        EXPECT_EQ(app->Window().FindChildWindow(Str(screen.Name)), nullptr);
    }
    model::RadioImage Image() const { return model::ToFileImage(app->Doc().Working); }
    std::size_t Steps() const { return app->Undo().History().UndoCount(); }
};

/// A settings screen and the record its lists show.
struct SettingsScreenCase {
    std::string_view Name;
    std::function<void(model::RadioData& to, const model::RadioData& from)> CopyRecord;
};

const SettingsScreenCase kSettingsScreens[] = {
    {shell::kScreenOptFeatures,
     [](model::RadioData& to, const model::RadioData& from) {
         to.RadioSetting.OptFeature = from.RadioSetting.OptFeature;
     }},
    {shell::kScreenDtmf,
     [](model::RadioData& to, const model::RadioData& from) {
         to.RadioSetting.Dtmf = from.RadioSetting.Dtmf;
     }},
};

// Opening a settings screen stores only what its lists show of values they have no entry for
// (a value outside a list is shown as its first entry and stored so); over a document whose
// values are all in range it stores nothing. Leaving it, or opening it again, stores nothing.
TEST_F(OpeningChangesNothingTest, OpeningAndClosingTheSettingsScreensStoresNoByte) {
    const model::RadioData fresh = app->Doc().Working;
    constexpr std::size_t kFirstDigitDelay = 10416;
    for (const SettingsScreenCase& settings : kSettingsScreens) {
        const ScreenCase* screen = SettingsScreen(settings.Name);
        ASSERT_NE(screen, nullptr);
        for (const OpeningImage& start : kOpeningImages) {
            SCOPED_TRACE(std::string(settings.Name) + " over the " + std::string(start.Name) +
                         " image");
            const model::RadioImage image = start.Make(fresh);
            Load(image);
            ASSERT_NE(Open(*screen), nullptr);
            const model::RadioImage opened = Image();
            EXPECT_EQ(Steps(), opened == image ? 0U : 1U) << "opening is one step at most";
            model::RadioData outside = model::FromFileImage(image);
            settings.CopyRecord(outside, model::FromFileImage(opened));
            EXPECT_EQ(ChangedOffsets(model::ToFileImage(outside), opened),
                      std::vector<std::size_t>{})
                << "opening stored outside the screen's record";
            if (start.Name == "filled") {
                EXPECT_EQ(ChangedOffsets(image, opened), std::vector<std::size_t>{});
            }
            if (settings.Name == shell::kScreenDtmf && start.Name == "blank") {
                // A first digit delay of 0, which its list has no entry for, is shown as "100"
                // and stored as 1; every other value of a blank radio is in its list's range.
                EXPECT_EQ(ChangedOffsets(image, opened),
                          std::vector<std::size_t>{kFirstDigitDelay});
            }
            const std::size_t steps = Steps();
            ASSERT_NO_FATAL_FAILURE(Close(*screen));
            EXPECT_EQ(ChangedOffsets(opened, Image()), std::vector<std::size_t>{})
                << "closing stored";
            EXPECT_EQ(Steps(), steps);
            ASSERT_NE(Open(*screen), nullptr);
            ASSERT_NO_FATAL_FAILURE(Close(*screen));
            EXPECT_EQ(ChangedOffsets(opened, Image()), std::vector<std::size_t>{})
                << "the second opening stored";
            EXPECT_EQ(Steps(), steps);
        }
    }
}

// The edit keys that are no typing: in a text box nobody has typed into they undo or redo the
// document (here it has nothing to undo), select or copy, and store nothing.
TEST_F(EditorScreensTest, EditKeysInAnUntouchedTextBoxStoreNothing) {
    struct EditKey {
        const char* Name;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
    };
    const EditKey kKeys[] = {
        {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier},
        {"Ctrl+Y", Qt::Key_Y, Qt::ControlModifier},
        {"Ctrl+Shift+Z", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier},
        {"Ctrl+A", Qt::Key_A, Qt::ControlModifier},
        {"Ctrl+C", Qt::Key_C, Qt::ControlModifier},
    };
    for (const ScreenCase& screen : kScreens) {
        SCOPED_TRACE(std::string(screen.Name));
        QWidget* open = Open(screen);
        ASSERT_NE(open, nullptr);
        if (screen.Name == shell::kScreenRadio) {  // its boxes are the table's cell editors
            QTableWidget* table = static_cast<RadioFreWindow*>(open)->Table();
            const QRect cell = table->visualRect(table->model()->index(0, 1));
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
            QApplication::processEvents();
        }
        int boxes = 0;
        for (QLineEdit* box : open->findChildren<QLineEdit*>()) {
            if (!box->isVisibleTo(open) || !box->isEnabled() || box->isReadOnly()) {
                continue;
            }
            ++boxes;
            for (const EditKey& key : kKeys) {
                SCOPED_TRACE(box->objectName().toStdString() + " " + key.Name);
                Focus(box);
                ASSERT_EQ(QApplication::focusWidget(), box);
                app->Undo().Reset();  // the key alone: what leaving the last box stored is older
                const QString text = box->text();
                const model::RadioImage image = model::ToFileImage(app->Doc().Working);
                QTest::keyClick(box, key.Key, key.Modifiers);
                QApplication::processEvents();
                EXPECT_EQ(ChangedOffsets(image, model::ToFileImage(app->Doc().Working)),
                          std::vector<std::size_t>{});
                EXPECT_EQ(box->text(), text);
                EXPECT_FALSE(app->Undo().History().CanUndo());
            }
        }
        EXPECT_TRUE(boxes > 0 || screen.DisplayOnly) << "no text box to try";
    }
}

/// A screen that counts what its controls send it.
class WatchingScreen final : public QWidget {
  public:
    WatchingScreen() {
        Box = new QLineEdit(new QWidget(this));  // a control deeper down counts as well
        Box->installEventFilter(this);
        connect(Box, &QLineEdit::textChanged, this, [this] { ++Sent; });
    }
    bool eventFilter(QObject*, QEvent*) override {
        ++Events;
        return false;
    }
    QLineEdit* Box;
    int Events = 0;
    int Sent = 0;
};

TEST(ReleaseControlsTest, NothingOfTheControlsReachesTheScreenAfterwards) {
    App();
    WatchingScreen screen;
    screen.Box->setText("A");
    ASSERT_GT(screen.Events + screen.Sent, 0);
    screen.Events = 0;
    screen.Sent = 0;
    ReleaseControls(screen);
    screen.Box->setText("B");
    QEvent focus(QEvent::FocusOut);
    QApplication::sendEvent(screen.Box, &focus);
    EXPECT_EQ(screen.Events, 0);
    EXPECT_EQ(screen.Sent, 0);
}

}  // namespace
}  // namespace veloran::ui
