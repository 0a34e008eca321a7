#include "finance/flow_editor_harness.h"
#include "finance/models/categories/finance_icon_catalog.h"
#include "finance/models/finance_flow_body.h"
#include "finance/models/flows/finance_view_model.h"
#include "finance/finance_replies.h"
#include "finance/ui/flow_icon.h"
#include "finance/ui/flows/cascade_picker.h"
#include "finance/ui/flows/flow_dialog.h"
#include "finance/ui/flows/flow_dialog_parties.h"
#include "finance/ui/flows/parent_numbers_field.h"
#include "finance/ui/show_finance_dialog.h"
#include "foundation/async/task.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/dates/app_date_time_picker_dialog.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/network/image_cache.h"
#include "support/keys.h"
#include "support/screen_window.h"
#include "support/task_runner.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace quorvine::finance;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

const QString submissions = QStringLiteral("/finance/flows/submissions");
const QString accountOptions = QStringLiteral("/finance/channel-account-options");
const QString alipayPrefill = QStringLiteral("/finance/channel-account-options/31");
const QString savedPairs = QStringLiteral("/finance/flow-accounts");

//! A company channel account as the option list and its read send it.
Json companyAccount(const char *accountId, const char *type = "ALIPAY", const char *status = "ENABLED")
{
    Json account = accountJson(accountId, "2088000000000001");
    account["channel_type"] = type;
    account["short_name"] = "收款主账号";
    account["login_account"] = " pay@qt.test ";
    account["status"] = status;
    return account;
}

//! The enabled Alipay account 31, a disabled WeChat Pay account 32 and the
//! enabled bank account 33.
Json companyAccounts()
{
    return Json::array({companyAccount("31"), companyAccount("32", "WXPAY", "DISABLED"), companyAccount("33", "BANK")});
}

QCoro::Task<> noWork()
{
    co_return;
}

QString dumped(const Json &value)
{
    return QString::fromStdString(value.dump());
}

//! A restored Alipay expense draft: everything the body rules ask for.
const char *rentDraft = R"({"form":{"title":"房租","amount":"12.50","paid_at":"2026-03-01 10:00",
    "record_type":"OUTCOME","category":"RENT","channel":"ALIPAY","payer_id":"2088001","payee_name":"房东"}})";

//! The flow dialog over the fake service, shown as a finance dialog on a
//! window's navigator.
struct DialogWorld : EditorFixture
{
    FinanceIconCatalog catalog{repository};
    FinanceViewModel *model = nullptr;
    std::unique_ptr<ScreenWindow> window;
    FlowDialog *dialog = nullptr;
    FlowDialogSettings settings;
    bool closed = false;
    QVariant result;

    DialogWorld()
    {
        answer("GET", QStringLiteral("/finance/categories"), categoriesReply());
        answer("GET", QStringLiteral("/finance/icons"), iconsReply(QStringLiteral("https://cdn.test"), {}));
        answer("GET", accountOptions, companyAccounts());
        answer("GET", alipayPrefill, companyAccount("31"));
        answer("GET", savedPairs, Json::array());
        OperatingFinanceArguments arguments;
        arguments.canReadFlows = true;
        arguments.canWriteFlows = true;
        arguments.draftScope = QStringLiteral("9.7");
        arguments.drafts = &drafts;
        arguments.iconCatalog = &catalog;
        arguments.onChanged = [] { return noWork(); };
        FinanceServicesOptions options;
        options.clock = &clock;
        options.scheduler = &scheduler;
        model = new FinanceViewModel(repository, std::move(arguments), options);
        window = std::make_unique<ScreenWindow>(QSize(1100, 1000));
        settings.icons = images.get();
        settings.scheduler = &scheduler;
    }

    ~DialogWorld()
    {
        window.reset();
        model->dispose();
        delete model;
    }

    QCoro::Task<> show(FlowDialog *content)
    {
        const std::optional<QVariant> answer = co_await showFinanceDialog<QVariant>(window->home, content);
        result = answer.value_or(QVariant());
        closed = true;
    }

    FlowDialog *open(FinanceFlowEditor *editor, FinanceAction openChannelAccounts = {})
    {
        runTask(editor->loadDraft());
        FlowDialogSettings given = settings;
        given.openChannelAccounts = std::move(openChannelAccounts);
        dialog = new FlowDialog(*model, *editor, {}, std::move(given));
        detach(show(dialog), "flow dialog test");
        if (!QTest::qWaitFor([&] { return visibleByKey<QWidget>(window->root.get(), QStringLiteral("finance-form-save")); }))
            return nullptr;
        return dialog;
    }

    AppTextField *field(const QString &key) const { return dialog->textField(key); }

    void type(const QString &key, const QString &text) const
    {
        AppTextField *edit = field(key);
        QWidget *input = edit->multiline() ? static_cast<QWidget *>(edit->plainTextEdit()) : edit->lineEdit();
        input->setFocus(Qt::OtherFocusReason);
        if (auto *line = edit->lineEdit())
            line->end(false);
        else
            edit->plainTextEdit()->moveCursor(QTextCursor::End);
        QTest::keyClicks(input, text);
    }

    //! Chooses the account `accountId` of `channel` in the channel picker's menu.
    bool chooseAccount(const QString &channel, const QString &accountId) const
    {
        if (!QTest::qWaitFor([&] { return !dialog->parties()->accounts().isEmpty(); }))
            return false;
        QTest::mouseClick(shown(QStringLiteral("finance-channel-picker")), Qt::LeftButton);
        QWidget *parent = shown(QStringLiteral("finance-channel-picker-") + channel);
        if (!parent)
            return false;
        parent->setFocus();
        QTest::keyClick(parent, Qt::Key_Right);
        QWidget *entry = nullptr;
        if (!QTest::qWaitFor([&] { return (entry = shown(QStringLiteral("finance-channel-picker-") + accountId)); }))
            return false;
        QTest::keyClick(entry, Qt::Key_Return);
        return true;
    }

    QString picked() const { return dialog->parties()->picker()->shownText(); }

    template<typename T = QWidget>
    T *shown(const QString &key) const
    {
        return visibleByKey<T>(window->root.get(), key);
    }

    void click(const QString &key) const { QTest::mouseClick(shown(key), Qt::LeftButton); }

    int categoryReads() const { return int(requestsTo("GET", QStringLiteral("/finance/categories")).size()); }

    void save() const
    {
        QTest::mouseClick(visibleByKey<QWidget>(window->root.get(), QStringLiteral("finance-form-save")),
                          Qt::LeftButton);
    }
};

FinanceFlowDraft restoredRent()
{
    FinanceFlowDraft draft;
    draft.recordType = QStringLiteral("OUTCOME");
    draft.category = QStringLiteral("RENT");
    draft.categoryId = DomainId(QStringLiteral("2"));
    draft.channel = QStringLiteral("ALIPAY");
    draft.title = QStringLiteral("房租03");
    draft.amount = QStringLiteral("12.50");
    draft.paidAt = QStringLiteral("2026-03-01 10:00:00");
    draft.payerId = QStringLiteral("2088001");
    draft.payeeName = QStringLiteral("房东");
    draft.reimbursement = draft.tax = draft.invoice = QStringLiteral("PENDING");
    return draft;
}

//! The two categories of `categoriesReply`, "RENT" with icon asset 9.
FakeReply iconCategoriesReply()
{
    return FakeService::envelope(Json::parse(R"([
        {"id": "1", "code": "SALARY", "name": "工资", "sort": 1},
        {"id": "2", "code": "RENT", "name": "房租", "sort": 2, "icon_asset_id": "9"}
    ])"));
}

QCoro::Task<> countRun(int *runs)
{
    ++*runs;
    co_return;
}

} // namespace

class FlowDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void restoredDraftIsSavedAsTyped()
    {
        DialogWorld world;
        world.answer("PUT", submissions, flowJson("900"));
        world.storeDraft(QString::fromUtf8(rentDraft));
        FlowDialog *dialog = world.open(world.editor());
        QVERIFY(dialog);
        QVERIFY(visibleByKey<QWidget>(world.window->root.get(), QStringLiteral("finance-draft-restored")));
        QCOMPARE(world.field(QStringLiteral("payee_name"))->text(), QStringLiteral("房东"));
        // The code of the draft finds its category once the tree arrives.
        QTRY_COMPARE(dialog->state().categoryId(), QStringLiteral("2"));

        world.type(QStringLiteral("title"), QStringLiteral("03"));
        world.save();
        QTRY_VERIFY(world.closed);
        const QList<RecordedRequest> sent = world.requestsTo("PUT", submissions);
        QCOMPARE(sent.size(), 1);
        // The time was completed before the submission.
        QCOMPARE(dumped(sent.first().json()), dumped(financeFlowBody(restoredRent(), financeTestNow())));
        QVERIFY(!world.result.isValid());
    }

    void categoryShowsItsPathOnceTheTreeArrives()
    {
        DialogWorld world;
        world.storeDraft(QString::fromUtf8(rentDraft));
        FlowDialog *dialog = world.open(world.editor());
        QVERIFY(dialog);
        auto *picker = world.window->find<QWidget>(QStringLiteral("finance-category-picker"));
        QVERIFY(picker);
        QTRY_COMPARE(dialog->state().categoryId(), QStringLiteral("2"));
        QTRY_VERIFY(!picker->findChildren<QLabel *>().isEmpty());
        QStringList shown;
        for (QLabel *label : picker->findChildren<QLabel *>())
            shown.append(label->text());
        QVERIFY2(shown.contains(QStringLiteral("房租")), qPrintable(shown.join(QLatin1Char('|'))));
    }

    void editedFlowClosesWithItsId()
    {
        DialogWorld world;
        world.answer("PATCH", QStringLiteral("/finance/flows/41"), flowJson("41"));
        FlowDialog *dialog = world.open(world.editor(storedExpense()));
        QVERIFY(dialog);
        QCOMPARE(world.field(QStringLiteral("title"))->text(), QStringLiteral("房租"));
        world.type(QStringLiteral("title"), QStringLiteral("02"));
        world.save();
        QTRY_VERIFY(world.closed);
        QCOMPARE(world.result.toString(), QStringLiteral("41"));
        const QList<RecordedRequest> sent = world.requestsTo("PATCH", QStringLiteral("/finance/flows/41"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(QString::fromStdString(sent.first().json().value("title", std::string())), QStringLiteral("房租02"));
    }

    void duplicateLeadsThroughPopconfirm_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("open the existing flow") << true;
        QTest::newRow("change the order number") << false;
    }

    void duplicateLeadsThroughPopconfirm()
    {
        QFETCH(bool, confirm);
        DialogWorld world;
        world.answer("PUT", submissions, FakeService::failure(409, 10019, QStringLiteral("流水重复"), Json("77")));
        world.storeDraft(QString::fromUtf8(rentDraft));
        FlowDialog *dialog = world.open(world.editor());
        QVERIFY(dialog);
        QTRY_COMPARE(dialog->state().categoryId(), QStringLiteral("2"));
        world.save();
        QWidget *button = nullptr;
        const QString key = confirm ? QStringLiteral("popconfirm-confirm") : QStringLiteral("popconfirm-cancel");
        QTRY_VERIFY((button = visibleByKey<QWidget>(world.window->root.get(), key)));
        QVERIFY(visibleByKey<QWidget>(world.window->root.get(), QStringLiteral("popconfirm-confirm")));
        QTest::mouseClick(button, Qt::LeftButton);
        if (confirm) {
            QTRY_VERIFY(world.closed);
            QCOMPARE(world.result.toString(), QStringLiteral("77"));
        } else {
            QTRY_VERIFY(world.field(QStringLiteral("channel_trans_no"))->lineEdit()->hasFocus());
            QVERIFY(!world.closed);
        }
    }

    void aChosenAccountFillsAndLocksTheOwnParty_data()
    {
        QTest::addColumn<QString>("side");
        QTest::addColumn<QString>("own");
        QTest::addColumn<QString>("other");
        QTest::newRow("income: the payee") << "INCOME" << "payee" << "payer";
        QTest::newRow("expense: the payer") << "OUTCOME" << "payer" << "payee";
    }
    void aChosenAccountFillsAndLocksTheOwnParty()
    {
        QFETCH(QString, side);
        QFETCH(QString, own);
        QFETCH(QString, other);
        DialogWorld world;
        FlowDialog *dialog = world.open(world.editor(std::nullopt, side));
        QVERIFY(dialog);
        QCOMPARE(world.picked(), QStringLiteral("请选择"));
        world.type(own + QStringLiteral("_name"), QStringLiteral("hand"));
        QVERIFY(world.chooseAccount(QStringLiteral("ALIPAY"), QStringLiteral("31")));
        // Only enabled accounts are offered, each under its own channel.
        QVERIFY(!world.window->find(QStringLiteral("finance-channel-picker-32")));
        QTRY_COMPARE(world.field(own + QStringLiteral("_name"))->text(), QStringLiteral("青藤科技"));
        QCOMPARE(world.field(own + QStringLiteral("_account"))->text(), QStringLiteral("pay@qt.test"));
        QCOMPARE(dialog->state().text(own + QStringLiteral("_id")), QStringLiteral("2088000000000001"));
        QCOMPARE(dialog->state().text(own + QStringLiteral("_bank_name")), QStringLiteral("招商银行"));
        QCOMPARE(dialog->state().channel(), QStringLiteral("ALIPAY"));
        QCOMPARE(dialog->state().accountId(), std::optional(DomainId(QStringLiteral("31"))));
        QCOMPARE(world.picked(), QStringLiteral("支付宝 · 收款主账号"));
        QVERIFY(!world.field(own + QStringLiteral("_name"))->isEnabled());
        QVERIFY(!world.field(own + QStringLiteral("_account"))->isEnabled());
        QVERIFY(world.field(other + QStringLiteral("_name"))->isEnabled());
        QCOMPARE(world.requestsTo("GET", alipayPrefill).size(), 1);

        // The other side drops the account, the channel and the party it filled.
        const QString otherSide = side == QLatin1String("INCOME") ? QStringLiteral("OUTCOME") : QStringLiteral("INCOME");
        QTest::mouseClick(world.shown(QStringLiteral("finance-segment-") + otherSide), Qt::LeftButton);
        QTRY_COMPARE(dialog->state().recordType(), otherSide);
        QCOMPARE(dialog->state().accountId(), std::nullopt);
        QCOMPARE(dialog->state().channel(), QString());
        QCOMPARE(world.field(own + QStringLiteral("_name"))->text(), QString());
        QCOMPARE(world.field(own + QStringLiteral("_account"))->text(), QString());
        QCOMPARE(dialog->state().text(own + QStringLiteral("_id")), QString());
        QCOMPARE(dialog->state().text(own + QStringLiteral("_bank_name")), QString());
        QVERIFY(world.field(own + QStringLiteral("_name"))->isEnabled());
        QCOMPARE(world.picked(), QStringLiteral("请选择"));
    }

    void typingDuringTheReadDropsItsLateReply()
    {
        DialogWorld world;
        world.service.on("GET", QStringLiteral("/api") + alipayPrefill, FakeReply::stream(200, "application/json"));
        FlowDialog *dialog = world.open(world.editor(std::nullopt, QStringLiteral("INCOME")));
        QVERIFY(dialog);
        QVERIFY(world.chooseAccount(QStringLiteral("ALIPAY"), QStringLiteral("31")));
        FakeStream *reply = world.service.waitForStream();
        QVERIFY(reply);
        QCOMPARE(world.picked(), QStringLiteral("正在读取账号…"));
        auto *save = visibleByKey<QWidget>(world.window->root.get(), QStringLiteral("finance-form-save"));
        QVERIFY(!save->isEnabled());
        world.type(QStringLiteral("payee_name"), QStringLiteral("Li"));
        QVERIFY(save->isEnabled());
        QVERIFY(!dialog->state().prefilling());
        QCOMPARE(world.picked(), QStringLiteral("支付宝"));

        reply->write(QByteArray::fromStdString(Json{{"code", 200}, {"data", companyAccount("31")}}.dump()));
        reply->finish();
        // Awaiting the same read resumes after the dialog's own waiter.
        const FinanceChannelAccount late = runTask(world.model->channelAccountPrefill(
            DomainId(QStringLiteral("31")), QStringLiteral("2026-01-01T00:00:00Z")));
        QCOMPARE(late.accountName, QStringLiteral("青藤科技"));
        QCOMPARE(world.field(QStringLiteral("payee_name"))->text(), QStringLiteral("Li"));
        QCOMPARE(dialog->state().text(QStringLiteral("payee_id")), QString());
        QCOMPARE(dialog->state().accountId(), std::nullopt);
        QVERIFY(world.field(QStringLiteral("payee_account"))->isEnabled());
        QCOMPARE(world.picked(), QStringLiteral("支付宝"));
    }

    void aChangedAccountReloadsAndAsksAgain_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("status");
        QTest::newRow("disabled meanwhile") << "ALIPAY" << "DISABLED";
        QTest::newRow("now another channel") << "WXPAY" << "ENABLED";
    }
    void aChangedAccountReloadsAndAsksAgain()
    {
        QFETCH(QString, type);
        QFETCH(QString, status);
        DialogWorld world;
        world.answer("GET", alipayPrefill, companyAccount("31", qPrintable(type), qPrintable(status)));
        FlowDialog *dialog = world.open(world.editor());
        QVERIFY(dialog);
        QVERIFY(world.chooseAccount(QStringLiteral("ALIPAY"), QStringLiteral("31")));
        QAbstractButton *retry = nullptr;
        QTRY_VERIFY((retry = visibleByKey<QAbstractButton>(world.window->root.get(),
                                                           QStringLiteral("finance-channel-accounts-retry"))));
        QCOMPARE(retry->text(), QStringLiteral("重试加载渠道账号 · 该账号已变更或停用，请重新选择"));
        QCOMPARE(world.requestsTo("GET", accountOptions).size(), 2);
        QVERIFY(!dialog->state().prefilling());
        QCOMPARE(dialog->state().accountId(), std::nullopt);
        QCOMPARE(dialog->state().channel(), QStringLiteral("ALIPAY"));
        QCOMPARE(world.field(QStringLiteral("payer_name"))->text(), QString());
        QVERIFY(world.field(QStringLiteral("payer_name"))->isEnabled());
        // The retry loads the list again and, done, goes away.
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_VERIFY(!world.shown(QStringLiteral("finance-channel-accounts-retry")));
        QCOMPARE(world.requestsTo("GET", accountOptions).size(), 3);
    }

    void theManagementLinkReadsTheChosenAccountAgain()
    {
        DialogWorld world;
        auto opened = std::make_shared<int>(0);
        FlowDialog *dialog = world.open(world.editor(), [opened]() -> QCoro::Task<> {
            ++*opened;
            co_return;
        });
        QVERIFY(dialog);
        QVERIFY(world.chooseAccount(QStringLiteral("ALIPAY"), QStringLiteral("31")));
        QTRY_COMPARE(world.field(QStringLiteral("payer_name"))->text(), QStringLiteral("青藤科技"));
        Json renamed = companyAccount("31");
        renamed["account_name"] = "青藤科技（新）";
        world.answer("GET", alipayPrefill, renamed);
        QTest::mouseClick(world.shown(QStringLiteral("finance-channel-picker")), Qt::LeftButton);
        QTest::mouseClick(world.shown(QStringLiteral("finance-channel-picker-manage")), Qt::LeftButton);
        QTRY_COMPARE(world.field(QStringLiteral("payer_name"))->text(), QStringLiteral("青藤科技（新）"));
        QCOMPARE(*opened, 1);
        QCOMPARE(world.requestsTo("GET", accountOptions).size(), 2);
        QCOMPARE(world.requestsTo("GET", alipayPrefill).size(), 2);
        QCOMPARE(dialog->state().accountId(), std::optional(DomainId(QStringLiteral("31"))));
    }

    void withoutTheManagementEntryThereIsNoLink()
    {
        DialogWorld world;
        QVERIFY(world.open(world.editor()));
        QTRY_VERIFY(!world.dialog->parties()->accounts().isEmpty());
        QTest::mouseClick(world.shown(QStringLiteral("finance-channel-picker")), Qt::LeftButton);
        QTRY_VERIFY(world.shown(QStringLiteral("finance-channel-picker-ALIPAY")));
        QVERIFY(!world.window->find(QStringLiteral("finance-channel-picker-manage")));
    }

    void aPickedSavedPairFillsBothCellsAndDropsTheMerchantNumber()
    {
        DialogWorld world;
        world.answer("GET", savedPairs, Json::array({Json{{"id", "5"}, {"name", "房东"}, {"account", "6222"}}}));
        world.storeDraft(QStringLiteral(R"({"form":{"record_type":"OUTCOME","channel":"ALIPAY","payer_id":"2088001",)"
                                        R"("payee_id":"2088999"}})"));
        FlowDialog *dialog = world.open(world.editor());
        QVERIFY(dialog);
        QCOMPARE(dialog->state().text(QStringLiteral("payee_id")), QStringLiteral("2088999"));
        world.field(QStringLiteral("payee_name"))->setFocus(Qt::OtherFocusReason);
        world.type(QStringLiteral("payee_name"), QString());
        QWidget *row = nullptr;
        QTRY_VERIFY((row = world.shown(QStringLiteral("finance-flow-account-payee_name-5"))));
        QTest::mouseClick(row, Qt::LeftButton);
        QTRY_COMPARE(world.field(QStringLiteral("payee_name"))->text(), QStringLiteral("房东"));
        QCOMPARE(world.field(QStringLiteral("payee_account"))->text(), QStringLiteral("6222"));
        QCOMPARE(dialog->state().text(QStringLiteral("payee_id")), QString());
        QCOMPARE(dialog->state().text(QStringLiteral("payer_id")), QStringLiteral("2088001"));
    }

    void theOfferSavesOnlyTheTickedPairs()
    {
        DialogWorld world;
        world.answer("PUT", submissions, flowJson("900"));
        world.answer("POST", savedPairs, Json{{"id", "8"}, {"name", "房东"}, {"account", "6222 02"}});
        world.storeDraft(QString::fromUtf8(rentDraft));
        FlowDialog *dialog = world.open(world.editor());
        QVERIFY(dialog);
        QTRY_COMPARE(dialog->state().categoryId(), QStringLiteral("2"));
        world.type(QStringLiteral("payer_name"), QStringLiteral("Qingteng"));
        world.type(QStringLiteral("payer_account"), QStringLiteral("6222 01"));
        world.type(QStringLiteral("payee_account"), QStringLiteral("6222 02"));
        world.save();
        QWidget *first = nullptr;
        QTRY_VERIFY((first = world.shown(QStringLiteral("finance-flow-account-offer-0"))));
        QVERIFY(world.shown(QStringLiteral("finance-flow-account-offer-1")));
        QVERIFY(!world.closed);
        QTest::mouseClick(first, Qt::LeftButton);
        QTest::mouseClick(world.shown(QStringLiteral("finance-flow-account-offer-save")), Qt::LeftButton);
        QTRY_VERIFY(world.closed);
        const QList<RecordedRequest> kept = world.requestsTo("POST", savedPairs);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(dumped(kept.first().json()), dumped(Json{{"name", "房东"}, {"account", "6222 02"}}));
    }

    void aSavedSheetClosesOnceNothingStandsAboveIt()
    {
        DialogWorld world;
        world.service.on("PATCH", QStringLiteral("/api/finance/flows/41"), FakeReply::stream(200, "application/json"));
        FinanceFlowEditor *editor = world.editor(storedExpense());
        QVERIFY(world.open(editor));
        world.save();
        FakeStream *reply = world.service.waitForStream();
        QVERIFY(reply);
        // A screen opens above the sheet while it saves.
        auto *above = new QLabel(QStringLiteral("渠道账号"));
        world.window->navigator->open(above);
        reply->write(QByteArray::fromStdString(Json{{"code", 200}, {"data", flowJson("41")}}.dump()));
        reply->finish();
        QTRY_VERIFY(editor->saved());
        QVERIFY(!world.closed);
        QVERIFY(world.window->navigator->pop());
        QTRY_VERIFY(world.closed);
        QCOMPARE(world.result.toString(), QStringLiteral("41"));
    }

    void categoryIconsFollowTheCatalog()
    {
        DialogWorld world;
        world.answer("GET", QStringLiteral("/finance/categories"), iconCategoriesReply());
        world.answer("GET", QStringLiteral("/finance/icons"), iconsReply(QStringLiteral("https://cdn.test"), {"9"}));
        world.storeDraft(QString::fromUtf8(rentDraft));
        FlowDialog *dialog = world.open(world.editor());
        QVERIFY(dialog);
        QTRY_COMPARE(dialog->state().categoryId(), QStringLiteral("2"));
        // Before the catalog the icon stands with no address.
        FlowIcon *preview = nullptr;
        QTRY_VERIFY((preview = world.window->find<FlowIcon>(QStringLiteral("finance-category-icon-preview"))));
        QCOMPARE(preview->url(), QString());
        QCOMPARE(preview->iconSize(), 22.0);
        runTask(world.catalog.load());
        const QString url = QStringLiteral("https://cdn.test/icons/9.png");
        QTRY_VERIFY((preview = world.window->find<FlowIcon>(QStringLiteral("finance-category-icon-preview")))
                    && preview->url() == url);

        world.click(QStringLiteral("finance-category-picker"));
        FlowIcon *menuIcon = nullptr;
        QTRY_VERIFY((menuIcon = world.shown<FlowIcon>(QStringLiteral("finance-category-menu-icon-2"))));
        QCOMPARE(menuIcon->url(), url);
        QCOMPARE(menuIcon->iconSize(), 20.0);
        // A category without an icon asset has none.
        QVERIFY(!world.window->find<FlowIcon>(QStringLiteral("finance-category-menu-icon-1")));
    }

    void failedCategoryLoadRetriesWithRefresh()
    {
        DialogWorld world;
        world.answer("GET", QStringLiteral("/finance/categories"),
                     FakeService::failure(500, 500, QStringLiteral("分类服务不可用")));
        world.storeDraft(QString::fromUtf8(rentDraft));
        FlowDialog *dialog = world.open(world.editor());
        QVERIFY(dialog);
        AppButton *retry = nullptr;
        QTRY_VERIFY((retry = world.shown<AppButton>(QStringLiteral("finance-category-retry"))));
        QCOMPARE(retry->text(), QStringLiteral("重试加载分类 · 分类服务不可用"));
        QCOMPARE(dialog->state().categoryId(), QString());

        world.answer("GET", QStringLiteral("/finance/categories"), categoriesReply());
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE(dialog->state().categoryId(), QStringLiteral("2"));
        QVERIFY(!retry->isVisible());
        QCOMPARE(world.categoryReads(), 2);
    }

    void categoryManagementReloadsTheTree_data()
    {
        QTest::addColumn<bool>("linked");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<int>("reads");
        QTest::newRow("back while allowed") << true << true << 2;
        QTest::newRow("back after writing was withdrawn") << true << false << 1;
        QTest::newRow("no management action") << false << true << 1;
    }

    void categoryManagementReloadsTheTree()
    {
        QFETCH(bool, linked);
        QFETCH(bool, writable);
        QFETCH(int, reads);
        DialogWorld world;
        int runs = 0;
        if (linked)
            world.settings.openCategories = [&runs] { return countRun(&runs); };
        world.storeDraft(QString::fromUtf8(rentDraft));
        FlowDialog *dialog = world.open(world.editor());
        QVERIFY(dialog);
        // The tree has arrived (the draft's code found its category): the
        // picker is not rebuilt under the click.
        QTRY_COMPARE(dialog->state().categoryId(), QStringLiteral("2"));
        QCOMPARE(world.categoryReads(), 1);
        world.click(QStringLiteral("finance-category-picker"));
        QTRY_VERIFY(world.shown(QStringLiteral("finance-category-picker-menu")));
        QWidget *link = world.shown(QStringLiteral("finance-category-picker-manage"));
        QCOMPARE(link != nullptr, linked);
        if (!linked)
            return;
        const int asked = world.callbacks->permissionQuestions;
        world.callbacks->canWrite = [asked, writable](int question) { return question <= asked || writable; };
        QTest::mouseClick(link, Qt::LeftButton);
        QTRY_COMPARE(runs, 1);
        QTRY_COMPARE(world.categoryReads(), reads);
        QCOMPARE(world.categoryReads(), reads);
    }

    void timePickerSetsTheField()
    {
        DialogWorld world;
        world.storeDraft(QString::fromUtf8(rentDraft));
        FlowDialog *dialog = world.open(world.editor());
        QVERIFY(dialog);
        // A time the body refuses carries its message until a time is picked.
        AppTextField *paidAt = world.field(QStringLiteral("paid_at"));
        paidAt->lineEdit()->selectAll();
        QTest::keyClick(paidAt->lineEdit(), Qt::Key_Backspace);
        world.type(QStringLiteral("paid_at"), QStringLiteral("2026-03"));
        world.save();
        QTRY_VERIFY(world.editors.first()->fieldErrors().contains(QStringLiteral("paid_at")));
        QVERIFY(world.requestsTo("PUT", submissions).isEmpty());
        AppButton *pickerButton = world.shown<AppButton>(QStringLiteral("finance-time-picker"));
        QVERIFY(pickerButton && pickerButton->interactive());
        QCOMPARE(pickerButton->toolTip(), QStringLiteral("选择时间"));
        QTest::mouseClick(pickerButton, Qt::LeftButton);
        AppDateTimePickerDialog *picker = nullptr;
        QTRY_VERIFY((picker = world.window->root->findChild<AppDateTimePickerDialog *>()));
        QCOMPARE(picker->options().headerTitle, QStringLiteral("选择支付时间"));
        // Not a time yet: the picker starts at now.
        QCOMPARE(picker->options().initial, std::optional(QDateTime(QDate(2026, 3, 15), QTime(10, 0), Qt::UTC)));
        // A click on the barrier leaves a finance dialog open.
        QWidget *route = world.shown(QStringLiteral("finance-time-picker-dialog"));
        QVERIFY(route);
        QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(world.shown(QStringLiteral("app-date-time-dialog")));
        picker->selectDay(QDate(2026, 3, 2));
        picker->chooseHour(10);
        picker->chooseMinute(5);
        QWidget *confirm = nullptr;
        QTRY_VERIFY((confirm = world.shown(QStringLiteral("app-date-time-confirm"))));
        QTest::mouseClick(confirm, Qt::LeftButton);
        QTRY_COMPARE(world.field(QStringLiteral("paid_at"))->text(), QStringLiteral("2026-03-02 10:05:00"));
        QCOMPARE(dialog->state().text(QStringLiteral("paid_at")), QStringLiteral("2026-03-02 10:05:00"));
        QTRY_VERIFY(!world.window->root->findChild<AppDateTimePickerDialog *>());
        QVERIFY(!world.editors.first()->fieldErrors().contains(QStringLiteral("paid_at")));
        QVERIFY(!world.closed);
    }

    void pickerStartsAtAPlausibleTime_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDateTime>("initial");
        // The fixture's now is 2026-03-15 10:00 in Beijing.
        const QDateTime now(QDate(2026, 3, 15), QTime(10, 0), Qt::UTC);
        QTest::newRow("typed time") << QStringLiteral("2026-03-01 08:30:15")
                                    << QDateTime(QDate(2026, 3, 1), QTime(8, 30, 15), Qt::UTC);
        QTest::newRow("first day") << QStringLiteral("2000-01-01 00:00:00")
                                   << QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
        QTest::newRow("before 2000") << QStringLiteral("1999-12-31 23:59:59") << now;
        QTest::newRow("after now") << QStringLiteral("2026-03-15 10:00:01") << now;
        QTest::newRow("not a time") << QStringLiteral("2026-03") << now;
        QTest::newRow("empty") << QString() << now;
    }

    void pickerStartsAtAPlausibleTime()
    {
        QFETCH(QString, typed);
        QFETCH(QDateTime, initial);
        const AppDateTimePickerOptions options = paidTimePickerOptions(typed, financeTestNow());
        QCOMPARE(options.initial, std::optional(initial));
        const QDateTime now(QDate(2026, 3, 15), QTime(10, 0), Qt::UTC);
        QCOMPARE(options.now, now);
        QCOMPARE(options.max, std::optional(now));
        QCOMPARE(options.firstDate, std::optional(QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC)));
        QCOMPARE(options.range, AppDateRange::onOrBeforeToday);
        QCOMPARE(options.mode, AppDateTimePickerMode::dateTime);
        QVERIFY(options.shortcuts.isEmpty());
    }

    void parentNumberLeftInTheInputIsSaved()
    {
        DialogWorld world;
        world.answer("PUT", submissions, flowJson("900"));
        world.storeDraft(QString::fromUtf8(rentDraft));
        FlowDialog *dialog = world.open(world.editor());
        QVERIFY(dialog);
        QTRY_COMPARE(dialog->state().categoryId(), QStringLiteral("2"));
        auto *parents = dialog->findChild<ParentNumbersField *>();
        QVERIFY(parents && parents->isVisible());
        parents->field()->setText(QStringLiteral("T-77"));
        world.save();
        QTRY_VERIFY(world.closed);
        const QList<RecordedRequest> sent = world.requestsTo("PUT", submissions);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(dumped(sent.first().json().value("parent_transaction_nos", Json())), QStringLiteral(R"(["T-77"])"));
    }

    void saveWaitsForAnUpload()
    {
        DialogWorld world;
        world.service.on("POST", QStringLiteral("/api/finance/flows/41/proofs/invoice_cert"),
                         FakeService::envelope(Json("51")).delayed(100));
        FlowDialog *dialog = world.open(world.editor(storedExpense()));
        QVERIFY(dialog);
        auto *save = world.shown<AppButton>(QStringLiteral("finance-form-save"));
        QTRY_VERIFY(save->interactive());
        PickedFile picked;
        picked.name = QStringLiteral("发票.pdf");
        picked.bytes = QByteArray("%PDF-1.4");
        world.callbacks->pick = {picked};
        detach(world.editors.first()->uploadProof(FinanceProofKind::invoice), "flow dialog test upload");
        QTRY_VERIFY(world.editors.first()->uploading());
        QVERIFY(!save->interactive());
        auto *picker = world.shown<AppButton>(QStringLiteral("finance-time-picker"));
        QVERIFY(picker && !picker->interactive());
        QTRY_VERIFY(!world.editors.first()->uploading());
        QTRY_VERIFY(save->interactive());
        QCOMPARE(world.editors.first()->proofFiles(FinanceProofKind::invoice).size(), 2);
    }

    void typeSwitchKeepsHandTypedPartiesWithoutAccount()
    {
        DialogWorld world;
        FlowDialog *dialog = world.open(world.editor());
        QVERIFY(dialog);
        world.type(QStringLiteral("payee_name"), QStringLiteral("Lee"));
        QTest::mouseClick(visibleByKey<QWidget>(world.window->root.get(), QStringLiteral("finance-segment-INCOME")),
                          Qt::LeftButton);
        QTRY_COMPARE(dialog->state().recordType(), QStringLiteral("INCOME"));
        QCOMPARE(world.field(QStringLiteral("payee_name"))->text(), QStringLiteral("Lee"));
    }

    void partyCellsTakeOneLine()
    {
        DialogWorld world;
        FlowDialog *dialog = world.open(world.editor());
        QVERIFY(dialog);
        AppTextField *cell = world.field(QStringLiteral("payer_name"));
        world.type(QStringLiteral("payer_name"), QStringLiteral("ab"));
        QTest::keyClick(cell->multiline() ? static_cast<QWidget *>(cell->plainTextEdit()) : cell->lineEdit(),
                        Qt::Key_Return);
        world.type(QStringLiteral("payer_name"), QStringLiteral("c d"));
        QCOMPARE(cell->text(), QStringLiteral("abc d"));
        QCOMPARE(dialog->state().text(QStringLiteral("payer_name")), QStringLiteral("abc d"));
    }

    void typingCreatesAndDeletesNoWidget()
    {
        DialogWorld world;
        FlowDialog *dialog = world.open(world.editor());
        QVERIFY(dialog);
        QTRY_COMPARE(dialog->state().categoryId(), QString());
        QList<QPointer<QWidget>> before;
        for (QWidget *widget : dialog->findChildren<QWidget *>())
            before.append(widget);
        world.type(QStringLiteral("title"), QStringLiteral("rent"));
        world.type(QStringLiteral("amount"), QStringLiteral("12"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(std::count(before.cbegin(), before.cend(), nullptr), qsizetype(0));
        QCOMPARE(dialog->findChildren<QWidget *>().size(), before.size());
        QVERIFY(world.field(QStringLiteral("amount"))->lineEdit()->hasFocus());
    }

    void closingKeepsTheDraft()
    {
        DialogWorld world;
        FlowDialog *dialog = world.open(world.editor());
        QVERIFY(dialog);
        world.type(QStringLiteral("title"), QStringLiteral("rent"));
        QTest::mouseClick(visibleByKey<QWidget>(world.window->root.get(), QStringLiteral("app-dialog-close")),
                          Qt::LeftButton);
        QTRY_VERIFY(world.closed);
        FinanceFlowEditor *again = world.editor();
        runTask(world.editors.first()->saveDraft());
        FlowDialog *reopened = world.open(again);
        QVERIFY(reopened);
        QCOMPARE(world.field(QStringLiteral("title"))->text(), QStringLiteral("rent"));
        QVERIFY(visibleByKey<QWidget>(world.window->root.get(), QStringLiteral("finance-draft-restored")));
    }
};

QTEST_MAIN(FlowDialogTest)
#include "tst_flow_dialog.moc"
