#pragma once

#include <QStringView>

#include <optional>

namespace quorvine::office_engine {

//! A decimal integer written exactly: an optional "-" and 1 to 18 ASCII
//! digits, nothing else (no sign "+", no white space), so it never overflows.
inline std::optional<qint64> strictInteger(QStringView text)
{
    const bool negative = text.startsWith(u'-');
    const QStringView digits = negative ? text.sliced(1) : text;
    if (digits.isEmpty() || digits.size() > 18)
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return negative ? -value : value;
}

} // namespace quorvine::office_engine
