/*
 * Builds file names out of names and titles handed in by callers. safeStem does the cleaning and
 * is told the text that will follow the stem, so that the length limit covers the whole name; the
 * other functions split off an extension or folder part, call it and put the pieces back together.
 * An empty result from safeStem means nothing usable is left, and its callers decide what takes
 * its place.
 */
#include "foundation/files/preview_names.h"

#include <QRegularExpression>
#include <QStringList>

namespace quorvine::foundation {

namespace {

constexpr qsizetype maxNameBytes = 255;

bool forbidden(QChar c)
{
    const char16_t code = c.unicode();
    if (code < 32 || code == 127)
        return true;
    switch (code) {
    case u'<': case u'>': case u':': case u'"': case u'/': case u'\\': case u'|': case u'?': case u'*':
        return true;
    default:
        return false;
    }
}

bool isDotOrSpace(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char(' ');
}

bool startsWithDeviceName(const QString &text)
{
    static const QRegularExpression device(QStringLiteral("^(con|prn|aux|nul|com[1-9]|lpt[1-9])(\\.|$)"),
                                           QRegularExpression::CaseInsensitiveOption);
    return device.match(text).hasMatch();
}

} // namespace

QString safeStem(const std::optional<QString> &stem, const QString &suffix)
{
    QString text = stem.value_or(QString()).trimmed();
    for (QChar &c : text) {
        if (forbidden(c))
            c = QLatin1Char('_');
    }
    qsizetype start = 0;
    while (start < text.size() && isDotOrSpace(text.at(start)))
        ++start;
    text.remove(0, start);
    // The match needs the whole text or a following dot: "con" and "COM1.txt" get the prefix,
    // "console" does not.
    if (startsWithDeviceName(text))
        text.prepend(QLatin1Char('_'));

    const qsizetype suffixBytes = suffix.toUtf8().size();
    if (suffixBytes > maxNameBytes - 1)
        return QString();
    // At least 1 here, since longer suffixes were refused: a 4-byte ".pdf" leaves 251 bytes for
    // the stem.
    const qsizetype budget = maxNameBytes - suffixBytes;
    QByteArray utf8 = text.toUtf8();
    if (utf8.size() > budget) {
        qsizetype cut = budget;
        // Bytes of the form 10xxxxxx continue a character, so the cut moves back to where one
        // starts; a 3-byte character straddling the limit is dropped whole.
        while (cut > 0 && (static_cast<unsigned char>(utf8.at(cut)) & 0xC0) == 0x80)
            --cut;
        utf8.truncate(cut);
        text = QString::fromUtf8(utf8);
    }
    // Trimmed after the cut, because shortening can leave a dot or space at the end.
    qsizetype end = text.size();
    while (end > 0 && isDotOrSpace(text.at(end - 1)))
        --end;
    text.truncate(end);
    return text;
}

QString fileExtension(const QString &name)
{
    static const QRegularExpression extension(QStringLiteral("\\.[a-zA-Z0-9]+$"));
    const QRegularExpressionMatch match = extension.match(name);
    return match.hasMatch() ? match.captured(0) : QString();
}

QString baseFileName(const QString &name)
{
    const qsizetype slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    return slash < 0 ? name : name.mid(slash + 1);
}

QString previewFilename(const QString &fileName, const std::optional<QString> &stem,
                        const std::optional<QString> &title)
{
    if (!stem)
        return fileName;
    const QString extension = fileExtension(fileName);
    const QString safe = safeStem(stem, extension);
    if (safe.isEmpty())
        return baseFileName(fileName);
    const QString base = safe + extension;
    // The title gets only the space that "-" and the finished base leave, so a long title is
    // shortened and the base stays whole.
    const QString safeTitle = safeStem(title, QStringLiteral("-") + base);
    return safeTitle.isEmpty() ? base : safeTitle + QLatin1Char('-') + base;
}

QString archiveFilename(const std::optional<QString> &name)
{
    QString stem = name.value_or(QString()).trimmed();
    if (stem.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive))
        stem.chop(4);
    const QString safe = safeStem(stem, QStringLiteral(".zip"));
    return (safe.isEmpty() ? QStringLiteral("全部凭证") : safe) + QStringLiteral(".zip");
}

QString safeFileName(const QString &name, const QString &fallbackStem)
{
    const QString base = baseFileName(name);
    const QString extension = fileExtension(base);
    QString stem = safeStem(base.left(base.size() - extension.size()), extension);
    if (stem.isEmpty())
        stem = safeStem(fallbackStem, extension);
    return stem.isEmpty() ? QString() : stem + extension;
}

} // namespace quorvine::foundation
