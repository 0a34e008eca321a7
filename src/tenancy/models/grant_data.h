#pragma once

#include "foundation/domain_id.h"
#include "tenancy/data/module_option.h"
#include "tenancy/models/module_menu_tree.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace quorvine::tenancy {

//! One load of a company's module grants: the modules it may be granted in
//! the global module order, and its grants in force or suspended. Immutable;
//! copies share the code index and the menu tree, both built on first use.
class GrantData
{
public:
    GrantData();
    GrantData(QList<ModuleOption> modules, QHash<foundation::DomainId, ModuleGrant> grants);

    //! The grants map of a reply: "REVOKED" and "PENDING" grants and grants
    //! of modules not in `modules` are left out; a later grant of a module
    //! replaces an earlier one.
    static GrantData fromReplies(QList<ModuleOption> modules, const QList<ModuleGrant> &grants);

    const QList<ModuleOption> &modules() const { return _shared->modules; }
    const QHash<foundation::DomainId, ModuleGrant> &grants() const { return _shared->grants; }
    std::optional<ModuleGrant> grantOf(const foundation::DomainId &moduleId) const;

    //! Module code to module; a later module with the same code wins.
    const QHash<QString, ModuleOption> &byCode() const;
    std::optional<ModuleOption> moduleFor(const QString &code) const;
    //! The menu tree of the module names, keyed by module code.
    const ModuleMenuTree &tree() const;

    //! The module order after moving the subtree of `from` onto its sibling
    //! `to`: the sibling subtrees between them take the freed places in their
    //! new order, each keeping its inner order, and every other module keeps
    //! its place. Unchanged when the two are not siblings.
    QList<ModuleOption> move(const QString &from, const QString &to) const;

    friend bool operator==(const GrantData &left, const GrantData &right)
    {
        return left._shared == right._shared
            || (left.modules() == right.modules() && left.grants() == right.grants());
    }

private:
    struct Shared
    {
        QList<ModuleOption> modules;
        QHash<foundation::DomainId, ModuleGrant> grants;
        std::optional<QHash<QString, ModuleOption>> byCode;
        std::unique_ptr<ModuleMenuTree> tree;
    };

    std::shared_ptr<Shared> _shared;
};

} // namespace quorvine::tenancy
