#pragma once

#include "tenancy/models/tenant_grants_view_model.h"

#include <QCoroTask>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <optional>

namespace quorvine::foundation {
class ManagementTable;
struct ManagementTableOptions;
class ResourceBodyBase;
} // namespace quorvine::foundation

namespace quorvine::tenancy {

//! The modules of one company as a collapsible menu tree: open, renew,
//! switch and revoke its grants, set their start and expiry days, rename
//! modules and drag them among their siblings. It owns its view model,
//! refreshes it on opening and disposes it when it goes away.
class TenantGrantsDialog : public QWidget
{
    Q_OBJECT

public:
    static constexpr int bodyWidth = 1100;
    static constexpr int emptyBodyHeight = 240;
    static constexpr int rowHeight = 56;
    static constexpr int headerHeight = 42;
    static constexpr int indentStep = 16;

    //! Takes over `viewModel`.
    explicit TenantGrantsDialog(TenantGrantsViewModel *viewModel, QWidget *parent = nullptr);
    ~TenantGrantsDialog() override;

    TenantGrantsViewModel *viewModel() const { return _viewModel; }
    const QSet<QString> &expanded() const { return _expanded; }
    //! The table while data is shown, else null.
    foundation::ManagementTable *table() const;
    //! The body's height for what is shown now, before the window's limit.
    int naturalBodyHeight() const;
    //! Disposes the view model; once.
    void dispose();
    //! Still open and its view model still in use.
    bool live() const;

    //! "平台模块", "内置模块" or "业务模块".
    static QString typeText(const ModuleOption &module);
    //! The text of a time cell.
    static QString timeText(const TenantGrantsViewModel &viewModel, const ModuleOption &module,
                            const std::optional<ModuleGrant> &grant, GrantTimeField field);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Row
    {
        QString node;
        int depth = 0;
        std::optional<ModuleOption> module;
        std::optional<ModuleGrant> grant;
    };

    void sync();
    void fitHeight();
    QList<Row> rowsOf(const GrantData &data) const;
    foundation::ManagementTableOptions tableOptions(const GrantData &data) const;
    QWidget *nameCell(const Row &row, const GrantData &data) const;
    QWidget *timeCell(const Row &row, GrantTimeField field) const;
    QWidget *statusCell(const Row &row) const;
    QWidget *actionsCell(const Row &row) const;
    void toggle(const QString &node);

    static QCoro::Task<> editTime(QPointer<TenantGrantsDialog> self, ModuleOption module, ModuleGrant grant,
                                  GrantTimeField field);
    static QCoro::Task<> pickExpiry(QPointer<TenantGrantsDialog> self, ModuleOption module,
                                    std::optional<ModuleGrant> grant);
    static QCoro::Task<> removeGrant(QPointer<TenantGrantsDialog> self, ModuleOption module, ModuleGrant grant);
    static QCoro::Task<> editModule(QPointer<TenantGrantsDialog> self, ModuleOption module);
    static QCoro::Task<> switchGrant(QPointer<TenantGrantsDialog> self, ModuleOption module, ModuleGrant grant);

    QPointer<TenantGrantsViewModel> _viewModel;
    QSet<QString> _expanded;
    QWidget *_body = nullptr;
    foundation::ResourceBodyBase *_resource = nullptr;
    QPointer<QWidget> _watchedWindow;
};

//! Opens the grants dialog over `viewModel` (taken over) and completes once it has closed.
QCoro::Task<> showTenantGrants(QWidget *context, TenantGrantsViewModel *viewModel);

} // namespace quorvine::tenancy
