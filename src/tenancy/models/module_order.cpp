#include "tenancy/models/module_order.h"

#include "foundation/pinyin_converter.h"

namespace quorvine::tenancy {

QChar moduleNameInitial(const QString &name)
{
    const QString latin = foundation::PinyinConverter::toLatin(name.trimmed(), QLatin1Char('#'));
    if (!latin.isEmpty()) {
        const char16_t first = latin.at(0).toUpper().unicode();
        if (first >= u'A' && first <= u'Z')
            return QChar(first);
    }
    return QLatin1Char('~');
}

} // namespace quorvine::tenancy
