#pragma once
/// Serial devices and the program's port names.
///
/// The program names ports "COM" followed by a number (the number is what the settings store as
/// `PortNo`). On this platform the number is a position in the list of serial devices present:
/// COMn is the n-th entry of ListSerialDevices(). The list is ordered so that the numbers stay put
/// as far as the hardware allows and so that the usual programming cable is COM1 (the default
/// port): USB serial adapters first (ttyUSB*, then ttyACM*), then every other device (ttyS* and
/// the rest), each group in natural order of the device name (ttyUSB2 before ttyUSB10).
///
/// Everywhere a port is asked for, a device path is accepted as well: an absolute path such as
/// /dev/ttyUSB0 or a pseudo-terminal /dev/pts/3 is used as it stands, and a bare device name such
/// as ttyUSB0 means /dev/ttyUSB0.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/report.h"

namespace veloran::platform {

struct SerialDevice {
    std::string Path;         ///< device path, such as /dev/ttyUSB0
    std::string Description;  ///< what the system says about it (may be empty)
    std::string Manufacturer;
    /// The USB vendor and product ids of its adapter; 0 when it is not a USB device.
    unsigned VendorId = 0;
    unsigned ProductId = 0;
    std::string SerialNumber{};  ///< the adapter's serial number (may be empty)
};

/// The serial devices present, in COM order (see above), then the registered simulated radios in
/// order of their process ids. Needs no QCoreApplication.
std::vector<SerialDevice> ListSerialDevices();

/// The description of a registered simulated radio in the device list.
inline constexpr std::string_view kSimDeviceDescription = "simulated radio";

/// The folder of the simulated radios' registrations: $XDG_RUNTIME_DIR/veloran/sims, or
/// /tmp/veloran-<uid>/sims when XDG_RUNTIME_DIR is not set (or not absolute).
std::filesystem::path SimRegistryFolder();

/// The simulated radios registered now (see above), in order of their process ids (and radio
/// numbers within a process); stale entries
/// are removed.
std::vector<SerialDevice> RegisteredSimDevices();

/// Registers a simulated radio's device for as long as the object lives (the file is removed by
/// the destructor). Only a /dev/pts/N path is registered; Registered() says whether it worked.
/// A process that runs several radios registers each with its number (1, 2, ...); they are
/// listed in that order.
class SimDeviceRegistration {
  public:
    explicit SimDeviceRegistration(const std::string& devicePath, int radio = 1);
    ~SimDeviceRegistration();
    SimDeviceRegistration(const SimDeviceRegistration&) = delete;
    SimDeviceRegistration& operator=(const SimDeviceRegistration&) = delete;

    bool Registered() const { return !m_file.empty(); }
    /// The registration file (empty when not registered).
    const std::filesystem::path& File() const { return m_file; }
    /// Why the registration failed, as a message of the language files (no pieces when it
    /// worked).
    const model::Message& Error() const { return m_error; }

  private:
    std::filesystem::path m_file;
    model::Message m_error;
};

/// The start time of a running process (field 22 of /proc/<pid>/stat, clock ticks since boot);
/// nothing when no such process runs. Exposed for tests.
std::optional<unsigned long long> ProcessStartTime(long pid);

/// Whether a path names a pseudo-terminal device: "/dev/pts/" followed by digits only.
bool IsPtsPath(std::string_view path);

/// Sorts devices into COM order (see above). Exposed for tests.
void SortIntoComOrder(std::vector<SerialDevice>& devices);

/// "COM1".."COMk" for the k devices of a list (at most kMaxPortNo).
std::vector<std::string> PortNamesOf(const std::vector<SerialDevice>& devices);

/// "COM1".."COMk" for the k devices present.
std::vector<std::string> EnumeratePorts();

/// The device path that a port given by the user means: COMn (any case) → the n-th of devices;
/// a path with a '/' → itself; a bare name → /dev/name. Empty when COMn names no listed device
/// or the text is empty.
std::optional<std::string> ResolvePort(std::string_view port,
                                       const std::vector<SerialDevice>& devices);
/// ResolvePort against the devices present now.
std::optional<std::string> ResolvePort(std::string_view port);

/// The system's stable names of serial devices: one link per USB adapter, named after its vendor,
/// product and serial number, that leads to the adapter wherever and whenever it is plugged in
/// (while /dev/ttyUSB0, /dev/ttyUSB1 and the COM numbers follow the order of plugging in).
inline constexpr std::string_view kStableDeviceFolder = "/dev/serial/by-id";

/// The name to remember for the device at path: the link of stableFolder that leads to the same
/// device file when there is one, else path itself. An empty path gives an empty name.
std::string StableDeviceName(const std::string& path,
                             const std::filesystem::path& stableFolder = kStableDeviceFolder);

/// The device file that a remembered name leads to now (links followed); nothing when it leads
/// to no existing file (the adapter is unplugged) or the name is empty.
std::optional<std::string> PresentDevicePath(const std::string& name);

/// The index of the entry of devices that a remembered name leads to now; nothing when the
/// device is not present or not listed.
std::optional<std::size_t> FindDevice(const std::vector<SerialDevice>& devices,
                                      const std::string& name);

}  // namespace veloran::platform
