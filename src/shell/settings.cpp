/*
 * Decides where each settings file is read and written, and reads and writes "mysetup.ini" and the
 * three fixed-length binary records. SettingsFolders::ReadPath prefers the user's copy whenever
 * home is not to be written. WritePath picks home or the user's folder. SeededWritePath first
 * copies the installation's file into a new user copy, so a write keeps the keys, comments and
 * trailing bytes it does not touch. Readers return defaults when a file fails to read. Habits
 * travel as five little-endian 16-bit values in ten bytes.
 */
#include "shell/settings.h"

#include <unistd.h>

#include <cstdlib>
#include <span>
#include <system_error>

#include "model/data_file.h"
#include "model/ini_file.h"

namespace veloran::shell {

namespace {

constexpr std::string_view kConfigFolderName = "veloran";

std::filesystem::path LanguageFolder(const std::filesystem::path& root) {
    return root / "language";
}

constexpr std::string_view kMySetupFileName = "mysetup.ini";

template <std::size_t N>
bool ReadRecord(const SettingsFolders& folders, std::string_view name,
                std::array<std::uint8_t, N>& out) {
    // True only when the whole record was read without error.
    return model::ReadFixedRecord(folders.ReadPath(folders.Program, name), out) ==
           model::FileError::None;
}

/// Where a file of folder home is written, seeded first: when that is the user's folder and the
/// user has no copy yet, the copy starts as the installation's file, so that what a write leaves
/// alone (other keys and comments, bytes past a record) carries over. Empty when the file cannot
/// be written or seeded.
std::filesystem::path SeededWritePath(const SettingsFolders& folders,
                                      const std::filesystem::path& home, std::string_view name) {
    // An empty target is passed on unchanged; every caller treats empty as a failed write.
    const auto target = folders.WritePath(home, name);
    if (target.empty()) {
        return target;
    }
    const auto source = folders.ReadPath(home, name);
    std::error_code ec;
    // Seeding happens only when the write would go somewhere other than the read and the target
    // does not exist yet. A writable, uninstalled home gives target == source, so nothing is
    // copied.
    if (target != source && !std::filesystem::exists(target, ec)) {
        // When the source cannot be read, nothing is seeded and the target is still returned; the
        // later write then creates the file fresh.
        if (const auto content = model::ReadTextFile(source)) {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(content->data());
            if (model::ReplaceFileContent(target, std::span(bytes, content->size()),
                                          model::OldTail::Drop) != model::FileError::None) {
                return {};
            }
        }
    }
    return target;
}

template <std::size_t N>
bool WriteRecord(const SettingsFolders& folders, std::string_view name,
                 const std::array<std::uint8_t, N>& bytes) {
    const auto path = SeededWritePath(folders, folders.Program, name);
    return !path.empty() &&
           model::ReplaceFileContent(path, bytes, model::OldTail::Keep) == model::FileError::None;
}

}  // namespace

std::filesystem::path UserConfigFolder() {
    // XDG_CONFIG_HOME counts only when it is absolute. For example, "/x" gives "/x/veloran", while
    // an empty or relative value falls through to HOME.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
        return std::filesystem::path(xdg) / kConfigFolderName;
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        return std::filesystem::path(home) / ".config" / kConfigFolderName;
    }
    return {};
}

bool IsFolderWritable(const std::filesystem::path& folder) {
    std::error_code ec;
    // access checks the permission of the running user; a path that is missing or not a directory
    // gives false without an exception.
    return std::filesystem::is_directory(folder, ec) && ::access(folder.c_str(), W_OK) == 0;
}

SettingsFolders SettingsFolders::For(const std::filesystem::path& root,
                                     const std::filesystem::path& program) {
    std::error_code ec;
    // Only the marker's existence is checked; an error while checking counts as not installed.
    const bool installed = std::filesystem::exists(root / kInstalledMarkerFileName, ec);
    return SettingsFolders{root, program, UserConfigFolder(), installed};
}

std::filesystem::path SettingsFolders::ReadPath(const std::filesystem::path& home,
                                                std::string_view name) const {
    // The user's folder is consulted only when home is not to be written and a user folder is
    // known; otherwise the file is always home's.
    if ((Installed || !IsFolderWritable(home)) && !UserConfig.empty()) {
        std::error_code ec;
        const auto user = UserConfig / name;
        // Cases: user copy exists → user path; home copy missing → user path; only home's copy
        // exists → home path, below.
        if (std::filesystem::exists(user, ec) || !std::filesystem::exists(home / name, ec)) {
            // A file found nowhere is the user's: a reader that creates a missing record empty
            // (as opening one does) must not create it in the installation.
            return user;
        }
    }
    return home / name;
}

std::filesystem::path SettingsFolders::WritePath(const std::filesystem::path& home,
                                                 std::string_view name) const {
    // An installed copy with no user folder has nowhere to write.
    if (Installed && UserConfig.empty()) {
        return {};
    }
    // An uninstalled copy also writes to home when no user folder is known, even when home cannot
    // be written; that write then fails there.
    if (!Installed && (IsFolderWritable(home) || UserConfig.empty())) {
        return home / name;
    }
    std::error_code ec;
    // A failure here is ignored; it surfaces when the file write itself fails.
    std::filesystem::create_directories(UserConfig, ec);
    return UserConfig / name;
}

std::filesystem::path SettingsFolders::MySetupRead() const {
    return ReadPath(LanguageFolder(Root), kMySetupFileName);
}

std::filesystem::path SettingsFolders::MySetupWrite() const {
    return WritePath(LanguageFolder(Root), kMySetupFileName);
}

MySetup ReadMySetup(const SettingsFolders& folders) {
    // A missing or unreadable file leaves every field absent.
    const auto content = model::ReadTextFile(folders.MySetupRead());
    if (!content) {
        return {};
    }
    const auto ini = model::IniText::Parse(*content);
    auto get = [&](std::string_view key) { return ini.GetInt(kMySetupSection, key); };
    return MySetup{get(kKeyIsFirstRun),
                   get(kKeyComPort),
                   get(kKeyHandshaking),
                   get(kKeyStopBit),
                   get(kKeyCurrentLanguage),
                   get(kKeyAreaNo),
                   ini.Get(kMySetupSection, kKeyComDevice)};
}

bool WriteMySetupValue(const SettingsFolders& folders, std::string_view key, int value) {
    return WriteMySetupText(folders, key, std::to_string(value));
}

bool WriteMySetupText(const SettingsFolders& folders, std::string_view key,
                      const std::string& value) {
    // Seeding means the user's first copy starts with the installation's other keys and comments.
    const auto target = SeededWritePath(folders, LanguageFolder(folders.Root), kMySetupFileName);
    if (target.empty()) {
        return false;
    }
    std::error_code ec;
    // The target's folder (the language folder or the user's folder) may not exist yet;
    // WriteIniValue needs it.
    std::filesystem::create_directories(target.parent_path(), ec);
    return model::WriteIniValue(target, kMySetupSection, key, value);
}

int ReadAreaNo(const SettingsFolders& folders) {
    const auto area = ReadMySetup(folders).AreaNo;
    // For example, AreaNo 0 or 65 gives 1, and so does a missing key.
    return area && *area >= 1 && *area <= 64 ? *area : 1;
}

int ReadInstallationLanguage(const SettingsFolders& folders, int fallback) {
    const auto language = ReadMySetup(folders).CurrentLanguage;
    return language && (*language == 1 || *language == 2) ? *language : fallback;
}

StickyAndBatch ReadStickyAndBatch(const SettingsFolders& folders) {
    StickyAndBatch result;
    bool batchOk = false;
    result.Batch =
        channels::ReadBatchFlags(folders.ReadPath(folders.Program, kBatchFunFileName), &batchOk);
    // Both records must read; the batch result comes from the ReadBatchFlags call above.
    result.ReadOk = ReadRecord(folders, kSettingFileName, result.Sticky) && batchOk;
    if (!result.ReadOk) {
        // A failure of either resets both, even the one that read correctly.
        result.Sticky.fill(0);
        result.Batch.fill(true);
    }
    return result;
}

bool WriteStickyFeatureBits(const SettingsFolders& folders, const StickyFeatureBits& bits) {
    return WriteRecord(folders, kSettingFileName, bits);
}

std::filesystem::path BatchFlagsWritePath(const SettingsFolders& folders) {
    return SeededWritePath(folders, folders.Program, kBatchFunFileName);
}

bool WriteMissingBatchFlags(const SettingsFolders& folders, const BatchFlags& flags) {
    bool readable = false;
    // The flags read here are discarded; the call only tells whether a readable copy exists, and
    // such a copy is left as it is.
    channels::ReadBatchFlags(folders.ReadPath(folders.Program, kBatchFunFileName), &readable);
    return readable || channels::WriteBatchFlags(BatchFlagsWritePath(folders), flags);
}

Habits ReadHabits(const SettingsFolders& folders) {
    std::array<std::uint8_t, 10> bytes{};
    Habits habits{};
    if (!ReadRecord(folders, kHabitFileName, bytes)) {
        return habits;
    }
    for (std::size_t i = 0; i < habits.size(); ++i) {
        // Little-endian: bytes 0x34, 0x12 give 0x1234 (4660); a high byte of 0x80 or more comes
        // out negative through the int16 cast.
        habits[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    return habits;
}

bool WriteHabits(const SettingsFolders& folders, const Habits& habits) {
    std::array<std::uint8_t, 10> bytes{};
    for (std::size_t i = 0; i < habits.size(); ++i) {
        // Going through uint16 splits a negative value into its two's-complement bytes; -1 is
        // written as 0xFF, 0xFF.
        const auto value = static_cast<std::uint16_t>(habits[i]);
        bytes[2 * i] = static_cast<std::uint8_t>(value & 0xFF);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(value >> 8);
    }
    return WriteRecord(folders, kHabitFileName, bytes);
}

}  // namespace veloran::shell
