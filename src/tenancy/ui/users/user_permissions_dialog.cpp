/*
 * Shows one user's roles and permissions in a dialog whose body height follows the load state. The
 * constructor builds the header and the body, connects the view model to sync() and only then
 * starts the load. showUserPermissions() opens the dialog, waits for it to close and disposes the
 * view model, which the destructor does as well if it is still needed.
 */
#include "tenancy/ui/users/user_permissions_dialog.h"

#include "foundation/async/task.h"
#include "foundation/components/dialogs/app_alert_dialog.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/dialogs/app_dialog_header.h"
#include "foundation/components/panels/resource_body.h"
#include "tenancy/ui/users/grouped_permissions_table.h"

#include <QVBoxLayout>

namespace quorvine::tenancy {

using namespace foundation;

namespace {

//! The body asks for its full width but gives way in a narrow window, where
//! the table scrolls sideways instead.
class BodyBox final : public QWidget
{
public:
    // Reports the current height, so the fixed height set by sync() decides the vertical size
    // while the width stays flexible.
    QSize sizeHint() const override { return {UserPermissionsDialog::bodyWidth, height()}; }
    QSize minimumSizeHint() const override { return {0, height()}; }
};

} // namespace

UserPermissionsDialog::UserPermissionsDialog(const QString &name, UserPermissionsViewModel::Loader loader,
                                             QWidget *parent)
    : QWidget(parent)
    , _viewModel(new UserPermissionsViewModel(std::move(loader), this))
{
    setObjectName(QStringLiteral("user-permissions-dialog"));
    const QPointer<UserPermissionsDialog> self(this);
    auto *header = new AppDialogHeader(name + QStringLiteral(" · 角色权限"), [self] {
        if (self)
            closeAppDialog(self);
    });

    _body = new BodyBox;
    _body->setObjectName(QStringLiteral("user-permissions-body"));
    _body->setMaximumWidth(bodyWidth);
    auto *column = new QVBoxLayout(_body);
    column->setContentsMargins(0, 0, 0, 0);
    auto *resource = new ResourceBody<QList<UserRoleEntry>>(
        _viewModel.data(), [](const QList<UserRoleEntry> &roles) { return new GroupedPermissionsTable(roles); });
    column->addWidget(resource);

    auto *surface = new AppAlertDialog(header, _body, {});
    // Lifts the surface's own width limit, leaving the maximum set on the body to bound the
    // content.
    surface->setMaximumWidth(QWIDGETSIZE_MAX);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(surface);

    // The order matters: sync() uses the body without a check, so the body must exist, and
    // connecting before refresh() lets a change reported during its start reach sync().
    connect(_viewModel, &ChangeNotifier::changed, this, [this] { sync(); });
    sync();
    detach(_viewModel->refresh(), "user permissions load");
}

UserPermissionsDialog::~UserPermissionsDialog()
{
    dispose();
}

void UserPermissionsDialog::dispose()
{
    // The check makes repeated calls harmless, as after closing both showUserPermissions() and the
    // destructor come here.
    if (_viewModel && !_viewModel->disposed())
        _viewModel->dispose();
}

void UserPermissionsDialog::sync()
{
    if (!_viewModel)
        return;
    const std::optional<QList<UserRoleEntry>> &roles = _viewModel->loadedData();
    // Only a finished load with an empty list shrinks the body to 72. While loading, or with no
    // data at all, it keeps 400, as it does with one role or more.
    const bool empty = !_viewModel->loading() && roles && roles->isEmpty();
    _body->setFixedHeight(empty ? emptyBodyHeight : bodyHeight);
}

QCoro::Task<> showUserPermissions(QWidget *context, QString name, UserPermissionsViewModel::Loader loader)
{
    auto *dialog = new UserPermissionsDialog(name, std::move(loader));
    // The dialog may be deleted while the coroutine is suspended, so it is reached through the
    // guard afterwards.
    const QPointer<UserPermissionsDialog> guard(dialog);
    AppDialogSettings settings;
    settings.key = QStringLiteral("user-permissions-route");
    auto waiting = showAppDialog(context, dialog, std::move(settings));
    co_await std::move(waiting);
    // The route deletes the dialog later; the load ends with the dialog now.
    if (guard)
        guard->dispose();
}

} // namespace quorvine::tenancy
