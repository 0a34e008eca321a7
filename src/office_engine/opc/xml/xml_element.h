#pragma once

#include "office_engine/opc/xml/xml_stream.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace quorvine::office_engine {

struct XmlAttribute
{
    QString name;          //!< local name
    QString qualifiedName; //!< as written, with its prefix
    QString value;
};

//! One element of a small part held whole: its local name, its attributes
//! and its content (child elements and text pieces) in document order.
class XmlElement
{
public:
    struct Node
    {
        std::unique_ptr<XmlElement> element; //!< null for a text piece
        QString text;
    };

    QString name;
    QList<XmlAttribute> attributes;
    std::vector<Node> content;

    //! The first attribute of that local name, or none.
    std::optional<QString> attribute(QStringView localName) const;
    //! All text inside, in document order.
    QString innerText() const;
    //! The child elements of that local name, in order.
    QList<const XmlElement *> children(QStringView localName) const;
    //! The first child element of that local name, or null.
    const XmlElement *child(QStringView localName) const;
    //! Every element of that local name below this one, in document order.
    QList<const XmlElement *> descendants(QStringView localName) const;
    //! The first of them, or null.
    const XmlElement *firstDescendant(QStringView localName) const;

private:
    void appendText(QString &text) const;
    bool collect(QStringView localName, QList<const XmlElement *> &found, bool firstOnly) const;
};

//! Builds element trees from reader events, at most 256 levels deep and
//! 2,000,000 nodes over all the trees it builds (the FormatFailure
//! "文件不是有效的 .xlsx 表格" past either).
class XmlTreeBuilder
{
public:
    static constexpr int maximumDepth = 256;
    static constexpr qint64 maximumNodes = 2'000'000;

    //! Takes the reader's current event: starts, ends and text. Returns true
    //! when this event closed the outermost element.
    bool take(const XmlStream &stream);
    //! The outermost element once closed; the builder can start the next.
    std::unique_ptr<XmlElement> takeRoot();
    bool building() const { return !_open.empty(); }

private:
    std::unique_ptr<XmlElement> _root;
    std::vector<XmlElement *> _open;
    qint64 _nodes = 0;
};

//! A whole part as a tree; `bytes` is its complete content.
std::unique_ptr<XmlElement> parseXmlTree(const QString &part, const QByteArray &bytes);

} // namespace quorvine::office_engine
