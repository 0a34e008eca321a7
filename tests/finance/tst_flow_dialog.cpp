#include "finance/flow_editor_harness.h"
#include "finance/models/categories/finance_icon_catalog.h"
#include "finance/models/finance_flow_body.h"
#include "finance/models/flows/finance_view_model.h"
#include "finance/finance_replies.h"
#include "finance/ui/flows/flow_dialog.h"
#include "finance/ui/show_finance_dialog.h"
#include "foundation/async/task.h"
#include "foundation/components/fields/app_text_field.h"
#include "support/keys.h"
#include "support/screen_window.h"
#include "support/task_runner.h"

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
    bool closed = false;
    QVariant result;

    DialogWorld()
    {
        answer("GET", QStringLiteral("/finance/categories"), categoriesReply());
        answer("GET", QStringLiteral("/finance/icons"), iconsReply(QStringLiteral("https://cdn.test"), {}));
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

    FlowDialog *open(FinanceFlowEditor *editor)
    {
        runTask(editor->loadDraft());
        dialog = new FlowDialog(*model, *editor);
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
