/*
 * Reads one XML part through expat and hands its elements and text to an XmlHandler.
 * XmlStream::read pulls chunks from the source, checks each as UTF-8 and then parses it; expat
 * calls back into Parser, which enforces the limits on depth and text length and refuses document
 * types and other encodings. Failures raised in callbacks are kept and rethrown by read. The names
 * and values in XmlStart are views into expat's memory, so a handler must copy whatever it keeps
 * beyond the callback.
 */
#include "office_engine/opc/xml/xml_stream.h"

#include "foundation/failure.h"
#include "office_engine/opc/zip/zip_package.h"

#include <expat.h>

#include <cstring>
#include <exception>

namespace quorvine::office_engine {

// The pending count and the allowed range are members, so a character may be split between two
// calls: after a chunk ending in C3, the next must begin with its one continuation byte.
bool Utf8Check::feed(QByteArrayView bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        if (_pending == 0) {
            // Runs of ASCII are the common case: test eight bytes at a time.
            while (i + 8 <= size) {
                // Copied with memcpy because the position need not be aligned. The mask picks the
                // top bit of each byte, so byte order does not matter.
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
            // C0 and C1 are left out because they could only encode ASCII in two bytes. The
            // narrowed ranges below do the same for longer forms: E0 and F0 raise the lower bound
            // against overlong encodings, ED lowers the upper one to keep out surrogates (ED A0 80
            // would be U+D800), and F4 stops at U+10FFFF.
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
            // Only the first byte after the lead has a special range; later ones use the normal
            // one. For E2 82 AC, pending goes from 2 to 1 to 0.
            _lower = 0x80;
            _upper = 0xBF;
            --_pending;
        }
    }
    return true;
}

std::string_view xmlLocalName(std::string_view qualifiedName)
{
    // "r:id" gives "id"; a name without a prefix is returned whole.
    const std::size_t colon = qualifiedName.rfind(':');
    return colon == std::string_view::npos ? qualifiedName : qualifiedName.substr(colon + 1);
}

XmlStart::XmlStart(const char *qualifiedName, const char **attributes)
    : _name(xmlLocalName(qualifiedName))
    , _qualifiedName(qualifiedName)
    , _attributes(attributes)
{
    // Expat passes names and values in turn, ended by a null name: {"r:id", "rId1", null} counts
    // as one attribute.
    while (_attributes[2 * _count])
        ++_count;
}

XmlAttributeView XmlStart::attributeAt(qsizetype index) const
{
    const std::string_view qualified(_attributes[2 * index]);
    return {xmlLocalName(qualified), qualified, std::string_view(_attributes[2 * index + 1])};
}

// Prefixes are ignored, so with both "id" and "r:id" present the first one written wins.
// qualifiedAttribute tells them apart.
std::optional<std::string_view> XmlStart::attribute(std::string_view localName) const
{
    for (qsizetype i = 0; i < _count; ++i) {
        if (xmlLocalName(_attributes[2 * i]) == localName)
            return std::string_view(_attributes[2 * i + 1]);
    }
    return std::nullopt;
}

std::optional<std::string_view> XmlStart::qualifiedAttribute(std::string_view qualifiedName) const
{
    for (qsizetype i = 0; i < _count; ++i) {
        if (qualifiedName == _attributes[2 * i])
            return std::string_view(_attributes[2 * i + 1]);
    }
    return std::nullopt;
}

// One expat parser over one part. Expat is C: nothing may unwind through it,
// so every callback catches, keeps the failure, stops the parser, and the
// feeding loop rethrows once XML_Parse has returned.
struct XmlStream::Parser
{
    Parser(const XmlStream &stream, XmlHandler &handler)
        : stream(stream)
        , handler(handler)
        , parser(XML_ParserCreate("UTF-8"))
    {
        if (!parser)
            throw std::bad_alloc();
        // Expat keeps this address and gives it back to the callbacks, which is why the struct
        // cannot be copied. A copy would also free the same parser twice.
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, &Parser::onStart, &Parser::onEnd);
        XML_SetCharacterDataHandler(parser, &Parser::onText);
        XML_SetXmlDeclHandler(parser, &Parser::onDeclaration);
        XML_SetStartDoctypeDeclHandler(parser, &Parser::onDoctype);
        XML_SetEntityDeclHandler(parser, &Parser::onEntity);
        XML_SetCommentHandler(parser, &Parser::onComment);
        XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
    }
    ~Parser() { XML_ParserFree(parser); }
    Parser(const Parser &) = delete;
    Parser &operator=(const Parser &) = delete;

    // Callbacks run their work through here. The event's offset is recorded before the step, so
    // read can measure how much input has passed since. The first failure is kept, and the stop
    // cannot be resumed, so XML_Parse returns with an error.
    template<typename Step>
    void guarded(Step step)
    {
        if (failure)
            return; // expat may still deliver an event or two after a stop
        try {
            lastEvent = XML_GetCurrentByteIndex(parser);
            step();
        } catch (...) {
            failure = std::current_exception();
            XML_StopParser(parser, XML_FALSE);
        }
    }

    static Parser &of(void *data) { return *static_cast<Parser *>(data); }

    static void XMLCALL onStart(void *data, const XML_Char *name, const XML_Char **attributes)
    {
        Parser &self = of(data);
        self.guarded([&] {
            // Counted before the handler sees the element, so a tree of exactly maximumDepth
            // levels passes and the next level fails.
            if (++self.depth > maximumDepth)
                self.stream.fail(QStringLiteral("elements nested too deeply"));
            self.run = 0;
            self.handler.startElement(XmlStart(name, attributes));
        });
    }

    static void XMLCALL onEnd(void *data, const XML_Char *name)
    {
        Parser &self = of(data);
        self.guarded([&] {
            --self.depth;
            self.run = 0;
            self.handler.endElement(xmlLocalName(name));
        });
    }

    static void XMLCALL onText(void *data, const XML_Char *text, int length)
    {
        Parser &self = of(data);
        self.guarded([&] {
            // Counted as it arrives: a deflate bomb of one endless run is
            // refused after a few MiB, not buffered.
            if ((self.run += length) > maximumTextRun)
                self.stream.fail(QStringLiteral("text run too long"));
            self.handler.text(std::string_view(text, std::size_t(length)));
        });
    }

    static void XMLCALL onDeclaration(void *data, const XML_Char *, const XML_Char *encoding, int)
    {
        Parser &self = of(data);
        self.guarded([&] {
            // A declaration without an encoding is accepted as UTF-8. The parser was created with
            // UTF-8 fixed, which overrides the declaration, so text declared otherwise would be
            // misread if it were not refused here.
            if (!encoding)
                return;
            const QString name = QString::fromUtf8(encoding);
            if (name.compare(u"UTF-8", Qt::CaseInsensitive) != 0 && name.compare(u"UTF8", Qt::CaseInsensitive) != 0)
                self.stream.fail(QStringLiteral("encoding ") + name);
        });
    }

    static void XMLCALL onDoctype(void *data, const XML_Char *, const XML_Char *, const XML_Char *, int)
    {
        Parser &self = of(data);
        // Refused at its start, before any declarations inside it are read. The predefined
        // entities such as &amp; need no declaration and still work.
        self.guarded([&] { self.stream.fail(QStringLiteral("document type declaration")); });
    }

    static void XMLCALL onEntity(void *data, const XML_Char *name, int, const XML_Char *, int, const XML_Char *,
                                 const XML_Char *, const XML_Char *, const XML_Char *)
    {
        Parser &self = of(data);
        self.guarded([&] { self.stream.fail(QStringLiteral("entity ") + QString::fromUtf8(name)); });
    }

    static void XMLCALL onComment(void *data, const XML_Char *)
    {
        // The empty step still has an effect: guarded records the offset, so a long series of
        // short comments does not count as one silent stretch in read.
        of(data).guarded([] {});
    }

    const XmlStream &stream;
    XmlHandler &handler;
    XML_Parser parser;
    std::exception_ptr failure;
    int depth = 0;
    qint64 run = 0;       // text bytes since the last element event
    qint64 lastEvent = 0; // stream offset of the last event
};

XmlStream::XmlStream(QString part, Source source)
    : _part(std::move(part))
    , _source(std::move(source))
{
}

XmlStream::~XmlStream() = default;

// Always throws, so callers need no return after it. The user's message stays general, while the
// part and the cause go into the second text.
void XmlStream::fail(const QString &cause) const
{
    throw foundation::FormatFailure(invalidWorkbookMessage(), _part + QStringLiteral(": ") + cause);
}

void XmlStream::read(XmlHandler &handler)
{
    Parser parser(*this, handler);
    Utf8Check utf8;
    QByteArray chunk;
    qint64 fed = 0;
    for (;;) {
        // Emptied on each round because the source appends to it; otherwise earlier bytes would be
        // parsed twice.
        chunk.resize(0);
        const bool more = _source(chunk);
        // Checked before parsing, so bad bytes are reported as such and not as a syntax error. At
        // the end of the source, finish takes the place of feed.
        if (!(more ? utf8.feed(chunk) : utf8.finish()))
            fail(QStringLiteral("not UTF-8"));
        const XML_Status status = XML_Parse(parser.parser, chunk.constData(), int(chunk.size()), more ? XML_FALSE : XML_TRUE);
        // Must come before the status test: a stopped parser also returns an error status, and its
        // general message would hide the real cause.
        if (parser.failure)
            std::rethrow_exception(parser.failure);
        if (status != XML_STATUS_OK)
            fail(QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(parser.parser))));
        fed += chunk.size();
        // Expat holds a tag, a comment or trailing blanks whole until they
        // end; no such stretch is allowed to grow without bound.
        if (fed - parser.lastEvent > maximumSilentBytes)
            fail(QStringLiteral("markup too long"));
        if (!more)
            return;
    }
}

} // namespace quorvine::office_engine
