#pragma once

// Timing against a baseline measured in the same run, the processor time of
// the calling thread, the resident memory a piece of work adds, and the
// signed-in administrator the screen benchmarks show their screens to.

#include <benchmark/benchmark.h>

#include "authorization/access_snapshot.h"
#include "foundation/json.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <type_traits>

namespace quorvine::bench {

using Clock = std::chrono::steady_clock;

//! The processor time the calling thread has used, in seconds: on a loaded
//! machine it measures the UI thread's own work rather than the others' load.
inline double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

//! A signed-in administrator (user 7 of company 9) holding `permissions`.
inline authorization::AccessSnapshot administratorSnapshot(const QStringList &permissions)
{
    foundation::Json context = foundation::Json::object();
    context["user_id"] = "7";
    context["tenant_id"] = "9";
    context["nickname"] = "管理员";
    context["tenant_name"] = "公司";
    context["administrator"] = true;
    context["super_administrator"] = false;
    foundation::Json codes = foundation::Json::array();
    for (const QString &permission : permissions)
        codes.push_back(permission.toStdString());
    context["permissions"] = std::move(codes);
    return authorization::AccessSnapshot::fromJson(context, foundation::Json::array());
}

//! The seconds of one call of `work`. A result it returns is destroyed only
//! after the clock is read, so freeing it is not measured, for the baseline
//! as for the code under measure.
template<typename Work>
double secondsOf(Work &work)
{
    const auto start = Clock::now();
    if constexpr (std::is_void_v<std::invoke_result_t<Work &>>) {
        work();
        return std::chrono::duration<double>(Clock::now() - start).count();
    } else {
        const auto result = work();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        benchmark::DoNotOptimize(&result);
        return seconds;
    }
}

//! The fastest of `runs` calls of `work`, in seconds.
template<typename Work>
double fastestSeconds(Work work, int runs)
{
    double fastest = std::numeric_limits<double>::max();
    for (int i = 0; i < runs; ++i)
        fastest = std::min(fastest, secondsOf(work));
    return fastest;
}

//! Runs `work` as the benchmark's iterations and reports its fastest one over
//! `baseline` as "ratio", beside the "limit" it must stay within.
template<typename Work>
void measureAgainst(benchmark::State &state, double baseline, double limit, Work work)
{
    double fastest = std::numeric_limits<double>::max();
    for (auto _ : state)
        fastest = std::min(fastest, secondsOf(work));
    state.counters["ratio"] = fastest / baseline;
    state.counters["limit"] = limit;
}

//! A size field of /proc/self/status ("VmRSS:", "VmHWM:") in megabytes; -1
//! when it cannot be read.
inline double statusMegabytes(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').first().toDouble() / 1024;
    }
    return -1;
}

//! How far resident memory rises above what it was before `work`: the heap
//! is trimmed (memory freed by the setup would otherwise hide the growth) and
//! the kernel's high-water mark reset first, then read back after the call.
//! Whatever `work` keeps until it returns counts.
template<typename Work>
double residentGrowthMegabytes(Work work)
{
    malloc_trim(0);
    const double before = statusMegabytes("VmRSS:");
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (reset.open(QIODevice::WriteOnly))
        reset.write("5");
    reset.close();
    work();
    return statusMegabytes("VmHWM:") - before;
}

} // namespace quorvine::bench
