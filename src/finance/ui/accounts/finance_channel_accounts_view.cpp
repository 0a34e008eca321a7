/*
 * Shows the channel accounts in a table and opens a drawer to add, view or edit one. The view
 * model is the shared source: the page and the table content each listen to its changed signal and
 * refresh themselves from it. On each change the content takes a snapshot of the accounts and
 * hands the table a fresh set of options built on that snapshot. User actions go back either to
 * the view model (status switch) or to the page (open and add), which chooses the drawer's
 * content. The view model must exist when the page is constructed; later uses check that it is
 * still there.
 */
#include "finance/ui/accounts/finance_channel_accounts_view.h"

#include "finance/models/accounts/finance_channel_accounts_view_model.h"
#include "finance/models/finance_codes.h"
#include "finance/ui/accounts/account_detail.h"
#include "finance/ui/accounts/account_drawer.h"
#include "finance/ui/accounts/account_editor.h"
#include "finance/ui/channel_icon.h"
#include "foundation/async/task.h"
#include "foundation/components/buttons/action_button.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/panels/end_drawer_host.h"
#include "foundation/components/panels/resource_body.h"
#include "foundation/components/panels/themed_label.h"
#include "foundation/ui/theme.h"
#include "foundation/components/panels/work_panel.h"
#include "foundation/components/table/management_table.h"
#include "foundation/components/table/table_value.h"
#include "foundation/components/toggles/labeled_switch.h"
#include "foundation/ui/material_icons.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <limits>

namespace quorvine::finance {

using namespace foundation;

namespace {

using Accounts = QList<FinanceChannelAccount>;
constexpr qreal unbounded = std::numeric_limits<qreal>::infinity();

QString bankText(const FinanceChannelAccount &account)
{
    // The bank name is shown for BANK accounts only; other types get the dash even if a name is
    // filled in.
    if (account.channelType == u"BANK" && !account.bankName.isEmpty())
        return account.bankName;
    return QStringLiteral("—");
}

QWidget *channelCell(const FinanceChannelAccount &account)
{
    auto *cell = new QWidget;
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // channelIcon() may give null for a type; the cell then holds just the label.
    if (ChannelBadge *badge = channelIcon(account.channelType))
        row->addWidget(badge);
    row->addWidget(new TableValue(financeChannelLabel(account.channelType)), 1);
    return cell;
}

//! The table of the loaded accounts, brought up to date on every change;
//! "暂无渠道账号" lies over an empty one.
class AccountsContent final : public QWidget
{
public:
    AccountsContent(FinanceChannelAccountsViewModel *viewModel, FinanceChannelAccountsView *page)
        : _viewModel(viewModel)
        , _page(page)
    {
        auto *grid = new QGridLayout(this);
        grid->setContentsMargins(0, 0, 0, 0);
        _table = new ManagementTable;
        _table->setObjectName(FinanceChannelAccountsView::tableKey);
        grid->addWidget(tableAtTop(_table), 0, 0);
        _empty = new ThemedLabel(QStringLiteral("暂无渠道账号"), FinanceChannelAccountsView::emptyKey,
                                 [](const Theme &theme) {
                                     AppTextStyle style = theme.bodyMedium;
                                     style.color = theme.colors.onSurfaceVariant;
                                     return style;
                                 });
        _empty->setAlignment(Qt::AlignCenter);
        // Shares grid cell 0,0 with the table, so the text lies over the table instead of taking
        // space below it. It is added second, which puts it on top.
        grid->addWidget(_empty, 0, 0);
        // Connected with `this` as context, so the connection ends with the widget. The first
        // sync() follows by hand because no change signal may come after construction.
        connect(viewModel, &ChangeNotifier::changed, this, [this] { sync(); });
        sync();
    }

private:
    void sync()
    {
        if (!_viewModel)
            return;
        // Missing data is treated as an empty list, so the empty text also appears when the model
        // has no data.
        const Accounts accounts = _viewModel->data().value_or(Accounts());
        _empty->setVisible(accounts.isEmpty());
        ManagementTableOptions options;
        // Headers, columns and the column cases in cellBuilder match by position, nine of each,
        // with the last column handled after the switch. Adding or moving a column means changing
        // all three.
        options.headers = {QStringLiteral("渠道类型"), QStringLiteral("简称"),     QStringLiteral("账号名称"),
                           QStringLiteral("账号"),     QStringLiteral("登录账号"), QStringLiteral("开户行"),
                           QStringLiteral("打款账号"), QStringLiteral("状态"),     QStringLiteral("操作")};
        // Builds a text getter for one account field by member pointer. The getters hold their own
        // copy of the list, which is cheap because QList shares its data until it is written.
        auto measured = [accounts](QString FinanceChannelAccount::*member) {
            return [accounts, member](int row) -> std::optional<QString> { return accounts.at(row).*member; };
        };
        options.columns = {TableColumn::fixed(100),
                           TableColumn::flexible(120, unbounded, measured(&FinanceChannelAccount::shortName)),
                           TableColumn::flexible(120, unbounded, measured(&FinanceChannelAccount::accountName)),
                           TableColumn::flexible(120, unbounded, measured(&FinanceChannelAccount::accountNo)),
                           TableColumn::flexible(64, 320, measured(&FinanceChannelAccount::loginAccount)),
                           TableColumn::flexible(64, 320, measured(&FinanceChannelAccount::bankName)),
                           TableColumn::fixed(80),
                           TableColumn::fixed(100),
                           TableColumn::fixed(100)};
        // Row count, keys and cells all use the same snapshot, so an index the table asks for
        // stays valid even if the model's list has changed meanwhile: five accounts give rows 0 to
        // 4.
        options.rowCount = int(accounts.size());
        // The key follows the account's id, not its position: id "7" gives "channel-account-row-7"
        // wherever the account is sorted.
        options.rowKey = [accounts](int row) { return QStringLiteral("channel-account-row-") + accounts.at(row).id.value(); };

        const QPointer<FinanceChannelAccountsViewModel> model(_viewModel);
        const QPointer<FinanceChannelAccountsView> page(_page);
        const bool canWrite = _viewModel->canWrite();
        const bool saving = _viewModel->saving();
        // The two flags guard different cells. The status switch needs `idle`, so loading or
        // saving blocks it; the open button checks only `saving` and stays usable during a load.
        const bool idle = !saving && !_viewModel->loading();
        // The flags are captured by value and stay fixed in these cells. A change in saving or
        // loading reaches them through the next sync(), which supplies a new builder.
        options.cellBuilder = [accounts, model, page, canWrite, saving, idle](int row, int column) -> QWidget * {
            const FinanceChannelAccount &account = accounts.at(row);
            switch (column) {
            case 0:
                return channelCell(account);
            case 1:
                return new TableValue(account.shortName);
            case 2:
                return new TableValue(account.accountName);
            case 3:
                return new TableValue(account.accountNo);
            case 4:
                return new TableValue(account.loginAccount);
            case 5:
                return new TableValue(bankText(account));
            case 6:
                return new TableValue(account.paymentAccount ? QStringLiteral("是") : QStringLiteral("—"));
            case 7: {
                auto *control = new LabeledSwitch;
                control->setSwitchKey(FinanceChannelAccountsView::statusKey(account.id));
                control->setValue(account.enabled);
                control->setLabel(account.enabled ? QStringLiteral("启用") : QStringLiteral("停用"));
                control->setSemanticsLabel(account.shortName + QStringLiteral("账号状态"));
                if (canWrite && idle) {
                    // `account` is a reference into the list, but capturing it by value copies the
                    // whole record, so the handler does not depend on the row or the list still
                    // being there.
                    control->setOnChanged([model, account](bool value) {
                        if (model)
                            detach(model->setEnabled(account, value), "channel account status");
                    });
                } else {
                    control->setOnChanged({});
                }
                return control;
            }
            default:
                break;
            }
            const DomainId id = account.id;
            // Stays empty while saving, so the button is still built but has nothing to call.
            std::function<void()> open;
            if (!saving)
                open = [page, id] {
                    if (page)
                        page->openAccount(id);
                };
            auto *button = new ActionButton(canWrite ? QStringLiteral("编辑") : QStringLiteral("查看"), open);
            button->setObjectName(FinanceChannelAccountsView::openKey(id));
            return button;
        };
        _table->setOptions(std::move(options));
    }

    QPointer<FinanceChannelAccountsViewModel> _viewModel;
    QPointer<FinanceChannelAccountsView> _page;
    ManagementTable *_table;
    ThemedLabel *_empty;
};

} // namespace

FinanceChannelAccountsView::FinanceChannelAccountsView(FinanceChannelAccountsViewModel *viewModel, QWidget *header,
                                                       CredentialPicker pickPaymentCredential, QWidget *parent)
    : QWidget(parent)
    , _viewModel(viewModel)
    , _picker(std::move(pickPaymentCredential))
{
    setObjectName(QStringLiteral("channel-accounts-view"));
    QList<QWidget *> actions;
    const QPointer<FinanceChannelAccountsView> self(this);
    // Whether the add button exists is settled once, here; sync() later changes only its enabled
    // state and skips it when it was not created.
    if (viewModel->canWrite()) {
        _add = new AppButton(QStringLiteral("新增账号"), QStringLiteral("primary"));
        _add->setObjectName(addKey);
        _add->setGlyph(foundation::glyphs::add);
        _add->setOnPressed([self] {
            if (self)
                self->openAccount(std::nullopt);
        });
        actions.append(_add);
    }
    auto *body = new ResourceBody<Accounts>(
        viewModel, [viewModel, self](const Accounts &) { return new AccountsContent(viewModel, self); }, true);
    // The identity is the same for any data, as AccountsContent updates itself on each change and
    // does not need to be rebuilt for a new list.
    body->setIdentity([](const Accounts &) { return QVariant(1); });
    body->setObjectName(QStringLiteral("channel-accounts-body"));
    _panel = new WorkPanel(body, header, actions);
    _host = new EndDrawerHost(_panel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_host);
    connect(viewModel, &ChangeNotifier::changed, this, [this] { sync(); });
    sync();
}

ManagementTable *FinanceChannelAccountsView::table() const
{
    // Looked up on each call because the table belongs to content that the body creates; the
    // result is null while there is none.
    return findChild<ManagementTable *>(tableKey);
}

void FinanceChannelAccountsView::sync()
{
    if (_add && _viewModel)
        _add->setEnabled(!_viewModel->saving());
}

void FinanceChannelAccountsView::openAccount(std::optional<DomainId> id)
{
    if (!_viewModel)
        return;
    _openId = id;
    FinanceChannelAccountsViewModel *model = _viewModel;
    // No id means a new account: it opens the editor directly under the key "new", without the
    // credential picker. An existing account gets a key of its own, such as "account-7", and opens
    // AccountDetail, which receives the picker.
    if (!id) {
        AccountDrawer::open(_host, QStringLiteral("new"), QStringLiteral("新增渠道账号"), model,
                            [model](std::function<void()> close) { return new AccountEditor(model, close); });
        return;
    }
    const QString title = model->canWrite() ? QStringLiteral("编辑渠道账号") : QStringLiteral("渠道账号详情");
    // Local copies, so the factory below carries its own picker and id and does not reach back
    // into this page.
    const CredentialPicker picker = _picker;
    const DomainId account = *id;
    AccountDrawer::open(_host, QStringLiteral("account-") + id->value(), title, model,
                        [model, account, picker](std::function<void()> close) {
                            return new AccountDetail(account, model, close, picker);
                        });
}

void FinanceChannelAccountsView::closeDrawer()
{
    _host->close();
}

} // namespace quorvine::finance
