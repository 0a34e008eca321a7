#include "marketing/models/commission_rate.h"

#include "foundation/api_failure.h"

namespace quorvine::marketing {

int parseCommissionRate(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        throw foundation::ApiFailure(QStringLiteral("请填写分成比例"));
    // Checked by hand rather than by QString::toInt, which would also take a
    // sign, blanks and other scripts' digits.
    bool digitsOnly = true;
    for (const QChar character : trimmed) {
        if (character < QLatin1Char('0') || character > QLatin1Char('9')) {
            digitsOnly = false;
            break;
        }
    }
    bool parsed = false;
    const qlonglong value = digitsOnly ? trimmed.toLongLong(&parsed) : -1;
    if (!parsed || value < 0 || value > 100)
        throw foundation::ApiFailure(QStringLiteral("分成比例须为 0～100 的整数"));
    return int(value);
}

} // namespace quorvine::marketing
