#pragma once

#include <QColor>
#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorvine::foundation {

//! A known sidebar group: its label, the key of its images and its accent
//! colour. The images are "assets/images/sidebar/<iconKey>-<variant>.svg" with
//! the variants "selected", "light" and "dark".
struct WorkspaceGroup
{
    QString label;
    QString iconKey;
    QRgb color;
};

//! The eight known groups, in a fixed order that does not decide the order of
//! the sidebar (that follows the modules).
const QList<WorkspaceGroup> &workspaceGroupCatalog();
//! The catalogued group of exactly `label`, or none.
std::optional<WorkspaceGroup> workspaceGroupFor(const QString &label);
//! The icon key of the group `label`, or none when it is not catalogued.
std::optional<QString> workspaceGroupIcon(const QString &label);

//! A node of the sidebar menu: a group (code "MENU:" and its label) holding
//! the module nodes of that group, or a module.
struct WorkspaceMenu
{
    QString code;
    QString label;
    //! The material glyph drawn for the node; none for a catalogued group,
    //! whose own images are drawn instead.
    std::optional<char32_t> icon;
    std::optional<QColor> color;
    std::optional<QString> iconKey;
    QList<WorkspaceMenu> children;
    //! The module's path; empty for a group.
    QStringList menuPath;

    bool isGroup() const { return code.startsWith(QLatin1String("MENU:")); }
    bool operator==(const WorkspaceMenu &other) const;
};

//! A module to put into the sidebar: its code and its display name, whose
//! first ":"-separated segment names its group.
struct WorkspaceMenuModule
{
    QString code;
    QString name;
};

//! The segments of a module's display name: split at ":", each trimmed, the
//! empty ones dropped; when none remains, the whole name trimmed. Never empty.
QStringList menuPath(const QString &name);

//! Groups `modules` (already filtered to the readable, visible ones) into
//! sidebar groups, in the order in which each group label first occurs; each
//! group holds its modules in input order.
QList<WorkspaceMenu> workspaceMenusFor(const QList<WorkspaceMenuModule> &modules);

} // namespace quorvine::foundation
