// The reasons a port cannot be opened, told from a fake /proc, /sys and udev rule tree.

#include "link/port_diagnosis.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "codec/message_ids.h"
#include "common/message_text.h"

namespace veloran::link {
namespace {

namespace fs = std::filesystem;

/// What the fake system holds.
struct Facts {
    bool Ch340Plugged = false;       ///< a CH340 adapter on USB, owning ttyUSB0
    bool BrailleRule = false;        ///< the braille service's udev rule is installed
    bool BrailleRunning = false;     ///< the braille service runs (process 300)
    bool BrailleHoldsPort = false;   ///< the braille service has ttyUSB0 open
    bool ModemManagerHolds = false;  ///< process 100 "ModemManager" has ttyUSB0 open
    bool LockFile = false;           ///< a lock file of ttyUSB0 names process 400 "minicom"
    bool StaleLockFile = false;      ///< a lock file of ttyUSB0 names a process that has ended
    bool CableRule = false;          ///< the package's cable rule is installed
};

class PortDiagnosisTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The folder name joins the process id and the test name, so runs in parallel and tests in
        // one run never share a tree; remove_all first clears what an aborted earlier run left.
        m_root = fs::temp_directory_path() /
                 ("veloran-portdiag-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        roots.Proc = m_root / "proc";
        roots.Sys = m_root / "sys";
        // Index matters below: Build writes udev rules into UdevRuleFolders[1] (usr/lib), the
        // stale lock into LockFolders[0] (var/lock) and the live lock into LockFolders[1]
        // (run/lock).
        roots.UdevRuleFolders = {m_root / "etc/udev/rules.d", m_root / "usr/lib/udev/rules.d"};
        roots.LockFolders = {m_root / "var/lock", m_root / "run/lock"};
        for (const auto& folder : roots.UdevRuleFolders) {
            fs::create_directories(folder);
        }
        for (const auto& folder : roots.LockFolders) {
            fs::create_directories(folder);
        }
        // A shell that has nothing to do with the port.
        Process(200, "bash", {"/dev/pts/1", "/dev/null"});
    }
    // Also called by hand in the table test, between cases, together with SetUp.
    void TearDown() override { fs::remove_all(m_root); }

    // Creates the parent folders first, so callers may name any depth; the temporary ofstream
    // truncates an existing file and is closed at the end of the statement.
    void Write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    // Mimics /proc/<pid>: a comm file holding the command and a newline, and an fd folder of
    // symlinks whose targets are the given paths; create_symlink does not need the targets to
    // exist.
    void Process(long pid, const std::string& command, const std::vector<std::string>& open) {
        const fs::path folder = roots.Proc / std::to_string(pid);
        Write(folder / "comm", command + "\n");
        fs::create_directories(folder / "fd");
        for (std::size_t i = 0; i < open.size(); ++i) {
            // Descriptor numbers start at 3, so for {"/dev/null", kDevice} the links are fd/3 and
            // fd/4.
            fs::create_symlink(open[i], folder / "fd" / std::to_string(i + 3));
        }
    }

    // Turns each set flag into files and processes; with all flags false the tree holds only the
    // empty folders and the shell from SetUp.
    void Build(const Facts& facts) {
        if (facts.Ch340Plugged) {
            // The USB device folder holds idVendor and idProduct, its interface 1-2:1.0 holds
            // ttyUSB0, and the tty's device link points at the interface, so the ids sit one
            // folder above what the link names.
            const fs::path usb = roots.Sys / "devices/pci0000:00/usb1/1-2";
            Write(usb / "idVendor", "1a86\n");
            Write(usb / "idProduct", "7523\n");
            fs::create_directories(usb / "1-2:1.0/ttyUSB0");
            fs::create_directories(roots.Sys / "class/tty/ttyUSB0");
            // Resolved from sys/class/tty/ttyUSB0, the three ".." reach sys, then descend to the
            // interface folder.
            fs::create_symlink("../../../devices/pci0000:00/usb1/1-2/1-2:1.0",
                               roots.Sys / "class/tty/ttyUSB0/device");
            fs::create_directories(roots.Sys / "bus/usb/devices");
            // From sys/bus/usb/devices, three ".." again reach sys, giving a second path to the
            // same USB device folder.
            fs::create_symlink("../../../devices/pci0000:00/usb1/1-2",
                               roots.Sys / "bus/usb/devices/1-2");
        }
        if (facts.BrailleRule) {
            Write(roots.UdevRuleFolders[1] / "85-brltty.rules", "# braille\n");
        }
        // Holding the port implies the service runs, so BrailleHoldsPort alone also creates
        // process 300, with kDevice as its fd/3.
        if (facts.BrailleRunning || facts.BrailleHoldsPort) {
            Process(300, "brltty",
                    facts.BrailleHoldsPort ? std::vector<std::string>{kDevice}
                                           : std::vector<std::string>{});
        }
        if (facts.ModemManagerHolds) {
            // kDevice becomes fd/4, after /dev/null at fd/3, so the port is not the first
            // descriptor scanned.
            Process(100, "ModemManager", {"/dev/null", kDevice});
        }
        if (facts.LockFile) {
            Process(400, "minicom", {});
            // Process 400 exists in /proc but has no descriptors, so only the lock file ties it to
            // the port; the id is right-aligned in ten characters and followed by the command
            // name.
            Write(roots.LockFolders[1] / "LCK..ttyUSB0", "       400\nminicom\n");
        }
        if (facts.StaleLockFile) {
            // No /proc/4242 folder is ever created, so this lock names a process that cannot be
            // found; the expected holder list for it is empty.
            Write(roots.LockFolders[0] / "LCK..ttyUSB0", "4242\n");
        }
        if (facts.CableRule) {
            Write(roots.UdevRuleFolders[1] / std::string(kCableRuleName), "# cables\n");
        }
    }

    // Used both as the device under test and as the fd link target in Build, so a process holds
    // the port exactly when one of its links names this path.
    static constexpr const char* kDevice = "/dev/ttyUSB0";
    SystemRoots roots;

  private:
    fs::path m_root;
};

// Each case resets the tree, builds its facts and checks both the reason and the holder list for
// the given failure kind.
TEST_F(PortDiagnosisTest, ReasonFollowsTheFailureAndTheSystemsFacts) {
    struct Case {
        const char* Name;
        // Qualified because the member named Facts hides the struct's name inside Case.
        link::Facts Facts;
        PortOpenFailure Failure;
        PortOpenReason Reason;
        std::vector<PortHolder> Holders;
    };
    // Missing gives BrailleService here only when the CH340 is plugged and the braille rule or
    // service is present; InUse gives it when brltty is a holder; NoAccess gives NoPermission even
    // with brltty installed.
    const std::vector<Case> cases = {
        {"unplugged", {}, PortOpenFailure::Missing, PortOpenReason::Unplugged, {}},
        {"unplugged, braille service but no CH340",
         {.BrailleRule = true, .BrailleRunning = true},
         PortOpenFailure::Missing,
         PortOpenReason::Unplugged,
         {}},
        {"CH340 plugged, no braille service",
         {.Ch340Plugged = true},
         PortOpenFailure::Missing,
         PortOpenReason::Unplugged,
         {}},
        {"CH340 taken by the braille rule",
         {.Ch340Plugged = true, .BrailleRule = true},
         PortOpenFailure::Missing,
         PortOpenReason::BrailleService,
         {}},
        {"CH340 taken by the running braille service",
         {.Ch340Plugged = true, .BrailleRunning = true},
         PortOpenFailure::Missing,
         PortOpenReason::BrailleService,
         {}},
        {"held by another program",
         {.ModemManagerHolds = true},
         PortOpenFailure::InUse,
         PortOpenReason::Busy,
         {{100, "ModemManager"}}},
        {"held by the lock file's process",
         {.LockFile = true},
         PortOpenFailure::InUse,
         PortOpenReason::Busy,
         {{400, "minicom"}}},
        {"stale lock file names nobody",
         {.StaleLockFile = true},
         PortOpenFailure::InUse,
         PortOpenReason::Busy,
         {}},
        {"held by two, each named once",
         {.ModemManagerHolds = true, .LockFile = true},
         PortOpenFailure::InUse,
         PortOpenReason::Busy,
         {{100, "ModemManager"}, {400, "minicom"}}},
        {"held by the braille service",
         {.BrailleHoldsPort = true},
         PortOpenFailure::InUse,
         PortOpenReason::BrailleService,
         {{300, "brltty"}}},
        {"no access", {}, PortOpenFailure::NoAccess, PortOpenReason::NoPermission, {}},
        {"no access to a CH340 while brltty is installed",
         {.Ch340Plugged = true, .BrailleRule = true},
         PortOpenFailure::NoAccess,
         PortOpenReason::NoPermission,
         {}},
        {"other failure",
         {.Ch340Plugged = true},
         PortOpenFailure::Other,
         PortOpenReason::Other,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Resets the tree between cases in one test; SetUp also creates the unrelated shell,
        // process 200, again.
        TearDown();
        SetUp();
        Build(c.Facts);
        // The fake tree has no /dev node, so the kind of failure comes from the case, not from a
        // real open.
        const PortDiagnosis diagnosis = DiagnosePortOpen(kDevice, c.Failure, roots);
        EXPECT_EQ(diagnosis.Reason, c.Reason);
        EXPECT_EQ(diagnosis.Holders, c.Holders);
    }
}

// Before Build no sysfs entry exists, so the id is empty; ttyS0 has no class/tty entry even after
// Build.
TEST_F(PortDiagnosisTest, UsbIdIsFoundAboveTheTtysInterface) {
    EXPECT_EQ(UsbIdOfDevice(kDevice, roots), "");
    Build({.Ch340Plugged = true});
    EXPECT_EQ(UsbIdOfDevice(kDevice, roots), "1a86:7523");
    EXPECT_EQ(UsbIdOfDevice("/dev/ttyS0", roots), "");
}

// The rule is reported as its full path in the folder it was found in, and left empty when no
// folder has it.
TEST_F(PortDiagnosisTest, CableRuleIsFoundWhereInstalled) {
    EXPECT_TRUE(DiagnosePortOpen(kDevice, PortOpenFailure::NoAccess, roots).CableRule.empty());
    Build({.CableRule = true});
    const PortDiagnosis diagnosis = DiagnosePortOpen(kDevice, PortOpenFailure::NoAccess, roots);
    EXPECT_EQ(diagnosis.CableRule, roots.UdevRuleFolders[1] / std::string(kCableRuleName));
    // A device that cannot be looked at (or belongs to root's group) is the usual dialout one.
    EXPECT_EQ(diagnosis.Group, "dialout");
}

TEST_F(PortDiagnosisTest, MessageNamesTheReasonAndTheFix) {
    // The expected texts show the format: a leading newline, then each message as "#id" with its
    // arguments in parentheses joined by "|", one message per line.
    auto m = [](int id) { return "#" + std::to_string(id); };
    PortDiagnosis permission;
    permission.Reason = PortOpenReason::NoPermission;
    permission.CableRule = "/usr/lib/udev/rules.d/70-veloran-cables.rules";
    PortDiagnosis noRule = permission;
    noRule.CableRule.clear();
    // With no cable rule, the expected fix is PortFixInstallRule naming the usr/lib rule path, and
    // the group command uses the diagnosed group, here uucp.
    noRule.Group = "uucp";
    PortDiagnosis busy;
    busy.Reason = PortOpenReason::Busy;
    // A holder with an empty name appears as "?"; the first holder uses PortHeldBy and each later
    // one PortHeldByMore on the same line.
    busy.Holders = {{812, "ModemManager"}, {990, ""}};
    // Busy with no holders at all is expected to yield PortHolderUnknown instead of a holder list.
    PortDiagnosis unknownHolder;
    unknownHolder.Reason = PortOpenReason::Busy;
    PortDiagnosis braille;
    braille.Reason = PortOpenReason::BrailleService;
    // The expected fixes are fixed commands: removing brltty, and a /dev/null symlink under
    // /etc/udev/rules.d that takes this rule's file name.
    braille.BrailleRule = "/usr/lib/udev/rules.d/85-brltty.rules";
    PortDiagnosis unplugged;
    unplugged.Reason = PortOpenReason::Unplugged;
    PortDiagnosis other;
    other.Reason = PortOpenReason::Other;

    struct Case {
        const char* Name;
        PortDiagnosis Diagnosis;
        std::string Expected;
    };
    const std::string device = "/dev/ttyUSB0";
    const std::vector<Case> cases = {
        {"unplugged", unplugged, "\n" + m(msg::PortReasonUnplugged) + "(" + device + ")"},
        {"permission, rule installed", permission,
         "\n" + m(msg::PortReasonNoPermission) + "(" + device + ")\n" + m(msg::PortFixCableRule) +
             "(/usr/lib/udev/rules.d/70-veloran-cables.rules)\n" + m(msg::PortFixGroup) +
             "(sudo usermod -aG dialout $USER)"},
        {"permission, rule missing, another group", noRule,
         "\n" + m(msg::PortReasonNoPermission) + "(" + device + ")\n" + m(msg::PortFixInstallRule) +
             "(/usr/lib/udev/rules.d/70-veloran-cables.rules)\n" + m(msg::PortFixGroup) +
             "(sudo usermod -aG uucp $USER)"},
        {"busy", busy,
         "\n" + m(msg::PortReasonBusy) + "(" + device + ")\n" + m(msg::PortHeldBy) +
             "(ModemManager|812)" + m(msg::PortHeldByMore) + "(?|990)"},
        {"busy, holder not seen", unknownHolder,
         "\n" + m(msg::PortReasonBusy) + "(" + device + ")\n" + m(msg::PortHolderUnknown)},
        {"braille", braille,
         "\n" + m(msg::PortReasonBraille) + "(" + device + ")\n" + m(msg::PortFixRemoveBraille) +
             "(sudo apt remove brltty)\n" + m(msg::PortFixBrailleRule) +
             "(sudo ln -s /dev/null /etc/udev/rules.d/85-brltty.rules)"},
        {"other", other, "\n" + m(msg::PortReasonOther) + "(" + device + "|Input/output error)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The error text "Input/output error" shows up only in the Other case's expected message;
        // the other reasons leave it out.
        EXPECT_EQ(testfiles::NumberedText(
                      PortOpenReasonPieces(c.Diagnosis, kDevice, "Input/output error")),
                  c.Expected);
    }
}

}  // namespace
}  // namespace veloran::link
