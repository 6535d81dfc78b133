/*
 * Rebuilds a recent-files menu from a shell::RecentFiles list. It adds one action per entry,
 * captioned by RecentFileCaption with the full path as its tooltip, or a disabled placeholder when
 * the list is empty, then a separator and a clear action that is enabled only when there are
 * entries.
 */
#include "ui/recent_files_menu.h"

#include <QAction>
#include <QMenu>

#include "codec/message_ids.h"
#include "ui/ui_text.h"

namespace veloran::ui {

void FillRecentFilesMenu(QMenu& menu, const shell::RecentFiles& list,
                         const std::filesystem::path& home,
                         const std::function<void(const std::filesystem::path&)>& open,
                         const std::function<void()>& clear) {
    for (QAction* old : menu.actions()) {
        menu.removeAction(old);
        // Only actions parented to the menu are deleted, and through deleteLater; any others are
        // only detached.
        if (old->parent() == &menu) {
            old->deleteLater();
        }
    }
    menu.setToolTipsVisible(true);
    const auto& entries = list.Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::filesystem::path file = entries[i];
        QAction* action =
            menu.addAction(QString::fromStdString(shell::RecentFileCaption(i, file, home)));
        action->setObjectName(QStringLiteral("mnuRecentFile%1").arg(i + 1));
        action->setToolTip(QString::fromStdString(file.string()));
        // Each lambda holds its own copy of the path, so it opens the right file even after the
        // list changes.
        QObject::connect(action, &QAction::triggered, &menu, [open, file] { open(file); });
    }
    if (entries.empty()) {
        QAction* none = menu.addAction(Text(msg::MenuRecentEmpty));
        none->setObjectName(QStringLiteral("mnuRecentEmpty"));
        none->setEnabled(false);
    }
    menu.addSeparator();
    QAction* clearAction = menu.addAction(Text(msg::MenuClearRecent));
    clearAction->setObjectName(QStringLiteral("mnuRecentClear"));
    clearAction->setEnabled(!entries.empty());
    QObject::connect(clearAction, &QAction::triggered, &menu, [clear] { clear(); });
}

}  // namespace veloran::ui
