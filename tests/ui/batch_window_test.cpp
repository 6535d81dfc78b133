// The batch setting dialog as a user drives it: the range, the frequency, tone, name and ID
// editors typed key by key, the boxes' filters and normalisation on Enter and on leaving them, the
// item page with its file, random tones from a seeded generator, and the open grid and channel
// dialog following an Apply. Documents with filled channels as well as sparse ones.

#include "ui/batch_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <deque>
#include <fstream>
#include <memory>
#include <numeric>

#include "channel_ui_support.h"
#include "channels/batch.h"
#include "channels/grid_presenter.h"
#include "codec/tone.h"
#include "common/test_files.h"
#include "ui/channel_dialog_window.h"
#include "ui/channel_grid_window.h"
#include "ui/fit_test_support.h"
#include "ui/ui_text.h"

namespace veloran::ui {
namespace {

using channels::BatchBox;
using channels::BatchFlags;
using namespace channeltest;

// Builds a flag array with only the given item indices ticked. The braces value-initialise it, so
// every other item is false.
BatchFlags Only(std::initializer_list<int> items) {
    BatchFlags flags{};
    for (int item : items) {
        flags[static_cast<std::size_t>(item)] = true;
    }
    return flags;
}

using uitest::Click;

// Reads the whole file as raw bytes, so the flag file can be compared byte for byte, zero bytes
// included.
std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// A document of memory channels 1..20 with names, tones and options already set.
struct FilledDoc : ChannelDoc {
    // Channel n gets the name OLD plus its last digit (10 and 20 both read OLD0), decode tone n,
    // encode tone n+1, power 2 and ID 777. A test can then tell which fields an Apply left alone.
    FilledDoc()
        : ChannelDoc{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20} {
        for (int n = 1; n <= 20; ++n) {
            model::ChInfo& ch = Mutable(n);
            ch.ChName.Set("OLD" + std::to_string(n % 10));
            ch.RxTone = static_cast<std::int16_t>(n);
            ch.TxTone = static_cast<std::int16_t>(n + 1);
            ch.TxPower = 2;
            ch.IdCode.Set("777");
        }
    }
};

// SetUp ticks every item in flags, but each Open overwrites them. The window is built on this
// fixture's flags and on a document's context, and it writes ticks back into flags.
class BatchWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        App();
        UseLanguage(1);
        flags.fill(true);
    }
    void TearDown() override {
        // The window goes first, while the flags and documents it was built on still exist.
        m_window.reset();
        UseLanguage(1);
    }

    std::filesystem::path FlagFile() const { return dir.path() / "BatchFun.ini"; }

    // Only one batch window exists at a time: a second Open destroys the previous window when it
    // replaces it.
    BatchWindow& Open(ChannelDoc& on, const BatchFlags& items) {
        flags = items;
        m_window = std::make_unique<BatchWindow>(on.ctx, flags, FlagFile());
        EXPECT_TRUE(ShowActive(*m_window));
        Settle();
        return *m_window;
    }
    BatchWindow& Open(const BatchFlags& items) { return Open(doc, items); }
    /// Runs check on the window opened with every item ticked, in English and then in Chinese.
    template <class Check>
    void WithEveryItemInEachLanguage(Check check) {
        // A fresh window is opened per language, so every text is built in that language.
        for (int language : {1, 2}) {
            SCOPED_TRACE(language);
            UseLanguage(language);
            BatchFlags all;
            all.fill(true);
            check(Open(all));
        }
    }

    /// Gives a box the focus with its text selected, as a click and Ctrl+A would.
    void Focus(BatchBox box) {
        QLineEdit* edit = m_window->Box(box);
        // Selecting the whole text makes the next typed keys replace it, as a click followed by
        // Ctrl+A would.
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        Settle();
    }
    /// Types keys over a box's text and ends with Enter.
    void Fill(BatchBox box, const std::string& keys) {
        Focus(box);
        Type(keys);
        Enter();
    }
    QString Shown(BatchBox box) const { return m_window->Box(box)->text(); }
    // Emits activated by hand: QComboBox emits it only on user interaction, not on
    // setCurrentIndex, and the window reacts to it.
    static void Choose(QComboBox* list, int index) {
        list->setCurrentIndex(index);
        emit list->activated(index);
    }
    void Range(const std::string& from, const std::string& to) {
        // The range choice must be clicked first: while All channels is checked the From and To
        // boxes are disabled.
        Click(m_window->RangeChoice());
        Fill(BatchBox::RangeFrom, from);
        Fill(BatchBox::RangeTo, to);
    }
    void ClickApply() { Click(m_window->ApplyButton()); }

    testfiles::ScratchDir dir;
    // Channels 1 to 12 only. Several tests check whether number 13 and up get created.
    ChannelDoc doc{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    BatchFlags flags{};
    std::unique_ptr<BatchWindow> m_window;
};

TEST_F(BatchWindowTest, OpensModalOnTheSettingsPageWithFreshInputs) {
    // No item is ticked, yet the settings page still opens with its defaults: range 1 to 128,
    // receive start 400.00000 and ID 000.
    auto& window = Open(Only({}));
    EXPECT_EQ(window.objectName(), "FrmCHBatch");
    EXPECT_TRUE(window.isModal());
    EXPECT_EQ(window.windowTitle(), Text(msg::BatchCaption));
    EXPECT_EQ(window.Pages()->currentIndex(), 0);
    EXPECT_TRUE(window.AllChannels()->isChecked());
    EXPECT_FALSE(window.Box(BatchBox::RangeFrom)->isEnabled());
    EXPECT_EQ(Shown(BatchBox::RangeFrom), "1");
    EXPECT_EQ(Shown(BatchBox::RangeTo), "128");
    EXPECT_EQ(Shown(BatchBox::RxStart), "400.00000");
    EXPECT_EQ(Shown(BatchBox::Shift), "0.00000");
    EXPECT_EQ(Shown(BatchBox::IdStart), "000");
    EXPECT_TRUE(window.EncodeSame()->isChecked());
    EXPECT_FALSE(window.DeleteOutside()->isChecked());
    // The tone list holds one entry per tone, with Off at index 0.
    EXPECT_EQ(window.List(channels::kBatchRxTone)->count(), codec::kToneCount);
    EXPECT_EQ(window.List(channels::kBatchRxTone)->itemText(0), Text(msg::DialogOff));
}

// Without Enter, each keystroke is corrected in place. 200 is cut to 128, 0 raised to 1, and
// letters or dots are dropped, so "1a5" reads 15 and "5.7" reads 57.
TEST_F(BatchWindowTest, RangeBoxesCorrectEveryChangeAndTheRangeRunsEitherWay) {
    struct Typed {
        BatchBox Box;
        const char* Keys;
        const char* Shown;
    } typed[] = {
        {BatchBox::RangeFrom, "200", "128"},
        {BatchBox::RangeFrom, "0", "1"},
        {BatchBox::RangeTo, "1a5", "15"},
        {BatchBox::RangeTo, "5.7", "57"},
    };
    auto& window = Open(Only({channels::kBatchChName}));
    Click(window.RangeChoice());
    ASSERT_TRUE(window.Box(BatchBox::RangeFrom)->isEnabled());
    for (const Typed& t : typed) {
        SCOPED_TRACE(t.Keys);
        Focus(t.Box);
        Type(t.Keys);
        EXPECT_EQ(Shown(t.Box), t.Shown);
    }

    // A range typed backwards (10 to 5) must name the same channels 5 to 10 as one typed forwards.
    struct Case {
        const char* From;
        const char* To;
    } cases[] = {{"10", "5"}, {"5", "10"}};
    Fill(BatchBox::NameText, "AB");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.From) + " to " + c.To);
        for (int n = 1; n <= 12; ++n) {
            // Names are cleared before each case, so the second case cannot pass on the first
            // one's leftovers.
            doc.Mutable(n).ChName.Set("");
        }
        Range(c.From, c.To);
        ClickApply();
        for (int n = 1; n <= 12; ++n) {
            EXPECT_EQ(doc.Name(n), n >= 5 && n <= 10 ? "AB" : "") << "channel " << n;
        }
    }
    // Without the receive frequency item the missing numbers of the range stay missing.
    Range("11", "14");
    ClickApply();
    // Channel 12 exists and takes the name. Only the name item is ticked, so 13 and 14 are not
    // created.
    EXPECT_EQ(doc.Name(12), "AB");
    EXPECT_EQ(doc.Ch(13), nullptr);
    EXPECT_EQ(doc.Ch(14), nullptr);
}

TEST_F(BatchWindowTest, ReceiveFrequenciesStepAlongTheRangeAndFillTheGap) {
    // Channel 3 is missing. With the receive frequency item ticked, Apply creates it.
    ChannelDoc sparse{1, 2, 4};
    auto& window = Open(sparse, Only({channels::kBatchRxFre}));
    Fill(BatchBox::RxStart, "435.000");
    EXPECT_EQ(Shown(BatchBox::RxStart), "435.00000");
    // The step is in kHz. Channel n gets 435.000 plus (n-1) times 12.5 kHz, so channel 4 is three
    // steps up at 435.03750. Channel 5 lies outside the range.
    Fill(BatchBox::RxStep, "12.5");
    Range("1", "4");
    ClickApply();
    EXPECT_EQ(sparse.Rx(1), "435.00000");
    EXPECT_EQ(sparse.Rx(2), "435.01250");
    EXPECT_EQ(sparse.Rx(3), "435.02500");
    EXPECT_EQ(sparse.Rx(4), "435.03750");
    EXPECT_EQ(sparse.Rx(5), "<none>");
    EXPECT_TRUE(window.isVisible()) << "Apply leaves the dialog open";

    // Apply again, decreasing: the same channels move, nothing more is created.
    Choose(window.Choice(BatchChoice::RxDirection), 1);
    ClickApply();
    EXPECT_EQ(sparse.Rx(4), "434.96250");
    EXPECT_EQ(sparse.data.ChCount, 5);
}

// Apply must take a box still being typed. The 7 kHz step is normalised to 5 (as in the next
// test), and 5 kHz is used: channel 3 is 435.000 + 2 x 0.005 = 435.01000.
TEST_F(BatchWindowTest, ApplyTakesTheBoxStillBeingTyped) {
    ChannelDoc sparse{1};
    Open(sparse, Only({channels::kBatchRxFre}));
    Range("1", "3");
    Fill(BatchBox::RxStart, "435");
    Focus(BatchBox::RxStep);
    Type("7");
    ASSERT_EQ(QApplication::focusWidget(), m_window->Box(BatchBox::RxStep));
    ClickApply();  // the focus stays in the box
    EXPECT_EQ(Shown(BatchBox::RxStep), "5");
    EXPECT_EQ(sparse.Rx(1), "435.00000");
    EXPECT_EQ(sparse.Rx(2), "435.00500");
    EXPECT_EQ(sparse.Rx(3), "435.01000");
}

// Sample corrections: a 7 kHz step drops to 5, 1001 to 1000, transmit start 300 rises to 400 and
// 999 falls to 470. An ID shorter than three digits resets to 000, and empty interval or start
// boxes become 0.
TEST_F(BatchWindowTest, BoxesNormaliseOnEnterAndWhenLeft) {
    struct Case {
        BatchBox Box;
        const char* Keys;
        const char* Shown;
    } cases[] = {
        {BatchBox::RxStep, "7", "5"},
        {BatchBox::RxStep, "6.25", "6.25"},
        {BatchBox::TxStep, "13", "10"},
        {BatchBox::RxStep, "1001", "1000"},
        {BatchBox::RxStart, "435.003", "435.00000"},
        {BatchBox::RxStart, "435.00625", "435.00625"},
        {BatchBox::TxStart, "300", "400.00000"},
        {BatchBox::TxStart, "999", "470.00000"},
        {BatchBox::Shift, "0.6", "0.60000"},
        {BatchBox::Shift, "5.0031", "5.00000"},
        {BatchBox::DecodeInterval, "", "0"},
        {BatchBox::NameStart, "", "0"},
        {BatchBox::IdStart, "5", "000"},
        {BatchBox::IdStart, "12", "000"},
        {BatchBox::IdStart, "123", "123"},
    };
    // Items 0 to 5 are ticked so their editors are shown. Transmit mode 1 enables Shift and mode 2
    // enables TxStart and TxStep (see the transmit test). Name mode 1 shows NameStart.
    auto& window = Open(Only({0, 1, 2, 3, 4, 5}));
    Choose(window.Choice(BatchChoice::TxMode), 1);
    // Every case runs twice, once ending with Enter and once with Tab. Both must normalise the box
    // and move the focus off it.
    for (const bool byEnter : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.Keys) + (byEnter ? " Enter" : " Tab"));
            if (c.Box == BatchBox::TxStart || c.Box == BatchBox::TxStep) {
                Choose(window.Choice(BatchChoice::TxMode), 2);
            } else if (c.Box == BatchBox::Shift) {
                Choose(window.Choice(BatchChoice::TxMode), 1);
            } else if (c.Box == BatchBox::NameStart) {
                Choose(window.Choice(BatchChoice::NameMode), 1);
            }
            Focus(c.Box);
            // Backspace clears the selected text, so an empty Keys string leaves the box truly
            // empty.
            Key(Qt::Key_Backspace, "\b");
            Type(c.Keys);
            if (byEnter) {
                Enter();
            } else {
                Key(Qt::Key_Tab, "\t");
            }
            EXPECT_EQ(Shown(c.Box), c.Shown);
            EXPECT_NE(QApplication::focusWidget(), window.Box(c.Box)) << "the focus moved on";
        }
    }
}

TEST_F(BatchWindowTest, EnterWalksTheControlsOfThePage) {
    auto& window = Open(Only({channels::kBatchRxFre, channels::kBatchTxPower}));
    Focus(BatchBox::RxStart);
    Enter();
    EXPECT_EQ(QApplication::focusWidget(), window.Box(BatchBox::RxStep));
    Enter();
    EXPECT_EQ(QApplication::focusWidget(), window.Choice(BatchChoice::RxDirection));
    // The editors of unticked items are hidden, and Enter skips them.
    Enter();
    // The hidden editors are passed over: the next one shown is the power list.
    EXPECT_EQ(QApplication::focusWidget(), window.List(channels::kBatchTxPower));
    Enter();
    EXPECT_EQ(QApplication::focusWidget(), window.PageButton());
    // On a button Enter presses it.
    Enter();
    EXPECT_TRUE(window.Presenter().SelectionPage());
    Enter();
    EXPECT_FALSE(window.Presenter().SelectionPage());
    ASSERT_EQ(doc.Ch(13), nullptr);
    window.ApplyButton()->setFocus();
    // Apply by Enter uses the default range 1 to 128 with receive frequency ticked, so the missing
    // channel 13 is created.
    Enter();
    EXPECT_NE(doc.Ch(13), nullptr) << "Apply filled the range";
    EXPECT_TRUE(window.isVisible());
}

TEST_F(BatchWindowTest, BoxesRefuseClipboardWideCharactersAndPastes) {
    auto& window = Open(Only({channels::kBatchChName}));
    // The clipboard holds text, so any paste that got through would change the box.
    QApplication::clipboard()->setText("999");
    Focus(BatchBox::NameText);
    // Letters are upper-cased, and the dash and space are dropped, so "ab-1 c" reads AB1C.
    Type("ab-1 c");
    EXPECT_EQ(Shown(BatchBox::NameText), "AB1C");
    // Ctrl+V, Ctrl+C and Ctrl+X with their control characters, then an accented letter and a CJK
    // character, must all leave the text as it was.
    Key(Qt::Key_V, QString(QChar(22)), Qt::ControlModifier);
    Key(Qt::Key_C, QString(QChar(3)), Qt::ControlModifier);
    Key(Qt::Key_X, QString(QChar(24)), Qt::ControlModifier);
    Key(Qt::Key_unknown, QString(QChar(0x00E9)));
    Key(Qt::Key_unknown, QString(QChar(0x4E2D)));
    EXPECT_EQ(Shown(BatchBox::NameText), "AB1C");
    QLineEdit* text = window.Box(BatchBox::NameText);
    // A middle click, which pastes the selection on X11, is refused too.
    QTest::mouseClick(text, Qt::MiddleButton);
    EXPECT_EQ(Shown(BatchBox::NameText), "AB1C");
    EXPECT_EQ(text->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_FALSE(text->acceptDrops());
    Type("DE");
    EXPECT_EQ(Shown(BatchBox::NameText), "AB1CD") << "five characters at most";
    Key(Qt::Key_Backspace, "\b");
    EXPECT_EQ(Shown(BatchBox::NameText), "AB1C");
    // The presenter's input follows the box with no Enter pressed.
    EXPECT_EQ(window.Presenter().Inputs().NameText, "AB1C");
}

TEST_F(BatchWindowTest, NumberedNamesCountAlongTheRange) {
    struct Case {
        const char* Text;
        const char* Start;
        const char* Step;
        bool Decreasing;
        std::array<const char*, 3> Names;  // channels 1, 2, 3
    } cases[] = {
        {"CH", "01", "1", false, {"CH01", "CH02", "CH03"}},
        {"ABCD", "01", "1", false, {"ABC01", "ABC02", "ABC03"}},
        {"CH", "99", "1", false, {"CH99", "CH00", "CH01"}},
        {"R", "0", "5", true, {"R0", "R5", "R0"}},
        {"X", "12345", "2", false, {"12345", "12347", "12349"}},
    };
    auto& window = Open(Only({channels::kBatchChName}));
    // Name mode 1 is the numbered mode. Later, a Down on this list reads back as
    // BatchNameMode::Numbered.
    Choose(window.Choice(BatchChoice::NameMode), 1);
    Range("1", "3");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text + std::string(" ") + c.Start);
        Fill(BatchBox::NameText, c.Text);
        Fill(BatchBox::NameStart, c.Start);
        Fill(BatchBox::NameStep, c.Step);
        Choose(window.Choice(BatchChoice::NameDirection), c.Decreasing ? 1 : 0);
        ClickApply();
        for (int n = 1; n <= 3; ++n) {
            EXPECT_EQ(doc.Name(n), c.Names[static_cast<std::size_t>(n - 1)]);
        }
        EXPECT_EQ(doc.Name(4), "") << "outside the range";
    }
}

TEST_F(BatchWindowTest, IdCodesCountFromTheStartId) {
    FilledDoc filled;
    auto& window = Open(filled, Only({channels::kBatchIdCode}));
    // A one-digit ID resets to 000. With no interval typed, both channels in the range 2 to 3 get
    // 000, and channel 1 keeps 777.
    Fill(BatchBox::IdStart, "7");
    EXPECT_EQ(Shown(BatchBox::IdStart), "000");
    Range("2", "3");
    ClickApply();
    EXPECT_EQ(filled.Ch(1)->IdCode.Text(), "777");
    EXPECT_EQ(filled.Ch(2)->IdCode.Text(), "000");
    EXPECT_EQ(filled.Ch(3)->IdCode.Text(), "000");
    Fill(BatchBox::IdStart, "998");
    Fill(BatchBox::IdInterval, "1");
    ClickApply();
    EXPECT_EQ(filled.Ch(2)->IdCode.Text(), "998");
    EXPECT_EQ(filled.Ch(3)->IdCode.Text(), "999");
    // Counting down by 1 from 000, channel 3 wraps to 999.
    Choose(window.Choice(BatchChoice::IdDirection), 1);
    Fill(BatchBox::IdStart, "000");
    ClickApply();
    EXPECT_EQ(filled.Ch(3)->IdCode.Text(), "999") << "counting down wraps";
    EXPECT_EQ(filled.Ch(2)->IdCode.Text(), "000");
    EXPECT_EQ(filled.Name(2), "OLD2") << "other fields stay";
}

// Busy lock 2 needs a tone to lock on. Channel 1 has no decode tone and gets 1 instead. Channel 2
// is reversed and has its encode tone, so it gets 2, and so does channel 3. Channel 4, outside the
// range, keeps 0.
TEST_F(BatchWindowTest, BusyLockTwoNeedsTheRelevantTone) {
    FilledDoc filled;
    filled.Mutable(1).RxTone = 0;
    filled.Mutable(2).RxTone = 0;
    filled.Mutable(2).Reverse = 1;  // channel 2 depends on its encode tone, which it has
    auto& window = Open(filled, Only({channels::kBatchBusyLock}));
    Choose(window.List(channels::kBatchBusyLock), 2);
    Range("1", "3");
    ClickApply();
    EXPECT_EQ(filled.Ch(1)->BusyLock, 1) << "no decode tone";
    EXPECT_EQ(filled.Ch(2)->BusyLock, 2);
    EXPECT_EQ(filled.Ch(3)->BusyLock, 2);
    EXPECT_EQ(filled.Ch(4)->BusyLock, 0);
}

TEST_F(BatchWindowTest, OptionListsAndChecksWriteOverExistingChannels) {
    FilledDoc filled;
    auto& dtmf = filled.data.RadioSetting.Dtmf;
    // Only DTMF memories with a code length appear in the auto-dial list: index 2 is memory 3 and
    // index 4 is memory 5. The list reads Off, 3, 5, so choosing index 2 writes memory 5.
    dtmf.DtmfMem[2].CodeLen = 3;  // memory 3
    dtmf.DtmfMem[4].CodeLen = 2;  // memory 5
    auto& window = Open(filled, Only({channels::kBatchTxPower, channels::kBatchAutoDialMem,
                                      channels::kBatchScanSkip, channels::kBatchCompander}));
    QComboBox* dial = window.List(channels::kBatchAutoDialMem);
    ASSERT_EQ(dial->count(), 3);
    EXPECT_EQ(dial->itemText(0), Text(msg::GridOff));
    EXPECT_EQ(dial->itemText(1), "3");
    EXPECT_EQ(dial->itemText(2), "5");
    Choose(dial, 2);
    Choose(window.List(channels::kBatchTxPower), 1);
    // One click each ticks the two checks. No range is chosen, so all 20 channels take every
    // value.
    Click(window.ValueCheck(channels::kBatchScanSkip));
    Click(window.ValueCheck(channels::kBatchCompander));
    ASSERT_TRUE(window.ValueCheck(channels::kBatchCompander)->isChecked());
    ClickApply();
    for (int n = 1; n <= 20; ++n) {
        SCOPED_TRACE(n);
        const model::ChInfo* ch = filled.Ch(n);
        EXPECT_EQ(ch->AutoDialMem, 5);
        EXPECT_EQ(ch->TxPower, 1);
        EXPECT_EQ(ch->ScanSkip, 1);
        EXPECT_EQ(ch->Compander, 1);
        EXPECT_EQ(ch->RxTone, n) << "tones stay";
        EXPECT_EQ(filled.Name(n), "OLD" + std::to_string(n % 10));
    }
}

TEST_F(BatchWindowTest, TransmitFrequencyBySimplexShiftOrStart) {
    // In this document channel n receives on 400+n MHz (channel 2 shows 402.00000 in the grid
    // test).
    FilledDoc filled;
    auto& window = Open(filled, Only({channels::kBatchTxFre}));
    Range("1", "2");
    Choose(window.Choice(BatchChoice::TxMode), 1);
    EXPECT_TRUE(window.Box(BatchBox::Shift)->isEnabled());
    EXPECT_FALSE(window.Box(BatchBox::TxStart)->isEnabled());
    // A +5 MHz shift puts channel 1 at 406. The -0.6 shift then gives 401 - 0.6 = 400.4 and 402 -
    // 0.6 = 401.4.
    Fill(BatchBox::Shift, "5");
    ClickApply();
    EXPECT_EQ(filled.Tx(1), "406.00000");
    Fill(BatchBox::Shift, "0.6");
    Choose(window.Choice(BatchChoice::ShiftSign), 1);
    ClickApply();
    EXPECT_EQ(filled.Tx(1), "400.40000");
    EXPECT_EQ(filled.Tx(2), "401.40000");
    Choose(window.Choice(BatchChoice::TxMode), 2);
    Fill(BatchBox::TxStart, "440");
    // Mode 2 starts at 440 MHz and steps 25 kHz per channel. Mode 0 copies the receive frequency.
    // Channel 3, outside the range, is untouched.
    Fill(BatchBox::TxStep, "25");
    ClickApply();
    EXPECT_EQ(filled.Tx(1), "440.00000");
    EXPECT_EQ(filled.Tx(2), "440.02500");
    Choose(window.Choice(BatchChoice::TxMode), 0);
    ClickApply();
    EXPECT_EQ(filled.Tx(2), filled.Rx(2));
    EXPECT_EQ(filled.Tx(3), "403.00000") << "outside the range";
}

TEST_F(BatchWindowTest, RandomTonesComeFromTheGivenGenerator) {
    FilledDoc filled;
    auto& window = Open(filled, Only({channels::kBatchRxTone, channels::kBatchTxTone}));
    // The draws come out decode then encode for each channel. The results fit a tone index of
    // floor(r x 283): 0.5 gives 141, 0.25 gives 70 and 0.999999 gives 282.
    std::deque<double> draws{0.0, 0.5, 0.999999, 0.25};
    window.SetRandom([&draws] {
        const double r = draws.front();
        draws.pop_front();
        return r;
    });
    Range("1", "2");
    // Random decode disables the decode list. Unticking EncodeSame enables EncodeRandom.
    Click(window.DecodeRandom());
    EXPECT_FALSE(window.List(channels::kBatchRxTone)->isEnabled());
    Click(window.EncodeSame());
    EXPECT_TRUE(window.EncodeRandom()->isEnabled());
    Click(window.EncodeRandom());
    ClickApply();
    // Exactly four draws are used for the two channels. Channel 3, outside the range, keeps its
    // tone 3.
    EXPECT_TRUE(draws.empty());
    EXPECT_EQ(filled.Ch(1)->RxTone, 0);
    EXPECT_EQ(filled.Ch(1)->TxTone, 141);
    EXPECT_EQ(filled.Ch(2)->RxTone, 282);
    EXPECT_EQ(filled.Ch(2)->TxTone, 70);
    EXPECT_EQ(filled.Ch(3)->RxTone, 3);
}

TEST_F(BatchWindowTest, SteppedDecodeToneWrapsThroughOff) {
    auto& window = Open(Only({channels::kBatchRxTone, channels::kBatchTxTone}));
    // Starting at the last tone with interval 1, channel 2 wraps to index 0 (Off) and channel 3 to
    // 1. EncodeSame is checked by default, so the encode tone follows.
    Choose(window.List(channels::kBatchRxTone), codec::kToneCount - 1);
    Fill(BatchBox::DecodeInterval, "1");
    Range("1", "3");
    ClickApply();
    EXPECT_EQ(doc.Ch(1)->RxTone, codec::kToneCount - 1);
    EXPECT_EQ(doc.Ch(2)->RxTone, 0);
    EXPECT_EQ(doc.Ch(3)->RxTone, 1);
    EXPECT_EQ(doc.Ch(3)->TxTone, 1) << "encode as decode";
}

TEST_F(BatchWindowTest, DeleteOutsideKeepsTheRangeAndTheVfo) {
    FilledDoc filled;
    // No item is ticked, yet Delete outside still removes channels 11 to 20 and keeps the VFO,
    // leaving a count of 11.
    auto& window = Open(filled, Only({}));
    Range("1", "10");
    Click(window.DeleteOutside());
    ClickApply();
    EXPECT_EQ(filled.data.ChCount, 11);
    for (int n = 1; n <= 20; ++n) {
        EXPECT_EQ(filled.Ch(n) != nullptr, n <= 10) << "channel " << n;
    }
    EXPECT_NE(filled.Ch(model::kVfoChNo), nullptr);
}

TEST_F(BatchWindowTest, ItemPageTicksShowEditorsAndRewriteTheFile) {
    auto& window = Open(Only({}));
    EXPECT_EQ(window.PageButton()->text(), Text(msg::BatchToSelection));
    Click(window.PageButton());
    EXPECT_EQ(window.Pages()->currentIndex(), 1);
    EXPECT_EQ(window.PageButton()->text(), Text(msg::BatchToSettings));

    // Each tick rewrites the flag file at once: 21 bytes, one per item, 1 when ticked. The
    // settings page shows an editor only for a ticked item.
    Click(window.ItemCheck(channels::kBatchChName));
    Click(window.ItemCheck(channels::kBatchCompander));
    std::string expected(21, '\0');
    expected[channels::kBatchChName] = expected[channels::kBatchCompander] = '\1';
    EXPECT_EQ(FileBytes(FlagFile()), expected);
    EXPECT_TRUE(flags[channels::kBatchChName]) << "the program's flags follow";
    EXPECT_TRUE(window.Editor(channels::kBatchChName)->isVisibleTo(window.Pages()->widget(0)));
    EXPECT_TRUE(window.Editor(channels::kBatchCompander)->isVisibleTo(window.Pages()->widget(0)));
    EXPECT_FALSE(window.Editor(channels::kBatchRxFre)->isVisibleTo(window.Pages()->widget(0)));

    Click(window.ItemCheck(channels::kBatchChName));
    expected[channels::kBatchChName] = '\0';
    EXPECT_EQ(FileBytes(FlagFile()), expected);
    EXPECT_FALSE(window.Editor(channels::kBatchChName)->isVisibleTo(window.Pages()->widget(0)));

    // Select all sets every byte to 1 and shows every editor. Select none sets them all back to 0.
    Click(window.SelectAllButton());
    EXPECT_EQ(FileBytes(FlagFile()), std::string(21, '\1'));
    for (int item = 0; item < channels::kBatchItemCount; ++item) {
        EXPECT_TRUE(window.ItemCheck(item)->isChecked());
        EXPECT_TRUE(window.Editor(item)->isVisibleTo(window.Pages()->widget(0))) << item;
    }
    Click(window.SelectNoneButton());
    EXPECT_EQ(FileBytes(FlagFile()), std::string(21, '\0'));

    Click(window.PageButton());
    EXPECT_EQ(window.Pages()->currentIndex(), 0);
    EXPECT_EQ(window.PageButton()->text(), Text(msg::BatchToSelection));
}

TEST_F(BatchWindowTest, AfterApplyTheOpenGridAndChannelDialogShowTheNewValues) {
    FilledDoc filled;
    // The grid and the channel dialog are opened first on the same context. EditRow 2 makes the
    // dialog show channel 2.
    ChannelGridWindow grid(filled.ctx);
    grid.resize(900, 600);
    grid.show();
    filled.ctx.EditRow = 2;
    ChannelDialogWindow dialog(filled.ctx);
    dialog.show();
    Settle();
    ASSERT_EQ(dialog.RxEdit()->text(), "402.00000");

    Open(filled, Only({channels::kBatchRxFre, channels::kBatchChName}));
    Fill(BatchBox::RxStart, "450");
    Fill(BatchBox::RxStep, "25");
    Fill(BatchBox::NameText, "NEW");
    Range("1", "3");
    ClickApply();
    Settle();
    // Channel 2 is 450 plus one 25 kHz step. Grid row n shows channel n here, and row 4, outside
    // the range, keeps OLD4.
    EXPECT_EQ(grid.CellText(2, channels::kColRxFre), "450.02500");
    EXPECT_EQ(grid.CellText(3, channels::kColName), "NEW");
    EXPECT_EQ(grid.CellText(4, channels::kColName), "OLD4");
    EXPECT_EQ(dialog.RxEdit()->text(), "450.02500");
}

/// The summary line as the language in force words it for the given item names and range.
QString SummaryOf(const std::vector<int>& items, const QString& range) {
    // Joins the names pairwise with BatchListJoin: for a, b, c it gives join(join(a, b), c), and a
    // single item is its own name.
    QString names;
    for (int item : items) {
        const QString name = Text(channels::kMsgBatchItemFirst + item);
        names = names.isEmpty() ? name : Text(msg::BatchListJoin).arg(names, name);
    }
    return Text(msg::BatchSummary).arg(names, range);
}

QString RangeOf(int first, int last) {
    return Text(msg::BatchRangeMany).arg(first).arg(last);
}

// Two lines: the name the first channel and the last channel of the range would get.
QString PreviewOf(int first, const QString& firstName, int last, const QString& lastName) {
    return Text(msg::BatchNamePreviewChannel).arg(first).arg(firstName) + "\n" +
           Text(msg::BatchNamePreviewChannel).arg(last).arg(lastName);
}

TEST_F(BatchWindowTest, SummaryAndNamePreviewFollowEveryTickChoiceAndKey) {
    FilledDoc filled;
    auto& window = Open(filled, [] {
        BatchFlags all;
        all.fill(true);
        return all;
    }());
    QLabel* summary = window.Summary();
    QLabel* preview = window.NamePreview();
    ASSERT_TRUE(summary->isVisible());
    ASSERT_TRUE(preview->isVisible());
    // The dialog as it opens: every item into every channel, each name blank.
    std::vector<int> every(channels::kBatchItemCount);
    std::iota(every.begin(), every.end(), 0);
    EXPECT_EQ(summary->text(), SummaryOf(every, RangeOf(1, 128)));
    EXPECT_EQ(summary->accessibleName(), summary->text());
    EXPECT_EQ(preview->text(),
              PreviewOf(1, Text(msg::BatchNameBlank), 128, Text(msg::BatchNameBlank)));
    EXPECT_TRUE(preview->accessibleName().startsWith(Text(msg::BatchNamePreview)));

    // Ticks on the item page.
    Click(window.PageButton());
    // Select none leaves no item, and the summary says so.
    Click(window.SelectNoneButton());
    EXPECT_TRUE(summary->isVisible()) << "on the item page as well";
    EXPECT_EQ(summary->text(), Text(msg::BatchSummaryNoItem));
    Click(window.ItemCheck(channels::kBatchChName));
    Click(window.ItemCheck(channels::kBatchScanSkip));
    EXPECT_EQ(summary->text(),
              SummaryOf({channels::kBatchChName, channels::kBatchScanSkip}, RangeOf(1, 128)));
    Click(window.PageButton());

    // The range, key by key.
    Click(window.RangeChoice());
    Focus(BatchBox::RangeFrom);
    Type("5");
    EXPECT_EQ(summary->text(),
              SummaryOf({channels::kBatchChName, channels::kBatchScanSkip}, RangeOf(5, 128)));
    Focus(BatchBox::RangeTo);
    // The To text is selected, so 2 replaces it. With From at 5 the range reads 2 to 5: a
    // backwards range runs forwards. Typing 5 next makes 25.
    Type("2");
    EXPECT_EQ(summary->text(),
              SummaryOf({channels::kBatchChName, channels::kBatchScanSkip}, RangeOf(2, 5)))
        << "a range typed backwards runs forwards";
    Type("5");
    EXPECT_EQ(summary->text(),
              SummaryOf({channels::kBatchChName, channels::kBatchScanSkip}, RangeOf(5, 25)));
    // Delete outside adds a second line. The second click unticks it again.
    Click(window.DeleteOutside());
    EXPECT_EQ(summary->text(),
              SummaryOf({channels::kBatchChName, channels::kBatchScanSkip}, RangeOf(5, 25)) + "\n" +
                  Text(msg::BatchSummaryAlsoClear).arg(RangeOf(5, 25)));
    Click(window.DeleteOutside());
    // Channels 21 to 25 do not exist, 5 to 20 do: the names reach only those.
    Focus(BatchBox::RangeFrom);
    // Channels 21 to 25 do not exist, so the summary names the receive frequency item instead, the
    // one that would create them.
    Type("21");
    EXPECT_EQ(summary->text(), Text(msg::BatchSummaryNoChannel)
                                   .arg(RangeOf(21, 25), Text(channels::kMsgBatchItemFirst +
                                                              channels::kBatchRxFre)));
    Focus(BatchBox::RangeFrom);
    Type("5");

    // Numbered names: the mode chosen with the keyboard, then the boxes typed key by key.
    QComboBox* mode = window.Choice(BatchChoice::NameMode);
    mode->setFocus(Qt::TabFocusReason);
    Key(Qt::Key_Down, {}, Qt::NoModifier, mode);
    ASSERT_EQ(window.Presenter().Inputs().NameMode, channels::BatchNameMode::Numbered);
    Focus(BatchBox::NameText);
    Type("CH");
    // With no start typed, every channel gets the number 0.
    EXPECT_EQ(preview->text(), PreviewOf(5, "CH0", 25, "CH0"));
    Focus(BatchBox::NameStart);
    Type("9");
    EXPECT_EQ(preview->text(), PreviewOf(5, "CH9", 25, "CH9"));
    // The second 9 is added after the first, making the start 99. With step 1, channel 25 is 20
    // steps on: 99+20 = 119, kept to two digits as 19.
    Type("9");
    Focus(BatchBox::NameStep);
    Type("1");
    EXPECT_EQ(preview->text(), PreviewOf(5, "CH99", 25, "CH19")) << "99 is followed by 00";
    // Clearing the step gives every channel the start, 99. Step 2 then gives 99+40 = 139, shown as
    // 39.
    Key(Qt::Key_Backspace);
    EXPECT_EQ(preview->text(), PreviewOf(5, "CH99", 25, "CH99"));
    Type("2");
    EXPECT_EQ(preview->text(), PreviewOf(5, "CH99", 25, "CH39"));

    // Apply writes what was shown, and changes nothing the line did not name.
    const model::ChInfo before = *filled.Ch(12);
    ClickApply();
    // Channel 6 is 99+2 = 101, shown as 01, and channel 20 is 99+30 = 129, shown as 29. Only the
    // name and scan skip items are ticked now, so channel 21 is not created and channel 12 keeps
    // its frequency and tone.
    EXPECT_EQ(filled.Name(5), "CH99");
    EXPECT_EQ(filled.Name(6), "CH01");
    EXPECT_EQ(filled.Name(20), "CH29");
    EXPECT_EQ(filled.Name(4), "OLD4");
    EXPECT_EQ(filled.Ch(21), nullptr);
    EXPECT_EQ(filled.Ch(12)->RxFre.Text(), before.RxFre.Text());
    EXPECT_EQ(filled.Ch(12)->RxTone, before.RxTone);

    // The other language words the same state its way.
    UseLanguage(2);
    // ApplyTexts re-words the open window after the language file changes, without rebuilding it.
    window.ApplyTexts();
    EXPECT_EQ(summary->text(),
              SummaryOf({channels::kBatchChName, channels::kBatchScanSkip}, RangeOf(5, 25)));
    EXPECT_EQ(preview->text(), PreviewOf(5, "CH99", 25, "CH39"));
}

TEST_F(BatchWindowTest, BothLanguagesCaptionEveryControlAndFitTheMainWindow) {
    WithEveryItemInEachLanguage([](BatchWindow& window) {
        // Both pages are checked: every shown label and button has text, every FrameItem group box
        // has a title, and every shown list holds only non-empty entries.
        for (int page : {0, 1}) {
            SCOPED_TRACE(page);
            if (window.Pages()->currentIndex() != page) {
                Click(window.PageButton());
            }
            Settle();
            ASSERT_EQ(window.Pages()->currentIndex(), page);
            auto shown = [&window](QWidget* widget) { return widget->isVisibleTo(&window); };
            // Every caption whole; the summary of every item wraps within its room.
            uitest::ExpectNothingClipped(window);
            for (auto* label : window.findChildren<QLabel*>()) {
                if (shown(label)) {
                    EXPECT_FALSE(label->text().isEmpty()) << label->objectName().toStdString();
                }
            }
            for (auto* button : window.findChildren<QAbstractButton*>()) {
                if (shown(button)) {
                    EXPECT_FALSE(button->text().isEmpty()) << button->objectName().toStdString();
                }
            }
            for (auto* box : window.findChildren<QGroupBox*>()) {
                if (shown(box) && box->objectName().startsWith("FrameItem")) {
                    EXPECT_FALSE(box->title().isEmpty()) << box->objectName().toStdString();
                }
            }
            for (auto* list : window.findChildren<QComboBox*>()) {
                if (shown(list)) {
                    EXPECT_GT(list->count(), 0) << list->objectName().toStdString();
                    for (int i = 0; i < list->count(); ++i) {
                        EXPECT_FALSE(list->itemText(i).isEmpty())
                            << list->objectName().toStdString();
                    }
                }
            }
        }
        // The main window's first size on a 1366 x 768 screen is 1086 x 760.
        EXPECT_LE(window.width(), 1060);
        EXPECT_LE(window.height(), 700);
        // Ticks change what the summary says, not the dialog's size.
        const QSize full = window.size();
        Click(window.ItemCheck(channels::kBatchCompander));
        Click(window.ItemCheck(channels::kBatchRxFre));
        Settle();
        EXPECT_EQ(window.size(), full);
    });
}

TEST_F(BatchWindowTest, ValueListsAreNamedAfterTheirItemsInEitherLanguage) {
    WithEveryItemInEachLanguage([](BatchWindow& window) {
        // Items before kBatchRxTone are skipped, and List returns null for an item without a list.
        for (int item = channels::kBatchRxTone; item < channels::kBatchItemCount; ++item) {
            QComboBox* list = window.List(item);
            if (list == nullptr) {
                continue;
            }
            SCOPED_TRACE(item);
            // (Qt's combo box on Linux reads its current entry as its name through the
            // interface; the name set on the widget is what a reader is given.)
            const QString name = list->accessibleName();
            EXPECT_TRUE(name.startsWith(Text(channels::kMsgBatchItemFirst + item)))
                << name.toStdString();
            // The name must say more than the list's current value.
            EXPECT_NE(name, list->currentText()) << "not only its value";
        }
    });
}

}  // namespace
}  // namespace veloran::ui
