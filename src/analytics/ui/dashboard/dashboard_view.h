#pragma once

#include <QPointer>
#include <QWidget>

namespace quorvine::foundation {
class ResourceBodyBase;
}

namespace quorvine::analytics {

class DashboardFilters;
class DashboardViewModel;

//! The dashboard page: the page header with the period menus, then the
//! charts of the loaded period (a moving indicator while any load runs,
//! a still one after a failure). Without the read permission only the
//! header and the refusal text show.
class DashboardView final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString panelKey = QStringLiteral("module-ORVIK_DATA");

    //! Takes ownership of `header`; `model` must outlive the view.
    DashboardView(DashboardViewModel &model, QWidget *header, QWidget *parent = nullptr);

    //! None without the read permission.
    foundation::ResourceBodyBase *body() const { return _body; }
    DashboardFilters *filters() const { return _filters; }

private:
    QPointer<DashboardViewModel> _model;
    foundation::ResourceBodyBase *_body = nullptr;
    DashboardFilters *_filters = nullptr;
};

} // namespace quorvine::analytics
