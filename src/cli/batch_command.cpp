// The batch command: the window's batch channel setting run over a data file, item by item as
// the dialog takes its inputs.

#include <array>
#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "channels/batch_presenter.h"
#include "cli/cli_app.h"
#include "cli/setting_commands.h"
#include "cli/terminal_text.h"
#include "codec/message_ids.h"
#include "codec/number.h"
#include "codec/tone.h"
#include "model/data_file.h"
#include "model/document.h"
#include "model/version_table.h"
#include "shell/lang_text.h"

namespace veloran::cli {

namespace {

using channels::BatchBox;
using channels::BatchPresenter;

/// An option that sets one list or check item.
struct ItemOption {
    // The option as typed on the command line; Refuse also names it in its message when the
    // option's value is refused.
    const char* Name;
    // The batch item number handed to SetItem, ListPosition and ChooseListEntry; for a check
    // option, its distance from kBatchScanSkip also picks the slot in CheckValues.
    int Item;
    const char* Help;
};

// Entry i pairs with BatchOptions::Lists[i], both when RegisterBatchCommand binds the options and
// when Lists() reads them, so the order here fixes which words belong to which item.
constexpr std::array<ItemOption, 8> kListOptions{{
    {"--power", channels::kBatchTxPower, "TX power: Low, Middle or High"},
    {"--opt-signal", channels::kBatchOptSignal, "Optional signaling: Off or DTMF"},
    {"--ptt-id", channels::kBatchPttId,
     "PTT ID: Off, BOT (Begin of TX), EOT (End of TX) or BOT + EOT"},
    {"--spacing", channels::kBatchChSpacing, "Channel spacing: 12.5 kHz, 20 kHz or 25 kHz"},
    {"--busy-lock", channels::kBatchBusyLock,
     "Busy channel lockout: Off, Carrier, CTCSS/DCS or Optional Signaling (CTCSS/DCS is "
     "stored as Carrier on a channel without the tone it needs)"},
    {"--rev-talk-around", channels::kBatchRevTalkAround,
     "Reverse/talk around: Reverse or Talk Around"},
    {"--auto-dial", channels::kBatchAutoDialMem,
     "Auto dial memory: Off, or the number of a DTMF memory holding a code"},
    {"--signal-relation", channels::kBatchSignalRelation, "Signaling logic: AND or OR"},
}};

// Entry i pairs with BatchOptions::Checks[i]; Checks() stores each value at CheckValues[Item -
// kBatchScanSkip], so for --compander the slot is kBatchCompander - kBatchScanSkip.
constexpr std::array<ItemOption, 7> kCheckOptions{{
    {"--scan-skip", channels::kBatchScanSkip, "Scan skip"},
    {"--encrypt", channels::kBatchVoiceEncrypt, "Voice scrambler"},
    {"--tx-inhibit", channels::kBatchTxInhibit, "TX inhibit"},
    {"--talk-around", channels::kBatchTalkAround, "Talk around"},
    {"--reverse", channels::kBatchReverse, "Reverse"},
    {"--whisper", channels::kBatchWhisper, "Whisper"},
    {"--compander", channels::kBatchCompander, "Compander"},
}};

/// The command line as given: every value option keeps all the words it took, so that a
/// repeated or incomplete option can be named.
struct BatchOptions {
    // The data file, the one required positional argument; it is loaded and, if every input is
    // taken, saved again.
    std::string File;
    bool All = false;
    // A vector rather than one string so that Range() can tell an option that was never given
    // (empty) from one given more than once (more than one word).
    std::vector<std::string> From;
    std::vector<std::string> To;
    bool DeleteOutside = false;
    // When given, exactly START STEP up|down; Rx() refuses any other count.
    std::vector<std::string> Rx;
    // One word for simplex, three for a shift and four for a start; Tx() picks the form from the
    // first word together with the word count.
    std::vector<std::string> Tx;
    std::vector<std::string> Decode;
    std::vector<std::string> Encode;
    std::vector<std::string> Name;
    // TEXT START STEP up|down; it cannot be combined with --name.
    std::vector<std::string> NameNumbered;
    std::vector<std::string> Id;
    // At most one word, parsed by ParseSeed in RunBatch before the file is loaded.
    std::vector<std::string> Seed;
    // Sized from kListOptions and kCheckOptions, so every option entry has exactly one slot of
    // words.
    std::array<std::vector<std::string>, kListOptions.size()> Lists;
    std::array<std::vector<std::string>, kCheckOptions.size()> Checks;
};

/// The version environment of the tool: the installation's version table, no hand-over.
model::VersionEnv ToolVersionEnv(const platform::Folders& folders) {
    // Only the version table and the root folder are set; every other field keeps its default.
    model::VersionEnv env;
    env.Versions = model::LoadVersionTable(folders.Root);
    env.RootFolder = folders.Root;
    return env;
}

/// Puts the options into the dialog, one input at a time; the first mistake stops it with a
/// message on standard error.
class BatchRun {
  public:
    // Only references to the context, the options and the presenter are kept, so all three must
    // outlive the run; the message text is moved in.
    BatchRun(CliContext& context, const BatchOptions& options, BatchPresenter& batch,
             channels::BatchMessageText text)
        : m_context(context), m_options(options), m_batch(batch), m_text(std::move(text)) {}

    /// The range and every item given; false after a message when something is refused.
    bool Fill();

  private:
    /// The text of message id with its placeholders filled.
    std::string Message(int id, std::initializer_list<std::string_view> args) const {
        return m_context.MessageText(id, args);
    }
    /// The refusal of an option given more than once or in a wrong form: its form, in the
    /// syntax of --help.
    std::string GiveOnce(std::string_view form) const { return Message(msg::ToolGiveOnce, {form}); }
    // Always returns false, so a check can end with `return Refuse(...)` and take part in the &&
    // chains that stop at the first refusal.
    bool Refuse(const std::string& option, const std::string& why) {
        m_context.Err << "veloran-cli batch: " << option << ": " << why << "\n";
        return false;
    }
    // Each of the steps below returns false after writing one message; Fill() runs Range to Checks
    // in the order they are declared.
    bool Direction(const std::string& option, const std::string& word, bool& decreasing);
    bool Box(const std::string& option, BatchBox box, const std::string& value, bool numeric);
    bool StartTone(const std::string& option, int item, const std::string& value);
    bool Range();
    bool Rx();
    bool Tx();
    bool Tones();
    bool Name();
    bool Id();
    bool Lists();
    bool Checks();

    // The references below are bound once in the constructor; every step writes through m_batch
    // into the same presenter and its inputs.
    CliContext& m_context;
    const BatchOptions& m_options;
    BatchPresenter& m_batch;
    channels::BatchMessageText m_text;
};

// Only the exact words "up" and "down" are taken; decreasing is written only when the word is
// taken, so a refusal leaves it as it was.
bool BatchRun::Direction(const std::string& option, const std::string& word, bool& decreasing) {
    if (word != "up" && word != "down") {
        return Refuse(option, Message(msg::ToolWordRefused, {Quoted(word), "up, down"}));
    }
    // For example, "--rx 435 12.5 down" sets RxDecreasing to true, and "up" sets it to false.
    decreasing = word == "down";
    return true;
}

/// Types value into the box as a whole and leaves it, as the window normalises it then. The box
/// must take every character; a number box needs a number.
bool BatchRun::Box(const std::string& option, BatchBox box, const std::string& value,
                   bool numeric) {
    // There are two ways to be refused: the box does not take the text, or a number box gets text
    // that is not a number. The message names the kind of characters the box takes and its length
    // limit.
    if (!m_batch.BoxTakes(box, value) || (numeric && !codec::IsNumeric(value))) {
        const int maxLength = m_batch.BoxMaxLength(box);
        // The digits message is the default; the switch below moves both frequency classes to the
        // number message and a name box to the name message.
        int what = msg::KeysDigits;
        switch (channels::BatchBoxKeyClass(box)) {
            case channels::KeyClass::Frequency:
            case channels::KeyClass::SignedFrequency:
                what = msg::KeysNumber;
                break;
            case channels::KeyClass::Name:
                what = msg::KeysName;
                break;
            case channels::KeyClass::Digits:
                break;
        }
        return Refuse(option, Message(msg::BatchBoxRefused, {Quoted(value), Message(what, {}),
                                                             std::to_string(maxLength)}));
    }
    // The text is set first and then normalised, as when the window's box is left, so the
    // normalisation works on the text just typed.
    m_batch.SetBoxText(box, value);
    m_batch.NormalizeBox(box);
    return true;
}

bool BatchRun::StartTone(const std::string& option, int item, const std::string& value) {
    // A negative position means that no entry of the item's tone list matches the text as given.
    const int position = m_batch.ListPosition(item, value, m_text);
    if (position < 0) {
        // Rather than the whole tone list, the refusal shows a sample: the first two entries, the
        // entry at kFirstDcsNormal, and the last entry.
        const auto texts = m_batch.ListTexts(item, m_text);
        return Refuse(option, Message(msg::BatchToneRefused,
                                      {Quoted(value), Quoted(texts[0]) + ", " + texts[1] + " ... " +
                                                          texts[codec::kFirstDcsNormal] + " ... " +
                                                          texts.back()}));
    }
    m_batch.ChooseListEntry(item, position);
    return true;
}

bool BatchRun::Range() {
    const BatchOptions& o = m_options;
    channels::BatchInputs& in = m_batch.Inputs();
    // --all rules out --from and --to. With --all no range box is typed and only AllChannels is
    // set.
    if (o.All) {
        if (!o.From.empty() || !o.To.empty()) {
            return Refuse("--all", Message(msg::ToolEitherNotBoth, {"--all", "--from N --to M"}));
        }
        in.AllChannels = true;
        return true;
    }
    // Both ends are needed. When both are missing, --from is the one named, because it is tested
    // first.
    if (o.From.empty() || o.To.empty()) {
        return Refuse(o.From.empty() ? "--from" : "--to", Message(msg::BatchRangeMissing, {}));
    }
    if (o.From.size() > 1 || o.To.size() > 1) {
        return Refuse(o.From.size() > 1 ? "--from" : "--to", GiveOnce("N"));
    }
    // The && chain stops at the first refusal, so a refused --from leaves the To box untouched.
    in.AllChannels = false;
    return Box("--from", BatchBox::RangeFrom, o.From[0], true) &&
           Box("--to", BatchBox::RangeTo, o.To[0], true);
}

bool BatchRun::Rx() {
    const auto& v = m_options.Rx;
    if (v.empty()) {
        return true;
    }
    // An --rx with anything but three words is reported with the form it must take.
    if (v.size() != 3) {
        return Refuse("--rx", GiveOnce("START STEP up|down"));
    }
    // The RX frequency item is marked before its boxes are typed. A refused box still ends the run
    // with kExitUsage before anything is saved.
    m_batch.SetItem(channels::kBatchRxFre, true);
    return Box("--rx START", BatchBox::RxStart, v[0], true) &&
           Box("--rx STEP", BatchBox::RxStep, v[1], true) &&
           Direction("--rx", v[2], m_batch.Inputs().RxDecreasing);
}

bool BatchRun::Tx() {
    const auto& v = m_options.Tx;
    if (v.empty()) {
        return true;
    }
    channels::BatchInputs& in = m_batch.Inputs();
    // The TX frequency item is marked as soon as --tx is given, before the form is checked.
    m_batch.SetItem(channels::kBatchTxFre, true);
    // The form depends on the first word and on the word count together: for example "simplex"
    // with two words falls through to the refusal at the end.
    if (v[0] == "simplex" && v.size() == 1) {
        in.TxMode = channels::BatchTxMode::Simplex;
        return true;
    }
    if (v[0] == "shift" && v.size() == 3) {
        if (v[1] != "+" && v[1] != "-") {
            return Refuse("--tx shift", Message(msg::ToolWordRefused, {Quoted(v[1]), "+, -"}));
        }
        in.TxMode = channels::BatchTxMode::Shift;
        // The sign is stored apart from the shift box, which gets only the MHz number.
        in.ShiftMinus = v[1] == "-";
        return Box("--tx shift MHZ", BatchBox::Shift, v[2], true);
    }
    if (v[0] == "start" && v.size() == 4) {
        in.TxMode = channels::BatchTxMode::Start;
        return Box("--tx start START", BatchBox::TxStart, v[1], true) &&
               Box("--tx start STEP", BatchBox::TxStep, v[2], true) &&
               Direction("--tx start", v[3], in.TxDecreasing);
    }
    return Refuse("--tx", GiveOnce("simplex | shift +|- MHZ | start START STEP up|down"));
}

// Decode is handled before encode; each is optional, and each marks its tone item before its words
// are checked.
bool BatchRun::Tones() {
    channels::BatchInputs& in = m_batch.Inputs();
    const auto& dec = m_options.Decode;
    if (!dec.empty()) {
        m_batch.SetItem(channels::kBatchRxTone, true);
        // "random" must be the only word; otherwise three words give a stepped tone taken from the
        // tone list.
        if (dec.size() == 1 && dec[0] == "random") {
            in.DecodeRandom = true;
        } else if (dec.size() == 3) {
            in.DecodeRandom = false;
            if (!StartTone("--decode START", channels::kBatchRxTone, dec[0]) ||
                !Box("--decode INTERVAL", BatchBox::DecodeInterval, dec[1], true) ||
                !Direction("--decode", dec[2], in.DecodeDecreasing)) {
                return false;
            }
        } else {
            return Refuse("--decode", GiveOnce("START INTERVAL up|down | random"));
        }
    }
    const auto& enc = m_options.Encode;
    if (!enc.empty()) {
        m_batch.SetItem(channels::kBatchTxTone, true);
        // "same" sets only EncodeSameAsDecode; the other two forms clear it and set EncodeRandom
        // to match themselves.
        if (enc.size() == 1 && enc[0] == "same") {
            in.EncodeSameAsDecode = true;
        } else if (enc.size() == 1 && enc[0] == "random") {
            in.EncodeSameAsDecode = false;
            in.EncodeRandom = true;
        } else if (enc.size() == 3) {
            in.EncodeSameAsDecode = false;
            in.EncodeRandom = false;
            if (!StartTone("--encode START", channels::kBatchTxTone, enc[0]) ||
                !Box("--encode INTERVAL", BatchBox::EncodeInterval, enc[1], true) ||
                !Direction("--encode", enc[2], in.EncodeDecreasing)) {
                return false;
            }
        } else {
            return Refuse("--encode", GiveOnce("START INTERVAL up|down | random | same"));
        }
    }
    return true;
}

bool BatchRun::Name() {
    const auto& fixed = m_options.Name;
    const auto& numbered = m_options.NameNumbered;
    // Neither option leaves the name item unselected; giving both is refused before the item is
    // marked.
    if (fixed.empty() && numbered.empty()) {
        return true;
    }
    if (!fixed.empty() && !numbered.empty()) {
        return Refuse("--name", Message(msg::ToolEitherNotBoth, {"--name", "--name-numbered"}));
    }
    channels::BatchInputs& in = m_batch.Inputs();
    m_batch.SetItem(channels::kBatchChName, true);
    if (!fixed.empty()) {
        if (fixed.size() != 1) {
            return Refuse("--name", GiveOnce("TEXT"));
        }
        in.NameMode = channels::BatchNameMode::Fixed;
        // The name box is typed with numeric false, so letters pass as long as BoxTakes accepts
        // them.
        return Box("--name", BatchBox::NameText, fixed[0], false);
    }
    if (numbered.size() != 4) {
        return Refuse("--name-numbered", GiveOnce("TEXT START STEP up|down"));
    }
    in.NameMode = channels::BatchNameMode::Numbered;
    // TEXT goes into the name box, and START and STEP into number boxes; START's width sets the
    // digit count, as the option help shows with CH 01 1 up giving CH01, CH02.
    return Box("--name-numbered TEXT", BatchBox::NameText, numbered[0], false) &&
           Box("--name-numbered START", BatchBox::NameStart, numbered[1], true) &&
           Box("--name-numbered STEP", BatchBox::NameStep, numbered[2], true) &&
           Direction("--name-numbered", numbered[3], in.NameDecreasing);
}

bool BatchRun::Id() {
    const auto& v = m_options.Id;
    if (v.empty()) {
        return true;
    }
    if (v.size() != 3) {
        return Refuse("--id", GiveOnce("START INTERVAL up|down"));
    }
    m_batch.SetItem(channels::kBatchIdCode, true);
    // ID START and INTERVAL are typed as numbers; the footer says that a start ID of fewer than 3
    // digits becomes 000.
    return Box("--id START", BatchBox::IdStart, v[0], true) &&
           Box("--id INTERVAL", BatchBox::IdInterval, v[1], true) &&
           Direction("--id", v[2], m_batch.Inputs().IdDecreasing);
}

bool BatchRun::Lists() {
    for (std::size_t i = 0; i < kListOptions.size(); ++i) {
        const auto& v = m_options.Lists[i];
        const ItemOption& option = kListOptions[i];
        if (v.empty()) {
            continue;
        }
        // Each list option takes exactly one ENTRY, and that ENTRY must match one of the texts the
        // list offers in the installation's language.
        if (v.size() != 1) {
            return Refuse(option.Name, GiveOnce("VALUE"));
        }
        const int position = m_batch.ListPosition(option.Item, v[0], m_text);
        if (position < 0) {
            // Unlike StartTone's sample, the refusal here quotes every offered entry, joined with
            // ", ".
            std::string offered;
            for (const auto& entry : m_batch.ListTexts(option.Item, m_text)) {
                offered += (offered.empty() ? "" : ", ") + Quoted(entry);
            }
            return Refuse(option.Name, Message(msg::BatchListNotOffered, {Quoted(v[0]), offered}));
        }
        // The item is marked only once its value has been found in the list.
        m_batch.SetItem(option.Item, true);
        m_batch.ChooseListEntry(option.Item, position);
    }
    return true;
}

bool BatchRun::Checks() {
    for (std::size_t i = 0; i < kCheckOptions.size(); ++i) {
        const auto& v = m_options.Checks[i];
        const ItemOption& option = kCheckOptions[i];
        if (v.empty()) {
            continue;
        }
        // Only the exact words "0" and "1" are taken; "true" and "01" are refused.
        if (v.size() != 1 || (v[0] != "0" && v[0] != "1")) {
            return Refuse(option.Name, GiveOnce("0|1"));
        }
        m_batch.SetItem(option.Item, true);
        // For example, --talk-around 1 stores 1 at the slot kBatchTalkAround - kBatchScanSkip.
        m_batch.Inputs()
            .CheckValues[static_cast<std::size_t>(option.Item - channels::kBatchScanSkip)] =
            v[0] == "1" ? 1 : 0;
    }
    return true;
}

bool BatchRun::Fill() {
    // DeleteOutside is copied before the chain because it needs no checking. The chain stops at
    // the first refusal, so later options are not looked at.
    m_batch.Inputs().DeleteOutside = m_options.DeleteOutside;
    return Range() && Rx() && Tx() && Tones() && Name() && Id() && Lists() && Checks();
}

/// --seed N: a whole number 0 to 4294967295.
bool ParseSeed(const std::string& text, std::uint32_t& seed) {
    // from_chars into an unsigned 32-bit value takes only digits. A value above 4294967295 gives
    // an out-of-range error, and trailing text leaves ptr short of end, so both are refused. Empty
    // text is refused explicitly.
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, seed);
    return !text.empty() && ec == std::errc{} && ptr == end;
}

int RunBatch(CliContext& context, const BatchOptions& options) {
    // It stays 0 when no --seed is given; in that case Apply gets a default BatchRandom instead.
    std::uint32_t seed = 0;
    if (options.Seed.size() > 1 || (!options.Seed.empty() && !ParseSeed(options.Seed[0], seed))) {
        context.Err << "veloran-cli batch: --seed: "
                    << context.MessageText(msg::ToolGiveOnce, {"N (0-4294967295)"}) << "\n";
        return kExitUsage;
    }
    // This catches a missing range before the file is loaded. A half range, such as --from without
    // --to, passes here and is refused later by Range().
    if (!options.All && options.From.empty() && options.To.empty()) {
        context.Err << "veloran-cli batch: " << context.MessageText(msg::BatchRangeMissing) << "\n";
        return kExitUsage;
    }

    TerminalReporter reporter(context);
    // If the load does not end in Loaded, the run exits with kExitFailed, having reported through
    // the reporter.
    model::Document doc;
    if (model::LoadDocument(doc, options.File, ToolVersionEnv(context.Folders()), reporter) !=
        model::LoadResult::Loaded) {
        return kExitFailed;
    }
    const features::TextLookup text = LanguageTexts(context);
    channels::ChannelContext channelContext(doc.Working, doc.Band, reporter);
    // Only the items given take part; the window's item file is not read or written.
    channels::BatchFlags flags{};
    BatchPresenter batch(channelContext, flags, {});
    BatchRun run(context, options, batch, text);
    // A refusal in Fill() exits with kExitUsage before SaveDocument, so FILE is left as it was.
    if (!run.Fill()) {
        return kExitUsage;
    }
    bool anyItem = false;
    std::string itemNames;
    // Every batch item is scanned to collect the names of the selected ones, in item order, for
    // the summary line.
    for (int item = 0; item < channels::kBatchItemCount; ++item) {
        if (batch.ItemSelected(item)) {
            anyItem = true;
            itemNames +=
                (itemNames.empty() ? "" : ", ") + text(BatchPresenter::ItemName(item).MessageId);
        }
    }
    // Deleting outside the range is work on its own, so it is allowed even when no item is
    // selected.
    if (!anyItem && !options.DeleteOutside) {
        context.Err << "veloran-cli batch: " << context.MessageText(msg::BatchNothingToDo) << "\n";
        return kExitUsage;
    }

    // Given a seed, SeededRandom makes the random tones repeatable; without one, a default
    // BatchRandom is used.
    const channels::BatchResult result =
        batch.Apply(options.Seed.empty() ? channels::BatchRandom{} : channels::SeededRandom(seed));
    if (!model::SaveDocument(doc, reporter)) {
        return kExitFailed;
    }
    // The summary shows the range applied (First, Last) and the counts of channels created and
    // deleted.
    context.Out << context.MessageText(
                       msg::BatchToolSummary,
                       {std::to_string(result.First), std::to_string(result.Last),
                        std::to_string(result.Created), std::to_string(result.Deleted)})
                << "\n";
    if (anyItem) {
        context.Out << context.MessageText(msg::BatchToolItems, {itemNames}) << "\n";
    }
    return kExitOk;
}

// Shown under the subcommand's --help; the exit code 2 it mentions is the one returned on the
// usage paths above.
constexpr const char* kBatchFooter =
    "Only the items given take part (the window's item selection is not used). Every input is\n"
    "normalised as the batch window does it: the range is clamped to 1-128 and applied low to\n"
    "high, steps are put on the 5 kHz or 6.25 kHz grid, start frequencies into the band, a start\n"
    "ID of fewer than 3 digits becomes 000. List values are the texts the window shows in the\n"
    "installation's language; tones as the tone lists show them (88.5, 023N, 023I) or as D023N.\n"
    "A value not offered, a malformed option or a missing range exits 2 and leaves FILE as it "
    "was.\n"
    "Examples:\n"
    "  veloran-cli batch radio.dat --from 1 --to 16 --rx 435 12.5 up --tx shift - 5\n"
    "  veloran-cli batch radio.dat --all --decode 88.5 1 up --encode same --power High\n"
    "  veloran-cli batch radio.dat --from 1 --to 10 --name-numbered CH 01 1 up --delete-outside\n";

}  // namespace

void RegisterBatchCommand(CLI::App& app, CommandRunner& runner) {
    // The options are shared between the CLI11 bindings and the runner lambda, so they outlive
    // this function and hold the parsed words when RunBatch runs.
    auto options = std::make_shared<BatchOptions>();
    CLI::App* batch = app.add_subcommand(
        "batch",
        "Set chosen channel fields over a range of channel numbers at once, as the batch "
        "channel setting window does, and save FILE");
    batch->add_option("file", options->File, "Data file")->required();
    batch->add_flag("--all", options->All, "The range is channels 1 to 128");
    // With expected(1), each --from takes one word; the words land in a vector, so a repeated
    // --from is seen by Range().
    batch->add_option("--from", options->From, "First channel of the range (1-128)")
        ->expected(1)
        ->type_name("N");
    batch->add_option("--to", options->To, "Last channel of the range (1-128)")
        ->expected(1)
        ->type_name("M");
    batch->add_flag("--delete-outside", options->DeleteOutside,
                    "Delete every memory channel outside the range (the VFO stays)");
    batch
        ->add_option("--rx", options->Rx,
                     "RX frequency from START MHz, STEP kHz further per channel; creates the "
                     "missing channels of the range")
        ->expected(3)
        ->type_name("START STEP up|down");
    // From 1 to 4 words; the form is told apart only later by Tx(), not by the parser.
    batch
        ->add_option("--tx", options->Tx,
                     "TX frequency: simplex, a shift of MHZ, or from START MHz in steps of STEP "
                     "kHz")
        ->expected(1, 4)
        ->type_name("simplex|shift +|- MHZ|start START STEP up|down");
    batch
        ->add_option("--decode", options->Decode,
                     "CTCSS/DCS decode tone: from START, INTERVAL list entries further per "
                     "channel, or random")
        ->expected(1, 3)
        ->type_name("START INTERVAL up|down|random");
    batch
        ->add_option("--encode", options->Encode,
                     "CTCSS/DCS encode tone: stepped as --decode, random, or the channel's "
                     "decode tone (same)")
        ->expected(1, 3)
        ->type_name("START INTERVAL up|down|random|same");
    batch
        ->add_option("--name", options->Name,
                     "One channel name for all (up to 5 letters and digits)")
        ->expected(1)
        ->type_name("TEXT");
    batch
        ->add_option("--name-numbered", options->NameNumbered,
                     "TEXT followed by a number as many digits wide as START (CH 01 1 up gives "
                     "CH01, CH02, ...)")
        ->expected(4)
        ->type_name("TEXT START STEP up|down");
    batch->add_option("--id", options->Id, "Own ID codes as many digits long as START")
        ->expected(3)
        ->type_name("START INTERVAL up|down");
    // The same index i ties each option's spelling to its slot in Lists, which Lists() reads with
    // that index.
    for (std::size_t i = 0; i < kListOptions.size(); ++i) {
        batch->add_option(kListOptions[i].Name, options->Lists[i], kListOptions[i].Help)
            ->expected(1)
            ->type_name("ENTRY");
    }
    for (std::size_t i = 0; i < kCheckOptions.size(); ++i) {
        batch->add_option(kCheckOptions[i].Name, options->Checks[i], kCheckOptions[i].Help)
            ->expected(1)
            ->type_name("0|1");
    }
    batch
        ->add_option("--seed", options->Seed,
                     "Seed of the random tones: the same seed gives the same tones (without it "
                     "the clock seeds them)")
        ->expected(1)
        ->type_name("N");
    batch->footer(kBatchFooter);
    // The callback only stores the runner; the batch itself runs later, when the caller invokes
    // runner with a context. runner is captured by reference, so it must outlive the parse.
    batch->callback([&runner, options] {
        runner = [options](CliContext& context) { return RunBatch(context, *options); };
    });
}

}  // namespace veloran::cli
