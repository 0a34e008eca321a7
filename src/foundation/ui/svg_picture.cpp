/*
 * Draws SVG pictures through a library of functions loaded on demand, keeping the opened document
 * as a plain QObject. When the library or the object is missing, isNull() is true, isValid() is
 * false and render() draws nothing.
 */
#include "foundation/ui/svg_picture.h"

#include "foundation/platform/module_library.h"

#include <QObject>
#include <QPointer>

namespace quorvine::foundation {

const SvgLibrary *SvgLibrary::get()
{
    // Loaded at the first call; the static keeps the result, a null one included, so loading is
    // tried once.
    static const SvgLibrary *const library = loadModuleLibrary<SvgLibrary>("SVG pictures");
    return library;
}

struct SvgPicture::Document
{
    Document(const QString *path, const QByteArray *contents, QObject *parent)
        : library(SvgLibrary::get())
        , owned(parent == nullptr)
    {
        if (library)
            object = library->open(path, contents, parent);
    }
    ~Document()
    {
        // With a parent, deletion is left to it; should the object go first, the QPointer turns
        // null and isNull() becomes true.
        if (owned)
            delete object.data();
    }
    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;

    const SvgLibrary *library;
    QPointer<QObject> object;
    bool owned;
};

SvgPicture::SvgPicture(const QString &path, QObject *parent)
    : _document(std::make_shared<Document>(&path, nullptr, parent))
{
}

SvgPicture::SvgPicture(const QByteArray &contents, QObject *parent)
    : _document(std::make_shared<Document>(nullptr, &contents, parent))
{
}

bool SvgPicture::isNull() const
{
    return !_document || !_document->object;
}

bool SvgPicture::isValid() const
{
    return !isNull() && _document->library->isValid(_document->object);
}

void SvgPicture::render(QPainter &painter, const QRectF &box) const
{
    if (!isNull())
        _document->library->render(_document->object, &painter, &box);
}

void SvgPicture::render(QPainter &painter) const
{
    if (!isNull())
        _document->library->render(_document->object, &painter, nullptr);
}

} // namespace quorvine::foundation
