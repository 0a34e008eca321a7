#pragma once

#include "foundation/ui/workspace_group_catalog.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace quorvine::foundation {
class TabIndex;
}

namespace quorvine::app {

//! The pages a page of a sidebar group shares its tabs with: the tab pages
//! (their codes in `tabModules`) under the same parent path, in menu order,
//! and the pages the header's path navigation offers besides them.
struct WorkspaceTabGroup
{
    QList<foundation::WorkspaceMenu> siblings;
    //! The page itself and every page of the group that is no sibling.
    //! Every page of the group; a tab's path offers its own page and those
    //! that are not tabs.
    QList<foundation::WorkspaceMenu> pages;
    QStringList codes;
    //! Each sibling's last path segment (its label without a path).
    QStringList labels;
    //! The page's place among the siblings.
    int index = 0;

    static WorkspaceTabGroup of(const foundation::WorkspaceMenu &page, const QList<foundation::WorkspaceMenu> &pages,
                                const QSet<QString> &tabModules);

    //! The header row of tab `tab` ("workspace-tab-header"): the tab strip
    //! over `controller` ("workspace-tabs") and, when the group offers other
    //! pages, the path navigation to them. `choose` gets the code picked.
    QWidget *header(int tab, foundation::TabIndex *controller,
                    const std::function<void(const QString &code)> &choose) const;
};

} // namespace quorvine::app
