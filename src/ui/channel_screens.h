#pragma once
/// The channel screens inside the main window: the channel grid, the channel dialog, the channel
/// edit commands of the menu, the grid's context menu and the toolbar, the habits dialog and the
/// confirmation prompt.
///
/// The application creates one ChannelScreens after building the main window and calls Install,
/// which installs the handlers of Edit › Channel Information (opens the grid), Channel Edit › Cut
/// .. Move Down and Sort Channels, and Settings › Habits. Each channel edit command first stores
/// and closes the grid's open editor, then records its operation and runs once its menu has closed:
/// a single-shot 0 ms timer ("TimerCHEdit") starts it from the event loop. Cut .. Move Down are
/// enabled for the grid's current row as the channel rules decide (a command without its handler
/// is disabled). Their keys (Ctrl+X, Ctrl+C, Ctrl+V, Ctrl++, Ctrl+-, Ctrl+Shift+Up and
/// Ctrl+Shift+Down, shown in the menu) act only while the focus is inside the grid, open cell
/// editors included.
///
/// Opening the grid does not rebuild the main window's navigation tree: the tree shows nothing the
/// grid changes, and rebuilding it while a click on one of its nodes is being handled (the
/// Channel Information node opens the grid) would delete the node under that click. The
/// application rebuilds the tree when the document changes.
///
/// Before a read, a write, a save or a sort, what is still being typed in every open screen is
/// stored (CommitOpenScreens; the grid and dialog are registered screens). The channel
/// context (with its habits and "Habit.ini" path) and the reporter belong to the application and
/// must outlive the screens; the screens must go before the main window.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

#include "channels/channel_commands.h"
#include "channels/channel_sort.h"
#include "model/report.h"

namespace veloran::ui {

class MainWindow;
class ChannelGridWindow;
class ChannelDialogWindow;

class ChannelScreens : public QObject {
    Q_OBJECT
  public:
    /// Unless ctx.confirm is already set, the confirmation prompt becomes the ConfirmPrompt
    /// dialog over the main window. reporter shows the messages of the channel rules (the same
    /// one the context holds).
    ChannelScreens(MainWindow& window, channels::ChannelContext& ctx, model::Reporter& reporter);
    ~ChannelScreens() override;
    ChannelScreens(const ChannelScreens&) = delete;
    ChannelScreens& operator=(const ChannelScreens&) = delete;

    /// Installs the command handlers on the main window.
    void Install();

    /// Opens the channel grid (or brings it to the front).
    ChannelGridWindow* ShowGrid();
    /// Opens the channel dialog (or brings it to the front); it shows the grid's edit row.
    ChannelDialogWindow* ShowDialog();
    ChannelGridWindow* Grid() const;
    ChannelDialogWindow* Dialog() const;

    /// A channel edit command as its menu item runs it: commits the grid's edit now and runs the
    /// command once the event loop is back (after the menu closed). Commands 1..7 need the grid.
    void RequestCommand(channels::ChannelCommand command);
    /// The habits dialog (modal); OK stores the flags and writes "Habit.ini".
    void RunHabitsDialog();
    /// Channel Edit › Sort Channels: stores the open editors' values, then the sort dialog
    /// (modal, on the order chosen last in this run); OK sorts the table in one change and the
    /// grid and the channel dialog show the new order, Cancel changes nothing. The grid's cursor
    /// stays on its row.
    void RunSortDialog();
    /// Told when a requested command runs, before it changes anything.
    void SetCommandRunning(std::function<void(channels::ChannelCommand)> running) {
        m_commandRunning = std::move(running);
    }
    /// TimerCHEdit, for tests.
    const QTimer& CommandTimer() const { return m_timer; }

  private:
    void RunPendingCommand();
    void ApplyCommandState(const channels::EditCommandState& state);

    MainWindow& m_window;
    channels::ChannelContext& m_ctx;
    model::Reporter& m_reporter;
    bool m_ownConfirm = false;
    QTimer m_timer;
    channels::ChannelCommand m_pending = channels::ChannelCommand::Copy;
    channels::SortKey m_sortKey = channels::SortChoices().front().Key;
    std::function<void(channels::ChannelCommand)> m_commandRunning;
};

}  // namespace veloran::ui
