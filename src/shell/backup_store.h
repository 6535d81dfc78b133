#pragma once
/// Automatic backups: every complete read from a radio and every document written to a radio is
/// kept as a data file in the user's data folder, so that nothing a radio held or was given is
/// lost to a later write or an unsaved document.
///
/// Folder: $XDG_DATA_HOME/veloran/backups when XDG_DATA_HOME is an absolute path, else
/// $HOME/.local/share/veloran/backups (created when needed).
/// File name: date, time, kind, model and band, "2026-12-13_101500_read_ZT515_400-470MHz.dat"
/// (local time; kind "read" or "written"; the band without spaces, any character but letters,
/// digits, "." and "-" left out); a second backup of the same second, kind, model and band gets
/// "_2", "_3"... (up to "_999") before ".dat". A name is taken atomically (the file is created
/// exclusively), so that jobs on several radios keeping backups at once never share one. The
/// content is the data file exactly as saving the document writes it (the record of its working
/// image, written atomically); a document in factory test mode keeps no companion test-data file
/// here.
/// After each new backup the folder keeps kBackupsKept backups: the one just written and those
/// written last before it (by the time the file was written, not the time in its name, which a
/// wrong clock or files copied in can put in the future); older ones are removed, each with its
/// companion test-data file. Only files whose names have the form above count; anything else in
/// the folder is left alone, and the names of such files come back with the result so that the
/// user is told (message 27971) why they are neither counted nor removed. A backup's companion
/// file (".ted") and the lock and temporary files of a save in progress are understood and not
/// reported.
/// A backup that fails never stops the transfer: the caller shows a warning (the result says why).

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/document.h"
#include "model/report.h"

namespace veloran::shell {

inline constexpr int kBackupsKept = 100;

/// Where the backups go, from the environment's XDG_DATA_HOME and HOME (given for tests).
struct BackupEnv {
    std::string XdgDataHome;
    std::string Home;
    static BackupEnv FromEnvironment();
};

/// The backup folder; empty when neither XDG_DATA_HOME (absolute) nor HOME is known.
std::filesystem::path BackupFolder(const BackupEnv& env);

enum class BackupKind { Read, Written };

/// A local date and time to the second.
struct BackupTime {
    int Year = 2000;
    int Month = 1;
    int Day = 1;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    static BackupTime Now();
    /// "2026-12-13 10:15:00".
    std::string Text() const;
    auto operator<=>(const BackupTime&) const = default;
};

/// One backup file, as its name describes it.
struct BackupEntry {
    std::filesystem::path Path;
    BackupTime Time;
    BackupKind Kind = BackupKind::Read;
    std::string Model;  ///< "ZT515"
    std::string Band;   ///< as in the name: "400-470MHz"
    int Sequence = 1;   ///< 1, or the n of "_n"
};

/// The file name of a backup (sequence 1: no "_n").
std::string BackupFileName(const BackupTime& time, BackupKind kind, const std::string& model,
                           const std::string& bandText, int sequence = 1);
/// Takes a backup file name apart; nothing when the name is not one.
std::optional<BackupEntry> ParseBackupFileName(const std::string& name);

enum class BackupError {
    None,
    NoFolder,      ///< no data folder known (neither XDG_DATA_HOME nor HOME)
    FolderFailed,  ///< the folder could not be created
    WriteFailed,   ///< the file could not be written
};

struct BackupResult {
    BackupError Error = BackupError::None;
    std::filesystem::path Path;  ///< the file written (or the one that failed)
    /// The names in the folder that pruning did not understand (sorted), left as they are.
    std::vector<std::string> UnknownNames;
};

/// Keeps doc (its working image, as SaveDocument would write it) as a backup of kind in folder,
/// then removes all but the newest `keep` backups. doc is not changed.
BackupResult KeepBackup(const std::filesystem::path& folder, BackupKind kind,
                        const model::Document& doc, const BackupTime& time = BackupTime::Now(),
                        int keep = kBackupsKept);

/// The backups in folder, newest first (by time in the name, then sequence); empty when the
/// folder does not exist.
std::vector<BackupEntry> ListBackups(const std::filesystem::path& folder);

/// Removes all but keep backups of folder: spare (the backup just written) whatever its time, and
/// the others written last (by the file's modification time; equal times by the time in the name,
/// then the sequence). Returns the names in folder that are neither backups, their companion
/// files nor a save's lock or temporary files (sorted); those are left alone.
std::vector<std::string> PruneBackups(const std::filesystem::path& folder, int keep = kBackupsKept,
                                      const std::filesystem::path& spare = {});

/// Warns through reporter (message 27971 with the folder and the first few names) when result
/// met names it did not understand; shows nothing otherwise.
void ReportUnknownBackupNames(const BackupResult& result, model::Reporter& reporter);

}  // namespace veloran::shell
