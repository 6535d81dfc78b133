// Simulated radios registered in the user's sim folder appear in the port lists.

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QProcess>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/test_files.h"
#include "common/test_paths.h"
#include "link/sim_radio.h"
#include "platform/ports.h"
#include "platform/sim_pty.h"
#include "qt_app.h"

namespace veloran::platform {
namespace {

using veloran::testfiles::ScratchDir;
using veloran::testfiles::WriteText;
using veloran::testing::RunUntil;
using veloran::testing::TestApp;

/// XDG_RUNTIME_DIR points at a scratch folder for the test's life.
class SimRegistryTest : public ::testing::Test {
  protected:
    // Saves any previous XDG_RUNTIME_DIR so TearDown can put it back. It then points the variable
    // at the scratch folder, so registrations land there and not in the real runtime folder.
    void SetUp() override {
        TestApp();
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) {
            m_old = old;
        }
        ::setenv("XDG_RUNTIME_DIR", m_scratch.path().c_str(), 1);
    }
    // Restores the saved value, or removes the variable if there was none, so later tests see the
    // environment as it was.
    void TearDown() override {
        if (m_old) {
            ::setenv("XDG_RUNTIME_DIR", m_old->c_str(), 1);
        } else {
            ::unsetenv("XDG_RUNTIME_DIR");
        }
    }

    /// Makes the sim folder as a registration would, and returns it.
    std::filesystem::path Folder() const {
        // Creates the parent and then the sims folder with mode 0700. mkdir errors are ignored, so
        // folders that already exist are fine.
        std::filesystem::path folder = SimRegistryFolder();
        ::mkdir(folder.parent_path().c_str(), 0700);
        ::mkdir(folder.c_str(), 0700);
        return folder;
    }

    std::optional<std::string> m_old;
    ScratchDir m_scratch;
};

// Compares by path text, converting the QString to std::string.
bool Lists(const std::vector<SerialDevice>& devices, const QString& path) {
    return std::any_of(devices.begin(), devices.end(),
                       [&](const SerialDevice& d) { return d.Path == path.toStdString(); });
}

TEST_F(SimRegistryTest, FolderFollowsTheRuntimeFolder) {
    // The registry sits at <runtime folder>/veloran/sims.
    EXPECT_EQ(SimRegistryFolder(), m_scratch.path() / "veloran" / "sims");
    ::setenv("XDG_RUNTIME_DIR", "relative/path", 1);
    // A relative XDG_RUNTIME_DIR is not used; the folder falls back to /tmp/veloran-<uid>/sims.
    // TearDown restores the variable afterwards.
    EXPECT_EQ(SimRegistryFolder(),
              std::filesystem::path("/tmp") / ("veloran-" + std::to_string(::getuid())) / "sims");
}

TEST_F(SimRegistryTest, RegisteredDeviceIsListedAfterTheRealOnesWhileItLives) {
    link::SimRadio radio;
    SimPty pty(SimRadioPeer(radio, false));
    ASSERT_TRUE(pty.Open());
    std::filesystem::path file;
    {
        // The registration lasts only for this block; leaving the block must remove its file.
        SimDeviceRegistration registration(pty.SlavePath().toStdString());
        ASSERT_TRUE(registration.Registered());
        file = registration.File();
        // The entry file is named after this process's id.
        EXPECT_EQ(file.filename().string(), std::to_string(::getpid()));
        // The folders are private.
        struct stat info {};
        ASSERT_EQ(::stat(file.parent_path().c_str(), &info), 0);
        // Only the owner bits may be set on the folder.
        EXPECT_EQ(info.st_mode & 0777, 0700u);

        const std::vector<SerialDevice> devices = ListSerialDevices();
        ASSERT_FALSE(devices.empty());
        // Registered sims are listed after the real devices, so the pty is last.
        EXPECT_EQ(devices.back().Path, pty.SlavePath().toStdString());
        EXPECT_EQ(devices.back().Description, kSimDeviceDescription);
        // COM numbers are 1-based positions, so the last of n devices is COMn, and that name
        // resolves back to the pty.
        const std::string com = "COM" + std::to_string(devices.size());
        EXPECT_EQ(EnumeratePorts().back(), com);
        EXPECT_EQ(ResolvePort(com), pty.SlavePath().toStdString());
    }
    // The destructor removed both the file and the listing.
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(Lists(ListSerialDevices(), pty.SlavePath()));
}

TEST_F(SimRegistryTest, OnlyPseudoTerminalPathsAreRegistered) {
    // Rejects a non-pts device, the bare "/dev/pts/" folder, a path that climbs out with "..", a
    // relative path and an empty path. Each rejection leaves a non-empty error message.
    for (const char* path : {"/dev/ttyS0", "/dev/pts/", "/dev/pts/../ttyS0", "relative", ""}) {
        SCOPED_TRACE(path);
        SimDeviceRegistration registration(path);
        EXPECT_FALSE(registration.Registered());
        EXPECT_FALSE(registration.Error().Pieces.empty());
    }
    EXPECT_TRUE(IsPtsPath("/dev/pts/12"));
    // Only digits may follow /dev/pts/.
    EXPECT_FALSE(IsPtsPath("/dev/pts/1a"));
}

/// A process id that belonged to a process that has ended.
long EndedPid() {
    // The child exits at once and waitpid reaps it, so the id no longer names a live process,
    // unless the system hands it out again.
    pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST_F(SimRegistryTest, EntriesThatDoNotNameARunningSimAreIgnored) {
    link::SimRadio radio;
    SimPty pty(SimRadioPeer(radio, false));
    ASSERT_TRUE(pty.Open());
    const std::string device = pty.SlavePath().toStdString();
    const long self = ::getpid();
    // An entry holds the device path and then the process start time, one per line, as each case
    // below writes it.
    const std::string selfStart = std::to_string(ProcessStartTime(self).value());
    struct Case {
        const char* Name;
        std::string FileName;
        std::string Content;
        bool Listed;
        bool Removed;  ///< a stale entry of an ended process is cleaned away
    };
    // An entry counts only if its file name is the id of a running process whose start time
    // matches; a different start time means the id now belongs to another process. Entries of
    // ended or reused ids are deleted. Entries of a live process with bad content are ignored but
    // left in place.
    const Case cases[] = {
        {"running sim", std::to_string(self), device + "\n" + selfStart + "\n", true, false},
        {"ended process", std::to_string(EndedPid()), device + "\n" + selfStart + "\n", false,
         true},
        {"process id used again by another process", std::to_string(self),
         device + "\n" + std::to_string(std::stoull(selfStart) + 1) + "\n", false, true},
        {"not a pseudo-terminal", std::to_string(self), "/dev/ttyS0\n" + selfStart + "\n", false,
         false},
        {"device gone", std::to_string(self), "/dev/pts/987654\n" + selfStart + "\n", false, false},
        {"no start time", std::to_string(self), device + "\n", false, false},
        {"name is not a process id", "notes.txt", device + "\n" + selfStart + "\n", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from an empty folder, so only its own entry is seen.
        std::filesystem::remove_all(SimRegistryFolder());
        const std::filesystem::path file = Folder() / c.FileName;
        WriteText(file, c.Content);
        EXPECT_EQ(Lists(RegisteredSimDevices(), pty.SlavePath()), c.Listed);
        // ListSerialDevices includes the registered sims, so it must agree with
        // RegisteredSimDevices.
        EXPECT_EQ(Lists(ListSerialDevices(), pty.SlavePath()), c.Listed);
        EXPECT_EQ(std::filesystem::exists(file), !c.Removed);
    }
}

TEST_F(SimRegistryTest, SeveralRadiosOfOneProcessAreListedInTheirOrder) {
    link::SimRadio first;
    link::SimRadio second;
    SimPty firstLine(SimRadioPeer(first, false));
    SimPty secondLine(SimRadioPeer(second, false));
    ASSERT_TRUE(firstLine.Open());
    ASSERT_TRUE(secondLine.Open());
    // Registered second one first: the list still follows the radio numbers.
    auto two = std::make_unique<SimDeviceRegistration>(secondLine.SlavePath().toStdString(), 2);
    SimDeviceRegistration one(firstLine.SlavePath().toStdString(), 1);
    ASSERT_TRUE(one.Registered());
    ASSERT_TRUE(two->Registered());
    // Radios of one process get separate entry files.
    EXPECT_NE(one.File(), two->File());
    std::vector<std::string> paths;
    for (const SerialDevice& device : RegisteredSimDevices()) {
        paths.push_back(device.Path);
    }
    EXPECT_EQ(paths, (std::vector<std::string>{firstLine.SlavePath().toStdString(),
                                               secondLine.SlavePath().toStdString()}));
    // Dropping one registration removes only its own entry.
    two.reset();
    EXPECT_TRUE(Lists(RegisteredSimDevices(), firstLine.SlavePath()));
    EXPECT_FALSE(Lists(RegisteredSimDevices(), secondLine.SlavePath()));
}

TEST_F(SimRegistryTest, FolderOthersMayWriteIsIgnored) {
    link::SimRadio radio;
    SimPty pty(SimRadioPeer(radio, false));
    ASSERT_TRUE(pty.Open());
    SimDeviceRegistration registration(pty.SlavePath().toStdString());
    ASSERT_TRUE(registration.Registered());
    ASSERT_TRUE(Lists(RegisteredSimDevices(), pty.SlavePath()));
    ::chmod(SimRegistryFolder().c_str(), 0777);
    EXPECT_TRUE(RegisteredSimDevices().empty());
    ::chmod(SimRegistryFolder().c_str(), 0700);
}

TEST_F(SimRegistryTest, SimCommandRegistersItsDeviceUntilItEnds) {
    // The command-line program is looked for under the build root, in the data-version folder.
    const QString cli = QString::fromStdString(
        (std::filesystem::path(VELORAN_BUILD_ROOT) / VELORAN_DATA_VERSION / "veloran-cli")
            .string());
    ASSERT_TRUE(std::filesystem::exists(cli.toStdString()));
    QProcess sim;
    sim.start(cli, {"sim"});
    ASSERT_TRUE(sim.waitForStarted(5000));
    // Waits up to 10 s for the sim's first output line, which gives the pty path.
    ASSERT_TRUE(RunUntil([&] { return sim.canReadLine(); }, 10000));
    const QString device = QString::fromUtf8(sim.readLine()).trimmed();
    ASSERT_TRUE(device.startsWith("/dev/pts/")) << device.toStdString();
    const std::vector<SerialDevice> devices = ListSerialDevices();
    ASSERT_FALSE(devices.empty());
    // The sim's device is listed after any real ports.
    EXPECT_EQ(devices.back().Path, device.toStdString());

    const qint64 pid = sim.processId();
    EXPECT_TRUE(std::filesystem::exists(SimRegistryFolder() / std::to_string(pid)));
    sim.terminate();  // SIGTERM: the sim ends its loop and removes its entry
    ASSERT_TRUE(sim.waitForFinished(5000));
    // Exit code 0: the sim ended its loop in the normal way after SIGTERM.
    EXPECT_EQ(sim.exitCode(), 0);
    EXPECT_FALSE(Lists(ListSerialDevices(), device));
    // The entry named after the sim's process id is gone once the process ends.
    EXPECT_FALSE(std::filesystem::exists(SimRegistryFolder() / std::to_string(pid)));
}

}  // namespace
}  // namespace veloran::platform
