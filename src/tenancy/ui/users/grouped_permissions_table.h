#pragma once

#include "tenancy/data/user_role_entry.h"

#include <QList>
#include <QWidget>

class QScrollArea;

namespace quorvine::tenancy {

class LinedBox;

//! The read-only table of a user's roles, modules and operations: a fixed
//! header ("user-permissions-header") over role blocks that scroll
//! vertically ("user-permissions-vertical-scroll"), the whole at least 800 px
//! wide and scrolling horizontally when narrower
//! ("user-permissions-horizontal-scroll"). A role cell spans the rows of its
//! modules; modules are in pinyin order of their names.
class GroupedPermissionsTable : public QWidget
{
    Q_OBJECT

public:
    static constexpr int minimumTableWidth = 800;
    static constexpr int roleWidth = 220;
    static constexpr int moduleWidth = 180;
    static constexpr int lineHeight = 48;

    explicit GroupedPermissionsTable(const QList<UserRoleEntry> &roles, QWidget *parent = nullptr);

    //! The key of the text inside every cell.
    static QString cellTextKey() { return QStringLiteral("cell-text"); }

    QScrollArea *horizontalScroll() const { return _horizontal; }
    QScrollArea *verticalScroll() const { return _vertical; }

private:
    QWidget *roleBlock(const UserRoleEntry &entry, bool separated);
    QWidget *moduleRow(const UserRoleEntry &entry, const UserRoleModule *module, bool separated);

    QScrollArea *_horizontal;
    QScrollArea *_vertical;
};

} // namespace quorvine::tenancy
