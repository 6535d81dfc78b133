/*
 * Implements get and set by data model name for the options and DTMF fields, the DTMF code boxes,
 * the message lines and the FM memories, and lists the settings a screen shows. Resolve turns a
 * name into a Target; each command opens the matching presenter and reads or changes the value
 * through it, so lists, locks and store rules are the screens' own. Reads and listings open
 * presenters on a copy of the working image with a silent reporter, while SetSetting opens them on
 * doc.Working. Values travel as shown text: list entries through the TextLookup, check boxes as
 * "0" or "1".
 */
#include "features/named_settings.h"

#include "features/dtmf_presenter.h"
#include "features/message_presenter.h"
#include "features/options_presenter.h"
#include "features/radio_fre_presenter.h"

namespace veloran::features {

namespace {

// The power-on text holds one character per box.
constexpr int kPowerOnTextLength = kPowerOnBoxes;

enum class TargetKind { Option, Dtmf, Code, Line, Fm };

struct Target {
    TargetKind Kind;
    const OptFieldDef* Option = nullptr;
    const DtmfFieldDef* Dtmf = nullptr;
    int Index = 0;                       ///< code box 0..19, line 0..3, memory 1..20
    const TextFieldDef* Text = nullptr;  ///< a line's or a memory's row
};

// Tried in this order and the first match wins: option rows, DTMF rows, DTMF code boxes, then text
// rows. Text rows whose Setting is false (the test data bytes) resolve to nothing, so get and set
// answer UnknownName for them.
std::optional<Target> Resolve(std::string_view name) {
    if (const OptFieldDef* def = FindOptField(name)) {
        return Target{TargetKind::Option, def, nullptr, 0};
    }
    if (const DtmfFieldDef* def = FindDtmfField(name)) {
        return Target{TargetKind::Dtmf, nullptr, def, 0};
    }
    if (const int box = FindDtmfCode(name); box >= 0) {
        return Target{TargetKind::Code, nullptr, nullptr, box};
    }
    if (const TextFieldDef* def = FindTextField(name); def != nullptr && def->Setting) {
        return Target{def->Block == TextBlock::Message ? TargetKind::Line : TargetKind::Fm, nullptr,
                      nullptr, def->Index, def};
    }
    return std::nullopt;
}

// Message id 0 means a literal text; otherwise the lookup translates it, and with no lookup the id
// itself is the text (id 42 gives "42").
std::string TextOf(const ShownText& shown, const TextLookup& text) {
    if (shown.MessageId == 0) {
        return shown.Text;
    }
    return text ? text(shown.MessageId) : std::to_string(shown.MessageId);
}

SettingResult Status(SettingStatus status, std::string_view dependsOn = {}) {
    SettingResult result;
    result.Status = status;
    result.DependsOn = std::string(dependsOn);
    return result;
}

/// Locked or not offered as the control shows it; Ok when the user could change it.
SettingResult Availability(const ControlState& state) {
    // Checked first, so a control that is both disabled and hidden reports Locked. The empty
    // result returned last is what SetField reads as Ok.
    if (!state.Enabled) {
        return Status(SettingStatus::Locked, state.DependsOn);
    }
    if (!state.Visible) {
        return Status(SettingStatus::NotOffered, state.DependsOn);
    }
    return {};
}

std::string ShownValue(ControlKind control, const ControlState& state, const TextLookup& text) {
    if (control == ControlKind::Check) {
        return state.Checked ? "1" : "0";
    }
    // No selection (-1, as an empty channel list shows) or a position past the entries reads as
    // empty text.
    if (state.Selected < 0 || state.Selected >= static_cast<int>(state.Entries.size())) {
        return {};
    }
    return TextOf(state.Entries[static_cast<std::size_t>(state.Selected)], text);
}

/// The position of value among the entries of a list or a check box ("0", "1"), or the refusal
/// listing the accepted values.
std::optional<int> Choice(ControlKind control, const ControlState& state, std::string_view value,
                          const TextLookup& text, SettingResult& refusal) {
    // Matching is exact and case-sensitive, and the first equal entry wins when two entries show
    // the same text. For a check box "1" gives position 1 and "true" is refused, with Accepted
    // listing "0" and "1".
    std::vector<std::string> accepted;
    if (control == ControlKind::Check) {
        accepted = {"0", "1"};
    } else {
        for (const auto& entry : state.Entries) {
            accepted.push_back(TextOf(entry, text));
        }
    }
    for (std::size_t i = 0; i < accepted.size(); ++i) {
        if (accepted[i] == value) {
            return static_cast<int>(i);
        }
    }
    refusal = Status(SettingStatus::ValueRefused);
    refusal.Accepted = std::move(accepted);
    return std::nullopt;
}

SettingResult TextRefusal(int maxLength, FeatureKeys keys, int badAt) {
    SettingResult result = Status(SettingStatus::ValueRefused);
    result.MaxLength = maxLength;
    result.Keys = keys;
    result.BadAt = badAt;
    return result;
}

/// A box's text checked as typed; the refusal when a character would be discarded or it is too
/// long.
std::optional<std::string> BoxText(std::string_view value, int maxLength, FeatureKeys keys,
                                   SettingResult& refusal) {
    // AcceptFeatureText sets badAt to the offending character's position when it refuses the text.
    int badAt = -1;
    auto accepted = AcceptFeatureText(value, maxLength, keys, &badAt);
    if (!accepted) {
        refusal = TextRefusal(maxLength, keys, badAt);
    }
    return accepted;
}

/// The power-on text: twelve one-character boxes, a space standing for an empty box.
std::optional<std::string> PowerOnValue(std::string_view value, SettingResult& refusal) {
    // A space stands for an empty box. The length test sits inside the loop, so the thirteenth
    // character is refused even when valid: thirteen valid characters give BadAt 12, while a
    // refused character gives its own index. An empty value is accepted.
    for (std::size_t i = 0; i < value.size(); ++i) {
        const bool ok = value[i] == ' ' || FilterFeatureChar(FeatureKeys::PowerOnText,
                                                             static_cast<unsigned char>(value[i]));
        if (!ok || static_cast<int>(i) >= kPowerOnTextLength) {
            refusal = TextRefusal(kPowerOnTextLength, FeatureKeys::PowerOnText,
                                  ok ? kPowerOnTextLength : static_cast<int>(i));
            return std::nullopt;
        }
    }
    return std::string(value);
}

std::string PowerOnShown(const OptionsPresenter& options) {
    std::string text;
    for (int box = 0; box < kPowerOnBoxes; ++box) {
        const std::string& c = options.PowerOnBox(box);
        // An empty box reads as a space so later boxes keep their positions. Trailing spaces are
        // cut: "AB" then ten empty boxes reads "AB", and all boxes empty gives npos + 1 = 0, an
        // empty text.
        text += c.empty() ? std::string(" ") : c;
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

/// A block's screen opened to look at it: the options or DTMF presenter, opened on a copy of the
/// image (OpenMode::Inspect), so the document is untouched until a command stores a field.
struct OptionsScreen {
    OptionsPresenter Presenter;
    // These wrappers give both presenters one constructor shape (context, document) for the
    // templates below; DtmfScreen ignores the document.
    OptionsScreen(channels::ChannelContext& ctx, const model::Document& doc)
        : Presenter(ctx, doc.CurModel, OpenMode::Inspect) {}
};
struct DtmfScreen {
    DtmfPresenter Presenter;
    DtmfScreen(channels::ChannelContext& ctx, const model::Document&)
        : Presenter(ctx, OpenMode::Inspect) {}
};

std::string FieldValue(const OptionsScreen& screen, const OptFieldDef& def,
                       const TextLookup& text) {
    // A Text control's value is its boxes joined, not a list entry.
    return def.Control == ControlKind::Text
               ? PowerOnShown(screen.Presenter)
               : ShownValue(def.Control, screen.Presenter.State(def.Field), text);
}
std::string FieldValue(const DtmfScreen& screen, const DtmfFieldDef& def, const TextLookup& text) {
    return ShownValue(def.Control, screen.Presenter.State(def.Field), text);
}

/// Stores a text field's value as typed into its boxes (the power-on text).
SettingResult SetText(OptionsScreen& screen, std::string_view value) {
    // Every box is written: positions past the end of the value get an empty string, so a shorter
    // value clears the boxes after it.
    SettingResult refusal;
    const auto accepted = PowerOnValue(value, refusal);
    if (!accepted) {
        return refusal;
    }
    for (int box = 0; box < kPowerOnBoxes; ++box) {
        const auto i = static_cast<std::size_t>(box);
        screen.Presenter.SetPowerOnBox(box, i < accepted->size() ? accepted->substr(i, 1) : "");
    }
    return {};
}
// Lets SetField compile for the DTMF screen; any text set there answers NotOffered.
SettingResult SetText(DtmfScreen&, std::string_view) {
    return Status(SettingStatus::NotOffered);  // the DTMF record has no text field
}

template <class Screen, class Def>
SettingResult GetField(channels::ChannelContext& ctx, const model::Document& doc, const Def& def,
                       const TextLookup& text) {
    // A row with no control answers NotOffered without opening a screen.
    if (def.Control == ControlKind::None) {
        return Status(SettingStatus::NotOffered);
    }
    // A fresh presenter for each call, so it reads the context's current data.
    const Screen screen(ctx, doc);
    SettingResult result;
    result.Value = FieldValue(screen, def, text);
    return result;
}

template <class Screen, class Def>
SettingResult SetField(channels::ChannelContext& ctx, const model::Document& doc, const Def& def,
                       std::string_view value, const TextLookup& text) {
    if (def.Control == ControlKind::None) {
        return Status(SettingStatus::NotOffered);
    }
    Screen screen(ctx, doc);
    // The state is read before anything changes, and availability is checked first, so a locked or
    // hidden field refuses even an accepted value.
    const ControlState& state = screen.Presenter.State(def.Field);
    if (SettingResult refusal = Availability(state); refusal.Status != SettingStatus::Ok) {
        return refusal;
    }
    if (def.Control == ControlKind::Text) {
        return SetText(screen, value);
    }
    SettingResult refusal;
    const auto position = Choice(def.Control, state, value, text, refusal);
    if (!position) {
        return refusal;
    }
    if (def.Control == ControlKind::Check) {
        // Position 1 of the accepted values "0", "1" means checked.
        screen.Presenter.ClickCheck(def.Field, *position == 1);
    } else {
        screen.Presenter.ChooseEntry(def.Field, *position);
    }
    return {};
}

/// The fields of a block that its screen shows, with their values, from one opening on a copy.
template <class Screen, class Def, std::size_t N>
std::vector<ShownSetting> ShownFields(const model::Document& doc, const std::array<Def, N>& rows,
                                      const TextLookup& text) {
    // One opening serves every row, and since it is on a copy with a silent reporter, listing
    // never changes the document or shows a message.
    model::RadioData copy = doc.Working;
    model::SilentReporter reporter;
    channels::ChannelContext ctx(copy, doc.Band, reporter);
    const Screen screen(ctx, doc);
    std::vector<ShownSetting> shown;
    for (const Def& def : rows) {
        // Skipped: rows with no control, rows the screen keeps hidden, and rows the presenter
        // currently hides.
        if (def.Control == ControlKind::None || !def.Offered() ||
            !screen.Presenter.State(def.Field).Visible) {
            continue;
        }
        // The caption LabelId is reported, not the screen label.
        shown.push_back({def.Name, def.LabelId, def.Control, FieldValue(screen, def, text)});
    }
    return shown;
}

SettingResult Get(channels::ChannelContext& ctx, const model::Document& doc, const Target& target,
                  const TextLookup& text) {
    SettingResult result;
    switch (target.Kind) {
        case TargetKind::Option:
            return GetField<OptionsScreen>(ctx, doc, *target.Option, text);
        case TargetKind::Dtmf:
            return GetField<DtmfScreen>(ctx, doc, *target.Dtmf, text);
        case TargetKind::Code:
            // Code boxes, lines and FM memories are read directly from a fresh presenter over the
            // same context data, which in GetSetting is the copy.
            result.Value = DtmfPresenter(ctx, OpenMode::Inspect).CodeText(target.Index);
            break;
        case TargetKind::Line:
            result.Value = MessagePresenter(*ctx.Data).Line(target.Index);
            break;
        case TargetKind::Fm:
            result.Value = RadioFrePresenter(ctx).FreCell(target.Index);
            break;
    }
    return result;
}

}  // namespace

std::vector<ShownSetting> ShownOptionSettings(const model::Document& doc, const TextLookup& text) {
    return ShownFields<OptionsScreen>(doc, OptFields(), text);
}

std::vector<ShownSetting> ShownDtmfSettings(const model::Document& doc, const TextLookup& text) {
    return ShownFields<DtmfScreen>(doc, DtmfFields(), text);
}

std::vector<std::string> SettingNames() {
    // Includes every option and DTMF row, also those whose control is None, which get and set
    // answer with NotOffered; test data bytes are left out.
    std::vector<std::string> names;
    for (const auto& def : OptFields()) {
        names.emplace_back(def.Name);
    }
    for (const auto& def : DtmfFields()) {
        names.emplace_back(def.Name);
    }
    for (int box = 0; box < kDtmfCodeBoxes; ++box) {
        names.push_back(DtmfCodeOf(box).Name);
    }
    for (const TextFieldDef& def : AllTextFields()) {
        if (def.Setting) {
            names.emplace_back(def.Name);
        }
    }
    return names;
}

// True where the value is typed as text rather than chosen from a list or check box.
bool IsTextSetting(std::string_view name) {
    const auto target = Resolve(name);
    if (!target) {
        return false;
    }
    switch (target->Kind) {
        case TargetKind::Option:
            return target->Option->Control == ControlKind::Text;
        case TargetKind::Dtmf:
            return false;
        case TargetKind::Code:
        case TargetKind::Line:
        case TargetKind::Fm:
            return true;
    }
    // Gives a return on every path should Kind hold a value outside the enum.
    return false;
}

SettingResult GetSetting(const model::Document& doc, std::string_view name,
                         const TextLookup& text) {
    const auto target = Resolve(name);
    if (!target) {
        return Status(SettingStatus::UnknownName);
    }
    // The screens are opened on a copy: opening one may store back what it shows.
    model::RadioData copy = doc.Working;
    // The silent reporter keeps any message a presenter raises from reaching the user.
    model::SilentReporter reporter;
    channels::ChannelContext ctx(copy, doc.Band, reporter);
    return Get(ctx, doc, *target, text);
}

SettingResult SetSetting(model::Document& doc, std::string_view name, std::string_view value,
                         const TextLookup& text) {
    const auto target = Resolve(name);
    if (!target) {
        return Status(SettingStatus::UnknownName);
    }
    model::SilentReporter reporter;
    // Unlike GetSetting the context is the document's own working image, so whatever the
    // presenters store lands in the document.
    channels::ChannelContext ctx(doc.Working, doc.Band, reporter);
    SettingResult refusal;
    switch (target->Kind) {
        case TargetKind::Option:
            return SetField<OptionsScreen>(ctx, doc, *target->Option, value, text);
        case TargetKind::Dtmf:
            return SetField<DtmfScreen>(ctx, doc, *target->Dtmf, value, text);
        case TargetKind::Code: {
            // Text values are checked before any presenter is opened, so a refused value never
            // reaches one.
            const auto code = BoxText(value, kDtmfCodeMaxLength, FeatureKeys::DtmfCode, refusal);
            if (!code) {
                return refusal;
            }
            DtmfPresenter(ctx, OpenMode::Inspect).SetCodeText(target->Index, *code);
            return {};
        }
        case TargetKind::Line: {
            // Keys is dereferenced safely here only because lines and FM memories are Text boxes,
            // which carry keys; Number rows never resolve.
            const auto line = BoxText(value, target->Text->MaxLength, *target->Text->Keys, refusal);
            if (!line) {
                return refusal;
            }
            // Opened on doc.Working directly, the same image the context wraps.
            MessagePresenter(doc.Working).SetLineText(target->Index, *line);
            return {};
        }
        case TargetKind::Fm: {
            const auto fre = BoxText(value, target->Text->MaxLength, *target->Text->Keys, refusal);
            if (!fre) {
                return refusal;
            }
            // The same steps as editing the cell on screen: enter the cell, replace the editor's
            // text, close the editor.
            RadioFrePresenter radio(ctx);
            radio.EnterCell(target->Index);
            radio.SetEditorText(*fre);
            radio.Close();
            return {};
        }
    }
    // Reached only for a Kind outside the enum; the refusal is still the empty default result.
    return refusal;
}

}  // namespace veloran::features
