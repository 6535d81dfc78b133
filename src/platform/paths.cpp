/*
 * Derives the root and version folders, either from a given root or from the executable's own
 * folder, which is taken as the version folder.
 */
#include "platform/paths.h"

#include <QCoreApplication>

namespace veloran::platform {

Folders FoldersForRoot(const std::filesystem::path& root) {
    return Folders{root, root / VELORAN_DATA_VERSION};
}

Folders FoldersOfExecutable() {
    std::filesystem::path program = QCoreApplication::applicationDirPath().toStdString();
    return Folders{program.parent_path(), program};
}

}  // namespace veloran::platform
