/*
 * Frames a form in a drawer and keeps its ways of closing in step with the view model's saving
 * state. `open` hands the host a builder, the constructor lays out header, divider and content,
 * and `sync` then sets the close state at construction, on view-model changes and on show. The
 * host is found by walking up the parents, so it is reached only once the drawer has been placed
 * in one.
 */
#include "finance/ui/accounts/account_drawer.h"

#include "finance/models/accounts/finance_channel_accounts_view_model.h"
#include "finance/ui/accounts/field_row.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/dialogs/app_dialog_header.h"
#include "foundation/components/panels/end_drawer_host.h"
#include "foundation/components/panels/themed_label.h"
#include "foundation/ui/theme.h"

#include <QVBoxLayout>

namespace quorvine::finance {

using namespace foundation;

AccountDrawer::AccountDrawer(const QString &title, FinanceChannelAccountsViewModel *viewModel,
                             std::function<void()> close, QWidget *content, QWidget *parent)
    : QWidget(parent)
    , _viewModel(viewModel)
    , _content(content)
{
    setObjectName(QStringLiteral("channel-account-drawer"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *titleText = new ThemedLabel(title, titleKey, [](const Theme &theme) { return theme.titleLarge; });
    _header = new AppDialogHeader(titleText, std::move(close));
    _header->setContentsMargins(24, 16, 16, 16);
    column->addWidget(_header);
    column->addWidget(formDivider());
    column->addWidget(_content, 1);
    if (_viewModel)
        connect(_viewModel, &ChangeNotifier::changed, this, [this] { sync(); });
    sync();
}

void AccountDrawer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // At construction there may be no host above yet, so the state is applied again here.
    sync();
}

void AccountDrawer::sync()
{
    // A missing or destroyed view model counts as not saving, which leaves the drawer closable.
    const bool closable = !_viewModel || !_viewModel->saving();
    _header->closeButton()->setEnabled(closable);
    for (QWidget *above = parentWidget(); above; above = above->parentWidget()) {
        if (auto *host = qobject_cast<EndDrawerHost *>(above)) {
            host->setCloseEnabled(closable);
            break;
        }
    }
}

void AccountDrawer::open(EndDrawerHost *host, const QString &key, const QString &title,
                         FinanceChannelAccountsViewModel *viewModel, const std::function<QWidget *(std::function<void()> close)> &build)
{
    // The close action may be kept longer than the host lives, so it holds a guarded pointer and
    // does nothing once the host is gone.
    const QPointer<EndDrawerHost> frame(host);
    host->open(key, width, [&] {
        std::function<void()> close = [frame] {
            if (frame)
                frame->close();
        };
        return new AccountDrawer(title, viewModel, close, build(close));
    });
}

} // namespace quorvine::finance
