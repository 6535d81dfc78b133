// Renders the optional features screen and the embedded message screen to PNG files, in English
// and in Chinese, on their own and inside the main window at its first size, for checking the
// layout by eye. Prints the room the document area gives and what each screen needs.
//
//   QT_QPA_PLATFORM=offscreen render_option_screens <program folder> <output folder>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <string>

#include "channels/channel_write.h"
#include "codec/frequency.h"
#include "model/defaults.h"
#include "shell/lang_text.h"
#include "ui/channel_screens.h"
#include "ui/main_window.h"
#include "ui/message_window.h"
#include "ui/options_window.h"

#include "render_support.h"

namespace {

using namespace veloran;

using veloran::render::Save;

/// A document with a few channels, FM memories, a power-on text and a message.
struct Document {
    codec::BandState Band = codec::MakeBandState("400 - 470 MHz");
    model::SilentReporter Reporter;
    model::RadioData Data;
    channels::ChannelContext Ctx{Data, Band, Reporter};

    Document() {
        model::ApplyBuiltInDefaults(Data, "ZT515G", Band);
        for (int n = 1; n <= 6; ++n) {
            channels::SetChannelValue(Ctx, n, channels::kItemRxFre,
                                      channels::ChannelValue::OfText(std::to_string(430 + n)));
        }
        for (std::size_t i = 0; i < 4; ++i) {
            Data.RadioFreList[i].RadioFreMark = 0;
            Data.RadioFreList[i].RadioFre.Set("08800000");
        }
        auto& opt = Data.RadioSetting.OptFeature;
        opt.PowerOnText.Set("HELLO 515");
        opt.PriorityCh = 3;
        opt.ChDisplayMode = 1;
        opt.DisplayModeOption = 1;
        auto& lines = Data.RadioSetting.EmbMsg.EmbMsgLine;
        lines[0].SetWithNul("Veloran");
        lines[1].SetWithNul("0123456789ABCDEF");
        lines[2].SetWithNul("WWWWWWWWWWWWWWWW");
    }
};

void PrintFit(const char* what, const QWidget& screen, const QSize& room) {
    const QSize need = screen.minimumSizeHint().expandedTo(screen.sizeHint());
    std::printf("%s: needs %dx%d, room %dx%d%s\n", what, need.width(), need.height(), room.width(),
                room.height(),
                need.width() <= room.width() && need.height() <= room.height() ? "" : "  TOO BIG");
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const auto arguments = veloran::render::ParseArguments(
        argc, argv, "render_option_screens <program folder> <output folder>");
    if (!arguments) {
        return 2;
    }
    const std::filesystem::path program = arguments->Folder;
    const QDir out = arguments->Out;
    QTemporaryDir settings;
    bool ok = true;

    for (int language : {shell::kLanguageEnglish, shell::kLanguageChinese}) {
        const QString suffix = language == shell::kLanguageChinese ? "_zh" : "_en";
        shell::SetLangFile(program / "language" / shell::LanguageFileName(language));
        {
            Document doc;
            ui::OptionsWindow options(doc.Ctx, "ZT515G");
            options.show();
            options.resize(options.sizeHint());
            ok &= Save(options, out, "options_window" + suffix);
            ui::MessageWindow message(doc.Data);
            message.show();
            message.resize(message.sizeHint());
            ok &= Save(message, out, "message_window" + suffix);
        }
        {
            // The main window at its first size (no saved geometry) on a 1366 x 768 screen.
            Document doc;
            ui::MainWindowConfig config;
            config.ProgramFolder = program;
            config.SettingsFile = settings.filePath("window" + suffix + ".ini");
            config.Language = language;
            config.ScreenArea = QRect(0, 0, 1366, 728);
            ui::MainWindow window(config);
            ui::ChannelScreens screens(window, doc.Ctx, doc.Reporter);
            screens.Install();
            window.RunCommand(shell::Command::ChannelInfo);
            window.show();
            for (int i = 0; i < 5; ++i) {
                QApplication::processEvents();
            }
            const QSize area = window.DocumentArea()->contentsRect().size();
            std::printf("main window %dx%d, document area %dx%d\n", window.width(), window.height(),
                        area.width(), area.height());
            ui::OptionsWindow* options = ui::ShowOptionsWindow(window, doc.Ctx, "ZT515G");
            ok &= Save(window, out, "main_with_options" + suffix);
            if (options != nullptr) {
                // The child window's frame and title bar take their share of the area.
                const QSize frame = options->parentWidget()->size() - options->size();
                PrintFit("options", *options, area - frame);
            }
            ui::MessageWindow* message = ui::ShowMessageWindow(window, doc.Data);
            ok &= Save(window, out, "main_with_message" + suffix);
            if (message != nullptr) {
                PrintFit("message", *message,
                         area - (message->parentWidget()->size() - message->size()));
            }
            window.CloseCurAllWindows();
        }
    }
    return ok ? 0 : 1;
}
