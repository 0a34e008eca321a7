#pragma once

#include "marketing/data/invitee.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class QStackedWidget;

namespace quorvine::foundation {
class ManagementTable;
class ManagementToolbar;
class TablePagination;
} // namespace quorvine::foundation

namespace quorvine::marketing {

class MarketingDetailViewModel;

//! The invitees of one KOL (searchable, sorted by order amount or
//! commission, paged), or the orders of one invitee, over a model its opener
//! owns. An invitee's order count opens that invitee's orders on top.
class KolDetailsDialog : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maximumWidth = 1150;
    static constexpr int maximumHeight = 720;
    static constexpr int windowMargin = 80;

    KolDetailsDialog(MarketingDetailViewModel *model, QSize window, QWidget *parent = nullptr);

    foundation::ManagementTable *table() const { return _table; }
    foundation::TablePagination *pager() const { return _pager; }

    //! The material of an invitee: its name, else "邀请码" without a code
    //! and "素材已不可用" with one; the code as the second line.
    static QString materialTitle(const Invitee &invitee);

private:
    void sync();
    void syncInvitees();
    void syncOrders();

    static QCoro::Task<> orders(QPointer<KolDetailsDialog> self, Invitee invitee);

    QPointer<MarketingDetailViewModel> _model;
    foundation::ManagementToolbar *_search = nullptr;
    QStackedWidget *_body = nullptr;
    foundation::ManagementTable *_table = nullptr;
    foundation::TablePagination *_pager = nullptr;
};

//! Opens the details dialog of `model` over `context`; completes when it has
//! closed. The caller ends the model.
QCoro::Task<> showKolDetails(QWidget *context, MarketingDetailViewModel *model);

} // namespace quorvine::marketing
