// The radio information window: the fields, their order, read-only looks, help and close.

#include "ui/radio_info_window.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <string>
#include <vector>

#include "codec/message_ids.h"
#include "dialog_test_support.h"
#include "model/local_info.h"
#include "shell/lang_text.h"
#include "ui_app.h"

namespace veloran::ui {
namespace {

using dialogtest::DialogsTest;
using dialogtest::FileText;
using dialogtest::PressKey;
using dialogtest::TypeText;
using uitest::RunUntil;

// Each text field is filled in its own way so that the window's trimming can be checked: with a
// trailing NUL, with trailing blanks, left empty, and with bytes after an embedded NUL.
model::LocalInfo SampleInfo() {
    model::LocalInfo info;
    info.InfoBand = 40;
    info.InfoModel = "ZT515G";
    info.InfoVersion = "V2.00";
    info.SalesAreaCode = "0595";
    // SetWithNul stores the text followed by a NUL, and the cases below expect "SN123456" without
    // it.
    info.SerialNo.SetWithNul("SN123456");
    info.ProductionDate.Set("2026-03-01");
    info.RepairDate.SetEmpty();
    info.RepairReason.Set("Antenna replaced");
    info.BatchNo.Set("12-1-E-1");
    info.CustomerCode.Set("001A");
    // The trailing blanks are kept here; the cases below expect "D-77", so the window must trim
    // them.
    info.DealerCode.Set("D-77   ");
    info.StockInTime.SetWithNul("2026-04-02");
    // The length of 14 keeps the NUL and the "xyz" after it, which a plain C string would drop (10
    // date characters, 1 NUL, 3 letters). The expected text is "2026-05-03", so everything from
    // the NUL on is cut off.
    info.SaleTime.Set(std::string("2026-05-03\0xyz", 14));
    info.SalesPerson.Set("Li");
    return info;
}

// Checks the name and title, the two lists and the repair reason box, then each line field looked
// up by name for its trimmed text and read-only state, then the vertical order once the window is
// shown.
TEST_F(DialogsTest, RadioInformationShowsEveryFieldTrimmedInItsOrder) {
    RadioInfoWindow window(SampleInfo());
    EXPECT_EQ(window.objectName(), "FrmRadioInfo");
    EXPECT_EQ(window.windowTitle(), "Radio Information");
    ASSERT_EQ(window.ModelList()->count(), 1);
    EXPECT_EQ(window.ModelList()->currentText(), "ZT515G");
    // The band list always holds 18 entries, and the InfoBand value 40 from SampleInfo must select
    // "66 - 88 MHz".
    EXPECT_EQ(window.BandList()->count(), 18);
    EXPECT_EQ(window.BandList()->currentText(), "66 - 88 MHz");
    EXPECT_EQ(window.RepairReasonBox()->toPlainText(), "Antenna replaced");

    struct Case {
        const char* Field;
        const char* Shown;
    };
    // Each field name with the text it must show; RepairDate was set empty, so it shows "".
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
        SCOPED_TRACE(c.Field);
        // ASSERT ends this case if Field does not know the name, before the null is dereferenced
        // on the next lines.
        ASSERT_NE(window.Field(c.Field), nullptr);
        EXPECT_EQ(window.Field(c.Field)->text(), c.Shown);
        EXPECT_TRUE(window.Field(c.Field)->isReadOnly());
    }

    // Top to bottom as the screen lists them.
    window.show();
    // The predicate never holds, so the event loop simply runs for the limit of 20 and the shown
    // window can lay out before positions are read.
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
    // The loop starts at 1 so that each widget is compared with the one before it. Each must sit
    // strictly lower, measured by mapping its top-left corner into window coordinates, so two
    // widgets on the same row fail the test.
    for (std::size_t i = 1; i < order.size(); ++i) {
        SCOPED_TRACE(order[i]->objectName().toStdString());
        EXPECT_GT(order[i]->mapTo(&window, QPoint()).y(),
                  order[i - 1]->mapTo(&window, QPoint()).y());
    }
}

TEST_F(DialogsTest, RadioInformationBoxesLookAsReadOnlyAsTheyAre) {
    RadioInfoWindow window(SampleInfo());
    window.show();
    // Every box's Base and Button colours must equal this window background.
    const QColor background = window.palette().color(QPalette::Window);
    std::vector<QWidget*> boxes{window.ModelList(), window.BandList(), window.RepairReasonBox()};
    for (const char* name :
         {"SalesAreaCode", "BatchNo", "CustomerCode", "SerialNo", "ProductionDate", "RepairDate",
          "InfoVersion", "DealerCode", "StockInTime", "SaleTime", "SalesPerson"}) {
        boxes.push_back(window.Field(name));
    }
    // Line edits and combo boxes report a frame through hasFrame, and the plain text box through
    // its frame shape. All three kinds share the palette checks.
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
        EXPECT_EQ(box->palette().color(QPalette::Base), background);
        EXPECT_EQ(box->palette().color(QPalette::Button), background);
    }
    // And typing changes nothing.
    QLineEdit* serial = window.Field("SerialNo");
    // Focus comes first; then typing and a Backspace that would delete a character must both leave
    // the serial number as it was.
    serial->setFocus();
    TypeText(serial, "99");
    PressKey(serial, Qt::Key_Backspace);
    EXPECT_EQ(serial->text(), "SN123456");
    window.RepairReasonBox()->setFocus();
    TypeText(window.RepairReasonBox(), "x");
    EXPECT_EQ(window.RepairReasonBox()->toPlainText(), "Antenna replaced");
}

// 99 is a band value the list does not hold, so the list must select nothing (index -1) instead of
// falling back to an entry.
TEST_F(DialogsTest, RadioInformationWithAnUnknownBandShowsNoBand) {
    model::LocalInfo info = SampleInfo();
    info.InfoBand = 99;
    RadioInfoWindow window(info);
    EXPECT_EQ(window.BandList()->currentIndex(), -1);
}

// The window lives inside an MDI area so that its Close button closes the subwindow.
// WA_DeleteOnClose takes the subwindow out of subWindowList once it is closed.
TEST_F(DialogsTest, RadioInformationHelpAndCloseInAChildWindow) {
    QMdiArea area;
    auto* window = new RadioInfoWindow(SampleInfo());
    QMdiSubWindow* sub = area.addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    area.show();
    sub->show();
    // Records every context that HelpRequested carries, so a single click must give exactly one
    // entry.
    std::vector<int> contexts;
    QObject::connect(window, &RadioInfoWindow::HelpRequested,
                     [&](int context) { contexts.push_back(context); });
    window->HelpButton()->click();
    EXPECT_EQ(contexts, std::vector<int>{3600});
    window->CloseButton()->click();
    // The list is polled, not checked at once, so the close has up to 1000 to take effect.
    EXPECT_TRUE(RunUntil([&] { return area.subWindowList().isEmpty(); }, 1000));
}

TEST_F(DialogsTest, RadioInformationTakesTheTextsOfANewLanguage) {
    RadioInfoWindow window(SampleInfo());
    // Language 2 comes first, then 1, so the second pass shows that ApplyTexts replaces texts that
    // were already switched once.
    for (int language : {2, 1}) {
        SCOPED_TRACE(language);
        shell::SetLangFile(dialogtest::kProgramFolder / "language" /
                           shell::LanguageFileName(language));
        window.ApplyTexts();
        EXPECT_EQ(window.windowTitle(), FileText(language, msg::InfoCaption));
        EXPECT_EQ(window.HelpButton()->text(), FileText(language, msg::ButtonHelp));
        EXPECT_EQ(window.CloseButton()->text(), FileText(language, msg::ButtonClose));
        auto* dealer = window.findChild<QGroupBox*>("FrameDealer");
        ASSERT_NE(dealer, nullptr);
        EXPECT_EQ(dealer->title(), FileText(language, msg::InfoDealerInformation));
        // Each field under its own caption.
        const std::pair<QWidget*, int> captions[] = {
            {window.Field("SerialNo"), msg::InfoSerialNo},
            {window.ModelList(), msg::InfoModel},
            {window.RepairReasonBox(), msg::InfoRepairReason},
            {window.Field("SalesPerson"), msg::InfoSalesperson},
        };
        for (const auto& [box, id] : captions) {
            QString caption;
            // The caption is the text of the label whose buddy is the field. If several labels
            // share that buddy, the last one wins; if none does, the caption stays empty and the
            // comparison fails.
            for (QLabel* label : window.findChildren<QLabel*>()) {
                if (label->buddy() == box) {
                    caption = label->text();
                }
            }
            EXPECT_EQ(caption, FileText(language, id)) << box->objectName().toStdString();
        }
    }
    // After both language switches, the help topic is still kRadioInfoHelpContext.
    EXPECT_EQ(window.HelpTopic(), kRadioInfoHelpContext);
}

}  // namespace
}  // namespace veloran::ui
