/*
 * Shows one page of a KOL's details, either as a sortable, searchable invitee table or as an order
 * table, depending on the model's orderMode(). Each change signal runs sync(), which chooses the
 * spinner, the table or a blank page and then hands the table a complete new set of options built
 * on a copy of the rows. The order count in an invitee row opens a second dialog of the same class
 * on a model obtained from the first one. The coroutine that opens it also ends that model once
 * the nested dialog has closed or failed to open.
 */
#include "marketing/ui/kols/kol_details_dialog.h"

#include "foundation/async/task.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/dialogs/app_dialog_header.h"
#include "foundation/components/feedback/error_toast_listener.h"
#include "foundation/components/indicators/app_spinner.h"
#include "foundation/components/pager/follow_pages.h"
#include "foundation/components/pager/table_pagination.h"
#include "foundation/components/panels/management_toolbar.h"
#include "foundation/components/table/management_table.h"
#include "foundation/components/table/table_value.h"
#include "foundation/ui/app_palette.h"
#include "marketing/models/marketing_detail_view_model.h"
#include "marketing/ui/marketing_surface.h"
#include "marketing/ui/marketing_texts.h"

#include <QStackedWidget>
#include <QVBoxLayout>

#include <exception>
#include <limits>

namespace quorvine::marketing {

using namespace foundation;

namespace {

// Positions in the invitee table. They must match the order of the headers, the column list and
// the cases of the cell builder in syncInvitees(), or sorting would act on the wrong column.
constexpr int orderAmountColumn = 4;
constexpr int commissionColumn = 5;

// Text used to size the material column: title and code on separate lines, as the cell is given
// both. With neither name nor code it measures the longer of the two fallback texts
// materialTitle() can return, so the column does not come out too narrow for the shorter one.
QString materialMeasure(const Invitee &invitee)
{
    return (invitee.materialName ? *invitee.materialName : QStringLiteral("素材已不可用")) + QLatin1Char('\n')
        + invitee.materialCode.value_or(QString());
}

// Waits for the dialog to close and discards its result; an exception from opening it passes on to
// the caller.
QCoro::Task<> shownUntilClosed(QWidget *context, KolDetailsDialog *dialog, QString key)
{
    AppDialogSettings settings;
    settings.key = std::move(key);
    auto waiting = showAppDialog<bool>(context, dialog, std::move(settings));
    co_await std::move(waiting);
}

} // namespace

KolDetailsDialog::KolDetailsDialog(MarketingDetailViewModel *model, QSize window, QWidget *parent)
    : QWidget(parent)
    , _model(model)
{
    // A null model counts as invitee mode, here and in showKolDetails(), so the object name and
    // the route key agree.
    const bool orderMode = model && model->orderMode();
    setObjectName(orderMode ? QStringLiteral("marketing-orders-dialog") : QStringLiteral("marketing-invitees-dialog"));
    const QPointer<KolDetailsDialog> self(this);

    // Order mode keeps this empty widget as its title, since it has no search. In invitee mode it
    // is deleted by hand before the toolbar takes its place, because it has no parent yet that
    // would do so.
    QWidget *title = new QWidget;
    if (!orderMode) {
        ManagementToolbarOptions options;
        options.searchHint = QStringLiteral("搜索昵称");
        // Starts the field with the keyword the model already holds, so that the text matches the
        // list shown.
        options.initialKeyword = model ? model->keyword() : QString();
        options.searchKey = QStringLiteral("invitee-nickname-search");
        options.maxSearchLength = 80;
        options.onSearch = [self](const QString &text) {
            if (self && self->_model)
                detach(self->_model->search(text), "invitees search");
        };
        delete title;
        _search = new ManagementToolbar(std::move(options));
        title = _search;
    }
    auto *header = new AppDialogHeader(title, [self] {
        if (self)
            closeAppDialog(self);
    });

    // sync() addresses these pages by number: 0 the spinner, 1 the table with its pager, 2 a blank
    // page. Adding them in another order would show the wrong one.
    _body = new QStackedWidget;
    auto *loading = new QWidget;
    loading->setAccessibleName(QStringLiteral("正在加载"));
    auto *centre = new QVBoxLayout(loading);
    auto *spinner = new AppSpinner;
    spinner->setObjectName(QStringLiteral("marketing-details-loading"));
    spinner->setDiameter(36);
    spinner->setColor(AppPalette::of(this).colors.primary);
    centre->addWidget(spinner, 0, Qt::AlignCenter);
    _body->addWidget(loading);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    _table = new ManagementTable;
    _table->setObjectName(QStringLiteral("marketing-details-table"));
    column->addWidget(_table, 1);
    _pager = new TablePagination;
    _pager->setObjectName(QStringLiteral("marketing-details-pager"));
    foundation::followPages(_pager, _model.data(), "details page", "details page size");
    column->addWidget(_pager);
    _body->addWidget(content);
    _body->addWidget(new QWidget);

    placeOnSurface(this, header, _body, window, {maximumWidth, maximumHeight}, windowMargin);

    if (_model) {
        connect(_model, &ChangeNotifier::changed, this, [this] { sync(); });
        // Load failures are toasted as on every list.
        new ErrorToastListener(this, _model, [model = QPointer<MarketingDetailViewModel>(_model)] {
            // Answers no error once the model is gone, as the listener may ask later than that.
            return model ? model->error() : std::optional<QString>();
        });
    }
    // Draws the model's present state, which may have been reached before the signal was
    // connected.
    sync();
}

// Three cases: a name is shown as it is; a code without a name means the material can no longer be
// named, giving "素材已不可用"; with neither, the source is shown as "邀请码".
QString KolDetailsDialog::materialTitle(const Invitee &invitee)
{
    if (invitee.materialName)
        return *invitee.materialName;
    return invitee.materialCode ? QStringLiteral("素材已不可用") : QStringLiteral("邀请码");
}

void KolDetailsDialog::sync()
{
    if (!_model)
        return;
    // The indicator stands for the table and the pager during every load.
    if (_model->loading()) {
        _body->setCurrentIndex(0);
        return;
    }
    // Neither loading nor data, as after a failed first load: the page stays blank and the error
    // text reaches the user through the toast listener.
    if (!_model->data()) {
        _body->setCurrentIndex(2);
        return;
    }
    _body->setCurrentIndex(1);
    const MarketingDetailPage page = *_model->data();
    // The page is a variant of invitees or orders; both have a total, so one generic visitor
    // serves the pager in either mode.
    const qint64 total = std::visit([](const auto &shown) { return shown.total; }, page);
    _pager->setState(_model->page(), _model->pageSize(), total, _model->loading() || _model->saving());
    if (_model->orderMode())
        syncOrders();
    else
        syncInvitees();
}

// Rebuilds the whole invitee table. The model's data must hold the invitee alternative when
// orderMode() is false, otherwise std::get throws std::bad_variant_access.
void KolDetailsDialog::syncInvitees()
{
    // The lambdas below capture this list by value, so the table can call them after the model has
    // replaced its page. QList shares its data implicitly, which keeps those copies cheap.
    const QList<Invitee> invitees = std::get<MarketingPage<Invitee>>(*_model->data()).items;
    ManagementTableOptions options;
    options.headers = {QStringLiteral("昵称"),   QStringLiteral("创建时间"),       QStringLiteral("来源素材"),
                       QStringLiteral("订单数"), QStringLiteral("订单总额（元）"), QStringLiteral("分成金额（元）")};
    // One entry per header, in the same order. Flexible columns carry a function that returns the
    // text to measure for a row; the time column is fixed and needs none.
    options.columns = {
        TableColumn::flexible(100, std::numeric_limits<qreal>::infinity(),
                              [invitees](int row) -> std::optional<QString> { return invitees.at(row).nickname; }),
        TableColumn::fixed(150),
        TableColumn::flexible(120, std::numeric_limits<qreal>::infinity(),
                              [invitees](int row) -> std::optional<QString> {
                                  return materialMeasure(invitees.at(row));
                              }),
        TableColumn::flexible(64, 320, [invitees](int row) -> std::optional<QString> {
            return QString::number(invitees.at(row).orderCount);
        }),
        TableColumn::flexible(64, 320,
                              [invitees](int row) -> std::optional<QString> { return invitees.at(row).orderAmount; }),
        TableColumn::flexible(64, 320, [invitees](int row) -> std::optional<QString> {
            return invitees.at(row).commissionAmount;
        }),
    };
    options.rowCount = int(invitees.size());
    options.rowHeight = 56;
    // Keyed by user id, not by row number, so a key stays with its invitee when sorting moves the
    // row.
    options.rowKey = [invitees](int row) { return QStringLiteral("invitee-") + invitees.at(row).userId.value(); };
    options.sortableColumns = {orderAmountColumn, commissionColumn};
    // Any field other than OrderAmount marks the commission column, the mirror image of the
    // mapping in onSort.
    options.sortColumnIndex =
        _model->sortField() == InviteeSortField::OrderAmount ? orderAmountColumn : commissionColumn;
    options.sortAscending = _model->ascending();
    const QPointer<KolDetailsDialog> self(this);
    // While saving, no sort handler is set; the next sync() after saving ends installs it again.
    if (!_model->saving()) {
        options.onSort = [self](int column, std::optional<bool> ascending) {
            if (!self || !self->_model)
                return;
            // Only the two sortable columns are expected here: 5 gives the commission and
            // everything else the order amount. The direction is passed on as received, so an
            // empty one is left to the model.
            const InviteeSortField field =
                column == commissionColumn ? InviteeSortField::CommissionAmount : InviteeSortField::OrderAmount;
            detach(self->_model->sort(field, ascending), "invitees sort");
        };
    }
    options.cellBuilder = [self, invitees](int row, int column) -> QWidget * {
        // Rows are checked against the captured list, not the model's current one, so a call with
        // an outdated index yields no cell instead of reading out of range.
        if (!self || row < 0 || row >= invitees.size())
            return nullptr;
        const Invitee &invitee = invitees.at(row);
        switch (column) {
        case 0:
            return new TableValue(invitee.nickname);
        case 1:
            return new TableValue(marketingTime(invitee.createdAt));
        case 2:
            return new TableValue(materialTitle(invitee), invitee.materialCode);
        case 3: {
            AppButton *button = AppButton::textButton(QString::number(invitee.orderCount), QStringLiteral("primary"));
            button->setObjectName(QStringLiteral("invitee-orders-") + invitee.userId.value());
            // Copies the invitee, because the reference points into the list owned by this cell
            // builder, which the next setOptions() may replace while the button still exists.
            button->setOnPressed([self, invitee] {
                if (self)
                    detach(orders(self, invitee), "invitee orders");
            });
            return button;
        }
        case 4:
            return new TableValue(invitee.orderAmount);
        case 5:
            return new TableValue(invitee.commissionAmount);
        default:
            return nullptr;
        }
    };
    _table->setOptions(std::move(options));
}

// Rebuilds the order table. It sets neither sort handler nor row keys, and its cells are plain
// values, so unlike the invitee version its lambdas need no pointer to the dialog.
void KolDetailsDialog::syncOrders()
{
    const QList<MarketingOrder> orders = std::get<MarketingPage<MarketingOrder>>(*_model->data()).items;
    // Turns a function from order to text into a measuring function from row to text. The
    // parameter is a plain function pointer, so the lambdas passed in must capture nothing; the
    // list is captured here instead.
    const auto textOf = [orders](QString (*text)(const MarketingOrder &)) {
        return [orders, text](int row) -> std::optional<QString> { return text(orders.at(row)); };
    };
    ManagementTableOptions options;
    options.headers = {QStringLiteral("订单详情"), QStringLiteral("订单总金额（元）"), QStringLiteral("实付（元）"),
                       QStringLiteral("退款（元）"), QStringLiteral("分成（元）"),     QStringLiteral("状态"),
                       QStringLiteral("支付时间"), QStringLiteral("退款时间")};
    // Column order must follow the headers and the cases below. The description has no upper width
    // and can take spare room, amounts and status stay within 64 to 320, and the two time columns
    // are fixed at 150.
    options.columns = {
        TableColumn::flexible(160, std::numeric_limits<qreal>::infinity(),
                              textOf([](const MarketingOrder &order) { return order.description; })),
        TableColumn::flexible(64, 320, textOf([](const MarketingOrder &order) { return order.price; })),
        TableColumn::flexible(64, 320, textOf([](const MarketingOrder &order) { return order.paidAmount; })),
        TableColumn::flexible(64, 320, textOf([](const MarketingOrder &order) { return order.refundAmount; })),
        TableColumn::flexible(64, 320, textOf([](const MarketingOrder &order) { return order.commissionAmount; })),
        TableColumn::flexible(64, 320, textOf([](const MarketingOrder &order) {
                                  return marketingStatusText(order.status);
                              })),
        TableColumn::fixed(150),
        TableColumn::fixed(150),
    };
    options.rowCount = int(orders.size());
    options.cellBuilder = [orders](int row, int column) -> QWidget * {
        if (row < 0 || row >= orders.size())
            return nullptr;
        const MarketingOrder &order = orders.at(row);
        switch (column) {
        case 0:
            return new TableValue(order.description);
        case 1:
            return new TableValue(order.price);
        case 2:
            return new TableValue(order.paidAmount);
        case 3:
            return new TableValue(order.refundAmount);
        case 4:
            return new TableValue(order.commissionAmount);
        case 5:
            return new TableValue(marketingStatusText(order.status));
        case 6:
            return new TableValue(marketingTime(order.paidAt));
        case 7:
            return new TableValue(marketingTime(order.refundedAt));
        default:
            return nullptr;
        }
    };
    _table->setOptions(std::move(options));
}

// Opens the orders of one invitee over this dialog. Both parameters are held by value in the
// coroutine frame, since this dialog and the table cell that started the call may vanish while the
// nested dialog is open.
QCoro::Task<> KolDetailsDialog::orders(QPointer<KolDetailsDialog> self, Invitee invitee)
{
    if (!self || !self->_model)
        co_return;
    QPointer<MarketingDetailViewModel> orders = self->_model->orders(invitee);
    // A QCoro task starts running when called, so the load is already under way when the dialog
    // appears. The task is kept and awaited at the end.
    auto firstLoad = orders->refresh();
    try {
        auto showing = showKolDetails(self, orders);
        co_await std::move(showing);
    } catch (const std::exception &) {
        // Nothing opened: the model ends all the same.
    }
    // Reached on both paths, after a normal close and after a failed opening, so the model made
    // above is ended either way. The QPointer matters here: the model may have been destroyed
    // during the wait.
    endViewModel(orders);
    // Awaited last, so closing the dialog early does not have to wait for the load, yet this
    // coroutine does not finish before it.
    co_await std::move(firstLoad);
}

// Completes when the dialog has closed. The route key follows the model's mode, so the invitee
// dialog and the order dialog opened over it have different keys.
QCoro::Task<> showKolDetails(QWidget *context, MarketingDetailViewModel *model)
{
    const QWidget *window = context ? context->window() : nullptr;
    auto *dialog = new KolDetailsDialog(model, window ? window->size() : QSize());
    const QString key = model && model->orderMode() ? QStringLiteral("marketing-orders-route")
                                                    : QStringLiteral("marketing-invitees-route");
    auto shown = shownUntilClosed(context, dialog, key);
    co_await std::move(shown);
}

} // namespace quorvine::marketing
