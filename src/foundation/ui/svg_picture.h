#pragma once

#include <QByteArray>
#include <QRectF>
#include <QString>

#include <memory>

class QObject;
class QPainter;

namespace quorvine::foundation {

//! Qt Svg lives in a module of its own beside the console's library, loaded
//! the first time a picture is read: the login screen draws none.
struct SvgLibrary
{
    //! A document read from the file or resource `path`, or from `contents`
    //! where that is not null, owned by `parent` (which may be null).
    QObject *(*open)(const QString *path, const QByteArray *contents, QObject *parent);
    bool (*isValid)(const QObject *document);
    //! Draws `document` into `box`, or over the painter's whole device where
    //! `box` is null.
    void (*render)(QObject *document, QPainter *painter, const QRectF *box);

    //! The module's file name and the entry it exports.
    static constexpr const char *libraryName = "quorvine-svg";
    static constexpr const char *entryName = "quorvine_svg_library";
    using Entry = const SvgLibrary *(*)();

    //! The module's functions, loaded on the first call; null, with a warning
    //! logged once, when the module cannot be loaded.
    static const SvgLibrary *get();
};

//! An SVG document drawn through the module. Copies share the document.
//! Without the module every picture is invalid and draws nothing.
class SvgPicture
{
public:
    SvgPicture() = default;
    //! Reads the file or resource `path`. With a `parent`, the document ends
    //! with it at the latest (then isNull()).
    explicit SvgPicture(const QString &path, QObject *parent = nullptr);
    //! Reads `contents`, likewise.
    explicit SvgPicture(const QByteArray &contents, QObject *parent = nullptr);

    //! No document: never read, or ended with its parent.
    bool isNull() const;
    bool isValid() const;
    //! Draws the picture scaled into `box`.
    void render(QPainter &painter, const QRectF &box) const;
    //! Draws the picture over the painter's whole device.
    void render(QPainter &painter) const;

private:
    struct Document;
    std::shared_ptr<Document> _document;
};

} // namespace quorvine::foundation
