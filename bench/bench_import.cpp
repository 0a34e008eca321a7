// The flow import end to end and by stage, against baselines measured in the
// same run. Each benchmark reports "ratio" beside the "limit" it must stay
// within. The peer benchmarks read a workbook that openpyxl itself saved from
// the template's rows (every text a shared string) and time openpyxl reading
// it: end to end at least 4 times faster, the reader alone at least 8, and
// at most twice openpyxl's peak memory growth.
#include "finance/models/import/finance_import_columns.h"
#include "finance/models/import/finance_import_preparation.h"
#include "finance/models/import/finance_import_sheet_parser.h"
#include "finance/models/import/finance_import_workbook.h"
#include "office_engine/sheet/xlsx_writer.h"
#include "../tests/office_engine/package_builder.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <limits>

using namespace quorvine::finance;
using quorvine::foundation::PickedFile;

namespace {

using namespace quorvine::bench;

// The data rows below the header. BM_ImportPreparation expects exactly this many plan entries,
// BM_ImportSecondPassFromLogins builds this many accounts, and BM_ImportPeakMemory derives its
// allowance from it.
constexpr int kRows = 10000;
// A fixed time is handed to the import instead of the clock, so results do not depend on the day
// of the run. Every generated paid_at falls between 1 and 28 January 2026, before it.
const QDateTime kNow = QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC);

//! The rows of a full template sheet of Alipay expenses; with `fromLogin`
//! every row names its own merchant only through the login in 渠道账号.
QList<QList<QString>> templateRows(bool fromLogin)
{
    // Index 0 is the header, so data row `row` lies at index row + 1 and becomes sheet row row +
    // 2.
    QList<QList<QString>> rows;
    QList<QString> header;
    for (const FinanceImportColumn &column : financeImportTemplateColumns())
        header.append(column.header);
    rows.append(header);
    for (int row = 0; row < kRows; ++row) {
        const QString login = QStringLiteral("pay%1@corp.example").arg(row);
        const QString merchant = fromLogin ? QString() : QStringLiteral("2088000000000001");
        // Cells are keyed by column key, which leaves the column order to
        // financeImportTemplateColumns(). Row 61, for example, is paid at 2026-01-06 10:01:00 (1 +
        // 61 % 28 = 6, 61 % 60 = 1), in category OFFICE-1, for 161.50. The trade number ends in
        // the zero-padded row, so no two rows share one.
        const QMap<QString, QString> cells{
            {"paid_at", QStringLiteral("2026-01-%1 10:%2:00").arg(1 + row % 28, 2, 10, QLatin1Char('0')).arg(row % 60, 2, 10, QLatin1Char('0'))},
            {"record_type", "OUTCOME"},
            {"category", QStringLiteral("OFFICE-%1").arg(row % 20)},
            {"channel", "ALIPAY"},
            {"merchant", merchant},
            {"channel_account", login},
            {"owner", "杭州某某科技有限公司"},
            {"channel_trans_no", QStringLiteral("2026010522001400%1").arg(row, 8, 10, QLatin1Char('0'))},
            {"amount", QStringLiteral("%1.50").arg(100 + row % 900)},
            {"title", QStringLiteral("采购办公用品第 %1 批").arg(row)},
            {"payer_name", "杭州某某科技有限公司"},
            {"payer_account", login},
            {"payee_name", "上海某某贸易有限公司"},
            {"payee_account", "6222020200112233445"},
            {"payer_id", merchant},
            {"payee_id", "2088000000000999"},
            {"invoice", "NO_NEED"},
            {"reimbursement", "NO_NEED"},
            {"tax", "PENDING"},
            {"remark", "含运费，按月结算"},
            {"payer_bank_name", "招商银行"},
            {"payee_bank_name", "工商银行"},
        };
        // A template column without an entry in `cells` yields an empty text, not a gap, so every
        // row stays as wide as the header and an index means the same column throughout.
        QList<QString> texts;
        for (const FinanceImportColumn &column : financeImportTemplateColumns())
            texts.append(cells.value(column.key));
        rows.append(texts);
    }
    return rows;
}

//! The template rows as our own writer saves them.
QByteArray workbook(bool fromLogin)
{
    // This needs no Python, so the benchmarks built on it run even where openpyxl is absent.
    quorvine::office_engine::SheetDescription sheet;
    sheet.name = QStringLiteral("收支导入");
    sheet.rows = templateRows(fromLogin);
    return quorvine::office_engine::writeXlsx({sheet});
}

// The scripts are looked up beside this source file, through the path the compiler put into
// __FILE__, so the source tree must still be in place when the benchmark runs.
QString peerScript(const char *name)
{
    return QFileInfo(QString::fromUtf8(__FILE__)).dir().filePath(QString::fromLatin1(name));
}

//! The template rows as openpyxl saves them, or empty without openpyxl.
const QByteArray &peerWorkbook()
{
    // Built on the first call and kept for the whole process, so the peer benchmarks share one
    // file. An empty result is kept as well: a failed attempt is not repeated, and each caller
    // must test for empty and skip.
    static const QByteArray bytes = [] {
        // The folder is deleted when the lambda returns, so the saved workbook has to be read into
        // memory before that.
        QTemporaryDir folder;
        QFile rows(folder.filePath(QStringLiteral("rows.tsv")));
        if (!rows.open(QIODevice::WriteOnly))
            return QByteArray();
        // One line per row with tabs between cells and no quoting; this holds only as long as no
        // header or cell contains a tab or a line break.
        for (const QList<QString> &row : templateRows(false))
            rows.write(QStringList(row).join(u'\t').toUtf8() + '\n');
        // Closing flushes the buffered rows; the script, a separate process, could otherwise read
        // a truncated file.
        rows.close();
        const QString target = folder.filePath(QStringLiteral("peer.xlsx"));
        QProcess writer;
        writer.start(QStringLiteral("/usr/bin/python3"), {peerScript("peer_openpyxl_write.py"), rows.fileName(), target});
        // Waits up to ten minutes. A process that could not start also makes waitForFinished
        // return false, so a missing interpreter and a failing script both end in the empty
        // result.
        if (!writer.waitForFinished(600000) || writer.exitCode() != 0)
            return QByteArray();
        QFile saved(target);
        return saved.open(QIODevice::ReadOnly) ? saved.readAll() : QByteArray();
    }();
    return bytes;
}

// Exactly the codes that templateRows hands out with row % 20, OFFICE-0 to OFFICE-19. The two must
// change together, or rows would name categories that are not in the set.
QSet<QString> categoryCodes()
{
    QSet<QString> codes;
    for (int code = 0; code < 20; ++code)
        codes.insert(QStringLiteral("OFFICE-%1").arg(code));
    return codes;
}

// One measurement of the peer. Both figures start at -1, which no real measurement can give, so a
// default-constructed value means that there was none.
struct PeerRead
{
    double seconds = -1;
    double growthMegabytes = -1;
};

//! openpyxl's best read time of the saved workbook and its peak memory
//! growth; negative without openpyxl.
PeerRead peerRead(const QByteArray &bytes)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("import.xlsx"));
    QFile file(path);
    // The script takes a path, so the bytes go to disk first; a short write counts as a failure,
    // since timing a damaged workbook would mean nothing.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    file.close();
    QProcess peer;
    peer.start(QStringLiteral("/usr/bin/python3"), {peerScript("peer_openpyxl_read.py"), path});
    if (!peer.waitForFinished(600000))
        return {};
    const QByteArray output = peer.readAllStandardOutput().trimmed();
    // The script's standard output doubles as its error text: with a non-zero exit code it is
    // printed to stderr instead of being parsed as figures.
    if (peer.exitCode() != 0) {
        std::fprintf(stderr, "%s\n", output.isEmpty() ? "peer not installed" : output.constData());
        return {};
    }
    // The script prints seconds and megabytes with one space between them: "3.2 85" gives 3.2 s
    // and 85 MB. Without a second figure the growth stays at -1.
    const QList<QByteArray> figures = output.split(' ');
    return {figures.value(0).toDouble(), figures.value(1, "-1").toDouble()};
}

void BM_ImportPreparation(benchmark::State &state)
{
    if (peerWorkbook().isEmpty()) {
        state.SkipWithError("openpyxl is not installed: no peer workbook");
        return;
    }
    const QList<PickedFile> files{{QStringLiteral("import.xlsx"), peerWorkbook()}};
    const QSet<QString> codes = categoryCodes();
    // Starting from the largest double lets the first iteration replace it. The fastest iteration
    // is kept, since other load on the machine can only make a run slower.
    double best = std::numeric_limits<double>::max();
    for (auto _ : state)
        best = std::min(best, fastestSeconds([&] { return prepareImport(files, kNow, codes, std::nullopt); }, 1));
    // One more run outside the timing proves that the work was really done. An import that gave up
    // early would otherwise show up as a very good time.
    const FinanceImportPreparation check = prepareImport(files, kNow, codes, std::nullopt);
    if (!check.payload || check.plan.entries.size() != kRows)
        state.SkipWithError("the sheet did not prepare cleanly");
    state.counters["ours_s"] = best;
    const PeerRead peer = peerRead(files.first().bytes);
    state.counters["peer_s"] = peer.seconds;
    // Here a larger figure is better, unlike "ratio" and "limit" elsewhere: 4.0 s for the peer
    // against 0.8 s gives 5, which meets the target of 4. Without a peer measurement the seconds
    // are -1 and the quotient is negative, well short of the target.
    state.counters["peer_over_ours"] = peer.seconds / best;
    state.counters["target"] = 4;
}
BENCHMARK(BM_ImportPreparation)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportReaderAgainstPeer(benchmark::State &state)
{
    if (peerWorkbook().isEmpty()) {
        state.SkipWithError("openpyxl is not installed: no peer workbook");
        return;
    }
    const QByteArray &bytes = peerWorkbook();
    double best = std::numeric_limits<double>::max();
    // Only the reading of the workbook is timed, without parsing rows or encoding a payload, hence
    // the higher target than for the whole preparation.
    for (auto _ : state)
        best = std::min(best, fastestSeconds([&] { return readFinanceImportWorkbook(bytes); }, 1));
    const PeerRead peer = peerRead(bytes);
    state.counters["ours_s"] = best;
    state.counters["peer_s"] = peer.seconds;
    state.counters["peer_over_ours"] = peer.seconds / best;
    state.counters["target"] = 8;
}
BENCHMARK(BM_ImportReaderAgainstPeer)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportPeakMemoryAgainstPeer(benchmark::State &state)
{
    if (peerWorkbook().isEmpty()) {
        state.SkipWithError("openpyxl is not installed: no peer workbook");
        return;
    }
    // The peer workbook has been built by the check above, so the memory used to make it is not
    // part of the growth measured below.
    const QList<PickedFile> files{{QStringLiteral("import.xlsx"), peerWorkbook()}};
    const QSet<QString> codes = categoryCodes();
    double growth = 0;
    for (auto _ : state) {
        // The largest growth counts, not the best as with times. Handing the result to
        // DoNotOptimize keeps the compiler from dropping the preparation as unused.
        growth = std::max(growth, residentGrowthMegabytes([&] {
            const FinanceImportPreparation result = prepareImport(files, kNow, codes, std::nullopt);
            benchmark::DoNotOptimize(&result);
        }));
    }
    const PeerRead peer = peerRead(files.first().bytes);
    state.counters["ours_MB"] = growth;
    state.counters["peer_MB"] = peer.growthMegabytes;
    state.counters["ratio"] = growth / peer.growthMegabytes;
    state.counters["limit"] = 2;
}
BENCHMARK(BM_ImportPeakMemoryAgainstPeer)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ImportParseAgainstScan(benchmark::State &state)
{
    const QByteArray bytes = workbook(false);
    // The baseline is the best of three reads of the same bytes. The sheet is then read once more
    // to keep it, so the loop below times parsing alone.
    const double scan = fastestSeconds([&] { return readFinanceImportWorkbook(bytes); }, 3);
    const FinanceImportSheet sheet = readFinanceImportWorkbook(bytes);
    const std::optional<QSet<QString>> codes = categoryCodes();
    // Resolves no login at all. The rows of workbook(false) all state their merchant, so parsing
    // them does not depend on a lookup.
    const AlipayLoginLookup none = [](const QString &) { return std::optional<AlipayImportAccount>(); };
    double best = std::numeric_limits<double>::max();
    for (auto _ : state)
        best = std::min(best, fastestSeconds([&] { return parseFinanceImportSheet(sheet, codes, none, kNow); }, 1));
    // Parsing may take at most as long as reading: 0.15 s of parsing over 0.20 s of reading gives
    // 0.75, within the limit of 1.
    state.counters["ratio"] = best / scan;
    state.counters["limit"] = 1;
}
BENCHMARK(BM_ImportParseAgainstScan)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportSecondPassFromLogins(benchmark::State &state)
{
    // In this workbook the merchant cells are empty and only the logins are filled in. The
    // baseline is the pass without accounts (std::nullopt), the measured one the pass that is
    // given them.
    const QList<PickedFile> files{{QStringLiteral("import.xlsx"), workbook(true)}};
    const QSet<QString> codes = categoryCodes();
    const double first = fastestSeconds([&] { return prepareImport(files, kNow, codes, std::nullopt); }, 3);
    AlipayImportAccounts accounts;
    for (int row = 0; row < kRows; ++row) {
        const QString login = QStringLiteral("pay%1@corp.example").arg(row);
        accounts.insert(login, {login, QStringLiteral("2088%1").arg(row, 12, 10, QLatin1Char('0')),
                                QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC)});
    }
    double best = std::numeric_limits<double>::max();
    for (auto _ : state)
        best = std::min(best, fastestSeconds([&] { return prepareImport(files, kNow, codes, accounts); }, 1));
    // Run once more outside the timing: without a payload the logins were not matched, and the
    // ratio would describe a pass that stopped short.
    if (!prepareImport(files, kNow, codes, accounts).payload)
        state.SkipWithError("the logins did not resolve");
    state.counters["ratio"] = best / first;
    state.counters["limit"] = 2.1;
}
BENCHMARK(BM_ImportSecondPassFromLogins)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportPayloadOfProofs(benchmark::State &state)
{
    // The plan is put together by hand, so that encodePayload is measured without any reading or
    // parsing before it.
    FinanceImportPlan plan;
    plan.fromTemplate = true;
    qsizetype total = 0;
    QList<QByteArray> proofs;
    for (int row = 0; row < 1000; ++row) {
        // 1000 proofs of 200 KB make 204,800,000 bytes. QByteArray shares its data on copying, so
        // `proofs` and the plan refer to the same bytes instead of holding them twice.
        QByteArray bytes(200 * 1024, char('a' + row % 26));
        proofs.append(bytes);
        total += bytes.size();
        FinanceImportEntry entry;
        // Numbered as in a sheet, where rows count from 1 and the header takes the first.
        entry.row = row + 2;
        entry.body = quorvine::foundation::Json{{"finance_type", "OUTCOME"}, {"invoice_asset_ids", quorvine::foundation::Json::array()}};
        entry.attachments.append({QStringLiteral("payment_asset_ids"),
                                  std::make_shared<const PickedFile>(PickedFile{QStringLiteral("p.png"), bytes})});
        plan.entries.append(entry);
    }
    const double copy = fastestSeconds([&] {
        QByteArray all;
        // Reserving the full size makes the baseline one plain copy of all proofs. Without it,
        // repeated growth would slow the baseline and thereby loosen the limit of three copies.
        all.reserve(total);
        for (const QByteArray &bytes : proofs)
            all.append(bytes.constData(), bytes.size());
        return all;
    }, 5);
    double best = std::numeric_limits<double>::max();
    for (auto _ : state)
        best = std::min(best, fastestSeconds([&] { return encodePayload(plan); }, 1));
    state.counters["ratio"] = best / copy;
    state.counters["limit"] = 3;
}
BENCHMARK(BM_ImportPayloadOfProofs)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportPeakMemory(benchmark::State &state)
{
    const QList<PickedFile> files{{QStringLiteral("import.xlsx"), workbook(false)}};
    const QSet<QString> codes = categoryCodes();
    double growth = 0;
    for (auto _ : state) {
        growth = std::max(growth, residentGrowthMegabytes([&] {
            const FinanceImportPreparation result = prepareImport(files, kNow, codes, std::nullopt);
            benchmark::DoNotOptimize(&result);
        }));
    }
    state.counters["growth_MB"] = growth;
    // 8 KB for each row plus a fixed 32 MB, counted in KB and then divided: (80,000 + 32,768) /
    // 1024 = 110.125 MB.
    state.counters["allowed_MB"] = (8.0 * kRows + 32 * 1024) / 1024;
}
BENCHMARK(BM_ImportPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

QByteArray columnName(qsizetype column)
{
    // Turns a zero-based index into sheet letters. There is no zero digit, hence the n - 1 at each
    // step: 0 gives A, 25 gives Z, and 26 starts with n = 27, yields A, goes on with n = 1 and
    // yields A again, so AA.
    QByteArray name;
    for (qsizetype n = column + 1; n > 0; n = (n - 1) / 26)
        name.prepend(char('A' + (n - 1) % 26));
    return name;
}

//! The template rows with a 200 KB picture in each row's 支付凭证 cell:
//! random bytes, which deflate cannot shrink, as in photographed receipts.
QByteArray workbookWithPictures(int pictures)
{
    using quorvine::testing::PackageBuilder;
    // The header and one row for each picture, so `pictures` may not exceed kRows.
    const QList<QList<QString>> rows = templateRows(false).first(pictures + 1);
    // The header must occur in the template: indexOf would otherwise give -1, and that would be
    // written into every anchor as its column.
    const qsizetype proofColumn = rows.first().indexOf(QStringLiteral("支付凭证"));
    QByteArray data;
    for (qsizetype row = 0; row < rows.size(); ++row) {
        const QByteArray number = QByteArray::number(row + 1);
        data += "<row r=\"" + number + "\">";
        for (qsizetype column = 0; column < rows[row].size(); ++column) {
            // Empty cells are left out, so each written cell must carry its own reference. The
            // text goes in unescaped, so no header or value may contain & or <.
            if (!rows[row][column].isEmpty())
                data += "<c r=\"" + columnName(column) + number + "\" t=\"inlineStr\"><is><t>" + rows[row][column].toUtf8()
                        + "</t></is></c>";
        }
        data += "</row>";
    }
    QByteArray anchors;
    QList<PackageBuilder::Link> links;
    // The sheet refers to its drawing by rIdD. The sheet's relationships below lead from there to
    // drawing1.xml, and the drawing's own relationships lead from rId0, rId1 and so on to the
    // pictures. The ids must agree at both steps.
    PackageBuilder package = PackageBuilder::workbook(data, "<drawing r:id=\"rIdD\"/>");
    for (int i = 0; i < pictures; ++i) {
        const QByteArray name = "receipt" + QByteArray::number(i) + ".jpg";
        // Four bytes go in front and two behind, so each picture has exactly 200,000 bytes.
        QByteArray body(200'000 - 6, Qt::Uninitialized);
        // A seed for each index makes the pictures differ from one another; with one shared seed
        // they would all repeat the same content.
        QRandomGenerator(i + 1).fillRange(reinterpret_cast<quint32 *>(body.data()), body.size() / 4);
        package.part(QStringLiteral("xl/media/") + QString::fromLatin1(name),
                     QByteArray("\xff\xd8\xff\xe0", 4) + body + QByteArray("\xff\xd9", 2));
        links.append({"rId" + QByteArray::number(i), "image", "../media/" + name});
        // Anchors count rows and columns from zero, while the row elements count from 1: picture 0
        // gets row 1 here, which is sheet row 2, the first below the header.
        anchors += "<oneCellAnchor><from><col>" + QByteArray::number(proofColumn) + "</col><row>" + QByteArray::number(i + 1)
                   + "</row></from><pic><nvPicPr><cNvPr id=\"" + QByteArray::number(i + 2)
                   + "\"/></nvPicPr><blipFill><blip embed=\"rId" + QByteArray::number(i) + "\"/></blipFill></pic></oneCellAnchor>";
    }
    package.part(QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels"),
                 PackageBuilder::relationships({{"rIdD", "drawing", "../drawings/drawing1.xml"}}));
    package.part(QStringLiteral("xl/drawings/drawing1.xml"), "<wsDr>" + anchors + "</wsDr>");
    package.part(QStringLiteral("xl/drawings/_rels/drawing1.xml.rels"), PackageBuilder::relationships(links));
    return package.build();
}

// An import of 400 rows with a picture each (an 80 MB file): the peak
// resident memory, the file included, over the file's size.
void BM_ImportWithPicturesPeak(benchmark::State &state)
{
    constexpr int pictures = 400;
    const QList<PickedFile> files{{QStringLiteral("receipts.xlsx"), workbookWithPictures(pictures)}};
    const QSet<QString> codes = categoryCodes();
    const double file = double(files.first().bytes.size()) / (1024 * 1024);
    double growth = 0;
    for (auto _ : state) {
        growth = std::max(growth, residentGrowthMegabytes([&] {
            const FinanceImportPreparation result = prepareImport(files, kNow, codes, std::nullopt);
            // A low peak means something only if the pictures were really carried along, so each
            // of the 400 has to be counted as a proof in the payload.
            if (!result.payload || result.payload->proofCount != pictures)
                state.SkipWithError("not every picture reached the payload");
            benchmark::DoNotOptimize(&result);
        }));
    }
    state.counters["file_MB"] = file;
    // The file is already in memory before the measurement starts and is missing from the growth,
    // so it is added here. The limit of 2.5 thus leaves the import one and a half times the file's
    // size.
    state.counters["peak_MB"] = file + growth;
    state.counters["ratio"] = (file + growth) / file;
    state.counters["limit"] = 2.5;
}
BENCHMARK(BM_ImportWithPicturesPeak)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
