// The named settings: get, the named form of set, and the settings section of show.

#include "cli/setting_commands.h"
#include "cli/terminal_text.h"

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string_view>

#include "codec/message_ids.h"
#include "features/dtmf_presenter.h"
#include "features/options_presenter.h"
#include "model/data_file.h"
#include "model/text_escape.h"
#include "model/version_table.h"
#include "shell/lang_text.h"
#include "shell/settings.h"

namespace veloran::cli {

namespace {

using features::FeatureKeys;
using features::SettingResult;
using features::SettingStatus;

// Filled by CLI11 when get is parsed; held through a shared_ptr so the parsed values outlive
// registration and reach the runner.
struct GetOptions {
    std::string File;
    std::string Name;
};

/// The version environment of the tool: the installation's version table, no hand-over.
model::VersionEnv ToolVersionEnv(const platform::Folders& folders) {
    model::VersionEnv env;
    env.Versions = model::LoadVersionTable(folders.Root);
    env.RootFolder = folders.Root;
    return env;
}

// True only for LoadResult::Loaded; every other result counts as a failure, and what LoadDocument
// reports goes to the reporter passed in.
bool Load(CliContext& context, model::Document& doc, const std::string& file,
          model::Reporter& reporter) {
    return model::LoadDocument(doc, file, ToolVersionEnv(context.Folders()), reporter) ==
           model::LoadResult::Loaded;
}

// A linear search over features::SettingNames, used to refuse an unknown name before any file is
// read.
bool IsSettingName(const std::string& name) {
    const auto names = features::SettingNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string UnknownNameText(const CliContext& context, const std::string& name) {
    return context.MessageText(msg::SettingUnknownName, {Quoted(name)});
}

/// The message that names the characters a box takes, for the refusal.
int KeysMessage(FeatureKeys keys) {
    // FmFrequency breaks out of the switch to share the fallback, so it gets the frequency
    // message.
    switch (keys) {
        case FeatureKeys::PowerOnText:
            return msg::KeysPowerOnText;
        case FeatureKeys::DtmfCode:
            return msg::KeysDtmfCode;
        case FeatureKeys::MessageLine:
            return msg::KeysMessageLine;
        case FeatureKeys::FmFrequency:
            break;
    }
    return msg::KeysFrequency;
}

/// The refused character at position badAt ("" when there is none).
std::string BadCharacter(const std::string& value, int badAt) {
    // Guards a negative position and one at or past the end, for example badAt 5 in a 5-character
    // value, giving an empty text.
    if (badAt < 0 || static_cast<std::size_t>(badAt) >= value.size()) {
        return {};
    }
    return value.substr(static_cast<std::size_t>(badAt), 1);
}

/// What a dependency holds now, for the reason of a lock; its name when it has no value to show.
std::string DependencyText(const CliContext& context, const model::Document& doc,
                           const std::string& dependsOn, const features::TextLookup& text) {
    // CurModel, ChList and RadioFreList are handled by name before GetSetting: the model is quoted
    // directly, and each of the two lists gets a fixed sentence instead of a value.
    if (dependsOn == "CurModel") {
        return context.MessageText(msg::SettingDependsValue, {dependsOn, Quoted(doc.CurModel)});
    }
    if (dependsOn == "ChList") {
        return context.MessageText(msg::SettingNoChannel);
    }
    if (dependsOn == "RadioFreList") {
        return context.MessageText(msg::SettingNoFmMemory);
    }
    const SettingResult shown = features::GetSetting(doc, dependsOn, text);
    if (shown.Status == SettingStatus::Ok) {
        return context.MessageText(msg::SettingDependsValue, {dependsOn, Quoted(shown.Value)});
    }
    // A dependency that GetSetting cannot show falls back to its bare name.
    return dependsOn;
}

/// Why a box refuses value: a character it does not take, or a text too long.
std::string BoxRefusal(const CliContext& context, const std::string& name, const std::string& value,
                       const SettingResult& result) {
    const std::string quoted = Quoted(model::EscapeText(value));
    const std::string keys = context.MessageText(KeysMessage(*result.Keys));
    const std::string maxLength = std::to_string(result.MaxLength);
    // Too long is told apart from a bad character by BadAt equal to MaxLength. For example,
    // MaxLength 16 and a 20-character value flagged at 16 give the too-long message with 16 and
    // 20. Otherwise the position is shown 1-based.
    if (static_cast<int>(value.size()) > result.MaxLength && result.BadAt == result.MaxLength) {
        return context.MessageText(msg::SettingTooLong,
                                   {name, maxLength, quoted, std::to_string(value.size()), keys});
    }
    return context.MessageText(
        msg::SettingBadCharacter,
        {name, std::to_string(result.BadAt + 1), quoted,
         model::EscapeText(BadCharacter(value, result.BadAt)), keys, maxLength});
}

// UnknownName and a refused list value print their own lines and return early. Locked, NotOffered
// and a box refusal build a reason, extended by the dependency's current state when DependsOn is
// set, and end with the nothing-stored line.
void ReportRefusal(CliContext& context, const model::Document& doc, const std::string& name,
                   const std::string& value, const SettingResult& result,
                   const features::TextLookup& text) {
    std::ostream& err = context.Err;
    err << "veloran-cli set: ";
    std::string reason;
    switch (result.Status) {
        case SettingStatus::Ok:
            return;
        case SettingStatus::UnknownName:
            err << UnknownNameText(context, name) << "\n";
            return;
        case SettingStatus::Locked:
            reason = context.MessageText(msg::SettingLocked, {name});
            break;
        case SettingStatus::NotOffered:
            reason = context.MessageText(msg::SettingNotOffered, {name});
            break;
        case SettingStatus::ValueRefused:
            if (result.Keys) {
                reason = BoxRefusal(context, name, value, result);
                break;
            }
            // A value refused without Keys is followed by every accepted value, one per indented
            // line.
            err << context.MessageText(msg::SettingNotAValue, {Quoted(value), name}) << "\n";
            for (const auto& accepted : result.Accepted) {
                err << "  " << accepted << "\n";
            }
            return;
    }
    if (!result.DependsOn.empty()) {
        reason = context.MessageText(
            msg::SettingBecause, {reason, DependencyText(context, doc, result.DependsOn, text)});
    }
    err << context.MessageText(msg::SetNothingStored, {reason}) << "\n";
}

// The name is checked before loading, so an unknown name gives exit 2 even when the file is
// missing. Any non-Ok status from GetSetting is reported as not offered, also exit 2.
int RunGet(CliContext& context, const GetOptions& options) {
    if (!IsSettingName(options.Name)) {
        context.Err << "veloran-cli get: " << UnknownNameText(context, options.Name) << "\n";
        return kExitUsage;
    }
    TerminalReporter reporter(context);
    model::Document doc;
    if (!Load(context, doc, options.File, reporter)) {
        return kExitFailed;
    }
    const features::TextLookup text = LanguageTexts(context);
    const SettingResult result = features::GetSetting(doc, options.Name, text);
    switch (result.Status) {
        case SettingStatus::Ok:
            context.Out << result.Value << "\n";
            return kExitOk;
        default:
            context.Err << "veloran-cli get: "
                        << context.MessageText(msg::SettingNotOffered, {options.Name}) << "\n";
            return kExitUsage;
    }
}

/// The names for the help text, wrapped.
std::string NamesFooter() {
    // Wraps so that no line passes 79 columns. column counts the leading space, and each name adds
    // its length plus one space; at column 70, a 9-character name would reach 80, so it starts a
    // new line.
    std::string footer = "NAME is one of:\n ";
    std::size_t column = 1;
    for (const auto& name : features::SettingNames()) {
        if (column + name.size() + 1 > 79) {
            footer += "\n ";
            column = 1;
        }
        footer += " " + name;
        column += name.size() + 1;
    }
    return footer + "\n";
}

}  // namespace

// Reads the whole language file once into a shared string captured by the returned lookup, so
// copies of the lookup share one content. A file that cannot be opened leaves the content empty.
features::TextLookup LanguageTexts(const CliContext& context) {
    const platform::Folders folders = context.Folders();
    const auto settings = shell::SettingsFolders::For(folders.Root, folders.Program);
    const int language = shell::ReadInstallationLanguage(settings, shell::kLanguageEnglish);
    std::ifstream in(folders.Program / "language" / shell::LanguageFileName(language),
                     std::ios::binary);
    auto content = std::make_shared<const std::string>(std::istreambuf_iterator<char>(in),
                                                       std::istreambuf_iterator<char>());
    // A text the language file lacks is named by its number, as the tool's messages are, so that
    // no two missing entries read as the same empty text.
    return [content](int id) {
        std::string text = shell::LangTextIn(*content, id);
        return text.empty() ? "[message " + std::to_string(id) + "]" : text;
    };
}

int RunNamedSet(CliContext& context, const std::string& file, const std::string& name,
                const std::string& value) {
    if (!IsSettingName(name)) {
        // Refused before the file is read.
        context.Err << "veloran-cli set: " << UnknownNameText(context, name) << "\n";
        return kExitUsage;
    }
    TerminalReporter reporter(context);
    model::Document doc;
    if (!Load(context, doc, file, reporter)) {
        return kExitFailed;
    }
    const features::TextLookup text = LanguageTexts(context);
    // The refusal's dependency texts are taken from this copy, as it was before SetSetting ran on
    // doc.
    const model::Document before = doc;
    const SettingResult result = features::SetSetting(doc, name, value, text);
    if (result.Status != SettingStatus::Ok) {
        ReportRefusal(context, before, name, value, result, text);
        return kExitUsage;
    }
    // Saved only after a successful set; after a refusal the file is left untouched.
    return model::SaveDocument(doc, reporter) ? kExitOk : kExitFailed;
}

void PrintNamedSettings(const model::Document& doc, const features::TextLookup& text,
                        bool utf8Locale, std::ostream& out) {
    // The words of the listing are the language file's, shown as the values are.
    const auto said = [&](int id, std::initializer_list<std::string_view> args = {}) {
        return LanguageTextShown(shell::FillArgs(text(id), args), utf8Locale);
    };
    out << said(msg::ShowSettingsHeading) << "\n";
    for (const auto& name : features::SettingNames()) {
        const SettingResult shown = features::GetSetting(doc, name, text);
        out << "  " << name << ": ";
        if (shown.Status != SettingStatus::Ok) {
            out << said(msg::ShowNotOffered) << "\n";
            continue;
        }
        // Text settings are escaped; other values pass through LanguageTextShown, whose output
        // depends on utf8Locale.
        out << (features::IsTextSetting(name) ? model::EscapeText(shown.Value)
                                              : LanguageTextShown(shown.Value, utf8Locale));
        // What set would say: tried on a copy with the value shown.
        model::Document copy = doc;
        const SettingResult tried = features::SetSetting(copy, name, shown.Value, text);
        if (tried.Status == SettingStatus::Locked) {
            out << "  " << said(msg::ShowLockedBy, {tried.DependsOn});
        } else if (tried.Status == SettingStatus::NotOffered) {
            out << "  " << said(msg::ShowNotOffered);
        }
        out << "\n";
    }
}

void RegisterSettingCommands(CLI::App& app, CommandRunner& runner) {
    // The callback only stores the runner; RunGet runs later with the options CLI11 filled.
    auto options = std::make_shared<GetOptions>();
    CLI::App* get = app.add_subcommand(
        "get", "Print one named setting as its screen shows it, the value alone on one line");
    get->add_option("file", options->File, "Data file")->required();
    get->add_option("name", options->Name,
                    "Setting name as in the data model: FreStep, Tot, PowerOnText, DtmfMem1-16, "
                    "PttIdBot, EmbMsgLine0-3, RadioFre1-20, ...")
        ->required();
    get->footer(NamesFooter());
    get->callback([&runner, options] {
        runner = [options](CliContext& context) { return RunGet(context, *options); };
    });
}

}  // namespace veloran::cli
