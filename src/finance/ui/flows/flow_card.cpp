/*
 * Builds one side's list panel and keeps it in step with the flows view model. A change notice
 * runs sync(), which picks the spinner, the list or the retry page, keeps the row measurements
 * that still hold and queues one afterSync() for the next event loop turn. afterSync() returns the
 * list to the top once per position version, and maybeLoadMore() fetches nothing until that has
 * happened. The list pulls row heights and row contents through callbacks that read the same
 * loaded page. The view models are held weakly, so the code tests them for null before use.
 */
#include "finance/ui/flows/flow_card.h"

#include "finance/data/finance_category_tree.h"
#include "finance/models/flows/finance_flows_view_model.h"
#include "finance/models/flows/finance_detail_view_model.h"
#include "finance/models/flows/finance_view_model.h"
#include "finance/ui/card_surface.h"
#include "finance/ui/flow_icon.h"
#include "finance/ui/flows/filter/flow_filter_dialog.h"
#include "finance/ui/flows/flow_filter_button.h"
#include "finance/ui/flows/flow_scroll_fade.h"
#include "finance/ui/flows/flow_status.h"
#include "finance/ui/show_finance_dialog.h"
#include "foundation/api_failure.h"
#include "foundation/async/task.h"
#include "foundation/components/buttons/action_button.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/buttons/app_button_style.h"
#include "foundation/components/feedback/error_toast_listener.h"
#include "foundation/components/fields/app_search_field.h"
#include "foundation/components/indicators/app_spinner.h"
#include "foundation/components/panels/fixed_row_list.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/material_icons.h"
#include "foundation/ui/theme.h"
#include "foundation/ui/workspace_appearance.h"

#include <QHBoxLayout>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvine::finance {

using namespace foundation;

namespace {

//! The outline around badge, filter and search, with the side badge drawn in.
class SearchPill final : public QWidget
{
public:
    SearchPill(QString badge, QColor accent)
        : _badge(std::move(badge))
        , _accent(accent)
    {
        setFixedHeight(32);
    }

    static constexpr int badgeWidth = 54;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath badge;
        // The badge starts 18 pixels wider than its label and the extra strip is cut off again: 72
        // wide, cut back to 54. That leaves round corners on the left and a straight edge on the
        // right.
        badge.addRoundedRect(QRectF(0, 0, badgeWidth + 18, height()), 18, 18);
        QPainterPath cut;
        cut.addRect(QRectF(badgeWidth, 0, 18, height()));
        painter.fillPath(badge.subtracted(cut), _accent);
        QFont font = this->font();
        font.setPixelSize(16);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(QColor(0x22, 0x22, 0x22));
        painter.drawText(QRectF(0, 0, badgeWidth, height()), Qt::AlignCenter, _badge);
        painter.setPen(QPen(_accent, 2));
        painter.setBrush(Qt::NoBrush);
        // The pen is 2 wide and centred on its path, so the inset of 1 keeps the whole stroke
        // inside the widget. Drawn last, it also covers the outer edge of the badge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 20, 20);
    }

private:
    QString _badge;
    QColor _accent;
};

// Being a coroutine, it hands the refusal to whoever awaits the task and does not throw at the
// call. The pointer is taken by value so that it lives in the coroutine frame.
QCoro::Task<FinanceCategoryTree> categoriesOf(QPointer<FinanceViewModel> page)
{
    if (!page)
        throw ApiFailure(FinanceViewModel::readRefused);
    auto reading = page->categories();
    co_return co_await std::move(reading);
}

// Guards like categoriesOf(). `side` is taken by value because the task can outlast the string of
// its caller.
QCoro::Task<QList<FinanceChannelFilterOption>> accountOptionsOf(QPointer<FinanceViewModel> page, QString side)
{
    if (!page)
        throw ApiFailure(FinanceViewModel::readRefused);
    auto reading = page->flowChannelAccountOptions(std::move(side));
    co_return co_await std::move(reading);
}

} // namespace

FlowCard::FlowCard(FinanceFlowsViewModel *flows, FinanceViewModel *page, ImageCache *images, Actions actions,
                   QWidget *parent)
    : QWidget(parent)
    , _flows(flows)
    , _page(page)
{
    // The names, labels and button colours set below keep the side found here. With null `flows`,
    // income() is false and the card comes up as the expense side.
    const QString keyPrefix = prefix();
    _rowContext.sideText = income() ? QStringLiteral("收入") : QStringLiteral("支出");
    _rowContext.retryKey = keyPrefix + QStringLiteral("-load-more-retry");
    _rowContext.images = images;
    // The callbacks below capture this weak pointer, so one that runs after the card is gone finds
    // null and does nothing.
    const QPointer<FlowCard> self(this);
    _rowContext.onRetry = [self] {
        if (self && self->_flows)
            detach(self->_flows->retryLoadMore(), "finance list retry");
    };
    // Looks the icon up at call time, so a later catalog answer is picked up. The flow's own URL
    // is the fallback when the page is gone, the flow has no asset id, or the catalog gives
    // nothing or an empty text.
    _rowContext.iconUrl = [self](const FinanceFlowSummary &flow) {
        if (self && self->_page && flow.iconAssetId) {
            const std::optional<QString> known = self->_page->catalogIconUrl(*flow.iconAssetId);
            if (known && !known->isEmpty())
                return *known;
        }
        return flow.iconUrl;
    };

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    _surface = new CardSurface(QMargins(0, 20, 0, 0), inner);
    outer->addWidget(_surface);

    // Header: the search pill filling the width, then the add button.
    auto *header = new QWidget;
    header->setFixedHeight(32);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(20, 0, 20, 0);
    headerRow->setSpacing(20);
    auto *pill = new SearchPill(_rowContext.sideText, accent());
    auto *pillRow = new QHBoxLayout(pill);
    // The left margin equals the badge width, so the filter and search field start where the
    // painted badge ends. The 2 pixels above and below leave the outline uncovered.
    pillRow->setContentsMargins(SearchPill::badgeWidth, 2, 12, 2);
    pillRow->setSpacing(0);
    _filter = new FlowFilterButton;
    _filter->setObjectName(keyPrefix + QStringLiteral("-filter"));
    _filter->setAccessibleName(income() ? QStringLiteral("筛选收入") : QStringLiteral("筛选支出"));
    _filter->setContentsMargins(8, 0, 2, 0);
    connect(_filter, &QAbstractButton::clicked, this, [self] {
        if (self)
            detach(runFilter(self), "finance list filter");
    });
    pillRow->addWidget(_filter);
    AppSearchFieldOptions search;
    search.fieldKey = keyPrefix + QStringLiteral("-search");
    search.hint = QStringLiteral("项目 明细 收付方 金额");
    search.initialText = flows ? flows->query().keyword : QString();
    search.maxLength = 120;
    search.showClear = false;
    search.compact = true;
    AppTextStyle searchStyle;
    searchStyle.size = 11;
    search.style = searchStyle;
    search.iconColor = searchColor();
    search.searchLabel = income() ? QStringLiteral("搜索收入") : QStringLiteral("搜索支出");
    search.onSearch = [self](const QString &text) {
        if (self && self->_flows)
            detach(self->_flows->search(text), "finance list search");
    };
    _search = new AppSearchField(std::move(search));
    pillRow->addWidget(_search, 1);
    headerRow->addWidget(pill, 1);
    _add = AppButton::iconButton(glyphs::add);
    _add->setObjectName(keyPrefix + QStringLiteral("-add"));
    _add->setAccessibleName(income() ? QStringLiteral("新增收入") : QStringLiteral("新增支出"));
    AppButtonStyle addStyle;
    addStyle.background = StateColor(accent());
    addStyle.foreground = StateColor(accentForeground());
    addStyle.minimumSize = QSize(28, 28);
    addStyle.maximumSize = QSize(28, 28);
    addStyle.iconSize = 18;
    addStyle.cornerRadius = 14;
    _add->setButtonStyle(addStyle);
    _add->setFixedSize(28, 28);
    headerRow->addWidget(_add, 0, Qt::AlignVCenter);
    column->addWidget(header);

    // Body: progress, the list with its fades, or "重试".
    auto *bodyBox = new QWidget;
    // The page order is a contract with sync(), which selects by number: 0 is the spinner, 1 the
    // list, 2 the retry button.
    _body = new QStackedLayout(bodyBox);
    auto *loading = new QWidget;
    auto *loadingRow = new QHBoxLayout(loading);
    auto *spinner = new AppSpinner;
    spinner->setColor(AppPalette::forAppearance(this).colors.primary);
    loadingRow->addWidget(spinner, 0, Qt::AlignCenter);
    _body->addWidget(loading);

    // Height callback of the list. An index below the item count is a flow, and the one after the
    // last flow is the footer that rowCount() adds. A flow's text widths are measured on the first
    // request and cached, so asking again for another list width reuses them.
    const auto heightOf = [self](int index, int width) {
        if (!self || !self->_flows)
            return 1;
        const std::optional<FinanceFlowsViewModel::Page> &loaded = self->_flows->page();
        const qsizetype count = loaded ? loaded->items.size() : 0;
        if (index < count && index < self->_widths.size()) {
            std::optional<FlowRow::Widths> &widths = self->_widths[index];
            if (!widths)
                widths = FlowRow::widthsOf(loaded->items.at(index));
            return FlowRow::heightFor(loaded->items.at(index), *widths, width);
        }
        // Reached when the view model has more items than the width cache, which sync() resizes
        // later. Such a row is measured without being cached.
        if (index < count)
            return FlowRow::heightFor(loaded->items.at(index), width);
        // The footer can vanish from the view model before sync() lowers the row count. The row is
        // then still asked for and is treated as a loading footer.
        return FlowRow::footerHeight(self->footer().value_or(FlowRow::Footer::loading));
    };
    // Rows are handed the address of the card's one context, not a copy, so setActions() can
    // replace callbacks in it without making new rows.
    const FlowRow::Context *context = &_rowContext;
    const auto factory = [context](QWidget *parent) -> QWidget * { return new FlowRow(context, parent); };
    const auto binder = [self](QWidget *widget, int index) {
        // The static cast relies on the factory above producing nothing but FlowRow.
        auto *row = static_cast<FlowRow *>(widget);
        if (!self || !self->_flows)
            return;
        const std::optional<FinanceFlowsViewModel::Page> &loaded = self->_flows->page();
        const qsizetype count = loaded ? loaded->items.size() : 0;
        if (index < count)
            row->bindFlow(loaded->items.at(index));
        else
            row->bindFooter(self->footer().value_or(FlowRow::Footer::loading));
    };
    _list = new FixedRowList(FixedRowList::RowHeight(heightOf), factory, binder);
    _list->setObjectName(keyPrefix + QStringLiteral("-scroll"));
    // Flow rows are keyed by record id, not by position, so a row's key stays the same when its
    // index shifts. The footer gets a null string.
    _list->setRowKeys([self](int index) {
        if (!self || !self->_flows || !self->_flows->page() || index >= self->_flows->page()->items.size())
            return QString();
        return QStringLiteral("finance-flow-") + self->_flows->page()->items.at(index).id.value();
    });
    // Only rows near the view are measured; the rest count as one line high.
    _list->setEstimatedRowHeight(FlowRow::iconSize + 2 * FlowRow::verticalInset);
    _list->setScrollBarShown(true);
    _fadeTop = new FlowScrollFade(_list, true, keyPrefix + QStringLiteral("-scroll-fade-top"));
    _fadeBottom = new FlowScrollFade(_list, false, keyPrefix + QStringLiteral("-scroll-fade-bottom"));
    connect(_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { maybeLoadMore(); });
    _body->addWidget(_list);

    auto *retryBox = new QWidget;
    auto *retryRow = new QHBoxLayout(retryBox);
    auto *retry = new ActionButton(QStringLiteral("重试"), [self] {
        if (self && self->_flows)
            detach(self->_flows->refresh(), "finance list refresh");
    }, QStringLiteral("primary"));
    retry->setObjectName(keyPrefix + QStringLiteral("-retry"));
    retryRow->addWidget(retry, 0, Qt::AlignCenter);
    _body->addWidget(retryBox);
    column->addWidget(bodyBox, 1);

    if (flows) {
        // Reports one error at a time: a failed refresh hides a failed load of further rows while
        // both are set.
        _toasts = new ErrorToastListener(this, flows, [self]() -> std::optional<QString> {
            if (!self || !self->_flows)
                return std::nullopt;
            if (self->_flows->error())
                return self->_flows->error();
            return self->_flows->loadMoreError();
        });
        connect(flows, &ChangeNotifier::changed, this, [this] { sync(); });
    }
    // The rows' iconUrl callback reads the page's catalog, so a change of the page can alter icons
    // while the flows stay the same. Refreshing the list is enough here.
    if (page)
        connect(page, &ChangeNotifier::changed, this, [this] { _list->refresh(); });
    // The filter summary's colour depends on light or dark, and sync() is where it is set.
    WorkspaceAppearance::watch(this, [this] { sync(); });
    // Must stay last: it configures _add and runs the first sync(), which uses _filter, _body and
    // _list.
    setActions(std::move(actions));
}

FlowCard::~FlowCard() = default;

// Reads the side from the live query. Any value other than INCOME counts as expense, and so does a
// view model that is gone.
bool FlowCard::income() const
{
    return _flows && _flows->query().side == QLatin1String("INCOME");
}

QString FlowCard::prefix() const
{
    return income() ? QStringLiteral("finance-income") : QStringLiteral("finance-expense");
}

QColor FlowCard::accent() const
{
    return income() ? QColor(0xD2, 0xFF, 0x7D) : QColor(0xCC, 0xF7, 0xFD);
}

QColor FlowCard::accentForeground() const
{
    return income() ? QColor(0x3E, 0x69, 0x16) : QColor(0x16, 0x67, 0x89);
}

// The accents are pale, so a light appearance takes the darker partner colour and a dark one takes
// the accent itself.
QColor FlowCard::searchColor() const
{
    return WorkspaceAppearance::isLight(this) ? accentForeground() : accent();
}

void FlowCard::setCardHeight(int height)
{
    setFixedHeight(height);
}

void FlowCard::setActions(Actions actions)
{
    _actions = std::move(actions);
    _rowContext.onDetail = _actions.onDetail;
    _rowContext.onAccount = _actions.onAccount;
    // The button needs an action, a live page and the right to write. That right is read here and
    // not in sync(), so a change of it shows with the next call of setActions().
    const bool canAdd = _actions.onAdd && _page && _page->canWrite();
    _add->setVisible(canAdd);
    // Passing an empty function replaces a handler left from earlier actions, so the hidden button
    // keeps no old callback.
    _add->setOnPressed(canAdd ? _actions.onAdd : std::function<void()>());
    sync();
}

// Errors are tested before loading, so retry wins when both hold. No value means the list has no
// footer row.
std::optional<FlowRow::Footer> FlowCard::footer() const
{
    if (!_flows)
        return std::nullopt;
    if (_flows->error() || _flows->loadMoreError())
        return FlowRow::Footer::retry;
    if (_flows->loadingMore())
        return FlowRow::Footer::loading;
    return std::nullopt;
}

int FlowCard::rowCount() const
{
    if (!_flows || !_flows->page())
        return 0;
    // The footer counts as one extra row: 20 flows while more are loading give 21, and 20 with
    // nothing pending give 20.
    return int(_flows->page()->items.size()) + (footer() ? 1 : 0);
}

// Brings the widgets in line with the view model. It runs on model changes, appearance changes and
// new actions, so it may find nothing changed and must be harmless to repeat.
void FlowCard::sync()
{
    if (!_flows)
        return;
    const FlowFilterSummary summary = FlowFilterSummary::of(_flows->query());
    const Theme &theme = AppPalette::forAppearance(this);
    const QColor muted = theme.colors.onSurfaceVariant.isValid() ? theme.colors.onSurfaceVariant
                                                                 : theme.colors.onSurface;
    _filter->setSummary(summary.text, summary.active ? searchColor() : muted);

    const bool hasPage = _flows->page().has_value();
    // Loaded rows stay on screen during a reload and after an error. The spinner needs loading
    // without a page and the retry button an error without one; with neither, the empty list is
    // shown.
    if (_flows->loading() && !hasPage)
        _body->setCurrentIndex(0);
    else if (!_flows->error() || hasPage)
        _body->setCurrentIndex(1);
    else
        _body->setCurrentIndex(2);
    // Rows already measured keep their heights: a list that grows page by
    // page measures each row once.
    const QList<FinanceFlowSummary> items = hasPage ? _flows->page()->items : QList<FinanceFlowSummary>();
    // Counts the leading rows equal to those of the last run. If 20 rows were known and 40 arrive
    // with the same first 20, the result is 20; if row 3 differs, it is 3.
    const qsizetype common = std::min(items.size(), _measured.size());
    qsizetype unchanged = 0;
    // An equal data pointer means both lists still share one buffer, so comparing items is
    // needless. Because _measured holds a reference to that buffer, a write through the view
    // model's list would detach it to a new one, and the pointers would differ.
    if (items.constData() == _measured.constData())
        unchanged = common;
    while (unchanged < common && items.at(unchanged) == _measured.at(unchanged))
        ++unchanged;
    _measured = items;
    // Two resizes on purpose: the first drops the widths from the first changed row on, the second
    // adds empty entries that heightOf fills on demand. A single resize would leave old widths on
    // changed rows.
    _widths.resize(unchanged);
    _widths.resize(items.size());
    _list->setRowCount(rowCount(), int(unchanged));

    // After the frame: return to the top after a discarding refresh, then
    // see whether the list wants more.
    if (!_afterSyncPending) {
        // Several notices in one event loop turn share one afterSync(). The flag is cleared before
        // the call, so a sync() caused by it can queue the next.
        _afterSyncPending = true;
        // `this` is the timer's context object, so the call is dropped if the card is destroyed
        // first.
        QTimer::singleShot(0, this, [this] {
            _afterSyncPending = false;
            afterSync();
        });
    }
}

void FlowCard::afterSync()
{
    // Leaves before recording anything, so while the card is hidden or shows another page, the
    // return to the top stays due for a later run.
    if (!_flows || !isVisible() || _body->currentWidget() != _list)
        return;
    const quint64 version = _flows->positionVersion();
    // _acted covers the first run, when the version may equal the initial 0 of _actedVersion. The
    // version is recorded before scrolling because a moving scroll bar calls maybeLoadMore(),
    // which compares it.
    if (!_acted || version != _actedVersion) {
        _acted = true;
        _actedVersion = version;
        _list->setOffset(0);
    }
    maybeLoadMore();
}

void FlowCard::maybeLoadMore()
{
    if (!_flows || !isVisible() || _body->currentWidget() != _list || _list->height() <= 0)
        return;
    // Until afterSync() has handled the current version, the offset may still belong to the
    // previous list, and a decision based on it could fetch rows nobody has scrolled to.
    if (!_acted || _actedVersion != _flows->positionVersion())
        return;
    // Errors stop automatic loading, so scrolling does not repeat a failed request; the footer's
    // retry does that on demand.
    if (_flows->loading() || _flows->loadingMore() || _flows->error() || _flows->loadMoreError() || !_flows->hasMore())
        return;
    // Content of 2000 at offset 1400 in a viewport of 540 leaves 60, which is below 80, so more is
    // fetched. A list too short to fill the view gives a negative value and also loads.
    const int left = _list->contentHeight() - _list->offset() - _list->viewport()->height();
    if (left >= loadMoreDistance)
        return;
    detach(_flows->loadMore(), "finance list load more");
}

QCoro::Task<> FlowCard::openFilter()
{
    return runFilter(QPointer<FlowCard>(this));
}

// Static with a guarded pointer because the card can be deleted while the dialog is open; a member
// coroutine would then resume on a dangling `this`.
QCoro::Task<> FlowCard::runFilter(QPointer<FlowCard> self)
{
    if (!self || !self->_flows)
        co_return;
    // Copied out of the card so that the request lambdas below do not need it while the dialog is
    // open.
    const QPointer<FinanceViewModel> page = self->_page;
    const FinanceQuery query = self->_flows->query();
    const QString side = query.side;
    FlowFilterDialog::CategoryRequest categories = [page] { return categoriesOf(page); };
    FlowFilterDialog::AccountRequest accounts = [page, side] { return accountOptionsOf(page, side); };
    auto *dialog = new FlowFilterDialog(query, std::move(categories), std::move(accounts));
    auto showing = showFinanceDialog<FlowFilterResult>(self, dialog, true, QStringLiteral("finance-filter"));
    // Without a result the coroutine ends below and the current filter stays as it is.
    const std::optional<FlowFilterResult> result = co_await std::move(showing);
    // A result that arrives after the card went is dropped.
    if (!result || !self || !self->_flows)
        co_return;
    auto filtering = self->_flows->filter(result->categoryIds, result->categoryLabels, result->channelAccounts,
                                          result->invoice, result->reimbursement, result->tax, result->uncategorized);
    co_await std::move(filtering);
}

} // namespace quorvine::finance
