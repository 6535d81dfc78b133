/*
 * Installs Qt's Chinese base translation for the whole application, or removes it for any other
 * language, and reuses one translator object across calls.
 */
#include "ui/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include "shell/lang_text.h"

namespace veloran::ui {

bool UseQtTranslations(int language) {
    // One translator for the run, owned by the application object.
    static QPointer<QTranslator> translator;
    if (translator == nullptr) {
        translator = new QTranslator(QCoreApplication::instance());
    }
    // The translator is removed first, so a repeated call never installs it twice and a switch
    // away from Chinese brings back Qt's English texts.
    QCoreApplication::removeTranslator(translator);
    if (language != shell::kLanguageChinese) {
        return true;
    }
    if (!translator->load(QStringLiteral("qtbase_zh_CN"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

}  // namespace veloran::ui
