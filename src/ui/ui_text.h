#pragma once
/// Texts of the language file in force, as Qt strings.

#include <QString>
#include <string>
#include <string_view>

#include "shell/lang_text.h"

namespace veloran::ui {

/// LangText(id) as a QString (the language files are UTF-8).
inline QString Text(int id) {
    return QString::fromStdString(shell::LangText(id));
}

/// A UTF-8 text of the core (an object name, a key, a value) as a QString.
inline QString Str(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

/// A lookup for the presenters' text-building functions.
inline std::string StdText(int id) {
    return shell::LangText(id);
}

}  // namespace veloran::ui
