// Typing into the open flow editor dialog against typing into a lone text
// field in the same run: 200 keystrokes into "标题" of a new flow's dialog
// (its sheet, state and draft kept up to date on each one) against the same
// 200 keystrokes into an AppTextField of the same 120-character limit, both
// on a navigator in a shown window. Reports "ratio" (limit 3).
#include "bench_server.h"
#include "bench_support.h"
#include "navigator_window.h"

#include "finance/data/repositories/remote_finance_repository.h"
#include "finance/models/flows/finance_detail_view_model.h"
#include "finance/models/flows/finance_flow_editor.h"
#include "finance/models/flows/finance_view_model.h"
#include "finance/ui/flows/flow_dialog.h"
#include "finance/ui/show_finance_dialog.h"
#include "foundation/async/task.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/http_api_client.h"
#include "foundation/ui/root_navigator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include <memory>

using namespace quorvine;
using namespace quorvine::finance;
using namespace quorvine::bench;
using namespace quorvine::foundation;

namespace {

constexpr int keystrokes = 200;
constexpr int titleLimit = 120;

void settle()
{
    settleEvents();
}

QCoro::Task<> nothing()
{
    co_return;
}

Json categories(const bench::BenchRequest &)
{
    return Json::parse(R"([{"id": "1", "code": "SALARY", "name": "工资", "sort": 1},
                           {"id": "2", "code": "RENT", "name": "房租", "sort": 2}])");
}

//! Presses and releases a letter key on `target` `count` times.
void type(QWidget *target, int count)
{
    for (int i = 0; i < count; ++i) {
        const QString text(QChar(u'a' + i % 26));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A + i % 26, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + i % 26, Qt::NoModifier, text);
        QApplication::sendEvent(target, &release);
    }
    settle();
}

using Window = NavigatorWindow;

//! The finance page's models over the bench server, and a new expense's
//! dialog open on a window.
struct OpenDialog
{
    bench::BenchServer server;
    HttpApiClient client{server.baseUrl()};
    RemoteFinanceRepository repository{client, [](QString, QString) -> QCoro::Task<PickedFile> { co_return PickedFile{}; }};
    std::unique_ptr<FinanceViewModel> model;
    std::unique_ptr<FinanceFlowEditor> editor;
    Window window;
    QLineEdit *title = nullptr;

    OpenDialog()
    {
        server.on("GET", QStringLiteral("/finance/categories"), &categories);
        OperatingFinanceArguments arguments;
        arguments.canReadFlows = true;
        arguments.canWriteFlows = true;
        arguments.onChanged = &nothing;
        model = std::make_unique<FinanceViewModel>(repository, std::move(arguments), FinanceServicesOptions{});
        FinanceFlowEditorOptions options;
        options.repository = &repository;
        options.onSaved = &nothing;
        options.canWrite = [] { return true; };
        options.recordType = QStringLiteral("OUTCOME");
        editor = std::make_unique<FinanceFlowEditor>(std::move(options));
        auto *dialog = new FlowDialog(*model, *editor);
        detach(dropped(showFinanceDialog<QVariant>(window.home, dialog)), "bench flow dialog");
        for (int i = 0; i < 50 && !dialog->isVisible(); ++i)
            settle();
        title = dialog->textField(QStringLiteral("title"))->lineEdit();
        title->setFocus();
        settle();
    }

    ~OpenDialog()
    {
        window.root.reset();
        settle();
        editor->dispose();
        model->dispose();
    }

    static QCoro::Task<> dropped(QCoro::Task<std::optional<QVariant>> task) { co_await std::move(task); }
};

void BM_FlowDialogTitleKeystrokesAgainstLoneField(benchmark::State &state)
{
    Window lone;
    AppTextFieldOptions options;
    options.maxLength = titleLimit;
    auto *field = new AppTextField(std::move(options));
    lone.home->layout()->addWidget(field);
    settle();
    field->lineEdit()->setFocus();
    const double baseline = bench::fastestSeconds(
        [&] {
            field->lineEdit()->clear();
            type(field->lineEdit(), keystrokes);
        },
        5);

    OpenDialog open;
    if (!open.title->isVisible()) {
        state.SkipWithError("the dialog did not open");
        return;
    }
    bench::measureAgainst(state, baseline, 3.0, [&] {
        open.title->clear();
        type(open.title, keystrokes);
    });
    if (open.title->text().size() != titleLimit)
        state.SkipWithError("the title did not take the keystrokes");
    state.counters["baseline_ms"] = baseline * 1000;
}

} // namespace

BENCHMARK(BM_FlowDialogTitleKeystrokesAgainstLoneField)->Iterations(5)->Unit(benchmark::kMillisecond);
