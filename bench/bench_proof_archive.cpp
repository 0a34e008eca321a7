/*
 * Times previewArchive on random in-memory files against a bare copy and CRC pass over identical
 * bytes, and records how far resident memory climbs meanwhile. An iteration measures the baseline
 * in a scope of its own, resets the kernel's peak mark, reads the current memory, and only then
 * generates the files again and moves them through itemsOf into pack. There the event loop turns
 * until the coroutine sets a flag. The steps must stay in this order, since the peak is counted
 * from the reading taken before the files exist.
 */
#include "foundation/files/proof_archive.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>

#include <zlib.h>

#include <chrono>
#include <memory>
#include <optional>

using namespace quorvine::foundation;

namespace {

constexpr qint64 MiB = 1024 * 1024;

QList<QByteArray> randomFiles(int count, qint64 size)
{
    QList<QByteArray> files;
    // The fixed seed gives the same bytes on each call, so the baseline and the archive work on
    // equal content although each generates its own.
    QRandomGenerator generator(2026);
    for (int i = 0; i < count; ++i) {
        QByteArray bytes(size, Qt::Uninitialized);
        // fillRange counts 32-bit words, hence size / 4; a size that is no multiple of four would
        // leave its last bytes uninitialized.
        generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
        files.append(std::move(bytes));
    }
    return files;
}

QCoro::Task<PickedFile> ready(PickedFile file)
{
    co_return file;
}

// Loads that resolve at once, each handing its bytes over (moved, not shared).
QList<ProofArchiveItem> itemsOf(QList<QByteArray> files)
{
    QList<ProofArchiveItem> items;
    for (qsizetype i = 0; i < files.size(); ++i) {
        // Copies of the loader share this slot, so copying one copies no file bytes. The first
        // call moves the file out, so a loader serves a single call.
        auto slot = std::make_shared<PickedFile>(PickedFile{QStringLiteral("proof-%1.png").arg(i), std::move(files[i])});
        items.append(ProofArchiveItem{[slot] { return ready(std::move(*slot)); }, std::nullopt});
    }
    return items;
}

QCoro::Task<> collect(QCoro::Task<std::optional<PickedFile>> task, std::optional<PickedFile> *out, bool *done)
{
    *out = co_await std::move(task);
    *done = true;
}

std::optional<PickedFile> pack(QList<ProofArchiveItem> items)
{
    std::optional<PickedFile> archive;
    bool done = false;
    // The task is dropped because a QCoro coroutine starts when called and runs on without its
    // handle. The pointers to these locals stay valid, as pack returns only after `done` is set,
    // which collect does after storing the result.
    collect(previewArchive(std::move(items), [] { return true; }), &archive, &done);
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    return archive;
}

// The least work any archive of these files takes: one copy into one buffer
// and one CRC-32 pass.
quint32 copyAndCrc(const QList<QByteArray> &files, QByteArray &buffer)
{
    qsizetype total = 0;
    for (const QByteArray &file : files)
        total += file.size();
    // Reserving the total keeps the appends from reallocating, which would add copies to the
    // baseline.
    buffer.reserve(total);
    for (const QByteArray &file : files)
        buffer.append(file);
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32_z(crc, reinterpret_cast<const Bytef *>(buffer.constData()), static_cast<z_size_t>(buffer.size()));
    return static_cast<quint32>(crc);
}

qint64 statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    // A line such as "VmRSS:   2048 kB" loses its prefix, is trimmed to "2048 kB" and yields 2048.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// getrusage's maximum never goes down; clearing the reference bits resets VmHWM.
bool resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

double seconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// "ratio": the archive's time over the copy and CRC pass of the same bytes;
// "peak_over_files": the resident peak, counted from before the files exist,
// over their total size.
void BM_ProofArchive(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    const qint64 size = state.range(1) * MiB;
    const double totalBytes = double(count) * double(size);
    double archiveTime = 0;
    double baselineTime = 0;
    double peakRatio = 0;
    for (auto _ : state) {
        {
            const QList<QByteArray> files = randomFiles(count, size);
            QByteArray buffer;
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(copyAndCrc(files, buffer));
            baselineTime += seconds(std::chrono::steady_clock::now() - start);
        }
        const bool peakReset = resetPeak();
        const qint64 before = statusKiB("VmRSS");
        QList<QByteArray> files = randomFiles(count, size);
        QList<ProofArchiveItem> items = itemsOf(std::move(files));
        const auto start = std::chrono::steady_clock::now();
        std::optional<PickedFile> archive = pack(std::move(items));
        const double elapsed = seconds(std::chrono::steady_clock::now() - start);
        const qint64 peak = statusKiB("VmHWM");
        // Random bytes do not compress, so a result smaller than the input cannot hold all the
        // files.
        if (!archive || archive->bytes.size() < count * size) {
            state.SkipWithError("the archive was not built");
            return;
        }
        archiveTime += elapsed;
        // The peak is in KiB: a rise of 215,040 over 20 files of 5 MiB is 210 MiB over 100 MiB, so
        // 2.1. The largest iteration counts, and unreadable figures leave the ratio at 0.
        if (peakReset && before >= 0 && peak >= 0)
            peakRatio = std::max(peakRatio, double(peak - before) * 1024 / totalBytes);
        state.SetIterationTime(elapsed);
    }
    state.counters["baseline_ms"] = benchmark::Counter(baselineTime * 1000, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = baselineTime > 0 ? archiveTime / baselineTime : 0;
    state.counters["peak_over_files"] = peakRatio;
}
BENCHMARK(BM_ProofArchive)
    ->Args({20, 5})
    ->Args({10, 30})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
