#pragma once
/// The entries of the File › Recent Files submenu, drawn from shell::RecentFiles.

#include <QString>
#include <filesystem>
#include <functional>

#include "shell/recent_files.h"

class QMenu;

namespace veloran::ui {

/// Replaces the entries of menu by: one entry per listed file, newest first, captioned
/// "&1 name  (folder)" (shell::RecentFileCaption) with the full path as its tooltip, object names
/// "mnuRecentFile1" to "mnuRecentFile8"; or, for an empty list, the disabled entry "(empty)"
/// (object name "mnuRecentEmpty"); then a separator and "Clear Recent Files" ("mnuRecentClear",
/// disabled while the list is empty). Choosing an entry calls open with its path; Clear calls
/// clear. The old entries are deleted later, so the menu may be refilled from one of their own
/// handlers. home: the folder captions write as "~".
void FillRecentFilesMenu(QMenu& menu, const shell::RecentFiles& list,
                         const std::filesystem::path& home,
                         const std::function<void(const std::filesystem::path&)>& open,
                         const std::function<void()>& clear);

}  // namespace veloran::ui
