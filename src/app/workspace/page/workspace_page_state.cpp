/*
 * Keeps the selection as a group plus one remembered page per group, and derives the current page
 * from the two instead of storing it. `follow` must run before pages are visited, because `show`
 * finds a page's group in the map built there. `visit` and `traverse` both save the current page
 * on a history stack and then let `show` move the selection.
 */
#include "app/workspace/page/workspace_page_state.h"

#include "app/workspace/workspace_modules.h"

namespace quorvine::app {

using foundation::WorkspaceMenu;

WorkspacePageState::Page WorkspacePageState::currentPage() const
{
    if (_settingsOpen || !_currentMenu)
        return std::nullopt;
    const auto found = _lastPages.constFind(*_currentMenu);
    if (found == _lastPages.constEnd())
        return std::nullopt;
    return *found;
}

int WorkspacePageState::follow(const QList<WorkspaceMenu> &menus)
{
    _pageMenus.clear();
    for (const WorkspaceMenu &group : menus) {
        // A code listed in two groups ends up mapped to the later one, since `insert` overwrites.
        for (const WorkspaceMenu &page : workspacePages(group))
            _pageMenus.insert(page.code, group.code);
    }
    // Settings entries hold no code, so they survive the pruning whatever the menus are.
    const auto unavailable = [this](const Page &page) { return page && !_pageMenus.contains(*page); };
    _backHistory.removeIf(unavailable);
    _forwardHistory.removeIf(unavailable);

    // Fallback for when the settings are open or the current page has vanished; a page that moved
    // to another group takes the selection along.
    std::optional<QString> menuCode = _currentMenu;
    if (const Page page = currentPage()) {
        const auto found = _pageMenus.constFind(*page);
        if (found != _pageMenus.constEnd())
            menuCode = *found;
    }
    int selected = menus.isEmpty() ? -1 : 0;
    for (int index = 0; index < menus.size(); ++index) {
        if (menuCode && menus[index].code == *menuCode) {
            selected = index;
            break;
        }
    }
    if (selected < 0)
        _currentMenu.reset();
    else
        _currentMenu = menus[selected].code;
    return selected;
}

std::optional<WorkspaceMenu> WorkspacePageState::preferredPage(const WorkspaceMenu &group) const
{
    const QList<WorkspaceMenu> pages = workspacePages(group);
    if (pages.isEmpty())
        return std::nullopt;
    const auto remembered = _lastPages.constFind(group.code);
    if (remembered != _lastPages.constEnd()) {
        for (const WorkspaceMenu &page : pages) {
            if (page.code == *remembered)
                return page;
        }
    }
    return pages.first();
}

bool WorkspacePageState::visit(const Page &page)
{
    if (page == currentPage())
        return false;
    // Must precede `show`, which changes what `currentPage` answers.
    push(_backHistory, currentPage());
    _forwardHistory.clear();
    show(page);
    return true;
}

bool WorkspacePageState::traverse(bool forward)
{
    QList<Page> &source = forward ? _forwardHistory : _backHistory;
    QList<Page> &target = forward ? _backHistory : _forwardHistory;
    const Page current = currentPage();
    while (!source.isEmpty()) {
        const Page entry = source.takeLast();
        // `remember` and pruning can leave the current page on top of a stack. With back [A, B]
        // and B current, B is discarded, A is shown and B goes to the forward stack.
        if (entry == current)
            continue;
        push(target, current);
        show(entry);
        return true;
    }
    return false;
}

bool WorkspacePageState::remember(const QString &groupCode, const QString &page)
{
    const auto found = _lastPages.constFind(groupCode);
    if (found != _lastPages.constEnd() && *found == page)
        return false;
    _lastPages.insert(groupCode, page);
    return true;
}

void WorkspacePageState::show(const Page &page)
{
    // Opening the settings leaves `_currentMenu` in place, so `follow` can still select that
    // group.
    _settingsOpen = !page.has_value();
    if (!page)
        return;
    const auto group = _pageMenus.constFind(*page);
    // Only visible pages are visited; an unknown one leaves the selection alone.
    if (group == _pageMenus.constEnd())
        return;
    _currentMenu = *group;
    _lastPages.insert(*group, *page);
}

void WorkspacePageState::push(QList<Page> &stack, const Page &page)
{
    stack.append(page);
    while (stack.size() > historyLimit)
        stack.removeFirst();
}

} // namespace quorvine::app
