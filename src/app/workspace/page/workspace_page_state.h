#pragma once

#include "foundation/ui/workspace_group_catalog.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace quorvine::app {

//! Which sidebar group and page the workspace shows, and the back and forward
//! history of the pages visited from the sidebar. A page is a module code;
//! none stands for the personal settings. Only the sidebar (a group, the
//! settings entry) and traversal write the history; choosing another page
//! inside a group only moves that group's remembered page.
class WorkspacePageState
{
public:
    //! Each history stack keeps at most this many entries, dropping the oldest.
    static constexpr int historyLimit = 100;

    using Page = std::optional<QString>;

    //! None while the settings are shown, else the page remembered for the
    //! selected group (none without one).
    Page currentPage() const;
    const std::optional<QString> &currentMenu() const { return _currentMenu; }
    const QMap<QString, QString> &lastPages() const { return _lastPages; }
    const QList<Page> &backHistory() const { return _backHistory; }
    const QList<Page> &forwardHistory() const { return _forwardHistory; }
    bool settingsOpen() const { return _settingsOpen; }
    int pageGeneration() const { return _pageGeneration; }

    //! Follows the visible menus: maps every page to its group, drops history
    //! entries of pages no longer visible, and selects the group of the
    //! current page, else the group selected before, else the first group.
    //! Answers the index of the selected group in `menus`, or -1 when there is
    //! none.
    int follow(const QList<foundation::WorkspaceMenu> &menus);

    //! The page the group opens on: its remembered page while that is still
    //! one of its pages, else its first page; none for a group without pages.
    std::optional<foundation::WorkspaceMenu> preferredPage(const foundation::WorkspaceMenu &group) const;

    //! A sidebar visit: records the current page in the back history, clears
    //! the forward history and shows `page`. Nothing happens when `page` is
    //! already current. Answers whether anything changed.
    bool visit(const Page &page);
    //! One step back (or forward), skipping entries equal to the current page.
    //! Answers whether a step was taken.
    bool traverse(bool forward);
    //! Remembers `page` as the page of `groupCode`, outside the history.
    //! Answers whether that changed anything.
    bool remember(const QString &groupCode, const QString &page);
    //! Moves the generation on, so that every content keyed by it is rebuilt.
    void bumpGeneration() { ++_pageGeneration; }

private:
    void show(const Page &page);
    static void push(QList<Page> &stack, const Page &page);

    std::optional<QString> _currentMenu;
    QMap<QString, QString> _lastPages;
    QList<Page> _backHistory;
    QList<Page> _forwardHistory;
    QMap<QString, QString> _pageMenus;
    bool _settingsOpen = false;
    int _pageGeneration = 0;
};

} // namespace quorvine::app
