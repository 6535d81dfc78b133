// The set command: its channel form here, its named form in setting_commands.cpp.

#include <charconv>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "channels/channel_entry.h"
#include "channels/channel_write.h"
#include "cli/cli_app.h"
#include "cli/setting_commands.h"
#include "codec/message_ids.h"
#include "codec/number.h"
#include "model/data_file.h"
#include "model/document.h"
#include "model/text_escape.h"
#include "model/version_table.h"
#include "shell/lang_text.h"

namespace veloran::cli {

namespace {

// CLI11 fills Args. In the channel form, DispatchSet copies the words into File, Channel, Item and
// Value before RunSet reads them.
struct SetOptions {
    std::vector<std::string> Args;  ///< FILE NAME VALUE, or FILE CHANNEL ITEM VALUE
    std::string File;
    std::string Channel;
    int Item = 0;
    std::string Value;
    // Only the channel form takes this flag; in the named form DispatchSet refuses it.
    bool UseOffset = false;
};

/// A whole decimal integer (optional sign), nothing else.
bool ParseInt(const std::string& text, int& out) {
    // from_chars does not take a leading '+', so it is skipped here by hand; '-' is left to
    // from_chars. "+5" gives 5, while "", "+" and "5x" are refused.
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (begin != end && *begin == '+') {
        ++begin;
    }
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return begin != end && ec == std::errc{} && ptr == end;
}

/// Channel number 1..129; "VFO" names 129 too.
bool ParseChannel(const std::string& text, int& chNo) {
    // Only "VFO" and "vfo" are taken as the name, not mixed case; the number 129 is taken by the
    // range test below.
    if (text == "VFO" || text == "vfo") {
        chNo = model::kVfoChNo;
        return true;
    }
    return ParseInt(text, chNo) && chNo >= 1 && chNo <= model::kVfoChNo;
}

/// The tool's version environment: the installation's version table; the tool never hands a
/// file over to another program version (nobody can be asked).
model::VersionEnv ToolVersionEnv(const platform::Folders& folders) {
    model::VersionEnv env;
    env.Versions = model::LoadVersionTable(folders.Root);
    env.RootFolder = folders.Root;
    return env;
}

/// The message that names the characters a box of the channel fields takes, for the refusal.
int KeysMessage(channels::KeyClass keys) {
    // Unlike the batch command's Box, the two frequency classes get separate messages here.
    switch (keys) {
        case channels::KeyClass::Frequency:
            return msg::KeysFrequency;
        case channels::KeyClass::SignedFrequency:
            return msg::KeysSignedFrequency;
        case channels::KeyClass::Name:
            return msg::KeysName;
        case channels::KeyClass::Digits:
            break;
    }
    return msg::KeysDigits;
}

/// Says that ITEM is not an item number; the caller exits with kExitUsage.
void ReportItemRange(const CliContext& context) {
    context.Err << "veloran-cli set: "
                << shell::FillArgs(
                       context.MessageText(msg::SetItemRange),
                       {std::to_string(channels::kFirstItem), std::to_string(channels::kLastItem)})
                << "\n";
}

/// Says why the value is refused; the caller exits with kExitUsage.
void ReportEntryRefusal(CliContext& context, const SetOptions& options, int chNo,
                        const std::string& value, const channels::EntryCheck& check,
                        const codec::BandState& band) {
    using channels::EntryFault;
    // A short alias used only to build the reason below.
    const auto text = [&context](int id, std::initializer_list<std::string_view> args) {
        return context.MessageText(id, args);
    };
    const std::string item = std::to_string(options.Item);
    // The value is escaped, so control characters in it appear readably inside the quotes.
    const std::string quoted = "\"" + model::EscapeText(value) + "\"";
    const std::string length = std::to_string(value.size());
    std::string reason;
    switch (check.Fault) {
        case EntryFault::None:
            // An entry that passed the check prints nothing.
            return;
        case EntryFault::NotOnVfo:
            // The message names the grid column: the name column for the channel-name item and the
            // scan-skip column for any other item.
            reason = text(
                msg::SetVfoHasNoItem,
                {std::to_string(chNo), item,
                 context.MessageText(options.Item == channels::kItemChName ? msg::GridName
                                                                           : msg::GridScanSkip)});
            break;
        case EntryFault::BadCharacter:
            // BadAt is a zero-based index; the message shows BadAt+1, so BadAt 2 is reported as
            // character 3, and that one character is shown escaped.
            reason = text(
                msg::SetBadCharacter,
                {item, std::to_string(check.BadAt + 1), quoted,
                 model::EscapeText(value.substr(static_cast<std::size_t>(check.BadAt), 1)),
                 context.MessageText(KeysMessage(check.Keys)), std::to_string(check.MaxLength)});
            break;
        case EntryFault::TooLong:
            reason = text(msg::SetTooLong, {item, std::to_string(check.MaxLength), quoted, length});
            break;
        case EntryFault::TooShort:
            // Both limits are shown: kMinIdCodeLength as the least length and MaxLength as the
            // most.
            reason = text(msg::SetTooShort, {item, std::to_string(channels::kMinIdCodeLength),
                                             std::to_string(check.MaxLength), quoted, length});
            break;
        case EntryFault::NotNumber:
            reason = text(msg::SetNotNumber, {item, quoted});
            break;
        case EntryFault::OutOfBand:
            reason = text(msg::SetOutOfBand, {item, codec::FormatMhz(check.Mhz), band.FreBandText});
            break;
    }
    // Every reason is wrapped in the nothing-stored message, so the user knows the file was not
    // changed.
    context.Err << "veloran-cli set: " << text(msg::SetNothingStored, {reason}) << "\n";
}

int RunSet(CliContext& context, const SetOptions& options) {
    int chNo = 0;
    // The checks that need no file come first: the item number, then the channel, then a numeric
    // value against its item range. Only after these is the file loaded.
    if (options.Item < channels::kFirstItem || options.Item > channels::kLastItem) {
        ReportItemRange(context);
        return kExitUsage;
    }
    if (!ParseChannel(options.Channel, chNo)) {
        context.Err << "veloran-cli set: "
                    << context.MessageText(msg::SetChannelRange,
                                           {"1", std::to_string(model::kVfoChNo)})
                    << "\n";
        return kExitUsage;
    }
    channels::ChannelValue value;
    // A text item keeps its raw text until CheckChannelEntry has passed it; then it is replaced by
    // the checked text at the next step.
    if (channels::IsTextItem(options.Item)) {
        value = channels::ChannelValue::OfText(options.Value);
    } else {
        int number = 0;
        const channels::ItemRange range = channels::ItemValueRange(options.Item);
        // A number outside range.Low to range.High is refused just as an unparsable one is, with
        // the range in the message.
        if (!ParseInt(options.Value, number) || number < range.Low || number > range.High) {
            context.Err << "veloran-cli set: "
                        << context.MessageText(msg::SetValueRange, {std::to_string(options.Item),
                                                                    std::to_string(range.Low),
                                                                    std::to_string(range.High)})
                        << "\n";
            return kExitUsage;
        }
        value = channels::ChannelValue::OfNumber(number);
    }

    TerminalReporter reporter(context);
    model::Document doc;
    if (model::LoadDocument(doc, options.File, ToolVersionEnv(context.Folders()), reporter) !=
        model::LoadResult::Loaded) {
        return kExitFailed;
    }
    // The value is checked as the batch window's box would take it before anything is stored:
    // what the box refuses, or a frequency outside the band, is refused rather than changed.
    const channels::EntryCheck check = channels::CheckChannelEntry(
        doc.Working, doc.Band, chNo, options.Item, options.Value, options.UseOffset);
    if (!check.Ok()) {
        ReportEntryRefusal(context, options, chNo, options.Value, check, doc.Band);
        return kExitUsage;
    }
    if (channels::IsTextItem(options.Item)) {
        // The value stored is the text the check produced, not the raw argument.
        value = channels::ChannelValue::OfText(check.Text);
    }
    channels::ChannelContext channelContext(doc.Working, doc.Band, reporter);
    // The habit is set so that SetChannelValue reads item 2 as a signed shift when --use-offset is
    // given.
    channelContext.Habits.UseOffset = options.UseOffset;
    // Whether the channel was in use is taken before the write, so the test after it can see
    // whether the write brought the channel into use.
    const bool wasInUse = model::FindChannel(doc.Working, chNo) >= 0;
    channels::SetChannelValue(channelContext, chNo, options.Item, value);
    // Only a frequency in item 1 brings a channel into use; anything else given to a channel not
    // in use stores nothing, and the file is left as it was.
    if (!wasInUse && model::FindChannel(doc.Working, chNo) < 0) {
        context.Err << "veloran-cli set: "
                    << context.MessageText(msg::SetChannelNotInUse, {options.Channel}) << "\n";
        return kExitFailed;
    }
    // The file is saved only after the value has passed the entry check and the channel is in use.
    return model::SaveDocument(doc, reporter) ? kExitOk : kExitFailed;
}

/// Three arguments are the named form, four the channel form.
int DispatchSet(CliContext& context, SetOptions options) {
    const auto& args = options.Args;
    // Three words are the named form, but a second word that parses as a channel number or VFO is
    // refused with the two forms, because the channel form needs four words.
    if (args.size() == 3) {
        int number = 0;
        if (ParseChannel(args[1], number)) {
            context.Err << "veloran-cli set: " << context.MessageText(msg::SetGiveForms) << "\n";
            return kExitUsage;
        }
        if (options.UseOffset) {
            context.Err << "veloran-cli set: " << context.MessageText(msg::SetUseOffsetForm)
                        << "\n";
            return kExitUsage;
        }
        return RunNamedSet(context, args[0], args[1], args[2]);
    }
    // Two words, or more than four, cannot reach here past the parser's expected(3, 4); any count
    // other than 3 or 4 would still be refused here.
    if (args.size() != 4) {
        context.Err << "veloran-cli set: " << context.MessageText(msg::SetGiveForms) << "\n";
        return kExitUsage;
    }
    options.File = args[0];
    options.Channel = args[1];
    options.Value = args[3];
    // An ITEM that is not a whole number gets the same item-range message as a number out of
    // range.
    if (!ParseInt(args[2], options.Item)) {
        ReportItemRange(context);
        return kExitUsage;
    }
    return RunSet(context, options);
}

}  // namespace

void RegisterChannelCommands(CLI::App& app, CommandRunner& runner) {
    // The options are shared between the CLI11 bindings and the runner lambda, so they outlive
    // this registration.
    auto options = std::make_shared<SetOptions>();
    CLI::App* set =
        app.add_subcommand("set",
                           "Store a named setting (FILE NAME VALUE) or a channel field (FILE "
                           "CHANNEL ITEM VALUE) in a data file, as the screens do");
    // Both forms share one positional list of 3 or 4 words; DispatchSet tells the forms apart by
    // the word count.
    set->add_option("args", options->Args,
                    "FILE NAME VALUE: a named setting, as `get` names it; VALUE as its screen "
                    "shows it (a list entry by its text, a code, text or FM frequency as typed, "
                    "\"\" to clear a code, a line or an FM memory).\n"
                    "FILE CHANNEL ITEM VALUE: a channel field. CHANNEL is 1-128, or 129 / VFO; "
                    "ITEM 1-21: 1 RxFre, 2 TX frequency (or shift), 3 ChName, 4 RxTone, 5 TxTone, "
                    "6 TxPower, 7 ScanSkip, 8 OptSignal, 9 ChSpacing, 10 PttId, 11 BusyLock, "
                    "12 RevTalkAround, 13 AutoDialMem, 14 VoiceEncrypt, 15 TxInhibit, "
                    "16 TalkAround, 17 Reverse, 18 Whisper, 19 Compander, 20 IdCode, "
                    "21 SignalRelation; VALUE is text for items 1, 2, 3 and 20 (MHz for 1 and 2), "
                    "an integer otherwise. A value the batch window's box would not take, a "
                    "frequency outside the band, or a name or scan skip for the VFO is refused "
                    "(exit 2) and nothing is stored")
        ->required()
        ->expected(3, 4);
    set->add_flag("--use-offset", options->UseOffset,
                  "Channel form: item 2 takes a signed shift (+5, -0.6) instead of a TX "
                  "frequency");
    // Only the runner is stored here; DispatchSet runs when the caller invokes runner, with the
    // options parsed by then.
    set->callback([&runner, options] {
        runner = [options](CliContext& context) { return DispatchSet(context, *options); };
    });
}

}  // namespace veloran::cli
