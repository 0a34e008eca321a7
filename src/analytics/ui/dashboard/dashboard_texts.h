#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

namespace quorvine::analytics {

//! The number texts of the dashboard. Fixed decimals round half away from
//! zero on the decimal digits of the value, never through a binary product.
class DashboardTexts
{
public:
    DashboardTexts() = delete;

    //! Two decimals, then trailing zeros and a bare point dropped: 12.5, 3, 0.05.
    static QString maxTwoDecimals(double value);
    //! Two decimals and "%": 7.50%.
    static QString percentage(double value);
    //! `count` over `base` as "12.50%", computed on the integers.
    static QString share(qint64 count, qint64 base);
    //! One decimal: 2.0, 2.3.
    static QString oneDecimal(double value);
    //! 2026年12月25号 of a business wall time.
    static QString dateCn(const QDateTime &wall);
    //! 09:05 of a business wall time.
    static QString timeHm(const QDateTime &wall);
};

} // namespace quorvine::analytics
