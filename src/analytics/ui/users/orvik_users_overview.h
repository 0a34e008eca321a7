#pragma once

#include "analytics/data/users_overview.h"
#include "analytics/ui/users/overview_metrics.h"

#include <QList>

#include <QScrollArea>

#include <optional>

class QStackedWidget;

namespace quorvine::analytics {

//! The strip of six business metrics above the users table, each with a
//! hover bubble explaining its figure and its badge; a skeleton while none
//! is loaded. At least 957 wide: narrower windows scroll it sideways.
class OrvikUsersOverview final : public QScrollArea
{
    Q_OBJECT

public:
    static constexpr int minimumStripWidth = 957;
    static constexpr int stripHeight = 150;

    explicit OrvikUsersOverview(QWidget *parent = nullptr);
    //! Shows `overview` from the start (no skeleton built first).
    explicit OrvikUsersOverview(std::optional<UsersOverview> overview, QWidget *parent = nullptr);

    //! The figures of `overview`, or the loading skeleton for none.
    void setOverview(const std::optional<UsersOverview> &overview);

private:
    void rebuild();
    //! Sets the overview's figures into the shown strip; false when it must
    //! be built again.
    bool refigure();
    QWidget *buildStrip();
    QWidget *buildSkeleton();

    std::optional<UsersOverview> _overview;
    //! The metrics the data strip shows; empty for the skeleton.
    QList<Metric> _metrics;
    QStackedWidget *_pages;
    QWidget *_strip = nullptr;
};

} // namespace quorvine::analytics
