/*
 * Builds a fixed-size dialog around one view model and shows the invited users page by page. The
 * show function makes the dialog inside `endViewModelAfter`, so the view model stays in use until
 * the dialog has closed. The constructor sets up the header and a resource body, then starts the
 * first load; once a page is there, the body builds the table and the pager. Page changes go from
 * the pager to the view model, whose change signal makes the content read the page again.
 */
#include "analytics/ui/user_detail/orvik_user_invitees_dialog.h"

#include "analytics/data/orvik_user_formats.h"
#include "analytics/models/orvik_user_invitees_view_model.h"
#include "foundation/async/task.h"
#include "foundation/components/dialogs/app_alert_dialog.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/dialogs/app_dialog_header.h"
#include "foundation/components/pager/follow_pages.h"
#include "foundation/components/pager/table_pagination.h"
#include "foundation/components/panels/resource_body.h"
#include "foundation/components/table/management_table.h"
#include "foundation/components/table/table_value.h"
#include "foundation/view_models/end_view_model_after.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace quorvine::analytics {

using namespace foundation;

namespace {

using Page = OrvikUserInviteesViewModel::Page;

// A missing source equals none of the codes, since an empty optional never equals a string, so it
// gets the same last text as an unknown code.
QString sourceText(const std::optional<QString> &source)
{
    // Compared exactly: the service's codes are upper case.
    if (source == QStringLiteral("KOL_INVITE"))
        return QStringLiteral("KOL邀请");
    if (source == QStringLiteral("USER_INVITE"))
        return QStringLiteral("用户邀请");
    if (source == QStringLiteral("ORGANIC"))
        return QStringLiteral("自然访问");
    return QStringLiteral("暂无记录");
}

//! The table over one page and the pager under it, brought up to date on
//! every change of the view model.
class InviteesContent final : public QWidget
{
public:
    explicit InviteesContent(OrvikUserInviteesViewModel *viewModel)
        : _viewModel(viewModel)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        _table = new ManagementTable;
        _table->setObjectName(QStringLiteral("orvik-invitees-table"));
        column->addWidget(_table, 1);
        _pager = new TablePagination;
        _pager->setObjectName(QStringLiteral("orvik-invitees-pagination"));
        followPages(_pager, viewModel, "invitees page", "invitees page size");
        column->addWidget(_pager);
        connect(viewModel, &ChangeNotifier::changed, this, [this] { sync(); });
        // The signal covers later changes only. The page this widget is built for is already
        // there, so the first fill is done by hand.
        sync();
    }

private:
    void sync()
    {
        if (!_viewModel)
            return;
        const std::optional<Page> page = _viewModel->data();
        // Without a page nothing is touched: table and pager keep what they last showed.
        if (!page)
            return;
        _pager->setState(_viewModel->page(), _viewModel->pageSize(), page->total, _viewModel->loading());

        QList<QStringList> rows;
        rows.reserve(page->items.size());
        for (const UserInvitee &invitee : page->items)
            rows.append(OrvikUserInviteesDialog::cellValues(invitee));
        // The getters and the cell builder are kept in the options after `sync` returns, so each
        // holds its own copy of `rows`. That is cheap, as QList shares its data until one side
        // writes.
        const auto textOf = [rows](int column) {
            return [rows, column](int row) -> std::optional<QString> { return rows.at(row).at(column); };
        };
        ManagementTableOptions options;
        options.headers = {QStringLiteral("昵称"), QStringLiteral("来源"), QStringLiteral("邀请时间")};
        options.columns = {TableColumn::flexible(160), TableColumn::flexible(72, 260, textOf(1)),
                           TableColumn::flexible(72, 260, textOf(2))};
        options.rowCount = int(rows.size());
        options.rowHeight = 88;
        options.headerHeight = 42;
        options.cellPadding = QMargins(10, 0, 10, 0);
        options.cellAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        options.cellBuilder = [rows](int row, int column) -> QWidget * {
            auto *cell = new TableValue(rows.at(row).at(column));
            cell->setObjectName(QStringLiteral("orvik-invitee-%1-%2").arg(row).arg(column));
            return cell;
        };
        _table->setOptions(std::move(options));
    }

    QPointer<OrvikUserInviteesViewModel> _viewModel;
    ManagementTable *_table;
    TablePagination *_pager;
};

// The value the dialog closes with is dropped; the caller learns only that it has closed.
QCoro::Task<> closeWhenShown(QWidget *context, OrvikUserInviteesDialog *dialog)
{
    AppDialogSettings settings;
    settings.key = QStringLiteral("orvik-invitees-route");
    auto waiting = showAppDialog<bool>(context, dialog, std::move(settings));
    co_await std::move(waiting);
}

} // namespace

OrvikUserInviteesDialog::OrvikUserInviteesDialog(OrvikUserInviteesViewModel *viewModel, int windowHeight,
                                                 QWidget *parent)
    : QWidget(parent)
    , _viewModel(viewModel)
{
    setObjectName(QStringLiteral("orvik-invitees-dialog"));
    setAccessibleName(QStringLiteral("邀请用户"));
    const QPointer<OrvikUserInviteesDialog> self(this);
    auto *title = new QLabel(QStringLiteral("邀请用户"));
    title->setTextFormat(Qt::PlainText);
    QFont font = title->font();
    font.setPixelSize(20);
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    // The header keeps this callback, so it goes through a QPointer and does nothing once the
    // dialog is gone.
    _header = new AppDialogHeader(title, [self] {
        if (self)
            closeAppDialog(self, false);
    });

    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("orvik-invitees-body"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 12, 0, 0);
    // The loading state, not the earlier page, while a page loads.
    auto *resource = new ResourceBody<Page>(viewModel, [viewModel](const Page &) {
        return new InviteesContent(viewModel);
    });
    // Every page has the same identity, so moving to another page does not count as different
    // content. `InviteesContent` reads the page from the view model itself and needs none passed
    // in.
    resource->setIdentity([](const Page &) { return QVariant(1); });
    column->addWidget(resource);

    auto *surface = new AppAlertDialog(_header, body, {});
    // Keeps a width limit of the surface from making it narrower than the dialog's 1100.
    surface->setMaximumWidth(QWIDGETSIZE_MAX);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(surface);
    setFixedSize(dialogWidth, heightFor(windowHeight));

    // Started last, when the body is already in place, and not awaited: the dialog can open before
    // the first page arrives.
    detach(viewModel->refresh(), "invitees load");
}

// A window 600 high gives min(520, 650) = 520, one 900 high gives min(820, 650) = 650. Under 80
// the difference is negative and the result is 0.
int OrvikUserInviteesDialog::heightFor(int windowHeight)
{
    return std::max(0, std::min(windowHeight - windowMargin, maximumHeight));
}

// The order must match the headers in `sync`, which picks the texts by column index.
QStringList OrvikUserInviteesDialog::cellValues(const UserInvitee &invitee)
{
    return {invitee.nickname, sourceText(invitee.sourceType), userTime(invitee.boundAt)};
}

QCoro::Task<> showOrvikUserInvitees(QWidget *context, OrvikUserInviteesViewModel *viewModel)
{
    // A page that arrives later is dropped: disposing starts a new generation.
    return endViewModelAfter(viewModel, [context, viewModel] {
        // The height is read once, at opening; the dialog's fixed size does not follow a later
        // resize of the window.
        const QWidget *window = context ? context->window() : nullptr;
        auto *dialog = new OrvikUserInviteesDialog(viewModel, window ? window->height() : 0);
        return closeWhenShown(context, dialog);
    });
}

} // namespace quorvine::analytics
