#pragma once
/// The desktop's pieces of start-up: the system language and the per-user store of the main
/// window's geometry.

#include <QString>

#include "shell/startup.h"

namespace veloran::platform {

/// 2 when the system locale is Chinese as used in the People's Republic of China, else 1.
int SystemLanguage();

/// The main window's geometry in the user's settings store: a QSettings INI file in the user's
/// configuration folder (organisation "veloran", application "window"), section "Settings", keys
/// MainLeft, MainTop, MainWidth, MainHeight in twips as decimal text. A fixed application name
/// is used rather than the translated program title, so switching the language keeps the
/// geometry.
class QtGeometryStore final : public shell::GeometryStore {
  public:
    /// file: an explicit INI file (tests); empty for the user's store.
    explicit QtGeometryStore(QString file = {}) : m_file(std::move(file)) {}
    shell::WindowGeometry Load() override;
    /// Nothing when neither MainWidth nor MainHeight is stored.
    std::optional<shell::WindowGeometry> LoadSaved() override;
    void Store(const shell::WindowGeometry& geometry) override;

  private:
    QString m_file;
};

/// The folder of the file last chosen in the open or save dialog, kept in the same user store as
/// the window geometry (section "Settings", key "LastFolder"); file as for QtGeometryStore.
/// Empty when none was stored.
QString LoadLastFolder(const QString& file = {});
void StoreLastFolder(const QString& folder, const QString& file = {});

/// Settings › Verify after Write, kept in the same user store (section "Settings", key
/// "VerifyAfterWrite", "true" or "false"); on when never stored.
bool LoadVerifyAfterWrite(const QString& file = {});
void StoreVerifyAfterWrite(bool on, const QString& file = {});

}  // namespace veloran::platform
