/*
 * Builds an element tree from parser events and answers lookups on it by local name. parseXmlTree
 * feeds the bytes to an XmlStream, whose events reach XmlTreeBuilder through TreeHandler; the
 * builder keeps a stack of open elements and attaches each new node to the innermost one. Nodes
 * are charged to a budget that the caller can share between trees. Parents own their children, so
 * the pointers that lookups return last only as long as the tree.
 */
#include "office_engine/opc/xml/xml_element.h"

#include <algorithm>

namespace quorvine::office_engine {

std::optional<QString> XmlElement::attribute(QStringView localName) const
{
    for (const XmlAttribute &attribute : attributes) {
        if (attribute.name == localName)
            return attribute.value;
    }
    return std::nullopt;
}

// The recursion appends to one shared string, so nested elements need no temporary texts.
void XmlElement::appendText(QString &text) const
{
    for (const Node &node : content) {
        if (node.element)
            node.element->appendText(text);
        else
            text += node.text;
    }
}

QString XmlElement::innerText() const
{
    QString text;
    appendText(text);
    return text;
}

QList<const XmlElement *> XmlElement::children(QStringView localName) const
{
    QList<const XmlElement *> found;
    for (const Node &node : content) {
        if (node.element && node.element->name == localName)
            found.append(node.element.get());
    }
    return found;
}

const XmlElement *XmlElement::child(QStringView localName) const
{
    for (const Node &node : content) {
        if (node.element && node.element->name == localName)
            return node.element.get();
    }
    return nullptr;
}

bool XmlElement::collect(QStringView localName, QList<const XmlElement *> &found, bool firstOnly) const
{
    // Depth is bounded by the builder, so recursion stays shallow.
    for (const Node &node : content) {
        if (!node.element)
            continue;
        // A match is still searched inside, so nested elements of the same name are found too, the
        // outer one first. True is returned only when firstOnly is set; otherwise the walk covers
        // the whole subtree.
        if (node.element->name == localName) {
            found.append(node.element.get());
            if (firstOnly)
                return true;
        }
        if (node.element->collect(localName, found, firstOnly) && firstOnly)
            return true;
    }
    return false;
}

QList<const XmlElement *> XmlElement::descendants(QStringView localName) const
{
    QList<const XmlElement *> found;
    collect(localName, found, false);
    return found;
}

const XmlElement *XmlElement::firstDescendant(QStringView localName) const
{
    QList<const XmlElement *> found;
    collect(localName, found, true);
    return found.isEmpty() ? nullptr : found.first();
}

void XmlNodeBudget::spend(qint64 nodes, const XmlStream &stream)
{
    // The allowance is reduced before the test and is not restored, so once it is overspent, later
    // charges fail as well. With 4 left, an element with three attributes just fits.
    if ((_left -= nodes) < 0)
        stream.fail(QStringLiteral("too many elements"));
}

void XmlTreeBuilder::start(const XmlStart &start, const XmlStream &stream)
{
    const qsizetype count = start.attributeCount();
    // Charged before anything is allocated, so an element over the allowance is refused without
    // being built.
    _budget.spend(1 + count, stream);
    auto element = std::make_unique<XmlElement>();
    element->name = xmlText(start.name());
    element->attributes.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const XmlAttributeView attribute = start.attributeAt(i);
        element->attributes.append({xmlText(attribute.name), xmlText(attribute.qualifiedName), xmlText(attribute.value)});
    }
    // Taken before the move empties `element`. The pointer on the stack stays valid when the
    // parent's content vector grows, because that moves only the owning pointers, not the
    // elements.
    XmlElement *raw = element.get();
    if (_open.empty())
        _root = std::move(element);
    else
        _open.back()->content.push_back({std::move(element), {}});
    _open.push_back(raw);
}

bool XmlTreeBuilder::end()
{
    // An end with nothing open is ignored and reported as false, as is the end of an inner
    // element.
    if (_open.empty())
        return false;
    _open.pop_back();
    return _open.empty();
}

void XmlTreeBuilder::text(std::string_view text, const XmlStream &stream)
{
    // Text outside the outermost element, such as line breaks around it, has no node to belong to
    // and costs no budget.
    if (_open.empty())
        return;
    // Expat cuts one run at line ends and entities: the pieces join into
    // the run's one node.
    std::vector<XmlElement::Node> &content = _open.back()->content;
    if (!content.empty() && !content.back().element) {
        content.back().text += xmlText(text);
        return;
    }
    _budget.spend(1, stream);
    content.push_back({nullptr, xmlText(text)});
}

std::unique_ptr<XmlElement> XmlTreeBuilder::takeRoot()
{
    // Clears the stack so that no pointer into the tree stays behind once the caller owns it.
    // Another call before the next start returns null.
    _open.clear();
    return std::move(_root);
}

namespace {

// Passes the stream's events to the builder and adds the stream itself, which the builder needs to
// report a failure under the part's name.
class TreeHandler : public XmlHandler
{
public:
    TreeHandler(const XmlStream &stream, XmlNodeBudget &budget)
        : _stream(stream)
        , _builder(budget)
    {
    }

    void startElement(const XmlStart &start) override { _builder.start(start, _stream); }
    void endElement(std::string_view) override { _builder.end(); }
    void text(std::string_view text) override { _builder.text(text, _stream); }

    std::unique_ptr<XmlElement> takeRoot() { return _builder.takeRoot(); }

private:
    const XmlStream &_stream;
    XmlTreeBuilder _builder;
};

} // namespace

std::unique_ptr<XmlElement> parseXmlTree(const QString &part, const QByteArray &bytes, XmlNodeBudget &budget)
{
    // Fed in slices, like a streamed entry, so the stream's checks of
    // markup without events apply between them.
    qsizetype offset = 0;
    // The lambda refers to `bytes` and `offset`, which both outlive the stream. An input of 150000
    // bytes arrives as 65536, 65536 and 18928 bytes, then false signals the end.
    XmlStream stream(part, [&bytes, &offset](QByteArray &chunk) {
        if (offset >= bytes.size())
            return false;
        const qsizetype size = std::min<qsizetype>(64 * 1024, bytes.size() - offset);
        chunk.append(bytes.constData() + offset, size);
        offset += size;
        return true;
    });
    TreeHandler handler(stream, budget);
    stream.read(handler);
    // Taken only after read has returned, since a failed parse throws and leaves no half-built
    // tree to the caller.
    auto root = handler.takeRoot();
    if (!root)
        stream.fail(QStringLiteral("no root element"));
    return root;
}

} // namespace quorvine::office_engine
