#pragma once

#include "foundation/json.h"
#include "projects/data/orvik_configuration_item.h"

#include <QList>

namespace quorvine::projects {

//! One page of a configuration list.
struct OrvikConfigurationPage
{
    QList<OrvikConfigurationItem> items;
    qint64 total = 0;
    qint64 page = 1;
    qint64 pageSize = 0;
    //! The service accepts configuration changes at the moment.
    bool publishingAvailable = false;

    //! An object with "items" (objects, each an item), "total", "page",
    //! "page_size" and "publishing_available", read in that order; the first
    //! misfit fails the whole page.
    static OrvikConfigurationPage fromJson(const foundation::Json &data);

    friend bool operator==(const OrvikConfigurationPage &, const OrvikConfigurationPage &) = default;
};

} // namespace quorvine::projects
