/*
 * Serves one channel account, id 8, from a fake service and puts a view model with chosen rights
 * over it. The two JSON builders make the replies, the world's constructor registers them as
 * routes before it creates the model, and the model then works through the inherited repository. A
 * credential picker made from the world takes its files from a queue the test fills, so the world
 * must outlive that picker.
 */
#pragma once

// The channel-account screens' test world: the finance screen fixture with
// the account routes, a window, the view model, and a credential picker
// that hands out the files a test queues.

#include "finance/finance_account_services.h"
#include "finance/finance_screen_fixture.h"
#include "finance/models/accounts/finance_channel_accounts_view_model.h"
#include "support/screen_window.h"

#include <QCoroTask>
#include <QList>

#include <memory>
#include <optional>

namespace quorvine::testing {

//! An enabled account 8 of `type`; `changes` replace its fields.
inline foundation::Json channelAccountJson(const char *type = "ALIPAY", const foundation::Json &changes = {})
{
    foundation::Json account{{"id", "8"},
                             {"channel_type", type},
                             {"short_name", "收款"},
                             {"account_name", "青藤科技"},
                             {"account_no", "2088001"},
                             {"login_account", "pay@qt.test"},
                             {"bank_name", ""},
                             {"mobile", ""},
                             {"holder_name", ""},
                             {"status", "ENABLED"},
                             {"payment_account", false},
                             {"updated_at", "2026-01-08T00:00:00Z"}};
    // The default `changes` is a JSON null, which update() would reject with an exception. An
    // object overwrites only the keys it names: one holding just a status leaves the other fields
    // as above.
    if (changes.is_object())
        account.update(changes);
    return account;
}

//! The bill-sync configuration of account 8: every file held, both switches on.
inline foundation::Json syncConfigJson(const char *type = "ALIPAY", const char *updatedAt = "2026-02-01T00:00:00Z")
{
    // string_view compares the characters; == on two char pointers would compare addresses. Any
    // type other than ALIPAY gets the WeChat Pay fields.
    const bool alipay = std::string_view(type) == "ALIPAY";
    foundation::Json held = alipay ? foundation::Json{{"app_private_key", true},
                                                      {"app_public_key_certificate", true},
                                                      {"alipay_public_key_certificate", true},
                                                      {"alipay_root_certificate", true}}
                                   : foundation::Json{{"merchant_private_key", true}, {"wechatpay_public_key", true}};
    // auto_receipt follows the type: true for ALIPAY, false for WXPAY, while auto_sync is true for
    // both.
    foundation::Json config{{"id", "8"},          {"merchant_id", "2088001"}, {"merchant_name", "青藤科技"},
                            {"credential_status", held},
                            {"auto_sync", true},  {"auto_receipt", alipay},   {"updated_at", updatedAt}};
    if (alipay) {
        config["app_id"] = "2021001";
    } else {
        config["serial_no"] = "ABCDEF01";
        config["public_key_id"] = "PUB_KEY_ID_0114";
    }
    return config;
}

// The file is taken by value, so the coroutine frame owns it and nothing refers to the caller's
// local.
inline QCoro::Task<std::optional<foundation::PickedFile>> handOut(std::optional<foundation::PickedFile> file)
{
    co_return file;
}

struct ChannelAccountsWorld : FinanceScreenFixture
{
    static inline const QString listPath = QStringLiteral("/finance/channel-accounts");
    static inline const QString accountPath = QStringLiteral("/finance/channel-accounts/8");

    ChannelAccountsWorld(bool canWrite = true, bool canReadSync = true, bool canEditSync = true,
                         const foundation::Json &account = channelAccountJson())
    {
        answer("GET", listPath, foundation::Json::array({account}));
        answer("GET", accountPath, account);
        // The new id is the string "77", which differs from the listed account; no route for it is
        // set here.
        answer("POST", listPath, foundation::Json("77"));
        answer("PUT", accountPath, foundation::Json());
        answer("GET", QStringLiteral("/finance/alipay-accounts"), foundation::Json::array({syncConfigJson("ALIPAY")}));
        answer("GET", QStringLiteral("/finance/wxpay-accounts"), foundation::Json::array({syncConfigJson("WXPAY")}));
        answer("PUT", QStringLiteral("/finance/alipay-accounts/channel/8"), foundation::Json());
        answer("PUT", QStringLiteral("/finance/wxpay-accounts/channel/8"), foundation::Json());
        finance::FinanceChannelAccountsViewModel::Options options;
        options.canWrite = canWrite;
        options.canReadSync = canReadSync;
        options.canEditSync = canEditSync;
        options.clock = &clock;
        model = std::make_unique<finance::FinanceChannelAccountsViewModel>(repository, std::move(options));
    }

    // Runs before any member is destroyed, so the model is disposed while the window, the queue
    // and the fixture's repository and clock still exist.
    ~ChannelAccountsWorld() { model->dispose(); }

    //! Hands out the queued files, one per pick, then cancels.
    finance::CredentialPicker picker()
    {
        return [this] {
            std::optional<foundation::PickedFile> next;
            if (!queued.isEmpty())
                next = queued.takeFirst();
            // Cancelled picks count too: with two files queued, three calls give file, file,
            // nullopt and leave `picks` at 3.
            ++picks;
            return handOut(std::move(next));
        };
    }

    ScreenWindow window;
    std::unique_ptr<finance::FinanceChannelAccountsViewModel> model;
    QList<foundation::PickedFile> queued;
    int picks = 0;
};

} // namespace quorvine::testing
