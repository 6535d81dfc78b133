#include "ui/channel_screens.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>

#include "channels/habits.h"
#include "ui/channel_dialog_window.h"
#include "ui/channel_grid_window.h"
#include "ui/editor_screen.h"
#include "ui/habits_dialog.h"
#include "ui/main_window.h"
#include "ui/sort_dialog.h"
#include "ui/ui_text.h"

namespace veloran::ui {

using channels::ChannelCommand;
using shell::Command;

namespace {

/// The grid's operations that menu commands run (the deferred channel commands of the command
/// table) and what the grid says of whether each can run now.
struct EditCommand {
    ChannelCommand Operation;
    bool channels::EditCommandState::*Enabled;
    /// The menu command that runs it, from the command table (Count, no command, for an operation
    /// without one; the table's test shows that none is without).
    Command MenuCommand() const {
        return shell::CommandOfChannelCommand(Operation).value_or(Command::Count);
    }
};
constexpr std::array<EditCommand, 7> kEditCommands{{
    {ChannelCommand::Cut, &channels::EditCommandState::Cut},
    {ChannelCommand::Copy, &channels::EditCommandState::Copy},
    {ChannelCommand::Paste, &channels::EditCommandState::Paste},
    {ChannelCommand::Insert, &channels::EditCommandState::Insert},
    {ChannelCommand::Delete, &channels::EditCommandState::Del},
    {ChannelCommand::MoveUp, &channels::EditCommandState::MoveUp},
    {ChannelCommand::MoveDown, &channels::EditCommandState::MoveDown},
}};

}  // namespace

ChannelScreens::ChannelScreens(MainWindow& window, channels::ChannelContext& ctx,
                               model::Reporter& reporter)
    : m_window(window), m_ctx(ctx), m_reporter(reporter) {
    setObjectName("ChannelScreens");
    if (m_ctx.Reporter == nullptr) {
        m_ctx.Reporter = &m_reporter;
    }
    if (!m_ctx.Confirm) {
        m_ctx.Confirm = [this](const model::Message& message) {
            return AskConfirmPrompt(message, &m_window);
        };
        m_ownConfirm = true;
    }
    m_timer.setObjectName("TimerCHEdit");
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &ChannelScreens::RunPendingCommand);
}

void ChannelScreens::Install() {
    for (const EditCommand& edit : kEditCommands) {
        // The keys of the commands act only where the commands are offered: inside the grid.
        if (QAction* action = m_window.Action(edit.MenuCommand())) {
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
    }
    m_window.SetCommandHandler(Command::ChannelInfo, [this] { ShowGrid(); });
    m_window.SetCommandHandler(Command::ChHabits,
                               [this] { RequestCommand(ChannelCommand::Habits); });
    // The sort runs within its command (not deferred like Cut .. Move Down): its dialog stands
    // between the menu and the change, and the whole change belongs to the one command.
    m_window.SetCommandHandler(Command::ChSort, [this] { RunSortDialog(); });
    ApplyCommandState(channels::EditCommandState{});
}

ChannelScreens::~ChannelScreens() {
    m_timer.stop();
    m_window.SetCommandHandler(Command::ChannelInfo, {});
    m_window.SetCommandHandler(Command::ChHabits, {});
    m_window.SetCommandHandler(Command::ChSort, {});
    for (const EditCommand& edit : kEditCommands) {
        m_window.SetCommandHandler(edit.MenuCommand(), {});
    }
    if (m_ownConfirm) {
        m_ctx.Confirm = nullptr;
    }
}

ChannelGridWindow* ChannelScreens::Grid() const {
    QMdiSubWindow* sub = m_window.FindChildWindow(Str(shell::kScreenChannelGrid));
    return sub != nullptr ? qobject_cast<ChannelGridWindow*>(sub->widget()) : nullptr;
}

ChannelDialogWindow* ChannelScreens::Dialog() const {
    QMdiSubWindow* sub = m_window.FindChildWindow(Str(shell::kScreenChannelDialog));
    return sub != nullptr ? qobject_cast<ChannelDialogWindow*>(sub->widget()) : nullptr;
}

ChannelGridWindow* ChannelScreens::ShowGrid() {
    ChannelGridWindow* shown =
        ShowEditorScreen<ChannelGridWindow>(m_window, shell::kScreenChannelGrid, [&] {
            auto* grid = new ChannelGridWindow(m_ctx);
            for (const EditCommand& edit : kEditCommands) {
                if (QAction* action = m_window.Action(edit.MenuCommand())) {
                    grid->addAction(action);
                }
            }
            QPointer<ChannelGridWindow> guard(grid);
            connect(grid, &ChannelGridWindow::EditCommandsChanged, this,
                    [this, guard](channels::EditCommandState state) {
                        // A grid that is closing no longer speaks for the commands.
                        if (guard && guard == Grid()) {
                            ApplyCommandState(state);
                        }
                    });
            connect(grid, &ChannelGridWindow::DialogRequested, this, [this] { ShowDialog(); });
            connect(grid, &ChannelGridWindow::ContextMenuRequested, this,
                    [this](const QPoint& pos) {
                        if (QMenu* menu = m_window.Menu("MnuCHEdit")) {
                            menu->popup(pos);
                        }
                    });
            return grid;
        });
    if (shown != nullptr) {
        ApplyCommandState(shown->Presenter().EditCommands());
    }
    return shown;
}

ChannelDialogWindow* ChannelScreens::ShowDialog() {
    return ShowEditorScreen<ChannelDialogWindow>(m_window, shell::kScreenChannelDialog,
                                                 [&] { return new ChannelDialogWindow(m_ctx); });
}

void ChannelScreens::RequestCommand(ChannelCommand command) {
    ChannelGridWindow* grid = Grid();
    if (command != ChannelCommand::Habits && grid == nullptr) {
        return;  // the commands act on the grid's current row
    }
    if (grid != nullptr) {
        grid->CommitEdit();
    }
    m_pending = command;
    m_timer.start();
}

void ChannelScreens::RunPendingCommand() {
    if (m_commandRunning) {
        m_commandRunning(m_pending);
    }
    if (m_pending == ChannelCommand::Habits) {
        RunHabitsDialog();
        return;
    }
    if (ChannelGridWindow* grid = Grid()) {
        grid->RunCommand(m_pending);
    }
}

void ChannelScreens::RunHabitsDialog() {
    HabitsDialog dialog(m_ctx.Habits, &m_window);
    if (dialog.exec() == QDialog::Accepted) {
        // A file that cannot be written leaves the flags in effect for this run.
        channels::ApplyHabits(m_ctx, dialog.Habits());
    }
}

void ChannelScreens::RunSortDialog() {
    CommitOpenScreens(*m_window.DocumentArea());
    SortDialog dialog(m_sortKey, &m_window);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    m_sortKey = dialog.Chosen();
    channels::SortChannels(m_ctx, m_sortKey);
}

void ChannelScreens::ApplyCommandState(const channels::EditCommandState& state) {
    for (const EditCommand& edit : kEditCommands) {
        const bool enabled = state.*edit.Enabled;
        if (enabled == m_window.State().IsAvailable(edit.MenuCommand())) {
            continue;
        }
        if (enabled) {
            const ChannelCommand operation = edit.Operation;
            m_window.SetCommandHandler(edit.MenuCommand(),
                                       [this, operation] { RequestCommand(operation); });
        } else {
            m_window.SetCommandHandler(edit.MenuCommand(), {});
        }
    }
}

}  // namespace veloran::ui
