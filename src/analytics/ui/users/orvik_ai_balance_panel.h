#pragma once

#include "analytics/data/orvik_ai_balance.h"
#include "foundation/async/scheduler.h"

#include <QPointer>
#include <QWidget>

#include <chrono>

class QGridLayout;

namespace quorvine::analytics {

class OrvikAiBalanceViewModel;

//! The AI account balances at the right end of the users screen's header:
//! one row per account with its amount, a status bar and how long ago it was
//! checked. Starts the view model when built and repaints every 30 s so the
//! check times advance; never disposes the view model.
class OrvikAiBalancePanel final : public QWidget
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds repaintPeriod{30};

    //! `scheduler` and `clock` must outlive the panel.
    explicit OrvikAiBalancePanel(OrvikAiBalanceViewModel *viewModel,
                                 foundation::Scheduler &scheduler = foundation::Scheduler::system(),
                                 const foundation::Clock &clock = foundation::Clock::system(),
                                 QWidget *parent = nullptr);
    ~OrvikAiBalancePanel() override;

    //! "查询失败" without a balance, else "¥123.45".
    static QString amountText(const OrvikAiBalance &balance);
    //! What assistive technology reads for a row.
    static QString accessibleText(const OrvikAiBalance &balance, const QDateTime &now);

private:
    void sync();

    QPointer<OrvikAiBalanceViewModel> _viewModel;
    const foundation::Clock &_clock;
    foundation::ScheduledCall _repaint;
    QWidget *_table = nullptr;
};

} // namespace quorvine::analytics
