#include "cli/cli_app.h"

#include <iostream>

#include "shell/lang_text.h"
#include "shell/settings.h"

namespace veloran::cli {

platform::Folders CliContext::Folders() const {
    if (!rootOption.empty()) {
        return platform::FoldersForRoot(rootOption);
    }
    return platform::FoldersOfExecutable();
}

std::string CliContext::MessageText(int id) const {
    // The installation's language: english.ini unless mysetup.ini chooses Chinese (2).
    const platform::Folders folders = Folders();
    const auto settings = shell::SettingsFolders::For(folders.root, folders.program);
    const int language = shell::ReadInstallationLanguage(settings, shell::kLanguageEnglish);
    return shell::LangTextFromFile(folders.program / "language" / shell::LanguageFileName(language),
                                   id);
}

std::string CliContext::MessageText(const model::Message& message) const {
    std::string text;
    for (const auto& piece : message.pieces) {
        if (piece.id == 0) {
            text += piece.literal;
            continue;
        }
        std::string pieceText = MessageText(piece.id);
        text += pieceText.empty() ? "[message " + std::to_string(piece.id) + "]" : pieceText;
    }
    return text;
}

model::Answer TerminalReporter::Show(const model::Message& message) {
    ++shownCount;
    m_context.err << m_context.MessageText(message) << "\n";
    if (message.buttons != model::Buttons::Ok && answerQuestion) {
        return answerQuestion(message);
    }
    return model::NegativeAnswer(message.buttons);
}

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CLI::App app{"Veloran: programs ZT515 and ZT515G radios and edits their data files.",
                 "veloran-cli"};
    app.set_version_flag("--version", std::string("veloran-cli ") + VELORAN_DATA_VERSION);
    app.require_subcommand(1);
    app.fallthrough();
    std::string root;
    app.add_option("--root", root, "Root folder of the installation (holds V200/)");

    CommandRunner runner;
    RegisterDocumentCommands(app, runner);
    RegisterChannelCommands(app, runner);
    RegisterImageCommands(app, runner);
    RegisterLinkCommands(app, runner);
    RegisterSimCommand(app, runner);

    // CLI11 wants argv-style input in reverse order.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        int code = app.exit(e, out, err);
        return code == 0 ? kExitOk : kExitUsage;
    }
    CliContext context{out, err, root};
    return runner ? runner(context) : kExitUsage;
}

}  // namespace veloran::cli
