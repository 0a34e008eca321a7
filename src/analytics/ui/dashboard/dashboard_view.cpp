/*
 * Builds the dashboard page once, in the constructor: a header row, and below it either the charts
 * or the refusal text. The read permission decides both whether the period menus exist and which
 * of the two bodies is made. With it, a ResourceBody follows the model and calls back for new
 * charts; the finished column goes into a WorkPanel that fills the page.
 */
#include "analytics/ui/dashboard/dashboard_view.h"

#include "analytics/models/dashboard_view_model.h"
#include "analytics/ui/dashboard/dashboard_charts.h"
#include "analytics/ui/dashboard/dashboard_filters.h"
#include "foundation/components/panels/resource_body.h"
#include "foundation/components/panels/work_panel.h"
#include "foundation/ui/flow_layout.h"

#include <QBoxLayout>
#include <QLabel>

namespace quorvine::analytics {

DashboardView::DashboardView(DashboardViewModel &model, QWidget *header, QWidget *parent)
    : QWidget(parent)
    , _model(&model)
{
    // Made without a parent; the WorkPanel receives it below, once its contents are complete.
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("dashboard-body"));
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(12);

    auto *top = new QWidget(column);
    top->setObjectName(QStringLiteral("dashboard-header-row"));
    auto *flow = new foundation::FlowLayout(top, 12, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setRowAlignment(foundation::FlowLayout::RowAlignment::SpaceBetween);
    flow->setCrossAlignment(foundation::FlowLayout::CrossAlignment::Center);
    if (header)
        flow->addWidget(header);
    if (model.canRead()) {
        // Without the permission _filters stays null, so callers of filters() must check it.
        _filters = new DashboardFilters(model, top);
        flow->addWidget(_filters);
    }
    columnLayout->addWidget(top);

    if (model.canRead()) {
        // Never kept while loading: a new period shows the indicator until its data arrives.
        auto *body = new foundation::ResourceBody<OrvikDashboard>(
            &model,
            [this](const OrvikDashboard &dashboard) -> QWidget * {
                // The builder runs later than this constructor, so the model is checked again.
                if (!_model)
                    return nullptr;
                // The period and the business time are read when the charts are built, alongside
                // the data they describe.
                return new DashboardCharts(dashboard, _model->period(), _model->businessNow());
            },
            false, column);
        body->setObjectName(QStringLiteral("dashboard-resource"));
        // Stays null in the refusal branch, like _filters.
        _body = body;
        // The stretch of 1 gives the body the height that the header row leaves.
        columnLayout->addWidget(body, 1);
    } else {
        auto *denied = new QLabel(DashboardViewModel::noReadMessage, column);
        denied->setObjectName(QStringLiteral("dashboard-no-read"));
        denied->setAlignment(Qt::AlignCenter);
        denied->setTextFormat(Qt::PlainText);
        columnLayout->addWidget(denied, 1);
    }

    auto *panel = new foundation::WorkPanel(column);
    panel->setObjectName(panelKey);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
}

} // namespace quorvine::analytics
