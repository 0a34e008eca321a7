#pragma once

#include "analytics/data/users_overview.h"

#include <QColor>
#include <QList>
#include <QString>

namespace quorvine::analytics {

//! What one metric of the users overview shows: its icon, colour, figure
//! and badge, each with the hover text that explains it.
struct Metric
{
    //! Name of a PNG icon ("users_" + name), or empty.
    QString image{};
    //! Name of an SVG icon ("users_" + name), or empty.
    QString svg{};
    QColor lightColor{};
    QColor darkColor{};
    QString title{};
    QString value{};
    QString valueHint{};
    QString detail{};
    QString detailLabel{};
    QString detailHint{};

    bool operator==(const Metric &) const = default;
};

//! The six metrics of `overview`, in their order on the strip.
QList<Metric> overviewMetrics(const UsersOverview &overview);

} // namespace quorvine::analytics
