// Speed of the channel grid window on the offscreen platform: redrawing the whole grid
// (ReShowAllGrid and the table's repaint), and storing a frequency typed into a cell with the
// redraw of its row. Runs with QT_QPA_PLATFORM=offscreen unless another platform is set.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>
#include <filesystem>
#include <string>

#include "codec/frequency.h"
#include "model/defaults.h"
#include "shell/lang_text.h"
#include "ui/channel_grid_window.h"

#include "../full_table.h"

#include "ui_bench_main.h"

namespace {

using namespace veloran;

using bench::FullTable;

// sendEvent delivers both events synchronously, so the widget has handled the key before this
// returns; the release follows the press as a real key stroke would.
void SendKey(QWidget* to, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(to, &release);
}

// Row and col are 1-based like the grid's columns, the model index 0-based: row 12 maps to model
// row 11. Only a press is sent, at the centre of the cell's rectangle on the viewport.
void ClickCell(ui::ChannelGridWindow& grid, int row, int col) {
    QTableView* table = grid.Table();
    const QModelIndex index = table->model()->index(row - 1, col - 1);
    const QPointF pos(table->visualRect(index).center());
    QMouseEvent press(QEvent::MouseButtonPress, pos, table->viewport()->mapToGlobal(pos),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &press);
}

void BM_GridWindowReShowAllGrid(benchmark::State& state) {
    FullTable table;
    ui::ChannelGridWindow grid(table.ctx);
    // A fixed size and one processEvents let the first layout and paint finish before timing
    // starts.
    grid.resize(1000, 700);
    grid.show();
    QApplication::processEvents();
    // Arg(0) times the model update alone; Arg(1) adds repaint(), which paints the viewport at
    // once rather than queueing it.
    const bool paint = state.range(0) != 0;
    for (auto _ : state) {
        grid.ReShowAllGrid();
        if (paint) {
            grid.Table()->viewport()->repaint();
        }
    }
    state.SetLabel(paint ? "with repaint" : "model only");
}
BENCHMARK(BM_GridWindowReShowAllGrid)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_GridWindowStoreTypedFrequency(benchmark::State& state) {
    FullTable table;
    ui::ChannelGridWindow grid(table.ctx);
    grid.resize(1000, 700);
    grid.show();
    QApplication::processEvents();
    // The first click opens the cell's editor, so TextEditor returns the line edit that every
    // iteration types into.
    ClickCell(grid, 12, channels::kColRxFre);
    QLineEdit* editor = grid.TextEditor();
    const bool paint = state.range(0) != 0;
    int i = 0;
    for (auto _ : state) {
        // Clicking, selecting all and typing are untimed; selectAll makes the typed text replace
        // the old value. Values alternate so each store changes the frequency, and '4' maps to
        // Qt::Key_4 through Key_0 + 4.
        state.PauseTiming();
        ClickCell(grid, 12, channels::kColRxFre);
        editor->selectAll();
        const std::string typed = i++ % 2 == 0 ? "435.0125" : "436.1";
        for (char c : typed) {
            SendKey(editor, c == '.' ? Qt::Key_Period : Qt::Key_0 + (c - '0'), QString(QChar(c)));
        }
        QApplication::processEvents();
        state.ResumeTiming();
        // Only the Return that stores the typed frequency and redraws its row is timed.
        SendKey(editor, Qt::Key_Return, "\r");
        if (paint) {
            // Paints what the store made dirty: the row and the editors.
            QApplication::processEvents();
        }
    }
    state.SetLabel(paint ? "with repaint" : "model only");
}
BENCHMARK(BM_GridWindowStoreTypedFrequency)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return veloran::bench::RunWindowBenchmarks(argc, argv);
}
