/*
 * Reads and writes the window geometry, the last folder and the verify-after-write flag in one
 * QSettings INI store, and reports the system language. Every call opens a fresh store object, and
 * every write syncs it at once.
 */
#include "platform/desktop_settings.h"

#include <QLocale>
#include <QSettings>
#include <memory>

namespace veloran::platform {

namespace {

// An empty file name selects the per-user store; any other name is used as the INI file itself.
std::unique_ptr<QSettings> OpenStore(const QString& file) {
    if (!file.isEmpty()) {
        return std::make_unique<QSettings>(file, QSettings::IniFormat);
    }
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "veloran",
                                       "window");
}

int ReadTwips(QSettings& settings, const char* key, int fallback) {
    bool ok = false;
    // The value is read as text and parsed, so a missing or non-numeric value gives the fallback
    // rather than zero.
    const int value = settings.value(key).toString().toInt(&ok);
    return ok ? value : fallback;
}

}  // namespace

int SystemLanguage() {
    const QLocale locale = QLocale::system();
    // Only Chinese in the China territory gives 2; Chinese elsewhere and every other language give
    // 1.
    return locale.language() == QLocale::Chinese && locale.territory() == QLocale::China ? 2 : 1;
}

shell::WindowGeometry QtGeometryStore::Load() {
    auto settings = OpenStore(m_file);
    settings->beginGroup("Settings");
    shell::WindowGeometry defaults;
    shell::WindowGeometry geometry;
    geometry.MainLeft = ReadTwips(*settings, "MainLeft", defaults.MainLeft);
    geometry.MainTop = ReadTwips(*settings, "MainTop", defaults.MainTop);
    geometry.MainWidth = ReadTwips(*settings, "MainWidth", defaults.MainWidth);
    geometry.MainHeight = ReadTwips(*settings, "MainHeight", defaults.MainHeight);
    return geometry;
}

std::optional<shell::WindowGeometry> QtGeometryStore::LoadSaved() {
    {
        auto settings = OpenStore(m_file);
        settings->beginGroup("Settings");
        // One stored key is enough; Load then fills the missing fields from the defaults.
        if (!settings->contains("MainWidth") && !settings->contains("MainHeight")) {
            return std::nullopt;
        }
    }
    return Load();
}

void QtGeometryStore::Store(const shell::WindowGeometry& geometry) {
    auto settings = OpenStore(m_file);
    settings->beginGroup("Settings");
    settings->setValue("MainLeft", QString::number(geometry.MainLeft));
    settings->setValue("MainTop", QString::number(geometry.MainTop));
    settings->setValue("MainWidth", QString::number(geometry.MainWidth));
    settings->setValue("MainHeight", QString::number(geometry.MainHeight));
    settings->sync();
}

QString LoadLastFolder(const QString& file) {
    auto settings = OpenStore(file);
    // The group/key path reads the same Settings section that the geometry uses.
    return settings->value("Settings/LastFolder").toString();
}

void StoreLastFolder(const QString& folder, const QString& file) {
    auto settings = OpenStore(file);
    settings->setValue("Settings/LastFolder", folder);
    settings->sync();
}

bool LoadVerifyAfterWrite(const QString& file) {
    auto settings = OpenStore(file);
    return settings->value("Settings/VerifyAfterWrite", true).toBool();
}

void StoreVerifyAfterWrite(bool on, const QString& file) {
    auto settings = OpenStore(file);
    settings->setValue("Settings/VerifyAfterWrite", on);
    settings->sync();
}

}  // namespace veloran::platform
