#pragma once

// The first paint of a start-up probe: prints the wall-clock time once the
// first paint has been handled, in nanoseconds since the epoch, and quits
// unless the probe is to stay (for a measurement of its resident memory).

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdio>

namespace quorvine::bench {

class FirstPaint final : public QObject
{
public:
    explicit FirstPaint(bool stay)
        : _stay(stay)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (_seen || event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        _seen = true;
        // Printed once the paint has been handled.
        QTimer::singleShot(0, this, [this] {
            const auto now = std::chrono::system_clock::now().time_since_epoch();
            std::printf("%lld\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
            std::fflush(stdout);
            if (!_stay)
                QCoreApplication::quit();
        });
        return false;
    }

private:
    bool _stay;
    bool _seen = false;
};

} // namespace quorvine::bench
