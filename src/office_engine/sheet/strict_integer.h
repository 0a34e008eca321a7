#pragma once

#include <QStringView>

#include <optional>
#include <string_view>

namespace quorvine::office_engine {

namespace detail {

template<typename Char>
std::optional<qint64> strictInteger(const Char *text, qsizetype size)
{
    const bool negative = size > 0 && text[0] == Char('-');
    const Char *digits = negative ? text + 1 : text;
    const qsizetype count = negative ? size - 1 : size;
    if (count == 0 || count > 18)
        return std::nullopt;
    qint64 value = 0;
    for (qsizetype i = 0; i < count; ++i) {
        if (digits[i] < Char('0') || digits[i] > Char('9'))
            return std::nullopt;
        value = value * 10 + (digits[i] - Char('0'));
    }
    return negative ? -value : value;
}

} // namespace detail

//! A decimal integer written exactly: an optional "-" and 1 to 18 ASCII
//! digits, nothing else (no sign "+", no white space), so it never overflows.
inline std::optional<qint64> strictInteger(QStringView text)
{
    return detail::strictInteger(text.utf16(), text.size());
}

//! The same for UTF-8 text.
inline std::optional<qint64> strictInteger(std::string_view text)
{
    return detail::strictInteger(text.data(), qsizetype(text.size()));
}

} // namespace quorvine::office_engine
