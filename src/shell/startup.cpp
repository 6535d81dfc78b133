#include "shell/startup.h"

#include "codec/message_ids.h"
#include "model/data_file.h"
#include "shell/help.h"
#include "shell/lang_text.h"

namespace veloran::shell {

namespace {

std::filesystem::path LanguageFilePath(const SettingsFolders& folders, int language) {
    return folders.Program / "language" / LanguageFileName(language);
}

}  // namespace

StartupOutcome RunStartup(const SettingsFolders& folders, StartupPlatform& platform,
                          StartupState& state) {
    // 1. The version table.
    state.Versions = model::LoadVersionTable(folders.Root);

    // 2. Program-wide defaults.
    state.SysLanguage =
        platform.SystemLanguage() == kLanguageChinese ? kLanguageChinese : kLanguageEnglish;
    state.CurrentLanguage = state.SysLanguage;
    state.PrevLanguage = state.SysLanguage;
    state.CurModel = std::string(model::kModelZT515);
    state.FreBandText = "400 - 470 MHz";

    // 5. mysetup.ini.
    const MySetup setup = ReadMySetup(folders);
    state.PortNo = setup.comPort.value_or(1);
    state.ComDevice = setup.comDevice.value_or(std::string());
    state.Handshaking = setup.Handshaking.value_or(0);
    state.StopBit = setup.StopBit.value_or(0);
    state.AreaNo = setup.AreaNo && *setup.AreaNo >= 1 && *setup.AreaNo <= 64 ? *setup.AreaNo : 1;

    // A language saved earlier (1 or 2) wins over the system's, on a first run as well: an
    // installation may ship with its language set, and the first-run wizard already speaks it.
    if (setup.CurrentLanguage && (*setup.CurrentLanguage == kLanguageEnglish ||
                                  *setup.CurrentLanguage == kLanguageChinese)) {
        state.CurrentLanguage = *setup.CurrentLanguage;
    }
    state.LangFileName = LanguageFilePath(folders, state.CurrentLanguage);
    SetLangFile(state.LangFileName);

    // 6. First run.
    if (setup.IsFirstRun.value_or(0) != 0) {
        switch (platform.RunFirstRunWizard(state.PortNo, state.ComDevice)) {
            case WizardOutcome::Closed:
                return StartupOutcome::EndProgram;
            case WizardOutcome::RadioAnswered:
                WriteMySetupValue(folders, kKeyIsFirstRun, 0);
                WriteMySetupText(folders, kKeyComDevice, state.ComDevice);
                break;
            case WizardOutcome::SimulatedRadio:
                break;
        }
    }

    // 7. Write back what is in force.
    WriteMySetupValue(folders, kKeyComPort, state.PortNo);
    WriteMySetupValue(folders, kKeyCurrentLanguage, state.CurrentLanguage);

    // 8, 9. Splash window; help pages of the language.
    platform.ShowSplash(state.CurrentLanguage);
    state.HelpFolder = HelpFolder(folders.Program, state.CurrentLanguage);

    // 11. Factory test mode.
    state.FactoryMode = platform.DetectFactoryMode();

    // 12, 13. The binary records.
    const StickyAndBatch records = ReadStickyAndBatch(folders);
    state.StickyFeatureBits = records.Sticky;
    state.BatchFlags = records.Batch;
    state.Habits = ReadHabits(folders);
    return StartupOutcome::ShowMainWindow;
}

ExitOutcome RunExit(const SettingsFolders& folders, const StartupState& state,
                    const model::Document& doc, ExitPlatform& platform, GeometryStore& geometry,
                    model::Reporter& reporter) {
    if (!platform.IsMinimized()) {
        geometry.Store(platform.CurrentGeometry());
    }
    if (model::IsDocumentModified(doc)) {
        const auto answer = reporter.Show(model::Message::Numbered(
            msg::SaveChanges, model::Icon::Warning, model::Buttons::YesNoCancel));
        if (answer == model::Answer::Cancel) {
            return ExitOutcome::Cancelled;
        }
        if (answer == model::Answer::Yes && !platform.SaveDocument()) {
            return ExitOutcome::Cancelled;
        }
    }
    platform.ClosePort();
    WriteStickyFeatureBits(folders, state.StickyFeatureBits);
    // Without a readable BatchFun.ini the next start-up would clear the sticky bits just written.
    WriteMissingBatchFlags(folders, state.BatchFlags);
    return ExitOutcome::Exit;
}

}  // namespace veloran::shell
