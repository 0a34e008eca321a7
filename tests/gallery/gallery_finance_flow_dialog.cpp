// Gallery page of the flow editor dialog over the fake service: a new flow
// saved empty (its messages), an edited bank expense, an edited expense
// whose own party comes from an Alipay channel account, a new flow whose
// chosen account is still being read, a new flow whose channel accounts
// failed to load, and a new flow the service calls a duplicate, with its
// confirmation bubble.

#include "gallery_navigator.h"
#include "gallery_registry.h"

#include "finance/finance_replies.h"
#include "finance/flow_editor_harness.h"
#include "finance/models/categories/finance_icon_catalog.h"
#include "finance/models/flows/finance_detail_view_model.h"
#include "finance/models/flows/finance_view_model.h"
#include "finance/ui/flows/cascade_picker.h"
#include "finance/ui/flows/flow_dialog.h"
#include "finance/ui/flows/flow_dialog_parties.h"
#include "finance/ui/show_finance_dialog.h"
#include "foundation/async/task.h"
#include "foundation/components/feedback/app_toast_host.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/ui/root_navigator.h"
#include "support/keys.h"
#include "support/task_runner.h"

#include <QTest>
#include <QVBoxLayout>

using namespace quorvine::finance;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// BankExpense and AccountExpense open a stored flow, the other four a new one. RunningPrefill and
// AccountsFailed change a reply of the service, Duplicate starts from a stored draft, and
// NewWithErrors and Duplicate press save.
enum class DialogState { NewWithErrors, BankExpense, AccountExpense, RunningPrefill, AccountsFailed, Duplicate };

const QString accountOptions = QStringLiteral("/finance/channel-account-options");

//! A company channel account as the option list and its read send it.
Json companyAccount(const char *accountId, const char *type, const char *shortName, const char *accountNo)
{
    // Takes the fixture's account and overwrites what tells the samples' accounts apart; all else
    // is the same for the three.
    Json account = accountJson(accountId, accountNo);
    account["channel_type"] = type;
    account["short_name"] = shortName;
    // Compares the text; comparing the two char pointers would compare addresses. For ALIPAY and
    // WXPAY this sets a login account and blanks the bank name, while BANK keeps what the fixture
    // gave.
    if (QByteArray(type) != "BANK") {
        account["login_account"] = "pay@qingteng.cn";
        account["bank_name"] = "";
    }
    return account;
}

//! The company's enabled accounts: Alipay 12 (flow 42's), WeChat Pay 15 and the bank account 33.
Json companyAccounts()
{
    return Json::array({companyAccount("12", "ALIPAY", "支付宝主账号", "2088102030405060"),
                        companyAccount("15", "WXPAY", "微信商户号", "1601234567"),
                        companyAccount("33", "BANK", "基本户", "6214 8301 2345 6789")});
}

// A task that is done as soon as it runs, for callbacks that have to return one.
QCoro::Task<> nothing()
{
    co_return;
}

//! Flow 41 as a bank expense with both parties and a remark.
FinanceFlow bankExpense()
{
    // The payer is written into the flow itself, with no channel_account. Its account number is
    // that of the company's bank account 33 in companyAccounts.
    return FinanceFlow::fromJson(Json::parse(R"({
        "id": "41", "tenant_id": "3", "finance_type": "OUTCOME", "category_id": "2", "category_code": "RENT",
        "category_name": "房租", "payment_channel": "BANK", "title": "三月办公室租金（含物业费）", "amount": 1250000,
        "payer_name": "青藤科技", "payer_account": "6214 8301 2345 6789", "payee_name": "星河物业管理有限公司",
        "payee_account": "6222 0200 1111 2222", "remark": "按季度结算，下季度起租金上调 3%。",
        "reimbursement_status": "NO_NEED", "tax_status": "PENDING", "invoice_status": "COMPLETED",
        "paid_at": "2026-03-01T02:00:00Z", "updated_at": "2026-03-10T01:02:03Z", "created_at": "2026-03-01T02:00:01Z",
        "parent_ids": ["201"], "parent_transaction_nos": ["2026022822001"],
        "payment_asset_ids": [], "invoice_asset_ids": [], "reimbursement_asset_ids": []
    })"));
}

//! Flow 42: an expense paid from the company's Alipay account.
FinanceFlow accountExpense()
{
    // Has no payer_name or payer_account: the company's side is given only by channel_account,
    // whose id 12 and number match the first entry of companyAccounts.
    return FinanceFlow::fromJson(Json::parse(R"({
        "id": "42", "tenant_id": "3", "finance_type": "OUTCOME", "category_id": "1", "category_code": "SALARY",
        "payment_channel": "ALIPAY", "title": "外包设计费", "amount": 880000, "payee_name": "李四",
        "payee_account": "lisi@example.com", "channel_trans_no": "2026031522001",
        "reimbursement_status": "", "tax_status": "", "invoice_status": "",
        "paid_at": "2026-03-12T06:30:00Z", "updated_at": "2026-03-12T06:31:00Z", "created_at": "2026-03-12T06:31:00Z",
        "channel_account": {"id": "12", "channel_type": "ALIPAY", "short_name": "支付宝主账号",
                            "account_name": "青藤科技", "account_no": "2088102030405060",
                            "login_account": "pay@qingteng.cn", "updated_at": "2026-01-01T00:00:00Z",
                            "status": "ENABLED"},
        "payment_asset_ids": [], "invoice_asset_ids": [], "reimbursement_asset_ids": []
    })"));
}

//! The sample's world, living as long as the sample window.
class GalleryFlowDialog : public QObject
{
public:
    // Sets up the replies that all states share, then builds the model over them. dialogSample
    // puts other replies in place for the two states that need them.
    explicit GalleryFlowDialog(QObject *parent)
        : QObject(parent)
    {
        world.answer("GET", QStringLiteral("/finance/categories"), categoriesReply());
        world.answer("GET", QStringLiteral("/finance/icons"), iconsReply(QStringLiteral("https://cdn.test"), {}));
        world.answer("GET", accountOptions, companyAccounts());
        // The read of account 12 sends the same account as the list does. No such read is set up
        // for 15 and 33.
        world.answer("GET", accountOptions + QStringLiteral("/12"),
                     companyAccount("12", "ALIPAY", "支付宝主账号", "2088102030405060"));
        world.answer("GET", QStringLiteral("/finance/flow-accounts"), Json::array());
        // Answers a submitted flow as a duplicate in every state, though only Duplicate presses
        // save on a filled form.
        world.answer("PUT", QStringLiteral("/finance/flows/submissions"),
                     FakeService::failure(409, 10019, QStringLiteral("流水重复"), Json("77")));
        // The arguments and options point at members of this object, so those members have to
        // outlive the model.
        OperatingFinanceArguments arguments;
        arguments.canReadFlows = true;
        arguments.canWriteFlows = true;
        arguments.draftScope = QStringLiteral("9.7");
        arguments.drafts = &world.drafts;
        arguments.iconCatalog = &catalog;
        arguments.onChanged = [] { return nothing(); };
        FinanceServicesOptions options;
        options.clock = &world.clock;
        options.scheduler = &world.scheduler;
        model = new FinanceViewModel(world.repository, std::move(arguments), options);
    }

    // The model has no parent and is deleted by hand. This happens in the destructor's body,
    // before the catalog and the world it points into are destroyed.
    ~GalleryFlowDialog() override
    {
        model->dispose();
        delete model;
    }

    EditorFixture world;
    // Has to stay below world: members are initialised in the order of their declaration, and the
    // catalog is built from world's repository.
    FinanceIconCatalog catalog{world.repository};
    FinanceViewModel *model = nullptr;
};

void settle(const std::function<bool()> &done)
{
    settleSample(done, "a flow dialog state");
}

// Takes the real dialog to the wanted state: replies, then the flow or draft, then the editor, the
// dialog and the window, and last the clicks and keys a user would make. Waits between the steps
// let the asynchronous loads catch up.
QWidget *dialogSample(DialogState state)
{
    QWidget *home = nullptr;
    QWidget *window = navigatorWindow(QSize(900, 980), &home);
    auto *world = new GalleryFlowDialog(window);
    new AppToastHost(window, world->world.scheduler);
    // These two states need their own replies instead of the shared ones, set before there is a
    // dialog to send the requests.
    if (state == DialogState::AccountsFailed)
        world->world.service.on("GET", QStringLiteral("/api") + accountOptions,
                                FakeService::failure(500, 500, QStringLiteral("渠道账号服务暂不可用")));
    if (state == DialogState::RunningPrefill)
        world->world.service.on("GET", QStringLiteral("/api") + accountOptions + QStringLiteral("/12"),
                                FakeReply::never());

    // Stays empty for the four states that open a new flow.
    std::optional<FinanceFlow> original;
    if (state == DialogState::BankExpense)
        original = bankExpense();
    else if (state == DialogState::AccountExpense)
        original = accountExpense();
    // Has to be stored before loadDraft runs below. It fills in the form, so that save gets as far
    // as the service, and it names the category by its code, RENT, not by an id.
    if (state == DialogState::Duplicate)
        world->world.storeDraft(QStringLiteral(R"({"form":{"title":"三月房租","amount":"12500.00",
            "paid_at":"2026-03-01 10:00:00","record_type":"OUTCOME","category":"RENT","channel":"ALIPAY",
            "payer_id":"2088001","payee_name":"星河物业","channel_trans_no":"2026030122001"}})"));
    FinanceFlowEditor *editor = world->world.editor(original);
    // Runs to its end here, so the dialog is built on an editor that already holds its draft.
    runTask(editor->loadDraft());
    FlowDialogSettings settings;
    settings.icons = world->world.images.get();
    settings.scheduler = &world->world.scheduler;
    settings.viewer.images = world->world.images.get();
    settings.openCategories = [] { return nothing(); };
    auto *dialog = new FlowDialog(*world->model, *editor, [] {}, settings);
    detach(dropped(showFinanceDialog<QVariant>(home, dialog)), "gallery flow dialog");
    window->show();
    // Nothing may be clicked before the form is on screen, and the save button is the sign of
    // that.
    settle([window] { return visibleByKey<QWidget>(window, QStringLiteral("finance-form-save")) != nullptr; });
    // The draft's category code finds its category once the tree is there.
    settle([world, dialog, state] {
        // For the other states it is enough that the categories were asked for. Duplicate also
        // waits until RENT has become a category id, so that save is not pressed with the category
        // still open.
        return !world->world.requestsTo("GET", QStringLiteral("/finance/categories")).isEmpty()
               && (state != DialogState::Duplicate || !dialog->state().categoryId().isEmpty());
    });

    if (state == DialogState::AccountsFailed) {
        // The list stays empty when its request fails, so the wait in the other branch would not
        // come true here; the retry button marks the end of the failed load.
        settle([window] { return visibleByKey<QWidget>(window, QStringLiteral("finance-channel-accounts-retry")) != nullptr; });
    } else {
        // The picker's menu used by RunningPrefill offers these accounts, so they have to be there
        // before it is opened.
        settle([dialog] { return !dialog->parties()->accounts().isEmpty(); });
    }
    if (state == DialogState::RunningPrefill) {
        // Alipay's account chosen from the picker's menu; its read never answers.
        QTest::mouseClick(visibleByKey<QWidget>(window, QStringLiteral("finance-channel-picker")), Qt::LeftButton);
        QWidget *channel = nullptr;
        // The assignment inside the condition is meant: it keeps the widget that ended the wait.
        // If none turns up, channel stays null and the key press is skipped.
        settle([&] { return (channel = visibleByKey<QWidget>(window, QStringLiteral("finance-channel-picker-ALIPAY"))); });
        if (channel) {
            // Takes the focus first, then opens the ALIPAY entry's submenu with the Right key;
            // account 12 is looked for in it next.
            channel->setFocus();
            QTest::keyClick(channel, Qt::Key_Right);
        }
        QWidget *account = nullptr;
        settle([&] { return (account = visibleByKey<QWidget>(window, QStringLiteral("finance-channel-picker-12"))); });
        if (account)
            QTest::keyClick(account, Qt::Key_Return);
        // The read started by choosing account 12 has no answer, so the picker keeps this text,
        // which says that the account is being read.
        settle([dialog] { return dialog->parties()->picker()->shownText() == QStringLiteral("正在读取账号…"); });
    }
    // Both press save, with different ends: the empty form gets field errors, while the filled
    // draft is sent, refused with 409 and brings up the confirmation bubble.
    if (state == DialogState::NewWithErrors || state == DialogState::Duplicate) {
        QTest::mouseClick(visibleByKey<QWidget>(window, QStringLiteral("finance-form-save")), Qt::LeftButton);
        if (state == DialogState::Duplicate)
            settle([window] { return visibleByKey<QWidget>(window, QStringLiteral("popconfirm-confirm")) != nullptr; });
        else
            settle([editor] { return !editor->fieldErrors().isEmpty(); });
    }
    return window;
}

} // namespace

// Each lambda builds its own window, service and model, so a draft stored or a reply changed for
// one sample does not show in another.
QUORVINE_GALLERY_PAGE(finance_flow_dialog)
{
    page.add(QStringLiteral("finance-flow-dialog"), QStringLiteral("new-with-errors"),
             [] { return dialogSample(DialogState::NewWithErrors); });
    page.add(QStringLiteral("finance-flow-dialog"), QStringLiteral("edited-bank-expense"),
             [] { return dialogSample(DialogState::BankExpense); });
    page.add(QStringLiteral("finance-flow-dialog"), QStringLiteral("channel-account-expense"),
             [] { return dialogSample(DialogState::AccountExpense); });
    page.add(QStringLiteral("finance-flow-dialog"), QStringLiteral("running-prefill"),
             [] { return dialogSample(DialogState::RunningPrefill); });
    page.add(QStringLiteral("finance-flow-dialog"), QStringLiteral("channel-accounts-failed"),
             [] { return dialogSample(DialogState::AccountsFailed); });
    page.add(QStringLiteral("finance-flow-dialog"), QStringLiteral("duplicate-popconfirm"),
             [] { return dialogSample(DialogState::Duplicate); });
}
