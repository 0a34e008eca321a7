/*
 * Strips blanks from both ends of a text.
 */
#include "finance/models/finance_trim.h"

namespace quorvine::finance {

bool isFinanceBlank(QChar unit)
{
    return unit.isSpace() || unit.unicode() == 0xfeff;
}

QString financeTrim(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isFinanceBlank(text.at(start)))
        ++start;
    // Stopping at start makes an all-blank text come out empty; the text itself is returned when
    // nothing was cut.
    while (end > start && isFinanceBlank(text.at(end - 1)))
        --end;
    return start == 0 && end == text.size() ? text : text.mid(start, end - start);
}

} // namespace quorvine::finance
