/*
 * Checks the dialog that shows a newly created account, from the service's reply to the closed
 * route. Each test creates a user through the repository against a fake service, hands the result
 * to showCreatedAccount and finds the widgets by object name. The task it returns ends with the
 * dialog, so a test clicks first, then runs the task, and last checks that the navigator has no
 * route left.
 */
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/dialogs/app_dialog_header.h"
#include "foundation/ui/navigator_route.h"
#include "support/task_runner.h"
#include "tenancy/tenancy_fixture.h"
#include "tenancy/tenancy_replies.h"
#include "tenancy/ui/common/created_account_dialog.h"

#include <QLabel>
#include <QTest>

using namespace quorvine::foundation;
using namespace quorvine::tenancy;
using namespace quorvine::testing;

namespace {

//! A user created through the service, as the users screen receives it.
CreatedAccount createdThroughService(TenancyFixture &fixture, const char *username)
{
    Json user = minimalUser("31");
    // A null pointer leaves the reply as minimalUser built it, while an empty string would still
    // write the key.
    if (username)
        user["username"] = username;
    // The reply is registered before create runs, because the request is answered from it.
    fixture.service.on("POST", QStringLiteral("/api/users"), FakeService::envelope(Json{{"user", user}}));
    UserDraft draft;
    draft.nickname = QStringLiteral("王五");
    return runTask(fixture.repositories.users()->create(draft));
}

QString textOf(const TenancyWindow &window, const QString &key)
{
    // A label that isn't found gives a marker text, so a comparison fails with a readable value
    // instead of reading through a null pointer.
    auto *label = window.find<QLabel>(key);
    return label ? label->text() : QStringLiteral("<missing>");
}

} // namespace

class CreatedAccountDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void showsTheUserName_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("label");

        // A null company becomes nullopt in the test and stands for a user made on its own, which
        // selects the general title and the shorter label.
        QTest::newRow("new user") << QString() << "wangwu01" << "账号已创建" << "用户名";
        QTest::newRow("new company") << "远山贸易" << "admin_ys" << "远山贸易" << "管理员用户名";
        QTest::newRow("markup stays text") << "<b>公司</b>" << "<i>u</i>" << "<b>公司</b>" << "管理员用户名";
        QTest::newRow("no user name") << QString() << QString() << "账号已创建" << "用户名";
    }

    void showsTheUserName()
    {
        QFETCH(QString, company);
        QFETCH(QString, username);
        QFETCH(QString, title);
        QFETCH(QString, label);
        TenancyFixture fixture;
        TenancyWindow window;
        // Kept in a variable so that the bytes outlive the constData pointer used in the next
        // statement.
        const QByteArray name = username.toUtf8();
        const CreatedAccount account = createdThroughService(fixture, username.isEmpty() ? nullptr : name.constData());
        // The dialog is already in the window when this call returns, so its widgets can be looked
        // up before the task is run.
        auto closed = showCreatedAccount(window.home, account,
                                         company.isNull() ? std::nullopt : std::optional<QString>(company));

        auto *header = window.find<AppDialogHeader>(QStringLiteral("app-dialog-header"));
        auto *titleLabel = qobject_cast<QLabel *>(header->title());
        QVERIFY(titleLabel);
        QCOMPARE(titleLabel->text(), title);
        // Together with the markup row this shows that tags appear as typed characters and aren't
        // rendered.
        QCOMPARE(titleLabel->textFormat(), Qt::PlainText);
        QCOMPARE(textOf(window, QStringLiteral("created-account-label")), label);
        QCOMPARE(textOf(window, QStringLiteral("created-account-colon")), QStringLiteral("："));
        auto *shown = window.find<QLabel>(QStringLiteral("created-account-username"));
        QCOMPARE(shown->text(), username);
        QCOMPARE(shown->textFormat(), Qt::PlainText);
        QVERIFY(shown->textInteractionFlags() & Qt::TextSelectableByMouse);
        QCOMPARE(textOf(window, QStringLiteral("created-account-hint")),
                 QStringLiteral("请将用户名交给账号使用者，并提醒其及时登录。"));

        auto *done = window.find<AppButton>(QStringLiteral("created-account-done"));
        QCOMPARE(done->text(), QStringLiteral("已保存"));
        QTest::mouseClick(done, Qt::LeftButton);
        runTask(std::move(closed));
        QCOMPARE(window.navigator->topRoute(), nullptr);
    }

    void barrierCloses()
    {
        TenancyFixture fixture;
        TenancyWindow window;
        auto closed = showCreatedAccount(window.home, createdThroughService(fixture, "u1"));
        auto *route = window.find<NavigatorRoute>(QStringLiteral("created-account-route"));
        // The point is relative to the route and lies near its top-left corner, away from the
        // dialog's content.
        QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(3, 3));
        runTask(std::move(closed));
        QCOMPARE(window.navigator->topRoute(), nullptr);
    }
};

QTEST_MAIN(CreatedAccountDialogTest)
#include "tst_created_account_dialog.moc"
