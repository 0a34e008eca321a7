#pragma once

#include <QString>

namespace quorvine::tenancy {

//! One permission the operator can pick: what is saved (`code`), what is
//! shown (`name`) and the module it is listed under (`group`, a node of the
//! module tree).
struct SelectionItem
{
    QString code;
    QString name;
    QString group;

    friend bool operator==(const SelectionItem &, const SelectionItem &) = default;
};

} // namespace quorvine::tenancy
