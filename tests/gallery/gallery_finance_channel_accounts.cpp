/*
 * Builds gallery samples of the channel-account page and its editor against a fake finance
 * service. AccountsSample prepares the service's answers, then the view model that reads them, and
 * hangs on the sample's frame so that all of it ends with the widget. The page sample waits for
 * the refresh, and the editor sample waits until its sync settings have stopped loading. Only
 * after that may a sample click on the editor, which is what the drive callback is for.
 */
#include "gallery_registry.h"

#include "finance/channel_accounts_world.h"
#include "finance/data/repositories/remote_finance_repository.h"
#include "finance/finance_service_fixture.h"
#include "finance/models/accounts/finance_channel_accounts_view_model.h"
#include "finance/ui/accounts/account_drawer.h"
#include "finance/ui/accounts/account_editor.h"
#include "finance/ui/accounts/credential_field.h"
#include "finance/ui/accounts/finance_channel_accounts_view.h"
#include "support/keys.h"
#include "support/task_runner.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace quorvine::finance;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

QCoro::Task<PickedFile> noDownload(QString, QString)
{
    co_return PickedFile{};
}

// An empty result means that no file was chosen, so file fields in these samples cannot be filled.
QCoro::Task<std::optional<PickedFile>> noFile()
{
    co_return std::nullopt;
}

// Lives as a child of the sample, so the fake service and the view model end with it.
class AccountsSample final : public QObject
{
public:
    AccountsSample(QObject *parent, bool canWrite, bool canReadSync, bool canEditSync)
        : QObject(parent)
        , fixture(std::make_unique<FinanceServiceFixture>())
        , repository(std::make_unique<RemoteFinanceRepository>(fixture->client, &noDownload))
    {
        // Adds the /api prefix and wraps the data in the service's envelope, so the calls below
        // state only the path and the content.
        auto answer = [this](const QByteArray &method, const QString &path, const Json &data) {
            fixture->service.on(method, QStringLiteral("/api") + path, FakeService::envelope(data));
        };
        // One account per channel, each in a different condition: an Alipay account with its
        // configuration set, a WeChat one with its own id and number, and a disabled bank account.
        answer("GET", QStringLiteral("/finance/channel-accounts"),
               Json::array({channelAccountJson("ALIPAY", {{"payment_account", true}, {"alipay_configured", true}}),
                            channelAccountJson("WXPAY", {{"id", "9"}, {"short_name", "微信收款"},
                                                         {"account_no", "1600012345"}, {"login_account", ""}}),
                            channelAccountJson("BANK", {{"id", "10"}, {"short_name", "基本户"},
                                                        {"account_no", "6222 0210 0100 8888"},
                                                        {"bank_name", "招商银行上海分行"}, {"login_account", ""},
                                                        {"status", "DISABLED"}})}));
        answer("GET", QStringLiteral("/finance/alipay-accounts"), Json::array({syncConfigJson("ALIPAY")}));
        // Repeats id 9 and number 1600012345 from the WeChat account above, so that the account
        // and its sync settings belong together. Change them in both places.
        Json wxpay = syncConfigJson("WXPAY");
        wxpay["merchant_id"] = "1600012345";
        wxpay["id"] = "9";
        answer("GET", QStringLiteral("/finance/wxpay-accounts"), Json::array({wxpay}));
        FinanceChannelAccountsViewModel::Options options;
        options.canWrite = canWrite;
        options.canReadSync = canReadSync;
        options.canEditSync = canEditSync;
        // Created last, when the answers are registered and the repository exists.
        model = new FinanceChannelAccountsViewModel(*repository, std::move(options), this);
    }
    // This body runs first; then the repository and the fixture are destroyed, and only then does
    // the QObject base delete the model as a child. Disposing here lets the model stop while what
    // it works with still exists.
    ~AccountsSample() override { model->dispose(); }

    // Declared before the repository, which is built from its client: members are created in this
    // order and destroyed in reverse.
    std::unique_ptr<FinanceServiceFixture> fixture;
    std::unique_ptr<RemoteFinanceRepository> repository;
    FinanceChannelAccountsViewModel *model = nullptr;
};

// Gives the waits in these samples one label and one limit.
void settle(const std::function<bool()> &done)
{
    settleSample(done, "a channel-account state", 3000);
}

// The flag governs both writing accounts and editing sync settings, while reading sync settings
// stays allowed. The reader therefore differs from the manager only in what may be changed.
QWidget *pageSample(bool canWrite)
{
    auto *frame = new QWidget;
    frame->setFixedSize(1100, 420);
    auto *sample = new AccountsSample(frame, canWrite, true, canWrite);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new FinanceChannelAccountsView(sample->model, nullptr, &noFile));
    // Waited for, so that the page is returned with its accounts rather than in its loading state.
    runTask(sample->model->refresh());
    return frame;
}

//! The editor in its drawer, `width` wide, on `account` (none: a new one).
QWidget *editorSample(std::optional<Json> account, int width = AccountDrawer::width,
                      const std::function<void(QWidget *)> &drive = {})
{
    auto *frame = new QWidget;
    frame->setFixedSize(width, 820);
    auto *sample = new AccountsSample(frame, true, true, true);
    // Stays empty for a new account; the title below is chosen by the same condition, so the two
    // cannot disagree.
    std::optional<FinanceChannelAccount> loaded;
    if (account)
        loaded = FinanceChannelAccount::fromJson(*account);
    const QString title = account ? QStringLiteral("编辑渠道账号") : QStringLiteral("新增渠道账号");
    auto *editor = new AccountEditor(sample->model, [] {}, &noFile, loaded);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AccountDrawer(title, sample->model, [] {}, editor));
    // The editor loads the sync settings after it is built. Driving it earlier could miss controls
    // that depend on them.
    settle([editor] { return !editor->loadingSync(); });
    // An empty std::function tests false, so the default means no further steps; calling it
    // unchecked would throw.
    if (drive)
        drive(frame);
    return frame;
}

} // namespace

QUORVINE_GALLERY_PAGE(finance_channel_accounts)
{
    page.add("channel-accounts-page", "manager", [] { return pageSample(true); });
    page.add("channel-accounts-page", "reader", [] { return pageSample(false); });
    page.add("channel-account-editor", "new", [] { return editorSample(std::nullopt); });
    page.add("channel-account-editor", "bound-alipay", [] {
        return editorSample(channelAccountJson("ALIPAY", {{"alipay_configured", true}, {"payment_account", true}}));
    });
    page.add("channel-account-editor", "wxpay-file-removed", [] {
        // Id 9 is the id of the WeChat sync settings that AccountsSample serves, so the editor has
        // settings to load for this account.
        return editorSample(channelAccountJson("WXPAY", {{"id", "9"}, {"account_no", "1600012345"}}),
                            AccountDrawer::width, [](QWidget *frame) {
                                // The remove button is clicked only if it is found; otherwise the
                                // sample shows the editor with the file still in place.
                                if (auto *remove = byKey<QAbstractButton>(
                                        frame, CredentialField::removeKey(QStringLiteral("merchant_private_key"))))
                                    remove->click();
                            });
    });
    page.add("channel-account-editor", "bank-narrow", [] {
        // Passes 320 in place of the drawer's own width, to show how the form fits a narrow
        // window.
        return editorSample(channelAccountJson("BANK", {{"bank_name", "招商银行"}, {"holder_name", "周"}}), 320);
    });
}
