/*
 * Resolves references between package parts by working on the text of the path alone.
 * resolvePartPath strips the query and fragment, joins a relative path to the folder of its base,
 * and passes the result through removeDotSegments. hasSchemeOrAuthority is a separate test that
 * callers run beforehand, since resolvePartPath does not call it.
 */
#include "office_engine/opc/part_uri.h"

namespace quorvine::office_engine {

namespace {

bool isAlpha(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// RFC 3986, 5.2.4.
QString removeDotSegments(QStringView path)
{
    QString output;
    output.reserve(path.size());
    QStringView input = path;
    while (!input.isEmpty()) {
        if (input.startsWith(u"../")) {
            input = input.sliced(3);
        } else if (input.startsWith(u"./")) {
            input = input.sliced(2);
        } else if (input.startsWith(u"/./")) {
            // Two characters go, not three, so the slash that starts the next segment stays:
            // "/./a" becomes "/a".
            input = input.sliced(2);
        } else if (input == u"/.") {
            input = u"/";
        } else if (input.startsWith(u"/../") || input == u"/..") {
            input = input.size() == 3 ? QStringView(u"/") : input.sliced(3);
            // Drops the last output segment together with its slash: for
            // "/xl/worksheets/../media/a.png" the output shrinks from "/xl/worksheets" to "/xl"
            // before "/media" is added. At the root there is nothing to drop, so extra ".." steps
            // vanish.
            const qsizetype cut = output.lastIndexOf(u'/');
            output.truncate(cut < 0 ? 0 : cut);
        } else if (input == u"." || input == u"..") {
            input = {};
        } else {
            // A leading slash belongs to the segment it starts. Searching from 1 steps over it;
            // from 0 the length would be 0 and the loop would never end.
            const qsizetype next = input.indexOf(u'/', input.startsWith(u'/') ? 1 : 0);
            const qsizetype length = next < 0 ? input.size() : next;
            output += input.first(length);
            input = input.sliced(length);
        }
    }
    return output;
}

} // namespace

bool hasSchemeOrAuthority(QStringView reference)
{
    if (reference.startsWith(u"//"))
        return true;
    if (reference.isEmpty() || !isAlpha(reference.front()))
        return false;
    for (const QChar c : reference.sliced(1)) {
        if (c == u':')
            return true;
        // A character no scheme may contain settles the matter, so the colon in "a/b:c" is never
        // reached.
        if (!isAlpha(c) && !(c >= u'0' && c <= u'9') && c != u'+' && c != u'-' && c != u'.')
            return false;
    }
    return false;
}

QString resolvePartPath(QStringView basePath, QStringView reference)
{
    qsizetype end = reference.size();
    for (qsizetype i = 0; i < reference.size(); ++i) {
        if (reference[i] == u'?' || reference[i] == u'#') {
            end = i;
            break;
        }
    }
    const QStringView path = reference.first(end);
    // A reference that is only a query or fragment, such as "#top", means the base itself,
    // returned unchanged.
    if (path.isEmpty())
        return basePath.toString();
    if (path.startsWith(u'/'))
        return removeDotSegments(path);
    // The base loses its last segment but keeps the slash: "/xl/workbook.xml" with "media/a.png"
    // gives "/xl/media/a.png". A base without a slash contributes nothing.
    const qsizetype slash = basePath.lastIndexOf(u'/');
    QString merged = basePath.first(slash + 1).toString();
    merged.append(path);
    return removeDotSegments(merged);
}

} // namespace quorvine::office_engine
