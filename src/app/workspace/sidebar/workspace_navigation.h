#pragma once

#include "foundation/ui/workspace_group_catalog.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace quorvine::foundation {
class AppCountBadge;
}

namespace quorvine::app {

class WorkspaceNavigationEntry;

//! The sidebar's list of module groups: one entry per group ("menu-" + code),
//! 15 apart, with a count badge ("menu-badge-" + code) beside the entries that
//! have pending items. Updated in place: entries are only recreated when the
//! groups themselves change, so focus survives selection and badge changes.
class WorkspaceNavigation : public QWidget
{
    Q_OBJECT

public:
    static constexpr int entryGap = 15;

    explicit WorkspaceNavigation(QWidget *parent = nullptr);

    void setMenus(const QList<foundation::WorkspaceMenu> &menus);
    void setSelectedCode(const std::optional<QString> &code);
    void setOnSelect(std::function<void(const QString &code)> onSelect);
    void setLight(bool light);
    //! A missing code counts 0; a count below 1 shows no badge.
    void setBadges(const QHash<QString, int> &badges);

    QList<WorkspaceNavigationEntry *> entries() const { return _entries; }

private:
    void rebuild();
    void sync();

    QVBoxLayout *_layout;
    QList<foundation::WorkspaceMenu> _menus;
    std::optional<QString> _selected;
    std::function<void(const QString &)> _onSelect;
    bool _light = true;
    QHash<QString, int> _badges;
    QList<WorkspaceNavigationEntry *> _entries;
    QList<foundation::AppCountBadge *> _badgeWidgets;
};

} // namespace quorvine::app
