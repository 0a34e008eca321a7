/*
 * Works out which pages of a group are shown as tabs next to a given page, and builds the header
 * that switches between them. `of` fills parallel lists, and `header` later reads them by tab
 * number, so their order must stay aligned. A tapped tab and a pick in the path navigation both
 * end in the same callback with a page code.
 */
#include "app/workspace/page/workspace_tab_group.h"

#include "app/workspace/page/workspace_path_navigation.h"
#include "app/workspace/workspace_modules.h"
#include "foundation/components/tabs/menu_tab.h"
#include "foundation/components/tabs/tab_index.h"
#include "foundation/ui/flow_layout.h"

#include <QWidget>

namespace quorvine::app {

using foundation::WorkspaceMenu;

namespace {

//! The module path without its last segment.
QStringList parentPath(const WorkspaceMenu &page)
{
    QStringList path = page.menuPath;
    if (!path.isEmpty())
        path.removeLast();
    return path;
}

} // namespace

WorkspaceTabGroup WorkspaceTabGroup::of(const WorkspaceMenu &page, const QList<WorkspaceMenu> &pages,
                                        const QSet<QString> &tabModules)
{
    WorkspaceTabGroup group;
    const QStringList parent = parentPath(page);
    for (const WorkspaceMenu &entry : pages) {
        // Siblings must match in the whole parent path: A/B/C and A/B/D both have A/B. Pages with
        // an empty or one-segment path share the empty parent.
        if (workspaceMenuContains(tabModules, entry.code) && parentPath(entry) == parent)
            group.siblings.append(entry);
    }
    for (int i = 0; i < group.siblings.size(); ++i) {
        group.codes.append(group.siblings[i].code);
        // `index` keeps its default of 0 when no sibling has the page's code.
        if (group.siblings[i].code == page.code)
            group.index = i;
    }
    group.pages = pages;
    for (const WorkspaceMenu &sibling : std::as_const(group.siblings))
        group.labels.append(sibling.menuPath.isEmpty() ? sibling.label : sibling.menuPath.last());
    return group;
}

// `tab` must be a valid index into `siblings`. The returned header has no parent yet.
QWidget *WorkspaceTabGroup::header(int tab, foundation::TabIndex *controller,
                                   const std::function<void(const QString &code)> &choose) const
{
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("workspace-tab-header"));
    auto *row = new foundation::FlowLayout(header, 16, 16);
    row->setContentsMargins(0, 0, 0, 0);
    row->setCrossAlignment(foundation::FlowLayout::CrossAlignment::Center);
    auto *tabs = new foundation::MenuTab(labels, controller, header);
    tabs->setObjectName(QStringLiteral("workspace-tabs"));
    // The sibling list is copied into the handler, so the tabs keep working after this group
    // object is gone.
    tabs->setOnTap([choose, siblings = siblings](int tapped) {
        if (tapped >= 0 && tapped < siblings.size())
            choose(siblings[tapped].code);
    });
    row->addWidget(tabs);
    // Each tab's path leads to its own page: the group's pages without the other tabs.
    QList<WorkspaceMenu> others;
    for (const WorkspaceMenu &entry : pages) {
        if (entry.code == siblings[tab].code || !codes.contains(entry.code))
            others.append(entry);
    }
    // The tab's own page is normally in the list, so navigation needs a second entry. With tabs P
    // and Q and plain page R, tab P offers P and R; without R only P remains and the row is left
    // out.
    if (others.size() > 1)
        row->addWidget(workspacePathNavigation(siblings[tab], others, choose));
    return header;
}

} // namespace quorvine::app
