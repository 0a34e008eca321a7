#pragma once

#include "foundation/domain_id.h"
#include "tenancy/data/ordered_set.h"
#include "tenancy/data/role_binding_capabilities.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace quorvine::foundation {
class FormScope;
class InputErrorText;
class SelectableChip;
} // namespace quorvine::foundation

namespace quorvine::tenancy {

//! The role section of the user editor: one chip per role that may be shown,
//! switchable within what the service allows for this user, at most one
//! custom role, and for a new user at least one role. Super administrator
//! roles show no chip but stay in the chosen set.
//!
//! Takes part in the enclosing form: its check runs with the form's, and
//! again after each change while it shows a message.
class UserRolesField : public QWidget
{
    Q_OBJECT

public:
    using Ids = OrderedSet<foundation::DomainId>;

    static constexpr int chipSpacing = 6;

    //! Starts with the ids of the options reported as assigned. Keyed
    //! "new-user-roles" when `isNew`, else "edit-user-roles".
    UserRolesField(QList<RoleOption> options, bool isNew, std::function<void(Ids)> onChanged,
                   QWidget *parent = nullptr);
    ~UserRolesField() override;

    //! Whether chips may be switched at all.
    void setChangesEnabled(bool enabled);
    bool changesEnabled() const { return _changesEnabled; }

    const Ids &chosen() const { return _chosen; }
    //! Shows the check's verdict; true when there is none.
    bool validate();
    std::optional<QString> shownError() const { return _shownError; }
    //! The chip of a visible role, or null.
    foundation::SelectableChip *chip(const foundation::DomainId &roleId) const;

protected:
    bool event(QEvent *event) override;

private:
    void switchChip(const RoleOption &option, bool selected);
    void refresh();
    bool customChosen() const;
    void attachToForm();

    QList<RoleOption> _options;
    bool _isNew;
    std::function<void(Ids)> _onChanged;
    bool _changesEnabled = true;
    Ids _chosen;
    std::optional<QString> _shownError;
    QHash<foundation::DomainId, foundation::SelectableChip *> _chips;
    foundation::InputErrorText *_error;
    QPointer<foundation::FormScope> _form;
};

} // namespace quorvine::tenancy
