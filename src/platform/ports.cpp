/*
 * Builds the list of serial devices that COM numbers index, and turns the user's port text into a
 * device path. ListSerialDevices takes Qt's ports, sorts them with ComKey through
 * SortIntoComOrder, and then appends the simulated radios from RegisteredSimDevices, so COM
 * numbers count Qt's devices first. ResolvePort, PortNamesOf and FindDevice all work on such a
 * list. Simulated radios are shared between processes only through files in SimRegistryFolder:
 * SimDeviceRegistration writes one file per radio, holding the pty path and the process start
 * time. RegisteredSimDevices reads them back and compares the start time with /proc to drop files
 * whose process has gone.
 */
#include "platform/ports.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QSerialPortInfo>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>
#include <tuple>
#include <utility>

#include "codec/message_ids.h"
#include "link/port_name.h"
#include "model/file_io.h"

namespace veloran::platform {

namespace {

/// Group of a device name: USB adapters first.
int GroupOf(std::string_view name) {
    if (name.starts_with("ttyUSB")) {
        return 0;
    }
    if (name.starts_with("ttyACM")) {
        return 1;
    }
    return 2;
}

/// Natural order key: the name without its trailing digits, then the number they form.
std::tuple<int, std::string, long, std::string> ComKey(const SerialDevice& device) {
    // Example: /dev/ttyUSB10 gives {0, "ttyUSB", 10, "/dev/ttyUSB10"} and /dev/ttyUSB2 gives {0,
    // "ttyUSB", 2, "/dev/ttyUSB2"}, so ttyUSB2 sorts first although "ttyUSB10" < "ttyUSB2" as
    // text. The full path as the last member settles any remaining tie.
    std::string_view path = device.Path;
    std::string_view name =
        path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
    std::size_t digitsAt = name.size();
    while (digitsAt > 0 && name[digitsAt - 1] >= '0' && name[digitsAt - 1] <= '9') {
        --digitsAt;
    }
    // A name without trailing digits keeps -1 and so sorts before any numbered name with the same
    // stem. A run of 9 or more digits also keeps -1, which keeps std::stol within the range of
    // long.
    long number = -1;
    std::string_view digits = name.substr(digitsAt);
    if (!digits.empty() && digits.size() < 9) {
        number = std::stol(std::string(digits));
    }
    return {GroupOf(name), std::string(name.substr(0, digitsAt)), number, device.Path};
}

/// Creates a folder readable and writable by the user only, unless it exists.
bool MakePrivateFolder(const std::filesystem::path& folder) {
    // mkdir makes one level only, so callers must make the parent first. A folder that already
    // exists counts as made; its owner and mode are left for IsPrivateFolder to check.
    if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) {
        return true;
    }
    return false;
}

/// The folder belongs to this user, is a real folder (not a link) and nobody else may write it.
bool IsPrivateFolder(const std::filesystem::path& folder) {
    struct stat info {};
    // lstat rather than stat, so a symbolic link to a folder is judged as a link and fails
    // S_ISDIR.
    if (::lstat(folder.c_str(), &info) != 0) {
        return false;
    }
    // Mask 022 holds the group and other write bits: a folder with mode 0755 passes and one with
    // 0775 does not.
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 022) == 0;
}

// At most 9 digits, so std::stol on the text cannot overflow long.
bool AllDigits(const std::string& text) {
    return !text.empty() && text.size() <= 9 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

/// The process id and the radio number within it from a registration file name: "PID" (radio 1)
/// or "PID.K" (radio K of a process that runs several).
std::optional<std::pair<long, long>> PidOfName(const std::string& name) {
    // Example: "1234.2" gives {1234, 2} and "1234" gives {1234, 1}. "1234." fails because its
    // empty part fails AllDigits, and "1.2.3" fails because only the first dot splits, leaving
    // "2.3".
    const std::size_t dot = name.find('.');
    const std::string pid = name.substr(0, dot);
    const std::string radio = dot == std::string::npos ? "1" : name.substr(dot + 1);
    if (!AllDigits(pid) || !AllDigits(radio)) {
        return std::nullopt;
    }
    return std::pair{std::stol(pid), std::stol(radio)};
}

struct SimEntry {
    std::string Path;
    unsigned long long StartTime = 0;
};

/// Reads a registration file: the device path line and the start time line.
std::optional<SimEntry> ReadSimEntry(const std::filesystem::path& file) {
    // Only a regular file of this user of at most 512 bytes is read; a link or another user's file
    // is refused before it is opened.
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::getuid() ||
        info.st_size > 512) {
        return std::nullopt;
    }
    std::ifstream in(file);
    SimEntry entry;
    std::string startLine;
    if (!std::getline(in, entry.Path) || !std::getline(in, startLine)) {
        return std::nullopt;
    }
    // The start time must fill the whole second line, so text such as "123x" makes the entry
    // unreadable.
    auto [end, error] =
        std::from_chars(startLine.data(), startLine.data() + startLine.size(), entry.StartTime);
    if (error != std::errc() || end != startLine.data() + startLine.size()) {
        return std::nullopt;
    }
    return entry;
}

}  // namespace

bool IsPtsPath(std::string_view path) {
    constexpr std::string_view kPrefix = "/dev/pts/";
    // The length limit leaves at most 11 digits after the prefix, and "/dev/pts/" alone fails the
    // size check.
    if (!path.starts_with(kPrefix) || path.size() == kPrefix.size() || path.size() > 20) {
        return false;
    }
    std::string_view number = path.substr(kPrefix.size());
    return std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<unsigned long long> ProcessStartTime(long pid) {
    // Nonpositive ids are refused before /proc is read. For a process that does not exist the
    // stream does not open, getline fails, and nothing is returned.
    if (pid <= 0) {
        return std::nullopt;
    }
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat)) {
        return std::nullopt;
    }
    // The command name (field 2) is in parentheses and may hold anything: count from the last ')'.
    std::size_t close = stat.rfind(')');
    if (close == std::string::npos) {
        return std::nullopt;
    }
    // The text after ')' starts with field 3, so the loop reads fields 3 to 22 and leaves field
    // 22, the start time, in field.
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    for (int index = 3; index <= 22; ++index) {
        if (!(fields >> field)) {
            return std::nullopt;
        }
    }
    unsigned long long start = 0;
    auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), start);
    if (error != std::errc() || end != field.data() + field.size()) {
        return std::nullopt;
    }
    return start;
}

std::filesystem::path SimRegistryFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::filesystem::path base;
    // Only an absolute XDG_RUNTIME_DIR is used. A relative or empty value falls back to a per-user
    // folder under /tmp, such as /tmp/veloran-1000/sims for uid 1000.
    if (runtime != nullptr && runtime[0] == '/') {
        base = std::filesystem::path(runtime) / "veloran";
    } else {
        base = std::filesystem::path("/tmp") / ("veloran-" + std::to_string(::getuid()));
    }
    return base / "sims";
}

std::vector<SerialDevice> RegisteredSimDevices() {
    const std::filesystem::path folder = SimRegistryFolder();
    // Both levels must be private folders of this user; otherwise the list is empty and no
    // registration file is read.
    if (!IsPrivateFolder(folder.parent_path()) || !IsPrivateFolder(folder)) {
        return {};
    }
    // The key is (pid, radio), so iterating the map yields the devices ordered by process id and
    // then by radio number.
    std::map<std::pair<long, long>, std::string> byPid;
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
        std::optional<std::pair<long, long>> pid = PidOfName(item.path().filename().string());
        if (!pid) {
            continue;
        }
        std::optional<SimEntry> entry = ReadSimEntry(item.path());
        std::optional<unsigned long long> running = ProcessStartTime(pid->first);
        // An entry is removed when its process is not running, or when the process started at
        // another time than the one written, which means the id was reused. An unreadable entry of
        // a running process is left in place and only skipped.
        if (!running || (entry && entry->StartTime != *running)) {
            // The process has ended (or its id now belongs to another process): a stale entry.
            std::filesystem::remove(item.path(), error);
            continue;
        }
        // Entries whose path is not a pty path, or names no existing file, are skipped but kept,
        // because their process still runs.
        if (!entry || !IsPtsPath(entry->Path) || ::access(entry->Path.c_str(), F_OK) != 0) {
            continue;
        }
        byPid.emplace(*pid, entry->Path);
    }
    std::vector<SerialDevice> devices;
    for (const auto& [pid, path] : byPid) {
        // The manufacturer is empty, and the ids and serial number keep their defaults of 0 and
        // empty.
        devices.push_back(SerialDevice{path, std::string(kSimDeviceDescription), {}});
    }
    return devices;
}

SimDeviceRegistration::SimDeviceRegistration(const std::string& devicePath, int radio) {
    // Each failure sets m_error and returns with m_file empty, so Registered() is false and the
    // destructor removes nothing.
    if (!IsPtsPath(devicePath)) {
        m_error = model::Message::Filled(msg::SimNotPtyPath, {devicePath});
        return;
    }
    const std::filesystem::path folder = SimRegistryFolder();
    // The parent is made before the child because mkdir makes one level. The privacy checks follow
    // because MakePrivateFolder accepts an existing folder whatever its owner or mode.
    if (!MakePrivateFolder(folder.parent_path()) || !MakePrivateFolder(folder) ||
        !IsPrivateFolder(folder.parent_path()) || !IsPrivateFolder(folder)) {
        m_error = model::Message::Filled(msg::SimFolderUnusable, {folder.string()});
        return;
    }
    const long pid = static_cast<long>(::getpid());
    // The process's own start time is written so RegisteredSimDevices can tell this process from a
    // later one that gets the same id.
    std::optional<unsigned long long> start = ProcessStartTime(pid);
    if (!start) {
        m_error = model::Message::Numbered(msg::SimNoStartTime);
        return;
    }
    const std::filesystem::path file =
        folder / (std::to_string(pid) + (radio > 1 ? "." + std::to_string(radio) : ""));
    // Two lines, the path and then the start time, each ending in a newline: the layout
    // ReadSimEntry expects.
    std::string content = devicePath;
    content += '\n';
    content += std::to_string(*start);
    content += '\n';
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(content.data());
    if (model::ReplaceFileContent(file, std::span(bytes, content.size()), model::OldTail::Drop) !=
        model::FileError::None) {
        m_error = model::Message::Filled(msg::SimCannotWrite, {file.string()});
        return;
    }
    m_file = file;
}

SimDeviceRegistration::~SimDeviceRegistration() {
    // Errors from the removal are ignored.
    if (!m_file.empty()) {
        std::error_code ignored;
        std::filesystem::remove(m_file, ignored);
    }
}

void SortIntoComOrder(std::vector<SerialDevice>& devices) {
    // stable_sort keeps Qt's order for equal keys, but since the path is part of ComKey, keys are
    // equal only for equal paths.
    std::stable_sort(
        devices.begin(), devices.end(),
        [](const SerialDevice& a, const SerialDevice& b) { return ComKey(a) < ComKey(b); });
}

std::vector<SerialDevice> ListSerialDevices() {
    std::vector<SerialDevice> devices;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        devices.push_back(SerialDevice{info.systemLocation().toStdString(),
                                       info.description().toStdString(),
                                       info.manufacturer().toStdString(),
                                       info.hasVendorIdentifier() ? info.vendorIdentifier() : 0u,
                                       info.hasProductIdentifier() ? info.productIdentifier() : 0u,
                                       info.serialNumber().toStdString()});
    }
    // Only Qt's devices are sorted. Simulated radios are appended after them in registry order, so
    // they take the highest COM numbers.
    SortIntoComOrder(devices);
    for (SerialDevice& sim : RegisteredSimDevices()) {
        // A pty that Qt already listed is not added a second time.
        const bool listed = std::any_of(devices.begin(), devices.end(),
                                        [&](const SerialDevice& d) { return d.Path == sim.Path; });
        if (!listed) {
            devices.push_back(std::move(sim));
        }
    }
    return devices;
}

std::vector<std::string> PortNamesOf(const std::vector<SerialDevice>& devices) {
    std::vector<std::string> names;
    // The names depend only on the count: with 3 devices and a larger kMaxPortNo, the result is
    // link::PortName(1) to link::PortName(3).
    std::size_t count = std::min<std::size_t>(devices.size(), link::kMaxPortNo);
    for (std::size_t i = 1; i <= count; ++i) {
        names.push_back(link::PortName(static_cast<int>(i)));
    }
    return names;
}

std::vector<std::string> EnumeratePorts() {
    return PortNamesOf(ListSerialDevices());
}

std::optional<std::string> ResolvePort(std::string_view port,
                                       const std::vector<SerialDevice>& devices) {
    if (port.empty()) {
        return std::nullopt;
    }
    // A port number indexes the list from 1: with two devices, number 2 gives devices[1].Path and
    // number 3 gives nothing.
    if (auto number = link::PortNumberOfName(port)) {
        if (static_cast<std::size_t>(*number) > devices.size()) {
            return std::nullopt;
        }
        return devices[static_cast<std::size_t>(*number) - 1].Path;
    }
    // Other text is taken as a path when it contains a slash and as a name under /dev otherwise;
    // neither is checked for existence.
    if (port.find('/') != std::string_view::npos) {
        return std::string(port);
    }
    return "/dev/" + std::string(port);
}

std::optional<std::string> ResolvePort(std::string_view port) {
    // The devices are listed only when the text is a port number name, because only that case
    // indexes them.
    if (link::PortNumberOfName(port)) {
        return ResolvePort(port, ListSerialDevices());
    }
    return ResolvePort(port, {});
}

std::string StableDeviceName(const std::string& path, const std::filesystem::path& stableFolder) {
    std::error_code error;
    // canonical follows every link and fails for a path that does not exist; in that case path is
    // returned unchanged.
    const std::filesystem::path device = std::filesystem::canonical(path, error);
    if (path.empty() || error) {
        return path;
    }
    // Several links may lead to one device (by-id and by-path live side by side elsewhere); the
    // folder holds one per device. The first in name order is taken so that the choice is stable.
    std::vector<std::filesystem::path> links;
    // A missing or unreadable folder sets error and yields no entries, so path is returned.
    for (const auto& entry : std::filesystem::directory_iterator(stableFolder, error)) {
        std::error_code linkError;
        // Entries whose target cannot be resolved are skipped.
        if (std::filesystem::canonical(entry.path(), linkError) == device && !linkError) {
            links.push_back(entry.path());
        }
    }
    if (links.empty()) {
        return path;
    }
    // min_element compares paths, so it picks the first link in name order.
    return std::min_element(links.begin(), links.end())->string();
}

std::optional<std::string> PresentDevicePath(const std::string& name) {
    if (name.empty()) {
        return std::nullopt;
    }
    std::error_code error;
    // canonical fails when the name, or a link on its way, leads to no existing file, and then
    // nothing is returned.
    const std::filesystem::path device = std::filesystem::canonical(name, error);
    if (error) {
        return std::nullopt;
    }
    return device.string();
}

std::optional<std::size_t> FindDevice(const std::vector<SerialDevice>& devices,
                                      const std::string& name) {
    const std::optional<std::string> present = PresentDevicePath(name);
    if (!present) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < devices.size(); ++i) {
        // Both sides are resolved, so a by-id link matches the list entry of the device it leads
        // to. An entry whose path no longer resolves gives nothing, which never equals the engaged
        // present.
        if (PresentDevicePath(devices[i].Path) == present) {
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace veloran::platform
