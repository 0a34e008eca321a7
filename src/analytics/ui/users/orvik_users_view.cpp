/*
 * Builds the users page and connects it to view models it does not own. The constructor lays out
 * the frame; ResourceBody then calls buildTablePart() once a page is there, and applyTable() gives
 * the table a fresh set of options whose builders call back into header() and cell(). Clicks,
 * searches, sorts and filters start detached tasks on the view model, and its `changed` signals
 * lead back to the sync methods, which copy its state into the widgets. Deletion runs as a
 * coroutine chain from openDetail() through showDetail() to deleteUser(). Callbacks and coroutines
 * hold a QPointer to the view, because they may run after it has gone.
 */
#include "analytics/ui/users/orvik_users_view.h"

#include "analytics/data/orvik_user_formats.h"
#include "analytics/models/orvik_ai_balance_view_model.h"
#include "analytics/models/orvik_user_detail_view_model.h"
#include "analytics/models/orvik_users_view_model.h"
#include "analytics/ui/user_detail/orvik_user_detail_dialog.h"
#include "analytics/ui/users/column_filter.h"
#include "analytics/ui/users/orvik_ai_balance_panel.h"
#include "analytics/ui/users/orvik_user_texts.h"
#include "analytics/ui/users/orvik_users_overview.h"
#include "analytics/ui/users/user_asset.h"
#include "analytics/ui/users/user_identity.h"
#include "foundation/admin_password.h"
#include "foundation/async/task.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/dialogs/admin_password_dialog.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/feedback/app_toast.h"
#include "foundation/components/feedback/error_toast_listener.h"
#include "foundation/components/fields/app_search_field.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/components/indicators/app_progress_bar.h"
#include "foundation/components/pager/table_pagination.h"
#include "foundation/components/panels/resource_body.h"
#include "foundation/components/panels/work_panel.h"
#include "foundation/components/table/management_table.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvine::analytics {

using namespace foundation;

namespace {

const QString noRead = QStringLiteral("当前角色没有Orvik用户查看权限");

// A word-wrapped label with its size in pixels. Without `color` the palette stays as it is, so the
// text keeps the inherited colour.
QLabel *textLabel(const QString &text, int size, std::optional<QColor> color = std::nullopt)
{
    auto *label = new QLabel(text);
    // Nicknames and order descriptions are shown through this label. QLabel's automatic format
    // would interpret one that looks like HTML instead of showing it as typed.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(size);
    label->setFont(font);
    if (color) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, *color);
        label->setPalette(palette);
    }
    return label;
}

QColor secondaryColor(const QWidget *position)
{
    return AppPalette::of(position).colors.onSurfaceVariant;
}

//! The placeholder of an empty cell.
QLabel *emptyCell(const QWidget *position)
{
    auto *label = textLabel(QStringLiteral("无"), 14, secondaryColor(position));
    label->setObjectName(QStringLiteral("orvik-users-empty"));
    return label;
}

//! A column of `parts`, `gaps[i]` above part i (the first gap unused).
QWidget *stacked(QList<QWidget *> parts, QList<int> gaps)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // A list shorter than `parts` falls back to 5 pixels. With gaps {0, 10} the second part
        // sits 10 pixels below the first.
        if (i > 0)
            column->addSpacing(gaps.value(i, 5));
        column->addWidget(parts.at(i));
    }
    // The stretch takes the leftover height, so the parts stay together at the top when another
    // cell makes the row taller.
    column->addStretch(1);
    return box;
}

QString kolText(bool kol)
{
    return kol ? QStringLiteral("true") : QStringLiteral("false");
}

// One line per order: description, full-width colon, amount. The lines are joined with markup, so
// each is escaped first; otherwise a description containing angle brackets would be parsed along
// with it.
QString paymentsTooltip(const OrvikUser &user)
{
    QStringList lines;
    for (const UserOrder &order : user.paymentRecords)
        lines.append((order.description + QStringLiteral("：") + userMoney(std::optional<qint64>(order.amountCent))).toHtmlEscaped());
    return lines.join(QStringLiteral("<br>"));
}

//! The detail icon, tinted for a button of `type`.
QIcon detailIcon(const QString &type, bool dark, qreal ratio)
{
    // The tint is drawn into the pixmap, so the icon keeps the brightness and pixel ratio it was
    // made with until its cell is built again.
    const QPixmap drawn = userSvgAsset(QStringLiteral("detail"), QSize(18, 21), AppButton::typeColor(type, dark), ratio);
    return QIcon(drawn);
}

} // namespace

// `users`, `balance` and `header` may each be null. Without users, or without the right to read
// them, the page shows a refusal label, and the overview, list body and retry members stay null,
// which is why the sync methods test for them.
OrvikUsersView::OrvikUsersView(OrvikUsersViewModel *users, OrvikAiBalanceViewModel *balance, QWidget *header,
                               QWidget *parent)
    : QWidget(parent)
    , _users(users)
{
    setObjectName(QStringLiteral("orvik-users-view"));
    // Includes the null test, so the branch that builds the list can dereference `users` freely.
    const bool canRead = users && users->canRead();

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto *headerRow = new QHBoxLayout;
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(12);
    // Either the header or a bare stretch fills the left side, so the balance panel stays at the
    // right edge in both cases.
    if (header)
        headerRow->addWidget(header, 1, Qt::AlignLeft | Qt::AlignVCenter);
    else
        headerRow->addStretch(1);
    if (balance)
        headerRow->addWidget(new OrvikAiBalancePanel(balance), 0, Qt::AlignRight | Qt::AlignVCenter);
    column->addLayout(headerRow);

    // Captured by the closures below in place of `this`, so that a callback arriving after the
    // view's destruction finds null and does nothing.
    const QPointer<OrvikUsersView> self(this);
    if (!canRead) {
        auto *refused = new QLabel(noRead);
        refused->setObjectName(QStringLiteral("orvik-users-no-read"));
        refused->setAlignment(Qt::AlignCenter);
        column->addWidget(refused, 1);
    } else {
        auto *strip = new QWidget;
        strip->setObjectName(QStringLiteral("orvik-users-overview-strip"));
        auto *stripColumn = new QVBoxLayout(strip);
        // The 8 pixels below the overview add to the column's spacing of 12, leaving 20 between
        // the strip and the table.
        stripColumn->setContentsMargins(0, 0, 0, 8);
        _overview = new OrvikUsersOverview(users->overview().data());
        _overview->setFixedHeight(OrvikUsersOverview::stripHeight);
        stripColumn->addWidget(_overview);
        column->addWidget(strip);
        auto *overviewModel = &users->overview();
        // The overview model is reached through `users`, which this view does not own, so the
        // listener's closure checks that it still exists before asking for the error.
        const QPointer<OrvikUsersResource<UsersOverview>> watched(overviewModel);
        new ErrorToastListener(this, overviewModel, [watched]() -> std::optional<QString> {
            return watched ? watched->error() : std::nullopt;
        });
        // Passing `this` as the context ends the connection with the view, which is what makes the
        // plain `this` capture valid here.
        connect(overviewModel, &ChangeNotifier::changed, this, [this] { syncOverview(); });
        connect(&users->paymentItems(), &ChangeNotifier::changed, this, [this] { syncPaymentHeader(); });

        // The body builds the table from the loaded page at once; setting
        // its identity and updater right after must not apply the same page
        // to that table a second time.
        _buildingBody = true;
        // The page argument goes unused: buildTablePart() calls applyTable(), which reads the
        // current page from the view model itself.
        auto *listBody = new ResourceBody<UsersPage>(users, [self](const UsersPage &) -> QWidget * {
            return self ? self->buildTablePart() : nullptr;
        });
        listBody->setObjectName(QStringLiteral("orvik-users-body"));
        // One table for the screen's life: a new page passes it new options.
        listBody->setIdentity([](const UsersPage &) { return QVariant(1); });
        // Later pages reach the existing table through this updater. It tests the flag when it
        // runs, not when it is set, so clearing the flag below is enough to let them through.
        listBody->setUpdater([self](QWidget *, const UsersPage &) {
            if (self && !self->_buildingBody)
                self->applyTable();
        });
        _buildingBody = false;
        _body = listBody;
        column->addWidget(listBody, 1);

        // A failed first load leaves no table: the failure and a way back.
        _retry = new QWidget;
        _retry->setObjectName(QStringLiteral("orvik-users-failed"));
        auto *retryColumn = new QVBoxLayout(_retry);
        retryColumn->addStretch(1);
        _retryText = textLabel({}, 14, secondaryColor(this));
        _retryText->setObjectName(QStringLiteral("orvik-users-error"));
        _retryText->setAlignment(Qt::AlignCenter);
        retryColumn->addWidget(_retryText);
        auto *retry = new AppButton(QStringLiteral("重试"), QStringLiteral("primary"));
        retry->setObjectName(QStringLiteral("orvik-users-retry"));
        // The task is detached, so the button does not wait for the reload. The message and the
        // list are switched by syncRetry() when the view model reports a change.
        retry->setOnPressed([self] {
            if (self && self->_users)
                detach(self->_users->refresh(), "project users retry");
        });
        retryColumn->addWidget(retry, 0, Qt::AlignHCenter);
        retryColumn->addStretch(1);
        // Hidden until syncRetry() finds a failed load. It has the same stretch as the list body,
        // so whichever of the two is visible takes the same space.
        _retry->hide();
        column->addWidget(_retry, 1);
    }

    auto *panel = new WorkPanel(body, nullptr);
    panel->setObjectName(QStringLiteral("module-USER_MANAGEMENT_ORVIK"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);

    // Connected last, when the widgets that sync() touches exist. The direct calls then cover
    // whatever the view model had loaded before the connection was made.
    if (users && canRead) {
        connect(users, &ChangeNotifier::changed, this, [this] { sync(); });
        syncOverview();
        sync();
    }
}

OrvikUsersView::~OrvikUsersView() = default;

ManagementTable *OrvikUsersView::table() const
{
    return _table;
}

// The upper bound of a band belongs to the next one: 39 is yellow, 40 and 59 are blue, 60 and 89
// purple, 90 green. Values below 0 take the first colour and values above 100 the last.
QColor OrvikUsersView::progressColor(qint64 percent)
{
    if (percent < 40)
        return QColor(0xF0, 0xB9, 0x00);
    if (percent < 60)
        return QColor(0x40, 0xAE, 0xFF);
    if (percent < 90)
        return QColor(0x9B, 0x79, 0xFF);
    return QColor(0x6F, 0xCB, 0x00);
}

QString OrvikUsersView::deleteMessage(const OrvikUser &user)
{
    QString message = QStringLiteral("删除Orvik用户");
    // An empty nickname drops the quotation marks too, so the question never shows an empty pair.
    if (!user.nickname.isEmpty())
        message += QStringLiteral("“") + user.nickname + QStringLiteral("”");
    return message + QStringLiteral("？该账号将无法继续登录，历史订单和记录会保留。");
}

// Runs on each change of the users view model and at the end of applyTable(). The pager exists
// only once a table part has been built, so during a first load just the retry part has an effect.
void OrvikUsersView::sync()
{
    syncRetry();
    // The pager follows every change of the list (loading, page, size).
    if (_pager && _users) {
        const std::optional<UsersPage> page = _users->data();
        _pager->setState(_users->page(), _users->pageSize(), page ? page->total : 0, _users->loading());
    }
}

void OrvikUsersView::syncRetry()
{
    // ResourceBody may build the table inside the constructor, and applyTable() then gets here
    // before the retry widgets and `_body` are assigned. `_retry` is set after `_body`, so testing
    // it covers both.
    if (!_retry || !_users)
        return;
    // All three conditions must hold. A failed reload with a page still held leaves the table in
    // place, and pressing retry brings the list body back while loading, because `loading()` makes
    // this false.
    const bool failed = !_users->data() && !_users->loading() && _users->error().has_value();
    _retryText->setText(_users->error().value_or(QString()));
    _retry->setVisible(failed);
    _body->setVisible(!failed);
}

void OrvikUsersView::syncOverview()
{
    if (_overview && _users)
        _overview->setOverview(_users->overview().data());
}

// Makes the table and its pager for the list body, which receives the returned widget. Both are
// remembered in QPointers, so they become null by themselves if the part is destroyed.
QWidget *OrvikUsersView::buildTablePart()
{
    auto *part = new QWidget;
    auto *column = new QVBoxLayout(part);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *shown = new ManagementTable;
    shown->setObjectName(QStringLiteral("orvik-users-table"));
    _table = shown;
    column->addWidget(tableAtTop(shown), 1);
    auto *pager = new TablePagination;
    pager->setObjectName(QStringLiteral("orvik-users-pager"));
    const QPointer<OrvikUsersView> self(this);
    pager->setOnPageChanged([self](qint64 page) {
        if (self && self->_users)
            detach(self->_users->goToPage(page), "project users page");
    });
    pager->setOnPageSizeChanged([self](int size) {
        if (self && self->_users)
            detach(self->_users->changePageSize(size), "project users page size");
    });
    column->addWidget(pager);
    _pager = pager;
    // Comes after `_table` and `_pager` are set: applyTable() returns early without a table, and
    // its closing sync() would skip a pager not yet stored.
    applyTable();
    return part;
}

// Describes the whole table anew from the current page. The closures capture `rows` by value, so
// they keep reading the page they were made for even after the view model has moved on to another
// one; with no page the table has zero rows.
void OrvikUsersView::applyTable()
{
    ManagementTable *shown = table();
    if (!shown || !_users)
        return;
    const std::optional<UsersPage> page = _users->data();
    const QList<OrvikUser> rows = page ? page->items : QList<OrvikUser>();

    ManagementTableOptions options;
    // Titles and column specifications are matched by position and follow the Column enum. A new
    // column needs an entry at the same place in both lists as well as handling in cell().
    options.headers = {QStringLiteral("用户"),         QStringLiteral("邀请来源"), QStringLiteral("邀请记录"),
                       QStringLiteral("进度"),         QStringLiteral("全部付费记录"), QStringLiteral("推广权限"),
                       QStringLiteral("最近访问时间"), QStringLiteral("操作")};
    options.columns = {
        TableColumn::flexible(174, std::numeric_limits<qreal>::infinity(),
                              [rows](int row) -> std::optional<QString> { return rows.at(row).nickname; }, 2),
        TableColumn::flexible(112, std::numeric_limits<qreal>::infinity(),
                              [rows](int row) -> std::optional<QString> { return rows.at(row).inviterNickname; }),
        TableColumn::fixed(78),
        TableColumn::flexible(150),
        TableColumn::flexible(150, std::numeric_limits<qreal>::infinity(), [rows](int row) -> std::optional<QString> {
            // Joins the same paymentSummary() lines that cell() shows, one per order, so the text
            // given for this column agrees with what is drawn.
            QStringList lines;
            for (const UserOrder &order : rows.at(row).paymentRecords)
                lines.append(paymentSummary(order));
            return lines.join(QLatin1Char('\n'));
        }),
        TableColumn::fixed(105),
        TableColumn::fixed(134),
        TableColumn::fixed(54),
    };
    options.rowCount = int(rows.size());
    options.rowHeight = minimumRowHeight;
    options.autoRowHeight = true;
    options.headerHeight = headerHeight;
    options.cellAlignment = Qt::AlignLeft | Qt::AlignTop;
    options.cellPadding = QMargins(10, 12, 10, 12);
    // Derived from the user's id, not the row index, so the key stays with the user when sorting
    // moves the row.
    options.rowKey = [rows](int row) { return QStringLiteral("orvik-user-row-") + rows.at(row).id.value(); };
    // Tints users with missing AI content; the colour's alpha of 26 out of 255 is about 10
    // percent. The same flag turns the detail button to its danger type in cell().
    options.rowColor = [rows](int row) -> std::optional<QColor> {
        if (row >= 0 && row < rows.size() && rows.at(row).hasMissingAiContent)
            return missingAiColor;
        return std::nullopt;
    };
    options.sortableColumns = {LastVisit};
    // Three states: no value leaves the sort column unset, true marks ascending and false
    // descending. The rows themselves are not sorted here; they appear in the order the page holds
    // them.
    if (const std::optional<bool> &ascending = _users->lastVisitAscending()) {
        options.sortColumnIndex = LastVisit;
        options.sortAscending = *ascending;
    }
    const QPointer<OrvikUsersView> self(this);
    options.onSort = [self](int column, std::optional<bool> ascending) {
        if (self && self->_users && column == LastVisit)
            detach(self->_users->sort(ascending), "project users sort");
    };
    options.headerBuilder = [self](int column) -> QWidget * { return self ? self->header(column) : nullptr; };
    // The row is checked against the captured list, and `rows.at(row)` is handed to cell() by
    // reference for the duration of the call.
    options.cellBuilder = [self, rows](int row, int column) -> QWidget * {
        if (!self || row < 0 || row >= rows.size())
            return nullptr;
        ++self->_cellBuilds;
        return self->cell(rows.at(row), column);
    };
    shown->setOptions(std::move(options));
    // A pager that buildTablePart() has just created gets its page, size and total here; otherwise
    // it would stay blank until the next change.
    sync();
}

// Supplies widgets for the columns that hold a filter, the search or a centred title. The other
// columns return null and have their titles in `options.headers`.
QWidget *OrvikUsersView::header(int column)
{
    const QPointer<OrvikUsersView> self(this);
    switch (column) {
    case User: {
        AppSearchFieldOptions options;
        options.hint = QStringLiteral("用户");
        // Puts back what had been typed, so text not yet searched for survives when the header is
        // built again.
        options.initialText = _searchText;
        options.fieldKey = QStringLiteral("orvik-user-search");
        options.showClear = false;
        options.compact = true;
        AppTextStyle style;
        style.size = 12;
        options.style = style;
        options.searchLabel = QStringLiteral("搜索");
        options.onSearch = [self](const QString &text) {
            if (self && self->_users)
                detach(self->_users->search(text), "project users search");
        };
        auto *field = new AppSearchField(std::move(options));
        field->setObjectName(QStringLiteral("orvik-user-search-box"));
        if (QLineEdit *edit = field->textField()->lineEdit()) {
            // Typing only stores the text; the view model is not asked until `onSearch` fires.
            connect(edit, &QLineEdit::textChanged, this, [self](const QString &text) {
                if (self)
                    self->_searchText = text;
            });
        }
        return field;
    }
    case Payments: {
        auto *holder = new QWidget;
        holder->setObjectName(QStringLiteral("orvik-users-payment-header"));
        auto *layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        // The holder stays in the table header while its content is swapped. When the payment
        // items arrive, syncPaymentHeader() can refill it without setting the table's options
        // again.
        _paymentHolder = holder;
        syncPaymentHeader();
        return holder;
    }
    case Promotion: {
        // The entry without a value stands for no filter and carries the column title as its
        // label.
        const QList<std::pair<std::optional<bool>, QString>> options{
            {std::nullopt, QStringLiteral("推广权限")}, {true, QStringLiteral("KOL")}, {false, QStringLiteral("普通用户")}};
        return columnFilter<bool>(
            QStringLiteral("kol"), _users->kol(), options,
            [self](std::optional<bool> kol) {
                if (self && self->_users)
                    detach(self->_users->promotion(kol), "project users promotion filter");
            },
            kolText);
    }
    case Actions: {
        auto *label = textLabel(QStringLiteral("操作"), 12);
        label->setWordWrap(false);
        label->setAlignment(Qt::AlignCenter);
        return label;
    }
    default:
        return nullptr;
    }
}

// Empties the holder and puts in a header that fits the current payment items. It does nothing
// while no holder exists, since header() calls it once the holder is there.
void OrvikUsersView::syncPaymentHeader()
{
    if (!_paymentHolder || !_users)
        return;
    auto *layout = _paymentHolder->layout();
    while (QLayoutItem *item = layout->takeAt(0)) {
        // The old filter may still be handling the event that led here, so it is deleted later,
        // from the event loop. Hiding it at once keeps it from showing beside its replacement in
        // the meantime.
        if (QWidget *old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        // takeAt() passes ownership of the layout item to the caller, and deleting the item does
        // not delete its widget.
        delete item;
    }
    layout->addWidget(paymentHeader());
}

// Has three outcomes: a waiting label when there are neither items nor a selection, a filter with
// the loaded items, or, with a selection but no items, a filter offering just the entry for all
// payments so that the selection can still be cleared.
QWidget *OrvikUsersView::paymentHeader() const
{
    const std::optional<PaymentOptions> loaded = _users->paymentItems().data();
    const std::optional<QString> &selected = _users->paymentSkuCode();
    if (!loaded && !selected) {
        auto *waiting = textLabel(QStringLiteral("商品加载中…"), 12);
        waiting->setObjectName(QStringLiteral("orvik-users-payment-loading"));
        waiting->setAlignment(Qt::AlignCenter);
        return waiting;
    }
    QList<std::pair<std::optional<QString>, QString>> options;
    if (loaded) {
        for (const PaymentOption &option : *loaded)
            options.append({option.code, option.label});
    } else {
        options.append({std::nullopt, OrvikUsersViewModel::allPayments});
    }
    const QPointer<OrvikUsersView> self(const_cast<OrvikUsersView *>(this));
    return columnFilter<QString>(
        QStringLiteral("payment"), selected, options,
        [self](std::optional<QString> code) {
            if (self && self->_users)
                detach(self->_users->payment(code), "project users payment filter");
        },
        [](const QString &code) { return code; }, 2, true, false);
}

// Builds a new parentless widget for one cell and leaves it to the caller to place. Missing values
// become the shared placeholder, and an unknown column gives null.
QWidget *OrvikUsersView::cell(const OrvikUser &user, int column) const
{
    const QColor secondary = secondaryColor(this);
    switch (column) {
    case User: {
        auto *identity = new UserIdentity;
        identity->setUser(user);
        return identity;
    }
    case Source:
        return user.inviterNickname.isEmpty() ? emptyCell(this) : textLabel(user.inviterNickname, 14);
    case Invites:
        return user.invitedCount == 0 ? emptyCell(this)
                                      : textLabel(QStringLiteral("邀请新用户：") + QString::number(user.invitedCount), 14);
    case Progress: {
        auto *bar = new AppProgressBar;
        bar->setObjectName(QStringLiteral("orvik-user-progress"));
        bar->setBarHeight(5, 4);
        bar->setFixedHeight(5);
        // The bar is limited to its range but the text below is not: 130 percent draws a full bar
        // and still reads "130%", while -5 draws an empty one.
        bar->setValue(std::clamp<qreal>(qreal(user.progressPercent) / 100, 0, 1));
        const QColor color = progressColor(user.progressPercent);
        bar->setBarColor(QColor(color.red(), color.green(), color.blue()));
        bar->setTrackColor(AppPalette::of(this).colors.surfaceContainerHighest);
        auto *text = textLabel(QString::number(user.progressPercent) + QStringLiteral("% ") + user.progressText, 12);
        text->setObjectName(QStringLiteral("orvik-user-progress-text"));
        return stacked({bar, text}, {0, 5});
    }
    case Payments: {
        if (user.paymentRecords.isEmpty())
            return emptyCell(this);
        QList<QWidget *> lines;
        QList<int> gaps;
        for (const UserOrder &order : user.paymentRecords) {
            // Refunded orders use the secondary colour; the others keep the label's default.
            lines.append(textLabel(paymentSummary(order), 12, refunded(order.status) ? std::optional(secondary)
                                                                                     : std::nullopt));
            gaps.append(5);
        }
        // The record list can be shorter than the user's total. With 3 records and a count of 7, a
        // last line gives the total, 7, not the 4 left out.
        if (user.paymentRecords.size() < user.paymentRecordCount) {
            auto *count = textLabel(QStringLiteral("共 ") + QString::number(user.paymentRecordCount)
                                        + QStringLiteral(" 笔"),
                                    10, secondary);
            count->setObjectName(QStringLiteral("orvik-user-payment-count"));
            lines.append(count);
            gaps.append(5);
        }
        QWidget *box = stacked(lines, gaps);
        box->setObjectName(QStringLiteral("orvik-user-payments"));
        box->setToolTip(paymentsTooltip(user));
        return box;
    }
    case Promotion: {
        // Users who are not KOL get the placeholder whatever their commission fields hold. For a
        // KOL an unset rate differs from zero: 0 prints as "0% 分成", no value as the text saying it
        // is not set.
        if (!user.isKol)
            return emptyCell(this);
        const QString rate = user.commissionRate ? QString::number(*user.commissionRate) + QStringLiteral("% 分成")
                                                 : QStringLiteral("分成比例未设置");
        return stacked({textLabel(QStringLiteral("KOL"), 14), textLabel(rate, 12, secondary),
                        textLabel(compactMoney(user.commissionAmountCent), 12)},
                       {0, 5, 5});
    }
    case LastVisit:
        return stacked({textLabel(userTime(user.lastVisitTime), 12),
                        textLabel(QStringLiteral("共访问") + QString::number(user.visitCount) + QStringLiteral("次"), 12,
                                  secondary)},
                       {0, 10});
    case Actions: {
        const QString type = user.hasMissingAiContent ? QStringLiteral("danger") : QStringLiteral("primary");
        auto *button = AppButton::imageButton(QString(), 24, type);
        button->setObjectName(QStringLiteral("orvik-user-detail-") + user.id.value());
        button->setIcon(detailIcon(type, !AppPalette::of(this).isLight(), devicePixelRatioF()));
        button->setIconSize(21);
        // The button has no text, so this string serves as both its accessible name and its
        // tooltip, and it mentions the AI problem that is otherwise shown by colour alone.
        const QString name = user.hasMissingAiContent ? QStringLiteral("查看用户详情（AI 分析有异常）")
                                                      : QStringLiteral("查看用户详情");
        button->setAccessibleName(name);
        button->setToolTip(name);
        // The cast is needed because cell() is const while openDetail() is not.
        const QPointer<OrvikUsersView> self(const_cast<OrvikUsersView *>(this));
        // Captures a copy of the user: the reference passed to cell() need not outlive the call,
        // but the click comes later.
        button->setOnPressed([self, user] {
            if (self)
                self->openDetail(user);
        });
        auto *box = new QWidget;
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(button, 0, Qt::AlignHCenter | Qt::AlignTop);
        return box;
    }
    default:
        return nullptr;
    }
}

// Returns at once; the dialog lives on in the detached coroutine.
void OrvikUsersView::openDetail(const OrvikUser &user)
{
    detach(showDetail(QPointer<OrvikUsersView>(this), user), "project user detail");
}

// Static and with its parameters by value, so the coroutine frame owns what it needs across
// suspension. A `this` pointer or a reference to the user could dangle by the time it resumes.
QCoro::Task<> OrvikUsersView::showDetail(QPointer<OrvikUsersView> self, OrvikUser user)
{
    if (!self || !self->_users)
        co_return;
    OrvikUserDetailViewModel *detail = self->_users->detail(user.id);
    // Stays empty without the right to write, and the dialog is opened with that empty action.
    OrvikUserDetailDialog::DeleteAction onDelete;
    if (self->_users->canWrite())
        onDelete = [self, user]() { return deleteUser(self, user); };
    co_await showOrvikUserDetail(self, detail, std::move(onDelete));
}

// Asks for confirmation, then for the admin password, then deletes. Cancelling either step, or
// losing the view before the request starts, ends in false.
QCoro::Task<bool> OrvikUsersView::deleteUser(QPointer<OrvikUsersView> self, OrvikUser user)
{
    if (!self)
        co_return false;
    const bool confirmed = co_await confirmAction(self, deleteMessage(user), QStringLiteral("danger"));
    // The view can be destroyed while a dialog is open, so `self` is tested again after each wait
    // before it is used.
    if (!confirmed || !self)
        co_return false;
    std::optional<QString> digits = co_await showAdminPasswordDialog(self);
    if (!digits || !self || !self->_users)
        co_return false;
    AdminPassword password(std::move(*digits));
    const bool deleted = co_await self->_users->deleteUser(user.id, std::move(password));
    // Just the toast depends on the view. The result is returned either way, so the caller learns
    // of a deletion that finished after the page was closed.
    if (deleted && self)
        AppToast::success(self, QStringLiteral("Orvik用户已删除"));
    co_return deleted;
}

} // namespace quorvine::analytics
