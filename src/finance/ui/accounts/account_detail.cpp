/*
 * Shows one of three pages in a stack: spinner, failure with a retry button, or the account's
 * editor. load() switches to the spinner and starts run(), which waits for the view model and then
 * picks the failure or editor page. The widget, the view model and newer loads can all change
 * during that wait, so run() checks them before it touches the pages.
 */
#include "finance/ui/accounts/account_detail.h"

#include "finance/models/accounts/finance_channel_accounts_view_model.h"
#include "finance/ui/accounts/account_editor.h"
#include "foundation/async/task.h"
#include "foundation/components/buttons/action_button.h"
#include "foundation/components/indicators/app_spinner.h"
#include "foundation/components/panels/themed_label.h"
#include "foundation/failure_message.h"
#include "foundation/ui/theme_manager.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace quorvine::finance {

using namespace foundation;

AccountDetail::AccountDetail(DomainId id, FinanceChannelAccountsViewModel *viewModel, std::function<void()> close,
                             CredentialPicker picker, QWidget *parent)
    : QWidget(parent)
    , _id(std::move(id))
    , _viewModel(viewModel)
    , _close(std::move(close))
    , _picker(std::move(picker))
{
    setObjectName(QStringLiteral("channel-account-detail"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _pages = new QStackedWidget;
    column->addWidget(_pages);

    _loading = new QWidget;
    auto *loadingColumn = new QVBoxLayout(_loading);
    auto *spinner = new AppSpinner;
    spinner->setObjectName(spinnerKey);
    spinner->setAccessibleName(QStringLiteral("正在加载账号"));
    spinner->setDiameter(28);
    spinner->setColor(ThemeManager::instance().theme().colors.primary);
    loadingColumn->addWidget(spinner, 0, Qt::AlignCenter);
    _pages->addWidget(_loading);

    _failed = new QWidget;
    auto *failedColumn = new QVBoxLayout(_failed);
    failedColumn->addStretch(1);
    _failure = new ThemedLabel(QString(), errorKey, [](const Theme &theme) {
        AppTextStyle style = theme.bodyMedium;
        style.color = theme.colors.error;
        return style;
    });
    _failure->setWordWrap(true);
    _failure->setAlignment(Qt::AlignCenter);
    failedColumn->addWidget(_failure);
    // The button's handler holds a guarded pointer, so a click does nothing once the widget is
    // gone.
    const QPointer<AccountDetail> self(this);
    auto *retry = new ActionButton(QStringLiteral("重试"), [self] {
        if (self)
            self->load();
    });
    retry->setObjectName(retryKey);
    failedColumn->addWidget(retry, 0, Qt::AlignCenter);
    failedColumn->addStretch(1);
    _pages->addWidget(_failed);
    // Comes last because load() needs the pages built, and run() may reach the failure page
    // without ever waiting.
    load();
}

void AccountDetail::load()
{
    _pages->setCurrentWidget(_loading);
    // The raised number makes an earlier run() still waiting drop its result.
    detach(run(QPointer<AccountDetail>(this), ++_generation), "channel account detail");
}

// Static with a guarded pointer, because the coroutine can outlive the widget; members are reached
// only through self after a check.
QCoro::Task<> AccountDetail::run(QPointer<AccountDetail> self, int generation)
{
    if (!self || !self->_viewModel)
        co_return;
    QPointer<FinanceChannelAccountsViewModel> model = self->_viewModel;
    std::optional<FinanceChannelAccount> account;
    QString failure;
    try {
        auto reading = model->detail(self->_id);
        account = co_await std::move(reading);
    } catch (...) {
        // Catches everything, including what detail() throws before the wait, so each failure ends
        // as text on the failure page.
        failure = failureMessage(std::current_exception());
    }
    // A vanished view model also ends the run quietly, since the editor is built on it.
    if (!self || generation != self->_generation || !model)
        co_return;
    if (!account) {
        self->_failure->setText(failure);
        self->_pages->setCurrentWidget(self->_failed);
        co_return;
    }
    // Created without a parent; adding it to the stack below gives it one, and with it an owner.
    self->_editor = new AccountEditor(model, self->_close, self->_picker, std::move(account));
    self->_pages->addWidget(self->_editor);
    self->_pages->setCurrentWidget(self->_editor);
}

} // namespace quorvine::finance
