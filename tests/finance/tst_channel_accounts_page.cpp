/*
 * Drives the channel accounts page as a user would, with clicks and typing on real widgets, and
 * checks both what is shown and what is sent. Page puts the view in a window on top of the
 * ChannelAccountsWorld model, loads the list and waits for the table. The tests then find widgets
 * by their keys and use the QTRY macros wherever a reply has to arrive first. The last test goes
 * through the host page instead and covers how its model is disposed and destroyed.
 */
#include "app/hosts/finance_channel_accounts_page.h"
#include "finance/channel_accounts_world.h"
#include "finance/finance_services_impl.h"
#include "finance/ui/accounts/account_detail.h"
#include "finance/ui/accounts/account_drawer.h"
#include "finance/ui/accounts/account_editor.h"
#include "finance/ui/accounts/finance_channel_accounts_view.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/dialogs/app_dialog_header.h"
#include "foundation/components/panels/end_drawer_host.h"
#include "foundation/components/table/management_table.h"
#include "foundation/components/table/table_value.h"
#include "foundation/components/toggles/toggle_switch.h"
#include "support/screen_driver.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace quorvine;
using namespace quorvine::finance;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

const DomainId eight(QStringLiteral("8"));
const DomainId nine(QStringLiteral("9"));

// The first row keeps the default id 8 and is the payment account. The second is a disabled bank
// account with an empty bank name, so the two differ in the switch, the bank column and the
// payment column.
Json twoAccounts()
{
    return Json::array({channelAccountJson("ALIPAY", {{"payment_account", true}}),
                        channelAccountJson("BANK", {{"id", "9"}, {"short_name", "基本户"}, {"bank_name", ""},
                                                    {"status", "DISABLED"}})});
}

// Both sync rights are off, so the tests here depend on canWrite alone. Replies must be registered
// before the refresh in the constructor, which already asks for the list.
struct Page : ChannelAccountsWorld
{
    FinanceChannelAccountsView *view = nullptr;

    explicit Page(bool canWrite = true, const Json &list = twoAccounts())
        : ChannelAccountsWorld(canWrite, false, false)
    {
        answer("GET", listPath, list);
        answer("PATCH", QStringLiteral("/finance/channel-accounts/8/status"), Json());
        view = new FinanceChannelAccountsView(model.get(), nullptr, picker());
        auto *layout = new QVBoxLayout(window.home);
        layout->setContentsMargins(0, 0, 0, 0);
        // Adding the view to the layout makes window.home its parent, and the parent deletes it.
        // The view member only borrows the pointer.
        layout->addWidget(view);
        window.home->show();
        runTask(model->refresh());
        // The table exists only once the list has been shown, and the helpers below use it without
        // a null check. A timeout here leaves just the constructor, not the test.
        QTRY_VERIFY(view->table());
    }

    // A cell is either a TableValue itself or a widget that contains one, so both are tried. A
    // cell with neither gives an empty string.
    QString cellText(int row, int column) const
    {
        QWidget *cell = view->table()->cellWidget(row, column);
        if (auto *value = qobject_cast<TableValue *>(cell))
            return value->primary()->fullText();
        if (cell)
            if (auto *value = cell->findChild<TableValue *>())
                return value->primary()->fullText();
        return QString();
    }
    ToggleSwitch *status(const DomainId &id) const
    {
        return window.find<ToggleSwitch>(FinanceChannelAccountsView::statusKey(id));
    }
    AppButton *opener(const DomainId &id) const { return window.find<AppButton>(FinanceChannelAccountsView::openKey(id)); }
    QString drawerTitle() const { return window.find<QLabel>(AccountDrawer::titleKey)->text(); }
};

} // namespace

class ChannelAccountsPageTest : public QObject
{
    Q_OBJECT

private slots:
    void theRowsShowTheAccounts()
    {
        Page p;
        QCOMPARE(p.view->table()->options().rowCount, 2);
        // Column 5 is the bank name and column 6 the payment account. An empty bank name is shown
        // as a dash, just like a channel that has none.
        const QStringList first{"支付宝", "收款", "青藤科技", "2088001", "pay@qt.test", "—", "是"};
        const QStringList second{"银行", "基本户", "青藤科技", "2088001", "pay@qt.test", "—", "—"};
        for (int column = 0; column < first.size(); ++column) {
            QCOMPARE(p.cellText(0, column), first.at(column));
            QCOMPARE(p.cellText(1, column), second.at(column));
        }
        QVERIFY(p.status(eight)->value());
        QVERIFY(!p.status(nine)->value());
        QCOMPARE(p.status(eight)->accessibleName(), QStringLiteral("收款账号状态"));
        QCOMPARE(p.opener(eight)->text(), QStringLiteral("编辑"));
        QVERIFY(p.window.find(FinanceChannelAccountsView::addKey));
        // The empty notice stays in the widget tree and is only hidden, so its visibility is
        // tested and not its existence.
        QVERIFY(!p.window.find(FinanceChannelAccountsView::emptyKey)->isVisibleTo(p.view));
    }

    void aBankShowsItsBankName()
    {
        // The second account has a bank name in its data but is not a bank, so the column must
        // ignore it and show the dash.
        Page p(true, Json::array({channelAccountJson("BANK", {{"bank_name", "招商银行"}}),
                                  channelAccountJson("WXPAY", {{"id", "9"}, {"bank_name", "不该显示"}})}));
        QCOMPARE(p.cellText(0, 5), QStringLiteral("招商银行"));
        QCOMPARE(p.cellText(1, 5), QStringLiteral("—"));
    }

    void anEmptyListSaysSo()
    {
        Page p(true, Json::array());
        QVERIFY(p.window.find(FinanceChannelAccountsView::emptyKey)->isVisibleTo(p.view));
    }

    void aReaderOnlyLooks()
    {
        Page p(false);
        // The add button is not created for a reader, while the status switch is present but
        // disabled and the editor's save button is present but hidden. Each check follows the form
        // used.
        QVERIFY(!p.window.find(FinanceChannelAccountsView::addKey));
        QVERIFY(!p.status(eight)->isEnabled());
        QCOMPARE(p.opener(eight)->text(), QStringLiteral("查看"));
        clickKey(p.window, FinanceChannelAccountsView::openKey(eight));
        QTRY_VERIFY(p.window.find<AccountEditor>(QStringLiteral("channel-account-editor")));
        QCOMPARE(p.drawerTitle(), QStringLiteral("渠道账号详情"));
        QCOMPARE(p.view->drawerHost()->drawerWidth(), AccountDrawer::width);
        QVERIFY(!p.window.find(AccountEditor::saveKey)->isVisibleTo(p.view));
    }

    void theStatusSwitchWritesAndReloads()
    {
        Page p;
        // Drops the list GET made by the constructor, so the one counted below can only be the
        // reload after the switch.
        p.service.takeRequests();
        QTest::mouseClick(p.status(eight), Qt::LeftButton);
        // The reload follows the PATCH, so once it has arrived the PATCH is on record and can be
        // read without waiting.
        QTRY_COMPARE(p.requestsTo("GET", ChannelAccountsWorld::listPath).size(), 1);
        const QList<RecordedRequest> sent = p.requestsTo("PATCH", QStringLiteral("/finance/channel-accounts/8/status"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(QString::fromStdString(sent.first().json().dump()),
                 QStringLiteral(R"({"status":"DISABLED","expected_updated_at":"2026-01-08T00:00:00Z"})"));
    }

    void aConflictReloadsBeforeTheErrorShows()
    {
        Page p;
        p.answer("PATCH", QStringLiteral("/finance/channel-accounts/8/status"),
                 FakeService::failure(409, 10009, QStringLiteral("<b>账号已被修改</b>")));
        p.service.takeRequests();
        QTest::mouseClick(p.status(eight), Qt::LeftButton);
        // The message contains tags and must come through unchanged as text. When the toast is
        // there the reload must already have been sent, which is why the next check does not wait.
        QTRY_COMPARE(p.window.toastTexts(QStringLiteral("error")), QStringList{QStringLiteral("<b>账号已被修改</b>")});
        QCOMPARE(p.requestsTo("GET", ChannelAccountsWorld::listPath).size(), 1);
        // The switch still shows what the service holds.
        QVERIFY(p.status(eight)->value());
    }

    void whileSavingNothingElseStarts()
    {
        Page p;
        p.answer("GET", QStringLiteral("/finance/channel-accounts/9"), twoAccounts().at(1));
        clickKey(p.window, FinanceChannelAccountsView::openKey(nine));
        QTRY_VERIFY(p.window.find(AccountEditor::saveKey));
        QCOMPARE(p.drawerTitle(), QStringLiteral("编辑渠道账号"));
        typeText(p.window.find<QLineEdit>(AccountEditor::inputKey(QStringLiteral("short_name"))), QStringLiteral("一般户"));
        // A reply that never comes holds the model in its saving state, so the disabled controls
        // can be examined without racing against the end of the save.
        p.answer("PUT", QStringLiteral("/finance/channel-accounts/9"), FakeReply::never());
        clickKey(p.window, AccountEditor::saveKey);
        QTRY_VERIFY(p.model->saving());
        QVERIFY(!p.window.find<AccountDrawer>(QStringLiteral("channel-account-drawer"))->header()->closeButton()->isEnabled());
        QVERIFY(!p.view->drawerHost()->closeEnabled());
        QVERIFY(!p.window.find(FinanceChannelAccountsView::addKey)->isEnabled());
        QVERIFY(!p.opener(eight)->isEnabled());
        QVERIFY(!p.status(eight)->isEnabled());
    }

    void aDetailComesFromTheCacheUntilTheListReloads()
    {
        Page p;
        p.service.takeRequests();
        clickKey(p.window, FinanceChannelAccountsView::openKey(eight));
        QTRY_VERIFY(p.window.find(AccountEditor::saveKey));
        p.view->closeDrawer();
        clickKey(p.window, FinanceChannelAccountsView::openKey(eight));
        // No waiting here: with the detail in the cache the editor has to be there right after the
        // click. The first opening above had to wait for its reply.
        QVERIFY(p.window.find<AccountDetail>(QStringLiteral("channel-account-detail"))->editor());
        QCOMPARE(p.requestsTo("GET", ChannelAccountsWorld::accountPath).size(), 1);
        p.view->closeDrawer();
        runTask(p.model->refresh());
        clickKey(p.window, FinanceChannelAccountsView::openKey(eight));
        // The reload emptied the cache, so opening the drawer asks again. The count is 2 because
        // requestsTo leaves the record as it is.
        QTRY_COMPARE(p.requestsTo("GET", ChannelAccountsWorld::accountPath).size(), 2);
    }

    void aFailedDetailOffersARetry()
    {
        Page p;
        p.answer("GET", ChannelAccountsWorld::accountPath, FakeService::failure(500, 1, QStringLiteral("服务繁忙")));
        clickKey(p.window, FinanceChannelAccountsView::openKey(eight));
        // Checked right after the click, before the failure has been handled, since the spinner
        // gives way to the error text.
        QVERIFY(p.window.find(AccountDetail::spinnerKey)->isVisibleTo(p.view));
        QTRY_COMPARE(p.window.find<QLabel>(AccountDetail::errorKey)->text(), QStringLiteral("服务繁忙"));
        // The working reply has to be in place before the retry is clicked, or the second attempt
        // would fail as well.
        p.answer("GET", ChannelAccountsWorld::accountPath, channelAccountJson());
        clickKey(p.window, AccountDetail::retryKey);
        QTRY_VERIFY(p.window.find(AccountEditor::saveKey));
    }

    void aNewAccountOpensAnEmptyEditor()
    {
        Page p;
        clickKey(p.window, FinanceChannelAccountsView::addKey);
        QCOMPARE(p.drawerTitle(), QStringLiteral("新增渠道账号"));
        QCOMPARE(p.window.find<QLineEdit>(AccountEditor::inputKey(QStringLiteral("short_name")))->text(), QString());
        clickKey(p.window, QStringLiteral("app-dialog-close"));
        QVERIFY(!p.view->drawerHost()->isOpen());
    }

    void theHostShowsThePageOverTheServices()
    {
        ChannelAccountsWorld world;
        FinanceServicesImpl services(world.repository, {}, {});
        auto *host = new app::FinanceChannelAccountsPage(services, {true, true, true}, nullptr, world.picker(),
                                                          world.window.home);
        QVERIFY(qobject_cast<FinanceChannelAccountsView *>(host->view()));
        // The test never calls refresh, so this GET shows that the host page loads the list by
        // itself.
        QTRY_COMPARE(world.requestsTo("GET", ChannelAccountsWorld::listPath).size(), 1);
        QCOMPARE(host->models().size(), 1);
        const QPointer<DisposeGuard> model = host->models().first();
        // The spy has to be attached while the model is alive. The QPointer turns null once the
        // model is destroyed, so disposed() is read before the host is deleted.
        QSignalSpy disposed(model.data(), &QObject::destroyed);
        host->remove();
        QVERIFY(model->disposed());
        // Deleted by hand while services still exists. Left to its parent, the host would go only
        // with world, which is destroyed after services.
        delete host;
        QTRY_COMPARE(disposed.size(), 1);
    }
};

// Widgets need a QApplication, which this macro creates, unlike the guiless main of the model
// tests.
QTEST_MAIN(ChannelAccountsPageTest)
#include "tst_channel_accounts_page.moc"
