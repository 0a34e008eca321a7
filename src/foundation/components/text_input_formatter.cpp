#include "foundation/components/text_input_formatter.h"

#include <algorithm>

namespace quorvine::foundation {

TextInputFormatter digitsOnlyFormatter()
{
    return [](const TextEditValue &, const TextEditValue &after) {
        TextEditValue result;
        const auto keptBefore = [&after](int position) {
            int kept = 0;
            for (int i = 0; i < position && i < after.text.size(); ++i) {
                const QChar c = after.text.at(i);
                kept += (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ? 1 : 0;
            }
            return kept;
        };
        for (const QChar c : after.text) {
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                result.text.append(c);
        }
        result.selectionStart = keptBefore(after.selectionStart);
        result.selectionEnd = keptBefore(after.selectionEnd);
        return result;
    };
}

TextInputFormatter lengthLimitFormatter(int maximum)
{
    return [maximum](const TextEditValue &before, const TextEditValue &after) {
        const QString &typed = after.text;
        const QString &held = before.text;
        // An edit that does not lengthen the text stands, also in a text that came in over the limit.
        if (maximum < 0 || typed.size() <= maximum || typed.size() <= held.size())
            return after;
        // What the edit put in lies between the head and the tail the two texts share, taken at
        // code-point boundaries so that a pair is kept or dropped whole.
        const qsizetype shortest = std::min(typed.size(), held.size());
        qsizetype head = 0;
        while (head < shortest && typed.at(head) == held.at(head))
            ++head;
        if (head > 0 && typed.at(head - 1).isHighSurrogate())
            --head;
        qsizetype tail = 0;
        while (tail < shortest - head && typed.at(typed.size() - 1 - tail) == held.at(held.size() - 1 - tail))
            ++tail;
        if (tail > 0 && typed.at(typed.size() - tail).isLowSurrogate())
            --tail;
        const QString inserted = typed.mid(head, typed.size() - head - tail);
        qsizetype keep = inserted.size() - (typed.size() - maximum);
        if (keep <= 0)
            return before;
        if (inserted.at(keep - 1).isHighSurrogate())
            --keep;
        if (keep == 0)
            return before;
        TextEditValue cut;
        cut.text = typed.left(head) + inserted.left(keep) + typed.right(tail);
        cut.selectionStart = cut.selectionEnd = static_cast<int>(head + keep);
        return cut;
    };
}

} // namespace quorvine::foundation
