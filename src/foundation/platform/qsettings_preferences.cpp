#include "foundation/platform/qsettings_preferences.h"

#include "foundation/failure.h"

#include <QCoreApplication>
#include <QFile>

namespace quorvine::foundation {

namespace {

void throwOnStatus(const QSettings &settings, const QString &failureText)
{
    if (settings.status() != QSettings::NoError)
        throw StateFailure(failureText);
}

} // namespace

QSettingsPreferences::QSettingsPreferences()
    : _open([organization = QCoreApplication::organizationName(), application = QCoreApplication::applicationName()] {
        return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, organization, application);
    })
    , _settings(_open())
{
}

QSettingsPreferences::QSettingsPreferences(const QString &filePath)
    : _open([filePath] { return std::make_unique<QSettings>(filePath, QSettings::IniFormat); })
    , _settings(_open())
{
}

QSettingsPreferences::~QSettingsPreferences() = default;

QString QSettingsPreferences::storedKey(const QString &key)
{
    // "%" is escaped too, so that no key can imitate an escaped one.
    QString stored;
    stored.reserve(key.size());
    for (const QChar ch : key) {
        if (ch == u'%')
            stored += QStringLiteral("%25");
        else if (ch == u'/')
            stored += QStringLiteral("%2F");
        else if (ch == u'\\')
            stored += QStringLiteral("%5C");
        else
            stored += ch;
    }
    return stored;
}

void QSettingsPreferences::reopenAfterFailure()
{
    // QSettings never clears an error status once set, so a single failed
    // sync would fail every later read and write of the run; a fresh
    // instance reads the file again and reports only what is wrong now.
    if (_settings->status() != QSettings::NoError)
        _settings = _open();
}

std::optional<QVariant> QSettingsPreferences::read(const QString &key)
{
    reopenAfterFailure();
    throwOnStatus(*_settings, QStringLiteral("无法读取本地设置"));
    const QString stored = storedKey(key);
    if (!_settings->contains(stored))
        return std::nullopt;
    return _settings->value(stored);
}

void QSettingsPreferences::store(const QString &key, const std::optional<QVariant> &value)
{
    reopenAfterFailure();
    const QString stored = storedKey(key);
    if (value)
        _settings->setValue(stored, *value);
    else
        _settings->remove(stored);
    _settings->sync();
    throwOnStatus(*_settings, QStringLiteral("无法保存本地设置"));
    // The file holds drafts and flags in the clear; every write replaces it,
    // so its owner-only mode is set again each time.
    const QString fileName = _settings->fileName();
    if (QFile::exists(fileName))
        QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QCoro::Task<std::optional<QString>> QSettingsPreferences::readText(QString key)
{
    const std::optional<QVariant> value = read(key);
    if (!value)
        co_return std::nullopt;
    co_return value->toString();
}

QCoro::Task<> QSettingsPreferences::writeText(QString key, QString value)
{
    store(key, QVariant(value));
    co_return;
}

QCoro::Task<std::optional<bool>> QSettingsPreferences::readBool(QString key)
{
    const std::optional<QVariant> value = read(key);
    if (!value)
        co_return std::nullopt;
    // The INI format keeps every value as text.
    if (value->typeId() == QMetaType::Bool)
        co_return value->toBool();
    const QString text = value->toString();
    if (text == QLatin1String("true"))
        co_return true;
    if (text == QLatin1String("false"))
        co_return false;
    throw FormatFailure(QStringLiteral("设置值不是真假值"), key);
}

QCoro::Task<> QSettingsPreferences::writeBool(QString key, bool value)
{
    store(key, QVariant(value));
    co_return;
}

QCoro::Task<> QSettingsPreferences::remove(QString key)
{
    store(key, std::nullopt);
    co_return;
}

} // namespace quorvine::foundation
