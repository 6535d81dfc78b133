// Renders the channel grid, the channel dialog, the habits dialog, the confirmation prompt, the
// DTMF window (each page), the FM radio window, the batch dialog (both pages) and the main window
// holding them to PNG files, in English and in Chinese, for checking the layout by eye.
//
//   QT_QPA_PLATFORM=offscreen render_channel_screens <program folder> <output folder>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <string>

#include "channels/channel_commands.h"
#include "codec/frequency.h"
#include "codec/message_ids.h"
#include "model/defaults.h"
#include "shell/lang_text.h"
#include "ui/batch_window.h"
#include "ui/channel_dialog_window.h"
#include "ui/channel_grid_window.h"
#include "ui/channel_screens.h"
#include "ui/dtmf_window.h"
#include "ui/habits_dialog.h"
#include "ui/main_window.h"
#include "ui/radio_fre_window.h"

#include "render_support.h"

namespace {

using namespace veloran;

using veloran::render::Save;

/// A document with a dozen varied channels and the VFO.
struct Document {
    // Band and Reporter are declared before Data and Ctx, and Ctx comes last, because Ctx is built
    // from references to the three members above it and members are built in declaration order.
    codec::BandState Band = codec::MakeBandState("400 - 470 MHz");
    model::SilentReporter Reporter;
    model::RadioData Data;
    channels::ChannelContext Ctx{Data, Band, Reporter};

    // Starts from the ZT515 built-in defaults for the 400 - 470 MHz band, then clears the channel
    // list so that only the rows set below hold data.
    Document() {
        model::ApplyBuiltInDefaults(Data, "ZT515", Band);
        Data.ChCount = 0;
        // With ChCount at zero, the VFO entry is the first thing appended, under kVfoChNo.
        model::AppendChannel(Data, model::kVfoChNo, "44000000");
        // Gives the third DTMF memory a code length of 4, so at least one memory is not empty.
        Data.RadioSetting.Dtmf.DtmfMem[2].CodeLen = 4;
        // Indexed by n - 1; the empty strings leave channels 4, 7 and 9 without a name.
        const char* names[] = {"REP1", "SIMP", "CALL", "", "EMRG", "AB", "", "NET7", "", "X1"};
        // Fills channels 1 to 10. For n = 4: receive "434.0125", transmit 435 + 4 % 3 =
        // "436.0125", receive tone 4 * 17 % 200 = 68, power 1, scan skip on (4 % 4 == 0), optional
        // signal off.
        for (int n = 1; n <= 10; ++n) {
            auto text = [](const std::string& t) { return channels::ChannelValue::OfText(t); };
            auto number = [](int v) { return channels::ChannelValue::OfNumber(v); };
            channels::SetChannelValue(Ctx, n, channels::kItemRxFre,
                                      text(std::to_string(430 + n) + ".0125"));
            channels::SetChannelValue(Ctx, n, channels::kItemTxFre,
                                      text(std::to_string(435 + n % 3) + ".0125"));
            channels::SetChannelValue(Ctx, n, channels::kItemChName, text(names[n - 1]));
            channels::SetChannelValue(Ctx, n, channels::kItemRxTone, number(n * 17 % 200));
            channels::SetChannelValue(Ctx, n, channels::kItemTxPower, number(n % 3));
            // The bool comparisons are passed as 0 or 1. Scan skip is set on channels 4 and 8
            // only, and the optional signal on 5 and 10 only.
            channels::SetChannelValue(Ctx, n, channels::kItemScanSkip, number(n % 4 == 0));
            channels::SetChannelValue(Ctx, n, channels::kItemOptSignal, number(n % 5 == 0));
            channels::SetChannelValue(Ctx, n, channels::kItemChSpacing, number(n % 3));
        }
        // Channel 2 alone is given a busy lock and an auto-dial memory, on top of the values from
        // the loop.
        channels::SetChannelValue(Ctx, 2, channels::kItemBusyLock,
                                  channels::ChannelValue::OfNumber(2));
        channels::SetChannelValue(Ctx, 2, channels::kItemAutoDialMem,
                                  channels::ChannelValue::OfNumber(3));
    }
};

/// A click on a cell of the grid, as the user makes it.
void ClickCell(ui::ChannelGridWindow& grid, int row, int col) {
    // Row and column are 1-based, as in the channel commands, and turned into the model's 0-based
    // index.
    QTableView* table = grid.Table();
    const QModelIndex index = table->model()->index(row - 1, col - 1);
    // Only a press is sent, at the centre of the cell, with its global position mapped from the
    // viewport. No release follows.
    const QPointF pos(table->visualRect(index).center());
    QMouseEvent press(QEvent::MouseButtonPress, pos, table->viewport()->mapToGlobal(pos),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &press);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // An empty result means the arguments were wrong; the program then ends with status 2.
    const auto arguments = veloran::render::ParseArguments(
        argc, argv, "render_channel_screens <program folder> <output folder>");
    if (!arguments) {
        return 2;
    }
    const std::filesystem::path program = arguments->Folder;
    const QDir out = arguments->Out;
    // The window geometry written by the main window goes here, not into the program folder, and
    // it is removed when the program ends.
    QTemporaryDir settings;
    bool ok = true;

    for (int language : {shell::kLanguageEnglish, shell::kLanguageChinese}) {
        const QString suffix = language == shell::kLanguageChinese ? "_zh" : "_en";
        // The language file is set before any window is built, so each window takes its texts from
        // it.
        shell::SetLangFile(program / "language" / shell::LanguageFileName(language));
        {
            // doc is declared before the windows, so they are destroyed first and never outlive
            // the context they refer to.
            Document doc;
            ui::ChannelGridWindow grid(doc.Ctx);
            grid.resize(1000, 560);
            grid.show();
            // Selects a cell before the picture, so the grid is captured with a current cell.
            ClickCell(grid, 3, channels::kColRxFre);
            ok &= Save(grid, out, "channel_grid" + suffix);
            ClickCell(grid, 2, channels::kColRxTone);
            ok &= Save(grid, out, "channel_grid_list" + suffix);

            // EditRow must be set before the dialog is built, because the dialog takes its channel
            // from the context.
            doc.Ctx.EditRow = 2;
            ui::ChannelDialogWindow dialog(doc.Ctx);
            dialog.show();
            dialog.resize(dialog.sizeHint());
            ok &= Save(dialog, out, "channel_dialog" + suffix);
            // The same dialog is captured again after EditRow is changed to 129 and that row is
            // clicked in the grid.
            doc.Ctx.EditRow = 129;
            ClickCell(grid, 129, channels::kColRxFre);
            ok &= Save(dialog, out, "channel_dialog_vfo" + suffix);
        }
        {
            // The dialog laid out on an empty channel, then given a frequency, then showing a
            // full channel: its lists keep their widths.
            Document doc;
            // Row 40 holds no channel, since only rows 1 to 10 were filled.
            doc.Ctx.EditRow = 40;
            ui::ChannelDialogWindow dialog(doc.Ctx);
            dialog.show();
            ok &= Save(dialog, out, "channel_dialog_empty" + suffix);
            // The value is set while the dialog is open, so the second picture shows the dialog
            // after the change.
            channels::SetChannelValue(doc.Ctx, 40, channels::kItemRxFre,
                                      channels::ChannelValue::OfText("435.5"));
            ok &= Save(dialog, out, "channel_dialog_empty_typed" + suffix);
            // Switches the open dialog to channel 2, a fully filled row.
            doc.Ctx.NotifyEditRow(2, true);
            ok &= Save(dialog, out, "channel_dialog_empty_switched" + suffix);
        }
        {
            Document doc;
            auto& dtmf = doc.Data.RadioSetting.Dtmf;
            // Each CodeLen matches the length of its code: "123A" has 4 characters and the full
            // set has 16.
            dtmf.PttIdBot.Code.Set("123A");
            dtmf.PttIdBot.CodeLen = 4;
            dtmf.DtmfMem[0].Code.Set("0123456789ABCD*#");
            dtmf.DtmfMem[0].CodeLen = 16;
            ui::DtmfWindow window(doc.Ctx);
            window.show();
            window.resize(window.sizeHint());
            // Captures each of the three pages of the same window in turn.
            for (int page = 0; page < 3; ++page) {
                window.Pages()->setCurrentIndex(page);
                ok &= Save(window, out, QString("dtmf_page%1").arg(page) + suffix);
            }
            for (int n = 1; n <= 6; ++n) {
                auto& memory = doc.Data.RadioFreList[static_cast<std::size_t>(n - 1)];
                memory.RadioFreMark = 0;
                // Builds an 8-digit string. For n = 1, 8750000 + 150000 = 8900000 gives
                // "08900000"; for n = 6 it gives "09650000".
                memory.RadioFre.Set(std::to_string(8750000 + n * 150000).insert(0, "0"));
            }
            ui::RadioFreWindow radio(doc.Ctx);
            radio.show();
            radio.resize(radio.sizeHint());
            QTableWidget* table = radio.Table();
            // Presses on the item in the third row and second column before the picture.
            const QPointF pos(table->visualItemRect(table->item(2, 1)).center());
            QMouseEvent press(QEvent::MouseButtonPress, pos, table->viewport()->mapToGlobal(pos),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(table->viewport(), &press);
            ok &= Save(radio, out, "radio" + suffix);
        }
        {
            // The batch dialog with every item ticked (its largest), on each page, and with a
            // few items only (hidden editors keep their places).
            Document doc;
            channels::BatchFlags flags;
            // With every flag on, the dialog is built at its largest.
            flags.fill(true);
            ui::BatchWindow batch(doc.Ctx, flags, {});
            batch.show();
            ok &= Save(batch, out, "batch_settings" + suffix);
            // The size is printed so runs can be compared without opening the pictures.
            std::printf("batch dialog %dx%d\n", batch.width(), batch.height());
            batch.PageButton()->click();
            ok &= Save(batch, out, "batch_items" + suffix);
            // Clears every item, then ticks four, so the settings page shows only their editors.
            batch.SelectNoneButton()->click();
            for (int item : {channels::kBatchRxFre, channels::kBatchChName, channels::kBatchTxPower,
                             channels::kBatchScanSkip}) {
                batch.ItemCheck(item)->click();
            }
            batch.PageButton()->click();
            ok &= Save(batch, out, "batch_settings_some" + suffix);
            // Numbered names over part of the range, with the channels outside it cleared: the
            // summary's two lines and the name preview.
            batch.RangeChoice()->click();
            batch.Box(channels::BatchBox::RangeFrom)->setText("5");
            // setText does not emit textEdited in Qt, so the signal is emitted by hand to reach
            // the dialog's handlers. The same holds for setCurrentIndex and activated below.
            emit batch.Box(channels::BatchBox::RangeFrom)->textEdited("5");
            batch.Box(channels::BatchBox::RangeTo)->setText("120");
            emit batch.Box(channels::BatchBox::RangeTo)->textEdited("120");
            batch.DeleteOutside()->click();
            QComboBox* nameMode = batch.Choice(ui::BatchChoice::NameMode);
            nameMode->setCurrentIndex(1);
            emit nameMode->activated(1);
            // Names are to start at "CH01" and step by 1; each box is set and then signalled as
            // typed.
            for (const auto& [box, text] : {std::pair{channels::BatchBox::NameText, "CH"},
                                            std::pair{channels::BatchBox::NameStart, "01"},
                                            std::pair{channels::BatchBox::NameStep, "1"}}) {
                batch.Box(box)->setText(text);
                emit batch.Box(box)->textEdited(text);
            }
            ok &= Save(batch, out, "batch_settings_named" + suffix);
            std::printf("batch dialog %dx%d\n", batch.width(), batch.height());
        }
        {
            channels::HabitData habits;
            // UseOffset is turned on, so that option shows as set in the dialog.
            habits.UseOffset = true;
            ui::HabitsDialog habitsDialog(habits);
            habitsDialog.show();
            ok &= Save(habitsDialog, out, "habits_dialog" + suffix);
            // A numbered delete question with Yes and No buttons, given its own caption id.
            model::Message question = model::Message::Numbered(
                msg::PromptDelete, model::Icon::Question, model::Buttons::YesNo);
            question.TitleId = msg::PromptCaption;
            ui::ConfirmPrompt prompt(question);
            prompt.show();
            ok &= Save(prompt, out, "confirm_prompt" + suffix);
        }
        {
            Document doc;
            // The main window's settings file also goes into the temporary folder.
            ui::MainWindowConfig config;
            config.ProgramFolder = program;
            config.SettingsFile = settings.filePath("window.ini");
            config.Language = language;
            ui::MainWindow window(config);
            ui::ChannelScreens screens(window, doc.Ctx, doc.Reporter);
            // Install is called before the window is shown, so the channel screens are in place
            // for the commands run below.
            screens.Install();
            window.resize(1280, 800);
            window.show();
            window.RunCommand(shell::Command::ChannelInfo);
            ok &= Save(window, out, "main_with_grid" + suffix);
            // Menu may return null; the edit menu is captured only when the window has it.
            if (QMenu* menu = window.Menu("MnuCHEdit")) {
                // The popup is opened at a fixed point over the window and saved on its own, then
                // closed.
                menu->popup(window.mapToGlobal(QPoint(300, 120)));
                ok &= Save(*menu, out, "channel_edit_menu" + suffix);
                menu->close();
            }
            screens.ShowDialog();
            ok &= Save(window, out, "main_with_dialog" + suffix);

            // The feature screens in the main window at its first size on a common screen.
            window.CloseCurAllWindows();
            // Child windows are closed first, so each feature screen is captured alone at this
            // size.
            window.resize(1086, 760);
            ui::ShowRadioFreWindow(window, doc.Ctx);
            ok &= Save(window, out, "main_with_radio" + suffix);
            window.CloseCurAllWindows();
            // ShowDtmfWindow may return null; its pages are captured only when a window came back.
            ui::DtmfWindow* dtmf = ui::ShowDtmfWindow(window, doc.Ctx);
            ok &= Save(window, out, "main_with_dtmf" + suffix);
            if (dtmf != nullptr) {
                for (int page = 0; page < 3; ++page) {
                    dtmf->Pages()->setCurrentIndex(page);
                    ok &= Save(window, out, QString("main_with_dtmf%1").arg(page) + suffix);
                }
            }

            // Closes the child windows while doc, screens and window still exist.
            window.CloseCurAllWindows();
        }
    }
    // Ends with status 1 if any picture failed to save.
    return ok ? 0 : 1;
}
