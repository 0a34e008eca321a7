// Qt Svg behind one C entry, loaded by foundation::SvgLibrary the first time
// a picture is read.

#include "foundation/ui/svg_picture.h"

#include <QSvgRenderer>

#include <type_traits>

namespace quorvine::foundation {

namespace {

// Non-null `contents` wins and `path` is then not looked at; with null `contents`, `path` must
// point to a string.
QObject *open(const QString *path, const QByteArray *contents, QObject *parent)
{
    return contents ? new QSvgRenderer(*contents, parent) : new QSvgRenderer(*path, parent);
}

bool isValid(const QObject *document)
{
    // The cast is unchecked: `document` must be an object that open() returned.
    return static_cast<const QSvgRenderer *>(document)->isValid();
}

void render(QObject *document, QPainter *painter, const QRectF *box)
{
    auto *renderer = static_cast<QSvgRenderer *>(document);
    // With a box the picture is scaled into it; a null box lets the renderer fill the painter's
    // whole viewport.
    if (box)
        renderer->render(painter, *box);
    else
        renderer->render(painter);
}

constexpr SvgLibrary library{&open, &isValid, &render};

} // namespace

} // namespace quorvine::foundation

extern "C" __attribute__((visibility("default"))) const quorvine::foundation::SvgLibrary *quorvine_svg_library()
{
    return &quorvine::foundation::library;
}

static_assert(std::is_same_v<decltype(&quorvine_svg_library), quorvine::foundation::SvgLibrary::Entry>);
