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

//! The node allowance of one workbook, shared by every tree built from it
//! (the sheet's embedded objects, drawings, relationships, rich values), so
//! that several parts held at once stay within one bound.
class XmlNodeBudget
{
public:
    explicit XmlNodeBudget(qint64 maximum)
        : _left(maximum)
    {
    }
    //! Fails the stream's part past the allowance.
    void spend(qint64 nodes, const XmlStream &stream);

private:
    qint64 _left;
};

//! Builds element trees from a part's events, every node an element, an
//! attribute or a run of text counted against the budget (the FormatFailure
//! "文件不是有效的 .xlsx 表格" past it); the stream bounds the depth.
class XmlTreeBuilder
{
public:
    XmlTreeBuilder(XmlNodeBudget &budget)
        : _budget(budget)
    {
    }

    void start(const XmlStart &start, const XmlStream &stream);
    //! True when this end closed the outermost element.
    bool end();
    void text(std::string_view text, const XmlStream &stream);
    //! The outermost element once closed; the builder can start the next.
    std::unique_ptr<XmlElement> takeRoot();
    bool building() const { return !_open.empty(); }

private:
    XmlNodeBudget &_budget;
    std::unique_ptr<XmlElement> _root;
    std::vector<XmlElement *> _open;
};

//! A whole part as a tree; `bytes` is its complete content.
std::unique_ptr<XmlElement> parseXmlTree(const QString &part, const QByteArray &bytes, XmlNodeBudget &budget);

} // namespace quorvine::office_engine
