/*
 * Exercises ErrorToastListener, which watches a model's notifications and shows its error text as
 * a toast once the event loop runs. The tests change the model, process pending events through
 * nextFrame and then read the error toasts recorded by a signal spy. Comparing the toasts before
 * and after that step shows what is deferred, merged or dropped.
 */
#include "foundation/change_notifier.h"
#include "foundation/components/feedback/app_toast_host.h"
#include "foundation/components/feedback/error_toast_listener.h"
#include "support/fake_scheduler.h"

#include <QSignalSpy>
#include <QTest>

using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// The part of a view model the listener sees: its error text and its notifications.
class ErrorModel : public ChangeNotifier
{
public:
    std::optional<QString> error;

    void fail(std::optional<QString> text)
    {
        // The text is set first, because a listener told of the change reads it from the model.
        error = std::move(text);
        notifyListeners();
    }
};

struct Screen
{
    // Declaration order matters: the host takes the window and the scheduler, and the spy takes
    // the host. Destruction runs backwards, so the scheduler outlives the window and its children.
    FakeScheduler scheduler;
    QWidget window;
    QWidget *content = new QWidget(&window);
    AppToastHost *host = new AppToastHost(&window, scheduler);
    QSignalSpy shown{host, &AppToastHost::toastShown};

    QStringList toasts() const
    {
        QStringList texts;
        for (const QList<QVariant> &call : shown) {
            // Argument 1 of the signal tells the kind of toast, argument 0 its text.
            if (call.at(1).toString() == QLatin1String("error"))
                texts << call.at(0).toString();
        }
        return texts;
    }
};

ErrorToastListener::ErrorReader readerOf(ErrorModel *model)
{
    // The pointer is captured, not the text, so each call sees the current error; the model must
    // be alive whenever the reader is called.
    return [model] { return model->error; };
}

void nextFrame()
{
    QCoreApplication::processEvents();
}

} // namespace

class ErrorToastListenerTest : public QObject
{
    Q_OBJECT

private slots:
    void anErrorIsToastedOnceUntilItChanges()
    {
        Screen screen;
        ErrorModel model;
        new ErrorToastListener(screen.content, &model, readerOf(&model));
        model.fail(QStringLiteral("加载失败"));
        model.notifyListeners();
        model.notifyListeners();
        nextFrame();
        QCOMPARE(screen.toasts(), QStringList{QStringLiteral("加载失败")});

        // Clearing the error makes the same text count as new. Both changes happen before one
        // frame, so the listener has to notice the gap when notified, not when the frame comes.
        model.fail(std::nullopt);
        model.fail(QStringLiteral("加载失败"));
        nextFrame();
        QCOMPARE(screen.toasts(), (QStringList{QStringLiteral("加载失败"), QStringLiteral("加载失败")}));
    }

    void onlyTheNewestErrorOfABurstIsToasted()
    {
        Screen screen;
        ErrorModel model;
        new ErrorToastListener(screen.content, &model, readerOf(&model));
        model.fail(QStringLiteral("网络异常"));
        model.fail(QStringLiteral("请联系管理员"));
        nextFrame();
        QCOMPARE(screen.toasts(), QStringList{QStringLiteral("请联系管理员")});

        // An error cleared before the frame is not shown at all.
        model.fail(QStringLiteral("保存失败"));
        model.fail(std::nullopt);
        nextFrame();
        QCOMPARE(screen.toasts().size(), 1);
    }

    void anErrorPresentAtCreationIsToastedAfterTheFirstFrame()
    {
        Screen screen;
        ErrorModel model;
        model.error = QStringLiteral("没有权限");
        new ErrorToastListener(screen.content, &model, readerOf(&model));
        // Creation alone must not show the toast; it waits for the event loop.
        QCOMPARE(screen.toasts().size(), 0);
        nextFrame();
        QCOMPARE(screen.toasts(), QStringList{QStringLiteral("没有权限")});
        QCOMPARE(screen.host->currentToast()->message(), QStringLiteral("没有权限"));
    }

    void anotherModelStartsAfresh()
    {
        Screen screen;
        ErrorModel first;
        ErrorModel second;
        first.error = QStringLiteral("加载失败");
        second.error = QStringLiteral("加载失败");
        auto *listener = new ErrorToastListener(screen.content, &first, readerOf(&first));
        nextFrame();
        listener->setListenable(&second, readerOf(&second));
        nextFrame();
        QCOMPARE(screen.toasts().size(), 2);
        // The replaced model is no longer watched, so its new error adds no toast.
        first.fail(QStringLiteral("旧模型的错误"));
        nextFrame();
        QCOMPARE(screen.toasts().size(), 2);
    }

    void aListenerGoneBeforeTheFrameShowsNothing()
    {
        Screen screen;
        ErrorModel model;
        auto *listener = new ErrorToastListener(screen.content, &model, readerOf(&model));
        model.fail(QStringLiteral("加载失败"));
        delete listener;
        // Neither the toast pending from the first failure nor this notification may reach the
        // deleted listener.
        model.fail(QStringLiteral("再次失败"));
        nextFrame();
        QCOMPARE(screen.toasts().size(), 0);
    }
};

// The tests create widgets, which need a QApplication, so the GUI-less main would not do.
QTEST_MAIN(ErrorToastListenerTest)
#include "tst_error_toast_listener.moc"
