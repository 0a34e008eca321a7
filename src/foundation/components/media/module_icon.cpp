#include "foundation/components/media/module_icon.h"

#include "foundation/ui/app_palette.h"
#include "foundation/ui/material_icons.h"
#include "foundation/ui/workspace_appearance.h"
#include "foundation/ui/workspace_group_catalog.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QPainter>
#include <QSvgRenderer>


namespace quorvine::foundation {

namespace {

// Renderers are kept per asset, as the sidebar repaints its icons often. They
// belong to the application so they end with it, before static destruction.
QSvgRenderer *rendererFor(const QString &path)
{
    static QHash<QString, QPointer<QSvgRenderer>> renderers;
    QPointer<QSvgRenderer> &renderer = renderers[path];
    if (!renderer)
        renderer = new QSvgRenderer(path, QCoreApplication::instance());
    return renderer.data();
}

} // namespace

ModuleIcon::ModuleIcon(const QString &name, int size, QWidget *parent)
    : QWidget(parent)
    , _name(name)
    , _size(size)
{
    setObjectName(QStringLiteral("module-icon"));
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    WorkspaceAppearance::watch(this, [this] { update(); });
}

void ModuleIcon::setName(const QString &name)
{
    _name = name;
    update();
}

void ModuleIcon::setIconSize(int size)
{
    _size = size;
    setFixedSize(size, size);
    update();
}

void ModuleIcon::setSelected(bool selected)
{
    _selected = selected;
    update();
}

void ModuleIcon::setLight(std::optional<bool> light)
{
    _light = light;
    update();
}

void ModuleIcon::setColor(std::optional<QColor> color)
{
    _color = color;
    update();
}

std::optional<QString> ModuleIcon::iconKey() const
{
    return workspaceGroupIcon(menuPath(_name).first());
}

QString ModuleIcon::variant() const
{
    if (_selected)
        return QStringLiteral("selected");
    const bool light = _light ? *_light : WorkspaceAppearance::isLight(this);
    return light ? QStringLiteral("light") : QStringLiteral("dark");
}

QString ModuleIcon::assetPath(const QString &key, const QString &variant)
{
    return QStringLiteral(":/assets/images/sidebar/") + key + QLatin1Char('-') + variant + QStringLiteral(".svg");
}

QString ModuleIcon::assetPath() const
{
    const std::optional<QString> key = iconKey();
    return key ? assetPath(*key, variant()) : QString();
}

QSize ModuleIcon::sizeHint() const
{
    return {_size, _size};
}

void ModuleIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, _size, _size);
    const QString path = assetPath();
    if (path.isEmpty()) {
        const QColor color = _color.value_or(AppPalette::forAppearance(this).textColor);
        MaterialIcons::paint(painter, box, glyphs::widgets, color, _size);
        return;
    }
    QSvgRenderer *renderer = rendererFor(path);
    if (renderer->isValid())
        renderer->render(&painter, box);
}

} // namespace quorvine::foundation
