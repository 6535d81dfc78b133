#pragma once
/// Data version management: which file tags this program version accepts, and which installed
/// program version handles any other tag ("Version.ini" in the root folder).

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "model/report.h"

namespace veloran::model {

inline constexpr std::string_view kVersionFileName = "Version.ini";

/// One entry "FirmN" of Version.ini: ProgTag handles files tagged FileTag.
struct VersionPair {
    std::string ProgTag;
    std::string FileTag;
    bool operator==(const VersionPair&) const = default;
};

/// The version table; it stays unchanged for the whole run.
struct VersionTable {
    std::vector<VersionPair> VersionPairs;

    /// True when some pair has exactly these tags (case-sensitive).
    bool IsSupportedPair(std::string_view progTag, std::string_view fileTag) const;
    /// The ProgTag of the first pair whose FileTag equals fileTag; "" when none.
    std::string ProgramForFileTag(std::string_view fileTag) const;
};

/// The table used when Version.ini or one of its two count keys is missing or unreadable: the
/// single pair (V200, V200).
VersionTable BuiltInVersionTable();

/// At most this many "Firm" entries are read, whatever FirmVersionCount says.
inline constexpr int kMaxVersionPairs = 1000;

/// Reads the table from INI text: FirmVersionCount entries "Firm0".."Firm<F-1>" of section
/// "Firm", each 8 characters after trimming (ProgTag = first four, FileTag = last four; entries
/// of another length or missing are skipped). Missing or non-numeric SoftVersionCount or
/// FirmVersionCount, or a negative count, gives the built-in table.
VersionTable ParseVersionTable(std::string_view iniText);
/// Reads root/Version.ini; the built-in table when the file cannot be read.
VersionTable LoadVersionTable(const std::filesystem::path& rootFolder);

/// Starting another program and ending this one; the platform implements it.
class ProcessControl {
  public:
    virtual ~ProcessControl() = default;
    /// Starts program directly (no shell) with the given arguments, detached; false on failure.
    virtual bool StartProgram(const std::filesystem::path& program,
                              const std::vector<std::string>& arguments) = 0;
    /// Closes the serial port when it is open.
    virtual void ClosePort() {}
    /// Ends this program at once with the status, without the exit steps. Test doubles return.
    virtual void EndProgram(int status) = 0;
};

/// What loading a file of another version needs: the table and the way to hand the file over.
struct VersionEnv {
    VersionTable Versions = BuiltInVersionTable();
    std::filesystem::path RootFolder;   ///< the other versions live in rootFolder/<tag>
    std::string ExecutableName;         ///< this program's own file name, such as "veloran"
    ProcessControl* Process = nullptr;  ///< null: a hand-over cannot start anything (9002)
};

/// True for exactly "V" followed by three decimal digits (a tag that is safe as a folder name).
bool IsSafeProgramTag(std::string_view tag);

/// Outcome of HandOver.
enum class HandOverResult {
    NoProgram,    ///< no pair for the tag: 9063 was shown
    StartFailed,  ///< the program could not be built or started: the caller shows 9002
    Started,      ///< the program was started and EndProgram(0) called
};

/// Hands a file tag over to the program version that handles it: P := ProgramForFileTag; none
/// shows 9063. The executable is rootFolder/P/executableName, started directly with no
/// arguments after the port is closed; then EndProgram(0). P must be "V" and three digits and the
/// executable name a plain file name, else StartFailed (nothing is started).
HandOverResult HandOver(std::string_view fileTag, const VersionEnv& env, Reporter& reporter);

}  // namespace veloran::model
