/*
 * Lets the operator choose a user's roles by chips and keeps the choice as a set of role ids. A
 * click goes through switchChip(), which updates the set, has refresh() derive the state of the
 * chips from it, and then reports the whole set. validate() runs as part of the enclosing form,
 * which the field looks up again when it is moved or shown. The set is the source of truth; the
 * chips merely display it.
 */
#include "tenancy/ui/users/user_roles_field.h"

#include "foundation/components/fields/input_error_text.h"
#include "foundation/components/panels/themed_label.h"
#include "foundation/components/toggles/selectable_chip.h"
#include "foundation/ui/flow_layout.h"
#include "foundation/ui/form_scope.h"
#include "foundation/ui/theme.h"

#include <QEvent>
#include <QVBoxLayout>

namespace quorvine::tenancy {

namespace {

const QString customKind = QStringLiteral("CUSTOM");
const QString superAdministratorKind = QStringLiteral("SUPER_ADMINISTRATOR");

} // namespace

UserRolesField::UserRolesField(QList<RoleOption> options, bool isNew, std::function<void(Ids)> onChanged,
                               QWidget *parent)
    : QWidget(parent)
    , _options(std::move(options))
    , _isNew(isNew)
    , _onChanged(std::move(onChanged))
    , _error(new foundation::InputErrorText)
{
    setObjectName(isNew ? QStringLiteral("new-user-roles") : QStringLiteral("edit-user-roles"));
    // The choice starts from the bindings reported as assigned. This runs over all options,
    // including the super administrator role that gets no chip below: if assigned, it stays in the
    // set, is reported with each change and cannot be removed here.
    for (const RoleOption &option : std::as_const(_options)) {
        if (option.capabilities.assigned)
            _chosen.insert(option.role.id);
    }

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new foundation::ThemedLabel(QStringLiteral("角色"), QStringLiteral("user-roles-label"),
                                                  [](const foundation::Theme &theme) { return theme.bodyMedium; }));

    auto *chips = new QWidget;
    chips->setObjectName(QStringLiteral("user-roles-chips"));
    auto *flow = new foundation::FlowLayout(chips, chipSpacing, chipSpacing);
    for (const RoleOption &option : std::as_const(_options)) {
        if (option.role.roleKind == superAdministratorKind)
            continue;
        auto *chip = new foundation::SelectableChip(option.role.roleName);
        chip->setObjectName(QStringLiteral("role-binding-") + option.role.id.value());
        const foundation::DomainId id = option.role.id;
        // Uses clicked, which Qt emits for user action but not for setChecked(), so refresh() can
        // set the chips without coming back here. The option is looked up by id at click time.
        connect(chip, &QAbstractButton::clicked, this, [this, id](bool selected) {
            for (const RoleOption &candidate : std::as_const(_options)) {
                if (candidate.role.id == id)
                    return switchChip(candidate, selected);
            }
        });
        flow->addWidget(chip);
        _chips.insert(id, chip);
    }
    // The hint depends on the chips made, not on the options: a list holding only the super
    // administrator role counts as empty. An existing user without chips gets no hint.
    if (_chips.isEmpty() && _isNew) {
        auto *none = new foundation::ThemedLabel(QStringLiteral("暂无可分配的角色，请先创建并配置角色权限。"),
                                                 QStringLiteral("user-roles-empty"),
                                                 [](const foundation::Theme &theme) {
                                                     foundation::AppTextStyle style = theme.bodyMedium;
                                                     style.color = theme.colors.onSurfaceVariant;
                                                     return style;
                                                 });
        none->setWordWrap(true);
        column->addWidget(none);
        chips->hide();
    }
    column->addWidget(chips);
    _error->setObjectName(QStringLiteral("user-roles-error"));
    _error->hide();
    column->addWidget(_error);
    refresh();
}

UserRolesField::~UserRolesField()
{
    // The form holds a callback that captures this, so the field must leave the form before it is
    // gone.
    if (_form)
        _form->remove(this);
}

void UserRolesField::setChangesEnabled(bool enabled)
{
    if (_changesEnabled == enabled)
        return;
    _changesEnabled = enabled;
    refresh();
}

foundation::SelectableChip *UserRolesField::chip(const foundation::DomainId &roleId) const
{
    // Gives null for a role without a chip, such as an unknown id or the super administrator role;
    // refresh() relies on the same lookup to skip those.
    return _chips.value(roleId);
}

bool UserRolesField::validate()
{
    // Starts from no error, so a repeated call also clears an old message. Only a new user needs a
    // role; an existing user may end up with an empty set.
    _shownError.reset();
    if (_isNew && _chosen.isEmpty())
        _shownError = QStringLiteral("请至少分配一个包含可用权限的角色");
    _error->setText(_shownError.value_or(QString()));
    _error->setVisible(_shownError.has_value());
    return !_shownError;
}

bool UserRolesField::customChosen() const
{
    for (const RoleOption &option : _options) {
        if (option.role.roleKind == customKind && _chosen.contains(option.role.id))
            return true;
    }
    return false;
}

void UserRolesField::switchChip(const RoleOption &option, bool selected)
{
    Ids next;
    for (const foundation::DomainId &id : _chosen) {
        if (id != option.role.id)
            next.insert(id);
    }
    if (selected)
        next.insert(option.role.id);
    _chosen = std::move(next);
    refresh();
    // Validates again only while a message is showing: picking a role clears it at once, but
    // removing the last role raises no new error before the form validates.
    if (_shownError)
        validate();
    // Reported last, when the set, the chips and the message already agree, so a callback that
    // reads this field sees the new state.
    if (_onChanged)
        _onChanged(_chosen);
}

void UserRolesField::refresh()
{
    // Taken once before the loop, as it depends on the whole set and not on the chip at hand.
    const bool custom = customChosen();
    for (const RoleOption &option : std::as_const(_options)) {
        foundation::SelectableChip *chip = _chips.value(option.role.id);
        if (!chip)
            continue;
        const RoleBindingCapabilities &caps = option.capabilities;
        const bool selected = _chosen.contains(option.role.id);
        // Only a chip that still shows the reported state is bound by the
        // service's rule; one switched away from it may always go back.
        const bool changeable = selected == caps.assigned ? (selected ? caps.canUnbind : caps.canBind) : true;
        // At most one custom role can be added: with A selected, an unselected B is blocked while
        // A stays enabled, so changing to B means clearing A first. If several are already
        // assigned, none of the selected ones is blocked by this.
        const bool blocked = option.role.roleKind == customKind && !selected && custom;
        QStringList lines;
        if (changeable && blocked)
            lines.append(QStringLiteral("仅可选择一个自定义角色"));
        if (!changeable) {
            const QString reason = caps.reason.value_or(QString()).trimmed();
            // A blank reason falls back to a text for the direction that is barred, removing or
            // assigning.
            lines.append(!reason.isEmpty() ? *caps.reason
                                           : (selected ? QStringLiteral("不可解除") : QStringLiteral("不可分配")));
        }
        if (caps.assigned && !caps.effective)
            lines.append(QStringLiteral("已绑定（未生效）"));
        chip->setChecked(selected);
        chip->setLocked(!changeable);
        // Locked reflects the role's own rule alone, while enabled also needs the field to be open
        // for changes and no other custom role in the way.
        chip->setEnabled(_changesEnabled && changeable && !blocked);
        chip->setToolTipLines(lines);
    }
}

bool UserRolesField::event(QEvent *event)
{
    // ParentChange reaches only the widget whose own parent changes. When the box around this
    // field is moved into new dialog content, the field gets no such event, and the Show event
    // that follows finds the new form.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        attachToForm();
    return QWidget::event(event);
}

void UserRolesField::attachToForm()
{
    foundation::FormScope *form = foundation::FormScope::of(parentWidget());
    // Show events repeat, so an unchanged form returns here and the validator is not added twice.
    // On a change the old form is left first; outside any form the field simply stays
    // unregistered.
    if (form == _form)
        return;
    if (_form)
        _form->remove(this);
    _form = form;
    if (_form)
        _form->add(this, [this] { return validate(); });
}

} // namespace quorvine::tenancy
