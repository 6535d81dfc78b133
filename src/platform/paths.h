#pragma once
/// Where the program's files are: the program folder (holding the executables, language files,
/// default data files, pictures and help) and the root folder above it.

#include <filesystem>

namespace veloran::platform {

struct Folders {
    std::filesystem::path Root;     ///< holds Version.ini and language/mysetup.ini
    std::filesystem::path Program;  ///< root / data version tag
};

/// Folders of a given root folder: the program folder is root/V200.
Folders FoldersForRoot(const std::filesystem::path& root);
/// Folders found from the running executable: its own folder is the program folder and the root
/// folder is its parent. Needs a QCoreApplication.
Folders FoldersOfExecutable();

}  // namespace veloran::platform
