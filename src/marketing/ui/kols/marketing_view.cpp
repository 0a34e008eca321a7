/*
 * Shows the KOLs as a searchable, sortable, paged table and runs the operator's actions on them. A
 * model change reaches `sync` for the toolbar and the keep-rows flag, while the body builds its
 * table and pager in `buildContent` and refills them through `applyContent`. Cell handlers carry a
 * copy of their row's Kol into detached static coroutines, which open dialogs, call the model and
 * toast the outcome. These hold the view by QPointer, since the view or its model can go away
 * during a wait. `idle` keeps edits from starting while the model loads or saves.
 */
#include "marketing/ui/kols/marketing_view.h"

#include "foundation/async/async_completion.h"
#include "foundation/async/task.h"
#include "foundation/components/buttons/action_button.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/dialogs/admin_password_dialog.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/feedback/app_toast.h"
#include "foundation/components/indicators/app_count_badge.h"
#include "foundation/components/pager/follow_pages.h"
#include "foundation/components/pager/table_pagination.h"
#include "foundation/components/panels/management_toolbar.h"
#include "foundation/components/panels/resource_body.h"
#include "foundation/components/panels/work_panel.h"
#include "foundation/components/table/management_table.h"
#include "foundation/components/table/table_value.h"
#include "foundation/components/toggles/labeled_switch.h"
#include "foundation/failure_message.h"
#include "foundation/ui/material_icons.h"
#include "marketing/models/marketing_candidate_view_model.h"
#include "marketing/models/marketing_detail_view_model.h"
#include "marketing/models/marketing_view_model.h"
#include "marketing/models/marketing_withdraw_requests_view_model.h"
#include "marketing/ui/marketing_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <limits>
#include <memory>

namespace quorvine::marketing {

using namespace foundation;

namespace {

using Page = MarketingViewModel::Page;

// The values are column indexes: the headers, the column widths and the cells of the table all
// follow this order. Rate is 1, so it must stay second in each list; a new column has to be put at
// the same place in all of them.
enum Column { Nickname, Rate, InvitedUsers, Earned, Withdrawn, Balance, Status, Actions };

//! The material "payments" glyph: a banknote.
constexpr char32_t paymentsGlyph = 0xef63;

// Nickname, Status and Actions have no sort field and give nullopt, which the sort handler
// ignores. A column listed as sortable needs a case here and one in `columnOf`.
std::optional<KolSortField> sortFieldOf(int column)
{
    switch (column) {
    case Rate:
        return KolSortField::CommissionRate;
    case InvitedUsers:
        return KolSortField::InvitedUsers;
    case Earned:
        return KolSortField::CommissionAmount;
    case Withdrawn:
        return KolSortField::WithdrawnAmount;
    case Balance:
        return KolSortField::Balance;
    default:
        return std::nullopt;
    }
}

// The inverse of `sortFieldOf`, used to mark the header of the model's current sort. The return
// after the switch only serves a value outside the enumerators.
int columnOf(KolSortField field)
{
    switch (field) {
    case KolSortField::CommissionRate:
        return Rate;
    case KolSortField::InvitedUsers:
        return InvitedUsers;
    case KolSortField::CommissionAmount:
        return Earned;
    case KolSortField::WithdrawnAmount:
        return Withdrawn;
    case KolSortField::Balance:
        return Balance;
    }
    return Rate;
}

// A rate of 30 gives "30%"; no rate gives an empty text, which the editable cell replaces with
// "设置".
QString rateText(const Kol &kol)
{
    return kol.commissionRate ? QString::number(*kol.commissionRate) + QLatin1Char('%') : QString();
}

// Three pending requests give "提现申请 3 笔"; zero or a negative count gives the bare title.
QString withdrawTip(qint64 pending)
{
    if (pending <= 0)
        return QStringLiteral("提现申请");
    return QStringLiteral("提现申请 ") + QString::number(pending) + QStringLiteral(" 笔");
}

// Swallows a std::exception from the toast host, so the coroutines can call it from their own
// catch blocks without a second exception leaving them.
void toast(QWidget *context, const QString &message, const QString &type)
{
    try {
        AppToast::show(context, message, std::chrono::seconds(2), type);
    } catch (const std::exception &failure) {
        // A screen outside a window with a toast host has nobody to tell.
        Q_UNUSED(failure);
    }
}

//! Relays one submission into `completion`, which the dialog and the add
//! flow both await.
QCoro::Task<> relaySubmission(QPointer<MarketingCandidateViewModel> model, QString rateText,
                              std::shared_ptr<AdminPassword> password, AsyncCompletion<bool> completion)
{
    // Each way out settles `completion`: with the model's answer, with false when the model is
    // gone, or with the exception. A path that left it unsettled would keep both waiters
    // suspended.
    try {
        if (!model) {
            completion.complete(false);
            co_return;
        }
        // The password is moved out of its shared holder, so one holder serves one submission.
        auto submitting = model->submit(std::move(rateText), std::move(*password));
        const bool made = co_await std::move(submitting);
        completion.complete(made);
    } catch (...) {
        // The relay runs detached, so a failure is handed to the waiters instead of being thrown
        // here, where neither of them would receive it.
        completion.fail(std::current_exception());
    }
}

} // namespace

// The roles are read once here and fix the layout: the toolbar exists for a reader or a writer,
// the table for a reader only. The cells ask `canWrite` again whenever they are built. A null
// model counts as having neither role and leaves the no-permission text.
MarketingView::MarketingView(MarketingViewModel *model, QWidget *header, MarketingDialogs dialogs, QWidget *parent)
    : QWidget(parent)
    , _model(model)
    , _dialogs(std::move(dialogs))
{
    setObjectName(QStringLiteral("marketing-view"));
    // Connected before the body, so the body's own update finds the keep-rows
    // flag of the load that notified.
    if (_model)
        connect(_model, &ChangeNotifier::changed, this, [this] { sync(); });

    const bool read = _model && _model->canRead();
    const bool write = _model && _model->canWrite();
    const QPointer<MarketingView> self(this);

    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    if (read || write) {
        ManagementToolbarOptions options;
        options.searchHint = QStringLiteral("搜索昵称");
        // A writer who cannot read still gets the toolbar, without the search field but with the
        // add action.
        options.showSearch = read;
        options.searchKey = QStringLiteral("marketing-search");
        options.maxSearchLength = 80;
        options.onSearch = [self](const QString &text) {
            if (self && self->_model)
                detach(self->_model->search(text), "marketing search");
        };
        if (write) {
            options.onAction = [self] {
                if (self)
                    detach(add(self), "marketing add");
            };
        }
        _toolbar = new ManagementToolbar(std::move(options));
        layout->addWidget(_toolbar);
    }

    if (!read) {
        auto *noRead = new QLabel(QStringLiteral("当前角色没有Orvik营销查看权限"));
        noRead->setObjectName(QStringLiteral("marketing-no-read"));
        noRead->setAlignment(Qt::AlignCenter);
        layout->addWidget(noRead, 1);
    } else {
        // The page handed to the builder and the updater is ignored; both go through
        // `applyContent`, which reads the model itself, so a first fill and a later one cannot
        // differ.
        auto *body = new ResourceBody<Page>(model, [self](const Page &) -> QWidget * {
            return self ? self->buildContent() : nullptr;
        });
        // The identity is the same for every page, so a page turn, search or sort does not count
        // as different content; the updater refills the widgets that are already there.
        body->setIdentity([](const Page &) { return QVariant(1); });
        body->setUpdater([self](QWidget *content, const Page &) {
            if (self)
                self->applyContent(content);
        });
        body->setObjectName(QStringLiteral("marketing-body"));
        _body = body;
        layout->addWidget(body, 1);
    }

    auto *panel = new WorkPanel(column, header);
    panel->setObjectName(QStringLiteral("module-ORVIK_MARKETING"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
    // `sync` otherwise runs only on a change, so the state the model already has is applied once
    // by hand. The same goes for content the body may have built during its construction.
    sync();
    if (_body && _body->content())
        applyContent(_body->content());
}

MarketingView::~MarketingView() = default;

// Finds the table by object name inside the current content, so the name must match the one set in
// `buildContent`. Null while the body has no content or the role cannot read.
ManagementTable *MarketingView::table() const
{
    QWidget *content = _body ? _body->content() : nullptr;
    return content ? content->findChild<ManagementTable *>(QStringLiteral("marketing-table")) : nullptr;
}

TablePagination *MarketingView::pager() const
{
    QWidget *content = _body ? _body->content() : nullptr;
    return content ? content->findChild<TablePagination *>(QStringLiteral("marketing-pager")) : nullptr;
}

// True only with a live model that neither loads nor saves. The cells read it when they are built,
// and the pager takes its negation as the busy state.
bool MarketingView::idle() const
{
    return _model && !_model->loading() && !_model->saving();
}

void MarketingView::sync()
{
    if (!_model)
        return;
    // Only a save locks the toolbar; a search can still be typed while a load runs.
    if (_toolbar)
        _toolbar->setToolbarEnabled(!_model->saving());
    if (_body)
        _body->setRetainData(_model->retainData());
}

QWidget *MarketingView::buildContent()
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto *table = new ManagementTable;
    table->setObjectName(QStringLiteral("marketing-table"));
    layout->addWidget(tableAtTop(table), 1);
    auto *pager = new TablePagination;
    pager->setObjectName(QStringLiteral("marketing-pager"));
    // Connected here, once per pager, and not in `applyContent`, which runs again on updates and
    // would add another connection each time.
    foundation::followPages(pager, _model.data(), "marketing page", "marketing page size");
    layout->addWidget(pager);
    applyContent(content);
    return content;
}

// Fills the table and pager of `content` from the model's present page. Without a page the table
// gets no rows, and the pager shows the model's own page number and size with a total of 0.
void MarketingView::applyContent(QWidget *content)
{
    if (!_model || !content)
        return;
    const std::optional<Page> page = _model->data();
    const QList<Kol> kols = page ? page->items : QList<Kol>();

    // Looked up in the `content` passed in, not through `pager()` or `table()`: during
    // `buildContent` the body does not hold this widget yet, and those would miss it.
    if (auto *pager = content->findChild<TablePagination *>(QStringLiteral("marketing-pager"))) {
        pager->setState(page ? page->pageNo : _model->page(), page ? int(page->pageSize) : _model->pageSize(),
                        page ? page->total : 0, !idle());
    }
    auto *table = content->findChild<ManagementTable *>(QStringLiteral("marketing-table"));
    if (!table)
        return;

    ManagementTableOptions options;
    options.headers = {QStringLiteral("昵称"),           QStringLiteral("分成百分比"),
                       QStringLiteral("邀请用户数"),     QStringLiteral("已获分成金额（元）"),
                       QStringLiteral("已提现金额（元）"), QStringLiteral("未提现金额（元）"),
                       QStringLiteral("状态"),           QStringLiteral("操作")};
    // Turns a plain text function into the row-to-text function a column is measured with. Each
    // one holds its own copy of the list, which QList shares rather than duplicates, so it stays
    // valid after this method returns.
    const auto measured = [kols](QString (*text)(const Kol &)) {
        return [kols, text](int row) -> std::optional<QString> { return text(kols.at(row)); };
    };
    options.columns = {
        TableColumn::flexible(100, std::numeric_limits<qreal>::infinity(),
                              measured([](const Kol &kol) { return kol.nickname; })),
        TableColumn::flexible(64, 320, measured([](const Kol &kol) {
                                  // Measures the word the editable cell shows for a missing rate;
                                  // an empty text would leave the button out of the measured
                                  // width.
                                  return kol.commissionRate ? rateText(kol) : QStringLiteral("设置");
                              })),
        TableColumn::flexible(64, 320, measured([](const Kol &kol) { return QString::number(kol.invitedUsers); })),
        TableColumn::flexible(64, 320, measured([](const Kol &kol) { return kol.commissionAmount; })),
        TableColumn::flexible(64, 320, measured([](const Kol &kol) { return kol.withdrawnAmount; })),
        TableColumn::flexible(64, 320, measured([](const Kol &kol) { return kol.balance; })),
        TableColumn::fixed(110),
        TableColumn::fixed(140),
    };
    options.rowCount = int(kols.size());
    // Keyed by user id, not by row number, so a KOL keeps its key when a sort moves it to another
    // row.
    options.rowKey = [kols](int row) { return QStringLiteral("kol-row-") + kols.at(row).userId.value(); };
    options.sortableColumns = {Rate, InvitedUsers, Earned, Withdrawn, Balance};
    if (const std::optional<KolSortField> &field = _model->sortField()) {
        options.sortColumnIndex = columnOf(*field);
        options.sortAscending = _model->ascending();
    }
    const QPointer<MarketingView> self(this);
    // While a save runs the table gets no sort handler. The handler tests `saving` again because a
    // save may have started after these options were set.
    if (!_model->saving()) {
        options.onSort = [self](int column, std::optional<bool> ascending) {
            const std::optional<KolSortField> field = sortFieldOf(column);
            if (self && self->_model && field && !self->_model->saving())
                detach(self->_model->sort(*field, ascending), "marketing sort");
        };
    }
    // The captured `kols` is the list that gave `rowCount`, so row numbers fit it even if the
    // model has moved on to another page. A row outside it gets no cell.
    options.cellBuilder = [self, kols](int row, int column) -> QWidget * {
        if (!self || row < 0 || row >= kols.size())
            return nullptr;
        return self->buildCell(kols.at(row), column);
    };
    table->setOptions(std::move(options));
}

QWidget *MarketingView::buildCell(const Kol &kol, int column)
{
    const QPointer<MarketingView> self(this);
    switch (Column(column)) {
    case Nickname:
        return new TableValue(kol.nickname);
    case Rate:
        return rateCell(kol);
    case InvitedUsers: {
        AppButton *button = AppButton::textButton(QString::number(kol.invitedUsers), QStringLiteral("primary"));
        button->setObjectName(QStringLiteral("kol-invitees-") + kol.userId.value());
        // Bound whatever the role or the busy state, since opening the invitees changes nothing on
        // the KOL.
        button->setOnPressed([self, kol] {
            if (self)
                detach(invitees(self, kol), "marketing invitees");
        });
        return button;
    }
    case Earned:
        return new TableValue(kol.commissionAmount);
    case Withdrawn:
        return new TableValue(kol.withdrawnAmount);
    case Balance:
        return new TableValue(kol.balance);
    case Status:
        return statusCell(kol);
    case Actions:
        return actionsCell(kol);
    }
    return nullptr;
}

QWidget *MarketingView::rateCell(const Kol &kol)
{
    // Without write permission or without an account the rate is plain text, and blank when there
    // is none. Otherwise it is a button that reads "设置" until a rate exists.
    if (!_model->canWrite() || !kol.accountPresent)
        return new TableValue(rateText(kol));
    AppButton *button = AppButton::textButton(kol.commissionRate ? rateText(kol) : QStringLiteral("设置"),
                                              QStringLiteral("primary"));
    button->setObjectName(QStringLiteral("edit-rate-") + kol.userId.value());
    button->setToolTip(QStringLiteral("修改分成比例"));
    if (idle()) {
        const QPointer<MarketingView> self(this);
        // The handler owns a copy of the Kol: `kol` is a reference to the row being built and
        // would not last until the press.
        button->setOnPressed([self, kol] {
            if (self)
                detach(edit(self, kol), "marketing rate");
        });
    } else {
        button->setEnabled(false);
    }
    return button;
}

QWidget *MarketingView::statusCell(const Kol &kol)
{
    if (!kol.accountPresent) {
        auto *missing = new TableValue(QStringLiteral("账户缺失"));
        missing->setObjectName(QStringLiteral("kol-account-missing-") + kol.userId.value());
        return missing;
    }
    const QString text = marketingStatusText(kol.status);
    auto *status = new LabeledSwitch;
    status->setSwitchKey(QStringLiteral("kol-status-") + kol.userId.value());
    // Only "ENABLED" turns the switch on; any other status, or none, shows it off, with the label
    // telling which.
    status->setValue(kol.status == QStringLiteral("ENABLED"));
    status->setLabel(text);
    status->setSemanticsLabel(kol.nickname + QStringLiteral("状态：") + text);
    // Without a rate the status change cannot be saved: the switch waits for one.
    const bool rated = kol.commissionRate.has_value();
    if (_model->canWrite() && !rated)
        status->setTip(QStringLiteral("请先设置分成比例"));
    if (_model->canWrite() && rated && idle()) {
        const QPointer<MarketingView> self(this);
        // The switch's new position is ignored. The model gets the row as it was shown, with its
        // old status, and works out the change from that.
        status->setOnChanged([self, kol](bool) {
            if (self)
                detach(toggle(self, kol), "marketing status");
        });
    } else {
        status->setOnChanged({});
    }
    return status;
}

QWidget *MarketingView::actionsCell(const Kol &kol)
{
    // A reader gets an empty cell; the column itself stays, so the indexes of `Column` hold for
    // both roles.
    if (!_model->canWrite())
        return nullptr;
    const QPointer<MarketingView> self(this);
    const bool open = idle();
    auto *cell = new QWidget;
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);

    AppButton *withdrawButton = AppButton::iconButton(paymentsGlyph, QStringLiteral("primary"));
    withdrawButton->setObjectName(QStringLiteral("withdraw-kol-") + kol.userId.value());
    withdrawButton->setToolTip(withdrawTip(kol.pendingWithdrawRequests));
    if (open) {
        withdrawButton->setOnPressed([self, kol] {
            if (self)
                detach(withdraw(self, kol), "marketing withdrawal requests");
        });
    }
    withdrawButton->setEnabled(open);
    row->addWidget(withdrawButton);
    auto *badge = new AppCountBadge(cell);
    badge->setObjectName(QStringLiteral("withdraw-badge-") + kol.userId.value());
    badge->setBadgeSize(16);
    // The count is 64-bit and the badge takes an int: -1 becomes 0, and 5000000000 becomes
    // 2147483647 instead of wrapping in the cast.
    badge->setCount(int(std::clamp<qint64>(kol.pendingWithdrawRequests, 0, std::numeric_limits<int>::max())));
    badge->attachTo(withdrawButton);

    AppButton *deleteButton = AppButton::iconButton(glyphs::deleteOutline, QStringLiteral("danger"));
    deleteButton->setObjectName(QStringLiteral("delete-kol-") + kol.userId.value());
    deleteButton->setToolTip(QStringLiteral("删除"));
    // Deleting also needs the account to be present; the withdrawal requests above open without
    // it.
    const bool deletable = open && kol.accountPresent;
    if (deletable) {
        deleteButton->setOnPressed([self, kol] {
            if (self)
                detach(remove(self, kol), "marketing delete");
        });
    }
    deleteButton->setEnabled(deletable);
    row->addWidget(deleteButton);
    row->addStretch(1);
    return cell;
}

// Static, with `self` and `kol` taken by value, so both live in the coroutine's frame across the
// wait; the cell that started it may be rebuilt meanwhile. The other actions are built the same
// way.
QCoro::Task<> MarketingView::edit(QPointer<MarketingView> self, Kol kol)
{
    if (!self || !self->_model || !self->_dialogs.editRate)
        co_return;
    try {
        auto editing = self->_dialogs.editRate(self, self->_model, std::move(kol));
        const bool saved = co_await std::move(editing);
        // A dialog closed without saving gives false and passes silently.
        if (saved && self)
            toast(self, QStringLiteral("KOL 配置已保存"), QStringLiteral("success"));
    } catch (const std::exception &failure) {
        if (self)
            toast(self, failureMessage(failure), QStringLiteral("error"));
    }
}

QCoro::Task<> MarketingView::toggle(QPointer<MarketingView> self, Kol kol)
{
    if (!self || !self->_model)
        co_return;
    try {
        auto asking = showAdminPasswordDialog(self);
        std::optional<QString> digits = co_await std::move(asking);
        // Ends quietly when the password was cancelled, or when the view or the model went away
        // while it was asked for.
        if (!digits || !self || !self->_model)
            co_return;
        auto switching = self->_model->toggle(std::move(kol), AdminPassword(std::move(*digits)));
        const bool switched = co_await std::move(switching);
        if (switched && self)
            toast(self, QStringLiteral("KOL 状态已更新"), QStringLiteral("success"));
    } catch (const std::exception &failure) {
        // A refused check (a rate or status the service would not take) is
        // the operator's to see; a failed write is toasted by the body.
        if (self)
            toast(self, failureMessage(failure), QStringLiteral("error"));
    }
}

// Asks twice, first for the confirmation and then for the password, so declining the first never
// brings up the second. The model is called only after both.
QCoro::Task<> MarketingView::remove(QPointer<MarketingView> self, Kol kol)
{
    if (!self || !self->_model)
        co_return;
    try {
        const QString message = QStringLiteral("删除“") + kol.nickname
            + QStringLiteral("”的 KOL 身份？用户账号、余额及历史邀请和分成记录将保留，之后可重新添加。");
        auto confirming = confirmAction(self, message, QStringLiteral("danger"));
        const bool confirmed = co_await std::move(confirming);
        if (!confirmed || !self)
            co_return;
        auto asking = showAdminPasswordDialog(self);
        std::optional<QString> digits = co_await std::move(asking);
        if (!digits || !self || !self->_model)
            co_return;
        auto removing = self->_model->remove(std::move(kol), AdminPassword(std::move(*digits)));
        const bool removed = co_await std::move(removing);
        if (removed && self)
            toast(self, QStringLiteral("已移除 KOL 身份"), QStringLiteral("success"));
    } catch (const std::exception &failure) {
        if (self)
            toast(self, failureMessage(failure), QStringLiteral("error"));
    }
}

QCoro::Task<> MarketingView::invitees(QPointer<MarketingView> self, Kol kol)
{
    if (!self || !self->_model || !self->_dialogs.invitees)
        co_return;
    QPointer<MarketingDetailViewModel> detail;
    try {
        detail = self->_model->invitees(kol);
    } catch (const std::exception &failure) {
        // Nothing has been awaited yet, so `self` is still the view checked above and needs no
        // second look.
        toast(self, failureMessage(failure), QStringLiteral("error"));
        co_return;
    }
    // The first load runs while the dialog opens; it is awaited only once
    // the dialog is gone and the model disposed, which drops its result.
    auto firstLoad = detail->refresh();
    try {
        auto showing = self->_dialogs.invitees(self, detail);
        co_await std::move(showing);
    } catch (const std::exception &failure) {
        if (self)
            toast(self, failureMessage(failure), QStringLiteral("error"));
    }
    // Runs after a failed opening as well, because the catch above falls through to it; the dialog
    // only borrows this model.
    endViewModel(detail);
    co_await std::move(firstLoad);
}

QCoro::Task<> MarketingView::withdraw(QPointer<MarketingView> self, Kol kol)
{
    if (!self || !self->_model || !self->_dialogs.withdrawRequests)
        co_return;
    QPointer<MarketingWithdrawRequestsViewModel> requests;
    try {
        requests = self->_model->withdrawal(kol);
    } catch (const std::exception &failure) {
        toast(self, failureMessage(failure), QStringLiteral("error"));
        co_return;
    }
    try {
        auto showing = self->_dialogs.withdrawRequests(self, requests);
        co_await std::move(showing);
    } catch (const std::exception &failure) {
        if (self)
            toast(self, failureMessage(failure), QStringLiteral("error"));
    }
    // The dialog ends its model; one it never showed ends here.
    if (requests && !requests->disposed())
        endViewModel(requests);
}

QCoro::Task<> MarketingView::add(QPointer<MarketingView> self)
{
    if (!self || !self->_model || !self->_dialogs.add)
        co_return;
    // Held apart from `self`, so the reload below can still test the model after the dialog has
    // closed.
    QPointer<MarketingViewModel> model = self->_model;
    QPointer<MarketingCandidateViewModel> candidates = model->candidates();
    auto firstLoad = candidates->refresh();
    // Shared by `submit` and this flow, and empty until something is submitted. Each submission
    // overwrites it: if the first is refused and the second makes the KOL, only the second decides
    // the toast.
    auto latest = std::make_shared<std::optional<AsyncCompletion<bool>>>();
    KolSubmission submit = [candidates, latest](QString rateText, AdminPassword password) -> QCoro::Task<bool> {
        AsyncCompletion<bool> completion;
        *latest = completion;
        detach(relaySubmission(candidates, std::move(rateText),
                               std::make_shared<AdminPassword>(std::move(password)), completion),
               "marketing add submission");
        // The lambda has no co_await or co_return, so it is a plain function that hands back the
        // task of `wait`. Its captures are needed only during the call, not while the dialog
        // awaits the result.
        return completion.wait();
    };
    try {
        auto showing = self->_dialogs.add(self, candidates, std::move(submit));
        co_await std::move(showing);
        bool made = false;
        // The dialog may close before its submission has settled; waiting here still learns the
        // outcome. With nothing submitted, `made` stays false.
        if (*latest) {
            try {
                auto waiting = (*latest)->wait();
                made = co_await std::move(waiting);
            } catch (...) {
                // The dialog awaits the same completion and gets the exception there, so here it
                // only means that no KOL was made.
                made = false;
            }
        }
        if (made && self) {
            toast(self, QStringLiteral("已添加 KOL"), QStringLiteral("success"));
            // A role that can write but not read has no table to reload and gets the toast alone.
            if (model && model->canRead()) {
                auto reloading = model->added();
                co_await std::move(reloading);
            }
        }
    } catch (const std::exception &failure) {
        if (self)
            toast(self, failureMessage(failure), QStringLiteral("error"));
    }
    // Comes after the wait for the last submission, because `relaySubmission` works on this model;
    // ending it as soon as the dialog closed could cut off a submission still running.
    endViewModel(candidates);
    co_await std::move(firstLoad);
}

} // namespace quorvine::marketing
