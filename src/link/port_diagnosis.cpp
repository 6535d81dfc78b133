/*
 * Works out why a serial device failed to open by reading files only: process folders, device
 * attributes, udev rule folders and lock files, all under the roots given. DiagnosePortOpen maps
 * the open's failure to a reason and adds facts for that reason: the owning group and the cable
 * rule, the holding processes, and the adapter's USB id. For a missing or busy device, it then
 * checks for the braille service and may override the reason. PortOpenReasonPieces turns the
 * finished diagnosis into message pieces. Any unreadable file or folder is treated as an absent
 * fact, never as an error.
 */
#include "link/port_diagnosis.h"

#include <grp.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <optional>
#include <system_error>

#include "codec/message_ids.h"

namespace veloran::link {

namespace fs = std::filesystem;

namespace {

/// The first line of a small file, without trailing white space; empty when unreadable.
std::string FirstLine(const fs::path& file) {
    // A file that cannot be opened leaves the stream failed, so getline reads nothing and the
    // result is empty.
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    // Trims the newline and any carriage return or padding, so "1a86\n" compares equal to "1a86".
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) {
        line.pop_back();
    }
    return line;
}

// Parses a positive decimal number with optional leading spaces, so a process id written
// right-aligned in a lock file still reads. "  1234" gives 1234. "12a", "0", "-5" and "" give
// nothing.
std::optional<long> NumberOf(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing characters, zero and negatives are all rejected, so a zero id never counts as a
    // process.
    if (error != std::errc() || end != text.data() + text.size() || value <= 0) {
        return std::nullopt;
    }
    return value;
}

/// The path a device path leads to (links followed), or the path itself.
std::string DeviceTarget(const std::string& devicePath) {
    std::error_code error;
    // canonical fails when the path, or a link along it, does not exist; the path as given is then
    // used for comparisons and names.
    fs::path target = fs::canonical(devicePath, error);
    return error ? devicePath : target.string();
}

// The command name of a process, or empty when its folder is gone or unreadable.
std::string CommandOf(long pid, const SystemRoots& roots) {
    return FirstLine(roots.Proc / std::to_string(pid) / "comm");
}

/// The process ids under <proc>.
std::vector<long> ProcessIds(const SystemRoots& roots) {
    std::vector<long> pids;
    std::error_code error;
    // Only numeric entries are processes; names such as "self" fail NumberOf and are skipped. An
    // unreadable folder gives an empty list.
    for (const auto& entry : fs::directory_iterator(roots.Proc, error)) {
        if (auto pid = NumberOf(entry.path().filename().string())) {
            pids.push_back(*pid);
        }
    }
    std::sort(pids.begin(), pids.end());
    return pids;
}

// The "vendor:product" id from a sysfs device folder, lowercased so it compares equal to the
// lowercase constant whatever case the files use. It is empty when either file is missing.
std::string UsbIdIn(const fs::path& folder) {
    const std::string vendor = FirstLine(folder / "idVendor");
    const std::string product = FirstLine(folder / "idProduct");
    if (vendor.empty() || product.empty()) {
        return {};
    }
    std::string id = vendor + ":" + product;
    std::transform(id.begin(), id.end(), id.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return id;
}

/// Whether an adapter with the given USB id is plugged in (<sys>/bus/usb/devices).
bool UsbDevicePresent(std::string_view usbId, const SystemRoots& roots) {
    std::error_code error;
    // Used for a missing device: the adapter can still be on the bus while its tty has
    // disappeared.
    for (const auto& entry : fs::directory_iterator(roots.Sys / "bus/usb/devices", error)) {
        if (UsbIdIn(entry.path()) == usbId) {
            return true;
        }
    }
    return false;
}

/// The first rule file of the folders whose name satisfies the test.
template <typename Test>
fs::path FindRule(const SystemRoots& roots, Test test) {
    // Folders are searched in override order, and the first folder with any match wins. Within
    // that folder, the smallest path is chosen, so the result does not depend on directory listing
    // order. If nothing matches, the path is empty.
    for (const fs::path& folder : roots.UdevRuleFolders) {
        std::error_code error;
        std::vector<fs::path> names;
        for (const auto& entry : fs::directory_iterator(folder, error)) {
            if (test(entry.path().filename().string())) {
                names.push_back(entry.path());
            }
        }
        if (!names.empty()) {
            return *std::min_element(names.begin(), names.end());
        }
    }
    return {};
}

std::string GroupOf(const std::string& devicePath) {
    struct stat info {};
    // A failed stat or a root-owned device gives no useful group, so the usual serial group name
    // is assumed.
    if (::stat(devicePath.c_str(), &info) != 0 || info.st_gid == 0) {
        return "dialout";
    }
    // getgrgid_r: the reentrant form, with a buffer large enough for any usual group entry.
    group entry{};
    group* found = nullptr;
    std::vector<char> buffer(16384);
    // Any lookup failure, such as an entry larger than the buffer or an unknown gid, also falls
    // back to the default name.
    if (::getgrgid_r(info.st_gid, &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->gr_name == nullptr) {
        return "dialout";
    }
    return found->gr_name;
}

// Builds a piece that is just the message with the given id.
model::TextPiece Id(int id) {
    return model::TextPiece{id, {}};
}

// Builds a message piece whose placeholders take args in order.
model::TextPiece Filled(int id, std::vector<std::string> args) {
    return model::TextPiece{id, {}, std::move(args)};
}

// Builds a piece with id 0 that carries its text as is, used here for line breaks.
model::TextPiece Literal(std::string text) {
    return model::TextPiece{0, std::move(text)};
}

}  // namespace

std::string UsbIdOfDevice(const std::string& devicePath, const SystemRoots& roots) {
    // The kernel's tty name (for example "ttyUSB0") comes from the resolved target, because a
    // link's own name would not match sysfs.
    const std::string name = fs::path(DeviceTarget(devicePath)).filename().string();
    if (name.empty()) {
        return {};
    }
    std::error_code error;
    fs::path folder = fs::canonical(roots.Sys / "class/tty" / name / "device", error);
    if (error) {
        return {};
    }
    // The tty's device is the adapter's interface; the USB device with its ids is above it.
    for (int level = 0; level < 4 && !folder.empty() && folder != folder.root_path(); ++level) {
        if (std::string id = UsbIdIn(folder); !id.empty()) {
            return id;
        }
        folder = folder.parent_path();
    }
    return {};
}

std::vector<PortHolder> PortHolders(const std::string& devicePath, const SystemRoots& roots) {
    const std::string target = DeviceTarget(devicePath);
    std::vector<long> pids;
    for (long pid : ProcessIds(roots)) {
        std::error_code error;
        // Processes whose fd folder cannot be read (another user's, or one that has ended) give an
        // error here, so the loop does not run for them.
        for (const auto& fd :
             fs::directory_iterator(roots.Proc / std::to_string(pid) / "fd", error)) {
            std::error_code linkError;
            const fs::path link = fs::read_symlink(fd.path(), linkError);
            // Both the given path and its resolved target are compared, because a process may have
            // opened the device through a link or directly.
            if (!linkError && (link == devicePath || link == target)) {
                pids.push_back(pid);
                // One matching descriptor is enough; stopping here keeps each process from being
                // added once per descriptor.
                break;
            }
        }
    }
    const std::string name = fs::path(target).filename().string();
    for (const fs::path& folder : roots.LockFolders) {
        // The lock file is named after the kernel name, for example "LCK..ttyUSB0". Its first line
        // holds the holder's process id.
        if (auto pid = NumberOf(FirstLine(folder / ("LCK.." + name)))) {
            // A lock of a process that has ended is stale and names nobody.
            std::error_code error;
            if (fs::exists(roots.Proc / std::to_string(*pid), error)) {
                pids.push_back(*pid);
            }
        }
    }
    std::sort(pids.begin(), pids.end());
    // A process found both through its descriptors and through a lock file would otherwise be
    // listed twice.
    pids.erase(std::unique(pids.begin(), pids.end()), pids.end());
    std::vector<PortHolder> holders;
    for (long pid : pids) {
        holders.push_back(PortHolder{pid, CommandOf(pid, roots)});
    }
    return holders;
}

PortDiagnosis DiagnosePortOpen(const std::string& devicePath, PortOpenFailure failure,
                               const SystemRoots& roots) {
    PortDiagnosis diagnosis;
    // Read for every failure kind, so even an early return carries the adapter's id when it is
    // known.
    diagnosis.UsbId = UsbIdOfDevice(devicePath, roots);
    switch (failure) {
        case PortOpenFailure::Missing:
            diagnosis.Reason = PortOpenReason::Unplugged;
            break;
        case PortOpenFailure::NoAccess:
            diagnosis.Reason = PortOpenReason::NoPermission;
            diagnosis.Group = GroupOf(devicePath);
            diagnosis.CableRule =
                FindRule(roots, [](const std::string& name) { return name == kCableRuleName; });
            // Permission and other failures return here and never reach the braille check below.
            return diagnosis;
        case PortOpenFailure::InUse:
            diagnosis.Reason = PortOpenReason::Busy;
            diagnosis.Holders = PortHolders(devicePath, roots);
            break;
        case PortOpenFailure::Other:
            diagnosis.Reason = PortOpenReason::Other;
            return diagnosis;
    }

    // A braille service that grabs CH340 adapters makes their port vanish right after plugging
    // in, or holds it open itself.
    const bool heldByBraille =
        std::any_of(diagnosis.Holders.begin(), diagnosis.Holders.end(),
                    [](const PortHolder& holder) { return holder.Command == kBrailleServiceName; });
    for (long pid : ProcessIds(roots)) {
        if (CommandOf(pid, roots) == kBrailleServiceName) {
            diagnosis.BrailleRunning = true;
            break;
        }
    }
    diagnosis.BrailleRule = FindRule(roots, [](const std::string& name) {
        return name.find(kBrailleServiceName) != std::string::npos && name.ends_with(".rules");
    });
    // For a missing device, the tty is gone and its id cannot be read, so any CH340 on the bus
    // counts instead.
    const bool ch340 = diagnosis.UsbId == kCh340UsbId || (failure == PortOpenFailure::Missing &&
                                                          UsbDevicePresent(kCh340UsbId, roots));
    const bool braillePresent = diagnosis.BrailleRunning || !diagnosis.BrailleRule.empty();
    // Example: a missing device gives an empty UsbId, but the bus shows a CH340 and a rule file
    // containing the service name exists. The reason then becomes BrailleService instead of
    // Unplugged. heldByBraille can only be true for InUse, since Holders stays empty for Missing.
    if (heldByBraille || (ch340 && braillePresent)) {
        diagnosis.Reason = PortOpenReason::BrailleService;
    }
    return diagnosis;
}

std::vector<model::TextPiece> PortOpenReasonPieces(const PortDiagnosis& diagnosis,
                                                   const std::string& devicePath,
                                                   const std::string& detail) {
    std::vector<model::TextPiece> pieces;
    // Starts with a line break, and a literal break goes between pieces, so each message sits on
    // its own line after the caller's text.
    pieces.push_back(Literal("\n"));
    switch (diagnosis.Reason) {
        case PortOpenReason::Unplugged:
            pieces.push_back(Filled(msg::PortReasonUnplugged, {devicePath}));
            break;
        case PortOpenReason::NoPermission:
            pieces.push_back(Filled(msg::PortReasonNoPermission, {devicePath}));
            pieces.push_back(Literal("\n"));
            if (!diagnosis.CableRule.empty()) {
                // Points to the rule that was found. Otherwise, the message names the path where
                // the package installs it.
                pieces.push_back(Filled(msg::PortFixCableRule, {diagnosis.CableRule.string()}));
            } else {
                pieces.push_back(
                    Filled(msg::PortFixInstallRule,
                           {std::string(kCableRuleFolder) + "/" + std::string(kCableRuleName)}));
            }
            pieces.push_back(Literal("\n"));
            // The commands are quoted as the shell takes them, in either language.
            pieces.push_back(
                Filled(msg::PortFixGroup, {"sudo usermod -aG " + diagnosis.Group + " $USER"}));
            break;
        case PortOpenReason::Busy: {
            pieces.push_back(Filled(msg::PortReasonBusy, {devicePath}));
            pieces.push_back(Literal("\n"));
            if (diagnosis.Holders.empty()) {
                pieces.push_back(Id(msg::PortHolderUnknown));
                // This break leaves the switch, so no "held by" line is written.
                break;
            }
            // "Held by: a (process 1)" and ", b (process 2)" for each further holder.
            for (std::size_t i = 0; i < diagnosis.Holders.size(); ++i) {
                const PortHolder& holder = diagnosis.Holders[i];
                pieces.push_back(Filled(
                    i == 0 ? msg::PortHeldBy : msg::PortHeldByMore,
                    {holder.Command.empty() ? "?" : holder.Command, std::to_string(holder.Pid)}));
            }
            break;
        }
        case PortOpenReason::BrailleService: {
            pieces.push_back(Filled(msg::PortReasonBraille, {devicePath}));
            pieces.push_back(Literal("\n"));
            pieces.push_back(Filled(msg::PortFixRemoveBraille, {"sudo apt remove brltty"}));
            // The rule found is reused by file name only, because a same-named file in the first
            // override folder takes precedence over it wherever it lives. When no rule was found,
            // a default name is used.
            const std::string rule = diagnosis.BrailleRule.empty()
                                         ? std::string("85-brltty.rules")
                                         : diagnosis.BrailleRule.filename().string();
            pieces.push_back(Literal("\n"));
            pieces.push_back(Filled(msg::PortFixBrailleRule,
                                    {"sudo ln -s /dev/null /etc/udev/rules.d/" + rule}));
            break;
        }
        case PortOpenReason::Other:
            // The only case that shows the system's own words.
            pieces.push_back(Filled(msg::PortReasonOther, {devicePath, detail}));
            break;
    }
    return pieces;
}

}  // namespace veloran::link
