/*
 * Drives the finance account editor through a fake window and a fake service, then checks the
 * requests it sends and what it shows. The editor tests build an Editing with a set of rights, can
 * preset answers for the service, call open(), and then type, pick and click by widget key. Saving
 * is asynchronous, so tests that expect a reply wait on closes or saving() before they read the
 * recorded requests. The same account is followed through two routes: a JSON request for the
 * account alone, and a multipart request that carries the bill-sync configuration, credential
 * files and, if it changed, the account. The update bodies also carry an expected_updated_at
 * version, and several tests check which version goes back.
 */
#include "finance/channel_accounts_world.h"
#include "finance/ui/accounts/account_editor.h"
#include "finance/ui/accounts/account_sync_section.h"
#include "finance/ui/accounts/credential_field.h"
#include "finance/ui/accounts/field_row.h"
#include "finance/ui/choice.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/components/toggles/toggle_switch.h"
#include "support/screen_driver.h"
#include "tenancy/pick_entry.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace quorvine::finance;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// Paths given to answer() and requestsTo() leave out the "/api" prefix, while the path of a
// recorded request includes it, as the order checks below show.
const QString syncPath = QStringLiteral("/finance/alipay-accounts/channel/8");

// Adds one open editor and its helpers to the world that supplies the window, service and model.
// The close callback captures this, so an instance has to stay where it is while its editor lives.
// Assertions inside the helpers return from the helper alone: after a failed one the calling test
// still runs its next line.
struct Editing : ChannelAccountsWorld
{
    // Null until open() runs. The layout then makes window.home its parent, so Qt deletes it along
    // with that widget.
    AccountEditor *editor = nullptr;
    // A count rather than a flag, so comparing it with 1 also catches an editor that asks to close
    // twice.
    int closes = 0;

    using ChannelAccountsWorld::ChannelAccountsWorld;

    //! Opens the editor on `account` (none: a new one) and waits for the
    //! bill-sync configuration when the section shows.
    void open(std::optional<Json> account, bool withPicker = true)
    {
        // Stays empty for a new account. Otherwise the JSON is turned into an account by
        // fromJson(), so tests can vary single fields of the fixture.
        std::optional<FinanceChannelAccount> loaded;
        if (account)
            loaded = FinanceChannelAccount::fromJson(*account);
        editor = new AccountEditor(model.get(), [this] { ++closes; }, withPicker ? picker() : CredentialPicker(),
                                   loaded);
        // A widget takes one layout, so open() is meant to be called once for each Editing.
        auto *layout = new QVBoxLayout(window.home);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(editor);
        QTRY_VERIFY(editor->isVisible());
        // Without this wait a test could click or type while the configuration is still loading.
        QTRY_VERIFY(!editor->loadingSync());
    }

    // Takes the bare field name, such as "short_name"; type() below takes the complete widget key
    // instead.
    AppTextField *input(const QString &field) const
    {
        return window.find<AppTextField>(AccountEditor::inputKey(field));
    }
    // The complete key is needed because bill-sync inputs such as "channel-account-app-id" are not
    // named through AccountEditor::inputKey().
    void type(const QString &key, const QString &text)
    {
        auto *field = window.find<AppTextField>(key);
        QVERIFY2(field, qPrintable(key));
        typeText(field->lineEdit(), text);
    }
    ToggleSwitch *toggle(const QString &key) const { return window.find<ToggleSwitch>(key); }
    void save() { clickKey(window, AccountEditor::saveKey); }
    // Covers the Alipay path alone; the WeChat Pay test queries its own path.
    QList<RecordedRequest> syncSaves() const { return requestsTo("PUT", syncPath); }
};

// Parsing and dumping again removes differences in spacing and escaping. Some expected literals
// are compared with this text directly and list their keys out of alphabetical order, so field
// order counts in those checks, not just the values.
QString jsonText(const QByteArray &body)
{
    return QString::fromStdString(Json::parse(body.toStdString()).dump());
}

} // namespace

// Qt Test runs each private slot by name and repeats one that has a matching _data slot for each
// of its rows. The editor tests create their Editing inside the slot, so no requests, answers or
// widgets carry over between rows.
class ChannelAccountEditorTest : public QObject
{
    Q_OBJECT

private slots:
    void rowsStackBelowTheirWidth_data()
    {
        QTest::addColumn<int>("labelWidth");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sideBySide");
        // Both label widths are tried on the two sides of their limit: 340 is side by side and 339
        // is stacked for the narrow label, 368 and 367 for the wide one.
        QTest::newRow("narrow label at its width") << FieldRow::narrowLabelWidth << 340 << true;
        QTest::newRow("narrow label one short") << FieldRow::narrowLabelWidth << 339 << false;
        QTest::newRow("wide label at its width") << FieldRow::wideLabelWidth << 368 << true;
        QTest::newRow("wide label one short") << FieldRow::wideLabelWidth << 367 << false;
    }

    void rowsStackBelowTheirWidth()
    {
        QFETCH(int, labelWidth);
        QFETCH(int, width);
        QFETCH(bool, sideBySide);
        // The row has no parent, so the test deletes it itself at the end. The third argument
        // marks the field as required, which shows up as "必填" in the accessible name.
        FieldRow *row = fieldRow(QStringLiteral("简称"), new QWidget, true, labelWidth);
        // Shown before resizing because Qt delays the resize event of a hidden widget until it is
        // shown, and the arrangement is read right after resize().
        row->show();
        row->resize(width, 60);
        QCOMPARE(row->sideBySide(), sideBySide);
        QCOMPARE(row->labelWidget()->accessibleName(), QStringLiteral("简称，必填"));
        // Back to the other arrangement once the width crosses the line again.
        row->resize(sideBySide ? width - 1 : width + 1, 60);
        QCOMPARE(row->sideBySide(), !sideBySide);
        delete row;
    }

    void aNewAccountNeedsAChannelAndTheRequiredFields()
    {
        Editing e;
        e.open(std::nullopt);
        // The bill-sync section has no reload control for a new account, and the empty request
        // list at the end shows that no configuration was read either.
        QVERIFY(!e.window.find(AccountSyncSection::reloadKey));
        // The payment switch exists but stays hidden while no channel is chosen. isVisibleTo()
        // asks about visibility relative to the editor, so the state of the window does not
        // matter.
        QCOMPARE(e.window.find<QWidget>(AccountEditor::paymentKey)->isVisibleTo(e.editor), false);
        e.save();
        auto *type = e.window.find<AppFormField>(AccountEditor::typeKey);
        // The three errors appear together: validation does not stop at the first missing field.
        // They are compared without waiting because no request is involved.
        QCOMPARE(type->shownError(), std::optional<QString>(QStringLiteral("请选择渠道类型")));
        QCOMPARE(e.input("short_name")->shownError(), std::optional<QString>(QStringLiteral("请填写简称")));
        QCOMPARE(e.input("account_no")->shownError(), std::optional<QString>(QStringLiteral("请填写账号")));
        QCOMPARE(e.closes, 0);
        QVERIFY(e.service.requests().isEmpty());
    }

    void bodies_data()
    {
        // The values streamed into each row must follow the order and types of these columns.
        QTest::addColumn<bool>("existing");
        QTest::addColumn<QString>("channel"); // label picked in the choice, empty: none
        QTest::addColumn<QStringList>("typed");  // field=text
        QTest::addColumn<bool>("fillHolder");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("body");

        // The name is typed as " 青藤 " and sent as "青藤", so surrounding spaces are trimmed.
        // Untouched fields go out as empty strings, and bank_name is left out because the channel
        // is not a bank.
        QTest::newRow("new alipay carries the payment flag")
            << false << "支付宝" << QStringList{"short_name=收款", "account_name= 青藤 ", "account_no=2088"} << false
            << QByteArray("POST")
            << QByteArray(R"({"channel_type":"ALIPAY","payment_account":false,"status":"ENABLED",)"
                          R"("short_name":"收款","account_name":"青藤","account_no":"2088","login_account":"",)"
                          R"("mobile":"","holder_name":""})");
        // The holder is never typed: the fill button copies the account name into it. A bank body
        // carries bank_name and has no payment_account.
        QTest::newRow("new bank copies the holder")
            << false << "银行" << QStringList{"short_name=基本户", "account_name=青藤科技", "account_no=6222", "bank_name=招行"}
            << true << QByteArray("POST")
            << QByteArray(R"({"channel_type":"BANK","status":"ENABLED","short_name":"基本户",)"
                          R"("account_name":"青藤科技","account_no":"6222","login_account":"","bank_name":"招行",)"
                          R"("mobile":"","holder_name":"青藤科技"})");
        // Just the short name is edited, yet the whole account is sent. The version it was loaded
        // with goes along, so the service can detect a change made in between.
        QTest::newRow("saved alipay sends its version and no payment flag")
            << true << "" << QStringList{"short_name=主账户"} << false << QByteArray("PUT")
            << QByteArray(R"({"channel_type":"ALIPAY","status":"ENABLED","short_name":"主账户",)"
                          R"("account_name":"青藤科技","account_no":"2088001","login_account":"pay@qt.test",)"
                          R"("mobile":"","holder_name":"","expected_updated_at":"2026-01-08T00:00:00Z"})");
        QTest::newRow("saved alipay turned bank loses its login")
            << true << "银行" << QStringList{"bank_name=建行"} << false << QByteArray("PUT")
            << QByteArray(R"({"channel_type":"BANK","status":"ENABLED","short_name":"收款",)"
                          R"("account_name":"青藤科技","account_no":"2088001","login_account":"","bank_name":"建行",)"
                          R"("mobile":"","holder_name":"","expected_updated_at":"2026-01-08T00:00:00Z"})");
    }

    void bodies()
    {
        QFETCH(bool, existing);
        QFETCH(QString, channel);
        QFETCH(QStringList, typed);
        QFETCH(bool, fillHolder);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, body);

        // Without sync rights, so that only the account is saved.
        Editing e(true, false, false);
        e.open(existing ? std::optional<Json>(channelAccountJson()) : std::nullopt);
        // The channel is picked before anything is typed, since bank_name belongs to the bank form
        // and picking a bank also clears the login.
        if (!channel.isEmpty())
            QVERIFY(pickEntry(e.window.find<AppDropdownField<QString>>(AccountEditor::typeKey), channel));
        // Splits at the first equals sign: "short_name=收款" gives the field "short_name" and the
        // text "收款". The text may itself contain further equals signs.
        for (const QString &entry : typed)
            e.type(AccountEditor::inputKey(entry.section(u'=', 0, 0)), entry.section(u'=', 1));
        // Has to come after the typing, because the button copies whatever the account name holds
        // at that moment.
        if (fillHolder)
            clickKey(e.window, AccountEditor::holderFillKey);
        e.save();
        QTRY_COMPARE(e.closes, 1);
        // A new account is posted to the list path; an existing one is put to its own path.
        const QString path = method == "POST" ? ChannelAccountsWorld::listPath : ChannelAccountsWorld::accountPath;
        const QList<RecordedRequest> sent = e.requestsTo(method, path);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(jsonText(sent.first().body), jsonText(body));
    }

    void aConflictingSaveReloadsTheListFirst()
    {
        Editing e(true, false, false);
        // The message contains markup on purpose, so the test can tell whether the error label
        // shows it literally or renders it.
        e.answer("PUT", ChannelAccountsWorld::accountPath,
                 FakeService::failure(409, 10009, QStringLiteral("<i>账号已被他人修改</i>")));
        e.open(channelAccountJson());
        e.type(AccountEditor::inputKey("short_name"), QStringLiteral("主账户"));
        e.save();
        QTRY_VERIFY(!e.editor->saving());
        QCOMPARE(e.window.find<QLabel>(AccountEditor::errorKey)->text(), QStringLiteral("<i>账号已被他人修改</i>"));
        // With automatic text format Qt would treat the message as rich text and show italics
        // instead of what the service sent.
        QCOMPARE(e.window.find<QLabel>(AccountEditor::errorKey)->textFormat(), Qt::PlainText);
        QStringList order;
        for (const RecordedRequest &request : e.service.requests())
            order.append(QString::fromLatin1(request.method) + u' ' + request.path);
        // The complete list of requests is compared, so it also shows that opening without sync
        // rights reads nothing. The list read has gone out by the time saving() turns false.
        QCOMPARE(order, (QStringList{"PUT /api/finance/channel-accounts/8", "GET /api/finance/channel-accounts"}));
        QCOMPARE(e.closes, 0);
        // The typed text survives the reload, so the operator does not have to enter it again
        // after a conflict.
        QCOMPARE(e.input("short_name")->text(), QStringLiteral("主账户"));
    }

    void switchingToBankRelabelsTheRows()
    {
        Editing e(true, false, false);
        e.open(channelAccountJson());
        // The pointer is kept across the channel change: the same row gets a new label. The cast
        // relies on the input being a direct child of its FieldRow.
        auto *number = qobject_cast<FieldRow *>(e.input("account_no")->parentWidget());
        QCOMPARE(number->label(), QStringLiteral("商户 PID"));
        QVERIFY(pickEntry(e.window.find<AppDropdownField<QString>>(AccountEditor::typeKey), QStringLiteral("银行")));
        QCOMPARE(number->label(), QStringLiteral("账号"));
        QCOMPARE(qobject_cast<FieldRow *>(e.input("mobile")->parentWidget())->label(), QStringLiteral("银行预留手机号"));
        QVERIFY(e.input("bank_name")->isVisibleTo(e.editor));
        QVERIFY(e.window.find(AccountEditor::holderFillKey)->isVisibleTo(e.editor));
        QCOMPARE(e.input("login_account")->text(), QString());
        QVERIFY(!e.window.find(AccountEditor::paymentKey)->isVisibleTo(e.editor));
    }

    void nothingChangedSendsNothingAndCloses()
    {
        Editing e(true, false, false);
        // The second argument overrides or adds fields in the account fixture, here a bank name
        // for the bank channel.
        e.open(channelAccountJson("BANK", {{"bank_name", "招行"}}));
        e.save();
        // Compared without waiting: with no change there is no reply to wait for, and save closes
        // the editor directly.
        QCOMPARE(e.closes, 1);
        QVERIFY(e.service.requests().isEmpty());
    }

    void aBoundAccountKeepsItsChannelAndNumber()
    {
        Editing e(true, false, false);
        // An account with its WeChat Pay configuration in place has its channel and number locked,
        // and a notice is shown. Other fields such as the short name stay editable.
        e.open(channelAccountJson("WXPAY", {{"wxpay_configured", true}}));
        QVERIFY(e.window.find(AccountEditor::noticeKey)->isVisibleTo(e.editor));
        QVERIFY(!e.window.find<AppDropdownField<QString>>(AccountEditor::typeKey)->interactive());
        QVERIFY(!e.input("account_no")->lineEdit()->isEnabled());
        QVERIFY(e.input("short_name")->lineEdit()->isEnabled());
    }

    void thePaymentSwitch_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("enabled account writes at once") << QByteArray("ENABLED") << true;
        QTest::newRow("disabled account cannot") << QByteArray("DISABLED") << false;
    }

    void thePaymentSwitch()
    {
        QFETCH(QByteArray, status);
        QFETCH(bool, enabled);
        Editing e(true, false, false);
        // The reply carries a later updated_at than the loaded account, 9 January against 8
        // January, so the test can see which version the editor keeps.
        e.answer("PATCH", QStringLiteral("/finance/channel-accounts/8/payment-account"),
                 Json{{"payment_account", true}, {"updated_at", "2026-01-09T00:00:00Z"}});
        e.open(channelAccountJson("ALIPAY", {{"status", status.toStdString()}}));
        ToggleSwitch *payment = e.toggle(AccountEditor::paymentKey);
        QCOMPARE(payment->isEnabled(), enabled);
        // The switch of a disabled account cannot be clicked, so nothing further applies to that
        // row.
        if (!enabled)
            return;
        QTest::mouseClick(payment, Qt::LeftButton);
        QTRY_VERIFY(payment->value());
        QTRY_VERIFY(!e.editor->saving());
        const QList<RecordedRequest> sent = e.requestsTo("PATCH", QStringLiteral("/finance/channel-accounts/8/payment-account"));
        QCOMPARE(sent.size(), 1);
        // The click sends this small PATCH by itself, without the save button, and uses the
        // version the account was loaded with.
        QCOMPARE(jsonText(sent.first().body),
                 QStringLiteral(R"({"payment_account":true,"expected_updated_at":"2026-01-08T00:00:00Z"})"));
        // The version from the reply replaces the loaded one. If the old one were kept, the next
        // save would send a version that is already out of date.
        QCOMPARE(e.editor->channelVersion(), std::optional<QString>(QStringLiteral("2026-01-09T00:00:00Z")));
        // A later save of the account carries the new version and no payment flag.
        e.type(AccountEditor::inputKey("short_name"), QStringLiteral("主账户"));
        e.save();
        QTRY_COMPARE(e.closes, 1);
        const Json body = Json::parse(e.requestsTo("PUT", ChannelAccountsWorld::accountPath).first().body.toStdString());
        QCOMPARE(QString::fromStdString(body.at("expected_updated_at")), QStringLiteral("2026-01-09T00:00:00Z"));
        QVERIFY(!body.contains("payment_account"));
    }

    void aChangedNumberIsSavedBeforeTheSyncChange()
    {
        Editing e;
        e.open(channelAccountJson());
        // Edits both the bill-sync configuration and the account number, a combination the editor
        // refuses to save in one go.
        e.type(QStringLiteral("channel-account-app-id"), QStringLiteral("2021002"));
        e.type(AccountEditor::inputKey("account_no"), QStringLiteral("2088002"));
        e.save();
        // Read without waiting, because the refusal comes before any request. The two checks below
        // make sure that neither half of the change went out.
        QCOMPARE(e.window.find<QLabel>(AccountEditor::errorKey)->text(),
                 QStringLiteral("请先单独保存商户号，再配置账单同步"));
        QVERIFY(e.requestsTo("PUT", syncPath).isEmpty());
        QVERIFY(e.requestsTo("PUT", ChannelAccountsWorld::accountPath).isEmpty());
    }

    void anIncompleteSyncChangeStopsWithItsReason()
    {
        Editing e;
        e.open(channelAccountJson());
        // A changed app id requires all four credential files to be picked again, and none is
        // picked here. With the app id unchanged, a single replaced file is accepted, as the next
        // test shows.
        e.type(QStringLiteral("channel-account-app-id"), QStringLiteral("2021002"));
        e.save();
        QCOMPARE(e.window.find<QLabel>(AccountEditor::errorKey)->text(), QStringLiteral("请同时选择四份凭证文件"));
        QVERIFY(e.syncSaves().isEmpty());
    }

    void oneMultipartCarriesTheAccountAndTheFiles()
    {
        Editing e;
        e.open(channelAccountJson());
        // The length is given explicitly because the content starts with a zero byte, at which a
        // plain C string would end: two control bytes and "ROOT" make 6.
        e.queued = {PickedFile{QStringLiteral("<b>root</b>.crt"), QByteArray("\x00\x01ROOT", 6)}};
        // The stored file is removed first and the replacement uploaded second; the upload then
        // takes the file waiting in queued.
        clickKey(e.window, CredentialField::removeKey(QStringLiteral("alipay_root_certificate")));
        clickKey(e.window, CredentialField::uploadKey(QStringLiteral("alipay_root_certificate")));
        // The picked file arrives asynchronously, so saving before this wait could leave it out.
        QTRY_VERIFY(e.editor->syncEditor().isPicked(QStringLiteral("alipay_root_certificate")));
        e.type(AccountEditor::inputKey("short_name"), QStringLiteral("主账户"));
        e.save();
        QTRY_COMPARE(e.closes, 1);
        // With a bill-sync change present, the account travels inside the multipart request and
        // gets no separate PUT.
        QVERIFY(e.requestsTo("PUT", ChannelAccountsWorld::accountPath).isEmpty());
        const QList<RecordedRequest> sent = e.syncSaves();
        QCOMPARE(sent.size(), 1);
        const QList<MultipartPart> parts = sent.first().multipart();
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[0].name(), QStringLiteral("account"));
        // The account sits under "channel" with a version of its own, next to the version of the
        // configuration. auto_sync is false because removing a credential turns the switch off,
        // which rights() checks as well.
        QCOMPARE(jsonText(parts[0].body),
                 QStringLiteral(R"({"channel":{"channel_type":"ALIPAY","status":"ENABLED","short_name":"主账户",)"
                                R"("account_name":"青藤科技","account_no":"2088001","login_account":"pay@qt.test",)"
                                R"("mobile":"","holder_name":"","expected_updated_at":"2026-01-08T00:00:00Z"},)"
                                R"("config_id":"8","app_id":"2021001","auto_sync":false,"auto_receipt":false,)"
                                R"("expected_updated_at":"2026-01-08T00:00:00Z"})"));
        QCOMPARE(parts[1].name(), QStringLiteral("alipay_root_certificate"));
        QCOMPARE(parts[1].body, QByteArray("\x00\x01ROOT", 6));
    }

    void aCredentialFailureReloadsTheSectionAndTheAccount()
    {
        Editing e;
        e.answer("PUT", syncPath, FakeService::failure(400, 40001, QStringLiteral("凭证错误")));
        e.open(channelAccountJson());
        e.queued = {PickedFile{QStringLiteral("key.pem"), QByteArray("KEY")}};
        clickKey(e.window, CredentialField::removeKey(QStringLiteral("app_private_key")));
        clickKey(e.window, CredentialField::uploadKey(QStringLiteral("app_private_key")));
        QTRY_VERIFY(e.editor->syncEditor().isPicked(QStringLiteral("app_private_key")));
        e.type(AccountEditor::inputKey("short_name"), QStringLiteral("主账户"));
        // What the service holds by the time the console reads again.
        e.answer("GET", ChannelAccountsWorld::accountPath,
                 channelAccountJson("ALIPAY", {{"short_name", "主账户"}, {"updated_at", "2026-01-10T00:00:00Z"}}));
        e.answer("GET", QStringLiteral("/finance/alipay-accounts"),
                 Json::array({syncConfigJson("ALIPAY", "2026-03-01T00:00:00Z")}));
        // Drops the requests made while opening, so the order compared below starts with the save.
        e.service.takeRequests();
        e.save();
        QTRY_VERIFY(!e.editor->saving());
        QCOMPARE(e.closes, 0);
        QStringList order;
        for (const RecordedRequest &request : e.service.requests())
            order.append(QString::fromLatin1(request.method) + u' ' + request.path);
        // The configuration is read before the account. Their versions differ, 1 March and 10
        // January, so a mix-up of the two would show in the version check that follows.
        QCOMPARE(order, (QStringList{"PUT /api/finance/alipay-accounts/channel/8", "GET /api/finance/alipay-accounts",
                                     "GET /api/finance/channel-accounts/8"}));
        // The account's own version, not the configuration's, goes back next time.
        QCOMPARE(e.editor->channelVersion(), std::optional<QString>(QStringLiteral("2026-01-10T00:00:00Z")));
        QVERIFY(!e.editor->syncEditor().hasPicked());
        // A credential error is shown inside the bill-sync section, while the general error label
        // stays hidden.
        QVERIFY(e.window.find(AccountSyncSection::credentialErrorKey)->isVisibleTo(e.editor));
        QVERIFY(!e.window.find(AccountEditor::errorKey)->isVisibleTo(e.editor));
        QCOMPARE(e.input("short_name")->text(), QStringLiteral("主账户"));

        // The reloaded account is the new baseline: nothing is left to save.
        e.answer("PUT", syncPath, FakeService::envelope());
        e.save();
        QTRY_COMPARE(e.closes, 1);
        QVERIFY(e.requestsTo("PUT", ChannelAccountsWorld::accountPath).isEmpty());
    }

    void aFailedSyncSaveLetsTheFilesGo()
    {
        Editing e;
        // Unlike the credential error above, this failure leads to no reload, and its message goes
        // to the general error label.
        e.answer("PUT", syncPath, FakeService::failure(500, 1, QStringLiteral("服务繁忙")));
        e.open(channelAccountJson());
        e.queued = {PickedFile{QStringLiteral("key.pem"), QByteArray("KEY")}};
        clickKey(e.window, CredentialField::removeKey(QStringLiteral("app_private_key")));
        clickKey(e.window, CredentialField::uploadKey(QStringLiteral("app_private_key")));
        QTRY_VERIFY(e.editor->syncEditor().isPicked(QStringLiteral("app_private_key")));
        e.service.takeRequests();
        e.save();
        QTRY_VERIFY(!e.editor->saving());
        QCOMPARE(e.window.find<QLabel>(AccountEditor::errorKey)->text(), QStringLiteral("服务繁忙"));
        // The picked file is dropped after the failure, so saving again does not send it a second
        // time.
        QVERIFY(!e.editor->syncEditor().hasPicked());
        // Nothing is read again: the operator picks the file anew.
        QCOMPARE(e.service.requests().size(), 1);
        // The row shows the file the service still holds.
        QCOMPARE(e.window.find(CredentialField::fileKey(QStringLiteral("app_private_key")))->accessibleName(),
                 QStringLiteral("应用私钥，已上传"));
    }

    void theSyncSwitchSavesAndReloads()
    {
        Editing e;
        e.open(channelAccountJson("WXPAY"));
        QCOMPARE(e.editor->labelWidth(), FieldRow::wideLabelWidth);
        ToggleSwitch *autoSync = e.toggle(QStringLiteral("wxpay-auto-sync"));
        QVERIFY(autoSync->value());
        e.service.takeRequests();
        // Flipping the switch saves straight away, without the save button.
        QTest::mouseClick(autoSync, Qt::LeftButton);
        QTRY_VERIFY(!e.editor->saving());
        const QList<RecordedRequest> sent = e.requestsTo("PUT", QStringLiteral("/finance/wxpay-accounts/channel/8"));
        QCOMPARE(sent.size(), 1);
        // Nothing in the account was edited, so the part has no "channel" entry. It holds just the
        // configuration and its version.
        QCOMPARE(jsonText(sent.first().multipart().first().body),
                 QStringLiteral(R"({"serial_no":"ABCDEF01","public_key_id":"PUB_KEY_ID_0114","auto_sync":false,)"
                                R"("expected_updated_at":"2026-01-08T00:00:00Z"})"));
        // After a successful switch both the configuration and the account are read again, and the
        // editor stays open.
        QCOMPARE(e.requestsTo("GET", QStringLiteral("/finance/wxpay-accounts")).size(), 1);
        QCOMPARE(e.requestsTo("GET", ChannelAccountsWorld::accountPath).size(), 1);
        QCOMPARE(e.closes, 0);
    }

    void switchingSyncOnVerifiesTheCredentials()
    {
        Editing e;
        // The configuration must start with auto_sync off so that the click turns it on; the
        // lambda changes that one field of the fixture.
        e.answer("GET", QStringLiteral("/finance/alipay-accounts"),
                 Json::array({[] {
                     Json config = syncConfigJson("ALIPAY");
                     config["auto_sync"] = false;
                     return config;
                 }()}));
        // A reply that never comes keeps the save in progress, so the spinner and the disabled
        // controls can be checked without a race.
        e.answer("PUT", syncPath, FakeReply::never());
        e.open(channelAccountJson());
        QWidget *spinner = e.window.find(AccountSyncSection::verifyingKey);
        QCOMPARE(spinner->accessibleName(), QStringLiteral("正在验证凭证"));
        QVERIFY(!spinner->isVisibleTo(e.editor));
        QTest::mouseClick(e.toggle(QStringLiteral("alipay-auto-sync")), Qt::LeftButton);
        QTRY_VERIFY(spinner->isVisibleTo(e.editor));
        // While the credentials are being verified, saving, the switch and the credential buttons
        // are all blocked, so no second change can start.
        QVERIFY(!e.window.find(AccountEditor::saveKey)->isEnabled());
        QVERIFY(!e.toggle(QStringLiteral("alipay-auto-sync"))->isEnabled());
        QVERIFY(!e.window.find(CredentialField::removeKey(QStringLiteral("app_private_key")))->isEnabled());
    }

    void rights_data()
    {
        QTest::addColumn<bool>("canWrite");
        QTest::addColumn<bool>("canEditSync");
        QTest::addColumn<bool>("inputs");
        QTest::addColumn<bool>("syncControls");
        QTest::addColumn<bool>("saveShown");

        // Write access governs the account inputs and sync editing governs the bill-sync controls.
        // The save button shows if either is granted: the second row has sync editing alone and
        // still shows it.
        QTest::newRow("manager") << true << true << true << true << true;
        QTest::newRow("sync editor without write") << false << true << false << true << true;
        QTest::newRow("sync reader without write") << false << false << false << false << false;
    }

    void rights()
    {
        QFETCH(bool, canWrite);
        QFETCH(bool, canEditSync);
        QFETCH(bool, inputs);
        QFETCH(bool, syncControls);
        QFETCH(bool, saveShown);

        // The middle right stays true in all rows, so the bill-sync section is there even for the
        // reader.
        Editing e(canWrite, true, canEditSync);
        e.open(channelAccountJson());
        QCOMPARE(e.input("short_name")->lineEdit()->isEnabled(), inputs);
        QCOMPARE(e.window.find<AppTextField>(QStringLiteral("channel-account-app-id"))->lineEdit()->isEnabled(),
                 syncControls);
        QCOMPARE(e.toggle(QStringLiteral("alipay-auto-sync"))->isEnabled(), syncControls);
        QCOMPARE(e.toggle(AccountSyncSection::receiptKey)->isEnabled(), syncControls);
        QWidget *remove = e.window.find(CredentialField::removeKey(QStringLiteral("app_private_key")));
        QCOMPARE(remove->isVisibleTo(e.editor), syncControls);
        auto *save = e.window.find<QWidget>(AccountEditor::saveKey);
        QCOMPARE(save->isVisibleTo(e.editor), saveShown);
        if (!syncControls) {
            QStringList shown;
            // The filter matches any visible label ending in "上传", so an upload action left
            // showing would join the list and break the comparison with four "已上传" entries.
            for (QLabel *label : e.window.find(QStringLiteral("channel-account-sync"))->findChildren<QLabel *>()) {
                if (label->isVisibleTo(e.editor) && label->text().endsWith(QStringLiteral("上传")))
                    shown.append(label->text());
            }
            QCOMPARE(shown, QStringList(4, QStringLiteral("已上传")));
            return;
        }
        // Only the bill-sync part goes out.
        QVERIFY(save->isEnabled());
        // Removing a stored credential can still be undone, and it turns automatic sync off at
        // once, before anything is saved.
        clickKey(e.window, CredentialField::removeKey(QStringLiteral("alipay_root_certificate")));
        QVERIFY(e.window.find(CredentialField::undoKey(QStringLiteral("alipay_root_certificate")))->isVisibleTo(e.editor));
        QVERIFY(!e.toggle(QStringLiteral("alipay-auto-sync"))->value());
        e.queued = {PickedFile{QStringLiteral("root.crt"), QByteArray("ROOT")}};
        clickKey(e.window, CredentialField::uploadKey(QStringLiteral("alipay_root_certificate")));
        QTRY_VERIFY(e.editor->syncEditor().isPicked(QStringLiteral("alipay_root_certificate")));
        e.save();
        QTRY_COMPARE(e.closes, 1);
        const Json fields = Json::parse(e.syncSaves().first().multipart().first().body.toStdString());
        // Holds for the manager too: the right to write the account does not put it into the
        // request unless it was changed.
        QVERIFY(!fields.contains("channel"));
    }

    void anOversizedCredentialIsRefused()
    {
        Editing e;
        e.open(channelAccountJson());
        clickKey(e.window, CredentialField::removeKey(QStringLiteral("app_private_key")));
        // One byte over the limit, the smallest size that has to be refused.
        e.queued = {PickedFile{QStringLiteral("big.pem"), QByteArray(AccountEditor::credentialLimit + 1, 'k')}};
        clickKey(e.window, CredentialField::uploadKey(QStringLiteral("app_private_key")));
        // The size is judged once the picker has delivered the file, so the test waits for picking
        // to end. The refusal comes at that point and not when saving.
        QTRY_VERIFY(!e.editor->picking());
        QVERIFY(!e.editor->syncEditor().hasPicked());
        QCOMPARE(e.window.find<QLabel>(AccountEditor::errorKey)->text(), AccountEditor::credentialLimitMessage);
    }
};

// Supplies main() with an application object, which the widgets need. The moc output is included
// below it because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(ChannelAccountEditorTest)
#include "tst_channel_accounts_editor.moc"
