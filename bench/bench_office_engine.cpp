// The import's file readers against baselines measured in the same run. Each
// benchmark reports "ratio" (its fastest iteration over the baseline's
// fastest) beside "limit", the ratio it must stay within; the hostile inputs
// also report their peak resident memory against the allowance.
#include "office_engine/csv/csv_reader.h"
#include "office_engine/opc/ole/cfbf_file.h"
#include "office_engine/opc/ole/embedded_invoice.h"
#include "foundation/failure.h"
#include "../tests/support/cfbf_builder.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <unicode/ucnv.h>

using namespace quorvine::office_engine;
using quorvine::foundation::Failure;
using quorvine::testing::CfbfBuilder;

namespace {

using namespace quorvine::bench;

// The peak counts the input, which is resident before the call, and the growth.
void reportPeak(benchmark::State &state, double inputMegabytes, double growth)
{
    state.counters["input_MB"] = inputMegabytes;
    state.counters["peak_MB"] = inputMegabytes + growth;
    // For an input of 100,000,000 bytes, passed as 95.4, this gives about 350. The counters are
    // only set here, not compared.
    state.counters["allowed_MB"] = 3 * inputMegabytes + 64;
}

// Gives exactly size bytes for a size of 16 or more: 9 for the header line, filler up to size - 7,
// then the 7-byte trailer. The filler runs from '0' to 'l', so it never contains a percent sign or
// line break that could look like a marker.
QByteArray pdf(qsizetype size)
{
    QByteArray bytes("%PDF-1.7\n");
    bytes.reserve(size);
    while (bytes.size() < size - 7)
        bytes.append(char('0' + bytes.size() % 61));
    bytes.append("\n%%EOF\n");
    return bytes;
}

void BM_InvoiceFromCompoundFile(benchmark::State &state)
{
    const QByteArray document = pdf(19 * 1000 * 1000);
    CfbfBuilder builder;
    builder.addStream(QStringLiteral("CONTENTS"), document);
    // With a second stream in the container, an extraction that returned all stream data would
    // fail the comparison below.
    builder.addStream(QStringLiteral("Padding"), QByteArray(1000 * 1000, 'p'));
    const QByteArray container = builder.build();
    // Built from pointer and size to force a real copy; returning document itself would only share
    // its buffer and make the baseline almost free.
    const double copy = fastestSeconds([&] { return QByteArray(document.constData(), document.size()); }, 10);
    measureAgainst(state, copy, 5, [&] {
        return embeddedInvoice(QStringLiteral("xl/embeddings/oleObject1.bin"), container);
    });
    if (embeddedInvoice(QStringLiteral("xl/embeddings/oleObject1.bin"), container).bytes != document)
        state.SkipWithError("wrong extraction");
    state.counters["container_MB"] = double(container.size()) / 1e6;
}
// The iteration count equals the number of baseline runs, here and in the benchmarks below, so
// each side has as many tries at its fastest time.
BENCHMARK(BM_InvoiceFromCompoundFile)->Unit(benchmark::kMillisecond)->Iterations(10);

QString importRows()
{
    QString text = QStringLiteral("日期,类型,金额,分类,渠道,账户,对方,对方账号,摘要,备注,发票,报税,报销,"
                                  "单号,退款单号,部门,项目,经办人,审核人,币种,税率,税额,附件数,来源,批次,标签,凭证\n");
    for (int row = 0; row < 10000; ++row) {
        // The quoted tenth field holds a comma, so splitting on commas alone would give 28 cells
        // instead of 27; the fifteenth field is empty. Row 37 gets the date 2024-03-10 10:37:00,
        // the amount 1369.50 and the batch B-0.
        text += QStringLiteral("2024-03-%1 10:%2:00,OUTCOME,%3.50,OFFICE-%4,ALIPAY,18800001234,杭州某某科技有限公司,"
                               "6222020200112233445,采购办公用品一批,\"含运费,已开票\",已完成,未完成,不需要,"
                               "T2024031000%5,,行政部,日常运营,张三,李四,CNY,0.06,%6.21,2,导入,B-%7,办公;采购,PZ-%8\n")
                    .arg(row % 28 + 1, 2, 10, QChar(u'0'))
                    .arg(row % 60, 2, 10, QChar(u'0'))
                    .arg(row * 37 % 100000)
                    .arg(row % 12)
                    .arg(row, 6, 10, QChar(u'0'))
                    .arg(row % 500)
                    .arg(row / 100)
                    .arg(row);
    }
    return text;
}

QByteArray gb18030(const QString &text)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter *converter = ucnv_open("GB18030", &status);
    // GB18030 needs at most four bytes per UTF-16 unit, so the buffer is large enough for any
    // text.
    QByteArray bytes(text.size() * 4, Qt::Uninitialized);
    const int32_t length = ucnv_fromUChars(converter, bytes.data(), int32_t(bytes.size()),
                                           reinterpret_cast<const UChar *>(text.constData()), int32_t(text.size()), &status);
    ucnv_close(converter);
    // A failed conversion leaves an empty array, which cannot pass the check for 10,001 rows in
    // csvAgainstFromUtf8.
    bytes.truncate(U_SUCCESS(status) ? length : 0);
    return bytes;
}

void csvAgainstFromUtf8(benchmark::State &state, const QByteArray &file, double limit)
{
    // The baseline decodes the UTF-8 text whatever encoding file has, so the limits of 6 and 10
    // are multiples of the same work.
    const QByteArray utf8 = importRows().toUtf8();
    const double decode = fastestSeconds([&] { return QString::fromUtf8(utf8); }, 20);
    measureAgainst(state, decode, limit, [&] { return csvRows(decodeCsv(file), 10001); });
    const QList<SpreadsheetRow> rows = csvRows(decodeCsv(file), 10001);
    // The header and 10,000 records make 10,001 rows, and 27 cells in the last one show that its
    // quoted comma did not split a field.
    if (rows.size() != 10001 || rows.last().cells.size() != 27)
        state.SkipWithError("wrong rows");
    state.counters["file_MB"] = double(file.size()) / 1e6;
}

void BM_CsvUtf8(benchmark::State &state)
{
    csvAgainstFromUtf8(state, importRows().toUtf8(), 6);
}
BENCHMARK(BM_CsvUtf8)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_CsvGb18030(benchmark::State &state)
{
    csvAgainstFromUtf8(state, gb18030(importRows()), 10);
}
BENCHMARK(BM_CsvGb18030)->Unit(benchmark::kMillisecond)->Iterations(20);

// A container whose DIFAT lists its one FAT sector 10,000 times: refused at
// the first repeat instead of loading the FAT 10,000 times over.
void BM_RepeatedDifatEntries(benchmark::State &state)
{
    CfbfBuilder hostileBuilder;
    hostileBuilder.addStream(QStringLiteral("CONTENTS"), pdf(5000));
    hostileBuilder.fatSectorRepeats = 10000;
    const QByteArray hostile = hostileBuilder.build();
    CfbfBuilder validBuilder;
    // Header, directory and FAT sectors aside, the same size in stream data.
    validBuilder.addStream(QStringLiteral("CONTENTS"), pdf(hostile.size() - 4 * 512));
    const QByteArray valid = validBuilder.build();

    // Turns a refusal into an empty result, so the refused container can be timed like the valid
    // one; exceptions other than Failure still pass through. Both sides use this wrapper, so its
    // cost is in both times.
    auto extract = [](const QByteArray &bytes) {
        try {
            return embeddedInvoice(QStringLiteral("xl/embeddings/oleObject1.bin"), bytes);
        } catch (const Failure &) {
            return quorvine::foundation::PickedFile{};
        }
    };
    const double baseline = fastestSeconds([&] { return extract(valid); }, 200);
    measureAgainst(state, baseline, 2, [&] { return extract(hostile); });
    state.counters["hostile_KB"] = double(hostile.size()) / 1024;
    state.counters["valid_KB"] = double(valid.size()) / 1024;
    reportPeak(state, double(hostile.size()) / (1024 * 1024), residentGrowthMegabytes([&] { extract(hostile); }));
}
BENCHMARK(BM_RepeatedDifatEntries)->Unit(benchmark::kMicrosecond)->Iterations(200);

qsizetype rowsOf(const QByteArray &bytes)
{
    // The rows are temporaries freed before the caller gets the count, so no parsed data outlives
    // a run.
    return csvRows(decodeCsv(bytes), 10001).size();
}

// 100 MB of line feeds against a valid file of the same size (10,001 long
// records). Each input exists only while it is measured.
void BM_BlankLineFlood(benchmark::State &state)
{
    const qsizetype size = 100 * 1000 * 1000;
    double baseline = 0;
    {
        QByteArray valid;
        valid.reserve(size);
        const QByteArray field = QByteArray(380, 'v');
        // A full record is 27 * 381 = 10,287 bytes, so 100,000,000 bytes hold 9,721 of them and
        // the first 73 bytes of another; the truncation below cuts that last field to reach the
        // exact size.
        while (valid.size() < size) {
            for (int column = 0; column < 27 && valid.size() < size; ++column)
                valid.append(field).append(column == 26 ? '\n' : ',');
        }
        valid.truncate(size);
        baseline = fastestSeconds([&] { return rowsOf(valid); }, 3);
    }
    const QByteArray flood(size, '\n');
    measureAgainst(state, baseline, 2, [&] { return rowsOf(flood); });
    // Starts at -1 so that the zero expected below can only come from a read that ran.
    qsizetype rows = -1;
    reportPeak(state, double(size) / (1024 * 1024), residentGrowthMegabytes([&] { rows = rowsOf(flood); }));
    if (rows != 0)
        state.SkipWithError("blank lines read as rows");
}
BENCHMARK(BM_BlankLineFlood)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
