#pragma once
/// Qt's own texts in the language in force: the standard file and print dialogs, the standard
/// buttons and the context menus of text boxes come from Qt, not from the language files. For
/// Chinese they are taken from Qt's translation qtbase_zh_CN in Qt's translations folder
/// (QLibraryInfo::TranslationsPath, Debian package qt6-translations-l10n); for English Qt's own
/// texts are used. A missing translation leaves Qt's English texts.

namespace veloran::ui {

/// Puts Qt's texts into language (shell::kLanguageEnglish or shell::kLanguageChinese) for the
/// whole application, replacing the language set before. Returns false when the translation of
/// a language other than English could not be loaded.
bool UseQtTranslations(int language);

}  // namespace veloran::ui
