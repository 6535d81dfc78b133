/*
 * Keeps copies of documents read from or written to a radio as record files in a per-user folder.
 * A backup's file name carries its local time, kind, model, band and an optional sequence number.
 * BackupFileName builds such names, ParseBackupFileName reads them back, and ScanFolder lists a
 * folder through that parser. KeepBackup reserves a free name by creating the file exclusively,
 * then writes the record, plus the test-data companion in test mode. It then calls PruneBackups,
 * which deletes the oldest backups by file time beyond the keep count, never the new one, and
 * returns unrecognised names for ReportUnknownBackupNames.
 */
#include "shell/backup_store.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <system_error>

#include "codec/message_ids.h"
#include "model/data_file.h"
#include "model/file_io.h"

namespace veloran::shell {

namespace {

constexpr const char* kKindRead = "read";
constexpr const char* kKindWritten = "written";
constexpr const char* kExtension = ".dat";
/// The most backups of one second, kind, model and band.
constexpr int kMaxSequence = 999;

// Keeps only letters, digits, '-' and '.'. Dropping '_' keeps the name splittable in
// ParseBackupFileName: "A_B/2" gives "AB2". A text with nothing kept, an empty one included, gives
// "none", so the part is never empty.
std::string SafeText(const std::string& text) {
    std::string safe;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) != 0 || c == '-' || c == '.') {
            safe += c;
        }
    }
    return safe.empty() ? "none" : safe;
}

// Requires exactly count characters, all ASCII digits, which guards the std::stoi calls in
// ParseBackupFileName.
bool AllDigits(const std::string& text, std::size_t count) {
    return text.size() == count &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Always returns at least one part. Repeated or edge separators give empty parts: "a__b" gives
// "a", "" and "b".
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == separator) {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

}  // namespace

BackupEnv BackupEnv::FromEnvironment() {
    BackupEnv env;
    // An unset variable leaves its field empty.
    if (const char* xdg = std::getenv("XDG_DATA_HOME")) {
        env.XdgDataHome = xdg;
    }
    if (const char* home = std::getenv("HOME")) {
        env.Home = home;
    }
    return env;
}

std::filesystem::path BackupFolder(const BackupEnv& env) {
    // XDG_DATA_HOME counts only when it is absolute, as the XDG base directory rules require;
    // otherwise HOME/.local/share is used. An empty result makes KeepBackup fail with NoFolder.
    if (!env.XdgDataHome.empty() && env.XdgDataHome.front() == '/') {
        return std::filesystem::path(env.XdgDataHome) / "veloran" / "backups";
    }
    if (!env.Home.empty()) {
        return std::filesystem::path(env.Home) / ".local" / "share" / "veloran" / "backups";
    }
    return {};
}

BackupTime BackupTime::Now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // POSIX localtime_r fills local with local time; tm_year counts from 1900 and tm_mon from 0,
    // hence the adjustments.
    localtime_r(&now, &local);
    return BackupTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                      local.tm_hour,        local.tm_min,     local.tm_sec};
}

std::string BackupTime::Text() const {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", Year, Month, Day, Hour,
                  Minute, Second);
    return buffer;
}

std::string BackupFileName(const BackupTime& time, BackupKind kind, const std::string& model,
                           const std::string& bandText, int sequence) {
    char stamp[32];
    // The stamp ends with '_' so the kind follows it. Sequence 2 of a read gives
    // "YYYY-MM-DD_hhmmss_read_<model>_<band>_2.dat", while sequence 1 gets no suffix.
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d_%02d%02d%02d_", time.Year, time.Month,
                  time.Day, time.Hour, time.Minute, time.Second);
    std::string name = stamp;
    name += kind == BackupKind::Read ? kKindRead : kKindWritten;
    name += "_" + SafeText(model) + "_" + SafeText(bandText);
    if (sequence > 1) {
        name += "_" + std::to_string(sequence);
    }
    return name + kExtension;
}

std::optional<BackupEntry> ParseBackupFileName(const std::string& name) {
    const std::string extension = kExtension;
    // The name must be longer than ".dat" and end with it.
    if (name.size() <= extension.size() ||
        name.compare(name.size() - extension.size(), extension.size(), extension) != 0) {
        return std::nullopt;
    }
    const auto parts = Split(name.substr(0, name.size() - extension.size()), '_');
    // A name has five parts without a sequence and six with one; SafeText keeps '_' out of the
    // model and band.
    if (parts.size() != 5 && parts.size() != 6) {
        return std::nullopt;
    }
    const auto date = Split(parts[0], '-');
    // Only the digit counts are checked, not whether the date and time values are in range.
    if (date.size() != 3 || !AllDigits(date[0], 4) || !AllDigits(date[1], 2) ||
        !AllDigits(date[2], 2) || !AllDigits(parts[1], 6)) {
        return std::nullopt;
    }
    BackupEntry entry;
    if (parts[2] == kKindRead) {
        entry.Kind = BackupKind::Read;
    } else if (parts[2] == kKindWritten) {
        entry.Kind = BackupKind::Written;
    } else {
        return std::nullopt;
    }
    if (parts[3].empty() || parts[4].empty()) {
        return std::nullopt;
    }
    if (parts.size() == 6) {
        // At most six digits, so std::stoi stays within int. A name without this part keeps
        // BackupEntry's default Sequence.
        if (parts[5].empty() || parts[5].size() > 6 || !AllDigits(parts[5], parts[5].size())) {
            return std::nullopt;
        }
        entry.Sequence = std::stoi(parts[5]);
    }
    // parts[1] is hhmmss, read as three two-digit fields.
    entry.Time = BackupTime{std::stoi(date[0]),
                            std::stoi(date[1]),
                            std::stoi(date[2]),
                            std::stoi(parts[1].substr(0, 2)),
                            std::stoi(parts[1].substr(2, 2)),
                            std::stoi(parts[1].substr(4, 2))};
    entry.Model = parts[3];
    entry.Band = parts[4];
    return entry;
}

namespace {

/// True when name is the companion test-data file of a backup ("<backup name without .dat>.ted").
bool IsBackupCompanionName(const std::string& name) {
    // A file "x.ted" counts as a companion only when "x.dat" parses as a backup name.
    const std::string companion = ".ted";
    if (name.size() <= companion.size() ||
        name.compare(name.size() - companion.size(), companion.size(), companion) != 0) {
        return false;
    }
    return ParseBackupFileName(name.substr(0, name.size() - companion.size()) + kExtension)
        .has_value();
}

/// The backups in folder, in no order; the names of everything else that is neither a backup's
/// companion file nor a save's lock or temporary file go to unknown when it is given.
std::vector<BackupEntry> ScanFolder(const std::filesystem::path& folder,
                                    std::vector<std::string>* unknown) {
    std::vector<BackupEntry> entries;
    std::error_code ec;
    // A missing or unreadable folder gives an empty list rather than an error.
    if (folder.empty() || !std::filesystem::is_directory(folder, ec)) {
        return entries;
    }
    // Iteration stops at the first error and keeps what was found so far.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code entryError;
        auto entry = ParseBackupFileName(name);
        // A backup name on something other than a regular file, such as a folder, is treated as
        // unknown instead.
        if (entry && it->is_regular_file(entryError)) {
            entry->Path = it->path();
            entries.push_back(std::move(*entry));
        } else if (unknown != nullptr && !IsBackupCompanionName(name) &&
                   !model::IsSaveFileName(name)) {
            unknown->push_back(name);
        }
    }
    return entries;
}

/// Newest first by the time in the name, then the sequence.
bool NewerByName(const BackupEntry& a, const BackupEntry& b) {
    // The BackupTime comparison decides first. Ties fall to the higher sequence and then to the
    // larger file name.
    if (a.Time != b.Time) {
        return a.Time > b.Time;
    }
    if (a.Sequence != b.Sequence) {
        return a.Sequence > b.Sequence;
    }
    return a.Path.filename() > b.Path.filename();
}

/// A backup with the time its file was last written.
struct WrittenBackup {
    BackupEntry Entry;
    std::filesystem::file_time_type Written;
};

}  // namespace

std::vector<BackupEntry> ListBackups(const std::filesystem::path& folder) {
    auto entries = ScanFolder(folder, nullptr);
    std::sort(entries.begin(), entries.end(), NewerByName);
    return entries;
}

std::vector<std::string> PruneBackups(const std::filesystem::path& folder, int keep,
                                      const std::filesystem::path& spare) {
    std::vector<std::string> unknown;
    std::vector<WrittenBackup> backups;
    for (auto& entry : ScanFolder(folder, &unknown)) {
        std::error_code ec;
        // A backup whose write time cannot be read is left out: it is neither counted toward keep
        // nor deleted.
        const auto written = std::filesystem::last_write_time(entry.Path, ec);
        if (!ec) {
            backups.push_back(WrittenBackup{std::move(entry), written});
        }
    }
    std::sort(unknown.begin(), unknown.end());
    // Sorts newest write time first; equal times fall back to the name order.
    std::sort(backups.begin(), backups.end(), [](const WrittenBackup& a, const WrittenBackup& b) {
        return a.Written != b.Written ? a.Written > b.Written : NewerByName(a.Entry, b.Entry);
    });
    // The spare one first, so that it is always among those kept.
    std::stable_partition(backups.begin(), backups.end(), [&spare](const WrittenBackup& backup) {
        return !spare.empty() && backup.Entry.Path == spare;
    });
    // Entries from index keep onward are deleted along with their companion files, so keep 3 with
    // five backups removes the two oldest. A negative keep acts as 0.
    for (std::size_t i = static_cast<std::size_t>(std::max(keep, 0)); i < backups.size(); ++i) {
        const auto& path = backups[i].Entry.Path;
        // With keep 0 the spare sits at index 0, inside the deletion range, so this check is what
        // keeps it.
        if (!spare.empty() && path == spare) {
            continue;
        }
        std::error_code ec;
        // Removal failures are ignored, and ec is reused for both calls.
        std::filesystem::remove(path, ec);
        std::filesystem::remove(model::CompanionFileName(path), ec);
    }
    return unknown;
}

void ReportUnknownBackupNames(const BackupResult& result, model::Reporter& reporter) {
    if (result.UnknownNames.empty()) {
        return;
    }
    // With seven unknown names, the first five are shown followed by ", … (7)", the total count.
    constexpr std::size_t kNamesShown = 5;
    std::string names;
    for (std::size_t i = 0; i < result.UnknownNames.size() && i < kNamesShown; ++i) {
        names += (i == 0 ? "" : ", ") + result.UnknownNames[i];
    }
    if (result.UnknownNames.size() > kNamesShown) {
        names += ", … (" + std::to_string(result.UnknownNames.size()) + ")";
    }
    // The folder named in the message is taken from the new backup's path.
    reporter.Show(model::Message::Filled(msg::BackupNamesUnknown,
                                         {result.Path.parent_path().string(), names},
                                         model::Icon::Warning));
}

BackupResult KeepBackup(const std::filesystem::path& folder, BackupKind kind,
                        const model::Document& doc, const BackupTime& time, int keep) {
    BackupResult result;
    if (folder.empty()) {
        result.Error = BackupError::NoFolder;
        return result;
    }
    std::error_code ec;
    // A create_directories failure is not checked here; the is_directory test below decides.
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder, ec)) {
        result.Error = BackupError::FolderFailed;
        result.Path = folder;
        return result;
    }
    // A free name: the same second may already hold a backup of the same kind, model and band,
    // and jobs on other radios may be taking one at this moment. The name is taken by creating
    // the file exclusively, so no two backups ever get the same one; the record then replaces the
    // empty file.
    bool taken = false;
    for (int sequence = 1; sequence <= kMaxSequence && !taken; ++sequence) {
        result.Path =
            folder / BackupFileName(time, kind, doc.CurModel, doc.Band.FreBandText, sequence);
        // The 'x' mode fails when the file exists, setting EEXIST, and the loop moves on to the
        // next sequence. Any other failure ends the search, as does trying all 999 names, and both
        // end as WriteFailed.
        std::FILE* file = std::fopen(result.Path.c_str(), "wbx");
        if (file != nullptr) {
            std::fclose(file);
            taken = true;
        } else if (errno != EEXIST) {
            break;
        }
    }
    if (!taken) {
        result.Error = BackupError::WriteFailed;
        return result;
    }
    // The record exactly as SaveDocument writes it, from a copy, so doc stays as it is.
    model::Document copy = doc;
    model::SyncSavedImage(copy);
    bool written = model::WriteRecordFile(result.Path, model::ToFileImage(copy.Saved)) ==
                   model::FileError::None;
    if (written && copy.TestMode) {
        // Factory test mode: the test data go with it in its companion file, as a save keeps them,
        // so that the backup opens in this mode.
        model::TestDataFile* io = model::GetTestDataFile();
        // When no test-data file handler is available, the backup still counts as written.
        written =
            io == nullptr || io->Write(model::CompanionFileName(result.Path), copy.SavedTestData);
    }
    if (!written) {
        // A failed write removes the reserved file, so no empty or partial backup stays behind.
        std::filesystem::remove(result.Path, ec);
        result.Error = BackupError::WriteFailed;
        return result;
    }
    // The new path is passed as the spare, so pruning never deletes the backup just made.
    result.UnknownNames = PruneBackups(folder, keep, result.Path);
    return result;
}

}  // namespace veloran::shell
