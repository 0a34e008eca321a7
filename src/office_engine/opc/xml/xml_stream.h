#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>
#include <string_view>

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

//! One attribute of a start element, valid only during the handler's call.
struct XmlAttributeView
{
    std::string_view name;          //!< local name
    std::string_view qualifiedName; //!< as written, with its prefix
    std::string_view value;         //!< entities decoded
};

//! A start element as the handler sees it; its texts are UTF-8 and valid
//! only during the handler's call.
class XmlStart
{
public:
    explicit XmlStart(const char *qualifiedName, const char **attributes);

    std::string_view name() const { return _name; }                   //!< local name
    std::string_view qualifiedName() const { return _qualifiedName; } //!< as written
    qsizetype attributeCount() const { return _count; }
    XmlAttributeView attributeAt(qsizetype index) const;
    //! The value of the first attribute with that local name, or none.
    std::optional<std::string_view> attribute(std::string_view localName) const;
    //! The value of the first attribute written exactly so, or none.
    std::optional<std::string_view> qualifiedAttribute(std::string_view qualifiedName) const;

private:
    std::string_view _name;
    std::string_view _qualifiedName;
    const char **_attributes;
    qsizetype _count = 0;
};

//! What a part's reader does with its events. Handlers may throw; the
//! failure ends the read and reaches the caller of XmlStream::read.
class XmlHandler
{
public:
    virtual void startElement(const XmlStart &start) = 0;
    //! `name` is the local name.
    virtual void endElement(std::string_view name) = 0;
    //! A piece of character data, entities decoded; one run of text may come
    //! in several pieces.
    virtual void text(std::string_view text) = 0;

protected:
    ~XmlHandler() = default;
};

//! The local part of a qualified name.
std::string_view xmlLocalName(std::string_view qualifiedName);
//! UTF-8 as a QString.
inline QString xmlText(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

//! Streams one XML part whose bytes arrive in chunks through a handler,
//! namespace processing off. Refuses, as the FormatFailure "文件不是有效的
//! .xlsx 表格" with the part and the cause in `source`: bytes that are not
//! UTF-8, an encoding declaration other than UTF-8, a document type
//! declaration (when it is met, before its internal subset is read), an
//! entity it does not know, elements nested deeper than 64, a run of text
//! longer than 3 MiB (more than any 1 MiB cell can take), markup of more than
//! 4 MiB without an event, and any part that is not well-formed.
class XmlStream
{
public:
    static constexpr int maximumDepth = 64;
    static constexpr qint64 maximumTextRun = qint64(3) << 20;
    static constexpr qint64 maximumSilentBytes = qint64(4) << 20;

    //! Appends the next chunk to the buffer it is given; false at the end.
    using Source = std::function<bool(QByteArray &)>;

    XmlStream(QString part, Source source);
    ~XmlStream();
    XmlStream(const XmlStream &) = delete;
    XmlStream &operator=(const XmlStream &) = delete;

    //! Reads the part to its end (its last bytes too, so that the entry's
    //! checksum is tested), handing every event to the handler.
    void read(XmlHandler &handler);
    const QString &part() const { return _part; }

    [[noreturn]] void fail(const QString &cause) const;

private:
    struct Parser;

    QString _part;
    Source _source;
};

} // namespace quorvine::office_engine
