#include "app/updates/client_update_dialog.h"
#include "app/updates/client_update_prompts.h"
#include "app/updates/native_client_update_service.h"

#include "foundation/async/task.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/dialogs/app_dialog_header.h"
#include "foundation/components/feedback/app_toast_host.h"
#include "foundation/platform/host_bridge.h"
#include "foundation/ui/navigator_route.h"
#include "foundation/ui/root_navigator.h"
#include "foundation/ui/ui_metrics.h"
#include "support/fake_host.h"
#include "support/keys.h"
#include "support/memory_preferences.h"
#include "support/task_runner.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace quorvine;
using namespace quorvine::testing;
using app::ClientUpdateChoice;
using foundation::RootNavigator;

Q_DECLARE_METATYPE(std::optional<quorvine::app::ClientUpdateChoice>)

namespace {

const QString channel = QString::fromLatin1(foundation::HostBridge::clientUpdatesName);

struct Outcome
{
    bool done = false;
    std::optional<ClientUpdateChoice> choice;
};

QCoro::Task<> collect(QCoro::Task<std::optional<ClientUpdateChoice>> task, Outcome *outcome)
{
    outcome->choice = co_await std::move(task);
    outcome->done = true;
}

class Screen
{
public:
    explicit Screen(QSize size = QSize(900, 700))
    {
        window = std::make_unique<QWidget>();
        window->resize(size);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new RootNavigator(window.get());
        layout->addWidget(navigator);
        home = new QWidget;
        navigator->setHome(home);
        host = new foundation::AppToastHost(window.get());
        QObject::connect(host, &foundation::AppToastHost::toastShown, host,
                         [this](const QString &message, const QString &type) { toasts.append(type + ':' + message); });
        window->show();
        QApplication::setActiveWindow(window.get());
    }

    ~Screen()
    {
        window.reset();
        QTest::qWait(20);
    }

    void open(const QString &version = QStringLiteral("2.9.20-build.3"))
    {
        foundation::detach(collect(app::promptClientUpdate(home, version, QStringLiteral("2.9.19+1")), &outcome),
                           "update prompt");
        QTRY_VERIFY(dialog());
        QTRY_VERIFY(dialog()->width() > 0);
    }

    app::ClientUpdateDialog *dialog() const
    {
        return visibleByKey<app::ClientUpdateDialog>(window.get(), QStringLiteral("client-update-dialog"));
    }
    QWidget *shown(const QString &key) const { return visibleByKey<QWidget>(window.get(), key); }

    std::unique_ptr<QWidget> window;
    RootNavigator *navigator = nullptr;
    QWidget *home = nullptr;
    foundation::AppToastHost *host = nullptr;
    QStringList toasts;
    Outcome outcome;
};

} // namespace

class ClientUpdateDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { foundation::UiMetrics::instance().setTextScale(1.0); }

    void shownVersion_data()
    {
        QTest::addColumn<QString>("offered");
        QTest::addColumn<QString>("shown");
        QTest::newRow("build suffix") << QStringLiteral("2.9.20-build.3") << QStringLiteral("2.9.20+3");
        QTest::newRow("plain") << QStringLiteral("2.9.20") << QStringLiteral("2.9.20");
        QTest::newRow("only the first") << QStringLiteral("3-build.1-build.2") << QStringLiteral("3+1-build.2");
    }

    void shownVersion()
    {
        QFETCH(QString, offered);
        QFETCH(QString, shown);
        QCOMPARE(app::ClientUpdateDialog::displayVersion(offered), shown);
    }

    void showsBothVersions()
    {
        Screen screen;
        screen.open();
        QCOMPARE(byKey<QLabel>(screen.dialog(), QStringLiteral("client-update-current"))->text(),
                 QStringLiteral("v2.9.19+1"));
        QCOMPARE(byKey<QLabel>(screen.dialog(), QStringLiteral("client-update-new"))->text(),
                 QStringLiteral("v2.9.20+3"));
        QCOMPARE(byKey<QWidget>(screen.dialog(), QStringLiteral("client-update-versions"))->accessibleName(),
                 QStringLiteral("当前版本 2.9.19+1，新版本 2.9.20+3"));
        QCOMPARE(byKey<QLabel>(screen.dialog(), QStringLiteral("client-update-notice"))->text(),
                 QStringLiteral("更新后将重启客户端，请先保存工作。"));
    }

    void answers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<std::optional<ClientUpdateChoice>>("choice");
        QTest::addColumn<QStringList>("toasts");
        const QStringList none;
        QTest::newRow("install") << QStringLiteral("client-update-install") << std::optional(ClientUpdateChoice::Install)
                                 << QStringList{QStringLiteral("info:正在准备更新，完成后将自动重启")};
        QTest::newRow("later") << QStringLiteral("client-update-later") << std::optional(ClientUpdateChoice::Later)
                               << none;
        QTest::newRow("skip") << QStringLiteral("client-update-skip") << std::optional(ClientUpdateChoice::Skip)
                              << none;
        QTest::newRow("header close") << QStringLiteral("close") << std::optional(ClientUpdateChoice::Later) << none;
        QTest::newRow("barrier") << QStringLiteral("barrier") << std::optional(ClientUpdateChoice::Later) << none;
        QTest::newRow("escape") << QStringLiteral("escape") << std::optional(ClientUpdateChoice::Later) << none;
        QTest::newRow("taken down by the program") << QStringLiteral("pop to first")
                                                   << std::optional<ClientUpdateChoice>() << none;
    }

    void answers()
    {
        QFETCH(QString, how);
        QFETCH(std::optional<ClientUpdateChoice>, choice);
        QFETCH(QStringList, toasts);
        Screen screen;
        screen.open();
        if (how == QLatin1String("close")) {
            auto *header = screen.dialog()->findChild<foundation::AppDialogHeader *>();
            QTest::mouseClick(header->closeButton(), Qt::LeftButton);
        } else if (how == QLatin1String("barrier")) {
            auto *route = screen.navigator->topRoute();
            QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(5, 5));
        } else if (how == QLatin1String("escape")) {
            QTest::keyClick(screen.dialog()->focusWidget() ? screen.dialog()->focusWidget() : screen.dialog(),
                            Qt::Key_Escape);
        } else if (how == QLatin1String("pop to first")) {
            screen.navigator->popToFirst();
        } else {
            QTest::mouseClick(screen.shown(how), Qt::LeftButton);
        }
        QTRY_VERIFY(screen.outcome.done);
        QCOMPARE(screen.outcome.choice, choice);
        QVERIFY(!screen.dialog());
        QCOMPARE(screen.toasts, toasts);
    }

    void withoutANavigatorNothingIsAsked()
    {
        QWidget bare;
        const auto choice = runTask(app::promptClientUpdate(&bare, QStringLiteral("3.0.0"), QStringLiteral("2.9.19")));
        QCOMPARE(choice, std::optional<ClientUpdateChoice>());
        QCOMPARE(runTask(app::promptClientUpdate(nullptr, QStringLiteral("3.0.0"), QStringLiteral("2.9.19"))),
                 std::optional<ClientUpdateChoice>());
    }

    void layoutFollowsWidthAndTextScale_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<int>("maximumWidth");
        QTest::newRow("wide") << 1.0 << 900 << false << 472;
        // 420 - 2 × 20 outside and 2 × 28 inside leave 324 < 340.
        QTest::newRow("narrow window") << 1.0 << 420 << true << 472;
        QTest::newRow("just wide enough") << 1.0 << 436 << false << 472;
        QTest::newRow("large text") << 2.0 << 1200 << true << 708;
        QTest::newRow("text scale below one counts as one") << 0.8 << 900 << false << 472;
    }

    void layoutFollowsWidthAndTextScale()
    {
        QFETCH(double, scale);
        QFETCH(int, windowWidth);
        QFETCH(bool, compact);
        QFETCH(int, maximumWidth);
        foundation::UiMetrics::instance().setTextScale(scale);
        Screen screen(QSize(windowWidth, 900));
        screen.open();
        app::ClientUpdateDialog *dialog = screen.dialog();
        QCOMPARE(app::ClientUpdateDialog::maximumDialogWidth(), maximumWidth);
        QVERIFY(dialog->width() <= maximumWidth);
        QVERIFY(dialog->width() <= windowWidth - 40);
        QCOMPARE(dialog->compact(), compact);
        QCOMPARE(screen.shown(QStringLiteral("client-update-badge")) != nullptr, !compact);
        QWidget *install = screen.shown(QStringLiteral("client-update-install"));
        QWidget *later = screen.shown(QStringLiteral("client-update-later"));
        QWidget *skip = screen.shown(QStringLiteral("client-update-skip"));
        QVERIFY(install && later && skip);
        const auto at = [dialog](QWidget *widget) { return widget->mapTo(dialog, QPoint(0, 0)); };
        if (compact) {
            QVERIFY(at(install).y() < at(later).y());
            QVERIFY(at(later).y() < at(skip).y());
            QCOMPARE(install->width(), later->width());
        } else {
            QCOMPARE(at(install).y(), at(later).y());
            QVERIFY(at(skip).x() < at(later).x());
            QVERIFY(at(later).x() < at(install).x());
        }
        // Everything fits inside the dialog.
        QVERIFY(at(skip).y() + skip->height() <= dialog->height());
    }

    void anUpdateRestartAnnouncesTheRunningVersion_data()
    {
        QTest::addColumn<QVariant>("reply");
        QTest::addColumn<QStringList>("toasts");
        QTest::newRow("version") << QVariant(QStringLiteral("2.9.20+3 "))
                                 << QStringList{QStringLiteral("info:已更新至 2.9.20+3 版本")};
        QTest::newRow("no version") << QVariant() << QStringList();
    }

    void anUpdateRestartAnnouncesTheRunningVersion()
    {
        QFETCH(QVariant, reply);
        QFETCH(QStringList, toasts);
        Screen screen;
        FakeHost host;
        MemoryPreferences preferences;
        app::NativeClientUpdateService service(host.clientUpdates(), preferences, QStringLiteral("prod"), true);
        host.answer(channel, QStringLiteral("getVersion"), reply);
        runTask(app::announceClientUpdate(screen.home, &service));
        QCOMPARE(screen.toasts, toasts);
    }
};

QTEST_MAIN(ClientUpdateDialogTest)
#include "tst_client_update_dialog.moc"
