// Gallery pages of the departments and positions screen, its dialogs, and
// the operator's own profile screen, over in-memory data.

#include "gallery_registry.h"

#include "foundation/async/async_completion.h"
#include "foundation/async/task.h"
#include "foundation/components/dialogs/app_alert_dialog.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/dialogs/app_dialog_header.h"
#include "tenancy/data/repositories/directory_repository.h"
#include "tenancy/data/repositories/profile_repository.h"
#include "tenancy/models/organization_view_model.h"
#include "tenancy/models/profile_view_model.h"
#include "tenancy/tenancy_fixture.h"
#include "tenancy/ui/common/editor_dialog.h"
#include "tenancy/ui/organization/organization_view.h"
#include "tenancy/ui/profile/profile_view.h"

#include <QCoreApplication>
#include <QVBoxLayout>

#include <memory>

using namespace quorvine;
using namespace quorvine::foundation;
using namespace quorvine::tenancy;

namespace {

// The id, parent and status are read as Latin-1, the name and description as UTF-8. A null
// description or parent leaves the optional field empty, which for a department means it is at the
// top level.
DirectoryEntry entry(const char *id, const char *name, const char *parent = nullptr, const char *status = "ENABLED",
                     const char *description = nullptr)
{
    DirectoryEntry value{DomainId(QString::fromLatin1(id)), QString::fromUtf8(name), QString::fromLatin1(status),
                         std::nullopt, std::nullopt};
    if (description)
        value.description = QString::fromUtf8(description);
    if (parent)
        value.parentId = DomainId(QString::fromLatin1(parent));
    return value;
}

//! Answers fixed lists at once.
class SampleDirectory final : public DirectoryRepository
{
public:
    QCoro::Task<QList<DirectoryEntry>> list(DirectoryKind kind, bool, std::optional<DomainId> department,
                                            QString) override
    {
        // Departments ignore the filter. They form the chain 1, 2, 3 with 4 also under 1, and 5
        // stands on its own at the top. The tags in entry 5 show whether the screen draws names as
        // plain text or as markup.
        if (kind == DirectoryKind::Departments) {
            co_return QList<DirectoryEntry>{
                entry("1", "总部", nullptr, "ENABLED", "集团总部"),
                entry("2", "华东", "1", "ENABLED", "上海、江苏、浙江三地的销售与售后服务，以及区域内合作伙伴的日常对接"),
                entry("3", "上海", "2"),
                entry("4", "华南", "1", "DISABLED", "已并入华东"),
                entry("5", "<b>研发</b>", nullptr, "ENABLED", "<i>产品与平台</i>"),
            };
        }
        // For a position the parent id is its department, so 21 belongs to 2, 22 to 5 and 23 to 3.
        QList<DirectoryEntry> positions{entry("21", "销售经理", "2", "ENABLED", "负责区域销售"),
                                        entry("22", "工程师", "5"), entry("23", "客服", "3", "DISABLED")};
        // The match is exact and does not include departments below. Filtering by "2" keeps 21 and
        // drops 23, although its department 3 lies under 2.
        if (department)
            positions.removeIf([&](const DirectoryEntry &position) { return position.parentId != department; });
        co_return positions;
    }
    // Accepts the change and stores nothing, so a later list() gives the same entries; remove()
    // and reorder() do likewise.
    QCoro::Task<> save(DirectoryKind, std::optional<DomainId>, QString, std::optional<QString>,
                       std::optional<DomainId>, QString) override
    {
        co_return;
    }
    QCoro::Task<> remove(DirectoryKind, DomainId) override { co_return; }
    QCoro::Task<> reorder(DirectoryKind, std::optional<DomainId>, QString, QList<DomainId>, QList<DomainId>) override
    {
        co_return;
    }
};

//! Answers the profile at once; a save never ends.
class SampleProfiles final : public ProfileRepository
{
public:
    QCoro::Task<SelfProfile> load() override { co_return profile(); }
    QCoro::Task<SelfProfile> save(std::optional<QString>, std::optional<QString>, std::optional<QString>) override
    {
        // Held for the process's life, so the waiting save stays reachable.
        static AsyncCompletion<void> never;
        // Nothing completes this gate, so the line after it is not reached and the caller stays in
        // its saving state.
        co_await never.wait();
        co_return profile();
    }
    QCoro::Task<SelfProfile> uploadAvatar(PickedFile) override { co_return profile(); }
    QCoro::Task<std::optional<QString>> uploadTenantLogo(PickedFile) override { co_return std::nullopt; }

    // Static, so that profile() below can start its view model from the same data without a
    // repository.
    static SelfProfile profile()
    {
        return SelfProfile{DomainId(QStringLiteral("7")), DomainId(QStringLiteral("9")), QStringLiteral("李四"),
                           std::nullopt, QStringLiteral("13900139000"), QStringLiteral("li@example.com")};
    }
};

// A manager gets the write code on top of the read code, and the flag is also passed on to
// tenancyAccess().
authorization::AccessSnapshot access(bool manage)
{
    QStringList codes{QStringLiteral("SYSTEM_DEPARTMENT_POSITION.READ")};
    if (manage)
        codes.append(QStringLiteral("SYSTEM_DEPARTMENT_POSITION.WRITE"));
    return testing::tenancyAccess(codes, manage);
}

QCoro::Task<std::optional<PickedFile>> noPick()
{
    co_return std::nullopt;
}

QCoro::Task<> noRefresh()
{
    co_return;
}

//! The screen in a box that owns its view model.
QWidget *organization(bool manage, bool positions, const QString &department = {})
{
    auto *box = new QWidget;
    box->setMinimumSize(1000, 520);
    // The box is the parent of the model, so the model lives as long as the widgets that show it
    // and goes with them.
    auto *model = new OrganizationViewModel(std::make_shared<SampleDirectory>(), access(manage),
                                            [] { return noRefresh(); }, nullptr, box);
    // The sample repository answers without suspending, so it adds no wait of its own here. The
    // tab is chosen before the department filter, and both before the view is created.
    detach(model->initialize(), "gallery load");
    if (positions)
        detach(model->selectKind(DirectoryKind::Positions), "gallery tab");
    if (!department.isEmpty())
        detach(model->selectDepartment(department), "gallery filter");
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new OrganizationView(model));
    // Widgets the tab and filter changes replaced go now, as they would on
    // the next turn of a running window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return box;
}

QCoro::Task<> noSave(EditorValues)
{
    co_return;
}

// The save handler accepts the values and drops them, so the dialog needs no repository.
QWidget *editor(const QString &title, QList<EditField> fields)
{
    EditorDialogOptions options;
    options.title = title;
    options.fields = std::move(fields);
    options.onSave = [](EditorValues values) { return noSave(std::move(values)); };
    return new EditorDialog(std::move(options));
}

// Members not set here keep the defaults of EditField. Leaving out the options keeps them at
// nullopt, which differs from passing an empty list of choices.
EditField field(const char *key, const char *label, const char *value,
                std::optional<QList<QPair<QString, QString>>> options = std::nullopt)
{
    EditField result;
    result.key = QString::fromLatin1(key);
    result.label = QString::fromUtf8(label);
    result.initialValue = QString::fromUtf8(value);
    result.options = std::move(options);
    return result;
}

// Both callbacks do nothing, as the dialog is only drawn. The message is the sole difference
// between the delete and disable pages.
QWidget *confirmation(const QString &message)
{
    auto *dialog = new AppAlertDialog(new AppDialogHeader(QStringLiteral("确认操作"), [] {}),
                                      AppAlertDialog::contentText(message),
                                      dialogActions([] {}, false, QStringLiteral("danger")));
    dialog->setFixedWidth(360);
    return dialog;
}

enum class ProfileState { BeforeLoad, Unchanged, Changed, FieldErrors, Busy };

QWidget *profile(ProfileState state)
{
    auto *box = new QWidget;
    box->setMinimumSize(720, 560);
    // The starting profile lacks the email that load() returns, so the image taken before loading
    // differs from the unchanged one.
    SelfProfile start = SampleProfiles::profile();
    start.email.reset();
    auto *model = new ProfileViewModel(
        std::make_shared<SampleProfiles>(), [] { return noPick(); }, start, {}, box);
    // In BeforeLoad the model keeps the starting profile; the other states load first, so that the
    // edits below are made against loaded data.
    if (state != ProfileState::BeforeLoad)
        detach(model->initialize(), "gallery profile load");
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ProfileView(model, [] {}, QStringLiteral("assets/images/avatar-male.png")));
    // The edits come after the view is attached, so they reach it as changes in the model, as they
    // would while typing.
    switch (state) {
    case ProfileState::Changed:
        model->setNickname(QStringLiteral("李四（华东）"));
        break;
    case ProfileState::FieldErrors:
        // The nickname is emptied and the email has no dot in its domain. Both are set before
        // save(), so one attempt meets both bad values.
        model->setNickname(QString());
        model->setEmail(QStringLiteral("li@example"));
        detach(model->save(), "gallery profile check");
        break;
    case ProfileState::Busy:
        model->setNickname(QStringLiteral("小李"));
        // With valid values the save reaches SampleProfiles::save(), which doesn't finish, so the
        // screen is still busy when the image is taken.
        detach(model->save(), "gallery profile save");
        break;
    // BeforeLoad and Unchanged need no further step.
    default:
        break;
    }
    return box;
}

} // namespace

QUORVINE_GALLERY_PAGE(organization)
{
    page.add("organization-departments", "manager", [] { return organization(true, false); });
    page.add("organization-departments", "reader", [] { return organization(false, false); });
    // Department "2" leaves a single position, the sales manager with id 21.
    page.add("organization-positions", "filtered", [] { return organization(true, true, QStringLiteral("2")); });
    page.add("organization-editor", "add-department", [] {
        return editor(QStringLiteral("添加部门"),
                      {field("department_id", "上级部门", "",
                             QList<QPair<QString, QString>>{{"", "无（顶级部门）"}, {"1", "总部"}, {"2", "总部 / 华东"}}),
                       field("name", "部门名称", ""), field("description", "说明（可选）", "")});
    });
    page.add("organization-editor", "edit-position", [] {
        return editor(QStringLiteral("编辑职位"),
                      {field("name", "职位名称", "销售经理"), field("description", "说明（可选）", "负责区域销售")});
    });
    page.add("organization-confirm", "delete", [] {
        return confirmation(QStringLiteral("删除部门“华东”？删除后不可恢复，相关任职中的部门信息将移除。"));
    });
    page.add("organization-confirm", "disable", [] {
        return confirmation(QStringLiteral("禁用职位“工程师”？停用后不可被新选择，已有任职信息保留。"));
    });
    page.add("profile", "before-load", [] { return profile(ProfileState::BeforeLoad); });
    page.add("profile", "unchanged", [] { return profile(ProfileState::Unchanged); });
    page.add("profile", "changed", [] { return profile(ProfileState::Changed); });
    page.add("profile", "field-errors", [] { return profile(ProfileState::FieldErrors); });
    page.add("profile", "busy", [] { return profile(ProfileState::Busy); });
}
