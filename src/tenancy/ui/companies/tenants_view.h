#pragma once

#include "tenancy/models/tenants_view_model.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace quorvine::foundation {
class ManagementTable;
class ManagementToolbar;
class ResourceBodyBase;
class TablePagination;
} // namespace quorvine::foundation

namespace quorvine::tenancy {

//! The module cell of a company row: the first menu levels of its enabled
//! modules in at most two lines, cut with an ellipsis, every name in the tooltip.
class ModuleSummaryButton final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ModuleSummaryButton(const QString &summary, QWidget *parent = nullptr);

    //! The lines as drawn at the current width.
    QStringList shownLines() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _summary;
};

//! The companies screen: search, the paged and drag-ordered table of
//! companies with their modules and status, and from it creating, renaming,
//! enabling, disabling and deleting a company and opening its module grants.
//! It shows what its view model holds and never owns it.
class TenantsView : public QWidget
{
    Q_OBJECT

public:
    TenantsView(TenantsViewModel *viewModel, QWidget *header, QWidget *parent = nullptr);

    TenantsViewModel *viewModel() const { return _viewModel; }
    foundation::ManagementTable *table() const;
    foundation::TablePagination *pagination() const;
    foundation::ManagementToolbar *toolbar() const { return _toolbar; }

    //! The first menu levels of the company's enabled modules, each once, joined by "、".
    static QString moduleSummary(const TenantEntry &company);

private:
    bool read() const;
    bool live() const;
    void sync();
    void fill(foundation::ManagementTable *table, foundation::TablePagination *pager);
    QWidget *buildContent(const TenantsViewModel::Page &page);
    QWidget *moduleCell(const TenantEntry &company) const;
    QWidget *statusCell(const TenantEntry &company) const;
    QWidget *actionsCell(const TenantEntry &company) const;

    static QCoro::Task<> openGrants(QPointer<TenantsView> self, TenantEntry company);
    static QCoro::Task<> edit(QPointer<TenantsView> self, std::optional<TenantEntry> company);
    static QCoro::Task<> remove(QPointer<TenantsView> self, TenantEntry company);
    static QCoro::Task<> switchStatus(QPointer<TenantsView> self, TenantEntry company);

    QPointer<TenantsViewModel> _viewModel;
    foundation::ManagementToolbar *_toolbar = nullptr;
    foundation::ResourceBodyBase *_resource = nullptr;
};

} // namespace quorvine::tenancy
