#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QXmlStreamReader>

#include <functional>
#include <optional>

namespace quorvine::office_engine {

//! Strict UTF-8 check of a text that arrives in pieces: a sequence may be cut
//! between two pieces, never be overlong, a surrogate or past U+10FFFF.
class Utf8Check
{
public:
    //! False at the first invalid byte.
    bool feed(QByteArrayView bytes);
    //! False when the text ended inside a sequence.
    bool finish() const { return _pending == 0; }

private:
    int _pending = 0;    // continuation bytes still expected
    uchar _lower = 0x80; // bounds of the next continuation byte
    uchar _upper = 0xBF;
};

//! Pulls the events of one XML part whose bytes arrive in chunks, namespace
//! processing off (`name()` is the local name). Refuses, as the FormatFailure
//! "文件不是有效的 .xlsx 表格" with the part and the cause in `source`: bytes
//! that are not UTF-8, an encoding declaration other than UTF-8, a DTD
//! (before any content), an entity it does not know, and any part that is
//! not well-formed.
class XmlStream
{
public:
    //! Appends the next chunk to the buffer it is given; false at the end.
    using Source = std::function<bool(QByteArray &)>;

    XmlStream(QString part, Source source);

    //! Moves to the next event; false after the end of the document.
    bool next();
    const QXmlStreamReader &reader() const { return _reader; }
    const QString &part() const { return _part; }

    [[noreturn]] void fail(const QString &cause) const;

private:
    void drain();

    QString _part;
    Source _source;
    QXmlStreamReader _reader;
    Utf8Check _utf8;
    QByteArray _chunk;
    bool _drained = false;
    bool _rootClosed = false;
    int _depth = 0;
};

//! The value of the first attribute with that local name, or none.
std::optional<QString> _attribute(const QXmlStreamReader &reader, QStringView localName);

} // namespace quorvine::office_engine
