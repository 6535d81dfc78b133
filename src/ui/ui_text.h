#pragma once
/// Texts of the language file in force, as Qt strings.

#include <QString>
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "codec/report.h"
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

/// The text of message id with its placeholders (%1, %2, ...) filled with args (shell::FillArgs).
inline QString FilledText(int id, std::initializer_list<QString> args) {
    std::vector<std::string> values;
    for (const QString& arg : args) {
        values.push_back(arg.toStdString());
    }
    return QString::fromStdString(codec::FillArgs(shell::LangText(id), values));
}

/// A lookup for the presenters' text-building functions.
inline std::string StdText(int id) {
    return shell::LangText(id);
}

/// Text(id) with its placeholders filled (shell::FillArgs): "%1" by the first of args, and so on.
template <typename... Args>
QString FilledText(int id, const Args&... args) {
    const std::array<std::string, sizeof...(Args)> utf8{QString(args).toStdString()...};
    return std::apply(
        [id](const auto&... arg) {
            return QString::fromStdString(
                shell::FillArgs(shell::LangText(id), {std::string_view(arg)...}));
        },
        utf8);
}

}  // namespace veloran::ui
