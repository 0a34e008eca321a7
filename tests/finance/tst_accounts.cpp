/*
 * Checks how service JSON becomes account, filter option, overview, trend and import account
 * records, and pins the fixed description of the payment sync channels. The reader tables start
 * from a valid record and change it through the "patch" and "removed" columns; readPatchedRecord
 * fetches both, and the test compares the resulting message with the "failure" column, where an
 * empty text means the record must be read. Separate tests compare the values read and the texts
 * derived from them. The tests share no state, so they can run singly or in any order.
 */
#include "finance/data/alipay_import_account.h"
#include "finance/data/finance_channel_account.h"
#include "finance/data/finance_channel_filter_option.h"
#include "finance/data/finance_overview.h"
#include "finance/data/finance_trend.h"
#include "finance/data/payment_sync_account.h"
#include "finance/data/payment_sync_channel.h"
#include "finance/finance_replies.h"
#include "finance/record_reading.h"

#include <QTest>

using namespace quorvine::finance;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

} // namespace

// Qt Test runs the private slots and uses a slot with the suffix _data as the table of its
// namesake, so such a pair must be renamed together.
class FinanceAccountsTest : public QObject
{
    Q_OBJECT

private slots:
    void channelAccountReader_data()
    {
        // The columns must exist before the first row is added, and their names must match those
        // fetched by readPatchedRecord and the test.
        addRecordColumns();
        // The unchanged fixture must be readable; otherwise a failure in a later row could not be
        // put down to that row's change.
        recordRow("complete", "", {}, {});
        recordRow("optional texts absent", "", {"account_no", "login_account", "bank_name", "mobile", "holder_name",
                                                "account_tail"}, {});
        // These four flags may be missing without a failure.
        recordRow("flags absent", "", {"alipay_configured", "wxpay_configured", "payment_account",
                                       "admin_payment_config"}, {});
        // Ids must arrive as text, so even a small number is refused. A missing id gives the same
        // message, since it is no text either.
        recordRow("id number", R"({"id":12})", {}, idNotText);
        recordRow("id absent", "", {"id"}, idNotText);
        // "0" passes the check for text and fails the next one, which wants a positive number.
        recordRow("id zero", R"({"id":"0"})", {}, badId);
        recordRow("channel type absent", "", {"channel_type"}, notText("channel_type"));
        recordRow("short name null", R"({"short_name":null})", {}, notText("short_name"));
        recordRow("account name number", R"({"account_name":1})", {}, notText("account_name"));
        // An optional text may be missing, but a value of another type is refused and not
        // converted: 2088 does not become "2088".
        recordRow("account number number", R"({"account_no":2088})", {}, notText("account_no"));
        recordRow("account tail number", R"({"account_tail":1})", {}, notText("account_tail"));
        recordRow("login account list", R"({"login_account":[]})", {}, notText("login_account"));
        recordRow("holder name bool", R"({"holder_name":false})", {}, notText("holder_name"));
        recordRow("updated at absent", "", {"updated_at"}, notText("updated_at"));
        recordRow("status null", R"({"status":null})", {}, notText("status"));
    }

    void channelAccountReader()
    {
        QString got;
        // Only a FormatFailure is turned into a message; an exception of another type leaves the
        // helper and fails the test.
        const auto read = readPatchedRecord<FinanceChannelAccount>(channelAccountFixture(), &got);
        QFETCH(QString, failure);
        QCOMPARE(got, failure);
        // Ties the two results together: a record exists exactly when no failure is expected.
        QCOMPARE(read.has_value(), failure.isEmpty());
    }

    void channelAccountFields()
    {
        const FinanceChannelAccount account = FinanceChannelAccount::fromJson(channelAccountFixture());
        // This is 2^53 + 1, which a double cannot hold and would round to 9007199254740992. It
        // shows that the id stays text all the way.
        QCOMPARE(account.id.value(), QStringLiteral("9007199254740993"));
        QCOMPARE(account.channelType, QStringLiteral("ALIPAY"));
        QCOMPARE(account.shortName, QStringLiteral("收款主账号"));
        QCOMPARE(account.accountName, QStringLiteral("青藤科技"));
        QCOMPARE(account.accountNo, QStringLiteral("2088000000000001"));
        // The field keeps the surrounding spaces as received; displayNumber further down is what
        // trims them.
        QCOMPARE(account.loginAccount, QStringLiteral(" pay@qt.test "));
        // QString compares a null and an empty text as equal, so this does not tell the two apart.
        QCOMPARE(account.bankName, QString());
        QCOMPARE(account.mobile, QStringLiteral("13800000000"));
        QCOMPARE(account.holderName, QStringLiteral("周小青"));
        // Held as received: six fraction digits would not survive a parse.
        QCOMPARE(account.updatedAt, QStringLiteral("2026-01-01T00:00:00.123456Z"));
        QVERIFY(account.enabled);
        QVERIFY(account.alipayConfigured);
        QVERIFY(!account.wxpayConfigured);
        QVERIFY(!account.paymentAccount);
        QVERIFY(account.adminPaymentConfig);
        // The login account is preferred to the account number, although this record has both.
        QCOMPARE(account.displayNumber(), QStringLiteral("pay@qt.test"));
        QCOMPARE(account.label(), QStringLiteral("支付宝 · 收款主账号"));
    }

    void channelAccountTexts_data()
    {
        QTest::addColumn<QByteArray>("patch");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("displayNumber");
        QTest::addColumn<QString>("label");
        // A login of spaces counts as missing once trimmed, so the account number takes its place.
        QTest::newRow("blank login shows the number")
            << QByteArray(R"({"login_account":"   "})") << true << QStringLiteral("2088000000000001")
            << QStringLiteral("支付宝 · 收款主账号");
        // Trimming applies to the login only: the number " 62 " comes back with its spaces.
        QTest::newRow("no login keeps the number untrimmed")
            << QByteArray(R"({"login_account":null,"account_no":" 62 "})") << true << QStringLiteral(" 62 ")
            << QStringLiteral("支付宝 · 收款主账号");
        // The channel changes the label but not the choice of number: a bank account with a login
        // still shows the login.
        QTest::newRow("bank disabled") << QByteArray(R"({"channel_type":"BANK","status":"DISABLED","short_name":"基本户"})")
                                       << false << QStringLiteral("pay@qt.test") << QStringLiteral("银行 · 基本户");
        // The status must match exactly. "enabled" is no failure, yet the account reads as not
        // enabled.
        QTest::newRow("lower-case status") << QByteArray(R"({"status":"enabled","channel_type":"WXPAY"})") << false
                                           << QStringLiteral("pay@qt.test") << QStringLiteral("微信 · 收款主账号");
        // A channel code without a name of its own is shown as it is, and the record is still
        // read.
        QTest::newRow("unknown channel") << QByteArray(R"({"channel_type":"CASH"})") << true
                                         << QStringLiteral("pay@qt.test") << QStringLiteral("CASH · 收款主账号");
    }

    void channelAccountTexts()
    {
        QFETCH(QByteArray, patch);
        QFETCH(bool, enabled);
        QFETCH(QString, displayNumber);
        QFETCH(QString, label);
        // No failure is expected in this table, so the record is read directly and an exception
        // would fail the row.
        const FinanceChannelAccount account = FinanceChannelAccount::fromJson(patchedRecord(channelAccountFixture(), patch));
        QCOMPARE(account.enabled, enabled);
        QCOMPARE(account.displayNumber(), displayNumber);
        QCOMPARE(account.label(), label);
    }

    void filterOptionReader_data()
    {
        addRecordColumns();
        recordRow("complete", "", {}, {});
        // A null id and a null status are accepted, unlike a null in a required text such as
        // channel_type below.
        recordRow("counterparty", R"({"channel_account_id":null,"status":null})", {}, {});
        // These five keys may be missing altogether. The key, the channel type and the party name
        // are required, as the rows below show.
        recordRow("minimal", "", {"channel_account_id", "short_name", "account_no", "account_tail", "status"}, {});
        recordRow("account id number", R"({"channel_account_id":12})", {}, idNotText);
        // "1.5" is text, so it gets past the first check and is refused as a malformed id, not as
        // a number.
        recordRow("account id bad", R"({"channel_account_id":"1.5"})", {}, badId);
        recordRow("key absent", "", {"account_key"}, notText("account_key"));
        recordRow("channel type null", R"({"channel_type":null})", {}, notText("channel_type"));
        recordRow("party name absent", "", {"party_name"}, notText("party_name"));
        recordRow("short name number", R"({"short_name":3})", {}, notText("short_name"));
        recordRow("account number number", R"({"account_no":6222})", {}, notText("account_no"));
        recordRow("tail number", R"({"account_tail":1234})", {}, notText("account_tail"));
        recordRow("status bool", R"({"status":true})", {}, notText("status"));
    }

    void filterOptionReader()
    {
        QString got;
        const auto read = readPatchedRecord<FinanceChannelFilterOption>(filterOptionFixture(), &got);
        QFETCH(QString, failure);
        QCOMPARE(got, failure);
        // None of the accepted rows changes these three fields, so the same values hold for each
        // of them.
        if (read) {
            QCOMPARE(read->accountKey, QStringLiteral("ACCOUNT:12"));
            QCOMPARE(read->channelType, QStringLiteral("BANK"));
            QCOMPARE(read->partyName, QStringLiteral("青藤科技"));
        }
    }

    void filterOptionFields()
    {
        const FinanceChannelFilterOption option = FinanceChannelFilterOption::fromJson(filterOptionFixture());
        // Comparing with a filled optional makes sure the id is really present, as opposed to
        // merely equal to some default.
        QCOMPARE(option.channelAccountId, std::optional<DomainId>(DomainId(QStringLiteral("12"))));
        QCOMPARE(option.shortName, QStringLiteral("基本户"));
        QCOMPARE(option.accountNo, QStringLiteral("6222"));
        QCOMPARE(option.accountTail, std::optional<QString>(QStringLiteral("1234")));
        QCOMPARE(option.status, std::optional<QString>(QStringLiteral("ENABLED")));
    }

    void filterOptionSummary_data()
    {
        QTest::addColumn<QByteArray>("patch");
        QTest::addColumn<QString>("summary");
        // With a short name the summary is that name alone, without party or number.
        QTest::newRow("short name") << QByteArray() << QStringLiteral("基本户");
        // The status is still there, so a blank short name leads to a placeholder and not to the
        // party name. The rows below set both the short name and the status to null and get party
        // and number.
        QTest::newRow("own account without short name")
            << QByteArray(R"({"short_name":"  "})") << QStringLiteral("未填写简称");
        QTest::newRow("party and number")
            << QByteArray(R"({"short_name":null,"status":null})") << QStringLiteral("青藤科技 · 6222");
        // The blank party name becomes 未填写姓名, and without a number the tail 1234 is shown with the
        // prefix 尾号.
        QTest::newRow("empty party and only the tail")
            << QByteArray(R"({"short_name":null,"status":null,"party_name":" ","account_no":null})")
            << QStringLiteral("未填写姓名 · 尾号1234");
        // Empty texts count as missing here: the empty number falls through to the tail, and the
        // empty tail to the placeholder.
        QTest::newRow("empty tail") << QByteArray(R"({"short_name":null,"status":null,"account_no":"","account_tail":""})")
                                    << QStringLiteral("青藤科技 · 未填写账号");
        QTest::newRow("nothing at all")
            << QByteArray(R"({"short_name":null,"status":null,"party_name":"","account_no":null,"account_tail":null})")
            << QStringLiteral("未填写姓名 · 未填写账号");
    }

    void filterOptionSummary()
    {
        QFETCH(QByteArray, patch);
        QFETCH(QString, summary);
        QCOMPARE(FinanceChannelFilterOption::fromJson(patchedRecord(filterOptionFixture(), patch)).summary(), summary);
    }

    void syncChannels()
    {
        // Held by reference because the addresses are compared at the end of the test; a copy
        // would have another address.
        const PaymentSyncChannel &alipay = PaymentSyncChannel::alipay();
        QCOMPARE(alipay.code(), QStringLiteral("ALIPAY"));
        QCOMPARE(alipay.name(), QStringLiteral("alipay"));
        QCOMPARE(alipay.toString(), QStringLiteral("PaymentSyncChannel.alipay"));
        QCOMPARE(alipay.pathSegment(), QStringLiteral("alipay-accounts"));
        QCOMPARE(alipay.invalidFieldMessage(), QStringLiteral("请输入 1 至 32 位数字 AppID"));
        QCOMPARE(alipay.rejectedCredentialsMessage(), QStringLiteral("凭证错误"));
        // QCOMPARE leaves the test when it fails, so the access to the first field below is not
        // reached with an empty list.
        QCOMPARE(alipay.fields().size(), 1);
        const PaymentSyncCredentialField &appId = alipay.fields().at(0);
        QCOMPARE(appId.field, QStringLiteral("app_id"));
        const QList<std::pair<QString, QString>> alipayFiles{
            {QStringLiteral("app_private_key"), QStringLiteral("应用私钥")},
            {QStringLiteral("app_public_key_certificate"), QStringLiteral("应用公钥证书")},
            {QStringLiteral("alipay_public_key_certificate"), QStringLiteral("支付宝公钥证书")},
            {QStringLiteral("alipay_root_certificate"), QStringLiteral("支付宝根证书")}};
        // List equality includes the order, so moving a file to another place in the field fails
        // as well as renaming it.
        QCOMPARE(appId.files, alipayFiles);
        QCOMPARE(appId.hint, std::optional<QString>(QStringLiteral("选填")));
        QCOMPARE(appId.key, QStringLiteral("channel-account-app-id"));
        QCOMPARE(appId.label, QStringLiteral("AppID"));
        // Agrees with the upper bound of 32 in the pattern; the two limits have to change
        // together.
        QCOMPARE(appId.maxLength, 32);
        QVERIFY(appId.numeric);
        QCOMPARE(appId.pattern, QStringLiteral("^[0-9]{1,32}$"));
        // Names which saved text of a PaymentSyncAccount belongs to this field; syncAccountFields
        // follows that link through savedValue.
        QCOMPARE(appId.savedValue, PaymentSyncSavedValue::appId);

        const PaymentSyncChannel &wxpay = PaymentSyncChannel::wxpay();
        QCOMPARE(wxpay.code(), QStringLiteral("WXPAY"));
        QCOMPARE(wxpay.toString(), QStringLiteral("PaymentSyncChannel.wxpay"));
        QCOMPARE(wxpay.pathSegment(), QStringLiteral("wxpay-accounts"));
        QCOMPARE(wxpay.invalidFieldMessage(), QStringLiteral("请填写商户 API 证书序列号和微信支付公钥 ID"));
        QCOMPARE(wxpay.rejectedCredentialsMessage(), QStringLiteral("微信账单验证失败，请核对凭证或稍后重试"));
        QCOMPARE(wxpay.fields().size(), 2);
        const PaymentSyncCredentialField &serial = wxpay.fields().at(0);
        QCOMPARE(serial.field, QStringLiteral("serial_no"));
        // The extra parentheses keep the commas of the braced list from being taken as separators
        // of macro arguments.
        QCOMPARE(serial.files, (QList<std::pair<QString, QString>>{
                                   {QStringLiteral("merchant_private_key"), QStringLiteral("商户 API 证书私钥")}}));
        // No hint is an absent value, not an empty text.
        QCOMPARE(serial.hint, std::optional<QString>());
        QCOMPARE(serial.key, QStringLiteral("wxpay-serial"));
        QCOMPARE(serial.label, QStringLiteral("商户 API 证书序列号"));
        QCOMPARE(serial.maxLength, 64);
        QVERIFY(!serial.numeric);
        QCOMPARE(serial.pattern, QStringLiteral("^[A-Fa-f0-9]{1,64}$"));
        QCOMPARE(serial.savedValue, PaymentSyncSavedValue::serialNo);
        const PaymentSyncCredentialField &publicKey = wxpay.fields().at(1);
        QCOMPARE(publicKey.field, QStringLiteral("public_key_id"));
        QCOMPARE(publicKey.files, (QList<std::pair<QString, QString>>{
                                      {QStringLiteral("wechatpay_public_key"), QStringLiteral("微信支付公钥")}}));
        QCOMPARE(publicKey.hint, std::optional<QString>());
        QCOMPARE(publicKey.key, QStringLiteral("wxpay-public-id"));
        QCOMPARE(publicKey.label, QStringLiteral("微信支付公钥 ID"));
        // The prefix PUB_KEY_ID_ has 11 characters and the pattern allows 96 more, which makes
        // 107.
        QCOMPARE(publicKey.maxLength, 107);
        QVERIFY(!publicKey.numeric);
        QCOMPARE(publicKey.pattern, QStringLiteral("^PUB_KEY_ID_[A-Za-z0-9_]{1,96}$"));
        QCOMPARE(publicKey.savedValue, PaymentSyncSavedValue::publicKeyId);

        QCOMPARE(PaymentSyncChannel::values().size(), 2);
        // Compares pointers: the list must refer to the very objects that alipay() and wxpay()
        // return. The order matters too, because credentialPatterns picks channels by index.
        QCOMPARE(PaymentSyncChannel::values().at(0), &alipay);
        QCOMPARE(PaymentSyncChannel::values().at(1), &wxpay);
        QVERIFY(alipay == alipay && !(alipay == wxpay));
    }

    void findChannel_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("found");
        QTest::newRow("alipay") << QStringLiteral("ALIPAY") << QStringLiteral("alipay");
        QTest::newRow("wxpay") << QStringLiteral("WXPAY") << QStringLiteral("wxpay");
        // The lookup is exact: a different case, a leading space or another name for the channel
        // finds nothing.
        QTest::newRow("lower case") << QStringLiteral("alipay") << QString();
        QTest::newRow("bank") << QStringLiteral("BANK") << QString();
        QTest::newRow("wechat is not mapped") << QStringLiteral("WECHAT") << QString();
        QTest::newRow("blank around") << QStringLiteral(" ALIPAY") << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    void findChannel()
    {
        QFETCH(QString, code);
        QFETCH(QString, found);
        const PaymentSyncChannel *channel = PaymentSyncChannel::find(code);
        // A null result is turned into an empty text so that one column can express both outcomes.
        QCOMPARE(channel ? channel->name() : QString(), found);
    }

    void credentialPatterns_data()
    {
        // `channel` and `field` are positions in values() and fields(): 0 and 0 is the app id, 1
        // and 0 the serial number, 1 and 1 the public key id.
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("app id") << 0 << 0 << QStringLiteral("2021000000000001") << true;
        // The longest accepted value, followed by one digit too many.
        QTest::newRow("app id of 32 digits") << 0 << 0 << QString(32, QLatin1Char('9')) << true;
        QTest::newRow("app id of 33 digits") << 0 << 0 << QString(33, QLatin1Char('9')) << false;
        QTest::newRow("app id empty") << 0 << 0 << QString() << false;
        QTest::newRow("app id letter") << 0 << 0 << QStringLiteral("12a") << false;
        // In Perl-style patterns "$" also matches before a final line feed, so the pattern alone
        // does not settle this case; the whole text has to match.
        QTest::newRow("app id final line feed") << 0 << 0 << QStringLiteral("12\n") << false;
        // Full-width digits are digits to Unicode but lie outside [0-9]. A check through
        // QChar::isDigit would let them in.
        QTest::newRow("app id full-width digit") << 0 << 0 << QStringLiteral("１２") << false;
        QTest::newRow("serial hex") << 1 << 0 << QStringLiteral("3775B6A45ACD588826D15E583A95F5DD") << true;
        QTest::newRow("serial lower hex") << 1 << 0 << QStringLiteral("abcdef0123") << true;
        QTest::newRow("serial not hex") << 1 << 0 << QStringLiteral("XYZ") << false;
        // One character over the limit of 64, although every character is valid hex.
        QTest::newRow("serial of 65") << 1 << 0 << QString(65, QLatin1Char('A')) << false;
        QTest::newRow("public key id") << 1 << 1 << QStringLiteral("PUB_KEY_ID_0114232134912410000028") << true;
        // The prefix alone is refused, because at least one character must follow it.
        QTest::newRow("public key id without suffix") << 1 << 1 << QStringLiteral("PUB_KEY_ID_") << false;
        QTest::newRow("public key id lower prefix") << 1 << 1 << QStringLiteral("pub_key_id_1") << false;
        // 11 + 96 = 107 characters is exactly the maximum length; the next row has 108 and is
        // refused.
        QTest::newRow("public key id of 96") << 1 << 1 << QStringLiteral("PUB_KEY_ID_") + QString(96, QLatin1Char('a'))
                                             << true;
        QTest::newRow("public key id of 97") << 1 << 1 << QStringLiteral("PUB_KEY_ID_") + QString(97, QLatin1Char('a'))
                                             << false;
    }

    void credentialPatterns()
    {
        QFETCH(int, channel);
        QFETCH(int, field);
        QFETCH(QString, value);
        QFETCH(bool, accepted);
        QCOMPARE(PaymentSyncChannel::values().at(channel)->fields().at(field).accepts(value), accepted);
    }

    void syncAccountReader_data()
    {
        addRecordColumns();
        recordRow("complete", "", {}, {});
        // An account whose credentials have not been entered yet is still a valid record.
        recordRow("credential texts absent", "", {"app_id", "serial_no", "public_key_id"}, {});
        // auto_receipt may be missing, whereas auto_sync further down is required.
        recordRow("auto receipt absent", "", {"auto_receipt"}, {});
        // credential_status must be an object even if nothing is configured; a missing value, a
        // list and a null are refused alike.
        recordRow("credential status absent", "", {"credential_status"}, notObject);
        recordRow("credential status list", R"({"credential_status":[]})", {}, notObject);
        recordRow("credential status null", R"({"credential_status":null})", {}, notObject);
        recordRow("id number", R"({"id":12})", {}, idNotText);
        recordRow("merchant id absent", "", {"merchant_id"}, notText("merchant_id"));
        recordRow("merchant name absent", "", {"merchant_name"}, notText("merchant_name"));
        recordRow("app id number", R"({"app_id":2021})", {}, notText("app_id"));
        recordRow("serial number bool", R"({"serial_no":true})", {}, notText("serial_no"));
        recordRow("public key id object", R"({"public_key_id":{}})", {}, notText("public_key_id"));
        recordRow("updated at null", R"({"updated_at":null})", {}, notText("updated_at"));
        recordRow("auto sync absent", "", {"auto_sync"}, notBool("auto_sync"));
        // Flags are not converted: neither the text "false" nor the number 0 passes for false.
        recordRow("auto sync text", R"({"auto_sync":"false"})", {}, notBool("auto_sync"));
        recordRow("auto sync number", R"({"auto_sync":0})", {}, notBool("auto_sync"));
    }

    void syncAccountReader()
    {
        QString got;
        const auto read = readPatchedRecord<PaymentSyncAccount>(syncAccountFixture(), &got);
        QFETCH(QString, failure);
        QCOMPARE(got, failure);
        QCOMPARE(read.has_value(), failure.isEmpty());
    }

    void syncAccountFields()
    {
        const PaymentSyncAccount account = PaymentSyncAccount::fromJson(syncAccountFixture());
        // The list holds names of credential files, and its order is part of the comparison.
        QCOMPARE(account.configuredFiles,
                 (QStringList{"app_private_key", "alipay_public_key_certificate"}));
        QCOMPARE(account.id.value(), QStringLiteral("12"));
        QCOMPARE(account.merchantId, QStringLiteral("2088000000000001"));
        QCOMPARE(account.appId, QStringLiteral("2021000000000001"));
        QCOMPARE(account.serialNo, QString());
        QCOMPARE(account.publicKeyId, QString());
        QCOMPARE(account.updatedAt, QStringLiteral("2026-01-01T00:00:00Z"));
        QVERIFY(!account.autoSync);
        QVERIFY(account.autoReceipt);
        QCOMPARE(account.savedValue(PaymentSyncSavedValue::appId), QStringLiteral("2021000000000001"));
        // Goes the way from channel field to account: the first WeChat Pay field points to the
        // serial number, which is empty in this record.
        QCOMPARE(account.savedValue(PaymentSyncChannel::wxpay().fields().at(0).savedValue), QString());

        // The patch replaces credential_status as a whole, since patchedRecord sets top-level keys
        // and does not merge objects. Nothing of the fixture's own status remains.
        const PaymentSyncAccount single = PaymentSyncAccount::fromJson(patchedRecord(
            syncAccountFixture(),
            R"({"credential_status":{"app_private_key":true,"alipay_root_certificate":false},"app_id":null,
                "serial_no":"ABC","public_key_id":"PUB_KEY_ID_1","auto_receipt":"true"})"));
        // The root certificate is listed with false, so being named is not enough: only files
        // marked true count as configured.
        QCOMPARE(single.configuredFiles, QStringList{"app_private_key"});
        QCOMPARE(single.appId, QString());
        QCOMPARE(single.savedValue(PaymentSyncSavedValue::serialNo), QStringLiteral("ABC"));
        QCOMPARE(single.savedValue(PaymentSyncSavedValue::publicKeyId), QStringLiteral("PUB_KEY_ID_1"));
        // The text "true" is read as false without a failure, while the same kind of value in
        // auto_sync is refused.
        QVERIFY(!single.autoReceipt);
    }

    void overviewReader_data()
    {
        addRecordColumns();
        recordRow("complete", "", {}, {});
        recordRow("other currency", R"({"currency":"USD"})", {}, QStringLiteral("当前财务模块仅支持 CNY"));
        // The currency code must match in case as well; it is not normalised first.
        recordRow("lower-case currency", R"({"currency":"cny"})", {}, QStringLiteral("当前财务模块仅支持 CNY"));
        // The record has two defects, and the expected message shows which check comes first.
        recordRow("currency checked before amounts", R"({"currency":"USD","cash_in_cent":1.5})", {},
                  QStringLiteral("当前财务模块仅支持 CNY"));
        // A currency of the wrong type is reported as a type failure, not as an unsupported
        // currency.
        recordRow("currency number", R"({"currency":156})", {}, notText("currency"));
        recordRow("currency absent", "", {"currency"}, notText("currency"));
        recordRow("start date absent", "", {"start_date"}, notText("start_date"));
        recordRow("end date number", R"({"end_date":20261231})", {}, notText("end_date"));
        // 100.0 is a whole number but written as a real, and amounts must be JSON integers of
        // cents.
        recordRow("cash in real", R"({"cash_in_cent":100.0})", {}, unsafeAmount);
        // This is 2^53, one more than the largest accepted amount, 9007199254740991, which the
        // fixture itself uses for cash in.
        recordRow("cash out beyond safe", R"({"cash_out_cent":9007199254740992})", {}, unsafeAmount);
        recordRow("net absent", "", {"net_cashflow_cent"}, unsafeAmount);
        recordRow("net text", R"({"net_cashflow_cent":"-5"})", {}, unsafeAmount);
    }

    void overviewReader()
    {
        QString got;
        const auto read = readPatchedRecord<FinanceOverview>(overviewFixture(), &got);
        QFETCH(QString, failure);
        QCOMPARE(got, failure);
        // The net of -5 is not cash in minus cash out, so the expected record shows that the net
        // is taken as sent and not computed.
        if (read)
            QCOMPARE(*read, (FinanceOverview{FinanceMoney(9007199254740991), FinanceMoney(0), FinanceMoney(-5)}));
    }

    void trendReader_data()
    {
        addRecordColumns();
        recordRow("complete", "", {}, {});
        // A trend without points is valid, but the list itself must be there, as the rows below
        // show.
        recordRow("no points", R"({"points":[]})", {}, {});
        recordRow("start date absent", "", {"start_date"}, notText("start_date"));
        recordRow("end date null", R"({"end_date":null})", {}, notText("end_date"));
        recordRow("granularity number", R"({"granularity":1})", {}, notText("granularity"));
        recordRow("points absent", "", {"points"}, notList);
        recordRow("points object", R"({"points":{}})", {}, notList);
        recordRow("point not an object", R"({"points":[1]})", {}, notObject);
        // The point is complete except for its date, so the message can only come from that key.
        // The other point rows likewise break one key each.
        recordRow("point bucket absent", R"({"points":[{"cash_in_cent":1,"cash_out_cent":1,"net_cashflow_cent":0,
                                                        "movement_count":1}]})",
                  {}, notText("bucket_date"));
        recordRow("point cash in real",
                  R"({"points":[{"bucket_date":"2026-01-01","cash_in_cent":1.0,"cash_out_cent":1,
                                 "net_cashflow_cent":0,"movement_count":1}]})",
                  {}, unsafeAmount);
        // The limit holds in both directions: -2^53 is one step beyond the smallest accepted
        // amount.
        recordRow("point net beyond safe",
                  R"({"points":[{"bucket_date":"2026-01-01","cash_in_cent":1,"cash_out_cent":1,
                                 "net_cashflow_cent":-9007199254740992,"movement_count":1}]})",
                  {}, unsafeAmount);
        // The count is not an amount, so it has its own message, which names the key.
        recordRow("point count absent",
                  R"({"points":[{"bucket_date":"2026-01-01","cash_in_cent":1,"cash_out_cent":1,
                                 "net_cashflow_cent":0}]})",
                  {}, notInteger("movement_count"));
        // 2.0 is refused as 1.0 is for an amount: a whole value written as a real is not an
        // integer here.
        recordRow("point count real",
                  R"({"points":[{"bucket_date":"2026-01-01","cash_in_cent":1,"cash_out_cent":1,
                                 "net_cashflow_cent":0,"movement_count":2.0}]})",
                  {}, notInteger("movement_count"));
    }

    void trendReader()
    {
        QString got;
        const auto read = readPatchedRecord<FinanceTrend>(trendFixture(), &got);
        QFETCH(QString, failure);
        QCOMPARE(got, failure);
        // Without this line a reader that failed with an empty message would go unnoticed in the
        // rows that expect success.
        QCOMPARE(read.has_value(), failure.isEmpty());
    }

    void trendFields()
    {
        const FinanceTrend trend = FinanceTrend::fromJson(trendFixture());
        QCOMPARE(trend.startDate, QStringLiteral("2026-01-01"));
        QCOMPARE(trend.endDate, QStringLiteral("2026-03-31"));
        QCOMPARE(trend.granularity, QStringLiteral("MONTH"));
        // The expected points give date, cash in and cash out only, although the reader also
        // insists on a valid net and count. The order of the points is compared too.
        QCOMPARE(trend.points,
                 (QList<FinanceTrendPoint>{{QStringLiteral("2026-01-01"), FinanceMoney(100), FinanceMoney(20)},
                                           {QStringLiteral("2026-02-01"), FinanceMoney(0), FinanceMoney(5)}}));
    }

    void alipayImportAccountReader_data()
    {
        addRecordColumns();
        recordRow("complete", "", {}, {});
        recordRow("login absent", "", {"login_account"}, notText("login_account"));
        recordRow("account number null", R"({"account_no":null})", {}, notText("account_no"));
        recordRow("updated at absent", "", {"updated_at"}, notText("updated_at"));
        // A time without Z or an offset does not name one instant, so it is refused and not taken
        // as local time.
        recordRow("updated at without zone", R"({"updated_at":"2026-01-01T00:00:00"})", {},
                  QStringLiteral("时间点必须携带 Z 或明确偏移，最多三位毫秒"));
        // The form is right but 30 February does not exist, which gives a different message from a
        // wrong form.
        recordRow("updated at impossible", R"({"updated_at":"2026-02-30T00:00:00Z"})", {},
                  QStringLiteral("无效的日期时间"));
    }

    void alipayImportAccountReader()
    {
        QString got;
        // The base record is written out here; its offset of +08:00 is what the time check below
        // relies on.
        const auto read = readPatchedRecord<AlipayImportAccount>(
            Json::parse(R"({"login_account":"pay@qt.test","account_no":"2088","updated_at":"2026-01-01T08:00:00+08:00"})"),
            &got);
        QFETCH(QString, failure);
        QCOMPARE(got, failure);
        if (read) {
            QCOMPARE(read->loginAccount, QStringLiteral("pay@qt.test"));
            QCOMPARE(read->accountNo, QStringLiteral("2088"));
            // 08:00 at +08:00 is midnight UTC. QDateTime compares instants, so this checks the
            // moment and not the offset the value is kept in.
            QCOMPARE(read->updatedAt, QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC));
        }
    }
};

// Runs the class on a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(FinanceAccountsTest)
#include "tst_accounts.moc"
