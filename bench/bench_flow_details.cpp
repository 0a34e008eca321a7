// The raw channel data dialog of 50 records of 40 entries to its first
// paint, against one QPlainTextEdit holding the same 2,000 lines.
#include "bench_support.h"

#include "finance/ui/flows/raw_data_dialog.h"

#include <QApplication>
#include <QPlainTextEdit>

#include <memory>

using namespace quorvine;
using namespace quorvine::finance;
using namespace quorvine::foundation;

namespace {

FinanceChannelRawData fiftyRecords()
{
    FinanceChannelRawData raw;
    raw.channel = QStringLiteral("ALIPAY");
    raw.merchantId = QStringLiteral("2088");
    raw.capturedAt = QDateTime::currentDateTimeUtc();
    for (int r = 0; r < 50; ++r) {
        Json record = Json::object();
        // Mixes numbers and text within each record: every third entry is a number. In record 2,
        // entry 3 is 37.5 and entry 4 is the text "值 84", from 2 * 40 + 4.
        for (int e = 0; e < 40; ++e)
            record["field_" + std::to_string(e)] = e % 3 == 0 ? Json(12.5 * e) : Json("值 " + std::to_string(r * 40 + e));
        raw.records.append(std::move(record));
    }
    return raw;
}

// Times resize, show, a forced render through grab() and one pass over the pending events. The
// size is set before showing so that the first layout already has its final width.
double paintedSeconds(QWidget *widget)
{
    const auto start = bench::Clock::now();
    widget->resize(560, 700);
    widget->show();
    widget->grab();
    QCoreApplication::processEvents();
    return std::chrono::duration<double>(bench::Clock::now() - start).count();
}

// Adds the construction time to the paint time. The dialog is destroyed after the sum has been
// computed, so its teardown is not counted.
double dialogSeconds(const FinanceChannelRawData &raw)
{
    const auto start = bench::Clock::now();
    auto dialog = std::make_unique<RawDataDialog>(raw);
    const double build = std::chrono::duration<double>(bench::Clock::now() - start).count();
    return build + paintedSeconds(dialog.get());
}

// Setting the text counts as building, since the dialog likewise receives its data in its
// constructor.
double plainSeconds(const QString &text)
{
    const auto start = bench::Clock::now();
    auto edit = std::make_unique<QPlainTextEdit>();
    edit->setPlainText(text);
    const double build = std::chrono::duration<double>(bench::Clock::now() - start).count();
    return build + paintedSeconds(edit.get());
}

} // namespace

void BM_RawDataDialogAgainstPlainText(benchmark::State &state)
{
    const FinanceChannelRawData raw = fiftyRecords();
    // The lines are joined once, outside the timing, and use the dialog's own value formatting, so
    // both sides show the same values: 50 * 40 = 2,000 lines.
    QStringList lines;
    for (const Json &record : raw.records)
        for (auto it = record.begin(); it != record.end(); ++it)
            lines.append(QString::fromStdString(it.key()) + QLatin1Char(' ') + RawDataDialog::valueText(it.value()));
    const QString text = lines.join(QLatin1Char('\n'));
    double baseline = std::numeric_limits<double>::max();
    for (int i = 0; i < 3; ++i)
        baseline = std::min(baseline, plainSeconds(text));
    // Starts at the largest double so that the first run replaces it. The ratio compares the
    // fastest run on each side, which keeps one slow run from deciding the result.
    double fastest = std::numeric_limits<double>::max();
    for (auto _ : state)
        fastest = std::min(fastest, dialogSeconds(raw));
    state.counters["ratio"] = fastest / baseline;
    state.counters["limit"] = 3;
    state.counters["baseline_ms"] = baseline * 1000;
}
BENCHMARK(BM_RawDataDialogAgainstPlainText)->Iterations(3)->Unit(benchmark::kMillisecond);
