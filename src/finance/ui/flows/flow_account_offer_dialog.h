#pragma once

#include "finance/models/flows/finance_detail_view_model.h"
#include "finance/models/flows/finance_view_model.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QWidget>

#include <optional>

namespace quorvine::foundation {
class DialogActionButton;
}

namespace quorvine::finance {

//! After a save: which of the new payer and payee pairs to keep as saved
//! accounts. Every entry starts ticked; "加入" needs at least one.
class FlowAccountOfferDialog : public QWidget
{
    Q_OBJECT

public:
    explicit FlowAccountOfferDialog(QList<FinanceFlowAccountEntry> entries, QWidget *parent = nullptr);

    //! Opens the dialog as a finance dialog: the ticked entries in their
    //! order on "加入", [] on "不加入", none when closed by its header.
    static QCoro::Task<std::optional<QList<FinanceFlowAccountEntry>>> offer(QWidget *context,
                                                                           QList<FinanceFlowAccountEntry> entries);

private:
    void toggle(int index);
    void sync();

    QList<FinanceFlowAccountEntry> _entries;
    QSet<int> _chosen;
    QList<QWidget *> _rows;
    foundation::DialogActionButton *_save = nullptr;
};

} // namespace quorvine::finance
