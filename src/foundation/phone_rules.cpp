#include "foundation/phone_rules.h"

#include "foundation/logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <algorithm>

#if defined(Q_OS_UNIX)
#include <dlfcn.h>
#endif

namespace quorvine::foundation {

namespace {

//! The folder of the library this code is linked into.
QString ownFolder()
{
#if defined(Q_OS_UNIX)
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void *>(&PhoneRules::isChinaMobile), &info) != 0 && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
#endif
    return QCoreApplication::applicationDirPath();
}

PhoneRules::Entry loadEntry()
{
    QLibrary library(QDir(ownFolder()).filePath(QString::fromLatin1(PhoneRules::libraryName)));
    // The library stays loaded for the rest of the process: nothing unloads it.
    auto entry = reinterpret_cast<PhoneRules::Entry>(library.resolve(PhoneRules::entryName));
    if (!entry)
        qCWarning(lcFoundation) << "phone rules unavailable, checking prefixes only:" << library.errorString();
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
