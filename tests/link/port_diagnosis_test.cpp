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
    bool ch340Plugged = false;       ///< a CH340 adapter on USB, owning ttyUSB0
    bool brailleRule = false;        ///< the braille service's udev rule is installed
    bool brailleRunning = false;     ///< the braille service runs (process 300)
    bool brailleHoldsPort = false;   ///< the braille service has ttyUSB0 open
    bool modemManagerHolds = false;  ///< process 100 "ModemManager" has ttyUSB0 open
    bool lockFile = false;           ///< a lock file of ttyUSB0 names process 400 "minicom"
    bool staleLockFile = false;      ///< a lock file of ttyUSB0 names a process that has ended
    bool cableRule = false;          ///< the package's cable rule is installed
};

class PortDiagnosisTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_root = fs::temp_directory_path() /
                 ("veloran-portdiag-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        roots.proc = m_root / "proc";
        roots.sys = m_root / "sys";
        roots.udevRuleFolders = {m_root / "etc/udev/rules.d", m_root / "usr/lib/udev/rules.d"};
        roots.lockFolders = {m_root / "var/lock", m_root / "run/lock"};
        for (const auto& folder : roots.udevRuleFolders) {
            fs::create_directories(folder);
        }
        for (const auto& folder : roots.lockFolders) {
            fs::create_directories(folder);
        }
        // A shell that has nothing to do with the port.
        Process(200, "bash", {"/dev/pts/1", "/dev/null"});
    }
    void TearDown() override { fs::remove_all(m_root); }

    void Write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    void Process(long pid, const std::string& command, const std::vector<std::string>& open) {
        const fs::path folder = roots.proc / std::to_string(pid);
        Write(folder / "comm", command + "\n");
        fs::create_directories(folder / "fd");
        for (std::size_t i = 0; i < open.size(); ++i) {
            fs::create_symlink(open[i], folder / "fd" / std::to_string(i + 3));
        }
    }

    void Build(const Facts& facts) {
        if (facts.ch340Plugged) {
            const fs::path usb = roots.sys / "devices/pci0000:00/usb1/1-2";
            Write(usb / "idVendor", "1a86\n");
            Write(usb / "idProduct", "7523\n");
            fs::create_directories(usb / "1-2:1.0/ttyUSB0");
            fs::create_directories(roots.sys / "class/tty/ttyUSB0");
            fs::create_symlink("../../../devices/pci0000:00/usb1/1-2/1-2:1.0",
                               roots.sys / "class/tty/ttyUSB0/device");
            fs::create_directories(roots.sys / "bus/usb/devices");
            fs::create_symlink("../../../devices/pci0000:00/usb1/1-2",
                               roots.sys / "bus/usb/devices/1-2");
        }
        if (facts.brailleRule) {
            Write(roots.udevRuleFolders[1] / "85-brltty.rules", "# braille\n");
        }
        if (facts.brailleRunning || facts.brailleHoldsPort) {
            Process(300, "brltty",
                    facts.brailleHoldsPort ? std::vector<std::string>{kDevice}
                                           : std::vector<std::string>{});
        }
        if (facts.modemManagerHolds) {
            Process(100, "ModemManager", {"/dev/null", kDevice});
        }
        if (facts.lockFile) {
            Process(400, "minicom", {});
            Write(roots.lockFolders[1] / "LCK..ttyUSB0", "       400\nminicom\n");
        }
        if (facts.staleLockFile) {
            Write(roots.lockFolders[0] / "LCK..ttyUSB0", "4242\n");
        }
        if (facts.cableRule) {
            Write(roots.udevRuleFolders[1] / std::string(kCableRuleName), "# cables\n");
        }
    }

    static constexpr const char* kDevice = "/dev/ttyUSB0";
    SystemRoots roots;

  private:
    fs::path m_root;
};

TEST_F(PortDiagnosisTest, ReasonFollowsTheFailureAndTheSystemsFacts) {
    struct Case {
        const char* name;
        Facts facts;
        PortOpenFailure failure;
        PortOpenReason reason;
        std::vector<PortHolder> holders;
    };
    const std::vector<Case> cases = {
        {"unplugged", {}, PortOpenFailure::Missing, PortOpenReason::Unplugged, {}},
        {"unplugged, braille service but no CH340",
         {.brailleRule = true, .brailleRunning = true},
         PortOpenFailure::Missing,
         PortOpenReason::Unplugged,
         {}},
        {"CH340 plugged, no braille service",
         {.ch340Plugged = true},
         PortOpenFailure::Missing,
         PortOpenReason::Unplugged,
         {}},
        {"CH340 taken by the braille rule",
         {.ch340Plugged = true, .brailleRule = true},
         PortOpenFailure::Missing,
         PortOpenReason::BrailleService,
         {}},
        {"CH340 taken by the running braille service",
         {.ch340Plugged = true, .brailleRunning = true},
         PortOpenFailure::Missing,
         PortOpenReason::BrailleService,
         {}},
        {"held by another program",
         {.modemManagerHolds = true},
         PortOpenFailure::InUse,
         PortOpenReason::Busy,
         {{100, "ModemManager"}}},
        {"held by the lock file's process",
         {.lockFile = true},
         PortOpenFailure::InUse,
         PortOpenReason::Busy,
         {{400, "minicom"}}},
        {"stale lock file names nobody",
         {.staleLockFile = true},
         PortOpenFailure::InUse,
         PortOpenReason::Busy,
         {}},
        {"held by two, each named once",
         {.modemManagerHolds = true, .lockFile = true},
         PortOpenFailure::InUse,
         PortOpenReason::Busy,
         {{100, "ModemManager"}, {400, "minicom"}}},
        {"held by the braille service",
         {.brailleHoldsPort = true},
         PortOpenFailure::InUse,
         PortOpenReason::BrailleService,
         {{300, "brltty"}}},
        {"no access", {}, PortOpenFailure::NoAccess, PortOpenReason::NoPermission, {}},
        {"no access to a CH340 while brltty is installed",
         {.ch340Plugged = true, .brailleRule = true},
         PortOpenFailure::NoAccess,
         PortOpenReason::NoPermission,
         {}},
        {"other failure",
         {.ch340Plugged = true},
         PortOpenFailure::Other,
         PortOpenReason::Other,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Build(c.facts);
        const PortDiagnosis diagnosis = DiagnosePortOpen(kDevice, c.failure, roots);
        EXPECT_EQ(diagnosis.reason, c.reason);
        EXPECT_EQ(diagnosis.holders, c.holders);
    }
}

TEST_F(PortDiagnosisTest, UsbIdIsFoundAboveTheTtysInterface) {
    EXPECT_EQ(UsbIdOfDevice(kDevice, roots), "");
    Build({.ch340Plugged = true});
    EXPECT_EQ(UsbIdOfDevice(kDevice, roots), "1a86:7523");
    EXPECT_EQ(UsbIdOfDevice("/dev/ttyS0", roots), "");
}

TEST_F(PortDiagnosisTest, CableRuleIsFoundWhereInstalled) {
    EXPECT_TRUE(DiagnosePortOpen(kDevice, PortOpenFailure::NoAccess, roots).cableRule.empty());
    Build({.cableRule = true});
    const PortDiagnosis diagnosis = DiagnosePortOpen(kDevice, PortOpenFailure::NoAccess, roots);
    EXPECT_EQ(diagnosis.cableRule, roots.udevRuleFolders[1] / std::string(kCableRuleName));
    // A device that cannot be looked at (or belongs to root's group) is the usual dialout one.
    EXPECT_EQ(diagnosis.group, "dialout");
}

TEST_F(PortDiagnosisTest, MessageNamesTheReasonAndTheFix) {
    auto m = [](int id) { return "#" + std::to_string(id); };
    PortDiagnosis permission;
    permission.reason = PortOpenReason::NoPermission;
    permission.cableRule = "/usr/lib/udev/rules.d/70-veloran-cables.rules";
    PortDiagnosis noRule = permission;
    noRule.cableRule.clear();
    noRule.group = "uucp";
    PortDiagnosis busy;
    busy.reason = PortOpenReason::Busy;
    busy.holders = {{812, "ModemManager"}, {990, ""}};
    PortDiagnosis unknownHolder;
    unknownHolder.reason = PortOpenReason::Busy;
    PortDiagnosis braille;
    braille.reason = PortOpenReason::BrailleService;
    braille.brailleRule = "/usr/lib/udev/rules.d/85-brltty.rules";
    PortDiagnosis unplugged;
    unplugged.reason = PortOpenReason::Unplugged;
    PortDiagnosis other;
    other.reason = PortOpenReason::Other;

    struct Case {
        const char* name;
        PortDiagnosis diagnosis;
        std::string expected;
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
        SCOPED_TRACE(c.name);
        EXPECT_EQ(testfiles::NumberedText(
                      PortOpenReasonPieces(c.diagnosis, kDevice, "Input/output error")),
                  c.expected);
    }
}

}  // namespace
}  // namespace veloran::link
