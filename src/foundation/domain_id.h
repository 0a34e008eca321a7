#pragma once

#include "foundation/json.h"

#include <QHashFunctions>
#include <QString>

#include <cstddef>
#include <functional>
#include <string_view>

namespace quorvine::foundation {

//! A record identifier: a positive 64-bit integer that travels as its decimal
//! text ("1" to "9223372036854775807", no leading zero). Every DomainId holds
//! a valid text; where an identifier may be missing use std::optional.
class DomainId
{
public:
    //! Throws FormatFailure "ID 必须为正数 long 的十进制字符串" for any other text.
    explicit DomainId(QString value);

    //! Reads an identifier from a reply. A JSON number is refused whatever its
    //! value ("后端 ID 必须字符串化"), so large ids never lose digits.
    static DomainId fromJson(const Json &value);

    //! The decimal text, as placed in a path ("/roles/" + id.value()).
    const QString &value() const { return _value; }
    QString toString() const { return _value; }
    //! A JSON string, never a number.
    Json toJson() const;

    friend bool operator==(const DomainId &left, const DomainId &right) { return left._value == right._value; }
    friend bool operator!=(const DomainId &left, const DomainId &right) { return !(left == right); }
    //! Numeric order: the texts carry no leading zero, so the shorter one is
    //! the smaller number and equal lengths compare as text.
    friend bool operator<(const DomainId &left, const DomainId &right)
    {
        if (left._value.size() != right._value.size())
            return left._value.size() < right._value.size();
        return left._value < right._value;
    }

private:
    struct Checked
    {
    };
    DomainId(Checked, QString value);

    static bool isValid(std::string_view digits);
    static bool isValid(const QString &text);

    QString _value;
};

inline size_t qHash(const DomainId &id, size_t seed = 0) noexcept
{
    return qHash(id.value(), seed);
}

} // namespace quorvine::foundation

template<>
struct std::hash<quorvine::foundation::DomainId>
{
    size_t operator()(const quorvine::foundation::DomainId &id) const noexcept { return qHash(id.value()); }
};
