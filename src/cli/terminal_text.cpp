/*
 * Decides whether the terminal's locale uses UTF-8 and prints language-file texts either as they
 * are or escaped. LocaleIsUtf8 picks the locale name in the C library's order and asks the system
 * through newlocale and nl_langinfo_l. When the system lacks that locale, it reads the codeset
 * from the name instead. LanguageTextShown then takes the flag for each text.
 */
#include "cli/terminal_text.h"

#include <langinfo.h>
#include <locale.h>

#include <QString>
#include <QStringDecoder>
#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "model/text_escape.h"

namespace veloran::cli {

namespace {

/// The locale name for character types, as the C library chooses it from the environment.
std::string CharacterTypeLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        if (const char* value = std::getenv(variable); value != nullptr && value[0] != '\0') {
            return value;
        }
    }
    return "C";
}

/// "UTF-8" in the codeset part of a locale name ("language_TERRITORY.codeset@modifier").
bool NameSaysUtf8(const std::string& name) {
    const auto dot = name.find('.');
    if (dot == std::string::npos) {
        return false;
    }
    // The codeset ends at '@' or, without one, at the end of the name, because npos makes the
    // length reach past the end. For example, "de_DE.UTF-8@euro" gives "UTF-8", then "UTF8", then
    // "utf8".
    std::string codeset = name.substr(dot + 1, name.find('@', dot) - dot - 1);
    std::erase(codeset, '-');
    std::ranges::transform(codeset, codeset.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return codeset == "utf8";
}

}  // namespace

bool LocaleIsUtf8() {
    const std::string name = CharacterTypeLocaleName();
    // newlocale returns 0 for a locale the system does not have; only then does the name decide. A
    // locale it does return is freed after the query.
    const locale_t locale = ::newlocale(LC_CTYPE_MASK, name.c_str(), static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) {
        return NameSaysUtf8(name);
    }
    const bool utf8 = std::string_view(::nl_langinfo_l(CODESET, locale)) == "UTF-8";
    ::freelocale(locale);
    return utf8;
}

std::string LanguageTextShown(std::string_view text, bool utf8) {
    if (utf8) {
        // hasError after decoding catches invalid UTF-8. A control character such as a newline or
        // tab also forces the escaped form, so that raw bytes never reach the terminal.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = decoder(QByteArrayView(text.data(), text.size()));
        const bool control = std::ranges::any_of(
            decoded, [](QChar c) { return c.category() == QChar::Other_Control; });
        if (!decoder.hasError() && !control) {
            return std::string(text);
        }
    }
    return model::EscapeText(text);
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

}  // namespace veloran::cli
