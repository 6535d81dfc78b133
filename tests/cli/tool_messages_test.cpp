// The tool's own lines (summaries, refusals, the notes on questions it answers itself) in both
// languages of the installation: each is its message of the language file with the values in its
// placeholders, and no placeholder is left unfilled.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "channels/batch_presenter.h"
#include "channels/channel_write.h"
#include "cli/cli_app.h"
#include "cli/terminal_text.h"
#include "cli/tool_test_support.h"
#include "codec/frequency.h"
#include "codec/message_ids.h"
#include "link/radio_layout.h"
#include "model/defaults.h"
#include "model/radio_data.h"
#include "shell/lang_text.h"

namespace veloran::cli {
namespace {

namespace fs = std::filesystem;
using tooltest::ToolRun;

/// The texts of one language of the test's installation.
class Texts {
  public:
    // Holds a reference to the root, so the root must outlive this object. Cases call it through
    // their Line functions during the test.
    Texts(const tooltest::ToolRoot& root, int language) : m_root(root), m_language(language) {}
    // Looks up the message text of this object's language in the root's language file.
    std::string operator()(int id) const { return m_root.Text(id, m_language); }
    /// Message id with its placeholders filled.
    std::string operator()(int id, std::initializer_list<std::string_view> args) const {
        // Looks up the text first, then puts the arguments into its placeholders in order.
        return shell::FillArgs((*this)(id), args);
    }

  private:
    const tooltest::ToolRoot& m_root;
    int m_language;
};

/// A ZT515 record of the 400 - 470 MHz band holding the VFO and the given channels, channel n
/// receiving on 430 + n MHz; the DTMF signal off.
model::RadioData Record(const std::vector<int>& numbers) {
    // Channel n is stored as receiving on 430 + n MHz, converted to the stored form for this band.
    // Default channels 1, 2 and 3 are therefore on 431, 432 and 433 MHz, already in rx order.
    const codec::BandState band = codec::MakeBandState("400 - 470 MHz");
    model::RadioData data;
    model::ApplyBuiltInDefaults(data, "ZT515", band);
    data.ChCount = 0;
    model::AppendChannel(data, model::kVfoChNo, "44000000");
    for (int n : numbers) {
        model::AppendChannel(data, static_cast<std::int16_t>(n),
                             codec::ShowFreToStored(std::to_string(430 + n), band));
    }
    data.RadioSetting.Dtmf.DtmfSignal = 0;
    // Run after the DTMF signal is switched off, so each channel's ID code length follows that
    // setting.
    model::RefreshIdCodeLen(data);
    return data;
}

/// A text of the language file as the tool prints it in this test's locale.
std::string Shown(const std::string& text) {
    // The expected text goes through the same conversion the tool applies for this locale, so the
    // comparison still holds when the locale is not UTF-8.
    return LanguageTextShown(text, LocaleIsUtf8());
}

class ToolMessages : public tooltest::ToolTest {
  protected:
    std::string File() const { return Path("radio.dat").string(); }
};

TEST_F(ToolMessages, EveryLineIsItsMessageFilledInBothLanguages) {
    // One command run and the line it must print. Args may contain the token FILE, replaced by the
    // data file's path. Line builds the expected text from a Texts, so one case serves both
    // languages. Channels lists the channel numbers written before the run.
    struct Case {
        const char* Name;
        std::vector<std::string> Args;  // FILE stands for the data file
        int Status;
        bool OnOut;  // the line is on standard output, else on standard error
        std::function<std::string(const Texts&)> Line;
        std::vector<int> Channels{1, 2, 3};
    };
    const std::string lastItem = std::to_string(channels::kLastItem);
    // Written with five bytes before the loop, so any command reading it as a memory image sees
    // the wrong size.
    const std::string memPath = Path("short.mem").string();
    const Case cases[] = {
        {"sort done",
         {"sort", "FILE", "--by", "rx"},
         kExitOk,
         true,
         [](const Texts& t) {
             // Channels 2, 5 and 9 are already in rx order but are not numbered 1 to 3, so sort
             // has work to do. With the default 1, 2, 3 it would report the table already in
             // order, as in the next case.
             return t(msg::SortDone, {"rx", "3", "3"});
         },
         {2, 5, 9}},
        {"sort already in order",
         {"sort", "FILE", "--by", "rx"},
         kExitOk,
         true,
         [this](const Texts& t) {
             // Uses the default channels 1, 2 and 3, whose receive frequencies already rise with
             // their numbers. The message gets the file path and the count 3.
             return t(msg::SortAlreadyInOrder, {File(), "3"});
         }},
        {"sort order unknown",
         {"sort", "FILE", "--by", "frequency"},
         kExitUsage,
         false,
         [](const Texts& t) {
             // Refusals are prefixed by the program, the subcommand and the option, then the
             // translated message quoting the refused word and the accepted ones.
             return "veloran-cli sort: --by: " +
                    t(msg::ToolWordRefused, {"\"frequency\"", "rx, name, tx"});
         }},
        {"batch summary",
         {"batch", "FILE", "--all", "--scan-skip", "1"},
         kExitOk,
         true,
         [](const Texts& t) {
             return t(msg::BatchToolSummary, {"1", "128", "0", "0"});
         }},
        {"batch items",
         {"batch", "FILE", "--all", "--scan-skip", "1"},
         kExitOk,
         true,
         [](const Texts& t) {
             // The item's name is itself a message id from the presenter, so it is translated
             // before going into the summary.
             return t(msg::BatchToolItems,
                      {t(channels::BatchPresenter::ItemName(channels::kBatchScanSkip).MessageId)});
         }},
        {"batch direction",
         {"batch", "FILE", "--all", "--rx", "435", "12.5", "sideways"},
         kExitUsage,
         false,
         [](const Texts& t) {
             return "veloran-cli batch: --rx: " +
                    t(msg::ToolWordRefused, {"\"sideways\"", "up, down"});
         }},
        {"batch no range",
         {"batch", "FILE", "--scan-skip", "1"},
         kExitUsage,
         false,
         [](const Texts& t) { return "veloran-cli batch: " + t(msg::BatchRangeMissing); }},
        {"batch nothing to do",
         {"batch", "FILE", "--all"},
         kExitUsage,
         false,
         [](const Texts& t) { return "veloran-cli batch: " + t(msg::BatchNothingToDo); }},
        {"batch check value",
         {"batch", "FILE", "--all", "--scan-skip", "2"},
         kExitUsage,
         false,
         [](const Texts& t) {
             // The check item accepts only 0 or 1, so 2 is refused with the accepted forms given
             // verbatim.
             return "veloran-cli batch: --scan-skip: " + t(msg::ToolGiveOnce, {"0|1"});
         }},
        {"batch seed",
         {"batch", "FILE", "--all", "--scan-skip", "1", "--seed", "x"},
         kExitUsage,
         false,
         [](const Texts& t) {
             // The seed's accepted form is passed untranslated; only the surrounding message
             // changes with the language.
             return "veloran-cli batch: --seed: " + t(msg::ToolGiveOnce, {"N (0-4294967295)"});
         }},
        {"batch two name forms",
         {"batch", "FILE", "--all", "--name", "A", "--name-numbered", "CH", "01", "1", "up"},
         kExitUsage,
         false,
         [](const Texts& t) {
             return "veloran-cli batch: --name: " +
                    t(msg::ToolEitherNotBoth, {"--name", "--name-numbered"});
         }},
        {"set item out of range",
         {"set", "FILE", "1", "99", "5"},
         kExitUsage,
         false,
         [lastItem](const Texts& t) {
             // The upper bound is taken from channels::kLastItem, so the expected line follows
             // that constant if it changes.
             return "veloran-cli set: " + t(msg::SetItemRange, {"1", lastItem});
         }},
        {"set channel out of range",
         {"set", "FILE", "200", "1", "435"},
         kExitUsage,
         false,
         [](const Texts& t) {
             // Channel 200 lies outside 1 to 129, the range the message reports.
             return "veloran-cli set: " + t(msg::SetChannelRange, {"1", "129"});
         }},
        {"set named form with a number",
         {"set", "FILE", "5", "6"},
         kExitUsage,
         false,
         [](const Texts& t) { return "veloran-cli set: " + t(msg::SetGiveForms); }},
        {"set named form with --use-offset",
         {"set", "FILE", "Tot", "60", "--use-offset"},
         kExitUsage,
         false,
         [](const Texts& t) { return "veloran-cli set: " + t(msg::SetUseOffsetForm); }},
        {"set unknown name",
         {"set", "FILE", "Foo", "1"},
         kExitUsage,
         false,
         [](const Texts& t) {
             return "veloran-cli set: " + t(msg::SettingUnknownName, {"\"Foo\""});
         }},
        {"get unknown name",
         {"get", "FILE", "Foo"},
         kExitUsage,
         false,
         [](const Texts& t) {
             return "veloran-cli get: " + t(msg::SettingUnknownName, {"\"Foo\""});
         }},
        {"set not offered",
         {"set", "FILE", "WireClone", "0"},
         kExitUsage,
         false,
         [](const Texts& t) {
             // The reason is a message nested as the argument of another; both are taken from the
             // same language.
             return "veloran-cli set: " +
                    t(msg::SetNothingStored, {t(msg::SettingNotOffered, {"WireClone"})});
         }},
        {"set locked, with the reason",
         {"set", "FILE", "MidCode", "0"},
         kExitUsage,
         false,
         [](const Texts& t) {
             return "veloran-cli set: " +
                    t(msg::SetNothingStored,
                      {t(msg::SettingBecause,
                         {t(msg::SettingLocked, {"MidCode"}),
                          t(msg::SettingDependsValue, {"DtmfSignal", "\"" + t(18041) + "\""})})});
         }},
        {"set character refused",
         {"set", "FILE", "PowerOnText", "HI!"},
         kExitUsage,
         false,
         [](const Texts& t) {
             return "veloran-cli set: " +
                    t(msg::SetNothingStored,
                      {t(msg::SettingBadCharacter,
                         {"PowerOnText", "3", "\"HI!\"", "!", t(msg::KeysPowerOnText), "12"})});
         }},
        {"set text too long",
         {"set", "FILE", "StunCode", "12345678901234567"},
         kExitUsage,
         false,
         [](const Texts& t) {
             // The 17-character code is one over the limit of 16 the message reports, along with
             // the keys allowed for DTMF codes.
             return "veloran-cli set: " +
                    t(msg::SetNothingStored,
                      {t(msg::SettingTooLong,
                         {"StunCode", "16", "\"12345678901234567\"", "17", t(msg::KeysDtmfCode)})});
         }},
        {"memory image of the wrong size",
         {"decode", memPath, "-o", "FILE"},
         kExitFailed,
         false,
         [memPath](const Texts& t) {
             // The expected size comes from link::kMemImageSize, and the actual size 5 is the
             // length of short.mem.
             return t(msg::MemImageWrongSize, {"5", std::to_string(link::kMemImageSize), memPath});
         }},
        {"show: the settings' heading",
         {"show", "FILE"},
         kExitOk,
         true,
         [](const Texts& t) { return Shown(t(msg::ShowSettingsHeading)); }},
        {"show: a setting locked by another",
         {"show", "FILE"},
         kExitOk,
         true,
         [](const Texts& t) { return "  " + Shown(t(msg::ShowLockedBy, {"DtmfSignal"})); }},
        {"show: a setting not offered",
         {"show", "FILE"},
         kExitOk,
         true,
         [](const Texts& t) { return "  " + Shown(t(msg::ShowNotOffered)); }},
        {"sim: unknown fault",
         {"sim", "--fault", "bogus"},
         kExitUsage,
         false,
         [](const Texts& t) { return "--fault bogus: " + t(msg::SimUnknownFault, {"\"bogus\""}); }},
        {"sim: a fault setting without its number",
         {"sim", "--fault", "slow:delay=x"},
         kExitUsage,
         false,
         [](const Texts& t) {
             return "--fault slow:delay=x: " + t(msg::SimFaultNeedsNumber, {"\"delay=x\""});
         }},
        {"sim: a fault for a radio that does not run",
         {"sim", "--count", "2", "--fault-on", "3:silent"},
         kExitUsage,
         false,
         [](const Texts& t) {
             return "--fault-on 3:silent: " + t(msg::SimFaultOnRadioNumber, {"2"});
         }},
        {"sim: an image of the wrong size",
         {"sim", "--image", memPath},
         kExitFailed,
         false,
         [memPath](const Texts& t) {
             // Same five-byte file, with the path and expected size in the other order this
             // message takes.
             return t(msg::SimNotMemImage, {memPath, std::to_string(link::kMemImageSize)});
         }},
        {"question answered without asking",
         {"show", Path("old.dat").string()},
         kExitFailed,
         false,
         [](const Texts& t) {
             // old.dat is written with data version V100 before the loop. The tool cannot ask its
             // question in this run, so it answers No itself, says why, and fails.
             return t(msg::ToolAnswered, {t(msg::ButtonNo), t(msg::ToolCannotAsk)});
         }},
    };
    // These two files are written once and serve both languages, since no case changes them.
    testfiles::WriteText(Path("short.mem"), "12345");
    tooltest::WriteRecord(Path("old.dat"), Record({1}), "V100");
    // Any %1 to %9 left in the output means a placeholder the tool did not fill.
    const std::regex placeholder("%[1-9]");
    // The English texts are kept apart so each Chinese line can be compared with its English form.
    const Texts english(m_installation, shell::kLanguageEnglish);
    for (const int language : {shell::kLanguageEnglish, shell::kLanguageChinese}) {
        // The installation's language is switched before its round of cases, so the tool prints in
        // that language.
        SetLanguage(language);
        const Texts texts(m_installation, language);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.Name) +
                         (language == shell::kLanguageChinese ? " (Chinese)" : ""));
            // The data file is rewritten before each case, because sort and other commands may
            // change it and cases ask for different channels.
            tooltest::WriteRecord(Path("radio.dat"), Record(c.Channels));
            std::vector<std::string> args = c.Args;
            for (std::string& arg : args) {
                arg = arg == "FILE" ? File() : arg;
            }
            const ToolRun run = Run(args);
            EXPECT_EQ(run.Status, c.Status) << run.Out << run.Err;
            const std::string line = c.Line(texts);
            // The newline after the line makes this match the line's end, so a longer line that
            // only starts with the expected text does not pass.
            EXPECT_NE((c.OnOut ? run.Out : run.Err).find(line + "\n"), std::string::npos)
                << "expected: " << line << "\nout: " << run.Out << "\nerr: " << run.Err;
            EXPECT_FALSE(std::regex_search(run.Out + run.Err, placeholder)) << run.Out << run.Err;
            if (language == shell::kLanguageChinese) {
                // If the Chinese text were the same as the English one, a message missing its
                // translation would pass unnoticed; this check catches it.
                EXPECT_NE(line, c.Line(english)) << "the Chinese line is Chinese";
            }
        }
    }
}

/// Without its program folder a root has no language file: the line is the English message.
TEST_F(ToolMessages, TheRootThatIsNoInstallationIsNamedInItsPlace) {
    // A folder with no program folder in it, so the tool finds no language file there and prints
    // the English message.
    const fs::path empty = Path("empty");
    fs::create_directories(empty);
    const ToolRun run = tooltest::RunToolAt(empty, {"show", File()});
    EXPECT_EQ(run.Status, kExitFailed);
    // The whole of standard error is compared: one line naming the folder and the data version,
    // with nothing else printed.
    EXPECT_EQ(run.Err, "veloran-cli: " +
                           shell::FillArgs(Text(msg::ToolNotInstallationRoot),
                                           {empty.string(), VELORAN_DATA_VERSION}) +
                           "\n");
}

}  // namespace
}  // namespace veloran::cli
