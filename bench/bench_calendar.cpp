/*
 * Measures what opening the calendar's year list costs, and whether that cost grows with the
 * number of years. A shown window holds one calendar, and each measured step opens its year list,
 * grabs it as a picture and closes it again. One benchmark reports the absolute time for a short
 * and a long range; the other alternates two windows and reports the ratio.
 */
#include "foundation/components/dates/app_calendar.h"
#include "foundation/components/dates/calendar_dropdown.h"
#include "foundation/components/panels/fixed_row_list.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QVBoxLayout>

#include <chrono>
#include <memory>

using namespace quorvine::foundation;

namespace {

// A shown window holding a calendar whose years run from `firstYear` to
// `lastYear`, on a day in the middle of them.
struct CalendarWindow
{
    CalendarWindow(int firstYear, int lastYear)
        : root(std::make_unique<QWidget>())
    {
        root->resize(600, 500);
        auto *layout = new QVBoxLayout(root.get());
        AppCalendarOptions options;
        options.firstDate = QDate(firstYear, 1, 1);
        options.lastDate = QDate(lastYear, 12, 31);
        // The middle year leaves years to scroll to on both sides: 2022 to 2030 gives 2026, and
        // 1000 to 9999 gives 5499. Using it as today as well keeps the result independent of the
        // date of the run.
        options.selectedDate = QDate((firstYear + lastYear) / 2, 5, 31);
        options.today = options.selectedDate;
        calendar = new AppCalendar(options);
        calendar->setFixedSize(280, calendarHeight(1));
        layout->addWidget(calendar);
        layout->addStretch(1);
        root->show();
        QApplication::processEvents();
    }

    // Opens the year list, lays it out and paints it once, and closes it.
    void openAndClose() const
    {
        CalendarDropdown *years = calendar->yearDropdown();
        years->openList();
        if (FixedRowList *list = years->list())
            benchmark::DoNotOptimize(list->grab());
        years->closeList();
    }

    // Owns the calendar through its layout; the plain pointer below is valid as long as this
    // window lives.
    std::unique_ptr<QWidget> root;
    AppCalendar *calendar = nullptr;
};

constexpr int wideFirst = 1000;
constexpr int wideLast = 9999;
// Nine years, counting both ends.
constexpr int narrowFirst = 2022;
constexpr int narrowLast = 2030;

void BM_CalendarYearListOpen(benchmark::State &state)
{
    const CalendarWindow window(wideFirst, int(state.range(0)));
    for (auto _ : state)
        window.openAndClose();
    // Both ends count: 1008 gives 9 years and 9999 gives 9,000.
    state.counters["years"] = double(state.range(0) - wideFirst + 1);
}
BENCHMARK(BM_CalendarYearListOpen)->Arg(1008)->Arg(9999)->Unit(benchmark::kMicrosecond);

// The 9,000-year list against a 9-year list, timed alternately in the same
// run; "ratio" is the cost of opening the long list over the short one.
void BM_CalendarYearListOpenRatio(benchmark::State &state)
{
    const CalendarWindow wide(wideFirst, wideLast);
    const CalendarWindow narrow(narrowFirst, narrowLast);
    using Clock = std::chrono::steady_clock;
    Clock::duration wideTime{};
    Clock::duration narrowTime{};
    for (auto _ : state) {
        // Three readings split each round into two adjacent spans, so the end of the short list's
        // span is the start of the long one's.
        const Clock::time_point start = Clock::now();
        narrow.openAndClose();
        const Clock::time_point middle = Clock::now();
        wide.openAndClose();
        const Clock::time_point end = Clock::now();
        narrowTime += middle - start;
        wideTime += end - middle;
    }
    const double iterations = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    const auto micros = [iterations](Clock::duration total) {
        return std::chrono::duration<double, std::micro>(total).count() / iterations;
    };
    state.counters["baseline_9_years_us"] = micros(narrowTime);
    state.counters["9000_years_us"] = micros(wideTime);
    state.counters["ratio"] = micros(narrowTime) > 0 ? micros(wideTime) / micros(narrowTime) : 0;
    // Read after the last closing, when there may be no list; the counter is then 0.
    state.counters["rows_built"] = wide.calendar->yearDropdown()->list()
                                       ? double(wide.calendar->yearDropdown()->list()->builtRows())
                                       : 0;
}
BENCHMARK(BM_CalendarYearListOpenRatio)->Unit(benchmark::kMicrosecond);

} // namespace
