#pragma once
/// Texts of the language file in force, as Qt strings.

#include <QString>

#include "shell/lang_text.h"

namespace veloran::ui {

/// LangText(id) as a QString (the language files are UTF-8).
inline QString Text(int id) {
    return QString::fromStdString(shell::LangText(id));
}

/// A lookup for the presenters' text-building functions.
inline std::string StdText(int id) {
    return shell::LangText(id);
}

}  // namespace veloran::ui
