// Speed of Edit › Undo and Redo in the window with the channel grid open over a full table: the
// data restored, the title, tree and grid shown again, and every open screen reloaded. Runs with
// QT_QPA_PLATFORM=offscreen unless another platform is set.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <filesystem>
#include <string>

#include "channels/channel_write.h"
#include "codec/message_ids.h"
#include "shell/lang_text.h"
#include "shell/main_window_state.h"
#include "ui/app_controller.h"
#include "ui/document_undo.h"
#include "ui/guarded_application.h"
#include "ui/main_window.h"

#include "ui_bench_main.h"

namespace {

using namespace veloran;

// Builds the whole window program against a temporary settings folder, fills the channel table,
// records one undo step and opens two screens, then times undo followed by redo of that step.
void BM_UndoRedoWithGridOpen(benchmark::State& state) {
    // Settings and the window geometry file go here, so the run neither reads nor changes a real
    // settings folder; the folder is removed when the function returns.
    QTemporaryDir config;
    const std::filesystem::path program(VELORAN_PROGRAM_DIR);
    ui::AppEnv env;
    env.Folders =
        shell::SettingsFolders{program.parent_path(), program, config.path().toStdString()};
    env.State.Versions = model::LoadVersionTable(program.parent_path());
    env.GeometryFile = config.filePath("window.ini");
    model::SilentReporter reporter;
    env.Reporter = &reporter;
    // An empty device list means no serial device is offered while the window is up.
    env.ListDevices = [] { return std::vector<platform::SerialDevice>{}; };
    ui::AppController app(env);
    app.LoadFirstDocument();
    app.Window().resize(1200, 760);
    app.Window().show();
    // Lets the window lay out and paint before the edits, so that work is not timed.
    QApplication::processEvents();
    auto text = [](const std::string& t) { return channels::ChannelValue::OfText(t); };
    // Every channel gets a frequency and a name: n=1 gives "431.0125" and "CH1", n=30 gives
    // "430.0125".
    for (int n = 1; n <= 128; ++n) {
        channels::SetChannelValue(app.Channels(), n, channels::kItemRxFre,
                                  text(std::to_string(430 + n % 30) + ".0125"));
        channels::SetChannelValue(app.Channels(), n, channels::kItemChName,
                                  text("CH" + std::to_string(n)));
    }
    // The 256 edits become one recorded step, which the loop undoes and redoes.
    app.Undo().RecordNow(msg::UndoChange);
    // With both screens open, each undo and redo also reloads them.
    app.Window().RunCommand(shell::Command::OptFeature);
    app.Window().RunCommand(shell::Command::ChannelInfo);
    QApplication::processEvents();
    // Redo restores the state undo left, so every iteration starts from the same data.
    for (auto _ : state) {
        app.Window().RunCommand(shell::Command::EditUndo);
        app.Window().RunCommand(shell::Command::EditRedo);
    }
    state.SetLabel("one undo and one redo per iteration");
}
BENCHMARK(BM_UndoRedoWithGridOpen)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return veloran::bench::RunWindowBenchmarks(argc, argv);
}
