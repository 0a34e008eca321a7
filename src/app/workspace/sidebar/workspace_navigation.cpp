/*
 * Keeps a column of entries and a parallel list of badges in step with the stored menus,
 * selection, theme and counts. setMenus() recreates both lists when the groups differ; the setters
 * for selection, theme and counts store their value and run sync(), which pushes the state into
 * the existing widgets. A click does not select by itself: it hands the group's code to the
 * callback, and the look changes when setSelectedCode() is called.
 */
#include "app/workspace/sidebar/workspace_navigation.h"

#include "app/workspace/sidebar/workspace_navigation_entry.h"
#include "app/workspace/workspace_action.h"
#include "foundation/components/indicators/app_count_badge.h"
#include "foundation/ui/creation_tracking.h"

#include <QVBoxLayout>

namespace quorvine::app {

namespace {

constexpr int badgeRightInset = 10;
constexpr int badgeSize = 14;
constexpr int badgeDrop = 2;

} // namespace

WorkspaceNavigation::WorkspaceNavigation(QWidget *parent)
    : QWidget(parent)
    , _layout(new QVBoxLayout(this))
{
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void WorkspaceNavigation::setMenus(const QList<foundation::WorkspaceMenu> &menus)
{
    if (menus == _menus)
        return;
    _menus = menus;
    rebuild();
}

void WorkspaceNavigation::setSelectedCode(const std::optional<QString> &code)
{
    _selected = code;
    sync();
}

void WorkspaceNavigation::setOnSelect(std::function<void(const QString &)> onSelect)
{
    _onSelect = std::move(onSelect);
}

void WorkspaceNavigation::setLight(bool light)
{
    _light = light;
    sync();
}

void WorkspaceNavigation::setBadges(const QHash<QString, int> &badges)
{
    _badges = badges;
    sync();
}

void WorkspaceNavigation::rebuild()
{
    for (foundation::AppCountBadge *badge : std::as_const(_badgeWidgets))
        delete badge;
    // The groups may change from inside an entry's own click: it goes later.
    for (WorkspaceNavigationEntry *entry : std::as_const(_entries)) {
        // Hidden and unparented at once, so the old entry is off the sidebar while it waits for
        // the event loop to delete it.
        entry->hide();
        entry->setParent(nullptr);
        entry->deleteLater();
    }
    _entries.clear();
    _badgeWidgets.clear();
    // takeAt() passes ownership to the caller, so the items still in the layout, such as the
    // spacers, are deleted here.
    while (QLayoutItem *item = _layout->takeAt(0))
        delete item;

    for (int i = 0; i < _menus.size(); ++i) {
        const foundation::WorkspaceMenu &menu = _menus.at(i);
        auto *entry = foundation::track(new WorkspaceNavigationEntry(menu, this));
        // A copy for the lambda to hold: `menu` refers into _menus, which a later setMenus()
        // replaces.
        const QString code = menu.code;
        connect(entry, &QAbstractButton::clicked, this, [this, code] {
            if (_onSelect)
                runWorkspaceAction([this, code] { _onSelect(code); }, "selecting a group");
        });
        _layout->addWidget(entry);
        // The gap follows the last entry too: three entries take 3 × (40 + 15) = 165.
        _layout->addSpacing(entryGap);
        entry->show();
        // A sibling over the entry's right end: the entry's half-opacity
        // painting never reaches it.
        auto *badge = foundation::track(new foundation::AppCountBadge(this));
        badge->setObjectName(QStringLiteral("menu-badge-") + code);
        badge->setBadgeSize(badgeSize);
        badge->attachTo(entry);
        _entries.append(entry);
        _badgeWidgets.append(badge);
    }
    sync();
}

void WorkspaceNavigation::sync()
{
    for (int i = 0; i < _entries.size(); ++i) {
        WorkspaceNavigationEntry *entry = _entries.at(i);
        foundation::AppCountBadge *badge = _badgeWidgets.at(i);
        const QString &code = entry->menu().code;
        const int count = _badges.value(code, 0);
        entry->setSelected(_selected && *_selected == code);
        entry->setLight(_light);
        entry->setReservesBadgeGap(count >= 1);
        badge->setCount(count);
        // Centred on the entry, then lowered: a badge 14 high sits at (40 - 14) / 2 + 2 = 15. The
        // height is read after setCount(), so the position fits the badge as it is with the new
        // count.
        badge->setOffset(QPoint(badgeRightInset,
                                (WorkspaceNavigationEntry::entryHeight - badge->height()) / 2 + badgeDrop));
    }
}

} // namespace quorvine::app
