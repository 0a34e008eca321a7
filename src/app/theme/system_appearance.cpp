/*
 * Answers whether the desktop prefers a dark look, with an implementation chosen by platform in
 * create(). On Linux the first asynchronous read and the later change signals both end in apply(),
 * which parses the value through darkFromColorScheme() and emits changed() only when the cached
 * answer flips. prefersDark() returns that cache, so it never waits for D-Bus. The .moc include at
 * the end is needed because a Q_OBJECT class is defined in this source file.
 */
#include "app/theme/system_appearance.h"

#include <memory>

#ifdef Q_OS_LINUX
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#endif

namespace quorvine::app {

SystemAppearance::~SystemAppearance() = default;

std::optional<bool> SystemAppearance::darkFromColorScheme(const QVariant &value)
{
    QVariant inner = value;
    // The portal wraps the value in one or two D-Bus variants.
    for (int depth = 0; depth < 3 && inner.canConvert<QDBusVariant>() && inner.userType() == qMetaTypeId<QDBusVariant>();
         ++depth)
        inner = inner.value<QDBusVariant>().variant();
    bool ok = false;
    const uint scheme = inner.toUInt(&ok);
    // toUInt() also converts other types, so the string "1" would pass without the type check. An
    // integer such as 3 is refused by the range test.
    if (!ok || (inner.typeId() != QMetaType::UInt && inner.typeId() != QMetaType::Int) || scheme > 2)
        return std::nullopt;
    return scheme == 1;
}

namespace {

class LightAppearance final : public SystemAppearance
{
public:
    using SystemAppearance::SystemAppearance;
    bool prefersDark() const override { return false; }
};

#ifdef Q_OS_LINUX
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

//! The desktop portal's colour scheme, read once without blocking and then
//! followed through its change signal. Light until the portal answers, and
//! where there is none.
class PortalAppearance final : public SystemAppearance
{
    Q_OBJECT

public:
    explicit PortalAppearance(QObject *parent)
        : SystemAppearance(parent)
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        // Without a session bus nothing is subscribed or read, and the answer stays light.
        if (!bus.isConnected())
            return;
        // Subscribed before the read is sent, so a change made between the two is still delivered.
        bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                    SLOT(onSettingChanged(QString, QString, QDBusVariant)));
        QDBusMessage read = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface,
                                                           QStringLiteral("Read"));
        read << appearanceNamespace << colorSchemeKey;
        // The watcher is a child of this object, which is also the connection's context, so the
        // lambda cannot run after destruction.
        auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(read), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
            call->deleteLater();
            const QDBusPendingReply<QDBusVariant> reply = *call;
            if (reply.isError())
                return;
            apply(QVariant::fromValue(reply.value()));
        });
    }

    bool prefersDark() const override { return _dark; }

private slots:
    void onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value)
    {
        // The signal carries group and key because it reports other settings too.
        if (group == appearanceNamespace && key == colorSchemeKey)
            apply(QVariant::fromValue(value));
    }

private:
    void apply(const QVariant &value)
    {
        const std::optional<bool> dark = darkFromColorScheme(value);
        // An unrecognised value keeps the last answer. A change from 0 to 2 is silent, since both
        // mean light.
        if (!dark || *dark == _dark)
            return;
        // Stored before the signal, so a listener that calls prefersDark() sees the new answer.
        _dark = *dark;
        emit changed();
    }

    bool _dark = false;
};
#endif

} // namespace

std::unique_ptr<SystemAppearance> SystemAppearance::create(QObject *parent)
{
#ifdef Q_OS_LINUX
    return std::make_unique<PortalAppearance>(parent);
#else
    return std::make_unique<LightAppearance>(parent);
#endif
}

} // namespace quorvine::app

#include "system_appearance.moc"
