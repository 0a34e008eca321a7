/*
 * Checks that runInBackground() does its work on another thread and brings the value, the failure
 * or plain completion back to the awaiting coroutine. A last test covers the UiMetrics singleton,
 * its reduced motion and text scale settings and its change signal.
 */
#include "foundation/async/background.h"
#include "foundation/failure.h"
#include "foundation/ui/ui_metrics.h"
#include "support/task_runner.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

using namespace quorvine::foundation;
using namespace quorvine::testing;
using namespace std::chrono_literals;

namespace {

// The bytes are captured by value, so the worker has its own. The thread id is written through a
// pointer, which must stay valid until the task has finished.
QCoro::Task<QByteArray> reversedInBackground(QByteArray bytes, Qt::HANDLE *workerThread)
{
    QByteArray result = co_await runInBackground([bytes, workerThread] {
        *workerThread = QThread::currentThreadId();
        // Captured values are const inside this lambda, so reversing in place needs a copy.
        QByteArray copy = bytes;
        std::reverse(copy.begin(), copy.end());
        return copy;
    });
    co_return result;
}

QCoro::Task<int> failingInBackground()
{
    // The return type is spelled out because a lambda that only throws would be deduced as void,
    // leaving no value to await.
    const int value = co_await runInBackground([]() -> int { throw FormatFailure(QStringLiteral("坏文件")); });
    co_return value;
}

QCoro::Task<> voidInBackground(int *target)
{
    co_await runInBackground([target] { *target = 7; });
}

} // namespace

class BackgroundTest : public QObject
{
    Q_OBJECT

private slots:
    void runsOffTheUiThreadAndReturnsTheValue()
    {
        Qt::HANDLE worker = nullptr;
        const QByteArray reversed = runTask(reversedInBackground(QByteArrayLiteral("abc"), &worker));
        QCOMPARE(reversed, QByteArrayLiteral("cba"));
        QVERIFY(worker != nullptr);
        QVERIFY(worker != QThread::currentThreadId());
    }

    void rethrowsTheOriginalFailureOnTheAwaitingThread()
    {
        try {
            runTask(failingInBackground());
            QFAIL("the failure was swallowed");
        } catch (const FormatFailure &failure) {
            // The failure keeps its type and text across the threads, and what() is UTF-8.
            QCOMPARE(QString::fromUtf8(failure.what()), QStringLiteral("坏文件"));
        }
    }

    void voidWorkCompletes()
    {
        int target = 0;
        runTask(voidInBackground(&target));
        QCOMPARE(target, 7);
    }

    void metricsTakeTheTestEnvironmentAndRefuseBadScales()
    {
        // The object is shared by the whole process, so the test has to put scale and motion back
        // at its end.
        UiMetrics &metrics = UiMetrics::instance();
        // CTest starts every test with reduced motion.
        QVERIFY(metrics.reducedMotion());
        QCOMPARE(metrics.animationDuration(200ms), 0ms);
        QSignalSpy spy(&metrics, &UiMetrics::changed);
        metrics.setTextScale(2.0);
        QCOMPARE(metrics.textScale(), 2.0);
        // Zero and NaN are refused silently: the scale stays at 2.0 and no signal is sent.
        metrics.setTextScale(0);
        metrics.setTextScale(std::numeric_limits<double>::quiet_NaN());
        QCOMPARE(metrics.textScale(), 2.0);
        metrics.setReducedMotion(false);
        QCOMPARE(metrics.animationDuration(200ms), 200ms);
        // Two changes count, the scale set to 2.0 and reduced motion switched off. The restoring
        // calls come after this check so that they do not add to it.
        QCOMPARE(spy.count(), 2);
        metrics.setTextScale(1.0);
        metrics.setReducedMotion(true);
    }
};

QTEST_MAIN(BackgroundTest)
#include "tst_background.moc"
