#pragma once

#include "finance/data/finance_category_tree.h"
#include "finance/data/finance_channel_filter_option.h"
#include "finance/data/finance_query.h"
#include "finance/ui/flows/filter/flow_filter_selection.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace quorvine::foundation {
class ExpansionMemory;
}

namespace quorvine::finance {

class Choice;
class FilterContent;
class FilterSection;

//! The filter dialog of one flows list: the three statuses, the categories
//! and the channel accounts of the side, over a private copy of the list's
//! query. Only "应用" closes it with a `FlowFilterResult`; its close button
//! closes it with none. Open it through `showFinanceDialog`.
class FlowFilterDialog : public QWidget
{
    Q_OBJECT

public:
    using CategoryRequest = std::function<QCoro::Task<FinanceCategoryTree>()>;
    using AccountRequest = std::function<QCoro::Task<QList<FinanceChannelFilterOption>>()>;

    static constexpr int contentWidth = 460;
    static inline const QString categoryFailed = QStringLiteral("分类加载失败，请关闭后重试");
    static inline const QString accountFailed = QStringLiteral("渠道账号加载失败，请关闭后重试");

    //! Starts both requests at once.
    FlowFilterDialog(const FinanceQuery &query, CategoryRequest categories, AccountRequest accounts,
                     QWidget *parent = nullptr);

    const FlowFilterSelection &selection() const { return _selection; }
    FilterSection *categorySection() const { return _categories; }
    FilterSection *accountSection() const { return _accounts; }
    FlowFilterResult result() const { return _selection.result(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static QCoro::Task<> receiveTree(QPointer<FlowFilterDialog> self, QCoro::Task<FinanceCategoryTree> request);
    static QCoro::Task<> receiveAccounts(QPointer<FlowFilterDialog> self,
                                         QCoro::Task<QList<FinanceChannelFilterOption>> request);
    void showTree(std::optional<FinanceCategoryTree> tree);
    void showAccounts(std::optional<QList<FinanceChannelFilterOption>> options);
    //! Redraws after a change of the selection.
    void changed();

    FlowFilterSelection _selection;
    foundation::ExpansionMemory *_memory;
    Choice *_invoice = nullptr;
    Choice *_reimbursement = nullptr;
    Choice *_tax = nullptr;
    FilterSection *_categories = nullptr;
    FilterSection *_accounts = nullptr;
    QPointer<FilterContent> _categoryContent;
    QPointer<FilterContent> _accountContent;
};

} // namespace quorvine::finance
