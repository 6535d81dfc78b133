// Renders the document report and the CSV import dialog for checking by eye, in English and in
// Chinese: the sample radio with every memory channel filled, as PDF files on A4 and Letter
// (convert them with pdftoppm to look at them), and the import dialog showing a file with rows
// that can be taken, refused rows and notes.
//
//   QT_QPA_PLATFORM=offscreen render_report <root folder> <output folder>

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <string>

#include "channels/channel_csv.h"
#include "model/report.h"
#include "shell/document_report.h"
#include "shell/lang_text.h"
#include "shell/sample_radio.h"
#include "ui/csv_import_dialog.h"
#include "ui/document_printer.h"

#include "render_support.h"

namespace {

using namespace veloran;

/// Channels 13 to 128 with names, tones, shifts and powers of every kind.
std::string FillRows() {
    const char* tones[] = {"", "Tone", "TSQL", "DTCS"};
    const char* duplex[] = {"", "+", "-", "off"};
    const char* powers[] = {"High", "Mid", "Low"};
    std::string text =
        "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,"
        "DtcsPolarity,Mode,Skip,Power\r\n";
    for (int ch = 13; ch <= 128; ++ch) {
        const long tenHz = 40002500 + static_cast<long>(ch) * 53125;  // 400.025 MHz up
        text += std::to_string(ch) + ",N" + std::to_string(ch) + "," + channels::CsvMhzText(tenHz) +
                "," + duplex[ch % 4] + ",5.000000," + tones[ch % 4] + ",100.0,123.0,131," +
                (ch % 3 == 0 ? "RN" : "NN") + "," + (ch % 2 == 0 ? "NFM" : "FM") + "," +
                (ch % 5 == 0 ? "S" : "") + "," + powers[ch % 3] + "\r\n";
    }
    return text;
}

const char* kImportSample =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,Mode,Power\r\n"
    "1,Alpha,435.100000,,0.000000,Tone,88.5,88.5,NFM,High\r\n"
    "2,Beta,146.520000,,0.000000,,88.5,88.5,FM,High\r\n"
    "3,Gamma,440.000000,+,5.000000,Tone,99.9,88.5,FM,Low\r\n"
    "5,Delta,445.503000,,0.000000,,88.5,88.5,FM,4.0W\r\n"
    "3,Echo,441.000000,,0.000000,,88.5,88.5,FM,Mid\r\n";

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const auto arguments =
        veloran::render::ParseArguments(argc, argv, "render_report <root folder> <output folder>");
    if (!arguments) {
        return 2;
    }
    const std::filesystem::path program = arguments->Folder / VELORAN_DATA_VERSION;
    const QDir out = arguments->Out;
    bool ok = true;

    model::Document doc = shell::SampleRadioDocument();
    doc.DocFileName = "/home/dealer/club_radios.dat";
    model::SilentReporter silent;
    channels::ChannelContext ctx(doc.Working, doc.Band, silent);
    const auto fill = channels::CheckCsvImport(FillRows(), doc.Band, {});
    channels::ApplyCsvImport(ctx, fill, {});

    for (int language : {1, 2}) {
        const std::string suffix = language == 2 ? "_zh" : "_en";
        shell::SetLangFile(program / "language" / shell::LanguageFileName(language));
        const auto report = shell::BuildDocumentReport(doc, ctx.Habits, true,
                                                       [](int id) { return shell::LangText(id); });
        for (const auto& [size, name] :
             {std::pair{QPageSize::A4, "a4"}, std::pair{QPageSize::Letter, "letter"}}) {
            const std::string file = "report" + suffix + "_" + name + ".pdf";
            const bool written = ui::ExportReportPdf(
                std::filesystem::path(out.filePath(QString::fromStdString(file)).toStdString()),
                size, report, QStringLiteral("2026-12-13 11:00"));
            std::printf("%s %s\n", written ? "wrote" : "FAILED", file.c_str());
            ok &= written;
        }
        ui::CsvImportDialog dialog(kImportSample, doc.Band, QStringLiteral("club.csv"));
        dialog.show();
        ok &= render::Save(dialog, out, QString::fromStdString("csv_import" + suffix));
    }
    return ok ? 0 : 1;
}
