#include "office_engine/opc/xml/xml_element.h"

namespace quorvine::office_engine {

std::optional<QString> XmlElement::attribute(QStringView localName) const
{
    for (const XmlAttribute &attribute : attributes) {
        if (attribute.name == localName)
            return attribute.value;
    }
    return std::nullopt;
}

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

bool XmlTreeBuilder::take(const XmlStream &stream)
{
    const QXmlStreamReader &reader = stream.reader();
    switch (reader.tokenType()) {
    case QXmlStreamReader::StartElement: {
        if (int(_open.size()) >= maximumDepth)
            stream.fail(QStringLiteral("elements nested too deeply"));
        const QXmlStreamAttributes attributes = reader.attributes();
        if ((_nodes += 1 + attributes.size()) > maximumNodes)
            stream.fail(QStringLiteral("too many elements"));
        auto element = std::make_unique<XmlElement>();
        element->name = reader.name().toString();
        element->attributes.reserve(attributes.size());
        for (const QXmlStreamAttribute &attribute : attributes)
            element->attributes.append({attribute.name().toString(), attribute.qualifiedName().toString(), attribute.value().toString()});
        XmlElement *raw = element.get();
        if (_open.empty())
            _root = std::move(element);
        else
            _open.back()->content.push_back({std::move(element), {}});
        _open.push_back(raw);
        return false;
    }
    case QXmlStreamReader::EndElement:
        if (_open.empty())
            return false;
        _open.pop_back();
        return _open.empty();
    case QXmlStreamReader::Characters:
        if (!_open.empty()) {
            if (++_nodes > maximumNodes)
                stream.fail(QStringLiteral("too many elements"));
            _open.back()->content.push_back({nullptr, reader.text().toString()});
        }
        return false;
    default:
        return false;
    }
}

std::unique_ptr<XmlElement> XmlTreeBuilder::takeRoot()
{
    // The node count stays: every tree taken from one builder counts
    // toward one allowance, as the embedded objects of a sheet do.
    _open.clear();
    return std::move(_root);
}

std::unique_ptr<XmlElement> parseXmlTree(const QString &part, const QByteArray &bytes)
{
    bool given = false;
    XmlStream stream(part, [&bytes, &given](QByteArray &chunk) {
        if (given)
            return false;
        given = true;
        chunk = bytes;
        return true;
    });
    XmlTreeBuilder builder;
    while (stream.next())
        builder.take(stream);
    auto root = builder.takeRoot();
    if (!root)
        stream.fail(QStringLiteral("no root element"));
    return root;
}

} // namespace quorvine::office_engine
