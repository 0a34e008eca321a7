#pragma once

#include "marketing/data/kol.h"
#include "marketing/ui/kols/marketing_dialogs.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class QLabel;

namespace quorvine::foundation {
class ManagementTable;
class ManagementToolbar;
class ResourceBodyBase;
class TablePagination;
} // namespace quorvine::foundation

namespace quorvine::marketing {

class MarketingViewModel;

//! The KOL marketing page: the searchable, sortable, paged table of the
//! project's KOLs with their rate, invitees, commission and status, and the
//! row flows that chain a dialog, the administrator password and a write.
//! Everything shown comes from the view model, which the page host owns.
class MarketingView : public QWidget
{
    Q_OBJECT

public:
    //! Takes over `header`, shown as the panel's header.
    MarketingView(MarketingViewModel *model, QWidget *header, MarketingDialogs dialogs, QWidget *parent = nullptr);
    ~MarketingView() override;

    MarketingViewModel *model() const { return _model.data(); }
    foundation::ManagementToolbar *toolbar() const { return _toolbar; }
    foundation::ResourceBodyBase *body() const { return _body; }
    //! The table and pager of the loaded page; null while none is shown.
    foundation::ManagementTable *table() const;
    foundation::TablePagination *pager() const;

private:
    bool idle() const;
    void sync();
    QWidget *buildContent();
    void applyContent(QWidget *content);
    QWidget *buildCell(const Kol &kol, int column);
    QWidget *rateCell(const Kol &kol);
    QWidget *statusCell(const Kol &kol);
    QWidget *actionsCell(const Kol &kol);

    static QCoro::Task<> add(QPointer<MarketingView> self);
    static QCoro::Task<> edit(QPointer<MarketingView> self, Kol kol);
    static QCoro::Task<> toggle(QPointer<MarketingView> self, Kol kol);
    static QCoro::Task<> remove(QPointer<MarketingView> self, Kol kol);
    static QCoro::Task<> invitees(QPointer<MarketingView> self, Kol kol);
    static QCoro::Task<> withdraw(QPointer<MarketingView> self, Kol kol);

    QPointer<MarketingViewModel> _model;
    MarketingDialogs _dialogs;
    foundation::ManagementToolbar *_toolbar = nullptr;
    foundation::ResourceBodyBase *_body = nullptr;
};

} // namespace quorvine::marketing
