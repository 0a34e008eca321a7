/*
 * Drives PaymentSyncEditor through scripted edits and checks its validation error, its ready and
 * changed flags, the JSON it sends and the order of its files. configuration() builds a saved
 * account from JSON, Editing loads it into a channel's editor, and apply() runs text steps on that
 * editor. The two table tests, rules and payload, share this path: channel and configured name the
 * starting state, steps the edits, and the remaining columns the switch arguments and expected
 * results. Other slots call the editor directly where the state between two edits matters.
 */
#include "finance/data/payment_sync_account.h"
#include "finance/data/payment_sync_channel.h"
#include "finance/models/accounts/payment_sync_editor.h"

#include <QTest>

using namespace quorvine::finance;
using namespace quorvine::foundation;

namespace {

// These keys serve twice: configuration() marks them as held, and the steps pick, remove and undo
// files by them. Their order matters too, as the removed and picked files are expected in it.
const QStringList alipayFiles{"app_private_key", "app_public_key_certificate", "alipay_public_key_certificate",
                              "alipay_root_certificate"};
const QStringList wxpayFiles{"merchant_private_key", "wechatpay_public_key"};

//! "ALIPAY" or "WXPAY" with every file held, identifiers saved and both
//! switches on; "none" for no configuration.
std::optional<PaymentSyncAccount> configuration(const QString &channel)
{
    // With no account the editor starts unconfigured. For ALIPAY without steps that means an app
    // ID error and not ready, but also not changed.
    if (channel == QStringLiteral("none"))
        return std::nullopt;
    // Anything other than "none" and "ALIPAY" takes the WXPAY shape, so a further channel would
    // need its own branch here.
    const bool alipay = channel == QStringLiteral("ALIPAY");
    Json held = Json::object();
    for (const QString &key : alipay ? alipayFiles : wxpayFiles)
        held[key.toStdString()] = true;
    // This key belongs to neither list and is not held. The saved rows are ready all the same, so
    // a foreign false entry must not count as a missing file.
    held["unrelated"] = false;
    // auto_sync is on for both channels but auto_receipt only for ALIPAY, and the ALIPAY payload
    // without steps sends both as true. The id 31 comes back there as config_id.
    Json map{{"id", "31"},
             {"merchant_id", "2088001"},
             {"merchant_name", "青藤科技"},
             {"credential_status", held},
             {"auto_sync", true},
             {"auto_receipt", alipay},
             {"updated_at", "2026-02-01T00:00:00Z"}};
    // The identifiers saved here are the baseline the edits are measured against: serial ABCDEF02
    // differs from ABCDEF01 and so asks for a new private key.
    if (alipay) {
        map["app_id"] = "2021001";
    } else {
        map["serial_no"] = "ABCDEF01";
        map["public_key_id"] = "PUB_KEY_ID_0114";
    }
    return PaymentSyncAccount::fromJson(map);
}

//! Runs steps on `editor`: "set field=text", "pick key", "remove key", "undo key".
void apply(PaymentSyncEditor &editor, const QStringList &steps)
{
    // A picked file is named after its key and gets short made-up content, so "pick
    // app_private_key" hands over app_private_key.pem.
    for (const QString &step : steps) {
        const QString verb = step.section(u' ', 0, 0);
        // Takes everything after the first space, so a value may hold spaces itself. "set app_id="
        // gives the verb "set" and the rest "app_id=", which then splits at the first equals sign
        // into the field app_id and an empty value.
        const QString rest = step.section(u' ', 1);
        if (verb == QStringLiteral("set"))
            editor.setValue(rest.section(u'=', 0, 0), rest.section(u'=', 1));
        else if (verb == QStringLiteral("pick"))
            editor.pick(rest, PickedFile{rest + QStringLiteral(".pem"), QByteArray("-----KEY ") + rest.toUtf8()});
        else if (verb == QStringLiteral("remove"))
            editor.remove(rest);
        else if (verb == QStringLiteral("undo"))
            editor.undo(rest);
        else
            QFAIL(qPrintable(step));
    }
}

// An editor with its starting account already loaded. Channel and configuration are named apart so
// that a row can pair the channel ALIPAY with the configuration "none".
struct Editing
{
    PaymentSyncEditor editor;

    Editing(const QString &channel, const QString &configured)
        : editor(PaymentSyncChannel::find(channel))
    {
        // Has to run before the steps, since they are edits to this loaded state. Right after it
        // changed() is false, as the rows without steps show.
        editor.reset(configuration(configured));
    }
};

// Expected when the app ID differs from the saved one and fewer than four files are picked. Files
// already held do not count towards the four.
const char *changeFour = "请同时选择四份凭证文件";

} // namespace

class PaymentSyncEditorTest : public QObject
{
    Q_OBJECT

private slots:
    void rules_data()
    {
        // The three results vary independently. An unconfigured ALIPAY with app ID 7 and three
        // files has no error and is changed, yet it is not ready.
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("ready");
        QTest::addColumn<bool>("changed");

        // Stands for no error: rules() turns a missing validation error into an empty string
        // before comparing.
        const QString none;
        // Expected for an app ID that is empty, holds letters or is too long; the single digit 7
        // passes.
        const QString appIdPrompt = QStringLiteral("请输入 1 至 32 位数字 AppID");
        QTest::newRow("alipay as saved") << "ALIPAY" << "ALIPAY" << QStringList{} << none << true << false;
        QTest::newRow("alipay empty app id") << "ALIPAY" << "ALIPAY" << QStringList{"set app_id="} << appIdPrompt
                                             << false << true;
        QTest::newRow("alipay letters in app id")
            << "ALIPAY" << "ALIPAY" << QStringList{"set app_id=20a1"} << appIdPrompt << false << true;
        // 33 digits is one more than the upper limit in the prompt.
        QTest::newRow("alipay 33 digits") << "ALIPAY" << "ALIPAY" << QStringList{"set app_id=" + QString(33, u'1')}
                                          << appIdPrompt << false << true;
        // The error shows before the first edit, so it does not depend on changed().
        QTest::newRow("alipay unconfigured needs the app id")
            << "ALIPAY" << "none" << QStringList{} << appIdPrompt << false << false;
        QTest::newRow("alipay unconfigured with all four")
            << "ALIPAY" << "none"
            << QStringList{"set app_id=7", "pick app_private_key", "pick app_public_key_certificate",
                           "pick alipay_public_key_certificate", "pick alipay_root_certificate"}
            << none << true << true;
        // A missing file is no validation error here; only ready() tells of it.
        QTest::newRow("alipay unconfigured with three")
            << "ALIPAY" << "none"
            << QStringList{"set app_id=7", "pick app_private_key", "pick app_public_key_certificate",
                           "pick alipay_public_key_certificate"}
            << none << false << true;
        // The held files go with app ID 2021001. Moving to 9 asks for the four to be picked again,
        // although none is missing.
        QTest::newRow("alipay changed app id, files held") << "ALIPAY" << "ALIPAY" << QStringList{"set app_id=9"}
                                                           << changeFour << false << true;
        QTest::newRow("alipay changed app id, three picked")
            << "ALIPAY" << "ALIPAY"
            << QStringList{"set app_id=9", "pick app_private_key", "pick app_public_key_certificate",
                           "pick alipay_root_certificate"}
            << changeFour << false << true;
        QTest::newRow("alipay changed app id, four picked")
            << "ALIPAY" << "ALIPAY"
            << QStringList{"set app_id=9", "pick app_private_key", "pick app_public_key_certificate",
                           "pick alipay_public_key_certificate", "pick alipay_root_certificate"}
            << none << true << true;
        // With the app ID left alone one file may be replaced by itself, and the three others stay
        // held.
        QTest::newRow("alipay one file replaced") << "ALIPAY" << "ALIPAY" << QStringList{"pick alipay_root_certificate"}
                                                  << none << true << true;
        QTest::newRow("alipay file removed") << "ALIPAY" << "ALIPAY" << QStringList{"remove app_private_key"} << none
                                             << false << true;
        // changed() falls back to false, so it reflects a difference from the saved state and not
        // the mere fact that an edit took place.
        QTest::newRow("alipay removal undone") << "ALIPAY" << "ALIPAY"
                                               << QStringList{"remove app_private_key", "undo app_private_key"}
                                               << none << true << false;
        // The pick makes up for the removal, so the editor is ready again, but it stays changed
        // because a new file is waiting to be sent.
        QTest::newRow("alipay removed then picked again")
            << "ALIPAY" << "ALIPAY" << QStringList{"remove app_private_key", "pick app_private_key"} << none << true
            << true;
        QTest::newRow("wxpay as saved") << "WXPAY" << "WXPAY" << QStringList{} << none << true << false;
        // The serial and the public key ID share one error text. This row and the next break one
        // of them each while the other keeps its good saved value.
        QTest::newRow("wxpay bad serial") << "WXPAY" << "WXPAY" << QStringList{"set serial_no=XYZ"}
                                          << QStringLiteral("请填写商户 API 证书序列号和微信支付公钥 ID") << false
                                          << true;
        QTest::newRow("wxpay bad public key id") << "WXPAY" << "WXPAY" << QStringList{"set public_key_id=KEY_1"}
                                                 << QStringLiteral("请填写商户 API 证书序列号和微信支付公钥 ID")
                                                 << false << true;
        // Each WXPAY identifier is tied to a file of its own: a new serial asks for the merchant
        // private key, a new public key ID for the WeChat Pay public key.
        QTest::newRow("wxpay new serial, key held")
            << "WXPAY" << "WXPAY" << QStringList{"set serial_no=ABCDEF02"}
            << QStringLiteral("更换商户 API 证书序列号时请同时上传配套的商户 API 证书私钥") << false << true;
        QTest::newRow("wxpay new serial, key picked")
            << "WXPAY" << "WXPAY" << QStringList{"set serial_no=ABCDEF02", "pick merchant_private_key"} << none
            << true << true;
        // Removing the key lifts the demand for a matching upload, so there is no error, but the
        // file is now missing and the editor is not ready.
        QTest::newRow("wxpay new serial, key removed")
            << "WXPAY" << "WXPAY" << QStringList{"set serial_no=ABCDEF02", "remove merchant_private_key"} << none
            << false << true;
        QTest::newRow("wxpay new public key id, key held")
            << "WXPAY" << "WXPAY" << QStringList{"set public_key_id=PUB_KEY_ID_0115"}
            << QStringLiteral("更换微信支付公钥 ID时请同时上传配套的微信支付公钥") << false << true;
    }

    void rules()
    {
        QFETCH(QString, channel);
        QFETCH(QString, configured);
        QFETCH(QStringList, steps);
        QFETCH(QString, error);
        QFETCH(bool, ready);
        QFETCH(bool, changed);

        Editing editing(channel, configured);
        apply(editing.editor, steps);
        QCOMPARE(editing.editor.validationError().value_or(QString()), error);
        QCOMPARE(editing.editor.ready(), ready);
        QCOMPARE(editing.editor.changed(), changed);
    }

    void payload_data()
    {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("autoSync");    // -1: not given
        QTest::addColumn<int>("autoReceipt"); // -1: not given
        // The payload is compared byte for byte, so the order of the JSON keys counts as well as
        // their values.
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("alipay as loaded")
            << "ALIPAY" << "ALIPAY" << QStringList{} << -1 << -1
            << QByteArray(R"({"config_id":"31","app_id":"2021001","auto_sync":true,"auto_receipt":true})");
        // The given 0 overrides auto_sync alone; auto_receipt was not given and keeps the loaded
        // true.
        QTest::newRow("alipay switch off given")
            << "ALIPAY" << "ALIPAY" << QStringList{} << 0 << -1
            << QByteArray(R"({"config_id":"31","app_id":"2021001","auto_sync":false,"auto_receipt":true})");
        // Both switches are asked for as on but go out off because files are missing. The removed
        // keys are listed in the order of alipayFiles, although the steps removed the root
        // certificate first.
        QTest::newRow("alipay not ready sends switches off")
            << "ALIPAY" << "ALIPAY" << QStringList{"remove alipay_root_certificate", "remove app_private_key"} << 1
            << 1
            << QByteArray(R"({"config_id":"31","app_id":"2021001","auto_sync":false,"auto_receipt":false,)"
                          R"("removed_credentials":["app_private_key","alipay_root_certificate"]})");
        // Without a saved account there is no config_id. An app ID without files is not ready, so
        // the requested auto_sync is sent as false.
        QTest::newRow("alipay without configuration")
            << "ALIPAY" << "none" << QStringList{"set app_id=5"} << 1 << -1
            << QByteArray(R"({"app_id":"5","auto_sync":false,"auto_receipt":false})");
        // A receipt switch is given, yet the WXPAY payload leaves the field out.
        QTest::newRow("wxpay has no receipt or config id")
            << "WXPAY" << "WXPAY" << QStringList{} << -1 << 1
            << QByteArray(R"({"serial_no":"ABCDEF01","public_key_id":"PUB_KEY_ID_0114","auto_sync":true})");
    }

    void payload()
    {
        QFETCH(QString, channel);
        QFETCH(QString, configured);
        QFETCH(QStringList, steps);
        QFETCH(int, autoSync);
        QFETCH(int, autoReceipt);
        QFETCH(QByteArray, expected);

        Editing editing(channel, configured);
        apply(editing.editor, steps);
        // Maps -1 to no value, 0 to false and 1 to true.
        auto given = [](int value) { return value < 0 ? std::nullopt : std::optional<bool>(value == 1); };
        // The receipt switch is the first argument, the reverse of the column order. Both have the
        // same type, so a swap would still compile.
        const Json sent = editing.editor.payload(given(autoReceipt), given(autoSync));
        QCOMPARE(QByteArray::fromStdString(sent.dump()), expected);
    }

    void removeTurnsTheSwitchesOffAndUndoRestoresThem()
    {
        Editing editing(QStringLiteral("ALIPAY"), QStringLiteral("ALIPAY"));
        PaymentSyncEditor &editor = editing.editor;
        QVERIFY(editor.autoSync());
        QVERIFY(editor.autoReceipt());
        // One removal turns off both switches, since the account no longer has its full set of
        // files.
        editor.remove(QStringLiteral("app_private_key"));
        QVERIFY(editor.isRemoved(QStringLiteral("app_private_key")));
        QVERIFY(!editor.autoSync());
        QVERIFY(!editor.autoReceipt());
        editor.undo(QStringLiteral("app_private_key"));
        QVERIFY(editor.autoSync());
        QVERIFY(editor.autoReceipt());

        // With a file still picked, undo leaves the switches as they are.
        editor.pick(QStringLiteral("alipay_root_certificate"), PickedFile{"root.crt", "x"});
        editor.remove(QStringLiteral("app_private_key"));
        editor.undo(QStringLiteral("app_private_key"));
        // The same remove and undo brought the switch back above; the picked root certificate is
        // the only difference.
        QVERIFY(!editor.autoSync());
    }

    void removingAFileTheServiceDoesNotHoldMarksNothing()
    {
        Editing editing(QStringLiteral("ALIPAY"), QStringLiteral("none"));
        // The service holds no file here, so remove() can only drop the pick. That leaves the
        // editor as it was loaded, with nothing marked and nothing changed.
        editing.editor.pick(QStringLiteral("app_private_key"), PickedFile{"k.pem", "x"});
        editing.editor.remove(QStringLiteral("app_private_key"));
        QVERIFY(!editing.editor.isRemoved(QStringLiteral("app_private_key")));
        QVERIFY(!editing.editor.hasPicked());
        QVERIFY(!editing.editor.changed());
    }

    void pickedFilesGoOutInTheChannelsOrder()
    {
        Editing editing(QStringLiteral("ALIPAY"), QStringLiteral("ALIPAY"));
        // The root certificate is picked first and then once more. The result lists it once, after
        // the private key, so neither the order nor the number of picks shows.
        apply(editing.editor, {"pick alipay_root_certificate", "pick app_private_key",
                               "pick alipay_root_certificate"});
        QStringList keys;
        for (const auto &file : editing.editor.pickedFiles())
            keys.append(file.first);
        QCOMPARE(keys, (QStringList{"app_private_key", "alipay_root_certificate"}));
    }

    void aBankAccountHasNothingToSync()
    {
        // The lookup gives this editor no channel. It has to bear that without a reset(): no
        // groups, not ready, not changed, and no error to show either.
        PaymentSyncEditor editor(PaymentSyncChannel::find(QStringLiteral("BANK")));
        QVERIFY(!editor.channel());
        QVERIFY(editor.groups().isEmpty());
        QVERIFY(!editor.ready());
        QVERIFY(!editor.changed());
        QVERIFY(!editor.validationError());
    }
};

// This main creates no application object, so a test added here cannot count on an event loop.
QTEST_APPLESS_MAIN(PaymentSyncEditorTest)
#include "tst_channel_accounts_sync.moc"
