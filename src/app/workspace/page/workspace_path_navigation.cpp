/*
 * Builds the row of selectors that shows where a page sits in its group and lets the user jump to
 * another page. A page with at most one path segment gets a single selector over page codes. A
 * deeper page gets one selector per level after the first, and each offers only segments that
 * share the current page's path above it. Picks are translated back to a page code before they
 * reach the callback.
 */
#include "app/workspace/page/workspace_path_navigation.h"

#include "foundation/components/menus/menu_selector.h"
#include "foundation/ui/flow_layout.h"

namespace quorvine::app {

using foundation::WorkspaceMenu;

namespace {

//! `entry` lies below the first `depth` segments of `path`.
bool under(const WorkspaceMenu &entry, const QStringList &path, int depth)
{
    // An entry needs a segment at index `depth` itself, so callers may read `menuPath[depth]`
    // after a true result. With depth 2 and path A/B/C, A/B/D passes, while A/B is too short and
    // A/X/C differs at level 1. `path` must hold at least `depth` segments.
    if (entry.menuPath.size() <= depth)
        return false;
    for (int level = 0; level < depth; ++level) {
        if (entry.menuPath[level] != path[level])
            return false;
    }
    return true;
}

foundation::MenuSelector<QString> *selector(QWidget *parent, const QString &key, int width, const QString &label)
{
    auto *result = new foundation::MenuSelector<QString>(parent);
    result->setObjectName(key);
    result->setSelectorWidth(width);
    result->setLabel(label);
    result->setFilled(true);
    result->setSelectedFirst(false);
    result->setCompact(false);
    result->setFitted(false);
    return result;
}

} // namespace

QWidget *workspacePathNavigation(const WorkspaceMenu &page, const QList<WorkspaceMenu> &pages,
                                 std::function<void(const QString &code)> choose)
{
    // The row starts without a parent; whoever receives it must place or own it.
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("workspace-path"));
    auto *flow = new foundation::FlowLayout(row, 20, 12);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setRowAlignment(foundation::FlowLayout::RowAlignment::Start);
    const QStringList path = page.menuPath;
    const QString current = page.code;

    if (path.size() <= 1) {
        auto *only = selector(row, QStringLiteral("workspace-module"), 200, page.label);
        QList<std::pair<QString, QString>> items;
        for (const WorkspaceMenu &entry : pages)
            items.append({entry.code, entry.label});
        only->setItems(items);
        only->setValue(current);
        // The handler outlives this call, so it captures copies and not references to the
        // arguments.
        only->setOnChanged([choose, current](const QString &code) {
            if (code != current && choose)
                choose(code);
        });
        flow->addWidget(only);
        return row;
    }

    const int width = path.size() < 3 ? 200 : 160;
    // Level 0 is the group itself and gets no selector. The key counts from one, so index 1
    // becomes "workspace-level2".
    for (int level = 1; level < path.size(); ++level) {
        const QString key = QStringLiteral("workspace-level") + QString::number(level + 1);
        auto *levelSelector = selector(row, key, width, path[level]);
        levelSelector->setMenuKey(key + QStringLiteral("-menu"));
        QStringList segments;
        for (const WorkspaceMenu &entry : pages) {
            // Several pages can share a segment, so each is listed once, in the order of its first
            // page.
            if (under(entry, path, level) && !segments.contains(entry.menuPath[level]))
                segments.append(entry.menuPath[level]);
        }
        QList<std::pair<QString, QString>> items;
        for (const QString &segment : std::as_const(segments))
            items.append({segment, segment});
        levelSelector->setItems(items);
        levelSelector->setValue(path[level]);
        // A segment may cover many pages; the first match in `pages` order wins, and the deeper
        // levels of the old path are not kept. From A/B/C, picking X at level 1 with pages A/X/Y
        // and A/X/Z opens A/X/Y.
        levelSelector->setOnChanged([choose, current, pages, path, level](const QString &segment) {
            for (const WorkspaceMenu &entry : pages) {
                if (!under(entry, path, level) || entry.menuPath[level] != segment)
                    continue;
                if (entry.code != current && choose)
                    choose(entry.code);
                return;
            }
        });
        flow->addWidget(levelSelector);
    }
    return row;
}

} // namespace quorvine::app
