/*
 * Paints the icon of a module's group, choosing the picture anew at each paint. The name leads to
 * a catalog key, and key and variant to a resource path; without a key the generic glyph is drawn
 * instead. Since nothing derived is stored, the setters and the appearance watcher only need to
 * request a repaint.
 */
#include "foundation/components/media/module_icon.h"

#include "foundation/ui/app_palette.h"
#include "foundation/ui/material_icons.h"
#include "foundation/ui/svg_picture.h"
#include "foundation/ui/workspace_appearance.h"
#include "foundation/ui/workspace_group_catalog.h"

#include <QCoreApplication>
#include <QHash>
#include <QPainter>


namespace quorvine::foundation {

namespace {

// Pictures are kept per asset, as the sidebar repaints its icons often. They
// belong to the application so they end with it, before static destruction.
const SvgPicture &pictureFor(const QString &path)
{
    static QHash<QString, SvgPicture> pictures;
    // The lookup adds an empty entry for a path not met before, which is then filled below.
    SvgPicture &picture = pictures[path];
    if (picture.isNull())
        picture = SvgPicture(path, QCoreApplication::instance());
    // The reference points into the hash, and a later call that adds a path may move its entries,
    // so use it before calling again.
    return picture;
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
    // Only the first path segment names the group; first() needs menuPath to answer at least one.
    return workspaceGroupIcon(menuPath(_name).first());
}

QString ModuleIcon::variant() const
{
    // Selection wins over light and dark, even when setLight has fixed one of them.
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
        // _color reaches only this glyph; the SVG pictures ignore it.
        const QColor color = _color.value_or(AppPalette::forAppearance(this).textColor);
        MaterialIcons::paint(painter, box, glyphs::widgets, color, _size);
        return;
    }
    const SvgPicture &picture = pictureFor(path);
    // A picture that is not valid leaves the icon blank; the glyph stands in only for a missing
    // key.
    if (picture.isValid())
        picture.render(painter, box);
}

} // namespace quorvine::foundation
