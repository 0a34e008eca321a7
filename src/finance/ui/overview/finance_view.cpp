/*
 * Assembles the finance page from its view model: a period selector, the trend, the figures and
 * two flow lists in a scroll area, with a drawer around it where accounts can be created. The
 * model's change signal leads to sync() and preloadIcons(), which bring the selector, figures and
 * icon queue up to date. Details and editor run as coroutines that can outlast the page, so they
 * test guarded pointers again after a wait. The two hand over to each other: a detail can end in
 * the editor, and the editor in the detail of its flow.
 */
#include "finance/ui/overview/finance_view.h"

#include "finance/models/flows/finance_detail_view_model.h"
#include "finance/models/flows/finance_view_model.h"
#include "finance/models/accounts/finance_channel_accounts_view_model.h"
#include "finance/ui/accounts/account_drawer.h"
#include "finance/ui/accounts/account_editor.h"
#include "finance/ui/flow_icon.h"
#include "finance/models/flows/finance_flow_editor.h"
#include "finance/ui/flows/flow_card.h"
#include "finance/ui/flows/flow_dialog.h"
#include "finance/ui/run_finance_import.h"
#include "finance/ui/show_finance_dialog.h"
#include "finance/ui/metrics.h"
#include "finance/ui/trend/trend_card.h"
#include "foundation/async/task.h"
#include "foundation/components/dates/date_selector.h"
#include "foundation/components/feedback/app_toast.h"
#include "foundation/components/feedback/error_toast_listener.h"
#include "foundation/components/panels/end_drawer_host.h"
#include "foundation/components/panels/work_panel.h"
#include "foundation/network/image_cache.h"
#include "foundation/ui/flow_layout.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <QScopeGuard>
#include <QSet>

#include <algorithm>

namespace quorvine::finance {

using namespace foundation;

namespace {

// Counts down with both ends included: 3 to 1 gives 3, 2, 1. A start below the end gives an empty
// list.
QList<int> countdown(int from, int to)
{
    QList<int> values;
    for (int value = from; value >= to; --value)
        values.append(value);
    return values;
}

} // namespace

FinanceView::FinanceView(FinanceViewModel *viewModel, QWidget *header, FinanceViewEntries entries,
                         ImageCache *images, QWidget *parent)
    : QWidget(parent)
    , _viewModel(viewModel)
    , _entries(std::move(entries))
    , _images(images)
{
    setObjectName(QStringLiteral("finance-view"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    // The closures below hold this guard because the view model may end before the page does.
    const QPointer<FinanceViewModel> model(viewModel);
    new ErrorToastListener(this, viewModel, [model]() -> std::optional<QString> {
        return model ? model->error() : std::nullopt;
    });

    // Without reading rights the page consists of this one label. The change signal is not
    // connected on this path, so rights granted later do not fill in this widget.
    if (!viewModel || !viewModel->canRead()) {
        auto *refusal = new QLabel(FinanceViewModel::readRefused);
        refusal->setObjectName(QStringLiteral("finance-no-read"));
        refusal->setAlignment(Qt::AlignCenter);
        auto *panel = new WorkPanel(refusal, nullptr, {}, QMargins(0, 0, 0, 0));
        panel->setObjectName(panelKey);
        placeContent(panel);
        // The page owns the header it was given, and no layout takes it here.
        delete header;
        return;
    }

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Heading: the header and the period, pushed apart, wrapping when narrow.
    auto *heading = new QWidget;
    auto *headingFlow = new FlowLayout(heading, 20, 16);
    headingFlow->setContentsMargins(20, 20, 20, 20);
    headingFlow->setRowAlignment(FlowLayout::RowAlignment::SpaceBetween);
    headingFlow->setCrossAlignment(FlowLayout::CrossAlignment::Center);
    if (header)
        headingFlow->addWidget(header);
    _period = new DateSelector;
    _period->setShowDay(true);
    _period->setKeys(QStringLiteral("finance-period-year"), QStringLiteral("finance-period-month"),
                     QStringLiteral("finance-period-day"), QStringLiteral("finance-period-menu"));
    // The three choices start tasks of the model without waiting for them; the selector is set
    // from the model again in sync().
    _period->setOnYearChanged([model](int year) {
        if (model)
            detach(model->selectYear(year), "finance select year");
    });
    _period->setOnMonthChanged([model](std::optional<int> month) {
        if (model)
            detach(model->selectMonth(month), "finance select month");
    });
    _period->setOnDayChanged([model](std::optional<int> day) {
        if (model)
            detach(model->selectDay(day), "finance select day");
    });
    headingFlow->addWidget(_period);
    column->addWidget(heading);

    // Dashboard: the trend, the figures, then the two lists.
    auto *dashboard = new QWidget;
    auto *dashboardColumn = new QVBoxLayout(dashboard);
    dashboardColumn->setContentsMargins(20, 0, 20, 20);
    dashboardColumn->setSpacing(20);
    dashboardColumn->addWidget(new TrendCard(*viewModel));
    _metrics = new Metrics;
    dashboardColumn->addWidget(_metrics);
    _cardsBox = new QWidget;
    _cards = new QGridLayout(_cardsBox);
    _cards->setContentsMargins(0, 0, 0, 0);
    _cards->setSpacing(20);
    // The account action exists only where accounts can be created.
    const QPointer<FinanceView> self(this);
    FlowCard::Actions actions;
    actions.onDetail = [this](const FinanceFlowSummary &flow) { showDetail(flow); };
    if (viewModel->accountCreator()) {
        actions.onAccount = [self](const FinanceFlowSummary &flow) {
            if (self)
                self->openAccount(flow);
        };
    }
    // Each list works on its own copy of the shared actions, since the add action differs in the
    // record type it creates.
    FlowCard::Actions incomeActions = actions;
    incomeActions.onAdd = [self] {
        if (self)
            self->create(QStringLiteral("INCOME"));
    };
    FlowCard::Actions expenseActions = actions;
    expenseActions.onAdd = [self] {
        if (self)
            self->create(QStringLiteral("OUTCOME"));
    };
    // Neither card is in a layout yet; arrangeCards() puts both into the grid.
    _income = new FlowCard(&viewModel->income(), viewModel, images, incomeActions);
    _income->setObjectName(QStringLiteral("finance-income-list"));
    _expense = new FlowCard(&viewModel->expense(), viewModel, images, expenseActions);
    _expense->setObjectName(QStringLiteral("finance-expense-list"));
    dashboardColumn->addWidget(_cardsBox);
    column->addWidget(dashboard);
    column->addStretch(1);

    _scroll = new QScrollArea;
    _scroll->setObjectName(QStringLiteral("finance-scroll"));
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    _scroll->setWidget(content);
    // The viewport is watched rather than the page, as its size is what the cards are measured by.
    _scroll->viewport()->installEventFilter(this);

    auto *panel = new WorkPanel(_scroll, nullptr, {}, QMargins(0, 0, 0, 0));
    panel->setObjectName(panelKey);
    placeContent(panel);

    connect(viewModel, &ChangeNotifier::changed, this, [this] {
        sync();
        preloadIcons();
    });
    arrangeCards();
    sync();
    // Must be set before any worker starts, since the workers load icons at this size, and
    // checkIconPixels() compares against it.
    _iconPixels = FlowIcon::cachePixels(this);
    preloadIcons();
}

// Relies on the constructor having installed the outer QVBoxLayout first. A drawer host is created
// only where accounts can be created; in the other case the content goes straight into the layout.
void FinanceView::placeContent(QWidget *content)
{
    auto *outer = static_cast<QVBoxLayout *>(layout());
    if (!_viewModel || !_viewModel->accountCreator()) {
        outer->addWidget(content);
        return;
    }
    _drawerHost = new EndDrawerHost(content);
    _drawerHost->setObjectName(QStringLiteral("finance-drawer-frame"));
    outer->addWidget(_drawerHost);
}

void FinanceView::openAccount(const FinanceFlowSummary &flow)
{
    if (!_viewModel || !_drawerHost)
        return;
    FinanceChannelAccountsViewModel *creator = _viewModel->accountCreator();
    // Nothing is opened while a save is under way, so that save does not lose its drawer to
    // another flow.
    if (!creator || creator->saving())
        return;
    // Another flow's drawer is replaced, not reused.
    if (_drawerHost->isOpen() && !(_drawerFlow && _drawerFlow->id == flow.id))
        _drawerHost->close();
    // Kept for the comparison above at the next request: asking for the same flow again skips the
    // close, asking for another does not.
    _drawerFlow = flow;
    const QPointer<FinanceView> self(this);
    // The builder captures the flow by value, because the reference passed in need not live as
    // long as the drawer.
    AccountDrawer::open(_drawerHost, accountDrawerKey, accountDrawerTitle, creator,
                        [creator, flow](std::function<void()> close) -> QWidget * {
                            return new AccountEditor(creator, std::move(close), {}, std::nullopt, flow);
                        });
}

void FinanceView::closeAccount()
{
    if (_drawerHost)
        _drawerHost->close();
}

// The base class goes first, so the widget has taken in the event before its pixel size is asked
// for. After these three events the page may be on a display with another pixel ratio.
bool FinanceView::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::ScreenChangeInternal:
    case QEvent::Show:
    case QEvent::ParentChange:
        checkIconPixels();
        break;
    default:
        break;
    }
    return handled;
}

void FinanceView::checkIconPixels()
{
    if (!_viewModel || !_viewModel->canRead())
        return;
    const int pixels = FlowIcon::cachePixels(this);
    if (pixels == _iconPixels)
        return;
    // Icons decoded for another display are of no use: start over at this size.
    _iconPixels = pixels;
    // Forgetting the list is what makes the next call work: preloadIcons() returns at once for a
    // list it has already seen.
    _lastIcons.reset();
    preloadIcons();
}

void FinanceView::preloadIcons()
{
    if (!_viewModel || !_images || !_viewModel->canRead())
        return;
    std::shared_ptr<const QList<FinanceIcon>> icons = _viewModel->iconList();
    // Compares the list objects, not their contents, so change signals that leave the list alone
    // cost almost nothing. Holding the old list in _lastIcons also prevents a new one from turning
    // up at the same address.
    if (icons == _lastIcons)
        return;
    _lastIcons = icons;
    QStringList urls;
    QSet<QString> seen;
    if (icons) {
        for (const FinanceIcon &icon : *icons) {
            // Empty addresses and repeats are dropped, the first occurrence keeps its place: a, b,
            // a and an empty one give a, b.
            if (icon.url.isEmpty() || seen.contains(icon.url))
                continue;
            seen.insert(icon.url);
            urls.append(icon.url);
        }
    }
    // Queue and index change together. Workers still running from the previous list take their
    // next address from the new one.
    _iconQueue = urls;
    _iconNext = 0;
    // The workers start after this turn of the loop: the page's first frame
    // does not wait for hundreds of cache look-ups.
    if (_precacheStartPending)
        return;
    // Several calls within one turn of the loop lead to a single start, which sees the queue as it
    // is by then.
    _precacheStartPending = true;
    QTimer::singleShot(0, this, [this] {
        _precacheStartPending = false;
        // Only the workers lacking are started. If the limit were 4, with 10 addresses queued and
        // 1 worker active, 3 would start; a result of zero or less starts none.
        const int wanted = int(std::min<qsizetype>(precacheWorkers, _iconQueue.size())) - _activePrecaches;
        for (int i = 0; i < wanted; ++i)
            detach(preloadNext(), "finance icon precache");
    });
}

QCoro::Task<> FinanceView::preloadNext()
{
    const QPointer<FinanceView> self(this);
    ++_activePrecaches;
    // Counted out however the worker ends, unless the page went first.
    const auto countOut = qScopeGuard([self] {
        if (self)
            --self->_activePrecaches;
    });
    // `self` is tested first in each round, so a worker whose page went during the wait ends
    // without touching it.
    while (self && self->_images && self->_iconNext < self->_iconQueue.size()) {
        // The index moves on before the wait, so no two workers load the same entry.
        const QString url = self->_iconQueue.at(self->_iconNext++);
        // Read anew for each icon: after a change of display the remaining loads use the new size.
        const QSize size(self->_iconPixels, self->_iconPixels);
        const QPointer<ImageCache> images = self->_images;
        try {
            // A failed icon shows its placeholder later; the precache moves on.
            co_await images->load(url, size);
        } catch (...) {
        }
    }
}

FinanceView::~FinanceView() = default;

FinanceViewModel *FinanceView::viewModel() const
{
    return _viewModel;
}

// Cards below each other, or an unknown height, get the fixed height. Side by side they take what
// is left of the available height, but never less than the fixed one: 900 leaves 402, which counts
// only if it exceeds stackedCardHeight.
int FinanceView::cardHeight(int width, std::optional<int> available)
{
    if (!sideBySide(width) || !available)
        return stackedCardHeight;
    return std::max(stackedCardHeight, *available - 498);
}

void FinanceView::setDetailSettings(FlowDetailSettings settings)
{
    _detailSettings = std::move(settings);
}

void FinanceView::showDetail(const FinanceFlowSummary &flow)
{
    detach(showDetailById(flow.id, flow), "finance flow details");
}

// The id and placeholder are taken by value, since the coroutine outlives the call that started
// it.
QCoro::Task<> FinanceView::showDetailById(DomainId id, std::optional<FinanceFlowSummary> placeholder)
{
    const QPointer<FinanceView> self(this);
    const QPointer<FinanceViewModel> model(_viewModel);
    if (!model)
        co_return;
    const QPointer<FinanceDetailViewModel> detail(model->openDetailById(std::move(id)));
    if (!detail)
        co_return;
    // Whatever ends the dialog, a detail still open is this one's to close.
    // The dialog also ends when the window tears its navigator down; the
    // lists then must not rebuild inside that teardown, so the closing waits
    // for the next turn of the loop.
    const auto closeOwn = [model, detail] {
        if (!model)
            return;
        // The model is the timer's context, so the call is dropped if the model is destroyed
        // first.
        QTimer::singleShot(0, model.data(), [model, detail] {
            // The comparison protects a detail opened in the meantime: only the one this run
            // opened is closed.
            if (model && !model->disposed() && detail && model->detail() == detail)
                model->closeDetail();
        });
    };
    // Not awaited, so the dialog opens while the details are still being read.
    detach(detail->refresh(), "finance flow detail");
    FlowDetailSettings settings = _detailSettings;
    // Replaces whatever the stored settings hold. The dialog asks the model each time, so rights
    // that change while it is open take effect.
    settings.canWrite = [model] { return model && !model->disposed() && model->canWrite(); };
    std::optional<FinanceFlow> edited;
    try {
        auto showing = showFinanceFlowDetail(this, detail, std::move(placeholder), std::move(settings));
        edited = co_await std::move(showing);
    } catch (...) {
        // The exception leaves before the closing at the end is reached, so it is done here.
        closeOwn();
        throw;
    }
    // `self` has to stand before isVisible(), which is a call on this page. The flow goes on to
    // the editor only if the page is still shown and writing is still allowed after the dialog.
    if (edited && self && isVisible() && model && !model->disposed() && model->canWrite()) {
        // Closed at once rather than through closeOwn(), so the detail is ended before the editor
        // starts.
        model->closeDetail();
        detach(runEditor(model->edit(*edited)), "finance flow editor");
        if (!self)
            co_return;
    }
    closeOwn();
}

void FinanceView::create(const QString &recordType)
{
    // A disposed model can still exist as an object, so a valid pointer alone is not enough.
    if (_viewModel && !_viewModel->disposed() && _viewModel->canWrite())
        detach(runEditor(_viewModel->createEditor(recordType)), "finance flow editor");
}

void FinanceView::importFlows()
{
    if (_viewModel && !_viewModel->disposed() && _viewModel->canImport())
        detach(runFinanceImport(this, _viewModel->createImport()), "finance import");
}

QCoro::Task<> FinanceView::runEditor(QPointer<FinanceFlowEditor> editor)
{
    // The editor is this run's to end, whichever way it ends.
    auto end = qScopeGuard([editor] {
        if (editor) {
            editor->dispose();
            // Deletion waits for the event loop, so code further up the call stack may still be
            // using the editor.
            editor->deleteLater();
        }
    });
    const QPointer<FinanceView> self(this);
    const QPointer<FinanceViewModel> model(_viewModel);
    if (!editor)
        co_return;
    co_await editor->loadDraft();
    // Page, model, editor and rights may all have changed while the draft was loading, and the
    // dialog below takes references to model and editor.
    if (!self || !self->isVisible() || !model || model->disposed() || !editor || !editor->allowed())
        co_return;
    std::function<void()> onImport;
    // Import is offered for a new flow only; an editor with an original is changing an existing
    // one.
    if (!editor->original() && model->canImport())
        onImport = [self] {
            if (self)
                self->importFlows();
        };
    FlowDialogSettings settings;
    settings.openCategories = _entries.openCategories;
    settings.openChannelAccounts = _entries.openChannelAccounts;
    settings.icons = _images;
    settings.viewer = _detailSettings.viewer;
    settings.scheduler = _detailSettings.scheduler;
    const std::optional<QVariant> result = co_await showFinanceDialog<QVariant>(
        this, new FlowDialog(*model, *editor, std::move(onImport), std::move(settings)));
    if (!editor)
        co_return;
    // Stands before the checks of the page, so the draft step does not depend on the page still
    // being there.
    co_await editor->saveDraft();
    // The editor is tested again too, since it can be destroyed during the wait for the draft.
    if (!self || !self->isVisible() || !model || model->disposed() || self->_viewModel != model || !editor)
        co_return;
    const bool saved = editor->saved();
    if (saved)
        AppToast::success(self, QStringLiteral("收支流水已保存"));
    // The dialog's result carries the id of the flow to show next. Without a result, or with an
    // empty id, the run ends here and the guard disposes of the editor.
    const QString id = result ? result->toString() : QString();
    if (id.isEmpty())
        co_return;
    // A saved flow is read afresh; an unsaved one shows as it was meanwhile.
    std::optional<FinanceFlowSummary> placeholder;
    if (!saved && editor->original())
        placeholder = *editor->original();
    // The editor is done with before the details open.
    end.dismiss();
    // The guard has to be dismissed before this, or it would dispose of the editor a second time.
    // Left to the guard alone, the editor would live on until the detail dialog closes, because
    // this coroutine waits for it.
    editor->dispose();
    editor->deleteLater();
    co_await self->showDetailById(DomainId(id), std::move(placeholder));
}

bool FinanceView::eventFilter(QObject *watched, QEvent *event)
{
    // The resize is only observed; the event goes on to the viewport as usual.
    if (_scroll && watched == _scroll->viewport() && event->type() == QEvent::Resize)
        arrangeCards();
    return QWidget::eventFilter(watched, event);
}

void FinanceView::arrangeCards()
{
    if (!_scroll)
        return;
    // The 40 are the dashboard's left and right margins of 20 each: a viewport of 1240 leaves 1200
    // for the cards.
    const int width = _scroll->viewport()->width() - 40;
    const int available = _scroll->viewport()->height();
    const bool side = sideBySide(width);
    const int height = cardHeight(width, available);
    _income->setCardHeight(height);
    _expense->setCardHeight(height);
    // The heights follow each resize, while the grid is rebuilt only when the arrangement itself
    // changes.
    if (_arrangedSideBySide == side)
        return;
    _arrangedSideBySide = side;
    _cards->removeWidget(_income);
    _cards->removeWidget(_expense);
    _cards->addWidget(_income, 0, 0, Qt::AlignTop);
    // The expense card goes to row 0, column 1 when side by side, and to row 1, column 0 when
    // stacked.
    _cards->addWidget(_expense, side ? 0 : 1, side ? 1 : 0, Qt::AlignTop);
    for (int i = 0; i < 2; ++i) {
        // Side by side both columns share the width equally. Stacked, the second column is set
        // back to 0, as it would otherwise keep its stretch from before.
        _cards->setColumnStretch(i, side || i == 0 ? 1 : 0);
        _cards->setRowStretch(i, 0);
    }
}

void FinanceView::sync()
{
    if (!_viewModel || !_period)
        return;
    FinanceViewModel &model = *_viewModel;
    // The choices are set before the chosen values, so that each value is set on a list that is
    // already up to date.
    _period->setYears(countdown(model.businessToday().year(), FinanceViewModel::firstYear));
    _period->setMonths(countdown(model.lastAvailableMonth(), 1));
    _period->setDays(countdown(model.lastAvailableDay(), 1));
    _period->setYear(model.year());
    // The model uses 0 for no month, which the selector expects as an absent value; the day works
    // the same way.
    _period->setMonth(model.month() > 0 ? std::optional<int>(model.month()) : std::nullopt);
    _period->setDay(model.day() > 0 ? std::optional<int>(model.day()) : std::nullopt);
    const std::optional<FinanceDashboard> dashboard = model.data();
    // Without a dashboard the totals are cleared, so figures of an earlier period do not stay on
    // the cards.
    _metrics->setTotals(dashboard ? std::optional<FinanceOverview>(dashboard->overview) : std::nullopt);
    _metrics->setLoading(model.loading());
}

} // namespace quorvine::finance
