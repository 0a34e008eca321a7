#pragma once

#include "finance/data/finance_flow.h"
#include "finance/data/finance_flow_summary.h"
#include "finance/data/finance_icon.h"
#include "finance/finance_flow_services.h"
#include "finance/ui/flows/flow_detail_dialog.h"
#include "foundation/domain_id.h"

#include <QCoroTask>

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QGridLayout;
class QScrollArea;

namespace quorvine::foundation {
class DateSelector;
class EndDrawerHost;
class ImageCache;
} // namespace quorvine::foundation

namespace quorvine::finance {

class FinanceFlowEditor;
class FinanceViewModel;
class FlowCard;
class Metrics;

//! The business-flow page of the finance module: the period heading, the
//! figures and the income and expense cards in one scroll area, inside the
//! module's panel. Without read permission the panel holds only the refusal.
//!
//! The cards get only the actions that exist; `cardActions` is where the
//! editor, the details and the account drawer plug in.
class FinanceView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int sideBySideWidth = 720;
    static constexpr int stackedCardHeight = 352;
    static inline const QString panelKey = QStringLiteral("module-FINANCE_MANAGEMENT-BUSINESS_FLOW");
    static inline const QString accountDrawerKey = QStringLiteral("finance-account-drawer");
    static inline const QString accountDrawerTitle = QStringLiteral("新增渠道账号");
    //! The most icon precaches that run at once.
    static constexpr int precacheWorkers = 4;

    //! `viewModel` belongs to the page host, `images` to the composition
    //! root; `header` is taken over.
    FinanceView(FinanceViewModel *viewModel, QWidget *header, FinanceViewEntries entries,
                foundation::ImageCache *images, QWidget *parent = nullptr);
    ~FinanceView() override;

    FinanceViewModel *viewModel() const;
    FlowCard *incomeCard() const { return _income; }
    FlowCard *expenseCard() const { return _expense; }
    //! The frame of the account drawer; null without an account creator.
    foundation::EndDrawerHost *drawerHost() const { return _drawerHost; }
    //! The flow the account drawer creates an account from (none until first opened).
    const std::optional<FinanceFlowSummary> &drawerFlow() const { return _drawerFlow; }
    //! Running icon precaches.
    int activePrecaches() const { return _activePrecaches; }
    //! The decode side of the precached icons.
    int iconPixels() const { return _iconPixels; }

    //! Opens the drawer that turns `flow`'s own party into a channel account;
    //! nothing without an account creator or while it saves.
    void openAccount(const FinanceFlowSummary &flow);
    void closeAccount();

    //! The details dialog's proof viewer and timers; its write check is the
    //! view model's.
    void setDetailSettings(FlowDetailSettings settings);
    //! Opens the details of a row, the row's summary standing in until the
    //! flow has loaded.
    void showDetail(const FinanceFlowSummary &flow);
    //! Opens the details of `id` when no other detail is open, and closes
    //! them when the dialog ends. "编辑" in them, while the operator may still
    //! write, closes them and opens the editor of that flow.
    QCoro::Task<> showDetailById(foundation::DomainId id, std::optional<FinanceFlowSummary> placeholder);

    //! Whether cards stand side by side at a list width of `width`.
    static bool sideBySide(int width) { return width >= sideBySideWidth; }
    //! The height of each card at list width `width` when the scroll area is
    //! `available` high (none: unbounded).
    static int cardHeight(int width, std::optional<int> available);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void sync();
    //! Opens the editor of a new flow of `recordType`.
    void create(const QString &recordType);
    //! Opens the batch import.
    void importFlows();
    //! Shows the dialog of `editor` once its draft has loaded, and ends the
    //! editor afterwards; "收支流水已保存" when it saved.
    QCoro::Task<> runEditor(QPointer<FinanceFlowEditor> editor);
    void arrangeCards();
    void placeContent(QWidget *content);
    void preloadIcons();
    QCoro::Task<> preloadNext();
    void checkIconPixels();

    QPointer<FinanceViewModel> _viewModel;
    FinanceViewEntries _entries;
    QScrollArea *_scroll = nullptr;
    foundation::DateSelector *_period = nullptr;
    Metrics *_metrics = nullptr;
    QWidget *_cardsBox = nullptr;
    QGridLayout *_cards = nullptr;
    FlowCard *_income = nullptr;
    FlowCard *_expense = nullptr;
    std::optional<bool> _arrangedSideBySide;
    QPointer<foundation::ImageCache> _images;
    foundation::EndDrawerHost *_drawerHost = nullptr;
    std::optional<FinanceFlowSummary> _drawerFlow;
    std::shared_ptr<const QList<FinanceIcon>> _lastIcons;
    QStringList _iconQueue;
    qsizetype _iconNext = 0;
    int _activePrecaches = 0;
    bool _precacheStartPending = false;
    int _iconPixels = 0;
    FlowDetailSettings _detailSettings;
};

} // namespace quorvine::finance
