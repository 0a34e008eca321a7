// The flow import end to end and by stage, against baselines measured in the
// same run. Each benchmark reports "ratio" beside the "limit" it must stay
// within; the end-to-end one also times openpyxl reading the same workbook
// ("peer_s", "peer_over_ours", target at least 4).
#include "finance/models/import/finance_import_columns.h"
#include "finance/models/import/finance_import_preparation.h"
#include "finance/models/import/finance_import_sheet_parser.h"
#include "finance/models/import/finance_import_workbook.h"
#include "office_engine/sheet/xlsx_writer.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <limits>

using namespace quorvine::finance;
using quorvine::foundation::PickedFile;

namespace {

using namespace quorvine::bench;

constexpr int kRows = 10000;
const QDateTime kNow = QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC);

//! A full template sheet of Alipay expenses; with `fromLogin` every row names
//! its own merchant only through the login in 渠道账号.
QByteArray workbook(bool fromLogin)
{
    QList<QList<QString>> rows;
    QList<QString> header;
    for (const FinanceImportColumn &column : financeImportTemplateColumns())
        header.append(column.header);
    rows.append(header);
    for (int row = 0; row < kRows; ++row) {
        const QString login = QStringLiteral("pay%1@corp.example").arg(row);
        const QString merchant = fromLogin ? QString() : QStringLiteral("2088000000000001");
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
        QList<QString> texts;
        for (const FinanceImportColumn &column : financeImportTemplateColumns())
            texts.append(cells.value(column.key));
        rows.append(texts);
    }
    quorvine::office_engine::SheetDescription sheet;
    sheet.name = QStringLiteral("收支导入");
    sheet.rows = std::move(rows);
    return quorvine::office_engine::writeXlsx({sheet});
}

QSet<QString> categoryCodes()
{
    QSet<QString> codes;
    for (int code = 0; code < 20; ++code)
        codes.insert(QStringLiteral("OFFICE-%1").arg(code));
    return codes;
}

//! openpyxl's best read time of the saved workbook, or a negative value.
double peerSeconds(const QByteArray &bytes)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("import.xlsx"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return -1;
    file.close();
    const QString script = QFileInfo(QString::fromUtf8(__FILE__)).dir().filePath(QStringLiteral("peer_openpyxl_read.py"));
    QProcess peer;
    peer.start(QStringLiteral("/usr/bin/python3"), {script, path});
    if (!peer.waitForFinished(600000))
        return -1;
    const QByteArray output = peer.readAllStandardOutput().trimmed();
    if (peer.exitCode() != 0) {
        std::fprintf(stderr, "%s\n", output.isEmpty() ? "peer not installed" : output.constData());
        return -1;
    }
    return output.toDouble();
}

void BM_ImportPreparation(benchmark::State &state)
{
    const QList<PickedFile> files{{QStringLiteral("import.xlsx"), workbook(false)}};
    const QSet<QString> codes = categoryCodes();
    double best = std::numeric_limits<double>::max();
    for (auto _ : state)
        best = std::min(best, fastestSeconds([&] { return prepareImport(files, kNow, codes, std::nullopt); }, 1));
    const FinanceImportPreparation check = prepareImport(files, kNow, codes, std::nullopt);
    if (!check.payload || check.plan.entries.size() != kRows)
        state.SkipWithError("the sheet did not prepare cleanly");
    state.counters["ours_s"] = best;
    const double peer = peerSeconds(files.first().bytes);
    if (peer > 0) {
        state.counters["peer_s"] = peer;
        state.counters["peer_over_ours"] = peer / best;
        state.counters["target"] = 4;
    } else {
        state.SetLabel("peer not installed");
    }
}
BENCHMARK(BM_ImportPreparation)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportParseAgainstScan(benchmark::State &state)
{
    const QByteArray bytes = workbook(false);
    const double scan = fastestSeconds([&] { return readFinanceImportWorkbook(bytes); }, 3);
    const FinanceImportSheet sheet = readFinanceImportWorkbook(bytes);
    const std::optional<QSet<QString>> codes = categoryCodes();
    const AlipayLoginLookup none = [](const QString &) { return std::optional<AlipayImportAccount>(); };
    double best = std::numeric_limits<double>::max();
    for (auto _ : state)
        best = std::min(best, fastestSeconds([&] { return parseFinanceImportSheet(sheet, codes, none, kNow); }, 1));
    state.counters["ratio"] = best / scan;
    state.counters["limit"] = 1;
}
BENCHMARK(BM_ImportParseAgainstScan)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportSecondPassFromLogins(benchmark::State &state)
{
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
    if (!prepareImport(files, kNow, codes, accounts).payload)
        state.SkipWithError("the logins did not resolve");
    state.counters["ratio"] = best / first;
    state.counters["limit"] = 2.1;
}
BENCHMARK(BM_ImportSecondPassFromLogins)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportPayloadOfProofs(benchmark::State &state)
{
    FinanceImportPlan plan;
    plan.fromTemplate = true;
    qsizetype total = 0;
    QList<QByteArray> proofs;
    for (int row = 0; row < 1000; ++row) {
        QByteArray bytes(200 * 1024, char('a' + row % 26));
        proofs.append(bytes);
        total += bytes.size();
        FinanceImportEntry entry;
        entry.row = row + 2;
        entry.body = quorvine::foundation::Json{{"finance_type", "OUTCOME"}, {"invoice_asset_ids", quorvine::foundation::Json::array()}};
        entry.attachments.append({QStringLiteral("payment_asset_ids"),
                                  std::make_shared<const PickedFile>(PickedFile{QStringLiteral("p.png"), bytes})});
        plan.entries.append(entry);
    }
    const double copy = fastestSeconds([&] {
        QByteArray all;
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
    state.counters["allowed_MB"] = (8.0 * kRows + 32 * 1024) / 1024;
}
BENCHMARK(BM_ImportPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
