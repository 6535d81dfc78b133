#pragma once
/// The named settings in the tool: `get FILE NAME`, the named form of `set FILE NAME VALUE`, and
/// the settings section of `show`. Values are the screens' texts in the installation's language.

#include <ostream>
#include <string>

#include "cli/cli_app.h"
#include "features/named_settings.h"
#include "model/document.h"

namespace veloran::cli {

/// The texts of the installation's current language, read once: message number -> text
/// ("[message N]" when the language file lacks it).
features::TextLookup LanguageTexts(const CliContext& context);

/// `set FILE NAME VALUE`: loads FILE, stores VALUE through features::SetSetting and saves FILE.
/// Exit 2 (FILE untouched) for an unknown name, a field its screen shows locked or does not offer,
/// or a value the screen would not accept, with the reason and the accepted values on standard
/// error; exit 1 when FILE cannot be loaded or saved.
int RunNamedSet(CliContext& context, const std::string& file, const std::string& name,
                const std::string& value);

/// Prints every named setting, one "NAME: VALUE" line each, in the order of features::SettingNames,
/// the value as `get` prints it, except that a text of the image (features::IsTextSetting) comes
/// in the escaped form of model/text_escape.h, like every text of the image in `show`, and so does
/// a list entry of the language file unless utf8Locale (cli/terminal_text.h). A field `set` would
/// refuse is marked "[locked by X]" or "[not offered]".
void PrintNamedSettings(const model::Document& doc, const features::TextLookup& text,
                        bool utf8Locale, std::ostream& out);

}  // namespace veloran::cli
