#include "foundation/api_failure.h"
#include "foundation/async/async_completion.h"
#include "foundation/files/proof_archive.h"
#include "support/loop_ticks.h"
#include "support/task_runner.h"

#include <QRandomGenerator>
#include <QTest>

#include <zip.h>

#include <memory>

using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

struct ReadEntry
{
    QString name;
    QByteArray bytes;
    int method = -1;
};

// The archive as libzip reads it back, checking its consistency.
QList<ReadEntry> readArchive(const QByteArray &archive)
{
    QList<ReadEntry> entries;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(archive.constData(), archive.size(), 0, &error);
    if (!source)
        return entries;
    zip_t *zip = zip_open_from_source(source, ZIP_CHECKCONS | ZIP_RDONLY, &error);
    if (!zip) {
        zip_source_free(source);
        qWarning("libzip refused the archive: %s", zip_error_strerror(&error));
        return entries;
    }
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_index(zip, i, 0, &stat);
        ReadEntry entry;
        entry.name = QString::fromUtf8(zip_get_name(zip, i, ZIP_FL_ENC_STRICT));
        entry.method = stat.comp_method;
        zip_file_t *file = zip_fopen_index(zip, i, 0);
        entry.bytes.resize(static_cast<qsizetype>(stat.size));
        const zip_int64_t read = zip_fread(file, entry.bytes.data(), stat.size);
        // A wrong CRC shows as a failed read at the end of the entry.
        char extra;
        if (read != zip_int64_t(stat.size) || zip_fread(file, &extra, 1) != 0)
            entry.bytes = "<unreadable>";
        zip_fclose(file);
        entries.append(entry);
    }
    zip_close(zip);
    return entries;
}

QCoro::Task<PickedFile> ready(PickedFile file)
{
    co_return file;
}

QCoro::Task<PickedFile> gated(AsyncCompletion<void> gate, PickedFile file, std::shared_ptr<QStringList> log)
{
    log->append("start " + file.name);
    co_await gate.wait();
    log->append("end " + file.name);
    co_return file;
}

QCoro::Task<PickedFile> failing()
{
    throw ApiFailure(QStringLiteral("文件超过 30 MB"));
    co_return PickedFile{};
}

ProofArchiveItem readyItem(const QString &name, const QByteArray &bytes, std::optional<QString> stem = std::nullopt)
{
    PickedFile file{name, bytes};
    return ProofArchiveItem{[file] { return ready(file); }, std::move(stem)};
}

QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

} // namespace

class ProofArchiveTest : public QObject
{
    Q_OBJECT

private slots:
    void entriesReadBackStoredInOrder()
    {
        const QByteArray png("\x89PNG\r\n\x1a\npicture", 15);
        const QByteArray pdf = randomBytes(100'000, 7);
        QList<ProofArchiveItem> items{readyItem("a.png", png), readyItem("folder/收据.pdf", pdf),
                                      readyItem("a.png", QByteArray())};
        const std::optional<PickedFile> archive = runTask(previewArchive(items, [] { return true; }, "流水 3 凭证"));
        QVERIFY(archive);
        QCOMPARE(archive->name, QString("流水 3 凭证.zip"));
        // General purpose flag bit 11: names are UTF-8.
        QCOMPARE(quint8(archive->bytes.at(6)), quint8(0x00));
        QCOMPARE(quint8(archive->bytes.at(7)), quint8(0x08));
        const QList<ReadEntry> entries = readArchive(archive->bytes);
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries.at(0).name, QString("01-a.png"));
        QCOMPARE(entries.at(1).name, QString("02-收据.pdf"));
        QCOMPARE(entries.at(2).name, QString("03-a.png"));
        QCOMPARE(entries.at(0).bytes, png);
        QCOMPARE(entries.at(1).bytes, pdf);
        QCOMPARE(entries.at(2).bytes, QByteArray());
        for (const ReadEntry &entry : entries)
            QCOMPARE(entry.method, int(ZIP_CM_STORE));
    }

    void entryNames_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QList<std::optional<QString>>>("stems");
        QTest::addColumn<QStringList>("names");
        using Stems = QList<std::optional<QString>>;
        const std::optional<QString> none;
        QTest::newRow("numbered without stems") << QStringList{"a.png", "b.png", "a.png"} << Stems{none, none, none}
                                                << QStringList{"01-a.png", "02-b.png", "03-a.png"};
        QTest::newRow("stems keep the extension") << QStringList{"x.PDF", "y.png"} << Stems{"发票", "截图"}
                                                  << QStringList{"发票.PDF", "截图.png"};
        QTest::newRow("equal stems made unique") << QStringList{"x.png", "y.png", "z.png"}
                                                 << Stems{"凭证", "凭证", "凭证"}
                                                 << QStringList{"凭证.png", "凭证-2.png", "凭证-3.png"};
        QTest::newRow("unique ignoring case") << QStringList{"x.png", "y.PNG"} << Stems{"Proof", "proof"}
                                              << QStringList{"Proof.png", "proof-2.PNG"};
        QTest::newRow("a taken number is skipped") << QStringList{"a.png", "b.png", "c.png"}
                                                   << Stems{"p-2", "p", "p"}
                                                   << QStringList{"p-2.png", "p.png", "p-3.png"};
        QTest::newRow("folders in the downloaded name") << QStringList{"../../evil.png", "C:\\x\\y.pdf"}
                                                        << Stems{none, none}
                                                        << QStringList{"01-evil.png", "02-y.pdf"};
        QTest::newRow("hostile base name made safe") << QStringList{"a:b|c.png", "...", "..png"}
                                                     << Stems{none, none, none}
                                                     << QStringList{"01-a_b_c.png", "02", "03.png"};
        QTest::newRow("empty stem falls back to a safe name") << QStringList{"dir/x?.png"} << Stems{" .. "}
                                                              << QStringList{"x_.png"};
        QTest::newRow("hundredth entry") << QStringList(100, "f.png") << Stems(100, none)
                                         << [] {
                                                QStringList names;
                                                for (int i = 1; i <= 100; ++i)
                                                    names.append(QStringLiteral("%1-f.png").arg(i, 2, 10, QLatin1Char('0')));
                                                return names;
                                            }();
    }
    void entryNames()
    {
        QFETCH(QStringList, files);
        QFETCH(QList<std::optional<QString>>, stems);
        QFETCH(QStringList, names);
        QCOMPARE(proofArchiveEntryNames(files, stems), names);
    }

    void longDuplicatesStayWithin255Bytes()
    {
        const QString stem(100, QChar(0x51ed));
        const QStringList names = proofArchiveEntryNames({"a.pdf", "b.pdf"}, {stem, stem});
        QCOMPARE(names.at(0), QString(83, QChar(0x51ed)) + ".pdf");
        QCOMPARE(names.at(1), QString(83, QChar(0x51ed)) + "-2.pdf");
        QCOMPARE(names.at(1).toUtf8().size(), 255);
    }

    void stillWanted_data()
    {
        QTest::addColumn<int>("wantedChecks"); // checks that answer true before it turns false
        QTest::addColumn<QStringList>("loaded");
        QTest::newRow("before the first load") << 0 << QStringList{};
        QTest::newRow("after the first load") << 1 << QStringList{"start a.png", "end a.png"};
        QTest::newRow("before the second load") << 2 << QStringList{"start a.png", "end a.png"};
        QTest::newRow("after the packing") << 4 << QStringList{"start a.png", "end a.png", "start b.png", "end b.png"};
    }
    void stillWanted()
    {
        QFETCH(int, wantedChecks);
        QFETCH(QStringList, loaded);
        auto log = std::make_shared<QStringList>();
        AsyncCompletion<void> gate;
        gate.complete();
        QList<ProofArchiveItem> items;
        for (const QString &name : {QStringLiteral("a.png"), QStringLiteral("b.png")}) {
            PickedFile file{name, "bytes"};
            items.append(ProofArchiveItem{[gate, file, log] { return gated(gate, file, log); }, std::nullopt});
        }
        auto checks = std::make_shared<int>(0);
        const std::optional<PickedFile> archive =
            runTask(previewArchive(items, [checks, wantedChecks] { return (*checks)++ < wantedChecks; }));
        QVERIFY(!archive);
        QCOMPARE(*log, loaded);
    }

    void loadsRunOneAfterAnother()
    {
        auto log = std::make_shared<QStringList>();
        AsyncCompletion<void> first;
        AsyncCompletion<void> second;
        PickedFile a{"a.png", "A"};
        PickedFile b{"b.png", "B"};
        QList<ProofArchiveItem> items{{[first, a, log] { return gated(first, a, log); }, std::nullopt},
                                      {[second, b, log] { return gated(second, b, log); }, std::nullopt}};
        auto outcome = std::make_shared<detail::TaskOutcome<std::optional<PickedFile>>>();
        detail::collect(previewArchive(items, {}), outcome);
        QTRY_COMPARE(*log, QStringList{"start a.png"});
        first.complete();
        QTRY_COMPARE(*log, (QStringList{"start a.png", "end a.png", "start b.png"}));
        second.complete();
        QTRY_VERIFY(outcome->done);
        QVERIFY(outcome->value && *outcome->value);
        QCOMPARE(readArchive((*outcome->value)->bytes).size(), 2);
    }

    void failingLoadFailsTheArchive()
    {
        auto log = std::make_shared<QStringList>();
        AsyncCompletion<void> gate;
        gate.complete();
        PickedFile later{"c.png", "C"};
        QList<ProofArchiveItem> items{readyItem("a.png", "A"), {[] { return failing(); }, std::nullopt},
                                      {[gate, later, log] { return gated(gate, later, log); }, std::nullopt}};
        const ApiFailure failure = runTaskExpectingFailure<ApiFailure>(previewArchive(items, [] { return true; }));
        QCOMPARE(failure.message(), QString("文件超过 30 MB"));
        QVERIFY(log->isEmpty());
    }

    // Packing 64 MiB happens in a worker: the interface keeps running.
    void packingLeavesTheEventLoopRunning()
    {
        QList<ProofArchiveItem> items;
        for (int i = 0; i < 4; ++i)
            items.append(readyItem(QStringLiteral("%1.png").arg(i), randomBytes(16 * 1024 * 1024, i)));
        const auto [outcome, ticks] = runCountingTicks(previewArchive(std::move(items), [] { return true; }));
        QVERIFY(outcome->done && !outcome->failure);
        QVERIFY2(ticks > 0, "the event loop did not run while the archive was packed");
        QCOMPARE(readArchive((*outcome->value)->bytes).size(), 4);
    }
};

QTEST_GUILESS_MAIN(ProofArchiveTest)
#include "tst_proof_archive.moc"
