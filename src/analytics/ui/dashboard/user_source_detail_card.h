#pragma once

#include "analytics/data/orvik_dashboard.h"
#include "analytics/ui/dashboard/dashboard_geometry.h"

#include <QFrame>
#include <QList>
#include <QString>

namespace quorvine::analytics {

//! One stacked bar of the source card with its title and counts.
struct DetailSection
{
    QString title;
    QList<StatisticsItem> items;
    qint64 firstNumber = 0;
    qint64 secondNumber = 0;
    //! The grey counts beside the title.
    QString subText;
};

//! Where the period's visitors came from, how they reached a login and how
//! they paid, as three stacked bars, then the viral index K as a row of
//! person icons.
class UserSourceDetailCard final : public QFrame
{
    Q_OBJECT

public:
    UserSourceDetailCard(const DashboardUserOriginAndPayment &origin, qint64 loginUsers, QWidget *parent = nullptr);

    static QList<DetailSection> sections(const DashboardUserOriginAndPayment &origin, qint64 loginUsers, bool light);
    //! "病毒指数 K=2.3": the service's K with one decimal.
    static QString viralIndexTitle(double viralIndex);

private:
    void rebuild();

    DashboardUserOriginAndPayment _origin;
    qint64 _loginUsers;
};

} // namespace quorvine::analytics
