#include "office_engine/opc/xml/xml_stream.h"

#include "foundation/failure.h"
#include "office_engine/opc/zip/zip_package.h"

#include <cstring>

namespace quorvine::office_engine {

bool Utf8Check::feed(QByteArrayView bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        if (_pending == 0) {
            // Runs of ASCII are the common case: test eight bytes at a time.
            while (i + 8 <= size) {
                quint64 word;
                std::memcpy(&word, data + i, 8);
                if (word & 0x8080808080808080ULL)
                    break;
                i += 8;
            }
            if (i == size)
                break;
            const uchar lead = data[i++];
            if (lead < 0x80)
                continue;
            _lower = 0x80;
            _upper = 0xBF;
            if (lead >= 0xC2 && lead <= 0xDF) {
                _pending = 1;
            } else if (lead >= 0xE0 && lead <= 0xEF) {
                _pending = 2;
                if (lead == 0xE0)
                    _lower = 0xA0;
                else if (lead == 0xED)
                    _upper = 0x9F;
            } else if (lead >= 0xF0 && lead <= 0xF4) {
                _pending = 3;
                if (lead == 0xF0)
                    _lower = 0x90;
                else if (lead == 0xF4)
                    _upper = 0x8F;
            } else {
                return false;
            }
        } else {
            const uchar next = data[i++];
            if (next < _lower || next > _upper)
                return false;
            _lower = 0x80;
            _upper = 0xBF;
            --_pending;
        }
    }
    return true;
}

XmlStream::XmlStream(QString part, Source source)
    : _part(std::move(part))
    , _source(std::move(source))
{
    _reader.setNamespaceProcessing(false);
}

void XmlStream::fail(const QString &cause) const
{
    throw foundation::FormatFailure(invalidWorkbookMessage(), _part + QStringLiteral(": ") + cause);
}

bool XmlStream::next()
{
    for (;;) {
        const QXmlStreamReader::TokenType token = _reader.readNext();
        switch (token) {
        case QXmlStreamReader::Invalid:
            if (_reader.error() == QXmlStreamReader::PrematureEndOfDocumentError && !_drained) {
                _chunk.clear();
                if (!_source(_chunk)) {
                    _drained = true;
                    if (!_utf8.finish())
                        fail(QStringLiteral("not UTF-8"));
                    // Tells the reader that no more data comes, so a cut
                    // document fails instead of waiting.
                    _reader.addData(QByteArray());
                    continue;
                }
                if (!_utf8.feed(_chunk))
                    fail(QStringLiteral("not UTF-8"));
                _reader.addData(_chunk);
                continue;
            }
            // Trailing white space after the root may leave the reader waiting.
            if (_drained && _rootClosed)
                return false; // the source is read to its end already
            fail(_reader.errorString());
        case QXmlStreamReader::StartElement:
            ++_depth;
            return true;
        case QXmlStreamReader::EndElement:
            if (--_depth == 0)
                _rootClosed = true;
            return true;
        case QXmlStreamReader::StartDocument: {
            const QStringView encoding = _reader.documentEncoding();
            if (!encoding.isEmpty() && encoding.compare(u"UTF-8", Qt::CaseInsensitive) != 0
                && encoding.compare(u"UTF8", Qt::CaseInsensitive) != 0)
                fail(QStringLiteral("encoding ") + encoding.toString());
            return true;
        }
        case QXmlStreamReader::DTD:
            fail(QStringLiteral("document type declaration"));
        case QXmlStreamReader::EntityReference:
            fail(QStringLiteral("entity ") + _reader.name().toString());
        case QXmlStreamReader::EndDocument:
            drain();
            return false;
        default:
            return true;
        }
    }
}

void XmlStream::drain()
{
    // An entry's checksum is known only once it has been read to its end.
    while (!_drained) {
        _chunk.clear();
        _drained = !_source(_chunk);
    }
}

std::optional<QString> _attribute(const QXmlStreamReader &reader, QStringView localName)
{
    for (const QXmlStreamAttribute &attribute : reader.attributes()) {
        if (attribute.name() == localName)
            return attribute.value().toString();
    }
    return std::nullopt;
}

} // namespace quorvine::office_engine
