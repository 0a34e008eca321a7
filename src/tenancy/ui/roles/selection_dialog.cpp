/*
 * Shows a permission selection in a modal dialog and saves it. The dialog owns its view model,
 * starts the load itself and follows the changed signal in two places: SelectionDialog::sync
 * updates the save button, SelectionContent::sync the notice about removed codes. A successful
 * save raises a toast on the surrounding window and closes with true, whereas the header closes
 * with false. showSelectionDialog waits for that result and then disposes the view model.
 */
#include "tenancy/ui/roles/selection_dialog.h"

#include "foundation/async/task.h"
#include "foundation/components/buttons/action_button.h"
#include "foundation/components/dialogs/app_alert_dialog.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/dialogs/app_dialog_header.h"
#include "foundation/components/feedback/app_toast_host.h"
#include "foundation/components/panels/resource_body.h"
#include "foundation/components/toggles/check_box_row.h"
#include "foundation/ui/root_navigator.h"
#include "tenancy/ui/roles/selection_permission_table.h"

#include <QVBoxLayout>

namespace quorvine::tenancy {

using namespace foundation;

namespace {

// Shared by the content, which names the row with this key plus "-row", and by notice(), which
// finds it under that name. Both have to change together.
const QString noticeKey = QStringLiteral("permission-removed-notice");

//! Full width where the window allows, narrower in a narrow window.
class BodyBox final : public QWidget
{
public:
    QSize sizeHint() const override { return {SelectionDialog::bodyWidth, SelectionDialog::bodyHeight}; }
    QSize minimumSizeHint() const override { return {0, SelectionDialog::bodyHeight}; }
};

//! The loaded body: the notice (only with removed codes) above the table.
class SelectionContent final : public QWidget
{
public:
    // data feeds the permission table at construction only; later signals refresh just the notice.
    // New data therefore needs a new content widget, which the serial identity in SelectionDialog
    // provides for.
    SelectionContent(SelectionViewModel *viewModel, const SelectionData &data)
        : _viewModel(viewModel)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        _notice = new CheckBoxRow(noticeKey, SelectionDialog::noticeTitle(), {});
        _notice->setObjectName(noticeKey + QStringLiteral("-row"));
        const QPointer<SelectionViewModel> model(viewModel);
        _notice->setOnChanged([model](bool value) {
            if (model)
                model->acknowledge(value);
        });
        column->addWidget(_notice);
        column->addWidget(new SelectionPermissionTable(viewModel, data), 1);
        connect(viewModel, &ChangeNotifier::changed, this, [this] { sync(); });
        sync();
    }

private:
    void sync()
    {
        if (!_viewModel)
            return;
        // Two removed codes "a" and "b" give the subtitle "a、b"; an empty list hides the row.
        const QStringList removed = _viewModel->removed();
        _notice->setVisible(!removed.isEmpty());
        _notice->setSubtitle(removed.join(QStringLiteral("、")));
        // The tick is read back from the view model, which holds the acknowledgement, so the row
        // follows changes made elsewhere.
        _notice->setChecked(_viewModel->acknowledged());
        _notice->setUsable(!_viewModel->saving() && !_viewModel->disposed());
    }

    QPointer<SelectionViewModel> _viewModel;
    CheckBoxRow *_notice;
};

} // namespace

// Ownership moves through setParent, so the caller must not delete viewModel. The button callbacks
// hold a QPointer because they may run while the dialog is closing.
SelectionDialog::SelectionDialog(SelectionViewModel *viewModel, QString successMessage,
                                 std::chrono::milliseconds successDuration, QWidget *parent)
    : QWidget(parent)
    , _viewModel(viewModel)
    , _successMessage(std::move(successMessage))
    , _successDuration(successDuration)
{
    setObjectName(QStringLiteral("permission-selection-dialog"));
    viewModel->setParent(this);
    const QPointer<SelectionDialog> self(this);
    _header = new AppDialogHeader(new QWidget, [self] {
        if (self)
            closeAppDialog(self, false);
    });

    _body = new BodyBox;
    _body->setObjectName(QStringLiteral("permission-selection-body"));
    _body->setMaximumWidth(bodyWidth);
    _body->setFixedHeight(bodyHeight);
    auto *column = new QVBoxLayout(_body);
    column->setContentsMargins(0, 0, 0, 0);
    auto *resource = new ResourceBody<SelectionData>(
        viewModel, [viewModel](const SelectionData &data) { return new SelectionContent(viewModel, data); });
    resource->setIdentity([](const SelectionData &data) { return QVariant::fromValue(data.serial()); });
    column->addWidget(resource);

    _save = new ActionButton(QStringLiteral("保存授权"), [self] {
        if (self)
            detach(runSave(self), "permission save");
    });
    _save->setObjectName(QStringLiteral("permission-save"));

    auto *surface = new AppAlertDialog(_header, _body, {_save});
    // Lifts the width limit of the surface so that the body's own maximum decides.
    surface->setMaximumWidth(QWIDGETSIZE_MAX);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(surface);

    connect(viewModel, &ChangeNotifier::changed, this, [this] { sync(); });
    sync();
    // Started last, so that changes reported during the load already find the connection and a
    // finished layout.
    detach(viewModel->refresh(), "permission selection load");
}

// Runs before QWidget's destructor deletes the children, so the view model is still alive to be
// disposed.
SelectionDialog::~SelectionDialog()
{
    dispose();
}

// May be called repeatedly: showSelectionDialog and the destructor both come here, and the
// disposed check lets only the first one through.
void SelectionDialog::dispose()
{
    if (_viewModel && !_viewModel->disposed())
        _viewModel->dispose();
}

// Null before the content is built and also when no codes were removed, since the row then exists
// but is hidden.
CheckBoxRow *SelectionDialog::notice() const
{
    auto *row = findChild<CheckBoxRow *>(noticeKey + QStringLiteral("-row"));
    return row && row->isVisibleTo(const_cast<SelectionDialog *>(this)) ? row : nullptr;
}

SelectionPermissionTable *SelectionDialog::table() const
{
    return findChild<SelectionPermissionTable *>();
}

void SelectionDialog::sync()
{
    if (!_viewModel)
        return;
    _save->setText(_viewModel->saving() ? QStringLiteral("正在保存…") : QStringLiteral("保存授权"));
    _save->setEnabled(_viewModel->canSave());
}

// Static and given a QPointer, since the frame can outlive the dialog while the save is pending;
// touching this after the await would not be possible then.
QCoro::Task<> SelectionDialog::runSave(QPointer<SelectionDialog> self)
{
    if (!self || !self->_viewModel)
        co_return;
    // Taken first: the dialog closes at once, the toast shows on the window.
    RootNavigator *navigator = dialogNavigatorOf(self, true);
    const QPointer<AppToastHost> host(
        AppToastHost::of(navigator ? static_cast<const QWidget *>(navigator) : self.data()));
    // Copied before the await for the same reason: the toast is still shown if the dialog has gone
    // by then.
    const QString message = self->_successMessage;
    const std::chrono::milliseconds duration = self->_successDuration;
    auto saving = self->_viewModel->saveSelection();
    const bool saved = co_await std::move(saving);
    // An unsuccessful save leaves the dialog open with the selection in place.
    if (!saved)
        co_return;
    if (host && !message.trimmed().isEmpty())
        host->showToast(message, QStringLiteral("success"), duration);
    if (self)
        closeAppDialog(self, true);
}

QCoro::Task<std::optional<bool>> showSelectionDialog(QWidget *context, SelectionViewModel *viewModel,
                                                     QString successMessage,
                                                     std::chrono::milliseconds successDuration)
{
    auto *dialog = new SelectionDialog(viewModel, std::move(successMessage), successDuration);
    const QPointer<SelectionDialog> guard(dialog);
    AppDialogSettings settings;
    settings.key = QStringLiteral("permission-selection-route");
    auto waiting = showAppDialog<bool>(context, dialog, std::move(settings));
    const std::optional<bool> result = co_await std::move(waiting);
    // The dialog may already be deleted here, in which case its destructor has done the disposal.
    // Otherwise the view model is shut down now instead of whenever the widget is destroyed.
    if (guard)
        guard->dispose();
    co_return result;
}

} // namespace quorvine::tenancy
