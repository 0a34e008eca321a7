#include "foundation/components/fields/text_input_formatter.h"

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
        // An edit that does not lengthen the text stands, also in a text that came in over the limit.
        if (maximum < 0 || after.text.size() <= maximum || after.text.size() <= before.text.size())
            return after;
        if (before.text.size() >= maximum && before.collapsed())
            return before;
        // Never half a surrogate pair: an emoji that does not fit whole is left out.
        qsizetype kept = maximum;
        if (kept > 0 && after.text.at(kept - 1).isHighSurrogate())
            --kept;
        TextEditValue cut;
        cut.text = after.text.left(kept);
        cut.selectionStart = std::min<int>(after.selectionStart, static_cast<int>(kept));
        cut.selectionEnd = std::min<int>(after.selectionEnd, static_cast<int>(kept));
        return cut;
    };
}

} // namespace quorvine::foundation
