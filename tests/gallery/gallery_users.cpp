#include "gallery_registry.h"

#include "foundation/components/selectable_chip.h"
#include "foundation/domain_id.h"
#include "foundation/ui/flow_layout.h"
#include "tenancy/ui/user_assignments_editor.h"
#include "tenancy/ui/user_assignments_value.h"
#include "tenancy/ui/user_roles_field.h"

#include <QVBoxLayout>

using namespace quorvine::foundation;
using namespace quorvine::tenancy;

namespace {

QWidget *chips()
{
    auto *box = new QWidget;
    auto *flow = new FlowLayout(box, 6, 6);
    struct State
    {
        const char *label;
        bool checked;
        bool enabled;
        bool locked;
    };
    const State states[] = {{"可选", false, true, false},         {"已选", true, true, false},
                            {"不可分配", false, false, true},     {"不可解除", true, false, true},
                            {"自定义上限", false, false, false}, {"一个很长很长很长很长的角色名称", true, true, false}};
    for (const State &state : states) {
        auto *chip = new SelectableChip(QString::fromUtf8(state.label));
        chip->setChecked(state.checked);
        chip->setEnabled(state.enabled);
        chip->setLocked(state.locked);
        flow->addWidget(chip);
    }
    box->setFixedWidth(460);
    return box;
}

RoleOption role(const char *id, const char *name, const char *kind, bool assigned, bool canChange,
                bool effective = true)
{
    return RoleOption{RoleEntry{DomainId(QString::fromLatin1(id)), QString::fromUtf8(name), QString::fromLatin1(kind),
                                QStringLiteral("ENABLED"), std::nullopt, false},
                      RoleBindingCapabilities{assigned, assigned && effective, canChange, canChange, std::nullopt}};
}

QWidget *rolesField(bool isNew, bool empty)
{
    QList<RoleOption> options;
    if (!empty)
        options = {role("1", "财务主管", "CUSTOM", true, true), role("2", "销售专员", "CUSTOM", false, true),
                   role("3", "公司管理员", "ADMINISTRATOR", true, false), role("4", "访客", "MEMBER", true, true, false)};
    auto *field = new UserRolesField(options, isNew, {});
    field->setFixedWidth(460);
    if (isNew)
        field->validate();
    return field;
}

DirectoryEntry entry(const char *id, const char *name, const char *parent = nullptr)
{
    DirectoryEntry value{DomainId(QString::fromLatin1(id)), QString::fromUtf8(name), QStringLiteral("ENABLED"),
                         std::nullopt, std::nullopt};
    if (parent)
        value.parentId = DomainId(QString::fromLatin1(parent));
    return value;
}

UserAssignment assignment(const char *department, const char *departmentName, const char *position,
                          const char *positionName)
{
    UserAssignment value{DomainId(QString::fromLatin1(department)), QString::fromUtf8(departmentName), std::nullopt,
                         std::nullopt};
    if (position)
        value.positionId = DomainId(QString::fromLatin1(position));
    if (positionName)
        value.positionName = QString::fromUtf8(positionName);
    return value;
}

QWidget *assignments()
{
    OrganizationOptions options({entry("1", "总部"), entry("2", "研发", "1")},
                                {entry("21", "工程师", "2"), entry("22", "经理", "2")});
    auto *editor = new UserAssignmentsEditor(
        options, {assignment("2", "研发", "21", "工程师"), assignment("9", "旧部门", "91", nullptr)}, {});
    editor->setFixedWidth(460);
    return editor;
}

QWidget *value()
{
    auto *cell = new UserAssignmentsValue({assignment("2", "研发中心", "21", "高级工程师"),
                                           assignment("3", "销售部", "31", "区域经理"),
                                           assignment("4", "一个名称很长很长的部门", nullptr, nullptr)});
    cell->setFixedWidth(320);
    return cell;
}

} // namespace

QUORVINE_GALLERY_PAGE(users)
{
    page.add("selectable-chip", "states", chips);
    page.add("user-roles-field", "existing", [] { return rolesField(false, false); });
    page.add("user-roles-field", "new-with-error", [] { return rolesField(true, false); });
    page.add("user-roles-field", "new-without-roles", [] { return rolesField(true, true); });
    page.add("user-assignments-editor", "stored-unavailable", assignments);
    page.add("user-assignments-value", "three", value);
}
