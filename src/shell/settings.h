#pragma once
/// The program's settings files: "mysetup.ini" (INI text shared by the versions installed under
/// one root folder) and the binary records "Setting.ini", "BatchFun.ini" and "Habit.ini" of the
/// program folder.
///
/// Despite their extension the three records are fixed-length binary records, read and written
/// whole at offset 0 (bytes a longer file holds past the record are kept). A file shorter than its
/// record counts as a failed read.
///
/// Where they are written: a root folder holding the marker file "installed" (laid there by
/// `cmake --install` and by the package) is an installed copy, shared by every user and never
/// written by the programs, whoever runs them (root included). Every file they write lives in the
/// user's configuration folder instead ($XDG_CONFIG_HOME/veloran, else ~/.config/veloran), with the
/// same names and formats. A root folder without the marker (the build tree, a copy unpacked by
/// hand) keeps its files where they are, except in a folder that cannot be written, whose files
/// go to the user's folder in the same way. Reading prefers the user's copy and falls back to the
/// one in the installation, so the installation's files are the defaults of a user's first run;
/// the first write of a file to the user's folder starts the user's copy from the installation's.
///
/// The program folder ships the three records with their defaults (Setting.ini 00 x 4, BatchFun.ini
/// 01 x 21, Habit.ini 00 x 10; resources/records). Start-up resets the sticky feature bits when
/// BatchFun.ini cannot be read, so an installation without it would forget at every start that a
/// radio with the DTMF feature was seen; exit also writes BatchFun.ini when it is missing.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "channels/batch.h"

namespace veloran::shell {

inline constexpr std::string_view kMySetupSection = "language";
inline constexpr std::string_view kKeyIsFirstRun = "IsFirstRun";
inline constexpr std::string_view kKeyComPort = "comPort";
/// The device chosen as comPort, by a name that stays with the device (see
/// platform::StableDeviceName): COM numbers are positions in a list that changes when devices
/// come and go. comPort is still written beside it for the files' sake.
inline constexpr std::string_view kKeyComDevice = "comDevice";
inline constexpr std::string_view kKeyHandshaking = "Handshaking";
inline constexpr std::string_view kKeyStopBit = "StopBit";
inline constexpr std::string_view kKeyCurrentLanguage = "CurrentLanguage";
inline constexpr std::string_view kKeyAreaNo = "AreaNo";

inline constexpr std::string_view kSettingFileName = "Setting.ini";
inline constexpr std::string_view kBatchFunFileName = channels::kBatchFileName;
inline constexpr std::string_view kHabitFileName = "Habit.ini";
/// The marker file of an installed copy, in its root folder; its content is not examined.
inline constexpr std::string_view kInstalledMarkerFileName = "installed";

/// Bytes 0..3 hold, as 0 or 1, bits 3, 2, 1 and 0 of the radio's feature byte.
using StickyFeatureBits = std::array<std::uint8_t, 4>;
/// One flag per batch edit item; "BatchFun.ini" holds them as one byte each, 1 = item selected
/// (channels::ReadBatchFlags and channels::WriteBatchFlags).
using channels::BatchFlags;
/// Five 16-bit editing preferences (little-endian in the file).
using Habits = std::array<std::int16_t, 5>;

/// The user's configuration folder: $XDG_CONFIG_HOME/veloran when that variable holds an absolute
/// path, else $HOME/.config/veloran; empty when neither is known.
std::filesystem::path UserConfigFolder();

/// The folders a settings file can live in.
struct SettingsFolders {
    std::filesystem::path Root;        ///< holds language/mysetup.ini
    std::filesystem::path Program;     ///< holds the binary records
    std::filesystem::path UserConfig;  ///< used where the installation is not written
    bool Installed = false;            ///< root holds the installed marker: never written

    /// Folders of an installation, with the user's configuration folder of this environment;
    /// `installed` is set when root holds kInstalledMarkerFileName.
    static SettingsFolders For(const std::filesystem::path& root,
                               const std::filesystem::path& program);

    /// Where a file of folder `home` is read. When home is not written (installed, or a folder
    /// that cannot be written): the user's copy when it exists, else home's copy when that
    /// exists, else the user's path (so that creating the missing file creates the user's).
    /// Otherwise home's copy.
    std::filesystem::path ReadPath(const std::filesystem::path& home, std::string_view name) const;
    /// Where a file of folder `home` is written: home when the copy is not installed and home can
    /// be written, else the user's configuration folder (created when needed). Empty for an
    /// installed copy without a user's folder (no HOME): such a write fails.
    std::filesystem::path WritePath(const std::filesystem::path& home, std::string_view name) const;

    std::filesystem::path MySetupRead() const;
    std::filesystem::path MySetupWrite() const;
};

/// True when a file could be created in folder (the folder exists and allows writing).
bool IsFolderWritable(const std::filesystem::path& folder);

/// The keys of mysetup.ini, each absent when missing or not a number. Each field is spelled as
/// its key is in the file (comPort and comDevice in lower camel case, the others capitalised).
struct MySetup {
    std::optional<int> IsFirstRun;
    std::optional<int> comPort;
    std::optional<int> Handshaking;
    std::optional<int> StopBit;
    std::optional<int> CurrentLanguage;
    std::optional<int> AreaNo;
    std::optional<std::string> comDevice;
};
MySetup ReadMySetup(const SettingsFolders& folders);
/// Writes one key of section "language" in place, keeping every other line. False on failure.
bool WriteMySetupValue(const SettingsFolders& folders, std::string_view key, int value);
/// Writes one key of section "language" as text, keeping every other line. False on failure.
bool WriteMySetupText(const SettingsFolders& folders, std::string_view key,
                      const std::string& value);

/// The installation's area: AreaNo of mysetup.ini, 1 when absent or outside 1..64.
int ReadAreaNo(const SettingsFolders& folders);
/// The interface language of the installation: CurrentLanguage of mysetup.ini when it is 1 or 2,
/// else fallback.
int ReadInstallationLanguage(const SettingsFolders& folders, int fallback);

/// Setting.ini and BatchFun.ini together: if either fails to read (missing, short, unreadable),
/// all four sticky bits are 0 and all 21 batch flags 1.
struct StickyAndBatch {
    StickyFeatureBits Sticky{};
    BatchFlags Batch{};
    bool ReadOk = false;
};
StickyAndBatch ReadStickyAndBatch(const SettingsFolders& folders);
bool WriteStickyFeatureBits(const SettingsFolders& folders, const StickyFeatureBits& bits);
/// Where "BatchFun.ini" is written (channels::WriteBatchFlags); empty when nowhere. The user's
/// copy is seeded as for every write.
std::filesystem::path BatchFlagsWritePath(const SettingsFolders& folders);
/// Writes flags as "BatchFun.ini" when no readable copy exists (missing, or shorter than its
/// record), so that the next start-up keeps the sticky bits. True when a readable copy exists or
/// was written.
bool WriteMissingBatchFlags(const SettingsFolders& folders, const BatchFlags& flags);

/// Habit.ini: all five preferences 0 when the file cannot be read or is short.
Habits ReadHabits(const SettingsFolders& folders);
bool WriteHabits(const SettingsFolders& folders, const Habits& habits);

}  // namespace veloran::shell
