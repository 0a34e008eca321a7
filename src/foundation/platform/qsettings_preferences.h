#pragma once

#include "foundation/platform/preferences.h"

#include <QSettings>

#include <functional>
#include <memory>

namespace quorvine::foundation {

//! Preferences in an INI file of QSettings, on every platform. QSettings
//! would read "/" and "\" in a key as group separators (and the macOS native
//! format turns groups into dots, so "a/b" and "a.b" would meet); keys are
//! therefore stored escaped, as one flat list. Every write is flushed to disk
//! before it completes, so a caller can rely on it before its next step.
class QSettingsPreferences final : public Preferences
{
public:
    //! The user's settings file of this application (organisation and
    //! application names of QCoreApplication).
    QSettingsPreferences();
    //! The settings file at `filePath`.
    explicit QSettingsPreferences(const QString &filePath);
    ~QSettingsPreferences() override;

    QCoro::Task<std::optional<QString>> readText(QString key) override;
    QCoro::Task<> writeText(QString key, QString value) override;
    QCoro::Task<std::optional<bool>> readBool(QString key) override;
    QCoro::Task<> writeBool(QString key, bool value) override;
    QCoro::Task<> remove(QString key) override;

    //! The name QSettings sees for `key`.
    static QString storedKey(const QString &key);

private:
    void reopenAfterFailure();
    std::optional<QVariant> read(const QString &key);
    void store(const QString &key, const std::optional<QVariant> &value);

    std::function<std::unique_ptr<QSettings>()> _open;
    std::unique_ptr<QSettings> _settings;
};

} // namespace quorvine::foundation
