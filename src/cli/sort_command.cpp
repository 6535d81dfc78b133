// The sort command: the window's Channel Edit › Sort Channels run over a data file.

#include <memory>
#include <ostream>
#include <string>

#include "channels/channel_sort.h"
#include "cli/cli_app.h"
#include "codec/message_ids.h"
#include "model/data_file.h"
#include "model/document.h"
#include "model/version_table.h"
#include "shell/lang_text.h"

namespace veloran::cli {

namespace {

// The parsed command-line values. RegisterSortCommand holds them in a shared_ptr so that the
// stored runner can still read them after registration returns.
struct SortOptions {
    std::string File;
    std::string By;
};

/// The tool's version environment: the installation's version table; no hand-over to another
/// program version (nobody can be asked).
model::VersionEnv ToolVersionEnv(const platform::Folders& folders) {
    model::VersionEnv env;
    env.Versions = model::LoadVersionTable(folders.Root);
    env.RootFolder = folders.Root;
    return env;
}

// Joins the word of each sort choice with ", " in the order SortChoices gives them; for example,
// choices a, b and c give "a, b, c". The refusal of an unknown --by word uses this list.
std::string Words() {
    std::string words;
    for (const channels::SortChoice& choice : channels::SortChoices()) {
        words += (words.empty() ? "" : ", ") + std::string(choice.Word);
    }
    return words;
}

int RunSort(CliContext& context, const SortOptions& options) {
    // The word is checked before the file is loaded, so a wrong --by exits with kExitUsage without
    // FILE ever being read or written.
    const std::optional<channels::SortKey> key = channels::SortKeyFromWord(options.By);
    if (!key) {
        context.Err << "veloran-cli sort: --by: "
                    << context.MessageText(msg::ToolWordRefused,
                                           {"\"" + options.By + "\"", Words()})
                    << "\n";
        return kExitUsage;
    }
    TerminalReporter reporter(context);
    model::Document doc;
    // LoadDocument reports its own failures through reporter. Any result other than Loaded ends
    // with kExitFailed, and nothing is written.
    if (model::LoadDocument(doc, options.File, ToolVersionEnv(context.Folders()), reporter) !=
        model::LoadResult::Loaded) {
        return kExitFailed;
    }
    // The sort works on doc.Working with the document's band. A result with Renumbered at zero is
    // taken to mean that the table was already in order.
    channels::ChannelContext channelContext(doc.Working, doc.Band, reporter);
    const channels::SortResult result = channels::SortChannels(channelContext, *key);
    if (result.Renumbered == 0) {
        // Nothing to store: the file keeps every byte.
        context.Out << context.MessageText(msg::SortAlreadyInOrder,
                                           {options.File, std::to_string(result.Channels)})
                    << "\n";
        return kExitOk;
    }
    // The document is saved only when channels were renumbered. SaveDocument reports its own
    // failure through reporter, and the command then exits with kExitFailed.
    if (!model::SaveDocument(doc, reporter)) {
        return kExitFailed;
    }
    context.Out << context.MessageText(msg::SortDone, {options.By, std::to_string(result.Channels),
                                                       std::to_string(result.Renumbered)})
                << "\n";
    return kExitOk;
}

constexpr const char* kSortFooter =
    "The memory channels become channels 1, 2, 3, ... in the chosen order; gaps close and the VFO\n"
    "keeps its number. Equal values keep their present order. Channels without the value come\n"
    "last: without RX frequency (rx, tx), TX inhibited (tx), without a name (name). Frequencies\n"
    "compare as numbers, TX as RX plus or minus the shift; names ignore the case of a-z. The\n"
    "priority channel and the current work channel follow their channels to their new numbers.\n"
    "A table already in order leaves FILE as it was. A word other than rx, name or tx exits 2 and\n"
    "leaves FILE as it was.\n"
    "Example:\n"
    "  veloran-cli sort radio.dat --by name\n";

}  // namespace

void RegisterSortCommand(CLI::App& app, CommandRunner& runner) {
    // The callback copies this shared_ptr, so the options live as long as the stored runner does.
    auto options = std::make_shared<SortOptions>();
    CLI::App* sort = app.add_subcommand(
        "sort",
        "Renumber the memory channels 1 to n by RX frequency, name or TX frequency, as Sort "
        "Channels of the channel edit menu does, and save FILE");
    sort->add_option("file", options->File, "Data file")->required();
    sort->add_option("--by", options->By, "The order: rx (RX frequency), name or tx (TX frequency)")
        ->required()
        ->type_name("rx|name|tx");
    sort->footer(kSortFooter);
    // CLI11 runs this after parsing when the sort subcommand was given. It only stores a runner,
    // and the sort runs when the caller later invokes runner with a CliContext. runner is captured
    // by reference, so it must outlive parsing.
    sort->callback([&runner, options] {
        runner = [options](CliContext& context) { return RunSort(context, *options); };
    });
}

}  // namespace veloran::cli
