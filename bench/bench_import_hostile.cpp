// Hostile and large import files through the import's reading
// (`prepareImport`, as a picked file): each row of the table is one input,
// refused or read in at most 0.5 s ("seconds" beside "limit_s") with at most
// 64 MB of memory growth ("growth_MB" beside "allowed_MB"); the label shows
// what the operator reads.
#include "finance/models/import/finance_import_preparation.h"
#include "foundation/api_failure.h"
#include "office_engine/package_builder.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <functional>

using namespace quorvine::finance;
using quorvine::foundation::ApiFailure;
using quorvine::foundation::PickedFile;
using quorvine::testing::PackageBuilder;

namespace {

using namespace quorvine::bench;

// A fixed time for the import, so the outcome does not change with the day of the run.
const QDateTime kNow = QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC);
// The sheet's part inside the package. Several inputs below replace it, and the inputs with a
// false size name it again, so it must match the path PackageBuilder uses.
const QString kSheet = QStringLiteral("xl/worksheets/sheet1.xml");

// Declared ahead because kRow, just below, is initialised from it before its definition.
QByteArray templateHeader();
// Every workbook starts with the template's header, so that the reading goes
// on past the header check into what makes the file hostile.
const QByteArray kRow = templateHeader();

// Replaces the whole sheet part, so `xml` has to be a complete sheet document and not just rows.
QByteArray withSheet(const QByteArray &xml)
{
    return PackageBuilder::workbook({}).part(kSheet, xml).build();
}

QByteArray templateHeader()
{
    const char *headers[] = {"支付时间", "收支类型", "分类CODE", "支付渠道", "渠道商户号", "记录金额", "标题"};
    QByteArray row = "<row r=\"1\">";
    // Counts up from A with a single letter, which suffices for these seven headers, A1 to G1, but
    // would break after 26.
    char column = 'A';
    for (const char *text : headers)
        row += QByteArray("<c r=\"") + column++ + "1\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
    return row + "</row>";
}

QByteArray repeated(const QByteArray &piece, qsizetype count)
{
    QByteArray bytes;
    // With the size reserved in advance, building inputs of many megabytes does not reallocate
    // over and over.
    bytes.reserve(piece.size() * count);
    for (qsizetype i = 0; i < count; ++i)
        bytes += piece;
    return bytes;
}

// Bytes that deflate cannot shrink: a file this much larger lifts the
// archive's inflation budget (20 times its size).
QByteArray noise(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = 12345;
    for (char &byte : bytes) {
        state = state * 1103515245u + 12345u;
        // The top byte is taken because the low bits of such a generator repeat after a short
        // period, which deflate could exploit. The fixed seed gives the same bytes on every run.
        byte = char(state >> 24);
    }
    return bytes;
}

QByteArray wideRows()
{
    QByteArray data = templateHeader();
    // Each of the 10,000 rows has cells only in A and in XFD, the last of 16,384 columns. The file
    // stays small, but a reader that filled the gaps would create about 164 million cells.
    for (int i = 2; i <= 10001; ++i)
        data += "<row><c r=\"A" + QByteArray::number(i) + "\" t=\"inlineStr\"><is><t>2026-01-01</t></is></c><c r=\"XFD"
                + QByteArray::number(i) + "\"><v>1</v></c></row>";
    return PackageBuilder::workbook(data).build();
}

QByteArray wideCsv()
{
    const QByteArray header = "支付时间,收支类型,支付渠道,记录金额,标题\n";
    // 16,383 commas make 16,384 fields. Over 6000 records that is about 98 million fields, nearly
    // all of them empty.
    return header + repeated("2026-01-01" + QByteArray(16383, ',') + '\n', 6000);
}

QByteArray blanksBomb(bool oneCell, bool padded)
{
    // One GiB of spaces, which deflate shrinks to about a thousandth. They stand either inside a
    // cell's text or between the tags of a row, so both ways of passing over text are tried.
    const QByteArray blanks(qsizetype(1) << 30, ' ');
    const QByteArray sheet = oneCell ? PackageBuilder::sheet(kRow + "<row><c r=\"A2\" t=\"inlineStr\"><is><t>" + blanks + "</t></is></c></row>")
                                     : PackageBuilder::sheet(kRow + "<row>" + blanks + "</row>");
    PackageBuilder builder = PackageBuilder::workbook({}).part(kSheet, sheet);
    // 10 MiB that do not shrink raise the inflation budget to roughly 200 MiB, still far below the
    // GiB of blanks.
    if (padded)
        builder.part(QStringLiteral("xl/media/padding.bin"), noise(10 << 20));
    QByteArray zip = builder.build();
    // The archive states 1000 bytes for the sheet, so the stated size says nothing about how much
    // comes out when inflating.
    return PackageBuilder::withStatedSize(zip, kSheet.toUtf8(), 1000);
}

QByteArray sharedStringsBomb()
{
    // The same GiB of blanks, but in the shared strings, which is a separate part from the sheet.
    const QByteArray strings = "<sst><si><t>" + QByteArray(qsizetype(1) << 30, ' ') + "</t></si></sst>";
    return PackageBuilder::withStatedSize(PackageBuilder::workbook(kRow).part(QStringLiteral("xl/sharedStrings.xml"), strings).build(),
                                          "xl/sharedStrings.xml", 1000);
}

QByteArray manyStrings(bool distinct)
{
    QByteArray strings = "<sst>";
    // Estimates that avoid regrowth: an equal entry takes 17 bytes, so 170 MB for ten million; a
    // distinct one has up to seven digits and takes at most 23, so 230 MB at most.
    strings.reserve(distinct ? 260'000'000 : 170'000'000);
    for (int i = 0; i < 10'000'000; ++i)
        strings += distinct ? "<si><t>" + QByteArray::number(i) + "</t></si>" : QByteArray("<si><t>s</t></si>");
    const QByteArray zip = PackageBuilder::workbook(kRow).part(QStringLiteral("xl/sharedStrings.xml"), strings + "</sst>").build();
    // Only the equal strings state a false size; the distinct ones keep their true size.
    return distinct ? zip : PackageBuilder::withStatedSize(zip, "xl/sharedStrings.xml", 1000);
}

QByteArray doctype(qsizetype subsetBytes, bool padded)
{
    QByteArray subset;
    // A declaration is under 220 bytes long and the loop stops at the first one that reaches the
    // wanted size, so 300 spare bytes cover the overshoot.
    subset.reserve(subsetBytes + 300);
    for (int i = 0; subset.size() < subsetBytes; ++i)
        subset += "<!ENTITY e" + QByteArray::number(i % 1000) + " \"" + QByteArray(200, 'x') + "\">";
    // An XML declaration may stand only at the very start, so the built sheet is added without its
    // first 38 bytes. That number depends on how PackageBuilder::sheet begins.
    PackageBuilder builder = PackageBuilder::workbook({}).part(kSheet, "<?xml version=\"1.0\"?><!DOCTYPE w [" + subset + "]>" + PackageBuilder::sheet(kRow).mid(38));
    // 13 MiB of padding lift the budget to at least 260 MiB, above the 200 MiB subset, so the
    // budget alone does not stop this input.
    if (padded)
        builder.part(QStringLiteral("xl/media/padding.bin"), noise(13 << 20));
    return builder.build();
}

QByteArray deepSheet()
{
    // Nine million elements, each inside the one before. A reader that recursed once per level
    // would run out of stack.
    return withSheet(PackageBuilder::sheet(kRow + PackageBuilder::nested("x", 9'000'000)));
}

// A drawing alone, or the sheet's embedded object and the drawing together,
// each of 1.9 M empty elements.
QByteArray manyNodes(bool withObject)
{
    // Four bytes for each element, so one set is only 7.6 MB of XML; the cost would lie in keeping
    // a node for each.
    const QByteArray children = repeated("<x/>", 1'900'000);
    QByteArray extra = "<drawing r:id=\"rIdD\"/>";
    if (withObject)
        extra += "<oleObjects><oleObject shapeId=\"1\" r:id=\"rIdO\">" + children + "</oleObject></oleObjects>";
    PackageBuilder builder = PackageBuilder::workbook(kRow, extra);
    // Only rIdD gets a relationship. The object's children stand in the sheet's own XML, while the
    // drawing's are in a part that has to be reached through this link.
    builder.part(QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels"),
                 PackageBuilder::relationships({{"rIdD", "drawing", "../drawings/drawing1.xml"}}));
    builder.part(QStringLiteral("xl/drawings/drawing1.xml"), "<wsDr>" + children + "</wsDr>");
    return builder.build();
}

QByteArray rowNumber(const QByteArray &r)
{
    // The number is inserted as text, so it can be one that no integer type holds: 23 digits are
    // beyond the 64-bit range.
    return PackageBuilder::workbook(kRow + "<row r=\"" + r + "\"><c><v>1</v></c></row>").build();
}

void hostile(benchmark::State &state, const std::function<QByteArray()> &make, const char *name)
{
    // The input is made before the loop, so neither the time nor the memory of building it is
    // charged to the import.
    const QList<PickedFile> files{{QString::fromLatin1(name), make()}};
    QString message = QStringLiteral("read");
    double seconds = 0;
    double growth = 0;
    for (auto _ : state) {
        growth = std::max(growth, residentGrowthMegabytes([&] {
            // The clock starts inside the memory measurement, so the cost of measuring memory is
            // not in the seconds.
            const auto start = std::chrono::steady_clock::now();
            try {
                const FinanceImportPreparation result = prepareImport(files, kNow, {}, std::nullopt);
                message = QStringLiteral("read, %1 row errors").arg(result.plan.errors.size());
            } catch (const ApiFailure &failure) {
                message = failure.message();
            }
            // Placed after the try block, so refused and read files are timed alike, including the
            // release of the result.
            seconds = std::max(seconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }));
    }
    state.SetLabel(message.toStdString());
    state.counters["file_MB"] = double(files.first().bytes.size()) / 1e6;
    state.counters["seconds"] = seconds;
    state.counters["limit_s"] = 0.5;
    state.counters["growth_MB"] = growth;
    state.counters["allowed_MB"] = 64;
}

// The label also becomes the file name: row_zero is passed on as row_zero.xlsx. Each input runs
// once.
#define HOSTILE(label, make) \
    BENCHMARK_CAPTURE(hostile, label, make, #label ".xlsx")->Unit(benchmark::kMillisecond)->Iterations(1)

HOSTILE(wide_rows_10000_at_XFD, wideRows);
HOSTILE(bomb_blanks_false_size, [] { return blanksBomb(false, false); });
HOSTILE(bomb_one_cell_false_size, [] { return blanksBomb(true, false); });
HOSTILE(bomb_padded_budget, [] { return blanksBomb(false, true); });
HOSTILE(bomb_shared_strings_false_size, sharedStringsBomb);
HOSTILE(shared_strings_10M_false_size, [] { return manyStrings(false); });
HOSTILE(shared_strings_10M_distinct, [] { return manyStrings(true); });
HOSTILE(nesting_9M_in_sheet, deepSheet);
HOSTILE(drawing_of_1_9M_elements, [] { return manyNodes(false); });
HOSTILE(object_and_drawing_2x1_9M_nodes, [] { return manyNodes(true); });
HOSTILE(doctype_30MB_subset, [] { return doctype(30 << 20, false); });
HOSTILE(doctype_200MB_subset_padded, [] { return doctype(200 << 20, true); });
HOSTILE(row_zero, [] { return rowNumber("0"); });
HOSTILE(row_of_23_digits, [] { return rowNumber("12345678901234567890123"); });
// Written out in full because the macro would append .xlsx, and this input has to arrive under a
// .csv name.
BENCHMARK_CAPTURE(hostile, csv_6000_records_of_16384_fields, wideCsv, "wide.csv")->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
