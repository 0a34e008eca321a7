/*
 * Shows a user's roles as nested boxes: a role block sets one cell beside a column of module rows,
 * and a module row sets its cell beside a column of permission lines, so cells span rows by
 * nesting and not through a grid. The constructor stacks a header and a vertically scrolling body
 * into one table and places that table in a horizontal scroll area. All of it is built once from
 * the list passed in. A role or module with nothing to list still gets one line, with a text that
 * tells why.
 */
#include "tenancy/ui/users/grouped_permissions_table.h"

#include "foundation/ui/theme.h"
#include "tenancy/models/module_order.h"
#include "tenancy/ui/common/lined_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvine::tenancy {

using foundation::Theme;

namespace {

const QString emptyKey = QStringLiteral("empty");

//! A text inset 12 px, left-aligned, at least 48 px high, in a box with lines on `edges`.
LinedBox *cell(const QString &text, const QString &key, Qt::Edges edges, bool bold = false)
{
    auto *box = new LinedBox(edges);
    box->setObjectName(key);
    box->setMinimumHeight(GroupedPermissionsTable::lineHeight);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(12, 12, 12, 12);
    auto *label = new QLabel(text, box);
    label->setObjectName(GroupedPermissionsTable::cellTextKey());
    // Names come from data; plain text keeps characters such as "<" from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (bold) {
        QFont font = label->font();
        font.setWeight(QFont::Bold);
        label->setFont(font);
    }
    // A role cell grows as tall as all its module rows together; the top alignment keeps its text
    // beside the first of them.
    layout->addWidget(label, 0, Qt::AlignTop);
    return box;
}

QScrollArea *scrollArea(const QString &key, Qt::Orientation orientation)
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(key);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content grow with the viewport and stops shrinking it at its minimum size, from
    // where the scroll bar takes over.
    scroll->setWidgetResizable(true);
    if (orientation == Qt::Horizontal)
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    else
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewports and the rows show the dialog's surface, not the palette's base.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QWidget#qt_scrollarea_viewport, "
                                         "QWidget#user-permissions-rows { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

QString emptyText(const UserRoleEntry &entry, const UserRoleModule *module)
{
    // Tested first because roleBlock passes a null module in two cases, for a role not in effect
    // and for one without modules, and the first needs its own text.
    if (!entry.effective)
        return QStringLiteral("该角色未生效，无有效模块权限");
    if (!module)
        return QStringLiteral("暂无有效模块权限");
    return QStringLiteral("暂无有效操作权限");
}

} // namespace

GroupedPermissionsTable::GroupedPermissionsTable(const QList<UserRoleEntry> &roles, QWidget *parent)
    : QWidget(parent)
    , _horizontal(scrollArea(QStringLiteral("user-permissions-horizontal-scroll"), Qt::Horizontal))
    , _vertical(scrollArea(QStringLiteral("user-permissions-vertical-scroll"), Qt::Vertical))
{
    setObjectName(QStringLiteral("user-permissions-grid"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_horizontal);

    auto *table = new LinedBox;
    table->setObjectName(QStringLiteral("user-permissions-table"));
    table->setFramed(8);
    table->setMinimumWidth(minimumTableWidth);
    auto *column = new QVBoxLayout(table);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);

    auto *header = new LinedBox(Qt::BottomEdge);
    header->setObjectName(QStringLiteral("user-permissions-header"));
    header->setFillRole([](const Theme &theme) { return theme.colors.surfaceContainerHighest; });
    // Fixed in height, so spare room goes to the rows below. The header stands outside the
    // vertical scroll area but inside the horizontal one: it stays put when rows scroll and moves
    // sideways with their columns.
    header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(0);
    LinedBox *roleTitle = cell(QStringLiteral("角色"), QStringLiteral("user-permissions-header-role"), Qt::RightEdge, true);
    // The header uses the same fixed widths as roleBlock and moduleRow, so the columns meet. The
    // third column takes the rest: at the minimum of 800 px, less the 1 px margins, that is 798 -
    // 220 - 180 = 398.
    roleTitle->setFixedWidth(roleWidth);
    LinedBox *moduleTitle =
        cell(QStringLiteral("功能模块"), QStringLiteral("user-permissions-header-module"), Qt::RightEdge, true);
    moduleTitle->setFixedWidth(moduleWidth);
    headerRow->addWidget(roleTitle);
    headerRow->addWidget(moduleTitle);
    headerRow->addWidget(cell(QStringLiteral("操作权限"), QStringLiteral("user-permissions-header-operation"), {}, true), 1);
    column->addWidget(header);

    auto *rows = new QWidget;
    rows->setObjectName(QStringLiteral("user-permissions-rows"));
    auto *rowColumn = new QVBoxLayout(rows);
    rowColumn->setContentsMargins(0, 0, 0, 0);
    rowColumn->setSpacing(0);
    for (qsizetype i = 0; i < roles.size(); ++i)
        rowColumn->addWidget(roleBlock(roles.at(i), i + 1 < roles.size()));
    // Takes up spare height, so a few short blocks stay at the top at their own size.
    rowColumn->addStretch(1);
    _vertical->setWidget(rows);
    // setWidget turns the fill on; the rows show the dialog's surface.
    rows->setAutoFillBackground(false);
    // The rows may shrink to nothing, so a body without roles holds the header alone.
    _vertical->setMinimumHeight(0);
    _vertical->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    column->addWidget(_vertical, 1);

    _horizontal->setWidget(table);
    // As with the rows, setWidget has turned the fill on, so this has to come after it.
    table->setAutoFillBackground(false);
}

QWidget *GroupedPermissionsTable::roleBlock(const UserRoleEntry &entry, bool separated)
{
    const QString roleId = entry.role.id.value();
    auto *block = new LinedBox(separated ? Qt::BottomEdge : Qt::Edges());
    block->setObjectName(QStringLiteral("user-permission-role-") + roleId);
    auto *row = new QHBoxLayout(block);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const QString name = entry.effective ? entry.role.roleName : entry.role.roleName + QStringLiteral("（未生效）");
    LinedBox *roleCell = cell(name, QStringLiteral("user-permission-role-cell-") + roleId, Qt::RightEdge);
    roleCell->setFixedWidth(roleWidth);
    row->addWidget(roleCell);

    auto *modules = new QVBoxLayout;
    modules->setContentsMargins(0, 0, 0, 0);
    modules->setSpacing(0);
    // A role not in effect takes the else branch even when it has modules: they are left out and a
    // single placeholder row stands for them.
    if (entry.effective && !entry.modules.isEmpty()) {
        // Must outlive the loop, since moduleRow gets pointers into this list. It reads them while
        // building the row and keeps none.
        const QList<UserRoleModule> ordered =
            orderModulesByName(entry.modules, [](const UserRoleModule &module) { return module.moduleName; });
        for (qsizetype i = 0; i < ordered.size(); ++i)
            modules->addWidget(moduleRow(entry, &ordered.at(i), i + 1 < ordered.size()));
    } else {
        modules->addWidget(moduleRow(entry, nullptr, false));
    }
    row->addLayout(modules, 1);
    return block;
}

QWidget *GroupedPermissionsTable::moduleRow(const UserRoleEntry &entry, const UserRoleModule *module, bool separated)
{
    const QString roleId = entry.role.id.value();
    // The role id is part of the key because two roles can hold the same module. Role r1 with
    // module m1 gives the prefix "r1-m1"; without a module it is "r1-empty".
    const QString moduleKey = module ? module->id.value() : emptyKey;
    const QString prefix = roleId + QLatin1Char('-') + moduleKey;
    auto *rowBox = new LinedBox(separated ? Qt::BottomEdge : Qt::Edges());
    rowBox->setObjectName(QStringLiteral("user-permission-module-") + prefix);
    auto *row = new QHBoxLayout(rowBox);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    LinedBox *moduleCell = cell(module ? module->moduleName : QStringLiteral("—"),
                                QStringLiteral("user-permission-module-cell-") + prefix, Qt::RightEdge);
    moduleCell->setFixedWidth(moduleWidth);
    row->addWidget(moduleCell);

    auto *lines = new QVBoxLayout;
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    // The null test comes before the permissions are read; a placeholder row has no module.
    const bool hasPermissions = entry.effective && module && !module->permissions.isEmpty();
    if (hasPermissions) {
        const QList<PermissionEntry> &permissions = module->permissions;
        for (qsizetype i = 0; i < permissions.size(); ++i) {
            const PermissionEntry &permission = permissions.at(i);
            // Each permission is a line of its own, and the last has no bottom line because the
            // row box or role block draws the one below it, if there is any. Code "read" under the
            // prefix "r1-m1" is named "user-permission-r1-m1-read".
            lines->addWidget(cell(permission.permissionName,
                                  QStringLiteral("user-permission-") + prefix + QLatin1Char('-')
                                      + permission.permissionCode,
                                  i + 1 < permissions.size() ? Qt::BottomEdge : Qt::Edges()));
        }
    } else {
        lines->addWidget(cell(emptyText(entry, module), QStringLiteral("user-permission-") + prefix + QStringLiteral("-empty"), {}));
    }
    row->addLayout(lines, 1);
    return rowBox;
}

} // namespace quorvine::tenancy
