#pragma once
/// Why a serial device could not be opened, told so that the user can fix it: the facts that the
/// open itself reports (missing, no access, in use) completed by what the system shows about the
/// device under /proc and /sys: which process holds it, which group owns it, whether the cable
/// rule of the package is installed, and whether a braille display service is taking USB serial
/// adapters of the CH340 kind away.
///
/// Only files are read (no device is opened), so every case can be tried on a fake tree: the
/// folders read are given by SystemRoots.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "model/report.h"

namespace veloran::link {

/// What opening the device ran into, as the open reported it.
enum class PortOpenFailure {
    Missing,   ///< no such device
    NoAccess,  ///< the device is there but this user may not read and write it
    InUse,     ///< the device refused a second user (lock file, exclusive mode, EBUSY)
    Other,     ///< anything else (the system's words tell)
};

/// The reason the message gives, with its fix.
enum class PortOpenReason {
    Unplugged,       ///< the device is gone: plug the cable in, choose its port again
    NoPermission,    ///< the cable rule, or membership of the device's group
    Busy,            ///< another process holds it: the holders where /proc tells
    BrailleService,  ///< brltty claims CH340 adapters: remove it or disable its rule
    Other,           ///< the system's words
};

/// The folders the facts are read from; tests point them at a fake tree.
struct SystemRoots {
    std::filesystem::path Proc = "/proc";
    std::filesystem::path Sys = "/sys";
    /// Folders of udev rules, in the order udev lets them override each other.
    std::vector<std::filesystem::path> UdevRuleFolders = {
        "/etc/udev/rules.d", "/run/udev/rules.d", "/usr/lib/udev/rules.d", "/lib/udev/rules.d"};
    /// Folders where serial lock files ("LCK..ttyUSB0", first line the holder's process id) live.
    std::vector<std::filesystem::path> LockFolders = {"/var/lock", "/run/lock", "/tmp"};
};

/// The file name of the package's rule for the USB serial adapters of programming cables.
inline constexpr std::string_view kCableRuleName = "70-veloran-cables.rules";
/// Where the package installs it.
inline constexpr std::string_view kCableRuleFolder = "/usr/lib/udev/rules.d";
/// The USB id of the CH340 adapter chip ("vendor:product", lowercase hexadecimal).
inline constexpr std::string_view kCh340UsbId = "1a86:7523";
/// The command name of the braille display service.
inline constexpr std::string_view kBrailleServiceName = "brltty";

/// A process that has the device open.
struct PortHolder {
    long Pid = 0;
    std::string Command;  ///< its command name (/proc/<pid>/comm), empty when unreadable

    bool operator==(const PortHolder&) const = default;
};

struct PortDiagnosis {
    PortOpenReason Reason = PortOpenReason::Other;
    /// Busy, BrailleService: the processes that hold the device, in order of process id.
    std::vector<PortHolder> Holders;
    /// NoPermission: the group that owns the device ("dialout" when it cannot be told).
    std::string Group = "dialout";
    /// NoPermission: the installed cable rule; empty when it is not installed.
    std::filesystem::path CableRule;
    /// The USB id of the device's adapter ("1a86:7523"); empty when not known.
    std::string UsbId;
    /// BrailleService: the braille service's udev rule, empty when none was found.
    std::filesystem::path BrailleRule;
    /// BrailleService: a braille service process runs.
    bool BrailleRunning = false;
};

/// The reason a device could not be opened. devicePath: the path that was opened (links are
/// followed where they lead to a device). Unreadable files count as absent facts.
PortDiagnosis DiagnosePortOpen(const std::string& devicePath, PortOpenFailure failure,
                               const SystemRoots& roots = {});

/// The USB id ("vendor:product") of the adapter a serial device belongs to, read from
/// <sys>/class/tty/<name>/device and the folders above it; empty when the device is not on USB.
std::string UsbIdOfDevice(const std::string& devicePath, const SystemRoots& roots = {});

/// The processes that have the device open: links in <proc>/<pid>/fd that lead to it, and the
/// process ids in its lock files; processes whose folders cannot be read are not seen.
std::vector<PortHolder> PortHolders(const std::string& devicePath, const SystemRoots& roots = {});

/// The pieces that tell the reason and its fix, each on its own line, beginning with a line
/// break: the messages 27600 to 27612 that fit, with the device, the rule's file, the holders and
/// the commands of the fixes in their placeholders. detail: the system's words for the failure
/// (shown for PortOpenReason::Other).
std::vector<model::TextPiece> PortOpenReasonPieces(const PortDiagnosis& diagnosis,
                                                   const std::string& devicePath,
                                                   const std::string& detail);

}  // namespace veloran::link
