#include "platform/ports.h"

#include <QSerialPortInfo>
#include <algorithm>
#include <tuple>

#include "link/port_name.h"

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
    std::string_view path = device.path;
    std::string_view name =
        path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
    std::size_t digitsAt = name.size();
    while (digitsAt > 0 && name[digitsAt - 1] >= '0' && name[digitsAt - 1] <= '9') {
        --digitsAt;
    }
    long number = -1;
    std::string_view digits = name.substr(digitsAt);
    if (!digits.empty() && digits.size() < 9) {
        number = std::stol(std::string(digits));
    }
    return {GroupOf(name), std::string(name.substr(0, digitsAt)), number, device.path};
}

}  // namespace

void SortIntoComOrder(std::vector<SerialDevice>& devices) {
    std::stable_sort(
        devices.begin(), devices.end(),
        [](const SerialDevice& a, const SerialDevice& b) { return ComKey(a) < ComKey(b); });
}

std::vector<SerialDevice> ListSerialDevices() {
    std::vector<SerialDevice> devices;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        devices.push_back(SerialDevice{info.systemLocation().toStdString(),
                                       info.description().toStdString(),
                                       info.manufacturer().toStdString()});
    }
    SortIntoComOrder(devices);
    return devices;
}

std::vector<std::string> EnumeratePorts() {
    std::vector<std::string> names;
    std::size_t count = std::min<std::size_t>(ListSerialDevices().size(), link::kMaxPortNo);
    for (std::size_t i = 1; i <= count; ++i) {
        names.push_back(link::PortName(static_cast<int>(i)));
    }
    return names;
}

std::optional<std::string> ResolvePort(std::string_view port,
                                       const std::vector<SerialDevice>& devices) {
    if (port.empty()) {
        return std::nullopt;
    }
    if (auto number = link::PortNumberOfName(port)) {
        if (static_cast<std::size_t>(*number) > devices.size()) {
            return std::nullopt;
        }
        return devices[static_cast<std::size_t>(*number) - 1].path;
    }
    if (port.find('/') != std::string_view::npos) {
        return std::string(port);
    }
    return "/dev/" + std::string(port);
}

std::optional<std::string> ResolvePort(std::string_view port) {
    if (link::PortNumberOfName(port)) {
        return ResolvePort(port, ListSerialDevices());
    }
    return ResolvePort(port, {});
}

}  // namespace veloran::platform
