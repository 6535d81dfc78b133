/*
 * Tests the serial-port list helpers. It covers sorting device paths into a COM-style order and
 * resolving a COMn name, a path or a bare name to a device path. It also covers mapping a device
 * to a stable link name in a by-id folder and back again. The stable-name tests build fake device
 * files and symlinks in a scratch folder, so no real hardware is involved.
 */
#include "platform/ports.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/test_files.h"

namespace veloran::platform {
namespace {

// Pulls out the paths in list order, so a whole ordering can be compared in one expectation.
std::vector<std::string> Paths(const std::vector<SerialDevice>& devices) {
    std::vector<std::string> paths;
    for (const auto& device : devices) {
        paths.push_back(device.Path);
    }
    return paths;
}

TEST(PortsTest, ComOrderPutsUsbAdaptersFirstInNaturalOrder) {
    std::vector<SerialDevice> devices{{"/dev/ttyS1", {}, {}},   {"/dev/ttyUSB10", {}, {}},
                                      {"/dev/ttyACM0", {}, {}}, {"/dev/ttyS0", {}, {}},
                                      {"/dev/ttyUSB2", {}, {}}, {"/dev/ttyS10", {}, {}},
                                      {"/dev/rfcomm0", {}, {}}};
    SortIntoComOrder(devices);
    // Groups come in the order USB, ACM, rfcomm, then ttyS. Within a group, numbers compare by
    // value, so ttyUSB2 comes before ttyUSB10, which a plain string order would reverse.
    EXPECT_EQ(Paths(devices), (std::vector<std::string>{
                                  "/dev/ttyUSB2", "/dev/ttyUSB10", "/dev/ttyACM0", "/dev/rfcomm0",
                                  "/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS10"}));
}

TEST(PortsTest, ResolvesComNamesPathsAndBareNames) {
    std::vector<SerialDevice> devices{{"/dev/ttyUSB0", {}, {}}, {"/dev/ttyS0", {}, {}}};
    struct Case {
        const char* Port;
        std::optional<std::string> Path;
    };
    // COMn is a 1-based index into the list: COM1 gives the first device, com2 in lower case gives
    // the second, and COM3 lies past the two and gives nullopt. A /dev path passes through
    // unchanged. A bare name gets the /dev/ prefix even when it is not listed. An empty name gives
    // nullopt.
    const Case cases[] = {
        {"COM1", "/dev/ttyUSB0"},     {"com2", "/dev/ttyS0"},      {"COM3", std::nullopt},
        {"/dev/pts/4", "/dev/pts/4"}, {"ttyUSB1", "/dev/ttyUSB1"}, {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Port);
        EXPECT_EQ(ResolvePort(c.Port, devices), c.Path);
    }
}

/// Two device files and a folder of stable names linking to the first, as the system lays out
/// a USB adapter (by-id link) beside an on-board port (no link).
class StableNamesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(byId);
        for (const auto& device : {adapter, onBoard}) {
            // Writes one byte so that each device exists as a regular file, since the symlinks and
            // canonical() need a target that is present.
            std::ofstream(device).put('\n');
        }
        std::filesystem::create_symlink(adapter, link);
        // A second, relative link to the same device. The expectations below still want the
        // absolute link's name, so this one must not be the one chosen.
        std::filesystem::create_symlink("../ttyUSB0", byId / "zz-relative-link-to-the-same");
    }
    testfiles::ScratchDir dir;
    std::filesystem::path adapter = dir.path() / "ttyUSB0";
    std::filesystem::path onBoard = dir.path() / "ttyS0";
    std::filesystem::path byId = dir.path() / "by-id";
    std::filesystem::path link = byId / "usb-Maker_Cable_X1-if00-port0";
};

TEST_F(StableNamesTest, AdapterIsRememberedByItsLinkAndOtherDevicesByPath) {
    EXPECT_EQ(StableDeviceName(adapter.string(), byId), link.string());
    EXPECT_EQ(StableDeviceName(onBoard.string(), byId), onBoard.string());
    // An empty path and a path whose device is missing both come back unchanged.
    EXPECT_EQ(StableDeviceName("", byId), "");
    const std::string gone = (dir.path() / "ttyUSB9").string();
    EXPECT_EQ(StableDeviceName(gone, byId), gone);
}

TEST_F(StableNamesTest, RememberedNameFindsItsDeviceWhereverItIsListed) {
    const std::vector<SerialDevice> devices{{onBoard.string(), {}, {}}, {adapter.string(), {}, {}}};
    // The remembered link name is followed to the canonical path of the device it points at.
    EXPECT_EQ(PresentDevicePath(link.string()), std::filesystem::canonical(adapter).string());
    // FindDevice returns the device's index in the list: 1 here, since the adapter is listed
    // second.
    EXPECT_EQ(FindDevice(devices, link.string()), 1u);
    EXPECT_EQ(FindDevice(devices, onBoard.string()), 0u);
    EXPECT_EQ(FindDevice(devices, ""), std::nullopt);
    // Unplugged: the link is gone with the device and the name leads nowhere.
    std::filesystem::remove(adapter);
    EXPECT_EQ(PresentDevicePath(link.string()), std::nullopt);
    EXPECT_EQ(FindDevice(devices, link.string()), std::nullopt);
}

}  // namespace
}  // namespace veloran::platform
