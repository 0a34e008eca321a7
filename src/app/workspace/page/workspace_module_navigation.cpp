/*
 * Gives widgets a way to open modules without knowing the workspace page. The object hangs as a
 * direct child on a host widget and holds a snapshot and an open action. A lookup climbs the
 * parent chain to the nearest one, checks the code against its snapshot and returns an action that
 * goes through the navigation again when run.
 */
#include "app/workspace/page/workspace_module_navigation.h"

#include "foundation/async/refused.h"

#include <QPointer>
#include <QWidget>

namespace quorvine::app {

WorkspaceModuleNavigation::WorkspaceModuleNavigation(QWidget *host,
                                                     std::shared_ptr<const authorization::AccessSnapshot> snapshot,
                                                     OpenModule openModule)
    : QObject(host)
    , _snapshot(std::move(snapshot))
    , _openModule(std::move(openModule))
{
}

void WorkspaceModuleNavigation::setSnapshot(std::shared_ptr<const authorization::AccessSnapshot> snapshot)
{
    // Compared by address, so a new object with equal content still emits the signal.
    if (snapshot == _snapshot)
        return;
    _snapshot = std::move(snapshot);
    emit changed();
}

void WorkspaceModuleNavigation::setOpenModule(OpenModule openModule)
{
    // Actions cannot be compared, so every replacement counts as a change.
    _openModule = std::move(openModule);
    emit changed();
}

WorkspaceModuleNavigation *WorkspaceModuleNavigation::of(const QWidget *position)
{
    for (const QWidget *widget = position; widget; widget = widget->parentWidget()) {
        // Only direct children count: a full search would also find navigations attached further
        // down in sibling branches.
        if (auto *navigation = widget->findChild<WorkspaceModuleNavigation *>(QString(), Qt::FindDirectChildrenOnly))
            return navigation;
    }
    return nullptr;
}

WorkspaceModuleNavigation::Entry WorkspaceModuleNavigation::entryFor(const QWidget *position, const QString &code)
{
    WorkspaceModuleNavigation *navigation = of(position);
    if (!navigation || !navigation->_snapshot || !navigation->_openModule)
        return {};
    if (!readableWorkspaceModule(*navigation->_snapshot, code))
        return {};
    // The navigation may be gone (or its workspace replaced) by the time the
    // action runs; it then opens nothing.
    const QPointer<WorkspaceModuleNavigation> guard(navigation);
    // The open action is read when the entry runs, so an entry made before setOpenModule uses the
    // replacement.
    return [guard, code]() -> QCoro::Task<> {
        if (!guard || !guard->_openModule)
            return foundation::nothingToDo();
        return guard->_openModule(code);
    };
}

} // namespace quorvine::app
