#include "tenancy/models/module_order.h"

#include "foundation/pinyin_converter.h"

namespace quorvine::tenancy {

namespace {

//! Characters converted for the initial: the first word decides it, and the
//! bound keeps a very long name as cheap as a short one.
constexpr qsizetype initialContext = 8;

//! The first `initialContext` characters of the trimmed name, never cutting a
//! surrogate pair.
QString leadingText(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.size() <= initialContext)
        return trimmed;
    qsizetype end = initialContext;
    if (trimmed.at(end - 1).isHighSurrogate() && trimmed.at(end).isLowSurrogate())
        ++end;
    return trimmed.left(end);
}

} // namespace

QChar moduleNameInitial(const QString &name)
{
    const QString latin = foundation::PinyinConverter::toLatin(leadingText(name), QLatin1Char('#'));
    if (!latin.isEmpty()) {
        const char16_t first = latin.at(0).toUpper().unicode();
        if (first >= u'A' && first <= u'Z')
            return QChar(first);
    }
    return QLatin1Char('~');
}

} // namespace quorvine::tenancy
