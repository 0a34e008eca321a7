/*
 * Turns the creation record of a widget into a repository-relative text such as "src/a.cpp:7". The
 * record's file and line go with the compiled-in root to workspaceSourceLocation, which works on
 * strings alone and never looks at the disk, so the file need not exist on this machine.
 */
#include "app/workspace/workspace_widget_source.h"

#include "foundation/ui/creation_tracking.h"

#include <QDir>

#ifndef QUORVINE_SOURCE_ROOT
#define QUORVINE_SOURCE_ROOT ""
#endif

namespace quorvine::app {

namespace {

QString slashed(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

bool isAbsolute(const QString &path)
{
    // Also a drive path ("C:/...") when the record comes from another platform's build.
    return path.startsWith(QLatin1Char('/'))
           || (path.size() > 2 && path.at(0).isLetter() && path.at(1) == QLatin1Char(':')
               && path.at(2) == QLatin1Char('/'));
}

} // namespace

QString workspaceSourceRoot()
{
    return QString::fromUtf8(QUORVINE_SOURCE_ROOT);
}

std::optional<QString> workspaceSourceLocation(const QString &file, int line, const QString &sourceRoot)
{
    if (line < 1 || file.isEmpty())
        return std::nullopt;
    QString path = slashed(file);
    if (isAbsolute(path)) {
        QString root = QDir::cleanPath(slashed(sourceRoot));
        if (root.isEmpty() || !isAbsolute(root))
            return std::nullopt;
        // The closing slash ends the prefix at a directory: root "/a/repo" must not accept
        // "/a/repo2/src/x.cpp".
        if (!root.endsWith(QLatin1Char('/')))
            root += QLatin1Char('/');
        // Cleaned before the prefix test, or "/a/repo/../x" would count as lying under "/a/repo/".
        path = QDir::cleanPath(path);
        if (!path.startsWith(root))
            return std::nullopt;
        path = path.mid(root.size());
    } else {
        path = QDir::cleanPath(path);
    }
    // cleanPath keeps a leading "..", so a path that climbs out never passes.
    if (!path.startsWith(QLatin1String("src/")) || path.size() == 4)
        return std::nullopt;
    return path + QLatin1Char(':') + QString::number(line);
}

std::optional<QString> workspaceWidgetSource(const QWidget *widget)
{
    const std::optional<foundation::CreationPlace> place = foundation::creationPlace(widget);
    if (!place)
        return std::nullopt;
    return workspaceSourceLocation(place->file, place->line, workspaceSourceRoot());
}

} // namespace quorvine::app
