#include "foundation/phone_rules.h"

#include "foundation/logging.h"
#include "foundation/platform/module_library.h"

#include <algorithm>

namespace quorvine::foundation {

namespace {

PhoneRules::Entry loadEntry()
{
    QString error;
    auto entry = reinterpret_cast<PhoneRules::Entry>(
        resolveModuleEntry(PhoneRules::libraryName, PhoneRules::entryName, &error));
    if (!entry)
        qCWarning(lcFoundation) << "phone rules unavailable, checking prefixes only:" << error;
    return entry;
}

bool hasMobilePrefix(const QString &digits)
{
    return digits.size() == 11 && digits.front() == u'1' && digits.at(1) >= u'3' && digits.at(1) <= u'9'
        && std::all_of(digits.cbegin(), digits.cend(), [](QChar unit) { return unit >= u'0' && unit <= u'9'; });
}

} // namespace

bool PhoneRules::isChinaMobile(const QString &digits)
{
    static const Entry entry = loadEntry();
    if (!entry)
        return hasMobilePrefix(digits);
    const QByteArray text = digits.toLatin1();
    return entry(text.constData(), static_cast<std::size_t>(text.size())) != 0;
}

} // namespace quorvine::foundation
