// The output of an AI task as the records dialog shows it: formatting against
// a bare parse and re-encoding of the same text, and the dialog up to its
// first paint of a 5 MB output against that text in a bare QPlainTextEdit.
#include "analytics/memory_orvik_users.h"
#include "analytics/models/ai_texts.h"
#include "analytics/models/orvik_ai_records_view_model.h"
#include "analytics/ui/ai_records/orvik_ai_records_dialog.h"
#include "bench_support.h"
#include "foundation/json.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <memory>
#include <string>

using namespace quorvine::analytics;
using namespace quorvine::bench;
using namespace quorvine::foundation;
using quorvine::testing::MemoryOrvikUsers;

namespace {

// Both windows and the image they are painted into share this size, so the dialog and the bare
// edit are compared over the same number of pixels.
const QSize windowSize(1100, 760);

//! A model's answer of about `bytes` as one JSON object in a fenced block.
QString outputOf(std::size_t bytes)
{
    Json answer = Json::object();
    Json items = Json::array();
    // Adds up the encoded items only, one extra byte each for the separating comma. The keys and
    // the fence around them are not counted, so the text ends slightly above the wanted size.
    std::size_t size = 0;
    for (int i = 0; size < bytes; ++i) {
        Json item = Json::object();
        item["序号"] = i;
        item["部位"] = "额头";
        item["描述"] = "饱满开阔，线条柔和，" + std::to_string(i);
        // Runs from 0.5 at i = 0 to 0.99 at i = 49, then starts over.
        item["评分"] = 0.5 + (i % 50) / 100.0;
        size += item.dump().size() + 1;
        items.push_back(std::move(item));
    }
    answer["结论"] = "面相端正";
    answer["要点"] = std::move(items);
    return QStringLiteral("```json\n") + QString::fromStdString(answer.dump()) + QStringLiteral("\n```");
}

QString bareFormat(const std::string &json)
{
    return QString::fromStdString(Json::parse(json).dump(2));
}

void formatAgainstBare(benchmark::State &state, std::size_t bytes)
{
    const QString text = outputOf(bytes);
    // Takes off the fence that outputOf() puts on: 8 characters of opening line in front and 4
    // behind, 12 in all. A change to the fence there needs the same change here.
    const QString inner = text.mid(8, text.size() - 12);
    const std::string json = inner.toStdString();
    auto bare = [&json] { return bareFormat(json); };
    auto formatted = [&text] { return formatOutput(text); };
    // Checked before any timing, because a ratio means something only if both ways give the same
    // text. This also runs each of them once untimed.
    if (formatted() != bare()) {
        state.SkipWithError("the two answers differ");
        return;
    }
    double bareSeconds = 0;
    double seconds = 0;
    for (auto _ : state) {
        // Both are timed in each round, so a machine that slows down halfway weighs on both sums
        // alike.
        bareSeconds += secondsOf(bare);
        seconds += secondsOf(formatted);
    }
    const double runs = double(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["ms_format_output"] = seconds / runs * 1000;
    state.counters["ms_bare_parse_dump"] = bareSeconds / runs * 1000;
    // A ratio of the two sums, so the number of runs cancels out. The limit is only reported
    // beside it; nothing here compares the two.
    state.counters["x_bare_parse_dump"] = seconds / bareSeconds;
    state.counters["limit"] = 1.2;
}

void paint(QWidget &window)
{
    // Rendering into an image does the painting within the call, without waiting for the window
    // system to ask for a repaint.
    QImage image(windowSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    window.render(&painter);
}

//! Wall time (the formatting runs on a worker) from building the dialog to
//! its first paint with the output shown.
double dialogSeconds(const std::shared_ptr<MemoryOrvikUsers> &users, const OrvikAiTask &task)
{
    QElapsedTimer clock;
    clock.start();
    auto *model = new OrvikAiRecordsViewModel(users, DomainId(QStringLiteral("11")), DomainId(QStringLiteral("31")),
                                              task, true);
    QWidget window;
    window.resize(windowSize);
    auto *dialog = new OrvikAiRecordsDialog(model, true, windowSize.height(), &window);
    window.show();
    QDeadlineTimer deadline(60000);
    // The output edit appears only after the worker has finished, so its presence under this
    // object name marks the end of the wait. Events must be processed meanwhile for the result to
    // arrive; the loop gives up after 60 seconds.
    while (!dialog->findChild<QPlainTextEdit *>(QStringLiteral("ai-record-output")) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    paint(window);
    const double seconds = double(clock.nsecsElapsed()) * 1e-9;
    // The time is already taken, so teardown is not counted. The dialog goes before the model it
    // was given, and deleting it also removes it from the window's children, so the window does
    // not delete it again.
    delete dialog;
    model->dispose();
    delete model;
    // Deferred deletions are carried out now, or leftovers of this dialog would burden the next
    // run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return seconds;
}

double bareEditSeconds(const QString &text)
{
    QElapsedTimer clock;
    clock.start();
    QWidget window;
    window.resize(windowSize);
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new QPlainTextEdit;
    edit->setReadOnly(true);
    edit->setPlainText(text);
    // The layout hands the edit to the window, which deletes it on return, after the elapsed time
    // has been read.
    layout->addWidget(edit);
    window.show();
    QCoreApplication::processEvents();
    paint(window);
    return double(clock.nsecsElapsed()) * 1e-9;
}

} // namespace

static void BM_FormatOutput1MB(benchmark::State &state)
{
    formatAgainstBare(state, 1'000'000);
}
BENCHMARK(BM_FormatOutput1MB)->Unit(benchmark::kMillisecond)->Iterations(5);

static void BM_FormatOutput5MB(benchmark::State &state)
{
    formatAgainstBare(state, 5'000'000);
}
BENCHMARK(BM_FormatOutput5MB)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_OutputDialog5MB(benchmark::State &state)
{
    auto users = std::make_shared<MemoryOrvikUsers>();
    OrvikAiTask task{DomainId(QStringLiteral("41")), DomainId(QStringLiteral("41"))};
    task.taskName = QStringLiteral("面相分析");
    task.taskCode = QStringLiteral("FACE");
    OrvikAiTaskContent content{task};
    content.output = outputOf(5'000'000);
    users->content = content;
    // The bare edit gets text that is already formatted, so its time holds no formatting while the
    // dialog's does.
    const QString shown = formatOutput(*content.output);
    // One untimed run of each keeps first-use costs, such as loading fonts, out of the sums.
    dialogSeconds(users, task);
    bareEditSeconds(shown);
    double bareSeconds = 0;
    double seconds = 0;
    for (auto _ : state) {
        bareSeconds += bareEditSeconds(shown);
        seconds += dialogSeconds(users, task);
    }
    const double runs = double(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["ms_records_dialog"] = seconds / runs * 1000;
    state.counters["ms_bare_plain_text_edit"] = bareSeconds / runs * 1000;
    state.counters["x_bare_plain_text_edit"] = seconds / bareSeconds;
    state.counters["limit"] = 1.5;
}
BENCHMARK(BM_OutputDialog5MB)->Unit(benchmark::kMillisecond)->Iterations(3);
