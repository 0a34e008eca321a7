#pragma once

#include "foundation/failure.h"

namespace quorvine::foundation {

//! An argument outside a closed set of choices: names the parameter and
//! carries the value given.
class InvalidArgument : public ArgumentFailure
{
public:
    InvalidArgument(QString name, QString value, QString message)
        : ArgumentFailure(std::move(message))
        , _name(std::move(name))
        , _value(std::move(value))
    {
    }

    const QString &name() const { return _name; }
    const QString &value() const { return _value; }

private:
    QString _name;
    QString _value;
};

} // namespace quorvine::foundation
