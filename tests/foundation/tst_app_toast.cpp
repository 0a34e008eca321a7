/*
 * Drives the static AppToast calls from a page inside a window and checks what its AppToastHost
 * then shows. The host takes its time from a FakeScheduler, so durations pass by advance() and not
 * by waiting. The cases cover expiry, replacement, dismissal, ignored and refused calls, and the
 * placement and stacking of the host over other widgets.
 */
#include "foundation/components/feedback/app_toast.h"
#include "foundation/components/feedback/app_toast_host.h"
#include "foundation/components/feedback/toast_message.h"
#include "foundation/failure.h"
#include "foundation/ui/invalid_argument.h"
#include "support/fake_scheduler.h"
#include "support/keys.h"

#include <QSignalSpy>
#include <QTest>

using namespace quorvine::foundation;
using namespace quorvine::testing;
using namespace std::chrono_literals;

namespace {

// A window with its content and the one toast host over it.
struct ToastWindow
{
    // Declared before the window so that it is destroyed after it: the host is a child of the
    // window and was built with a reference to this scheduler.
    FakeScheduler scheduler;
    QWidget window;
    // Page and host are owned by the window through the Qt parent link and must not be deleted
    // here.
    QWidget *page;
    AppToastHost *host;

    ToastWindow()
    {
        window.resize(800, 600);
        page = new QWidget(&window);
        page->setGeometry(window.rect());
        host = new AppToastHost(&window, scheduler);
        window.show();
    }

    // Empty when no toast is visible, so tests compare with QString() to assert that nothing is
    // shown.
    QString shownText() const
    {
        auto *toast = visibleByKey<AppToast>(&window, QStringLiteral("app-toast"));
        if (!toast)
            return {};
        auto *label = byKey<ToastMessage>(toast, QStringLiteral("app-toast-message"));
        return label ? label->text() : QString();
    }
};

} // namespace

class AppToastTest : public QObject
{
    Q_OBJECT

private slots:
    void aToastShowsItsTextAndGoesAfterItsDuration_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("durationMs");
        QTest::addColumn<quint32>("background");
        QTest::newRow("success") << "success" << 2000 << 0xFF67C23Au;
        QTest::newRow("info, 4 s") << "info" << 4000 << 0xFF409EFFu;
        QTest::newRow("switch success, 800 ms") << "success" << 800 << 0xFF67C23Au;
        // AppToast::error() is called without a duration, so 2000 has to match its own default;
        // changing the number here does not change the toast.
        QTest::newRow("error") << "error" << 2000 << 0xFFFFDDE9u;
    }

    void aToastShowsItsTextAndGoesAfterItsDuration()
    {
        QFETCH(QString, type);
        QFETCH(int, durationMs);
        QFETCH(quint32, background);
        ToastWindow w;
        const std::chrono::milliseconds duration(durationMs);
        if (type == QLatin1String("error"))
            AppToast::error(w.page, QStringLiteral("请联系管理员"));
        else
            AppToast::show(w.page, QStringLiteral("个人资料已保存"), duration, type);
        const QString expected = type == QLatin1String("error") ? QStringLiteral("请联系管理员")
                                                                : QStringLiteral("个人资料已保存");
        QCOMPARE(w.shownText(), expected);
        auto *toast = visibleByKey<AppToast>(&w.window, QStringLiteral("app-toast"));
        QCOMPARE(toast->type(), type);
        QCOMPARE(toast->background().rgba(), QRgb(background));
        QCOMPARE(bool(byKey(toast, QStringLiteral("app-toast-error-icon"))), type == QLatin1String("error"));

        // The two steps pin the exact end: at 1999 ms of 2000 the toast is still there, at 2000 ms
        // it is gone.
        w.scheduler.advance(duration - 1ms);
        QCOMPARE(w.shownText(), expected);
        w.scheduler.advance(1ms);
        QVERIFY(!visibleByKey<AppToast>(&w.window, QStringLiteral("app-toast")));
        // Expiry must leave no timer behind in the scheduler.
        QCOMPARE(w.scheduler.pendingCount(), 0);
    }

    void aNewToastReplacesTheShownOneWithItsOwnTimer()
    {
        ToastWindow w;
        AppToast::success(w.page, QStringLiteral("启用成功"));
        w.scheduler.advance(900ms);
        AppToast::success(w.page, QStringLiteral("禁用成功"));
        QCOMPARE(w.window.findChildren<AppToast *>().size(), 1);
        QCOMPARE(w.shownText(), QStringLiteral("禁用成功"));
        // The clock now stands at 2000 ms. The second toast began at 900 ms, so it lasts until
        // 2900 ms, which the last advance reaches.
        w.scheduler.advance(1100ms); // the first toast's timer would have ended here
        QCOMPARE(w.shownText(), QStringLiteral("禁用成功"));
        w.scheduler.advance(900ms);
        QCOMPARE(w.shownText(), QString());
    }

    void dismissHidesAtOnce()
    {
        ToastWindow w;
        AppToast::info(w.page, QStringLiteral("正在同步"));
        AppToast::dismiss(w.page);
        QCOMPARE(w.shownText(), QString());
        // Hiding is not enough: the timer must go too, or it could later end a newer toast.
        QCOMPARE(w.scheduler.pendingCount(), 0);
        AppToast::dismiss(nullptr);
        QWidget orphan;
        AppToast::dismiss(&orphan); // no host: nothing
    }

    void blankMessagesAndMissingContextsShowNothing()
    {
        ToastWindow w;
        // Counting the signal also catches a toast that appeared and was hidden again before the
        // text is read.
        QSignalSpy shown(w.host, &AppToastHost::toastShown);
        AppToast::info(w.page, QStringLiteral("  \n\t "));
        // A null context is ignored, whereas a widget without a host makes info() throw, as the
        // next test shows.
        AppToast::info(nullptr, QStringLiteral("已保存"));
        // Blank text is ignored before the type is looked at.
        AppToast::show(w.page, QStringLiteral(" "), 2s, QStringLiteral("warning"));
        QCOMPARE(shown.count(), 0);
        QCOMPARE(w.shownText(), QString());
    }

    void programmingErrorsReachTheCaller()
    {
        ToastWindow w;
        try {
            AppToast::show(w.page, QStringLiteral("注意"), 2s, QStringLiteral("warning"));
            QFAIL("no failure");
        } catch (const InvalidArgument &failure) {
            QCOMPARE(failure.name(), QStringLiteral("type"));
            QCOMPARE(failure.value(), QStringLiteral("warning"));
            QCOMPARE(failure.message(), QStringLiteral("支持的 Toast 类型：info, success, error"));
        }
        QWidget orphan;
        // Showing needs a host and throws StateFailure without one, while dismiss() on such a
        // widget does nothing.
        QVERIFY_THROWS_EXCEPTION(StateFailure, AppToast::info(&orphan, QStringLiteral("已保存")));
    }

    void theToastStaysAtTheTopCentreWithinItsWidth()
    {
        ToastWindow w;
        // Long enough to need wrapping, so that the width limit and the height are both put to the
        // test.
        QString longText;
        for (int i = 0; i < 12; ++i)
            longText += QStringLiteral("当前账号没有修改该企业资料的权限");
        AppToast::error(w.page, longText);
        auto *toast = visibleByKey<AppToast>(&w.window, QStringLiteral("app-toast"));
        QVERIFY(toast);
        const QRect area = toast->geometry();
        QCOMPARE(area.top(), 100);
        QVERIFY(area.width() <= 480);
        // QRect::center() works in whole pixels, so an even width can be off by one.
        QVERIFY(qAbs(area.center().x() - w.window.width() / 2) <= 1);
        // A height below the hint would cut off wrapped lines.
        QVERIFY(area.height() >= toast->minimumSizeHint().height());

        // A narrow window keeps 16 px on both sides.
        w.window.resize(300, 400);
        // The retry lets pending events run until the host has followed the window's new size.
        QTRY_COMPARE(w.host->size(), QSize(300, 400));
        QVERIFY(toast->geometry().left() >= 16 && toast->geometry().right() <= 300 - 16);
    }

    void theHostStaysAbovePagesAndDialogsAndLetsClicksThrough()
    {
        ToastWindow w;
        // Created after the host, so it starts out above it; the host has to come back to the top
        // by itself when a toast is shown.
        auto *dialog = new QWidget(&w.window);
        dialog->setGeometry(w.window.rect());
        dialog->show();
        AppToast::info(w.page, QStringLiteral("配置已更新"));
        QCoreApplication::processEvents();
        const QList<QWidget *> layers = w.window.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        // Qt keeps sibling widgets in stacking order in the child list, so the last one is
        // topmost.
        QCOMPARE(layers.last(), w.host);
        // The point lies within the toast, at its horizontal centre and 10 px below its top edge.
        // childAt() passes over widgets that are transparent for mouse events, so the dialog is
        // found.
        QCOMPARE(w.window.childAt(400, 110), dialog);
    }
};

QTEST_MAIN(AppToastTest)
#include "tst_app_toast.moc"
