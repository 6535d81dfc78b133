#pragma once
/// The radio-wide settings by name, for the command-line tool's get and set: the fields of the
/// optional features, DTMF, embedded message and FM screens under the data model's names
/// (FreStep, Tot, PowerOnText, DtmfRate, PttIdBot, StunCode, DtmfMem1..16, EmbMsgLine0..3,
/// RadioFre1..20, ...).
///
/// A value is given and shown as the screen shows it: a list entry by its text in the current
/// language, a check box as "0" or "1", a text, code or FM frequency as typed (an empty value
/// clears a code, a line or a memory). A value is stored exactly as the screen stores it, through
/// the screen's presenter, with the same dependencies; nothing else changes (the screen's opening
/// normalisation of other fields is worked out on a copy and not kept). Refused, with the image
/// untouched: an unknown name; a field the screen does not offer or shows locked in the document's
/// current state; a value that is not an entry of the list; a text holding a character its box
/// would discard, or longer than the box. A code's "a".."d" are taken as capitals, as the box does.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "features/feature_lists.h"
#include "features/field_schema.h"
#include "model/document.h"

namespace veloran::features {

/// The text of a message number in the current language.
using TextLookup = std::function<std::string(int messageId)>;

enum class SettingStatus {
    Ok,
    UnknownName,   ///< no setting of that name
    NotOffered,    ///< the screen has no control the user can change for it
    Locked,        ///< the screen shows it locked in the document's current state
    ValueRefused,  ///< not a value the screen accepts
};

struct SettingResult {
    SettingStatus Status = SettingStatus::Ok;
    /// GetSetting: the value as the screen shows it.
    std::string Value;
    /// Locked or NotOffered: what decides it, when something does: a field's name, "CurModel"
    /// (the model rules), "ChList" (no memory channel), "RadioFreList" (no FM memory in use).
    std::string DependsOn;
    /// ValueRefused of a list or check box: the accepted values in list order.
    std::vector<std::string> Accepted;
    /// ValueRefused of a text, code, line or frequency: the box's length and character set, and
    /// the position of the first refused character (maxLength when the text is too long).
    int MaxLength = 0;
    std::optional<FeatureKeys> Keys;
    int BadAt = -1;
};

/// A field of a settings block as its screen shows it: its name, caption (0 none) and kind from the
/// field schema, and its value as GetSetting gives it.
struct ShownSetting {
    std::string_view Name;
    int LabelId = 0;
    ControlKind Control = ControlKind::None;
    std::string Value;
};

/// The fields of the options block, and of the DTMF record, that their screen shows in the
/// document's current state (offered and not hidden), in block order, worked out from one opening
/// on a copy of the image.
std::vector<ShownSetting> ShownOptionSettings(const model::Document& doc, const TextLookup& text);
std::vector<ShownSetting> ShownDtmfSettings(const model::Document& doc, const TextLookup& text);

/// Every name GetSetting knows, screen by screen, in the order of their fields.
std::vector<std::string> SettingNames();

/// The value of a named setting as its screen shows it (the document is not changed).
SettingResult GetSetting(const model::Document& doc, std::string_view name, const TextLookup& text);

/// True when a named setting's value is the text of its field as the image holds it (the power-on
/// text, a DTMF code, a line of the embedded message, an FM memory), which may hold any byte;
/// false for a list entry or check box, whose value is a language-file text or a number, and for
/// an unknown name.
bool IsTextSetting(std::string_view name);

/// Stores a named setting as its screen would. On any status but Ok the document is untouched.
SettingResult SetSetting(model::Document& doc, std::string_view name, std::string_view value,
                         const TextLookup& text);

}  // namespace veloran::features
