#pragma once
/// The names a screen reader announces for the controls: every control is named from its visible
/// label, in the language in force, and a list box by its label rather than by the entry it shows.
///
/// A screen names its controls in ApplyTexts, so the names follow a language change: labels that
/// have a buddy name that buddy (NameBuddies); a control without a label beside it takes its name
/// from the same message as its caption or tooltip (SetAccessibleText).

#include <QString>

class QWidget;

namespace veloran::ui {

/// Installs, once per process, the accessible interface of the list boxes (QComboBox): named
/// by their accessible name or their label, with the entry shown as their value. Qt's own
/// interface on this platform announces a list box by its entry alone, so a listener cannot
/// tell which setting it holds.
void InstallAccessibleNames();

/// A label's text as a name: without its access key marker (&) and without a trailing colon.
QString NameFromCaption(const QString& caption);

/// Every label under root that has a buddy gives that buddy its accessible name
/// (NameFromCaption of the label's text).
void NameBuddies(QWidget& root);

/// Sets control's accessible name (NameFromCaption of name) and, when given, its description
/// (the unit, the range or the key that the name alone does not say).
void SetAccessibleText(QWidget& control, const QString& name, const QString& description = {});

}  // namespace veloran::ui
