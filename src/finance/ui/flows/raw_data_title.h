#pragma once

#include "foundation/async/scheduler.h"

#include <QLabel>

#include <chrono>
#include <functional>

namespace quorvine::finance {

//! The details dialog's title that opens the raw channel data after five
//! taps, each within 500 ms of the one before; a tap anywhere else starts
//! the count again. A shortcut for the curious, not a lock: every reader of
//! a flow receives its raw data.
class RawDataTitle : public QLabel
{
    Q_OBJECT

public:
    static constexpr int taps = 5;
    static constexpr std::chrono::milliseconds tapWindow{500};

    RawDataTitle(const QString &title, std::function<void()> onTrigger, foundation::Scheduler *scheduler = nullptr,
                 QWidget *parent = nullptr);
    ~RawDataTitle() override;

    int count() const { return _count; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void tap();
    void reset();

    std::function<void()> _onTrigger;
    foundation::Scheduler &_scheduler;
    foundation::ScheduledCall _resetTimer;
    int _count = 0;
};

} // namespace quorvine::finance
