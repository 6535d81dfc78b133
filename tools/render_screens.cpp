// Renders the main window, the about window, the splash, the language dialog, the help window and
// the radio and model dialogs (model, port, Initial Setup, password, progress, radio information,
// factory test data, write to several radios, a message box) to PNG files, in English and in
// Chinese, for checking the layout by eye.
//
//   QT_QPA_PLATFORM=offscreen render_screens <program folder> <output folder>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>

#include <QMessageBox>

#include "codec/message_ids.h"
#include "model/document.h"
#include "shell/document_diff.h"
#include "shell/lang_text.h"
#include "shell/sample_radio.h"
#include "ui/about_dialog.h"
#include "ui/artwork.h"
#include "ui/backups_dialog.h"
#include "ui/compare_dialog.h"
#include "ui/help_viewer.h"
#include "ui/language_dialog.h"
#include "ui/link_check_window.h"
#include "ui/main_window.h"
#include "ui/message_box_reporter.h"
#include "ui/model_dialog.h"
#include "ui/password_dialog.h"
#include "ui/port_dialog.h"
#include "ui/progress_window.h"
#include "ui/radio_info_window.h"
#include "ui/several_radios_dialog.h"
#include "ui/splash_window.h"
#include "ui/test_data_window.h"
#include "ui/ui_text.h"

#include "render_support.h"

namespace {

using veloran::render::Save;

/// A radio information record as a read might bring it.
veloran::model::LocalInfo SampleInfo() {
    // Builds the record by value and returns it whole. Text fields go through their Set or
    // SetWithNul setters rather than plain assignment, and every date field uses SetWithNul.
    veloran::model::LocalInfo info;
    info.InfoBand = 8;
    info.InfoModel = "ZT515G";
    info.InfoVersion = "V2.00";
    info.SalesAreaCode = "0595";
    info.SerialNo.Set("ZT5G2611000427");
    info.ProductionDate.SetWithNul("2026-03-01");
    info.RepairDate.SetWithNul("2026-11-20");
    info.RepairReason.Set("Volume knob replaced; antenna connector cleaned and checked.");
    info.BatchNo.Set("03-1-E-1");
    info.CustomerCode.Set("001A");
    info.DealerCode.Set("DL-0042");
    info.StockInTime.SetWithNul("2026-03-15");
    info.SaleTime.SetWithNul("2026-04-02");
    info.SalesPerson.Set("M. Keller");
    return info;
}

/// Serial devices for the port lists: two USB adapters and a simulated radio.
std::vector<veloran::platform::SerialDevice> SampleDevices() {
    // Returns a fresh list on each call, so the function itself can be handed to the dialogs as
    // their device lister. The first two entries carry vendor and product numbers, and the second
    // also has a serial text; the last two give fewer fields and leave the rest to their defaults.
    return {{"/dev/ttyUSB0", "USB Serial", "QinHeng Electronics", 0x1a86, 0x7523, ""},
            {"/dev/ttyUSB1", "FT232R USB UART", "FTDI", 0x0403, 0x6001, "A50285BI"},
            {"/dev/ttyS0", "", ""},
            {"/dev/pts/3", "simulated radio", ""}};
}

/// A radio job of the renders: it reports and ends when told.
class HeldJob final : public veloran::shell::MultiRadioJob {
  public:
    // Only keeps the sink. The job then stays running until the render itself calls Progress or
    // End through m_sink.
    void Start(veloran::shell::MultiRadioSink& sink) override { m_sink = &sink; }
    // End dereferences m_sink, so Stop and End are only valid after Start has been called.
    void Stop() override { End(veloran::shell::RadioOutcome::Stopped, ""); }
    void End(veloran::shell::RadioOutcome outcome, const std::string& message,
             const std::string& model = "ZT515") {
        // Every result reports the same band, and the model is "ZT515" unless one is passed, so
        // rows differ only in outcome and message.
        veloran::shell::MultiRadioResult result;
        result.Outcome = outcome;
        result.Message = message;
        result.Model = model;
        result.Band = "400 - 470 MHz";
        m_sink->Finished(result);
    }
    // Kept public so RenderSeveralRadios can push progress straight into the dialog's sink for
    // each job.
    veloran::shell::MultiRadioSink* m_sink = nullptr;
};

/// Write to Several Radios with four radios: while they are written (one already failed) and
/// after the end.
bool RenderSeveralRadios(QWidget& window, const QDir& out, const QString& suffix) {
    using namespace veloran;
    // Holds raw pointers only; each job is owned by the unique_ptr returned to the dialog, so the
    // pointers stay valid as long as the dialog lives.
    std::vector<HeldJob*> jobs;
    model::RecordingReporter asker;
    // One Ok answer is queued for the reporter to give back if the dialog asks a question during
    // the run.
    asker.Answers = {model::Answer::Ok};
    ui::SeveralRadiosSetup setup;
    setup.DocumentName = "club.dat";
    setup.Reporter = &asker;
    setup.Lister = SampleDevices;
    // Called once for each radio the run starts; it records the job so the render can drive it
    // afterwards.
    setup.Jobs = [&jobs](const std::string&, const std::string&) {
        auto job = std::make_unique<HeldJob>();
        jobs.push_back(job.get());
        return job;
    };
    ui::SeveralRadiosDialog dialog(setup, &window);
    // Rows 0, 1 and 3 are ticked and row 2 is not, so three of the four sample devices take part.
    for (std::size_t row = 0; row < 4; ++row) {
        dialog.Presenter().SetTicked(row, row != 2);
    }
    dialog.Presenter().SetAnswer(2, shell::PortAnswer::NoAnswer);
    dialog.StartRun();
    // Three ticked rows must have started three jobs; any other count would make the indexing
    // below go out of range.
    if (jobs.size() != 3) {
        return false;
    }
    // Leaves the first two jobs part way through, at 62 % and 35 %, and fails the third with a
    // message filled with its two arguments. The first picture shows these three states at once.
    jobs[0]->m_sink->Progress(62);
    jobs[1]->m_sink->Progress(35);
    jobs[2]->End(shell::RadioOutcome::Failed,
                 shell::FillArgs(shell::LangText(msg::MultiNoAnswerAtBlock), {"0x0100", "1"}));
    // Shown only after the job states are set, so the saved picture already carries them.
    dialog.show();
    bool ok = Save(dialog, out, "several_radios_running" + suffix);
    // Finishing the two running jobs, one as written and one as partly written, leaves no job
    // running for the "ended" picture.
    jobs[0]->End(shell::RadioOutcome::Ok, shell::LangText(msg::VerifyPassed));
    jobs[1]->End(shell::RadioOutcome::PartlyWritten, shell::LangText(msg::Cancelled));
    ok &= Save(dialog, out, "several_radios_ended" + suffix);
    return ok;
}

}  // namespace

// Exits with 2 when the arguments don't parse, with 1 when any picture could not be written, and
// with 0 otherwise; all pictures are still attempted after a failure because ok is only combined
// with &=.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const auto arguments = veloran::render::ParseArguments(
        argc, argv, "render_screens <program folder> <output folder>");
    if (!arguments) {
        return 2;
    }
    const std::filesystem::path program = arguments->Folder;
    const QDir out = arguments->Out;
    // Window settings go to a temporary folder that is removed when the program exits. Both
    // languages reuse the same window.ini inside it.
    QTemporaryDir settings;
    bool ok = true;

    // Every icon at toolbar size, at twice that (a high-resolution screen) and disabled: the
    // commands' (in the order of the command table), the tree panel's close button, the tree's.
    QList<QIcon> icons;
    // Only command rows that name an icon file take a place on the sheet.
    for (const auto& row : veloran::shell::CommandTable()) {
        if (!row.Icon.File.empty()) {
            icons << veloran::ui::ArtIcon(row.Icon);
        }
    }
    for (const char* key : {"Close", "N0", "N1", "N2", "N3", "N4", "N6", "N7", "N11"}) {
        icons << veloran::ui::ArtIcon(QString::fromLatin1(key));
    }
    // Each icon gets a 56-pixel column after an 8-pixel margin. The rows start at y 8 (24 px), y
    // 40 (48 px, ending at 88) and y 96 (disabled, ending at 120), all within the 140-pixel
    // height. For example, 20 icons give a sheet 20 × 56 + 8 = 1128 pixels wide.
    QImage sheet(static_cast<int>(icons.size()) * 56 + 8, 140, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    {
        QPainter painter(&sheet);
        for (int i = 0; i < icons.size(); ++i) {
            const QIcon& icon = icons[i];
            painter.drawPixmap(8 + i * 56, 8, icon.pixmap(QSize(24, 24)));
            painter.drawPixmap(8 + i * 56, 40, icon.pixmap(QSize(48, 48)));
            painter.drawPixmap(8 + i * 56, 96, icon.pixmap(QSize(24, 24), QIcon::Disabled));
        }
    }
    // Saved once, before the language loop, since nothing on the sheet depends on the language.
    ok &= sheet.save(out.filePath("icons.png"));

    // Language 1 gives the "_en" files and language 2 the "_zh" files.
    for (int language : {1, 2}) {
        const QString suffix = language == 2 ? "_zh" : "_en";
        using namespace veloran;
        ui::MainWindowConfig config;
        config.ProgramFolder = program;
        config.SettingsFile = settings.filePath("window.ini");
        config.Language = language;

        ui::MainWindow window(config);
        // A fixed size keeps the pictures of both languages comparable.
        window.resize(1000, 680);
        window.show();
        ok &= Save(window, out, "main" + suffix);

        // With the DTMF screen offered and the channel grid active (a stand-in grid).
        window.State().SetDtmfOffered(true);
        window.State().SetTestMode(true);  // factory test mode: the Test Data entries show
        window.State().SetPort("/dev/ttyUSB0");
        window.State().SetDocument("ZT515G", "136 - 174 MHz", "/home/user/radios/club.dat");
        window.Change_Language();
        // The label is only created inside the factory, and its minimum size gives the child
        // window something to lay out.
        window.ShowChildWindow(QString::fromUtf8(shell::kScreenChannelGrid.data()), [] {
            auto* grid = new QLabel("channel grid");
            grid->setMinimumSize(420, 260);
            grid->setWindowTitle("Channel Information");
            return grid;
        });
        ok &= Save(window, out, "main_grid" + suffix);

        // Each menu is popped up at the same point, saved, and hidden before the next one, so
        // exactly one menu is open in each picture.
        for (const char* name : {"mnuFile", "mnuEdit", "mnuProgram", "mnuSet", "MnuCHEdit"}) {
            QMenu* menu = window.Menu(name);
            menu->popup(window.mapToGlobal(QPoint(40, 40)));
            ok &= Save(*menu, out, QString("menu_%1%2").arg(name, suffix));
            menu->hide();
        }

        ui::AboutDialog about(&window);
        about.show();
        // Called after show so the dialog takes the size its contents need before it is saved.
        about.adjustSize();
        ok &= Save(about, out, "about" + suffix);

        {
            // File › Compare with…: the sample radio against a copy with a few changes.
            const model::Document first = shell::SampleRadioDocument();
            // The copy differs in a message line, one option and channels 1 to 3, so the diff has
            // lines from several parts of the document. The dialog built with an empty list shows
            // the case of no differences.
            model::Document second = first;
            auto& data = second.Working;
            data.RadioSetting.EmbMsg.EmbMsgLine[0].Set("WELCOME");
            data.RadioSetting.OptFeature.Tot = 3;
            data.ChList[1].RxFre.Set("43613750");
            data.ChList[1].TxPower = 0;
            data.ChList[2].ChName.Set("RELAY");
            data.ChList[3].RxTone = 12;
            const auto lines = shell::DiffDocuments(first, second, ui::StdText);
            ui::CompareDialog compare(lines, "club.dat", &window);
            compare.show();
            ok &= Save(compare, out, "compare" + suffix);
            ui::CompareDialog same({}, "club.dat", &window);
            same.show();
            ok &= Save(same, out, "compare_same" + suffix);
        }

        ui::LanguageDialog languageDialog(language, &window);
        languageDialog.show();
        ok &= Save(languageDialog, out, "language" + suffix);

        // File › Backups with no backup kept yet.
        QTemporaryDir noBackups;
        // Points the dialog at an empty temporary folder, giving the state with no backups.
        ui::BackupsDialog backups(noBackups.path().toStdString(), &window);
        backups.show();
        ok &= Save(backups, out, "backups" + suffix);

        // The radio and model dialogs.
        model::Document doc;
        doc.CurModel = "ZT515G";
        doc.Band = codec::MakeBandState("136 - 174 MHz");
        model::SilentReporter silent;
        ui::ModelDialog modelDialog(doc, silent, {}, &window);
        modelDialog.show();
        ok &= Save(modelDialog, out, "model" + suffix);

        ui::PortDialog portDialog(2, &window, SampleDevices);
        portDialog.show();
        ok &= Save(portDialog, out, "port" + suffix);

        ok &= RenderSeveralRadios(window, out, suffix);

        bool echoOff = true;
        ui::LinkCheckWindow linkCheck(echoOff, 1, silent, &window, SampleDevices);
        linkCheck.show();
        ok &= Save(linkCheck, out, "link_check" + suffix);
        // The simulated radio chosen in the list.
        linkCheck.PortList()->setCurrentIndex(linkCheck.PortList()->count() - 1);
        ok &= Save(linkCheck, out, "link_check_simulated" + suffix);

        ui::PasswordDialog password("1234", &window);
        password.show();
        ok &= Save(password, out, "password" + suffix);

        // The factory test-data window, with a calibrated radio's values.
        link::TestDataBytes bench{};
        // These eleven values fill the start of the zero-initialised buffer and the rest stays
        // zero; the buffer must hold at least eleven bytes.
        const std::uint8_t values[] = {128, 200, 150, 60, 95, 255, 7, 0, 88, 101, 233};
        std::copy(std::begin(values), std::end(values), bench.begin());
        ui::TestDataWindowSetup testDataSetup;
        testDataSetup.Language = language;
        testDataSetup.Reporter = &silent;
        ui::TestDataWindow testData(bench, testDataSetup, &window);
        testData.show();
        ok &= Save(testData, out, "test_data" + suffix);
        testData.hide();

        // Shows a fixed 42 % and the first sample device. Finish runs only after the picture is
        // saved.
        ui::ProgressWindow progress(link::OpKind::OpReadAll, &window);
        progress.SetPercent(42);
        progress.SetDevice(ui::DeviceText(SampleDevices().front()));
        progress.show();
        ok &= Save(progress, out, "progress" + suffix);
        progress.Finish();

        // Created with new and returned by the factory, so the same window can be saved on its own
        // and then inside the main window.
        auto* info = new ui::RadioInfoWindow(SampleInfo());
        window.ShowChildWindow(QString::fromUtf8(shell::kScreenRadioInfo.data()),
                               [info] { return info; });
        ok &= Save(*info, out, "radio_info" + suffix);
        ok &= Save(window, out, "main_radio_info" + suffix);

        // Each message part pairs a text id with extra text; parts with id 0 carry only literal
        // text, as the second box mixes with its line breaks and version numbers.
        const model::Message question{
            {{9016, {}}}, model::Icon::Warning, model::Buttons::OkCancel, 9019};
        auto box = ui::MessageBoxReporter::BuildBox(question, &window);
        box->show();
        ok &= Save(*box, out, "message" + suffix);
        box->hide();
        auto versionBox = ui::MessageBoxReporter::BuildBox(
            model::Message{
                {{9062, {}}, {0, "\r\n"}, {9060, {}}, {0, " V1.00\r\n"}, {9061, {}}, {0, " V2.00"}},
                model::Icon::Question,
                model::Buttons::YesNo,
                0},
            &window);
        versionBox->show();
        ok &= Save(*versionBox, out, "message_yes_no" + suffix);
        versionBox->hide();

        // Opens the help window for a topic number so Help() has a page to save.
        window.ShowContextHelp(3100);
        ok &= Save(*window.Help(), out, "help" + suffix);

        // The splash picture path is joined to the program folder from the window state, so it
        // follows the current language.
        ui::SplashWindow splash(
            QString::fromStdString((program / window.State().SplashPicture()).string()));
        // Delete-on-close is turned off because the splash lives on the stack, and deleting it on
        // close would free it a second time.
        splash.setAttribute(Qt::WA_DeleteOnClose, false);
        splash.show();
        ok &= Save(splash, out, "splash" + suffix);
        // Closed at the end of each pass, before the window is destroyed and the next language
        // builds a new one.
        window.close();
    }
    return ok ? 0 : 1;
}
