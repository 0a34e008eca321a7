#include "foundation/components/text_input_formatter.h"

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
        if (maximum < 0 || after.text.size() <= maximum)
            return after;
        if (before.text.size() == maximum && before.collapsed())
            return before;
        TextEditValue cut;
        cut.text = after.text.left(maximum);
        cut.selectionStart = std::min<int>(after.selectionStart, maximum);
        cut.selectionEnd = std::min<int>(after.selectionEnd, maximum);
        return cut;
    };
}

} // namespace quorvine::foundation
