#pragma once

#include "foundation/json.h"

#include <QString>

namespace quorvine::authorization {

//! A module the operator's company may open. The service also sends an `id`,
//! which is checked for shape and then dropped: modules are known by code.
struct ProductModule
{
    QString moduleCode;
    QString moduleName;

    //! Reads an element of the `/me/modules` list; throws FormatFailure.
    static ProductModule fromJson(const foundation::Json &map);

    friend bool operator==(const ProductModule &, const ProductModule &) = default;
};

} // namespace quorvine::authorization
