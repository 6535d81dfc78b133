#include "platform/ports.h"

#include <gtest/gtest.h>

namespace veloran::platform {
namespace {

std::vector<std::string> Paths(const std::vector<SerialDevice>& devices) {
    std::vector<std::string> paths;
    for (const auto& device : devices) {
        paths.push_back(device.path);
    }
    return paths;
}

TEST(PortsTest, ComOrderPutsUsbAdaptersFirstInNaturalOrder) {
    std::vector<SerialDevice> devices{{"/dev/ttyS1", {}, {}},   {"/dev/ttyUSB10", {}, {}},
                                      {"/dev/ttyACM0", {}, {}}, {"/dev/ttyS0", {}, {}},
                                      {"/dev/ttyUSB2", {}, {}}, {"/dev/ttyS10", {}, {}},
                                      {"/dev/rfcomm0", {}, {}}};
    SortIntoComOrder(devices);
    EXPECT_EQ(Paths(devices), (std::vector<std::string>{
                                  "/dev/ttyUSB2", "/dev/ttyUSB10", "/dev/ttyACM0", "/dev/rfcomm0",
                                  "/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS10"}));
}

TEST(PortsTest, ResolvesComNamesPathsAndBareNames) {
    std::vector<SerialDevice> devices{{"/dev/ttyUSB0", {}, {}}, {"/dev/ttyS0", {}, {}}};
    struct Case {
        const char* port;
        std::optional<std::string> path;
    };
    const Case cases[] = {
        {"COM1", "/dev/ttyUSB0"},     {"com2", "/dev/ttyS0"},      {"COM3", std::nullopt},
        {"/dev/pts/4", "/dev/pts/4"}, {"ttyUSB1", "/dev/ttyUSB1"}, {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        EXPECT_EQ(ResolvePort(c.port, devices), c.path);
    }
}

}  // namespace
}  // namespace veloran::platform
