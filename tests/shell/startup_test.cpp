// The start-up and exit sequences against scripted desktop pieces.

#include "shell/startup.h"
#include "codec/message_ids.h"
#include "common/test_paths.h"

#include <gtest/gtest.h>

#include "common/test_files.h"
#include "shell/lang_text.h"

namespace veloran::shell {
namespace {

using testfiles::ReadText;
using testfiles::ScratchDir;
using testfiles::WriteText;

// Scripted start-up platform: the wizard counts its runs and records the title LangText gives at
// that moment, showing which language file was loaded before the wizard; an answering radio
// reports port 5 and a device path.
class FakeStartup final : public StartupPlatform {
  public:
    int SystemLanguage() override { return systemLanguage; }
    WizardOutcome RunFirstRunWizard(int& portNo, std::string& device) override {
        ++wizardRuns;
        wizardTitle = LangText(msg::ProgramTitle);
        if (wizardOutcome == WizardOutcome::RadioAnswered) {
            portNo = 5;
            device = "/dev/serial/by-id/usb-Maker_Cable_X1-if00-port0";
        }
        return wizardOutcome;
    }
    void ShowSplash(int language) override { splashLanguage = language; }

    // As the tests show, 1 loads english.ini and 2 chinese.ini.
    int systemLanguage = 1;
    WizardOutcome wizardOutcome = WizardOutcome::RadioAnswered;
    int wizardRuns = 0;
    std::string wizardTitle;  ///< the program title as the wizard's texts read it
    // Stays 0 when the splash is never shown.
    int splashLanguage = 0;
};

struct StartupFixture : ::testing::Test {
    void SetUp() override {
        folders = SettingsFolders{dir / "root", dir / "root" / "V200", dir / "user"};
        // The two language files differ only in their title text, so LangText(msg::ProgramTitle)
        // tells which one is loaded.
        WriteText(folders.Program / "language" / "english.ini", "[Main]\n12000=Title\n");
        WriteText(folders.Program / "language" / "chinese.ini", "[Main]\n12000=Biaoti\n");
    }
    // LangText holds global state, so it is cleared after each test to keep a loaded language file
    // from leaking into the next.
    void TearDown() override { SetLangFile({}); }
    std::filesystem::path MySetup() const { return folders.Root / "language" / "mysetup.ini"; }

    ScratchDir dir;
    SettingsFolders folders;
    FakeStartup platform;
    StartupState state;
};

TEST_F(StartupFixture, FirstRunOnChineseSystemStartsInChinese) {
    WriteText(MySetup(), "; shipped\n[language]\nIsFirstRun=1\ncomPort=1\n");
    platform.systemLanguage = 2;
    ASSERT_EQ(RunStartup(folders, platform, state), StartupOutcome::ShowMainWindow);
    EXPECT_EQ(platform.wizardRuns, 1);
    // The wizard already speaks the system's language.
    EXPECT_EQ(platform.wizardTitle, "Biaoti");
    EXPECT_EQ(state.CurrentLanguage, 2);
    EXPECT_EQ(state.PrevLanguage, 2);
    EXPECT_EQ(state.LangFileName.filename(), "chinese.ini");
    EXPECT_EQ(LangText(msg::ProgramTitle), "Biaoti");
    EXPECT_EQ(platform.splashLanguage, 2);
    EXPECT_EQ(state.PortNo, 5);
    EXPECT_EQ(state.ComDevice, "/dev/serial/by-id/usb-Maker_Cable_X1-if00-port0");
    // The file is rewritten in place: the shipped comment and key order stay, IsFirstRun becomes
    // 0, comPort takes the wizard's 5, and the new keys are appended in order.
    EXPECT_EQ(ReadText(MySetup()),
              "; shipped\n[language]\nIsFirstRun=0\ncomPort=5\n"
              "comDevice=/dev/serial/by-id/usb-Maker_Cable_X1-if00-port0\nCurrentLanguage=2\n");
}

TEST_F(StartupFixture, TryingTheSimulatedRadioStoresNothingAndAsksAgainNextTime) {
    const std::string text = "[language]\nIsFirstRun=1\ncomPort=3\ncomDevice=/dev/ttyUSB4\n";
    WriteText(MySetup(), text);
    platform.wizardOutcome = WizardOutcome::SimulatedRadio;
    // The simulated radio stores no port: IsFirstRun stays 1 and port and device keep their saved
    // values, and only the language is added, so the next start runs the wizard again.
    EXPECT_EQ(RunStartup(folders, platform, state), StartupOutcome::ShowMainWindow);
    EXPECT_EQ(platform.splashLanguage, 1);
    EXPECT_EQ(state.PortNo, 3);
    EXPECT_EQ(state.ComDevice, "/dev/ttyUSB4");
    EXPECT_EQ(ReadText(MySetup()), text + "CurrentLanguage=1\n");

    StartupState next;
    EXPECT_EQ(RunStartup(folders, platform, next), StartupOutcome::ShowMainWindow);
    EXPECT_EQ(platform.wizardRuns, 2);
}

// A saved language of 1 or 2 wins over the system's on a first run; any other value, such as 7,
// falls back to the system's. CurrentLanguage is rewritten where it stood and comDevice is
// appended after it.
TEST_F(StartupFixture, FirstRunKeepsTheSavedLanguageOverTheSystems) {
    struct Case {
        const char* Name;
        int System;
        std::string Saved;
        int Language;
        const char* Title;
    };
    const Case cases[] = {
        {"Chinese saved, English system", 1, "2", 2, "Biaoti"},
        {"English saved, Chinese system", 2, "1", 1, "Title"},
        {"other value: the system's", 2, "7", 2, "Biaoti"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteText(MySetup(),
                  "[language]\nIsFirstRun=1\ncomPort=1\nCurrentLanguage=" + c.Saved + "\n");
        platform.systemLanguage = c.System;
        // The platform is shared by the cases, so its run count is reset for each one.
        platform.wizardRuns = 0;
        StartupState fresh;
        ASSERT_EQ(RunStartup(folders, platform, fresh), StartupOutcome::ShowMainWindow);
        EXPECT_EQ(platform.wizardRuns, 1);
        // The wizard speaks the saved language as well.
        EXPECT_EQ(platform.wizardTitle, c.Title);
        EXPECT_EQ(fresh.CurrentLanguage, c.Language);
        EXPECT_EQ(LangText(msg::ProgramTitle), c.Title);
        EXPECT_EQ(platform.splashLanguage, c.Language);
        EXPECT_EQ(
            ReadText(MySetup()),
            "[language]\nIsFirstRun=0\ncomPort=5\nCurrentLanguage=" + std::to_string(c.Language) +
                "\ncomDevice=/dev/serial/by-id/usb-Maker_Cable_X1-if00-port0\n");
    }
}

TEST_F(StartupFixture, WizardWithoutRadioEndsTheProgramAndKeepsTheFile) {
    const std::string text = "[language]\nIsFirstRun=1\ncomPort=1\n";
    WriteText(MySetup(), text);
    platform.wizardOutcome = WizardOutcome::Closed;
    // Closing the wizard without a radio ends the program before the splash and leaves the file
    // untouched.
    EXPECT_EQ(RunStartup(folders, platform, state), StartupOutcome::EndProgram);
    EXPECT_EQ(platform.splashLanguage, 0);
    EXPECT_EQ(ReadText(MySetup()), text);
}

// Without the wizard, PrevLanguage always takes the system's language, while CurrentLanguage takes
// a saved 1 or 2 and otherwise, even when empty, the system's; the file keeps its other keys, such
// as AreaNo, in place.
TEST_F(StartupFixture, LaterRunTakesTheChosenLanguage) {
    struct Case {
        const char* Name;
        int System;
        std::string Value;
        int Language;
    };
    const Case cases[] = {
        {"English chosen on a Chinese system", 2, "1", 1},
        {"Chinese chosen", 1, "2", 2},
        {"other value keeps the system's", 2, "3", 2},
        {"no value keeps the system's", 1, "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteText(MySetup(), "[language]\nIsFirstRun=0\ncomPort=2\nCurrentLanguage=" + c.Value +
                                 "\nAreaNo=9\n");
        platform.systemLanguage = c.System;
        StartupState fresh;
        ASSERT_EQ(RunStartup(folders, platform, fresh), StartupOutcome::ShowMainWindow);
        EXPECT_EQ(fresh.CurrentLanguage, c.Language);
        EXPECT_EQ(fresh.PrevLanguage, c.System);
        EXPECT_EQ(fresh.PortNo, 2);
        EXPECT_EQ(fresh.AreaNo, 9);
        EXPECT_EQ(platform.wizardRuns, 0);
        EXPECT_EQ(ReadText(MySetup()), "[language]\nIsFirstRun=0\ncomPort=2\nCurrentLanguage=" +
                                           std::to_string(c.Language) + "\nAreaNo=9\n");
    }
}

TEST_F(StartupFixture, LaterRunTakesTheChosenDeviceBesideThePortNumber) {
    const std::string text =
        "[language]\nIsFirstRun=0\ncomPort=2\ncomDevice=/dev/serial/by-id/usb-A-if00\n"
        "CurrentLanguage=1\n";
    WriteText(MySetup(), text);
    ASSERT_EQ(RunStartup(folders, platform, state), StartupOutcome::ShowMainWindow);
    EXPECT_EQ(state.PortNo, 2);
    EXPECT_EQ(state.ComDevice, "/dev/serial/by-id/usb-A-if00");
    // The file stays byte for byte the same, since nothing read differs from what would be
    // written.
    EXPECT_EQ(ReadText(MySetup()), text);
}

TEST_F(StartupFixture, MissingBatchFileAlsoClearsTheStickyBits) {
    WriteText(MySetup(), "[language]\nIsFirstRun=0\n");
    // Without a batch record, the four-byte settings record is not taken: the sticky bits come out
    // cleared, the batch flags take their defaults (the last of 21 is true), yet the habits record
    // is still read.
    WriteText(folders.Program / kSettingFileName, std::string("\1\1\1\1", 4));
    WriteText(folders.Program / kHabitFileName, std::string("\2\0\0\0\0\0\0\0\0\0", 10));
    ASSERT_EQ(RunStartup(folders, platform, state), StartupOutcome::ShowMainWindow);
    EXPECT_EQ(state.StickyFeatureBits, StickyFeatureBits{});
    EXPECT_TRUE(state.BatchFlags[20]);
    EXPECT_EQ(state.Habits[0], 2);
}

// Scripted exit platform with a fixed geometry that counts saves and port closes.
class FakeExit final : public ExitPlatform {
  public:
    bool IsMinimized() override { return Minimized; }
    WindowGeometry CurrentGeometry() override { return WindowGeometry{1, 2, 3, 4}; }
    bool SaveDocument() override {
        ++Saves;
        return SaveSucceeds;
    }
    void ClosePort() override { ++PortClosed; }

    bool Minimized = false;
    bool SaveSucceeds = true;
    int Saves = 0;
    int PortClosed = 0;
};

// Geometry store in memory that counts Store calls.
class MemoryGeometry final : public GeometryStore {
  public:
    WindowGeometry Load() override { return Stored; }
    void Store(const WindowGeometry& geometry) override {
        Stored = geometry;
        ++Stores;
    }
    WindowGeometry Stored;
    int Stores = 0;
};

/// The settings records shipped in the program folder, as the source tree holds them.
std::filesystem::path ShippedRecord(std::string_view name) {
    return std::filesystem::path(VELORAN_SOURCE_DIR) / "resources" / "records" / name;
}

TEST(ShippedRecords, HoldTheDefaultsOfEachRecord) {
    // These defaults give clear sticky bits, 21 true batch flags and zero habits, which the next
    // test expects on its first run.
    EXPECT_EQ(ReadText(ShippedRecord(kSettingFileName)), std::string(4, '\0'));
    EXPECT_EQ(ReadText(ShippedRecord(kBatchFunFileName)), std::string(21, '\1'));
    EXPECT_EQ(ReadText(ShippedRecord(kHabitFileName)), std::string(10, '\0'));
}

TEST_F(StartupFixture, StickyBitsLastFromOneRunToTheNextWithTheShippedRecords) {
    struct Case {
        const char* Name;
        bool Installed;
        bool BatchShipped;  ///< false: a copy that lost its BatchFun.ini
    };
    const Case cases[] = {{"build tree", false, true},
                          {"installed copy", true, true},
                          {"no BatchFun.ini", false, false},
                          {"installed copy without BatchFun.ini", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Clearing the user folder and the install marker keeps one case's saved records from
        // feeding the next.
        std::filesystem::remove_all(folders.UserConfig);
        std::filesystem::remove(folders.Root / kInstalledMarkerFileName);
        WriteText(MySetup(), "[language]\nIsFirstRun=0\ncomPort=1\n");
        for (const auto name : {kSettingFileName, kBatchFunFileName, kHabitFileName}) {
            std::filesystem::remove(folders.Program / name);
            // The batch record is copied only when the case ships it.
            if (name != kBatchFunFileName || c.BatchShipped) {
                std::filesystem::copy_file(ShippedRecord(name), folders.Program / name);
            }
        }
        if (c.Installed) {
            WriteText(folders.Root / kInstalledMarkerFileName, "");
        }
        folders.Installed = c.Installed;

        // First run: the shipped defaults.
        StartupState first;
        ASSERT_EQ(RunStartup(folders, platform, first), StartupOutcome::ShowMainWindow);
        EXPECT_EQ(first.StickyFeatureBits, StickyFeatureBits{});
        EXPECT_EQ(first.Habits, Habits{});
        for (const bool flag : first.BatchFlags) {
            EXPECT_TRUE(flag);
        }

        // A radio with the DTMF feature answered; the program ends.
        first.StickyFeatureBits = {0, 0, 0, 1};
        FakeExit exitPlatform;
        MemoryGeometry geometry;
        model::RecordingReporter reporter;
        // An unmodified Document raises no save question, so the exit goes straight through.
        ASSERT_EQ(RunExit(folders, first, model::Document{}, exitPlatform, geometry, reporter),
                  ExitOutcome::Exit);

        // The next run keeps the DTMF feature.
        StartupState next;
        ASSERT_EQ(RunStartup(folders, platform, next), StartupOutcome::ShowMainWindow);
        EXPECT_EQ(next.StickyFeatureBits, (StickyFeatureBits{0, 0, 0, 1}));
        // The batch flags come back as on the first run, all true, even when the batch record was
        // missing.
        EXPECT_EQ(next.BatchFlags, first.BatchFlags);
        if (c.Installed) {
            // The installation's records stay as shipped.
            EXPECT_EQ(ReadText(folders.Program / kSettingFileName), std::string(4, '\0'));
            // An installed copy writes the saved bits elsewhere, leaving the program folder's
            // records as they were.
            EXPECT_EQ(std::filesystem::exists(folders.Program / kBatchFunFileName), c.BatchShipped);
        }
    }
}

TEST_F(StartupFixture, ExitFollowsTheSaveQuestion) {
    struct Case {
        const char* Name;
        bool Modified;
        bool Minimized;
        model::Answer Answer;
        bool SaveSucceeds;
        ExitOutcome Outcome;
        int Saves;
    };
    const Case cases[] = {
        {"unchanged", false, false, model::Answer::Cancel, true, ExitOutcome::Exit, 0},
        {"Cancel stops", true, false, model::Answer::Cancel, true, ExitOutcome::Cancelled, 0},
        {"No leaves", true, false, model::Answer::No, true, ExitOutcome::Exit, 0},
        {"Yes saves and leaves", true, false, model::Answer::Yes, true, ExitOutcome::Exit, 1},
        {"Yes with a failed save stays", true, false, model::Answer::Yes, false,
         ExitOutcome::Cancelled, 1},
        {"minimized keeps the geometry", false, true, model::Answer::Cancel, true,
         ExitOutcome::Exit, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        model::Document doc;
        if (c.Modified) {
            // Changing one field makes the document modified, which raises the single save
            // question.
            doc.Working.RadioSetting.OptFeature.SqlLevel = 1;
        }
        FakeExit exitPlatform;
        exitPlatform.Minimized = c.Minimized;
        exitPlatform.SaveSucceeds = c.SaveSucceeds;
        MemoryGeometry geometry;
        model::RecordingReporter reporter;
        reporter.Answers = {c.Answer};
        state.StickyFeatureBits = {0, 1, 0, 1};
        std::filesystem::create_directories(folders.Program);
        // Removing the settings record first means its presence afterwards shows that this exit
        // wrote the sticky bits.
        std::filesystem::remove(folders.Program / kSettingFileName);
        EXPECT_EQ(RunExit(folders, state, doc, exitPlatform, geometry, reporter), c.Outcome);
        EXPECT_EQ(exitPlatform.Saves, c.Saves);
        // The geometry is stored first, so a cancelled exit has stored it too.
        EXPECT_EQ(geometry.Stores, c.Minimized ? 0 : 1);
        EXPECT_EQ(reporter.Shown.size(), c.Modified ? 1u : 0u);
        const bool left = c.Outcome == ExitOutcome::Exit;
        // The port is closed and the settings record written only when the exit goes ahead; a
        // cancelled exit does neither.
        EXPECT_EQ(exitPlatform.PortClosed, left ? 1 : 0);
        EXPECT_EQ(std::filesystem::exists(folders.Program / kSettingFileName), left);
        if (left) {
            EXPECT_EQ(ReadText(folders.Program / kSettingFileName), std::string("\0\1\0\1", 4));
        }
    }
}

}  // namespace
}  // namespace veloran::shell
