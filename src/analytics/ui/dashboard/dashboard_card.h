#pragma once

#include <QString>

class QFrame;

namespace quorvine::analytics {

//! What the dashboard's cards share when they rebuild for a new appearance.
class DashboardCard
{
public:
    DashboardCard() = delete;

    //! Gives `card` its rounded background (white when light, `darkBackground`
    //! otherwise), selected by its objectName, and drops its former layout with
    //! the widgets in it so that the caller can lay the card out afresh.
    static void reset(QFrame *card, const QString &darkBackground);
};

} // namespace quorvine::analytics
