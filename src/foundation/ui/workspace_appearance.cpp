/*
 * Decides whether a widget is drawn light, from the nearest provider hung on it or an ancestor,
 * else from the theme in effect there. Each watch adds a watcher object to the widget, which
 * listens to the application theme and the provider found, and looks the provider up again when
 * the widget is moved or shown.
 */
#include "foundation/ui/workspace_appearance.h"

#include "foundation/ui/app_palette.h"
#include "foundation/ui/theme_manager.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace quorvine::foundation {

namespace {

// Follows the provider above one widget; re-resolved whenever the widget may
// have moved in the tree, since a widget is often built before it is placed.
class AppearanceWatcher final : public QObject
{
public:
    AppearanceWatcher(QWidget *widget, std::function<void()> onChange)
        : QObject(widget)
        , _widget(widget)
        , _onChange(std::move(onChange))
    {
        widget->installEventFilter(this);
        connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this, [this] { notify(); });
        // The result is dropped, so the callback does not run during construction; the caller
        // reads the first state itself.
        resolve();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == _widget
            && (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)) {
            // ParentChange reaches only the widget that was moved itself. Looking again on Show
            // catches a move made higher up the tree.
            if (resolve())
                notify();
        }
        // The event is only observed; true would keep it from the widget.
        return false;
    }

private:
    // True when the widget now reads another provider.
    bool resolve()
    {
        WorkspaceAppearance *provider = WorkspaceAppearance::of(_widget);
        if (provider == _provider)
            return false;
        // Otherwise the provider left behind would go on triggering the callback.
        disconnect(_connection);
        _provider = provider;
        if (provider)
            _connection = connect(provider, &WorkspaceAppearance::lightChanged, this, [this] { notify(); });
        return true;
    }

    void notify()
    {
        if (_onChange)
            _onChange();
    }

    QWidget *_widget;
    std::function<void()> _onChange;
    QPointer<WorkspaceAppearance> _provider;
    QMetaObject::Connection _connection;
};

} // namespace

WorkspaceAppearance::WorkspaceAppearance(QWidget *host, std::optional<bool> light)
    : QObject(host)
    , _light(light)
{
}

QWidget *WorkspaceAppearance::host() const
{
    return qobject_cast<QWidget *>(parent());
}

void WorkspaceAppearance::setLight(std::optional<bool> light)
{
    if (_light == light)
        return;
    _light = light;
    emit lightChanged();
}

WorkspaceAppearance *WorkspaceAppearance::of(const QWidget *widget)
{
    for (const QWidget *current = widget; current; current = current->parentWidget()) {
        if (auto *provider = current->findChild<WorkspaceAppearance *>(QString(), Qt::FindDirectChildrenOnly))
            return provider;
    }
    return nullptr;
}

bool WorkspaceAppearance::isLight(const QWidget *widget)
{
    // The flag is tested for presence before it is read, so a set false still counts. A nearest
    // provider without a flag leads to the theme, not to a provider further up.
    if (const WorkspaceAppearance *provider = of(widget); provider && provider->light())
        return *provider->light();
    return AppPalette::of(widget).isLight();
}

void WorkspaceAppearance::watch(QWidget *widget, std::function<void()> onChange)
{
    if (widget)
        new AppearanceWatcher(widget, std::move(onChange));
}

} // namespace quorvine::foundation
