/*
 * Shows the AI analyses of one user and brings its content up to date whenever the view model
 * changes. The constructor lays out the header and two slots, for selector and details, connects
 * the change signal, syncs once and then starts the load. Each sync() builds the detail part anew,
 * as real content or as a skeleton. Presses in the task table come back here to open the call
 * records or to ask for the password and submit a rerun. The show function waits for the dialog to
 * close and then disposes the model, so callbacks and coroutines hold weak pointers and test them.
 */
#include "analytics/ui/ai/orvik_user_ai_dialog.h"

#include "analytics/models/orvik_ai_records_view_model.h"
#include "analytics/models/orvik_user_ai_view_model.h"
#include "analytics/ui/ai/ai_avatar_previews.h"
#include "analytics/ui/ai/ai_avatar_selector.h"
#include "analytics/ui/ai/ai_skeleton_block.h"
#include "analytics/ui/ai/ai_task_table.h"
#include "analytics/ui/ai_records/orvik_ai_records_dialog.h"
#include "foundation/admin_password.h"
#include "foundation/async/task.h"
#include "foundation/components/dialogs/admin_password_dialog.h"
#include "foundation/components/dialogs/app_alert_dialog.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/dialogs/app_dialog_header.h"
#include "foundation/components/feedback/app_toast.h"
#include "foundation/components/feedback/error_toast_listener.h"
#include "foundation/components/table/management_table.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace quorvine::analytics {

using namespace foundation;

namespace {

// The bool of the route is dropped: whether a rerun was submitted is asked of the view model, not
// of the dialog.
QCoro::Task<> closeWhenShown(QWidget *context, OrvikUserAiDialog *dialog)
{
    AppDialogSettings settings;
    settings.key = QStringLiteral("ai-details-route");
    auto waiting = showAppDialog<bool>(context, dialog, std::move(settings));
    co_await std::move(waiting);
}

} // namespace

OrvikUserAiDialog::OrvikUserAiDialog(OrvikUserAiViewModel *viewModel, QSize windowSize, QWidget *parent)
    : QWidget(parent)
    , _viewModel(viewModel)
{
    setObjectName(QStringLiteral("ai-details-dialog"));
    // Callbacks capture this instead of the raw pointer, so one that fires after the dialog is
    // gone does nothing.
    const QPointer<OrvikUserAiDialog> self(this);
    auto *title = new QLabel(QStringLiteral("AI详情"));
    title->setTextFormat(Qt::PlainText);
    QFont font = title->font();
    font.setPixelSize(20);
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    _header = new AppDialogHeader(title, [self] {
        if (self)
            closeAppDialog(self);
    });

    const int margin = windowSize.width() < 700 ? 16 : 24;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(0);
    column->addWidget(_header);
    column->addSpacing(16);
    _selectorSlot = new QVBoxLayout;
    _selectorSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(_selectorSlot);
    column->addSpacing(18);

    auto *scrolled = new QWidget;
    _detailSlot = new QVBoxLayout(scrolled);
    _detailSlot->setContentsMargins(0, 0, 0, 0);
    // The stretch stays last and keeps short details at the top; sync() inserts the details before
    // it.
    _detailSlot->addStretch();
    auto *area = new QScrollArea;
    area->setObjectName(QStringLiteral("ai-details-scroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(scrolled);
    // The dialog's surface shows through.
    area->viewport()->setAutoFillBackground(false);
    // Must follow setWidget(), which turns autoFillBackground on for the widget it takes.
    scrolled->setAutoFillBackground(false);
    column->addWidget(area, 1);

    auto *surface = new AppAlertDialog(nullptr, content, {});
    surface->setMaximumWidth(QWIDGETSIZE_MAX);
    surface->layout()->setContentsMargins(0, 0, 0, 0);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(surface);
    // A 1280 × 800 window gives 900 × 720, an 800 × 1000 window 768 × 820. The inner max() calls
    // stop at 0 when the window is smaller than the margins.
    setFixedSize(std::min(dialogWidth, std::max(0, windowSize.width() - 32)),
                 std::max(0, std::min(windowSize.height() - windowMargin, maximumHeight)));

    new ErrorToastListener(this, viewModel, [self]() -> std::optional<QString> {
        return self && self->_viewModel ? self->_viewModel->error() : std::nullopt;
    });
    // Connected before the load starts, so the first change it reports already reaches sync(); the
    // direct call fills the slots until then.
    connect(viewModel, &ChangeNotifier::changed, this, [this] { sync(); });
    sync();
    detach(viewModel->refresh(), "ai details load");
}

OrvikUserAiDialog::~OrvikUserAiDialog() = default;

void OrvikUserAiDialog::sync()
{
    if (!_viewModel)
        return;
    const OrvikUserAiViewModel &model = *_viewModel;
    // An error counts too: when nothing could be loaded, the skeleton stays instead of an empty
    // dialog while the toast tells of the error.
    const bool placeholders = model.loadingHistory() || model.loadingDetail() || model.rerunningTaskId() ||
                              model.error();

    // The selector stays while its key does, so a menu opened on it survives
    // the notifications of the load it started.
    const QString key = AiAvatarSelector::keyOf(model);
    if (model.avatars().isEmpty() || key != _selectorKey) {
        if (_selector) {
            _selectorSlot->removeWidget(_selector);
            _selector->hide();
            _selector->deleteLater();
        }
        _selectorKey.clear();
    }
    if (!model.avatars().isEmpty()) {
        if (!_selector) {
            _selector = new AiAvatarSelector(_viewModel);
            _selectorKey = key;
            _selectorSlot->addWidget(_selector);
        } else {
            _selector->sync();
        }
    }
    delete _selectorSkeleton;
    _selectorSkeleton = nullptr;
    if (model.avatars().isEmpty() && placeholders) {
        _selectorSkeleton = new AiSkeletonBlock(1.0, 36);
        _selectorSkeleton->setObjectName(QStringLiteral("ai-details-selector-skeleton"));
        _selectorSlot->addWidget(_selectorSkeleton);
    }

    // Deleted later, not at once, because the change may come from a press on a button inside this
    // very widget. Hiding it keeps old and new from showing together.
    if (_detail) {
        _detailSlot->removeWidget(_detail);
        _detail->hide();
        _detail->deleteLater();
        _detail = nullptr;
    }
    // Existing details win over the skeleton, so they stay visible during a reload or a rerun.
    if (model.detail()) {
        _detail = new QWidget;
        _detail->setObjectName(QStringLiteral("ai-avatar-detail"));
        auto *column = new QVBoxLayout(_detail);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(aiAvatarPreviews(*model.detail()));
        column->addSpacing(22);
        const QPointer<OrvikUserAiDialog> self(this);
        AiTaskActions actions;
        actions.openRecords = [self](const OrvikAiTask &task, bool history, bool output) {
            if (self)
                self->openRecords(task, history, output);
        };
        actions.rerun = [self](const OrvikAiTask &task) {
            if (self)
                detach(self->rerun(task), "ai rerun");
        };
        column->addWidget(aiTaskTable(model.detail()->tasks, model, std::move(actions)));
    } else if (placeholders) {
        // Kept in the same member as real details, so the next sync() removes it the same way.
        _detail = aiDetailsSkeleton();
    }
    if (_detail)
        _detailSlot->insertWidget(0, _detail);
}

// The selection is checked again at the press, since the id is dereferenced below. The new view
// model is handed to showOrvikAiRecords(), which sees to its end.
void OrvikUserAiDialog::openRecords(const OrvikAiTask &task, bool history, bool output)
{
    if (!_viewModel || !_viewModel->selectedAvatarId())
        return;
    auto *records = new OrvikAiRecordsViewModel(_viewModel->repository(), _viewModel->userId(),
                                                *_viewModel->selectedAvatarId(), task, _viewModel->canRead(), history);
    detach(showOrvikAiRecords(this, records, output), "ai records");
}

// Takes the task by value: the coroutine outlives the call, and the button that held the task may
// be deleted by a sync() in the meantime.
QCoro::Task<> OrvikUserAiDialog::rerun(OrvikAiTask task)
{
    // The flag keeps a second press from opening another prompt while the first is open or its
    // submission runs.
    if (_confirming || !_viewModel || !_viewModel->canRerunTask(task))
        co_return;
    const QPointer<OrvikUserAiDialog> self(this);
    _confirming = true;
    auto asking = showAdminPasswordDialog(this);
    std::optional<QString> password = co_await std::move(asking);
    // The members are gone with the dialog, so nothing, the flag included, may be touched from
    // here on.
    if (!self)
        co_return;
    const QPointer<OrvikUserAiViewModel> model(_viewModel);
    // A cancelled prompt or an empty password submits nothing. The model is asked again because
    // its state may have changed while the prompt was open.
    if (password && !password->isEmpty() && model && model->canRerunTask(task)) {
        auto submitting = model->submit(task, AdminPassword(std::move(*password)));
        const bool accepted = co_await std::move(submitting);
        if (!self)
            co_return;
        // A failure is left to the error listener, so success is announced only without an error
        // in the model.
        if (accepted && model && !model->error())
            AppToast::success(this, QStringLiteral("重跑已提交"));
    }
    // Reached after a cancelled prompt as well as after an accepted or refused submission, so the
    // next press can ask again.
    _confirming = false;
}

QCoro::Task<bool> showOrvikUserAi(QWidget *context, OrvikUserAiViewModel *viewModel)
{
    const QPointer<OrvikUserAiViewModel> model(viewModel);
    // Holds an exception until the model has been disposed; it is rethrown afterwards, so the
    // caller still sees it.
    std::exception_ptr failure;
    try {
        const QWidget *window = context ? context->window() : nullptr;
        auto *dialog = new OrvikUserAiDialog(viewModel, window ? window->size() : QSize());
        auto shown = closeWhenShown(context, dialog);
        co_await std::move(shown);
    } catch (...) {
        failure = std::current_exception();
    }
    bool submitted = false;
    // False is answered when the model was destroyed while the dialog was open.
    if (model) {
        model->dispose();
        // Read after disposing: a rerun still being submitted counts.
        submitted = model->hasSubmittedTasks();
        model->deleteLater();
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return submitted;
}

} // namespace quorvine::analytics
