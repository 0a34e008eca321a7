#pragma once

#include "finance/data/finance_flow_summary.h"
#include "finance/ui/flows/flow_row.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class QStackedLayout;

namespace quorvine::foundation {
class AppButton;
class AppSearchField;
class ErrorToastListener;
class FixedRowList;
class ImageCache;
} // namespace quorvine::foundation

namespace quorvine::finance {

class CardSurface;
class FinanceFlowsViewModel;
class FinanceViewModel;
class FlowFilterButton;
class FlowScrollFade;

//! One list panel of the finance page: the side's search pill (badge,
//! filter button, search field), the add button, and the endlessly
//! scrolling rows of the side's flows with their footer and fades.
//!
//! Each action is optional, so that the page passes only what exists: no
//! add action, no add button; no detail action, rows that do not answer a
//! tap; no account action, an inert "待设置".
class FlowCard : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> onAdd{};
        std::function<void(const FinanceFlowSummary &)> onDetail{};
        std::function<void(const FinanceFlowSummary &)> onAccount{};
    };

    //! Rows load more when less than this is left below the visible part.
    static constexpr int loadMoreDistance = 80;

    //! `flows` and `page` must outlive the card or be disposed first;
    //! `images` (the finance icons' cache) may be null.
    FlowCard(FinanceFlowsViewModel *flows, FinanceViewModel *page, foundation::ImageCache *images, Actions actions,
             QWidget *parent = nullptr);
    ~FlowCard() override;

    //! The card's outer height.
    void setCardHeight(int height);
    void setActions(Actions actions);

    bool income() const;
    //! "finance-income" or "finance-expense".
    QString prefix() const;
    QColor accent() const;
    QColor accentForeground() const;
    QColor searchColor() const;

    foundation::FixedRowList *list() const { return _list; }
    FlowFilterButton *filterButton() const { return _filter; }
    //! Opens the filter dialog and applies its result.
    QCoro::Task<> openFilter();

private:
    void sync();
    void afterSync();
    void maybeLoadMore();
    int rowCount() const;
    std::optional<FlowRow::Footer> footer() const;
    static QCoro::Task<> runFilter(QPointer<FlowCard> self);

    QPointer<FinanceFlowsViewModel> _flows;
    QPointer<FinanceViewModel> _page;
    Actions _actions;
    FlowRow::Context _rowContext;
    quint64 _actedVersion = 0;
    bool _acted = false;
    bool _afterSyncPending = false;
    //! The rows' text widths by row, measured when the list first asks for a
    //! row's height and kept until the rows change.
    QList<std::optional<FlowRow::TextWidths>> _textWidths;

    CardSurface *_surface = nullptr;
    foundation::AppSearchField *_search = nullptr;
    FlowFilterButton *_filter = nullptr;
    foundation::AppButton *_add = nullptr;
    QWidget *_badge = nullptr;
    QStackedLayout *_body = nullptr;
    foundation::FixedRowList *_list = nullptr;
    FlowScrollFade *_fadeTop = nullptr;
    FlowScrollFade *_fadeBottom = nullptr;
    foundation::ErrorToastListener *_toasts = nullptr;
};

} // namespace quorvine::finance
