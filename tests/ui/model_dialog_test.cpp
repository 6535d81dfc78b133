// The model dialog: the lists, the question before a change, and what a change does.

#include "ui/model_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <vector>

#include "codec/frequency.h"
#include "codec/message_ids.h"
#include "dialog_test_support.h"
#include "features/model_choice.h"
#include "model/document.h"
#include "model/report.h"
#include "ui/message_box_reporter.h"
#include "ui_app.h"

namespace veloran::ui {
namespace {

using dialogtest::ButtonNamed;
using dialogtest::DialogsTest;
using dialogtest::PressKey;
using uitest::WhenModal;

// One document goes through three dialogs in turn: OK with no change, a change refused at the
// question, then a change accepted. The recording reporter and the two hook counters persist
// across all three.
TEST_F(DialogsTest, ModelDialogOpensOnTheDocumentAndAppliesTheChoice) {
    model::Document doc;
    doc.CurModel = "ZT515G";
    doc.Band = codec::MakeBandState("430 - 440 MHz");
    // The dialog is expected to open on this model and band as its current entries.
    model::StoreModelInfo(doc);
    model::RecordingReporter reporter;
    int closed = 0;
    int newDocs = 0;
    features::ModelChoiceHooks hooks{[&] { ++closed; }, [&] { ++newDocs; }};

    {
        ModelDialog dialog(doc, reporter, hooks);
        EXPECT_EQ(dialog.windowTitle(), "Model Information");
        EXPECT_EQ(dialog.ModelList()->count(), 2);
        EXPECT_EQ(dialog.ModelList()->currentText(), "ZT515G");
        // This model lists 18 bands. After switching to model entry 0 and back, the same band text
        // is still selected.
        EXPECT_EQ(dialog.BandList()->count(), 18);
        EXPECT_EQ(dialog.BandList()->currentText(), "430 - 440 MHz");
        // The band list is refilled for another model, keeping the band.
        dialog.ModelList()->setCurrentIndex(0);
        EXPECT_EQ(dialog.BandList()->currentText(), "430 - 440 MHz");
        dialog.ModelList()->setCurrentIndex(1);
        // Enter in a list moves on instead of pressing OK.
        dialog.show();
        PressKey(dialog.BandList(), Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        dialog.OkButton()->click();  // unchanged: nothing asked
        EXPECT_FALSE(dialog.isVisible());
        // Nothing changed, so the result is Unchanged while the QDialog result is Rejected, and
        // the reporter was never asked.
        EXPECT_EQ(dialog.Result(), features::ModelChoiceResult::Unchanged);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_TRUE(reporter.Shown.empty());
    }
    {
        // Answers are handed out in order, one per question. Cancel leaves the band untouched and
        // neither hook runs.
        reporter.Answers = {model::Answer::Cancel};
        ModelDialog dialog(doc, reporter, hooks);
        dialog.BandList()->setCurrentText("136 - 174 MHz");
        dialog.OkButton()->click();
        EXPECT_EQ(dialog.Result(), features::ModelChoiceResult::Cancelled);
        EXPECT_EQ(doc.Band.FreBandText, "430 - 440 MHz");
        EXPECT_EQ(closed + newDocs, 0);
    }
    {
        // With OK the new band is written as 40 to both the model info and the local info, and
        // each hook runs exactly once.
        reporter.Answers = {model::Answer::Ok};
        ModelDialog dialog(doc, reporter, hooks);
        dialog.BandList()->setCurrentText("66 - 88 MHz");
        dialog.OkButton()->click();
        EXPECT_EQ(dialog.Result(), features::ModelChoiceResult::Changed);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(doc.Working.ModelInfo.ModelBand, 40);
        EXPECT_EQ(doc.LocalInfo.InfoBand, 40);
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(newDocs, 1);
    }
    // Only the two attempts that changed something asked the question, once each.
    EXPECT_EQ(reporter.Ids(),
              (std::vector<int>{msg::ModelChangeQuestion, msg::ModelChangeQuestion}));
}

// MessageBoxReporter shows a real QMessageBox. The WhenModal callback answers it with OK and
// returns false for any other modal widget, leaving that widget alone.
TEST_F(DialogsTest, ModelQuestionThroughMessageBoxes) {
    model::Document doc;
    MessageBoxReporter reporter;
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
    // The question is titled Warning. The accepted band also sets its lower limit, 136 for 136 -
    // 174 MHz.
    EXPECT_EQ(title, "Warning");
    EXPECT_EQ(doc.Band.FreBandText, "136 - 174 MHz");
    EXPECT_DOUBLE_EQ(doc.Band.FreLowLimit, 136);
}

TEST_F(DialogsTest, ModelDialogStepsAsideForItsQuestionAndClosesOnEitherAnswer) {
    /// Answers the question and notes whether the dialog was still on screen behind it.
    class WatchingReporter final : public model::Reporter {
      public:
        // Records the first piece's id and whether the dialog was visible at the moment of asking,
        // then gives the fixed answer.
        model::Answer Show(const model::Message& message) override {
            Ids.push_back(message.Pieces.front().Id);
            DialogShown.push_back(Dialog != nullptr && Dialog->isVisible());
            return Answer;
        }
        QWidget* Dialog = nullptr;
        model::Answer Answer = model::Answer::Ok;
        std::vector<int> Ids;
        std::vector<bool> DialogShown;
    };
    // Both answers are tried, each on a fresh document that starts at 400 - 470 MHz.
    for (const model::Answer answer : {model::Answer::Cancel, model::Answer::Ok}) {
        SCOPED_TRACE(answer == model::Answer::Ok ? "OK" : "Cancel");
        model::Document doc;
        doc.Band = codec::MakeBandState("400 - 470 MHz");
        WatchingReporter reporter;
        reporter.Answer = answer;
        ModelDialog dialog(doc, reporter, {});
        reporter.Dialog = &dialog;
        // Another band by keyboard, then OK.
        QTimer::singleShot(0, &dialog, [&dialog] {
            dialog.BandList()->setFocus();
            PressKey(dialog.BandList(), Qt::Key_Down);
            dialog.OkButton()->setFocus();
            PressKey(dialog.OkButton(), Qt::Key_Space, " ");
        });
        EXPECT_EQ(dialog.exec(),
                  answer == model::Answer::Ok ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(reporter.Ids, std::vector<int>{msg::ModelChangeQuestion});
        // A false entry means the dialog had hidden itself before the question was shown. It ends
        // hidden whichever answer came back.
        EXPECT_EQ(reporter.DialogShown, std::vector<bool>{false});
        EXPECT_FALSE(dialog.isVisible());
        // OK applies the next band in the list, 420 - 490 MHz, while Cancel keeps 400 - 470 MHz.
        EXPECT_EQ(doc.Band.FreBandText,
                  answer == model::Answer::Ok ? "420 - 490 MHz" : "400 - 470 MHz");
    }
}

}  // namespace
}  // namespace veloran::ui
